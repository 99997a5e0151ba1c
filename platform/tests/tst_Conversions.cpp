/*
 * Checks the numeric conversions, StepRunner, the twip measures and the colour conversions against
 * worked values. Failures are compared by ZxError number, with 0 standing for no error. The twips
 * test changes a DPI setting that outlives it, so it has to restore 96 before it ends.
 */
#include <QApplication>
#include <QPalette>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

struct RoundCase
{
    const char *label;
    double in;
    qint32 out;
};

class HalvesToEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(HalvesToEven, Rounds)
{
    EXPECT_EQ(Conv::toInt32(GetParam().in), GetParam().out);
    // The same cases serve both widths, so each expected value must fit in 16 bits.
    EXPECT_EQ(Conv::toInt16(GetParam().in), qint16(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Cases, HalvesToEven, ::testing::Values(
    RoundCase{"HalfGoesDownToZero", 0.5, 0}, RoundCase{"OneAndHalfGoesUp", 1.5, 2},
    RoundCase{"TwoAndHalfGoesDown", 2.5, 2}, RoundCase{"NegativeHalf", -2.5, -2},
    RoundCase{"JustAboveHalf", 2.5000001, 3}, RoundCase{"Plain", -7.4, -7}),
    [](const auto &info) { return std::string(info.param.label); });

// Gives 0 when f returns normally; an exception of another type passes through and fails the test.
template <typename F> qint32 errorOf(F f)
{
    try {
        f();
    } catch (const ZxError &e) {
        return e.number();
    }
    return 0;
}

TEST(Conversions, OverflowIsErrorSix)
{
    // The range is checked after rounding: 32767.4 becomes 32767 and fits, 32767.5 goes to the
    // even 32768 and does not, while -32768.5 goes to the even -32768 and still fits.
    EXPECT_EQ(Conv::toInt16(32767.4), 32767);
    EXPECT_EQ(errorOf([] { Conv::toInt16(32767.5); }), 6);
    EXPECT_EQ(Conv::toInt16(-32768.5), -32768);
    EXPECT_EQ(errorOf([] { Conv::toInt16(-32768.6); }), 6);
    EXPECT_EQ(errorOf([] { Conv::toInt32(2147483647.5); }), 6);
    EXPECT_EQ(errorOf([] { Conv::toInt32(std::numeric_limits<double>::quiet_NaN()); }), 6);
    EXPECT_EQ(errorOf([] { Conv::toInt32(std::numeric_limits<double>::infinity()); }), 6);
    // 32000 + 1000 = 33000 is past 32767, and 65536 * 65536 is 2 to the power 32.
    EXPECT_EQ(errorOf([] { Conv::add16(32000, 1000); }), 6);
    EXPECT_EQ(errorOf([] { Conv::mul32(65536, 65536); }), 6);
    EXPECT_EQ(Conv::sub16(-32767, 1), -32768);
}

TEST(StepRunner, RunsEveryStepAndKeepsTheFirstError)
{
    // run() holds back the exception so later steps still happen; the second error, 70, must not
    // displace 53.
    StepRunner steps;
    int ran = 0;
    steps.run([&] { ++ran; throw ZxError(53); });
    steps.run([&] { ++ran; throw ZxError(70); });
    steps.run([&] { ++ran; });
    EXPECT_EQ(ran, 3);
    ASSERT_TRUE(steps.failed());
    EXPECT_EQ(steps.firstError()->number(), 53);
    EXPECT_EQ(steps.firstError()->description(), u"File not found"_s);
    EXPECT_THROW(steps.rethrowFirst(), ZxError);
}

TEST(Twips, FifteenPerPixelAt96Dpi)
{
    // An inch is 1440 twips, so 1440 / 96 = 15 per pixel here and 1440 / 144 = 10 under the
    // override below.
    EXPECT_DOUBLE_EQ(Twips::perPixelX(), 15.0);
    EXPECT_EQ(Twips::toPixelsX(1440), 96);
    EXPECT_EQ(Twips::toPixelsY(22.5), 2);   // 1.5 px, halves to even
    EXPECT_EQ(Twips::toPixelsY(37.5), 2);   // 2.5 px
    EXPECT_DOUBLE_EQ(Twips::fromPixelsX(10), 150.0);
    EXPECT_DOUBLE_EQ(Twips::himetricToTwips(2540), 1440.0);
    EXPECT_NEAR(Twips::centimetresToTwips(2.54), 1440.0, 1e-9);
    Twips::setDpiOverride(144);
    EXPECT_DOUBLE_EQ(Twips::perPixelX(), 10.0);
    // The override is shared state; left at 144 it would change later results.
    Twips::setDpiOverride(96);
}

TEST(OleColor, PlainAndSystemColours)
{
    // Red is in the lowest byte and blue in the third, so the colour (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(OleColor::toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(OleColor::toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(OleColor::fromQColor(QColor(1, 2, 3)), 0x030201u);
    EXPECT_TRUE(OleColor::isSystemColor(OleColor::vbButtonFace));
    EXPECT_EQ(OleColor::toQColor(OleColor::vbButtonFace), QApplication::palette().color(QPalette::Button));
}
