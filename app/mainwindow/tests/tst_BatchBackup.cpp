/*
 * Checks how the batch backup is written, read back, validated and restored through the window's
 * form, with file creation faults injected and message box answers queued in advance. The writing
 * tests open a batch, mark it pending and call BackupBatch with a mode, then look at the file, the
 * boxes and the pending flag, which a successful write clears and a failed one leaves set. The
 * restoring tests get a backup file from BackupBatch or plant one by hand, and pass through
 * ReadBatchBackup, ValidateRestoredBatch or RestoreBatch. Answers have to be queued before the
 * call that asks, and a fault lasts as long as its Scope object.
 */
#include <QFileInfo>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/core/modSubMain.h"
#include "app/mainwindow/BatchBackupFile.h"
#include "platform/FileFaults.h"
#include "platform/PropertyBag.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"
#include "app/mainwindow/tests/WindowFixture.h"

using namespace Qt::StringLiterals;

namespace {

const QString crlf2 = u"\r\n\r\n"_s;

// The modes as the tests use them: 0 is the opening backup, 1 closes the batch, 2 exits the
// application, 3 is the backup command and 4 follows a run.
class BackupBatch : public BatchWindowFixture
{
protected:
    // Drops the title that BackupBatch hands back; a test that checks it calls the form directly.
    bool backup(qint16 mode)
    {
        QString title;
        return form->BackupBatch(mode, title);
    }
    QString backupName() const { return prefs->BackupFName(); }
};

// The path is ignored, so each file creation fails with this errno while the hook is in force;
// returning 0 lets other operations through. The number is captured by value because the hook
// outlives this call.
FileFaults::Hook failCreate(int e)
{
    return [e](FileFaults::Op op, const QString &) { return op == FileFaults::Op::Create ? e : 0; };
}

} // namespace

// Reads the written file byte by byte first, then through ReadBatchBackup, so that a change of the
// format shows even when writer and reader change together.
TEST_F(BackupBatch, AWrittenBackupHoldsTheBatchBehindItsDescriptorAndRestores)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    batch.setBackupPending(true);
    QString title;
    EXPECT_TRUE(form->BackupBatch(4, title));
    EXPECT_EQ(title, u"Pelmora"_s);
    EXPECT_FALSE(batch.BackupPending());
    const QByteArray bytes = read(backupName());
    // The header takes 12 bytes: four fixed ones, a length of four and four zeros. The checks
    // below read up to offset 11, so a shorter file has to end the test here.
    ASSERT_GE(bytes.size(), 12);
    EXPECT_EQ(bytes.left(4).toHex(' '), QByteArray("11 20 01 00"));
    EXPECT_EQ(bytes.mid(8, 4).toHex(' '), QByteArray("00 00 00 00"));
    // The length is little-endian and leaves out the header: a file of 112 bytes stores 100.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 12));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(backupName()).constData(), &st), 0);
    // Only the owner may read or write the backup, so no group or other bits may be set.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The temporary file must be gone once the backup stands under its own name.
    EXPECT_FALSE(QFileInfo::exists(prefs->BackupFNameTmp()));

    MessageBoxAnswers boxes;
    std::unique_ptr<clsBatch> back = form->ReadBatchBackup();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_EQ(back->Images().Count(), 2);
    // Items count from 1, so this is the second picture added.
    EXPECT_EQ(back->Images().Item(2)->OriginalInputFileName(), u"b.jpg"_s);
    EXPECT_EQ(back->InputFolder(), in());
}

// With nothing pending, modes 1 to 4 report success but write nothing, while mode 0 writes all the
// same. The loop has to come first, because the file left by mode 0 would fail its checks.
TEST_F(BackupBatch, OnlyTheOpeningBackupIsWrittenWithNothingPending)
{
    clsBatch &batch = openBatch({u"a.jpg"_s});
    for (qint16 mode : {1, 2, 3, 4}) {
        EXPECT_TRUE(backup(mode)) << mode;
        EXPECT_FALSE(QFileInfo::exists(backupName())) << mode;
    }
    EXPECT_TRUE(backup(0));
    EXPECT_TRUE(QFileInfo::exists(backupName()));
    EXPECT_FALSE(batch.BackupPending());
}

TEST_F(BackupBatch, ClosingAndExitingWithBackupsAndLoggingOffDeleteTheirFiles)
{
    for (qint16 mode : {1, 2}) {
        // Both files are made anew in each pass, since the pass before has deleted them.
        file(backupName(), "old backup");
        file(prefs->LogFName(), "old log");
        prefs->setEnableBatchBackups(false);
        prefs->setEnableBatchLogging(false);
        // No batch is open: the files still go.
        EXPECT_TRUE(backup(mode)) << mode;
        EXPECT_FALSE(QFileInfo::exists(backupName())) << mode;
        EXPECT_FALSE(QFileInfo::exists(prefs->LogFName())) << mode;
    }
    // With backups still switched off, an open and pending batch changes nothing: the modes report
    // success, so closing or exiting is not held up, and no backup is left.
    clsBatch &batch = openBatch({u"a.jpg"_s});
    batch.setBackupPending(true);
    for (qint16 mode : {0, 1, 2, 4})
        EXPECT_TRUE(backup(mode)) << mode;
    EXPECT_FALSE(QFileInfo::exists(backupName()));
}

// One way for a write to fail on a full disk: the mode, the answer given to its box and what
// BackupBatch must then return.
struct FailureCase
{
    const char *label;
    qint16 mode;
    qint32 answer; // 0: no box expected
    // What follows "A Batch-Backup could not be created" in the prompt: a full stop where the user
    // is only told, a question where he can choose.
    QString ending;
    // True lets the caller go on, false holds it back; after a run it only says that the write
    // failed.
    bool result;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the bytes of
// the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.label;
}

class BackupBatchFailure : public BackupBatch, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(BackupBatchFailure, ADiskFullGivesTheModesPromptAndKeepsTheOldBackup)
{
    const FailureCase &c = GetParam();
    clsBatch &batch = openBatch({u"a.jpg"_s});
    // Mode 0 writes although nothing is pending, which gives a good backup to compare with after
    // the failure.
    ASSERT_TRUE(backup(0));
    const QByteArray before = read(backupName());
    batch.setBackupPending(true);

    MessageBoxAnswers boxes;
    if (c.answer)
        boxes.queue(c.answer);
    bool result = false;
    {
        // The inner braces end the fault right after the call, so it covers the backup alone.
        FileFaults::Scope full(failCreate(ENOSPC));
        result = backup(c.mode);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(batch.BackupPending()) << "a failed write leaves the batch pending";
    // A failure while creating the new file must not cost the user the previous backup, so its
    // bytes have to be the same as before.
    EXPECT_EQ(read(backupName()), before);
    if (!c.answer) {
        EXPECT_EQ(boxes.count(), 0);
        return;
    }
    ASSERT_EQ(boxes.count(), 1);
    // The text before the path is left open, as it tells the cause. For mode 1 the prompt has to
    // end with the path, a blank line and "A Batch-Backup could not be created, do you want to
    // close the batch without a backup?".
    EXPECT_TRUE(boxes.last().prompt.endsWith(crlf2 + backupName() + crlf2 + u"A Batch-Backup could not be created"_s
                                             + c.ending))
        << qPrintable(boxes.last().prompt);
    EXPECT_EQ(boxes.last().title, u"Pelmora"_s);
    EXPECT_TRUE(boxes.last().style & MsgBox::vbMsgBoxHelpButton);
    // The style also carries the buttons and the help flag, so the mask takes out the icon bits
    // before the comparison.
    EXPECT_EQ(boxes.last().style & MsgBox::iconMask, qint32(MsgBox::vbCritical));
}

// Modes 0 and 3 only tell and return true. Modes 1 and 2 ask, and No returns false so that the
// batch or the application stays open. Mode 4 shows nothing and returns false.
INSTANTIATE_TEST_SUITE_P(
    Modes, BackupBatchFailure,
    ::testing::Values(FailureCase{"OpenIsOnlyTold", 0, MsgBox::vbOK, u"."_s, true},
                      FailureCase{"CloseAnsweredYesCloses", 1, MsgBox::vbYes,
                                  u", do you want to close the batch without a backup?"_s, true},
                      FailureCase{"CloseAnsweredNoStays", 1, MsgBox::vbNo,
                                  u", do you want to close the batch without a backup?"_s, false},
                      FailureCase{"ExitAnsweredNoStays", 2, MsgBox::vbNo,
                                  u", do you want to exit the application without a backup?"_s, false},
                      FailureCase{"BackupCommandIsOnlyTold", 3, MsgBox::vbOK, u"."_s, true},
                      FailureCase{"AfterARunNothingIsShown", 4, 0, {}, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(BackupBatch, AReadOnlyVolumeIsOfferedForRetry)
{
    clsBatch &batch = openBatch({u"a.jpg"_s});
    batch.setBackupPending(true);
    // Allows one failure. The first creation sees 1 > 0 and gets EROFS, the retry sees 0 > 0 and
    // goes through. Other operations don't use it up, because the operation is tested first.
    int failures = 1;
    FileFaults::Scope readOnly([&](FileFaults::Op op, const QString &) {
        return op == FileFaults::Op::Create && failures-- > 0 ? EROFS : 0;
    });
    MessageBoxAnswers boxes({MsgBox::vbRetry});
    EXPECT_TRUE(backup(3));
    ASSERT_EQ(boxes.count(), 1);
    // The retry question has a title of its own, which tells it apart from the failure prompt
    // titled Pelmora.
    EXPECT_EQ(boxes.last().title, u"Batch Backup"_s);
    EXPECT_TRUE(boxes.last().prompt.contains(u"write protected"_s)) << qPrintable(boxes.last().prompt);
    EXPECT_TRUE(QFileInfo::exists(backupName()));
    EXPECT_FALSE(batch.BackupPending());
}

// The device errors that the other modes offer for retry: after a run they ask nothing either.
class BackupBatchAfterARun : public BackupBatch, public ::testing::WithParamInterface<int>
{
};

// Mode 4 differs from the retry test above: the same kind of error brings up no box, and the batch
// stays pending so that a later backup can still write it.
TEST_P(BackupBatchAfterARun, ADeviceErrorShowsNothingAndStaysPending)
{
    clsBatch &batch = openBatch({u"a.jpg"_s});
    batch.setBackupPending(true);
    MessageBoxAnswers boxes;
    FileFaults::Scope fault(failCreate(GetParam()));
    EXPECT_FALSE(backup(4));
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? qPrintable(boxes.last().prompt) : "");
    EXPECT_TRUE(batch.BackupPending());
    EXPECT_FALSE(QFileInfo::exists(backupName()));
}

// The GNU function strerrorname_np gives the symbolic name, such as EROFS, which serves as the
// test's name; the text of strerror has spaces, which a test name can't hold.
INSTANTIATE_TEST_SUITE_P(Faults, BackupBatchAfterARun, ::testing::Values(EROFS, EACCES, EIO, ENOMEDIUM),
                         [](const auto &info) { return std::string(strerrorname_np(info.param)); });

TEST_F(BackupBatch, ARetryGivenUpEndsInTheFailurePrompt)
{
    clsBatch &batch = openBatch({u"a.jpg"_s});
    batch.setBackupPending(true);
    // This fault doesn't wear off, so retrying could not help. Cancel gives up the retry and No
    // then answers the failure prompt, which makes mode 1 return false.
    FileFaults::Scope readOnly(failCreate(EROFS));
    MessageBoxAnswers boxes({MsgBox::vbCancel, MsgBox::vbNo});
    EXPECT_FALSE(backup(1));
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.prompts().at(1).endsWith(u"without a backup?"_s));
    // The second button is the default, which is No in a Yes/No box, so pressing Enter keeps the
    // batch open.
    EXPECT_EQ(boxes.shown().at(1).style & MsgBox::defaultMask, qint32(MsgBox::vbDefaultButton2));
}

// Root may write to a folder whatever its mode bits say, so the folder is made read-only and the
// backup is tried as an ordinary user.
TEST_F(BackupBatch, PermissionDeniedAsAnOrdinaryUserGivesTheFileErrorThenThePrompt)
{
    clsBatch &batch = openBatch({u"a.jpg"_s});
    batch.setBackupPending(true);
    const QString folder = clsFileTool::parsePath(backupName()).Dir;
    OrdinaryUser::openUpForOthers(home);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // The steps report by number: 1 means that the backup returned false, 2 that the boxes were
    // wrong, 3 that the pending flag or the file was wrong. 0 means that all of them held.
    const int rc = OrdinaryUser::run([&] {
        // Cancel gives up on the file error and OK takes the failure prompt. Mode 0 only tells, so
        // the backup still returns true.
        MessageBoxAnswers boxes({MsgBox::vbCancel, MsgBox::vbOK});
        if (!backup(0))
            return 1;
        if (boxes.count() != 2 || !boxes.prompts().at(0).contains(u"Permission Denied."_s))
            return 2;
        if (!batch.BackupPending() || QFileInfo::exists(backupName()))
            return 3;
        return 0;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(rc, 0);
}

// The backup command saves the current image before it writes. When that save fails it must stop
// with the error, leaving no file and the batch pending.
TEST_F(BackupBatch, TheBackupCommandStopsWhenTheImageIsNotSaved)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s}); // two: a batch of one saves manually
    batch.Images().SelectImage(1);
    batch.setBackupPending(true);
    shell.dirty = true;
    shell.failing = {u"a.jpg"_s};
    shell.failWith = modSubMain::MakeAppErrNo(44, 7);
    MessageBoxAnswers boxes({MsgBox::vbOK});
    EXPECT_FALSE(backup(3));
    EXPECT_TRUE(shell.calls.contains(u"SaveImage(1,reload)"_s));
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"Error saving Image #1\r\n\r\n"_s)) << qPrintable(boxes.last().prompt);
    EXPECT_FALSE(QFileInfo::exists(backupName()));
    EXPECT_TRUE(batch.BackupPending());
    // The selection has to be switched off before anything else is asked of the shell, the save
    // included.
    EXPECT_EQ(shell.calls.first(), u"SelectionOff"_s);
}

// The backup takes the image as it was last saved, not as it is on screen. The thumbnail setting
// is off when the image is selected and then switched on: the file must hold off while the live
// image keeps on.
TEST_F(BackupBatch, TheBackupCommandStoresTheLastSavedImageAndKeepsTheLiveEdits)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    batch.Images().Item(1)->setFirstTime(false);
    clsImage *current = batch.Images().SelectImage(1);
    ASSERT_NE(current, nullptr);
    ASSERT_FALSE(current->ImageSettings()->ThumbNail());
    current->ImageSettings()->setThumbNail(true); // an edit not saved yet
    batch.setBackupPending(true);
    EXPECT_TRUE(backup(3));

    EXPECT_TRUE(current->ImageSettings()->ThumbNail()) << "the live image keeps its edit";
    MessageBoxAnswers boxes;
    std::unique_ptr<clsBatch> back = form->ReadBatchBackup();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Images().Item(1)->ImageSettings()->ThumbNail()) << "the backup holds the saved state";
}

// The snapshot still holds a save error that a later edit cleared: the backup stores that state, and
// the live image goes back to its own without leaving the error counted.
TEST_F(BackupBatch, TheCountersStayThoseOfTheLiveImagesAfterABackup)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    clsImages &images = batch.Images();
    clsImage *current = images.SelectImage(1);
    ASSERT_NE(current, nullptr);
    current->setFirstTime(false);
    current->setImageError(modSubMain::MakeAppErrNo(44, 12));
    images.RegisterImage();
    // The snapshot has to be taken here, between setting and clearing the error. Earlier it would
    // not hold the error, and later it would hold the cleared state.
    images.UpdateUndoBuffer();
    current->setImageError(0); // edited again after the failed save
    images.RegisterImage();
    batch.setBackupPending(true);
    ASSERT_TRUE(backup(3));

    MessageBoxAnswers boxes;
    std::unique_ptr<clsBatch> back = form->ReadBatchBackup();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Images().Item(1)->ImageState(), Errored_reg) << "the backup holds the last saved state";

    // Starting from -1 shows that GetCounts filled the values in, as a zero could otherwise be a
    // leftover.
    qint16 saved = -1, errored = -1, tnErrored = -1, total = -1;
    images.GetCounts(saved, errored, tnErrored, total);
    EXPECT_EQ(current->ImageError(), 0);
    EXPECT_EQ(current->ImageState(), UnSaved_reg);
    // Image 1 is errored in the snapshot but not live. Had the backup registered the stored state
    // without registering the live one again, this count would be 1.
    EXPECT_EQ(errored, 0) << "no live image is errored";
    EXPECT_EQ(saved, 0);
}

class RestoreBatch : public BatchWindowFixture
{
protected:
    QString backupName() const { return prefs->BackupFName(); }
};

TEST_F(RestoreBatch, ARestoredBatchBecomesTheOpenBatchAtItsCurrentImage)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    batch.setBackupPending(true);
    QString title;
    ASSERT_TRUE(form->BackupBatch(4, title));
    // The batch is closed first, so that the one open afterwards can only come from the backup.
    form->setClsBatch(nullptr);
    shell.calls.clear();
    form->RestoreBatch();
    ASSERT_NE(form->clsBatch(), nullptr);
    EXPECT_EQ(form->clsBatch()->Images().Count(), 2);
    // The file already holds this batch, so there is nothing new to write.
    EXPECT_FALSE(form->clsBatch()->BackupPending());
    // The order counts: the list is hidden before the restored batch is started and shown again
    // once that is done. The calls were cleared above, so these are the ones of the restore alone.
    EXPECT_EQ(shell.calls, (QStringList{u"HideList"_s, u"FirstTab"_s, u"Start(4)"_s, u"ShowList"_s}));
}

// A way to spoil the backup file, and the first box that reading it must bring up.
struct RestoreReadCase
{
    const char *label;
    std::function<void(const QString &backup)> make;
    // Compared in full only when answer is 0. With a queued answer the test looks at the ending of
    // the prompt instead, since the box then reports a file error.
    QString message;
    QString title;
    qint32 answer = 0; // 0: every box by its default
};

void PrintTo(const RestoreReadCase &c, std::ostream *os)
{
    *os << c.label;
}

class ReadBatchBackup : public RestoreBatch, public ::testing::WithParamInterface<RestoreReadCase>
{
};

TEST_P(ReadBatchBackup, ABackupThatCannotBeUsedIsRefusedWithItsMessage)
{
    const RestoreReadCase &c = GetParam();
    c.make(backupName());
    MessageBoxAnswers boxes;
    if (c.answer)
        boxes.queue(c.answer);
    else
        boxes.answerDefaultsSilently(true);
    EXPECT_EQ(form->ReadBatchBackup(), nullptr);
    // More than one box may come up, but the first one has to give the reason.
    ASSERT_GE(boxes.count(), 1);
    if (c.answer)
        EXPECT_TRUE(boxes.shown().first().prompt.endsWith(u"Permission Denied."_s))
            << qPrintable(boxes.shown().first().prompt);
    else
        EXPECT_EQ(boxes.shown().first().prompt, c.message);
    EXPECT_EQ(boxes.shown().first().title, c.title);
}

namespace {

// Puts a valid header around the bag, so that a case can have wrong contents without being refused
// for its form. It returns void because ASSERT_TRUE needs that; a failed open leaves this function
// but not the test.
void writeBag(const QString &path, const PropertyBag &bag)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(BatchBackupFile::encode(bag.Contents()));
}

} // namespace

// The cases work inwards from no file at all, through a foreign or cut file, to a well-formed one
// whose Batch entry is of the wrong type, absent or empty. The last puts a link where the file
// should be.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadBatchBackup,
    ::testing::Values(
        RestoreReadCase{"Missing", [](const QString &) {}, u"The backup file is missing, the batch cannot be restored."_s,
                 u"Restore Batch"_s},
        RestoreReadCase{"Foreign", [](const QString &p) { BatchWindowFixture::file(p, "not a backup at all"); },
                 u"A backup file exists, but it cannot be restored."_s, u"Restore Batch"_s},
        RestoreReadCase{"Truncated",
                 [](const QString &p) {
                     PropertyBag b;
                     b.WriteProperty(u"Batch"_s, PropValue(PropertyBag()));
                     // A good file short of its last byte: the header still gives the full length,
                     // so one byte fewer follows than it promises.
                     BatchWindowFixture::file(p, BatchBackupFile::encode(b.Contents()).chopped(1));
                 },
                 u"A backup file exists, but it cannot be restored."_s, u"Restore Batch"_s},
        RestoreReadCase{"BatchIsNotAContainer",
                 [](const QString &p) {
                     PropertyBag b;
                     b.WriteProperty(u"Batch"_s, u"text"_s);
                     writeBag(p, b);
                 },
                 u"A backup file exists, but it cannot be restored."_s, u"Restore Batch"_s},
        RestoreReadCase{"NoBatch", [](const QString &p) { writeBag(p, PropertyBag()); },
                 u"A backup file exists, but it cannot be restored."_s, u"Restore Batch"_s},
        RestoreReadCase{"OutOfDateBatch",
                 [](const QString &p) {
                     PropertyBag b;
                     // The entry has the right type but is empty, which gets the message for an
                     // old backup and not the one for a damaged file.
                     b.WriteProperty(u"Batch"_s, PropValue(PropertyBag()));
                     writeBag(p, b);
                 },
                 u"The backup is out of date and can't be restored."_s, u"Pelmora"_s},
        RestoreReadCase{"ALinkInItsPlace",
                 [](const QString &p) {
                     // The link leads to an existing file, so the refusal is due to the link and
                     // not to a missing target. Cancel ends the retry question.
                     BatchWindowFixture::file(p + u".real"_s, "x");
                     QFile::link(p + u".real"_s, p);
                 },
                 u"'"_s, u"Restore Batch"_s, MsgBox::vbCancel}),
    [](const auto &info) { return std::string(info.param.label); });

// What is missing from a batch of three pictures, and the sentence that must say so.
struct ValidateCase
{
    const char *label;
    std::function<void(BatchWindowFixture &f, clsBatch &b, const QString &in, const QString &out)> make;
    qint32 answer; // 0: no question
    // An empty prompt stands for no box at all. Answer 0 alone doesn't: EveryInputMissing has no
    // question, yet it shows a box that is answered by its default.
    QString prompt;
    bool result;
};

void PrintTo(const ValidateCase &c, std::ostream *os)
{
    *os << c.label;
}

class ValidateRestoredBatch : public BatchWindowFixture, public ::testing::WithParamInterface<ValidateCase>
{
};

// All three inputs exist before the case runs, so whatever is missing was taken away by its make
// function.
TEST_P(ValidateRestoredBatch, SaysWhatIsMissingAndAsks)
{
    const ValidateCase &c = GetParam();
    std::unique_ptr<clsBatch> batch = std::make_unique<clsBatch>();
    for (const QString &n : {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}) {
        file(in() + n);
        batch->Images().Add(n);
    }
    c.make(*this, *batch, in(), out());
    MessageBoxAnswers boxes;
    if (c.answer)
        boxes.queue(c.answer);
    else
        boxes.answerDefaultsSilently(true);
    EXPECT_EQ(form->ValidateRestoredBatch(batch), c.result);
    if (c.prompt.isEmpty()) {
        EXPECT_EQ(boxes.count(), 0);
        return;
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, c.prompt);
    EXPECT_EQ(boxes.last().title, u"Restore Backup"_s);
    EXPECT_EQ(boxes.last().style & MsgBox::iconMask, qint32(MsgBox::vbExclamation));
    // Undo must be on again whether the restore was accepted or refused.
    EXPECT_TRUE(batch->Images().UndoEnabled());
}

namespace {

const QString ask = u"\r\n\r\nDo you want to restore the available files?"_s;

// The removal is asserted, because a wrong name would otherwise leave the file in place and the
// case would test something else.
void del(const QString &path)
{
    ASSERT_TRUE(QFile::remove(path)) << qPrintable(path);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Sentences, ValidateRestoredBatch,
    ::testing::Values(
        ValidateCase{"NothingMissing",
                     [](BatchWindowFixture &, clsBatch &b, const QString &, const QString &o) {
                         BatchWindowFixture::markSaved(b, 1, true, o);
                     },
                     0, {}, true},
        ValidateCase{"OneOutputMissing",
                     [](BatchWindowFixture &, clsBatch &b, const QString &, const QString &o) {
                         BatchWindowFixture::markSaved(b, 1, false, o);
                         del(o + u"img1_out.jpg"_s);
                     },
                     MsgBox::vbYes, u"Not all output files can be found,\r\n1 output file is missing."_s + ask, true},
        ValidateCase{"OutputsAndAThumbnailMissing",
                     [](BatchWindowFixture &, clsBatch &b, const QString &, const QString &o) {
                         // Two pictures with thumbnails make four files, of which three go and
                         // img1_tn.jpg stays. That counts as 2 output files and 1 thumbnail, and
                         // the sum takes "are" although the thumbnail is single.
                         BatchWindowFixture::markSaved(b, 1, true, o);
                         BatchWindowFixture::markSaved(b, 2, true, o);
                         del(o + u"img1_out.jpg"_s);
                         del(o + u"img2_out.jpg"_s);
                         del(o + u"img2_tn.jpg"_s);
                     },
                     MsgBox::vbNo,
                     u"Not all output files can be found,\r\n2 output files and 1 thumbnail are missing."_s + ask,
                     false},
        ValidateCase{"OnlyThumbnailsMissing",
                     [](BatchWindowFixture &, clsBatch &b, const QString &, const QString &o) {
                         BatchWindowFixture::markSaved(b, 1, true, o);
                         BatchWindowFixture::markSaved(b, 3, true, o);
                         del(o + u"img1_tn.jpg"_s);
                         del(o + u"img3_tn.jpg"_s);
                     },
                     MsgBox::vbYes, u"Not all output files can be found,\r\n2 thumbnails are missing."_s + ask, true},
        ValidateCase{"OneInputMissing",
                     [](BatchWindowFixture &, clsBatch &, const QString &i, const QString &) { del(i + u"b.jpg"_s); },
                     MsgBox::vbYes, u"The backup batch can not be fully restored, 1 input file is missing."_s + ask,
                     true},
        ValidateCase{"InputsAndAnOutputMissing",
                     [](BatchWindowFixture &, clsBatch &b, const QString &i, const QString &o) {
                         // Missing inputs lead the sentence and missing outputs follow as "Also",
                         // each with its own number: two inputs and one output here.
                         BatchWindowFixture::markSaved(b, 1, false, o);
                         del(o + u"img1_out.jpg"_s);
                         del(i + u"b.jpg"_s);
                         del(i + u"c.jpg"_s);
                     },
                     MsgBox::vbYes,
                     u"The backup batch can not be fully restored, 2 input files are missing.\r\nAlso 1 output file is missing."_s
                         + ask,
                     true},
        ValidateCase{"EveryInputMissing",
                     [](BatchWindowFixture &, clsBatch &, const QString &i, const QString &) {
                         // With no input left there is nothing to offer, so the user is told
                         // without a question and the restore is refused.
                         for (const QString &n : {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s})
                             del(i + n);
                     },
                     0, u"The backup batch can not be restored, the input files are no longer available."_s, false}),
    [](const auto &info) { return std::string(info.param.label); });

// After a Yes the batch has to show what is gone: picture 1 lost its output and becomes unsaved,
// ready to be run again, while picture 2 lost its input and carries an error.
TEST_F(BatchWindowFixture, MissingInputsBecomeImageErrorsAndSavedOnesUnsaved)
{
    std::unique_ptr<clsBatch> batch = std::make_unique<clsBatch>();
    for (const QString &n : {u"a.jpg"_s, u"b.jpg"_s}) {
        file(in() + n);
        batch->Images().Add(n);
    }
    markSaved(*batch, 1, false, out());
    QFile::remove(out() + u"img1_out.jpg"_s);
    QFile::remove(in() + u"b.jpg"_s);
    batch->Images().Item(2)->setIsTempInput(false);
    MessageBoxAnswers boxes({MsgBox::vbYes});
    ASSERT_TRUE(form->ValidateRestoredBatch(batch));
    bool tn = false;
    EXPECT_EQ(batch->ImageState(1, tn), UnSaved_reg);
    EXPECT_EQ(batch->ImageState(2, tn), Errored_reg);
    EXPECT_EQ(batch->Images().Item(2)->ImageError(), modSubMain::MakeAppErrNo(33, 8));
}

// A batch without images and a null pointer are refused alike, with one box, so a caller may pass
// on what reading returned without a check.
TEST_F(BatchWindowFixture, AnEmptyOrMissingBatchIsCorrupted)
{
    for (bool empty : {true, false}) {
        std::unique_ptr<clsBatch> batch = empty ? std::make_unique<clsBatch>() : nullptr;
        MessageBoxAnswers boxes({MsgBox::vbOK});
        EXPECT_FALSE(form->ValidateRestoredBatch(batch));
        EXPECT_EQ(boxes.last().prompt, u"The backup file is corrupted, the batch cannot be restored."_s);
    }
}

// A backup whose stored output or thumbnail name was edited to lead to a file of the user's: the
// restore drops the name and says the output is missing, and neither Reset All (which deletes the
// stored outputs) nor Re-execute All (which writes them) touches that file.
struct EditedNameCase
{
    const char *label;
    bool thumbnail;    // the thumbnail's stored name is edited, else the output's
    bool besideInputs; // the batch names its outputs beside its inputs
    // The stored name and the file it leads to.
    std::function<std::pair<QString, QString>(BatchWindowFixture &f)> name;
};

void PrintTo(const EditedNameCase &c, std::ostream *os)
{
    *os << c.label;
}

class RestoreEditedName : public BatchWindowFixture, public ::testing::WithParamInterface<EditedNameCase>
{
};

TEST_P(RestoreEditedName, TheFileItLeadsToIsNeitherReplacedNorDeleted)
{
    const EditedNameCase &c = GetParam();
    ASSERT_TRUE(QDir().mkpath(home + u"Private"_s));
    file(home + u"Private/victim.jpg"_s, "the user's own picture");
    file(home + u"victim.jpg"_s, "the user's own file");
    // The link in the output folder leads to Private, which lies in home. Hence there are two
    // pictures to protect: one reached through the link, the other by going up from the link's
    // target.
    ASSERT_TRUE(QFile::link(home + u"Private"_s, out() + u"link"_s));
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    if (c.besideInputs) {
        batch.BatchOutputSettings().setOutFolderOpt(SameAsInputFolder_ops);
        batch.setOutPutFolder(in());
        batch.setTNOutPutFolder(in());
    }
    const auto [stored, victim] = c.name(*this);
    // Kept for comparison after each command, as the victim may be one of the batch's own inputs
    // and not just a file planted above.
    const QByteArray before = read(victim);
    abiImage *img = batch.Images().Item(1);
    img->setFirstTime(false);
    img->ImageSettings()->setThumbNail(c.thumbnail);
    if (c.thumbnail) {
        // The output itself is sound and exists, so the thumbnail's name is the only one the
        // restore can find fault with.
        img->setOutputFName(u"a_out.jpg"_s);
        file(batch.OutPutFolder() + u"a_out.jpg"_s);
        img->setThumbnailFName(stored);
    } else {
        img->setOutputFName(stored);
    }
    qint16 pos = 1;
    QString output = img->OutputFName(batch.OutPutFolder());
    batch.RegisterImage(pos, output);
    bool tn = false;
    // The edited name has to count as a saved output before the backup, or the restore would have
    // nothing to drop.
    ASSERT_EQ(batch.ImageState(1, tn), Saved_reg);
    batch.setBackupPending(true);
    QString title;
    ASSERT_TRUE(form->BackupBatch(4, title));
    form->setClsBatch(nullptr);

    MessageBoxAnswers boxes({MsgBox::vbYes});
    form->RestoreBatch();
    ASSERT_NE(form->clsBatch(), nullptr);
    ASSERT_EQ(boxes.count(), 1);
    // The file behind the stored name does exist, so being called missing shows that the name was
    // refused and not merely looked up.
    EXPECT_EQ(boxes.last().prompt, u"Not all output files can be found,\r\n"_s
                                       + (c.thumbnail ? u"1 thumbnail is missing."_s : u"1 output file is missing."_s)
                                       + u"\r\n\r\nDo you want to restore the available files?"_s);
    clsBatch &restored = *form->clsBatch();
    // Losing the output makes the picture unsaved; losing just the thumbnail leaves it saved.
    EXPECT_EQ(restored.ImageState(1, tn), c.thumbnail ? Saved_reg : UnSaved_reg);

    restored.Images().SelectImage(1);
    MessageBoxAnswers reset({MsgBox::vbYes});
    // Command 5 deletes the stored outputs and command 3 writes them anew. The victim is compared
    // after each, so a failure tells which of the two touched it.
    EXPECT_TRUE(form->ExecuteBatch(5));
    EXPECT_EQ(read(victim), before) << "Reset All";
    EXPECT_TRUE(form->ExecuteBatch(3));
    EXPECT_EQ(read(victim), before) << "Re-execute All";
    EXPECT_EQ(read(home + u"Private/victim.jpg"_s), QByteArray("the user's own picture"));
    EXPECT_EQ(read(home + u"victim.jpg"_s), QByteArray("the user's own file"));
}

namespace {

// For the cases that spell the way to the same picture in Private differently.
std::pair<QString, QString> victimAs(const QString &stored, BatchWindowFixture &f)
{
    return {stored, f.home + u"Private/victim.jpg"_s};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Names, RestoreEditedName,
    ::testing::Values(
        EditedNameCase{"AnOutputInAnotherFolder", false, false,
                       [](BatchWindowFixture &f) { return victimAs(f.home + u"Private/victim.jpg"_s, f); }},
        EditedNameCase{"ABareNameGoingUp", false, false,
                       [](BatchWindowFixture &f) { return victimAs(u"../Private/victim.jpg"_s, f); }},
        EditedNameCase{"AFullPathGoingUpFromTheOutputFolder", false, false,
                       [](BatchWindowFixture &f) { return victimAs(f.out() + u"../Private/victim.jpg"_s, f); }},
        EditedNameCase{"AFullPathGoingUpThroughALink", false, false,
                       [](BatchWindowFixture &f) {
                           // The file system follows the link to Private before it goes up, which
                           // gives home/victim.jpg. Shortening the text alone would give
                           // victim.jpg in the output folder, so a check on the text would take
                           // this name for one inside it.
                           return std::pair{f.out() + u"link/../victim.jpg"_s, f.home + u"victim.jpg"_s};
                       }},
        EditedNameCase{"AnOutputInALinkedFolder", false, false,
                       [](BatchWindowFixture &f) { return victimAs(f.out() + u"link/victim.jpg"_s, f); }},
        EditedNameCase{"AnOutputThatIsAnInput", false, false,
                       [](BatchWindowFixture &f) {
                           // Here the victim is the input of the second picture, which writing the
                           // first one's output would replace.
                           return std::pair{f.in() + u"b.jpg"_s, f.in() + u"b.jpg"_s};
                       }},
        EditedNameCase{"AnOutputBesideTheInputsThatIsItsOwnInput", false, true,
                       [](BatchWindowFixture &f) { return std::pair{u"a.jpg"_s, f.in() + u"a.jpg"_s}; }},
        EditedNameCase{"AnOutputBesideTheInputsThatIsAnotherInput", false, true,
                       [](BatchWindowFixture &f) { return std::pair{f.in() + u"b.jpg"_s, f.in() + u"b.jpg"_s}; }},
        EditedNameCase{"AThumbnailInAnotherFolder", true, false,
                       [](BatchWindowFixture &f) { return victimAs(f.home + u"Private/victim.jpg"_s, f); }},
        EditedNameCase{"AThumbnailInALinkedFolder", true, false,
                       [](BatchWindowFixture &f) { return victimAs(f.out() + u"link/victim.jpg"_s, f); }},
        EditedNameCase{"AThumbnailBesideTheInputsThatIsAnInput", true, true,
                       [](BatchWindowFixture &f) { return std::pair{u"b.jpg"_s, f.in() + u"b.jpg"_s}; }}),
    [](const auto &info) { return std::string(info.param.label); });

// The counterpart of the edited names: a bare name and a full path that stay in the output folder
// must pass without a box and keep their spelling, which the raw getters show.
TEST_F(BatchWindowFixture, RestoredNamesInTheBatchsOwnFoldersAreKept)
{
    std::unique_ptr<clsBatch> batch = std::make_unique<clsBatch>();
    for (const QString &n : {u"a.jpg"_s, u"b.jpg"_s}) {
        file(in() + n);
        batch->Images().Add(n);
    }
    markSaved(*batch, 1, true, out());
    // A manual save stores full paths; the thumbnail goes beside the output.
    markSaved(*batch, 2, true, out());
    batch->Images().Item(2)->setOutputFName(out() + u"img2_out.jpg"_s);
    batch->Images().Item(2)->setThumbnailFName(out() + u"img2_tn.jpg"_s);
    MessageBoxAnswers boxes;
    EXPECT_TRUE(form->ValidateRestoredBatch(batch));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(batch->Images().Item(1)->OutputFNameRaw(), u"img1_out.jpg"_s);
    EXPECT_EQ(batch->Images().Item(2)->ThumbnailFNameRaw(), out() + u"img2_tn.jpg"_s);
}

// A picture saved outside a run is followed by a backup of the pending batch once the window is
// idle, without a word; saves close together make one backup.
class QuietBackup : public BackupBatch
{
protected:
    clsBatch &openedBatch()
    {
        clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s});
        // Writes the file and clears the pending flag, so that a later write can only come from
        // the saves of the test.
        EXPECT_TRUE(backup(0)); // the opening backup
        return batch;
    }
    // The current image edited and saved by File > Save Image.
    void editAndSave(clsBatch &batch, qint16 pos)
    {
        batch.Images().SelectImage(pos);
        batch.setBackupPending(true); // as an edit marks it
        shell.dirty = true;
        form->SaveImageCommand();
    }
    // The saved state of the image at pos as the backup file holds it.
    ERegistryState backedUpState(qint16 pos)
    {
        std::unique_ptr<clsBatch> back = form->ReadBatchBackup();
        bool tn = false;
        // A backup that can't be read gives Errored_reg, a state that none of the callers expects,
        // so their comparison fails.
        return back ? back->ImageState(pos, tn) : Errored_reg;
    }
    // Counts the writes of the backup's temporary file.
    FileFaults::Hook countWrites(int &writes, int fail = 0)
    {
        // The path is copied into the hook, while writes is held by reference and has to outlive
        // the Scope that uses it.
        const QString tmp = prefs->BackupFNameTmp();
        return [&writes, tmp, fail](FileFaults::Op op, const QString &path) {
            if (op != FileFaults::Op::Create || path != tmp)
                return 0;
            // Attempts are counted, the failing ones too, so a test can wait for a write that
            // won't succeed.
            ++writes;
            return fail;
        };
    }
};

TEST_F(QuietBackup, ASavedPictureIsBackedUpOnceTheWindowIsIdleWithoutAWord)
{
    clsBatch &batch = openedBatch();
    ASSERT_EQ(backedUpState(1), UnSaved_reg);
    int writes = 0;
    FileFaults::Scope count(countWrites(writes));
    MessageBoxAnswers boxes;
    editAndSave(batch, 1);
    EXPECT_TRUE(shell.calls.contains(u"SaveImage(1,reload)"_s));
    EXPECT_EQ(writes, 0) << "nothing is written inside the save";
    // qWaitFor runs the event loop, which gives the postponed backup its chance. It ends when the
    // pending flag clears, or fails after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch.BackupPending(); }, 5000));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(prefs->LogFName())) << "no log line";
    EXPECT_EQ(backedUpState(1), Saved_reg);

    // Two more saves in a row: one backup holds both.
    editAndSave(batch, 2);
    // No events are processed between the two saves, so they share one backup: the count goes from
    // 1 to 2, not to 3.
    editAndSave(batch, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch.BackupPending(); }, 5000));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(backedUpState(2), Saved_reg);
    EXPECT_EQ(backedUpState(3), Saved_reg);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(QuietBackup, AFailureIsOnlyRememberedAndTheCloseReportsIt)
{
    clsBatch &batch = openedBatch();
    int writes = 0;
    FileFaults::Scope full(countWrites(writes, ENOSPC));
    MessageBoxAnswers boxes({MsgBox::vbNo});
    editAndSave(batch, 1);
    // Waits for the attempt and not for the flag, which a failed write leaves set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes > 0; }, 5000));
    EXPECT_EQ(boxes.count(), 0) << "the quiet backup asks nothing";
    EXPECT_TRUE(batch.BackupPending());
    // The fault is still in force, so the close fails as well, but mode 1 does ask. The No queued
    // at the start is used only now and keeps the batch open.
    EXPECT_FALSE(backup(1)) << "the close writes again and reports the failure";
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.endsWith(u", do you want to close the batch without a backup?"_s))
        << qPrintable(boxes.last().prompt);
}
