/*
 * Loads, probes and saves pictures. Bytes that start like a JPEG go to JpegCodec; the others go to
 * a Qt reader chosen by content, and what Qt does not claim is tried as TGA. The sides and the
 * peak memory are judged from the header before pixels are decoded, then the picture is reduced,
 * converted to sRGB and turned upright, in that order. Loading builds its results in locals and
 * hands them over on success, so a failed load leaves the caller's picture and info as they were.
 * Saving encodes to memory first and replaces the file afterwards.
 */
#include "platform/imaging/PictureCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/imaging/ExifOrientation.h"
#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/PixelOps.h"
#include "platform/imaging/TgaCodec.h"

namespace PictureCodec {
namespace {

struct ReaderFormat
{
    const char *name;
    int number;
};

// Matched against QImageReader::format(), so the names are in lower case. A format that Qt reads
// but that is absent here comes out as FormatUnknown and is then tried as TGA.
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

// The format number of the bytes a reader looks at, told by their content. Qt takes a TGA of the
// usual kind (true colour, no colour map) for an icon directory with no icons; such a directory
// is no icon file.
int contentFormat(QImageReader &reader, const QByteArray &head)
{
    // The content decides, so a file with the wrong extension still gets the right reader.
    reader.setDecideFormatFromContent(true);
    // Pixels must come as stored: finish turns them itself, and a reader that had turned them
    // already would have them turned twice.
    reader.setAutoTransform(false);
    const int number = readerFormatNumber(reader.format());
    // Bytes 4 and 5 hold the icon count, low byte first; their OR is 0 only when both are 0.
    if (number == FormatIco && (head.size() < 6 || (quint8(head[4]) | quint8(head[5])) == 0))
        return FormatUnknown;
    return number;
}

bool readTgaHeader(const QByteArray &bytes, TgaCodec::Header &header)
{
    return TgaCodec::readHeader(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()), header);
}

// image: the decoded picture, or null when only the header was read.
int storedDepth(QImage::Format format, const QImage &image)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8: {
        if (image.isNull())
            return 8;
        // The count is rounded up to a depth of 1, 4 or 8 bits: 2 colours give 1, 3 to 16 give 4,
        // and 17 give 8.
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
        // With only the header at hand the pixel format has to tell. Formats without alpha are
        // capped at 24, so a 64-bit format with an unused fourth channel counts as 24 and a 16-bit
        // one stays 16.
        if (image.isNull()) {
            const QPixelFormat pixels = QImage::toPixelFormat(format);
            return pixels.alphaUsage() == QPixelFormat::UsesAlpha ? 32 : qMin(24, int(pixels.bitsPerPixel()));
        }
        return image.hasAlphaChannel() ? 32 : qMin(24, image.depth());
    }
}

// Rounds up, so a side of at least 1 stays at least 1: 1001 at reduction 2 is (1001 + 3) >> 2 =
// 251.
int reducedSide(int side, int reduction) { return (side + (1 << reduction) - 1) >> reduction; }

QImage reduce(const QImage &image, int reduction)
{
    if (reduction == 0)
        return image;
    return PixelOps::resample(image, reducedSide(image.width(), reduction), reducedSide(image.height(), reduction));
}

// The peak bytes of a load that decodes at full size: the reader's picture of depth bits per
// pixel with its RGB32 working copy (none when the reader gives RGB32 already), then the working
// copy with the reduced picture, then the picture that is turned with its turned copy.
qint64 fullDecodeBytes(QSize stored, int depth, bool readerGivesWorking, int reduction, int orientation)
{
    // Example: 4000 x 3000 at 24 bits, reduction 1, a quarter turn. Read is 36,000,000 bytes,
    // working 48,000,000, reduced 12,000,000, so the three stages hold 84, 60 and 24 million and
    // the answer is 84,000,000. The sides are widened to 64 bits because the products can pass the
    // range of int.
    const qint64 w = stored.width(), h = stored.height();
    const qint64 working = w * h * 4;
    // A row is rounded up to whole bytes: 10 pixels of 1 bit take 2.
    const qint64 read = readerGivesWorking ? 0 : (w * depth + 7) / 8 * h;
    const qint64 reduced = reduction ? qint64(reducedSide(int(w), reduction)) * reducedSide(int(h), reduction) * 4 : 0;
    const qint64 turned = reduction ? reduced : working;
    return std::max({read + working, working + reduced,
                     turned + (ExifOrientation::swapsSides(orientation) ? turned : 0)});
}

// A side of exactly MaxSide is still accepted.
bool overSideLimit(QSize size) { return size.width() > ImxError::MaxSide || size.height() > ImxError::MaxSide; }

QSize upright(QSize stored, int orientation)
{
    return ExifOrientation::swapsSides(orientation) ? stored.transposed() : stored;
}

// The reduced, converted and upright picture from a full-size working one, which is worked on in
// place when it is not shared.
QImage finish(QImage working, int reduction, const QColorSpace &space, int orientation)
{
    // Moving rather than copying leaves picture the only holder here, so the steps below can work
    // in place instead of copying the pixels.
    QImage picture = reduction ? reduce(working, reduction) : std::move(working);
    // Lets the full-size pixels go before the turn makes its copy; fullDecodeBytes counts on the
    // two not being held together.
    working = QImage();
    // A null picture means the reduction failed; decodeOther reports it as TooLarge.
    if (picture.isNull())
        return picture;
    PixelOps::convertToSrgb(picture, space);
    return PixelOps::upright(std::move(picture), orientation);
}

int jpegFormat(const JpegCodec::Info &jinfo)
{
    return jinfo.exif ? (jinfo.progressive ? FormatExifJpegProgressive : FormatExifJpeg)
                      : (jinfo.progressive ? FormatJpegProgressive : FormatJpeg);
}

void fillJpegInfo(const JpegCodec::Info &jinfo, FileInfo &info)
{
    info.format = jpegFormat(jinfo);
    // 8 bits for each component: grey 8, colour 24, CMYK 32.
    info.colorDepth = jinfo.components * 8;
    // JpegCodec gives these sides already swapped for a quarter turn, so upright must not be
    // applied to them again.
    info.storedSize = QSize(jinfo.width, jinfo.height);
    info.orientation = jinfo.orientation;
}

qint16 decodeJpeg(const QByteArray &data, int reduction, qint64 budget, QImage &out, FileInfo &info)
{
    JpegCodec::Info jinfo;
    QImage decoded;
    const qint16 code = JpegCodec::decode(reinterpret_cast<const uchar *>(data.constData()),
                                          std::size_t(data.size()), reduction, decoded, &jinfo, budget);
    if (code != 0)
        return code;
    fillJpegInfo(jinfo, info);
    out = std::move(decoded);
    return ImxError::Ok;
}

// Reads low byte first: 2C 01 gives 300. The bounds are not checked, so callers make sure that at
// + 1 (at + 3 for le32) lies inside the data. The quint8 casts keep bytes from 0x80 up from being
// sign-extended.
quint32 le16(const QByteArray &d, qsizetype at) { return quint8(d[at]) | quint32(quint8(d[at + 1])) << 8; }
quint32 le32(const QByteArray &d, qsizetype at) { return le16(d, at) | le16(d, at + 2) << 16; }

// Qt's readers fill the rows missing from a cut-off BMP or GIF and report success; these checks
// find such files from their headers, so that they are damaged data and not a picture.
bool bmpIsCut(const QByteArray &d)
{
    // The 14-byte file header and the shortest picture header, 12 bytes, make 26; the reads of the
    // short form end at byte 25.
    if (d.size() < 26)
        return true;
    const quint32 headerSize = le32(d, 14);
    qint64 width, height, bits;
    if (headerSize == 12) {
        width = le16(d, 18);
        height = le16(d, 20);
        bits = le16(d, 24);
    } else {
        // The compression field read next takes bytes 30 to 33.
        if (d.size() < 34)
            return true;
        const quint32 compression = le32(d, 30);
        if (compression != 0 && compression != 3 && compression != 6)
            return false;   // run-length and embedded streams have no fixed length
        // Signed here, unlike in the 12-byte header: a negative height marks rows stored from the
        // top down, and its absolute value counts them.
        width = qint32(le32(d, 18));
        height = qint32(le32(d, 22));
        bits = le16(d, 28);
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, 16 bytes.
    const qint64 rowBytes = (std::abs(width) * bits + 31) / 32 * 4;
    // The field at byte 10 is the offset of the pixels, so palettes and gaps before them are
    // counted too.
    return qint64(d.size()) < qint64(le32(d, 10)) + rowBytes * std::abs(height);
}

// The top bit says that a table follows, and the low three bits n give 2^(n+1) colours of 3 bytes:
// 0x80 gives 6 bytes, 0x87 gives 768, and 0x07 gives none.
qsizetype gifTableBytes(quint8 flags) { return flags & 0x80 ? qsizetype(3) << ((flags & 7) + 1) : 0; }

// Walks the blocks up to the end of the picture of the given page.
bool gifIsCut(const QByteArray &d, int page)
{
    const qsizetype size = d.size();
    // The 6-byte signature and the 7-byte screen descriptor come first; the global colour table,
    // if there is one, starts at byte 13.
    if (size < 13)
        return true;
    qsizetype pos = 13 + gifTableBytes(quint8(d[10]));
    // Steps over chunks that each start with their length, up to the one of length 0. False means
    // the data ended first; pos may then lie past the end.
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
            // Passes the introducer and the label; what follows is a chain of sub-blocks for each
            // kind of extension.
            pos += 2;
            if (!skipSubBlocks())
                return true;
        } else if (block == 0x2C) {
            if (pos + 10 > size)
                return true;
            // The 10-byte image descriptor, its local colour table, and the one byte of code size
            // before the compressed data.
            pos += 10 + gifTableBytes(quint8(d[pos + 9])) + 1;
            if (!skipSubBlocks())
                return true;
            // Counts pictures that are whole, so page 0 is settled by the first one. Damage after
            // the wanted page does not matter, but the earlier frames have to be complete.
            if (++images > page)
                return false;
        } else {
            return false;   // trailer, or something for the reader to judge
        }
    }
    // The data ended between blocks before the wanted picture was reached.
    return true;
}

// The canvas Qt's GIF reader paints every frame on: the logical screen, or where a side of it is
// 0, the first frame's extent on that side. The reader's own size is only the first frame's.
QSize gifCanvas(const QByteArray &d)
{
    if (d.size() < 13)
        return {};
    // The logical screen's width and height; with both above 0 the blocks need not be walked.
    QSize canvas(int(le16(d, 6)), int(le16(d, 8)));
    if (canvas.width() > 0 && canvas.height() > 0)
        return canvas;
    const qsizetype size = d.size();
    qsizetype pos = 13 + gifTableBytes(quint8(d[10]));
    // Passes the extensions before the first frame; the step after the inner loop goes over the
    // zero byte that ends each.
    while (pos + 10 <= size && quint8(d[pos]) == 0x21) {
        pos += 2;
        while (pos < size && quint8(d[pos]) != 0)
            pos += 1 + quint8(d[pos]);
        ++pos;
    }
    // The invalid size makes readReaderHeader fall back on the reader's own. This also happens
    // when the first frame lies beyond the head that readHeader passes in.
    if (pos + 10 > size || quint8(d[pos]) != 0x2C)
        return {};
    // Offset plus extent: a frame at left 10 that is 300 wide needs a canvas 310 wide.
    if (canvas.width() <= 0)
        canvas.setWidth(int(le16(d, pos + 1) + le16(d, pos + 5)));
    if (canvas.height() <= 0)
        canvas.setHeight(int(le16(d, pos + 3) + le16(d, pos + 7)));
    return canvas;
}

// The format number of a TIFF file from the compression of the given page's directory.
int tiffFormat(QIODevice &device, int page)
{
    // A failed seek gives no bytes and a read near the end may give fewer than n, so the size is
    // checked before the bytes are used.
    auto bytesAt = [&](qint64 at, int n) { return device.seek(at) ? device.read(n) : QByteArray(); };
    const QByteArray head = bytesAt(0, 8);
    // The file opens with its byte order twice, II for low byte first or MM for high byte first.
    if (head.size() < 8 || head[0] != head[1] || (head[0] != 'I' && head[0] != 'M'))
        return FormatTiff;
    const bool big = head[0] == 'M';
    auto u16 = [&](const QByteArray &b, qsizetype at) -> quint32 {
        return big ? quint32(quint8(b[at])) << 8 | quint8(b[at + 1]) : le16(b, at);
    };
    auto u32 = [&](const QByteArray &b, qsizetype at) -> quint32 {
        return big ? u16(b, at) << 16 | u16(b, at + 2) : le32(b, at);
    };
    qint64 ifd = u32(head, 4);
    QByteArray count;
    // Follows the chain of directories: a 2-byte entry count, 12 bytes for each entry, then the
    // 4-byte offset of the next directory, 0 at the end. The loop makes at most page + 1 turns, so
    // a chain that loops back on itself still ends, provided page is not negative, which the
    // callers check.
    for (int p = 0;; ++p) {
        count = ifd > 0 ? bytesAt(ifd, 2) : QByteArray();
        if (count.size() < 2)
            return FormatTiff;
        if (p == page)
            break;
        const QByteArray next = bytesAt(ifd + 2 + qint64(u16(count, 0)) * 12, 4);
        if (next.size() < 4)
            return FormatTiff;
        ifd = u32(next, 0);
    }
    const QByteArray entries = bytesAt(ifd + 2, int(u16(count, 0)) * 12);
    // These stand when the tags are absent; compression 1 leads to plain FormatTiff.
    quint32 compression = 1, t4Options = 0;
    // Only whole entries are looked at, so a directory cut short is used as far as it goes.
    for (qsizetype at = 0; at + 12 <= entries.size(); at += 12) {
        const quint32 tag = u16(entries, at), type = u16(entries, at + 2);
        // A SHORT fills the first two bytes of the 4-byte value field. Read as a LONG in a
        // high-byte-first file, compression 5 would come out as 5 << 16 = 327680.
        const quint32 value = type == 3 ? u16(entries, at + 8) : u32(entries, at + 8);   // SHORT or LONG
        if (tag == 259)
            compression = value;
        else if (tag == 292)
            t4Options = value;
    }
    switch (compression) {
    case 2: return FormatTiffCcittRle;
    // The lowest bit of the T4 options marks two-dimensional coding.
    case 3: return t4Options & 1 ? FormatTiffFax3TwoDim : FormatTiffFax3;
    case 4: return FormatTiffFax4;
    case 5: return FormatTiffLzw;
    case 6: case 7: return FormatTiffJpeg;
    case 8: case 32946: return FormatTiffDeflate;
    case 32773: return FormatTiffPackBits;
    default: return FormatTiff;
    }
}

// Turns Qt's transformation into the Exif number 1 to 8 that ExifOrientation and PixelOps::upright
// work with; a quarter turn clockwise is 6, and no transformation is 1.
int orientationOf(QImageIOHandler::Transformations t)
{
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

// What a Qt reader tells of the page before decoding it.
struct ReaderHeader
{
    int number = FormatUnknown;
    QSize stored;                                  // as stored, before the orientation
    QImage::Format format = QImage::Format_Invalid;
    int orientation = 1;
};

// head: the file's first bytes (all of it for a memory block), for what the reader does not tell.
qint16 readReaderHeader(QImageReader &reader, int number, const QByteArray &head, int page, ReaderHeader &h)
{
    // Comes before the questions below, because the reader answers them for the page it stands on.
    if (page > 0 && !reader.jumpToImage(page))
        return ImxError::InvalidArgument;
    h.number = number;
    h.stored = number == FormatGif ? gifCanvas(head) : reader.size();
    // Reached with an invalid size when gifCanvas could not tell the canvas.
    if (!h.stored.isValid())
        h.stored = reader.size();
    if (!h.stored.isValid() || h.stored.isEmpty())
        return ImxError::ReadError;
    // May stay Format_Invalid when the reader does not tell; the users of the header then assume
    // 32 bits or look at the decoded picture.
    h.format = reader.imageFormat();
    h.orientation = orientationOf(reader.transformation());
    return ImxError::Ok;
}

// For a GIF with a global colour table the low three flag bits plus 1 are the depth: 7 means 256
// colours, so 8.
int readerDepth(const ReaderHeader &h, const QByteArray &head, const QImage &image)
{
    // Qt hands GIF frames over as true colour; the file's palette size tells its depth.
    if (h.number == FormatGif && head.size() > 10 && (quint8(head[10]) & 0x80))
        return (quint8(head[10]) & 7) + 1;
    return storedDepth(h.format == QImage::Format_Invalid ? image.format() : h.format, image);
}

// Rounds up, so that Qt's limit is not below the budget: 1,500,000 bytes give 2. A limit of 0
// would switch Qt's check off, but decodeOther has by then refused a budget too small for even one
// pixel, so at least 1 comes out.
qint64 megabytesFor(qint64 bytes) { return std::min<qint64>(INT_MAX, (bytes + (1 << 20) - 1) >> 20); }

qint16 decodeTga(const QByteArray &data, const TgaCodec::Header &header, int reduction, qint64 budget,
                 QImage &out, FileInfo &info)
{
    // The header is sound, but of a kind the decoder does not take.
    if (!header.readable())
        return ImxError::Unsupported;
    const QSize stored(header.width, header.height);
    if (overSideLimit(stored))
        return ImxError::TooLarge;
    // A 1000 x 1000 picture with alpha counts 4,000,000 bytes as decoded and as many for its
    // working copy; without alpha there is no second copy. Orientation 1 adds no turned copy.
    if (fullDecodeBytes(stored, 32, header.alphaBits == 0, reduction, 1) > budget)
        return ImxError::TooLarge;
    QImage image;
    if (const qint16 code = TgaCodec::decode(data, header, image))
        return code;
    const QImage picture = reduce(PixelOps::toWorking(image), reduction);
    if (picture.isNull())
        return ImxError::TooLarge;
    info.format = FormatTga;
    info.colorDepth = header.depth;
    info.storedSize = stored;
    info.orientation = 1;
    out = picture;
    return ImxError::Ok;
}

qint16 decodeOther(const QByteArray &data, int reduction, int page, qint64 budget, QImage &out, FileInfo &info)
{
    // QBuffer needs a non-const array. This copy shares the bytes of data and is only read, so
    // nothing is duplicated.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const int number = contentFormat(reader, data);
    // TGA has no signature: it is what a sound TGA header says when no other format claims the bytes.
    if (number == FormatUnknown || number == FormatTga) {
        TgaCodec::Header tga;
        if (!readTgaHeader(data, tga))
            return ImxError::Unsupported;
        return decodeTga(data, tga, reduction, budget, out, info);
    }
    // For a GIF the check reaches only as far as the asked page, so a file cut later still gives
    // its earlier frames.
    if ((number == FormatBmp && bmpIsCut(data)) || (number == FormatGif && gifIsCut(data, page)))
        return ImxError::ReadError;
    ReaderHeader h;
    if (const qint16 code = readReaderHeader(reader, number, data, page, h))
        return code;
    // An untold format is counted at 32 bits a pixel.
    const int readDepth = h.format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(h.format).bitsPerPixel();
    // Judged from the header, before the reader allocates the pixels.
    if (overSideLimit(h.stored)
        || fullDecodeBytes(h.stored, readDepth, h.format == QImage::Format_RGB32, reduction, h.orientation) > budget)
        return ImxError::TooLarge;
    // Qt's limit is one for the process; loads run on the user-interface thread, one at a time.
    QImageReader::setAllocationLimit(int(megabytesFor(budget)));
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            return ImxError::Unsupported;
        return ImxError::ReadError;
    }
    // The decoded picture can differ in size from what the header told, so the limit is checked
    // again.
    if (overSideLimit(image.size()))
        return ImxError::TooLarge;
    // Depth, colour space and size are taken now, because image is let go before finish runs.
    const int depth = readerDepth(h, data, image);
    const QColorSpace space = image.colorSpace();
    const QSize decoded = image.size();
    QImage working = PixelOps::toWorking(image);
    // Gives up this hold on the pixels, so that finish can work in place if working shares them.
    image = QImage();
    const QImage picture = finish(std::move(working), reduction, space, h.orientation);
    if (picture.isNull())
        return ImxError::TooLarge;
    // tiffFormat moves the position in buffer, so it runs after the reader has finished with it.
    info.format = number == FormatTiff ? tiffFormat(buffer, page) : number;
    info.colorDepth = depth;
    info.storedSize = upright(decoded, h.orientation);
    info.orientation = h.orientation;
    out = picture;
    return ImxError::Ok;
}

qint16 decodeBytes(const QByteArray &data, int reduction, int page, qint64 budget, QImage &out, FileInfo &info)
{
    if (reduction < 0 || reduction > 3 || page < 0)
        return ImxError::InvalidArgument;
    if (data.isEmpty())
        return ImxError::ReadError;
    FileInfo found;
    QImage decoded;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // A JPEG holds one picture here: page is not passed on, and a page above 0 gives the same
    // result as page 0.
    const qint16 code = JpegCodec::looksLikeJpeg(bytes, std::size_t(data.size()))
                            ? decodeJpeg(data, reduction, budget, decoded, found)
                            : decodeOther(data, reduction, page, budget, decoded, found);
    if (code != ImxError::Ok)
        return code;
    found.fileSize = data.size();
    info = found;
    out = std::move(decoded);
    return ImxError::Ok;
}

qint16 openForReading(const QString &path, RegularFile::Reader &file)
{
    if (const qint16 code = checkFileName(path))
        return code;
    file = RegularFile::Reader(path);
    return file.isOpen() ? ImxError::Ok : ImxError::CantOpen;
}

} // namespace

// The name must fit the system's calls: a null character would end it early, and the length counts
// in bytes of the local encoding, not characters. PATH_MAX includes the closing zero, so with 4096
// the longest name accepted has 4095 bytes.
qint16 checkFileName(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')) || path.toLocal8Bit().size() >= PATH_MAX)
        return ImxError::BadFileName;
    return ImxError::Ok;
}

qint16 loadFile(const QString &path, int reduction, int page, QImage &out, FileInfo &info, qint64 budget)
{
    if (const qint16 code = checkFileName(path))
        return code;
    // Checked here as well as in decodeBytes, so that a bad argument is reported before the file
    // is opened and read.
    if (reduction < 0 || reduction > 3 || page < 0)
        return ImxError::InvalidArgument;
    RegularFile::Reader file;
    if (const qint16 code = openForReading(path, file))
        return code;
    // The file is held whole while it is decoded: one larger than the budget can't be loaded.
    if (file.size() > budget)
        return ImxError::TooLarge;
    // Read rather than map: a file cut short while mapped would kill the process.
    QByteArray data;
    // The budget is passed in again because the file can grow after its size was asked.
    if (!file.readAll(data, budget))
        return ImxError::ReadError;
    return decodeBytes(data, reduction, page, budget, out, info);
}

qint16 loadData(const QByteArray &data, int reduction, int page, QImage &out, FileInfo &info, qint64 budget)
{
    return decodeBytes(data, reduction, page, budget, out, info);
}

qint16 readHeader(const QString &path, int page, FileInfo &info)
{
    if (page < 0)
        return ImxError::InvalidArgument;
    RegularFile::Reader opened;
    if (const qint16 code = openForReading(path, opened))
        return code;
    // Enough for the signatures, and mostly for the blocks of a GIF before its first frame.
    const QByteArray head = opened.readHead(64 << 10);
    const std::unique_ptr<QIODevice> device = opened.device();
    QIODevice &file = *device;
    if (head.isEmpty())
        return ImxError::ReadError;
    FileInfo found;
    found.fileSize = opened.size();
    // Only the signature is judged from head. readInfo reads from the device's current position,
    // so nothing may be read from the device before it; the frame header may lie far beyond head.
    if (JpegCodec::looksLikeJpeg(reinterpret_cast<const uchar *>(head.constData()), std::size_t(head.size()))) {
        JpegCodec::Info jinfo;
        if (const qint16 code = JpegCodec::readInfo(file, jinfo))
            return code;
        fillJpegInfo(jinfo, found);
        info = found;
        return ImxError::Ok;
    }
    QImageReader reader(&file);
    const int number = contentFormat(reader, head);
    if (number == FormatUnknown || number == FormatTga) {
        TgaCodec::Header tga;
        if (!readTgaHeader(head, tga) || !tga.readable())
            return ImxError::Unsupported;
        found.format = FormatTga;
        found.colorDepth = tga.depth;
        found.storedSize = QSize(tga.width, tga.height);
        info = found;
        return ImxError::Ok;
    }
    ReaderHeader h;
    if (const qint16 code = readReaderHeader(reader, number, head, page, h))
        return code;
    if (number == FormatTiff) {
        // A device of its own, so that the seeks do not move the one the reader holds.
        const std::unique_ptr<QIODevice> again = opened.device();
        found.format = tiffFormat(*again, page);
    } else {
        found.format = number;
    }
    // No picture is decoded, so an indexed format gives 8 here, where loading a file of 16 colours
    // may give 4.
    found.colorDepth = readerDepth(h, head, QImage());
    found.storedSize = upright(h.stored, h.orientation);
    found.orientation = h.orientation;
    info = found;
    return ImxError::Ok;
}

qint16 encodeAndLoad(const QImage &picture, int type, const JpegCodec::EncodeParams &params, QByteArray &out,
                     QImage &loaded, FileInfo &info, qint64 budget)
{
    // A null picture takes this way for JPEG too, so that encode answers NoPicture.
    if (type != SaveJpeg || picture.isNull()) {
        QByteArray bytes;
        if (const qint16 code = encode(picture, type, params, bytes))
            return code;
        // out is set only after this succeeds, so a failure in either step leaves out, loaded and
        // info unchanged.
        if (const qint16 code = loadData(bytes, 0, 0, loaded, info, budget))
            return code;
        out = std::move(bytes);
        return ImxError::Ok;
    }
    JpegCodec::Info jinfo;
    if (const qint16 code = JpegCodec::encodeAndDecode(picture, params, out, loaded, &jinfo, budget))
        return code;
    FileInfo found;
    fillJpegInfo(jinfo, found);
    found.fileSize = out.size();
    info = found;
    return ImxError::Ok;
}

qint16 encode(const QImage &picture, int type, const JpegCodec::EncodeParams &params, QByteArray &out)
{
    if (picture.isNull())
        return ImxError::NoPicture;
    if (type == SaveJpeg)
        return JpegCodec::encode(picture, params, out);
    if (type != SaveLossless)
        return ImxError::Unsupported;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than an int holds.
    const bool huge = qint64(picture.width()) * picture.height() > LosslessBmpAbovePixels;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, huge ? "bmp" : "png");
    // A low level trades a larger file for speed; the pixels are lossless at each level.
    if (!huge)
        writer.setCompression(1);
    if (!writer.write(picture))
        return ImxError::WriteError;
    out = std::move(bytes);
    return ImxError::Ok;
}

qint16 saveFile(const QImage &picture, const QString &path, int type, const JpegCodec::EncodeParams &params,
               int *systemError)
{
    // Cleared first, so that 0 tells the caller that a failure did not come from the system.
    if (systemError)
        *systemError = 0;
    // The cheap checks come before the encoding. saveEncoded checks the name again because it is
    // also called by itself.
    if (picture.isNull())
        return ImxError::NoPicture;
    if (const qint16 code = checkFileName(path))
        return code;
    QByteArray bytes;
    if (const qint16 code = encode(picture, type, params, bytes))
        return code;
    return saveEncoded(bytes, path, systemError);
}

qint16 saveEncoded(const QByteArray &bytes, const QString &path, int *systemError)
{
    if (systemError)
        *systemError = 0;
    if (const qint16 code = checkFileName(path))
        return code;
    // r.error is an errno value, 0 on success.
    const AtomicFile::Result r = AtomicFile::replace(path, bytes);
    if (!r.error)
        return ImxError::Ok;
    if (systemError)
        *systemError = r.error;
    // A path within PATH_MAX can still have one component too long for the file system, such as
    // 300 bytes where 255 are allowed. The system's code is handed over as well.
    if (r.error == ENAMETOOLONG)
        return ImxError::BadFileName;
    // r.writing separates a failure while writing the bytes from one in creating the file.
    return r.writing ? ImxError::WriteError : ImxError::CantCreate;
}

} // namespace PictureCodec
