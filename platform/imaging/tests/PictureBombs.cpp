/*
 * Builds small picture files whose headers claim far more pixels than their data takes, as PNG,
 * TIFF, GIF and JPEG. The PNG and the TIFF share one routine for a compressed run of zero rows and
 * wrap its result by hand, with a helper for each byte order, so the full picture is not held in
 * memory here. The GIF is put together byte by byte around a fixed frame of one pixel. The JPEGs
 * begin as ordinary small files, and their frame header is then given the claimed sides.
 */
#include "PictureBombs.h"

#include <random>

#include <QImage>

#include <zlib.h>

#include "JpegProbe.h"
#include "PictureFiles.h"
#include "platform/imaging/JpegCodec.h"
#include "testsupport/ImageMakers.h"

namespace PictureBombs {
namespace {

void appendBe32(QByteArray &out, quint32 v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.append(char((v >> s) & 0xFF));
}

void appendLe16(QByteArray &out, quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }

void appendLe32(QByteArray &out, quint32 v)
{
    appendLe16(out, v & 0xFFFF);
    appendLe16(out, v >> 16);
}

// A zlib stream of rows of zero bytes, compressed as they come, so the picture never exists.
QByteArray zeroRows(int rows, int rowBytes)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    // deflate only reads its input, so one row buffer serves every pass and the const_cast below
    // changes nothing.
    const QByteArray row(rowBytes, '\0');
    QByteArray out;
    char chunk[64 * 1024];
    // One pass more than there are rows: the extra one brings no input and asks deflate to finish
    // the stream.
    for (int r = 0; r <= rows; ++r) {
        const bool last = r == rows;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        // A chunk filled to the brim may mean that more output is waiting, so deflate runs again
        // until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef *>(chunk);
            z.avail_out = sizeof chunk;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

void appendPngChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    // The length counts the data alone, while the CRC at the end covers the type as well.
    appendBe32(png, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    appendBe32(png, quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

} // namespace

QByteArray oneBitPng(int side)
{
    QByteArray ihdr;
    appendBe32(ihdr, quint32(side));
    appendBe32(ihdr, quint32(side));
    ihdr.append(char(1)).append(char(0)).append(char(0)).append(char(0)).append(char(0));   // 1 bit, grey
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", ihdr);
    // Each row: its filter byte and side bits.
    appendPngChunk(png, "IDAT", zeroRows(side, 1 + (side + 7) / 8));
    appendPngChunk(png, "IEND", {});
    return png;
}

QByteArray deflateTiff(int side)
{
    const QByteArray strip = zeroRows(side, (side + 7) / 8);
    struct Entry { quint16 tag, type; quint32 value; };
    // The strip starts right after the eight header bytes, four of signature and four holding the
    // directory's offset.
    const quint32 stripAt = 8;
    const Entry entries[] = {
        {256, 4, quint32(side)}, {257, 4, quint32(side)}, {258, 3, 1}, {259, 3, 8}, {262, 3, 1},
        {273, 4, stripAt}, {277, 3, 1}, {278, 4, quint32(side)}, {279, 4, quint32(strip.size())},
    };
    QByteArray tiff("II*\0", 4);
    appendLe32(tiff, stripAt + quint32(strip.size()));   // the directory follows the strip
    tiff.append(strip);
    appendLe16(tiff, quint32(std::size(entries)));
    for (const Entry &e : entries) {
        appendLe16(tiff, e.tag);
        appendLe16(tiff, e.type);
        appendLe32(tiff, 1);
        // In little-endian order a 16-bit value fills the first two bytes of this four-byte field,
        // so both entry types can be written alike.
        appendLe32(tiff, e.value);
    }
    appendLe32(tiff, 0);
    return tiff;
}

QByteArray gif(int screenWidth, int screenHeight, int frameX, int frameY)
{
    QByteArray g("GIF89a");
    appendLe16(g, quint32(screenWidth));
    appendLe16(g, quint32(screenHeight));
    g.append(char(0x80)).append('\0').append('\0');             // a global table of two colours
    g.append(QByteArray("\0\0\0\xff\xff\xff", 6));
    g.append(char(0x2C));
    appendLe16(g, quint32(frameX));
    appendLe16(g, quint32(frameY));
    appendLe16(g, 1);
    appendLe16(g, 1);
    g.append('\0');
    // Code size 2; the codes clear, 0, end in three bits each.
    g.append(char(2)).append(QByteArray("\x02\x44\x01\x00", 4)).append(char(0x3B));
    return g;
}

QByteArray arithmeticJpeg(int width, int height, bool progressive)
{
    QImage noise(256, 256, QImage::Format_RGB32);
    // The fixed seed repeats the noise from run to run, and noise hardly compresses, so the file
    // keeps plenty of real data.
    std::mt19937 rng(28);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(int(rng() & 0xFF), int(rng() & 0xFF), int(rng() & 0xFF)));
    return JpegProbe::withSides(JpegProbe::encodeArithmetic(noise, progressive), width, height);
}

QByteArray jpeg(int width, int height, bool progressive)
{
    return JpegProbe::withSides(PictureFiles::jpegOf(TestImages::photoLike(16, 16), progressive), width, height);
}

} // namespace PictureBombs
