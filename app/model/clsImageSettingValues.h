/*
 * Declares the value object behind abiImageSettingValues: single values are read and set inline,
 * while the tables go through checked accessors taking an index from 0 to 2.
 */
#pragma once
#include <array>

#include "app/model/abiImageSettingValues.h"

// The preset values as plain values; the options container holds the shared one (UserDefSettingValues),
// the settings panel and the thumbnail dialogs make working copies. No range checks but the index.
class clsImageSettingValues final : public abiImageSettingValues
{
public:
    clsImageSettingValues();
    // Plain member copy: unlike Equals it needs the same class, and it calls no virtual getter.
    clsImageSettingValues(const clsImageSettingValues &) = default;
    clsImageSettingValues &operator=(const clsImageSettingValues &) = default;

    void TypicalSettings() override;
    void SaveSettings() override;
    void GetSettings() override;
    void Equals(abiImageSettingValues &ImageSettingValues) override;

    float AutoCropX() const override { return m_AutoCropX; }
    void setAutoCropX(float v) override { m_AutoCropX = v; }
    float AutoCropY() const override { return m_AutoCropY; }
    void setAutoCropY(float v) override { m_AutoCropY = v; }
    float AutoCropPct() const override { return m_AutoCropPct; }
    void setAutoCropPct(float v) override { m_AutoCropPct = v; }

    float ResizeWidth(qint16 Index) const override;
    void setResizeWidth(qint16 Index, float v) override;
    float ResizeHeight(qint16 Index) const override;
    void setResizeHeight(qint16 Index, float v) override;
    float ThumbNailWidth(qint16 Index) const override;
    void setThumbNailWidth(qint16 Index, float v) override;
    float ThumbNailHeight(qint16 Index) const override;
    void setThumbNailHeight(qint16 Index, float v) override;
    qint16 CompressQIdx(qint16 Index) const override;
    void setCompressQIdx(qint16 Index, qint16 v) override;

private:
    // Shared by the constructor and TypicalSettings, so a fresh object and a reset one hold the
    // same numbers.
    void InitDefaults();

    float m_AutoCropX = 0;
    float m_AutoCropY = 0;
    float m_AutoCropPct = 0.01f;
    // In this and the three size tables below, index 0 is Small, 1 Medium and 2 Large. The braces
    // give zeros that the constructor replaces at once.
    std::array<float, 3> m_ResizeWidth{};
    std::array<float, 3> m_ResizeHeight{};
    std::array<float, 3> m_ThumbNailWidth{};
    std::array<float, 3> m_ThumbNailHeight{};
    // Indexed by Low, Medium and High, in that order.
    std::array<qint16, 3> m_CompressQIdx{};
};
