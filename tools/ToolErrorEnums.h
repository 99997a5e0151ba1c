/*
 * Fixes the numeric values of error codes and of the choices and replies that go with them. The
 * 5000, 6000 and 6050 ranges are bracketed by bound members and do not overlap, so a number can be
 * assigned to its range by comparison. Every enumeration has qint32 beneath it, which also holds
 * the negative limit.
 */
#pragma once
#include <QtGlobal>

// The error enumerations the tool library publishes for every other library.

enum EQyrToolErrors : qint32 {
    enuobeQyrToolErrorsLBound = 5000,
    enuobePathIsTooLong = 5001,
    enuobeCannotFindPrinter = 5002,
    enuobeChangingFileExtMayMakeFileUnusable = 5003,
    enuobeNotAccessibleBecauseMovedOrRemoved = 5004,
    enuobeNoAppAssociatedWithFileType = 5005,
    // Shares its value with the upper bound, so a range test must include both ends.
    enuobeUnExpectedError = 5999,
    enuobeQyrToolErrorsUBound = 5999,
};

enum EZxUtilityToolErrors : qint32 {
    enuobeQyrUtilityToolErrorsLBound = 6000,
    // Equal to the lower bound: the first error takes the first number of the range.
    enuobeControlArrayElementDoesNotExist = 6000,
    enuobeNoSelectionFound = 6001,
    enuobeQyrUtilityToolErrorsUBound = 6049,
};

// Begins directly after the 6049 that ends the utility range, so widening either one would make
// numbers ambiguous.
enum ESHFileOpErrors : qint32 {
    ESHFileOpErrorsLBound = 6050,
    enuNoSouceFileSpecified = 6050,
    ESHFileOpErrorsUBound = 6059,
};

enum EObjErrConstants : qint32 {
    enuObjErrAdjustment = 512,
    // The signed reading of 0x8004FFFF, which is 0x80040000 plus 65535.
    enuObjErrLimit = -2147155969, // 0x8004FFFF
};

enum EApiErrorConstants : qint32 {
    enuApiErrorsLBound = 35000,
};

enum EVbFileErrors_ops : qint32 {
    enuvbeBadFileNameOrNumber = 52,
    enuvbeFileNotFound = 53,
    enuvbeDeviceIOError = 57,
    enuvbeFileAlreadyExists = 58,
    enuvbeDiskFull = 61,
    enuvbeDeviceUnavailable = 68,
    enuvbePermissionDenied = 70,
    enuvbeDiskNotReady = 71,
    enuvbeCantRenameWithDifferentDrive = 74,
    enuvbePathFileAccessError = 75,
    enuvbePathNotFound = 76,
    enuvbeInvalidFileFormat = 321,
    enuvbeCannotCreateNecessaryTempFile = 322,
};

enum EVbErrors_ops : qint32 {
    enuvbeOutOfMemory7 = 7,
    enuvbeSubscriptOutOfRange = 9,
    enuvbePrinterError = 482,
    enuvbePrinterDoesNotSupportProperty = 483,
    enuvbeProblemGettingPrinterInfoFromSys = 484,
    enuvbeCanNotPrintFormImageToThisTypePtr = 486,
    enuvbeOutOfMemory31001 = 31001,
};

// Single bits that can be combined: 1 + 2 + 4 + 8 + 16 = 31, so a new choice needs the next free
// bit and a larger AllChoices_qyr.
enum EUserDirErrorChoices : qint32 {
    OkOnly_qyr = 1,
    AbortRetryIgnore_qyr = 2,
    YesNo_qyr = 4,
    RetryCancel_qyr = 8,
    OkCancel_qyr = 16,
    AllChoices_qyr = 31,
};

// Consecutive numbers, not bits: 3 is a code of its own and not 1 and 2 together, so compare for
// equality.
enum EErrorReturnCodes : qint32 {
    Resume_fop = 0,
    ResumeNext_fop = 1,
    UnrecoverableError_fop = 2,
    UnrecognizedError_fop = 3,
};
