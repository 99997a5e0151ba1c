// The picture control as a widget: pictures, zoom, crops and scale, real mouse drags, rubber bands.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "PicHost.h"
#include "picctls/DynaPic.h"
#include "platform/PropertyBag.h"
#include "testsupport/ImageMakers.h"

namespace {

// Each test gets a fresh control at 1500, 1500 twips, which is pixel 100, 100. The container is
// its parent and deletes it.
struct DynaPicTest : ::testing::Test
{
    PicHost host;
    DynaPic *pic = new DynaPic(&host.container);
    DynaPicTest()
    {
        pic->moveTwips(1500, 1500, 0, 0);
        pic->show();
    }
    // Passes on the four crops in twips and drops the sizes that GetCropAndSize also fills in.
    void crops(float &l, float &t, float &r, float &b) const
    {
        float iw, ih, sw, sh;
        pic->GetCropAndSize(iw, ih, sw, sh, l, t, r, b);
    }
};

TEST_F(DynaPicTest, PictureShowsWholeAtTheZoomAndResetsCropsAndScale)
{
    // Leaves crops and a scale behind, so that setPicture() has something to reset.
    pic->SetCropAndSize(TestImages::gradient(200, 150), 1000, 0, 300, 300, 300, 300);
    pic->setPicture(TestImages::gradient(200, 150), 2);
    EXPECT_FLOAT_EQ(pic->IScaleFactor(), 1);
    // 200 pixels of 15 twips at zoom 2 give 6000; the height is 150 * 15 * 2 = 4500.
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 6000);
    EXPECT_FLOAT_EQ(pic->CtlHeight(), 4500);
    EXPECT_EQ(pic->geometry(), QRect(100, 100, 400, 300));
    float l, t, r, b;
    crops(l, t, r, b);
    EXPECT_EQ(l + t + r + b, 0);
    // With nothing cropped at the top, that edge can only go inwards.
    EXPECT_EQ(pic->GetAllowedDirection(ocNorth), SOUTH_ops);
}

TEST_F(DynaPicTest, ZoomKeepsTheOutputScaleAndIgnoresValuesNotAboveZero)
{
    pic->setPicture(TestImages::gradient(200, 150));
    pic->setIScaleFactor(0.5f);
    pic->setZoomFactor(2);
    EXPECT_FLOAT_EQ(pic->IScaleFactor(), 0.5f);
    // Scale and zoom multiply: 200 * 15 * 0.5 * 2 = 3000.
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 3000);
    for (float bad : {0.0f, -1.0f})
        pic->setZoomFactor(bad);
    EXPECT_FLOAT_EQ(pic->ZoomFactor(), 2);
    // A quiet change keeps the size until the next resize.
    pic->setZoomFactor(4, true);
    // Zoom 4 would make it 6000, but the second argument stores the zoom without resizing.
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 3000);
    // Reached by name, as the selection rectangle reads it.
    EXPECT_TRUE(pic->setProperty("ZoomFactor", 1.0f));
    EXPECT_FLOAT_EQ(pic->property("ZoomFactor").toFloat(), 1);
    // Setting by name does resize: 3000 * 0.5 * 1 = 1500.
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 1500);
}

TEST_F(DynaPicTest, EmptyPictureMakesTheControlZeroButNothingKeepsItsSize)
{
    pic->setPicture(TestImages::gradient(200, 150));
    // nullopt means no picture was given and leaves the size; the null QImage below is a picture
    // of size 0 and collapses the control.
    pic->setPicture(std::nullopt);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 3000);
    pic->setPicture(QImage());
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 0);
    EXPECT_FLOAT_EQ(pic->CtlHeight(), 0);
}

TEST_F(DynaPicTest, SetCropAndSizeScalesByWidthAndCutsUsedUpCrops)
{
    // 100 px = 1500 twips wide; crops of 550 + 550 leave 400.
    const QImage square = TestImages::gradient(100, 100);
    // The scale is 200 / (1500 - 550 - 550) = 0.5. The height of 99999 has no effect on it.
    pic->SetCropAndSize(square, 200, 99999, 550, 0, 550, 0);
    EXPECT_FLOAT_EQ(pic->IScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 200);
    EXPECT_EQ(pic->GetAllowedDirection(ocWest), WEST_ops); // cropped, and at the minimum width
    EXPECT_EQ(pic->GetAllowedDirection(ocNorth), SOUTH_ops);
    // Crops that use up the width keep the scale and one pixel.
    pic->SetCropAndSize(square, 200, 0, 1000, 0, 1000, 0);
    // Crops of 1000 + 1000 exceed 1500, so no scale can be worked out and the 0.5 of the call
    // before stays.
    EXPECT_FLOAT_EQ(pic->IScaleFactor(), 0.5f);
    float l, t, r, b;
    crops(l, t, r, b);
    // One pixel is 15 twips, so the two crops are cut to 1485 together.
    EXPECT_FLOAT_EQ(1500 - l - r, 15);
    EXPECT_TRUE(std::isfinite(pic->CtlWidth()));
}

TEST_F(DynaPicTest, DraggingTheWestEdgeCropsLive)
{
    pic->setPicture(TestImages::gradient(200, 150));
    std::vector<float> widths;
    QObject::connect(pic, &DynaPic::ImgSize, [&](float &w, float &) { widths.push_back(w); });
    // Pixel 1 is 15 twips from the left edge, inside the west zone. The pointer then goes 20
    // pixels right, 300 twips: the crop grows to 300, the left edge goes from 1500 to 1800 and the
    // width falls from 3000 to 2700.
    leftDrag(pic, QPoint(1, 75), {QPoint(11, 75), QPoint(21, 75)});
    float l, t, r, b;
    crops(l, t, r, b);
    EXPECT_FLOAT_EQ(l, 300);
    EXPECT_FLOAT_EQ(pic->CtlLeft(), 1800);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 2700);
    EXPECT_EQ(pic->geometry(), QRect(120, 100, 180, 150));
    EXPECT_EQ(pic->CurrentPointer(), 99);
    EXPECT_EQ(pic->CurrentIcon(), EASTWEST_ops);
    EXPECT_EQ(widths, (std::vector<float>{3000, 2850, 2700})); // at the start and after each step
}

TEST_F(DynaPicTest, DraggingTheSouthEastCornerScalesWithTheAspectKept)
{
    pic->setPicture(TestImages::gradient(200, 150));
    // The press is one pixel, 15 twips, from the right edge and keeps that distance: 99 * 15 + 15
    // = 1500, half of 3000. The height follows the scale to 1125, although the pointer's y alone
    // would ask for 1500.
    leftDrag(pic, QPoint(199, 149), {QPoint(150, 120), QPoint(99, 99)});
    EXPECT_FLOAT_EQ(pic->IScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 1500);
    EXPECT_FLOAT_EQ(pic->CtlHeight(), 1125);
    EXPECT_FLOAT_EQ(pic->CtlLeft(), 1500);
}

TEST_F(DynaPicTest, DraggingTheInsideMovesTheControl)
{
    pic->setPicture(TestImages::gradient(200, 150));
    QSignalSpy sizes(pic, &DynaPic::ImgSize);
    // The press is more than 50 twips from every edge, so it moves the control: 10 pixels are 150
    // twips, and 1500 + 150 = 1650.
    leftDrag(pic, QPoint(100, 75), {QPoint(110, 85)});
    EXPECT_FLOAT_EQ(pic->CtlLeft(), 1650);
    EXPECT_FLOAT_EQ(pic->CtlTop(), 1650);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 3000);
    EXPECT_EQ(sizes.count(), 1); // the start only: a move is no size change
}

TEST_F(DynaPicTest, RubberBandReportsTheBandAndChangesOnlyAtTheEnd)
{
    pic->setPicture(TestImages::gradient(200, 150));
    std::vector<std::pair<PicRect, ESElRectDrawMode_qyr>> draws;
    QObject::connect(pic, &DynaPic::Draw, [&](PicRect &, PicRect &curr, ESElRectDrawMode_qyr &mode) {
        // The signal passes references, so band and mode are copied for the checks after the drag.
        draws.emplace_back(curr, mode);
    });
    pic->Navigate_Start(true);
    float X = 1500, Y = 0, W, H;
    pic->Navigate(X, Y, W, H, ocEast); // new width 1500: crops the right half
    EXPECT_FLOAT_EQ(W, 3000); // unchanged so far
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].second, StartDraw_qyr);
    // The band is one pixel smaller than the control on each axis: 3000 - 15 = 2985 and 2250 - 15
    // = 2235.
    EXPECT_EQ(draws[0].first, (PicRect{1500, 1500, 2985, 2235}));
    EXPECT_EQ(draws[1].second, Draw_qyr);
    EXPECT_EQ(draws[1].first, (PicRect{1500, 1500, 1485, 2235}));
    ASSERT_TRUE(pic->Navigate_End(X, Y, W, H));
    EXPECT_EQ(draws.back().second, EndDraw_qyr);
    // The crop reaches the control only here, when the band ends.
    EXPECT_FLOAT_EQ(W, 1500);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 1500);
    EXPECT_FALSE(pic->RubberBanding());
    // A drag without any step ends with False.
    pic->Navigate_Start(true);
    // No Navigate() came after the start, so there is nothing to apply.
    EXPECT_FALSE(pic->Navigate_End(X, Y, W, H));
}

TEST_F(DynaPicTest, IgnoredStepKeepsTheBandThatWasShown)
{
    // 10 px at 40 times: a west drag to the minimum would leave less than a pixel.
    pic->setPicture(TestImages::gradient(10, 100));
    // 10 pixels are 150 twips, so the control is 6000 wide at scale 40.
    pic->setIScaleFactor(40);
    pic->Navigate_Start(true);
    float X = 3000, Y = 0, W, H;
    pic->Navigate(X, Y, W, H, ocWest);
    X = 5800;
    // The width would be held at 360, which is 360 / 40 = 9 picture twips and less than a pixel of
    // 15, so the step is refused.
    pic->Navigate(X, Y, W, H, ocWest);
    ASSERT_TRUE(pic->Navigate_End(X, Y, W, H));
    // This is the width of the first step, 6000 - 3000, neither the minimum nor the width before
    // the drag.
    EXPECT_FLOAT_EQ(W, 3000);
}

TEST_F(DynaPicTest, PaintsTheCroppedPartFromAReducedCopy)
{
    // 800 by 600 at zoom 0.25: drawn from a reduced copy; crop away the left half.
    const QImage corners = TestImages::corners(800, 600);
    pic->setPicture(corners, 0.25f);
    // The picture is 12000 twips wide and a crop of 6000 leaves 6000, so the scale is 1. At zoom
    // 0.25 that is 1500 twips, 100 pixels; the height stays 600 * 0.25 = 150.
    pic->SetCropAndSize(corners, 6000, 0, 6000, 0, 0, 0);
    EXPECT_EQ(pic->geometry().size(), QSize(100, 150));
    const QImage shot = pic->grab().toImage();
    // With the left half gone, x = 50 falls in the right half, so the colours of the two right
    // corners must show. The tolerance of 40 leaves room for the blending of a reduced copy.
    EXPECT_TRUE(TestImages::near(shot.pixel(50, 30), qRgb(0, 255, 0), 40)) << std::hex << shot.pixel(50, 30);
    EXPECT_TRUE(TestImages::near(shot.pixel(50, 120), qRgb(255, 255, 0), 40));
}

TEST_F(DynaPicTest, StoresOnlyAnEnabledStateThatDiffersFromTheDefault)
{
    PropertyBag bag;
    pic->WriteProperties(bag);
    // An enabled control is in its default state and writes nothing.
    EXPECT_EQ(bag.count(), 0);
    QSignalSpy changed(pic, &DynaPic::PropertyChanged);
    pic->setEnabled(false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Enabled"));
    pic->WriteProperties(bag);
    // Without a parent, so the stack alone owns it.
    DynaPic other;
    other.ReadProperties(bag);
    EXPECT_FALSE(other.isEnabled());
}

} // namespace
