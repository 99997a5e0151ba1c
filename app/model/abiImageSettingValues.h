#pragma once
#include <QtGlobal>

// The preset tables that image settings select from by index (0 small/low, 1 medium, 2 large/high):
// resize boxes, thumbnail boxes and the quality indexes of the compression levels, with the automatic
// crop's percentage (a fraction: 0.01 is 1 percent) and point (never stored). Shared by all images;
// not part of the batch backup. Lengths are pixels.
class abiImageSettingValues
{
public:
    virtual ~abiImageSettingValues() = default;

    // Every value to its built-in value (the typical values are the built-in ones).
    virtual void TypicalSettings() = 0;
    // The 16 values into "UserImageSettingValues", always, in one write.
    virtual void SaveSettings() = 0;
    // The 16 values from "UserImageSettingValues" (missing: built-in; not converting: unchanged);
    // AutoCropX and AutoCropY become 0.
    virtual void GetSettings() = 0;
    // Copies the 18 values from ImageSettingValues through its getters; stores nothing.
    virtual void Equals(abiImageSettingValues &ImageSettingValues) = 0;

    virtual float AutoCropX() const = 0;
    virtual void setAutoCropX(float v) = 0;
    virtual float AutoCropY() const = 0;
    virtual void setAutoCropY(float v) = 0;
    virtual float AutoCropPct() const = 0;
    virtual void setAutoCropPct(float v) = 0;

    // The indexed values take only the index 0, 1 or 2; any other raises 9 (subscript out of range)
    // and changes nothing.
    virtual float ResizeWidth(qint16 Index) const = 0;
    virtual void setResizeWidth(qint16 Index, float v) = 0;
    virtual float ResizeHeight(qint16 Index) const = 0;
    virtual void setResizeHeight(qint16 Index, float v) = 0;
    virtual float ThumbNailWidth(qint16 Index) const = 0;
    virtual void setThumbNailWidth(qint16 Index, float v) = 0;
    virtual float ThumbNailHeight(qint16 Index) const = 0;
    virtual void setThumbNailHeight(qint16 Index, float v) = 0;
    virtual qint16 CompressQIdx(qint16 Index) const = 0;
    virtual void setCompressQIdx(qint16 Index, qint16 v) = 0;

protected:
    abiImageSettingValues() = default;
    abiImageSettingValues(const abiImageSettingValues &) = default;
    abiImageSettingValues &operator=(const abiImageSettingValues &) = default;
};
