/*
 * Makes file system entries that are awkward to load, with two guards for tests that load them:
 * one lengthens a file between measuring and reading, the other limits the address space. The
 * growth guard uses one process-wide hook and path, so only one may live at a time.
 */
#include "testsupport/OddInputs.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include <QDir>
#include <QFile>

#include "platform/RegularFile.h"

#if defined(__SANITIZE_ADDRESS__)
#define ODD_INPUTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ODD_INPUTS_UNDER_ASAN 1
#endif
#endif

namespace OddInputs {
namespace {

// Guards the path below; the counter is atomic because grown() reads it without the lock.
std::mutex gGrowLock;
QByteArray gGrowPath;
std::atomic<int> gGrown{0};
RegularFile::BeforeReadHook gPreviousHook = nullptr;

void growHook(const QString &path)
{
    std::lock_guard lock(gGrowLock);
    const QByteArray native = QFile::encodeName(path);
    // Compared as text, so the reader must spell the path as the test did.
    if (native != gGrowPath)
        return;
    struct stat st {};
    // Adds 67108864 bytes to the present size on each call. truncate extends the file with zeros
    // and without writing data.
    if (::stat(native.constData(), &st) == 0 && ::truncate(native.constData(), st.st_size + (64 << 20)) == 0)
        ++gGrown;
}

} // namespace

bool make(Kind kind, const QString &path, const QByteArray &picture)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case Kind::LinkToDevZero:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case Kind::Fifo:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Kind::Socket: {
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // Leaves room for the terminating zero, which the zeroed struct supplies; a name filling
        // the whole array is refused.
        if (size_t(native.size()) >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool bound = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        if (s >= 0)
            ::close(s);   // the name stays
        return bound;
    }
    case Kind::CharacterDevice:
        // Creating a device node can be refused even to root, as in a container, so the link is
        // the fallback there too.
        if (::geteuid() == 0 && ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
            return true;
        return ::symlink("/dev/null", native.constData()) == 0;
    case Kind::Folder:
        return QDir().mkpath(path);
    case Kind::Growing: {
        QFile f(path);
        // An empty picture counts as failure, which includes the default argument.
        return f.open(QIODevice::WriteOnly) && f.write(picture) == picture.size() && !picture.isEmpty();
    }
    }
    return false;
}

GrowWhileRead::GrowWhileRead(const QString &path)
{
    std::lock_guard lock(gGrowLock);
    gGrowPath = QFile::encodeName(path);
    gGrown = 0;
    gPreviousHook = RegularFile::setBeforeReadHook(growHook);
}

GrowWhileRead::~GrowWhileRead()
{
    // Unhooked before the path is cleared, the reverse of the constructor's order.
    RegularFile::setBeforeReadHook(gPreviousHook);
    std::lock_guard lock(gGrowLock);
    gGrowPath.clear();
}

int GrowWhileRead::grown() { return gGrown; }

AddressSpaceCap::AddressSpaceCap(qint64 extra)
{
#if !defined(ODD_INPUTS_UNDER_ASAN)
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly) || ::getrlimit(RLIMIT_AS, &m_old) != 0)
        return;
    // The first statm field is the total size in pages: 1000 pages of 4096 bytes plus an extra of
    // 1048576 give a cap of 5144576.
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong();
    if (pages <= 0)
        return;
    struct rlimit cap = m_old;
    const rlim_t wanted = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + extra);
    // A soft limit above the hard one would be refused, so no cap is set and m_set stays false.
    if (cap.rlim_max != RLIM_INFINITY && wanted > cap.rlim_max)
        return;
    cap.rlim_cur = wanted;
    m_set = ::setrlimit(RLIMIT_AS, &cap) == 0;
#else
    Q_UNUSED(extra)
#endif
}

AddressSpaceCap::~AddressSpaceCap()
{
    if (m_set)
        ::setrlimit(RLIMIT_AS, &m_old);
}

} // namespace OddInputs
