/*
 * Checks the engine's size arithmetic on plain settings objects, without a picture or a view. One
 * group cuts the crop margins off a source size, fits the rest into a box and compares scale and
 * rounded size. The other follows the margins and the manual box through quarter turns and
 * mirroring. Errors are recognised by the number of the ZxError thrown.
 */
#include <gtest/gtest.h>

#include "app/engine/EngineGeometry.h"
#include "app/model/clsImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "platform/Conversions.h"
#include "platform/ZxError.h"

namespace {

// One row of the fit table: the settings and source size first, the expected scale and output size
// last. ManualMarginsCut, for example: 1200 - 100 - 100 leaves 1000 x 500, the box 400 x 300
// allows 0.4 and 0.6, the smaller one wins, and the output is 400 x 200.
struct FitCase
{
    // Becomes part of the test's name, so it must be unique and hold just letters and digits.
    const char *name;
    bool crop;
    qint16 cropType;
    float l, t, r, b;
    bool resize;
    // 0 to 2 choose a preset; 3 chooses the manual box in manW and manH.
    qint16 sel;
    float manW, manH;
    bool thumb;
    float srcW, srcH;
    float scale, outW, outH;
};

// Presets: resize 240x180, 440x330, 640x480; thumbnails 80x60, 120x90, 160x120.
const FitCase kFits[] = {
    {"NothingOn", false, 1, 0, 0, 0, 0, false, 0, 0, 0, false, 1000, 500, 1, 1000, 500},
    {"BoxShrinks", false, 1, 0, 0, 0, 0, true, 3, 400, 300, false, 1000, 500, 0.4f, 400, 200},
    {"PresetEnlarges", false, 1, 0, 0, 0, 0, true, 2, 0, 0, false, 320, 200, 2, 640, 400},
    {"ManualMarginsCut", true, 1, 100, 0, 100, 0, true, 3, 400, 300, false, 1200, 500, 0.4f, 400, 200},
    {"AutoMarginsCut", true, 0, 0, 50, 0, 50, true, 3, 400, 300, false, 1000, 600, 0.4f, 400, 200},
    {"CropOffIgnoresMargins", false, 1, 100, 100, 100, 100, false, 0, 0, 0, false, 800, 600, 1, 800, 600},
    {"ThumbnailBox", false, 1, 0, 0, 0, 0, false, 0, 0, 0, true, 1600, 1200, 0.075f, 120, 90},
    {"HalfDownToEven", false, 1, 0, 0, 0, 0, true, 3, 122.5f, 1000, false, 245, 200, 0.5f, 122, 100},
    {"HalfUpToEven", false, 1, 0, 0, 0, 0, true, 3, 123.5f, 1000, false, 247, 200, 0.5f, 124, 100},
    {"EmptyCropKeepsSize", true, 1, 500, 0, 500, 0, true, 3, 400, 300, false, 1000, 500, 1, 0, 500},
};

// GoogleTest finds this by its name and the argument's type, and prints the row's name instead of
// its raw bytes.
void PrintTo(const FitCase &c, std::ostream *os) { *os << c.name; }

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, GivesScaleAndSize)
{
    const FitCase &c = GetParam();
    clsImageSettings s;
    clsImageSettingValues v;
    s.setCrop(c.crop), s.setCropType(c.cropType);
    // Just the set of margins that cropType selects is filled, so reading the other set would give
    // a wrong size.
    if (c.cropType)
        s.setCropL(c.l), s.setCropT(c.t), s.setCropR(c.r), s.setCropB(c.b);
    else
        s.setAutoCropL(c.l), s.setAutoCropT(c.t), s.setAutoCropR(c.r), s.setAutoCropB(c.b);
    s.setResize(c.resize), s.setResizeSelSize(c.sel), s.setResizeWidthManual(c.manW), s.setResizeHeightManual(c.manH);
    // The same for all rows: preset 1, 120 x 90. It matters in the ThumbnailBox row, where 120 /
    // 1600 gives 0.075.
    s.setThumbNailSelSize(1);
    const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(s, v, c.srcW, c.srcH, c.thumb);
    EXPECT_FLOAT_EQ(g.scale, c.scale);
    // Sizes are compared exactly because they are rounded to whole numbers, halves to the even
    // one: 122.5 gives 122 and 123.5 gives 124. Margins that use up the whole width, 1000 - 500 -
    // 500, give width 0 and scale 1.
    EXPECT_EQ(g.scaledWidth, c.outW);
    EXPECT_EQ(g.scaledHeight, c.outH);
    // The source width is reported before the crop, so 1200 and not 1000 in ManualMarginsCut.
    EXPECT_EQ(g.sourceWidth, c.srcW);
}

INSTANTIATE_TEST_SUITE_P(Geometry, Fit, ::testing::ValuesIn(kFits), [](const auto &i) { return std::string(i.param.name); });

TEST(Geometry, ConversionOverflowsAbove16Bits)
{
    // 32767 is the largest value that fits; the next whole number must raise error 6.
    EXPECT_EQ(Conv::toInt16(32767.0), 32767);
    EXPECT_EQ(Conv::toInt16(2.5), 2);
    try {
        Conv::toInt16(32768.0);
        FAIL();
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(Geometry, APresetIndexOutOfRangeRaises9)
{
    clsImageSettings s;
    clsImageSettingValues v;
    // 5 is neither a preset (0 to 2) nor the manual choice 3.
    s.setResize(true), s.setResizeSelSize(5);
    try {
        EngineGeometry::GetSelCropSizeAndScaledSize(s, v, 100, 100, false);
        FAIL();
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 9);
    }
}

struct Margins
{
    float l, t, r, b, w, h;
};

Margins marginsOf(const clsImageSettings &s)
{
    return {s.CropL(), s.CropT(), s.CropR(), s.CropB(), s.ResizeWidthManual(), s.ResizeHeightManual()};
}

void setMargins(clsImageSettings &s, Margins m)
{
    s.setCropL(m.l), s.setCropT(m.t), s.setCropR(m.r), s.setCropB(m.b);
    // The automatic margins are set 100 higher, so a mix-up of the two sets shows in the numbers.
    s.setAutoCropL(m.l + 100), s.setAutoCropT(m.t + 100), s.setAutoCropR(m.r + 100), s.setAutoCropB(m.b + 100);
    s.setResizeWidthManual(m.w), s.setResizeHeightManual(m.h);
}

TEST(Geometry, QuarterTurnsMoveMarginsCounterClockwise)
{
    // A forward quarter turn: left <- top, top <- right, right <- bottom, bottom <- left.
    struct Case { bool oldRotate; qint16 oldIdx; bool rotate; qint16 idx; Margins want; };
    // Four different margins and unequal sides, so each value can be followed to its new place.
    const Margins start{1, 2, 3, 4, 640, 480};
    // Index 0, 1 and 2 mean one, two and three quarter turns. One turn makes 1, 2, 3, 4 into 2, 3,
    // 4, 1. Undoing one turn equals three forward, hence 4, 1, 2, 3. An odd number of turns also
    // swaps the manual width and height.
    const Case cases[] = {
        {false, -1, true, 0, {2, 3, 4, 1, 480, 640}},
        {false, -1, true, 1, {3, 4, 1, 2, 640, 480}},
        {false, -1, true, 2, {4, 1, 2, 3, 480, 640}},
        {true, 1, true, 1, start},                   // the same rotation undone and redone
        {true, 0, false, 0, {4, 1, 2, 3, 480, 640}}, // one turn undone
        {false, 0, false, 2, start},                 // neither rotation: untouched
    };
    for (const Case &c : cases) {
        clsImageSettings s;
        setMargins(s, start);
        s.setRotate(c.rotate), s.setRotateSelAngle(c.idx);
        // The settings must already hold the new rotation; the old one is passed in, and the
        // margins move by the difference.
        EngineGeometry::RotateCoordinates(s, c.oldRotate, c.oldIdx);
        const Margins got = marginsOf(s);
        EXPECT_EQ(got.l, c.want.l) << c.idx;
        EXPECT_EQ(got.t, c.want.t);
        EXPECT_EQ(got.r, c.want.r);
        EXPECT_EQ(got.b, c.want.b);
        EXPECT_EQ(got.w, c.want.w);
        EXPECT_EQ(got.h, c.want.h);
        EXPECT_EQ(s.AutoCropL(), c.want.l + 100);
        EXPECT_EQ(s.AutoCropB(), c.want.b + 100);
    }
}

TEST(Geometry, MirrorSwapsAcrossTheUnrotatedVerticalAxis)
{
    struct Case { bool rotate; qint16 idx; bool flip; };
    // After one or three quarter turns (index 0 or 2) the mirror swaps top and bottom; with none
    // or two it swaps left and right.
    for (const Case c : {Case{false, 0, false}, Case{true, 1, false}, Case{true, 0, true}, Case{true, 2, true}}) {
        clsImageSettings s;
        setMargins(s, {1, 2, 3, 4, 10, 10});
        s.setRotate(c.rotate), s.setRotateSelAngle(c.idx);
        EXPECT_EQ(EngineGeometry::MirrorIsFlip(s), c.flip);
        // Reads the rotation from the settings, so that has to be set first.
        EngineGeometry::MirrorCoordinates(s);
        if (c.flip) {
            // From 1, 2, 3, 4 top and bottom trade places, 2 with 4, while left keeps its 1.
            EXPECT_EQ(s.CropT(), 4);
            EXPECT_EQ(s.CropB(), 2);
            EXPECT_EQ(s.CropL(), 1);
            EXPECT_EQ(s.AutoCropT(), 104);
            EXPECT_EQ(s.AutoCropB(), 102);
        } else {
            // Here left and right trade places, 1 with 3, and top keeps its 2.
            EXPECT_EQ(s.CropL(), 3);
            EXPECT_EQ(s.CropR(), 1);
            EXPECT_EQ(s.CropT(), 2);
            EXPECT_EQ(s.AutoCropL(), 103);
            EXPECT_EQ(s.AutoCropR(), 101);
        }
    }
}

} // namespace
