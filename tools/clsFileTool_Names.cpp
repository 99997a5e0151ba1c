/*
 * Finds, checks and creates names for new files and folders. GetUniqueNameEx is the centre:
 * GetUniqueTempFile feeds it a name built from the day, and TestWrite uses that to probe a folder.
 * Creation goes through createExclusive or makeFolder, which fail with EEXIST on a taken name, so
 * the loops can move on to another name without ever touching a foreign entry. ValidateReName and
 * ValidateNewName only look and create nothing, so their answer holds for the moment of the call.
 * Inside a try the inner calls mostly raise, and the catch at the end applies the caller's flag.
 */
#include "tools/clsFileTool.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "platform/FileFaults.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/FileToolPrivate.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using namespace FileToolPrivate;
using FileFaults::Op;

namespace {

// A name that would leave its folder or be cut short on its way to the system.
bool leavesFolder(const QString &name)
{
    return name.contains(u'/') || name.contains(QChar(0));
}

// Creates a new empty file for the program's own use: never through a link, never over an existing
// entry, readable only by the user. Returns 0 or the errno.
int createExclusive(const QString &path)
{
    // The answer is an errno like that of open, so an EEXIST from here drives the callers' retry
    // loops in the same way.
    if (const int e = FileFaults::check(Op::Create, path))
        return e;
    // O_CREAT with O_EXCL makes the test for an existing entry and the creation one step, which a
    // look-up followed by a plain open cannot do. O_CLOEXEC keeps the descriptor from a program
    // started by another thread before it is closed.
    const int fd = ::open(encode(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int makeFolder(const QString &path)
{
    if (const int e = FileFaults::check(Op::MkDir, path))
        return e;
    return ::mkdir(encode(path).constData(), 0777) == 0 ? 0 : errno;
}

// Device and inode together identify an entry, whatever spelling led to it. If either look-up
// fails the answer is false.
bool sameEntry(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return ::lstat(encode(a).constData(), &sa) == 0 && ::lstat(encode(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The steps of a name check that both ValidateReName and ValidateNewName take.
void checkNewName(const QString &folder, const QString &name)
{
    // The name is judged before the length, so a name that fails both tests reports 52. The length
    // covers folder and name together, which is why folder must already carry its "/".
    if (!clsFileTool::PathNameIsValid(name, true))
        raise(enuvbeBadFileNameOrNumber);
    if (clsFileTool::PathIsTooLong(folder + name))
        raiseObj(enuobePathIsTooLong);
}

} // namespace

bool clsFileTool::TestWrite(QString &sPath, const QString &sFile, bool bRaiseError, bool bDeleteTestFile)
{
    try {
        QString file;
        if (sFile.trimmed().isEmpty()) {
            // The free name is created at once, so no other process can slip a file or link in between.
            file = GetUniqueTempFile(sPath, u"T"_s, true, u"tmp"_s, true, true);
        } else {
            // sFile is joined to the folder as text, so a "/" in it would move the test to another
            // folder.
            if (leavesFolder(sFile))
                raise(enuvbeBadFileNameOrNumber);
            file = PreparePath(sPath) + sFile;
            if (const int e = createExclusive(file))
                raiseErrno(e, file, true);
        }
        // Reaching this line means the file was newly created above, so the unlink cannot remove
        // an entry that was there before. A failed unlink does not change the result.
        if (bDeleteTestFile)
            (void)::unlink(encode(file).constData());
        return true;
    } catch (const ZxError &) {
        if (bRaiseError)
            throw;
        return false;
    }
}

bool clsFileTool::TestWrite(const QString &sPath, const QString &sFile, bool bRaiseError, bool bDeleteTestFile)
{
    QString copy = sPath;
    return TestWrite(copy, sFile, bRaiseError, bDeleteTestFile);
}

QString clsFileTool::GetUniqueTempFile(QString &sPath, const QString &sPrefix, bool bPrependPath,
                                       const QString &sFExt, bool bCreateName, bool bRaiseError)
{
    if (sPath == u"-1"_s) {
        // The folder found replaces "-1" in sPath, so the caller learns where the file is.
        sPath = GetValidTempFolder(bRaiseError);
        if (sPath.isEmpty())
            return {};
    }
    // Days are counted from this date as day 0 and written in hexadecimal: day 45000 gives
    // "TAFC8.tmp" with the default prefix and extension, and the next free name that day is
    // "TAFC8(2).tmp".
    const qint64 day = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    QString name = sPrefix + QString::number(day, 16).toUpper() + u'.' + sFExt;
    // The call cuts name down to its stem, so it must be a local variable; it also gives sPath its
    // trailing "/".
    const QString found = GetUniqueNameEx(name, sPath, true, bCreateName, bRaiseError);
    if (found.isEmpty())
        return {};
    return bPrependPath ? PreparePath(sPath) + found : found;
}

QString clsFileTool::GetUniqueTempFile(const QString &sPath, const QString &sPrefix, bool bPrependPath,
                                       const QString &sFExt, bool bCreateName, bool bRaiseError)
{
    QString copy = sPath;
    return GetUniqueTempFile(copy, sPrefix, bPrependPath, sFExt, bCreateName, bRaiseError);
}

QString clsFileTool::GetUniqueName(const QString &sName, const QString &sPath, bool bIsFileName)
{
    QString name = sName;
    QString path = sPath;
    // Nothing is created, so the name is only a proposal that another process may take first. To
    // hold the name, call GetUniqueNameEx with bCreateName.
    return GetUniqueNameEx(name, path, bIsFileName, false, true);
}

QString clsFileTool::GetUniqueNameEx(QString &sName, QString &sPath, bool bIsFileName, bool bCreateName,
                                     bool bRaiseError)
{
    try {
        // TestDeviceAvailability2 refuses relative paths, so it is asked only about absolute ones;
        // the readiness test below covers both.
        if (IsPath(sPath))
            TestDeviceAvailability2(sPath, true);
        TestDriveReadiness2(sPath);
        sPath = PreparePath(sPath);
        // Checked before the first candidate is built, because candidates are joined to sPath as
        // plain text.
        if (leavesFolder(sName))
            raise(enuvbeBadFileNameOrNumber);
        QString ext;
        if (bIsFileName) {
            if (!DirExists(sPath))
                raise(enuvbePathNotFound);
            if (sName.trimmed().isEmpty())
                raise(enuvbeBadFileNameOrNumber);
            const qsizetype dot = sName.lastIndexOf(u'.');
            if (dot >= 0) {
                // The extension keeps its dot and the stem goes back into sName, so the counter
                // lands between them: "a.tar.gz" is followed by "a.tar(2).gz". For a folder the
                // dot has no meaning and the number goes at the end.
                ext = sName.mid(dot);
                sName = sName.left(dot);
            }
        }
        // The first round tries the name unchanged, so numbering starts at 2. The loop ends with a
        // free name or an error.
        for (qint32 n = 1;; ++n) {
            if (n > 32767)
                raise(RuntimeErrors::Overflow); // the counter is 16 bits wide
            const QString candidate = n == 1 ? sName + ext
                : bIsFileName ? sName + u'(' + QString::number(n) + u')' + ext
                              : sName + u" ("_s + QString::number(n) + u')';
            const QString full = sPath + candidate;
            // The look-up saves a creation attempt on names known to be taken, and is the only
            // test when bCreateName is false.
            if (entryExists(full))
                continue;
            if (bCreateName) {
                const int e = bIsFileName ? createExclusive(full) : makeFolder(full);
                if (e == EEXIST)
                    continue; // taken since the look-up
                if (e)
                    raiseErrno(e, full, bIsFileName);
            }
            // Only the name is returned; the caller joins it to the prepared sPath.
            return candidate;
        }
    } catch (const ZxError &) {
        if (bRaiseError)
            throw;
        return {};
    }
}

QString clsFileTool::GetUniqueNameEx(const QString &sName, const QString &sPath, bool bIsFileName,
                                     bool bCreateName, bool bRaiseError)
{
    QString name = sName;
    QString path = sPath;
    return GetUniqueNameEx(name, path, bIsFileName, bCreateName, bRaiseError);
}

qint32 clsFileTool::ValidateReName(const QString &ParentPath, const QString &OldName, const QString &NewName,
                                   bool bIsFile, bool bRaiseError)
{
    const QString folder = PreparePath(ParentPath);
    // The checks apply to the trimmed name, so a result of 0 holds only if the caller also renames
    // to the trimmed text.
    const QString name = NewName.trimmed();
    try {
        // The old entry is looked for only when the volume is ready, and bIsFile decides whether a
        // file or a folder must be found.
        if (IsDeviceReady(folder) && !FileOrDirExists(folder + OldName, bIsFile))
            raiseObj(enuobeNotAccessibleBecauseMovedOrRemoved);
        checkNewName(folder, name);
        // Names are case-sensitive here: another spelling is another entry, unless the volume folds
        // case and the entry found is the item itself.
        if (name != OldName && entryExists(folder + name) && !sameEntry(folder + name, folder + OldName))
            raise(enuvbeFileAlreadyExists);
        // An unchanged name also arrives here. Changing "Photo.jpg" to "photo.jpg" passes on a
        // volume that folds case, because both spellings reach one inode; where "photo.jpg" is a
        // separate file the result is 58.
        return 0;
    } catch (const ZxError &e) {
        if (bRaiseError)
            throw;
        return e.number();
    }
}

qint32 clsFileTool::ValidateNewName(const QString &ParentPath, const QString &NewName, bool bIsFile,
                                    bool bRaiseError)
{
    Q_UNUSED(bIsFile) // a file and a folder cannot share a name, so any entry blocks the new one
    const QString folder = PreparePath(ParentPath);
    const QString name = NewName.trimmed();
    try {
        checkNewName(folder, name);
        // entryExists also sees dangling links, which FileExists would miss although they block
        // the name.
        if (entryExists(folder + name))
            raise(enuvbeFileAlreadyExists);
        return 0;
    } catch (const ZxError &e) {
        if (bRaiseError)
            throw;
        return e.number();
    }
}

QString clsFileTool::GetValidTempFolder(bool bRaiseError)
{
    try {
        const QString folder = StripNulls(QDir::tempPath());
        // tempPath only names a folder, so its existence is checked before a caller builds on it.
        if (!DirExists(folder))
            raise(enuvbePathNotFound);
        return PreparePath(folder);
    } catch (const ZxError &) {
        if (bRaiseError)
            throw;
        return {};
    }
}

QString clsFileTool::CreateValidTempFile(const QString &TempFilePrefix, QString &Folder, bool bRaiseError)
{
    try {
        QString folder;
        // With "-1" the folder found stays in the local variable and Folder keeps its value,
        // unlike in GetUniqueTempFile.
        if (Folder != u"-1"_s) {
            Folder = PreparePath(Folder);
            // Never fall back to the current folder: a missing folder is a failure.
            if (!DirExists(Folder))
                raise(enuvbePathNotFound);
            folder = Folder;
        } else {
            folder = GetValidTempFolder(true);
        }
        // The cut comes before the check, so only the characters really used can cause a refusal.
        // A shorter prefix is used whole.
        const QString prefix = TempFilePrefix.left(3);
        if (leavesFolder(prefix))
            raise(enuvbeBadFileNameOrNumber);
        // The limit keeps a folder crowded with such names from holding the loop forever; when it
        // is used up, the raise after the loop reports the failure.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const quint32 number = QRandomGenerator::system()->bounded(0x10000u);
            // The number runs from 0 to FFFF without leading zeros: prefix "abcd" with 48879 gives
            // "abcBEEF.tmp", and with 10 it gives "abcA.tmp".
            const QString path = folder + prefix + QString::number(number, 16).toUpper() + u".tmp"_s;
            const int e = createExclusive(path);
            // Only a taken name is worth another number; any other error would return with each
            // name, so it is raised at once.
            if (e == EEXIST)
                continue;
            if (e)
                raiseErrno(e, path, true);
            if (!FileExists(path))
                raise(enuvbeCannotCreateNecessaryTempFile);
            return path;
        }
        raise(enuvbeCannotCreateNecessaryTempFile);
    } catch (const ZxError &) {
        if (bRaiseError)
            throw;
        return {};
    }
}

QString clsFileTool::CreateValidTempFile(const QString &TempFilePrefix, const QString &Folder, bool bRaiseError)
{
    QString copy = Folder;
    return CreateValidTempFile(TempFilePrefix, copy, bRaiseError);
}

QString clsFileTool::GetSpecialFolder(qint32 csidl, quintptr hwnd, bool bRaiseError)
{
    Q_UNUSED(hwnd)
    QString path;
    // An unlisted number leaves path empty and so shares the failure below with a location that
    // the desktop does not provide.
    switch (csidl) {
    case CSIDL_DESKTOP: path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case CSIDL_PERSONAL: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case CSIDL_APPDATA: path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    case CSIDL_MYPICTURES: path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); break;
    default: break; // the common pictures folder has no counterpart here
    }
    path = StripNulls(path);
    if (path.isEmpty()) {
        if (bRaiseError)
            raise(enuvbePathNotFound);
        return {};
    }
    // The folder is named but not tested, so it may not exist yet.
    return PreparePath(path);
}
