/*
 * Drives the colour, contrast and brightness dialog through DialogFactory with simulated mouse and
 * key input. A test sets the picture, the settings and the preferences, then open queues a script
 * that runs while the dialog is modal. Checks on widgets therefore sit inside the script, and
 * checks on the written settings, the help topic and the stored scroll choice follow once open has
 * returned. The expected preview is computed with PixelOps::adjust from the untouched picture, so
 * images are compared pixel for pixel.
 */
#include "app/dialogs/frmColorForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/tests/DialogFixture.h"
#include "app/model/clsImageSettings.h"
#include "miscctls/ToggleButton.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/PixelOps.h"
#include "testsupport/Eventually.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;
using ModalScript::find;

namespace {

class ColorDialog : public DialogFixture
{
protected:
    // The number picks the level: 0 brightness, 1 contrast, 2 red, 3 green, 4 blue. The increment,
    // decrement and reset buttons and the value labels carry the same number.
    QSlider *slider(int i) const { return find<QSlider>(u"Slider1_"_s + QString::number(i)); }
    QPushButton *button(const QString &name) const { return find<QPushButton>(name); }
    ImagingCtl *after() const { return find<ImagingCtl>(u"imxAfter"_s); }
    void click(const QString &name) const { UserInput::click(button(name)); }

    // Opens the dialog through the factory, runs script inside it; the dialog is closed afterwards.
    bool open(std::function<void()> script)
    {
        // The script is queued first because ShowColorForm returns only when the dialog has
        // closed. A script that ends without OK has its dialog rejected, so open then gives false.
        scheduleInModal(std::move(script));
        return DialogFactory::ShowColorForm(picture, settings, nullptr);
    }
    // A drag of the slider's handle by dx pixels with the left button held, in real mouse events.
    void dragHandle(QSlider *s, int dx, std::function<void()> whileHeld = {})
    {
        const QPoint from(s->width() / 2 + 0, s->height() / 2); // the handle sits in the middle at 0
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), s->mapToGlobal(QPointF(from + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(s, &move);
        // Runs between the move and the release, the only time at which a preview made during the
        // drag can be told from one made on release.
        if (whileHeld)
            whileHeld();
        QTest::mouseRelease(s, Qt::LeftButton, {}, from + QPoint(dx, 0));
    }

    QImage picture = TestImages::photoLike(320, 240);
    clsImageSettings settings;
};

TEST_F(ColorDialog, OpensWithTheSwitchedOnLevelsOnly)
{
    // Brightness keeps a stored level of 20 but is off, so its slider starts at 0. Closing without
    // OK must leave that 20 in the settings.
    settings.setBrightness(false);
    settings.setBrightnessLevel(20);
    settings.setContrast(true);
    settings.setContrastLevel(-30);
    settings.setColor(true);
    settings.setColorGreenLevel(15);
    open([&] {
        EXPECT_EQ(slider(0)->value(), 0);
        EXPECT_EQ(slider(1)->value(), -30);
        EXPECT_EQ(slider(3)->value(), 15);
        EXPECT_EQ(find<QLabel>(u"lblSliderValue_1"_s)->text(), u"-30"_s);
        EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), u"Color, Contrast, and Brightness"_s);
    });
    EXPECT_EQ(settings.BrightnessLevel(), 20);
}

TEST_F(ColorDialog, OkWithOnlyRedWritesTheLevelsAndSwitches)
{
    settings.setBrightness(true);
    settings.setBrightnessLevel(20);
    const bool ok = open([&] {
        click(u"cmdReset_0"_s);
        for (int i = 0; i < 10; ++i)
            click(u"cmdIncrement_2"_s);
        EXPECT_EQ(slider(2)->value(), 10);
        click(u"cmdOk"_s);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(settings.ColorRedLevel(), 10);
    EXPECT_EQ(settings.ColorGreenLevel(), 0);
    EXPECT_EQ(settings.BrightnessLevel(), 0);
    EXPECT_TRUE(settings.Color());
    // The switches follow the levels: brightness went back to 0 and is switched off although it
    // was on before, while red at 10 is enough to switch colour on.
    EXPECT_FALSE(settings.Brightness());
    EXPECT_FALSE(settings.Contrast());
}

TEST_F(ColorDialog, EveryCloseButOkIsACancelAndTheScrollChoiceIsStillStored)
{
    for (int how = 0; how < 3; ++how) {
        settings.setContrast(true);
        settings.setContrastLevel(12);
        // Starts from the other choice, so the 0 read after closing can come only from the menu
        // action in the script.
        prefs().setScrollActionColor(1);
        const bool ok = open([&] {
            find<QMenu>(u"mnuAdjBCCScrollAction"_s)->findChild<QAction *>(u"mnuAdjBCCScrollActionOpt_0"_s)->trigger();
            click(u"cmdIncrement_1"_s);
            QWidget *dlg = QApplication::activeModalWidget();
            if (how == 0)
                click(u"cmdCancel"_s);
            else if (how == 1)
                QTest::keyClick(dlg, Qt::Key_Escape);
            else
                dlg->close();
        });
        EXPECT_FALSE(ok) << how;
        EXPECT_EQ(settings.ContrastLevel(), 12);
        EXPECT_EQ(prefs().ScrollActionColor(), 0);
    }
}

TEST_F(ColorDialog, StepsStopAtTheEndsAndResetsClearTheirSliders)
{
    settings.setColor(true);
    settings.setColorRedLevel(100);
    settings.setColorBlueLevel(-100);
    settings.setContrast(true);
    settings.setContrastLevel(40);
    open([&] {
        // Both sliders already stand at their ends, 100 and -100, so one more step outwards has to
        // change nothing.
        click(u"cmdIncrement_2"_s);
        click(u"cmdDecrement_4"_s);
        EXPECT_EQ(slider(2)->value(), 100);
        EXPECT_EQ(slider(4)->value(), -100);
        click(u"cmdReset_2"_s);
        EXPECT_EQ(slider(2)->value(), 0);
        EXPECT_EQ(slider(4)->value(), -100);
        click(u"cmdResetAll"_s);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(slider(i)->value(), 0);
        // With every level at 0 the preview equals the source picture exactly, not merely closely.
        EXPECT_EQ(after()->Picture(), picture);
    });
}

TEST_F(ColorDialog, ThePreviewIsTheEnginesCompositionOfTheLevels)
{
    open([&] {
        click(u"cmdIncrement_0"_s);
        click(u"cmdDecrement_1"_s);
        for (int i = 0; i < 3; ++i)
            click(u"cmdIncrement_3"_s);
        // One click is one step, so the clicks above amount to brightness 1, contrast -1 and green
        // 3.
        PixelOps::Levels levels;
        levels.brightness = 1;
        levels.contrast = -1;
        levels.green = 3;
        EXPECT_EQ(after()->Picture(), PixelOps::adjust(picture, levels));
        // The before picture is the one handed in, untouched.
        EXPECT_EQ(find<ImagingCtl>(u"imxBefore"_s)->Picture(), picture);
    });
}

TEST_F(ColorDialog, AfterScrollingRecomputesOnReleaseWhileScrollingDuringTheDrag)
{
    // Mode 1 recomputes on release, mode 0 during the drag. Both must end with the right picture
    // for the slider's final value; only the moment differs.
    for (int mode : {1, 0}) {
        prefs().setScrollActionColor(qint16(mode));
        open([&] {
            QSlider *s = slider(0);
            const QImage start = after()->Picture();
            bool changedWhileHeld = false;
            dragHandle(s, s->width() / 4, [&] { changedWhileHeld = after()->Picture() != start; });
            EXPECT_EQ(changedWhileHeld, mode == 0) << mode;
            EXPECT_GT(s->value(), 0);
            PixelOps::Levels levels;
            levels.brightness = s->value();
            EXPECT_EQ(after()->Picture(), PixelOps::adjust(picture, levels)) << mode;
            EXPECT_EQ(find<QLabel>(u"lblSliderValue_0"_s)->text(), QString::number(s->value()));
        });
    }
}

TEST_F(ColorDialog, AFailedPreviewShowsTheControlsCodeOnceAndDisablesOk)
{
    // A null picture makes the preview fail, which the control reports as -7.
    picture = QImage();
    settings.setBrightness(true);
    settings.setBrightnessLevel(5);
    const bool ok = open([&] {
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], u"An error occured while processing the image (-7).\r\n\r\n"
                            u"Select Reload Image from the Options menu then try again."_s);
        EXPECT_EQ(boxTitles[0], u"Color, Contrast, Brightness Error"_s);
        EXPECT_FALSE(button(u"cmdOk"_s)->isEnabled());
        QWidget *dlg = QApplication::activeModalWidget();
        // Showing the window a second time must not bring the message back, so the count stays at
        // 1.
        dlg->hide();
        dlg->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.size(), 1);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(settings.BrightnessLevel(), 5);
}

TEST_F(ColorDialog, PeekShowsThePictureWithoutAdjustmentsWhileHeld)
{
    settings.setContrast(true);
    settings.setContrastLevel(50);
    open([&] {
        auto *peek = find<ToggleButton>(u"tglPeekWithOutColorAdj"_s);
        const QImage adjusted = after()->Picture();
        // Without a visible adjustment the comparisons below would hold even if the button did
        // nothing.
        ASSERT_NE(adjusted, picture);
        QTest::mousePress(peek, Qt::LeftButton);
        EXPECT_EQ(after()->Picture(), picture);
        QTest::mouseRelease(peek, Qt::LeftButton);
        EXPECT_EQ(after()->Picture(), adjusted);
        EXPECT_FALSE(peek->Value());
    });
}

TEST_F(ColorDialog, ThePanningHintFollowsTheSizeAndZoomToFit)
{
    // Wider than the view, so there is something to pan until zoom to fit shows the whole picture;
    // the 100 x 100 picture at the end fits from the start.
    picture = TestImages::photoLike(600, 120);
    open([&] {
        auto *hint = find<QLabel>(u"lblMouseInstructions"_s);
        auto *fit = find<QCheckBox>(u"chkZoomToFit"_s);
        EXPECT_TRUE(hint->isVisible());
        QTest::mouseClick(fit, Qt::LeftButton);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(after()->DisplayMode(), ImagingCtl::FitToControl);
        QTest::mouseClick(fit, Qt::LeftButton);
        EXPECT_TRUE(hint->isVisible());
        // Panning one view pans the other.
        ImagingCtl *a = after();
        QTest::mousePress(a, Qt::LeftButton, {}, QPoint(150, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 50), a->mapToGlobal(QPointF(100, 50)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(a, &move);
        QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(100, 50));
        // The drag goes 50 pixels left, from 150 to 100, which raises the crop offset by 50 in
        // both views.
        EXPECT_EQ(a->CropX(), 50);
        EXPECT_EQ(find<ImagingCtl>(u"imxBefore"_s)->CropX(), 50);
        EXPECT_EQ(a->MousePointer(), ImagingCtl::PointerMove);
    });
    picture = TestImages::photoLike(100, 100);
    open([&] { EXPECT_FALSE(find<QLabel>(u"lblMouseInstructions"_s)->isVisible()); });
}

TEST_F(ColorDialog, TheSlidersRightButtonOffersTheScrollChoicesOnly)
{
    open([&] {
        auto *menu = find<QMenu>(u"mnuAdjBCCScrollAction"_s);
        auto *reload = menu->findChild<QAction *>(u"mnuOptionsResetAll"_s);
        bool reloadShown = true, popped = false, ticked = false;
        // Queued before the click, since the menu opened by it may keep control until it closes.
        // The timer notes what is visible, asks for help and closes the menu; the results are
        // checked afterwards.
        QTimer::singleShot(50, [&] {
            popped = menu->isVisible();
            reloadShown = reload->isVisible();
            // F1 on a highlighted item asks for that item's topic.
            menu->setActiveAction(menu->findChild<QAction *>(u"mnuAdjBCCScrollActionOpt_1"_s));
            QTest::keyClick(menu, Qt::Key_F1);
            menu->close();
            ticked = true;
        });
        QTest::mouseClick(slider(2), Qt::RightButton);
        EXPECT_EVENTUALLY(ticked);
        EXPECT_TRUE(popped);
        EXPECT_FALSE(reloadShown);
        // Hiding must last only for this popup, so the item is visible again once the menu has
        // closed.
        EXPECT_TRUE(reload->isVisible());
        EXPECT_EQ(slider(2)->value(), 0);
    });
    EXPECT_EQ(lastHelpId(), 1503);
}

TEST_F(ColorDialog, HelpShowsTheDialogsTopic)
{
    open([&] { click(u"cmdHelp"_s); });
    EXPECT_EQ(lastHelpId(), 1500);
}

} // namespace
