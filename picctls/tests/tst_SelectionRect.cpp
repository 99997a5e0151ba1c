// The selection rectangle as a widget: drawing bands through forwarded events, selecting the
// target, moving and resizing by real mouse, the marching border, stored property.
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

#include "PicHost.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "testsupport/ImageMakers.h"

namespace {

// One SelectedArea emission, copied because the signal passes its arguments by reference.
struct Area
{
    PicRect area;
    bool selected;
};

// Wires a selection rectangle to a picture control in the same container and records what it
// reports. Bands are drawn through the Draw_ methods in container twips; once the rectangle is
// shown, tests drag the widget itself. Areas are relative to the target and free of its zoom,
// whereas draws holds the band in container twips.
struct SelectionRectTest : ::testing::Test
{
    PicHost host;
    DynaPic *pic = new DynaPic(&host.container);
    SelectionRect *sel = new SelectionRect(&host.container);
    std::vector<Area> areas;
    std::vector<std::pair<PicRect, ESElRectDrawMode_qyr>> draws;

    SelectionRectTest()
    {
        // 3000 by 2000 twips at 600, 600.
        pic->moveTwips(600, 600, 0, 0);
        // The integer division gives 133 + 1 = 134 pixels. Setting a picture also sizes the
        // control, so the wanted 3000 by 2000 is set again on the next line.
        pic->setPicture(TestImages::gradient(200, 400 / 3 + 1));
        pic->moveTwips(600, 600, 3000, 2000);
        pic->show();
        sel->setTarget(pic);
        QObject::connect(sel, &SelectionRect::SelectedArea,
                         [this](PicRect &a, bool &s) { areas.push_back({a, s}); });
        QObject::connect(sel, &SelectionRect::Draw,
                         [this](PicRect &, PicRect &c, ESElRectDrawMode_qyr &m) { draws.emplace_back(c, m); });
    }
    // Plays a whole press, move and release. The methods take references, so the button, shift and
    // points are passed as local variables that they may change.
    void band(float x0, float y0, float x1, float y1, qint16 button = 1)
    {
        qint16 shift = 0;
        sel->Draw_MouseDown(button, shift, x0, y0);
        sel->Draw_MouseMove(button, shift, x1, y1);
        sel->Draw_MouseUp(button, shift, x1, y1);
    }
    // Gives the whole control, border included. It starts 30 twips outside a drawn band, is 75
    // larger than it, and its interior begins 45 in from each side.
    SelectionRectGeometry::Box box() const
    {
        return {qint32(sel->CtlLeft()), qint32(sel->CtlTop()), qint32(sel->CtlWidth()), qint32(sel->CtlHeight())};
    }
};

TEST_F(SelectionRectTest, NothingHappensWhileInactiveOrWithAnotherButton)
{
    band(1000, 1000, 2000, 2000);
    EXPECT_TRUE(draws.empty());
    sel->setActive(true);
    // Active now, but button 2 is not the left one, so no band may start.
    band(1000, 1000, 2000, 2000, 2);
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(sel->isHidden());
}

TEST_F(SelectionRectTest, SmallBandBecomesTheMinimumRectangle)
{
    sel->setActive(true);
    band(1000, 1000, 1100, 1100);
    // The band of 100 by 100 is enlarged to the smallest control, 180 by 210, which starts at 1000
    // - 30 = 970.
    EXPECT_EQ(box(), (SelectionRectGeometry::Box{970, 970, 180, 210}));
    EXPECT_FALSE(sel->isHidden());
    EXPECT_TRUE(sel->findChild<QTimer *>(QStringLiteral("tmrMarch"))->isActive());
    EXPECT_TRUE(sel->Selected());
    ASSERT_FALSE(areas.empty());
    EXPECT_TRUE(areas.back().selected);
    // The interior relative to the target: 970 + 45 - 600 = 415, with 180 - 90 = 90 and 210 - 90 =
    // 120 as its size.
    EXPECT_EQ(areas.back().area, (PicRect{415, 415, 90, 120}));
}

TEST_F(SelectionRectTest, BandUpAndLeftCarriesNegativeExtents)
{
    sel->setActive(true);
    band(3000, 3000, 1000, 2000);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], std::make_pair(PicRect{3000, 3000, 0, 0}, StartDraw_qyr));
    // The band keeps its starting point and lets the extents go negative: 1000 - 3000 = -2000.
    EXPECT_EQ(draws[1], std::make_pair(PicRect{3000, 3000, -2000, -1000}, Draw_qyr));
    EXPECT_EQ(draws[2].second, EndDraw_qyr);
    // The control itself is normalised: it starts 30 outside the upper left corner and measures
    // 2000 + 75 by 1000 + 75.
    EXPECT_EQ(box(), (SelectionRectGeometry::Box{970, 1970, 2075, 1075}));
}

TEST_F(SelectionRectTest, TooNarrowBandIsDiscarded)
{
    sel->setActive(true);
    // Only 15 twips wide, one pixel. One narrow side is enough to discard the band, however tall
    // it is, instead of enlarging it to the minimum.
    band(1000, 1000, 1015, 3000);
    EXPECT_TRUE(sel->isHidden());
    EXPECT_FALSE(sel->Selected());
    ASSERT_FALSE(areas.empty());
    EXPECT_FALSE(areas.back().selected);
    EXPECT_EQ(areas.back().area, PicRect{});
    EXPECT_FALSE(sel->findChild<QTimer *>(QStringLiteral("tmrMarch"))->isActive());
}

TEST_F(SelectionRectTest, SelectingAZoomedTargetReportsPicturePixels)
{
    pic->setZoomFactor(2, true); // the size stays 3000 by 2000
    ASSERT_TRUE(sel->SelectTarget());
    // The interior must cover the target exactly, so the control reaches 45 twips beyond it on
    // each side: 600 - 45 and 3000 + 90.
    EXPECT_EQ(box(), (SelectionRectGeometry::Box{555, 555, 3090, 2090}));
    EXPECT_EQ(areas.back().area, (PicRect{0, 0, 1500, 1000}));
    PicRect a;
    PicMargins d{9, 9, 9, 9};
    ASSERT_TRUE(sel->GetSelection(a, d));
    // The area in twips is divided by the zoom, and GetSelection goes on to pixels: 1500 / 15 =
    // 100, and 1000 / 15 is rounded to 67.
    EXPECT_EQ(a, (PicRect{0, 0, 100, 67}));
    // The margins are measured against the target's size at its zoom, so selecting all of it
    // overwrites the nines with zeros.
    EXPECT_EQ(d, PicMargins{});
}

TEST_F(SelectionRectTest, AnyWidgetCanBeTheTargetAtZoomOne)
{
    QWidget plain(&host.container);
    // In pixels: at 15 twips each this is 600, 600 and 3000 by 1500 twips. A plain widget has no
    // zoom, so the area equals its size.
    plain.setGeometry(40, 40, 200, 100);
    sel->setTarget(&plain);
    ASSERT_TRUE(sel->SelectTarget());
    EXPECT_EQ(box(), (SelectionRectGeometry::Box{555, 555, 3090, 1590}));
    EXPECT_EQ(areas.back().area, (PicRect{0, 0, 3000, 1500}));
}

TEST_F(SelectionRectTest, TinyTargetCannotBeSelected)
{
    ASSERT_TRUE(sel->SelectTarget());
    const auto before = box();
    pic->moveTwips(600, 600, 15, 2000);
    // A target one pixel wide is refused, and the selection made before stays where it was.
    EXPECT_FALSE(sel->SelectTarget());
    EXPECT_EQ(box(), before);
}

TEST_F(SelectionRectTest, WithoutATargetDrawingFailsAndStartsNothing)
{
    sel->setTarget(nullptr);
    sel->setActive(true);
    qint16 b = 1, s = 0;
    float x = 1000, y = 1000;
    try {
        sel->Draw_MouseDown(b, s, x, y);
        // Without this line the test would pass if no error were raised at all.
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), RuntimeErrors::ObjectVariableNotSet);
    }
    EXPECT_TRUE(sel->isHidden());
    // The failed press must not count as the start of a band, so this move has nothing to
    // continue.
    sel->Draw_MouseMove(b, s, x, y);
    EXPECT_TRUE(draws.empty());
}

TEST_F(SelectionRectTest, SelectionOffTheTargetIsNotSelected)
{
    sel->setActive(true);
    // The target ends at 3600, 2600, so the rectangle lies wholly beyond it: it is shown but
    // selects nothing.
    band(5000, 5000, 7000, 7000);
    EXPECT_FALSE(sel->isHidden());
    EXPECT_FALSE(areas.back().selected);
    EXPECT_FALSE(sel->Selected());
    PicRect a{1, 1, 1, 1};
    PicMargins d{1, 1, 1, 1};
    EXPECT_FALSE(sel->GetSelection(a, d));
    // On failure the area is cleared rather than left with the caller's old values.
    EXPECT_EQ(a, PicRect{});
}

TEST_F(SelectionRectTest, DraggingTheInsideMovesTheSelectionLive)
{
    sel->setUseRubberBand(false);
    sel->setActive(true);
    band(1500, 1500, 2400, 2400); // control at 1470, 1470 of 975 by 975
    // From 30, 30 to 50, 45 is 20 by 15 pixels, so the control moves by 300 and 225 twips in all.
    leftDrag(sel, QPoint(30, 30), {QPoint(40, 40), QPoint(50, 45)});
    EXPECT_EQ(box(), (SelectionRectGeometry::Box{1770, 1695, 975, 975}));
    // The top is 1695 + 45 - 600 = 1140. The interior is 885 high but the target ends at 2000,
    // which leaves 860.
    EXPECT_EQ(areas.back().area, (PicRect{1215, 1140, 885, 860})); // clipped at the bottom
    EXPECT_EQ(draws.size(), 3u); // the band only
}

TEST_F(SelectionRectTest, RubberBandResizeMovesTheControlOnlyAtTheRelease)
{
    sel->setActive(true);
    band(1500, 1500, 2400, 2400);
    // Drops the three entries of the band just drawn, so that the indexes below count only the
    // resize.
    draws.clear();
    QTimer *timer = sel->findChild<QTimer *>(QStringLiteral("tmrMarch"));
    bool timerDuringDrag = true;
    QObject::connect(sel, &SelectionRect::MouseMove, [&](qint16 &, qint16 &, float, float) {
        // Overwritten at each move, so after the drag it holds the timer's state at the last move.
        // The border must stand still until the release.
        timerDuringDrag = timer->isActive();
    });
    leftDrag(sel, QPoint(63, 63), {QPoint(73, 68), QPoint(83, 73)}); // the south-east corner
    EXPECT_FALSE(timerDuringDrag);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].first, (PicRect{1500, 1500, 900, 900}));
    // The second step, 20 by 10 pixels from the press: 900 + 300 and 900 + 150. The control takes
    // this size only after EndDraw.
    EXPECT_EQ(draws[2].first, (PicRect{1500, 1500, 1200, 1050}));
    EXPECT_EQ(draws[3].second, EndDraw_qyr);
    EXPECT_EQ(box(), (SelectionRectGeometry::Box{1470, 1470, 1275, 1125}));
    EXPECT_TRUE(timer->isActive());
}

TEST_F(SelectionRectTest, SkippedStepOfARubberBandMoveKeepsTheBandShown)
{
    // A target so far right that moving the selection further overflows 32-bit twips.
    QWidget far(&host.container);
    // 143165300 * 15 + 3000 = 2147482500, just below the 32-bit limit of 2147483647.
    far.setGeometry(143165300, 10, 200, 100); // its right edge just fits
    sel->setTarget(&far);
    ASSERT_TRUE(sel->SelectTarget());
    const float placed = sel->CtlLeft();
    // The screen's pointer cannot hover this far off, so the hover that picks the zone is sent.
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10), sel->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event can live on the stack, and the zone is known before
    // the press below.
    QCoreApplication::sendEvent(sel, &hover);
    QTest::mousePress(sel, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(sel, QPoint(0, 10));   // 150 twips left: shown as a band
    // 290 pixels from the press are 4350 twips, which takes the left edge past the limit. The step
    // is dropped and the band of the step before stays valid, also for the release at the same
    // point.
    QTest::mouseMove(sel, QPoint(300, 10)); // beyond 2147483647 twips: skipped
    QTest::mouseRelease(sel, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().second, EndDraw_qyr);
    // The control lands where the band was last shown (a float holds 128-twip steps up here).
    EXPECT_LT(sel->CtlLeft(), placed);
    // The control starts BorderOffset outside the band. The tolerance is half of the 128 twip
    // step, the most that rounding to float can shift it.
    EXPECT_NEAR(sel->CtlLeft(), double(draws.back().first.Left) - double(BorderOffset), 64);
}

TEST_F(SelectionRectTest, BorderMarchesEveryHalfSecond)
{
    ASSERT_TRUE(sel->SelectTarget());
    QTimer *timer = sel->findChild<QTimer *>(QStringLiteral("tmrMarch"));
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(timer->isActive());
    const QImage before = sel->grab().toImage();
    // Calls the timer's slot by name, so one step of the march is tested without waiting half a
    // second.
    ASSERT_TRUE(QMetaObject::invokeMethod(sel, "tmrMarch_Timer"));
    const QImage after = sel->grab().toImage();
    // On the border each dot swaps black and white; the corner handles stay.
    const QPoint onBorder(40, 2);
    EXPECT_NE(before.pixel(onBorder), after.pixel(onBorder));
    // Black is 0 and white is 255, so the sum proves that the dot went from one to the other and
    // not to a grey.
    EXPECT_EQ(qGray(before.pixel(onBorder)) + qGray(after.pixel(onBorder)), 255);
    EXPECT_EQ(before.pixel(2, 2), after.pixel(2, 2));
    sel->setActive(false);
    EXPECT_TRUE(sel->isHidden());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(SelectionRectTest, HideFalseShowsTheRectangleWhereItWas)
{
    ASSERT_TRUE(sel->SelectTarget());
    const auto before = box();
    sel->setHide(true);
    // Hiding also switches Active off and drops the selection; showing again must restore both
    // without a new band.
    EXPECT_FALSE(sel->Active());
    EXPECT_FALSE(sel->Selected());
    sel->setHide(false);
    EXPECT_TRUE(sel->Active());
    EXPECT_EQ(box(), before);
    EXPECT_TRUE(sel->Selected());
}

TEST_F(SelectionRectTest, ActiveClearsTheReportedSelection)
{
    sel->setActive(true);
    // Switching on reports once, with an empty area, so that the host can clear what it showed
    // before.
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].area, PicRect{});
    EXPECT_FALSE(areas[0].selected);
}

TEST_F(SelectionRectTest, RealDragOverTheUnselectedFrameSelectsPicturePixels)
{
    // Wired as the main window wires them: the unselected frame's left-button events draw.
    pic->setPicture(TestImages::gradient(200, 150), 0.5f); // 1500 by 1125 twips at 600, 600
    SelectionCtl frame(&host.container);
    frame.setChildControl(pic);
    frame.setSelectionState(UnSelected_ops);
    frame.show();
    using Member = void (SelectionRect::*)(qint16 &, qint16 &, float &, float &, float, float);
    // Makes a slot for one of the three Draw_ methods. It passes on left-button events of an
    // unselected frame only, so hovering does not draw.
    const auto forward = [&](Member m) {
        // The method pointer is captured by value because the parameter is gone once forward
        // returns; frame and sel outlive the call and are taken by reference.
        return [&, m](qint16 &b, qint16 &s, float &x, float &y, qint32 &state) {
            if ((state & UnSelected_ops) && (b & 1))
                // std::invoke, not (sel->*m)(...): g++ 12's null check misreads that call in a nested lambda.
                std::invoke(m, sel, b, s, x, y, frame.CtlLeft(), frame.CtlTop());
        };
    };
    QObject::connect(&frame, &SelectionCtl::MouseDown, forward(&SelectionRect::Draw_MouseDown));
    QObject::connect(&frame, &SelectionCtl::MouseMove, forward(&SelectionRect::Draw_MouseMove));
    QObject::connect(&frame, &SelectionCtl::MouseUp, forward(&SelectionRect::Draw_MouseUp));
    sel->setActive(true);
    // From 10 px inside the picture's top-left corner to 50 px inside: 40 by 30 px on screen.
    const QPoint topLeft = frame.mapFromParent(pic->pos());
    leftDrag(&frame, topLeft + QPoint(10, 10), {topLeft + QPoint(30, 20), topLeft + QPoint(50, 40)});
    EXPECT_FALSE(sel->isHidden());
    PicRect a;
    PicMargins d;
    ASSERT_TRUE(sel->GetSelection(a, d));
    // The interior starts one line inside the band; picture pixels are twice the screen's.
    EXPECT_EQ(a, (PicRect{22, 22, 78, 58}));
    // What remains on the far sides of the 200 by 150 picture: 200 - 22 - 78 = 100 and 150 - 22 -
    // 58 = 70.
    EXPECT_EQ(d, (PicMargins{22, 22, 100, 70}));
}

TEST_F(SelectionRectTest, StoresUseRubberBandOnlyWhenOff)
{
    PropertyBag bag;
    sel->WriteProperties(bag);
    // On is the default and is not written, so only the change to off below reaches the bag.
    EXPECT_EQ(bag.count(), 0);
    QSignalSpy changed(sel, &SelectionRect::PropertyChanged);
    sel->setUseRubberBand(false);
    EXPECT_EQ(changed.count(), 1);
    sel->WriteProperties(bag);
    SelectionRect other;
    other.ReadProperties(bag);
    EXPECT_FALSE(other.UseRubberBand());
}

} // namespace
