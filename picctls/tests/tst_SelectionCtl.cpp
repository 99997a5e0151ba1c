// The frame of sizing handles with its picture: framing, handle drags by real mouse, states,
// crop-and-resize mode, stored properties.
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "PicHost.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "testsupport/ImageMakers.h"

namespace {

// Holds one ManualSizeChange emission, its ten arguments in signal order so that the slot can fill
// it by brace initialisation. Sizes are in pixels: iw and ih are the whole picture, sw and sh the
// size after cropping and scaling. The four crop amounts count pixels of the unscaled picture.
struct SizeReport
{
    float iw, ih, sw, sh, cl, ct, cr, cb;
    bool crop, scale;
};

// Starts each test with a picture control and a frame tied to it in one container. Tests mostly
// call startEditing, send mouse events to the frame, then compare the controls' geometry in twips
// with the pixel values collected in reports.
struct SelectionCtlTest : ::testing::Test
{
    // Declared first because the initialisers of pic and frame use its container, and members are
    // initialised in declaration order.
    PicHost host;
    DynaPic *pic = new DynaPic(&host.container);
    SelectionCtl *frame = new SelectionCtl(&host.container);
    std::vector<SizeReport> reports;

    SelectionCtlTest()
    {
        pic->moveTwips(1500, 1500, 0, 0);
        // The child is placed before it is framed: 1500 less the margin of 106 twips puts the
        // frame at 1394.
        frame->setChildControl(pic);
        frame->setCtlVisible(true);
        QObject::connect(frame, &SelectionCtl::ManualSizeChange,
                         [this](float iw, float ih, float sw, float sh, float cl, float ct, float cr, float cb,
                                bool crop, bool scale) { reports.push_back({iw, ih, sw, sh, cl, ct, cr, cb, crop, scale}); });
    }
    // A 200 by 150 pixel picture in crop-and-resize mode, framed at 1394, 1394 (pixels 93, 93).
    void startEditing()
    {
        frame->StartCropAndResize(TestImages::gradient(200, 150), 200, 150, 0, 0, 0, 0);
    }
    // Pixel points of the frame (3212 by 2462 twips: 214 by 164 pixels).
    static QPoint rightHandle() { return QPoint(210, 82); }
    // At 15 twips per pixel this is 3150, 2400. The handle spans 3127 to 3202 across and 2377 to
    // 2452 down, so the point lies well inside it.
    static QPoint bottomRightHandle() { return QPoint(210, 160); }
};

TEST_F(SelectionCtlTest, FramesTheChildWithAMarginOf106Twips)
{
    pic->moveTwips(1000, 1000, 3000, 2000);
    // Setting the child again frames it at its new place: 1000 - 106 = 894, and 3000 + 2 * 106 =
    // 3212.
    frame->setChildControl(pic);
    EXPECT_FLOAT_EQ(frame->CtlLeft(), 894);
    EXPECT_FLOAT_EQ(frame->CtlTop(), 894);
    EXPECT_FLOAT_EQ(frame->CtlWidth(), 3212);
    EXPECT_FLOAT_EQ(frame->CtlHeight(), 2212);
    // The frame lies over the child, so it gets the mouse.
    EXPECT_EQ(host.container.childAt(QPoint(1100 / 15, 1100 / 15)), frame);
    // EdgeSize is in pixels, about 7.07, while the positions and sizes above are in twips.
    EXPECT_FLOAT_EQ(frame->EdgeSize(), 106.0f / 15);
}

TEST_F(SelectionCtlTest, RepositionMovesTheFrameAndThePicture)
{
    startEditing();
    // The position given is the frame's; the picture lands one margin further in, at 300 + 106 and
    // 450 + 106.
    frame->Reposition(300, 450);
    EXPECT_FLOAT_EQ(frame->CtlLeft(), 300);
    EXPECT_FLOAT_EQ(frame->CtlTop(), 450);
    EXPECT_FLOAT_EQ(pic->CtlLeft(), 406);
    EXPECT_FLOAT_EQ(pic->CtlTop(), 556);
}

TEST_F(SelectionCtlTest, EdgeHandleCropsAndReportsPixels)
{
    startEditing();
    // The edge handle goes from 210 to 190, so 20 pixels are cut on the right and 200 - 20 = 180
    // remain. Two steps still give a single report, at the end of the drag.
    leftDrag(frame, rightHandle(), {QPoint(200, 82), QPoint(190, 82)});
    ASSERT_EQ(reports.size(), 1u);
    const SizeReport &r = reports[0];
    EXPECT_FLOAT_EQ(r.iw, 200);
    EXPECT_FLOAT_EQ(r.ih, 150);
    EXPECT_FLOAT_EQ(r.cr, 20);
    EXPECT_FLOAT_EQ(r.sw, 180);
    EXPECT_FLOAT_EQ(r.sh, 150);
    EXPECT_TRUE(r.crop);
    EXPECT_FALSE(r.scale);
    // The frame followed the picture, and the handles are back.
    EXPECT_FLOAT_EQ(frame->CtlWidth(), pic->CtlWidth() + 212);
    EXPECT_EQ(frame->SelectionState(), Selected_ops);
    EXPECT_FALSE(frame->SelectionCtlBusy());
    // Leaving the mode gives the same sizes back.
    float sw = 0, sh = 0, cl = 1, ct = 1, cr = 0, cb = 1;
    // The results start at values that differ from the expected ones, so an output that is never
    // written fails the test.
    bool crop = false, scale = true;
    frame->EndCropAndResize(0, 0, &sw, &sh, &cl, &ct, &cr, &cb, &crop, &scale);
    EXPECT_FLOAT_EQ(sw, 180);
    EXPECT_FLOAT_EQ(sh, 150);
    EXPECT_FLOAT_EQ(cr, 20);
    EXPECT_EQ(cl + ct + cb, 0);
    EXPECT_TRUE(crop);
    EXPECT_FALSE(scale);
}

TEST_F(SelectionCtlTest, SizesAreOutputPixelsWhateverTheZoom)
{
    // The zoom set here stays in force when the mode starts, and multiplies the output scale.
    frame->setPicture(TestImages::gradient(200, 150), 0.5f);
    // 40 px cropped on the left, the remaining 160 px scaled to 80: output scale 0.5, shown at 0.25.
    frame->StartCropAndResize(TestImages::gradient(200, 150), 80, 75, 40, 0, 0, 0);
    // The scale follows from the arguments: 80 / (200 - 40) = 0.5, which agrees with 75 / 150.
    // Only the control's size takes in the zoom: 160 * 15 * 0.25 = 600 twips.
    EXPECT_FLOAT_EQ(pic->IScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 160 * 15 * 0.25f);
    EXPECT_FLOAT_EQ(pic->CtlHeight(), 150 * 15 * 0.25f);
    QTest::mouseMove(frame, QPoint(27, 25));
    // The frame is 812 by 774.5 twips, about 54 by 51 pixels, so this clicks its middle. A click
    // changes nothing but still sends a report, which shows the sizes free of the zoom.
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(27, 25));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].iw, 200);
    EXPECT_FLOAT_EQ(reports[0].sw, 80);
    EXPECT_FLOAT_EQ(reports[0].sh, 75);
    EXPECT_FLOAT_EQ(reports[0].cl, 40);
    float sw = 0, sh = 0, cl = 0, ct = 1, cr = 1, cb = 1;
    frame->EndCropAndResize(0, 0, &sw, &sh, &cl, &ct, &cr, &cb);
    EXPECT_FLOAT_EQ(sw, 80);
    EXPECT_FLOAT_EQ(sh, 75);
    EXPECT_FLOAT_EQ(cl, 40);
    EXPECT_EQ(ct + cr + cb, 0);
}

TEST_F(SelectionCtlTest, ZoomChangeReframesUnlessQuiet)
{
    startEditing();
    frame->setZoomFactor(0.5f);
    EXPECT_FLOAT_EQ(pic->CtlWidth(), 1500);
    EXPECT_FLOAT_EQ(frame->CtlWidth(), 1500 + 212);
    // With true as second argument the factor is stored but neither control is resized, so the
    // frame keeps the width it had at zoom 0.5.
    frame->setZoomFactor(2, true);
    EXPECT_FLOAT_EQ(frame->ZoomFactor(), 2);
    EXPECT_FLOAT_EQ(frame->CtlWidth(), 1500 + 212);
    EXPECT_FLOAT_EQ(frame->IScaleFactor(), 1);
}

TEST_F(SelectionCtlTest, FlagsAreClearedAtEachPress)
{
    startEditing();
    leftDrag(frame, rightHandle(), {QPoint(190, 82)});
    // The first drag narrowed the frame to 2912 twips, 194 pixels, so the fixed handle points no
    // longer fit and the corner is taken from the current size.
    leftDrag(frame, QPoint(frame->width() - 4, frame->height() - 4), {QPoint(150, 120)});
    ASSERT_EQ(reports.size(), 2u);
    // The picture is still cropped from the first drag; the flag tells only what the latest press
    // led to.
    EXPECT_FALSE(reports[1].crop);
    EXPECT_TRUE(reports[1].scale);
    EXPECT_LT(pic->IScaleFactor(), 1);
    bool crop = true, scale = false;
    // Sizes that are not wanted may be passed as null. The flags are those of the last drag, and
    // ending the mode leaves the frame unselected.
    frame->EndCropAndResize(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &crop, &scale);
    EXPECT_FALSE(crop);
    EXPECT_TRUE(scale);
    EXPECT_EQ(frame->SelectionState(), UnSelected_ops);
}

TEST_F(SelectionCtlTest, ClickWithoutMovingReportsNoChange)
{
    startEditing();
    QTest::mouseMove(frame, QPoint(100, 80));
    // Press and release at one point inside the picture: the report is still sent, with both flags
    // off.
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].crop);
    EXPECT_FALSE(reports[0].scale);
}

TEST_F(SelectionCtlTest, HandlesMissingFromTheOptionStartNoCropAndMovingCanBeOff)
{
    startEditing();
    // Only the corner handles remain, so the right handle's point is now bare margin and a press
    // there must not crop.
    frame->setSizingHandleOpt(NoCropSizingHandles_ops);
    frame->setMoveEnabled(false);
    const float w = pic->CtlWidth(), left = pic->CtlLeft();
    leftDrag(frame, rightHandle(), {QPoint(150, 82)});
    // Starts inside the picture, where a drag would move it if moving were enabled.
    leftDrag(frame, QPoint(100, 80), {QPoint(140, 100)});
    EXPECT_FLOAT_EQ(pic->CtlWidth(), w);
    EXPECT_FLOAT_EQ(pic->CtlLeft(), left);
    EXPECT_EQ(frame->CurrentPointer(), 0);
}

TEST_F(SelectionCtlTest, UnselectedFramePassesTheMouseOnAndKeepsTheHostsPointer)
{
    startEditing();
    frame->EndCropAndResize();
    // Set after the mode has ended. The drag below crosses a handle's place, yet this pointer must
    // survive it.
    frame->setMousePointer(2); // the host's selection tool
    std::vector<qint32> states;
    // One slot serves the press, move and release signals, so the list shows that all of them
    // carry the state to the host.
    const auto record = [&](qint16 &, qint16 &, float &, float &, qint32 &s) { states.push_back(s); };
    QObject::connect(frame, &SelectionCtl::MouseDown, record);
    QObject::connect(frame, &SelectionCtl::MouseMove, record);
    QObject::connect(frame, &SelectionCtl::MouseUp, record);
    const float w = pic->CtlWidth();
    leftDrag(frame, rightHandle(), {QPoint(150, 82)});
    EXPECT_TRUE(reports.empty());
    EXPECT_FLOAT_EQ(pic->CtlWidth(), w);
    ASSERT_EQ(states.size(), 4u);
    for (qint32 s : states)
        EXPECT_EQ(s, UnSelected_ops);
    EXPECT_EQ(frame->CurrentPointer(), 2);
}

TEST_F(SelectionCtlTest, LockedFrameShowsTheLockAndIgnoresDrags)
{
    startEditing();
    frame->setSelectionState(Locked_ops);
    const float w = pic->CtlWidth();
    leftDrag(frame, rightHandle(), {QPoint(150, 82)});
    EXPECT_FLOAT_EQ(pic->CtlWidth(), w);
    // The lock is shown through two values together: pointer 99 and the icon named by CurrentIcon.
    EXPECT_EQ(frame->CurrentPointer(), 99);
    EXPECT_EQ(frame->CurrentIcon(), LOCK_ops);
}

TEST_F(SelectionCtlTest, RubberBandLeavesThePictureUntilTheRelease)
{
    startEditing();
    frame->setUseRubberBand(true);
    std::vector<ESElRectDrawMode_qyr> modes;
    QObject::connect(frame, &SelectionCtl::Draw,
                     [&](PicRect &, PicRect &, ESElRectDrawMode_qyr &m) { modes.push_back(m); });
    float widthDuringDrag = 0;
    QObject::connect(frame, &SelectionCtl::MouseMove, [&](qint16 &b, qint16 &, float &, float &, qint32 &) {
        // Moves without the left button are skipped, so the width recorded belongs to the drag
        // itself and not to hovering.
        if (b & 1)
            widthDuringDrag = pic->CtlWidth();
    });
    const float frameLeft = frame->CtlLeft();
    leftDrag(frame, bottomRightHandle(), {QPoint(180, 140), QPoint(110, 90)});
    // Still 200 * 15 twips with the button down: until the release only the band follows the
    // mouse.
    EXPECT_FLOAT_EQ(widthDuringDrag, 3000);
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ(modes.front(), StartDraw_qyr);
    EXPECT_EQ(modes.back(), EndDraw_qyr);
    EXPECT_LT(pic->CtlWidth(), 3000);
    EXPECT_FLOAT_EQ(frame->CtlWidth(), pic->CtlWidth() + 212);
    // Dragging the bottom right corner keeps the opposite corner fixed, so the left edge may not
    // shift.
    EXPECT_FLOAT_EQ(frame->CtlLeft(), frameLeft);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].scale);
}

TEST_F(SelectionCtlTest, PaintsTheHandlesOnlyWhenSelected)
{
    startEditing();
    // Pixel 2 is 30 twips, inside the handle that runs from 10 to 85 twips. Points are mapped to
    // the container because the picture is grabbed from there.
    const QPoint corner = frame->mapTo(&host.container, QPoint(2, 2));     // inside handle 1
    const QPoint edge = frame->mapTo(&host.container, rightHandle());       // inside handle 5
    QImage shot = host.container.grab().toImage();
    EXPECT_EQ(shot.pixel(corner), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(edge), qRgb(0, 0, 128));
    const QRgb background = host.container.palette().color(QPalette::Window).rgb();
    frame->setSelectionState(UnSelected_ops);
    shot = host.container.grab().toImage();
    // Unselected, the margin is see-through: the container's own colour shows where the handle
    // was.
    EXPECT_EQ(shot.pixel(corner), background);
    frame->setSelectionState(Locked_ops); // handles show white, outlined
    shot = host.container.grab().toImage();
    EXPECT_EQ(shot.pixel(corner), qRgb(255, 255, 255));
}

TEST_F(SelectionCtlTest, ReportsClicksAndDoubleClicks)
{
    startEditing();
    QSignalSpy clicks(frame, &SelectionCtl::Click);
    QSignalSpy doubles(frame, &SelectionCtl::DblClick);
    // What the window system sends for a double click: a click, then a double click and a release.
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    // The first click counts once and the double click sequence once more, with DblClick in
    // addition to it.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_FALSE(frame->SelectionCtlBusy());
}

TEST_F(SelectionCtlTest, MembersThatNeedTheChildRaiseWithoutIt)
{
    // A local object with a parent: it is destroyed before the fixture's host and takes itself out
    // of the container, so it is not deleted twice.
    SelectionCtl lone(&host.container);
    // Gives true only for a ZxError with the expected number. No error, or another number, gives
    // false, and an exception of another type escapes and fails the test.
    const auto raises91 = [](auto &&f) {
        try {
            f();
        } catch (const ZxError &e) {
            return e.number() == RuntimeErrors::ObjectVariableNotSet;
        }
        return false;
    };
    EXPECT_TRUE(raises91([&] { lone.Reposition(0, 0); }));
    EXPECT_TRUE(raises91([&] { (void)lone.ZoomFactor(); }));
    EXPECT_TRUE(raises91([&] { (void)lone.IScaleFactor(); }));
    EXPECT_TRUE(raises91([&] { lone.EndCropAndResize(); }));
    // The others do nothing.
    lone.setPicture(TestImages::gradient(10, 10));
    lone.setZoomFactor(2);
    // Without a child there is nowhere to keep a picture, so the set above is dropped without an
    // error and Picture stays empty.
    EXPECT_FALSE(lone.Picture().has_value());
}

TEST_F(SelectionCtlTest, PictureSetLetsPendingEventsRunBeforeFraming)
{
    pic->setPicture(TestImages::gradient(100, 100));
    frame->setChildControl(pic);
    const float oldWidth = frame->CtlWidth();
    float widthSeen = -1;
    int pictureWidthSeen = -1;
    // The timer can fire only when events are processed, which happens inside setPicture. The
    // start values of -1 would remain if it did not fire there.
    QTimer::singleShot(0, frame, [&] {
        widthSeen = frame->CtlWidth();
        pictureWidthSeen = frame->Picture()->width();
    });
    frame->setPicture(TestImages::gradient(200, 150));
    EXPECT_EQ(pictureWidthSeen, 200);
    // At that moment the child already has the new picture but the frame still has its old width,
    // 100 * 15 + 212 = 1712. It grows to 3212 only afterwards.
    EXPECT_FLOAT_EQ(widthSeen, oldWidth);
    EXPECT_FLOAT_EQ(frame->CtlWidth(), 3000 + 212);
}

TEST_F(SelectionCtlTest, StoresWhatDiffersFromTheDefaults)
{
    PropertyBag bag;
    frame->WriteProperties(bag);
    // The child and the visibility set by the fixture are not stored, so a frame with default
    // properties leaves the bag empty.
    EXPECT_EQ(bag.count(), 0);
    QSignalSpy changed(frame, &SelectionCtl::PropertyChanged);
    frame->setMoveEnabled(false);
    frame->setSelectionState(UnSelected_ops);
    frame->setSizingHandleOpt(NoCropSizingHandles_ops);
    frame->setMousePointer(2);
    frame->setUseRubberBand(true);
    // Each of the five setters changes its value and so signals once, and each change becomes one
    // entry in the bag.
    EXPECT_EQ(changed.count(), 5);
    frame->WriteProperties(bag);
    EXPECT_EQ(bag.count(), 5);
    SelectionCtl other;
    other.ReadProperties(bag);
    EXPECT_FALSE(other.MoveEnabled());
    EXPECT_EQ(other.SelectionState(), UnSelected_ops);
    // The list of handles is not stored itself; it follows from the option read back, here the
    // four corners.
    EXPECT_EQ(other.handleList(), (std::vector<qint16>{1, 3, 6, 8}));
    EXPECT_EQ(other.MousePointer(), 2);
    EXPECT_TRUE(other.UseRubberBand());
    // The bag has no entry for this property, so reading it must fall back to enabled.
    EXPECT_TRUE(other.isEnabled());
}

TEST_F(SelectionCtlTest, EnabledAndVisibilityReachTheChild)
{
    // Set on the frame only; the child is expected to follow, as it does for visibility below.
    frame->setEnabled(false);
    EXPECT_FALSE(pic->isEnabled());
    frame->setCtlVisible(false);
    EXPECT_TRUE(pic->isHidden());
    EXPECT_FALSE(frame->CtlVisible());
}

} // namespace
