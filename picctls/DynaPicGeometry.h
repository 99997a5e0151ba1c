// picctls/DynaPicGeometry.h
#pragma once
#include "picctls/PicCtlTypes.h"
#include "zxpicctlsv3_export.h"

// The geometry of a cropped and scaled picture control, without any widget: which zone lies under
// the pointer, how a drag step on an edge crops and on a corner scales, the limits of both, and
// which directions a zone may still be dragged. All lengths are twips.

// The control's place and size in its container, its four crop margins (twips of the picture) and
// its scale (displayed twips per picture twip: the view zoom times the output scale).
struct DynaPicFrame
{
    float Left = 0, Top = 0, Width = 0, Height = 0;
    float CropL = 0, CropT = 0, CropR = 0, CropB = 0;
    float Scale = 1;
    bool operator==(const DynaPicFrame &) const = default;
};

// Where a drag started: the press point in the control's coordinates and the control's width and
// height beyond it. All zero when a container drives the drag (it then passes offsets and sizes).
struct DragAnchor
{
    float PressX = 0, PressY = 0, RightDist = 0, BottomDist = 0;
};

class ZXPICCTLSV3_EXPORT DynaPicGeometry
{
public:
    static constexpr float MinSide = 360;
    static constexpr float MaxSide = 32000;
    static constexpr float ZoneSize = 50;

    float PicWidth = 0;
    float PicHeight = 0;
    // The least cropped extent an edge drag or a crop setting may leave: one pixel.
    float MinCropped = 15;

    float croppedWidth(const DynaPicFrame &f) const { return PicWidth - f.CropL - f.CropR; }
    float croppedHeight(const DynaPicFrame &f) const { return PicHeight - f.CropT - f.CropB; }

    // The zone under the point (control coordinates) of a control W by H: the corners first, then
    // the edges, otherwise the whole control.
    static EDirectionConstants zoneAt(float x, float y, float W, float H);

    // The directions a zone may be dragged for the frame's size and crops.
    static EAllowedDirectionConstants allowedDirection(qint32 zone, const DynaPicFrame &f);

    // One step of a drag with the left button down on zone, the pointer at X, Y (control
    // coordinates, or offsets and sizes when a container drives). f holds the geometry before the
    // step and receives the result. Returns false when the step is ignored; f is then unchanged.
    // A zone that is no EDirectionConstants value (no zone chosen yet) and ocNone change nothing.
    bool dragStep(qint32 zone, float X, float Y, const DragAnchor &a, DynaPicFrame &f) const;

    // Takes four crops and the output width they are scaled to; gives the scale that shows them at
    // zoom. Crops that leave no width or height are cut back so that one pixel remains, and when
    // the width is used up (or the result is not finite) the old scale stays.
    void setCropAndSize(DynaPicFrame &f, float scaledWidth, float cropL, float cropT, float cropR, float cropB,
                        float zoom) const;

private:
    bool cropEdge(float &crop, float oppositeCrop, float extent, float cropped, float &side, float newSide,
                  float *origin) const;
    bool scaleCorner(DynaPicFrame &f, bool widthLed, float lead) const;
};
