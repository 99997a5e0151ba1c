// picctls/SelectionRectGeometry.h
#pragma once
#include "picctls/PicCtlTypes.h"
#include "zxpicctlsv3_export.h"

#include <optional>

// The geometry of the rubber-band selection rectangle, without any widget: 32-bit integer twips
// in the container. Every sum and product is worked in 64 bits; a result that does not fit in 32
// bits makes its step return nothing (the caller then skips the step).
namespace SelectionRectGeometry {

constexpr qint32 MinWidth = 180;
constexpr qint32 MinHeight = 210;
constexpr qint32 MaxSide = 32000;
constexpr qint32 ZoneSize = 60;

// Left, top, width, height of the control.
struct Box
{
    qint32 Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const Box &) const = default;
};

// Left, top, right, bottom.
struct Edges
{
    qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const Edges &) const = default;
};

struct Point
{
    qint32 X = 0, Y = 0;
};

ZXPICCTLSV3_EXPORT std::optional<qint32> fit(qint64 v);
// Rounds halves to even; nothing when the value is not finite or does not fit.
ZXPICCTLSV3_EXPORT std::optional<qint32> fitRounded(double v);

// The selected interior of a shown control: 45 twips inside on every side.
ZXPICCTLSV3_EXPORT std::optional<Edges> innerOf(const Box &b);
// The interior while a band from start to end is drawn.
ZXPICCTLSV3_EXPORT std::optional<Edges> bandInner(Point start, Point end);
// The band as the Draw events carry it: start and the signed extent to end.
ZXPICCTLSV3_EXPORT std::optional<PicRect> band(Point start, Point end);
// The dotted border of a control, as its rubber-band Draw events carry it.
ZXPICCTLSV3_EXPORT std::optional<PicRect> borderOf(const Box &b);

// The inner rectangle clipped to the target, relative to the target's top-left; zero and false
// when they do not overlap.
ZXPICCTLSV3_EXPORT bool selectedArea(const Edges &inner, const Edges &target, PicRect &area);
// An area (or any four values) divided by the zoom, rounded, negatives raised to 0.
ZXPICCTLSV3_EXPORT std::optional<PicRect> unzoomed(const PicRect &area, float zoom);
// GetSelection's records in pixels; false (both zero) without an overlap.
ZXPICCTLSV3_EXPORT bool selectionInPixels(const Edges &inner, const Edges &target, float zoom, double twipsPerPixelX,
                                          double twipsPerPixelY, PicRect &selArea, PicMargins &delta);

// The control placed around a finished band; nothing when the band is 15 twips or less on an axis.
ZXPICCTLSV3_EXPORT std::optional<Box> finishBand(Point start, Point end);
// The control placed around the whole target; nothing when its width or height is 15 or less.
ZXPICCTLSV3_EXPORT std::optional<Box> aroundTarget(const Edges &target);

ZXPICCTLSV3_EXPORT EDirectionConstants zoneAt(qint32 x, qint32 y, qint32 W, qint32 H);
ZXPICCTLSV3_EXPORT EAllowedDirectionConstants allowedDirection(qint32 zone, qint32 W, qint32 H);

struct Anchor
{
    qint32 PressX = 0, PressY = 0, RightDist = 0, BottomDist = 0;
};
// One move or resize step with the left button: b holds the control before the step and receives
// the result; false (b unchanged) when a value does not fit.
ZXPICCTLSV3_EXPORT bool dragStep(qint32 zone, qint32 X, qint32 Y, const Anchor &a, Box &b);

} // namespace SelectionRectGeometry
