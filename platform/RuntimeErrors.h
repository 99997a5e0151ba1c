#pragma once
#include "platform_export.h"

#include <QString>

// The run-time error numbers of the error facility and their standard texts.
namespace RuntimeErrors {

enum Number : qint32 {
    ReturnWithoutGoSub = 3,
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    OutOfStringSpace = 14,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIOError = 57,
    FileAlreadyExists = 58,
    BadRecordLength = 59,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadRecordNumber = 63,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    CantRenameWithDifferentDrive = 74,
    PathFileAccessError = 75,
    PathNotFound = 76,
    ObjectVariableNotSet = 91,
    InvalidPropertyValue = 380,
    InvalidPropertyArrayIndex = 381,
    PropertyIsReadOnly = 383,
    ObjectRequired = 424,
    ObjectDoesNotSupportMember = 438,
    InvalidFileFormat = 321,
    CannotCreateTempFile = 322,
    InvalidPicture = 481,
    PrinterError = 482,
    PrinterDoesNotSupportProperty = 483,
    ProblemGettingPrinterInfo = 484,
    CanNotPrintFormImage = 486,
    OutOfMemory31001 = 31001,
    CancelSelected = 32755,
};

// The standard text of a run-time number; "Application-defined or object-defined error" for any
// number the facility does not know.
PLATFORM_EXPORT QString standardText(qint32 number);

} // namespace RuntimeErrors
