#pragma once
#include "imaging_export.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>

// TGA reading. The format has no signature, so a file is taken for TGA only when its header is
// sound: a known image type, pixel depth and colour-map description, sides of at least 1.
// Read here: uncompressed and run-length true colour (15, 16, 24, 32 bits) and grey (8 bits), from
// either origin corner; the image-identification field and a colour map that true-colour files may
// carry are skipped. Colour-mapped pictures are TGA but unsupported.
namespace TgaCodec {

struct Header
{
    int width = 0;
    int height = 0;
    int depth = 0;               // bits per pixel as stored
    int type = 0;                // 1-3 uncompressed, 9-11 run-length
    bool topDown = false;        // first row is the top one
    bool rightToLeft = false;    // rows run from the right
    int alphaBits = 0;           // attribute bits per pixel
    qint64 pixelOffset = 0;      // where the pixel data starts
    bool readable() const;       // a kind decode() reads
};

// True and the header when the first bytes are a sound TGA header.
IMAGING_EXPORT bool readHeader(const uchar *data, std::size_t size, Header &header);

// Decodes a picture whose header readHeader() accepted: RGB32, or ARGB32 when it has alpha.
// ImxError::Unsupported for colour-mapped kinds, ReadError when the data is cut short; out is
// left unchanged on failure.
IMAGING_EXPORT qint16 decode(const QByteArray &data, const Header &header, QImage &out);

} // namespace TgaCodec
