#pragma once
#include <QByteArray>
#include <QImage>

#include <array>
#include <vector>

// libjpeg used directly, so the tests can check what the codec wrote and feed it pictures in
// colour spaces the program never writes itself.
namespace JpegProbe {

struct Header
{
    bool ok = false;
    int width = 0, height = 0, components = 0;
    int samp[3][2] = {};                       // h, v per component
    bool progressive = false;
    std::array<quint16, 64> quant[2] = {};     // natural order
};

Header read(const QByteArray &jpeg);

// A JPEG of one colour in the given colour space: 1 grey (value c[0]), 3 RGB (c[0..2]), 4 CMYK or
// YCCK from CMYK samples c[0..3], stored as given (with libjpeg's Adobe marker, i.e. inverted ink).
// Written row by row, so large pictures cost no memory.
QByteArray encodeRaw(int components, bool ycck, const std::array<int, 4> &c, int width = 16, int height = 16);

// The picture arithmetic-coded (which the program never writes), sequential or progressive.
QByteArray encodeArithmetic(const QImage &img, bool progressive);

// The picture as baseline YCbCr with the luminance sampled lumH x lumV against the chroma (1 x 1:
// 4:4:4, 2 x 1: 4:2:2, 2 x 2: 4:2:0), or as grey for lumH 0; a restart marker every restartRows
// rows of MCUs (0: none).
QByteArray encodeSampled(const QImage &img, int lumH, int lumV, int restartRows);
// As encodeSampled, in libjpeg's simple progression of scans.
QByteArray encodeProgressive(const QImage &img, int lumH, int lumV, int restartRows = 0);

// The JPEG with a segment (marker 0xE0-0xEF, 0xFE ...) inserted right after its SOI.
QByteArray withSegment(const QByteArray &jpeg, int marker, const QByteArray &payload);

// An Exif APP1 payload whose first directory holds only the orientation.
QByteArray exifPayload(int orientation, bool bigEndian = true);

// The JPEG with the frame header's sides replaced.
QByteArray withSides(QByteArray jpeg, int width, int height);

} // namespace JpegProbe
