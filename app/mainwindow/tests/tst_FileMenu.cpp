// The File menu's enabling, Find and Rename Output, on a loaded window with a scripted engine.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <limits>
#include <gtest/gtest.h>

#include "app/batch/clsBatchOutputSets.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "filedialogs/tests/DialogDriver.h"
#include "app/core/modSubMain.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;

namespace {

// Base for the tests below: the window is built with loading on, and a test then calls batchOf for
// a batch and, where the saved or failed state matters, setStates. The menu's enabling is read
// through enabled, after look has opened the menu.
class FileMenuWindow : public WindowFixture
{
protected:
    FileMenuWindow()
        : WindowFixture([] {
            // The options are a copy, so turning load on here leaves the shared batchWindow as it
            // is for other tests.
            WindowOptions o = batchWindow;
            o.load = true;
            return o;
        }())
    {
    }
    // A batch of p1.jpg .. pN.jpg with the sandbox's folders, shown at the first image.
    clsBatch &batchOf(int images, bool manual = false)
    {
        QStringList names;
        // Counts from 1 so that the file number is also the image's position: batchOf(3) gives
        // p1.jpg, p2.jpg and p3.jpg, and image(2) is p2.jpg.
        for (int i = 1; i <= images; ++i)
            names << u"p%1.jpg"_s.arg(i);
        clsBatch &batch = openBatch(names);
        batch.setInputFolder(in());
        batch.setOutPutFolder(out());
        // Thumbnails go to the same folder as the outputs, which is why the thumbnail tests look
        // for both under out().
        batch.setTNOutPutFolder(out());
        // Manual mode turns batch execution off in the menu and makes the stored output name carry
        // its folder; several cases below differ in this flag alone.
        batch.BatchOutputSettings().setOutFolderSaveMode(manual ? ManualSave_ops : AutoSave_ops);
        form->EnableBatchUI(&batch.Images());
        form->NavigateTo(0, 0);
        return batch;
    }
    // The position is one-based. The batch is fetched from the window on each call, so after a
    // second batchOf this refers to the newer batch.
    abiImage *image(int n) const { return form->clsBatch()->Images().Item(qint16(n)); }
    // States as saves and loads leave them: a saved image has its output, an errored one its error.
    void setStates(const QList<ERegistryState> &states)
    {
        // The list runs in batch order from the first image. Images beyond its end keep their
        // state, and so do entries that are neither Saved_reg nor Errored_reg.
        clsBatch &batch = *form->clsBatch();
        for (int i = 0; i < states.size(); ++i) {
            // List indexes start at 0 and batch positions at 1, so states[0] describes image 1.
            qint16 pos = qint16(i + 1);
            if (states[i] == Saved_reg) {
                // Leaves an output file in out(); for image 3 it is img3_out.jpg, which a later
                // test deletes by that name.
                markSaved(batch, pos, false, out());
            } else if (states[i] == Errored_reg) {
                // An errored image counts as one already tried, so its first-time flag is cleared
                // before the error is set. RegisterImage comes last, so the batch registers the
                // image with the error in place.
                image(pos)->setFirstTime(false);
                image(pos)->setImageError(modSubMain::MakeAppErrNo(30, 5));
                QString none;
                batch.RegisterImage(pos, none);
            }
        }
        batch.Images().UpdateUndoBuffer();
    }
    // The looked-up item is used without a null check, so the name must be one the window has.
    bool enabled(const char *name) const { return form->Item(QString::fromLatin1(name))->isEnabled(); }
    // Opens and closes the menu, as the user would to look at it.
    void look(const char *menu)
    {
        QMenu *m = form->Menu(QString::fromLatin1(menu));
        // popup returns at once, where exec would block the test. Opening the menu is what makes
        // the window set the enabling, so a test calls look again after each change it wants
        // reflected.
        m->popup(QPoint(10, 10));
        m->close();
    }
};

// One row of the enabling table. The rows are filled by position and most fields are bool, so two
// swapped values would still compile; keep the field order and the column header over the rows in
// step.
struct EnablingCase
{
    const char *label;
    int images;       // 0: no batch
    bool manual;
    // One-based position shown when the menu opens; it has no effect when images is 0.
    int current;
    // Marks each image of the batch as saved before the menu opens.
    bool finished;
    bool backupPending;
    bool logFile;
    // 0 is not the same as -1: it creates an empty backup file, which must not be offered for
    // restoring.
    int backupBytes;  // -1: no backup file
    bool backupsOn;
    // what is enabled when the menu has opened
    bool backup, execute, executeFinish, previous, displayLog, restore, backupMenu;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnablingCase. A failure then names the row instead of dumping the bytes of the struct.
void PrintTo(const EnablingCase &c, std::ostream *os)
{
    *os << c.label;
}

class FileMenuEnabling : public FileMenuWindow, public ::testing::WithParamInterface<EnablingCase>
{
};

// Preferences and files are prepared first, then the batch, and the menu is opened last, because
// its items are judged as they stand after that opening.
TEST_P(FileMenuEnabling, FollowsTheBatchTheLogAndTheBackupFile)
{
    const EnablingCase &c = GetParam();
    prefs->setEnableBatchBackups(c.backupsOn);
    if (c.backupBytes >= 0) {
        // The folder may not exist yet in the sandbox, and the file could not be written without
        // it.
        QDir().mkpath(QFileInfo(prefs->BackupFName()).absolutePath());
        file(prefs->BackupFName(), QByteArray(c.backupBytes, 'b'));
    }
    if (c.logFile) {
        QDir().mkpath(QFileInfo(prefs->LogFName()).absolutePath());
        file(prefs->LogFName(), "log");
    }
    if (c.images > 0) {
        // Without this block no batch is open, which is the situation of the first three rows.
        clsBatch &batch = batchOf(c.images, c.manual);
        if (c.finished)
            for (int i = 1; i <= c.images; ++i)
                markSaved(batch, qint16(i), false, out());
        // Code 5 goes to the position given as second argument, here the row's current image.
        form->NavigateTo(5, qint16(c.current));
        // Set after opening and navigating, so the row's value is the one the menu meets, whatever
        // those steps did to the flag.
        batch.setBackupPending(c.backupPending);
    }
    look("mnuFile");
    EXPECT_EQ(enabled("mnuFileBatchBackupBackup"), c.backup);
    EXPECT_EQ(enabled("mnuFileBatchExecute"), c.execute);
    // The options below Execute are compared only when Execute itself is enabled. ManualSaveMode
    // has a log file and yet false in the log column; with Execute off that column is not looked
    // at.
    if (c.execute) {
        EXPECT_EQ(enabled("mnuFileBatchExecuteOpt_0"), c.executeFinish);
        EXPECT_EQ(enabled("mnuFileBatchExecuteOpt_2"), c.previous);
        EXPECT_EQ(enabled("mnuFileBatchExecuteOpt_7"), c.displayLog);
        // Has no column of its own, since it must be enabled whenever Execute is.
        EXPECT_TRUE(enabled("mnuFileBatchExecuteOpt_3"));
    }
    EXPECT_EQ(enabled("mnuFileBatchBackupRestore"), c.restore);
    EXPECT_EQ(enabled("mnuFileBackupBatch"), c.backupMenu);
}

// Neighbouring rows isolate one rule each. A 10 byte backup can be restored with no batch open,
// but not in FirstOfThree, where a batch is. Previous is off at image 1 and on at image 2.
// FinishedBatch keeps Execute but loses the option to finish, as no image is left unsaved. The
// labels become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, FileMenuEnabling, ::testing::Values(
    //                                        img man cur fin pend log bak  on   bk     exe    fin    prev   log    rest   bmenu
    EnablingCase{"NoBatchWithABackup",          0, false, 0, false, false, false, 10, true, false, false, false, false, false, true, true},
    EnablingCase{"NoBatchWithAnEmptyBackup",    0, false, 0, false, false, false, 0, true, false, false, false, false, false, false, true},
    EnablingCase{"BackupsSwitchedOff",          0, false, 0, false, false, false, 10, false, false, false, false, false, false, false, false},
    EnablingCase{"FirstOfThree",                3, false, 1, false, false, false, 10, true, false, true, true, false, false, false, true},
    EnablingCase{"SecondWithLogAndPending",     3, false, 2, false, true, true, -1, true, true, true, true, true, true, false, true},
    EnablingCase{"FinishedBatch",               3, false, 3, true, false, false, -1, true, false, true, false, true, false, false, true},
    EnablingCase{"ManualSaveMode",              3, true, 2, false, true, true, -1, true, true, false, false, false, false, false, true},
    EnablingCase{"OneImage",                    1, false, 1, false, false, false, -1, true, false, false, false, false, false, false, true}),
    [](const auto &info) { return std::string(info.param.label); });

// One image and then two mark the boundary: the same four items go from disabled to enabled in the
// same window. The menu is opened again after the second batch, so its items are set for that
// batch.
TEST_F(FileMenuWindow, TheFindItemsNeedMoreThanOneImage)
{
    // Suffix 0 searches the whole batch and suffix 1 goes on from the current image.
    const char *const items[] = {"mnuEditFindErrorOpt_0", "mnuEditFindErrorOpt_1", "mnuEditFindUnsavedOpt_0",
                                 "mnuEditFindUnsavedOpt_1"};
    batchOf(1);
    look("mnuEditFind");
    for (const char *name : items)
        EXPECT_FALSE(enabled(name)) << name;
    batchOf(2);
    look("mnuEditFind");
    for (const char *name : items)
        EXPECT_TRUE(enabled(name)) << name;
}

// Finding

TEST_F(FileMenuWindow, FindNextAsksToSearchAgainFromTheBeginningAndWrapsOnYes)
{
    batchOf(4);
    // The search starts at image 3 and the only error is on image 1. Going forward only image 4 is
    // left, which is saved, so the search must ask before it can find anything.
    form->NavigateTo(5, 3);
    setStates({Errored_reg, Saved_reg, Saved_reg, Saved_reg});
    const QString again = u"No errors in region searched.\r\nSearch again from the beginning?"_s;
    {
        // The inner block ends this script of answers before the one with Yes is set up, so each
        // count starts from zero.
        MessageBoxAnswers boxes({MsgBox::vbNo});
        form->Item(u"mnuEditFindErrorOpt_1"_s)->trigger();
        // An assertion that stops the test, because last() has no box to return when none was
        // shown.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, again);
        EXPECT_EQ(boxes.last().title, u"Find Image"_s);
        // The second button is the default, so pressing Enter by habit answers No and leaves the
        // user where they were.
        EXPECT_EQ(boxes.last().style, MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbDefaultButton2);
        EXPECT_EQ(form->CurrImage(), image(3));
    }
    MessageBoxAnswers boxes({MsgBox::vbYes});
    form->Item(u"mnuEditFindErrorOpt_1"_s)->trigger();
    EXPECT_EQ(boxes.count(), 1);
    // Yes wraps to image 1 after a single question.
    EXPECT_EQ(form->CurrImage(), image(1));
}

TEST_F(FileMenuWindow, AFailedThumbnailIsAnErrorButNotUnsaved)
{
    batchOf(3);
    setStates({Saved_reg, Saved_reg, Saved_reg});
    // Image 2 now has a saved output and a failed thumbnail, the one combination in which the two
    // searches must disagree.
    image(2)->ImageSettings()->setThumbNail(true);
    image(2)->setThumbNailError(modSubMain::MakeAppErrNo(44, 7));
    // Moves from image 1 to image 2 although the output of image 2 is saved.
    form->Item(u"mnuEditFindErrorOpt_0"_s)->trigger();
    EXPECT_EQ(form->CurrImage(), image(2));

    // The thumbnail error does not make the image unsaved, so this search finds nothing, says so
    // with a plain OK box and stays on image 2.
    MessageBoxAnswers boxes({MsgBox::vbOK});
    form->Item(u"mnuEditFindUnsavedOpt_0"_s)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"No unsaved images in batch."_s);
    EXPECT_EQ(boxes.last().style, MsgBox::vbExclamation);
    EXPECT_EQ(form->CurrImage(), image(2));

    // Deleting the output is not enough: registering the image again is what lets the batch notice
    // that the file is gone. Image 3 then counts as unsaved, and the search from image 2 reaches
    // it.
    QFile::remove(out() + u"img3_out.jpg"_s);
    qint16 third = 3;
    QString none;
    form->clsBatch()->RegisterImage(third, none);
    form->Item(u"mnuEditFindUnsavedOpt_1"_s)->trigger();
    EXPECT_EQ(form->CurrImage(), image(3));
}

// Renaming

// Types the answer into the name dialog and presses Enter; a refused name is then cancelled.
void answerName(const QString &text, bool thenCancel = false)
{
    // Must be set up before the item is triggered, because the trigger does not return while the
    // dialog is open. The lambda copies its arguments, since answerName has returned by the time
    // it runs.
    ModalScript::whenModal([=](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), u"Rename Output File"_s);
        auto *txt = DialogDriver::child<QLineEdit>(dlg, "txtName");
        ASSERT_NE(txt, nullptr);
        UserInput::typeInto(txt, text);
        QTest::keyClick(txt, Qt::Key_Return);
        // An accepted name has already closed the dialog. A refused one leaves it open, and
        // without Cancel the trigger would never return.
        if (thenCancel && dlg->isVisible())
            QTest::mouseClick(DialogDriver::child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
    });
}

// One row of the rename table: what exists before, what is typed, and what name, file and mark
// must be left.
struct RenameCase
{
    const char *label;
    bool manual;
    // Whether the output was already written; this decides between renaming a file and changing
    // only the stored name.
    bool outputExists;
    QString typed;
    QString stored;  // %1 the output folder
    QString onDisk;  // the output file afterwards, "" none
    bool dirty;      // the image is marked changed
};

void PrintTo(const RenameCase &c, std::ostream *os)
{
    *os << c.label;
}

class RenameOutput : public FileMenuWindow, public ::testing::WithParamInterface<RenameCase>
{
};

// Checks the three places a rename can reach: the name stored in the image, the files in the
// folder and the changed mark with its status text.
TEST_P(RenameOutput, RenamesTheFileOrOnlyTheStoredName)
{
    const RenameCase &c = GetParam();
    batchOf(3, c.manual);
    abiImage *img = image(1);
    // Manual mode stores the whole path and automatic mode only the file name. Either way the
    // output meant is p1_out.jpg in the sandbox's output folder.
    img->setOutputFName(c.manual ? out() + u"p1_out.jpg"_s : u"p1_out.jpg"_s);
    if (c.outputExists)
        file(out() + u"p1_out.jpg"_s, "output");
    // Opening the batch may have run operations; clearing them leaves only what the rename causes.
    editor->ops.clear();
    answerName(c.typed);
    form->Item(u"mnuFileRename"_s)->trigger();
    // The folder replaces %1 in the manual rows, so ManualExisting expects the full path of
    // holiday.jpg. Rows without a marker come through arg unchanged.
    EXPECT_EQ(img->OutputFNameRaw(), c.stored.arg(out()));
    // Compares the whole folder, so an old file left behind or a stray copy fails as surely as a
    // missing new name.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files), c.onDisk.isEmpty() ? QStringList() : QStringList{c.onDisk});
    if (!c.onDisk.isEmpty()) {
        // The content shows that the original file was moved and not replaced by a new one.
        EXPECT_EQ(read(out() + c.onDisk), "output");
    }
    EXPECT_EQ(editor->ops.contains(u"MarkBitmapDirty"_s), c.dirty);
    if (c.dirty) {
        EXPECT_EQ(form->Panel(u"SaveStatus"_s)->Text(), u"Unsaved  "_s);
    }
}

// With a file on disk the file is renamed and the image stays unchanged. Without one only the
// stored name changes, and the image becomes dirty because its output is still to be written.
// P1_Out.jpg for p1_out.jpg must count as a new name, while exactly the same name has no effect.
INSTANTIATE_TEST_SUITE_P(Cases, RenameOutput, ::testing::Values(
    RenameCase{"AutoExisting", false, true, u"holiday.jpg"_s, u"holiday.jpg"_s, u"holiday.jpg"_s, false},
    RenameCase{"AutoNotSavedYet", false, false, u"holiday.jpg"_s, u"holiday.jpg"_s, {}, true},
    RenameCase{"ManualExisting", true, true, u"holiday.jpg"_s, u"%1holiday.jpg"_s, u"holiday.jpg"_s, false},
    RenameCase{"ManualNotSavedYet", true, false, u"holiday.jpg"_s, u"%1holiday.jpg"_s, {}, true},
    RenameCase{"ACaseChangeIsARealRename", false, true, u"P1_Out.jpg"_s, u"P1_Out.jpg"_s, u"P1_Out.jpg"_s, false},
    RenameCase{"TheSameNameDoesNothing", false, true, u"p1_out.jpg"_s, u"p1_out.jpg"_s, u"p1_out.jpg"_s, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(FileMenuWindow, RenamingOntoAnExistingFileIsRefusedAndChangesNothing)
{
    batchOf(3);
    image(1)->setOutputFName(u"p1_out.jpg"_s);
    // The two files have different contents, so an overwrite in either direction would show up
    // below.
    file(out() + u"p1_out.jpg"_s, "mine");
    file(out() + u"other.jpg"_s, "other");
    MessageBoxAnswers boxes({MsgBox::vbOK});
    // The name is refused while the dialog is open, so the script has to cancel it afterwards.
    answerName(u"other.jpg"_s, true);
    form->Item(u"mnuFileRename"_s)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"Cannot rename 'p1_out.jpg' to 'other.jpg'"_s)) << qPrintable(boxes.last().prompt);
    EXPECT_EQ(image(1)->OutputFNameRaw(), u"p1_out.jpg"_s);
    EXPECT_EQ(read(out() + u"p1_out.jpg"_s), "mine");
    EXPECT_EQ(read(out() + u"other.jpg"_s), "other");
}

TEST_F(FileMenuWindow, TheThumbnailFollowsAndKeepsItsNameWhenItsRenameFails)
{
    clsBatch &batch = batchOf(3);
    abiImage *img = image(1);
    img->ImageSettings()->setThumbNail(true);
    img->setOutputFName(u"p1_out.jpg"_s);
    file(out() + u"p1_out.jpg"_s, "output");
    QString oldTN, tnFolder, outName = u"p1_out.jpg"_s, outFolder = out();
    // Asks the batch which thumbnail name belongs to p1_out.jpg, so the test does not depend on
    // how such names are formed.
    batch.GetTNOutPath(*img, oldTN, tnFolder, &outName, &outFolder);
    // An empty name would make the path used below that of the folder itself.
    ASSERT_FALSE(oldTN.isEmpty());
    // The image must know the thumbnail's name and the file must exist, otherwise there would be
    // nothing to rename.
    img->setThumbnailFName(oldTN);
    file(out() + oldTN, "thumb");

    // Both files take the new names.
    answerName(u"first.jpg"_s);
    // The Image menu's Rename does the same job as the File menu's, which the second half uses.
    form->Item(u"mnuImageRename"_s)->trigger();
    QString newTN, folder, newName = u"first.jpg"_s, newFolder = out();
    batch.GetTNOutPath(*img, newTN, folder, &newName, &newFolder);
    // If both names were equal, the later check that the old thumbnail is gone could not hold.
    ASSERT_NE(newTN, oldTN);
    EXPECT_EQ(img->OutputFNameRaw(), u"first.jpg"_s);
    EXPECT_EQ(img->ThumbnailFNameRaw(), newTN);
    EXPECT_EQ(read(out() + u"first.jpg"_s), "output");
    EXPECT_EQ(read(out() + newTN), "thumb");
    EXPECT_FALSE(QFileInfo::exists(out() + oldTN));

    // Another file holds the next thumbnail name: that rename is refused and the stored name stays.
    QString strayTN, strayName = u"second.jpg"_s;
    batch.GetTNOutPath(*img, strayTN, folder, &strayName, &newFolder);
    // Occupies the name that the thumbnail of second.jpg would need, while second.jpg itself is
    // still free.
    file(out() + strayTN, "stray");
    MessageBoxAnswers boxes({MsgBox::vbOK});
    // No Cancel is needed: the dialog accepts second.jpg, and the box that follows concerns the
    // thumbnail alone.
    answerName(u"second.jpg"_s);
    form->Item(u"mnuFileRename"_s)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"Cannot rename"_s)) << qPrintable(boxes.last().prompt);
    // A half-done rename is the expected result: the output is now second.jpg, while the thumbnail
    // keeps the name made for first.jpg, both in the image and on disk.
    EXPECT_EQ(img->OutputFNameRaw(), u"second.jpg"_s);
    EXPECT_EQ(img->ThumbnailFNameRaw(), newTN);
    EXPECT_EQ(read(out() + newTN), "thumb");
    EXPECT_EQ(read(out() + strayTN), "stray");
}

// Reloading and restoring

struct ReloadCase
{
    const char *label;
    // The kind of settings asked for: 0 new ones, 1 the user's defaults, 2 the image's own.
    qint16 type;
    // The first load fails, so the image never got usable settings of its own.
    bool loadFailed;
    bool mirror;  // the image's Mirror afterwards: its own True, the user's default False
    bool progressive;  // the image's Progressive afterwards: new settings False, the user's default True
};

void PrintTo(const ReloadCase &c, std::ostream *os)
{
    *os << c.label;
}

class ReloadCurrentImage : public FileMenuWindow, public ::testing::WithParamInterface<ReloadCase>
{
};

TEST_P(ReloadCurrentImage, StartsTheImageAgainWithTheSettingsOfItsType)
{
    const ReloadCase &c = GetParam();
    abiImageSettings &defaults = gApp->clsOptions().UserDefSettings();
    // The values are chosen so that each source leaves its own pair of Mirror and Progressive: the
    // user's defaults false and true, the image's own true and false, new settings false and
    // false.
    defaults.setMirror(false);
    defaults.setProgressive(true);
    // Has to precede batchOf, which loads the first image. The result goes back to 0 right after,
    // so the reload itself succeeds.
    if (c.loadFailed)
        editor->result = modSubMain::MakeAppErrNo(30, 5);
    batchOf(2);
    editor->result = 0;
    abiImage *img = image(1);
    img->ImageSettings()->setMirror(true);
    img->ImageSettings()->setProgressive(false);
    // Drops the operations of the first load, so the single EditAll expected below is the
    // reload's.
    editor->ops.clear();
    // The panel's Reset Defaults asks for the types 0 and 1; View > Refresh for 2.
    qint32 type = c.type;
    Q_EMIT form->ctlBatchSettings()->ResetDefaults(type);
    EXPECT_EQ(editor->ops, QStringList{u"EditAll"_s});
    EXPECT_EQ(img->ImageSettings()->Mirror(), c.mirror);
    EXPECT_EQ(img->ImageSettings()->Progressive(), c.progressive);
    EXPECT_FALSE(img->FirstTime());
    EXPECT_EQ(img->Initialized(), InitSucceeded);
}

// The last two rows both ask for the image's own settings. After a failed load there are none
// worth keeping, so the user's defaults are expected, false and true, instead of true and false.
INSTANTIATE_TEST_SUITE_P(Cases, ReloadCurrentImage, ::testing::Values(
    ReloadCase{"NewSettings", 0, false, false, false},
    ReloadCase{"UsersDefaults", 1, false, false, true},
    ReloadCase{"OwnSettings", 2, false, true, false},
    ReloadCase{"OwnSettingsOfAnImageThatNeverLoaded", 2, true, false, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(FileMenuWindow, RestoreOriginalAsksThenGoesBackToTheFirstInputAndNewSettings)
{
    batchOf(2);
    abiImage *img = image(1);
    // Puts a temporary file in place of the first input, as an edit that writes a new input does;
    // p1.jpg must be found again afterwards.
    img->setInputFName(u"rotated.tmp"_s, true);
    img->ImageSettings()->setMirror(true);
    editor->ops.clear();
    {
        MessageBoxAnswers boxes({MsgBox::vbNo});
        form->Item(u"mnuFileRestoreOriginal"_s)->trigger();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt,
                  u"This will Restore the original image and cancel all changes.\r\n\r\nDo you want to continue?"_s);
        EXPECT_EQ(boxes.last().title, u"Restore Original"_s);
        // The help button's bit is masked out, so only the buttons and the icon are compared.
        EXPECT_EQ(boxes.last().style & ~MsgBox::vbMsgBoxHelpButton, MsgBox::vbYesNo | MsgBox::vbExclamation);
        EXPECT_EQ(boxes.last().helpContext, 2013);
        // After No nothing has moved: the temporary input is still in use and no operation ran.
        EXPECT_TRUE(img->IsTempInput());
        EXPECT_TRUE(editor->ops.isEmpty());
    }
    bool undoOffered = false;
    // Connected before the second trigger, since the panel reports the undo while the command
    // runs.
    QObject::connect(form->ctlBatchSettings(), &ctlBatchSettings::UndoEnabled,
                     [&](bool on) { undoOffered = on; });
    MessageBoxAnswers boxes({MsgBox::vbYes});
    form->Item(u"mnuFileRestoreOriginal"_s)->trigger();
    // After Yes the first input is back, the mirror set above is gone and the image is processed
    // exactly once.
    EXPECT_EQ(img->InputFNameRaw(), u"p1.jpg"_s);
    EXPECT_FALSE(img->IsTempInput());
    EXPECT_FALSE(img->ImageSettings()->Mirror());
    EXPECT_EQ(editor->ops, QStringList{u"EditAll"_s});
    EXPECT_TRUE(undoOffered);
    EXPECT_TRUE(form->Item(u"mnuEditUndoUnsaved"_s)->isEnabled());
    EXPECT_TRUE(form->Button(u"Undo"_s)->isEnabled());
}

TEST_F(FileMenuWindow, UndoFollowsThePanelButNotWhileTheInputIsOff)
{
    batchOf(2);
    ctlBatchSettings &panel = *form->ctlBatchSettings();
    bool on = true, off = false;
    // The test emits the panel's signal itself, so only the window's reaction is tried: the menu
    // item and the toolbar button must change together.
    Q_EMIT panel.UndoEnabled(on);
    EXPECT_TRUE(enabled("mnuEditUndoUnsaved"));
    EXPECT_TRUE(form->Button(u"Undo"_s)->isEnabled());
    Q_EMIT panel.UndoEnabled(off);
    EXPECT_FALSE(enabled("mnuEditUndoUnsaved"));
    EXPECT_FALSE(form->Button(u"Undo"_s)->isEnabled());

    // A run edits images: the panel reports changes, the button must not come back mid-run.
    form->setUIEnabled(false);
    Q_EMIT panel.UndoEnabled(on);
    EXPECT_FALSE(form->Button(u"Undo"_s)->isEnabled());
    // With the engine dirty, turning the input on again brings the button back without a further
    // signal from the panel.
    editor->dirty = true;
    form->setUIEnabled(true);
    EXPECT_TRUE(form->Button(u"Undo"_s)->isEnabled());
}

} // namespace

TEST_F(FileMenuWindow, RenameEndsWhenTheBatchCannotNameTheOutput)
{
    clsBatch &batch = batchOf(3, true);
    // No stored output, and the auto number of the second image overflows.
    batch.BatchOutputSettings().setOutFNameOpt(AutoNumber_ops);
    // Numbering starts at the largest qint32, 2147483647. Image 1 can still take that number, but
    // image 2 would need 2147483648, which does not fit, so the test renames image 2.
    batch.BatchOutputSettings().setOutFNameAutoNumStartNo(std::numeric_limits<qint32>::max());
    abiImage *img = image(2);
    batch.Images().SelectImage(2);
    form->NavigateTo(5, 2);
    ASSERT_EQ(form->CurrImage(), img);
    bool asked = false;
    // No dialog is expected, so this only looks for one every 10 ms. Should one appear, it is
    // answered, and the trigger returns with a failed check instead of hanging.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            UserInput::typeInto(DialogDriver::child<QLineEdit>(dlg, "txtName"), u"holiday.jpg"_s);
            QTest::keyClick(DialogDriver::child<QLineEdit>(dlg, "txtName"), Qt::Key_Return);
        }
    });
    poll.start(10);
    form->Item(u"mnuFileRename"_s)->trigger();
    poll.stop();
    EXPECT_FALSE(asked) << "a name taken against no folder";
    EXPECT_TRUE(img->OutputFNameRaw().isEmpty()) << qPrintable(img->OutputFNameRaw());
}

TEST_F(FileMenuWindow, TheExecuteShortcutKeepsTheMenusRulesBeforeTheMenuEverOpened)
{
    // Shortcuts reach only the active window, so it is shown and activated before the key. The
    // calls are cleared each time, so ran() speaks of this key press alone.
    const auto ctrlE = [&] {
        shell.calls.clear();
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
    };
    const auto ran = [&] { return !shell.calls.filter(u"SaveImage("_s).isEmpty(); };
    batchOf(3, true);
    ctrlE();
    EXPECT_FALSE(ran()) << "the manual save mode has no batch execution";
    // A refused execution must not even start a log.
    EXPECT_FALSE(QFileInfo::exists(prefs->LogFName()));

    batchOf(1);
    ctrlE();
    EXPECT_FALSE(ran()) << "nor has a batch of one image";
    // No answers are scripted, since neither search key may lead to a box.
    MessageBoxAnswers boxes;
    QTest::keyClick(form, Qt::Key_F3);
    QTest::keyClick(form, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(boxes.count(), 0) << "nor a search";

    // The counterpart with three images in automatic mode: it proves that the key does reach the
    // command, so the refusals above mean something.
    batchOf(3);
    ctrlE();
    EXPECT_TRUE(ran());
}
