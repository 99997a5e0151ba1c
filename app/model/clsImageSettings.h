/*
 * Holds 36 settings in plain members behind the abiImageSettings interface. The accessors are
 * inline and do nothing but read or assign, while the bulk operations reach the same accessors
 * through a table of member pointers in the source file. The usual path is construction with
 * built-in values, then GetSettings for the user's recipe or ReadProperties for a saved image,
 * then single setters. Setters do not save; persistence takes a call to SaveSettings,
 * WriteProperties, or Equals on an object marked IsDefault.
 */
#pragma once
#include "app/model/abiImageSettings.h"

// Used by reference in this header, so the declaration is enough and the users of this class need
// not include the container.
class PropertyBag;

// The image settings as plain values: one per image (its "ImageSettings" in the batch backup), the
// user's default recipe in the options container, and short-lived working copies. No range checks and
// no coupling: whatever is set is given back. A fresh object holds the built-in values.
class clsImageSettings final : public abiImageSettings
{
public:
    clsImageSettings();
    // Copying takes over IsDefault as well and writes nothing to the store, in contrast to Equals.
    // A working copy of the default recipe therefore counts as default itself until
    // setIsDefault(false).
    clsImageSettings(const clsImageSettings &) = default;
    clsImageSettings &operator=(const clsImageSettings &) = default;

    void TypicalSettings() override;
    // Does nothing unless IsDefault is set.
    void SaveSettings() override;
    void GetSettings() override;
    // Takes a non-const reference to the interface, so any implementer can be the source. On an
    // object marked IsDefault it also saves.
    void Equals(abiImageSettings &ImageSettings) override;

    // Each pair from here on is also a row in the source file's table. A new property needs the
    // interface pair, a member and a row; without the row it would be missed by reset, load, save
    // and copy.
    bool Crop() const override { return m_Crop; }
    void setCrop(bool v) override { m_Crop = v; }
    qint16 CropType() const override { return m_CropType; }
    void setCropType(qint16 v) override { m_CropType = v; }
    float CropL() const override { return m_CropL; }
    // The margins are assigned one by one with no check against each other, so a caller may pass
    // through states in which they do not fit together.
    void setCropL(float v) override { m_CropL = v; }
    float CropT() const override { return m_CropT; }
    void setCropT(float v) override { m_CropT = v; }
    float CropR() const override { return m_CropR; }
    void setCropR(float v) override { m_CropR = v; }
    float CropB() const override { return m_CropB; }
    void setCropB(float v) override { m_CropB = v; }
    float AutoCropL() const override { return m_AutoCropL; }
    void setAutoCropL(float v) override { m_AutoCropL = v; }
    float AutoCropT() const override { return m_AutoCropT; }
    void setAutoCropT(float v) override { m_AutoCropT = v; }
    float AutoCropR() const override { return m_AutoCropR; }
    void setAutoCropR(float v) override { m_AutoCropR = v; }
    float AutoCropB() const override { return m_AutoCropB; }
    void setAutoCropB(float v) override { m_AutoCropB = v; }
    bool Resize() const override { return m_Resize; }
    void setResize(bool v) override { m_Resize = v; }
    qint16 ResizeSelSize() const override { return m_ResizeSelSize; }
    // The number is kept as given, even when it matches no preset.
    void setResizeSelSize(qint16 v) override { m_ResizeSelSize = v; }
    float ResizeWidthManual() const override { return m_ResizeWidthManual; }
    void setResizeWidthManual(float v) override { m_ResizeWidthManual = v; }
    float ResizeHeightManual() const override { return m_ResizeHeightManual; }
    void setResizeHeightManual(float v) override { m_ResizeHeightManual = v; }
    bool ThumbNail() const override { return m_ThumbNail; }
    void setThumbNail(bool v) override { m_ThumbNail = v; }
    qint16 ThumbNailSelSize() const override { return m_ThumbNailSelSize; }
    void setThumbNailSelSize(qint16 v) override { m_ThumbNailSelSize = v; }
    qint16 ThumbNailCompIdx() const override { return m_ThumbNailCompIdx; }
    void setThumbNailCompIdx(qint16 v) override { m_ThumbNailCompIdx = v; }
    qint16 ThumbNailSubSample() const override { return m_ThumbNailSubSample; }
    void setThumbNailSubSample(qint16 v) override { m_ThumbNailSubSample = v; }
    bool ThumbNailProgressive() const override { return m_ThumbNailProgressive; }
    void setThumbNailProgressive(bool v) override { m_ThumbNailProgressive = v; }
    bool Compress() const override { return m_Compress; }
    void setCompress(bool v) override { m_Compress = v; }
    qint16 CompressSelLevel() const override { return m_CompressSelLevel; }
    void setCompressSelLevel(qint16 v) override { m_CompressSelLevel = v; }
    qint16 CompressQIdxManual() const override { return m_CompressQIdxManual; }
    void setCompressQIdxManual(qint16 v) override { m_CompressQIdxManual = v; }
    qint16 CompressSubSample() const override { return m_CompressSubSample; }
    void setCompressSubSample(qint16 v) override { m_CompressSubSample = v; }
    bool Mirror() const override { return m_Mirror; }
    void setMirror(bool v) override { m_Mirror = v; }
    bool Rotate() const override { return m_Rotate; }
    void setRotate(bool v) override { m_Rotate = v; }
    qint16 RotateSelAngle() const override { return m_RotateSelAngle; }
    void setRotateSelAngle(qint16 v) override { m_RotateSelAngle = v; }
    bool Progressive() const override { return m_Progressive; }
    void setProgressive(bool v) override { m_Progressive = v; }
    bool Brightness() const override { return m_Brightness; }
    void setBrightness(bool v) override { m_Brightness = v; }
    qint16 BrightnessLevel() const override { return m_BrightnessLevel; }
    void setBrightnessLevel(qint16 v) override { m_BrightnessLevel = v; }
    bool Contrast() const override { return m_Contrast; }
    void setContrast(bool v) override { m_Contrast = v; }
    qint16 ContrastLevel() const override { return m_ContrastLevel; }
    void setContrastLevel(qint16 v) override { m_ContrastLevel = v; }
    bool Color() const override { return m_Color; }
    void setColor(bool v) override { m_Color = v; }
    qint16 ColorRedLevel() const override { return m_ColorRedLevel; }
    void setColorRedLevel(qint16 v) override { m_ColorRedLevel = v; }
    qint16 ColorGreenLevel() const override { return m_ColorGreenLevel; }
    void setColorGreenLevel(qint16 v) override { m_ColorGreenLevel = v; }
    qint16 ColorBlueLevel() const override { return m_ColorBlueLevel; }
    void setColorBlueLevel(qint16 v) override { m_ColorBlueLevel = v; }
    bool IsDefault() const override { return m_IsDefault; }
    // Setting the flag does not save by itself; it decides what later calls of SaveSettings and
    // Equals do.
    void setIsDefault(bool v) override { m_IsDefault = v; }

    // The 36 properties as typed values under their names, each with its built-in value as default,
    // so a container keeps only what differs. Reading: a missing key gives the built-in value, a
    // value of another type leaves the property as it was.
    void WriteProperties(PropertyBag &PropBag) const;
    // Every property is assigned anew, so older values do not linger, except where the stored
    // value has another type.
    void ReadProperties(const PropertyBag &PropBag);

private:
    // Applies the built-in values of the table, IsDefault false included.
    void InitDefaults();

    // The initial values below repeat those of the table. The constructor assigns the table's
    // values over them, so a changed default must be made there, and here to keep both alike.
    bool m_Crop = false;
    qint16 m_CropType = 1;
    // The eight margins belong to one image: they go into the property container but not into the
    // settings store, and GetSettings sets them to 0.
    float m_CropL = 0;
    float m_CropT = 0;
    float m_CropR = 0;
    float m_CropB = 0;
    float m_AutoCropL = 0;
    float m_AutoCropT = 0;
    float m_AutoCropR = 0;
    float m_AutoCropB = 0;
    bool m_Resize = false;
    qint16 m_ResizeSelSize = 3;
    // Like the margins, the manual width and height are kept per image and return to 0 in
    // GetSettings.
    float m_ResizeWidthManual = 0;
    float m_ResizeHeightManual = 0;
    bool m_ThumbNail = false;
    qint16 m_ThumbNailSelSize = 1;
    qint16 m_ThumbNailCompIdx = 0;
    qint16 m_ThumbNailSubSample = 0;
    bool m_ThumbNailProgressive = false;
    bool m_Compress = true;
    // The built-in level is 3, but TypicalSettings sets 1 after its reset.
    qint16 m_CompressSelLevel = 3;
    qint16 m_CompressQIdxManual = 3;
    qint16 m_CompressSubSample = 0;
    bool m_Mirror = false;
    bool m_Rotate = false;
    qint16 m_RotateSelAngle = 0;
    bool m_Progressive = false;
    bool m_Brightness = false;
    qint16 m_BrightnessLevel = 0;
    bool m_Contrast = false;
    qint16 m_ContrastLevel = 0;
    bool m_Color = false;
    qint16 m_ColorRedLevel = 0;
    qint16 m_ColorGreenLevel = 0;
    qint16 m_ColorBlueLevel = 0;
    // Starts false, so a new object cannot write to the store until it is marked.
    bool m_IsDefault = false;
};
