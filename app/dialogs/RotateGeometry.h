#pragma once
#include <QPointF>
#include <QSizeF>
#include <array>

// The arithmetic of the free-rotate dialog, apart from its window. Angles are radians, counter-
// clockwise, with the dialog's constants 3.14159 and 6.28318 for pi and 2 pi.
namespace RotateGeometry {

// The angle of the point about the origin from the positive x axis, 0 to 2 pi; the origin and the
// positive y axis give 1.570795.
float PointAngle(float x, float y);
// The bounding box of a w x h picture over the turns 0 to 45 degrees, sampled every 5 degrees.
QSizeF RotatedExtents(double w, double h);
// Shrinks w x h (pixels, in place) until every sampled turn fits inside available (pixels, strictly),
// never above 100 % and never to a side below 1 pixel; returns the zoom, always above 0.
double FitImageToViewport(double &w, double &h, double availableW, double availableH);
// Each corner turned counter-clockwise about the origin.
std::array<QPointF, 4> RotateOutline(const std::array<QPointF, 4> &corners, double angle);

} // namespace RotateGeometry
