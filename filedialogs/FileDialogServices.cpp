#include "filedialogs/FileDialogServices.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QCoreApplication>
#include <QStandardPaths>

#include "platform/HelpService.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/modErrors.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;

namespace FileDialogServices {

namespace {

const QString crlf2 = u"\r\n\r\n"_s;
const QString src = u"ZxFileDialogsV3"_s;

QByteArray enc(const QString &p) { return QFile::encodeName(p); }

bool lstatOf(const QString &path, struct stat &st) { return ::lstat(enc(path).constData(), &st) == 0; }

bool itemExists(const QString &path)
{
    struct stat st;
    return lstatOf(path, st);
}

bool sameItem(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return lstatOf(a, sa) && lstatOf(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString absoluteOf(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString forbiddenFileNameChars() { return u"\"*/:<>?\\|"_s; }

} // namespace

QString preparePath(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString unPreparePath(const QString &path, bool keepRoot)
{
    if (path == u"/"_s)
        return keepRoot ? path : QString();
    if (path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}

PathSpec parsePath(const QString &path)
{
    PathSpec s;
    if (path.isEmpty())
        return s;
    const qsizetype slash = path.lastIndexOf(u'/');
    s.Dir = slash >= 0 ? path.left(slash + 1) : QString();
    s.FName = path.mid(slash + 1);
    if (s.FName.endsWith(u'.'))
        s.FName.chop(1);
    const qsizetype dot = s.FName.lastIndexOf(u'.');
    s.FExt = dot >= 0 ? s.FName.mid(dot + 1) : QString();
    s.FNameNoExt = dot >= 0 ? s.FName.left(dot) : s.FName;
    s.FullPath = s.Dir + s.FName;
    return s;
}

QString getFileExt(const QString &file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot >= 0 ? file.mid(dot + 1) : QString();
}

QString parentFolder(const QString &path, QString *folderName)
{
    QString p = unPreparePath(path, true);
    if (p == u"/"_s || !p.contains(u'/'))
        throw ZxError(RuntimeErrors::BadFileNameOrNumber, src + u".parentFolder"_s);
    p = absoluteOf(p);
    const qsizetype slash = p.lastIndexOf(u'/');
    if (folderName)
        *folderName = p.mid(slash + 1);
    return p.left(slash + 1);
}

bool fileNameFilter(QChar c, bool isFolderName)
{
    if (c == u'\b')
        return true;
    if (isFolderName && (c == u'\\' || c == u':'))
        return true;
    return !forbiddenFileNameChars().contains(c);
}

bool isValidFileName(const QString &name)
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (forbiddenFileNameChars().contains(c))
            return false;
    return t != u"."_s && t != u".."_s;
}

bool pathIsTooLong(const QString &path) { return path.size() > 260; }

void validateNewName(const QString &parent, const QString &name, bool /*isFile*/)
{
    const QString t = name.trimmed();
    if (!isValidFileName(t))
        throw ZxError(RuntimeErrors::BadFileNameOrNumber, src + u".ValidateNewName"_s);
    if (pathIsTooLong(preparePath(parent) + t))
        modErrors::RaiseObjErrorEx(enuobePathIsTooLong, src + u".ValidateNewName"_s, u"Path is too long"_s);
    // Any item of that name blocks a new one, whatever its kind.
    if (itemExists(preparePath(parent) + t))
        throw ZxError(RuntimeErrors::FileAlreadyExists, src + u".ValidateNewName"_s);
}

void validateReName(const QString &parent, const QString &oldName, const QString &newName, bool /*isFile*/)
{
    const QString folder = preparePath(parent);
    const QString t = newName.trimmed();
    if (QFileInfo(folder).isDir() && !itemExists(folder + oldName))
        modErrors::RaiseObjErrorEx(enuobeNotAccessibleBecauseMovedOrRemoved, src + u".ValidateReName"_s,
                                   u"The item was moved or removed"_s);
    if (!isValidFileName(t))
        throw ZxError(RuntimeErrors::BadFileNameOrNumber, src + u".ValidateReName"_s);
    if (pathIsTooLong(folder + t))
        modErrors::RaiseObjErrorEx(enuobePathIsTooLong, src + u".ValidateReName"_s, u"Path is too long"_s);
    // Names differ exactly or not at all: "a" and "A" are two items here. Another name is taken when an
    // item carries it that is not the renamed item itself.
    if (t != oldName && itemExists(folder + t) && !sameItem(folder + t, folder + oldName))
        throw ZxError(RuntimeErrors::FileAlreadyExists, src + u".ValidateReName"_s);
}

QString getUniqueName(const QString &name, const QString &path, bool isFileName)
{
    const QString folder = preparePath(path);
    if (!folderExists(folder))
        throw ZxError(RuntimeErrors::PathNotFound, src + u".GetUniqueName"_s);
    if (name.trimmed().isEmpty())
        throw ZxError(RuntimeErrors::BadFileNameOrNumber, src + u".GetUniqueName"_s);
    if (!itemExists(folder + name))
        return name;
    const PathSpec s = parsePath(name);
    for (int n = 2;; ++n) {
        const QString candidate = isFileName
            ? s.FNameNoExt + u'(' + QString::number(n) + u')' + (s.FExt.isEmpty() ? QString() : u'.' + s.FExt)
            : name + u" ("_s + QString::number(n) + u')';
        if (!itemExists(folder + candidate))
            return candidate;
    }
}

bool folderExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool fileExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString setAndTestCurrDir(const QString &folder)
{
    const QString source = src + u".SetAndTestCurrDriveAndDir"_s;
    if (folder.trimmed().isEmpty())
        throw ZxError(RuntimeErrors::PathNotFound, source);
    const QString dir = preparePath(absoluteOf(folder));
    if (!QFileInfo(dir).isDir())
        throw ZxError(RuntimeErrors::PathNotFound, source);
    if (::access(enc(dir).constData(), X_OK) != 0 || ::chdir(enc(dir).constData()) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            throw ZxError(RuntimeErrors::PathNotFound, source);
        throw ZxError(RuntimeErrors::PermissionDenied, source);
    }
    return dir == u"//"_s ? u"/"_s : dir;
}

void testWrite(const QString &folder)
{
    const QString dir = preparePath(folder);
    const QString stamp = QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()), 16).toUpper();
    for (int n = 0; n < 1000; ++n) {
        const QString name = dir + u'T' + stamp + (n ? QString::number(n) : QString()) + u".tmp"_s;
        const int fd = ::open(enc(name).constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(enc(name).constData());
            return;
        }
        if (errno != EEXIST)
            modErrors::RaiseErrno(errno, dir, true);
    }
    throw ZxError(RuntimeErrors::CannotCreateTempFile, src + u".TestWrite"_s);
}

void lockFolder(const QString &folder)
{
    if (!folder.isEmpty())
        QDir::setCurrent(folder);
}

QString diskSpaceStr(const QString &path)
{
    struct statvfs vs;
    if (path.isEmpty() || ::statvfs(enc(path).constData(), &vs) != 0)
        return {};
    const double bytes = double(vs.f_bavail) * double(vs.f_frsize);
    const QLocale loc;
    if (bytes > 1073741824.0)
        return loc.toString(bytes / 1073741824.0, 'f', 2) + u"GB"_s;
    if (bytes > 1048576.0)
        return loc.toString(bytes / 1048576.0, 'f', 2) + u"MB"_s;
    if (bytes > 1024.0)
        return loc.toString(qint64(bytes / 1024.0)) + u"KB"_s;
    return loc.toString(qint64(bytes)) + u" bytes"_s;
}

QString volumeOf(const QString &path)
{
    QFile f(u"/proc/self/mountinfo"_s);
    const QString target = preparePath(absoluteOf(path.isEmpty() ? u"/"_s : path));
    QString best = u"/"_s;
    if (!f.open(QIODevice::ReadOnly))
        return best;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        QByteArray mp = fields.at(4);
        mp.replace("\\040", " ").replace("\\011", "\t").replace("\\134", "\\");
        const QString m = preparePath(QFile::decodeName(mp));
        if (target.startsWith(m) && m.size() > best.size())
            best = m;
    }
    return best;
}

void showHelpForId(QWidget *, const QString &helpFile, qint32 contextId)
{
    if (helpFile.isEmpty())
        return;
    HelpService::show({helpFile, HelpService::HelpContext, contextId});
}

qint32 getErrorCode(qint32 number) { return modErrors::GetErrorCode(number); }
bool isObjError(qint32 number) { return modErrors::IsObjError(number); }
qint32 objError(qint32 number) { return modErrors::ObjError(number); }

QString errorDescription(const ZxError &e)
{
    return e.description().isEmpty() ? RuntimeErrors::standardText(e.number()) : e.description();
}

QString getValidDefaultFolder(const QString &initialFolder)
{
    QStringList candidates;
    if (!initialFolder.trimmed().isEmpty())
        candidates << initialFolder;
    candidates << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
               << QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) << QDir::currentPath()
               << QCoreApplication::applicationDirPath() << u"/"_s;
    for (const QString &c : candidates) {
        if (c.isEmpty() || !QFileInfo(c).isDir())
            continue;
        const QString abs = absoluteOf(c);
        if (::access(enc(abs).constData(), X_OK) == 0)
            return preparePath(abs);
    }
    return {};
}

qint32 dirErrors(const ZxError &e, const QString &folder, const QString &file, const QString &title,
                 qint32 userChoices)
{
    return gclQyrVisiToolErrors::instance().DirErrors(e.number(), folder, file, title,
                                                      EUserDirErrorChoices(userChoices));
}

QString getDirOutOfDateMsg(const QString &path, bool isFile)
{
    return u'\'' + path + u"' is not accessible."_s + crlf2 + u"This "_s + (isFile ? u"File"_s : u"Folder"_s)
        + u" was moved, removed or renamed, but the\r\nfile-system directory has not yet been updated."_s;
}

bool confirmDelete(const QString &name, bool isFile)
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    const QString kind = isFile ? u"file"_s : u"folder"_s;
    return MessageBoxService::msgBox(u"Are you sure you want to permanently delete the "_s + kind + u" '"_s
                                         + name.trimmed() + u"'?"_s,
                                     MsgBox::vbYesNo | MsgBox::vbExclamation, u"Confirm "_s + kind + u" Delete"_s)
        == MsgBox::vbYes;
}

qint32 deleteItemEx(const QString &name, const QString &parent, bool isFile)
{
    const QString path = preparePath(parent) + name;
    const QString title = isFile ? u"File Delete"_s : u"Folder Delete"_s;
    if (!itemExists(path)) {
        MessageBoxService::msgBox(getDirOutOfDateMsg(path, isFile), MsgBox::vbCritical, title);
        return MsgBox::vbNo;
    }
    const QString abs = absoluteOf(path);
    // Never the root, a mount point or the home folder, whatever the caller passes.
    if (name.trimmed().isEmpty() || abs == u"/"_s || preparePath(abs) == volumeOf(abs)
        || abs == QDir::cleanPath(QDir::homePath())) {
        MessageBoxService::msgBox(u"Can't delete '"_s + name + u"'."_s, MsgBox::vbCritical, title);
        return MsgBox::vbCancel;
    }
    const int rc = isFile ? ::unlink(enc(abs).constData()) : ::rmdir(enc(abs).constData());
    if (rc == 0)
        return MsgBox::vbYes;
    const int err = errno;
    if (err == ENOTEMPTY || err == EEXIST) {
        MessageBoxService::msgBox(u"Can't delete '"_s + name + u"'."_s + crlf2 + u"The folder is not empty."_s,
                                  MsgBox::vbCritical, title);
    } else {
        const qint32 code = modErrors::SystemCodeFromErrno(err, abs, isFile);
        MessageBoxService::msgBox(u"Can't delete '"_s + name + u"'."_s + crlf2
                                      + modErrors::StripTrailingCrLf(modErrors::ApiErrorMessage(code)) + u" ("_s
                                      + QString::number(code) + u')',
                                  MsgBox::vbCritical, title);
    }
    return MsgBox::vbCancel;
}

bool renameItem(const QString &parent, const QString &oldName, const QString &newName, bool isFile)
{
    if (oldName == newName)
        return true;
    const QString folder = preparePath(parent);
    if (isFile && getFileExt(oldName).compare(getFileExt(newName), Qt::CaseInsensitive) != 0
        && MessageBoxService::msgBox(u"If you change a filename extension, the file may become unusable."_s + crlf2
                                         + u"Are you sure you want to change it?"_s,
                                     MsgBox::vbYesNo | MsgBox::vbExclamation, u"Rename"_s)
            != MsgBox::vbYes)
        return false;
    if (::renameat2(AT_FDCWD, enc(folder + oldName).constData(), AT_FDCWD, enc(folder + newName).constData(),
                    RENAME_NOREPLACE)
        == 0)
        return true;
    const int err = errno;
    if (err == EEXIST) {
        MessageBoxService::msgBox(u"Cannot rename '"_s + oldName + u"' to '"_s + newName
                                      + u"', the name already exists."_s + crlf2 + u"Specify a different name."_s,
                                  MsgBox::vbCritical, u"Rename"_s);
        return false;
    }
    try {
        modErrors::RaiseErrno(err, folder, isFile);
    } catch (const ZxError &e) {
        dirErrors(e, folder, oldName, u"Rename"_s, OkOnly_qyr);
    }
    return false;
}

} // namespace FileDialogServices
