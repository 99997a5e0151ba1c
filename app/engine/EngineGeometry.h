#pragma once
#include <QtGlobal>

class abiImageSettings;
class abiImageSettingValues;

// The crop and size arithmetic of the image engine as plain functions: margins, target box, fitted
// size, and how margins and the manual size follow a quarter turn or a mirror. Lengths are pixels.
namespace EngineGeometry {

// Whole-pixel conversions are Conv::toInt16 (nearest, halves to even, 6 on overflow).

struct CropAndScaledSize
{
    float scale = 1;
    float sourceWidth = 0, sourceHeight = 0;
    float scaledWidth = 0, scaledHeight = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The margins (manual, automatic or none), the target box (thumbnail box, manual or preset resize
// box, or the cropped size) and the size the cropped picture is fitted into it at, for a picture of
// sourceWidth x sourceHeight. Raises 9 for a preset index outside 0 to 2.
CropAndScaledSize GetSelCropSizeAndScaledSize(const abiImageSettings &settings, const abiImageSettingValues &values,
                                              float sourceWidth, float sourceHeight, bool thumbnail);

// The margins and the manual size turned from the old rotation (when bOldRotate, OldAngleIdx + 1
// quarter turns back) to the settings' own (RotateSelAngle + 1 quarter turns forward).
void RotateCoordinates(abiImageSettings &settings, bool bOldRotate, qint16 OldAngleIdx);
// Left and right margins swapped (or top and bottom when turned by 90 or 270 degrees).
void MirrorCoordinates(abiImageSettings &settings);

// Quarter turns of RotateSelAngle (0 = 90, 1 = 180, 2 = 270 degrees, any other 0), counter-clockwise.
int RotationQuarters(const abiImageSettings &settings);
// Mirror2's choice: true for the top-bottom flip (turned by 90 or 270 degrees), false for the mirror.
bool MirrorIsFlip(const abiImageSettings &settings);

} // namespace EngineGeometry
