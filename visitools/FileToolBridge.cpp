/*
 * Answers path, folder, volume and permission questions through POSIX calls and reports failures
 * as ZxError numbers or mapped errno values. Paths stay QStrings until the system call, where they
 * are encoded to the file system's bytes. Volume questions read the mount table afresh on each
 * call, so a drive mounted later is seen without any refresh. The folder checks build on each
 * other: the volume is tested first, then existence, then the right to enter. Two functions change
 * the process-wide current folder, on which relative paths and empty folder arguments then depend.
 */
#include "visitools/FileToolBridge.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/ZxError.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace ZxVisiToolsV3::ft {
namespace {

QByteArray native(const QString &p)
{
    return QFile::encodeName(p);
}

struct Mount
{
    QString point;
    QString type;
    QString source;
};

// The mount table writes a space, tab, newline or backslash in a field as a backslash and three
// octal digits: "\040" is read as octal 40, which is 32, a space. The result is collected as bytes
// and decoded once at the end, so that multi-byte characters are not split.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // A backslash without three characters after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += char(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return QFile::decodeName(out);
}

// An unreadable table gives an empty list; mountPointOf then answers "/" and GetDrives2 lists "/"
// alone.
QList<Mount> mounts()
{
    QList<Mount> out;
    QFile f(u"/proc/self/mountinfo"_s);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the "-" varies, so type and source are found from
        // the dash, while the mount point has the fixed index 4. In "36 35 98:0 / /mnt rw - ext4
        // /dev/sda1" the dash is field 6, the type field 7 and the source field 8.
        const int dash = int(fields.indexOf("-"));
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        out.append({unescape(fields[4]), QString::fromLatin1(fields[dash + 1]), unescape(fields[dash + 2])});
    }
    return out;
}

// GetDrives2 leaves these types out. tmpfs is not among them, so a RAM disk is still offered as a
// drive.
bool isPseudo(const QString &type)
{
    static const QStringList pseudo = {
        u"proc"_s, u"sysfs"_s, u"cgroup"_s, u"cgroup2"_s, u"devpts"_s, u"mqueue"_s, u"debugfs"_s, u"tracefs"_s,
        u"autofs"_s, u"squashfs"_s, u"securityfs"_s, u"pstore"_s, u"bpf"_s, u"configfs"_s, u"fusectl"_s,
        u"hugetlbfs"_s, u"binfmt_misc"_s, u"devtmpfs"_s, u"nsfs"_s, u"rpc_pipefs"_s, u"efivarfs"_s,
        u"selinuxfs"_s,
    };
    return pseudo.contains(type);
}

} // namespace

// An empty path stays empty; adding the slash would turn it into the root folder.
QString PreparePath(const QString &s)
{
    return s.isEmpty() || s.endsWith(u'/') ? s : s + u'/';
}

// Trailing slashes go first, so "/a/b/" and "/a/b" both give "/a/". The root is its own parent,
// and a name without a slash gives an empty string.
QString ParentFolder(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const int slash = int(p.lastIndexOf(u'/'));
    if (slash < 0)
        return {};
    return p.left(slash + 1);
}

// The dot is not part of the result: "a.tar.gz" gives "gz", and both "name" and "name." give an
// empty string.
QString GetFileExt(const QString &name)
{
    const int dot = int(name.lastIndexOf(u'.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool isBlank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// Links are followed, so a link to a missing target does not exist here. Whatever is not a folder
// counts as a file, devices and sockets included.
bool FileExists(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(native(PreparePath(path)).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Execute permission on a folder is the right to enter it; being able to list or write it is not
// tested.
bool HasPermission(const QString &path)
{
    return DirExists(path) && ::access(native(PreparePath(path)).constData(), X_OK) == 0;
}

void TestPermission(const QString &path)
{
    if (!HasPermission(path))
        throw ZxError(enuvbePermissionDenied);
}

void LockFolder(const QString &folder)
{
    QDir::setCurrent(folder);
}

// The folder gets its trailing slash in the caller's variable before the later checks, and keeps
// it when one of them fails. A blank folder is refused before that and stays unchanged.
qint32 TestDeviceAndPermission(QString &folder, bool bRaise)
{
    try {
        if (isBlank(folder))
            throw ZxError(enuvbePathNotFound);
        folder = PreparePath(folder);
        TestDevice(folder);
        if (!DirExists(folder))
            throw ZxError(enuvbePathNotFound);
        if (!HasPermission(folder))
            throw ZxError(enuvbePermissionDenied);
        return 0;
    } catch (const ZxError &e) {
        if (bRaise)
            throw;
        return e.number();
    }
}

void SetAndTestCurrDriveAndDir(QString &folder)
{
    TestDeviceAndPermission(folder, true);
    if (!QDir::setCurrent(folder))
        throw ZxError(enuvbePermissionDenied);
}

// Compares text only and resolves no links, so the path need not exist. The longest matching mount
// point wins: "/mnt/usb/x" belongs to "/mnt/usb" rather than to "/".
QString mountPointOf(const QString &path)
{
    const QString p = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QString best = u"/"_s;
    for (const Mount &m : mounts()) {
        // The added slash keeps "/mnt/usb2" from counting as part of "/mnt/usb".
        const bool under = m.point == u"/"_s || p == m.point || p.startsWith(m.point + u'/');
        if (under && m.point.size() > best.size())
            best = m.point;
    }
    return best;
}

QString volumeRoot(const QString &path)
{
    return mountPointOf(path.isEmpty() ? QDir::currentPath() : path);
}

void TestDevice(const QString &path)
{
    if (path.isEmpty())
        throw ZxError(5);
    // A volume is ready when its mount point can be listed.
    const QString root = volumeRoot(QDir::isAbsolutePath(path) ? path : QDir::currentPath());
    DIR *d = ::opendir(native(root).constData());
    if (!d)
        ::modErrors::RaiseErrno(errno, root);
    ::closedir(d);
}

// Creates one level: a missing parent or an existing item of that name raises the error. The
// process umask narrows the mode 0777.
void MkDirApi(const QString &folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    if (::mkdir(native(f).constData(), 0777) != 0)
        ::modErrors::RaiseErrno(errno, f);
}

// Proves that the folder is writable by creating a file and removing it again, which also catches
// a read-only or full file system.
void TestWrite(const QString &folder)
{
    const QString dir = PreparePath(folder);
    // The name carries the day count since 30 December 1899 in hexadecimal: day 45000 gives
    // "TAFC8.tmp".
    const qint64 day = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    const QString name = GetUniqueName(u"T"_s + QString::number(day, 16).toUpper() + u".tmp"_s, dir, true);
    const QByteArray p = native(dir + name);
    // O_EXCL makes the call fail if the name was taken after GetUniqueName looked, so an existing
    // file is not opened and then deleted.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        ::modErrors::RaiseErrno(errno, dir + name, true);
    ::close(fd);
    ::unlink(p.constData());
}

// Returns a name without its folder. A taken "a.txt" becomes "a(2).txt" with isFileName, and a
// taken "New" becomes "New (2)" without it. Nothing is reserved, so the caller must still expect
// the name to be taken when it creates the item.
QString GetUniqueName(const QString &name, const QString &folder, bool isFileName)
{
    TestDevice(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString dir = PreparePath(folder);
    QString stem = name;
    QString ext;
    if (isFileName) {
        if (!DirExists(dir))
            throw ZxError(enuvbePathNotFound);
        if (isBlank(name))
            throw ZxError(enuvbeBadFileNameOrNumber);
        const int dot = int(name.lastIndexOf(u'.'));
        if (dot >= 0) {
            ext = name.mid(dot);
            stem = name.left(dot);
        }
    }
    // lstat does not follow links, so a link whose target is gone still occupies its name.
    auto taken = [&](const QString &candidate) {
        struct stat st {};
        return ::lstat(native(dir + candidate).constData(), &st) == 0;
    };
    QString candidate = stem + ext;
    for (int n = 2; taken(candidate); ++n) {
        // The last number tried is 32767; if that is taken too, error 6 is raised instead of
        // searching on.
        if (n > 32767)
            throw ZxError(6);
        candidate = isFileName ? stem + u'(' + QString::number(n) + u')' + ext
                               : stem + u" ("_s + QString::number(n) + u')';
    }
    return candidate;
}

// Checks a rename without carrying it out. The new name is judged without its outer spaces, so the
// caller has to trim it as well.
qint32 ValidateReName(const QString &parent, const QString &oldName, const QString &newName, bool isFile, bool bRaise)
{
    try {
        const QString dir = PreparePath(parent);
        const QString neu = newName.trimmed();
        // The item must be of the asked kind, but a link passes as file and as folder because its
        // target is not examined.
        auto exists = [&](const QString &n) {
            struct stat st {};
            if (::lstat(native(dir + n).constData(), &st) != 0)
                return false;
            return isFile ? !S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode) : S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
        };
        if (!exists(oldName))
            ::modErrors::RaiseObjError(enuobeNotAccessibleBecauseMovedOrRemoved);
        // Apart from the slash these characters are legal in POSIX names; they are refused here
        // together with control characters below 32.
        static const QString forbidden = u"\\/:*?\"<>|"_s;
        bool invalid = neu.isEmpty();
        for (const QChar c : neu)
            invalid = invalid || forbidden.contains(c) || c.unicode() < 32;
        if (invalid)
            throw ZxError(enuvbeBadFileNameOrNumber);
        if ((dir + neu).size() > PATH_MAX)
            ::modErrors::RaiseObjError(enuobePathIsTooLong);
        if (neu.compare(oldName, Qt::CaseInsensitive) != 0 && exists(neu))
            throw ZxError(enuvbeFileAlreadyExists);
        return 0;
    } catch (const ZxError &e) {
        if (bRaise)
            throw;
        return e.number();
    }
}

QString GetSpecialFolder(qint32 csidl)
{
    const auto loc = csidl == 0 ? QStandardPaths::DesktopLocation : QStandardPaths::DocumentsLocation;
    const QString p = QStandardPaths::writableLocation(loc);
    return p.isEmpty() ? QString() : PreparePath(p);
}

// The list holds each mount point once, with its trailing slash, even when several file systems
// are mounted on the same folder.
QStringList GetDrives2()
{
    QStringList out{u"/"_s};
    for (const Mount &m : mounts())
        if (m.point != u"/"_s && !isPseudo(m.type) && !out.contains(PreparePath(m.point)))
            out << PreparePath(m.point);
    return out;
}

// The loop runs on after a match, so of several mounts on one folder the last listed decides. The
// type is judged before the path: a tmpfs under "/media/" is 6, not 2. An unknown folder ends as
// 3.
qint32 driveType(const QString &root)
{
    QString r = root;
    while (r.size() > 1 && r.endsWith(u'/'))
        r.chop(1);
    QString type;
    for (const Mount &m : mounts())
        if (m.point == r)
            type = m.type;
    if (type == u"tmpfs"_s || type == u"ramfs"_s)
        return 6;
    if (type == u"iso9660"_s || type == u"udf"_s)
        return 5;
    static const QStringList remote = {u"nfs"_s, u"nfs4"_s, u"cifs"_s, u"smb3"_s, u"sshfs"_s, u"fuse.sshfs"_s};
    if (remote.contains(type))
        return 4;
    if (r.startsWith(u"/media/"_s) || r.startsWith(u"/run/media/"_s))
        return 2;
    return 3;
}

bool isProtectedFolder(const QString &folder)
{
    QString f = QDir::cleanPath(folder);
    if (f == u"/"_s || f.isEmpty())
        return true;
    for (const Mount &m : mounts())
        if (m.point == f)
            return true;
    const QString home = QDir::cleanPath(QDir::homePath());
    // With the home folder "/home/user", "/home" is protected, while the slash keeps "/home/us"
    // from matching.
    return home == f || home.startsWith(f + u'/');
}

void SHOpenFile(const QString &)
{
    ::modErrors::RaiseObjError(enuobeNoAppAssociatedWithFileType);
}

QList<Application> applicationsFor(const QString &)
{
    return {};
}

bool startApplication(const QString &, const QString &)
{
    return false;
}

} // namespace ZxVisiToolsV3::ft
