/*
 * Mounts a tmpfs of a given size on a fresh folder and fills it on demand to bring about a full
 * disk. The constructor records either success or a reason, and the destructor undoes just what
 * was reached. Filling measures the free space anew before each write instead of calculating it in
 * advance.
 */
#include "testsupport/SmallVolume.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>

SmallVolume::SmallVolume(qint64 bytes)
{
    if (::geteuid() != 0) {
        m_why = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    m_path = QDir::tempPath() + QStringLiteral("/volume-") + QUuid::createUuid().toString(QUuid::Id128).left(8)
        + QLatin1Char('/');
    QDir().mkpath(m_path);
    // A namespace of our own keeps the mount from the rest of the machine; a process with threads
    // cannot make one, and then the mount is made where it is and undone by the destructor.
    if (::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        m_why = QStringLiteral("mount -t tmpfs failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallVolume::~SmallVolume()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    // The folder exists even when the mount failed, so it is removed independently of m_mounted;
    // rmdir needs it empty, hence after the unmount.
    if (!m_path.isEmpty())
        QDir().rmdir(m_path);
}

qint64 SmallVolume::freeBytes() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(m_path).constData(), &st) != 0)
        return -1;
    // Blocks times block size: 16 available blocks of 4096 bytes give 65536.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

qint64 SmallVolume::fill(qint64 leave)
{
    const int fd = ::open(QFile::encodeName(m_path + QStringLiteral("filler")).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return freeBytes();
    const QByteArray page(4096, 'x');
    while (freeBytes() > leave) {
        // tmpfs hands out whole pages: with 4096 bytes free and leave at 1000, writing 3096 bytes
        // takes the last page and 0 remain.
        const qint64 chunk = std::min<qint64>(page.size(), freeBytes() - leave);
        if (::write(fd, page.constData(), size_t(chunk)) <= 0)
            break;
    }
    ::close(fd);
    return freeBytes();
}
