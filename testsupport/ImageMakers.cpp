/*
 * Computes test pictures from formulas, so equal arguments give equal pixels, and encodes them in
 * memory. Code that writes scan lines as QRgb relies on the image being Format_RGB32.
 */
#include "testsupport/ImageMakers.h"

#include <QBuffer>
#include <QImageWriter>
#include <cmath>
#include <cstdlib>

namespace TestImages {

QImage flat(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // The last column reaches exactly 255: w = 5 gives 0, 63, 127, 191, 255. A size of 1 gives
        // 0 instead of dividing by zero.
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(w > 1 ? x * 255 / (w - 1) : 0, h > 1 ? y * 255 / (h - 1) : 0, 128);
    }
    return img;
}

QImage checkerboard(int w, int h, int cell, QColor a, QColor b)
{
    QImage img(w, h, QImage::Format_RGB32);
    const QRgb ca = a.rgb(), cb = b.rgb();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // With cell 8, the pixel (8, 0) sums to 1 and takes b, (8, 8) sums to 2 and takes a. cell
        // must not be zero.
        for (int x = 0; x < w; ++x)
            line[x] = ((x / cell + y / cell) % 2) ? cb : ca;
    }
    return img;
}

QImage corners(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // With an odd size the middle belongs to the right and bottom: for w = 5, x = 2 is
            // already right.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            line[x] = bottom ? (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255)) : (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
        }
    }
    return img;
}

QImage photoLike(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            // The swings keep the channels between 27 and 227, so no clamping is needed.
            const int r = int(127 + 100 * std::sin(fx * 9.0) * std::cos(fy * 4.0));
            const int g = int(127 + 90 * std::sin((fx + fy) * 7.0));
            const int b = int(127 + 80 * std::cos(fx * 3.0 - fy * 11.0));
            line[x] = qRgb(r, g, b);
        }
    }
    return img;
}

// Alpha is not compared.
bool near(QRgb a, QRgb b, int tol)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol
        && std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QByteArray encoded(const QImage &img, const char *format, const EncodeOptions &options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(options.quality);
    writer.setProgressiveScanWrite(options.progressive);
    writer.setTransformation(options.turn);
    // Drops whatever was partly written before the failure.
    if (!writer.write(img))
        return {};
    return bytes;
}

} // namespace TestImages
