#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include "platform/Fd.h"

namespace AtomicFile {
namespace {

constexpr char marker[] = ".pmxsave-";
constexpr qsizetype markerSize = sizeof(marker) - 1;
constexpr qsizetype randomSize = 6;
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

Hook &hookRef()
{
    static Hook hook;
    return hook;
}

bool isTemporaryName(const char *name)
{
    const qsizetype n = qsizetype(std::strlen(name));
    if (n < 1 + 1 + markerSize + randomSize || name[0] != '.')
        return false;
    const char *tail = name + n - randomSize - markerSize;
    if (std::memcmp(tail, marker, size_t(markerSize)) != 0)
        return false;
    for (const char *p = tail + markerSize; *p; ++p)
        if (!std::strchr(alphabet, *p))
            return false;
    return true;
}

// Whatever the name of the target, its temporary name fits the folder's limit.
QByteArray temporaryName(const QByteArray &name, long nameMax)
{
    const qsizetype room = qsizetype(nameMax) - 1 - markerSize - randomSize;
    qsizetype keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;
    QByteArray out = '.' + name.left(keep) + marker;
    QRandomGenerator *random = QRandomGenerator::system();
    for (qsizetype i = 0; i < randomSize; ++i)
        out += alphabet[random->bounded(int(sizeof(alphabet) - 1))];
    return out;
}

int writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        p += n;
        left -= n;
    }
    return 0;
}

mode_t currentUmask()
{
    // /proc tells without changing it; setting and restoring it would race with other threads.
    static const mode_t mask = [] {
        if (FILE *f = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned value = 0;
            bool found = false;
            while (!found && std::fgets(line, sizeof line, f))
                found = std::sscanf(line, "Umask: %o", &value) == 1;
            std::fclose(f);
            if (found)
                return mode_t(value);
        }
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

// A leftover is removed only when it still is the file that was opened, regular, the user's, and
// nobody holds its lock (a save in progress in another instance keeps its own).
void removeIfLeftover(int dirFd, const char *name)
{
    const Fd fd(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    struct stat now {};
    if (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        ::unlinkat(dirFd, name, 0);
}

struct FolderKey
{
    dev_t dev;
    ino_t ino;
    bool operator<(const FolderKey &o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

std::mutex &foldersLock()
{
    static std::mutex lock;
    return lock;
}

// The modification time of each folder as it was when last looked through (or last changed by a
// save of ours), so that a batch writing thousands of files into one folder lists it only once.
std::map<FolderKey, struct timespec> &foldersSeen()
{
    static std::map<FolderKey, struct timespec> seen;
    return seen;
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void noteFolder(int dirFd)
{
    struct stat st {};
    if (::fstat(dirFd, &st) != 0)
        return;
    const std::lock_guard<std::mutex> guard(foldersLock());
    foldersSeen()[FolderKey{st.st_dev, st.st_ino}] = st.st_mtim;
}

void removeLeftovers(int dirFd)
{
    struct stat st {};
    if (::fstat(dirFd, &st) != 0)
        return;
    {
        const std::lock_guard<std::mutex> guard(foldersLock());
        const auto it = foldersSeen().find(FolderKey{st.st_dev, st.st_ino});
        if (it != foldersSeen().end() && sameTime(it->second, st.st_mtim))
            return;
    }
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (isTemporaryName(entry->d_name) && (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN))
            removeIfLeftover(dirFd, entry->d_name);
    }
    ::closedir(dir);
    noteFolder(dirFd);
}

struct Split
{
    QByteArray folder, name;
};

Split split(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArray("."), path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// Opens a new temporary file locked for this save. A cleaner of another instance may take a file in
// the moment between its creation and the lock; then another name is tried.
int createOwnTemporary(int dirFd, const QByteArray &targetName, Fd &fd, QByteArray &name)
{
    long nameMax = ::fpathconf(dirFd, _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    if (targetName.size() > nameMax)
        return ENAMETOOLONG;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(targetName, nameMax);
        fd.reset(::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        struct stat st {};
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &st) == 0 && st.st_nlink > 0)
            return 0;
        fd.reset();
    }
    return EEXIST;
}

mode_t finalMode(int dirFd, const QByteArray &name, FinalMode mode)
{
    if (mode == FinalMode::Private)
        return 0600;
    struct stat st {};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777;
    return 0666 & ~currentUmask();
}

} // namespace

Hook setBeforeRenameHook(Hook hook)
{
    Hook previous = std::move(hookRef());
    hookRef() = std::move(hook);
    return previous;
}

Result replace(const QString &path, const QByteArray &bytes, const Options &options)
{
    auto failed = [](int err, const QString &concerned, bool writing = false) {
        return Result{err, concerned, writing};
    };
    const QByteArray target = QFile::encodeName(path);
    const Split where = split(target);
    if (where.name.isEmpty())
        return failed(path.isEmpty() ? ENOENT : EISDIR, path);
    const Fd dirFd(::open(where.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return failed(errno, path);

    // A file the user may not write stays as it is, although its folder would let it be replaced.
    if (options.temporaryPath.isEmpty()) {
        struct stat st {};
        if (::fstatat(dirFd.get(), where.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && ::faccessat(dirFd.get(), where.name.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
            return failed(EACCES, path);
    }

    Fd fd;
    QByteArray tempName;  // in dirFd, or empty with a temporary of the caller's own
    QByteArray tempPath;  // full, for messages and the caller's own temporary
    if (options.temporaryPath.isEmpty()) {
        removeLeftovers(dirFd.get());
        if (const int err = createOwnTemporary(dirFd.get(), where.name, fd, tempName))
            return failed(err, path);
        tempPath = where.folder + '/' + tempName;
    } else {
        tempPath = QFile::encodeName(options.temporaryPath);
        if (::unlink(tempPath.constData()) != 0 && errno != ENOENT)
            return failed(errno, options.temporaryPath);
        fd.reset(::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0)
            return failed(errno, options.temporaryPath);
    }
    const QString tempShown = QFile::decodeName(tempPath);
    auto removeTemporary = [&] {
        if (!tempName.isEmpty())
            ::unlinkat(dirFd.get(), tempName.constData(), 0);
        else
            ::unlink(tempPath.constData());
        noteFolder(dirFd.get());
    };

    const mode_t mode = finalMode(dirFd.get(), where.name, options.mode);
    int err = writeAll(fd.get(), bytes);
    // The last pages of a write may meet the full disk only here.
    if (!err && ::fsync(fd.get()) != 0)
        err = errno;
    if (err) {
        removeTemporary();
        return failed(err, tempShown, true);
    }
    if (const Hook &hook = hookRef())
        hook(tempShown);
    const int renamed = tempName.isEmpty()
        ? ::rename(tempPath.constData(), target.constData())
        : ::renameat(dirFd.get(), tempName.constData(), dirFd.get(), where.name.constData());
    if (renamed != 0) {
        err = errno;
        removeTemporary();
        return failed(err, path);
    }
    // Private until it has its name. The file is whole and in place now: a failure of the calls
    // below loses nothing, so they are not reported.
    ::fchmod(fd.get(), mode);
    fd.reset();
    if (options.syncFolder)
        ::fsync(dirFd.get());
    noteFolder(dirFd.get());
    return {};
}

} // namespace AtomicFile
