#pragma once
#include "platform_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Reading a file that a user or another program can replace: a picture, a header, a stored data
// file. The name is opened without blocking and kept only when the opened descriptor is a regular
// file, so a FIFO, a socket, a device (a link to /dev/zero) or a folder is refused at once instead of
// freezing the caller or being read without end. A link to a regular file is followed unless
// NoFollow is asked for. Reads never go past the size the file had when it was opened.
namespace RegularFile {

enum Links { FollowLinks, NoFollow };

// The error of a name that is there but is no regular file (a folder gives EISDIR).
constexpr int NotRegular = EACCES;

class PLATFORM_EXPORT Reader
{
public:
    Reader() = default;
    explicit Reader(const QString &path, Links links = FollowLinks);
    ~Reader();
    Reader(Reader &&other) noexcept;
    Reader &operator=(Reader &&other) noexcept;
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // errno of the failed open (ENOENT, EACCES, ELOOP with NoFollow ...), NotRegular or EISDIR for
    // what is not a regular file, EFBIG for readAll over its limit, EIO when the file changed while
    // it was read; 0 when all went well.
    int error() const { return m_error; }
    // The size the file had when it was opened: reads end there.
    qint64 size() const { return qint64(m_status.st_size); }

    // The whole file, when it holds at most limit bytes (a negative limit: no limit beyond its
    // size). Refused (false, error() EIO) when the file grew or shrank while it was read: it is
    // being written, and what was read is not the file.
    bool readAll(QByteArray &out, qint64 limit = -1);
    // Up to max bytes from the start (or fewer, at the size the file was opened with).
    QByteArray readHead(qint64 max);
    // A seekable device over the opened file, ending at size(); it lives no longer than the reader.
    std::unique_ptr<QIODevice> device();

private:
    qint64 readAt(char *to, qint64 want, qint64 offset);

    int m_fd = -1;
    int m_error = 0;
    QString m_path;
    struct stat m_status {};
};

// Tests: called with the file's name in readAll, once the file is opened and its size taken and
// before its bytes are read (to change the file at that moment); on the thread that reads.
// setBeforeReadHook returns the previous hook; nullptr is none.
using BeforeReadHook = void (*)(const QString &path);
PLATFORM_EXPORT BeforeReadHook setBeforeReadHook(BeforeReadHook hook);

} // namespace RegularFile
