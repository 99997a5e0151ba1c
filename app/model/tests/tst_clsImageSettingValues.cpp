/*
 * Checks the object that holds eighteen preset numbers: its built-in values, index limits,
 * storing, reading back and copying. The tests flatten an object with allValues and compare whole
 * vectors, often after setEveryValue has moved each number off its built-in value, so one missed
 * by a copy or a reset shows up. SaveSettings is what fills the store; resetting and copying must
 * leave it empty.
 */
#include <functional>
#include <gtest/gtest.h>

#include "app/model/clsImageSettingValues.h"
#include "platform/SettingsStore.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

// Has to match the section that SaveSettings writes to, or the checks for an empty section would
// prove nothing.
const QString section = u"UserImageSettingValues"_s;

// The 18 values in the order Equals copies them.
std::vector<double> allValues(const abiImageSettingValues &v)
{
    // The values widen to double without loss, so the vectors can be compared exactly.
    std::vector<double> out{v.AutoCropPct(), v.AutoCropX(), v.AutoCropY()};
    for (qint16 i = 0; i < 3; ++i) {
        out.push_back(v.ResizeWidth(i));
        out.push_back(v.ResizeHeight(i));
    }
    for (qint16 i = 0; i < 3; ++i) {
        out.push_back(v.ThumbNailWidth(i));
        out.push_back(v.ThumbNailHeight(i));
    }
    for (qint16 i = 0; i < 3; ++i)
        out.push_back(v.CompressQIdx(i));
    return out;
}

// Follows the order of allValues: the point's three values, three resize pairs, three thumbnail
// pairs, three quality indexes. The first is 0.01f because the float, widened to double, is not
// equal to 0.01.
const std::vector<double> builtIn{0.01f, 0, 0, 240, 180, 440, 330, 640, 480, 80, 60, 120, 90, 160, 120, 7, 14, 21};

// Every value changed: 25 and 40 for the point, the rest shifted by their position.
void setEveryValue(abiImageSettingValues &v)
{
    v.setAutoCropPct(0.05f);
    v.setAutoCropX(25);
    v.setAutoCropY(40);
    for (qint16 i = 0; i < 3; ++i) {
        // Halves and quarters are exact in a float, so index 2 can be expected in the store as the
        // text "1002.5".
        v.setResizeWidth(i, 1000.5f + i);
        v.setResizeHeight(i, 2000 + i);
        v.setThumbNailWidth(i, 300 + i);
        v.setThumbNailHeight(i, 400.25f + i);
        v.setCompressQIdx(i, qint16(100 + i));
    }
}

TEST(ImageSettingValues, FreshAndTypicalHoldTheBuiltInValues)
{
    clsImageSettingValues v;
    EXPECT_EQ(allValues(v), builtIn);
    setEveryValue(v);
    v.TypicalSettings();
    EXPECT_EQ(allValues(v), builtIn);
    EXPECT_TRUE(SettingsStore::keys(SettingsStore::programTitle(), section).isEmpty());
}

// One call with an index just outside the valid 0 to 2.
struct IndexCase { const char *label; std::function<void(clsImageSettingValues &)> call; };
class ImageSettingValuesIndex : public ::testing::TestWithParam<IndexCase> {};

// A setter must raise before it stores anything, so the object still equals builtIn afterwards.
TEST_P(ImageSettingValuesIndex, RaisesNineAndChangesNothing)
{
    clsImageSettingValues v;
    try {
        GetParam().call(v);
        FAIL() << "no error raised";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_EQ(allValues(v), builtIn);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageSettingValuesIndex, ::testing::Values(
    IndexCase{"ResizeWidthGetThree", [](clsImageSettingValues &v) { (void)v.ResizeWidth(3); }},
    IndexCase{"ResizeWidthLetMinusOne", [](clsImageSettingValues &v) { v.setResizeWidth(-1, 5); }},
    IndexCase{"ResizeHeightLetThree", [](clsImageSettingValues &v) { v.setResizeHeight(3, 5); }},
    IndexCase{"ThumbNailWidthGetMinusOne", [](clsImageSettingValues &v) { (void)v.ThumbNailWidth(-1); }},
    IndexCase{"ThumbNailHeightLetThree", [](clsImageSettingValues &v) { v.setThumbNailHeight(3, 5); }},
    IndexCase{"CompressQIdxGetThree", [](clsImageSettingValues &v) { (void)v.CompressQIdx(3); }},
    IndexCase{"CompressQIdxLetMinusOne", [](clsImageSettingValues &v) { v.setCompressQIdx(-1, 5); }}),
    [](const auto &info) { return std::string(info.param.label); });

// Saving writes 16 keys, the 18 values less the point's X and Y. Reading sets those two to 0, even
// in the object that held 25 and 40.
TEST(ImageSettingValues, SaveAndGetKeepThePresetsButNotThePoint)
{
    clsImageSettingValues working; // a working copy stores its values like the shared one
    setEveryValue(working);
    working.SaveSettings();
    const QStringList keys = SettingsStore::keys(SettingsStore::programTitle(), section);
    EXPECT_EQ(keys.size(), 16);
    EXPECT_EQ(StoredSettings::read(section, u"ResizeWidthLarge"_s), u"1002.5"_s);
    EXPECT_EQ(StoredSettings::read(section, u"CompressQIdxHigh"_s), u"102"_s);
    EXPECT_EQ(StoredSettings::read(section, u"ThumbNailHeightSmall"_s),
              u"400.25"_s);

    working.GetSettings();
    // Taken after the read, so the expectation already has the cleared point.
    std::vector<double> expected = allValues(working);
    EXPECT_EQ(working.AutoCropX(), 0.0f);
    EXPECT_EQ(working.AutoCropY(), 0.0f);
    clsImageSettingValues again;
    again.GetSettings();
    EXPECT_EQ(allValues(again), expected);
    EXPECT_FLOAT_EQ(again.AutoCropPct(), 0.05f);
    EXPECT_EQ(again.ResizeHeight(2), 2002.0f);
}

// Values are read one by one: a text that does not convert leaves its own value alone and the
// others are still read.
TEST(ImageSettingValues, GetSettingsKeepsAValueWhoseTextDoesNotConvert)
{
    clsImageSettingValues v;
    v.GetSettings();
    EXPECT_EQ(allValues(v), builtIn) << "an empty section";

    clsImageSettingValues writer;
    setEveryValue(writer);
    writer.SaveSettings();
    StoredSettings::write(section, u"ResizeWidthLarge"_s, u"wide"_s);
    // A valid number, but above the 16-bit maximum of 32767.
    StoredSettings::write(section, u"CompressQIdxLow"_s, u"99999"_s);
    clsImageSettingValues read;
    // Not the built-in 640, so finding 7 later means kept, not reset.
    read.setResizeWidth(2, 7);
    read.GetSettings();
    EXPECT_EQ(read.ResizeWidth(2), 7.0f);
    EXPECT_EQ(read.CompressQIdx(0), 7) << "beyond 16 bits keeps the value";
    EXPECT_EQ(read.ResizeWidth(1), 1001.5f);
    EXPECT_EQ(read.CompressQIdx(2), 102);
}

// Unlike saving and reading back, a copy carries the point too.
TEST(ImageSettingValues, EqualsCopiesAllEighteenValues)
{
    clsImageSettingValues source;
    setEveryValue(source);
    clsImageSettingValues target;
    target.Equals(source);
    EXPECT_EQ(allValues(target), allValues(source));
    EXPECT_EQ(target.AutoCropX(), 25.0f);
    EXPECT_TRUE(SettingsStore::keys(SettingsStore::programTitle(), section).isEmpty());
}

} // namespace
