#pragma once
#include <QColor>
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

// Pictures for tests, made on the spot.
namespace TestImages {

QImage flat(int w, int h, QColor c);
// Red to the right, green downwards, blue constant: every pixel differs from its neighbours.
QImage gradient(int w, int h);
QImage checkerboard(int w, int h, int cell, QColor a = Qt::black, QColor b = Qt::white);
// Four quadrants of distinct colours (top-left red, top-right green, bottom-left blue, bottom-right
// yellow), so a test can tell every turn and mirror from the corners.
QImage corners(int w, int h);
// A smooth picture with some detail, a stand-in for a photograph.
QImage photoLike(int w, int h);

// How encoded() writes: quality 0-100 (-1: the writer's default), progressive JPEG, a stored turn.
struct EncodeOptions
{
    int quality = -1;
    bool progressive = false;
    QImageIOHandler::Transformations turn = {};
};
// The picture as Qt's writer encodes it in format ("jpeg", "png", "tiff", ...); empty when Qt
// cannot write it.
QByteArray encoded(const QImage &img, const char *format, const EncodeOptions &options = {});

// True when the two colours differ by at most tol in each channel.
bool near(QRgb a, QRgb b, int tol);

} // namespace TestImages
