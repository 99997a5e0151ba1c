// Crop, scale and move steps of the picture control's geometry, through every zone and limit.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "picctls/DynaPicGeometry.h"

namespace {

// Sizes are in twips. MinCropped is the least part of the picture that crops must leave, here 15
// twips or one pixel.
DynaPicGeometry picture(float w, float h)
{
    DynaPicGeometry g;
    g.PicWidth = w;
    g.PicHeight = h;
    g.MinCropped = 15;
    return g;
}

// A control at 1000, 1000 showing a picture of w by h twips at scale s with the given crops.
DynaPicFrame shown(float w, float h, float s = 1, float cl = 0, float ct = 0, float cr = 0, float cb = 0)
{
    // The size is what the crops leave, times the scale: 6000 by 4500 with crops of 1000, 500,
    // 1000 and 500 at scale 1 shows 4000 by 3500. Crops are in picture twips, before the scale.
    return DynaPicFrame{1000, 1000, (w - cl - cr) * s, (h - ct - cb) * s, cl, ct, cr, cb, s};
}

// Compares with a tolerance because the values come from float divisions. The scale has a tighter
// one, since its error grows with the picture: 1e-5 over 6000 twips is already 0.06.
void expectFrame(const DynaPicFrame &got, const DynaPicFrame &want)
{
    EXPECT_NEAR(got.Left, want.Left, 0.01);
    EXPECT_NEAR(got.Top, want.Top, 0.01);
    EXPECT_NEAR(got.Width, want.Width, 0.01);
    EXPECT_NEAR(got.Height, want.Height, 0.01);
    EXPECT_NEAR(got.CropL, want.CropL, 0.01);
    EXPECT_NEAR(got.CropT, want.CropT, 0.01);
    EXPECT_NEAR(got.CropR, want.CropR, 0.01);
    EXPECT_NEAR(got.CropB, want.CropB, 0.01);
    EXPECT_NEAR(got.Scale, want.Scale, 1e-5);
}

// One pointer position in a control of 6000 by 4500 twips, with the zone it must give.
struct ZoneCase { const char *label; float x, y; EDirectionConstants zone; };
class DynaPicZoneAt : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(DynaPicZoneAt, FindsTheZoneUnderThePointer)
{
    const ZoneCase &c = GetParam();
    EXPECT_EQ(DynaPicGeometry::zoneAt(c.x, c.y, 6000, 4500), c.zone);
}

// A zone reaches 50 twips inwards, limit included: x = 50 is still the corner and 51 is not. 5950
// and 4450 test the same limit from the far sides. A corner point also lies in two edge strips, so
// the corners have to win over the edges. The labels become test names, for which gtest takes only
// letters, digits and underscores, without repeats.
INSTANTIATE_TEST_SUITE_P(Cases, DynaPicZoneAt, ::testing::Values(
    ZoneCase{"TopLeftIsNorthWest", 10, 10, ocNorthWest},
    ZoneCase{"ZoneIncludesFiftyTwips", 50, 50, ocNorthWest},
    ZoneCase{"JustPastTheCornerIsNorthEdge", 51, 50, ocNorth},
    ZoneCase{"BottomLeftIsSouthWest", 10, 4490, ocSouthWest},
    ZoneCase{"TopRightIsNorthEast", 5990, 10, ocNorthEast},
    ZoneCase{"BottomRightIsSouthEast", 5950, 4450, ocSouthEast},
    ZoneCase{"LeftEdgeIsWest", 10, 2000, ocWest},
    ZoneCase{"TopEdgeIsNorth", 3000, 10, ocNorth},
    ZoneCase{"RightEdgeIsEast", 5990, 2000, ocEast},
    ZoneCase{"BottomEdgeIsSouth", 3000, 4490, ocSouth},
    ZoneCase{"InsideMovesTheControl", 3000, 2000, ocMove}),
    [](const auto &info) { return std::string(info.param.label); });

// One drag step with the frame before and after it. Rows with applied false leave the last frame
// empty, because the test then compares with the first.
struct StepCase
{
    const char *label;
    float picW, picH;
    DynaPicFrame before;
    // A plain integer rather than the enum, so a row can pass 0 for no zone chosen.
    qint32 zone;
    // In twips from the control's own left and top as they were before the step.
    float X, Y;
    // The press position, then its distance to the right and bottom edges: a press at 5980 in a
    // width of 6000 has 20.
    DragAnchor anchor;
    bool applied;
    DynaPicFrame after;
};
class DynaPicDragStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DynaPicDragStep, GivesTheExpectedGeometry)
{
    const StepCase &c = GetParam();
    DynaPicFrame f = c.before;
    EXPECT_EQ(picture(c.picW, c.picH).dragStep(c.zone, c.X, c.Y, c.anchor, f), c.applied);
    // A refused step must leave every field as it was, not half changed.
    expectFrame(f, c.applied ? c.after : c.before);
}

// Every ordered comparison with NaN is false, so a limit written as a comparison may let it
// through; the rows using it check that it never reaches a frame.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// In the first row 620 - 20 moves the left edge by 600: left 1600, width 5400, crop 600. At the
// minimum of 360 the right edge stays at 7000, so left is 6640 and the crop 5640. At scale 2 the
// width goes from 12000 to 10800; those 1200 twips are 600 in the picture. The pixel row starts at
// 150 * 40 = 6000, and its minimum of 360 would leave 360 / 40 = 9 picture twips, below 15, so it
// is refused.
INSTANTIATE_TEST_SUITE_P(Edges, DynaPicDragStep, ::testing::Values(
    StepCase{"WestEdgeCropsInwards", 6000, 4500, shown(6000, 4500), ocWest, 620, 2000, {20, 2000, 0, 0}, true,
             {1600, 1000, 5400, 4500, 600, 0, 0, 0, 1}},
    StepCase{"WestEdgeOutwardsStopsAtThePictureEdge", 6000, 4500, {1600, 1000, 5400, 4500, 600, 0, 0, 0, 1}, ocWest,
             -980, 2000, {20, 2000, 0, 0}, true, {1000, 1000, 6000, 4500, 0, 0, 0, 0, 1}},
    StepCase{"WestEdgeKeepsThreeHundredSixtyTwips", 6000, 4500, shown(6000, 4500), ocWest, 10000, 2000,
             {0, 0, 0, 0}, true, {6640, 1000, 360, 4500, 5640, 0, 0, 0, 1}},
    StepCase{"EastEdgeCropsFromTheNewWidth", 6000, 4500, shown(6000, 4500), ocEast, 4980, 2000, {5980, 0, 20, 0},
             true, {1000, 1000, 5000, 4500, 0, 0, 1000, 0, 1}},
    StepCase{"EastEdgeWorksInPictureTwipsAtZoomTwo", 6000, 4500, shown(6000, 4500, 2), ocEast, 10800, 0,
             {0, 0, 0, 0}, true, {1000, 1000, 10800, 9000, 0, 0, 600, 0, 2}},
    StepCase{"NorthEdgeNeverBelowThreeHundredSixty", 6000, 4500, shown(6000, 4500), ocNorth, 3000, 9000,
             {3000, 20, 0, 0}, true, {1000, 5140, 6000, 360, 0, 4140, 0, 0, 1}},
    StepCase{"SouthEdgeOutwardsStopsAtThePictureEdge", 6000, 4500, shown(6000, 4500, 1, 0, 0, 0, 500), ocSouth, 0,
             5000, {0, 0, 0, 0}, true, {1000, 1000, 6000, 4500, 0, 0, 0, 0, 1}},
    StepCase{"EdgeThatWouldLeaveLessThanAPixelIsIgnored", 150, 4500, shown(150, 4500, 40, 0, 0, 0, 0), ocWest, 5640,
             0, {0, 0, 0, 0}, false, {}},
    StepCase{"NoPictureHasNothingToCrop", 0, 0, {1000, 1000, 600, 600, 0, 0, 0, 0, 1}, ocEast, 300, 0,
             {0, 0, 0, 0}, false, {}}),
    [](const auto &info) { return std::string(info.param.label); });

// The corner opposite the dragged one stays put. North-west to a width of 3000 gives scale 0.5, so
// left is 7000 - 3000 = 4000 and top 5500 - 2250 = 3250. North-east and south-west follow the
// height: 720 - 684 = 36 is raised to 360, again 0.5. In the row where the other side leads, a
// height of 7200 - 6480 = 720 means scale 0.1 and a width of 72; the width is held at 360 instead,
// so the scale is 0.5 and the height 3600.
INSTANTIATE_TEST_SUITE_P(Corners, DynaPicDragStep, ::testing::Values(
    StepCase{"SouthEastScalesWidthLedFromTheTopLeft", 6000, 4500, shown(6000, 4500), ocSouthEast, 2980, 0,
             {0, 0, 20, 20}, true, {1000, 1000, 3000, 2250, 0, 0, 0, 0, 0.5f}},
    StepCase{"SouthEastStopsAtThirtyTwoThousand", 6000, 4500, shown(6000, 4500), ocSouthEast, 40000, 0,
             {0, 0, 20, 20}, true, {1000, 1000, 32000, 24000, 0, 0, 0, 0, 32000.0f / 6000}},
    StepCase{"NorthWestKeepsTheBottomRightCorner", 6000, 4500, shown(6000, 4500), ocNorthWest, 3000, 0,
             {0, 0, 0, 0}, true, {4000, 3250, 3000, 2250, 0, 0, 0, 0, 0.5f}},
    StepCase{"NorthEastIsHeightLedAndKeepsTheBottomLeft", 7200, 720, shown(7200, 720), ocNorthEast, 0, 684,
             {0, 0, 0, 0}, true, {1000, 1360, 3600, 360, 0, 0, 0, 0, 0.5f}},
    StepCase{"OtherSideAtItsLimitLeadsInstead", 720, 7200, shown(720, 7200), ocNorthEast, 0, 6480, {0, 0, 0, 0},
             true, {1000, 4600, 360, 3600, 0, 0, 0, 0, 0.5f}},
    StepCase{"SouthWestKeepsTheTopRightCorner", 6000, 4500, shown(6000, 4500), ocSouthWest, 0, 2230,
             {0, 0, 20, 20}, true, {4000, 1000, 3000, 2250, 0, 0, 0, 0, 0.5f}},
    StepCase{"CornerScalesTheCroppedPart", 6000, 4500, shown(6000, 4500, 1, 1000, 500, 1000, 500), ocSouthEast,
             2000, 0, {0, 0, 0, 0}, true, {1000, 1000, 2000, 1750, 1000, 500, 1000, 500, 0.5f}},
    StepCase{"InsideMovesWithoutReshaping", 6000, 4500, shown(6000, 4500, 1, 100, 0, 0, 0), ocMove, 400, 50,
             {100, 100, 0, 0}, true, {1300, 950, 5900, 4500, 100, 0, 0, 0, 1}},
    StepCase{"NoZoneChosenYetChangesNothing", 6000, 4500, shown(6000, 4500), 0, 400, 50, {0, 0, 0, 0}, false, {}},
    StepCase{"PointerThatIsNotANumberChangesNothing", 6000, 4500, shown(6000, 4500), ocSouthEast, nan, 0,
             {0, 0, 0, 0}, false, {}}),
    [](const auto &info) { return std::string(info.param.label); });

// A zone and a frame with the arrow they must give. No picture is needed, since the answer comes
// from the size and crops in the frame.
struct AllowedCase { const char *label; qint32 zone; DynaPicFrame f; EAllowedDirectionConstants want; };
class DynaPicAllowedDirection : public ::testing::TestWithParam<AllowedCase> {};

TEST_P(DynaPicAllowedDirection, ShowsWhereTheZoneCanStillGo)
{
    const AllowedCase &c = GetParam();
    EXPECT_EQ(DynaPicGeometry::allowedDirection(c.zone, c.f), c.want);
}

// An edge can go outwards when its own side is cropped and inwards when the size is above 360: a
// height of 360 with 100 cropped at the top gives NORTH_ops. A corner scales instead, so it goes
// both ways even with nothing cropped. One side at 360 or 32000 is enough to stop it: 6000 by 360
// counts as the minimum. ocNone gives no arrow, while 0 gives the move cursor.
INSTANTIATE_TEST_SUITE_P(Cases, DynaPicAllowedDirection, ::testing::Values(
    AllowedCase{"NorthWithNothingCroppedCanOnlyCrop", ocNorth, shown(6000, 4500), SOUTH_ops},
    AllowedCase{"NorthCroppedAtMinimumCanOnlyGrow", ocNorth, {0, 0, 6000, 360, 0, 100, 0, 0, 1}, NORTH_ops},
    AllowedCase{"NorthCroppedGoesBothWays", ocNorth, shown(6000, 4500, 1, 0, 100), NORTHSOUTH_ops},
    AllowedCase{"SouthWithNothingCropped", ocSouth, shown(6000, 4500), NORTH_ops},
    AllowedCase{"SouthCroppedAtMinimum", ocSouth, {0, 0, 6000, 360, 0, 0, 0, 10, 1}, SOUTH_ops},
    AllowedCase{"WestWithNothingCropped", ocWest, shown(6000, 4500), EAST_ops},
    AllowedCase{"WestCroppedAtMinimum", ocWest, {0, 0, 360, 4500, 10, 0, 0, 0, 1}, WEST_ops},
    AllowedCase{"EastWithNothingCropped", ocEast, shown(6000, 4500), WEST_ops},
    AllowedCase{"EastCropped", ocEast, shown(6000, 4500, 1, 0, 0, 10), EASTWEST_ops},
    AllowedCase{"NorthWestAtMinimum", ocNorthWest, {0, 0, 360, 4500, 0, 0, 0, 0, 1}, NORTHWEST_ops},
    AllowedCase{"NorthWestAtMaximum", ocNorthWest, {0, 0, 32000, 4500, 0, 0, 0, 0, 1}, SOUTHEAST_ops},
    AllowedCase{"NorthWestInBetween", ocNorthWest, shown(6000, 4500), NORTHWESTSOUTHEAST_ops},
    AllowedCase{"SouthEastAtMinimum", ocSouthEast, {0, 0, 6000, 360, 0, 0, 0, 0, 1}, SOUTHEAST_ops},
    AllowedCase{"SouthEastAtMaximum", ocSouthEast, {0, 0, 6000, 32000, 0, 0, 0, 0, 1}, NORTHWEST_ops},
    AllowedCase{"NorthEastAtMinimum", ocNorthEast, {0, 0, 360, 360, 0, 0, 0, 0, 1}, NORTHEAST_ops},
    AllowedCase{"NorthEastAtMaximum", ocNorthEast, {0, 0, 32000, 4500, 0, 0, 0, 0, 1}, SOUTHWEST_ops},
    AllowedCase{"SouthWestInBetween", ocSouthWest, shown(6000, 4500), SOUTHWESTNORTHEAST_ops},
    AllowedCase{"SouthWestAtMaximum", ocSouthWest, {0, 0, 32000, 4500, 0, 0, 0, 0, 1}, NORTHEAST_ops},
    AllowedCase{"NoneShowsNothing", ocNone, shown(6000, 4500), NONE_ops},
    AllowedCase{"MoveAndAnythingElseShowMove", 0, shown(6000, 4500), MOVE_ops}),
    [](const auto &info) { return std::string(info.param.label); });

// oldScale is the scale to fall back on, and scaledWidth the width wanted for the cropped picture
// before the zoom.
struct CropSizeCase
{
    const char *label;
    float picW, picH, oldScale, scaledWidth, cl, ct, cr, cb, zoom;
    DynaPicFrame want; // crops and scale; the place is not touched
};
class DynaPicSetCropAndSize : public ::testing::TestWithParam<CropSizeCase> {};

TEST_P(DynaPicSetCropAndSize, TakesCropsAndScale)
{
    const CropSizeCase &c = GetParam();
    // Width and height start at 0 and the rows want them still 0, because the call sets crops and
    // scale but not the size.
    DynaPicFrame f{1000, 1000, 0, 0, 0, 0, 0, 0, c.oldScale};
    picture(c.picW, c.picH).setCropAndSize(f, c.scaledWidth, c.cl, c.ct, c.cr, c.cb, c.zoom);
    DynaPicFrame want = c.want;
    // The rows hold 0 for the place, so the starting place is filled in here to check that it did
    // not move.
    want.Left = want.Top = 1000;
    expectFrame(f, want);
}

// The scale is the wanted width over what the crops leave: 200 / (1000 - 300 - 300) = 0.5, and
// zoom 2 makes it 1. Crops of 600 + 600 exceed 1000, so the right one is cut to 1000 - 600 - 15 =
// 385 and the old 0.75 stays. A used-up height does the same: the bottom crop becomes 4500 - 3000
// - 15 = 1485, and the scale stays 1 although 500 / 1000 would give 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, DynaPicSetCropAndSize, ::testing::Values(
    CropSizeCase{"OutputWidthOverCroppedWidth", 1000, 800, 1, 200, 300, 0, 300, 0, 1, {0, 0, 0, 0, 300, 0, 300, 0, 0.5f}},
    CropSizeCase{"ZoomMultipliesTheScale", 1000, 800, 1, 200, 300, 0, 300, 0, 2, {0, 0, 0, 0, 300, 0, 300, 0, 1}},
    CropSizeCase{"UsedUpWidthKeepsOldScaleAndOnePixel", 1000, 800, 0.75f, 200, 600, 0, 600, 0, 1,
                 {0, 0, 0, 0, 600, 0, 385, 0, 0.75f}},
    CropSizeCase{"UsedUpHeightKeepsOldScaleAndOnePixel", 1000, 4500, 1, 500, 0, 3000, 0, 2000, 1, {0, 0, 0, 0, 0, 3000, 0, 1485, 1}},
    CropSizeCase{"NoPictureClearsCropsAndKeepsScale", 0, 0, 0.75f, 200, 10, 10, 10, 10, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0.75f}},
    CropSizeCase{"WidthThatIsNotANumberKeepsScale", 1000, 800, 0.75f, nan, 0, 0, 0, 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0.75f}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
