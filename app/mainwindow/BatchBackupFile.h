#pragma once
#include <QByteArray>
#include <QString>

class PropertyBag;

// The batch backup file: a 12-byte descriptor (type tag 0x2011, one dimension, the byte count n,
// lower bound 0; little-endian) followed by the n bytes of the property container. Bytes after
// 12 + n are not part of the backup.
class BatchBackupFile
{
public:
    static constexpr quint16 typeTag = 0x2011;
    static constexpr quint16 dimensions = 1;
    static constexpr qint64 descriptorSize = 12;

    // The descriptor followed by the contents.
    static QByteArray encode(const QByteArray &contents);
    // The n bytes of contents of a whole file. Throws ZxError 321 when the file is shorter than the
    // descriptor, the descriptor is not the one above, n is beyond the container's limit or points
    // past the end of the file.
    static QByteArray decode(const QByteArray &file);

    // Writes the container to tmpPath, made anew (a previous file or link of that name is removed,
    // never written through) with mode 0600, flushes it to the disk, renames it over path and flushes
    // the folder (AtomicFile). A failure leaves path as it was. Throws ZxError with the file error
    // number of the failing call (61 disk full, 70 permission denied, the write-protect error ...).
    static void write(const QString &tmpPath, const QString &path, const PropertyBag &bag);
    // Reads the container back. Throws ZxError 53 when the file is missing, the file error number
    // when it cannot be read (a link or a file that is not the user's counts as permission denied),
    // and 321 when its bytes are not a backup.
    static PropertyBag read(const QString &path);
};
