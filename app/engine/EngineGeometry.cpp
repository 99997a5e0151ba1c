/*
 * Computes crop margins and fitted sizes, and carries margins and manual size along when the
 * picture is turned or mirrored. The size function only reads the settings, while
 * RotateCoordinates and MirrorCoordinates rewrite them in place. Margins are therefore stored for
 * the picture as currently turned, and each change of rotation or mirroring must be applied
 * exactly once.
 */
#include "app/engine/EngineGeometry.h"

#include "app/core/modSubMain.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include <utility>

namespace EngineGeometry {

CropAndScaledSize GetSelCropSizeAndScaledSize(const abiImageSettings &s, const abiImageSettingValues &v,
                                              float sourceWidth, float sourceHeight, bool thumbnail)
{
    CropAndScaledSize r;
    r.sourceWidth = sourceWidth;
    r.sourceHeight = sourceHeight;
    if (s.Crop()) {
        if (s.CropType() != 0) {
            r.left = s.CropL(), r.top = s.CropT(), r.right = s.CropR(), r.bottom = s.CropB();
        } else {
            r.left = s.AutoCropL(), r.top = s.AutoCropT(), r.right = s.AutoCropR(), r.bottom = s.AutoCropB();
        }
    }
    // A source 1000 wide with margins of 100 left and 50 right leaves 850.
    const float cw = sourceWidth - r.left - r.right;
    const float ch = sourceHeight - r.top - r.bottom;
    // Without a thumbnail or resize box the cropped size is its own target. The thumbnail box
    // takes precedence over the resize settings.
    float tw = cw, th = ch;
    if (thumbnail) {
        tw = v.ThumbNailWidth(s.ThumbNailSelSize());
        th = v.ThumbNailHeight(s.ThumbNailSelSize());
    } else if (s.Resize()) {
        // Index 3 means the manual size and has to be caught before the preset lookup, which
        // covers only 0 to 2.
        if (s.ResizeSelSize() == 3) {
            tw = s.ResizeWidthManual(), th = s.ResizeHeightManual();
        } else {
            tw = v.ResizeWidth(s.ResizeSelSize());
            th = v.ResizeHeight(s.ResizeSelSize());
        }
    }
    qint32 nw = 0, nh = 0;
    float scale = 1;
    modSubMain::FitScale(cw, ch, tw, th, nw, nh, scale, true);
    r.scale = scale;
    r.scaledWidth = float(nw);
    r.scaledHeight = float(nh);
    return r;
}

namespace {
struct Quad
{
    float l, t, r, b;
    // One quarter turn counter-clockwise: the old top margin becomes the left one, so 1, 2, 3, 4
    // turns into 2, 3, 4, 1. backward() is the exact inverse.
    void forward() { *this = Quad{t, r, b, l}; }
    void backward() { *this = Quad{b, l, t, r}; }
};
} // namespace

void RotateCoordinates(abiImageSettings &s, bool bOldRotate, qint16 OldAngleIdx)
{
    Quad crop{s.CropL(), s.CropT(), s.CropR(), s.CropB()};
    Quad autoCrop{s.AutoCropL(), s.AutoCropT(), s.AutoCropR(), s.AutoCropB()};
    float w = s.ResizeWidthManual(), h = s.ResizeHeightManual();
    if (bOldRotate) {
        // The index is one less than the number of turns, hence <=. Going from index 0 to index 1
        // makes one turn back and two forward, in sum one forward, with width and height swapped.
        for (int i = 0; i <= OldAngleIdx; ++i) {
            crop.backward();
            autoCrop.backward();
            std::swap(w, h);
        }
    }
    if (s.Rotate()) {
        for (int i = 0; i <= s.RotateSelAngle(); ++i) {
            crop.forward();
            autoCrop.forward();
            std::swap(w, h);
        }
    }
    s.setCropL(crop.l), s.setCropT(crop.t), s.setCropR(crop.r), s.setCropB(crop.b);
    s.setAutoCropL(autoCrop.l), s.setAutoCropT(autoCrop.t), s.setAutoCropR(autoCrop.r), s.setAutoCropB(autoCrop.b);
    s.setResizeWidthManual(w);
    s.setResizeHeightManual(h);
}

bool MirrorIsFlip(const abiImageSettings &s)
{
    // Indexes 0 and 2 are odd numbers of quarter turns, which exchange the horizontal and vertical
    // axes.
    return s.Rotate() && (s.RotateSelAngle() == 0 || s.RotateSelAngle() == 2);
}

void MirrorCoordinates(abiImageSettings &s)
{
    if (!MirrorIsFlip(s)) {
        const float l = s.CropL(), al = s.AutoCropL();
        s.setCropL(s.CropR()), s.setCropR(l);
        s.setAutoCropL(s.AutoCropR()), s.setAutoCropR(al);
    } else {
        const float t = s.CropT(), at = s.AutoCropT();
        s.setCropT(s.CropB()), s.setCropB(t);
        s.setAutoCropT(s.AutoCropB()), s.setAutoCropB(at);
    }
}

// Looks at the angle index alone: with Rotate() off, index 0 still gives 1, so callers have to
// test Rotate() themselves.
int RotationQuarters(const abiImageSettings &s)
{
    switch (s.RotateSelAngle()) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

} // namespace EngineGeometry
