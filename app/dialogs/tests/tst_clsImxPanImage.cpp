/*
 * Checks how dragging pans a picture that is larger than its view. A table tests the clamping
 * arithmetic alone; the fixture then sends MouseDown and MouseMove to a panner, which moves a
 * master and a slave control together. Mouse positions are in twips while crop offsets are in
 * pixels, so the fixture's helpers convert between them. MouseDown has to come first, since it
 * sets the point that the next move is measured from.
 */
#include "app/dialogs/clsImxPanImage.h"

#include <gtest/gtest.h>

#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/ImageMakers.h"

namespace {

struct ClampCase
{
    const char *label;
    float current, movedBy;
    int picture, view, expected;
};
void PrintTo(const ClampCase &c, std::ostream *os)
{
    *os << c.label;
}
class PanClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(PanClamp, KeepsTheOffsetInsideThePicture)
{
    const ClampCase &c = GetParam();
    EXPECT_EQ(clsImxPanImage::clampedOffset(c.current, c.movedBy, c.picture, c.view), c.expected);
}

// The offset moves against the drag and is held between 0 and picture minus view: 10 - (-5) = 15,
// while 190 + 50 = 240 stops at 400 - 200 = 200.
INSTANTIATE_TEST_SUITE_P(Cases, PanClamp, ::testing::Values(
    ClampCase{"DraggingLeftShowsMoreOfTheRight", 10, -5, 400, 200, 15},
    ClampCase{"DraggingRightShowsMoreOfTheLeft", 10, 5, 400, 200, 5},
    ClampCase{"StopsAtTheLeftEdge", 3, 50, 400, 200, 0},
    ClampCase{"StopsAtTheRightEdge", 190, -50, 400, 200, 200},
    ClampCase{"PictureNoLargerThanTheViewStaysAtZero", 0, -30, 200, 200, 0},
    ClampCase{"SmallerPictureStaysAtZero", 0, -30, 50, 200, 0}),
    [](const auto &info) { return std::string(info.param.label); });

// Two views of the same picture size, as the dialogs have them.
class PanViews : public ::testing::Test
{
protected:
    void make(int w, int h)
    {
        for (ImagingCtl *v : {&master, &slave}) {
            v->resize(100, 100);
            v->setDisplayMode(ImagingCtl::ActualSizePanned);
            v->setPicture(TestImages::gradient(w, h));
        }
    }
    // Pixels to the twips the imaging control's mouse events carry.
    static float tx(float px) { return float(Twips::fromPixelsX(px)); }
    static float ty(float px) { return float(Twips::fromPixelsY(px)); }
    qint32 drag(float fromX, float fromY, float toX, float toY, qint16 button = 1)
    {
        pan.MouseDown(button, tx(fromX), ty(fromY));
        return pan.MouseMove(&master, &slave, button, tx(toX), ty(toY));
    }

    ImagingCtl master, slave;
    clsImxPanImage pan;
};

TEST_F(PanViews, ASmallPictureGivesTheDefaultPointerAndNeverMoves)
{
    make(80, 100);
    EXPECT_EQ(drag(50, 50, 10, 10), 0);
    EXPECT_EQ(master.CropX(), 0);
    EXPECT_EQ(master.CropY(), 0);
}

TEST_F(PanViews, AWidePictureMovesBothViewsHorizontallyOnly)
{
    make(300, 100);
    EXPECT_EQ(drag(60, 60, 20, 10), 43);
    EXPECT_EQ(master.CropX(), 40);
    EXPECT_EQ(master.CropY(), 0);
    EXPECT_EQ(slave.CropX(), 40);
    EXPECT_EQ(slave.CropY(), 0);
}

TEST_F(PanViews, PastAnEdgeStopsAndMovingBackPansAtOnce)
{
    make(300, 300);
    drag(90, 90, 0, 0);
    EXPECT_EQ(pan.MouseMove(&master, &slave, 1, tx(-500), ty(-500)), 43);
    EXPECT_EQ(master.CropX(), 200);
    EXPECT_EQ(master.CropY(), 200);
    // The pointer is measured from its last position, not from the start: 10 pixels back turn 200
    // into 190. Measured from the start at 90 the offset would stay at 200.
    pan.MouseMove(&master, &slave, 1, tx(-490), ty(-500));
    EXPECT_EQ(master.CropX(), 190);
}

TEST_F(PanViews, ARightButtonDragMovesNothingButGivesThePointer)
{
    make(300, 300);
    EXPECT_EQ(drag(90, 90, 0, 0, 2), 43);
    EXPECT_EQ(master.CropX(), 0);
    EXPECT_EQ(slave.CropY(), 0);
}

TEST_F(PanViews, TheScreenScaleIsReadWhenMade)
{
    // The override covers only the constructor, so the later moves show that the scale was kept. A
    // scale of 96 dpi would turn 300 twips into 20 pixels instead of 40.
    Twips::setDpiOverride(192);
    clsImxPanImage hiDpi;
    Twips::setDpiOverride(0);
    make(300, 300);
    // At 192 dpi a pixel is 7.5 twips: 300 twips are 40 pixels.
    hiDpi.MouseDown(1, 300, 300);
    hiDpi.MouseMove(&master, &slave, 1, 0, 150);
    EXPECT_EQ(master.CropX(), 40);
    EXPECT_EQ(master.CropY(), 20);
}

} // namespace
