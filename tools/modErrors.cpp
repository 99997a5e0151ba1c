/*
 * Translates error codes between number ranges and throws them as ZxError. An errno becomes a
 * system code in SystemCodeFromErrno, ApiError turns that into a run-time file error or an offset
 * number, and RaiseApiError throws the result. GetErrorCode takes the offsets off again, but a
 * code that became a file error cannot be recovered from its number.
 */
#include "tools/modErrors.h"

#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstring>

#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

namespace modErrors {
namespace {

const QString marker = QStringLiteral("%^&#");
const QString librarySource = QStringLiteral("ZxToolsV3");

// Adds in 64 bits so that the range can be tested before narrowing. objErrBase lies 262144 above
// the smallest qint32, so ObjError(-262144) still fits and ObjError(-262145) throws Overflow.
qint32 checkedAdd(qint64 a, qint64 b)
{
    const qint64 s = a + b;
    if (s < std::numeric_limits<qint32>::min() || s > std::numeric_limits<qint32>::max())
        throw ZxError(RuntimeErrors::Overflow);
    return qint32(s);
}

} // namespace

QString FullSource(const QString &OriginalSource, const QString &Module, const QString &Procedure)
{
    // The marker shows that the source is already complete. "A", "B", "C" give "%^&#A.B.C", and
    // passing that in again with other names returns it as it is, so outer levels do not append
    // themselves.
    if (OriginalSource.startsWith(marker))
        return OriginalSource;
    return marker + OriginalSource + QLatin1Char('.') + Module + QLatin1Char('.') + Procedure;
}

bool IsObjError(qint32 ErrNo)
{
    return ErrNo >= objErrBase && ErrNo <= objErrLast;
}

bool IsApiError(qint32 ErrNo)
{
    // This range is the upper part of the object error range, so such a number satisfies
    // IsObjError as well. It has room for system codes 0 to 30535.
    return ErrNo >= apiErrFirst && ErrNo <= objErrLast;
}

qint32 GetErrorCode(qint32 n)
{
    // Must come before the IsObjError test, which also accepts these numbers: -2147186472 gives 32
    // here but would give 35032 there. Component numbers from 35000 up are therefore read as
    // system codes.
    if (IsApiError(n))
        return n - objErrBase - enuApiErrorsLBound;
    if (IsObjError(n))
        return n - objErrBase;
    return n;
}

qint32 ObjError(qint32 lUserDefinedErrorNo)
{
    return checkedAdd(lUserDefinedErrorNo, objErrBase);
}

void RaiseObjError(qint32 lErrNo)
{
    throw ZxError(ObjError(lErrNo), librarySource);
}

void RaiseObjErrorEx(qint32 lUserDefinedErrorNo, const QString &sErrSource, const QString &sErrDesc)
{
    throw ZxError(ObjError(lUserDefinedErrorNo), sErrSource.isEmpty() ? librarySource : sErrSource, sErrDesc);
}

// Several codes share one result, such as 39 and 112 for a full disk, so the mapping has no
// inverse. -1 means that there is no file error for the code.
qint32 MapApiErrorToFileError(qint32 code)
{
    switch (code) {
    case 2: return enuvbeFileNotFound;
    case 3: return enuvbePathNotFound;
    case 5: return enuvbePermissionDenied;
    case 15: return enuvbeDeviceUnavailable;
    case 21: return enuvbeDiskNotReady;
    case 39: return enuvbeDiskFull;
    case 80: return enuvbeFileAlreadyExists;
    case 112: return enuvbeDiskFull;
    case 123: return enuvbeBadFileNameOrNumber;
    case 161: return enuvbeBadFileNameOrNumber;
    case 183: return enuvbeFileAlreadyExists;
    case 1117: return enuvbeDeviceIOError;
    default: return -1;
    }
}

qint32 ApiError(qint32 lApiErrNo)
{
    const qint32 m = MapApiErrorToFileError(lApiErrNo);
    if (m > 0)
        return m;
    // Code 32 has no file error, so it becomes -2147221504 + 35000 + 32 = -2147186472.
    return checkedAdd(checkedAdd(lApiErrNo, objErrBase), enuApiErrorsLBound);
}

void RaiseApiError(qint32 lApiErrNo)
{
    const qint32 n = ApiError(lApiErrNo);
    // Only an offset number carries the system's text, looked up by the original code and not by
    // n. A mapped file error is thrown with number and source alone.
    if (IsApiError(n))
        throw ZxError(n, librarySource, ApiErrorMessage(lApiErrNo));
    throw ZxError(n, librarySource);
}

QString ApiErrorMessage(qint32 code)
{
    // The wording of the system's own message table, for the codes the errno mapping produces.
    static const QHash<qint32, QString> texts = {
        {2, QStringLiteral("The system cannot find the file specified.\r\n")},
        {3, QStringLiteral("The system cannot find the path specified.\r\n")},
        {4, QStringLiteral("The system cannot open the file.\r\n")},
        {5, QStringLiteral("Access is denied.\r\n")},
        {8, QStringLiteral("Not enough storage is available to process this command.\r\n")},
        {15, QStringLiteral("The system cannot find the drive specified.\r\n")},
        {17, QStringLiteral("The system cannot move the file to a different disk drive.\r\n")},
        {19, QStringLiteral("The media is write protected.\r\n")},
        {21, QStringLiteral("The device is not ready.\r\n")},
        {32, QStringLiteral("The process cannot access the file because it is being used by another process.\r\n")},
        {39, QStringLiteral("The disk is full.\r\n")},
        {80, QStringLiteral("The file exists.\r\n")},
        {87, QStringLiteral("The parameter is incorrect.\r\n")},
        {112, QStringLiteral("There is not enough space on the disk.\r\n")},
        {123, QStringLiteral("The filename, directory name, or volume label syntax is incorrect.\r\n")},
        {145, QStringLiteral("The directory is not empty.\r\n")},
        {161, QStringLiteral("The specified path is invalid.\r\n")},
        {183, QStringLiteral("Cannot create a file when that file already exists.\r\n")},
        {206, QStringLiteral("The filename or extension is too long.\r\n")},
        {1117, QStringLiteral("The request could not be performed because of an I/O device error.\r\n")},
    };
    QString text = texts.value(code);
    // These codes come from the default branch of SystemCodeFromErrno: 20038 stands for errno 38.
    // The added ending gives the text the same shape as the table entries, so both are stripped
    // alike below.
    if (text.isEmpty() && code > 20000 && code < 20000 + 4096)
        text = QString::fromLocal8Bit(std::strerror(code - 20000)) + QStringLiteral(".\r\n");
    // A message is read into 256 characters at most; one that does not fit gives no text at all.
    if (text.size() >= 256)
        return {};
    return StripTrailingCrLf(text);
}

QString StripTrailingCrLf(const QString &s)
{
    // Shorter strings need their own path, since the loop below would start at a negative index.
    if (s.size() < 2) {
        QString out = s;
        if (!out.isEmpty() && (out.back() == QLatin1Char('\r') || out.back() == QLatin1Char('\n')))
            out.chop(1);
        return out;
    }
    QString out = s.left(s.size() - 2);
    // Only the last two characters are examined, and each is dropped if it is CR or LF. "a\r\n"
    // gives "a", while "a\r\n\r\n" keeps its first pair.
    for (qsizetype i = s.size() - 2; i < s.size(); ++i)
        if (s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n'))
            out += s[i];
    return out;
}

qint32 SystemCodeFromErrno(int err, const QString &path, bool isFile)
{
    switch (err) {
    case 0: return 0;
    case ENOENT: {
        if (path.isEmpty())
            return 2;
        // A folder path carries a trailing "/"; its container is the folder above it.
        QString p = path;
        // With the slash left on, absolutePath() of "/a/b/" would be "/a/b", the missing folder
        // itself, and the answer would be 3 even when "/a" exists. The size test keeps "/" from
        // becoming empty.
        while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
            p.chop(1);
        return QFileInfo(QFileInfo(p).absolutePath()).isDir() ? 2 : 3;
    }
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case EROFS: return 19;
    case EBUSY:
    case ETXTBSY: return 32;
    case ENOTEMPTY: return 145;
    case EEXIST: return isFile ? 80 : 183;
    case ENOMEM: return 8;
    case ENOSPC:
    case EDQUOT: return 112;
    case EIO: return 1117;
    case ENOMEDIUM: return 21;
    case ENODEV:
    case ENXIO: return 15;
    case ENAMETOOLONG: return 206;
    case EINVAL: return 87;
    case EXDEV: return 17;
    case EMFILE:
    case ENFILE: return 4;
    // The offset keeps an unlisted errno apart from the system codes above and lets
    // ApiErrorMessage get it back by subtraction.
    default: return 20000 + err;
    }
}

void RaiseErrno(int err, const QString &path, bool isFile)
{
    // Throws for err 0 too: it stays 0, has no file error and is raised as apiErrFirst with an
    // empty text.
    RaiseApiError(SystemCodeFromErrno(err, path, isFile));
}

} // namespace modErrors
