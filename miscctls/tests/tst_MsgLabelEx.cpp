/*
 * Checks how the message label splits and measures its caption, stores and restores its
 * properties, reports changes, and draws and handles input. Most tests get a label from
 * newLabel(), change it through its setters, then compare its size, signals, stored entries or
 * grabbed pixels with values worked out here. Expected sizes come from the label's own font
 * through twipsWidth() and twipsHeight(), so they hold for whichever font the machine supplies.
 * Colours are written as 0x00BBGGRR, and lengths are twips at 15 to the pixel.
 */
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "miscctls/MsgLabelEx.h"
#include "platform/Conversions.h"
#include "platform/PropertyBag.h"
#include "platform/Twips.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// A label as its window creates it: named first, then given its new-instance defaults.
std::unique_ptr<MsgLabelEx> newLabel(const QString &name = u"mlbPrompt"_s)
{
    auto l = std::make_unique<MsgLabelEx>();
    // The name has to be set before InitProperties(), which takes the first caption from it.
    l->setObjectName(name);
    l->InitProperties();
    return l;
}

qint32 twipsWidth(const QWidget &w, const QString &s)
{
    // Takes the font's advance in whole pixels times 15, so a 40-pixel text gives 600 twips.
    return qint32(Conv::roundHalfEven(QFontMetrics(w.font()).horizontalAdvance(s) * 15.0));
}
qint32 twipsHeight(const QWidget &w) { return qint32(Conv::roundHalfEven(QFontMetrics(w.font()).height() * 15.0)); }

// One caption with the line count and the widest line that should decide the label's size.
struct CaptionCase
{
    const char *label;
    QString text;
    int lines;
    QString widest;
};
class MsgLabelExCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(MsgLabelExCaption, SplitsAtCrLfAndSizesToTheLines)
{
    const CaptionCase &c = GetParam();
    auto l = newLabel();
    l->setCaption(c.text);
    EXPECT_EQ(l->Caption(), c.text);
    // 200 is the Offset that InitProperties() leaves, counted once for each side. With a line
    // height of 16 pixels, three lines give 3 * 240 + 400 = 1120 twips.
    const qint32 w = 2 * 200 + twipsWidth(*l, c.widest);
    const qint32 h = c.lines * twipsHeight(*l) + 2 * 200;
    EXPECT_EQ(l->size(), QSize(Twips::toPixelsX(w), Twips::toPixelsY(h)));
}

// The closing lambda turns each label into the test's name, so labels must be unique and contain
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MsgLabelExCaption, ::testing::Values(
    CaptionCase{"EmptyTextIsOneEmptyLine", u""_s, 1, u""_s},
    CaptionCase{"TrailingPairsGiveALastEmptyLine", u"Hello\r\nWorld\r\n"_s, 3, u"World"_s},
    CaptionCase{"LoneLineFeedDoesNotSplit", u"one\ntwo"_s, 1, u"one\ntwo"_s},
    CaptionCase{"LoneCarriageReturnDoesNotSplit", u"one\rtwo"_s, 1, u"one\rtwo"_s},
    CaptionCase{"WidestOfSeveralLinesCounts", u"ab\r\na much longer line\r\nmid line"_s, 3, u"a much longer line"_s},
    CaptionCase{"EmptyLinesInTheMiddleCount", u"x\r\n\r\n\r\ny"_s, 4, u"x"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MsgLabelEx, NewInstanceShowsItsNameWithoutMarginsAndStoresNothing)
{
    auto l = newLabel(u"MsgLabelEx1"_s);
    EXPECT_EQ(l->Caption(), u"MsgLabelEx1"_s);
    // The caption was measured while Offset was still 0.
    EXPECT_EQ(l->width(), Twips::toPixelsX(twipsWidth(*l, u"MsgLabelEx1"_s)));
    EXPECT_EQ(l->Offset(), 200);
    EXPECT_TRUE(l->Border());
    EXPECT_TRUE(l->ShowFocus());
    EXPECT_EQ(l->BackColor(), 0xFFFFFFu);
    EXPECT_EQ(l->ForeColor(), 0u);
    PropertyBag bag;
    l->WriteProperties(bag);
    // Every value still equals its default, and defaults are not written. On failure the message
    // lists the names that were.
    EXPECT_EQ(bag.count(), 0) << bag.names().join(u',').toStdString();
}

TEST(MsgLabelEx, OffsetMovesTheTextButResizesOnlyAtTheNextCaption)
{
    auto l = newLabel();
    l->setCaption(u"Text"_s);
    const QSize before = l->size();
    l->setOffset(50);
    EXPECT_EQ(l->size(), before);
    // Setting the same text again is not skipped: it measures anew, now with the margin of 50
    // twips on each side, hence the 100 below.
    l->setCaption(l->Caption());
    EXPECT_EQ(l->width(), Twips::toPixelsX(100 + twipsWidth(*l, u"Text"_s)));
    EXPECT_EQ(l->height(), Twips::toPixelsY(100 + twipsHeight(*l)));
}

TEST(MsgLabelEx, OffsetWhoseDoubleOverflowsLeavesTheSizeButTakesTheText)
{
    auto l = newLabel();
    l->setCaption(u"short"_s);
    const QSize before = l->size();
    // 16384 fits in 16 bits, but twice that is 32768, one more than a signed 16-bit number can
    // hold. The sizing is then given up while the new text is kept.
    l->setOffset(16384);
    l->setCaption(u"a\r\nrather longer text"_s);
    EXPECT_EQ(l->size(), before);
    EXPECT_EQ(l->Caption(), u"a\r\nrather longer text"_s);
}

TEST(MsgLabelEx, StoredPropertiesRoundTripWithDefaultsLeftOut)
{
    auto a = newLabel(u"mlbError"_s);
    a->setCaption(u"First\r\nmlbError\r\nThird"_s);   // a line equal to the name is its default
    a->setBackColor(0x8000000F);
    a->setForeColor(0x0000FF);
    a->setBorder(false);
    a->setOffset(120);
    a->setShowFocus(false);
    PropertyBag bag;
    a->WriteProperties(bag);
    // UBound holds the highest line index, here 2. C1 is absent because that line equals the name,
    // and BorderColor because it was never changed.
    EXPECT_EQ(bag.names(), (QStringList{u"UBound"_s, u"C0"_s, u"C2"_s, u"BackColor"_s, u"ForeColor"_s,
                                        u"Border"_s, u"Offset"_s, u"ShowFocus"_s}));

    MsgLabelEx b;
    b.setObjectName(u"mlbError"_s);
    // A size the caption would not produce, so a resize during the restore would show.
    b.resize(33, 44);
    std::vector<QString> reports;
    // Connected before the restore, so a report made while reading would be caught.
    QObject::connect(&b, &MsgLabelEx::PropertyChanged, [&](const QString &k) { reports.push_back(k); });
    // Goes through the serialised contents instead of the bag itself, so the stored form is tested
    // too.
    b.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_EQ(b.Caption(), a->Caption());
    EXPECT_EQ(b.BackColor(), 0x8000000Fu);
    EXPECT_EQ(b.ForeColor(), 0x0000FFu);
    EXPECT_EQ(b.BorderColor(), 0u);
    EXPECT_FALSE(b.Border());
    EXPECT_EQ(b.Offset(), 120);
    EXPECT_FALSE(b.ShowFocus());
    EXPECT_EQ(b.size(), QSize(33, 44)) << "restoring keeps the size the container saved";
    EXPECT_TRUE(reports.empty()) << "restoring is not a change of the stored data";
}

TEST(MsgLabelEx, RestoringMissingOrDamagedEntriesFallsBackToDefaults)
{
    PropertyBag bag;
    bag.WriteProperty(u"UBound"_s, qint16(1));
    bag.WriteProperty(u"C1"_s, u"second"_s);
    bag.WriteProperty(u"Offset"_s, u"not a number"_s);   // type mismatch: that read alone is skipped
    bag.WriteProperty(u"Border"_s, false);
    MsgLabelEx l;
    l.setObjectName(u"lblNotice"_s);
    l.ReadProperties(bag);
    EXPECT_EQ(l.Caption(), u"lblNotice\r\nsecond"_s);
    // The label never ran InitProperties(), so the failed read leaves 0 and not the 200 of a new
    // instance. Border below shows that the other entries are still read.
    EXPECT_EQ(l.Offset(), 0);
    EXPECT_FALSE(l.Border());
    EXPECT_TRUE(l.ShowFocus());

    PropertyBag negative;
    // A bound below zero still gives one line, filled from the name.
    negative.WriteProperty(u"UBound"_s, qint16(-3));
    l.ReadProperties(negative);
    EXPECT_EQ(l.Caption(), u"lblNotice"_s);
}

TEST(MsgLabelEx, LetsReportTheirKeysAndShowFocusReportsNothing)
{
    auto l = newLabel();
    std::vector<QString> reports;
    QObject::connect(l.get(), &MsgLabelEx::PropertyChanged, [&](const QString &k) { reports.push_back(k); });
    // A caption of one line reports the single key C0. Each later call also changes its value, and
    // the reports must arrive in call order.
    l->setCaption(u"x"_s);
    l->setBackColor(1);
    l->setForeColor(2);
    l->setBorder(false);
    l->setOffset(7);
    l->setBorderColor(3);
    l->setShowFocus(false);
    EXPECT_EQ(reports, (std::vector<QString>{u"C0"_s, u"BackColor"_s, u"ForeColor"_s, u"Border"_s, u"Offset"_s,
                                             u"BorderColor"_s}));
}

// Width of the border on the left edge, counted in from its first pixel (one pixel inside the edge).
int leftBorderWidth(MsgLabelEx &l)
{
    const QImage img = l.grab().toImage();
    // The middle row keeps clear of the top and bottom borders, so the count covers the left one
    // alone.
    const int y = img.height() / 2;
    int n = 0;
    // Counts blue pixels from column 1 up to the first other colour; the width check stops it at
    // the image's edge.
    while (1 + n < img.width() && img.pixelColor(1 + n, y) == QColor(0, 0, 255))
        ++n;
    return n;
}

TEST(MsgLabelEx, BorderThickensWhileFocusedOnlyWithShowFocus)
{
    for (bool showFocus : {true, false}) {
        auto l = newLabel();
        l->setBorderColor(0xFF0000);   // blue in 0x00BBGGRR
        l->setShowFocus(showFocus);
        l->setCaption(u"Some text"_s);
        EXPECT_EQ(leftBorderWidth(*l), 1);
        // The focus events are sent straight to the label, so the test needs neither a shown
        // window nor real focus.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(l.get(), &in);
        EXPECT_EQ(leftBorderWidth(*l), showFocus ? 2 : 1) << "ShowFocus " << showFocus;
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(l.get(), &out);
        EXPECT_EQ(leftBorderWidth(*l), 1);
        // With Border off nothing blue is left, whatever ShowFocus says.
        l->setBorder(false);
        EXPECT_EQ(leftBorderWidth(*l), 0);
    }
}

TEST(MsgLabelEx, TextIsDrawnInForeColorInsideTheMargin)
{
    auto l = newLabel();
    l->setForeColor(0x0000FF);   // red
    l->setCaption(u"WWWW"_s);
    const QImage img = l.get()->grab().toImage();
    // 200 twips are about 13 pixels. The count below allows one pixel less, so a glyph edge that
    // touches the margin does not fail the test.
    const int margin = Twips::toPixelsX(200);
    int redInside = 0, redInMargin = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The thresholds accept strong red only and skip the paler pixels that smoothing
            // leaves at glyph edges.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++(x < margin - 1 || y < margin - 1 ? redInMargin : redInside);
        }
    EXPECT_GT(redInside, 0);
    EXPECT_EQ(redInMargin, 0);
}

TEST(MsgLabelEx, MouseEventsCarryButtonShiftAndTwips)
{
    auto l = newLabel();
    l->setCaption(u"Click me"_s);
    // One list takes both signals, marked D or U, so the order of press and release is checked as
    // well.
    std::vector<std::tuple<char, qint16, qint16, float, float>> got;
    QObject::connect(l.get(), &MsgLabelEx::MouseDown,
                     [&](qint16 b, qint16 s, float x, float y) { got.emplace_back('D', b, s, x, y); });
    QObject::connect(l.get(), &MsgLabelEx::MouseUp,
                     [&](qint16 b, qint16 s, float x, float y) { got.emplace_back('U', b, s, x, y); });
    QTest::mouseClick(l.get(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 4));
    QTest::mouseClick(l.get(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(2, 3));
    using T = std::tuple<char, qint16, qint16, float, float>;
    // Pixel (10, 4) becomes 150 and 60 twips. The right button is 2 and Shift 1; Control 2 plus
    // Alt 4 make 6.
    EXPECT_EQ(got, (std::vector<T>{T{'D', 2, 1, 150.f, 60.f}, T{'U', 2, 1, 150.f, 60.f}, T{'D', 1, 6, 30.f, 45.f},
                                   T{'U', 1, 6, 30.f, 45.f}}));
}

} // namespace
