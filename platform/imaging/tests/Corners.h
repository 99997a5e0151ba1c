#pragma once
#include <QImage>

#include <array>

// The quadrant colours of TestImages::corners, and the colours found near the four corners of a
// picture (top-left, top-right, bottom-left, bottom-right), so a test can tell every turn and mirror.
namespace Corners {

inline const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
                  kYellow = qRgb(255, 255, 0);

inline std::array<QRgb, 4> colours(const QImage &img)
{
    const int r = img.width() - 3, b = img.height() - 3;
    return {img.pixel(2, 2), img.pixel(r, 2), img.pixel(2, b), img.pixel(r, b)};
}

} // namespace Corners
