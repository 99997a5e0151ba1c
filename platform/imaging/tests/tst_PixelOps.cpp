/*
 * Checks the pixel operations on small made-up pictures whose right answer is known beforehand:
 * flat colours, gradients, checkerboards and pictures with four coloured corners. Besides the
 * values, several tests compare buffer addresses, because sharing pixels or reusing memory is part
 * of what callers are promised. One test uses a picture of 4000 x 3000 so that work split over
 * threads is covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>

#include "platform/imaging/PixelOps.h"
#include "Corners.h"
#include "testsupport/ImageMakers.h"

using namespace TestImages;

namespace {

using namespace Corners;

// A tolerance of 0 asks for exact equality. An empty picture passes, since there is no pixel to
// fail, so check the size first wherever an operation might return a null picture.
bool allPixels(const QImage &img, QRgb c, int tol)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!near(img.pixel(x, y), c, tol))
                return false;
    return true;
}

} // namespace

struct SizeCase { const char *label; int w, h, tw, th; };
class ResampleSizes : public ::testing::TestWithParam<SizeCase> {};

// The flat picture is compared exactly, which fails if the filter weights do not add up to one
// after rounding. The corners then show that neither axis was reversed or shifted far.
TEST_P(ResampleSizes, FlatStaysExactlyFlatAndCornersStayPut)
{
    const SizeCase &c = GetParam();
    const QImage flatOut = PixelOps::resample(flat(c.w, c.h, QColor(12, 200, 99)), c.tw, c.th);
    ASSERT_EQ(flatOut.size(), QSize(c.tw, c.th));
    EXPECT_EQ(flatOut.format(), QImage::Format_RGB32);
    EXPECT_TRUE(allPixels(flatOut, qRgb(12, 200, 99), 0));
    const auto k = colours(PixelOps::resample(corners(c.w, c.h), c.tw, c.th));
    EXPECT_TRUE(near(k[0], kRed, 8) && near(k[1], kGreen, 8) && near(k[2], kBlue, 8) && near(k[3], kYellow, 8));
}

// The cases mix the directions on purpose: one enlarges the width from 50 to 120 while it shrinks
// the height from 80 to 11, and one leaves the width alone.
INSTANTIATE_TEST_SUITE_P(Cases, ResampleSizes, ::testing::Values(
    SizeCase{"Shrink", 300, 200, 40, 27},
    SizeCase{"Enlarge", 20, 16, 97, 61},
    SizeCase{"WiderButShorter", 50, 80, 120, 11},
    SizeCase{"OnlyOneAxis", 64, 64, 64, 20}),
    [](const auto &info) { return std::string(info.param.label); });

// An output pixel covers about 400 / 57 = 7 source pixels along each side, some 49 in all, so
// black and white nearly balance.
TEST(Resample, ShrinkingAFineCheckerboardGivesEvenGreyNotAliasing)
{
    // Point sampling would give pure black or white; a filter averages to mid grey.
    const QImage out = PixelOps::resample(checkerboard(400, 400, 1), 57, 57);
    EXPECT_TRUE(allPixels(out, qRgb(128, 128, 128), 3));
}

TEST(Resample, EnlargingIsSmoothNotBlocky)
{
    // The picture grows 16 times, so the colour change in the middle of the source falls at x =
    // 32. Row 16 is well away from the change at y = 32, so only horizontal steps are measured.
    const QImage out = PixelOps::resample(checkerboard(4, 4, 2), 64, 64);
    // Along a row the values must change gradually across a cell edge (no 0 to 255 jump).
    int biggestStep = 0;
    for (int x = 1; x < 64; ++x)
        biggestStep = std::max(biggestStep, std::abs(qRed(out.pixel(x, 16)) - qRed(out.pixel(x - 1, 16))));
    EXPECT_LT(biggestStep, 80);
}

TEST(Resample, SameSizeSharesThePixelsAndBadSizesGiveNull)
{
    const QImage img = photoLike(30, 20);
    // Equal addresses prove that no pixel was copied. constBits is needed here because bits would
    // detach a shared picture and change the address.
    EXPECT_EQ(PixelOps::resample(img, 30, 20).constBits(), img.constBits());
    EXPECT_TRUE(PixelOps::resample(img, 0, 20).isNull());
    EXPECT_TRUE(PixelOps::resample(img, 30, -1).isNull());
}

TEST(Crop, LargePartsShareThePixelsUntilWritten)
{
    const QImage img = gradient(100, 80);
    QImage part = PixelOps::crop(img, QRect(10, 5, 80, 70));
    ASSERT_EQ(part.size(), QSize(80, 70));
    // The part starts 5 rows down and 10 pixels in, at 4 bytes a pixel, so it points straight into
    // the source's memory.
    EXPECT_EQ(part.constScanLine(0), img.constScanLine(5) + 10 * 4);
    EXPECT_EQ(part.pixel(0, 0), img.pixel(10, 5));
    part.setPixel(0, 0, kRed);   // writing copies; the source keeps its pixel
    EXPECT_NE(img.pixel(10, 5), kRed);
    EXPECT_EQ(part.pixel(79, 69), img.pixel(89, 74));
}

TEST(Crop, SmallPartsAreCopiedAndOutsideGivesNull)
{
    const QImage img = gradient(100, 80);
    const QImage small = PixelOps::crop(img, QRect(90, 70, 10, 10));
    EXPECT_EQ(small.pixel(9, 9), img.pixel(99, 79));
    // The rectangle would reach column 104 of a picture that ends at 99. A part that sticks out is
    // refused as a whole rather than trimmed to what fits.
    EXPECT_TRUE(PixelOps::crop(img, QRect(95, 0, 10, 10)).isNull());
    EXPECT_TRUE(PixelOps::crop(img, QRect(-1, 0, 10, 10)).isNull());
    EXPECT_TRUE(PixelOps::crop(img, QRect(0, 0, 0, 10)).isNull());
}

TEST(QuarterTurns, TurnCounterClockwiseAndFourMakeTheOriginal)
{
    const QImage img = corners(40, 20);
    // Counter-clockwise: the top-right corner (green) comes to the top left.
    const QImage one = PixelOps::rotateQuarters(img, 1);
    EXPECT_EQ(one.size(), QSize(20, 40));
    EXPECT_EQ(colours(one), (std::array<QRgb, 4>{kGreen, kYellow, kRed, kBlue}));
    EXPECT_EQ(colours(PixelOps::rotateQuarters(img, 2)), (std::array<QRgb, 4>{kYellow, kBlue, kGreen, kRed}));
    EXPECT_EQ(colours(PixelOps::rotateQuarters(img, 3)), (std::array<QRgb, 4>{kBlue, kRed, kYellow, kGreen}));
    EXPECT_EQ(colours(PixelOps::rotateQuarters(img, -1)), colours(PixelOps::rotateQuarters(img, 3)));

    // Unequal odd sides, 37 x 23, expose a mix-up of width and height or an offset by one that a
    // square would hide.
    const QImage g = gradient(37, 23);
    QImage turned = g;
    for (int i = 0; i < 4; ++i)
        turned = PixelOps::rotateQuarters(turned, 1);
    EXPECT_EQ(turned, g);
}

TEST(FreeRotation, TurnsCounterClockwiseIntoTheBoundingBoxWithBackground)
{
    // A red mark right of the centre moves up (and stays right) for +45 degrees.
    QImage img = flat(60, 60, Qt::white);
    for (int y = 28; y < 32; ++y)
        for (int x = 48; x < 56; ++x)
            img.setPixel(x, y, kRed);
    const QImage out = PixelOps::rotate(img, 45.0, qRgb(0, 0, 255));
    EXPECT_EQ(out.size(), PixelOps::rotatedSize(QSize(60, 60), 45.0));
    EXPECT_EQ(out.width(), 85);
    // The mark's centre is at x = 52, 22 right of the old centre at 30. The box is 60 * 1.414 =
    // 84.9, so 85 wide with its centre at 42.5, and the mark moves 15.6 along both axes, to pixel
    // 58, 26. The mirrored spot below must stay white, which rules out a clockwise turn.
    const double c = out.width() / 2.0, r = 22.0;
    const int mx = int(c + r * std::cos(M_PI / 4)), my = int(c - r * std::sin(M_PI / 4));
    EXPECT_TRUE(near(out.pixel(mx, my), kRed, 60)) << std::hex << out.pixel(mx, my);
    EXPECT_TRUE(near(out.pixel(int(c + r * std::cos(M_PI / 4)), int(c + r * std::sin(M_PI / 4))), qRgb(255, 255, 255), 10));
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(out.width() - 1, out.height() - 1), qRgb(0, 0, 255));
    EXPECT_TRUE(near(out.pixel(int(c), int(c)), qRgb(255, 255, 255), 2));
}

TEST(FreeRotation, RightAnglesAreExactQuarterTurns)
{
    const QImage g = gradient(31, 17);
    // Compared exactly, so these angles must skip the interpolation, and no background may show.
    // An angle of -270 has to be brought to the same turn as 90.
    EXPECT_EQ(PixelOps::rotate(g, 90.0, 0), PixelOps::rotateQuarters(g, 1));
    EXPECT_EQ(PixelOps::rotate(g, -270.0, 0), PixelOps::rotateQuarters(g, 1));
    EXPECT_EQ(PixelOps::rotate(g, 180.0, 0), PixelOps::rotateQuarters(g, 2));
    EXPECT_EQ(PixelOps::rotate(g, 360.0, 0), g);
}

TEST(MirrorAndFlip, SwapTheRightCorners)
{
    const QImage img = corners(20, 20);
    EXPECT_EQ(colours(PixelOps::mirrored(img)), (std::array<QRgb, 4>{kGreen, kRed, kYellow, kBlue}));
    EXPECT_EQ(colours(PixelOps::flipped(img)), (std::array<QRgb, 4>{kBlue, kYellow, kRed, kGreen}));
}

TEST(AutoCrop, TrimsEachBorderWithinTolerance)
{
    QImage img = flat(50, 40, QColor(250, 250, 250));
    for (int y = 5; y < 33; ++y)          // border: 3 left, 5 top, 9 right, 7 bottom
        for (int x = 3; x < 41; ++x)
            img.setPixel(x, y, qRgb(40, 90, 10));
    // The largest difference is 250 - 245 = 5, and 2 % of 255 is 5.1, so the pixel only just
    // counts as border.
    img.setPixel(0, 39, qRgb(245, 252, 248));   // within 2 %, still border
    EXPECT_EQ(PixelOps::autoCropRect(img, 0.02f, QPoint(0, 0)), QRect(3, 5, 38, 28));
    // With no tolerance the off-white pixel stops the trimming of the bottom rows and left columns.
    EXPECT_EQ(PixelOps::autoCropRect(img, 0.0f, QPoint(0, 0)), QRect(0, 5, 41, 35));
}

TEST(AutoCrop, UniformPictureKeepsEverythingAndSeedOutsideGivesNothing)
{
    const QImage img = flat(20, 10, Qt::gray);
    EXPECT_EQ(PixelOps::autoCropRect(img, 0.01f, QPoint(3, 3)), QRect(0, 0, 20, 10));
    // Columns run from 0 to 19, so the seed at x = 20 lies one past the edge and there is no
    // border colour to take.
    EXPECT_TRUE(PixelOps::autoCropRect(img, 0.01f, QPoint(20, 0)).isEmpty());
}

TEST(Levels, ZeroChangesNothingAndExtremesSaturate)
{
    const QImage img = photoLike(16, 16);
    // Neutral levels hand back the same buffer, so a caller gets a picture that shares its pixels
    // with the input.
    EXPECT_EQ(PixelOps::adjust(img, {}).constBits(), img.constBits());
    PixelOps::Levels bright;
    bright.brightness = 100;
    EXPECT_TRUE(allPixels(PixelOps::adjust(img, bright), qRgb(255, 255, 255), 0));
    PixelOps::Levels dark;
    dark.brightness = -100;
    EXPECT_TRUE(allPixels(PixelOps::adjust(img, dark), qRgb(0, 0, 0), 0));
    PixelOps::Levels flatContrast;
    flatContrast.contrast = -100;
    EXPECT_TRUE(allPixels(PixelOps::adjust(img, flatContrast), qRgb(128, 128, 128), 0));
}

TEST(Levels, BalanceMovesOnlyItsChannelAndContrastSpreadsValues)
{
    const QImage img = flat(4, 4, QColor(100, 100, 100));
    PixelOps::Levels redder;
    redder.red = 20;
    // A balance of 20 means 20 % of the full range: 255 * 0.2 = 51, and 100 + 51 = 151.
    EXPECT_EQ(PixelOps::adjust(img, redder).pixel(1, 1), qRgb(151, 100, 100));
    PixelOps::Levels more;
    more.contrast = 50;
    const QImage two = PixelOps::adjust(gradient(256, 2), more);
    EXPECT_LT(qRed(two.pixel(60, 0)), 60);
    EXPECT_GT(qRed(two.pixel(200, 0)), 200);
    // Contrast spreads values away from 128, which itself stays put. Green is 0 in this row and
    // would be pushed below zero, so it must be clamped.
    EXPECT_TRUE(near(two.pixel(128, 0), qRgb(128, 0, 128), 2));
    EXPECT_EQ(img, flat(4, 4, QColor(100, 100, 100)));   // the input is untouched
}

TEST(LargePictures, RowsSplitAcrossThreadsAreAllComputed)
{
    // Big enough for the work to be shared out; a row block left out or done twice shows here.
    const QImage big = gradient(4000, 3000);
    const QImage small = PixelOps::resample(big, 800, 600);
    for (int y = 8; y < 592; y += 7)
        for (int x = 8; x < 792; x += 13)
            ASSERT_TRUE(near(small.pixel(x, y), qRgb(x * 255 / 799, y * 255 / 599, 128), 2)) << x << "," << y;
    const QImage turned = PixelOps::rotateQuarters(big, 1);
    // A counter-clockwise turn takes the pixel x, y of the result from column 3999 - y and row x
    // of the source. The remainder by 3000 keeps x inside the turned width while touching many
    // columns.
    for (int y = 0; y < 4000; y += 37)
        ASSERT_EQ(turned.pixel(y % 3000, y), big.pixel(3999 - y, y % 3000)) << y;
    PixelOps::Levels darker;
    darker.brightness = -10;
    const QImage dark = PixelOps::adjust(big, darker);
    // A brightness of -10 takes off 25.5, rounded to 26, and dark rows stop at 0.
    for (int y = 0; y < 3000; y += 29)
        ASSERT_EQ(qGreen(dark.pixel(1234, y)), std::max(0, qGreen(big.pixel(1234, y)) - 26)) << y;
    const QImage rotated = PixelOps::rotate(big, 10.0, 0);
    // The middle column over the middle half of the height lies inside the turned picture. The
    // gradient has blue 128 throughout, so black there can only be background or a pixel nobody
    // wrote.
    for (int y = rotated.height() / 4; y < rotated.height() * 3 / 4; y += 31)
        ASSERT_NE(rotated.pixel(rotated.width() / 2, y), 0xff000000u) << y;
}

TEST(Adjust, APreviousResultIsWrittenOverOnlyWhenNothingElseHoldsIt)
{
    QImage src(64, 48, QImage::Format_RGB32);
    src.fill(qRgb(100, 120, 140));
    PixelOps::Levels brighter;
    brighter.brightness = 20;
    const QImage expected = PixelOps::adjust(src, brighter);

    QImage previous = PixelOps::adjust(src, PixelOps::Levels{0, 0, 0, 40, 0});
    const uchar *buffer = previous.constBits();
    // The move matters: passing a copy would leave two holders of the buffer, and it could not be
    // written over.
    const QImage again = PixelOps::adjust(src, brighter, std::move(previous));
    EXPECT_EQ(again.constBits(), buffer); // no fresh memory
    EXPECT_EQ(again, expected);

    // A picture that someone else still shows keeps its pixels.
    QImage shown = PixelOps::adjust(src, PixelOps::Levels{0, 0, 0, 40, 0});
    // holder shares the buffer, so it stays in use after shown is moved away. The deep copy on the
    // next line is what lets a change to the shared pixels be seen.
    const QImage holder = shown;
    const QImage heldBefore = holder.copy();
    const QImage fresh = PixelOps::adjust(src, brighter, std::move(shown));
    EXPECT_NE(fresh.constBits(), holder.constBits());
    EXPECT_EQ(holder, heldBefore);
    EXPECT_EQ(fresh, expected);
    // Nor is the source itself ever the target.
    QImage own = src.copy();
    // The picture offered for reuse shares its buffer with the source, so writing into it would
    // destroy pixels still to be read.
    const QImage result = PixelOps::adjust(own, brighter, QImage(own));
    EXPECT_EQ(result, expected);
}
