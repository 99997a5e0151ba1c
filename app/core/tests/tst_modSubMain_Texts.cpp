/*
 * Pins the texts, figures and list entries that modSubMain produces for the user: savings,
 * transfer times, dimensions, fitted sizes, combo entries, zoom levels, status panels and the help
 * path. The parameterized suites pair a row of inputs with the exact expected result, and the
 * row's label becomes the test's name. Expected numbers use the C locale's separators, so the one
 * test that switches the default locale has to put it back.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "app/core/ProgramGlobals.h"
#include "app/core/modSubMain.h"
#include "miscctls/SmallCombo.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// The saving is before minus after, and its percentage is taken of before. With inK the sizes
// count as kilobytes already; otherwise they are divided by 1024, so 102400 to 51200 gives 51200 /
// 1024 = 50k and 50%.
struct SavingsCase { const char *label; double before, after; bool showSize, inK; QString expected; };
class SavingsText : public ::testing::TestWithParam<SavingsCase> {};

TEST_P(SavingsText, WritesTheSavingAndItsSize)
{
    const SavingsCase &c = GetParam();
    EXPECT_EQ(modSubMain::SavingsText(c.before, c.after, c.showSize, c.inK), c.expected);
}

// A before of 0 leaves nothing to divide by and gives N/A. In the thousands case 2047998976 / 1024
// = 1,999,999k, and the share just below 100 rounds up to 100%. The last row is 100 / 800 = 12.5%,
// which must give 13%; rounding halves to even would give 12%.
INSTANTIATE_TEST_SUITE_P(Cases, SavingsText, ::testing::Values(
    SavingsCase{"HalfInBytesWithSize", 102400, 51200, true, false, u"50k (50%)"_s},
    SavingsCase{"HalfWithoutSize", 102400, 51200, false, false, u"50%"_s},
    SavingsCase{"GrowthIsANegativeSaving", 40960, 51200, true, false, u"-10k (-25%)"_s},
    SavingsCase{"SizesAlreadyInKilobytes", 100, 50, true, true, u"50k (50%)"_s},
    SavingsCase{"NothingBeforeIsNotAvailable", 0, 50, true, false, u"N/A"_s},
    SavingsCase{"NothingAtAllIsNotAvailable", 0, 0, false, false, u"N/A"_s},
    SavingsCase{"ThousandsAreSeparated", 2048000000.0, 1024, true, false, u"1,999,999k (100%)"_s},
    SavingsCase{"APercentRoundsHalfAwayFromZero", 800, 700, false, false, u"13%"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// Seconds are bytes * 8 / bps, so 57600 bytes at 28800 take 16; the speed is shown as bps / 1000.
struct TransferCase { const char *label; qint32 bytes, bps; bool showSpeed; QString expected; };
class TransferTimeText : public ::testing::TestWithParam<TransferCase> {};

TEST_P(TransferTimeText, WritesTheSecondsAndTheSpeed)
{
    const TransferCase &c = GetParam();
    EXPECT_EQ(modSubMain::TransferTimeText(c.bytes, c.bps, c.showSpeed), c.expected);
}

// At 56000 the time is 8.23 seconds and is written as 8. No bytes is a real answer of 0 seconds,
// while a speed of 0 cannot be divided by and gives N/A.
INSTANTIATE_TEST_SUITE_P(Cases, TransferTimeText, ::testing::Values(
    TransferCase{"ModemWithSpeed", 57600, 28800, true, u"16 secs @ 28.8 Kb"_s},
    TransferCase{"WholeKilobitSpeed", 57600, 56000, true, u"8 secs @ 56 Kb"_s},
    TransferCase{"FastLine", 1554000, 1554000, true, u"8 secs @ 1554 Kb"_s},
    TransferCase{"WithoutSpeed", 57600, 28800, false, u"16 secs"_s},
    TransferCase{"NoBytes", 0, 28800, false, u"0 secs"_s},
    TransferCase{"NoSpeed", 57600, 0, true, u"N/A"_s},
    TransferCase{"ThousandsOfSeconds", 36000000, 28800, false, u"10,000 secs"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// A zero divisor gives 0 by default and a ZxError when the last argument asks for it. The text
// functions write N/A for the same input, so callers of the plain numbers must tell a real 0 from
// an impossible one themselves.
TEST(TransferSeconds, RaisesOnlyWhenAsked)
{
    EXPECT_FLOAT_EQ(modSubMain::TransferSeconds(57600, 28800), 16.0f);
    EXPECT_FLOAT_EQ(modSubMain::TransferSeconds(57600, 0), 0.0f);
    EXPECT_THROW(modSubMain::TransferSeconds(57600, 0, true), ZxError);
    EXPECT_FLOAT_EQ(modSubMain::SavingsRatio(0, 10, false), 0.0f);
    EXPECT_THROW(modSubMain::SavingsRatio(0, 10, true), ZxError);
}

// The unit numbers seen here are 1 for twips, 3 for pixels, 5 for inches and 7 for centimetres.
struct DimensionCase { const char *label; qint32 w, h; qint16 from, to; bool showUnit; QString expected; };
class DimensionText : public ::testing::TestWithParam<DimensionCase> {};

TEST_P(DimensionText, ConvertsAndNamesTheUnit)
{
    const DimensionCase &c = GetParam();
    EXPECT_EQ(modSubMain::DimensionText(nullptr, c.w, c.h, c.from, c.to, c.showUnit), c.expected);
}

// With a null first argument the conversion works at 96 pixels per inch: 640 / 96 = 6.67 inches,
// 96 pixels are 2.54 cm, and 1440 twips are one inch or 96 pixels. An unknown source unit replaces
// each figure by N/A but keeps the layout and the target unit's name.
INSTANTIATE_TEST_SUITE_P(Cases, DimensionText, ::testing::Values(
    DimensionCase{"PixelsToPixels", 640, 480, 3, 3, true, u"640w x 480h Pixels"_s},
    DimensionCase{"PixelsToInches", 640, 480, 3, 5, false, u"6.67w x 5.00h"_s},
    DimensionCase{"PixelsToCentimetres", 96, 48, 3, 7, true, u"2.54w x 1.27h Cm."_s},
    DimensionCase{"TwipsToPixels", 1440, 720, 1, 3, false, u"96w x 48h"_s},
    DimensionCase{"UnknownSourceUnit", 640, 480, 9, 3, true, u"N/A w x N/A h Pixels"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// Unit 1 has no name although DimensionText converts from it, and a number without a format of its
// own falls back to two decimals.
TEST(UnitTexts, NameTheThreeUnits)
{
    EXPECT_EQ(modSubMain::UnitName(3), u"pixels"_s);
    EXPECT_EQ(modSubMain::UnitName(5), u"inches"_s);
    EXPECT_EQ(modSubMain::UnitName(7), u"cm."_s);
    EXPECT_EQ(modSubMain::UnitName(1), QString());
    EXPECT_EQ(modSubMain::UnitNumberFormat(3), u"0"_s);
    EXPECT_EQ(modSubMain::UnitNumberFormat(5), u"0.00"_s);
    EXPECT_EQ(modSubMain::UnitNumberFormat(0), u"0.00"_s);
}

TEST(NumberTexts, FollowTheUserLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(modSubMain::SavingsText(2048000000.0, 1024, true, false), u"1.999.999k (100%)"_s);
    EXPECT_EQ(modSubMain::TransferTimeText(57600, 28800, true), u"16 secs @ 28,8 Kb"_s);
    EXPECT_EQ(modSubMain::DimensionText(nullptr, 640, 480, 3, 5, false), u"6,67w x 5,00h"_s);
    // The default locale holds for the whole process; left at German, it would break the suites
    // that expect points as decimal signs.
    QLocale::setDefault(QLocale::c());
}

// With inside the smaller of maxW / w and maxH / h is the scale, otherwise the larger. For 800 x
// 600 in 400 x 400 these are 0.5 and 0.6667, giving 400 x 300 inside the box or 533 x 400 covering
// it.
struct FitCase { const char *label; float w, h, maxW, maxH; bool inside; float scale; qint32 newW, newH; };
class FitScale : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScale, ScalesIntoOrOverTheBox)
{
    const FitCase &c = GetParam();
    // The outputs start at -1, which no case expects, so a value the function forgets to write
    // shows up even where 0 is the right answer.
    qint32 newW = -1, newH = -1;
    float scale = -1;
    EXPECT_NEAR(modSubMain::FitScale(c.w, c.h, c.maxW, c.maxH, newW, newH, scale, c.inside), c.scale, 1e-4);
    EXPECT_NEAR(scale, c.scale, 1e-4);
    EXPECT_EQ(newW, c.newW);
    EXPECT_EQ(newH, c.newH);
}

// At scale 0.5 the size 5 x 7 becomes 2.5 x 3.5, and halves go to the even neighbour: 2 x 4. A
// side of 0 gives scale 1 and the unchanged size.
INSTANTIATE_TEST_SUITE_P(Cases, FitScale, ::testing::Values(
    FitCase{"Inside", 800, 600, 400, 400, true, 0.5f, 400, 300},
    FitCase{"Covering", 800, 600, 400, 400, false, 0.6667f, 533, 400},
    FitCase{"HalvesRoundToEven", 5, 3, 5, 3, true, 1.0f, 5, 3},
    FitCase{"HalfPixelGoesToTheEvenSide", 5, 7, 2.5f, 100, true, 0.5f, 2, 4},
    FitCase{"NoWidthKeepsTheSize", 0, 600, 400, 400, true, 1.0f, 0, 600},
    FitCase{"NoHeightKeepsTheSize", 800, 0, 400, 400, false, 1.0f, 800, 0}),
    [](const auto &info) { return std::string(info.param.label); });

// The missing side follows from the ratio, 600 * 400 / 800 = 300; when the side to divide by is 0
// the last argument comes back instead.
TEST(AspectRatio, KeepsTheRatioOrGivesTheDefault)
{
    EXPECT_FLOAT_EQ(modSubMain::HeightForWidth(800, 600, 400, -1), 300);
    EXPECT_FLOAT_EQ(modSubMain::WidthForHeight(800, 600, 300, -1), 400);
    EXPECT_FLOAT_EQ(modSubMain::HeightForWidth(0, 600, 400, -1), -1);
    EXPECT_FLOAT_EQ(modSubMain::WidthForHeight(800, 0, 300, 7), 7);
}

// The factor table of the compression factors, as FillCompFactorsList reads it.
struct FactorTable
{
    // Both bounds belong to the table, so 0 to 2 makes three list entries.
    qint32 LowBound() const { return 0; }
    qint32 UpBound() const { return 2; }
    qint16 LumFactor(qint32 i) const { return qint16(i * 2); }
    qint16 ChromFactor(qint32 i) const { return qint16(i == 2 ? 255 : i * 4); }
};

// The two fillers treat old entries differently: FillCompFactorsList replaces the list,
// FillCompressModeList appends its three entries. Hence the small combo goes from 1 to 3 to 6, and
// the combo box from 1 to 4 and back to 3.
TEST(Lists, FillASmallComboByNameAndAComboBox)
{
    EXPECT_EQ(modSubMain::CompFactorText(1, 2, 4), u"001 {L-002 : C-004}"_s);
    EXPECT_EQ(modSubMain::CompFactorText(127, 255, 255), u"127 {L-255 : C-255}"_s);

    SmallCombo small;
    small.AddItem(u"old"_s);
    modSubMain::FillCompFactorsList(&small, FactorTable());
    EXPECT_EQ(small.ListCount(), 3);
    EXPECT_EQ(small.List(0), u"000 {L-000 : C-000}"_s);
    EXPECT_EQ(small.List(2), u"002 {L-004 : C-255}"_s);
    modSubMain::FillCompressModeList(&small);
    EXPECT_EQ(small.ListCount(), 6);

    QComboBox combo;
    combo.addItem(u"kept"_s);
    modSubMain::FillCompressModeList(&combo);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(1), u"Favor Quality"_s);
    EXPECT_EQ(combo.itemText(2), u"Balanced"_s);
    EXPECT_EQ(combo.itemText(3), u"Favor Compression"_s);
    modSubMain::FillCompFactorsList(&combo, FactorTable());
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), u"000 {L-000 : C-000}"_s);

    // A widget that is neither kind of combo is refused with an error instead of being passed
    // over.
    QLabel notAList;
    EXPECT_THROW(modSubMain::FillCompressModeList(&notAList), ZxError);
}

TEST(ZoomLevels, HoldTwelvePercentages)
{
    modSubMain::InitZoomLevels();
    EXPECT_EQ(ZoomLevels, (QList<qint16>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300}));
}

TEST(StatusPanels, AllPanelsFollowTheFlag)
{
    QStatusBar bar;
    auto *a = new QLabel(u"a"_s);
    auto *b = new QLabel(u"b"_s);
    bar.addWidget(a);
    bar.addPermanentWidget(b);
    // isVisible() is true only while the parent is shown too, so without this the last two checks
    // could not pass.
    bar.show();
    modSubMain::SetStatusPanelsVisible(&bar, false);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    modSubMain::SetStatusPanelsVisible(&bar, true);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
}

TEST(HelpFilePath, IsTheHelpFileBesideTheProgram)
{
    EXPECT_EQ(modSubMain::HelpFilePath(), QCoreApplication::applicationDirPath() + u"/Pelmora.chm"_s);
}

} // namespace
