// filectls/FileCtlsSupport.cpp
#include "filectls/FileCtlsSupport.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/ZxError.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace ZxFileCtlsV3::detail {

namespace {

QByteArray enc(const QString &s) { return QFile::encodeName(s); }

QString unescapeMount(const QByteArray &field)
{
    // mountinfo writes space, tab, newline and backslash as three octal digits.
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

bool pseudoFileSystem(const QByteArray &t)
{
    static const std::set<QByteArray> skip = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "mqueue", "debugfs", "tracefs", "autofs",
        "squashfs", "securityfs", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs", "binfmt_misc",
        "efivarfs", "devtmpfs", "nsfs", "rpc_pipefs", "selinuxfs", "overlay_internal"};
    return skip.count(t) != 0;
}

qint32 typeOf(const QByteArray &fsType, const QString &mountPoint, const QByteArray &source)
{
    if (fsType == "tmpfs" || fsType == "ramfs")
        return 6;
    if (fsType == "iso9660" || fsType == "udf")
        return 5;
    if (fsType == "nfs" || fsType == "nfs4" || fsType == "cifs" || fsType == "smb3" || fsType == "sshfs"
        || fsType == "fuse.sshfs")
        return 4;
    if (mountPoint.startsWith(u"/media/"_s) || mountPoint.startsWith(u"/run/media/"_s))
        return 2;
    if (source.startsWith("/dev/")) {
        const QByteArray dev = source.mid(5);
        QFile f(u"/sys/class/block/"_s + QString::fromLatin1(dev) + u"/removable"_s);
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1")
            return 2;
    }
    return 3;
}

struct MountRow
{
    QString mountPoint;
    QByteArray fsType;
    QByteArray source;
};

QList<MountRow> readMounts()
{
    QList<MountRow> rows;
    QFile f(u"/proc/self/mountinfo"_s);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        const int dash = int(parts.indexOf("-"));
        if (parts.size() < 5 || dash < 0 || dash + 2 >= parts.size())
            continue;
        rows.append({unescapeMount(parts[4]), parts[dash + 1], parts[dash + 2]});
    }
    return rows;
}

[[noreturn]] void raiseErrno(int err, const QString &path, bool isFile = false)
{
    ::modErrors::RaiseErrno(err, path, isFile);
}

} // namespace

QString PreparePath(const QString &sPath)
{
    if (sPath.isEmpty() || sPath.endsWith(u'/'))
        return sPath;
    return sPath + u'/';
}

QString UnPreparePath(const QString &sPath)
{
    if (sPath == u"/"_s)
        return QString();
    return sPath.endsWith(u'/') ? sPath.left(sPath.size() - 1) : sPath;
}

bool IsRootDirectory(const QString &sFolder) { return sFolder.isEmpty() || sFolder == u"/"_s; }

QString ParentFolder(const QString &sPath)
{
    QString work = sPath.startsWith(u'/') ? sPath : GetFullPathApi(sPath);
    work = UnPreparePath(work);
    const qsizetype p = work.lastIndexOf(u'/');
    if (work.isEmpty() || p < 0)
        throw ZxError(52);
    return work.left(p + 1);
}

QString GetFullPathApi(const QString &sPath)
{
    QString abs = sPath.startsWith(u'/') ? sPath : QDir::currentPath() + u'/' + sPath;
    const bool folder = abs.endsWith(u'/') || abs.endsWith(u"/."_s) || abs.endsWith(u"/.."_s);
    abs = QDir::cleanPath(abs);
    if (folder)
        abs = PreparePath(abs);
    if (enc(abs).size() + 1 > pathLimit)
        ::modErrors::RaiseObjError(enuobePathIsTooLong);
    return abs;
}

bool PathNameIsValid(const QString &sPath)
{
    const QString t = sPath.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (QStringView(u"\"*\\<>?|\r\n").contains(c))
            return false;
    return true;
}

QString GetFileExt(const QString &sFile)
{
    const qsizetype p = sFile.lastIndexOf(u'.');
    return p < 0 ? QString() : sFile.mid(p + 1);
}

bool NameIsUnsafe(const QByteArray &name)
{
    if (name.contains('|') || name.contains('\r') || name.contains('\n'))
        return true;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(name);
    return dec.hasError() || s.contains(QChar::ReplacementCharacter);
}

void SetAndTestCurrDriveAndDir(const QString &sFolder)
{
    const QByteArray p = enc(sFolder);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw ZxError(76);
        raiseErrno(errno, sFolder);
    }
    if (!S_ISDIR(st.st_mode))
        throw ZxError(76);
    if (::chdir(p.constData()) != 0)
        raiseErrno(errno, sFolder);
}

void LockFolder(const QString &sFolder) noexcept
{
    (void)::chdir(enc(sFolder).constData());
}

bool FileExists(const QString &sPath) noexcept
{
    struct stat st {};
    return !sPath.isEmpty() && ::stat(enc(sPath).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(const QString &sPath) noexcept
{
    struct stat st {};
    return !sPath.isEmpty() && ::stat(enc(sPath).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileOrDirExists(const QString &sPath, bool bIsFile)
{
    struct stat st {};
    const QByteArray p = enc(UnPreparePath(sPath).isEmpty() ? sPath : UnPreparePath(sPath));
    if (::lstat(p.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        raiseErrno(errno, sPath, bIsFile);
    }
    if (S_ISLNK(st.st_mode)) {
        // A link stands for what it points at; a dangling link is listed as a file.
        struct stat target {};
        if (::stat(p.constData(), &target) != 0)
            return bIsFile;
        return S_ISDIR(target.st_mode) != bIsFile;
    }
    return S_ISDIR(st.st_mode) != bIsFile;
}

bool IsDeviceReady(const QString &sPath) noexcept
{
    try {
        const QString root = VolumeRoot(sPath.startsWith(u'/') ? sPath : GetFullPathApi(sPath));
        DIR *d = ::opendir(enc(root).constData());
        if (!d)
            return false;
        ::closedir(d);
        return true;
    } catch (...) {
        return false;
    }
}

QString GetUniqueName(const QString &sName, const QString &sFolder, bool bIsFileName)
{
    const QString folder = PreparePath(sFolder);
    if (sName.trimmed().isEmpty())
        throw ZxError(52);
    if (!DirExists(folder))
        throw ZxError(76);
    auto taken = [&](const QString &n) {
        struct stat st {};
        return ::lstat(enc(folder + n).constData(), &st) == 0;
    };
    if (!taken(sName))
        return sName;
    QString stem = sName, ext;
    if (bIsFileName && sName.lastIndexOf(u'.') > 0) {
        stem = sName.left(sName.lastIndexOf(u'.'));
        ext = sName.mid(sName.lastIndexOf(u'.'));
    }
    for (qint32 n = 2; n < 100000; ++n) {
        const QString candidate = bIsFileName ? stem + u'(' + QString::number(n) + u')' + ext
                                              : sName + u" ("_s + QString::number(n) + u')';
        if (!taken(candidate))
            return candidate;
    }
    throw ZxError(58);
}

void MkDirApi(const QString &sPath)
{
    if (::mkdir(enc(UnPreparePath(sPath)).constData(), 0777) != 0)
        raiseErrno(errno, sPath);
}

void TestWrite(const QString &sFolder)
{
    const QString folder = PreparePath(sFolder);
    const QString name = u"T"_s + QString::number(QDate::currentDate().dayOfYear(), 16) + u".tmp"_s;
    const QString unique = GetUniqueName(name, folder, true);
    const QByteArray p = enc(folder + unique);
    const int fd = ::open(p.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        raiseErrno(errno, folder);
    ::close(fd);
    ::unlink(p.constData());
}

qint64 FileLength(const QString &sPath)
{
    struct stat st {};
    if (::stat(enc(sPath).constData(), &st) != 0)
        raiseErrno(errno, sPath, true);
    return qint64(st.st_size);
}

QList<Volume> GetDrives2()
{
    QList<Volume> out;
    QStringList seen;
    for (const MountRow &r : readMounts()) {
        if (pseudoFileSystem(r.fsType) || seen.contains(r.mountPoint))
            continue;
        seen << r.mountPoint;
        out.append({PreparePath(r.mountPoint), typeOf(r.fsType, r.mountPoint, r.source)});
    }
    std::stable_sort(out.begin(), out.end(), [](const Volume &a, const Volume &b) {
        return (a.root == u"/"_s) > (b.root == u"/"_s);
    });
    if (out.isEmpty() || out.first().root != u"/"_s)
        out.prepend({u"/"_s, 3});
    return out;
}

QString VolumeRoot(const QString &sPath)
{
    const QString path = PreparePath(sPath);
    QString best = u"/"_s;
    for (const MountRow &r : readMounts()) {
        const QString mp = PreparePath(r.mountPoint);
        if (path.startsWith(mp) && mp.size() > best.size())
            best = mp;
    }
    return best;
}

QString GetSpecialFolder(qint32 csidl) noexcept
{
    QStandardPaths::StandardLocation loc;
    switch (csidl) {
    case 0: loc = QStandardPaths::DesktopLocation; break;
    case 5: loc = QStandardPaths::DocumentsLocation; break;
    case 39: loc = QStandardPaths::PicturesLocation; break;
    default: return QString();
    }
    const QString p = QStandardPaths::writableLocation(loc);
    return p.isEmpty() ? QString() : PreparePath(p);
}

QString GetDirOutOfDateMsg(const QString &sPath, bool bIsFile)
{
    return u"'"_s + sPath + u"' is not accessible.\r\n\r\nThis "_s + (bIsFile ? u"File"_s : u"Folder"_s)
           + u" was moved, removed or renamed, but the\r\nfile-system directory has not yet been updated."_s;
}

QString GetValidDefaultFolder(const QString &InitialFolder)
{
    const QStringList candidates = {InitialFolder, GetSpecialFolder(5), GetSpecialFolder(0), QDir::currentPath(),
                                    QDir::homePath(), u"/"_s};
    for (const QString &c : candidates) {
        if (c.isEmpty() || !c.startsWith(u'/'))
            continue;
        const QString p = PreparePath(c);
        if (DirExists(p) && ::access(enc(p).constData(), R_OK | X_OK) == 0)
            return p;
    }
    return QString();
}

bool ConfirmDelete(const QString &sName, bool bIsFile, bool bMultiSelected)
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    QString kind, prompt;
    if (bMultiSelected) {
        kind = u"Multiple File"_s;
        prompt = u"Are you sure you want to permanently delete the selected items?"_s;
    } else {
        kind = bIsFile ? u"file"_s : u"folder"_s;
        prompt = u"Are you sure you want to permanently delete the "_s + kind + u" '"_s + sName.trimmed() + u"'?"_s;
    }
    return MessageBoxService::msgBox(prompt, MsgBox::vbYesNo | MsgBox::vbExclamation,
                                     u"Confirm "_s + kind + u" Delete"_s)
           == MsgBox::vbYes;
}

qint32 DeleteItemEx(const QString &sName, const QString &sParentFolder, bool bIsFile, bool, qint32)
{
    const QString kind = bIsFile ? u"File"_s : u"Folder"_s;
    const QString path = PreparePath(sParentFolder) + sName;
    try {
        ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
        const QByteArray p = enc(path);
        struct stat st {};
        if (sName.isEmpty() || sName.contains(u'/') || ::lstat(p.constData(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR || sName.isEmpty())
                ::modErrors::RaiseObjError(enuobeNotAccessibleBecauseMovedOrRemoved);
            raiseErrno(errno, path, bIsFile);
        }
        // A link is removed as a link, never through it into its target.
        const bool removeAsFile = bIsFile || S_ISLNK(st.st_mode);
        if (::unlinkat(AT_FDCWD, p.constData(), removeAsFile ? 0 : AT_REMOVEDIR) != 0)
            raiseErrno(errno, path, bIsFile);
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        return 6;
    } catch (const ZxError &e) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        const qint32 n = e.number();
        QString msg;
        if (n == ::modErrors::ObjError(enuobeNotAccessibleBecauseMovedOrRemoved))
            msg = GetDirOutOfDateMsg(sName, bIsFile);
        else if (n == ::modErrors::ApiError(145))
            msg = u"Can't delete '"_s + sName + u"'.\r\n\r\nThe folder is not empty."_s;
        else if (n == ::modErrors::ApiError(32))
            msg = u"Can't delete '"_s + sName + u"', there has been a sharing violation.\r\n\r\nThe "_s + kind
                  + u" may be in use."_s;
        else
            msg = u"Can't delete '"_s + sName + u"'.\r\n\r\n"_s + e.description() + u" ("_s
                  + QString::number(::modErrors::GetErrorCode(n)) + u')';
        MessageBoxService::msgBox(msg, MsgBox::vbCritical, kind + u" Delete"_s);
        return 2;
    }
}

bool Rename(const QString &sParentFolder, const QString &sOldName, const QString &sNewName, bool bIsFile)
{
    const QString kind = bIsFile ? u"File"_s : u"Folder"_s;
    const QString title = kind + u" Rename Error"_s;
    if (GetFileExt(sNewName).compare(GetFileExt(sOldName), Qt::CaseInsensitive) != 0) {
        if (MessageBoxService::msgBox(u"If you change a filename extension, the file may become unusable.\r\n\r\n"
                                      u"Are you sure you want to change it?"_s,
                                      MsgBox::vbYesNo | MsgBox::vbExclamation, u"Rename"_s)
            != MsgBox::vbYes)
            return false;
    }
    const QString n = sNewName;
    if (n.trimmed().isEmpty() || n == u"."_s || n == u".."_s || !PathNameIsValid(n) || n.contains(u'/')
        || n.contains(u':')) {
        MessageBoxService::msgBox(u"'"_s + n + u"'\r\n\r\nThe above name is invalid."_s, MsgBox::vbCritical, title);
        return false;
    }
    if (n == sOldName)
        return true;
    const QString oldPath = PreparePath(sParentFolder) + sOldName;
    const QString newPath = PreparePath(sParentFolder) + n;
    struct stat st {};
    if (::lstat(enc(oldPath).constData(), &st) != 0) {
        MessageBoxService::msgBox(GetDirOutOfDateMsg(oldPath, bIsFile), MsgBox::vbCritical, title);
        return false;
    }
    if (::renameat2(AT_FDCWD, enc(oldPath).constData(), AT_FDCWD, enc(newPath).constData(), RENAME_NOREPLACE) != 0) {
        const int err = errno;
        if (err == EEXIST)
            MessageBoxService::msgBox(u"Cannot rename '"_s + oldPath + u"' to '"_s + newPath
                                          + u"', the name already exists.\r\nSpecify a different name."_s,
                                      MsgBox::vbCritical, title);
        else
            MessageBoxService::msgBox(u"Cannot rename '"_s + oldPath + u"'.\r\n\r\n"_s
                                          + ::modErrors::ApiErrorMessage(::modErrors::SystemCodeFromErrno(err, oldPath)),
                                      MsgBox::vbCritical, title);
        return false;
    }
    return true;
}

qint16 mouseButtonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

qint16 shiftCode(Qt::KeyboardModifiers m)
{
    qint16 s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

void setHelpIds(QWidget *inner, QWidget *outer, const char *name, qint32 id)
{
    inner->setProperty(name, id);
    outer->setProperty(name, id);
}

} // namespace ZxFileCtlsV3::detail
