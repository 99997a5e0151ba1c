// The selection rectangle's geometry: bands, placing, clipping to the target, pixels, limits.
#include <limits>

#include <gtest/gtest.h>

#include "picctls/SelectionRectGeometry.h"

namespace {

namespace G = SelectionRectGeometry;

// One drag from start to end and the box it must leave; placed is nullopt where the band is
// discarded or its numbers don't fit.
struct BandCase
{
    const char *label;
    G::Point start, end;
    std::optional<G::Box> placed;
};
class SelectionRectFinishBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(SelectionRectFinishBand, PlacesOrDiscardsTheBand)
{
    const BandCase &c = GetParam();
    EXPECT_EQ(G::finishBand(c.start, c.end), c.placed);
}

// The largest qint32, used to push sums and differences just past the 32-bit range.
constexpr qint32 big = std::numeric_limits<qint32>::max();

// The inner area starts 15 twips after the band's left and top, so a band 15 wide has nothing
// inside. The box adds 45 on each side: for BandUpAndLeft, inner 1015 to 3000 gives left 970 and
// width 1985 + 90 = 2075. A small band comes to 175 by 175 and is raised to 180 by 210, keeping
// the side where the drag began: dragged left, the right side stays at 1045, so left is 1045 - 180
// = 865.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionRectFinishBand, ::testing::Values(
    BandCase{"FifteenTwipsWideIsDiscarded", {1000, 1000}, {1015, 3000}, std::nullopt},
    BandCase{"FifteenTwipsHighIsDiscarded", {1000, 1000}, {3000, 985}, std::nullopt},
    BandCase{"SmallBandGrowsToTheMinimum", {1000, 1000}, {1100, 1100}, G::Box{970, 970, 180, 210}},
    BandCase{"SmallBandToTheLeftGrowsLeftwards", {1000, 1000}, {900, 900}, G::Box{865, 835, 180, 210}},
    BandCase{"BandUpAndLeft", {3000, 3000}, {1000, 2000}, G::Box{970, 1970, 2075, 1075}},
    BandCase{"BandBeyondThirtyTwoBitsIsSkipped", {-big, 0}, {big, 3000}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SelectionRectGeometry, BandEventsCarrySignedExtents)
{
    // The extents keep the drag's direction, 1000 - 3000 = -2000, while the inner edges below are
    // sorted, with left before right.
    EXPECT_EQ(G::band({3000, 3000}, {1000, 2000}), (PicRect{3000, 3000, -2000, -1000}));
    EXPECT_EQ(G::bandInner({3000, 3000}, {1000, 2000}), (G::Edges{1015, 2015, 3000, 3000}));
    // The width would be twice big, which 32 bits cannot hold.
    EXPECT_EQ(G::band({-big, 0}, {big, 0}), std::nullopt);
    // The border lies 30 twips inside the box at the left and top and 45 at the right and bottom,
    // so 180 - 75 = 105 and 210 - 75 = 135.
    EXPECT_EQ(G::borderOf({970, 970, 180, 210}), (PicRect{1000, 1000, 105, 135}));
}

// Follows one target through the whole chain: box around it, inner edges back out of the box,
// overlap with the target, then picture pixels.
TEST(SelectionRectGeometry, SelectingAZoomedTargetReportsPicturePixels)
{
    const G::Edges target{600, 600, 3600, 2600}; // 3000 by 2000 twips at zoom 2
    const auto box = G::aroundTarget(target);
    ASSERT_TRUE(box);
    // 45 twips are added on each side: 600 - 45 = 555 and 3000 + 90 = 3090.
    EXPECT_EQ(*box, (G::Box{555, 555, 3090, 2090}));
    const auto inner = G::innerOf(*box);
    ASSERT_TRUE(inner);
    PicRect area;
    ASSERT_TRUE(G::selectedArea(*inner, target, area));
    EXPECT_EQ(G::unzoomed(area, 2), (PicRect{0, 0, 1500, 1000}));
    PicRect sel;
    PicMargins delta;
    ASSERT_TRUE(G::selectionInPixels(*inner, target, 2, 15, 15, sel, delta));
    // The zoom is taken out before the pixels are counted: 3000 / 2 / 15 = 100, and 2000 / 2 / 15
    // = 66.67, which rounds to 67.
    EXPECT_EQ(sel, (PicRect{0, 0, 100, 67}));
    EXPECT_EQ(delta, (PicMargins{0, 0, 0, 0}));
}

TEST(SelectionRectGeometry, SelectionInsideTheTargetGivesItsMargins)
{
    const G::Edges target{0, 0, 3000, 1500};
    const G::Edges inner{300, 150, 2700, 1200};
    PicRect sel;
    PicMargins delta;
    ASSERT_TRUE(G::selectionInPixels(inner, target, 1, 15, 15, sel, delta));
    EXPECT_EQ(sel, (PicRect{20, 10, 160, 70}));
    // The margins run left, top, right, bottom, measured from the target's edges: on the right
    // (3000 - 2700) / 15 = 20, at the bottom (1500 - 1200) / 15 = 20.
    EXPECT_EQ(delta, (PicMargins{20, 10, 20, 20}));
    // Hanging over the left and top edges clips to the target; no margin is negative.
    ASSERT_TRUE(G::selectionInPixels({-300, -300, 1500, 750}, target, 1, 15, 15, sel, delta));
    EXPECT_EQ(sel, (PicRect{0, 0, 100, 50}));
    EXPECT_EQ(delta, (PicMargins{0, 0, 100, 50}));
}

TEST(SelectionRectGeometry, SelectionOffTheTargetIsZeroAndFalse)
{
    // The results start out nonzero, so the checks below prove that a failed call clears them and
    // does not merely leave them alone.
    PicRect area{1, 2, 3, 4}, sel{1, 1, 1, 1};
    PicMargins delta{1, 1, 1, 1};
    EXPECT_FALSE(G::selectedArea({4000, 0, 5000, 500}, {0, 0, 3000, 1500}, area));
    EXPECT_EQ(area, PicRect{});
    EXPECT_FALSE(G::selectionInPixels({4000, 0, 5000, 500}, {0, 0, 3000, 1500}, 1, 15, 15, sel, delta));
    EXPECT_EQ(sel, PicRect{});
    EXPECT_EQ(delta, PicMargins{});
    // Touching edges do not overlap.
    EXPECT_FALSE(G::selectedArea({3000, 0, 5000, 500}, {0, 0, 3000, 1500}, area));
}

TEST(SelectionRectGeometry, TargetOfFifteenTwipsCannotBeSelected)
{
    EXPECT_EQ(G::aroundTarget({0, 0, 15, 3000}), std::nullopt);
    // One twip more than the refused 15 is enough. The box would be 16 + 90 = 106 each way, so it
    // is raised to 180 by 210, growing to the right and downwards from -45.
    EXPECT_EQ(G::aroundTarget({0, 0, 16, 16}), (G::Box{-45, -45, 180, 210}));
}

// One pointer position during a drag. X and Y count from the control's own top left corner, not
// from its container.
struct DragCase
{
    const char *label;
    qint32 zone, X, Y;
    // Where the pointer took hold: its offset from the left and top, then its distance from the
    // right and bottom for zones that move those sides (2000 - 1970 = 30).
    G::Anchor anchor;
    G::Box after; // from a control at 1000, 1000 of 2000 by 1500
};
class SelectionRectDragStep : public ::testing::TestWithParam<DragCase> {};

TEST_P(SelectionRectDragStep, MovesOrResizesTheControl)
{
    const DragCase &c = GetParam();
    G::Box b{1000, 1000, 2000, 1500};
    // The step changes b in place, so each case starts from a fresh box.
    ASSERT_TRUE(G::dragStep(c.zone, c.X, c.Y, c.anchor, b));
    EXPECT_EQ(b, c.after);
}

// West and north zones move the origin and keep the opposite side: X 330 less the anchor's 30
// shifts the left by 300, to 1300, and leaves width 1700. At the minimum the origin stops too, at
// 3000 - 180 = 2820. East and south zones add the anchor's distance to the pointer, 39970 + 30 =
// 40000. The 32000 limit shows at the south-east corner, not at the east edge.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionRectDragStep, ::testing::Values(
    DragCase{"WestEdgeKeepsTheRightSide", ocWest, 330, 700, {30, 700, 0, 0}, {1300, 1000, 1700, 1500}},
    DragCase{"WestEdgeStopsAt180", ocWest, 5000, 700, {30, 700, 0, 0}, {2820, 1000, 180, 1500}},
    DragCase{"NorthEdgeStopsAt210", ocNorth, 700, 5000, {700, 30, 0, 0}, {1000, 2290, 2000, 210}},
    DragCase{"EastEdgeHasNoUpperLimit", ocEast, 39970, 700, {1970, 700, 30, 0}, {1000, 1000, 40000, 1500}},
    DragCase{"SouthEdgeStopsAt210", ocSouth, 700, 0, {700, 1470, 0, 30}, {1000, 1000, 2000, 210}},
    DragCase{"SouthEastCornerStopsAt32000", ocSouthEast, 40000, 40000, {1970, 1470, 30, 30}, {1000, 1000, 32000, 32000}},
    DragCase{"NorthWestCornerKeepsTheOppositeCorner", ocNorthWest, 530, 530, {30, 30, 0, 0}, {1500, 1500, 1500, 1000}},
    DragCase{"NorthEastCorner", ocNorthEast, 2470, 330, {1970, 30, 30, 0}, {1000, 1300, 2500, 1200}},
    DragCase{"SouthWestCornerHasNoAspectRule", ocSouthWest, -970, 1970, {30, 1470, 0, 30}, {0, 1000, 3000, 2000}},
    DragCase{"InteriorMovesByThePointersOffset", ocMove, 800, 400, {700, 700, 0, 0}, {1100, 700, 2000, 1500}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SelectionRectGeometry, StepBeyondThirtyTwoBitsIsSkipped)
{
    G::Box b{big - 100, 0, 2000, 1500};
    // A skipped step must leave the box as it was, without a half-applied move.
    const G::Box before = b;
    EXPECT_FALSE(G::dragStep(ocMove, 1000, 0, {0, 0, 0, 0}, b));
    EXPECT_EQ(b, before);
    // Adding the 45 twip margin to big - 10 already overflows; below, dividing by a zoom of 0.5
    // doubles big.
    EXPECT_EQ(G::innerOf(G::Box{big - 10, 0, 100, 100}), std::nullopt);
    EXPECT_EQ(G::unzoomed({big, 0, 0, 0}, 0.5f), std::nullopt);
}

// A zone with the control's width W and height H, and the direction cursor expected there.
struct SelAllowedCase { const char *label; qint32 zone, W, H; EAllowedDirectionConstants want; };
class SelectionRectAllowedDirection : public ::testing::TestWithParam<SelAllowedCase> {};

TEST_P(SelectionRectAllowedDirection, ShowsWhereTheZoneCanStillGo)
{
    const SelAllowedCase &c = GetParam();
    EXPECT_EQ(G::allowedDirection(c.zone, c.W, c.H), c.want);
}

// Between the limits the cursor points both ways. At a minimum (180 wide, 210 high) only the
// outward direction is left, at 32000 only the inward one. For a corner, one dimension at its
// limit is enough: width 180 with height 1000 already gives NORTHWEST_ops.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionRectAllowedDirection, ::testing::Values(
    SelAllowedCase{"NorthWestAtMinimum", ocNorthWest, 180, 1000, NORTHWEST_ops},
    SelAllowedCase{"SouthEastAtMaximum", ocSouthEast, 32000, 1000, NORTHWEST_ops},
    SelAllowedCase{"NorthEastInBetween", ocNorthEast, 1000, 1000, SOUTHWESTNORTHEAST_ops},
    SelAllowedCase{"SouthWestAtMinimumHeight", ocSouthWest, 1000, 210, SOUTHWEST_ops},
    SelAllowedCase{"NorthEdgeAtMaximum", ocNorth, 1000, 32000, SOUTH_ops},
    SelAllowedCase{"SouthEdgeAtMinimum", ocSouth, 1000, 210, SOUTH_ops},
    SelAllowedCase{"EastEdgeAtMinimum", ocEast, 180, 1000, EAST_ops},
    SelAllowedCase{"WestEdgeInBetween", ocWest, 1000, 1000, EASTWEST_ops},
    SelAllowedCase{"InteriorMoves", ocMove, 1000, 1000, MOVE_ops}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SelectionRectGeometry, ZonesReachSixtyTwipsIn)
{
    // The limit is inclusive: 60 still belongs to the corner, while 61 leaves it for the north
    // edge.
    EXPECT_EQ(G::zoneAt(60, 60, 2000, 1500), ocNorthWest);
    EXPECT_EQ(G::zoneAt(61, 60, 2000, 1500), ocNorth);
    // From the far sides it is inclusive as well: 2000 - 60 = 1940 and 1500 - 60 = 1440.
    EXPECT_EQ(G::zoneAt(1940, 1440, 2000, 1500), ocSouthEast);
    EXPECT_EQ(G::zoneAt(1000, 1440, 2000, 1500), ocSouth);
    EXPECT_EQ(G::zoneAt(1000, 700, 2000, 1500), ocMove);
}

} // namespace
