/*
 * Checks that a control holding a smaller picture can stand for the full-resolution one: callers
 * give and get full-resolution numbers, and LogicalPicture converts them. The fixture holds 200 x
 * 100 pixels that count as 400 x 200; each case then applies an operation and checks the size it
 * answers.
 */
#include <gtest/gtest.h>

#include "app/engine/LogicalPicture.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/ImageMakers.h"

namespace {

// A 400 x 200 picture held at half size, standing for its full-resolution self.
class Reduced : public ::testing::Test
{
protected:
    ImagingCtl ctl;
    void SetUp() override { LogicalPicture::setPicture(ctl, TestImages::corners(200, 100), QSize(400, 200)); }
};

TEST_F(Reduced, AnswersAndTakesFullResolutionPixels)
{
    EXPECT_EQ(LogicalPicture::size(ctl), QSize(400, 200));
    EXPECT_TRUE(LogicalPicture::isReduced(ctl));
    // The right half: the green and yellow quadrants.
    ASSERT_TRUE(LogicalPicture::crop(ctl, 200, 0, 200, 200));
    // Both numbers halve: the crop of 200 x 200 from x = 200 takes 100 x 100 held pixels from x =
    // 100.
    EXPECT_EQ(LogicalPicture::size(ctl), QSize(200, 200));
    EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(100, 100));
    EXPECT_TRUE(TestImages::near(ctl.Picture().pixel(5, 5), qRgb(0, 255, 0), 8));
    EXPECT_TRUE(TestImages::near(ctl.Picture().pixel(5, 95), qRgb(255, 255, 0), 8));
}

TEST_F(Reduced, TheFinalResampleMakesBothSizesAgree)
{
    ASSERT_TRUE(LogicalPicture::resample(ctl, 80, 40));
    EXPECT_EQ(LogicalPicture::size(ctl), QSize(80, 40));
    EXPECT_FALSE(LogicalPicture::isReduced(ctl));
}

TEST_F(Reduced, TurnsSwapTheLogicalSizeAndCopiesKeepIt)
{
    ASSERT_TRUE(LogicalPicture::rotate(ctl, 90));
    EXPECT_EQ(LogicalPicture::size(ctl), QSize(200, 400));
    ImagingCtl other;
    LogicalPicture::copy(ctl, other);
    EXPECT_EQ(LogicalPicture::size(other), QSize(200, 400));
}

TEST_F(Reduced, ACropOutsideTheFullPictureFails)
{
    // 300 + 200 is 500, beyond the logical width of 400. The failed crop must leave the picture's
    // size alone.
    EXPECT_FALSE(LogicalPicture::crop(ctl, 300, 0, 200, 10));
    EXPECT_EQ(ctl.LastError(), ImxError::CantCrop);
    EXPECT_EQ(LogicalPicture::size(ctl), QSize(400, 200));
}

TEST_F(Reduced, APictureSetAnotherWayHasItsOwnSize)
{
    // Set directly on the control, so the 400 x 200 recorded for the previous picture must no
    // longer count.
    ctl.setPicture(TestImages::flat(30, 20, Qt::red));
    EXPECT_EQ(LogicalPicture::size(ctl), QSize(30, 20));
}

} // namespace
