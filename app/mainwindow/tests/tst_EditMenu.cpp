// The Edit menu, the error notice's menu, the compression launcher, the file-name panel, Batch
// Results and Exit.
#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/batch/BatchWindows.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/model/abiImageSettings.h"
#include "miscctls/MsgLabelEx.h"
#include "miscctls/ToggleButton.h"
#include "picctls/SelectionRect.h"
#include "testsupport/Eventually.h"
#include "testsupport/MessageBoxAnswers.h"
#include "app/mainwindow/tests/WindowFixture.h"

using namespace Qt::StringLiterals;

namespace {

using EditMenu = CommandWindow;

// One expected row of a menu. A separator has the caption "-", and an empty shortcut means that
// the item must have none.
struct MenuRow
{
    const char *name;
    const char *caption;
    const char *shortcut;
};

// The menu's items in order, by name, caption and shortcut.
void expectMenu(const frmBatchStudio &form, const char *menu, const std::vector<MenuRow> &rows)
{
    const QList<QAction *> items = form.Menu(QString::fromLatin1(menu))->actions();
    // The helper indexes the items by row, so a differing count has to stop it here. The assertion
    // leaves this helper and not the test, which goes on to its next menu; the menu's name in the
    // message tells which one failed.
    ASSERT_EQ(items.size(), qsizetype(rows.size())) << menu;
    for (size_t i = 0; i < rows.size(); ++i) {
        QAction *a = items[qsizetype(i)];
        EXPECT_EQ(a->objectName(), QString::fromLatin1(rows[i].name));
        // A separator is compared as "-" whatever text its action holds, so a plain item captioned
        // "-" would pass too, while a separator where a command is expected fails.
        EXPECT_EQ(a->isSeparator() ? u"-"_s : a->text(), QString::fromLatin1(rows[i].caption)) << rows[i].name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(rows[i].shortcut))) << rows[i].name;
    }
}

TEST_F(EditMenu, TheEditAndPopUpMenusHoldTheirItems)
{
    expectMenu(*form, "mnuEdit",
               {{"mnuEditUndoUnsaved", "&Undo", ""},
                {"sepEdit0", "-", ""},
                {"mnuEditCopy", "&Copy To Clipboard", "Ctrl+C"},
                {"mnuEditCrop", "C&rop Selection", ""},
                {"sepEdit1", "-", ""},
                {"mnuEditSelectAll", "Select &All", ""},
                {"mnuEditDeselect", "&Deselect", ""},
                {"sepEdit2", "-", ""},
                {"mnuEditNavigate", "&Navigate", ""},
                {"sepEdit3", "-", ""},
                {"mnuEditFind", "&Find", ""}});
    expectMenu(*form, "mnuEditNavigate",
               {{"mnuEditNavigateTo_0", "&First", ""},
                {"mnuEditNavigateTo_1", "&Previous", ""},
                {"mnuEditNavigateTo_2", "&Next", ""},
                {"mnuEditNavigateTo_3", "&Last", ""}});
    expectMenu(*form, "mnuError",
               {{"mnuErrorOpt_0", "Help", ""},
                {"mnuErrorOpt_1", "-", ""},
                {"mnuErrorOpt_2", "Undo", ""},
                {"mnuErrorOpt_3", "Defaults", ""},
                {"mnuErrorOpt_4", "Refresh", ""},
                {"mnuErrorOpt_5", "-", ""},
                {"mnuErrorOpt_6", "Restore Original Image", ""}});
    expectMenu(*form, "mnuToolBar", {{"mnuToolBarHelp", "Help", ""}});
    // The doubled ampersand in the keyboard item is Qt's way to write a literal one, and text()
    // returns it as written, mnemonic marks included.
    expectMenu(*form, "mnuHelp",
               {{"mnuHelpHelp", "&Help...", ""},
                {"mnuHelpOnHelp", "Help &on Help", "F2"},
                {"mnuHelpGettingStarted", "Help &Getting Started", ""},
                {"mnuHelpKeyboard", "&Keyboard && Mouse", ""},
                {"mnuHelpFAQ", "&Frequently Asked Questions", ""},
                {"sepHelp0", "-", ""},
                {"mnuHelpSupport", "&Support", ""},
                {"sepHelp1", "-", ""},
                {"mnuHelpAbout", "About Pelmora...", ""}});
    EXPECT_EQ(form->Item(u"mnuFileExit"_s)->shortcut(), QKeySequence(u"Ctrl+Q"_s));
    auto *zoom = child<ToggleButton>("tglZoom");
    EXPECT_EQ(zoom->Caption(), u"100%"_s);
    EXPECT_EQ(zoom->toolTip(), u"Zoom Menu"_s);
}

// The state of the selection rectangle before the menu opens: not touched, active but without an
// area, or active with an area.
enum Band { NoBand, BandShown, BandSelected };

// One row of the enabling table. The label becomes part of the test's name, so it must be unique
// and hold no spaces or punctuation. An error of 0 means an image without one; the four flags are
// the states expected once the menu is open.
struct EnablingCase
{
    const char *label;
    qint32 error;
    Band band;
    bool copy, crop, selectAll, deselect;
};

class EditMenuEnabling : public CommandWindow, public ::testing::WithParamInterface<EnablingCase>
{
};

TEST_P(EditMenuEnabling, FollowsTheImageAndTheSelection)
{
    const EnablingCase &c = GetParam();
    openThree();
    showActive();
    showLargePicture();
    // The error goes straight onto the image, without ShowImageError, so the menu has to find it
    // there by itself.
    form->CurrImage()->setImageError(c.error);
    auto *band = child<SelectionRect>("SelectionRect1");
    if (c.band != NoBand) {
        // Both rectangle states start from a real selection. For BandShown, activating the
        // rectangle again then drops the area, which leaves it active with nothing selected.
        ASSERT_TRUE(band->SelectTarget());
        if (c.band == BandShown)
            band->setActive(true); // still shown, its area cleared
        // Checks the preparation, not the menu: without it a rectangle in the wrong state could
        // make the expectations below pass or fail for another reason.
        ASSERT_EQ(band->Selected(), c.band == BandSelected);
    }
    QMenu *edit = form->Menu(u"mnuEdit"_s);
    // popup() returns at once, where exec() would wait for the menu to close. The states are read
    // while the menu is open, because opening it is what has to bring them up to date.
    edit->popup(QPoint(10, 10));
    const auto on = [&](const char *item) { return form->Item(QString::fromLatin1(item))->isEnabled(); };
    EXPECT_EQ(on("mnuEditCopy"), c.copy);
    EXPECT_EQ(on("mnuEditCrop"), c.crop);
    EXPECT_EQ(on("mnuEditSelectAll"), c.selectAll);
    EXPECT_EQ(on("mnuEditDeselect"), c.deselect);
    edit->close();
}

// Two errors, both non-zero, with opposite effects in the table below: the first turns the four
// items off and the second leaves them as they are without an error. A plain test for a non-zero
// error would therefore fail the last case.
const qint32 loadError = modSubMain::MakeAppErrNo(30, 5);
const qint32 diskFull = modSubMain::MakeAppErrNo(44, 12);

// The flags stand for Copy, Crop, Select All and Deselect, in that order. Copy is on without a
// rectangle, since it then takes the whole picture, but off with an empty one; Select All and
// Deselect stay on for the empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditMenuEnabling,
    ::testing::Values(EnablingCase{"NoRectangleCopiesTheWholePicture", 0, NoBand, true, false, true, false},
                      EnablingCase{"ASelectionCanBeCopiedAndCropped", 0, BandSelected, true, true, true, true},
                      EnablingCase{"AnEmptyRectangleCopiesNothing", 0, BandShown, false, false, true, true},
                      EnablingCase{"AnErroredImageBlocksThemAll", loadError, BandSelected, false, false, false, false},
                      EnablingCase{"ASavingErrorBlocksNothing", diskFull, BandSelected, true, true, true, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(EditMenu, WithoutABatchTheItemsKeepTheirStates)
{
    // Turned on by hand, so that an opening which set the states without a batch to ask would show
    // up as a change.
    form->Item(u"mnuEditCopy"_s)->setEnabled(true);
    QMenu *edit = form->Menu(u"mnuEdit"_s);
    edit->popup(QPoint(10, 10));
    EXPECT_TRUE(form->Item(u"mnuEditCopy"_s)->isEnabled());
    edit->close();
}

TEST_F(EditMenu, CopyTakesTheSelectionOrTheWholePictureAndEndsTheSelectionMode)
{
    openThree();
    showActive();
    showLargePicture();
    form->Item(u"mnuEditCopy"_s)->trigger();
    // Stops the test when nothing was copied, since the next line reads the optional's value.
    ASSERT_TRUE(editor->copied);
    EXPECT_EQ(*editor->copied, (PicRect{-1, -1, -1, -1})); // the whole picture

    auto *band = child<SelectionRect>("SelectionRect1");
    band->setActive(true);
    ASSERT_TRUE(band->SelectTarget());
    PicRect area;
    PicMargins margins;
    // The area has to be read before the copy, because the copy ends the selection mode.
    ASSERT_TRUE(band->GetSelection(area, margins));
    form->Item(u"mnuEditCopy"_s)->trigger();
    // The editor still holds the four -1 values of the first copy, so a match with the selected
    // area also proves that the second command reached it.
    EXPECT_EQ(*editor->copied, area);
    EXPECT_FALSE(band->Active());
}

TEST_F(EditMenu, CtrlCOnAnImageThatCannotBeProcessedCopiesNothing)
{
    clsBatch &batch = openThree();
    showActive();
    showLargePicture(); // what the display still holds from the image shown before
    abiImage *broken = batch.Images().Item(2);
    broken->setFirstTime(false);
    broken->setImageError(modSubMain::MakeAppErrNo(30, 2));
    form->NavigateTo(2, 0);
    ASSERT_TRUE(form->ErrorNoticeShown());
    // The key runs the command without the menu being opened, so the update made on opening cannot
    // be what holds the copy back.
    QTest::keyClick(form, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(editor->copied) << "the picture of another image";
}

TEST_F(EditMenu, NavigateIgnoresASecondRequestWhileOneRuns)
{
    openThree();
    shell.dirty = true;
    editor->dirty = true;
    int inside = 0;
    // The changed image has to be saved before the move, so this hook runs while the first request
    // is still under way. Had the inner request for the last image been honoured, it could save
    // once more or end on image 3; one save and image 2 show that it was dropped.
    shell.onSave = [&](abiImage &) {
        ++inside;
        form->Item(u"mnuEditNavigateTo_3"_s)->trigger();
    };
    form->Item(u"mnuEditNavigateTo_2"_s)->trigger();
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(form->CurrImage(), image(2));
    // With nothing left to save, the moves below do not enter the hook and its nested request.
    // They also show that the block ends with the first request.
    shell.dirty = false;
    form->Item(u"mnuEditNavigateTo_3"_s)->trigger();
    EXPECT_EQ(form->CurrImage(), image(3));
    form->Item(u"mnuEditNavigateTo_0"_s)->trigger();
    EXPECT_EQ(form->CurrImage(), image(1));
}

TEST_F(EditMenu, TheErrorMenusItemsRunTheirCommands)
{
    openThree();
    form->ctlBatchSettings()->setEnableApplyAndCancel(true); // the panel has changes to undo
    // Options 1 and 5 are separators and are left out; option 0 is Help, which has no counterpart
    // item here and is checked by its result further down.
    const struct
    {
        const char *option;
        const char *item;
    } cases[] = {{"mnuErrorOpt_2", "mnuEditUndoUnsaved"},
                 {"mnuErrorOpt_3", "mnuImageResetDefaults"},
                 {"mnuErrorOpt_4", "mnuViewRefresh"},
                 {"mnuErrorOpt_6", "mnuFileRestoreOriginal"}};
    for (const auto &c : cases) {
        // The counter is made anew for each row and before the trigger, so 1 means that this
        // option ran its command once.
        const auto runs = countTriggers(c.item);
        form->Item(QString::fromLatin1(c.option))->trigger();
        EXPECT_EQ(runs(), 1) << c.option;
    }

    // Help: the topic of the notice, which has the focus.
    showActive();
    form->ShowImageError(loadError);
    auto *notice = child<MsgLabelEx>("mlbErrorLabel");
    ASSERT_EQ(QApplication::focusWidget(), notice);
    // Help takes its topic from the widget with the focus; a number set here by hand shows that it
    // came from the notice.
    notice->setProperty("HelpContextID", 1234);
    form->Item(u"mnuErrorOpt_0"_s)->trigger();
    ASSERT_TRUE(help());
    EXPECT_EQ(help()->contextId, 1234);

    // Its Undo follows the Edit menu's.
    for (bool undo : {false, true}) {
        // The state is set before the click, as the notice's menu takes it over on opening. Off
        // and then on are both tried, so a fixed state cannot pass.
        form->Item(u"mnuEditUndoUnsaved"_s)->setEnabled(undo);
        QTest::mouseClick(notice, Qt::RightButton);
        EXPECT_EQ(form->Item(u"mnuErrorOpt_2"_s)->isEnabled(), undo);
        form->Menu(u"mnuError"_s)->close();
    }
}

TEST_F(EditMenu, TwoRequestsBeforeTheTickOpenTheCompressionDialogOnce)
{
    openThree();
    showActive();
    auto *timer = child<QTimer>("tmrSideBySideLauncher");
    bool timerStopped = false;
    editor->onCompressForm = [&] {
        // Read while the dialog is up: a timer still running then could fire again and open a
        // second one.
        timerStopped = !timer->isActive();
        // The dialog's OK: no compression for this image.
        form->CurrImage()->ImageSettings()->setCompress(false);
        form->CurrImage()->ImageSettings()->setCompressSubSample(2);
    };
    // Drops what showing the image has noted, so that the list holds the work of the two requests
    // alone.
    editor->ops.clear();
    form->Item(u"mnuImageCompSideBySide"_s)->trigger();
    // The second request comes from the tool bar while the first still waits for the timer. Both
    // must end in the same single launch, and the button must not stay pressed.
    click("Compress");
    EXPECT_FALSE(form->Button(u"Compress"_s)->isChecked());
    EXPECT_TRUE(editor->ops.isEmpty()); // not before the command has returned
    ASSERT_TRUE(Eventually::fired(timer));
    EXPECT_EQ(editor->ops.count(u"ShowCompressForm"_s), 1);
    EXPECT_TRUE(timerStopped);
    // The dialog changed the settings, not the menus, so these marks show that the menus were read
    // again afterwards: no compression marks option 4 in place of option 1, and sub-sampling 2
    // marks the option ending in 2.
    EXPECT_TRUE(form->Item(u"mnuImageCompOpt_4"_s)->isChecked());
    EXPECT_FALSE(form->Item(u"mnuImageCompOpt_1"_s)->isChecked());
    EXPECT_TRUE(form->Item(u"mnuImageCompSubSampleOpt_2"_s)->isChecked());

    // A failing dialog leaves its error in the notice; a good one takes the notice away.
    editor->result = loadError;
    form->Item(u"mnuImageCompSideBySide"_s)->trigger();
    ASSERT_TRUE(Eventually::fired(timer));
    EXPECT_TRUE(form->ErrorNoticeShown());
    EXPECT_FALSE(form->Item(u"mnuImageCompSideBySide"_s)->isEnabled());
    editor->result = 0;
    // The menu item is off under the notice and a disabled action ignores trigger(), so the timer
    // is started directly.
    timer->start();
    ASSERT_TRUE(Eventually::fired(timer));
    EXPECT_FALSE(form->ErrorNoticeShown());
}

// As the Rotate button: the Compress button is not among the commands the notice takes away.
TEST_F(EditMenu, UnderTheNoticeTheCompressButtonStillOpensTheDialog)
{
    openThree();
    showActive();
    auto *timer = child<QTimer>("tmrSideBySideLauncher");
    editor->result = loadError;
    form->Item(u"mnuImageCompSideBySide"_s)->trigger();
    ASSERT_TRUE(Eventually::fired(timer));
    ASSERT_TRUE(form->ErrorNoticeShown());
    editor->result = 0;
    // The failed attempt has noted a ShowCompressForm too; without clearing it the count below
    // would be 2.
    editor->ops.clear();
    EXPECT_TRUE(form->Button(u"Compress"_s)->isEnabled());
    click("Compress");
    ASSERT_TRUE(Eventually::fired(timer));
    EXPECT_EQ(editor->ops.count(u"ShowCompressForm"_s), 1);
    EXPECT_FALSE(form->ErrorNoticeShown());
    EXPECT_FALSE(form->Button(u"Compress"_s)->isChecked());
}

TEST_F(EditMenu, ADoubleClickOnTheFileNamePanelSwitchesTheName)
{
    openThree();
    showActive();
    StatusPanel *name = form->Panel(u"InFName"_s);
    // A double click on a neighbouring panel must change nothing. This also confirms that the
    // input name is the starting choice, on which the two switches below rely.
    QTest::mouseDClick(form->Panel(u"SaveStatus"_s), Qt::LeftButton);
    EXPECT_EQ(prefs->StatusbarFnameOpt(), ShowInputFname_dfc);

    QTest::mouseDClick(name, Qt::LeftButton);
    EXPECT_EQ(prefs->StatusbarFnameOpt(), ShowOutputFname_dfc);
    EXPECT_EQ(name->toolTip(), u"Output Filename (Dbl-Click for Input Name)"_s);
    EXPECT_TRUE(name->Text().startsWith(u"O  "_s));
    QTest::mouseDClick(name, Qt::LeftButton);
    EXPECT_EQ(prefs->StatusbarFnameOpt(), ShowInputFname_dfc);
    EXPECT_EQ(name->toolTip(), u"Input Filename (Dbl-Click for Output Name)"_s);
    EXPECT_EQ(name->Text(), u"I  a.jpg "_s);
}

TEST_F(EditMenu, TheOutputNameRefreshAsksNothingWhenTheOutputFolderIsGone)
{
    clsBatch &batch = openThree();
    showActive();
    batch.BatchOutputSettings().setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
    batch.setOutPutFolder(home + u"gone/"_s);
    // In place before the double click, because the switch itself already works out the output
    // name and could ask.
    MessageBoxAnswers boxes;
    StatusPanel *name = form->Panel(u"InFName"_s);
    QTest::mouseDClick(name, Qt::LeftButton);
    ASSERT_EQ(prefs->StatusbarFnameOpt(), ShowOutputFname_dfc);
    ASSERT_NE(editor->info, nullptr);
    editor->info->BroadCastInfo(*image(1), false);
    // The title is read only when there was a box, since last() needs one.
    EXPECT_EQ(boxes.count(), 0) << qPrintable(boxes.count() ? boxes.last().title : QString());
    EXPECT_EQ(name->Text(), u"N/A "_s);
    EXPECT_TRUE(image(1)->OutputFNameRaw().isEmpty()) << "a refresh stores no name";

    // The same refresh with an existing folder gives the name again, so the N/A shown before was
    // not kept.
    batch.setOutPutFolder(out());
    editor->info->BroadCastInfo(*image(1), false);
    EXPECT_EQ(name->Text(), u"O  a.jpg "_s);
}

TEST_F(EditMenu, EditingAnotherImageFromTheBatchListSavesTheChangedOneFirst)
{
    clsBatch &batch = openThree();
    showActive();
    form->Item(u"mnuViewBatchFileList"_s)->trigger();
    frmBatchFileList *list = form->BatchFileList();
    ASSERT_NE(list, nullptr);
    // Rows count from 0 and images from 1, so row 2 is the third image. The selection is replaced,
    // not extended, which leaves the command exactly one row to work on.
    const auto editRow = [&](int row) {
        list->ListView1->selectionModel()->select(list->ListView1->model()->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->mnuImageEdit->trigger();
    };
    // The automatic mode writes the changed image before it moves.
    shell.dirty = true;
    shell.calls.clear();
    editRow(2);
    // The part after the comma is empty for this save, while a batch run's saves are noted with
    // "batch" there.
    EXPECT_EQ(shell.calls.filter(u"SaveImage("_s), QStringList{u"SaveImage(1,)"_s});
    EXPECT_EQ(form->CurrImage(), image(3));

    // The manual mode asks; Cancel keeps the image.
    batch.BatchOutputSettings().setOutFolderSaveMode(ManualSave_ops);
    // Set again so that the second move starts from a changed image as well.
    shell.dirty = true;
    shell.calls.clear();
    MessageBoxAnswers boxes({MsgBox::vbCancel});
    editRow(0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Unsaved Image"_s);
    // Row 0 would have led to the first image, so staying on the third shows that the move was
    // given up.
    EXPECT_EQ(form->CurrImage(), image(3));
    list->close();
}

TEST_F(EditMenu, BatchResultsCountAChangedCurrentImageAsUnsaved)
{
    clsBatch &batch = openThree();
    markSaved(batch, 1, false, out());
    image(1)->setNewFileSize(3000);
    std::optional<BatchResults> shown;
    // The hook takes the place of the window and holds a reference to a local variable. It is set
    // on BatchWindows and not on this form, so it must be taken back before the test ends, as the
    // last line does.
    BatchWindows::setResultsWindow([&](const BatchResults &r) { shown = r; });
    form->Item(u"mnuViewBatchInformation"_s)->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->SavedCnt, 1);
    editor->dirty = true;
    form->Item(u"mnuViewBatchInformation"_s)->trigger();
    // The count is made anew at each request: the changed current image moves from saved to
    // unsaved, so 1 saved of 3 becomes 0 saved and 3 unsaved.
    EXPECT_EQ(shown->SavedCnt, 0);
    EXPECT_EQ(shown->UnSavedCnt, 3);
    BatchWindows::setResultsWindow({});
}

TEST_F(EditMenu, TheZoomCaptionForAnIndex)
{
    auto *zoom = child<ToggleButton>("tglZoom");
    // The rows run in order on one button, and each starts from the caption the row before has
    // left. Index 2 must bring back 100% over the 20% of index 4, while 15 and -1 expect the 300%
    // that index 14 has just set.
    const struct
    {
        qint16 index;
        const char *caption;
    } cases[] = {{0, "100%"}, {4, "20%"}, {2, "100%"}, {14, "300%"}, {15, "300%"}, {-1, "300%"}, {11, "90%"}};
    for (const auto &c : cases) {
        form->SetZoomCaptionForIndex(c.index);
        EXPECT_EQ(zoom->Caption(), QString::fromLatin1(c.caption)) << c.index;
    }
}

TEST_F(EditMenu, ExitClosesTheWindow)
{
    showActive();
    form->Item(u"mnuFileExit"_s)->trigger();
    EXPECT_FALSE(form->isVisible());
    // The form object outlives close(), so its log can still be read for what the closing
    // released.
    EXPECT_TRUE(form->releaseLog().contains(u"mclsImageEditor"_s));
}

} // namespace
