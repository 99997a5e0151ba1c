#include "platform/VolumeTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;

namespace {

struct Cache
{
    bool loaded = false;
    int error = 0;
    QList<VolumeTable::Volume> entries;
    QString file;
};

Cache &cache()
{
    static Cache c;
    return c;
}

QString sourceFile()
{
    return cache().file.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : cache().file;
}

// The names the mount table would give the file systems a root is commonly on.
QString fileSystemName(const struct statfs &s)
{
    static const struct { unsigned long magic; const char *name; } known[] = {
        {0xEF53, "ext4"}, {0x58465342, "xfs"}, {0x9123683E, "btrfs"}, {0x01021994, "tmpfs"},
        {0x858458F6, "ramfs"}, {0x794C7630, "overlay"}, {0x6969, "nfs"}, {0xFF534D42, "cifs"},
        {0xFE534D42, "smb3"}, {0x01021997, "9p"}, {0x65735546, "fuse"}, {0x2FC12FC1, "zfs"},
        {0xF2F52010, "f2fs"}, {0x4D44, "vfat"}, {0x2011BAB0, "exfat"}, {0x5346544E, "ntfs"},
        {0x9660, "iso9660"}, {0x15013346, "udf"}, {0x73717368, "squashfs"}, {0x6E667364, "nfsd"},
    };
    for (const auto &k : known)
        if (static_cast<unsigned long>(s.f_type) == k.magic)
            return QString::fromLatin1(k.name);
    return QStringLiteral("0x%1").arg(static_cast<unsigned long>(s.f_type), 0, 16);
}

// In a chroot, container or sandbox the table may list nothing that covers "/" (the root is no mount
// point there, or /proc is not mounted); the root file system is still a volume, so every path has one.
void addRootWhenMissing(QList<VolumeTable::Volume> &entries)
{
    if (std::any_of(entries.begin(), entries.end(), [](const VolumeTable::Volume &v) { return v.mountPoint == u"/"_s; }))
        return;
    VolumeTable::Volume root;
    root.mountPoint = QStringLiteral("/");
    struct stat st;
    if (::stat("/", &st) == 0)
        root.device = quint64(st.st_dev);
    struct statfs fs;
    root.fsType = ::statfs("/", &fs) == 0 ? fileSystemName(fs) : QStringLiteral("rootfs");
    entries.prepend(root);
}

int load(bool force)
{
    Cache &c = cache();
    if (c.loaded && !force)
        return c.error;
    QFile f(sourceFile());
    c.loaded = true;
    c.entries = f.open(QIODevice::ReadOnly) ? VolumeTable::parseMountInfo(f.readAll()) : QList<VolumeTable::Volume>{};
    addRootWhenMissing(c.entries);
    c.error = 0;
    return c.error;
}

// mountinfo escapes space, tab, newline and backslash as \ooo.
QByteArray unescape(const QByteArray &s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            bool ok = false;
            const int v = s.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool isUnder(const QString &path, const QString &mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

// The real location of path: its nearest existing ancestor resolved through links, and the rest appended.
QString realLocation(const QString &path, quint64 &device, int &err)
{
    QString abs = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    abs = QDir::cleanPath(abs);
    QString rest;
    for (;;) {
        struct stat st;
        const QByteArray enc = QFile::encodeName(abs);
        if (::stat(enc.constData(), &st) == 0) {
            char buf[PATH_MAX];
            QString real = abs;
            if (::realpath(enc.constData(), buf))
                real = QFile::decodeName(buf);
            device = quint64(st.st_dev);
            err = 0;
            if (rest.isEmpty())
                return real;
            return real == QLatin1String("/") ? QLatin1Char('/') + rest : real + QLatin1Char('/') + rest;
        }
        if (abs == QLatin1String("/")) {
            err = errno;
            return abs;
        }
        const qsizetype slash = abs.lastIndexOf(QLatin1Char('/'));
        const QString name = abs.mid(slash + 1);
        rest = rest.isEmpty() ? name : name + QLatin1Char('/') + rest;
        abs = slash <= 0 ? QStringLiteral("/") : abs.left(slash);
    }
}

const VolumeTable::Volume *longestPrefix(const QList<VolumeTable::Volume> &entries, const QString &path)
{
    const VolumeTable::Volume *best = nullptr;
    for (const auto &v : entries) {
        // Later entries are mounted over earlier ones at the same point.
        if (isUnder(path, v.mountPoint) && (!best || v.mountPoint.size() >= best->mountPoint.size()))
            best = &v;
    }
    return best;
}

} // namespace

QList<VolumeTable::Volume> VolumeTable::parseMountInfo(const QByteArray &text)
{
    QList<Volume> out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 7 || dash < 6 || dash + 2 >= f.size())
            continue;
        Volume v;
        const QList<QByteArray> mm = f[2].split(':');
        if (mm.size() == 2)
            v.device = quint64(makedev(mm[0].toUInt(), mm[1].toUInt()));
        v.mountPoint = QFile::decodeName(unescape(f[4]));
        v.fsType = QString::fromLatin1(f[dash + 1]);
        v.source = QFile::decodeName(unescape(f[dash + 2]));
        out.append(v);
    }
    return out;
}

bool VolumeTable::isRealFileSystem(const QString &fsType)
{
    static const QSet<QString> pseudo = {
        u"proc"_s, u"sysfs"_s, u"cgroup"_s, u"cgroup2"_s, u"devpts"_s, u"mqueue"_s, u"debugfs"_s,
        u"tracefs"_s, u"autofs"_s, u"squashfs"_s, u"securityfs"_s, u"pstore"_s, u"bpf"_s,
        u"configfs"_s, u"fusectl"_s, u"hugetlbfs"_s, u"binfmt_misc"_s, u"devtmpfs"_s, u"efivarfs"_s,
        u"rpc_pipefs"_s, u"nsfs"_s, u"selinuxfs"_s, u"fuse.gvfsd-fuse"_s, u"fuse.portal"_s,
        u"nfsd"_s, u"tmpfs-system"_s,
    };
    return !fsType.isEmpty() && !pseudo.contains(fsType);
}

int VolumeTable::volumeOf(const QString &path, Volume &out)
{
    quint64 device = 0;
    int err = 0;
    const QString real = realLocation(path, device, err);
    if (err)
        return err;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const int e = load(attempt > 0))
            return e;
        const auto &entries = cache().entries;
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&](const Volume &v) { return v.device == device; });
        if (!known && attempt == 0)
            continue; // mounted since the table was read
        const Volume *v = longestPrefix(entries, real);
        // A table read before one volume was unmounted and another mounted elsewhere knows the
        // device under the old mount point, and the new one's paths fall to the volume above it.
        // The entry found must be the path's own mount; when it is not, the table is read again.
        // (A file on an overlay or in a nested subvolume has a device of its own: after the second
        // reading, the mount point above it is the answer.)
        if (v && v->device != device && attempt == 0)
            continue;
        if (v) {
            out = *v;
            return 0;
        }
    }
    return ENOENT;
}

int VolumeTable::drives(QList<Volume> &out)
{
    out.clear();
    if (const int e = load(false))
        return e;
    QList<Volume> list;
    for (const Volume &v : cache().entries) {
        if (!isRealFileSystem(v.fsType))
            continue;
        const QString &m = v.mountPoint;
        const bool systemArea = m.startsWith(u"/proc/"_s) || m == u"/proc"_s || m.startsWith(u"/sys/"_s)
            || m == u"/sys"_s || m.startsWith(u"/dev/"_s) || m == u"/dev"_s
            || ((m.startsWith(u"/run/"_s) || m == u"/run"_s) && !m.startsWith(u"/run/media/"_s));
        if (systemArea)
            continue;
        // Files bound over files (a container's /etc/hosts) are no volumes. Only local mount points are
        // looked at, so a dead network or user-space mount cannot block the listing.
        if (driveType(v) != Remote && !v.fsType.startsWith(u"fuse."_s)) {
            struct stat st;
            if (::stat(QFile::encodeName(m).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                continue;
        }
        list.removeIf([&](const Volume &o) { return o.mountPoint == m; });
        list.append(v);
    }
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].mountPoint == u"/"_s) {
            list.move(i, 0);
            break;
        }
    out = list;
    return 0;
}

VolumeTable::DriveType VolumeTable::driveType(const Volume &v)
{
    static const QSet<QString> remote = {u"nfs"_s, u"nfs4"_s, u"cifs"_s, u"smb3"_s, u"smbfs"_s,
                                         u"sshfs"_s, u"fuse.sshfs"_s, u"9p"_s, u"afs"_s, u"ceph"_s};
    if (v.mountPoint.isEmpty())
        return NoRootDir;
    if (v.fsType == u"tmpfs"_s || v.fsType == u"ramfs"_s)
        return RamDisk;
    if (v.fsType == u"iso9660"_s || v.fsType == u"udf"_s)
        return CdRom;
    if (remote.contains(v.fsType))
        return Remote;
    if (v.mountPoint.startsWith(u"/media/"_s) || v.mountPoint.startsWith(u"/run/media/"_s))
        return Removable;
    if (v.device != 0) {
        const QString sys = QStringLiteral("/sys/dev/block/%1:%2").arg(major(dev_t(v.device))).arg(minor(dev_t(v.device)));
        QString removable = sys + u"/removable"_s;
        if (!QFileInfo::exists(removable) && QFileInfo::exists(sys + u"/partition"_s))
            removable = QFileInfo(sys).canonicalFilePath() + u"/../removable"_s;
        QFile f(removable);
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1")
            return Removable;
    }
    return Fixed;
}

int VolumeTable::readiness(const QString &mountPoint)
{
    DIR *d = ::opendir(QFile::encodeName(mountPoint).constData());
    if (!d)
        return errno;
    errno = 0;
    ::readdir(d);
    const int e = errno;
    ::closedir(d);
    return e;
}

int VolumeTable::freeBytes(const QString &path, quint64 &out)
{
    struct statvfs s;
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
        return errno;
    out = quint64(s.f_bavail) * quint64(s.f_frsize);
    return 0;
}

void VolumeTable::invalidate()
{
    cache().loaded = false;
}

void VolumeTable::setMountInfoFile(const QString &path)
{
    cache().file = path;
    cache().loaded = false;
}
