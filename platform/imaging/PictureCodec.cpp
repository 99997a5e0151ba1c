#include "platform/imaging/PictureCodec.h"

#include <climits>
#include <cstdlib>
#include <mutex>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/PixelOps.h"

namespace PictureCodec {
namespace {

void raiseAllocationLimit()
{
    // Qt refuses pictures above 256 MB by default; allow what a 32767 x 32767 RGB32 picture needs.
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(4096); });
}

struct ReaderFormat
{
    const char *name;
    int number;
};

constexpr ReaderFormat kReaderFormats[] = {
    {"png", FormatPng},  {"bmp", FormatBmp},  {"gif", FormatGif}, {"tif", FormatTiff},
    {"tiff", FormatTiff}, {"tga", FormatTga}, {"ppm", FormatPpm}, {"pgm", FormatPgm},
    {"pbm", FormatPbm},  {"webp", FormatOther}, {"ico", FormatIco},
};

int readerFormatNumber(const QByteArray &format)
{
    for (const ReaderFormat &f : kReaderFormats)
        if (format == f.name)
            return f.number;
    return FormatUnknown;
}

int storedDepth(QImage::Format format, const QImage &image)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8: {
        const int colours = image.colorCount();
        return colours <= 2 ? 1 : (colours <= 16 ? 4 : 8);
    }
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return 8;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
        return 24;
    default:
        return image.hasAlphaChannel() ? 32 : qMin(24, image.depth());
    }
}

QImage reduce(const QImage &image, int reduction)
{
    if (reduction == 0)
        return image;
    const int d = 1 << reduction;
    return PixelOps::resample(image, (image.width() + d - 1) / d, (image.height() + d - 1) / d);
}

qint16 decodeJpeg(const QByteArray &data, int reduction, QImage &out, FileInfo &info)
{
    JpegCodec::Info jinfo;
    QImage decoded;
    const qint16 code = JpegCodec::decode(reinterpret_cast<const uchar *>(data.constData()),
                                          std::size_t(data.size()), reduction, decoded, &jinfo);
    if (code != 0)
        return code;
    info.format = jinfo.exif ? (jinfo.progressive ? FormatExifJpegProgressive : FormatExifJpeg)
                             : (jinfo.progressive ? FormatJpegProgressive : FormatJpeg);
    info.colorDepth = jinfo.components * 8;
    info.storedSize = QSize(jinfo.width, jinfo.height);
    out = std::move(decoded);
    return ImxError::Ok;
}

quint32 le16(const QByteArray &d, qsizetype at) { return quint8(d[at]) | quint32(quint8(d[at + 1])) << 8; }
quint32 le32(const QByteArray &d, qsizetype at) { return le16(d, at) | le16(d, at + 2) << 16; }

// Qt's readers fill the rows missing from a cut-off BMP, GIF or TGA and report success; these
// checks find such files from their headers, so that they are damaged data and not a picture.
bool bmpIsCut(const QByteArray &d)
{
    if (d.size() < 26)
        return true;
    const quint32 headerSize = le32(d, 14);
    qint64 width, height, bits;
    if (headerSize == 12) {
        width = le16(d, 18);
        height = le16(d, 20);
        bits = le16(d, 24);
    } else {
        if (d.size() < 34)
            return true;
        const quint32 compression = le32(d, 30);
        if (compression != 0 && compression != 3 && compression != 6)
            return false;   // run-length and embedded streams have no fixed length
        width = qint32(le32(d, 18));
        height = qint32(le32(d, 22));
        bits = le16(d, 28);
    }
    const qint64 rowBytes = (std::abs(width) * bits + 31) / 32 * 4;
    return qint64(d.size()) < qint64(le32(d, 10)) + rowBytes * std::abs(height);
}

// Walks the blocks up to the end of the picture of the given page.
bool gifIsCut(const QByteArray &d, int page)
{
    const qsizetype size = d.size();
    auto tableBytes = [](quint8 flags) { return flags & 0x80 ? qsizetype(3) << ((flags & 7) + 1) : 0; };
    if (size < 13)
        return true;
    qsizetype pos = 13 + tableBytes(quint8(d[10]));
    auto skipSubBlocks = [&] {
        while (pos < size) {
            const quint8 n = quint8(d[pos++]);
            if (n == 0)
                return true;
            pos += n;
        }
        return false;
    };
    for (int images = 0; pos < size;) {
        const quint8 block = quint8(d[pos]);
        if (block == 0x21) {
            pos += 2;
            if (!skipSubBlocks())
                return true;
        } else if (block == 0x2C) {
            if (pos + 10 > size)
                return true;
            pos += 10 + tableBytes(quint8(d[pos + 9])) + 1;
            if (!skipSubBlocks())
                return true;
            if (++images > page)
                return false;
        } else {
            return false;   // trailer, or something for the reader to judge
        }
    }
    return true;
}

bool tgaIsCut(const QByteArray &d, bool footer)
{
    if (d.size() < 18)
        return true;
    const qint64 palette = quint8(d[1]) ? qint64(le16(d, 5)) * ((quint8(d[7]) + 7) / 8) : 0;
    const qint64 pixels = qint64(le16(d, 12)) * le16(d, 14) * ((quint8(d[16]) + 7) / 8);
    return qint64(d.size()) < 18 + quint8(d[0]) + palette + pixels + (footer ? 26 : 0);
}

// The format number of a TIFF file from the compression of the given page's directory.
int tiffFormat(const QByteArray &d, int page)
{
    const qsizetype size = d.size();
    if (size < 8 || (d[0] != d[1]) || (d[0] != 'I' && d[0] != 'M'))
        return FormatTiff;
    const bool big = d[0] == 'M';
    auto u16 = [&](qsizetype at) -> quint32 {
        return big ? quint32(quint8(d[at])) << 8 | quint8(d[at + 1]) : le16(d, at);
    };
    auto u32 = [&](qsizetype at) -> quint32 { return big ? u16(at) << 16 | u16(at + 2) : le32(d, at); };
    qint64 ifd = u32(4);
    for (int p = 0; p < page && ifd > 0 && ifd + 2 <= size; ++p) {
        const qint64 next = ifd + 2 + qint64(u16(ifd)) * 12;
        ifd = next + 4 <= size ? u32(next) : 0;
    }
    if (ifd <= 0 || ifd + 2 > size)
        return FormatTiff;
    quint32 compression = 1, t4Options = 0;
    const quint32 entries = u16(ifd);
    for (quint32 i = 0; i < entries && ifd + 2 + qint64(i + 1) * 12 <= size; ++i) {
        const qsizetype at = qsizetype(ifd + 2 + qint64(i) * 12);
        const quint32 tag = u16(at), type = u16(at + 2);
        const quint32 value = type == 3 ? u16(at + 8) : u32(at + 8);   // SHORT or LONG
        if (tag == 259)
            compression = value;
        else if (tag == 292)
            t4Options = value;
    }
    switch (compression) {
    case 2: return FormatTiffCcittRle;
    case 3: return t4Options & 1 ? FormatTiffFax3TwoDim : FormatTiffFax3;
    case 4: return FormatTiffFax4;
    case 5: return FormatTiffLzw;
    case 6: case 7: return FormatTiffJpeg;
    case 8: case 32946: return FormatTiffDeflate;
    case 32773: return FormatTiffPackBits;
    default: return FormatTiff;
    }
}

const QByteArray kTgaSignature = QByteArrayLiteral("TRUEVISION-XFILE.\0");

bool readableAs(QByteArray &bytes, const QByteArray &format)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, format).canRead();
}

qint16 decodeOther(const QByteArray &data, int reduction, int page, const QByteArray &formatHint, QImage &out,
                   FileInfo &info)
{
    raiseAllocationLimit();
    QByteArray bytes = data;
    // TGA has no signature (Qt would take it for WBMP), so a file named .tga is tried as TGA first.
    // Qt reads only files with the footer of the later TGA version; older files get one added.
    bool tga = false;
    if (formatHint == "tga") {
        const bool footer = bytes.endsWith(kTgaSignature);
        tga = readableAs(bytes, formatHint);
        if (!tga && !footer) {
            QByteArray footed = bytes + QByteArray(8, '\0') + kTgaSignature;
            if ((tga = readableAs(footed, formatHint)))
                bytes = std::move(footed);
        }
        if (tga && tgaIsCut(data, footer))
            return ImxError::ReadError;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, tga ? formatHint : QByteArray());
    reader.setDecideFormatFromContent(!tga);
    const int number = readerFormatNumber(reader.format());
    if (number == FormatUnknown)
        return ImxError::Unsupported;
    if ((number == FormatBmp && bmpIsCut(data)) || (number == FormatGif && gifIsCut(data, page)))
        return ImxError::ReadError;
    const QSize size = reader.size();
    if (size.width() > ImxError::MaxSide || size.height() > ImxError::MaxSide)
        return ImxError::TooLarge;
    if (page > 0 && !reader.jumpToImage(page))
        return ImxError::InvalidArgument;
    const QImage::Format storedFormat = reader.imageFormat();
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            return ImxError::Unsupported;
        if (size.isValid() && qint64(size.width()) * size.height() > 256LL * 1024 * 1024)
            return ImxError::TooLarge;
        return ImxError::ReadError;
    }
    if (image.width() > ImxError::MaxSide || image.height() > ImxError::MaxSide)
        return ImxError::TooLarge;
    QImage working = reduce(PixelOps::toWorking(image), reduction);
    if (working.isNull())
        return ImxError::TooLarge;
    info.format = number == FormatTiff ? tiffFormat(data, page) : number;
    info.colorDepth = storedDepth(storedFormat == QImage::Format_Invalid ? image.format() : storedFormat, image);
    // Qt hands GIF frames over as true colour; the file's palette size tells its depth.
    if (number == FormatGif && data.size() > 10 && (quint8(data[10]) & 0x80))
        info.colorDepth = (quint8(data[10]) & 7) + 1;
    if (number == FormatTga && data.size() > 16)   // Qt reads every TGA as ARGB
        info.colorDepth = quint8(data[16]);
    info.storedSize = image.size();
    out = std::move(working);
    return ImxError::Ok;
}

qint16 decodeBytes(const QByteArray &data, int reduction, int page, const QByteArray &formatHint, QImage &out,
                   FileInfo &info)
{
    if (reduction < 0 || reduction > 3 || page < 0)
        return ImxError::InvalidArgument;
    if (data.isEmpty())
        return ImxError::ReadError;
    FileInfo found;
    QImage decoded;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint16 code = JpegCodec::looksLikeJpeg(bytes, std::size_t(data.size()))
                            ? decodeJpeg(data, reduction, decoded, found)
                            : decodeOther(data, reduction, page, formatHint, decoded, found);
    if (code != ImxError::Ok)
        return code;
    found.fileSize = data.size();
    info = found;
    out = std::move(decoded);
    return ImxError::Ok;
}

} // namespace

qint16 checkFileName(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')) || path.toLocal8Bit().size() >= PATH_MAX)
        return ImxError::BadFileName;
    return ImxError::Ok;
}

qint16 loadFile(const QString &path, int reduction, int page, QImage &out, FileInfo &info)
{
    if (const qint16 code = checkFileName(path))
        return code;
    if (reduction < 0 || reduction > 3 || page < 0)
        return ImxError::InvalidArgument;
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir())
        return ImxError::CantOpen;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImxError::CantOpen;
    // Read rather than map: a file cut short while mapped would kill the process.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImxError::ReadError;
    return decodeBytes(data, reduction, page, fi.suffix().toLower().toLatin1(), out, info);
}

qint16 loadData(const QByteArray &data, int reduction, int page, QImage &out, FileInfo &info)
{
    return decodeBytes(data, reduction, page, QByteArray(), out, info);
}

qint16 encode(const QImage &picture, int type, const JpegCodec::EncodeParams &params, QByteArray &out)
{
    if (picture.isNull())
        return ImxError::NoPicture;
    if (type == SaveJpeg)
        return JpegCodec::encode(picture, params, out);
    if (type != SaveLossless)
        return ImxError::Unsupported;
    const bool huge = qint64(picture.width()) * picture.height() > LosslessBmpAbovePixels;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, huge ? "bmp" : "png");
    if (!huge)
        writer.setCompression(1);
    if (!writer.write(picture))
        return ImxError::WriteError;
    out = std::move(bytes);
    return ImxError::Ok;
}

qint16 saveFile(const QImage &picture, const QString &path, int type, const JpegCodec::EncodeParams &params)
{
    if (picture.isNull())
        return ImxError::NoPicture;
    if (const qint16 code = checkFileName(path))
        return code;
    QByteArray bytes;
    if (const qint16 code = encode(picture, type, params, bytes))
        return code;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ImxError::CantCreate;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return ImxError::WriteError;
    }
    if (!file.commit())
        return ImxError::WriteError;
    return ImxError::Ok;
}

} // namespace PictureCodec
