// picctls/DynaPicGeometry.cpp
#include "picctls/DynaPicGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(const DynaPicFrame &f)
{
    for (float v : {f.Left, f.Top, f.Width, f.Height, f.CropL, f.CropT, f.CropR, f.CropB, f.Scale})
        if (!std::isfinite(v))
            return false;
    return true;
}

// Cuts two opposite crops back so that at least minRemain of the extent stays visible.
void keepOnePixel(float extent, float minRemain, float &first, float &second)
{
    if (extent - first - second > 0)
        return;
    if (std::isnan(first))
        first = 0;
    if (std::isnan(second))
        second = 0;
    const float room = std::max(0.0f, extent - minRemain);
    first = std::clamp(first, 0.0f, room);
    second = std::clamp(second, 0.0f, room - first);
}

} // namespace

EDirectionConstants DynaPicGeometry::zoneAt(float x, float y, float W, float H)
{
    const float z = ZoneSize;
    if (x <= z && y <= z)
        return ocNorthWest;
    if (x <= z && y >= H - z)
        return ocSouthWest;
    if (x >= W - z && y <= z)
        return ocNorthEast;
    if (x >= W - z && y >= H - z)
        return ocSouthEast;
    if (x <= z)
        return ocWest;
    if (y <= z)
        return ocNorth;
    if (x >= W - z)
        return ocEast;
    if (y >= H - z)
        return ocSouth;
    return ocMove;
}

EAllowedDirectionConstants DynaPicGeometry::allowedDirection(qint32 zone, const DynaPicFrame &f)
{
    const bool atMin = f.Width <= MinSide || f.Height <= MinSide;
    const bool atMax = f.Width >= MaxSide || f.Height >= MaxSide;
    switch (zone) {
    case ocNorthWest: return atMin ? NORTHWEST_ops : atMax ? SOUTHEAST_ops : NORTHWESTSOUTHEAST_ops;
    case ocSouthEast: return atMin ? SOUTHEAST_ops : atMax ? NORTHWEST_ops : NORTHWESTSOUTHEAST_ops;
    case ocNorthEast: return atMin ? NORTHEAST_ops : atMax ? SOUTHWEST_ops : SOUTHWESTNORTHEAST_ops;
    case ocSouthWest: return atMin ? SOUTHWEST_ops : atMax ? NORTHEAST_ops : SOUTHWESTNORTHEAST_ops;
    case ocNorth: return f.CropT <= 0 ? SOUTH_ops : f.Height <= MinSide ? NORTH_ops : NORTHSOUTH_ops;
    case ocSouth: return f.CropB <= 0 ? NORTH_ops : f.Height <= MinSide ? SOUTH_ops : NORTHSOUTH_ops;
    case ocWest: return f.CropL <= 0 ? EAST_ops : f.Width <= MinSide ? WEST_ops : EASTWEST_ops;
    case ocEast: return f.CropR <= 0 ? WEST_ops : f.Width <= MinSide ? EAST_ops : EASTWEST_ops;
    case ocNone: return NONE_ops;
    default: return MOVE_ops;
    }
}

// One edge: crop grows by the share of the cropped extent that the side shrinks by. Below zero the
// edge stops at the picture's edge; a crop that would leave less than one pixel is refused.
// origin (left or top) is moved for the west and north edges so that the opposite edge stays.
bool DynaPicGeometry::cropEdge(float &crop, float oppositeCrop, float extent, float cropped, float &side,
                               float newSide, float *origin) const
{
    const float oldSide = side;
    const float newCrop = crop + cropped * (oldSide - newSide) / oldSide;
    if (newCrop < 0) {
        newSide = oldSide + crop * oldSide / cropped;
        crop = 0;
    } else if (const float remain = extent - oppositeCrop - newCrop;
               newCrop > 0 && (remain <= 0 || remain < MinCropped)) {
        return false;
    } else {
        crop = newCrop;
    }
    side = newSide;
    if (origin)
        *origin += oldSide - newSide;
    return true;
}

// A corner keeps the aspect: the leading side is held within the limits, the other follows; if the
// other breaks a limit it is held there instead and the leading side follows it.
bool DynaPicGeometry::scaleCorner(DynaPicFrame &f, bool widthLed, float lead) const
{
    const float cw = croppedWidth(f), ch = croppedHeight(f);
    const float leadExtent = widthLed ? cw : ch, otherExtent = widthLed ? ch : cw;
    lead = std::clamp(lead, MinSide, MaxSide);
    float scale = lead / leadExtent;
    float other = otherExtent * scale;
    if (other < MinSide || other > MaxSide) {
        other = std::clamp(other, MinSide, MaxSide);
        scale = other / otherExtent;
        lead = leadExtent * scale;
    }
    f.Scale = scale;
    f.Width = widthLed ? lead : other;
    f.Height = widthLed ? other : lead;
    return true;
}

bool DynaPicGeometry::dragStep(qint32 zone, float X, float Y, const DragAnchor &a, DynaPicFrame &f) const
{
    DynaPicFrame r = f;
    const float W = r.Width, H = r.Height;
    const float dx = X - a.PressX, dy = Y - a.PressY;
    const float cw = croppedWidth(r), ch = croppedHeight(r);
    const bool canShape = cw > 0 && ch > 0 && W > 0 && H > 0;
    bool ok = false;
    switch (zone) {
    case ocMove:
        r.Left += dx;
        r.Top += dy;
        ok = true;
        break;
    case ocWest:
        ok = canShape && cropEdge(r.CropL, r.CropR, PicWidth, cw, r.Width, W - std::min(dx, W - MinSide), &r.Left);
        break;
    case ocEast:
        ok = canShape && cropEdge(r.CropR, r.CropL, PicWidth, cw, r.Width, std::max(a.RightDist + X, MinSide), nullptr);
        break;
    case ocNorth:
        ok = canShape && cropEdge(r.CropT, r.CropB, PicHeight, ch, r.Height, H - std::min(dy, H - MinSide), &r.Top);
        break;
    case ocSouth:
        ok = canShape && cropEdge(r.CropB, r.CropT, PicHeight, ch, r.Height, std::max(a.BottomDist + Y, MinSide), nullptr);
        break;
    case ocNorthWest:
        ok = canShape && scaleCorner(r, true, W - dx);
        if (ok) {
            r.Left += W - r.Width;
            r.Top += H - r.Height;
        }
        break;
    case ocSouthEast:
        ok = canShape && scaleCorner(r, true, a.RightDist + X);
        break;
    case ocNorthEast:
        ok = canShape && scaleCorner(r, false, H - dy);
        if (ok)
            r.Top += H - r.Height;
        break;
    case ocSouthWest:
        ok = canShape && scaleCorner(r, false, a.BottomDist + Y);
        if (ok)
            r.Left += W - r.Width;
        break;
    default:
        break;
    }
    if (!ok || !finite(r))
        return false;
    f = r;
    return true;
}

void DynaPicGeometry::setCropAndSize(DynaPicFrame &f, float scaledWidth, float cropL, float cropT, float cropR,
                                     float cropB, float zoom) const
{
    // Crops that leave nothing keep the scale that was: a scale from a used-up extent means nothing.
    const bool usedUp = !(PicWidth - cropL - cropR > 0) || !(PicHeight - cropT - cropB > 0);
    keepOnePixel(PicWidth, MinCropped, cropL, cropR);
    keepOnePixel(PicHeight, MinCropped, cropT, cropB);
    f.CropL = cropL;
    f.CropT = cropT;
    f.CropR = cropR;
    f.CropB = cropB;
    if (usedUp)
        return;
    const float scale = zoom * (scaledWidth / (PicWidth - cropL - cropR));
    if (std::isfinite(scale))
        f.Scale = scale;
}
