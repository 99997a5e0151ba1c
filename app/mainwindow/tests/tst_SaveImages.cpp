/*
 * Checks how the window saves the current image, reports a failed save and asks before a batch is
 * left. The batches are built with a state for each image and have the second one current, which
 * is why image 2 appears in most expected calls and messages. A test sets the shell's dirty flag
 * to make a save due, queues the answers to boxes and dialogs before the call that opens them, and
 * then reads the shell's record of calls. It also reads the name and error kept on the image,
 * since later saves depend on them.
 */
#include <limits>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/modSubMain.h"
#include "filedialogs/tests/DialogDriver.h"
#include "testsupport/MessageBoxAnswers.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;

namespace {

// Unsaved is how an image stands after openBatch(); the other two are applied on top of it.
enum Mark { Unsaved, Saved, Errored };

// Three images, the second current; each marked as the case says.
class SaveImages : public BatchWindowFixture
{
protected:
    // The marks count from 0 and the images from 1, so marks[0] belongs to image 1. The list needs
    // at least two entries, because image 2 is selected at the end.
    clsBatch &batchOf(const QList<Mark> &marks, bool manual = false)
    {
        QStringList names;
        for (int i = 1; i <= marks.size(); ++i)
            names << QStringLiteral("p%1.jpg").arg(i);
        clsBatch &batch = openBatch(names);
        batch.BatchOutputSettings().setOutFolderSaveMode(manual ? ManualSave_ops : AutoSave_ops);
        for (int i = 1; i <= marks.size(); ++i) {
            const qint16 pos = qint16(i);
            if (marks[i - 1] == Saved)
                markSaved(batch, pos, false, out());
            // The error is set before the image is registered, so that the batch takes it in as
            // errored and not as saved.
            if (marks[i - 1] == Errored) {
                batch.Images().Item(pos)->setFirstTime(false);
                batch.Images().Item(pos)->setImageError(modSubMain::MakeAppErrNo(33, 8));
                qint16 p = pos;
                QString none;
                batch.RegisterImage(p, none);
            }
        }
        batch.Images().SelectImage(2);
        return batch;
    }
};

// The prompt and title are compared only when an answer is given; a case with answer 0 expects
// silence and just the result.
struct LeaveCase
{
    const char *label;
    QList<Mark> marks;
    bool dirty;
    bool manual;
    qint32 answer; // 0: no box
    QString prompt;
    QString title;
    bool result;
};

// GoogleTest finds this overload by the argument's type and prints the label in its messages
// instead of the bytes of the struct.
void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.label;
}

class ConfirmLeaveBatch : public SaveImages, public ::testing::WithParamInterface<LeaveCase>
{
};

// Ends the question when only errors are left or the batch is in the manual mode. Yes leaves the
// batch and No stays.
const QString closeAnyway = u"\r\n\r\nDo you want to close the batch anyway?"_s;
// Ends the question when the automatic mode still has images to save. Here No leaves the batch,
// Cancel stays, and Yes runs the rest and stays as well, so the same button can mean the opposite
// of what it means for the other ending.
const QString finish = u"\r\n\r\nDo you want to automatically finish the batch?"_s;

} // namespace

TEST_P(ConfirmLeaveBatch, AsksWhatTheBatchsStateCallsFor)
{
    const LeaveCase &c = GetParam();
    batchOf(c.marks, c.manual);
    shell.dirty = c.dirty;
    // A fixed text takes the place of the real counts, so the whole title can be compared.
    shell.countsText = u"(counts)"_s;
    MessageBoxAnswers boxes;
    if (c.answer)
        boxes.queue(c.answer);
    // The wording of the action goes into the question, as in "Do you want to close the batch
    // anyway?".
    QString action = u"close the batch"_s;
    EXPECT_EQ(form->ConfirmLeaveBatch(action), c.result);
    if (!c.answer) {
        EXPECT_EQ(boxes.count(), 0);
        return;
    }
    // Other boxes may follow the first, depending on the answer, so only a minimum is required and
    // only the first box is compared.
    ASSERT_GE(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().first().prompt, c.prompt);
    EXPECT_EQ(boxes.shown().first().title, c.title);
    // The style also holds the buttons, so the mask leaves just the icon to compare.
    EXPECT_EQ(boxes.shown().first().style & MsgBox::iconMask, qint32(MsgBox::vbExclamation));
}

// The current image is counted apart from the others. With Errored, Unsaved, Unsaved and a changed
// current image, image 2 gives "the current image has not been saved", image 3 the one not
// processed and image 1 the one errored. With Unsaved, Saved, Unsaved the current image is done,
// so the text speaks of 2 images. When everything is saved but the current image has changed, the
// question is about that image alone, and No still lets the batch go.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmLeaveBatch,
    ::testing::Values(
        LeaveCase{"AllSavedAndUnchangedAsksNothing", {Saved, Saved, Saved}, false, false, 0, {}, {}, true},
        LeaveCase{"OnlyTheChangedCurrentImageIsAskedAbout", {Saved, Saved, Saved}, true, false, MsgBox::vbNo,
                  u"The current image has changed.\r\n\r\nDo you want to save the changes?"_s, u"Unsaved Image"_s, true},
        LeaveCase{"TheCurrentImageErrored", {Saved, Errored, Saved}, false, false, MsgBox::vbNo,
                  u"The current image has errored."_s + closeAnyway, u"Batch Errors   (counts)"_s, false},
        LeaveCase{"TheCurrentAndAnotherErrored", {Errored, Errored, Saved}, false, false, MsgBox::vbYes,
                  u"The current image and 1 other image have errored."_s + closeAnyway, u"Batch Errors   (counts)"_s,
                  true},
        LeaveCase{"OthersErrored", {Errored, Saved, Errored}, false, false, MsgBox::vbYes,
                  u"2 images have errored."_s + closeAnyway, u"Batch Errors   (counts)"_s, true},
        LeaveCase{"UnprocessedImagesLeftAnyway", {Unsaved, Saved, Unsaved}, false, false, MsgBox::vbNo,
                  u"The batch is not finished:  2 images have not been processed."_s + finish,
                  u"Unfinished Batch   (counts)"_s, true},
        LeaveCase{"UnprocessedAndErroredWithTheCurrentUnsaved", {Errored, Unsaved, Unsaved}, true, false,
                  MsgBox::vbCancel,
                  u"The batch is not finished:  the current image has not been saved,\r\n 1 image has not been processed,\r\nand 1 image has errored."_s
                      + finish,
                  u"Unfinished Batch   (counts)"_s, false},
        LeaveCase{"TheCurrentErroredInTheManualMode", {Errored, Errored, Unsaved}, false, true, MsgBox::vbYes,
                  u"The batch is not finished:  1 image has not been processed,\r\nand the current image and 1 other image has errored."_s
                      + closeAnyway,
                  u"Unfinished Batch   (counts)"_s, true},
        LeaveCase{"OnlyErrorsLeftWithTheCurrentUnsaved", {Errored, Unsaved, Saved}, true, false, MsgBox::vbNo,
                  u"The batch is not finished:  the current image has not been saved,\r\nand 1 other image has errored."_s
                      + finish,
                  u"Unfinished Batch   (counts)"_s, true}),
    [](const auto &info) { return std::string(info.param.label); });

// Images 1 and 3 are still due and image 2 is already saved, hence two saves. The result is false
// although the user agreed, because the batch stays open after the run.
TEST_F(SaveImages, FinishingTheBatchAutomaticallyRunsItAndStays)
{
    batchOf({Unsaved, Saved, Unsaved});
    MessageBoxAnswers boxes({MsgBox::vbYes});
    QString action = u"exit"_s;
    EXPECT_FALSE(form->ConfirmLeaveBatch(action));
    EXPECT_EQ(shell.calls.filter(u"SaveImage("_s).size(), 2);
    EXPECT_TRUE(QFileInfo::exists(prefs->LogFName()));
}

TEST_F(SaveImages, AnAutomaticSaveStoresBareNamesAndWritesTheThumbnail)
{
    clsBatch &batch = batchOf({Unsaved, Unsaved, Unsaved});
    abiImage *img = batch.Images().Item(2);
    img->ImageSettings()->setThumbNail(true);
    shell.dirty = true;
    EXPECT_TRUE(form->SaveCurrentImageIfNeeded(false));
    EXPECT_EQ(shell.calls, (QStringList{u"SaveImage(2,)"_s, u"SaveThumb(2)"_s}));
    // The automatic mode stores the name without its folder, and OutputFName() gives the path at
    // which the file is found. The manual mode stores the full path instead.
    EXPECT_FALSE(img->OutputFNameRaw().contains(u'/'));
    EXPECT_FALSE(img->ThumbnailFNameRaw().contains(u'/'));
    EXPECT_TRUE(QFileInfo::exists(img->OutputFName()));
    EXPECT_TRUE(QFileInfo::exists(img->ThumbnailFName()));
    bool tn = false;
    EXPECT_EQ(batch.ImageState(2, tn), Saved_reg);
}

// The current image carries an error, so nothing is written even though a change is due. The
// result is still true, so the caller is not held up.
TEST_F(SaveImages, AnImageThatCannotBeLoadedIsPassedBy)
{
    batchOf({Unsaved, Errored, Unsaved});
    shell.dirty = true;
    EXPECT_TRUE(form->SaveImageAuto(true, false));
    EXPECT_TRUE(shell.calls.isEmpty());
}

// A detail of 0 means that this part was saved without error. With reload the user stays on the
// image and is only told; without it the box also asks whether to go on, and the result says
// whether the move may continue.
struct ErrorCase
{
    const char *label;
    bool manual;
    qint32 detailImage;
    qint32 detailThumb;
    bool reload;
    qint32 answer; // 0: no box
    QString head;
    bool result;
};

void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.label;
}

class ReportSaveError : public SaveImages, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ReportSaveError, TellsOnceAndRebuildsTheView)
{
    const ErrorCase &c = GetParam();
    batchOf({Unsaved, Unsaved, Unsaved}, c.manual);
    // A detail of 0 must stay 0 and not be turned into an error number, since 0 is how
    // ReportSaveError() is told that nothing failed.
    const qint32 err = c.detailImage ? modSubMain::MakeAppErrNo(44, c.detailImage) : 0;
    const qint32 tnErr = c.detailThumb ? modSubMain::MakeAppErrNo(44, c.detailThumb) : 0;
    MessageBoxAnswers boxes;
    if (c.answer)
        boxes.queue(c.answer);
    EXPECT_EQ(form->ReportSaveError(err, tnErr, c.reload), c.result);
    if (!c.answer) {
        EXPECT_EQ(boxes.count(), 0);
    } else {
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(c.head)) << qPrintable(boxes.last().prompt);
        // The question belongs only to the way out; while staying there is nothing to continue to.
        EXPECT_EQ(boxes.last().prompt.endsWith(u"\r\n\r\nDo you want to continue without savings?"_s), !c.reload);
        EXPECT_EQ(boxes.last().style & MsgBox::iconMask, qint32(MsgBox::vbCritical));
        EXPECT_EQ(boxes.last().title, u"Pelmora"_s);
    }
    // True means that the user goes on without the save, so there is no rebuilt view to check.
    // Otherwise the image is processed again only if the image itself failed; a failed thumbnail
    // alone does not call for it.
    if (c.result)
        return;
    // The view is rebuilt without saving, and the notice follows the rebuild.
    EXPECT_EQ(shell.calls.contains(u"Reprocess(2)"_s), c.detailImage != 0);
    EXPECT_EQ(shell.calls.last(), u"ShowError(0)"_s);
}

// The two cases with detail 11 differ in the mode: the automatic one shows no box and returns
// false, the manual one asks and Yes returns true. Equal errors for image and thumbnail are told
// in one box that names both.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReportSaveError,
    ::testing::Values(
        ErrorCase{"DiskFullWhileStaying", false, 12, 0, true, MsgBox::vbOK, u"Error saving Image #2\r\n\r\n"_s, false},
        ErrorCase{"SameErrorForBoth", false, 12, 12, true, MsgBox::vbOK,
                  u"Error saving Image and ThumbNail #2\r\n\r\n"_s, false},
        ErrorCase{"OnlyTheThumbnail", false, 0, 12, true, MsgBox::vbOK, u"Error saving ThumbNail #2\r\n\r\n"_s, false},
        ErrorCase{"RetriableInTheAutomaticModeIsNotToldAgain", false, 11, 0, false, 0, {}, false},
        ErrorCase{"RetriableOnTheWayOutInTheManualModeAsks", true, 11, 0, false, MsgBox::vbYes,
                  u"Error saving Image #2\r\n\r\n"_s, true},
        ErrorCase{"DiskFullOnTheWayOutAnsweredNoStays", true, 12, 0, false, MsgBox::vbNo,
                  u"Error saving Image #2\r\n\r\n"_s, false}),
    [](const auto &info) { return std::string(info.param.label); });

namespace {

// Answers the save dialog by typing a name (empty: Cancel).
void answerSaveDialog(const QString &name, QString *folderSeen = nullptr)
{
    // This has to be set up before the call that opens the dialog. The name is copied, but
    // folderSeen is written only when the dialog is up, so the string it points to must live until
    // then.
    ModalScript::whenModal([name, folderSeen](QWidget *dlg) {
        auto *txt = DialogDriver::child<QLineEdit>(dlg, "txtFileName");
        ASSERT_NE(txt, nullptr);
        // The text is read before typing replaces it.
        if (folderSeen)
            *folderSeen = txt->text();
        if (name.isEmpty()) {
            QTest::mouseClick(DialogDriver::child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
            return;
        }
        UserInput::typeInto(txt, name);
        QTest::keyClick(txt, Qt::Key_Return);
        // If Return did not close the dialog, Cancel does, so the save call can return and the
        // checks can run.
        if (dlg->isVisible())
            QTest::mouseClick(DialogDriver::child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
    });
}

} // namespace

TEST_F(SaveImages, ACancelledSaveAsWritesAndStoresNothing)
{
    clsBatch &batch = batchOf({Unsaved, Unsaved, Unsaved});
    shell.dirty = true;
    const QString before = batch.Images().Item(2)->OutputFNameRaw();
    answerSaveDialog({});
    EXPECT_FALSE(form->SaveImageAs(true));
    // Only saves are looked for, so other calls made on the way do not matter.
    EXPECT_TRUE(shell.calls.filter(u"SaveImage("_s).isEmpty());
    EXPECT_EQ(batch.Images().Item(2)->OutputFNameRaw(), before);
}

TEST_F(SaveImages, SaveAsToANameDifferingOnlyInCaseKeepsTheImageChanged)
{
    clsBatch &batch = batchOf({Unsaved, Unsaved, Unsaved});
    // A bare name typed in the dialog goes to the recent output folder, which is made the same as
    // the automatic one. Only the case of the name then sets the two outputs apart.
    gApp->setMRUOutputFolder(out());
    QString name, folder;
    batch.GetOutPath(*batch.Images().Item(2), name, folder);
    ASSERT_EQ(folder, out());
    shell.dirty = true;
    answerSaveDialog(name.toUpper());
    EXPECT_TRUE(form->SaveImageAs(true));
    // If the typed name were compared without regard to case, it would pass for the automatic
    // output and the flag would be cleared.
    EXPECT_TRUE(shell.dirty) << "a copy under another name leaves the automatic output due";
    EXPECT_EQ(batch.Images().Item(2)->OutputFNameRaw(), name);
    EXPECT_TRUE(QFileInfo::exists(out() + name.toUpper()));
}

TEST_F(SaveImages, TheManualSaveOfADeletedOutputAsksForANameAndStoresTheFullPath)
{
    clsBatch &batch = batchOf({Unsaved, Unsaved, Unsaved}, true);
    shell.dirty = true;
    answerSaveDialog(u"chosen.jpg"_s);
    EXPECT_TRUE(form->SaveImageManual(true));
    EXPECT_EQ(batch.Images().Item(2)->OutputFNameRaw(), out() + u"chosen.jpg"_s);
    EXPECT_TRUE(QFileInfo::exists(out() + u"chosen.jpg"_s));
    // The record is emptied and the image changed again, so the check below sees the second save
    // alone. No dialog answer is queued for it.
    shell.calls.clear();
    shell.dirty = true;
    EXPECT_TRUE(form->SaveImageManual(true)) << "the stored path is used again without asking";
    EXPECT_EQ(shell.calls.filter(u"SaveImage("_s), QStringList{u"SaveImage(2,reload)"_s});
}

TEST_F(SaveImages, SaveInTheManualModeMovesOnUnlessOnTheLastImage)
{
    clsBatch &batch = batchOf({Unsaved, Unsaved, Unsaved}, true);
    // With a stored name and a file already under it, the manual save goes through without the
    // save dialog, for which this test queues no answer.
    batch.Images().Item(2)->setOutputFName(out() + u"two.jpg"_s);
    file(out() + u"two.jpg"_s);
    shell.dirty = true;
    form->SaveImageCommand();
    EXPECT_EQ(shell.calls, (QStringList{u"SaveImage(2,)"_s, u"Navigate(2,0)"_s}));

    batch.Images().SelectImage(3);
    batch.Images().Item(3)->setOutputFName(out() + u"three.jpg"_s);
    file(out() + u"three.jpg"_s);
    shell.calls.clear();
    shell.dirty = true;
    form->SaveImageCommand();
    EXPECT_EQ(shell.calls, QStringList{u"SaveImage(3,reload)"_s}) << "the last image stays";

    shell.calls.clear();
    // The dirty flag is not set again here, unlike in the two steps before. The move from image 1
    // is recorded just like the one from image 2, so the 2 in the entry is not the number of the
    // image reached.
    batch.Images().SelectImage(1);
    form->SaveImageCommand();
    EXPECT_EQ(shell.calls, QStringList{u"Navigate(2,0)"_s}) << "without changes it only moves";
}

TEST_F(SaveImages, ANameThatCannotBeBuiltIsRecordedNotSavedUnderTheFolder)
{
    clsBatch &batch = batchOf({Unsaved, Unsaved, Unsaved});
    // The second image's auto number overflows.
    batch.BatchOutputSettings().setOutFNameOpt(AutoNumber_ops);
    // The first image would take 2147483647, so the second would need 2147483648, which a qint32
    // cannot hold.
    batch.BatchOutputSettings().setOutFNameAutoNumStartNo(std::numeric_limits<qint32>::max());
    abiImage *img = batch.Images().Item(2);
    const qint32 expected = modSubMain::MakeAppErrNo(44, 19);

    shell.dirty = true;
    // With these arguments the error is only recorded on the image and the result is true, so a
    // run can go on to the next image. The opposite arguments below show a box and return false.
    EXPECT_TRUE(form->SaveImageAuto(false, true)) << "a run logs the error itself";
    EXPECT_TRUE(shell.calls.filter(u"SaveImage("_s).isEmpty());
    EXPECT_EQ(img->ImageError(), expected);
    EXPECT_TRUE(img->OutputFNameRaw().isEmpty());
    bool tn = false;
    EXPECT_EQ(batch.ImageState(2, tn), Errored_reg) << "the counts follow the error";

    // The error is cleared because an image that carries one is passed by, and the second call
    // would then return true without trying to build the name.
    img->setImageError(0);
    shell.calls.clear();
    MessageBoxAnswers boxes({MsgBox::vbOK});
    EXPECT_FALSE(form->SaveImageAuto(true, false));
    EXPECT_TRUE(shell.calls.filter(u"SaveImage("_s).isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"Error saving Image #2\r\n\r\n"_s)) << qPrintable(boxes.last().prompt);
    EXPECT_EQ(img->ImageError(), expected);
}

TEST_F(SaveImages, CancellingTheOutputFilesRetryLeavesTheImageUnsavedAndSaveable)
{
    clsBatch &batch = batchOf({Unsaved, Unsaved, Unsaved});
    batch.BatchOutputSettings().setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
    // This test does not create the folder, so the search for a free numbered name in it fails and
    // leads to the retry question.
    batch.setOutPutFolder(home + u"gone/"_s);
    abiImage *img = batch.Images().Item(2);
    shell.dirty = true;
    MessageBoxAnswers boxes({MsgBox::vbCancel});
    EXPECT_FALSE(form->SaveImageAuto(true, false));
    // Cancel is taken as the final answer, so no error report may follow it with a box of its own.
    ASSERT_EQ(boxes.count(), 1) << "the retry was the one question";
    EXPECT_EQ(boxes.last().title, u"Output File"_s);
    EXPECT_TRUE(shell.calls.filter(u"SaveImage("_s).isEmpty());
    EXPECT_TRUE(img->IOErrorSaving()) << "a later save may try again";
    EXPECT_TRUE(shell.calls.contains(u"Reprocess(2)"_s));
}
