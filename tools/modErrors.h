#pragma once
#include "zxtoolsv3_export.h"

#include <QString>

#include "tools/ToolErrorEnums.h"

// The error convention of the whole system: object errors are a component number plus the base
// 0x80040000, system codes with a file-error equivalent are raised as that run-time number, other
// system codes as the base plus 35000 plus the code.
namespace modErrors {

constexpr qint32 objErrBase = qint32(0x80040000u);   // -2147221504
constexpr qint32 objErrLast = qint32(0x8004FFFFu);   // -2147155969
constexpr qint32 apiErrFirst = qint32(0x800488B8u);  // -2147186504

ZXTOOLSV3_EXPORT QString FullSource(const QString &OriginalSource, const QString &Module, const QString &Procedure);
ZXTOOLSV3_EXPORT qint32 GetErrorCode(qint32 ObjError);
// Throws ZxError 6 when the sum falls below the smallest 32-bit number.
ZXTOOLSV3_EXPORT qint32 ObjError(qint32 lUserDefinedErrorNo);
ZXTOOLSV3_EXPORT bool IsObjError(qint32 ErrNo);
[[noreturn]] ZXTOOLSV3_EXPORT void RaiseObjError(qint32 lErrNo);
[[noreturn]] ZXTOOLSV3_EXPORT void RaiseObjErrorEx(qint32 lUserDefinedErrorNo, const QString &sErrSource = {},
                                                   const QString &sErrDesc = {});
ZXTOOLSV3_EXPORT qint32 ApiError(qint32 lApiErrNo);
ZXTOOLSV3_EXPORT bool IsApiError(qint32 ErrNo);
[[noreturn]] ZXTOOLSV3_EXPORT void RaiseApiError(qint32 lApiErrNo);

ZXTOOLSV3_EXPORT qint32 MapApiErrorToFileError(qint32 code);
ZXTOOLSV3_EXPORT QString ApiErrorMessage(qint32 code);
ZXTOOLSV3_EXPORT QString StripTrailingCrLf(const QString &s);

// The system code of a POSIX errno, as the rest of the system tests for it. ENOENT is 2 when the
// containing folder exists and 3 when it does not; pass the path concerned so the two can be told apart
// (without one, ENOENT is 2). EEXIST is 80 for a file and 183 otherwise.
ZXTOOLSV3_EXPORT qint32 SystemCodeFromErrno(int err, const QString &path = {}, bool isFile = false);
// Raises the system code of errno through RaiseApiError.
[[noreturn]] ZXTOOLSV3_EXPORT void RaiseErrno(int err, const QString &path = {}, bool isFile = false);

} // namespace modErrors
