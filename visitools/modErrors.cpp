/*
 * Turns an error number from a file, folder or drive operation into a message, shows it and
 * returns what the caller is to do next. DirErrorsEx works in two stages: a chain of number tests
 * picks the text and a Kind, then a switch on the Kind picks the buttons and maps the answer to a
 * return code. DriveOf supplies the drive name for the texts, and handledError reads the exception
 * being handled when no number matches.
 */
#include "visitools/modErrors.h"

#include <exception>

#include "platform/MessageBoxService.h"
#include "platform/ZxError.h"
#include "tools/modErrors.h"
#include "platform/VolumeTable.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace ZxVisiToolsV3::modErrors {
namespace {

const QString blankLine = u"\r\n\r\n"_s;

// Notice just informs, Retry and Question ask when the caller allows it, and Unrecognised reports
// the handled exception with a return code of its own.
enum class Kind { Notice, Retry, Question, Unrecognised };

// The number and description of the exception being handled, as the generic message shows them.
void handledError(qint32 &number, QString &description)
{
    number = 0;
    description.clear();
    // Null outside a catch block; number 0 and an empty description then remain.
    const std::exception_ptr p = std::current_exception();
    if (!p)
        return;
    try {
        std::rethrow_exception(p);
    } catch (const ZxError &e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception &e) {
        description = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
}

} // namespace

QString DriveOf(const QString &sFolder)
{
    if (sFolder.isEmpty())
        return {};
    VolumeTable::Volume v;
    // When the lookup does not return 0, the root stands in for the mount point.
    return VolumeTable::volumeOf(sFolder, v) == 0 ? v.mountPoint : u"/"_s;
}

EErrorReturnCodes DirErrorsEx(qint32 lErrNumber, const QString &sFolder, const QString &sFile, const QString &sTitle,
                              qint32 UserChoices, bool bShowWaitHint)
{
    // A choice counts as allowed only when its whole mask is present; a part of its bits is not
    // enough.
    const bool questionAllowed = (UserChoices & YesNo_qyr) == YesNo_qyr;
    const bool retryAllowed = (UserChoices & RetryCancel_qyr) == RetryCancel_qyr;
    const QString Q = u"'"_s;
    // Folder and file are joined as they stand, so sFolder has to bring its closing separator:
    // '/tmp/' and 'a.txt' give '/tmp/a.txt'.
    const QString item = Q + sFolder + sFile + Q + blankLine;
    QString msg;
    // Retry is the starting kind: branches that set no kind of their own, such as the one for a
    // device error, can offer a retry.
    Kind kind = Kind::Retry;
    // Object and system numbers are computed here: they are not constant expressions.
    const qint32 noApp = ::modErrors::ObjError(enuobeNoAppAssociatedWithFileType);
    const qint32 writeProtected = ::modErrors::ApiError(19);
    QString D;
    // A failure to find the drive must not hide the error being reported; D stays empty and the
    // message appears all the same.
    try {
        D = DriveOf(sFolder);
    } catch (...) {
    }
    if (lErrNumber == enuvbeBadFileNameOrNumber) {
        msg = item + u"The above name is invalid."_s;
        kind = Kind::Notice;
    } else if (lErrNumber == enuvbeFileNotFound) {
        msg = item + u"File not found."_s;
        kind = Kind::Notice;
    } else if (lErrNumber == enuvbePathNotFound) {
        msg = Q + sFolder + Q + blankLine + u"Path not found."_s;
        kind = Kind::Notice;
    } else if (lErrNumber == enuvbeDiskFull) {
        msg = u"Out of space on drive '"_s + D + u"'."_s;
        kind = Kind::Notice;
    } else if (lErrNumber == noApp) {
        msg = u"Your computer has no application registered\r\nto open files with the '"_s + clsFileTool::GetFileExt(sFile)
              + u"' file extension."_s;
        kind = Kind::Notice;
    } else if (lErrNumber == enuvbeDeviceIOError) {
        msg = Q + D + u"' Internal device error."_s;
    } else if (lErrNumber == enuvbeDeviceUnavailable) {
        // Mount points keep their case: a POSIX path changed to upper case names another folder.
        msg = Q + D + u"' is not accessible."_s + blankLine + u"The device is unavailable."_s;
    } else if (lErrNumber == enuvbePermissionDenied) {
        msg = item + u"Permission Denied."_s;
        if (bShowWaitHint)
            msg += blankLine + u"Please wait 3 to 4 seconds before you retry."_s;
    } else if (lErrNumber == enuvbeDiskNotReady) {
        msg = Q + D + u"' is not accessible."_s + blankLine + u"The device is not ready."_s;
    } else if (lErrNumber == enuvbePathFileAccessError) {
        msg = item + u"Path or file access error."_s;
    } else if (lErrNumber == enuvbeCannotCreateNecessaryTempFile) {
        msg = item + u"Cannot create necessary temp file."_s;
    } else if (lErrNumber == writeProtected) {
        msg = Q + D + u"' The disk is write protected."_s + blankLine
              + u"Remove the write protection or use another disk."_s;
    } else if (lErrNumber == enuvbeFileAlreadyExists) {
        // The wording follows questionAllowed, the same flag the switch tests, so the text asks
        // only when the box has Yes and No.
        msg = item + u"File already exists"_s + (questionAllowed ? u", do you want to replace it?"_s : u"."_s);
        kind = Kind::Question;
    } else {
        qint32 number = 0;
        QString description;
        handledError(number, description);
        msg = description + u" ("_s + QString::number(::modErrors::GetErrorCode(number)) + u")."_s;
        kind = Kind::Unrecognised;
    }

    const QString title = sTitle.isEmpty() ? appTitle() : sTitle;
    switch (kind) {
    case Kind::Retry:
        // When no retry is allowed, the break leads to the plain box at the end and the answer is
        // to give up. Question works alike.
        if (retryAllowed)
            return MessageBoxService::msgBox(msg, MsgBox::vbCritical | MsgBox::vbRetryCancel, title) == MsgBox::vbRetry
                       ? Resume_fop
                       : UnrecoverableError_fop;
        break;
    case Kind::Question:
        if (questionAllowed)
            return MessageBoxService::msgBox(msg, MsgBox::vbExclamation | MsgBox::vbYesNo, title) == MsgBox::vbYes
                       ? ResumeNext_fop
                       : UnrecoverableError_fop;
        break;
    case Kind::Unrecognised:
        MessageBoxService::msgBox(msg, MsgBox::vbCritical, title);
        return UnrecognizedError_fop;
    case Kind::Notice:
        break;
    }
    MessageBoxService::msgBox(msg, MsgBox::vbCritical, title);
    return UnrecoverableError_fop;
}

} // namespace ZxVisiToolsV3::modErrors
