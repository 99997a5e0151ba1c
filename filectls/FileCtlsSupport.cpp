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

#include "platform/ZxError.h"
#include "tools/modErrors.h"
#include "visitools/clsMsgBoxEx.h"
#include "visitools/clsVisiFileTool.h"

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
    return clsVisiFileTool::instance().GetDirOutOfDateMsg(sPath, bIsFile);
}

QString GetValidDefaultFolder(const QString &InitialFolder)
{
    return clsVisiFileTool::instance().GetValidDefaultFolder(InitialFolder, true, QString(), 0, 0);
}

bool ConfirmDelete(const QString &sName, bool bIsFile, bool bMultiSelected)
{
    return clsMsgBoxEx::instance().ConfirmDelete(sName, bIsFile, bMultiSelected);
}

qint32 DeleteItemEx(const QString &sName, const QString &sParentFolder, bool bIsFile, bool bMultiSelected,
                    qint32 ItemNo)
{
    QString folder = sParentFolder;
    return clsVisiFileTool::instance().DeleteItemEx(sName, folder, bIsFile, bMultiSelected, ItemNo, false, true, false);
}

bool Rename(const QString &sParentFolder, const QString &sOldName, const QString &sNewName, bool bIsFile)
{
    return clsVisiFileTool::instance().Rename(sParentFolder, sOldName, sNewName, bIsFile, true);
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


} // namespace ZxFileCtlsV3::detail
