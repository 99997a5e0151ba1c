/*
 * Keeps the three-step presets for resizing, thumbnails and compression, with the auto-crop
 * values, and moves them to and from the settings store. The constructor fills in built-in
 * numbers; GetSettings then replaces them with stored ones, and SaveSettings writes the current
 * ones back under keys made of a value name and a step name. Indexed access goes through slot,
 * which turns a bad index into an error. Equals copies from another implementer of the interface
 * through its getters and leaves the store alone.
 */
#include "app/model/clsImageSettingValues.h"

#include "app/model/SettingValues.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

namespace {

// The section shared by SaveSettings and GetSettings; changing it or the suffixes below cuts the
// tie to values already stored.
const QString storeSection = u"UserImageSettingValues"_s;
// Key suffixes by array index: entry 0 of ResizeWidth is stored as ResizeWidthSmall, entry 2 as
// ResizeWidthLarge.
const QString sizeNames[3] = {u"Small"_s, u"Medium"_s, u"Large"_s};
const QString levelNames[3] = {u"Low"_s, u"Medium"_s, u"High"_s};

// The position of Index in a three-entry table, or error 9.
std::size_t slot(qint16 Index)
{
    // Tested while still signed, since -1 turned into std::size_t would be a huge array index.
    if (Index < 0 || Index > 2)
        throw ZxError(RuntimeErrors::SubscriptOutOfRange, u"clsImageSettingValues"_s,
                      RuntimeErrors::standardText(RuntimeErrors::SubscriptOutOfRange));
    return std::size_t(Index);
}

} // namespace

clsImageSettingValues::clsImageSettingValues()
{
    InitDefaults();
}

void clsImageSettingValues::InitDefaults()
{
    m_AutoCropX = 0;
    m_AutoCropY = 0;
    m_AutoCropPct = 0.01f;
    // Widths and heights pair up by index: Small is 240 by 180, Medium 440 by 330, Large 640 by
    // 480.
    m_ResizeWidth = {240, 440, 640};
    m_ResizeHeight = {180, 330, 480};
    m_ThumbNailWidth = {80, 120, 160};
    m_ThumbNailHeight = {60, 90, 120};
    m_CompressQIdx = {7, 14, 21};
}

void clsImageSettingValues::TypicalSettings()
{
    InitDefaults();
}

// Writes 16 values: the percentage, four tables of three singles and one of three integers.
// AutoCropX and AutoCropY are left out.
void clsImageSettingValues::SaveSettings()
{
    const SettingsWriter writer(storeSection);
    writer.writeSingle(u"AutoCropPct"_s, m_AutoCropPct);
    for (std::size_t i = 0; i < 3; ++i)
        writer.writeSingle(u"ResizeWidth"_s + sizeNames[i], m_ResizeWidth[i]);
    for (std::size_t i = 0; i < 3; ++i)
        writer.writeSingle(u"ResizeHeight"_s + sizeNames[i], m_ResizeHeight[i]);
    for (std::size_t i = 0; i < 3; ++i)
        writer.writeSingle(u"ThumbNailWidth"_s + sizeNames[i], m_ThumbNailWidth[i]);
    for (std::size_t i = 0; i < 3; ++i)
        writer.writeSingle(u"ThumbNailHeight"_s + sizeNames[i], m_ThumbNailHeight[i]);
    for (std::size_t i = 0; i < 3; ++i)
        writer.writeInt16(u"CompressQIdx"_s + levelNames[i], m_CompressQIdx[i]);
}

void clsImageSettingValues::GetSettings()
{
    // A fresh object supplies the defaults. Its constructor does not touch the store, so this
    // cannot recurse.
    const clsImageSettingValues builtIn;
    const SettingsReader reader(storeSection);
    reader.readSingle(u"AutoCropPct"_s, m_AutoCropPct, builtIn.m_AutoCropPct);
    for (std::size_t i = 0; i < 3; ++i)
        reader.readSingle(u"ResizeWidth"_s + sizeNames[i], m_ResizeWidth[i], builtIn.m_ResizeWidth[i]);
    for (std::size_t i = 0; i < 3; ++i)
        reader.readSingle(u"ResizeHeight"_s + sizeNames[i], m_ResizeHeight[i], builtIn.m_ResizeHeight[i]);
    for (std::size_t i = 0; i < 3; ++i)
        reader.readSingle(u"ThumbNailWidth"_s + sizeNames[i], m_ThumbNailWidth[i], builtIn.m_ThumbNailWidth[i]);
    for (std::size_t i = 0; i < 3; ++i)
        reader.readSingle(u"ThumbNailHeight"_s + sizeNames[i], m_ThumbNailHeight[i], builtIn.m_ThumbNailHeight[i]);
    for (std::size_t i = 0; i < 3; ++i)
        reader.readInt16(u"CompressQIdx"_s + levelNames[i], m_CompressQIdx[i], builtIn.m_CompressQIdx[i]);
    // These two have no stored value, so loading puts them back to 0 instead of keeping what the
    // object held.
    m_AutoCropX = 0;
    m_AutoCropY = 0;
}

// Copies through the virtual getters, so the source may be a different class. An error thrown by
// one of them passes to the caller and leaves the values copied so far in place.
void clsImageSettingValues::Equals(abiImageSettingValues &ImageSettingValues)
{
    setAutoCropPct(ImageSettingValues.AutoCropPct());
    setAutoCropX(ImageSettingValues.AutoCropX());
    setAutoCropY(ImageSettingValues.AutoCropY());
    for (qint16 i = 0; i < 3; ++i) {
        setResizeWidth(i, ImageSettingValues.ResizeWidth(i));
        setResizeHeight(i, ImageSettingValues.ResizeHeight(i));
    }
    for (qint16 i = 0; i < 3; ++i) {
        setThumbNailWidth(i, ImageSettingValues.ThumbNailWidth(i));
        setThumbNailHeight(i, ImageSettingValues.ThumbNailHeight(i));
    }
    for (qint16 i = 0; i < 3; ++i)
        setCompressQIdx(i, ImageSettingValues.CompressQIdx(i));
}

float clsImageSettingValues::ResizeWidth(qint16 Index) const { return m_ResizeWidth[slot(Index)]; }
void clsImageSettingValues::setResizeWidth(qint16 Index, float v) { m_ResizeWidth[slot(Index)] = v; }
float clsImageSettingValues::ResizeHeight(qint16 Index) const { return m_ResizeHeight[slot(Index)]; }
void clsImageSettingValues::setResizeHeight(qint16 Index, float v) { m_ResizeHeight[slot(Index)] = v; }
float clsImageSettingValues::ThumbNailWidth(qint16 Index) const { return m_ThumbNailWidth[slot(Index)]; }
void clsImageSettingValues::setThumbNailWidth(qint16 Index, float v) { m_ThumbNailWidth[slot(Index)] = v; }
float clsImageSettingValues::ThumbNailHeight(qint16 Index) const { return m_ThumbNailHeight[slot(Index)]; }
void clsImageSettingValues::setThumbNailHeight(qint16 Index, float v) { m_ThumbNailHeight[slot(Index)] = v; }
qint16 clsImageSettingValues::CompressQIdx(qint16 Index) const { return m_CompressQIdx[slot(Index)]; }
void clsImageSettingValues::setCompressQIdx(qint16 Index, qint16 v) { m_CompressQIdx[slot(Index)] = v; }
