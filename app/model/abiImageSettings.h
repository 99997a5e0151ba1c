#pragma once
#include <QtGlobal>

// An image's processing recipe: which steps are applied (crop, resize, thumbnail, compression, mirror,
// rotation, brightness, contrast, colour) and with which parameters. clsImageSettings holds one as
// plain values; the settings panel implements the same interface over its controls, so that code that
// copies, reads or edits a recipe takes either.
//
// The contract for every implementer:
// - Equals copies the 35 properties other than IsDefault from its argument, each through the
//   argument's getter; a getter gives back what was set or copied; a setter changes no other property.
// - An object whose IsDefault is false never writes to the settings store. An implementer that is never
//   the user's default recipe may make TypicalSettings, GetSettings, SaveSettings and setIsDefault do
//   nothing and answer IsDefault false (the settings panel does so).
// - Callers copy groups of settings with single getters and setters, in any order, and whole recipes
//   with Equals. Equals is a copy, never a comparison.
//
// Lengths are pixels of the picture; both margin sets are measured after rotation and mirroring.
class abiImageSettings
{
public:
    virtual ~abiImageSettings() = default;

    // Every property to its built-in value, IsDefault false included, then CompressSelLevel 1 (medium).
    virtual void TypicalSettings() = 0;
    // Only when IsDefault: the 25 stored values into "UserImageSettings", in one write.
    virtual void SaveSettings() = 0;
    // The 25 stored values from "UserImageSettings" (missing ones take the built-in value, a text that
    // does not convert leaves the property); the ten per-image values become 0; IsDefault stays.
    virtual void GetSettings() = 0;
    // Copies the 35 properties other than IsDefault from ImageSettings; when this object IsDefault it
    // then stores them (SaveSettings).
    virtual void Equals(abiImageSettings &ImageSettings) = 0;

    virtual bool Crop() const = 0;
    virtual void setCrop(bool v) = 0;
    // 0 automatic (the imaging component's automatic crop, then the AutoCrop margins), 1 manual.
    virtual qint16 CropType() const = 0;
    virtual void setCropType(qint16 v) = 0;
    virtual float CropL() const = 0;
    virtual void setCropL(float v) = 0;
    virtual float CropT() const = 0;
    virtual void setCropT(float v) = 0;
    virtual float CropR() const = 0;
    virtual void setCropR(float v) = 0;
    virtual float CropB() const = 0;
    virtual void setCropB(float v) = 0;
    virtual float AutoCropL() const = 0;
    virtual void setAutoCropL(float v) = 0;
    virtual float AutoCropT() const = 0;
    virtual void setAutoCropT(float v) = 0;
    virtual float AutoCropR() const = 0;
    virtual void setAutoCropR(float v) = 0;
    virtual float AutoCropB() const = 0;
    virtual void setAutoCropB(float v) = 0;
    virtual bool Resize() const = 0;
    virtual void setResize(bool v) = 0;
    // 0 small, 1 medium, 2 large (the preset boxes), 3 manual.
    virtual qint16 ResizeSelSize() const = 0;
    virtual void setResizeSelSize(qint16 v) = 0;
    virtual float ResizeWidthManual() const = 0;
    virtual void setResizeWidthManual(float v) = 0;
    virtual float ResizeHeightManual() const = 0;
    virtual void setResizeHeightManual(float v) = 0;
    virtual bool ThumbNail() const = 0;
    virtual void setThumbNail(bool v) = 0;
    // 0 small, 1 medium, 2 large.
    virtual qint16 ThumbNailSelSize() const = 0;
    virtual void setThumbNailSelSize(qint16 v) = 0;
    // A quality index of the compression-factor table, 0 to 127.
    virtual qint16 ThumbNailCompIdx() const = 0;
    virtual void setThumbNailCompIdx(qint16 v) = 0;
    // 0 "Favor Quality", 1 "Balanced", 2 "Favor Compression".
    virtual qint16 ThumbNailSubSample() const = 0;
    virtual void setThumbNailSubSample(qint16 v) = 0;
    virtual bool ThumbNailProgressive() const = 0;
    virtual void setThumbNailProgressive(bool v) = 0;
    virtual bool Compress() const = 0;
    virtual void setCompress(bool v) = 0;
    // 0 low, 1 medium, 2 high (the preset quality indexes), 3 manual.
    virtual qint16 CompressSelLevel() const = 0;
    virtual void setCompressSelLevel(qint16 v) = 0;
    virtual qint16 CompressQIdxManual() const = 0;
    virtual void setCompressQIdxManual(qint16 v) = 0;
    virtual qint16 CompressSubSample() const = 0;
    virtual void setCompressSubSample(qint16 v) = 0;
    virtual bool Mirror() const = 0;
    virtual void setMirror(bool v) = 0;
    virtual bool Rotate() const = 0;
    virtual void setRotate(bool v) = 0;
    // 0 = 90 degrees, 1 = 180, 2 = 270.
    virtual qint16 RotateSelAngle() const = 0;
    virtual void setRotateSelAngle(qint16 v) = 0;
    virtual bool Progressive() const = 0;
    virtual void setProgressive(bool v) = 0;
    virtual bool Brightness() const = 0;
    virtual void setBrightness(bool v) = 0;
    // The levels run from -100 to 100.
    virtual qint16 BrightnessLevel() const = 0;
    virtual void setBrightnessLevel(qint16 v) = 0;
    virtual bool Contrast() const = 0;
    virtual void setContrast(bool v) = 0;
    virtual qint16 ContrastLevel() const = 0;
    virtual void setContrastLevel(qint16 v) = 0;
    virtual bool Color() const = 0;
    virtual void setColor(bool v) = 0;
    virtual qint16 ColorRedLevel() const = 0;
    virtual void setColorRedLevel(qint16 v) = 0;
    virtual qint16 ColorGreenLevel() const = 0;
    virtual void setColorGreenLevel(qint16 v) = 0;
    virtual qint16 ColorBlueLevel() const = 0;
    virtual void setColorBlueLevel(qint16 v) = 0;
    // This object is the user's default recipe: only then SaveSettings writes and Equals stores.
    virtual bool IsDefault() const = 0;
    virtual void setIsDefault(bool v) = 0;

protected:
    abiImageSettings() = default;
    abiImageSettings(const abiImageSettings &) = default;
    abiImageSettings &operator=(const abiImageSettings &) = default;
};
