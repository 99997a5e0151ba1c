/*
 * Drives the batch window through its public calls, its signals and simulated key and mouse input,
 * then checks what the user would see and what the image engine was asked to do. The fixtures
 * build on each other: LoadedWindow supplies a loaded form with a scripted engine and no batch,
 * WindowWithBatch adds three unvisited images, and the message and dispatch fixtures start from
 * there. The scripted engine does no imaging; it writes requests into lists that a test clears
 * just before the step it wants to observe. Hooks such as the work area source, the engine factory
 * and the message box handler outlive a single call, so a test that installs one clears it again
 * before later tests run.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include "testsupport/MessageBoxAnswers.h"

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "filedialogs/tests/DialogDriver.h"
#include "app/model/abiImage.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "miscctls/MsgLabelEx.h"
#include "miscctls/ToggleButton.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/MessageBoxService.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/ModalScript.h"

using namespace Qt::StringLiterals;

namespace {

TEST(frmBatchStudio, IsCreatedUnloadedAndItsLoadPlacesItHidden)
{
    // The area is smaller than the design size and starts 30 px down, so one comparison of the
    // frame shows both the clamping and the placement.
    modSubMain::setWorkAreaSourceForTests([] { return std::optional<QRect>(QRect(0, 30, 700, 500)); });
    frmBatchStudio form;
    EXPECT_FALSE(form.IsLoaded());
    // ZoomLevels is not a member of the form, so this also relies on nothing earlier in the
    // process having left it filled. Constructing the form leaves it empty; Load puts in the 12
    // entries checked below.
    EXPECT_TRUE(ZoomLevels.isEmpty());
    EXPECT_EQ(form.clsBatch(), nullptr);

    form.Load();
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ZoomLevels.size(), 12);
    // The design size is clamped to the work area and placed at its corner.
    EXPECT_EQ(form.frameGeometry(), QRect(0, 30, 700, 500));
    modSubMain::setWorkAreaSourceForTests({});
}

// The flag is raised by hand after Load and the events are sent directly, so the window is never
// shown. The second event shows that activation clears the flag and does not toggle it.
TEST(frmBatchStudio, TheFirstActivationClearsTheFlag)
{
    frmBatchStudio form;
    form.Load();
    FirstActivation = true;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    EXPECT_FALSE(FirstActivation);
    QApplication::sendEvent(&form, &activate);
    EXPECT_FALSE(FirstActivation);
}

// The application object and a loaded window with a scripted engine.
class LoadedWindow : public WindowFixture
{
protected:
    // The check is not fatal: for an unknown name the failure is recorded and null is still
    // returned. Callers that use the result at once would then crash, with the name already in the
    // output.
    QAction *item(const char *name) const
    {
        QAction *a = form->Item(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    QString counter() const { return form->findChild<QLabel *>(u"lblImageNumber"_s)->text(); }
    // The ASSERT needs a function returning void and leaves only this helper. If the window does
    // not become active, the calling test still runs on, and its key presses may not reach the
    // shortcuts.
    void showActive()
    {
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // The window shown active at the size, laid out.
    void showAt(int width, int height)
    {
        showActive();
        form->resize(width, height);
        // Delivers the pending resize and layout events, so that geometry read after this call
        // belongs to the new size.
        QApplication::processEvents();
    }
    // The window shown active at 900 x 700, its view showing a blank picture of the size.
    void showInView(int width, int height)
    {
        showAt(900, 700);
        SelectionCtl *frame = form->SelectionCtl1();
        frame->setCtlVisible(true);
        frame->setPicture(QImage(width, height, QImage::Format_RGB32));
        // Comes last because centring depends on the size of the picture that was just set.
        form->CenterImage();
    }
    // Fills a batch with img1.jpg, img2.jpg and so on, and hands it to the form. The local pointer
    // is empty after the move, so later access goes through form->clsBatch(). The commands are not
    // enabled and no image is visited; a test that needs either calls EnableBatchUI or NavigateTo
    // itself.
    void openBatchOf(int images)
    {
        auto batch = std::make_unique<clsBatch>();
        for (int i = 0; i < images; ++i)
            batch->Images().Add(u"img%1.jpg"_s.arg(i + 1));
        form->setClsBatch(std::move(batch));
        // Puts the collection on image 1. The counter depends on that position: with one image,
        // EnableBatchUI then gives "1 of 1".
        form->clsBatch()->Images().GetFirstImage();
    }
};

TEST_F(LoadedWindow, AfterLoadingNoBatchCommandIsUsable)
{
    EXPECT_EQ(form->windowTitle(), u"Pelmora"_s);
    EXPECT_EQ(item("mnuHelpAbout")->text(), u"About Pelmora..."_s);
    EXPECT_FALSE(form->Button(u"Camera"_s)->isVisible());
    EXPECT_EQ(counter(), u"0 of 0"_s);
    EXPECT_TRUE(form->findChild<QWidget *>(u"DynaPic1"_s)->isHidden()); // the view waits for a batch
    // Sub-menus are listed along with items inside them, such as mnuEditNavigate and
    // mnuEditNavigateTo_2, so disabling just the parent would not pass.
    for (const char *name : {"mnuFileCloseBatch", "mnuFileBatchExecute", "mnuFileBatchExecuteOpt_0",
                             "mnuFileSaveImage", "mnuFilePrint", "mnuEditNavigate", "mnuEditNavigateTo_2",
                             "mnuEditFindErrorOpt_1", "mnuViewZoom", "mnuViewZoomOpt_12", "mnuImageCompress",
                             "mnuImageCompOpt_0", "mnuImageResetDefaults"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char *name : {"mnuFileOpenBatch", "mnuFileBatchBackupRestore", "mnuFileExit", "mnuViewPreferences",
                             "mnuHelpAbout"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    for (const char *key : {"SaveImage", "First", "Next", "Select", "Crop", "Find", "Brightness"})
        EXPECT_FALSE(form->Button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(form->Button(u"OpenBatch"_s)->isEnabled());
    EXPECT_FALSE(form->ctlBatchSettings()->SettingsEnabled());
    const QList<StatusPanel *> panels = form->findChildren<StatusPanel *>();
    EXPECT_EQ(panels.size(), 9);
    for (StatusPanel *panel : panels)
        EXPECT_TRUE(panel->isHidden()) << panel->Key().toStdString();
    // From index 3 to 11 the percentage is (index - 2) * 10, so 3 gives 10% and 11 gives 90%. The
    // access key is the first digit; 100% would repeat the 1 of 10%, so its key is the 0.
    EXPECT_EQ(item("mnuViewZoomOpt_3")->text(), u"  &10%"_s);
    EXPECT_EQ(item("mnuViewZoomOpt_11")->text(), u"  &90%"_s);
    EXPECT_EQ(item("mnuViewZoomOpt_12")->text(), u"1&00%"_s);
    EXPECT_TRUE(form->RepositionAfterScroll());
    EXPECT_TRUE(item("mnuViewPortScrollActionOpt_1")->isChecked());
}

TEST_F(LoadedWindow, TheEngineGetsTheHiddenImagingControlsAndTheBroadcaster)
{
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(form->clsImageEditor(), editor);
    // Only the first two entries are compared: the engine must be initialised before it receives
    // the object that broadcasts the picture's information.
    EXPECT_EQ(log->mid(0, 2), (QStringList{u"InitEditor"_s, u"SetPictureInfo"_s}));
    EXPECT_EQ(editor->display, form->imxPrimaryImage());
    EXPECT_EQ(editor->thumbnail, form->imxThumbNail());
    EXPECT_EQ(editor->cache, form->imxImageCache());
    EXPECT_EQ(editor->view, form->SelectionCtl1());
    for (ImagingCtl *imx : {form->imxPrimaryImage(), form->imxThumbNail(), form->imxImageCache()}) {
        EXPECT_FALSE(imx->AutoRepaint());
        EXPECT_TRUE(imx->isHidden());
    }
}

// Sets up its own application object and engine factory, because the engine has to fail during
// Load itself. The menu texts, the disabled commands and the title are results of steps that must
// still run after the failure.
TEST(frmBatchStudioLoad, AFailingStepLeavesTheLaterStepsDone)
{
    gApp = std::make_unique<clsApplication>();
    // Shared between the test, the factory and the engine, so the entries can still be read
    // whatever the lifetime of the engine.
    auto log = std::make_shared<QStringList>();
    frmBatchStudio::setEngineFactory([log] {
        auto e = std::make_unique<ScriptedEditor>(log);
        e->failInit = true;
        return e;
    });
    {
        // The inner block destroys the form before the factory, the application object and the
        // batch log are reset below.
        frmBatchStudio form;
        form.Load();
        EXPECT_FALSE(log->contains(u"SetPictureInfo"_s)); // its own step failed
        EXPECT_EQ(form.Item(u"mnuViewZoomOpt_5"_s)->text(), u"  &30%"_s);
        EXPECT_FALSE(form.Item(u"mnuFileCloseBatch"_s)->isEnabled());
        EXPECT_EQ(form.windowTitle(), u"Pelmora"_s);
    }
    frmBatchStudio::setEngineFactory({});
    gApp.reset();
    gBatchLog.reset();
}

TEST_F(LoadedWindow, ClosingWithoutABatchReleasesTheEngineLastWhileItsControlsExist)
{
    showActive();
    EXPECT_TRUE(form->close());
    // The order is part of the contract: the engine goes last, after the objects that the form
    // releases before it.
    EXPECT_EQ(form->releaseLog(),
              (QStringList{u"CurrImage"_s, u"Preferences"_s, u"clsBatch"_s, u"mclsCurrPicInfo"_s, u"Splitter"_s,
                           u"PrintOptions"_s, u"mfrmBatchFileList"_s, u"mclsImageEditor"_s}));
    // Read from the shared log, since the form no longer has an engine at this point. The entry
    // records that the imaging controls still existed when the engine was released.
    EXPECT_EQ(log->last(), u"ReleaseEditor with controls"_s);
    EXPECT_EQ(form->clsImageEditor(), nullptr);
}

TEST_F(LoadedWindow, WhileTheInterfaceIsDisabledNoShortcutWorks)
{
    showActive();
    int opened = 0;
    QObject::connect(item("mnuFileOpenBatch"), &QAction::triggered, [&] { ++opened; });
    // Each Ctrl+O that works opens the open dialog, which is cancelled.
    const auto cancelOpen = [] {
        ModalScript::whenModal([](QWidget *dlg) {
            QTest::mouseClick(DialogDriver::child<QWidget>(dlg, "cmdCancel"), Qt::LeftButton);
        });
    };
    // Must be armed before the key press: the dialog is modal, so keyClick does not return until
    // something has closed it.
    cancelOpen();
    QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);

    showActive(); // the dialog had the focus
    form->setUIEnabled(false);
    EXPECT_FALSE(item("mnuFile")->isEnabled());
    // No cancel is armed, because no dialog may open. The unchanged count shows that disabling the
    // interface also disables the shortcut.
    QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    form->setUIEnabled(true);
    cancelOpen();
    QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 2);
}

TEST_F(LoadedWindow, CtrlSSavesOnlyWithUnsavedChangesAndAFreeInterface)
{
    showActive();
    int saves = 0;
    QObject::connect(item("mnuFileSaveImage"), &QAction::triggered, [&] { ++saves; });
    openBatchOf(3);
    // Set before setUIEnabled(true), so that this call already finds unsaved changes when the
    // state of the save command is checked.
    editor->dirty = true;
    form->setUIEnabled(true);
    EXPECT_TRUE(item("mnuFileSaveImage")->isEnabled());
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);

    form->setUIEnabled(false);
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);

    // An item inside a disabled sub-menu has no working shortcut either.
    form->setUIEnabled(true);
    int executes = 0;
    QObject::connect(item("mnuFileBatchExecuteOpt_0"), &QAction::triggered, [&] { ++executes; });
    // A null collection switches the batch commands off although the batch itself is still open
    // and the interface as a whole is enabled.
    form->EnableBatchUI(nullptr);
    QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(executes, 0);
}

TEST_F(LoadedWindow, WithABatchTheCounterAndNavigationFollowTheCurrentImage)
{
    openBatchOf(1);
    form->EnableBatchUI(&form->clsBatch()->Images());
    EXPECT_EQ(counter(), u"1 of 1"_s);
    // A single image has nowhere to go, so the four buttons stay disabled while the navigation
    // menu and the other batch commands become usable.
    for (const char *key : {"First", "Previous", "Next", "Last"})
        EXPECT_FALSE(form->Button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(item("mnuEditNavigate")->isEnabled());
    EXPECT_TRUE(item("mnuFileCloseBatch")->isEnabled());
    EXPECT_TRUE(item("mnuImageCompOpt_0")->isEnabled());
    EXPECT_TRUE(form->ctlBatchSettings()->SettingsEnabled());

    form->setClsBatch(nullptr);
    openBatchOf(3);
    // Moves only the collection; the window follows when UpdateNavigationControls reads it. The
    // second of three images has neighbours on both sides, so all four buttons must be enabled.
    form->clsBatch()->Images().SelectImage(2);
    form->UpdateNavigationControls(&form->clsBatch()->Images());
    EXPECT_EQ(counter(), u"2 of 3"_s);
    for (const char *key : {"First", "Previous", "Next", "Last"})
        EXPECT_TRUE(form->Button(QString::fromLatin1(key))->isEnabled()) << key;
}

TEST_F(LoadedWindow, TheBatchPopupShowsOnlyExecuteAndBackup)
{
    form->SetBatchPopupMode(true);
    QStringList shown;
    // The texts are collected in menu order, so the comparison checks the order of the two items
    // as well as their visibility.
    for (QAction *a : form->Menu(u"mnuFile"_s)->actions())
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{u"Batch &Execute"_s, u"Batch &Backup"_s}));
    // Leaving the mode does not simply show everything: the exit command returns, but
    // mnuFileSaveThumbNail stays hidden.
    form->SetBatchPopupMode(false);
    EXPECT_TRUE(item("mnuFileExit")->isVisible());
    EXPECT_FALSE(item("mnuFileSaveThumbNail")->isVisible());
}

TEST_F(LoadedWindow, TheErrorNoticeTakesThePicturesPlaceAndHasItsHelpMenu)
{
    showAt(900, 700);
    QWidget *document = form->findChild<QWidget *>(u"picDocument"_s);
    auto *notice = form->findChild<MsgLabelEx *>(u"mlbErrorLabel"_s);
    ASSERT_NE(notice, nullptr);

    form->ShowImageError(0); // nothing shown, nothing changes
    EXPECT_TRUE(notice->isHidden());
    EXPECT_FALSE(document->isHidden());

    form->ShowImageError(modSubMain::MakeAppErrNo(30, 5));
    EXPECT_TRUE(form->ErrorNoticeShown());
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(document->isHidden());
    EXPECT_TRUE(form->findChild<QScrollBar *>(u"HScroll1"_s)->isHidden());
    // The number is 0 because no batch is open and there is no current image.
    EXPECT_TRUE(notice->Caption().startsWith(u"Error while processing image #0\r\n"_s));
    EXPECT_FALSE(item("mnuFileSaveImageAs")->isEnabled());
    qint32 w = 0, h = 0;
    // The size comes back through w and h in the same pixels as the notice's own geometry. The
    // tolerance of 1 covers the halving of an odd difference.
    form->ViewportClientSize(w, h, 3);
    EXPECT_NEAR(notice->x(), (w - notice->width()) / 2, 1);
    EXPECT_NEAR(notice->y(), (h - notice->height()) / 2, 1);

    QMenu *errorMenu = form->Menu(u"mnuError"_s);
    QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_FALSE(errorMenu->isVisible());
    QTest::mouseClick(notice, Qt::RightButton);
    EXPECT_TRUE(errorMenu->isVisible());
    // An open popup takes mouse and keyboard input, so it is closed before the test continues.
    errorMenu->hide();

    form->ShowImageError(0);
    EXPECT_FALSE(form->ErrorNoticeShown());
    EXPECT_TRUE(notice->isHidden());
    EXPECT_FALSE(document->isHidden());
    EXPECT_TRUE(item("mnuFileSaveImageAs")->isEnabled());
    EXPECT_FALSE(item("mnuFileSaveImage")->isEnabled()); // no unsaved changes
}

// At 96 dpi a pixel is 15 twips: 60 twips are 4 px, 255 are 17 px, and 500 are 33.3, taken as 33
// px. The panel's width is read from the form, and the other expected values are derived from it.
TEST_F(LoadedWindow, LayoutAt96Dpi)
{
    showAt(1000, 700);
    QWidget *client = form->centralWidget();
    QWidget *viewport = form->findChild<QWidget *>(u"picViewPort"_s);
    QWidget *panel = form->ctlBatchSettings();
    auto *hbar = form->findChild<QScrollBar *>(u"HScroll1"_s);
    auto *vbar = form->findChild<QScrollBar *>(u"VScroll1"_s);
    QWidget *filler = form->findChild<QWidget *>(u"picScrollBarFiller"_s);
    // The panel at the right at the width the splitter gave it, the 4 px gap, the viewport the rest.
    const int pw = panel->width();
    EXPECT_GT(pw, 200);
    EXPECT_EQ(panel->geometry(), QRect(client->width() - pw, 0, pw, client->height()));
    EXPECT_EQ(viewport->geometry(), QRect(0, 0, client->width() - pw - 4, client->height()));
    // The bars lie inside the viewport less 60 twips (4 px), 255 twips (17 px) thick.
    const int hw = viewport->width() - 4 - 17, vh = viewport->height() - 4 - 17;
    // For a client 1000 px wide and a panel of 300, the viewport is 1000 - 300 - 4 = 696 wide and
    // hw is 696 - 4 - 17 = 675. The horizontal bar covers 0 to 674, the vertical bar starts at
    // 675, and the filler takes the 17 by 17 square where they would meet.
    EXPECT_EQ(hbar->geometry(), QRect(0, vh, hw, 17));
    EXPECT_EQ(vbar->geometry(), QRect(hw, 0, 17, vh));
    EXPECT_EQ(filler->geometry(), QRect(hw, vh, 17, 17));
    // The minimum width: the bar, 500 twips, the panel and the gap.
    EXPECT_EQ(form->minimumWidth(), 17 + 33 + pw + 4 + (form->width() - client->width()));

    // Hiding the panel also gives up the gap beside it, so the viewport gets the full client
    // width. The width is read without processing events, so the layout must be done inside this
    // call.
    form->ctlBatchSettings()->setHide(true);
    EXPECT_EQ(viewport->width(), client->width());
    EXPECT_FALSE(item("mnuViewBatchSettings")->isChecked());
}

// One row sets up an image and names the panel to read with the text it must show. The label
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct PanelCase {
    const char *label;
    // 0 means no error. A non-zero value turns the sizes, the savings, the loading time and the
    // dimensions into N/A but leaves the file name.
    qint32 imageError;
    // Counted in bits a second: 28800 is displayed as 28.8 Kb.
    qint32 modemSpeed;
    const char *panel;
    QString expected;
};

class PictureInfoTexts : public LoadedWindow, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(PictureInfoTexts, FillThePanel)
{
    const PanelCase &c = GetParam();
    openBatchOf(1);
    form->EnableBatchUI(&form->clsBatch()->Images());
    abiImage *image = form->clsBatch()->Images().Item(1);
    image->setImageError(c.imageError);
    // Sizes are in bytes and shown in units of 1024: 512000 is 500k and 46080 is 45k. The savings
    // are 500 - 45 = 455k, and 455 / 500 is 91%.
    image->setOrigFileSize(512000);
    image->setNewFileSize(46080);
    image->setIWidth(640);
    image->setIHeight(480);
    // The loading time uses the new size: 46080 * 8 = 368640 bits, at 28800 a second 12.8, shown
    // as 13 secs.
    gApp->clsOptions().Preferences()->setModemSpeedKBps(c.modemSpeed);
    // The panels are filled by this broadcast, so the image and the preference must have their
    // values first.
    editor->info->BroadCastInfo(*image, false);
    EXPECT_EQ(form->Panel(QString::fromLatin1(c.panel))->Text(), c.expected);
}

// The errored rows keep the same sizes as the others, so N/A can come only from the error. The
// spaces at the end belong to the expected texts, as does the missing one after the @ in the
// errored loading time.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureInfoTexts,
    ::testing::Values(PanelCase{"InputName", 0, 28800, "InFName", u"I  img1.jpg "_s},
                      PanelCase{"Unit", 0, 28800, "UOM", u"Pixels "_s},
                      PanelCase{"OldSize", 0, 28800, "OldFileSize", u"Old 500k "_s},
                      PanelCase{"NewSize", 0, 28800, "NewFileSize", u"New 45k "_s},
                      PanelCase{"Savings", 0, 28800, "Savings", u"Savings 455k (91%) "_s},
                      PanelCase{"LoadTime", 0, 28800, "LoadTime", u"Loads in 13 secs @ 28.8 Kb "_s},
                      PanelCase{"Dimensions", 0, 28800, "ImageSize", u"Size 640w x 480h "_s},
                      PanelCase{"ErroredOld", 3005, 28800, "OldFileSize", u"Old N/A "_s},
                      PanelCase{"ErroredNew", 3005, 28800, "NewFileSize", u"New N/A "_s},
                      PanelCase{"ErroredSavings", 3005, 28800, "Savings", u"Savings N/A "_s},
                      PanelCase{"ErroredLoadTimeHasNoSpaceAfterAt", 3005, 56000, "LoadTime",
                                u"Loads in N/A secs @56 Kb "_s},
                      PanelCase{"ErroredSize", 3005, 28800, "ImageSize", u"Size N/A w x N/A h "_s},
                      PanelCase{"ErroredKeepsItsName", 3005, 28800, "InFName", u"I  img1.jpg "_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(LoadedWindow, TheCaptionCountsComeFromTheBatchCounters)
{
    openBatchOf(1);
    form->UpdateCaptionCounts(false, false, true);
    EXPECT_EQ(form->windowTitle(), u"Pelmora     "_s); // one image shows no counts
    form->setClsBatch(nullptr);
    openBatchOf(6);
    form->UpdateCaptionCounts(false, false, true);
    // Images that were only added, never processed or saved, all count as unsaved, hence 6 there
    // and 0 in the other places.
    EXPECT_EQ(form->windowTitle(), u"Pelmora     Images: (0-Errored  6-Unsaved  0-Saved) -- ThumbNails: (0-Errored)"_s);
    // This formatter needs only the batch, not a window, and returns the bracketed part without
    // the title or the word before it.
    EXPECT_EQ(frmBatchStudio::FormatBatchCounts(*form->clsBatch(), false, true, false),
              u"(0-Errored  6-Unsaved  0-Saved)"_s);
}

TEST_F(LoadedWindow, TheSaveStatusFollowsTheImage)
{
    openBatchOf(2);
    form->EnableBatchUI(&form->clsBatch()->Images());
    abiImage *image = form->clsBatch()->Images().Item(1);
    // Besides the panel and the save commands, this call marks the batch as needing a backup,
    // which is checked at the end of this group.
    form->UpdateSaveStatus(*image, true, true);
    EXPECT_EQ(form->Panel(u"SaveStatus"_s)->Text(), u"Unsaved  "_s);
    EXPECT_FALSE(form->Panel(u"SaveStatus"_s)->HasPicture());
    EXPECT_TRUE(item("mnuFileSaveImage")->isEnabled());
    EXPECT_TRUE(form->clsBatch()->BackupPending());

    image->setImageError(3005);
    // The arguments are the same as before; only the image's error differs. The error outranks the
    // unsaved state, adds a picture to the panel and disables saving.
    form->UpdateSaveStatus(*image, true, true);
    EXPECT_EQ(form->Panel(u"SaveStatus"_s)->Text(), u"Errored  "_s);
    EXPECT_TRUE(form->Panel(u"SaveStatus"_s)->HasPicture());
    EXPECT_FALSE(item("mnuFileSaveImage")->isEnabled());
    EXPECT_FALSE(form->Button(u"SaveImage"_s)->isEnabled());
}

TEST_F(LoadedWindow, EveryPartCarriesItsHelpTopic)
{
    // A part that is not found yields a text whose toInt() is 0, so the comparison with its topic
    // fails instead of dereferencing null.
    const auto topic = [](const QObject *o) { return o ? o->property("HelpContextID") : QVariant(u"missing"_s); };
    EXPECT_EQ(topic(form).toInt(), 1000);
    EXPECT_EQ(topic(form->findChild<QScrollBar *>(u"VScroll1"_s)).toInt(), 1000);
    EXPECT_EQ(topic(form->SelectionCtl1()).toInt(), 1000);
    EXPECT_EQ(topic(form->ctlBatchSettings()).toInt(), 1003);
    EXPECT_EQ(topic(form->findChild<QToolBar *>(u"Toolbar1"_s)).toInt(), 4000);
    // A missing property also reads as 0, so the rows with 0 accept an item that never had a topic
    // set.
    const struct
    {
        const char *item;
        int id; // 0: none
    } items[] = {
        {"mnuFile", 2000}, {"mnuFileSaveImageAs", 20100}, {"mnuFileBatchExecuteOpt_0", 2004},
        {"mnuFileBatchExecuteOpt_1", 2004}, // a separator of a numbered array
        {"mnuImageRotate", 2333}, {"mnuImageRotateOpt_2", 2318}, {"mnuErrorOpt_0", 2181},
        {"mnuErrorOpt_6", 2185}, {"mnuErrorOpt_1", 0}, {"mnuViewZoomToFitOpt_2", 2208},
        {"mnuViewPortScrollActionOpt_1", 2329}, {"mnuHelpAbout", 2327}, {"mnuFileExit", 0},
    };
    for (const auto &c : items) {
        QAction *a = item(c.item);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->property("HelpContextID").toInt(), c.id) << c.item;
    }
}

// Relies on there being no help file at HelpFilePath() where the tests run. The request must then
// end in a message, with the mode not left switched on.
TEST_F(LoadedWindow, WhatsThisWithoutTheHelpFileNamesThePath)
{
    QString prompt;
    MessageBoxService::setHandler([&](const MsgBoxRequest &r) {
        prompt = r.prompt;
        return 1;
    });
    Q_EMIT form->ctlBatchSettings()->WhatsThisMode();
    // The handler refers to the local prompt, so it has to be removed before the test returns.
    MessageBoxService::setHandler({});
    EXPECT_EQ(prompt, u"Can't find help file. "_s + modSubMain::HelpFilePath());
    EXPECT_FALSE(form->WhatsThisActive());
}

} // namespace

namespace {

// A window with a batch of three images, none visited yet.
class WindowWithBatch : public LoadedWindow
{
protected:
    // The base comes first because it creates the form that receives the batch. EnableBatchUI
    // makes the commands usable, but no image becomes current until a test navigates.
    void SetUp() override
    {
        LoadedWindow::SetUp();
        openBatchOf(3);
        form->EnableBatchUI(&form->clsBatch()->Images());
    }
    abiImage *image(int n) const { return form->clsBatch()->Images().Item(qint16(n)); }
    // An error number that the window treats as a failed load: the image cannot be processed
    // further. The dispatch tests set it against a save error, after which processing is still
    // possible.
    static qint32 loadError() { return modSubMain::MakeAppErrNo(30, 5); }
};

TEST_F(WindowWithBatch, AFirstVisitProcessesTheImageFromItsInput)
{
    // The first argument selects the move: 0 the first image, 1 the previous, 2 the next, 3 the
    // last, and 5 the image whose number is the second argument. The other moves are given 0
    // there.
    form->NavigateTo(0, 0);
    ASSERT_EQ(form->CurrImage(), image(1));
    EXPECT_EQ(editor->ops, QStringList{u"EditAll"_s});
    EXPECT_FALSE(image(1)->FirstTime());
    EXPECT_EQ(image(1)->Initialized(), InitSucceeded);
    EXPECT_EQ(counter(), u"1 of 3"_s);
    EXPECT_FALSE(form->LoadingNewImage());

    // A move without a target, here and at number 7 of 3 below, leaves the current image as it
    // was.
    form->NavigateTo(1, 0); // nothing before the first
    EXPECT_EQ(form->CurrImage(), image(1));
    form->NavigateTo(2, 0);
    EXPECT_EQ(form->CurrImage(), image(2));
    EXPECT_EQ(counter(), u"2 of 3"_s);
    form->NavigateTo(5, 7); // beyond the count
    EXPECT_EQ(form->CurrImage(), image(2));

    // Another batch leaves no current image of the one that went.
    form->setClsBatch(std::make_unique<clsBatch>());
    EXPECT_EQ(form->CurrImage(), nullptr);
}

TEST_F(WindowWithBatch, ARevisitShowsTheSavedOutputWhileItExists)
{
    const QString output = QDir::tempPath() + u"/img1_out.jpg"_s;
    {
        // Only the file's existence matters, since the scripted engine never decodes it. The inner
        // block closes it before the navigation looks for it.
        QFile f(output);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    form->NavigateTo(0, 0);
    // Set after the first visit, so the image counts as seen and has an output. Moving away and
    // back is then a real revisit.
    image(1)->setOutputFName(output);
    form->NavigateTo(2, 0);
    editor->ops.clear();
    form->NavigateTo(1, 0);
    EXPECT_EQ(editor->ops, QStringList{u"LoadSavedImage"_s});

    // The file is looked for again on each return, so once it is gone the image is processed from
    // its input instead.
    QFile::remove(output);
    form->NavigateTo(2, 0);
    editor->ops.clear();
    form->NavigateTo(1, 0);
    EXPECT_EQ(editor->ops, QStringList{u"EditAll"_s});
}

TEST_F(WindowWithBatch, OnlyTheNextUnseenInputIsDecodedAheadOfTheMove)
{
    const auto input = [&](int n) { return image(n)->InputFName(form->clsBatch()->InputFolder()); };
    form->NavigateTo(0, 0);
    // On image 1 the next input, 2, is requested ahead; on image 2 it is 3. Going back to 1 adds
    // nothing because 2 was seen, and image 3 has no successor, so the list ends with two entries.
    EXPECT_EQ(editor->prefetched, QStringList{input(2)});
    form->NavigateTo(2, 0);
    form->NavigateTo(1, 0); // the image after the first was seen
    form->NavigateTo(3, 0); // nothing after the last
    EXPECT_EQ(editor->prefetched, (QStringList{input(2), input(3)}));
}

TEST_F(WindowWithBatch, AnImageThatFailedToLoadShowsItsErrorAndIsNotProcessedAgain)
{
    // The result that the scripted engine reports for its operations. The failure is stored in the
    // image, which is what later visits go by.
    editor->result = loadError();
    form->NavigateTo(0, 0);
    EXPECT_EQ(image(1)->ImageError(), loadError());
    EXPECT_EQ(image(1)->Initialized(), InitFailed);
    EXPECT_TRUE(form->ErrorNoticeShown());
    editor->result = 0;
    form->NavigateTo(2, 0);
    EXPECT_FALSE(form->ErrorNoticeShown());
    editor->ops.clear();
    form->NavigateTo(1, 0);
    // The engine would succeed now, yet it is asked only to broadcast the picture's information:
    // the stored error prevents another attempt.
    EXPECT_EQ(editor->ops, QStringList{u"BroadcastPictureInfo"_s});
    EXPECT_TRUE(form->ErrorNoticeShown());
    EXPECT_EQ(form->Panel(u"SaveStatus"_s)->Text(), u"Errored  "_s);
}

TEST_F(WindowWithBatch, ABusyEngineKeepsTheCurrentImage)
{
    form->NavigateTo(0, 0);
    editor->busy = true;
    QString prompt;
    MessageBoxService::setHandler([&](const MsgBoxRequest &r) {
        prompt = r.prompt;
        return 1;
    });
    // The handler is in place first, because this command reports the refusal in a message box.
    // The current image must not change.
    form->NavigateCommand(2, 0);
    MessageBoxService::setHandler({});
    EXPECT_EQ(prompt, u"You can't navigate while the program is busy."_s);
    EXPECT_EQ(form->CurrImage(), image(1));
}

// One change of settings applied to a visited image. The operations must match exactly and in
// order; an empty list means that the engine must not be called at all.
struct DispatchCase {
    const char *label;
    qint32 settingId;
    int error; // 0 none, 1 a load error, 2 a save error
    QStringList ops;
};

class Dispatcher : public WindowWithBatch, public ::testing::WithParamInterface<DispatchCase>
{
};

TEST_P(Dispatcher, RunsTheGroupsOperation)
{
    const DispatchCase &c = GetParam();
    form->NavigateTo(0, 0);
    abiImage *current = form->CurrImage();
    ASSERT_NE(current, nullptr);
    // The error is set after a successful visit, so only the handling of the change can be
    // affected by it.
    if (c.error == 1)
        current->setImageError(loadError());
    else if (c.error == 2)
        current->setImageError(modSubMain::MakeAppErrNo(44, 12));
    clsImageSettings changed;
    changed.setCompressSelLevel(2);
    // The opposite of the image's own value, so that the setting differs whatever the image
    // started with.
    changed.setMirror(!current->ImageSettings()->Mirror());
    editor->ops.clear();
    form->ApplySettingChange(changed, c.settingId);
    EXPECT_EQ(editor->ops, c.ops);
    // This id occurs with no error, a load error and a save error. The new level must reach the
    // image in all three, even when no compression is run.
    if (c.settingId == 5) {
        EXPECT_EQ(current->ImageSettings()->CompressSelLevel(), 2); // copied also when not processed
    }
    // Id 15 processes the image from its input again, whereas the other ids leave a load error
    // standing and its notice visible.
    if (c.error == 1 && c.settingId != 15) {
        EXPECT_TRUE(form->ErrorNoticeShown());
    }
}

// The pair to keep apart is id 5 with each error: after a load error the change is only copied and
// broadcast, while after a save error the compression runs as usual. Id 4 marks the thumbnail even
// after a load error.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatcher,
    ::testing::Values(DispatchCase{"UndoReprocesses", 0, 0, {u"EditAll"_s}},
                      DispatchCase{"CropWithoutCropIsManual", 2, 0, {u"EditCropResizeManual"_s}},
                      DispatchCase{"Thumbnail", 4, 0, {u"MarkThumbnailEdited"_s}},
                      DispatchCase{"Compression", 5, 0, {u"EditCompression"_s}},
                      DispatchCase{"Mirror", 6, 0, {u"EditMirror"_s}},
                      DispatchCase{"Rotation", 7, 0, {u"EditRotation"_s}},
                      DispatchCase{"Progressive", 9, 0, {u"MarkEdited"_s}},
                      DispatchCase{"Colour", 13, 0, {u"EditColor"_s}},
                      DispatchCase{"UnusedId", 14, 0, {}},
                      DispatchCase{"LoadErrorCompressionOnlyCopies", 5, 1, {u"BroadcastPictureInfo"_s}},
                      DispatchCase{"LoadErrorThumbnailStillMarks", 4, 1,
                                   {u"MarkThumbnailEdited"_s, u"BroadcastPictureInfo"_s}},
                      DispatchCase{"LoadErrorDefaultsReprocess", 15, 1, {u"EditAll"_s}},
                      DispatchCase{"SaveErrorReprocesses", 5, 2, {u"EditCompression"_s}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(LoadedWindow, NoCurrentImageNoChange)
{
    clsImageSettings settings;
    // Id 15 is the one that is processed even after a load error, so it shows best that nothing
    // happens without a current image.
    form->ApplySettingChange(settings, 15);
    EXPECT_TRUE(editor->ops.isEmpty());
}

} // namespace

namespace {

class PresetsMessage : public WindowWithBatch
{
protected:
    // Plays the panel's part: it emits the signal and returns the flag, which the window can clear
    // through the reference. The result stays true unless the window takes over the work. Prompts
    // and styles are appended, so a second call adds its entries at index 1.
    bool raise(const QString &caption, QStringList &prompts, QList<qint32> &styles)
    {
        MessageBoxService::setHandler([&](const MsgBoxRequest &r) {
            prompts << r.prompt;
            styles << r.style;
            return qint32(MsgBox::vbNo);
        });
        bool execute = true;
        Q_EMIT form->ctlBatchSettings()->SettingValuesChangedMsg(caption, execute);
        MessageBoxService::setHandler({});
        return execute;
    }
};

TEST_F(PresetsMessage, IsNotShownOnTheFirstImage)
{
    // There are no earlier images to re-execute, so the window stays silent and leaves the
    // defaults to the panel.
    form->NavigateTo(0, 0);
    QStringList prompts;
    QList<qint32> styles;
    EXPECT_TRUE(raise(u"Default Batch Presets"_s, prompts, styles));
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(PresetsMessage, AsksInTheAutomaticModeAndOnlyTellsInTheManualMode)
{
    // Goes straight to image 2, so there is one previous image to ask about.
    form->NavigateTo(5, 2);
    QStringList prompts;
    QList<qint32> styles;
    EXPECT_TRUE(raise(u"Default Batch Presets"_s, prompts, styles)); // No: the defaults go to this image
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith(u"You made changes to the 'Batch Presets'."_s));
    EXPECT_TRUE(prompts[0].endsWith(u"\r\n\r\nDo you want to automatically re-execute the previous images?"_s));
    // The help button's bit is removed from both sides, so the check holds with or without that
    // button.
    EXPECT_EQ(styles[0] & ~MsgBox::vbMsgBoxHelpButton, 16692 & ~MsgBox::vbMsgBoxHelpButton);

    form->clsBatch()->BatchOutputSettings().setOutFolderSaveMode(ManualSave_ops);
    EXPECT_TRUE(raise(QString(), prompts, styles));
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[1].endsWith(u"must re-execute the previous images to applied the changes to them."_s));
    EXPECT_EQ(styles[1] & ~MsgBox::vbMsgBoxHelpButton, 16432 & ~MsgBox::vbMsgBoxHelpButton);
}

TEST_F(PresetsMessage, YesReExecutesThePreviousImagesAndLeavesTheCurrentOne)
{
    form->NavigateTo(5, 3);
    editor->ops.clear();
    // Supplies a single answer; the count checked below shows that no second question came up
    // during the run.
    MessageBoxAnswers answers({MsgBox::vbYes});
    bool execute = true;
    Q_EMIT form->ctlBatchSettings()->SettingValuesChangedMsg(u"Default Batch Presets"_s, execute);
    EXPECT_FALSE(execute) << "the panel does not apply the defaults to the current image as well";
    ASSERT_EQ(answers.count(), 1);
    // From image 3 the previous ones are 1 and 2, hence two saves. The run has to return to image
    // 3 and enable the interface again.
    EXPECT_EQ(editor->ops.count(u"SaveImage"_s), 2) << qPrintable(editor->ops.join(u' '));
    EXPECT_EQ(form->CurrImage(), image(3));
    EXPECT_TRUE(form->UIEnabled());
}

TEST_F(WindowWithBatch, APeekOnAnImageWithAnErrorDoesNothing)
{
    form->NavigateTo(0, 0);
    editor->ops.clear();
    // This first peek shows that the panel's signal reaches the engine, so the empty list after
    // the error is a refusal and not a missing connection.
    Q_EMIT form->ctlBatchSettings()->Peek(1, true);
    EXPECT_EQ(editor->ops, QStringList{u"PeekCompression"_s});
    form->CurrImage()->setImageError(loadError());
    editor->ops.clear();
    Q_EMIT form->ctlBatchSettings()->Peek(0, true);
    EXPECT_TRUE(editor->ops.isEmpty());
}

TEST_F(LoadedWindow, EveryPixelOfALargePictureCanBeScrolledIntoView)
{
    showInView(5000, 4000);
    auto *hbar = form->findChild<QScrollBar *>(u"HScroll1"_s);
    auto *vbar = form->findChild<QScrollBar *>(u"VScroll1"_s);
    QWidget *document = form->findChild<QWidget *>(u"picDocument"_s);
    QWidget *picture = form->findChild<QWidget *>(u"DynaPic1"_s);
    qint32 w = 0, h = 0;
    form->ViewportClientSize(w, h, 3);
    // A picture larger than the view starts at the top-left; the far corner lies within the bars' range.
    const int farX = picture->geometry().right() + 1 - w;
    const int farY = picture->geometry().bottom() + 1 - h;
    // 32767 / 15 is 2184 px, the furthest that a signed 16-bit number of twips can reach. The
    // picture is large enough for the scroll position to lie beyond that.
    EXPECT_GT(farX, 32767 / 15);
    EXPECT_LE(farX, hbar->maximum());
    EXPECT_LE(farY, vbar->maximum());
    // farX is the picture's right edge less the view's width; right() is the last pixel, hence the
    // + 1. With the picture at 0 and a view 640 wide it is 5000 - 640 = 4360, which brings the
    // last column to the view's edge.
    hbar->setValue(farX);
    vbar->setValue(farY);
    EXPECT_EQ(document->pos(), QPoint(-farX, -farY));

    // Scrolled out of sight, the next centring brings 600 twips (40 px) back.
    hbar->setValue(hbar->maximum());
    form->CenterImage();
    // The document's position is negative once scrolled, so adding it turns the picture's edge
    // into a position within the view.
    EXPECT_NEAR(picture->geometry().right() + 1 + document->x(), 40, 8);
}

TEST_F(LoadedWindow, TheCornerBetweenTheBarsJumpsToTheFarCornerAndBack)
{
    showInView(3000, 2000);
    auto *hbar = form->findChild<QScrollBar *>(u"HScroll1"_s);
    auto *vbar = form->findChild<QScrollBar *>(u"VScroll1"_s);
    QWidget *filler = form->findChild<QWidget *>(u"picScrollBarFiller"_s);
    QWidget *document = form->findChild<QWidget *>(u"picDocument"_s);
    QTest::mouseDClick(filler, Qt::LeftButton);
    EXPECT_EQ(hbar->value(), 0); // nothing without a batch

    openBatchOf(1);
    // From the start position the first double click goes to both maxima; the next one, made at
    // the far corner, returns to the origin.
    QTest::mouseDClick(filler, Qt::LeftButton);
    EXPECT_EQ(hbar->value(), hbar->maximum());
    EXPECT_EQ(vbar->value(), vbar->maximum());
    EXPECT_EQ(document->pos(), QPoint(-hbar->maximum(), -vbar->maximum()));
    QTest::mouseDClick(filler, Qt::LeftButton);
    EXPECT_EQ(document->pos(), QPoint(0, 0));
}

TEST_F(LoadedWindow, TheDocumentsMouseAndTheBarsFocus)
{
    showActive();
    auto *hbar = form->findChild<QScrollBar *>(u"HScroll1"_s);
    QWidget *viewport = form->findChild<QWidget *>(u"picViewPort"_s);
    QWidget *document = form->findChild<QWidget *>(u"picDocument"_s);
    // Lets the viewport hold the focus, so that the hand-over from the bar can be observed. The
    // events are processed before the check in case the change is delivered later.
    viewport->setFocusPolicy(Qt::StrongFocus);
    hbar->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), viewport); // the bars never keep it

    form->SelectionCtl1()->setCtlVisible(false);
    document->show();
    // Without the picture view the document is given a size that contains both the press at 10, 10
    // and the release at 40, 40.
    document->resize(300, 300);
    QTest::mousePress(document, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(form->LeftButtonDown());
    QTest::mouseRelease(document, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(form->LeftButtonDown());

    QMenu *menu = form->Menu(u"mnuViewPortScrollAction"_s);
    QTest::mousePress(document, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(LoadedWindow, TheEndOfCropModeReleasesTheResizeButton)
{
    QAction *resize = form->Button(u"Resize"_s);
    // A failed or abandoned crop must release the button just like a completed one. It is checked
    // again in each pass because the first pass released it.
    for (bool success : {true, false}) {
        resize->setChecked(true);
        Q_EMIT editor->EndCroppingAndResizingComplete(success);
        EXPECT_FALSE(resize->isChecked());
    }
}

} // namespace

namespace {

TEST_F(LoadedWindow, TheZoomResultChecksTheMenuAndCaptionsTheButton)
{
    EXPECT_TRUE(item("mnuViewZoomActualSize")->isChecked()); // the default zoom
    EXPECT_EQ(form->findChild<ToggleButton *>(u"tglZoom"_s)->Caption(), u"100%"_s);
    // 0.125 is exact in binary, so the percentage is a true half, 12.5. It matches none of the
    // menu's steps, and the check on the actual size stays where it was.
    Q_EMIT editor->ZoomResult(0.125f, true);
    EXPECT_EQ(form->findChild<ToggleButton *>(u"tglZoom"_s)->Caption(), u"12%"_s); // halves to even
    EXPECT_TRUE(item("mnuViewZoomActualSize")->isChecked());
    EXPECT_FALSE(item("mnuViewZoomOpt_12")->isChecked());
    EXPECT_EQ(item("mnuViewZoomToFitOpt_1")->text(), u"&ZoomToFit"_s);
}

} // namespace

namespace {

TEST_F(LoadedWindow, TheSplitterBarIsDraggedThroughTheWindowsOwnMouseEvents)
{
    showAt(1000, 700);
    QWidget *client = form->centralWidget();
    QWidget *viewport = form->findChild<QWidget *>(u"picViewPort"_s);
    QWidget *panel = form->ctlBatchSettings();
    const int before = panel->width();
    // right() is the viewport's last pixel and the gap is the next 4, so + 3 lies inside it, on
    // the client itself rather than on a child.
    const QPoint gap(viewport->geometry().right() + 3, client->height() / 2);
    QTest::mousePress(client, Qt::LeftButton, {}, gap);
    const QPoint to = gap + QPoint(60, 0);
    // A move has no button of its own; the left one is passed as still held, which makes this a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), client->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(client, &move);
    QTest::mouseRelease(client, Qt::LeftButton, {}, to);
    EXPECT_NEAR(panel->width(), before - 60, 2);
    // One step past the last pixel plus the 4 px gap gives 5, so the viewport, the gap and the
    // panel still fill the client exactly after the drag.
    EXPECT_EQ(viewport->geometry().right() + 5, panel->x());
    EXPECT_EQ(panel->geometry().right(), client->width() - 1);
}

} // namespace
