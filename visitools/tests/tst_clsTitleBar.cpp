/*
 * Checks a title bar that is laid over a plain child widget: where its buttons land, which signals
 * a press and a release bring, how dimming shows in the widget's colour properties, and what
 * happens before Init. Most tests build a Bar, whose panel is really shown so that simulated mouse
 * events and grab() act on a laid-out widget. Sizes go in and come back in twips while the
 * geometry is checked in pixels, 15 twips to the pixel, so 255 twips make 17 px.
 */
#include "visitools/clsTitleBar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "platform/OleColor.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

namespace {

// The settings panel's bar: 255 twips high in a panel 300 px wide.
struct Bar
{
    Bar(bool whatsThis = true)
    {
        panel.resize(300, 200);
        pic = new QWidget(&panel);
        // Neither the position nor the width survives Init, which moves the bar to 0,0 and
        // stretches it over the panel's 300 px; the height of 17 px stays.
        pic->setGeometry(40, 30, 100, 17);
        bar.Init(pic, u"Image Settings"_s, true, whatsThis);
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    // Owns pic as its child and is declared before bar, so bar is destroyed first, while the
    // widget it works on still exists.
    QWidget panel;
    QWidget *pic;
    clsTitleBar bar;
};

} // namespace

TEST(clsTitleBar, InitPlacesTheBarAndComputesTheButtons)
{
    Bar b;
    EXPECT_EQ(b.pic->geometry(), QRect(0, 0, 300, 17));
    // 255 twips: the buttons run from 12.5 to 222.5 twips, pixels 1 to 15 (bottom exclusive).
    EXPECT_EQ(b.bar.CloseRect().top(), 1);
    // QRect::bottom() and right() give the last pixel inside, hence the + 1 to compare with an
    // exclusive edge: 222.5 / 15 = 14.83, rounded to 15.
    EXPECT_EQ(b.bar.CloseRect().bottom() + 1, 15);
    EXPECT_EQ(b.bar.CloseRect().left(), 285);
    EXPECT_EQ(b.bar.CloseRect().right() + 1, 298);
    EXPECT_EQ(b.bar.HelpRect().left(), 300 - 31);
    EXPECT_EQ(b.bar.HelpRect().right() + 1, 300 - 17);
    EXPECT_EQ(b.bar.HelpRect().top(), 1);
    EXPECT_TRUE(b.bar.Dimmed());

    b.panel.resize(400, 200);
    // The close button keeps its distance of 15 px from the right edge: 400 - 15 = 385.
    b.bar.TitleBar_Resize();
    EXPECT_EQ(b.pic->width(), 400);
    EXPECT_EQ(b.bar.CloseRect().left(), 385);
}

TEST(clsTitleBar, ButtonsReportAtTheReleaseWherever)
{
    Bar b;
    QSignalSpy close(&b.bar, &clsTitleBar::CloseButton);
    QSignalSpy help(&b.bar, &clsTitleBar::WhatsThisMode);
    QSignalSpy drag(&b.bar, &clsTitleBar::DragRequest);
    QTest::mousePress(b.pic, Qt::LeftButton, {}, b.bar.CloseRect().center());
    EXPECT_EQ(close.count(), 0);
    // Released beside the bar: the press decides.
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, QPoint(20, 100));
    EXPECT_EQ(close.count(), 1);
    QTest::mousePress(b.pic, Qt::LeftButton, {}, b.bar.HelpRect().center());
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, b.bar.HelpRect().center());
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(drag.count(), 0);
    // A release with nothing pressed reports nothing.
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, b.bar.CloseRect().center());
    EXPECT_EQ(close.count(), 1);
}

TEST(clsTitleBar, PressOnTheCaptionAsksForADragInContainerCoordinates)
{
    Bar b(false);
    b.pic->move(0, 20);   // where the host keeps it; the bar itself never moves on a press
    qint16 button = 0, shift = 0;
    float x = 0, y = 0;
    QObject::connect(&b.bar, &clsTitleBar::DragRequest, [&](qint16 &B, qint16 &S, float &X, float &Y) {
        button = B;
        shift = S;
        x = X;
        y = Y;
    });
    QSignalSpy help(&b.bar, &clsTitleBar::WhatsThisMode);
    QTest::mousePress(b.pic, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 5));
    EXPECT_EQ(button, 2);
    EXPECT_EQ(shift, 1);
    // The bar's own offset in the panel counts: x = (0 + 10) * 15 = 150 and y = (20 + 5) * 15 =
    // 375.
    EXPECT_FLOAT_EQ(x, 150);
    EXPECT_FLOAT_EQ(y, 20 * 15 + 75);
    EXPECT_EQ(b.pic->pos(), QPoint(0, 20));
    // Without the What's-This button its place is part of the caption.
    button = 0;
    QTest::mousePress(b.pic, Qt::LeftButton, {}, b.bar.HelpRect().center());
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, b.bar.HelpRect().center());
    EXPECT_EQ(button, 1);
    EXPECT_EQ(help.count(), 0);
}

TEST(clsTitleBar, DimmedFollowsTheBackColour)
{
    Bar b;
    b.bar.setDimmed(false);
    EXPECT_FALSE(b.bar.Dimmed());
    EXPECT_EQ(b.pic->property("BackColor").toUInt(), quint32(OleColor::vbActiveTitleBar));
    EXPECT_EQ(b.pic->property("ForeColor").toUInt(), quint32(OleColor::vbTitleBarText));
    b.bar.setDimmed(true);
    EXPECT_EQ(b.pic->property("ForeColor").toUInt(), quint32(OleColor::vbInactiveCaptionText));
    // Set past the class, after setDimmed(true): Dimmed() has to answer from the widget's
    // property, not from a remembered flag.
    b.pic->setProperty("BackColor", quint32(0x00FF00));
    EXPECT_FALSE(b.bar.Dimmed());
}

TEST(clsTitleBar, MoveTakesOmittedValuesAsZero)
{
    Bar b;
    b.bar.Move(150);
    // 150 twips are 10 px, and the omitted width and height collapse the bar instead of keeping
    // its size.
    EXPECT_EQ(b.pic->geometry(), QRect(10, 0, 0, 0));
    b.bar.Move(0, 30, 1500, 255);
    EXPECT_EQ(b.pic->geometry(), QRect(0, 2, 100, 17));
    b.bar.setWidth(3000);
    EXPECT_FLOAT_EQ(b.bar.Width(), 3000);
    EXPECT_FLOAT_EQ(b.bar.Top(), 30);
}

TEST(clsTitleBar, AccessorsBeforeInitRaiseObjectNotSet)
{
    clsTitleBar bar;
    EXPECT_EQ(bar.Caption(), QString());
    // The unary + turns each lambda into a plain function pointer; without it the list would hold
    // different types and not compile.
    for (auto f : {+[](clsTitleBar &t) { (void)t.Dimmed(); }, +[](clsTitleBar &t) { t.setDimmed(false); },
                   +[](clsTitleBar &t) { t.setCaption(u"x"_s); }, +[](clsTitleBar &t) { (void)t.Left(); },
                   +[](clsTitleBar &t) { (void)t.Height(); }}) {
        try {
            f(bar);
            ADD_FAILURE() << "expected ObjectVariableNotSet";
        } catch (const ZxError &e) {
            EXPECT_EQ(e.number(), RuntimeErrors::ObjectVariableNotSet);
        }
    }
    bar.Move(1, 2, 3, 4);   // ignored
    bar.setLeft(5);
    bar.TitleBar_Resize();
}

TEST(clsTitleBar, PaintsCaptionColourAndPressedButton)
{
    Bar b;
    b.bar.setDimmed(false);
    const QColor active = OleColor::toQColor(OleColor::vbActiveTitleBar);
    QImage before = b.pic->grab().toImage();
    // This point must lie clear of both the caption text and the buttons.
    EXPECT_EQ(before.pixelColor(150, 8), active);
    EXPECT_NE(before.pixelColor(b.bar.CloseRect().center()), active);
    QTest::mousePress(b.pic, Qt::LeftButton, {}, b.bar.CloseRect().center());
    QImage pressed = b.pic->grab().toImage();
    EXPECT_NE(pressed.copy(b.bar.CloseRect()), before.copy(b.bar.CloseRect()));
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, b.bar.CloseRect().center());
    // After the release the button has to look as before, pixel for pixel.
    EXPECT_EQ(b.pic->grab().toImage().copy(b.bar.CloseRect()), before.copy(b.bar.CloseRect()));
}
