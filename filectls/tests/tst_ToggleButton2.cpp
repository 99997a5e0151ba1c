// filectls/tests/tst_ToggleButton2.cpp
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "filectls/ToggleButton2.h"
#include "platform/PropertyBag.h"
#include "platform/Twips.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3;

namespace {

// One row of the press table: a new button gets the style, is clicked the given number of times,
// and must end with the expected value. The label becomes part of the test name, so it must be
// unique and free of spaces.
struct PressCase
{
    const char *label;
    EToggleButtonStyleConstants style;
    Qt::MouseButton button;
    int presses;
    bool expected;
};

class ToggleButton2Press : public ::testing::TestWithParam<PressCase> {};

TEST_P(ToggleButton2Press, EveryButtonSetsOrToggles)
{
    const PressCase &c = GetParam();
    ToggleButton2 b;
    b.resize(23, 22);
    b.setButtonStyle(c.style);
    int downs = 0;
    // Presses are counted apart from the value, because a press that leaves the button down must
    // still raise MouseDown.
    QObject::connect(&b, &ToggleButton2::MouseDown, [&](qint16, qint16, float, float) { ++downs; });
    for (int i = 0; i < c.presses; ++i)
        QTest::mouseClick(&b, c.button);
    EXPECT_EQ(b.Value(), c.expected);
    EXPECT_EQ(downs, c.presses);
}

// Two presses tell the styles apart: ClickOnOnly_tgl goes up, down, down, while ClickOnAndOff_tgl
// goes up, down, up. The right button must act like the left in both.
INSTANTIATE_TEST_SUITE_P(Cases, ToggleButton2Press, ::testing::Values(
    PressCase{"PushTwiceStaysDown", ClickOnOnly_tgl, Qt::LeftButton, 2, true},
    PressCase{"ToggleTwiceIsUpAgain", ClickOnAndOff_tgl, Qt::LeftButton, 2, false},
    PressCase{"RightPressTogglesToo", ClickOnAndOff_tgl, Qt::RightButton, 1, true},
    PressCase{"RightPressSetsAPushButton", ClickOnOnly_tgl, Qt::RightButton, 1, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ToggleButton2, ButtonsOfOneContainerActAsOneGroupOfOptions)
{
    QWidget host;
    // Sharing a parent is what groups the two. They are declared after the host, so they are
    // destroyed first and leave it before it deletes its children.
    ToggleButton2 list(&host), detail(&host);
    list.resize(23, 22);
    detail.resize(23, 22);
    list.setValue(true);
    QTest::mouseClick(&detail, Qt::LeftButton);
    EXPECT_TRUE(detail.Value());
    EXPECT_FALSE(list.Value());
    // A second click on the pressed button must not release it, or the group would have no choice
    // left.
    QTest::mouseClick(&detail, Qt::LeftButton);
    EXPECT_TRUE(detail.Value());
    EXPECT_FALSE(list.Value());
}

// First column and row holding the icon's colour in a rendering of the button.
QPoint iconCorner(ToggleButton2 &b)
{
    QImage img(b.size(), QImage::Format_ARGB32);
    // The black fill keeps pixels the button does not paint from matching the pure red searched
    // for. A result of (-1, -1) means no such pixel was found.
    img.fill(Qt::black);
    b.render(&img);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0))
                return {x, y};
    return {-1, -1};
}

TEST(ToggleButton2, IconSitsByItsOffsetsFromTheRightAndTopEdges)
{
    ToggleButton2 b;
    b.resize(Twips::toPixelsX(345), Twips::toPixelsY(330));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    b.setIconUp(red);
    // 345 - 239.8 - 60 = 45.2 twips, 30 twips down.
    EXPECT_EQ(iconCorner(b), QPoint(3, 2));
    // With no offset the icon ends flush with the right edge, so a 16 pixel icon starts at width -
    // 16.
    b.setRightIOffset(0);
    EXPECT_EQ(iconCorner(b).x(), b.width() - 16);
    // A negative offset pushes the icon past the edge: 30 twips are 2 pixels at 15 twips each, so
    // it starts at width - 14 and its last two columns are cut off.
    b.setRightIOffset(-30);
    EXPECT_EQ(iconCorner(b).x(), b.width() - 14);
}

TEST(ToggleButton2, DisabledButtonShowsItsDisabledIconEvenWhenDown)
{
    ToggleButton2 b;
    b.resize(40, 22);
    QPixmap blue(16, 16), red(16, 16);
    blue.fill(Qt::blue);
    red.fill(Qt::red);
    b.setIconDn(blue);
    b.setIconDisabled(red);
    b.setValue(true);
    b.setEnabled(false);
    // The search matches red alone, so drawing the blue down icon instead would give (-1, -1).
    EXPECT_NE(iconCorner(b), QPoint(-1, -1));
}

TEST(ToggleButton2, StoresOnlyWhatDiffersAndReadsItBack)
{
    ToggleButton2 a;
    PropertyBag empty;
    a.WriteProperties(empty);
    EXPECT_EQ(empty.count(), 0);

    QPixmap icon(16, 16);
    icon.fill(Qt::green);
    a.setValue(true);
    a.setCaption(u"List"_s);
    a.setIconDn(icon);
    a.setRightIOffset(10);
    PropertyBag bag;
    a.WriteProperties(bag);
    // Properties left at their defaults, such as TopIOffset, must not appear, and the names must
    // come in this order.
    EXPECT_EQ(bag.names(), QStringList({u"Value"_s, u"Caption"_s, u"IconDn"_s, u"RightIOffset"_s}));

    ToggleButton2 b;
    b.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_TRUE(b.Value());
    EXPECT_EQ(b.Caption(), u"List"_s);
    EXPECT_EQ(b.IconDn().size(), QSize(16, 16));
    EXPECT_EQ(b.RightIOffset(), 10);
    // This was never stored, so reading must leave the default of 30.
    EXPECT_EQ(b.TopIOffset(), 30);
}

TEST(ToggleButton2, ReportsTheStorageKeyOfEachLet)
{
    ToggleButton2 b;
    QStringList keys;
    QObject::connect(&b, &ToggleButton2::PropertyChanged, [&](const QString &k) { keys << k; });
    b.setButtonStyle(ClickOnAndOff_tgl);
    b.setAlignment(1);
    b.setTopIOffset(5);
    b.setToolTipText(u"tip"_s);
    // One key per setter, in call order; a repeated or additional signal would fail the
    // comparison.
    EXPECT_EQ(keys, QStringList({u"ButtonStyle"_s, u"Alignment"_s, u"TopIOffset"_s, u"ToolTipText"_s}));
}

} // namespace
