/*
 * Turns a path into an open descriptor of the containing folder plus an entry name, so later calls
 * do not walk the path again. resolve() opens that folder, resolveIn() duplicates a given
 * descriptor and resolveBeside() shares a sibling's; the first two end in take(), which makes the
 * descriptor shared property. lstat() and isProtected() then look at the entry relative to it. The
 * protection check compares device and inode, climbing from the home folder towards the root.
 */
#include "tools/ResolvedItem.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

#include <QDir>
#include <QFile>

#include "platform/VolumeTable.h"

namespace {

std::atomic<bool> stepwiseOnly{false};

// O_PATH gives a handle for *at calls without needing read permission on the folder.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The folder (a path without links, "." or "..") opened from "/" without following any link.
int openNoFollow(const QByteArray &folder)
{
    if (!stepwiseOnly) {
        open_how how{};
        how.flags = folderFlags;
        how.resolve = RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, folder.constData(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        // Without openat2 (an old kernel, or a sandbox that filters it) walk the folders one by one.
        if (errno != ENOSYS && errno != EPERM && errno != EINVAL)
            return -1;
    }
    int fd = ::open("/", folderFlags);
    // Each folder is opened relative to the one before, which is closed only afterwards. For
    // "/a/b" the descriptors are those of "/", "a" and "b" in turn.
    for (const QByteArray &part : folder.split('/')) {
        if (fd < 0)
            break;
        if (part.isEmpty())
            continue;
        const int next = ::openat(fd, part.constData(), folderFlags | O_NOFOLLOW);
        // close() may change errno, and the caller reads the error of openat.
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
    }
    return fd;
}

// An inode number is unique only within its device, so both are compared.
struct Identity
{
    dev_t dev;
    ino_t ino;
    friend bool operator==(const Identity &, const Identity &) = default;
};

bool identityOf(int fd, const char *name, int flags, Identity &out)
{
    struct stat st;
    if (::fstatat(fd, name, &st, flags) != 0)
        return false;
    out = {st.st_dev, st.st_ino};
    return true;
}

// Whether the folder is the home folder or one of the folders above it, up to "/".
bool isHomeOrAbove(const Identity &folder)
{
    int fd = ::open(QFile::encodeName(QDir::homePath()).constData(), folderFlags);
    Identity previous{}, current{};
    bool found = false;
    // Starts at the home folder itself and goes up: with /home/u it compares u, home and then "/".
    // The depth limit ends the climb in any case.
    for (int depth = 0; fd >= 0 && depth < 4096 && identityOf(fd, "", AT_EMPTY_PATH, current); ++depth) {
        if (current == folder) {
            found = true;
            break;
        }
        if (depth > 0 && current == previous)  // ".." of "/" is "/" itself
            break;
        previous = current;
        const int up = ::openat(fd, "..", folderFlags);
        ::close(fd);
        fd = up;
    }
    if (fd >= 0)
        ::close(fd);
    return found;
}

bool isEntryName(const QByteArray &name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0') && name != "." && name != "..";
}

} // namespace

int ResolvedItem::take(int fd, const QByteArray &name, const QByteArray &path)
{
    // The deleter runs when the last copy sharing the folder goes, and closes the descriptor
    // exactly once.
    m_parent.reset(new int(fd), [](const int *p) {
        ::close(*p);
        delete p;
    });
    m_name = name;
    m_path = path;
    return 0;
}

int ResolvedItem::resolve(const QByteArray &path, bool followLinks)
{
    *this = {};
    if (!path.startsWith('/') || path.contains('\0'))
        return EINVAL;
    QList<QByteArray> parts = path.split('/');
    // Drops the empty parts that doubled and trailing slashes leave: "/a//b/" becomes "a" and "b",
    // so the name is "b" and the folder "/a".
    parts.removeAll(QByteArray());
    if (parts.isEmpty() || parts.last() == "." || parts.last() == "..")
        return EINVAL;
    // With links followed, "." and ".." in the folder part are left for the kernel to resolve.
    if (!followLinks && (parts.contains(".") || parts.contains("..")))
        return EINVAL;
    const QByteArray name = parts.takeLast();
    const QByteArray folder = '/' + parts.join('/');
    const int fd = followLinks ? ::open(folder.constData(), folderFlags) : openNoFollow(folder);
    // openat2 reports a link as ELOOP, while the stepwise walk gets ENOTDIR from O_DIRECTORY.
    if (fd < 0)
        return errno == ELOOP ? ENOTDIR : errno;    // one error for a link, with or without openat2
    return take(fd, name, folder == "/" ? folder + name : folder + '/' + name);
}

int ResolvedItem::resolveIn(int dirFd, const QByteArray &name, const QByteArray &path)
{
    *this = {};
    if (!isEntryName(name))
        return EINVAL;
    // A duplicate of our own, so that closing it leaves the caller's descriptor open.
    const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    return fd < 0 ? errno : take(fd, name, path);
}

int ResolvedItem::resolveBeside(const ResolvedItem &sibling, const QByteArray &name, const QByteArray &path)
{
    if (!sibling.isValid() || !isEntryName(name)) {
        *this = {};
        return EINVAL;
    }
    // No reset comes before this, so an item may serve as its own sibling to change its name.
    m_parent = sibling.m_parent;
    m_name = name;
    m_path = path;
    return 0;
}

int ResolvedItem::lstat(struct stat &st) const
{
    if (!m_parent)
        return EBADF;
    return ::fstatat(*m_parent, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

bool ResolvedItem::isProtected() const
{
    struct statx sx {};
    if (!m_parent || ::statx(*m_parent, m_name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO, &sx) != 0
        || !S_ISDIR(sx.stx_mode))
        return false;
    const Identity item{makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
    Identity parent{}, root{};
    // A folder on another device than its parent is a mount point. A parent that cannot be
    // examined also counts as protected, to err on the side of refusal.
    if (!identityOf(*m_parent, "", AT_EMPTY_PATH, parent) || parent.dev != item.dev)
        return true;                            // another volume is mounted here
    // The mask tells whether the kernel reports this attribute at all; without it, a cleared bit
    // would prove nothing.
    if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
        if (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT)
            return true;                        // also a bind mount of a folder of the same volume
    } else {
        // A kernel that does not tell: the mount table, by the path, which has no link in it.
        VolumeTable::Volume v;
        if (VolumeTable::volumeOf(QFile::decodeName(m_path), v) == 0 && QFile::encodeName(v.mountPoint) == m_path)
            return true;
    }
    if (identityOf(AT_FDCWD, "/", 0, root) && root == item)
        return true;
    return isHomeOrAbove(item);
}

void ResolvedItem::setStepwiseForTests(bool on)
{
    stepwiseOnly = on;
}
