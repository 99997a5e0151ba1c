/*
 * Turns a run-time error number into its message through one constant table, built on first use
 * and shared by later calls. A number without a row gets a general message, so callers receive
 * text for any input and need no check of their own.
 */
#include "platform/RuntimeErrors.h"

#include <QHash>

namespace RuntimeErrors {

// The parameter is a plain integer, so values outside the enum are valid input: 61 gives "Disk
// full", while 10, 0 or a negative number has no row and gives the general text.
QString standardText(qint32 number)
{
    // Initialised once, even when threads arrive together, and only read afterwards. Each
    // enumerator in the header has a row here, but nothing enforces that: a new one without a row
    // still compiles and quietly gets the general text. Keys must stay distinct, while texts may
    // repeat: 7 and 31001 both read "Out of memory", so a text cannot be mapped back to one
    // number.
    static const QHash<qint32, QString> texts = {
        {ReturnWithoutGoSub, QStringLiteral("Return without GoSub")},
        {InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument")},
        {Overflow, QStringLiteral("Overflow")},
        {OutOfMemory, QStringLiteral("Out of memory")},
        {SubscriptOutOfRange, QStringLiteral("Subscript out of range")},
        {DivisionByZero, QStringLiteral("Division by zero")},
        {TypeMismatch, QStringLiteral("Type mismatch")},
        {OutOfStringSpace, QStringLiteral("Out of string space")},
        {BadFileNameOrNumber, QStringLiteral("Bad file name or number")},
        {FileNotFound, QStringLiteral("File not found")},
        {BadFileMode, QStringLiteral("Bad file mode")},
        {FileAlreadyOpen, QStringLiteral("File already open")},
        {DeviceIOError, QStringLiteral("Device I/O error")},
        {FileAlreadyExists, QStringLiteral("File already exists")},
        {BadRecordLength, QStringLiteral("Bad record length")},
        {DiskFull, QStringLiteral("Disk full")},
        {InputPastEndOfFile, QStringLiteral("Input past end of file")},
        {BadRecordNumber, QStringLiteral("Bad record number")},
        {TooManyFiles, QStringLiteral("Too many files")},
        {DeviceUnavailable, QStringLiteral("Device unavailable")},
        {PermissionDenied, QStringLiteral("Permission denied")},
        {DiskNotReady, QStringLiteral("Disk not ready")},
        {CantRenameWithDifferentDrive, QStringLiteral("Can't rename with different drive")},
        {PathFileAccessError, QStringLiteral("Path/File access error")},
        {PathNotFound, QStringLiteral("Path not found")},
        {ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set")},
        {InvalidPropertyValue, QStringLiteral("Invalid property value")},
        {InvalidPropertyArrayIndex, QStringLiteral("Invalid property array index")},
        {PropertyIsReadOnly, QStringLiteral("Property is read-only")},
        {ObjectRequired, QStringLiteral("Object required")},
        {ObjectDoesNotSupportMember, QStringLiteral("Object doesn't support this property or method")},
        {InvalidFileFormat, QStringLiteral("Invalid file format")},
        {CannotCreateTempFile, QStringLiteral("Can't create necessary temporary file")},
        {InvalidPicture, QStringLiteral("Invalid picture")},
        {PrinterError, QStringLiteral("Printer error")},
        {PrinterDoesNotSupportProperty, QStringLiteral("Printer driver does not support specified property")},
        {ProblemGettingPrinterInfo, QStringLiteral("Problem getting printer information from the system. Make sure the printer is set up correctly")},
        {CanNotPrintFormImage, QStringLiteral("Can't print form image to this type of printer")},
        {OutOfMemory31001, QStringLiteral("Out of memory")},
        {CancelSelected, QStringLiteral("Cancel was selected.")},
    };
    // A miss leaves the table unchanged, and the string is returned by value, so a caller may
    // alter its copy.
    return texts.value(number, QStringLiteral("Application-defined or object-defined error"));
}

} // namespace RuntimeErrors
