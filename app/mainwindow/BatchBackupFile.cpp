/*
 * Converts a property container to the bytes of a backup file and back, and turns each failure
 * into a numbered error. Writing goes through a temporary file that is swapped into place when
 * complete. Reading opens the file, checks what kind of file it is and whose, then its descriptor,
 * and only then makes room for the contents. Both decode and read rely on contentsSize, so they
 * accept the same descriptors.
 */
#include "app/mainwindow/BatchBackupFile.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Fd.h"
#include "platform/FileFaults.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

// It never returns, so the code after a failed check can rely on the value checked.
[[noreturn]] void notABackup(const QString &why)
{
    throw ZxError(RuntimeErrors::InvalidFileFormat, u"BatchBackupFile"_s,
                  RuntimeErrors::standardText(RuntimeErrors::InvalidFileFormat) + u" ("_s + why + u")"_s);
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// The byte count n of a descriptor at d, checked against a file of fileSize bytes.
quint32 contentsSize(const uchar *d, qint64 fileSize)
{
    // Callers must have 12 bytes at d. The fields lie at offset 0 (type tag), 2 (dimensions), 4
    // (byte count) and 8 (lower bound).
    if (qFromLittleEndian<quint16>(d) != BatchBackupFile::typeTag
        || qFromLittleEndian<quint16>(d + 2) != BatchBackupFile::dimensions || qFromLittleEndian<qint32>(d + 8) != 0)
        notABackup(u"the descriptor is not that of a batch backup"_s);
    const quint32 n = qFromLittleEndian<quint32>(d + 4);
    if (qint64(n) > PropertyBag::maxBytes)
        notABackup(u"it is larger than any backup can be"_s);
    // The sum is made in 64 bits, so a large count cannot wrap. A count of 100 needs 112 bytes: a
    // file of 111 fails, one of 120 passes.
    if (BatchBackupFile::descriptorSize + qint64(n) > fileSize)
        notABackup(u"the file ends before its contents"_s);
    return n;
}

} // namespace

QByteArray BatchBackupFile::encode(const QByteArray &contents)
{
    // May start uninitialized, because the four fields below fill all 12 bytes (2 + 2 + 4 + 4).
    QByteArray out(int(descriptorSize), Qt::Uninitialized);
    uchar *d = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint16>(typeTag, d);
    qToLittleEndian<quint16>(dimensions, d + 2);
    qToLittleEndian<quint32>(quint32(contents.size()), d + 4);
    qToLittleEndian<qint32>(0, d + 8);
    out += contents;
    return out;
}

QByteArray BatchBackupFile::decode(const QByteArray &file)
{
    if (file.size() < descriptorSize)
        notABackup(u"the file is shorter than its descriptor"_s);
    const quint32 n = contentsSize(reinterpret_cast<const uchar *>(file.constData()), file.size());
    // Taking exactly n bytes leaves out whatever follows the contents.
    return file.mid(int(descriptorSize), qsizetype(n));
}

void BatchBackupFile::write(const QString &tmpPath, const QString &path, const PropertyBag &bag)
{
    const QByteArray bytes = encode(bag.Contents());
    // A nonzero answer is handled as the errno of a failed creation, before either file is
    // touched.
    if (const int e = FileFaults::check(FileFaults::Op::Create, tmpPath))
        modErrors::RaiseErrno(e, tmpPath, true);
    // The rename replaces the previous backup in one step: there is never a moment without one. The
    // folder is flushed after it, so that a crash soon after still finds the new backup.
    AtomicFile::Options o;
    o.mode = AtomicFile::FinalMode::Private;
    o.temporaryPath = tmpPath;
    o.syncFolder = true;
    const AtomicFile::Result r = AtomicFile::replace(path, bytes, o);
    // The error is reported with the path from the result, since two files are involved.
    if (r.error)
        modErrors::RaiseErrno(r.error, r.path, true);
}

PropertyBag BatchBackupFile::read(const QString &path)
{
    const QByteArray native = nativePath(path);
    if (const int e = FileFaults::check(FileFaults::Op::Read, path))
        modErrors::RaiseErrno(e, path, true);
    // O_NOFOLLOW makes the open fail with ELOOP when the last part of the path is a link.
    // O_NONBLOCK keeps a named pipe of that name from holding up the program, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    Fd fd(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // A link where the backup should be is not the user's backup.
        modErrors::RaiseErrno(errno == ELOOP ? EACCES : errno, path, true);
    }
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the answer concerns the very file that
    // is read below.
    if (::fstat(fd.get(), &st) != 0)
        modErrors::RaiseErrno(errno, path, true);
    // A folder or a pipe can be opened without an error, so the type has to be checked here.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        modErrors::RaiseErrno(EACCES, path, true);
    // Read the descriptor first, so that a huge foreign file is never read whole.
    QByteArray head(int(descriptorSize), Qt::Uninitialized);
    // One read may deliver fewer bytes than asked for or be interrupted by a signal, so it is
    // repeated until want bytes are there or the file ends. A result below want therefore means
    // the end of the file; read errors are raised from inside.
    auto readUpTo = [&](char *to, qint64 want) {
        qint64 got = 0;
        while (got < want) {
            const ssize_t n = ::read(fd.get(), to + got, size_t(want - got));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                modErrors::RaiseErrno(errno, path, true);
            }
            if (n == 0)
                break;
            got += n;
        }
        return got;
    };
    if (readUpTo(head.data(), descriptorSize) < descriptorSize)
        notABackup(u"the file is shorter than its descriptor"_s);
    const quint32 n = contentsSize(reinterpret_cast<const uchar *>(head.constData()), qint64(st.st_size));
    // By now n is within the container's limit and the file's size, which bounds this allocation.
    QByteArray contents(qsizetype(n), Qt::Uninitialized);
    // Checked in spite of the size test, because the file can shrink between fstat and this read.
    if (readUpTo(contents.data(), n) < qint64(n))
        notABackup(u"the file ends before its contents"_s);
    return PropertyBag::fromContents(contents);
}
