// picctls/SelectionRectGeometry.cpp
#include "picctls/SelectionRectGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Conversions.h"

namespace SelectionRectGeometry {

namespace {

// Computes every rectangle of the selection without touching a widget: from two points to a band,
// from a band to the control's box, and from that box to the interior compared with the target.
// Sums and differences are formed in 64 bits and checked before they are narrowed, so a result
// that does not fit is refused instead of wrapping. Callers must handle that empty or false
// result, usually by keeping the former value. finishBand and borderOf are inverses: the border of
// a finished box lies exactly on the band it was made from.
constexpr qint64 inset = BorderOffset + BorderAdj; // 45: control edge to interior

qint64 absDiff(qint32 a, qint32 b)
{
    return std::llabs(qint64(a) - qint64(b));
}

template <typename... T> bool allFit(const T &...v)
{
    // The arguments must already be 64-bit results; a test after 32-bit arithmetic would come too
    // late.
    return ((v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) && ...);
}

} // namespace

std::optional<qint32> fit(qint64 v)
{
    if (!allFit(v))
        return std::nullopt;
    return qint32(v);
}

std::optional<qint32> fitRounded(double v)
{
    // A division by a zoom of 0 arrives here as infinity or NaN and ends as an empty result.
    // Converting such a value to an integer would be undefined.
    if (!std::isfinite(v))
        return std::nullopt;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 2147483647.4 still fits.
    const double r = Conv::roundHalfEven(v);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(r);
}

// Takes 45 twips off each side: a box at 1000 with width 600 has an interior from 1045 to 1555.
std::optional<Edges> innerOf(const Box &b)
{
    const qint64 l = qint64(b.Left) + inset, t = qint64(b.Top) + inset;
    const qint64 r = qint64(b.Left) + b.Width - inset, btm = qint64(b.Top) + b.Height - inset;
    if (!allFit(l, t, r, btm))
        return std::nullopt;
    return Edges{qint32(l), qint32(t), qint32(r), qint32(btm)};
}

// A band still being drawn has no handles, so only its line is taken off, and only at the left and
// top. The points may come in any order: X from 100 to 40 gives left 55 and right 100.
std::optional<Edges> bandInner(Point s, Point e)
{
    const qint64 l = qint64(std::min(s.X, e.X)) + LineWidth, t = qint64(std::min(s.Y, e.Y)) + LineWidth;
    if (!allFit(l, t))
        return std::nullopt;
    return Edges{qint32(l), qint32(t), std::max(s.X, e.X), std::max(s.Y, e.Y)};
}

// Keeps the direction of the drag: the start is the origin, and pulling from 100 back to 40 gives
// a width of -60.
std::optional<PicRect> band(Point s, Point e)
{
    const qint64 w = qint64(e.X) - s.X, h = qint64(e.Y) - s.Y;
    if (!allFit(w, h))
        return std::nullopt;
    return PicRect{s.X, s.Y, qint32(w), qint32(h)};
}

std::optional<PicRect> borderOf(const Box &b)
{
    const qint64 l = qint64(b.Left) + BorderOffset, t = qint64(b.Top) + BorderOffset;
    const qint64 w = qint64(b.Width) - HandleBSize, h = qint64(b.Height) - HandleBSize;
    if (!allFit(l, t, w, h))
        return std::nullopt;
    return PicRect{qint32(l), qint32(t), qint32(w), qint32(h)};
}

bool selectedArea(const Edges &in, const Edges &tg, PicRect &area)
{
    // The comparisons are strict, so rectangles that merely touch do not overlap.
    const bool overlap = in.Top < tg.Bottom && tg.Top < in.Bottom && in.Left < tg.Right && tg.Left < in.Right;
    if (!overlap) {
        area = PicRect{};
        return false;
    }
    // Every term is a difference of two 32-bit values, so it fits in 64 bits; the overlap keeps
    // width and height positive, but the offsets may still exceed 32 bits.
    const qint64 l = std::max<qint64>(0, qint64(in.Left) - tg.Left);
    const qint64 t = std::max<qint64>(0, qint64(in.Top) - tg.Top);
    // The overlap runs from the larger left to the smaller right edge. An interior from 1045 to
    // 1555 over a target from 1200 to 3000 gives offset 0 and width 355.
    const qint64 w = qint64(std::min(in.Right, tg.Right)) - std::max(in.Left, tg.Left);
    const qint64 h = qint64(std::min(in.Bottom, tg.Bottom)) - std::max(in.Top, tg.Top);
    if (!allFit(l, t, w, h))
        return false;
    area = PicRect{qint32(l), qint32(t), qint32(w), qint32(h)};
    return true;
}

// Divides by the zoom, so 900 twips on screen at zoom 2 become 450. One value that does not fit
// rejects the whole rectangle, and negative results become 0.
std::optional<PicRect> unzoomed(const PicRect &a, float zoom)
{
    const auto l = fitRounded(a.Left / double(zoom)), t = fitRounded(a.Top / double(zoom));
    const auto w = fitRounded(a.Width / double(zoom)), h = fitRounded(a.Height / double(zoom));
    if (!l || !t || !w || !h)
        return std::nullopt;
    return PicRect{std::max(0, *l), std::max(0, *t), std::max(0, *w), std::max(0, *h)};
}

bool selectionInPixels(const Edges &in, const Edges &tg, float zoom, double tx, double ty, PicRect &selArea,
                       PicMargins &delta)
{
    // Both results are cleared first, so each early return leaves them at zero.
    selArea = PicRect{};
    delta = PicMargins{};
    PicRect area;
    if (!selectedArea(in, tg, area))
        return false;
    const qint64 ml = std::max<qint64>(0, qint64(in.Left) - tg.Left), mt = std::max<qint64>(0, qint64(in.Top) - tg.Top);
    // A margin is 0 where the selection reaches the target's edge or goes past it.
    const qint64 mr = std::max<qint64>(0, qint64(tg.Right) - in.Right);
    const qint64 mb = std::max<qint64>(0, qint64(tg.Bottom) - in.Bottom);
    const auto a = unzoomed(area, zoom);
    const auto d1 = fitRounded(ml / double(zoom)), d2 = fitRounded(mt / double(zoom));
    const auto d3 = fitRounded(mr / double(zoom)), d4 = fitRounded(mb / double(zoom));
    if (!a || !d1 || !d2 || !d3 || !d4)
        return false;
    // This is the second rounding, after the one to unzoomed twips: 905 at zoom 2 becomes 452, and
    // at 15 twips per pixel 30. As each value is rounded by itself, margins and size need not add
    // up exactly to the target's size.
    const auto px = [](qint32 v, double per) { return fitRounded(v / per).value_or(0); };
    selArea = PicRect{px(a->Left, tx), px(a->Top, ty), px(a->Width, tx), px(a->Height, ty)};
    delta = PicMargins{px(*d1, tx), px(*d2, ty), px(*d3, tx), px(*d4, ty)};
    return true;
}

std::optional<Box> finishBand(Point s, Point e)
{
    // A movement of no more than the line width on either axis counts as a click, not a selection.
    if (absDiff(e.X, s.X) <= LineWidth || absDiff(e.Y, s.Y) <= LineWidth)
        return std::nullopt;
    qint64 ex = e.X, ey = e.Y;
    // A narrow band is extended from its start towards the side the pointer went. HandleBSize is
    // left out here because it is added to the width below, which makes the box exactly MinWidth.
    if (absDiff(e.X, s.X) < MinWidth)
        ex = e.X < s.X ? qint64(s.X) - (MinWidth - HandleBSize) : qint64(s.X) + (MinWidth - HandleBSize);
    if (absDiff(e.Y, s.Y) < MinHeight)
        ey = e.Y < s.Y ? qint64(s.Y) - (MinHeight - HandleBSize) : qint64(s.Y) + (MinHeight - HandleBSize);
    const qint64 l = std::min<qint64>(s.X, ex) - BorderOffset, t = std::min<qint64>(s.Y, ey) - BorderOffset;
    const qint64 w = std::llabs(ex - s.X) + HandleBSize, h = std::llabs(ey - s.Y) + HandleBSize;
    if (!allFit(l, t, w, h))
        return std::nullopt;
    return Box{qint32(l), qint32(t), qint32(w), qint32(h)};
}

std::optional<Box> aroundTarget(const Edges &tg)
{
    const qint64 tw = qint64(tg.Right) - tg.Left, th = qint64(tg.Bottom) - tg.Top;
    if (tw <= LineWidth || th <= LineWidth)
        return std::nullopt;
    const qint64 l = qint64(tg.Left) - inset, t = qint64(tg.Top) - inset;
    // Undoes innerOf: a target from 0 to 3000 gives left -45 and width 3090, whose interior is the
    // target again. Where the minimum applies, the box grows to the right or downwards only.
    const qint64 w = std::max<qint64>(tw + 2 * inset, MinWidth), h = std::max<qint64>(th + 2 * inset, MinHeight);
    if (!allFit(l, t, w, h))
        return std::nullopt;
    return Box{qint32(l), qint32(t), qint32(w), qint32(h)};
}

EDirectionConstants zoneAt(qint32 x, qint32 y, qint32 W, qint32 H)
{
    // Corners are tested before sides, since a corner point also passes the side tests. Where
    // zones overlap on a small control, west and north come first.
    const qint64 z = ZoneSize, right = qint64(W) - z, bottom = qint64(H) - z;
    if (x <= z && y <= z)
        return ocNorthWest;
    if (x <= z && y >= bottom)
        return ocSouthWest;
    if (x >= right && y <= z)
        return ocNorthEast;
    if (x >= right && y >= bottom)
        return ocSouthEast;
    if (x <= z)
        return ocWest;
    if (y <= z)
        return ocNorth;
    if (x >= right)
        return ocEast;
    if (y >= bottom)
        return ocSouth;
    return ocMove;
}

EAllowedDirectionConstants allowedDirection(qint32 zone, qint32 W, qint32 H)
{
    // For a corner, one dimension at its limit is enough, and the minimum takes precedence over
    // the maximum. The pointer then shows only the outward direction at the minimum and only the
    // inward one at the maximum.
    const bool atMin = W <= MinWidth || H <= MinHeight;
    const bool atMax = W >= MaxSide || H >= MaxSide;
    switch (zone) {
    case ocNorthWest: return atMin ? NORTHWEST_ops : atMax ? SOUTHEAST_ops : NORTHWESTSOUTHEAST_ops;
    case ocSouthEast: return atMin ? SOUTHEAST_ops : atMax ? NORTHWEST_ops : NORTHWESTSOUTHEAST_ops;
    case ocNorthEast: return atMin ? NORTHEAST_ops : atMax ? SOUTHWEST_ops : SOUTHWESTNORTHEAST_ops;
    case ocSouthWest: return atMin ? SOUTHWEST_ops : atMax ? NORTHEAST_ops : SOUTHWESTNORTHEAST_ops;
    case ocNorth: return H >= MaxSide ? SOUTH_ops : H <= MinHeight ? NORTH_ops : NORTHSOUTH_ops;
    case ocSouth: return H >= MaxSide ? NORTH_ops : H <= MinHeight ? SOUTH_ops : NORTHSOUTH_ops;
    case ocEast: return W >= MaxSide ? WEST_ops : W <= MinWidth ? EAST_ops : EASTWEST_ops;
    case ocWest: return W >= MaxSide ? EAST_ops : W <= MinWidth ? WEST_ops : EASTWEST_ops;
    default: return MOVE_ops;
    }
}

// Applies one pointer position to the box as it was before the step. The box is replaced only on
// success; an unknown zone or a result beyond 32 bits returns false and leaves it unchanged. With
// left 1000 and width 600, a west drag by -100 gives width 700 and left 900, so the right edge
// stays at 1600, provided the size limits allow it.
bool dragStep(qint32 zone, qint32 X, qint32 Y, const Anchor &a, Box &b)
{
    qint64 l = b.Left, t = b.Top, w = b.Width, h = b.Height;
    const qint64 dx = qint64(X) - a.PressX, dy = qint64(Y) - a.PressY;
    const qint64 newE = qint64(a.RightDist) + X, newS = qint64(a.BottomDist) + Y;
    // A west or north side moves its origin by what the size changed, so the opposite side stays.
    const auto west = [&](qint64 lo, qint64 hi) { const qint64 nw = std::clamp(w - dx, lo, hi); l += w - nw; w = nw; };
    const auto north = [&](qint64 lo, qint64 hi) { const qint64 nh = std::clamp(h - dy, lo, hi); t += h - nh; h = nh; };
    // Stands for no upper limit on a single side, far above what 32-bit inputs can produce; the
    // range check at the end still applies. Corner drags are held to MaxSide instead.
    constexpr qint64 big = std::numeric_limits<qint64>::max() / 4;
    switch (zone) {
    case ocWest: west(MinWidth, big); break;
    case ocNorth: north(MinHeight, big); break;
    case ocEast: w = std::max<qint64>(newE, MinWidth); break;
    case ocSouth: h = std::max<qint64>(newS, MinHeight); break;
    case ocNorthWest: west(MinWidth, MaxSide); north(MinHeight, MaxSide); break;
    case ocNorthEast: w = std::clamp<qint64>(newE, MinWidth, MaxSide); north(MinHeight, MaxSide); break;
    case ocSouthWest: west(MinWidth, MaxSide); h = std::clamp<qint64>(newS, MinHeight, MaxSide); break;
    case ocSouthEast:
        w = std::clamp<qint64>(newE, MinWidth, MaxSide);
        h = std::clamp<qint64>(newS, MinHeight, MaxSide);
        break;
    case ocMove: l += dx; t += dy; break;
    default: return false;
    }
    // Checked once for all zones, after the size limits, so a move that would push the origin out
    // of range is refused as a whole.
    if (!allFit(l, t, w, h))
        return false;
    b = Box{qint32(l), qint32(t), qint32(w), qint32(h)};
    return true;
}

} // namespace SelectionRectGeometry
