/*
 * Carries out file and folder operations with the user at hand: clsFileTool does the work and
 * raises on failure, and the members here turn the error into a message, a retry or a quiet
 * refusal. Operations with several stages list them as steps for runSteps, whose handler chooses
 * between retrying, going on and giving up; the others loop until they succeed or the user stops.
 * The longer members share the screen pointer, which is an hourglass during work and goes back to
 * the default for questions and at the end. DeleteItemEx also shares the "Yes To All" state of the
 * clsMsgBoxEx instance, so the items of one operation must be numbered from 1.
 */
#include "visitools/clsVisiFileTool.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/VolumeTable.h"
#include "platform/ZxError.h"
#include "tools/ResolvedItem.h"
#include "tools/clsFileTool.h"
#include "tools/clsSHFileOp.h"
#include "tools/modErrors.h"
#include "visitools/OpenWithChooser.h"
#include "visitools/modErrors.h"

using namespace Qt::StringLiterals;
using FT = clsFileTool;
using ZxVisiToolsV3::modErrors::DirErrorsEx;

namespace {

const QString blankLine = u"\r\n\r\n"_s;

void hourglass()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
}

void defaultPointer()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

// The pointer ends at the default however a member leaves.
struct DefaultPointerAtEnd
{
    ~DefaultPointerAtEnd() { defaultPointer(); }
};

// Every failure as the error convention carries it.
ZxError asZxError(const std::exception &e)
{
    // A ZxError is copied whole, so its number can still be compared by the handlers.
    if (const auto *z = dynamic_cast<const ZxError *>(&e))
        return *z;
    // Any other exception gets the number 51 and keeps its text, so the handlers need to know one
    // error type only.
    return ZxError(51, QString(), QString::fromLocal8Bit(e.what()));
}

// What a step tells runSteps: go on, end at once with true, or end at once with false.
enum class Step { Next, Succeed, Fail };
enum class OnError { Retry, Next, Fail };

// Runs the steps in order. A step that raises is handed to onError (inside the handler, so that the
// file-error dialog sees the error being handled), which retries it, goes on past it or gives up.
bool runSteps(const std::vector<std::function<Step()>> &steps,
              const std::function<OnError(const ZxError &, size_t)> &onError)
{
    // i moves only when a step is done or skipped. If step 2 raises and the answer is Retry, step
    // 2 runs again and steps 0 and 1 do not; whatever step 2 changed before it raised is still
    // changed, so a step must bear being run twice.
    size_t i = 0;
    while (i < steps.size()) {
        OnError answer = OnError::Next;
        try {
            switch (steps[i]()) {
            case Step::Next:
                ++i;
                // Goes straight to the next round. Falling through to the tests below would find
                // answer still at Next and skip a step.
                continue;
            case Step::Succeed:
                return true;
            case Step::Fail:
                return false;
            }
        } catch (const std::exception &e) {
            answer = onError(asZxError(e), i);
        }
        if (answer == OnError::Fail)
            return false;
        if (answer == OnError::Next)
            ++i;
    }
    // Running past the last step counts as success, even if the handler skipped some steps on the
    // way.
    return true;
}

qint32 plainCode(const ZxError &e)
{
    // For display only; the handlers compare the full e.number().
    return modErrors::GetErrorCode(e.number());
}

QString kindWord(bool bIsFile)
{
    return bIsFile ? u"File"_s : u"Folder"_s;
}

bool isBlank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// The mount point of the volume that holds the path (the current folder for an empty one).
QString volumeRoot(const QString &path)
{
    VolumeTable::Volume v;
    // A failed lookup answers "/" instead of raising, so callers always have a root to compare or
    // try.
    if (VolumeTable::volumeOf(path.isEmpty() ? QDir::currentPath() : path, v) != 0)
        return u"/"_s;
    return v.mountPoint;
}

qint32 driveType(const QString &root)
{
    VolumeTable::Volume v;
    return VolumeTable::volumeOf(root, v) == 0 ? qint32(VolumeTable::driveType(v)) : qint32(VolumeTable::Unknown);
}

// "/", a mount point and the home folder (or a folder above it) are never deleted, however the
// folder is named: the tool library's guard judges the folder itself. Reached through links, it is
// judged too, so that the questions are not asked for a folder the delete will refuse.
bool isProtectedFolder(const QString &folder)
{
    // cleanPath takes off a trailing slash and resolves "." and "..", so "/home/u/x/.." is judged
    // as "/home/u".
    const QByteArray f = QFile::encodeName(QDir::cleanPath(folder));
    ResolvedItem item;
    const int err = item.resolve(f);
    if (err == EINVAL)
        return true;                            // "/" or a relative name
    // Two lookups, the second one with links followed; either is enough to protect the folder. If
    // both fail for another reason, such as a missing folder, the answer is false.
    return (err == 0 && item.isProtected()) || (item.resolve(f, true) == 0 && item.isProtected());
}

bool isSimpleName(const QString &name)
{
    // "notes.txt" and "..a" pass, while "..", "a/b" and an empty name do not. A zero character
    // would end the name early once it reaches a system call.
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') && !name.contains(QChar(0));
}

// One call of CreateFolderExx, step by step: the steps share the folder's path and what is known of it,
// and a step that raises is retried from where it stopped.
class FolderCreation
{
public:
    struct Request
    {
        QString folderName, uniquePart;
        QWidget *parentWnd = nullptr;
        bool overWrite = false, overWritePrompt = true, creationPrompt = false, quietMode = false;
        QString dlgTitle, questionTitle;
    };

    explicit FolderCreation(const Request &r) : m_r(r) {}

    // The folder, or an empty text where it was not made.
    QString run()
    {
        // The order matters: the path must be final before m_exists is read, and m_exists decides
        // which of the later steps do anything. For a new folder the over-write steps pass
        // straight through.
        const std::vector<std::function<Step()>> steps = {
            [this] { return preparePath(); },
            [this] { return makeUnique(); },
            [this] { return acceptNewOrKept(); },
            // Over-write of an existing folder in the next two steps.
            [this] { return prepareOverWrite(); },
            [this] { return deleteExisting(); },
            // Its own step, so that a retry creates the folder again without asking or deleting again.
            [this] { return makeFolder(); },
            [this] { return checkMade(); },
        };
        const bool ok = runSteps(steps, [this](const ZxError &e, size_t) { return onError(e); });
        // Both must hold: the steps ran to a good end, and one of them recorded that the folder is
        // there.
        return ok && m_result ? m_path : QString();
    }

private:
    Step preparePath()
    {
        // Starts from the requested name each time, so a retry after a device error does not build
        // on a half-prepared path.
        m_path = FT::PreparePath(m_r.folderName);
        FT::TestDevice(m_path);
        return Step::Next;
    }

    Step makeUnique()
    {
        // The unique name is appended to the prepared path, and from here on m_path means that
        // inner folder. A blank unique part leaves the requested folder itself.
        if (!isBlank(m_r.uniquePart))
            m_path = FT::PreparePath(m_path + FT::GetUniqueName(m_r.uniquePart, m_path, false));
        // Read only now, because it must describe the final path.
        m_exists = FT::DirExists(m_path);
        return Step::Next;
    }

    // A new folder may be asked for; an existing one that is kept only needs to be writable.
    Step acceptNewOrKept()
    {
        if (!m_exists) {
            if (m_r.creationPrompt && !m_r.quietMode) {
                const QString q = u"The directory '"_s + m_path + u"' does not exist."_s + blankLine
                                  + u"Do you want to created it?"_s;
                // The question needs a normal pointer; the hourglass comes back only after a yes,
                // since any other answer ends the call.
                defaultPointer();
                if (MessageBoxService::msgBox(q, MsgBox::vbYesNo | MsgBox::vbExclamation, m_r.questionTitle)
                    != MsgBox::vbYes)
                    return Step::Fail;
                hourglass();
            }
            return Step::Next;
        }
        if (!m_r.overWrite) {
            // Either test raises if the folder cannot be used, which leads to onError and its
            // retry dialog. If both pass, Succeed skips the steps that would delete and create.
            FT::TestPermission(m_path);
            FT::TestWrite(m_path);
            m_result = true;
            return Step::Succeed;
        }
        return Step::Next;
    }

    // Decides whether the existing folder may go. Quiet mode tests access instead of asking, the
    // prompting mode needs a yes, and with neither set the delete follows without a question.
    Step prepareOverWrite()
    {
        if (!m_exists)
            return Step::Next;
        // "/", mount points and the home folder are never deleted (in any mode).
        if (isProtectedFolder(m_path)) {
            if (m_r.quietMode)
                throw ZxError(enuvbePermissionDenied);
            if (m_r.overWritePrompt)
                askOverWrite();
            return Step::Fail;
        }
        if (m_r.quietMode) {
            QString folder = m_path;
            FT::SetAndTestCurrDriveAndDir(folder, true);
            FT::LockFolder(FT::ParentFolder(m_path));
            FT::TestWrite(m_path);
            // Set after the tests above, so their errors still end the call. From here on errors
            // of the delete and of the creation are dropped, and the outcome is judged by results:
            // the deleted flag and checkMade.
            m_ignoreErrors = true;
        } else if (m_r.overWritePrompt) {
            if (askOverWrite() != MsgBox::vbYes)
                return Step::Fail;
            hourglass();
        }
        return Step::Next;
    }

    Step deleteExisting()
    {
        if (!m_exists)
            return Step::Next;
        bool deleted = false;
        try {
            deleted = clsSHFileOp().DelFolder(m_r.parentWnd, m_path, false, false, true);
        } catch (...) {
            if (!m_ignoreErrors)
                throw;
        }
        // A dropped error leaves deleted at false, so the creation is not tried on a folder that
        // is still there.
        return deleted ? Step::Next : Step::Fail;
    }

    Step makeFolder()
    {
        try {
            // Set before the call and cleared only after it returns, so the flag is still true in
            // onError when MkDirApi raised. A dropped error is caught later by checkMade.
            m_fromMkDir = true;
            FT::MkDirApi(m_path);
            m_fromMkDir = false;
        } catch (...) {
            if (!m_ignoreErrors)
                throw;
        }
        return Step::Next;
    }

    // For a new folder the absence of an error is proof enough, since errors are dropped only when
    // over-writing. An over-written folder must exist and be empty; hidden entries count, so a
    // single dot file makes the call fail.
    Step checkMade()
    {
        if (!m_exists) {
            m_result = true;
            return Step::Succeed;
        }
        // Quiet mode gives the folder only when it really was emptied and exists again.
        m_result = FT::DirExists(m_path)
                   && QDir(m_path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        return m_result ? Step::Succeed : Step::Fail;
    }

    qint32 askOverWrite()
    {
        const QString q = u"The folder '"_s + m_path + u" already exists."_s + blankLine
                          + u"Do you want to over-write it?"_s;
        defaultPointer();
        return MessageBoxService::msgBox(q, MsgBox::vbYesNo | MsgBox::vbExclamation, m_r.questionTitle);
    }

    OnError onError(const ZxError &e)
    {
        defaultPointer();
        // Quiet mode shows nothing; the caller learns of the failure from the empty path.
        if (m_r.quietMode)
            return OnError::Fail;
        const qint32 n = e.number();
        // These errors may go away when the user acts, for instance by making the disk ready or
        // the folder accessible, so a retry makes sense. All others are shown once and end the
        // call.
        const bool retriable = n == enuvbeDeviceIOError || n == enuvbeDeviceUnavailable || n == enuvbePermissionDenied
                               || n == enuvbeDiskNotReady || n == enuvbePathFileAccessError || n == enuvbePathNotFound
                               || n == modErrors::ApiError(19);
        if (retriable) {
            // Read before the flag is reset, so that the hint goes with a permission error of the
            // creation and not with one raised while deleting.
            const bool waitHint = n == enuvbePermissionDenied && m_fromMkDir;
            m_fromMkDir = false;
            if (DirErrorsEx(n, m_path, QString(), m_r.dlgTitle, AllChoices_qyr, waitHint) != Resume_fop)
                return OnError::Fail;
            hourglass();
            return OnError::Retry;
        }
        MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(plainCode(e)) + u")."_s + blankLine
                                      + u"Cannot create folder."_s + blankLine + m_path,
                                  MsgBox::vbCritical, m_r.dlgTitle);
        return OnError::Fail;
    }

    const Request m_r;
    QString m_path;
    bool m_exists = false;
    bool m_ignoreErrors = false;    // from the start of a quiet over-write on
    bool m_fromMkDir = false;       // the error came from making the folder, not from deleting it
    bool m_result = false;
};

} // namespace

clsVisiFileTool &clsVisiFileTool::instance()
{
    // Built at the first call and shared by the whole process.
    static clsVisiFileTool one;
    return one;
}

void clsVisiFileTool::OpenWithDialog(const QString &FileName)
{
    // Nothing gets out of here, and the caller is not told whether an application was found.
    try {
        OpenWithChooser chooser(FileName);
        chooser.exec();
    } catch (...) {
    }
}

QString clsVisiFileTool::GetUniqueNameVisi(const QString &sName, const QString &sPath, bool bIsFileName,
                                           QString *sCaption, bool bQuietMode)
{
    // Each further round needs the user to choose Resume; quiet mode or any other choice ends the
    // loop with an empty name.
    for (;;) {
        try {
            return FT::GetUniqueName(sName, sPath, bIsFileName);
        } catch (const std::exception &ex) {
            const ZxError e = asZxError(ex);
            if (bQuietMode)
                return {};
            QString title = sCaption ? *sCaption : QString();
            // The caption works both ways: an empty one is replaced by the application title, and
            // the caller gets that title back through the pointer.
            if (title.isEmpty()) {
                title = ZxVisiToolsV3::appTitle();
                if (sCaption)
                    *sCaption = title;
            }
            if (DirErrorsEx(e.number(), sPath, sName, title, AllChoices_qyr, false) != Resume_fop)
                return {};
        }
    }
}

void clsVisiFileTool::SHOpenFileEx(const QString &sFileName, QWidget *, const QString &sTitle)
{
    const QString title = sTitle.isEmpty() ? ZxVisiToolsV3::appTitle() : sTitle;
    for (;;) {
        try {
            FT::SHOpenFile(sFileName);
            return;
        } catch (const std::exception &ex) {
            const ZxError e = asZxError(ex);
            const TPath_Spec spec = FT::parsePath(sFileName);
            // Must be tested before the general dialog at the end, because a missing application
            // is not cured by trying again; the user is offered a search for one instead.
            if (e.number() == modErrors::ObjError(enuobeNoAppAssociatedWithFileType)) {
                const QString prompt = u"Your computer has no application registered\r\nfor opening files with the '"_s
                                       + spec.FExt + u"' file extension."_s + blankLine
                                       + u"Would you like to try to find an application\r\nto open these files?"_s;
                if (MessageBoxService::msgBox(prompt, MsgBox::vbYesNo | MsgBox::vbExclamation, title) == MsgBox::vbYes)
                    OpenWithDialog(sFileName);
                // Ends the call for both answers, since the chooser takes over the opening.
                return;
            }
            if (e.number() == enuvbeOutOfMemory7) {
                MessageBoxService::msgBox(
                    u"Out of memory, close any unnecessary\r\napplications and documents that are open."_s,
                    MsgBox::vbCritical, title);
                return;
            }
            // Resume goes round the loop and opens the file again; any other choice gives up
            // without an error to the caller.
            if (DirErrorsEx(e.number(), spec.Dir, spec.FName, title, AllChoices_qyr, false) != Resume_fop)
                return;
        }
    }
}

// Tries candidates from the most to the least specific and returns the first one that passes: the
// given folder, personal, desktop, current, application, then a drive. Each bit in ExFolderTypes
// leaves its candidate out, so ExPersonal with ExCurDir goes from the given folder to the desktop
// and then to the application folder. The result is empty if nothing passes.
QString clsVisiFileTool::GetValidDefaultFolder(const QString &InitialFolder, bool bPromptUser, const QString &sCaption,
                                               qint32 ExFolderTypes, qint32 ExDriveTypes)
{
    auto passes = [](QString candidate, QString &out) {
        try {
            // out is written only after a test result of 0, and a raised error counts as a failed
            // candidate, so one bad folder does not stop the search.
            if (!isBlank(candidate) && FT::TestDeviceAndPermission(candidate, false) == 0) {
                out = candidate;
                return true;
            }
        } catch (...) {
        }
        return false;
    };
    QString result;
    if (passes(InitialFolder, result))
        return result;
    if (!(ExFolderTypes & ExPersonal) && passes(FT::GetSpecialFolder(CSIDL_PERSONAL), result))
        return result;
    if (!(ExFolderTypes & ExDeskTop) && passes(FT::GetSpecialFolder(CSIDL_DESKTOP), result))
        return result;
    if (!(ExFolderTypes & ExCurDir)) {
        // One current folder for the process: on InitialFolder's volume it stands for that volume's
        // current folder, elsewhere the volume's own mount point does.
        if (QDir::isAbsolutePath(InitialFolder)) {
            // Say InitialFolder is "/mnt/data/x" on a volume mounted at "/mnt/data". With the
            // current folder "/mnt/data/work" that folder is tried; with "/home/u" on another
            // volume, "/mnt/data" is tried instead.
            const QString root = volumeRoot(InitialFolder);
            const QString cwd = FT::PreparePath(QDir::currentPath());
            const QString candidate = volumeRoot(cwd) == root ? cwd : FT::PreparePath(root);
            if (passes(candidate, result))
                return result;
        }
        // Still needed after the block above, which may have tried the mount point instead, or
        // nothing at all for a relative InitialFolder.
        if (passes(QDir::currentPath(), result))
            return result;
    }
    if (!(ExFolderTypes & ExAppPath) && passes(QCoreApplication::applicationDirPath(), result))
        return result;
    QString title = sCaption.isEmpty() ? u"Initial Folder Error"_s : sCaption;
    try {
        // The only candidate that can put a question to the user, so bPromptUser has no effect
        // before this point. An error in here gives the empty result.
        const QString drive = GetFirstValidDrive(&title, bPromptUser, ExDriveTypes);
        if (!drive.isEmpty() && passes(FT::PreparePath(drive), result))
            return result;
    } catch (...) {
    }
    return {};
}

namespace {

// The first root of the list of the wanted type that passes the folder test; asks nothing.
QString findUsableDriveOfType(const QStringList &drives, qint32 type)
{
    for (const QString &d : drives) {
        // Mount points keep their case: POSIX names are case-sensitive.
        QString root = d;
        if (driveType(root) != type)
            continue;
        try {
            // With true the test reports a bad root by raising, so reaching the next line means
            // that the root can be used.
            FT::TestDeviceAndPermission(root, true);
            return root;
        } catch (const ZxError &e) {
            // These four errors concern one root only, so the next root is tried. Any other number
            // ends the search for this type, and the caller goes on with the next type.
            const qint32 n = e.number();
            if (n != enuvbeDeviceIOError && n != enuvbeDeviceUnavailable && n != enuvbePermissionDenied
                && n != enuvbeDiskNotReady)
                return {};
        }
    }
    return {};
}

QString driveListText(const QStringList &drives)
{
    try {
        QString text;
        for (const QString &d : drives)
            text += d + u' ';
        return text;
    } catch (...) {
        return u"No drives where found."_s;
    }
}

} // namespace

QString clsVisiFileTool::GetFirstValidDrive(QString *strTitle, bool bPromptUser, qint32 ExDriveTypes)
{
    // Works on a copy, as the pointer may be null; a blank title is replaced and also written back
    // to the caller.
    QString title = strTitle ? *strTitle : QString();
    if (isBlank(title)) {
        title = u"Drive Error"_s;
        if (strTitle)
            *strTitle = title;
    }
    for (;;) {
        // Declared inside the loop, so that a retry does not show the error text of an earlier
        // round.
        QString failure;
        QStringList drives;
        bool listed = false;
        try {
            // The list is read again in each round, so a drive that was mounted while the message
            // was open is found after Retry.
            drives = FT::GetDrives2(true);
            listed = true;
        } catch (const std::exception &ex) {
            const ZxError e = asZxError(ex);
            // Stays empty when the listing worked but found nothing; the message below then starts
            // with its own text.
            failure = e.description() + u" ("_s + QString::number(plainCode(e)) + u")"_s + blankLine;
        }
        if (listed && !drives.isEmpty()) {
            QString result;
            // The rows are in order of preference, and a bit set in ExDriveTypes drops its row:
            // with ExRemote set, type 3 is tried first, then 2, then 5.
            const struct { qint32 exclude; qint32 type; } order[] = {
                {ExFixed, 3}, {ExRemote, 4}, {ExRemovable, 2}, {ExReadOnly, 5},
            };
            for (const auto &o : order) {
                // The empty test keeps the first hit; without it a later type would replace a
                // better one.
                if (result.isEmpty() && !(ExDriveTypes & o.exclude)) {
                    try {
                        result = findUsableDriveOfType(drives, o.type);
                    } catch (...) {
                    }
                }
            }
            if (!result.isEmpty())
                return result;
            if (!bPromptUser)
                return {};
            const QString prompt = u"The following drives where found, but were not accessible."_s + blankLine
                                   + driveListText(drives) + blankLine + u"Contact your system administrator."_s;
            if (MessageBoxService::msgBox(prompt, MsgBox::vbCritical | MsgBox::vbRetryCancel, title) != MsgBox::vbRetry)
                return {};
            continue;
        }
        // Reached when the listing failed or came back empty; drives that were found but cannot be
        // used are dealt with above.
        if (!bPromptUser)
            return {};
        if (MessageBoxService::msgBox(failure + u"No drives found, contact your system administrator."_s,
                                      MsgBox::vbCritical | MsgBox::vbRetryCancel, title) != MsgBox::vbRetry)
            return {};
    }
}

QString clsVisiFileTool::GetDirOutOfDateMsg(const QString &sPath, bool bIsFile) const
{
    return u"'"_s + sPath + u"' is not accessible."_s + blankLine + u"This "_s + kindWord(bIsFile)
           + u" was moved, removed or renamed, but the\r\nfile-system directory has not yet been updated."_s;
}

// Deletes one item after asking and returns the answer. Yeszx also comes back when the item has
// gone or changed its kind and bDirOutOfDateMsg is false, so the caller can drop it from its list
// as if deleted. A failure is shown in a message and then either raised again or returned as
// Cancelzx.
EMsgBoxExResults clsVisiFileTool::DeleteItemEx(const QString &sName, QString &sParentFolder, bool bIsFile,
                                               bool bMultiSelected, qint32 ItemNo, bool bOkToDelSystem,
                                               bool bDirOutOfDateMsg, bool bRaiseErr)
{
    const QString kind = kindWord(bIsFile);
    // Declared outside the try block, because the handler needs it to undo what the confirmation
    // step prepared.
    PreparedItem prepared;
    // "Yes To All" belongs to one operation, also when its first item never reaches the question.
    if (ItemNo == 1)
        clsMsgBoxEx::instance().ClearYesToAll();
    try {
        hourglass();
        // Lets waiting events run, so the hourglass and pending repaints show; other slots of the
        // program can be entered here too.
        QCoreApplication::processEvents();
        const QString parent = FT::PreparePath(sParentFolder);
        // Used for the lookup and for error texts; the removal itself goes through the item's
        // parent handle and name.
        const QString path = parent + sName;
        // Only a plain name inside an absolute folder is deleted, and never a protected folder.
        if (!isSimpleName(sName) || !QDir::isAbsolutePath(parent))
            throw ZxError(enuvbeBadFileNameOrNumber);
        // The item is reached once, through no link, and removed through that handle: a folder of its
        // path swapped for a link while the question is open changes nothing.
        ResolvedItem item;
        struct stat st {};
        int err = item.resolve(QFile::encodeName(path));
        if (err == 0)
            err = item.lstat(st);
        if (err != 0) {
            // Only a missing entry is an item that vanished; any other failure is an error.
            if (err != ENOENT)
                modErrors::RaiseErrno(err, path, bIsFile);
            if (bDirOutOfDateMsg)
                modErrors::RaiseObjError(enuobeNotAccessibleBecauseMovedOrRemoved);
            defaultPointer();
            return Yeszx;
        }
        // lstat describes the entry itself, so a link to a folder is a link here and not a folder.
        const bool isLink = S_ISLNK(st.st_mode);
        const bool isDir = S_ISDIR(st.st_mode);
        // The two flags are opposites for a matching item. bIsFile true with isDir true is a
        // folder where a file was expected, and false with false is the reverse. A link skips the
        // test, as it may be listed as either.
        if (!isLink && bIsFile == isDir) {
            // A file that is now a folder (or the reverse) is not the item the caller saw.
            if (bDirOutOfDateMsg)
                modErrors::RaiseObjError(enuobeNotAccessibleBecauseMovedOrRemoved);
            defaultPointer();
            return Yeszx;
        }
        // Only a real folder needs these tests before the question; for a link, what it points to
        // is not touched.
        if (!bIsFile && !isLink) {
            if (item.isProtected())
                throw ZxError(enuvbePermissionDenied);
            if (!FT::HasPermission(path))
                throw ZxError(enuvbePermissionDenied);
        }
        // The question can stay open for a long time, which is why the protection test is repeated
        // after it.
        const EMsgBoxExResults answer = clsMsgBoxEx::instance().ConfirmDeleteAttr(
            sName, sParentFolder, bIsFile, bMultiSelected, ItemNo, bOkToDelSystem, &prepared);
        hourglass();
        QCoreApplication::processEvents();
        // Any other answer leaves the item alone and goes back to the caller as it is.
        // AT_REMOVEDIR removes an empty folder only, so one that still has entries fails and ends
        // in the handler below.
        if (answer == Yeszx) {
            if (!bIsFile)
                FT::LockFolder(parent);
            if (item.isProtected())             // put in the item's place meanwhile
                throw ZxError(enuvbePermissionDenied);
            // A link is removed as a link, whatever it points to.
            if (::unlinkat(item.parentFd(), item.name().constData(), (bIsFile || isLink) ? 0 : AT_REMOVEDIR) != 0)
                modErrors::RaiseErrno(errno, path, bIsFile);
        }
        defaultPointer();
        return answer;
    } catch (const std::exception &ex) {
        // Copied first, so that number and text stay at hand through the restore and the message
        // box.
        const ZxError e = asZxError(ex);
        // The protection comes off only for an item that is really deleted.
        prepared.restore();
        defaultPointer();
        QString msg;
        if (e.number() == modErrors::ObjError(enuobeNotAccessibleBecauseMovedOrRemoved))
            msg = GetDirOutOfDateMsg(sName, bIsFile);
        else if (e.number() == modErrors::ApiError(145))
            msg = u"Can't delete '"_s + sName + u"'."_s + blankLine + u"The folder is not empty."_s;
        else if (e.number() == modErrors::ApiError(32))
            msg = u"Can't delete '"_s + sName + u"', there has been a sharing violation."_s + blankLine + u"The "_s
                  + kind + u" may be in use."_s;
        else
            msg = u"Can't delete '"_s + sName + u"'."_s + blankLine + e.description() + u" ("_s
                  + QString::number(plainCode(e)) + u")"_s;
        MessageBoxService::msgBox(msg, MsgBox::vbCritical, kind + u" Delete"_s);
        // The user has already seen the message, so a caller that asks for the error should not
        // show it a second time.
        if (bRaiseErr)
            throw ZxError(e.number(), ZxVisiToolsV3::exeName() + u".DeleteItemEx"_s, e.description());
        return Cancelzx;
    }
}

void clsVisiFileTool::MoveFileApi(const QString &oldPath, const QString &newPath)
{
    const QByteArray from = QFile::encodeName(oldPath);
    const QByteArray to = QFile::encodeName(newPath);
    struct stat st {};
    // Looked up before the rename, when the old path still exists; it only tells RaiseErrno which
    // kind of item failed. An item that cannot be read counts as not a file.
    const bool isFile = ::lstat(from.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
    // A rename never replaces an existing item.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    // Saved at once, because the calls that follow may change errno.
    int err = errno;
    // EINVAL also comes when a folder is moved into itself. The plain rename below then fails in
    // the same way, and its error is the one reported.
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the no-replace rename: test first, then rename.
        struct stat target {};
        // lstat finds a link whose target is missing as well, so such a name also counts as taken.
        if (::lstat(to.constData(), &target) == 0)
            err = EEXIST;
        else if (::rename(from.constData(), to.constData()) == 0)
            return;
        else
            err = errno;
    }
    // Gets a number of its own, by which Rename picks the message about an existing name.
    if (err == EEXIST)
        throw ZxError(enuvbeFileAlreadyExists);
    modErrors::RaiseErrno(err, oldPath, isFile);
}

bool clsVisiFileTool::Rename(const QString &sParentFolder, const QString &sOldName, const QString &sNewName,
                             bool bIsFile, bool bValidate)
{
    const QString kind = kindWord(bIsFile);
    const QString title = kind + u" Rename Error"_s;
    // These copies begin as plain names and turn into full paths in the course of the steps, so
    // what they hold in the error handler depends on how far the steps got.
    QString oldName = sOldName;
    QString newName = sNewName;
    const std::vector<std::function<Step()>> steps = {
        [&] {
            // "a.TXT" to "b.txt" passes, "a.txt" to "a.doc" raises. If the user agrees to the
            // change, the handler answers Next, which skips only this step; the validation still
            // runs.
            if (FT::GetFileExt(newName).compare(FT::GetFileExt(oldName), Qt::CaseInsensitive) != 0)
                modErrors::RaiseObjError(enuobeChangingFileExtMayMakeFileUnusable);
            return Step::Next;
        },
        [&] {
            if (bValidate)
                FT::ValidateReName(sParentFolder, oldName, newName, bIsFile, true);
            return Step::Next;
        },
        [&] {
            // A change of letter case is a real rename on a case-sensitive file system.
            return newName == oldName ? Step::Succeed : Step::Next;
        },
        [&] {
            // A separate step, so that a retry of a later one does not put the parent in front
            // twice. The parts are joined as they are, so sParentFolder must end in a slash:
            // "/home/u/" and "a.txt" give "/home/u/a.txt".
            oldName = sParentFolder + oldName;
            newName = sParentFolder + newName;
            return Step::Next;
        },
        [&] {
            if (bIsFile) {
                QString parent = sParentFolder;
                FT::SetAndTestCurrDriveAndDir(parent, true);
            } else {
                oldName = FT::PreparePath(oldName);
                newName = FT::PreparePath(newName);
                QString folder = oldName;
                FT::SetAndTestCurrDriveAndDir(folder, true);
                FT::LockFolder(sParentFolder);
            }
            return Step::Next;
        },
        [&] {
            // PreparePath left a slash at the end of a folder's path, and chopped(1) takes it off:
            // "/home/u/old/" becomes "/home/u/old". With the slash, the system calls would take a
            // link to a folder for the folder itself.
            MoveFileApi(bIsFile ? oldName : oldName.chopped(1), bIsFile ? newName : newName.chopped(1));
            return Step::Next;
        },
        [&] {
            // The rename is done by now, so if this step raises and is retried, the folder is not
            // moved again.
            if (!bIsFile)
                FT::LockFolder(newName);
            return Step::Next;
        },
    };
    // The special cases come first and, apart from the extension question, end the call after one
    // message. Errors that are left go to the general dialog, where Resume repeats the step that
    // raised.
    return runSteps(steps, [&](const ZxError &e, size_t) {
        const qint32 n = e.number();
        if (n == modErrors::ObjError(enuobeChangingFileExtMayMakeFileUnusable)) {
            const QString q = u"If you change a filename extension, the file may become unusable."_s + blankLine
                              + u"Are you sure you want to change it?"_s;
            return MessageBoxService::msgBox(q, MsgBox::vbYesNo | MsgBox::vbExclamation, u"Rename"_s) == MsgBox::vbYes
                       ? OnError::Next
                       : OnError::Fail;
        }
        if (n == modErrors::ObjError(enuobeNotAccessibleBecauseMovedOrRemoved)) {
            MessageBoxService::msgBox(GetDirOutOfDateMsg(oldName, bIsFile), MsgBox::vbCritical, title);
        } else if (n == enuvbeFileAlreadyExists) {
            MessageBoxService::msgBox(u"Cannot rename '"_s + oldName + u"' to '"_s + newName
                                          + u"', the name already exists.\r\nSpecify a different name."_s,
                                      MsgBox::vbCritical, title);
        } else if (n == modErrors::ApiError(32)) {
            MessageBoxService::msgBox(u"Can't rename '"_s + oldName + u"', there has been a sharing violation."_s
                                          + blankLine + u"The "_s + kind + u" may be in use."_s,
                                      MsgBox::vbCritical, title);
        } else if (n == modErrors::ObjError(enuobePathIsTooLong)) {
            MessageBoxService::msgBox(newName + blankLine + u"The new path is too long (Max: "_s
                                          + QString::number(FT::TypedPathLimit) + u")"_s,
                                      MsgBox::vbCritical, title);
        } else if (DirErrorsEx(n, sParentFolder, sNewName /* newName may be a full path by now */, title,
                               RetryCancel_qyr, false) == Resume_fop) {
            return OnError::Retry;
        }
        return OnError::Fail;
    });
}

// Returns true if the path can be reached and, when bTestWrite is set, written to. Quiet mode
// turns the first error into false without a dialog.
bool clsVisiFileTool::ShowDeviceErrors(const QString &sPath, const QString &sCaption, bool bQuietMode,
                                       bool bTestWrite, qint32 *)
{
    DefaultPointerAtEnd pointer;
    hourglass();
    const QString title = sCaption.isEmpty() ? ZxVisiToolsV3::appTitle() : sCaption;
    const std::vector<std::function<Step()>> steps = {
        [&] {
            FT::TestDevice(sPath);
            return Step::Next;
        },
        [&] {
            if (bTestWrite)
                FT::TestWrite(sPath);
            return Step::Next;
        },
    };
    // A retry repeats only the failed test, so after a write error the device test does not run
    // again.
    return runSteps(steps, [&](const ZxError &e, size_t) {
        defaultPointer();
        if (bQuietMode)
            return OnError::Fail;
        if (DirErrorsEx(e.number(), sPath, QString(), title, AllChoices_qyr, false) != Resume_fop)
            return OnError::Fail;
        hourglass();
        return OnError::Retry;
    });
}

bool clsVisiFileTool::CreateFolderEx(const QString &sFolderName, const QString &, QWidget *hParentWnd,
                                     const QVariant &bOverWrite, bool bOverWritePrompt, bool bCreationPrompt,
                                     bool bQuietMode, const QString &sCaption)
{
    // Without a unique part the folder itself is made or kept; the empty path that stands for
    // failure becomes false.
    return !CreateFolderExx(sFolderName, QString(), hParentWnd, bOverWrite, bOverWritePrompt, bCreationPrompt,
                            bQuietMode, sCaption)
                .isEmpty();
}

QString clsVisiFileTool::CreateFolderExx(const QString &sFolderName, const QString &sFolderName_UniquePart,
                                         QWidget *hParentWnd, const QVariant &bOverWrite, bool bOverWritePrompt,
                                         bool bCreationPrompt, bool bQuietMode, const QString &sCaption)
{
    // Declared before the work starts, so the pointer is put back on each way out, an exception
    // included.
    DefaultPointerAtEnd pointer;
    hourglass();
    FolderCreation::Request r;
    r.folderName = sFolderName;
    r.uniquePart = sFolderName_UniquePart;
    r.parentWnd = hParentWnd;
    // A null variant means that the caller made no choice, and an existing folder is then kept.
    r.overWrite = !bOverWrite.isNull() && bOverWrite.toBool();
    r.overWritePrompt = bOverWritePrompt;
    r.creationPrompt = bCreationPrompt;
    r.quietMode = bQuietMode;
    // The two titles differ only without a caption: error dialogs then say "Create Folder", while
    // questions carry the application title.
    r.dlgTitle = sCaption.isEmpty() ? u"Create Folder"_s : sCaption;
    r.questionTitle = sCaption.isEmpty() ? ZxVisiToolsV3::appTitle() : sCaption;
    return FolderCreation(r).run();
}
