/*
 * Opens a file by name, keeps the descriptor only if it proves to be a regular file, and reads it
 * through pread with explicit offsets. The size noted by fstat at opening bounds what the reader
 * and its device hand out. No read moves the descriptor's own position, so whole-file, head and
 * device reads can be mixed in any order. Failures are kept as an errno value; a reader that did
 * not open holds descriptor -1, and its reads give false or nothing.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include <QFile>

namespace RegularFile {
namespace {

std::atomic<BeforeReadHook> gBeforeRead{nullptr};

// A seekable view of the reader's descriptor that ends at the size taken when it was opened.
class BoundedDevice : public QIODevice
{
public:
    // The descriptor is borrowed and not closed here, so the reader has to outlive the device.
    BoundedDevice(int fd, qint64 size) : m_fd(fd), m_size(size) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override
    {
        // The base seek has to run too, since it keeps QIODevice's own position in step with m_at.
        // Seeking to exactly the size is allowed and leaves the device at its end.
        if (pos < 0 || pos > m_size || !QIODevice::seek(pos))
            return false;
        m_at = pos;
        return true;
    }
    bool atEnd() const override { return m_at >= m_size; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 want = std::min(max, m_size - m_at);
        qint64 got = 0;
        while (got < want) {
            const ssize_t n = ::pread(m_fd, data + got, size_t(want - got), off_t(m_at + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                // An error after some bytes have arrived is held back: those bytes are returned,
                // and a lasting error shows up on the next call.
                if (got == 0) {
                    setErrorString(QString::fromLocal8Bit(::strerror(errno)));
                    return -1;
                }
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        m_at += got;
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    int m_fd;
    qint64 m_size;
    qint64 m_at = 0;
};

} // namespace

Reader::Reader(const QString &path, Links links) : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    // A QString may contain a NUL, at which the C calls would stop and open a shorter, different
    // name.
    if (path.isEmpty() || native.contains('\0')) {
        m_error = ENOENT;
        return;
    }
    // What is no regular file by its name is not even opened (opening some devices does things).
    struct stat named {};
    const int found = links == NoFollow ? ::lstat(native.constData(), &named) : ::stat(native.constData(), &named);
    // A failed stat is left for open() to report. A link under NoFollow passes too, so that
    // O_NOFOLLOW refuses it with ELOOP instead of NotRegular.
    if (found == 0 && !S_ISREG(named.st_mode) && !(links == NoFollow && S_ISLNK(named.st_mode))) {
        m_error = S_ISDIR(named.st_mode) ? EISDIR : NotRegular;
        return;
    }
    // The name may have been replaced since: O_NONBLOCK keeps a FIFO without a writer from
    // blocking the open (it changes nothing for a regular file), and the descriptor decides.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == NoFollow ? O_NOFOLLOW : 0);
    int fd;
    do {
        fd = ::open(native.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        // The struct was zeroed, so a mode of 0 means fstat itself failed and errno is its own. It
        // is saved before close() can change it.
        m_error = opened.st_mode == 0 ? errno : S_ISDIR(opened.st_mode) ? EISDIR : NotRegular;
        ::close(fd);
        return;
    }
    m_status = opened;
    m_fd = fd;
}

Reader::~Reader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs to
// this reader.
Reader::Reader(Reader &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_path(std::move(other.m_path)),
      m_status(other.m_status)
{
}

Reader &Reader::operator=(Reader &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_path = std::move(other.m_path);
        m_status = other.m_status;
    }
    return *this;
}

qint64 Reader::readAt(char *to, qint64 want, qint64 offset)
{
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::pread(m_fd, to + got, size_t(want - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool Reader::readAll(QByteArray &out, qint64 limit)
{
    if (m_fd < 0)
        return false;
    const qint64 size = this->size();
    if (limit >= 0 && size > limit) {
        m_error = EFBIG;
        return false;
    }
    if (const BeforeReadHook hook = gBeforeRead.load())
        hook(m_path);
    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 got = readAt(bytes.data(), size, 0);
    if (got < 0)
        return false;
    // One byte more than the size, or fewer bytes than it: the file is being written.
    char more;
    // With a size of 100, all 100 bytes must arrive and the probe at offset 100 must return 0; 1
    // (the file grew) and -1 (the probe failed) both end as EIO, and out stays untouched.
    if (got != size || readAt(&more, 1, size) != 0) {
        m_error = EIO;
        return false;
    }
    m_error = 0;
    out = std::move(bytes);
    return true;
}

QByteArray Reader::readHead(qint64 max)
{
    if (m_fd < 0 || max <= 0)
        return {};
    QByteArray bytes(std::min(max, size()), Qt::Uninitialized);
    const qint64 got = readAt(bytes.data(), bytes.size(), 0);
    if (got <= 0)
        return {};
    bytes.truncate(got);
    return bytes;
}

std::unique_ptr<QIODevice> Reader::device()
{
    if (m_fd < 0)
        return {};
    return std::make_unique<BoundedDevice>(m_fd, size());
}

BeforeReadHook setBeforeReadHook(BeforeReadHook hook) { return gBeforeRead.exchange(hook); }

} // namespace RegularFile
