/*
 * Checks the arithmetic of application error numbers, which are a negative base plus context * 100
 * plus detail. The tests cover recognising the image range, building and splitting numbers, the
 * overflow limits, and turning printer errors into application errors.
 */
#include <gtest/gtest.h>
#include <limits>

#include "app/core/modSubMain.h"
#include "platform/ZxError.h"

namespace {

// Written as unsigned because the value exceeds the signed 32-bit range; after the cast it is
// -2147221504.
constexpr qint32 base = qint32(0x80040000u);

struct ImageErrorCase
{
    const char *label;
    qint32 errNo;
    bool isImageError;
};

class IsAppImageError : public ::testing::TestWithParam<ImageErrorCase> {};

// The range runs from base + 3000 to base + 4999 inclusive, which is contexts 30 to 49. The
// largest number is a case because subtracting the negative base from it does not fit in 32 bits.
TEST_P(IsAppImageError, TellsImageErrorsByTheirPlainCode)
{
    EXPECT_EQ(modSubMain::IsAppImageError(GetParam().errNo), GetParam().isImageError);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsAppImageError, ::testing::Values(
    ImageErrorCase{"FirstCodeIsOne", base + 3000, true},
    ImageErrorCase{"LastCodeIsOne", base + 4999, true},
    ImageErrorCase{"CodeBelowIsNot", base + 2999, false},
    ImageErrorCase{"CodeAboveIsNot", base + 5000, false},
    ImageErrorCase{"BaseItselfIsNot", base, false},
    ImageErrorCase{"PlainRunTimeErrorIsNot", 53, false},
    ImageErrorCase{"PlainCodeWithoutBaseIsNot", 4412, false},
    ImageErrorCase{"ZeroIsNot", 0, false},
    ImageErrorCase{"SmallestNumberIsNot", std::numeric_limits<qint32>::min(), false},
    ImageErrorCase{"LargestNumberIsNot", std::numeric_limits<qint32>::max(), false}),
    [](const auto &info) { return std::string(info.param.label); });

// 44 * 100 + 12 gives 4412, and dividing by 100 gives back 44 with remainder 12.
TEST(MakeAppErrNo, BuildsAndSplitsContextAndDetail)
{
    const qint32 n = modSubMain::MakeAppErrNo(44, 12);
    EXPECT_EQ(n, base + 4412);
    EXPECT_EQ(modSubMain::AppErrClass(n), 44);
    EXPECT_EQ(modSubMain::AppErrIndex(n), 12);
    EXPECT_TRUE(modSubMain::IsAppImageError(n));
    // A plain number splits as its own code, the remainder keeping the code's sign.
    EXPECT_EQ(modSubMain::AppErrClass(53), 0);
    EXPECT_EQ(modSubMain::AppErrIndex(53), 53);
    EXPECT_EQ(modSubMain::AppErrClass(-4412), -44);
    EXPECT_EQ(modSubMain::AppErrIndex(-4412), -12);
}

TEST(MakeAppErrNo, RaisesOverflowWhenTheNumberDoesNotFit)
{
    // Returns the number of the raised error, or 0 when the call succeeds.
    const auto raised = [](qint32 context, qint32 detail) {
        try {
            modSubMain::MakeAppErrNo(context, detail);
        } catch (const ZxError &e) {
            return e.number();
        }
        return 0;
    };
    // The limits are close: 21474836 * 100 + 48 is 2147483648, one more than fits. On the negative
    // side there are only 262144 below the base, and -2622 * 100 is -262200.
    EXPECT_EQ(raised(30000000, 0), 6);                       // context * 100 overflows
    EXPECT_EQ(raised(21474836, 48), 6);                      // context * 100 + detail overflows
    EXPECT_EQ(raised(-2622, 0), 6);                          // below the smallest 32-bit number
    EXPECT_EQ(raised(0, 0), 0);
    EXPECT_EQ(modSubMain::MakeAppErrNo(0, 0), base);
    // The largest sum still fits: the base is negative.
    EXPECT_EQ(modSubMain::MakeAppErrNo(21474836, 47), base + 2147483647);
}

// The four printer errors become detail 18 within the caller's context. The neighbouring 485 and a
// number that is already an application error come back unchanged.
TEST(MapPrinterError, MapsOnlyThePrinterErrors)
{
    for (qint32 printerError : {482, 483, 484, 486})
        EXPECT_EQ(modSubMain::MapPrinterError(printerError, 48), modSubMain::MakeAppErrNo(48, 18)) << printerError;
    EXPECT_EQ(modSubMain::MapPrinterError(482, 47), modSubMain::MakeAppErrNo(47, 18));
    for (qint32 other : {481, 485, 487, 0, base + 4412})
        EXPECT_EQ(modSubMain::MapPrinterError(other, 48), other) << other;
}

} // namespace
