/*
 * Checks the toggle button from three sides: the arithmetic that places caption and icon, the
 * signals a mouse click raises, and the state kept in a property bag or painted on the face. Sizes
 * are given to the widget in pixels but checked in twips, 15 to a pixel, so a 55 by 22 button
 * counts as 825 by 330. Most signal tests call InitProperties and resize first, then attach a
 * listener, so that only the action under test is recorded. Painting tests grab the widget into an
 * image and compare single pixels with colours set beforehand.
 */
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include "miscctls/ToggleButton.h"
#include "miscctls/ToggleButtonLayout.h"
#include "platform/PropertyBag.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using namespace ZxMiscCtlsV3;

namespace {

QPixmap flatIcon(const QColor &c, int side = 16)
{
    QPixmap p(side, side);
    p.fill(c);
    return p;
}

// One row of the placement table; label becomes the suffix of the test's name, so it must be
// unique and hold only characters that are valid in an identifier.
struct CaptionCase
{
    const char *label;
    qint32 alignment;
    qint32 style2;
    double expected;
};
class ToggleButtonCaptionLeft : public ::testing::TestWithParam<CaptionCase> {};

// An 825-twip button with its icon's left edge at 585 and a caption 300 twips wide.
TEST_P(ToggleButtonCaptionLeft, PlacesTheCaptionByAlignmentAndStyle)
{
    const CaptionCase &c = GetParam();
    EXPECT_DOUBLE_EQ(captionLeftTwips(c.alignment, c.style2, 585, 825, 300), c.expected);
}

// Right-aligned text ends at the icon, 585 - 300 = 285, or with style 0 at 70 twips inside the
// button, 825 - 300 - 70 = 455. Centring over the whole width gives (825 - 300) / 2 = 262.5, while
// against the icon the result lies 50 to the right of the plain middle, (585 - 300) / 2 = 142.5.
INSTANTIATE_TEST_SUITE_P(Cases, ToggleButtonCaptionLeft, ::testing::Values(
    CaptionCase{"LeftIgnoresTheIcon", 0, 1, 70},
    CaptionCase{"LeftWithoutIconStyle", 0, 0, 70},
    CaptionCase{"RightEndsAtTheIconsLeftEdge", 1, 1, 285},
    CaptionCase{"RightWithinTheWholeWidth", 1, 0, 455},
    CaptionCase{"CentredAgainstTheIcon", 2, 1, 192.5},
    CaptionCase{"CentredInTheWholeWidth", 2, 0, 262.5}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ToggleButton, IconSitsFlushRightAndCaptionRightLeavesRoomForIt)
{
    EXPECT_EQ(ToggleButton::himetricWidth(flatIcon(Qt::red)), 423);   // 16 pixels
    EXPECT_EQ(ToggleButton::himetricWidth(QPixmap()), 0);
    // 423 himetric are 423 * 1440 / 2540 = 239.81 twips, and 825 - 239.81 = 585.19. A width of 0
    // puts the icon's left edge at the button's right edge.
    EXPECT_NEAR(iconLeftTwips(825, 423), 585.19, 0.01);
    EXPECT_DOUBLE_EQ(iconLeftTwips(825, 0), 825);
    ToggleButton b;
    b.resize(55, 22);   // 825 x 330 twips
    EXPECT_FLOAT_EQ(b.CaptionRight(), 825 - 3 - 60);
    b.setIconDn(flatIcon(Qt::green));
    // The same 63 twips are taken off, now from the icon's left edge: 585.19 - 63 = 522.19.
    EXPECT_NEAR(b.CaptionRight(), 522.19, 0.01);
}

// Writes the button's signals into one list, so a test can compare their order as well as their
// content. Value is read inside the mouse handlers, which shows the state at the moment of the
// signal. The lambdas hold the Recorder's address, so it must stay in place while the button can
// still emit.
struct Recorder
{
    QStringList events;
    explicit Recorder(ToggleButton &b)
    {
        QObject::connect(&b, &ToggleButton::PropertyChanged, [this](const QString &k) { events << u"changed "_s + k; });
        QObject::connect(&b, &ToggleButton::Click, [this] { events << u"Click"_s; });
        QObject::connect(&b, &ToggleButton::MouseDown, [this, &b](qint16 btn, qint16, float x, float y) {
            events << u"MouseDown %1 %2 %3 value %4"_s.arg(btn).arg(x).arg(y).arg(b.Value() ? u"true"_s : u"false"_s);
        });
        QObject::connect(&b, &ToggleButton::MouseUp, [this, &b](qint16 btn, qint16, float x, float y) {
            events << u"MouseUp %1 %2 %3 value %4"_s.arg(btn).arg(x).arg(y).arg(b.Value() ? u"true"_s : u"false"_s);
        });
    }
};

TEST(ToggleButton, LeftClickSetsValueBeforeMouseDownThenRaisesMouseUpAndClick)
{
    ToggleButton b;
    b.InitProperties();
    b.resize(15, 15);
    Recorder r(b);
    // Pixel (2, 4) is reported as 2 * 15 = 30 and 4 * 15 = 60 twips.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 4));
    EXPECT_EQ(r.events, (QStringList{u"changed Value"_s, u"MouseDown 1 30 60 value true"_s,
                                     u"MouseUp 1 30 60 value true"_s, u"Click"_s}));
}

TEST(ToggleButton, ButtonStyleDecidesWhetherAPressSetsOrInverts)
{
    for (auto style : {ClickOnOnly_tgl, ClickOnAndOff_tgl}) {
        ToggleButton b;
        b.InitProperties();
        b.resize(15, 15);
        b.setButtonStyle(style);
        QTest::mouseClick(&b, Qt::LeftButton);
        EXPECT_TRUE(b.Value());
        QTest::mouseClick(&b, Qt::LeftButton);
        // The second press tells the styles apart: ClickOnOnly_tgl sets the value again and it
        // stays true, ClickOnAndOff_tgl inverts it to false.
        EXPECT_EQ(b.Value(), style == ClickOnOnly_tgl) << "style " << style;
    }
}

TEST(ToggleButton, OtherButtonsRaiseMouseEventsOnlyAndNoClick)
{
    ToggleButton b;
    b.InitProperties();
    b.resize(15, 15);
    Recorder r(b);
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_FALSE(b.Value());
    EXPECT_EQ(r.events, (QStringList{u"MouseDown 2 15 15 value false"_s, u"MouseUp 2 15 15 value false"_s}));
    r.events.clear();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(1, 1));
    // The button is 15 pixels wide, so x = 40 lies outside; a press inside is not enough for
    // Click.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(40, 1));   // released outside
    EXPECT_FALSE(r.events.contains(u"Click"_s));
}

TEST(ToggleButton, OnlyOneButtonOfAContainerIsDown)
{
    QWidget panel, otherPanel;
    auto *a = new ToggleButton(&panel);
    auto *b = new ToggleButton(&panel);
    auto *c = new ToggleButton(&otherPanel);
    for (ToggleButton *t : {a, b, c})
        t->resize(15, 15);
    c->setValue(true);
    a->setValue(true);
    // Attached after both setValue calls, so the single entry expected below is the report that a
    // was released by the click on b.
    Recorder r(*a);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    EXPECT_TRUE(c->Value()) << "another container is another group";
    EXPECT_EQ(r.events, QStringList{u"changed Value"_s});
}

TEST(ToggleButton, StoredPropertiesRoundTripWithDefaultsLeftOut)
{
    ToggleButton a;
    a.InitProperties();
    PropertyBag empty;
    a.WriteProperties(empty);
    // A freshly initialised button holds nothing but defaults, and none of them may reach the bag.
    EXPECT_EQ(empty.count(), 0);

    a.setValue(true);
    a.setCaption(u"100%"_s);
    a.setAlignment(2);
    a.setToolTipText(u"Zoom"_s);
    a.setButtonStyle(ClickOnAndOff_tgl);
    a.setButtonStyle2(TextLeftOFIcon_tgl);
    a.setIconDn(flatIcon(Qt::green, 12));
    PropertyBag bag;
    a.WriteProperties(bag);
    // IconUp and IconDisabled were never set, so their names must be absent.
    EXPECT_EQ(bag.names(), (QStringList{u"Value"_s, u"Caption"_s, u"Alignment"_s, u"ToolTipText"_s, u"ButtonStyle"_s,
                                        u"ButtonStyle2"_s, u"IconDn"_s}));

    ToggleButton b;
    int reports = 0;
    QObject::connect(&b, &ToggleButton::PropertyChanged, [&] { ++reports; });
    // Reading goes through the bag's serialised contents, not the live object, so the values must
    // survive that form too.
    b.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_TRUE(b.Value());
    EXPECT_EQ(b.Caption(), u"100%"_s);
    EXPECT_EQ(b.Alignment(), 2);
    EXPECT_EQ(b.ToolTipText(), u"Zoom"_s);
    EXPECT_EQ(b.ButtonStyle(), ClickOnAndOff_tgl);
    EXPECT_EQ(b.ButtonStyle2(), TextLeftOFIcon_tgl);
    // Both sides are brought to one pixel format because QImage comparison takes the format into
    // account, and a stored picture may come back in another.
    EXPECT_EQ(b.IconDn().toImage().convertToFormat(QImage::Format_RGB32),
              flatIcon(Qt::green, 12).toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(b.IconUp().isNull());
    // Restoring must stay silent: a load is not an edit by the user.
    EXPECT_EQ(reports, 0);
}

TEST(ToggleButton, DamagedPictureIsSkippedAndTheRestRestored)
{
    PropertyBag bag;
    bag.WriteProperty(u"IconUp"_s, QByteArray("not a picture"));
    bag.WriteProperty(u"Caption"_s, u"x"_s);
    // A value of the wrong type leaves Alignment at its default of 0 and must not stop the other
    // entries from being restored.
    bag.WriteProperty(u"Alignment"_s, u"wrong type"_s);
    bag.WriteProperty(u"ButtonStyle2"_s, qint32(1));
    ToggleButton b;
    b.InitProperties();
    b.ReadProperties(bag);
    EXPECT_TRUE(b.IconUp().isNull());
    EXPECT_EQ(b.Caption(), u"x"_s);
    EXPECT_EQ(b.Alignment(), 0);
    EXPECT_EQ(b.ButtonStyle2(), TextLeftOFIcon_tgl);
}

TEST(ToggleButton, LetsReportTheirKeys)
{
    ToggleButton b;
    b.InitProperties();
    QStringList keys;
    QObject::connect(&b, &ToggleButton::PropertyChanged, [&](const QString &k) { keys << k; });
    b.setValue(true);
    b.setToolTipText(u"t"_s);
    b.setIconUp(flatIcon(Qt::red));
    b.setIconDn(QPixmap());   // an empty picture is still a set
    b.setIconDisabled(flatIcon(Qt::blue));
    b.setButtonStyle(ClickOnAndOff_tgl);
    b.setButtonStyle2(TextLeftOFIcon_tgl);
    b.setCaption(u"c"_s);
    b.setAlignment(1);
    // Changing the enabled state adds no key to the list, which therefore ends with Alignment.
    b.setEnabled(false);
    EXPECT_EQ(keys, (QStringList{u"Value"_s, u"ToolTipText"_s, u"IconUp"_s, u"IconDn"_s, u"IconDisabled"_s,
                                 u"ButtonStyle"_s, u"ButtonStyle2"_s, u"Caption"_s, u"Alignment"_s}));
}

// A zoom-sized button with one flat colour per icon and a palette whose bevel colours are known.
struct Face
{
    QImage img;
    QColor topLeft() const { return img.pixelColor(0, 0); }
    // Samples inside the icon: its left edge is near (585.19 + 3) / 15, about pixel 39, and 8 more
    // reaches the middle of its 16 pixels.
    QColor iconAt() const { return img.pixelColor(Twips::toPixelsX(iconLeftTwips(825, 423) + 3) + 8, 8); }
    // Counts exact mid-grey pixels left of x = 35, which stops short of the icon, so only the
    // caption's area is searched.
    int greyPixels() const
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < 35; ++x)
                n += img.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
        return n;
    }
};

// Builds a button whose icons and bevel each have their own colour, so one pixel is enough to tell
// which was painted. grab renders the widget without it being shown.
Face drawn(bool value, bool enabled)
{
    ToggleButton b;
    b.InitProperties();
    QPalette pal = b.palette();
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::Light, Qt::yellow);
    pal.setColor(QPalette::Button, Qt::white);
    b.setPalette(pal);
    b.resize(55, 22);
    b.setIconUp(flatIcon(Qt::red));
    b.setIconDn(flatIcon(Qt::green));
    b.setIconDisabled(flatIcon(Qt::blue));
    b.setCaption(u"IIIII"_s);
    b.setValue(value);
    b.setEnabled(enabled);
    return Face{b.grab().toImage()};
}

TEST(ToggleButton, FaceShowsStateIconAndCaptionColour)
{
    // The third face is both down and disabled, to prove that the disabled look wins over the
    // pushed one.
    const Face up = drawn(false, true), down = drawn(true, true), disabled = drawn(true, false);
    EXPECT_EQ(up.topLeft(), QColor(Qt::yellow)) << "raised";
    EXPECT_EQ(up.iconAt(), QColor(Qt::red));
    EXPECT_EQ(down.topLeft(), QColor(Qt::black)) << "pushed";
    EXPECT_EQ(down.iconAt(), QColor(Qt::green));
    EXPECT_EQ(disabled.topLeft(), QColor(Qt::yellow)) << "a disabled button is raised even when down";
    EXPECT_EQ(disabled.iconAt(), QColor(Qt::blue));
    EXPECT_GT(disabled.greyPixels(), 0);
    EXPECT_EQ(up.greyPixels(), 0);
}

TEST(ToggleButton, EmptyIconDrawsNothing)
{
    ToggleButton b;
    b.InitProperties();
    b.resize(55, 22);
    QPalette pal = b.palette();
    pal.setColor(QPalette::Button, Qt::white);
    b.setPalette(pal);
    b.setIconUp(flatIcon(Qt::red));
    // Replacing a real icon by an empty one checks that no trace of the red picture is painted.
    b.setIconUp(QPixmap());
    const QImage img = b.grab().toImage();
    // Two pixels are left out at either end of the 55, which keeps the bevel out of the
    // comparison.
    for (int x = 2; x < 53; ++x)
        ASSERT_EQ(img.pixelColor(x, 10), QColor(Qt::white)) << "x " << x;
}

} // namespace
