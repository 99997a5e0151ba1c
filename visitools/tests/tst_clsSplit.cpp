/*
 * Tests the splitter that shares a host window between two panes, called NW and SE. SplitHost
 * stands for such a window: it holds the panes, forwards its mouse events to clsSplit and records
 * the lines it is asked to draw. Fixture ties one host to one splitter. The layout cases compare
 * pane geometry in pixels after Create, the error cases check what is raised, and the drag cases
 * send mouse events to a shown host and watch the panes, the pointer, the bar and the Resize
 * signal.
 */
#include "visitools/clsSplit.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/ZxError.h"
#include "tools/modErrors.h"
#include "platform/MouseCodes.h"

using namespace Qt::StringLiterals;

namespace {

// A host window as the program's windows are: it forwards its mouse events to the splitter in
// twips (15 to a pixel at the tests' 96 dpi) and may draw the bar itself.
class SplitHost : public QWidget
{
    Q_OBJECT
public:
    // The panes start with 4 pixels between them, from 300 to 304; Create then lays them out anew.
    SplitHost()
    {
        resize(600, 400);
        nw = new QWidget(this);
        se = new QWidget(this);
        nw->setObjectName(u"nw"_s);
        se->setObjectName(u"se"_s);
        nw->setGeometry(0, 0, 300, 400);
        se->setGeometry(304, 0, 296, 400);
    }
    // Q_INVOKABLE puts the method into the meta-object, where it can be called by name. Each call
    // is kept as text, with the colour in hex.
    Q_INVOKABLE void DrawLine(float x1, float y1, float x2, float y2, qint32 colour, bool box, bool fill)
    {
        Q_UNUSED(box);
        Q_UNUSED(fill);
        lines << QString(u"%1,%2,%3,%4,%5"_s).arg(x1).arg(y1).arg(x2).arg(y2).arg(colour, 0, 16);
    }
    clsSplit *split = nullptr;
    QWidget *nw;
    QWidget *se;
    QStringList lines;

protected:
    // One path for the three events: the member pointer picks the splitter's handler, and pixel
    // 300 arrives there as 4500 twips.
    void forward(void (clsSplit::*member)(qint16, qint16, float, float), QMouseEvent *e, Qt::MouseButtons b)
    {
        if (split)
            (split->*member)(MouseCodes::button(b), MouseCodes::shift(e->modifiers()), float(e->position().x() * 15),
                             float(e->position().y() * 15));
    }
    void mousePressEvent(QMouseEvent *e) override { forward(&clsSplit::Splitter_MouseDown, e, e->button()); }
    // A move has no button of its own, so buttons() reports those held down; press and release
    // pass the one that changed.
    void mouseMoveEvent(QMouseEvent *e) override { forward(&clsSplit::Splitter_MouseMove, e, e->buttons()); }
    void mouseReleaseEvent(QMouseEvent *e) override { forward(&clsSplit::Splitter_MouseUp, e, e->button()); }
};

qint32 splitError(EErrorSplitter n)
{
    return modErrors::ObjError(n);
}

struct Fixture
{
    Fixture()
    {
        host.split = &split;
        // Without tracking, Qt sends moves only while a button is down, and the pointer could not
        // change on a mere hover.
        host.setMouseTracking(true);
    }
    void show()
    {
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The splitter is declared after the host and so is destroyed first, while the panes still
    // exist.
    SplitHost host;
    clsSplit split;
};

} // namespace

TEST(clsSplitLayout, ProportionalSplitsTheRoomAndKeepsTheGap)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, true, 4, false);
    EXPECT_EQ(f.split.SplitterSize(), 60);
    // 600 px less a 4 px gap, halved.
    EXPECT_EQ(f.host.nw->geometry(), QRect(0, 0, 298, 400));
    EXPECT_EQ(f.host.se->geometry(), QRect(302, 0, 298, 400));

    // Each pane gets (800 - 4) / 2 = 398, and the SE pane starts at 398 + 4 = 402.
    f.host.resize(800, 300);
    f.split.Splitter_Resize();
    EXPECT_EQ(f.host.nw->geometry(), QRect(0, 0, 398, 300));
    EXPECT_EQ(f.host.se->geometry(), QRect(402, 0, 398, 300));
}

struct PercentCase
{
    const char *label;
    qint32 splitPixels;
    int percent;
    int containerWidth;
    int nwWidth;
    int seLeft;
};
class clsSplitPercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(clsSplitPercent, KeepsEachPaneAtLeastTwentyPixels)
{
    const PercentCase &c = GetParam();
    Fixture f;
    f.host.resize(c.containerWidth, 100);
    f.split.Create(f.host.nw, f.host.se, true, c.splitPixels, false);
    f.split.setSplitPercent(c.percent);
    EXPECT_EQ(f.host.nw->width(), c.nwWidth);
    EXPECT_EQ(f.host.se->x(), c.seLeft);
}

// In a width of 600 with a gap of 4, the NW pane may run from 20 to 600 - 4 - 20 = 576 pixels; 50
// percent gives (600 - 4) / 2 = 298.
INSTANTIATE_TEST_SUITE_P(Cases, clsSplitPercent, ::testing::Values(
    PercentCase{"ZeroPercentGivesTheMinimum", 4, 0, 600, 20, 24},
    PercentCase{"HundredPercentLeavesTheSEMinimum", 4, 100, 600, 576, 580},
    PercentCase{"BeyondHundredIsClamped", 4, 250, 600, 576, 580},
    PercentCase{"ZeroSplitPixelsMeansFour", 0, 50, 600, 298, 302},
    PercentCase{"TooSmallContainerTakesTheUpperLimit", 4, 10, 40, 20, 24}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(clsSplitLayout, ManualModeLeavesLayoutToTheHostAndBordersReadZero)
{
    Fixture f;
    // The panes leave 30 pixels free on each side of the window. That leaves 540 for the layout,
    // and (540 - 4) / 2 = 268 for NW.
    f.host.nw->setGeometry(30, 30, 270, 340);
    f.host.se->setGeometry(304, 30, 266, 340);
    f.split.Create(f.host.nw, f.host.se, true, 4, true, ManualResize_ops, 50);
    EXPECT_EQ(f.split.LeftBorder(), 0);
    EXPECT_EQ(f.split.TopBorder(), 0);
    EXPECT_EQ(f.split.RightBorder(), 0);
    EXPECT_EQ(f.split.BottomBorder(), 0);
    // The borders were taken from the panes for the layout itself.
    EXPECT_EQ(f.host.nw->geometry(), QRect(30, 30, 268, 340));
    const QRect before = f.host.se->geometry();
    // The window grows, yet in this mode Splitter_Resize must not touch the panes.
    f.host.resize(900, 500);
    f.split.Splitter_Resize();
    EXPECT_EQ(f.host.se->geometry(), before);
}

TEST(clsSplitLayout, ManualMaxSELimitsTheSEPaneToMaxSizeLessTheGap)
{
    Fixture f;
    f.split.setMaxSizeOption(ManualModeMaxSE);
    f.split.setMaxSize(296 * 15);
    f.split.Create(f.host.nw, f.host.se, true, 4, true, ManualResize_ops, 50);
    // 0 percent would give the SE pane nearly the whole window; the limit of 296 pixels less the
    // gap of 4 holds it at 292.
    f.split.setSplitPercent(0);
    EXPECT_EQ(f.host.se->width(), 292);
    EXPECT_EQ(f.host.se->x() + f.host.se->width(), 600);
}

TEST(clsSplitLayout, SpringNWKeepsTheSEPaneWhenTheContainerGrows)
{
    Fixture f;
    // 3000 twips are 200 pixels for the SE pane. NW takes the rest, 1000 - 200 - 4 = 796 after the
    // resize.
    f.split.setInitFixedSize(3000);
    f.split.Create(f.host.nw, f.host.se, true, 4, false, SpringNW_ops, 50);
    EXPECT_EQ(f.host.se->width(), 200);
    EXPECT_EQ(f.host.se->x() + f.host.se->width(), 600);
    f.host.resize(1000, 400);
    f.split.Splitter_Resize();
    EXPECT_EQ(f.host.se->width(), 200);
    EXPECT_EQ(f.host.nw->width(), 796);
}

TEST(clsSplitLayout, SpringSEFixedSideMaxLowersTheInitialSize)
{
    Fixture f;
    f.split.setInitFixedSize(3000);
    f.split.setMaxSize(2000);
    f.split.setMaxSizeOption(SpringModeFixedSideMax);
    f.split.Create(f.host.nw, f.host.se, false, 4, false, SpringSE_ops, 50);
    // The limit of 2000 less the gap of 60 gives 1940, which replaces the 3000 asked for. That is
    // 129.33 pixels, hence the tolerance of one pixel in the next check.
    EXPECT_FLOAT_EQ(f.split.InitFixedSize(), 1940);
    EXPECT_NEAR(f.host.nw->height() * 15, 1940, 15);
    f.host.resize(600, 900);
    f.split.Splitter_Resize();
    EXPECT_NEAR(f.host.nw->height() * 15, 1940, 15);
}

TEST(clsSplitLayout, SetBordersLaysThePanesOutInside)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, false, 4, false);
    EXPECT_EQ(f.host.nw->geometry(), QRect(0, 0, 600, 198));
    // 150 twips are 10 pixels a side: of the 380 left in height each pane gets (380 - 4) / 2 =
    // 188, and SE starts at 10 + 188 + 4 = 202.
    f.split.SetBorders(150, 150, 150, 150);
    EXPECT_EQ(f.host.nw->geometry(), QRect(10, 10, 580, 188));
    EXPECT_EQ(f.host.se->geometry(), QRect(10, 202, 580, 188));
}

TEST(clsSplitLayout, DisabledOrEmptyContainerChangesNothing)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, true);
    const QRect nw = f.host.nw->geometry();
    f.split.setEnabled(false);
    f.split.setSplitPercent(10);
    f.host.resize(900, 400);
    f.split.Splitter_Resize();
    EXPECT_EQ(f.host.nw->geometry(), nw);
    // Enabled again, the splitter still has to leave the panes alone while the container has no
    // width.
    f.split.setEnabled(true);
    f.host.resize(0, 400);
    f.split.Splitter_Resize();
    EXPECT_EQ(f.host.nw->geometry(), nw);
}

TEST(clsSplitErrors, MembersBeforeCreateAndBadControls)
{
    clsSplit split;
    split.Splitter_Resize();   // no container yet: nothing, no error
    try {
        split.setSplitPercent(50);
        FAIL() << "SplitPercent before Create must raise";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), splitError(eeSplitNotCreated));
        EXPECT_EQ(e.source(), u"ZxVisiToolsV3.CSplitter"_s);
        EXPECT_EQ(e.description(), u"Create splitter before using members"_s);
    }
    // Being disabled does not hide the missing Create: the press raises an error and is not just
    // ignored.
    split.setEnabled(false);
    EXPECT_THROW(split.Splitter_MouseDown(1, 0, 0, 0), ZxError);

    QWidget orphanA, orphanB;
    try {
        split.Create(&orphanA, &orphanB, true);
        FAIL() << "controls without a container must be refused";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), splitError(eeInvalidControl));
        EXPECT_EQ(e.description(), u"Create: Invalid controls or container"_s);
    }
    EXPECT_THROW(split.Create(nullptr, nullptr, true), ZxError);
    // The container was set by the failed Create: from now on a resize reports the missing Create.
    QWidget parent;
    QWidget *a = new QWidget(&parent);
    // One pane sits in parent and the other in orphanA; Create refuses panes that do not share a
    // parent.
    QWidget *b = new QWidget(&orphanA);
    EXPECT_THROW(split.Create(a, b, true), ZxError);
    EXPECT_THROW(split.Splitter_Resize(), ZxError);
}

TEST(clsSplitDrag, LeftDragMovesTheGapAndReportsOnce)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, true, 4, false);
    f.show();
    QSignalSpy spy(&f.split, &clsSplit::Resize);
    // Pixel 300 is the middle of the gap from 298 to 302; hovering there is enough to change the
    // pointer.
    QTest::mouseMove(&f.host, QPoint(300, 200));
    EXPECT_EQ(f.host.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(f.split.SplitPointer(), 99);
    QTest::mousePress(&f.host, Qt::LeftButton, {}, QPoint(300, 200));
    auto *bar = f.host.findChild<QWidget *>(u"SplitterDragBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QTest::mouseMove(&f.host, QPoint(400, 200));
    // Without ShowDrag only the bar follows; the panes wait for the release.
    EXPECT_EQ(f.host.nw->width(), 298);
    EXPECT_EQ(bar->geometry().left(), 398);
    QTest::mouseRelease(&f.host, Qt::LeftButton, {}, QPoint(400, 200));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(f.host.nw->width(), 398);
    EXPECT_EQ(f.host.se->x(), 402);
    EXPECT_EQ(f.host.se->x() + f.host.se->width(), 600);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the ratio first, then the NW and SE widths in twips. The ratio is 398 of
    // the 596 pixels that the panes share.
    EXPECT_FLOAT_EQ(spy[0][1].toFloat(), 398 * 15);
    EXPECT_FLOAT_EQ(spy[0][2].toFloat(), 198 * 15);
    EXPECT_FLOAT_EQ(spy[0][0].toFloat(), 398.0f / 596.0f);
    // The ratio now holds when the container is resized.
    f.host.resize(1196, 400);
    // The panes now share 1196 - 4 = 1192 pixels, twice 596, so NW doubles from 398 to 796.
    f.split.Splitter_Resize();
    EXPECT_EQ(f.host.nw->width(), 796);
    EXPECT_NE(f.host.cursor().shape(), Qt::BitmapCursor);
}

TEST(clsSplitDrag, PressAndReleaseWithoutMovingReportsTheSameSplit)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, false, 4, false);
    f.show();
    QSignalSpy spy(&f.split, &clsSplit::Resize);
    // One pixel above the middle of the gap from 198 to 202: a click there may not shift the
    // split.
    QTest::mousePress(&f.host, Qt::LeftButton, {}, QPoint(100, 199));
    QTest::mouseRelease(&f.host, Qt::LeftButton, {}, QPoint(100, 199));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(f.host.nw->geometry(), QRect(0, 0, 600, 198));
    EXPECT_EQ(f.host.se->geometry(), QRect(0, 202, 600, 198));
}

TEST(clsSplitDrag, RightButtonStartsNoDragButReleaseRestoresThePointer)
{
    Fixture f;
    // Gives the host a pointer of its own, which has to come back after the hover.
    f.host.setCursor(Qt::CrossCursor);
    f.split.Create(f.host.nw, f.host.se, true, 4, false);
    f.show();
    QSignalSpy spy(&f.split, &clsSplit::Resize);
    QTest::mouseMove(&f.host, QPoint(300, 50));
    EXPECT_EQ(f.host.cursor().shape(), Qt::BitmapCursor);
    QTest::mousePress(&f.host, Qt::RightButton, {}, QPoint(300, 50));
    EXPECT_FALSE(f.split.isDragging());
    QTest::mouseRelease(&f.host, Qt::RightButton, {}, QPoint(300, 50));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(f.host.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// maxSize is in twips, dragTo and nwWidth are in pixels.
struct DragCase
{
    const char *label;
    ESplitterResizeOptionConstants mode;
    EMaxSizeConstants maxOption;
    float maxSize;
    int dragTo;
    int nwWidth;
};
class clsSplitDragLimits : public ::testing::TestWithParam<DragCase> {};

TEST_P(clsSplitDragLimits, StopsTheGapAtItsLimit)
{
    const DragCase &c = GetParam();
    Fixture f;
    f.split.setMaxSizeOption(c.maxOption);
    f.split.setMaxSize(c.maxSize);
    f.split.Create(f.host.nw, f.host.se, true, 4, false, c.mode, 50);
    f.show();
    // The modes start with the gap in different places, so its middle is found from the NW pane.
    const int gap = f.host.nw->x() + f.host.nw->width() + 2;
    QTest::mousePress(&f.host, Qt::LeftButton, {}, QPoint(gap, 50));
    QTest::mouseMove(&f.host, QPoint(c.dragTo, 50));
    QTest::mouseRelease(&f.host, Qt::LeftButton, {}, QPoint(c.dragTo, 50));
    EXPECT_EQ(f.host.nw->width(), c.nwWidth);
    EXPECT_EQ(f.host.se->x() + f.host.se->width(), 600);
}

// A limit of 200 pixels leaves the limited pane 200 - 4 = 196. When that is SE, NW stops at 600 -
// 4 - 196 = 400; when it is NW, it stops at 196 itself.
INSTANTIATE_TEST_SUITE_P(Cases, clsSplitDragLimits, ::testing::Values(
    DragCase{"TowardsNWStopsAtTwentyPixels", Proportional_ops, NoMax, 0, 2, 20},
    DragCase{"TowardsSEStopsAtTwentyPixels", Proportional_ops, NoMax, 0, 598, 576},
    DragCase{"OutsideTheContainerIsClamped", Proportional_ops, NoMax, 0, 900, 576},
    DragCase{"ManualMaxSEKeepsThePanelNarrow", ManualResize_ops, ManualModeMaxSE, 200 * 15, 10, 400},
    DragCase{"SpringSEFixedSideMaxLimitsNW", SpringSE_ops, SpringModeFixedSideMax, 200 * 15, 590, 196}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(clsSplitDrag, ShowDragMovesThePanesLiveWithoutBar)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, true, 4, false, Proportional_ops, 50, nullptr, true);
    f.show();
    QSignalSpy spy(&f.split, &clsSplit::Resize);
    QTest::mousePress(&f.host, Qt::LeftButton, {}, QPoint(300, 50));
    QTest::mouseMove(&f.host, QPoint(200, 50));
    // The pane follows during the drag, to 200 less half the gap, while the signal waits for the
    // release.
    EXPECT_EQ(f.host.nw->width(), 198);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(f.host.findChild<QWidget *>(u"SplitterDragBar"_s), nullptr);
    QTest::mouseRelease(&f.host, Qt::LeftButton, {}, QPoint(200, 50));
    EXPECT_EQ(spy.count(), 1);
}

TEST(clsSplitDrag, CustomContainerDrawsEveryBarItself)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, true, 4, false, Proportional_ops, 50, nullptr, false, true);
    f.show();
    QTest::mousePress(&f.host, Qt::LeftButton, {}, QPoint(300, 50));
    QTest::mouseMove(&f.host, QPoint(310, 50));
    QTest::mouseRelease(&f.host, Qt::LeftButton, {}, QPoint(310, 50));
    // Drawn at the gap, moved (old removed, new drawn), removed, then the repaint in the back colour.
    ASSERT_EQ(f.host.lines.size(), 5);
    // The gap starts at pixel 298, which is 4470 twips, and the line ends at 4515, one pixel short
    // of the gap's 60 twips; the height of 400 pixels is 6000. After the move by ten pixels both x
    // values are 150 higher.
    EXPECT_EQ(f.host.lines[0], u"4470,0,4515,6000,808080"_s);
    EXPECT_EQ(f.host.lines[1], f.host.lines[0]);
    EXPECT_EQ(f.host.lines[2], u"4620,0,4665,6000,808080"_s);
    EXPECT_EQ(f.host.lines[3], f.host.lines[2]);
    EXPECT_TRUE(f.host.lines[4].startsWith(u"4620,0,4665,6000,"_s));
    EXPECT_EQ(f.host.findChild<QWidget *>(u"SplitterDragBar"_s), nullptr);
}

TEST(clsSplitDrag, DisabledSplitterIgnoresTheMouse)
{
    Fixture f;
    f.split.Create(f.host.nw, f.host.se, true, 4, false);
    f.show();
    f.split.setEnabled(false);
    QSignalSpy spy(&f.split, &clsSplit::Resize);
    QTest::mouseMove(&f.host, QPoint(300, 50));
    QTest::mousePress(&f.host, Qt::LeftButton, {}, QPoint(300, 50));
    QTest::mouseRelease(&f.host, Qt::LeftButton, {}, QPoint(300, 50));
    EXPECT_EQ(spy.count(), 0);
    // The hover must not have given the host a cursor of its own either.
    EXPECT_FALSE(f.host.testAttribute(Qt::WA_SetCursor));
}

#include "tst_clsSplit.moc"
