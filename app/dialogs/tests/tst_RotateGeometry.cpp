/*
 * Checks the plane geometry for turning a picture: the angle of a point, the size a turned
 * rectangle needs, the zoom that fits a turned picture into a viewport, and the turning of corner
 * points. Angles are in radians and run counter-clockwise with y pointing up. Two parameterised
 * suites take their inputs from tables of labelled cases, and single tests cover exact values.
 */
#include "app/dialogs/RotateGeometry.h"

#include <gtest/gtest.h>

namespace {

struct AngleCase
{
    const char *label;
    float x, y, expected;
};
void PrintTo(const AngleCase &c, std::ostream *os)
{
    *os << c.label;
}
class PointAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(PointAngle, MeasuresCounterClockwiseFromThePositiveXAxis)
{
    EXPECT_NEAR(RotateGeometry::PointAngle(GetParam().x, GetParam().y), GetParam().expected, 1e-5);
}

// Angles stay in one turn from 0: (1, -1) gives 6.28318 - 0.785398 = 5.497782 and not -0.785398.
// The origin has no direction, so its quarter turn is a fixed convention.
INSTANTIATE_TEST_SUITE_P(Cases, PointAngle, ::testing::Values(
    AngleCase{"TheOriginCountsAsStraightUp", 0, 0, 1.570795f},
    AngleCase{"StraightUp", 0, 5, 1.570795f},
    AngleCase{"StraightDown", 0, -5, 4.712385f},
    AngleCase{"Right", 5, 0, 0},
    AngleCase{"Left", -5, 0, 3.14159f},
    AngleCase{"FirstQuadrant", 1, 1, 0.785398f},
    AngleCase{"SecondQuadrant", -1, 1, 3.14159f - 0.785398f},
    AngleCase{"ThirdQuadrant", -1, -1, 3.14159f + 0.785398f},
    AngleCase{"FourthQuadrant", 1, -1, 6.28318f - 0.785398f}),
    [](const auto &info) { return std::string(info.param.label); });

struct FitCase
{
    const char *label;
    double w, h, availW, availH;
};
void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.label;
}
class FitToViewport : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToViewport, FitsEverySampledTurnWithAPositiveZoomAndSidesOfOnePixel)
{
    const FitCase &c = GetParam();
    double w = c.w, h = c.h;
    // w and h go in by reference and come back scaled, so the lines below test the new sides.
    const double zoom = RotateGeometry::FitImageToViewport(w, h, c.availW, c.availH);
    EXPECT_GT(zoom, 0);
    EXPECT_LE(zoom, 1);
    EXPECT_GE(w, 1);
    EXPECT_GE(h, 1);
    const QSizeF e = RotateGeometry::RotatedExtents(w, h);
    // A side held at one pixel may not shrink in proportion, so the extents are compared only when
    // neither side has reached that floor.
    if (w > 1 && h > 1) {
        EXPECT_LT(e.width(), c.availW);
        EXPECT_LT(e.height(), c.availH);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FitToViewport, ::testing::Values(
    FitCase{"Small", 40, 30, 409, 345},
    FitCase{"Large", 6000, 4000, 409, 345},
    FitCase{"HundredTimesWiderThanTheViewport", 40900, 300, 409, 345},
    FitCase{"AThinLine", 100000, 1, 409, 345}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(FitToViewport, ASmallPictureKeepsItsSize)
{
    double w = 40, h = 30;
    EXPECT_EQ(RotateGeometry::FitImageToViewport(w, h, 409, 345), 1);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
}

TEST(RotatedExtents, ASquareIsWidestAtFortyFiveDegrees)
{
    const QSizeF e = RotateGeometry::RotatedExtents(100, 100);
    EXPECT_NEAR(e.width(), 141.42, 0.01);
    EXPECT_NEAR(e.height(), 141.42, 0.01);
}

TEST(RotateOutline, TurnsCounterClockwise)
{
    const auto out = RotateGeometry::RotateOutline({QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0, -1)}, 1.570795);
    EXPECT_NEAR(out[0].x(), 0, 1e-5);
    EXPECT_NEAR(out[0].y(), 1, 1e-5);
    EXPECT_NEAR(out[1].x(), -1, 1e-5);
}

} // namespace
