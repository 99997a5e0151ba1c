// Selection and crop to selection, driven by the mouse on the window's view.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "app/model/abiImage.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "app/core/modSubMain.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// Drags with the left button from one point of the widget to another, as a user would.
void drag(QWidget *w, QPoint from, QPoint to)
{
    // Press, moves and release go straight to this one widget in the order a real drag produces,
    // so the code under test sees the press before any move, and the band is finished by the
    // release.
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Four evenly spaced moves, the last of them exactly at the end point. For a drag by (200,
    // 150) they lie at (50, 38), (100, 75), (150, 113) and (200, 150) from the start, as QPoint
    // rounds its divisions.
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = from + (to - from) * step / 4;
        // A move has no button of its own, so button() is NoButton while buttons() reports the
        // left one as held. A handler that tests for a held button would otherwise take this for
        // plain hovering.
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// A loaded window on a batch of three images whose view shows a 400 x 300 picture; the engine is
// scripted and the panel holds the settings.
class SelectionWindow : public WindowFixture
{
protected:
    SelectionWindow()
        : WindowFixture({.panelTwips = 3000})
    {
    }
    void SetUp() override
    {
        // The base set-up comes first, as the steps below work on the inherited form and editor.
        WindowFixture::SetUp();
        form->resize(900, 700);
        auto batch = std::make_unique<clsBatch>();
        for (int i = 1; i <= 3; ++i)
            batch->Images().Add(u"img%1.jpg"_s.arg(i));
        // The batch is handed over to the form, so from here on its images are reached through
        // form->clsBatch().
        form->setClsBatch(std::move(batch));
        form->EnableBatchUI(&form->clsBatch()->Images());
        form->NavigateTo(0, 0);
        form->show();
        // childAt() and the coordinate mapping used by the helpers need a shown window with its
        // final layout. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        showPicture(400, 300);
        // Whatever the set-up made the scripted engine do is dropped, so a test compares just the
        // operations it caused itself.
        editor->ops.clear();
    }
    // Replaces what the view shows and centres it again, as a new size or zoom moves the picture's
    // edges. It leaves editor->scale alone: a test that crops afterwards has to script a matching
    // size itself.
    void showPicture(int w, int h, float zoom = 1)
    {
        QImage pic(w, h, QImage::Format_RGB32);
        pic.fill(Qt::darkGreen);
        form->SelectionCtl1()->setPicture(pic, zoom);
        form->SelectionCtl1()->setCtlVisible(true);
        form->CenterImage();
    }
    // Both controls are found by type and object name. findChild gives null for an unknown name
    // and the callers use the result unchecked, so renaming either object means changing it here
    // too.
    DynaPic *picture() const { return form->findChild<DynaPic *>(u"DynaPic1"_s); }
    SelectionRect *rect() const { return form->findChild<SelectionRect *>(u"SelectionRect1"_s); }
    // The widget a user's click on the picture's pixel lands on, and the point in it.
    std::pair<QWidget *, QPoint> under(QPoint pixel) const
    {
        const QPoint inForm = picture()->mapTo(form, pixel);
        // childAt gives the innermost visible child at that point, or null when there is none. The
        // point is therefore mapped by way of the form, the common parent, and then into the
        // coordinates of the widget that was hit.
        QWidget *w = form->childAt(inForm);
        return {w, w ? w->mapFrom(form, inForm) : QPoint()};
    }
    // Selection mode as the toolbar's Select button leaves it, then a band dragged over the picture
    // between two of its pixels.
    void select(QPoint from, QPoint to)
    {
        // An earlier band is cleared before selection mode starts. The order matters, because
        // deselecting also switches the mode off.
        form->Item(u"mnuEditDeselect"_s)->trigger();
        rect()->setActive(true);
        const auto [w, start] = under(from);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on
        // without a band and fails at its own checks.
        ASSERT_EQ(w, form->SelectionCtl1());
        // The end is given as an offset from the start instead of being looked up again, so the
        // whole drag goes to the widget that received the press.
        drag(w, start, start + (to - from));
    }
    // Gives the distance from each edge of the picture to the band: on a 400 x 300 picture, a band
    // from (50, 40) to (250, 190) leaves about 50, 40, 150 and 110. A missing selection is
    // reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
    PicMargins margins() const
    {
        PicRect area;
        PicMargins m;
        EXPECT_TRUE(rect()->GetSelection(area, m));
        return m;
    }
    // The band's own size and place. Unlike margins(), it does not check the result of
    // GetSelection, so the caller has to judge the values.
    PicRect area() const
    {
        PicRect a;
        PicMargins m;
        rect()->GetSelection(a, m);
        return a;
    }
    // trigger() does nothing on a disabled action, so a crop item that is wrongly disabled shows
    // up as settings and operations that did not change.
    void crop() { form->Item(u"mnuEditCrop"_s)->trigger(); }
};

TEST_F(SelectionWindow, ABandDrawnOnThePictureSelectsItAndCaptionsItsSize)
{
    select(QPoint(50, 40), QPoint(250, 190));
    const PicMargins m = margins();
    // The band's corners are the pixels the mouse went through, give or take the border.
    EXPECT_NEAR(m.Left, 50, 2);
    EXPECT_NEAR(m.Top, 40, 2);
    // Right and bottom are counted from the far edges: 400 - 250 = 150 and 300 - 190 = 110.
    EXPECT_NEAR(m.Right, 150, 2);
    EXPECT_NEAR(m.Bottom, 110, 2);
    EXPECT_TRUE(form->windowTitle().startsWith(u"Pelmora     Selection: "_s)) << qPrintable(form->windowTitle());
    EXPECT_TRUE(form->windowTitle().endsWith(u"h Pixels"_s));
    EXPECT_FALSE(form->LeftButtonDown());

    form->Item(u"mnuEditDeselect"_s)->trigger();
    EXPECT_FALSE(rect()->Active());
    EXPECT_TRUE(rect()->isHidden());
    // With the selection gone the title goes back to the batch's counts; the three unsaved images
    // are the ones added in SetUp.
    EXPECT_EQ(form->windowTitle(), u"Pelmora     Images: (0-Errored  3-Unsaved  0-Saved) -- ThumbNails: (0-Errored)"_s);
}

// The picture sits on whole pixels wherever the window centres it, so a band's margins are the
// pixels it was drawn from, whatever the picture's size.
TEST_F(SelectionWindow, ABandsMarginsAreThePixelsItWasDrawnFromWhereverThePictureIsCentred)
{
    // The margins of the first size serve as the reference. Later sizes must match them exactly,
    // so a constant border offset is accepted but a shift of one pixel between sizes is not.
    std::optional<PicMargins> first;
    // Odd and even sizes are mixed because centring an odd difference would put the picture on a
    // half pixel.
    for (const QSize size : {QSize(400, 300), QSize(401, 301), QSize(403, 299), QSize(240, 150), QSize(241, 151),
                             QSize(399, 302)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        showPicture(size.width(), size.height());
        select(QPoint(50, 40), QPoint(200, 120));
        const PicMargins m = margins();
        // Right and bottom margins grow with the picture, so the difference from 400 x 300 is
        // taken out. At 403 x 299 a band ending at (200, 120) leaves 203 and 179, which become 200
        // and 180, the same as at 400 x 300.
        const PicMargins fromRight{m.Left, m.Top, m.Right - (size.width() - 400), m.Bottom - (size.height() - 300)};
        if (!first) {
            first = fromRight;
            continue;
        }
        EXPECT_EQ(fromRight.Left, first->Left);
        EXPECT_EQ(fromRight.Top, first->Top);
        EXPECT_EQ(fromRight.Right, first->Right);
        EXPECT_EQ(fromRight.Bottom, first->Bottom);
    }
}

// One state of the settings before the crop, together with the scale factor the scripted engine
// reports. The old margins count towards the result just when crop is set and cropType is not 0.
struct CropCase
{
    const char *label;
    bool crop;       // the crop in force before
    qint16 cropType;
    // The same value is used for all four sides, so a single base is enough for the expected
    // results.
    float cropL;     // each margin in force
    // View pixels per input pixel: a margin measured on the view is divided by it.
    float scale;
};

// GoogleTest finds this overload through the parameter's namespace and prints the label in place
// of the raw bytes of the struct.
void PrintTo(const CropCase &c, std::ostream *os)
{
    *os << c.label;
}

// WithParamInterface adds the parameter to a fixture that already derives from the GoogleTest base
// class, which TestWithParam would bring in a second time.
class CropToSelection : public SelectionWindow, public ::testing::WithParamInterface<CropCase>
{
};

TEST_P(CropToSelection, TurnsTheMarginsIntoInputPixelsAndTheSizeIntoAManualResize)
{
    const CropCase &c = GetParam();
    clsImageSettings &s = panel->settings;
    s.setCrop(c.crop);
    s.setCropType(c.cropType);
    // Pointers to the four setters, so that every side starts from the same margin.
    for (auto set : {&clsImageSettings::setCropL, &clsImageSettings::setCropT, &clsImageSettings::setCropR,
                     &clsImageSettings::setCropB})
        (s.*set)(c.cropL);
    // Factor, width, height and error number, in that order; an error number of 0 means success.
    editor->scale = {c.scale, 400, 300, 0};
    select(QPoint(50, 40), QPoint(250, 190));
    // Read while the band still stands, as the expected values below are worked out from these
    // margins.
    const PicMargins m = margins();
    crop();

    // With a manual crop of 7.25 in force and a scale of 0.75, a left margin of 50 gives 7.25 + 50
    // / 0.75, about 73.92. With the crop off or of type 0 the old value is ignored, so 50 / 0.5
    // gives 100 whatever stood there.
    const float base = c.crop && c.cropType != 0 ? c.cropL : 0;
    abiImageSettings *own = form->CurrImage()->ImageSettings();
    // The crop has to reach both the panel's settings and the image's own. If one were missed, the
    // panel would show something other than what the image carries.
    for (abiImageSettings *settings : {static_cast<abiImageSettings *>(&s), own}) {
        EXPECT_TRUE(settings->Crop());
        EXPECT_EQ(settings->CropType(), 1);
        EXPECT_FLOAT_EQ(settings->CropL(), base + float(m.Left) / c.scale);
        EXPECT_FLOAT_EQ(settings->CropT(), base + float(m.Top) / c.scale);
        EXPECT_FLOAT_EQ(settings->CropR(), base + float(m.Right) / c.scale);
        EXPECT_FLOAT_EQ(settings->CropB(), base + float(m.Bottom) / c.scale);
        EXPECT_TRUE(settings->Resize());
        EXPECT_EQ(settings->ResizeSelSize(), 3);
        // The new size is in view pixels and is not divided by the scale: margins of 50 and 150
        // leave 400 - 200 = 200.
        EXPECT_FLOAT_EQ(settings->ResizeWidthManual(), 400.0f - float(m.Left + m.Right));
        EXPECT_FLOAT_EQ(settings->ResizeHeightManual(), 300.0f - float(m.Top + m.Bottom));
    }
    // The scale is asked for once, before the single edit; the list comparison checks the order as
    // well as the names.
    EXPECT_EQ(editor->ops, (QStringList{u"GetScaleFactor"_s, u"EditCropResizeManual"_s}));
}

// The labels become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CropToSelection, ::testing::Values(
    CropCase{"NoCropBefore", false, 0, 7.5f, 0.5f},
    CropCase{"AnAutomaticCropStartsFromZero", true, 0, 7.5f, 0.5f},
    CropCase{"AManualCropIsAddedTo", true, 1, 7.25f, 0.75f},
    CropCase{"AManualCropSwitchedOffStartsFromZero", false, 1, 7.25f, 3.0f}),
    [](const auto &info) { return std::string(info.param.label); });

// With both scales at 0.5, left margins of 50 and then 10 add up to 100 + 20 = 120 input pixels.
// The width shrinks from 400 to 200 by the first crop, and to 140 by margins of 10 and 50 in the
// second.
TEST_F(SelectionWindow, ASecondCropAddsItsMarginsToTheFirst)
{
    editor->scale = {0.5f, 400, 300, 0};
    select(QPoint(50, 40), QPoint(250, 190));
    const PicMargins first = margins();
    crop();
    // The picture is now the selection at its new size.
    showPicture(400 - first.Left - first.Right, 300 - first.Top - first.Bottom);
    // The scripted size does not follow the shown picture by itself, and the second crop takes its
    // margins off this size.
    editor->scale = {0.5f, float(400 - first.Left - first.Right), float(300 - first.Top - first.Bottom), 0};
    select(QPoint(10, 20), QPoint(150, 120));
    const PicMargins second = margins();
    crop();
    const clsImageSettings &s = panel->settings;
    EXPECT_FLOAT_EQ(s.CropL(), float(first.Left) / 0.5f + float(second.Left) / 0.5f);
    EXPECT_FLOAT_EQ(s.CropB(), float(first.Bottom) / 0.5f + float(second.Bottom) / 0.5f);
    EXPECT_FLOAT_EQ(s.ResizeWidthManual(), float(400 - first.Left - first.Right - second.Left - second.Right));
}

// A band below the minimum, the unit setting in force, and the minimum as the message should word
// it in that unit.
struct TooSmallCase
{
    const char *label;
    QPoint to;      // the band runs from (50, 40)
    qint32 unit;
    // The three texts describe the same 4 x 8 pixels at 96 to the inch: 4 / 96 is 0.04 and 8 / 96
    // is 0.08 inches, which are 0.11 and 0.21 cm.
    QString minimum;
};

void PrintTo(const TooSmallCase &c, std::ostream *os)
{
    *os << c.label;
}

class TooSmallSelection : public SelectionWindow, public ::testing::WithParamInterface<TooSmallCase>
{
};

TEST_P(TooSmallSelection, IsRefusedWithTheMinimumInTheUsersUnit)
{
    const TooSmallCase &c = GetParam();
    gApp->clsOptions().Preferences()->setUOM(c.unit);
    // At 400 % a few pixels of the screen are less than the minimum of the picture's.
    showPicture(400, 300, 4);
    editor->scale = {0.5f, 400, 300, 0};
    // A copy, not a reference, so that it keeps the values from before the refused crop.
    const clsImageSettings before = panel->settings;
    select(QPoint(50, 40), c.to);
    const PicRect a = area();
    // Checks the premise of the test: at 400 % a band 6 view pixels wide covers about 1.5 pixels
    // of the picture, and one 10 high about 2.5. Being too small in one direction is enough.
    ASSERT_TRUE(a.Width < 4 || a.Height < 8) << a.Width << " x " << a.Height;
    // The answers must be in place before the crop, which asks for one while trigger() is still
    // running.
    MessageBoxAnswers boxes({MsgBox::vbOK});
    crop();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"The image area selected is too small. (The minimum is "_s + c.minimum + u".)"_s);
    EXPECT_EQ(boxes.last().title, u"Selection Rectangle"_s);
    EXPECT_EQ(boxes.last().style, MsgBox::vbExclamation);
    // The size is checked before the engine is involved, so not even the scale has been asked for.
    EXPECT_TRUE(editor->ops.isEmpty()) << qPrintable(editor->ops.join(u' '));
    EXPECT_FLOAT_EQ(panel->settings.CropL(), before.CropL());
    EXPECT_EQ(panel->settings.Crop(), before.Crop());
}

INSTANTIATE_TEST_SUITE_P(Cases, TooSmallSelection, ::testing::Values(
    TooSmallCase{"NarrowInPixels", QPoint(56, 300), 3, u"4w x 8h Pixels"_s},
    TooSmallCase{"LowInInches", QPoint(300, 50), 5, u"0.04w x 0.08h Inches"_s},
    TooSmallCase{"NarrowInCentimetres", QPoint(56, 300), 7, u"0.11w x 0.21h Cm."_s}),
    [](const auto &info) { return std::string(info.param.label); });

// No band is drawn here, and the command is given through the Image menu's item where the other
// tests mostly use the one in the Edit menu.
TEST_F(SelectionWindow, CroppingWithoutASelectionSaysSo)
{
    MessageBoxAnswers boxes({MsgBox::vbOK});
    form->Item(u"mnuImageCropSelection"_s)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"Nothing is selected.  Move the selection rectangle over the image."_s);
    EXPECT_EQ(boxes.last().title, u"Selection Rectangle"_s);
    EXPECT_TRUE(editor->ops.isEmpty());
}

// An answer from GetScaleFactor that cannot be used for a crop: an error number, or a factor,
// width or height that is not a positive number.
struct FailedScaleCase
{
    const char *label;
    ScriptedEditor::Scale scale;
    // Kept apart from the error number in scale, because the error notice is expected to follow
    // the error on the image.
    bool imageError;  // the engine recorded an error on the image
};

void PrintTo(const FailedScaleCase &c, std::ostream *os)
{
    *os << c.label;
}

class FailedScale : public SelectionWindow, public ::testing::WithParamInterface<FailedScaleCase>
{
};

TEST_P(FailedScale, ChangesNoSettingAndShowsTheImagesError)
{
    const FailedScaleCase &c = GetParam();
    editor->scale = c.scale;
    select(QPoint(50, 40), QPoint(250, 190));
    // The test records the error itself, after the band is drawn and before the crop that should
    // bring up the notice.
    if (c.imageError)
        form->CurrImage()->setImageError(modSubMain::MakeAppErrNo(30, 5));
    const clsImageSettings before = panel->settings;
    crop();
    // The scale was asked for, but no edit followed.
    EXPECT_EQ(editor->ops, QStringList{u"GetScaleFactor"_s});
    const clsImageSettings &s = panel->settings;
    EXPECT_EQ(s.Crop(), before.Crop());
    EXPECT_EQ(s.CropType(), before.CropType());
    EXPECT_EQ(s.Resize(), before.Resize());
    EXPECT_EQ(s.ResizeSelSize(), before.ResizeSelSize());
    // Dividing a margin by a factor of 0 gives infinity, and by NaN gives NaN; neither may end up
    // in the settings.
    for (float v : {s.CropL(), s.CropT(), s.CropR(), s.CropB(), s.ResizeWidthManual(), s.ResizeHeightManual()})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(s.CropL(), before.CropL());
    EXPECT_FLOAT_EQ(s.ResizeWidthManual(), before.ResizeWidthManual());
    // The rows without an error on the image are turned down without a notice.
    EXPECT_EQ(form->ErrorNoticeShown(), c.imageError);
}

// The width is tried at 0 and the height below 0, so both kinds of unusable size occur.
INSTANTIATE_TEST_SUITE_P(Cases, FailedScale, ::testing::Values(
    FailedScaleCase{"AnErrorNumber", {0.5f, 400, 300, modSubMain::MakeAppErrNo(30, 5)}, true},
    FailedScaleCase{"ZeroScale", {0, 400, 300, 0}, false},
    FailedScaleCase{"NegativeScale", {-1, 400, 300, 0}, false},
    FailedScaleCase{"NaNScale", {std::nanf(""), 400, 300, 0}, false},
    FailedScaleCase{"NoWidth", {0.5f, 0, 300, 0}, false},
    FailedScaleCase{"NoHeight", {0.5f, 400, -2, 0}, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SelectionWindow, TheViewsPopupsFollowTheButtonsAndTheMode)
{
    select(QPoint(50, 40), QPoint(250, 190));
    QMenu *edit = form->Menu(u"mnuEdit"_s);
    // The selection's own pop-up: the short Edit menu, the full one again once it has closed.
    QTest::mousePress(rect(), Qt::RightButton, {}, QPoint(20, 20));
    // The menu has to open without an event loop of its own, or the mouse press above would not
    // return until the menu was closed.
    ASSERT_TRUE(edit->isVisible());
    EXPECT_FALSE(form->Item(u"mnuEditFind"_s)->isVisible());
    EXPECT_FALSE(form->Item(u"mnuEditUndoUnsaved"_s)->isVisible());
    EXPECT_TRUE(form->Item(u"mnuEditCopy"_s)->isVisible());
    EXPECT_TRUE(form->Item(u"mnuEditCrop"_s)->isVisible());
    edit->close();
    // Lets work queued by the closing menu run before the full menu is checked.
    QApplication::processEvents();
    EXPECT_TRUE(form->Item(u"mnuEditFind"_s)->isVisible());
    EXPECT_TRUE(form->Item(u"mnuEditUndoUnsaved"_s)->isVisible());

    // The picture's pop-up outside crop mode: the Image menu with Rename Output in it, only there.
    form->Item(u"mnuEditDeselect"_s)->trigger();
    QWidget *frame = form->SelectionCtl1();
    // Deselecting has hidden the band, so the right click now goes to the frame around the picture
    // instead of to the selection.
    const QPoint inside = frame->mapFrom(form, picture()->mapTo(form, QPoint(100, 100)));
    QMenu *image = form->Menu(u"mnuImage"_s);
    QTest::mousePress(frame, Qt::RightButton, {}, inside);
    ASSERT_TRUE(image->isVisible());
    EXPECT_TRUE(form->Item(u"mnuImageRename"_s)->isVisible());
    image->close();
    QApplication::processEvents();
    EXPECT_FALSE(form->Item(u"mnuImageRename"_s)->isVisible());
    // The separator belongs to the Rename item and has to disappear with it, or the ordinary Image
    // menu would show a stray line.
    EXPECT_FALSE(form->Item(u"sepImage8"_s)->isVisible());

    // No pop-up while the left button is held.
    QTest::mousePress(frame, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(form->LeftButtonDown());
    QTest::mousePress(frame, Qt::RightButton, {}, inside);
    // The menu was closed above, so finding it hidden here means that this click did not open it.
    EXPECT_FALSE(image->isVisible());
    // Ends the held state, which lasts until the left button is released.
    QTest::mouseRelease(frame, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(form->LeftButtonDown());
}

TEST_F(SelectionWindow, WhileTheInterfaceIsDisabledTheMouseEditsNothing)
{
    // Puts the window into selection mode first, so that disabling the interface has something to
    // end.
    form->Item(u"mnuEditSelectAll"_s)->trigger();
    form->setUIEnabled(false);
    // Selection mode was ended; a drag neither draws nor selects, a right click offers nothing.
    QWidget *frame = form->SelectionCtl1();
    const auto at = [&](QPoint p) { return frame->mapFrom(form, picture()->mapTo(form, p)); };
    // The mode is forced on again, so that a drag without effect is down to the disabled interface
    // and not to an inactive selection.
    rect()->setActive(true);
    drag(frame, at(QPoint(50, 40)), at(QPoint(250, 190)));
    EXPECT_TRUE(rect()->isHidden());
    EXPECT_FALSE(form->LeftButtonDown());
    QTest::mouseDClick(frame, Qt::LeftButton, {}, at(QPoint(100, 100)));
    QTest::mousePress(frame, Qt::RightButton, {}, at(QPoint(100, 100)));
    EXPECT_FALSE(form->Menu(u"mnuImage"_s)->isVisible());
    EXPECT_TRUE(editor->ops.isEmpty()) << qPrintable(editor->ops.join(u' '));

    // The same drag works once the interface is enabled again, which shows that the checks above
    // did not pass because of a misplaced band.
    form->setUIEnabled(true);
    select(QPoint(50, 40), QPoint(250, 190));
    EXPECT_FALSE(rect()->isHidden());
}

// The two items exclude each other: _1 turns the rubber band on and is the state at the start, _0
// turns it off. Each change is checked on the menu and on the control, which must agree.
TEST_F(SelectionWindow, TheResizeActionItemsChooseTheRubberBand)
{
    SelectionCtl *frame = form->SelectionCtl1();
    EXPECT_TRUE(form->Item(u"mnuResizeActionOpt_1"_s)->isChecked());
    EXPECT_TRUE(frame->UseRubberBand());
    form->Item(u"mnuResizeActionOpt_0"_s)->trigger();
    EXPECT_TRUE(form->Item(u"mnuResizeActionOpt_0"_s)->isChecked());
    EXPECT_FALSE(form->Item(u"mnuResizeActionOpt_1"_s)->isChecked());
    EXPECT_FALSE(frame->UseRubberBand());
    form->Item(u"mnuResizeActionOpt_1"_s)->trigger();
    EXPECT_FALSE(form->Item(u"mnuResizeActionOpt_0"_s)->isChecked());
    EXPECT_TRUE(frame->UseRubberBand());
}

TEST_F(SelectionWindow, SelectAllOnATinyPictureSaysItIsTooSmall)
{
    showPicture(1, 1);
    MessageBoxAnswers boxes({MsgBox::vbOK});
    form->Item(u"mnuEditSelectAll"_s)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"The image is to small to select."_s);
    EXPECT_EQ(boxes.last().title, u"Select All"_s);
    // Selection mode must not stay on after the refusal, since there is no band to go with it.
    EXPECT_FALSE(rect()->Active());
}

// The window over the real engine and panel: a band drawn on a photo and cropped, twice.
class RealEngineSelection : public RealEngineBase
{
protected:
    void SetUp() override
    {
        RealEngineBase::SetUp();
        // The size written here, 320 x 240, is the one the undo test expects to get back.
        ASSERT_TRUE(gradientPicture(320, 240, 90).save(folder + u"pic.jpg"_s, "JPEG", 90));
        form->resize(1000, 760);
        openPictures({u"pic.jpg"_s});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // The view shows once a batch has started.
        form->SelectionCtl1()->setCtlVisible(true);
        // Loads the picture once the view is visible; the tests rely on it having loaded without
        // an error.
        form->NavigateTo(0, 0);
        ASSERT_EQ(form->CurrImage()->ImageError(), 0);
    }
    DynaPic *picture() const { return form->findChild<DynaPic *>(u"DynaPic1"_s); }
    SelectionRect *rect() const { return form->findChild<SelectionRect *>(u"SelectionRect1"_s); }
    // As the toolbar's Select button: the crop-and-resize mode a crop left ends, selection mode
    // starts; then a band over the shown picture between two of the view's pixels on it. Its margins.
    PicMargins select(QPoint from, QPoint to)
    {
        form->clsImageEditor()->EndCropAndResizeMode();
        rect()->setActive(true);
        const QPoint inForm = picture()->mapTo(form, from);
        QWidget *w = form->childAt(inForm);
        // EXPECT with an explicit return, as ASSERT does not compile in a function with a result.
        // The caller then gets default margins, and the failure is already recorded.
        EXPECT_EQ(w, form->SelectionCtl1()) << (w ? qPrintable(w->objectName()) : "none");
        if (w != form->SelectionCtl1())
            return {};
        const QPoint start = w->mapFrom(form, inForm);
        drag(w, start, start + (to - from));
        PicRect a;
        PicMargins m;
        EXPECT_TRUE(rect()->GetSelection(a, m));
        return m;
    }
    struct Scale { float factor = 0, width = 0, height = 0; };
    // Asks the real engine for the current factor and size. The values change with every crop, so
    // they have to be read before the crop they are used to check.
    Scale scale()
    {
        Scale sc;
        EXPECT_EQ(engine()->GetScaleFactor(*form->CurrImage(), sc.factor, sc.width, sc.height), 0);
        return sc;
    }

    // Holds no answers, as drawing a band and cropping should ask nothing. A test that expects a
    // question creates its own object with the answers.
    MessageBoxAnswers noBoxes;
};

TEST_F(RealEngineSelection, TheCroppedPictureIsTheSelectionAndASecondCropAddsToTheFirst)
{
    const Scale before = scale();
    // The factor is a divisor below, and it would still be 0 if the engine had failed.
    ASSERT_GT(before.factor, 0);
    const PicMargins m = select(QPoint(40, 30), QPoint(200, 150));
    form->Item(u"mnuEditCrop"_s)->trigger();
    // A reference to the image's own settings, so the checks after the second crop see the new
    // values through it.
    abiImageSettings &s = *form->CurrImage()->ImageSettings();
    EXPECT_TRUE(s.Crop());
    EXPECT_EQ(s.CropType(), 1);
    EXPECT_FLOAT_EQ(s.CropL(), float(m.Left) / before.factor);
    EXPECT_FLOAT_EQ(s.CropB(), float(m.Bottom) / before.factor);
    EXPECT_EQ(s.ResizeSelSize(), 3);
    const float width = before.width - float(m.Left + m.Right);
    const float height = before.height - float(m.Top + m.Bottom);
    EXPECT_FLOAT_EQ(s.ResizeWidthManual(), width);
    // The view shows the selection at its size; the edit ended selection mode.
    EXPECT_NEAR(form->imxPrimaryImage()->IWidth(), width, 1);
    EXPECT_NEAR(form->imxPrimaryImage()->IHeight(), height, 1);
    EXPECT_FALSE(rect()->Active());

    // Read again because the first crop changed both the picture's size and its factor. With
    // factors of 0.5 and then 1, left margins of 40 and 10 would add up to 80 + 10 = 90 input
    // pixels.
    const Scale second = scale();
    const PicMargins m2 = select(QPoint(10, 10), QPoint(90, 70));
    form->Item(u"mnuImageCropSelection"_s)->trigger();
    EXPECT_FLOAT_EQ(s.CropL(), float(m.Left) / before.factor + float(m2.Left) / second.factor);
    EXPECT_FLOAT_EQ(s.CropT(), float(m.Top) / before.factor + float(m2.Top) / second.factor);
    EXPECT_NEAR(form->imxPrimaryImage()->IWidth(), second.width - float(m2.Left + m2.Right), 1);
}

TEST_F(RealEngineSelection, UndoTakesTheCropBackAfterAskingAndIsThenDisabled)
{
    select(QPoint(40, 30), QPoint(200, 150));
    form->Item(u"mnuEditCrop"_s)->trigger();
    ASSERT_TRUE(form->CurrImage()->ImageSettings()->Crop());
    // Marks the settings as having changes to apply or cancel, which the Undo item needs in order
    // to be enabled.
    form->ctlBatchSettings()->setEnableApplyAndCancel(true);
    ASSERT_TRUE(form->Item(u"mnuEditUndoUnsaved"_s)->isEnabled());
    {
        // The scope ends this set of answers before the next one, with the opposite answer, is
        // created.
        MessageBoxAnswers boxes({MsgBox::vbNo});
        form->Item(u"mnuEditUndoUnsaved"_s)->trigger();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, u"Do you want to undo all unsaved changes?\r\n"_s);
        EXPECT_EQ(boxes.last().title, u"Undo"_s);
        EXPECT_EQ(boxes.last().style, MsgBox::vbYesNo | MsgBox::vbExclamation);
        // Answering No leaves the crop as it was.
        EXPECT_TRUE(form->CurrImage()->ImageSettings()->Crop());
    }
    MessageBoxAnswers boxes({MsgBox::vbYes});
    form->Item(u"mnuEditUndoUnsaved"_s)->trigger();
    // The image's settings and the panel's must both go back, as the crop was written to both.
    EXPECT_FALSE(form->CurrImage()->ImageSettings()->Crop());
    EXPECT_FALSE(form->ctlBatchSettings()->CurrentSettings()->Crop());
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 320);
    EXPECT_EQ(form->imxPrimaryImage()->IHeight(), 240);
    EXPECT_FALSE(form->Item(u"mnuEditUndoUnsaved"_s)->isEnabled());
    EXPECT_FALSE(form->Button(u"Undo"_s)->isEnabled());
}

} // namespace

namespace {

// At any zoom the caption's "Selection: " size is the size the crop gives: zoomed to fit, reduced,
// actual and enlarged, over bands of several sizes and places.
TEST_F(RealEngineSelection, TheCropHasTheSizeTheCaptionShowed)
{
    for (qint16 zoom : {qint16(1), qint16(5), qint16(8), qint16(0), qint16(13)}) {
        // The bands grow and move together: the first runs from (5, 7) over 60 x 45 view pixels,
        // the last from (35, 27) over 130 x 95.
        for (int i = 0; i < 6; ++i) {
            // Applied again for each band, because the crop and the undo of the previous round
            // have both changed the shown picture.
            form->ApplyZoom(zoom, true);
            const QPoint from(5 + i * 6, 7 + i * 4);
            select(from, from + QPoint(60 + i * 14, 45 + i * 10));
            // Taken before the crop, which ends the selection and with it the caption.
            const QString caption = form->windowTitle();
            form->Item(u"mnuEditCrop"_s)->trigger();
            const QString size = u"Selection: %1w x %2h"_s.arg(form->imxPrimaryImage()->IWidth())
                                     .arg(form->imxPrimaryImage()->IHeight());
            EXPECT_TRUE(caption.endsWith(size + u" Pixels"_s)) << "zoom " << zoom << ": " << qPrintable(caption)
                                                                 << " cropped to " << qPrintable(size);
            // The crop undone for the next band.
            MessageBoxAnswers boxes({MsgBox::vbYes});
            // Without this the Undo item could be disabled, the trigger would do nothing and the
            // next band would be drawn on a picture that is already cropped.
            form->ctlBatchSettings()->setEnableApplyAndCancel(true);
            form->Item(u"mnuEditUndoUnsaved"_s)->trigger();
        }
    }
}

} // namespace
