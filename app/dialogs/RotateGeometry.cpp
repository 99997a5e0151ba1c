/*
 * Does the arithmetic for rotating a picture in a viewport: the angle of a point, the room a
 * turned rectangle needs, the zoom that makes it fit, and the turned corners. FitImageToViewport
 * relies on RotatedExtents; nothing is kept between calls. Angles passed in or returned are
 * radians.
 */
#include "app/dialogs/RotateGeometry.h"

#include <algorithm>
#include <cmath>

namespace RotateGeometry {

// Gives 0 up to just under a full turn. The axes are handled apart to avoid dividing by 0;
// elsewhere the quadrant corrects a, so (-1, 1) gives 3.14159 - 0.785 = 2.356.
float PointAngle(float x, float y)
{
    const float a = x != 0 && y != 0 ? std::atan(std::fabs(y / x)) : 0.0f;
    if (x == 0)
        return y >= 0 ? 1.570795f : 4.712385f;
    if (y == 0)
        return x > 0 ? 0.0f : 3.14159f;
    if (x > 0)
        return y > 0 ? a : 6.28318f - a;
    return y > 0 ? 3.14159f - a : a + 3.14159f;
}

// Covers turns of 0 to 45 degrees. Each maximum may come from another angle: 200 x 100 needs about
// 223.5 x 212.1.
QSizeF RotatedExtents(double w, double h)
{
    double r = 0, s = 0;
    for (int deg = 45; deg <= 90; deg += 5) {
        const double t = deg * 3.14159 / 180;
        r = std::max(r, w * std::sin(t) + h * std::cos(t));
        s = std::max(s, w * std::cos(t) + h * std::sin(t));
    }
    return {r, s};
}

double FitImageToViewport(double &w, double &h, double availableW, double availableH)
{
    if (w <= 0 || h <= 0 || availableW <= 0 || availableH <= 0)
        return 1;
    QSizeF e = RotatedExtents(w, h);
    double zoom = std::min({availableW / e.width(), availableH / e.height(), 1.0});
    // Steps of 0.01 as long as they leave a zoom above 0; below that, steps of 1 % of the zoom, so a
    // picture far wider than the viewport still gets a positive zoom.
    for (int guard = 0; guard < 2000; ++guard) {
        e = RotatedExtents(std::max(1.0, zoom * w), std::max(1.0, zoom * h));
        if (e.width() < availableW && e.height() < availableH)
            break;
        const double next = zoom - 0.01;
        zoom = next > 0.005 ? next : zoom * 0.99;
    }
    zoom = std::min(zoom, 1.0);
    w = std::max(1.0, zoom * w);
    h = std::max(1.0, zoom * h);
    return zoom;
}

std::array<QPointF, 4> RotateOutline(const std::array<QPointF, 4> &corners, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    std::array<QPointF, 4> out;
    for (size_t i = 0; i < corners.size(); ++i)
        out[i] = QPointF(corners[i].x() * c - corners[i].y() * s, corners[i].x() * s + corners[i].y() * c);
    return out;
}

} // namespace RotateGeometry
