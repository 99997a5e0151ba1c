// The frame of sizing handles: where it lies, which handles exist, what the pointer hits.
#include <gtest/gtest.h>

#include "picctls/SelectionFrameLayout.h"

namespace {

using L = SelectionFrameLayout;

TEST(SelectionFrameLayout, FramesTheChildWithA106TwipMargin)
{
    const QRectF f = L::frameAround(1000, 1000, 3000, 2000);
    EXPECT_EQ(f, QRectF(894, 894, 3212, 2212));
    // The second point is the bottom right corner, not a size. The inner area ends 116 twips
    // before the frame's edge, 10 short of the child's own edge at 3106.
    EXPECT_EQ(L::innerRect(3212, 2212), QRectF(QPointF(106, 106), QPointF(3096, 2096)));
    // Handles are numbered from 1 but indexed from 0, so [7] is handle 8. It is 75 twips wide and
    // ends 10 before the edge: 3212 - 85 = 3127, 3212 - 10 = 3202.
    const SizingHandle br = L::handles(3212, 2212, Selected_ops)[7];
    EXPECT_FLOAT_EQ(br.X1, 3127);
    EXPECT_FLOAT_EQ(br.X2, 3202);
    EXPECT_FLOAT_EQ(br.Y1, 2127);
    EXPECT_FLOAT_EQ(br.Y2, 2202);
    EXPECT_EQ(br.Direction, ocSouthEast);
}

TEST(SelectionFrameLayout, HandleColoursFollowTheState)
{
    const auto sel = L::handles(3212, 2212, Selected_ops);
    // Colours hold red in the lowest byte, so 0x0000FF is red and 0x800000 is dark blue.
    EXPECT_EQ(sel[0].FillColor, 0x0000FFu); // corner: red
    EXPECT_EQ(sel[1].FillColor, 0x800000u); // edge: navy
    EXPECT_EQ(sel[0].LineColor, 0xFFFFFFu);
    const auto locked = L::handles(3212, 2212, Locked_ops);
    // Locked swaps the roles: the fill turns white and the corner or edge colour moves to the
    // outline.
    EXPECT_EQ(locked[0].FillColor, 0xFFFFFFu);
    EXPECT_EQ(locked[0].LineColor, 0x0000FFu);
    EXPECT_EQ(locked[1].LineColor, 0x800000u);
    EXPECT_EQ(L::handles(3212, 2212, GroupSelected_ops)[1].FillColor, 0x800000u);
}

TEST(SelectionFrameLayout, GroupStatesDrawTheHandlesFurtherIn)
{
    const auto plain = L::handles(3212, 2212, Selected_ops);
    const auto group = L::handles(3212, 2212, Group_ops);
    // Each handle shifts 137 twips towards the centre, but only along the axes on which it sits at
    // an edge.
    EXPECT_FLOAT_EQ(group[0].X1, plain[0].X1 + 137);
    EXPECT_FLOAT_EQ(group[0].Y1, plain[0].Y1 + 137);
    EXPECT_FLOAT_EQ(group[1].X1, plain[1].X1); // the middle stays
    EXPECT_FLOAT_EQ(group[1].Y1, plain[1].Y1 + 137);
    EXPECT_FLOAT_EQ(group[7].X1, plain[7].X1 - 137);
    EXPECT_FLOAT_EQ(group[7].Y1, plain[7].Y1 - 137);
    EXPECT_FLOAT_EQ(group[4].Y1, plain[4].Y1);
}

TEST(SelectionFrameLayout, HandleListsFollowTheOption)
{
    EXPECT_EQ(L::handleList(NoScaleSizingHandles_ops), (std::vector<qint16>{2, 4, 5, 7}));
    EXPECT_EQ(L::handleList(NoCropSizingHandles_ops), (std::vector<qint16>{1, 3, 6, 8}));
    EXPECT_EQ(L::handleList(NoSizingHandles_ops), std::vector<qint16>{});
    EXPECT_EQ(L::handleList(CropAndScaleSizingHandles_ops).size(), 8u);
    // A value that is not a known option falls back to all eight handles.
    EXPECT_EQ(L::handleList(99).size(), 8u);
}

// One pointer position in twips on a frame of 3212 by 2212. In opt, 1 leaves only the corner
// handles and 2 also shows the edges.
struct HitCase
{
    // Also serves as the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *label;
    float x, y;
    qint32 state, opt;
    bool moveEnabled;
    L::Hit hit;
    EDirectionConstants mode;
};
class SelectionFrameHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(SelectionFrameHitTest, FindsWhatLiesUnderThePointer)
{
    const HitCase &c = GetParam();
    // The list built from the option decides which handles can be hit; a point in the margin
    // without one counts as Outside.
    const auto r = L::hitTest(c.x, c.y, 3212, 2212, c.state, L::handleList(c.opt), c.moveEnabled);
    EXPECT_EQ(r.hit, c.hit);
    EXPECT_EQ(r.mode, c.mode);
}

// The first case lies exactly on X2 and Y2 of handle 8, so the bounds count as part of the handle.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionFrameHitTest, ::testing::Values(
    HitCase{"CornerHandleIncludesItsBounds", 3202, 2202, Selected_ops, 2, true, L::Hit::Handle, ocSouthEast},
    HitCase{"TopMiddleHandle", 1600, 30, Selected_ops, 2, true, L::Hit::Handle, ocNorth},
    HitCase{"MarginWithoutHandle", 600, 30, Selected_ops, 2, true, L::Hit::Outside, ocNone},
    HitCase{"EdgeHandleMissingWhenOnlyCornersShow", 1600, 30, Selected_ops, 1, true, L::Hit::Outside, ocNone},
    HitCase{"InsideMovesWhenEnabled", 1600, 1000, Selected_ops, 2, true, L::Hit::Inside, ocMove},
    HitCase{"InsideDoesNothingWhenMovingIsOff", 1600, 1000, Selected_ops, 1, false, L::Hit::Inside, ocNone},
    HitCase{"HandlesAreTestedOnlyWhenExactlySelected", 3202, 2202, Group_ops, 2, true, L::Hit::Outside, ocNone},
    HitCase{"HiddenStateStillMoves", 1600, 1000, Hidden_ops, 2, true, L::Hit::Inside, ocMove}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SelectionFrameLayout, DragArgumentsAreOffsetsOrNewSizes)
{
    // Frame 3212 wide, pressed at 3150: right distance 62.
    float X = 3100, Y = 2100;
    // X and Y are changed in place. For this corner they become the child's new size: add the
    // distance from press to frame edge, then take off both margins.
    L::dragArguments(ocSouthEast, X, Y, 3150, 2150, 62, 62);
    EXPECT_FLOAT_EQ(X, 2950); // the child's new width: 3100 + 62 - 212
    EXPECT_FLOAT_EQ(Y, 1950);
    X = 100, Y = 40;
    // For the top left corner the result is the offset from the press: 100 - 30 = 70 and 40 - 30 =
    // 10.
    L::dragArguments(ocNorthWest, X, Y, 30, 30, 0, 0);
    EXPECT_FLOAT_EQ(X, 70);
    EXPECT_FLOAT_EQ(Y, 10);
    X = 5, Y = 6;
    // Without a direction both values come back as they were.
    L::dragArguments(ocNone, X, Y, 30, 30, 9, 9);
    EXPECT_FLOAT_EQ(X, 5);
    EXPECT_FLOAT_EQ(Y, 6);
}

} // namespace
