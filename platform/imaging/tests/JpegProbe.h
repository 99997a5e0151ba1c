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

// A JPEG of one colour in the given colour space: 1 grey (value c[0]), 4 CMYK or YCCK from
// CMYK samples c[0..3], stored as given (with libjpeg's Adobe marker, i.e. inverted ink).
QByteArray encodeRaw(int components, bool ycck, const std::array<int, 4> &c, int width = 16, int height = 16);

} // namespace JpegProbe
