/*
 * Reads TGA pictures in two steps: readHeader() checks the fixed-size header and works out where
 * the pixels begin, and decode() turns the stored pixels into 32-bit ones. The Header is all that
 * passes between them, and decode() relies on its sides being at least 1 and its depth fitting its
 * type. Plain and run-length data both feed pixels in file order to one writer, which alone tracks
 * the position and the origin corner.
 */
#include "platform/imaging/TgaCodec.h"

#include <algorithm>

#include "platform/imaging/ImxErrors.h"

namespace TgaCodec {
namespace {

constexpr std::size_t kHeaderSize = 18;

quint32 le16(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8; }

// The top three bits are repeated at the bottom so that the full range is reached: 0 stays 0, 16
// gives 132 and 31 gives 255.
quint8 expand5(quint32 v) { return quint8((v << 3) | (v >> 2)); }

// One stored pixel as 0xAARRGGBB.
QRgb pixelAt(const uchar *p, int bytes, bool alpha)
{
    switch (bytes) {
    case 1:
        return qRgb(p[0], p[0], p[0]);
    case 2: {
        const quint32 v = le16(p);
        return qRgba(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31),
                     !alpha || (v & 0x8000) ? 255 : 0);
    }
    case 3:
        return qRgb(p[2], p[1], p[0]);
    default:
        return qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
    }
}

} // namespace

bool Header::readable() const
{
    // Types 1 and 9 pass readHeader() but stop here, as does the type 0 of a Header that was never
    // filled.
    return type == 2 || type == 3 || type == 10 || type == 11;
}

bool readHeader(const uchar *d, std::size_t size, Header &header)
{
    if (!d || size < kHeaderSize)
        return false;
    const int mapType = d[1], type = d[2], depth = d[16], descriptor = d[17];
    const int mapLength = int(le16(d + 5)), mapBits = d[7];
    const bool colourMapped = type == 1 || type == 9, grey = type == 3 || type == 11;
    const bool trueColour = type == 2 || type == 10;
    if (!colourMapped && !grey && !trueColour)
        return false;
    if (mapType > 1 || (colourMapped && mapType != 1) || (descriptor & 0xc0))
        return false;
    if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
        return false;
    if ((trueColour && depth != 15 && depth != 16 && depth != 24 && depth != 32) || (grey && depth != 8)
        || (colourMapped && depth != 8 && depth != 16))
        return false;
    Header h;
    h.width = int(le16(d + 12));
    h.height = int(le16(d + 14));
    if (h.width < 1 || h.height < 1)
        return false;
    h.depth = depth;
    h.type = type;
    h.topDown = descriptor & 0x20;
    h.rightToLeft = descriptor & 0x10;
    h.alphaBits = descriptor & 0x0f;
    // Map entries take whole bytes: a 10-byte identification field and 256 entries of 15 bits give
    // 18 + 10 + 256 * 2 = 540.
    h.pixelOffset = qint64(kHeaderSize) + d[0] + (mapType == 1 ? qint64(mapLength) * ((mapBits + 7) / 8) : 0);
    header = h;
    return true;
}

qint16 decode(const QByteArray &data, const Header &h, QImage &out)
{
    if (!h.readable())
        return ImxError::Unsupported;
    const int bytes = (h.depth + 7) / 8;
    const bool alpha = h.alphaBits > 0 && (h.depth == 16 || h.depth == 32);
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qint64 size = data.size();
    const qint64 count = qint64(h.width) * h.height;
    if (h.pixelOffset > size)
        return ImxError::ReadError;
    // Plain data has a known length, so this one test covers every read in its loop; run-length
    // data has to be tested packet by packet.
    if (h.type < 9 && size - h.pixelOffset < count * bytes)
        return ImxError::ReadError;

    QImage image(h.width, h.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return ImxError::TooLarge;
    // Pixels come row after row from the origin corner; place each where the descriptor says.
    qint64 at = h.pixelOffset;
    int x = 0, row = 0;
    QRgb *line = nullptr;
    auto put = [&](QRgb value) {
        if (x == 0)
            line = reinterpret_cast<QRgb *>(image.scanLine(h.topDown ? row : h.height - 1 - row));
        line[h.rightToLeft ? h.width - 1 - x : x] = value;
        if (++x == h.width) {
            x = 0;
            ++row;
        }
    };
    if (h.type < 9) {
        for (qint64 i = 0; i < count; ++i, at += bytes)
            put(pixelAt(p + at, bytes, alpha));
    } else {
        // Run-length packets: a count byte (top bit: repeat one pixel), then the pixel or pixels.
        // Packets may run across rows.
        for (qint64 done = 0; done < count;) {
            if (at >= size)
                return ImxError::ReadError;
            const int packet = p[at++];
            // Count byte 0x85 means one pixel repeated 6 times. Cutting n to the pixels still
            // missing keeps an overlong last packet from writing past the image.
            const qint64 n = std::min<qint64>((packet & 0x7f) + 1, count - done);
            const bool repeat = packet & 0x80;
            if (size - at < (repeat ? bytes : n * bytes))
                return ImxError::ReadError;
            if (repeat) {
                const QRgb value = pixelAt(p + at, bytes, alpha);
                at += bytes;
                for (qint64 i = 0; i < n; ++i)
                    put(value);
            } else {
                for (qint64 i = 0; i < n; ++i, at += bytes)
                    put(pixelAt(p + at, bytes, alpha));
            }
            done += n;
        }
    }
    out = std::move(image);
    return ImxError::Ok;
}

} // namespace TgaCodec
