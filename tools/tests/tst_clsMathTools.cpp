/*
 * Checks clsMathTools: angle conversions in float, conversions to and from thousandths of an inch,
 * and the choice made by Min and Max. The angle cases share one table of function pointers, and
 * the others are plain tests. The QVariant tests look at the type of a result as well as its
 * value, because a result can widen on overflow and, with equal values, the type alone shows which
 * argument came back. Failures are expected as a ZxError, with number 6 for an overflow.
 */
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

#include <QVariant>

#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "tools/clsMathTools.h"

using namespace Qt::StringLiterals;

namespace {

// A tolerance of 0 asks EXPECT_NEAR for exactly the expected float.
struct AngleCase { const char *label; float (*f)(float); float in; float expected; float tolerance; };
class AngleConversion : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleConversion, GivesTheExpectedValue)
{
    const AngleCase &c = GetParam();
    EXPECT_NEAR(c.f(c.in), c.expected, c.tolerance);
}

// Whole turns are taken off and the sign is kept: -370 gives -10 and not 350, and -725.25 loses
// two turns to leave -5.25.
INSTANTIATE_TEST_SUITE_P(Cases, AngleConversion, ::testing::Values(
    AngleCase{"DegreesAboveOneTurn", clsMathTools::NormalizeAngle_Degrees, 370.f, 10.f, 0.f},
    AngleCase{"DegreesKeepTheirSign", clsMathTools::NormalizeAngle_Degrees, -370.f, -10.f, 0.f},
    AngleCase{"DegreesTwoTurnsGiveZero", clsMathTools::NormalizeAngle_Degrees, 720.f, 0.f, 0.f},
    AngleCase{"DegreesWithFraction", clsMathTools::NormalizeAngle_Degrees, -725.25f, -5.25f, 0.f},
    AngleCase{"DegreesBelowOneTurnUnchanged", clsMathTools::NormalizeAngle_Degrees, 359.5f, 359.5f, 0.f},
    AngleCase{"RadiansAboveOneTurn", clsMathTools::NormalizeAngle_Radians, 7.f, 0.71682f, 1e-5f},
    // The turn is 6.28318, not 2 pi, so a full float turn leaves a small rest.
    AngleCase{"RadiansFullTurnLeavesRest", clsMathTools::NormalizeAngle_Radians, float(2 * M_PI), 0.0000055f, 1e-6f},
    AngleCase{"HalfTurnToRadians", clsMathTools::DegreesToRadians, 180.f, 3.14159f, 0.f},
    AngleCase{"OneRadianToDegrees", clsMathTools::RadiansToDegrees, 1.f, 57.29583f, 1e-4f}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(clsMathTools, AngleResultsOutsideFloatRaiseOverflow)
{
    for (auto f : {clsMathTools::NormalizeAngle_Degrees, clsMathTools::NormalizeAngle_Radians,
                   clsMathTools::RadiansToDegrees}) {
        try {
            // RadiansToDegrees multiplies, so a finite FLT_MAX already leaves the float range.
            // Normalizing only brings an angle closer to zero, so those two functions need an
            // infinite input to fail.
            f(f == clsMathTools::RadiansToDegrees ? FLT_MAX : INFINITY);
            ADD_FAILURE() << "no overflow";
        } catch (const ZxError &e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    // This direction divides, so even FLT_MAX gives a result. The tolerance grows with FLT_MAX
    // because float steps are huge at this size.
    EXPECT_NEAR(clsMathTools::DegreesToRadians(FLT_MAX), FLT_MAX / 57.2958f, FLT_MAX * 1e-5f);
}

TEST(clsMathTools, ThousandthsKeepTheKindAndWidenOnOverflow)
{
    // 3 * 1000 = 3000 fits 16 bits and stays a Short, whereas 40 * 1000 = 40000 is above 32767 and
    // becomes an Int.
    const QVariant small = clsMathTools::CToThousandthsOfInch(QVariant::fromValue(qint16(3)));
    EXPECT_EQ(small.typeId(), QMetaType::Short);
    EXPECT_EQ(small.toInt(), 3000);

    const QVariant widened = clsMathTools::CToThousandthsOfInch(QVariant::fromValue(qint16(40)));
    EXPECT_EQ(widened.typeId(), QMetaType::Int);
    EXPECT_EQ(widened.toInt(), 40000);

    // 3000000 * 1000 is above 2147483647, the largest Int, so the result moves on to Double.
    const QVariant big = clsMathTools::CToThousandthsOfInch(QVariant(3000000));
    EXPECT_EQ(big.typeId(), QMetaType::Double);
    EXPECT_EQ(big.toDouble(), 3e9);

    EXPECT_EQ(clsMathTools::CToThousandthsOfInch(QVariant(0.25)).toDouble(), 250.0);
    EXPECT_EQ(clsMathTools::CToThousandthsOfInch(QVariant(u"1.5"_s)).toDouble(), 1500.0);

    const QVariant back = clsMathTools::CFromThousandthsOfInch(QVariant(1250));
    EXPECT_EQ(back.typeId(), QMetaType::Double);
    EXPECT_EQ(back.toDouble(), 1.25);
    EXPECT_EQ(clsMathTools::CFromThousandthsOfInch(500.0), 0.5);

    // Text is accepted when it reads as a number, like "1.5" above; other text raises an error.
    EXPECT_THROW(clsMathTools::CToThousandthsOfInch(QVariant(u"wide"_s)), ZxError);
}

TEST(clsMathTools, MinAndMaxGiveTheSecondOnEqualValues)
{
    // The two values compare equal, so the type is the only sign of which one was returned.
    const QVariant two(2), twoReal(2.0);
    EXPECT_EQ(clsMathTools::Min(two, twoReal).typeId(), QMetaType::Double);
    EXPECT_EQ(clsMathTools::Max(two, twoReal).typeId(), QMetaType::Double);
    EXPECT_EQ(clsMathTools::Max(twoReal, two).typeId(), QMetaType::Int);

    EXPECT_EQ(clsMathTools::Min(3, 2.5), 2.5);
    EXPECT_EQ(clsMathTools::Max(3, 2.5), 3.0);
    EXPECT_EQ(clsMathTools::Max(-1, -7), -1);

    // Compared as text, "10" would sort before "9"; getting it back shows a comparison by number,
    // and the winner keeps its String form.
    EXPECT_EQ(clsMathTools::Max(QVariant(u"10"_s), QVariant(9)).toString(), u"10"_s);   // numeric text
    EXPECT_EQ(clsMathTools::Max(QVariant(u"b"_s), QVariant(u"a"_s)).toString(), u"b"_s);
    EXPECT_EQ(clsMathTools::Min(QVariant(), QVariant(-1)).toInt(), -1);                 // empty is 0
}

} // namespace
