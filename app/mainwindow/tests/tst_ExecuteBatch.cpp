/*
 * Runs whole batches through ExecuteBatch, which takes the option's number and a flag for
 * printing, and checks the calls noted by the shell, the lines of the log file and the state of
 * form and batch. ExecuteBatch returns when the run is over, so settings, failures and message box
 * answers must be in place before the call. Hooks in the shell act in the middle of a run, to
 * cancel it, close the window or throw. The tests that need the command window's item states or
 * decoding ahead start the run from the menu instead.
 */
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/frmProgress.h"
#include "app/core/modSubMain.h"
#include "platform/FileFaults.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class ExecuteBatch : public BatchWindowFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, as it provides the preferences and the form used next. Log
        // level 2 is the starting point, which some tests lower, and the fixed clock makes the
        // log's time stamps comparable.
        BatchWindowFixture::SetUp();
        prefs->setLogContentOpt(2);
        form->setBatchLogClockForTests([] { return QDateTime(QDate(2026, 12, 26), QTime(9, 0, 0)); });
    }
    // Opens p1.jpg to pn.jpg, so that a file's number is also its image number. The first image is
    // made current at the end, and the tests that need another one select it themselves.
    clsBatch &batchOf(int n)
    {
        QStringList names;
        for (int i = 1; i <= n; ++i)
            names << QStringLiteral("p%1.jpg").arg(i);
        clsBatch &batch = openBatch(names);
        for (int i = 1; i <= n; ++i)
            batch.Images().Item(qint16(i))->setOrigFileSize(10240);
        batch.Images().SelectImage(1);
        return batch;
    }
    // Reads the file afresh at each call. The text ends with a line break, so the split leaves an
    // empty last element and the last real line is at size() - 2.
    QStringList logLines() { return QString::fromUtf8(read(prefs->LogFName())).split(u"\r\n"_s); }
    QStringList saves() const { return shell.calls.filter(u"SaveImage("_s); }
    static frmProgress *progressOf(QWidget *w) { return w->findChild<frmProgress *>(); }
};

} // namespace

TEST_F(ExecuteBatch, ReExecuteAllSavesEveryImageLogsAndBacksUp)
{
    clsBatch &batch = batchOf(3);
    EXPECT_TRUE(form->ExecuteBatch(3));
    EXPECT_EQ(saves(), (QStringList{u"SaveImage(1,batch)"_s, u"SaveImage(2,batch)"_s, u"SaveImage(3,batch)"_s}));
    // The second number is the image moved to. This run started on image 1 and ends on image 3,
    // the last one it worked on.
    EXPECT_TRUE(shell.calls.contains(u"Navigate(5,3)"_s));
    EXPECT_TRUE(form->UIEnabled());
    EXPECT_FALSE(form->BatchRunning());
    EXPECT_TRUE(batch.Images().UndoEnabled());
    EXPECT_FALSE(batch.BackupPending());
    EXPECT_TRUE(QFileInfo::exists(prefs->BackupFName()));
    const QStringList log = logLines();
    EXPECT_EQ(log.first(), u"*** Batch Execute Option:  Re-execute All Images."_s);
    EXPECT_EQ(log.at(3), u"*** Batch Started: 12/26/26 09:00:00 AM"_s);
    EXPECT_EQ(log.at(5), u"1 Input : "_s + in() + u"p1.jpg"_s);
    EXPECT_TRUE(log.contains(u"*** Batch Completed: Processed 3 of 3 Images (0 Image Errors - 0 Thumbnail Errors)"_s));
    EXPECT_EQ(log.at(log.size() - 2), u"*** Batch Backup Succeeded."_s);
    for (int i = 1; i <= 3; ++i) {
        // ImageState needs a variable for its second result, which is not checked here.
        bool tn = false;
        EXPECT_EQ(batch.ImageState(qint16(i), tn), Saved_reg) << i;
    }
}

TEST_F(ExecuteBatch, ReExecutePreviousVisitsTheImagesBeforeTheCurrentAndGoesBack)
{
    clsBatch &batch = batchOf(4);
    // Option 2 takes the images before the current one. With image 1 current there are none, so
    // the run is refused before a log file is made.
    EXPECT_FALSE(form->ExecuteBatch(2)) << "nothing before the first image";
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(prefs->LogFName()));

    batch.Images().SelectImage(3);
    // From image 3 of 4 the run saves 1 and 2, leaves 4 alone and makes a single move, back to 3.
    EXPECT_TRUE(form->ExecuteBatch(2));
    EXPECT_EQ(saves(), (QStringList{u"SaveImage(1,batch)"_s, u"SaveImage(2,batch)"_s}));
    EXPECT_EQ(shell.calls.filter(u"Navigate"_s), QStringList{u"Navigate(5,3)"_s});
}

TEST_F(ExecuteBatch, FinishingASavedBatchSavesNothingAgain)
{
    batchOf(2);
    ASSERT_TRUE(form->ExecuteBatch(3));
    // Clears the first run's saves, so that an empty list below speaks for the second run alone.
    shell.calls.clear();
    EXPECT_TRUE(form->ExecuteBatch(0));
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_EQ(logLines().filter(u"- Output: "_s).size(), 2) << "each image is logged as saved";
    EXPECT_TRUE(shell.calls.contains(u"Navigate(5,2)"_s));
}

TEST_F(ExecuteBatch, ResetAnsweredNoDoesNothing)
{
    batchOf(2);
    MessageBoxAnswers boxes({MsgBox::vbNo});
    EXPECT_FALSE(form->ExecuteBatch(5));
    EXPECT_EQ(boxes.last().title, u"Reset All Images to Defaults"_s);
    EXPECT_EQ(boxes.last().helpContext, 1004);
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(ExecuteBatch, DisplayLogOnlyShowsTheLog)
{
    batchOf(2);
    EXPECT_TRUE(form->ExecuteBatch(7));
    // The whole list is compared, so a save or a move beside the log display would fail too.
    EXPECT_EQ(shell.calls, QStringList{u"ShowLog"_s});
}

TEST_F(ExecuteBatch, CancelPartWayStopsAfterThatImageAndStillBacksUp)
{
    clsBatch &batch = batchOf(5);
    // The click comes while image 2 is being saved. That save is finished and counted, which gives
    // 2 of 5, and image 3 is not begun.
    shell.onSave = [&](abiImage &img) {
        if (img.ImageNo() == 2) {
            frmProgress *p = progressOf(form);
            ASSERT_NE(p, nullptr);
            QTest::mouseClick(p->findChild<QPushButton *>(u"cmdCancel"_s), Qt::LeftButton);
        }
    };
    EXPECT_FALSE(form->ExecuteBatch(3));
    EXPECT_EQ(saves().size(), 2);
    EXPECT_TRUE(shell.calls.contains(u"Navigate(5,2)"_s));
    EXPECT_TRUE(logLines().contains(u"*** Batch Cancelled: Processed 2 of 5 Images (0 Image Errors - 0 Thumbnail Errors)"_s));
    EXPECT_FALSE(batch.BackupPending());
    EXPECT_TRUE(form->UIEnabled());
}

TEST_F(ExecuteBatch, AReadOnlyBackupFolderIsOnlyLogged)
{
    clsBatch &batch = batchOf(2);
    // The callback returns the error number a file operation is to fail with, or 0 to let it
    // through. Creating the temporary backup file is the one step that fails; the log in
    // particular can still be written.
    FileFaults::Scope readOnly([&](FileFaults::Op op, const QString &path) {
        return op == FileFaults::Op::Create && path == prefs->BackupFNameTmp() ? EROFS : 0;
    });
    MessageBoxAnswers boxes;
    EXPECT_TRUE(form->ExecuteBatch(3));
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? qPrintable(boxes.last().title) : "");
    EXPECT_EQ(logLines().at(logLines().size() - 2), u"*** Batch Backup Failed."_s);
    EXPECT_TRUE(batch.BackupPending()) << "the next backup tries again";
    EXPECT_TRUE(form->UIEnabled());
}

TEST_F(ExecuteBatch, AFailedImageIsLoggedAndTheRunGoesOn)
{
    batchOf(3);
    shell.failing = {u"p2.jpg"_s};
    shell.failWith = modSubMain::MakeAppErrNo(44, 12);
    prefs->setLogContentOpt(0);
    EXPECT_TRUE(form->ExecuteBatch(3));
    // The list holds attempts, so the failed image is in it; the log's 2 of 3 counts the
    // successes.
    EXPECT_EQ(saves().size(), 3);
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(u"2 Input : "_s + in() + u"p2.jpg"_s));
    // The error made from 44 and 12 appears in the log as 4412, and once.
    EXPECT_EQ(log.filter(u"> ErrorNo: 4412 : "_s).size(), 1);
    EXPECT_TRUE(log.contains(u"> Image Not Saved"_s));
    EXPECT_TRUE(log.contains(u"*** Batch Completed: Processed 2 of 3 Images (1 Image Error - 0 Thumbnail Errors)"_s));
    EXPECT_TRUE(log.filter(u"Statistics"_s).isEmpty()) << "level 0 has no statistics";
}

TEST_F(ExecuteBatch, AFailedImageCountsNoThumbnailAsCreated)
{
    gApp->clsOptions().UserDefSettings().setThumbNail(true);   // images never opened take the defaults
    batchOf(3);
    shell.failing = {u"p2.jpg"_s};
    shell.failWith = modSubMain::MakeAppErrNo(44, 12);
    prefs->setLogContentOpt(1);
    EXPECT_TRUE(form->ExecuteBatch(3));
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(u"*** Batch Completed: Processed 2 of 3 Images (1 Image Error - 0 Thumbnail Errors)"_s));
    const qsizetype created = log.indexOf(u"Output Files Created:"_s);
    // A missing heading gives -1, and the lines taken below would then come from the start of the
    // log.
    ASSERT_GE(created, 0);
    // Two saved images with a thumbnail each make 4 files. Counting the failed image's thumbnail
    // would give 3 thumbnails and 5 files.
    EXPECT_EQ(log.mid(created + 1, 3), (QStringList{u"  Images         2"_s, u"  ThumbNails     2"_s, u"  Total Files    4"_s}));
}

TEST_F(ExecuteBatch, WithLoggingOffThePreviousLogGoesAndNothingIsWritten)
{
    batchOf(2);
    file(prefs->LogFName(), "old");
    prefs->setEnableBatchLogging(false);
    EXPECT_TRUE(form->ExecuteBatch(3));
    EXPECT_FALSE(QFileInfo::exists(prefs->LogFName()));
}

TEST_F(ExecuteBatch, APrintRangeWithABadUpperBoundPrintsToTheEnd)
{
    batchOf(5);
    shell.hasPrintRange = true;
    // The range ends before it starts. Printing then runs from 3 to the batch's end, 3 images of
    // 5, with the final one marked as last, while the log's first line keeps the bounds as they
    // were given.
    shell.printFrom = 3;
    shell.printTo = 2;
    EXPECT_TRUE(form->ExecuteBatch(0, true));
    EXPECT_EQ(shell.calls.filter(u"Print("_s),
              (QStringList{u"Print(3)"_s, u"Print(4)"_s, u"Print(5,last)"_s}));
    EXPECT_TRUE(shell.calls.contains(u"EndPrintJob"_s));
    const QStringList log = logLines();
    EXPECT_EQ(log.first(), u"*** Batch Execute Option:  Print Batch from 3 to 2."_s);
    EXPECT_TRUE(log.contains(u"*** Printed 3 of 3 images successfully."_s));
}

TEST_F(ExecuteBatch, CancelInTheSaveQuestionEndsAPrintRunBeforeAnything)
{
    clsBatch &batch = batchOf(2);
    batch.BatchOutputSettings().setOutFolderSaveMode(ManualSave_ops);
    shell.dirty = true;
    MessageBoxAnswers boxes({MsgBox::vbCancel});
    EXPECT_FALSE(form->ExecuteBatch(0, true));
    EXPECT_EQ(boxes.last().title, u"Unsaved Image"_s);
    EXPECT_TRUE(saves().isEmpty());
    // The question about the changed image comes before the log is opened, so a cancelled run
    // leaves no file.
    EXPECT_FALSE(QFileInfo::exists(prefs->LogFName()));
}

TEST_F(ExecuteBatch, ARunEndedByAnErrorLogsItsStageAndClosesTheProgressWindow)
{
    batchOf(2);
    // Thrown by the move after the saves. The run has to catch it itself: it returns false, and
    // the log names the stage, followed by the number and text of the error.
    shell.onNavigate = [] { throw ZxError(RuntimeErrors::DeviceIOError, u"test"_s, u"Device I/O error"_s); };
    EXPECT_FALSE(form->ExecuteBatch(3));
    const QStringList log = logLines();
    EXPECT_EQ(log.at(log.size() - 3), u"Error navigating back to starting image:"_s);
    EXPECT_EQ(log.at(log.size() - 2), u"    >>57: Device I/O error"_s);
    // Lets pending events finish the closing. The progress window may then be deleted or merely
    // hidden, and both are accepted.
    QCoreApplication::processEvents();
    frmProgress *p = progressOf(form);
    EXPECT_TRUE(p == nullptr || !p->isVisible());
    EXPECT_TRUE(form->UIEnabled());
}

namespace {

class ExecuteBatchAhead : public CommandWindow
{
};

} // namespace

TEST_F(ExecuteBatchAhead, TheRunDecodesTheNextImagesAheadWithTheirSettings)
{
    QStringList names;
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("p%1.jpg").arg(i);
    clsBatch &batch = openBatch(names);
    form->EnableBatchUI(&batch.Images());
    form->NavigateTo(0, 0);
    // The defaults ask for a thumbnail: an image decoded ahead must already carry them.
    gApp->clsOptions().UserDefSettings().setThumbNail(true);
    // The fourth cannot be loaded: nothing is decoded for it.
    abiImage *broken = batch.Images().Item(4);
    broken->setFirstTime(false);
    broken->setImageError(modSubMain::MakeAppErrNo(30, 2));
    editor->onPrefetch = [&](abiImage &img) {
        // Notes the thumbnail setting as it stands at the moment of decoding, written as 1 when it
        // is on. Settings filled in later would show up as 0.
        shell.calls << QStringLiteral("Prefetch(%1,%2)").arg(img.ImageNo()).arg(img.ImageSettings()->ThumbNail());
    };
    shell.calls.clear();
    form->Item(u"mnuFileBatchExecuteOpt_3"_s)->trigger();
    // Keeps the two kinds of call in their common order, so that the positions below show what was
    // decoded before which save.
    const QStringList runs = shell.calls.filter(QRegularExpression(u"^(Prefetch|SaveImage)"_s));
    ASSERT_FALSE(runs.isEmpty());
    SCOPED_TRACE(qPrintable(runs.join(u' ')));
    // Before image 1 is saved, 2, 3, 5 and 6 are decoded, with the broken 4 passed over. After
    // that save the requests start again at 3, as image 2 is next to be saved.
    EXPECT_EQ(runs.mid(0, 6), (QStringList{u"Prefetch(2,1)"_s, u"Prefetch(3,1)"_s, u"Prefetch(5,1)"_s,
                                           u"Prefetch(6,1)"_s, u"SaveImage(1,batch)"_s, u"Prefetch(3,1)"_s}));
    EXPECT_FALSE(runs.contains(u"Prefetch(4,1)"_s));
    EXPECT_FALSE(runs.contains(u"Prefetch(1,1)"_s));
    EXPECT_TRUE(runs.contains(u"Prefetch(6,1)"_s));
    EXPECT_EQ(runs.last(), u"SaveImage(6,batch)"_s) << "nothing is decoded past the run's end";
}

TEST_F(ExecuteBatch, AWindowCloseDuringARunAsksNothingAndKeepsTheBatch)
{
    clsBatch &batch = batchOf(3);
    form->show();
    MessageBoxAnswers boxes;
    // Starts as true, so false can come from nothing but a refused close.
    bool closed = true;
    shell.onSave = [&](abiImage &img) {
        if (img.ImageNo() == 2)
            closed = form->close();
    };
    EXPECT_TRUE(form->ExecuteBatch(3));
    EXPECT_FALSE(closed);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(saves().size(), 3);
    EXPECT_EQ(form->clsBatch(), &batch);
    EXPECT_TRUE(form->isVisible());
    // Once the run is over the close goes ahead as usual.
    EXPECT_TRUE(form->close());
}

TEST_F(ExecuteBatchAhead, TheErrorNoticeKeepsItsCommandsOffAfterARun)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s});
    form->EnableBatchUI(&batch.Images());
    form->NavigateTo(0, 0);
    abiImage *broken = batch.Images().Item(3);
    broken->setFirstTime(false);
    broken->setImageError(modSubMain::MakeAppErrNo(30, 2));
    form->NavigateTo(3, 0);
    // The notice and its blocked commands must be there before the run, or the checks after it
    // would prove nothing.
    ASSERT_TRUE(form->ErrorNoticeShown());
    ASSERT_FALSE(form->Button(u"Brightness"_s)->isEnabled());

    form->Item(u"mnuFileBatchExecuteOpt_3"_s)->trigger();
    // The run locks the window and unlocks it at the end. That unlocking must leave the commands
    // the notice has turned off as they are, and still bring back the others, such as Previous.
    EXPECT_TRUE(form->UIEnabled());
    EXPECT_TRUE(form->ErrorNoticeShown());
    for (const char *key : {"Brightness", "Select", "SaveImage"})
        EXPECT_FALSE(form->Button(QString::fromLatin1(key))->isEnabled()) << key;
    for (const char *item : {"mnuImageBrightnessContrastColor", "mnuImageRotateFree", "mnuFileSaveImageAs",
                             "mnuFileRename", "mnuFileSaveImage"})
        EXPECT_FALSE(form->Item(QString::fromLatin1(item))->isEnabled()) << item;
    EXPECT_TRUE(form->Button(u"Previous"_s)->isEnabled()) << "the rest of the batch's commands are back";
}
