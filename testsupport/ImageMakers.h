#pragma once
#include <QColor>
#include <QImage>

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

// True when the two colours differ by at most tol in each channel.
bool near(QRgb a, QRgb b, int tol);

} // namespace TestImages
