/*
 * Exercises the batch output settings window through a Google Test fixture, both as the step that
 * opens a batch and as the editor of the stored defaults. A test usually prepares the store and
 * the folders, queues answers for the message boxes it expects, and then calls runBatch() or
 * runDefaults(). These arm a zero timer whose callback works on the window from inside its own
 * modal loop, so the blocking call returns once that callback has closed it. Results are then read
 * from the return value, the window object that the fixture keeps, the settings store and the
 * disk. The parameterised suites send tables of cases through the same helpers.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/batch/BatchWindowsInstall.h"
#include "app/batch/frmBatchOutputSettings.h"
#include "app/batch/tests/BatchWindowsFixture.h"
#include "platform/FileFaults.h"
#include "platform/SettingsStore.h"
#include "platform/VolumeTable.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;

namespace {

using Shown = std::function<void(frmBatchOutputSettings &)>;

// Shared fixture of the plain and the parameterised tests. Its helpers write to the store before a
// window exists, because the window takes its starting values from there.
class OutputSettings : public BatchWindowsFixture
{
public:
    // The base set-up has to run first, as inFolder, root and gApp are used right after it. The
    // recent output folder is only named here and not made on disk, which lets a test prove that
    // choosing it creates nothing.
    void SetUp() override
    {
        BatchWindowsFixture::SetUp();
        write(inFolder + u"a.jpg"_s, "a");
        write(inFolder + u"b.jpg"_s, "b");
        gApp->setMRUOutputFolder(root + u"mru/"_s);
    }
    // The window goes before the base class takes down what it was built on. The mount table file
    // is set back to empty because VolumeTable keeps it beyond one test, and a later test would
    // otherwise read a path from this one's folders.
    void TearDown() override
    {
        frm.reset();
        VolumeTable::setMountInfoFile({});
        BatchWindowsFixture::TearDown();
    }
    // The stored defaults the window starts from.
    static void storeDefaults(const std::function<void(clsBatchOutputSets &)> &edit)
    {
        // The stored values are loaded before the edit, so that a field the callback leaves alone
        // keeps its value when the whole set is saved again.
        clsBatchOutputSets s;
        s.GetSettings();
        edit(s);
        s.SaveSettings();
    }
    // Takes a plain number and casts it, so that a table can also store a value outside the named
    // options, such as 7.
    static void storeDialogOption(qint32 v)
    {
        prefs().setBatchOutputDialog(EBatchOutputDialogConstants(v));
        prefs().SaveSettings();
    }
    // Runs the window for a batch of the given images; whileShown runs on the shown window and must
    // close it. shown tells whether the window was shown at all.
    bool runBatch(const QStringList &images, const Shown &whileShown = {})
    {
        // The order matters: the batch must be open before the window gets its settings and input
        // folder, and the timer must be armed before ShowOutputSettings(), which blocks while the
        // window is open. The window stays in frm afterwards, so tests can read the chosen folders
        // from it.
        clsBatch &b = openBatch(images);
        frm = std::make_unique<frmBatchOutputSettings>();
        armed(whileShown);
        return frm->ShowOutputSettings(&b, b.BatchOutputSettings(), b.InputFolder(), false, u"Select Output Folder"_s);
    }
    // The null batch, the empty input folder and the true flag select the defaults mode, in which
    // the window edits stored defaults and not those of one batch.
    bool runDefaults(const Shown &whileShown)
    {
        frm = std::make_unique<frmBatchOutputSettings>();
        armed(whileShown);
        return frm->ShowOutputSettings(nullptr, defaults, QString(), true, u"Default Batch Output Options"_s);
    }
    // The program started again on the same store.
    void restart()
    {
        // The old application is destroyed before the new one is built. A plain assignment would
        // construct the second while the first was still alive, and the new one has to read the
        // store as at a fresh start.
        frm.reset();
        gApp.reset();
        gApp = std::make_unique<clsApplication>();
        gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    }
    // Must be called before the window is run. The zero timer fires only when events are
    // processed, which for a shown window is inside its modal loop. The callback is captured by
    // value because the timer may run after this method has returned.
    void armed(const Shown &whileShown)
    {
        shown = false;
        QTimer::singleShot(0, [this, whileShown] {
            // When the window settles its result silently there is no modal window to find, the
            // cast gives null, and shown stays false. That is how tests tell a skipped window from
            // a shown one.
            auto *w = qobject_cast<frmBatchOutputSettings *>(QApplication::activeModalWidget());
            if (!w)
                return;
            shown = true;
            w->activateWindow();
            // Focus checks and simulated keys depend on the window being active, so the callback
            // waits for that before it touches any control.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            if (whileShown)
                whileShown(*w);
            // A failed ASSERT inside a callback leaves only that callback, which would keep the
            // modal loop running and hang the test program. Closing the window here turns that
            // into a recorded failure and lets the test go on.
            if (w->isVisible()) {
                ADD_FAILURE() << "the window was left open";
                w->done(QDialog::Rejected);
            }
        });
    }
    static void click(QWidget *w) { UserInput::click(w); }
    static QString out(const QString &rel) { return QDir::tempPath() + u"/tree/"_s + rel; }

    std::unique_ptr<frmBatchOutputSettings> frm;
    clsBatchOutputSets defaults;
    bool shown = false;
};

// Yes to "This will cancel opening the batch."
void cancelWithYes(frmBatchOutputSettings &w, MessageBoxAnswers &boxes)
{
    // The answer is queued before the click because the message box opens and is answered while
    // mouseClick() is still running.
    boxes.queue(MsgBox::vbYes);
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
}

// One row of the table that decides whether the window appears: the stored dialog option, the
// batch size and the stored folder option go in, and skipped is the expected outcome.
struct SkipCase
{
    // Becomes part of the test's name through the lambda at the end of the table, so it has to be
    // unique in its table and made of letters and digits.
    const char *label;
    qint32 dialogOpt;
    int images;
    EOutFolderOptConstants folderOpt;
    bool skipped;
};
// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes a failing case print its label in place of the raw bytes of the struct.
void PrintTo(const SkipCase &c, std::ostream *os)
{
    *os << c.label;
}
class SkipTable : public OutputSettings, public ::testing::WithParamInterface<SkipCase>
{};

TEST_P(SkipTable, ShowsOrSettlesSilently)
{
    const SkipCase &c = GetParam();
    storeDialogOption(c.dialogOpt);
    storeDefaults([&](clsBatchOutputSets &s) { s.setOutFolderOpt(c.folderOpt); });
    QDir().mkpath(out(u"mru"_s));
    MessageBoxAnswers boxes;
    const QStringList images = c.images == 1 ? QStringList{u"a.jpg"_s} : QStringList{u"a.jpg"_s, u"b.jpg"_s};
    // The callback runs only if the window appears, and then it cancels. A shown window therefore
    // gives false and a skipped one gives true, which is why the result is compared directly with
    // c.skipped. For example, the auto mode option with one image skips and returns true, while
    // with two images it shows and returns false.
    const bool result = runBatch(images, [&](frmBatchOutputSettings &w) { cancelWithYes(w, boxes); });
    EXPECT_EQ(shown, !c.skipped);
    EXPECT_EQ(result, c.skipped);
    if (c.skipped) {
        EXPECT_EQ(boxes.count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BatchOutputDialog, SkipTable,
    ::testing::Values(SkipCase{"EveryTimeShowsForOneImage", ShowEveryTime_ops, 1, CreateOutSubFolder_ops, false},
                      SkipCase{"AutoModeOnlySkipsABatchOfOne", ShowForAutoModeOnly_ops, 1, CreateOutSubFolder_ops, true},
                      SkipCase{"AutoModeOnlyShowsTwoImages", ShowForAutoModeOnly_ops, 2, CreateOutSubFolder_ops, false},
                      SkipCase{"SpecifyOnlySkipsTheInputFolder", ShowForSpecifyFolderOnly_ops, 2, SameAsInputFolder_ops, true},
                      SkipCase{"SpecifyOnlySkipsASubFolder", ShowForSpecifyFolderOnly_ops, 2, CreateOutSubFolder_ops, true},
                      SkipCase{"SpecifyOnlyShowsSpecify", ShowForSpecifyFolderOnly_ops, 2, Specify_ops, false},
                      SkipCase{"UnknownValueShows", 7, 1, CreateOutSubFolder_ops, false}),
    [](const auto &info) { return std::string(info.param.label); });

// The folder handed back is the recent one named in SetUp(), which does not exist on disk. Manual
// mode only proposes it as a place to save, so neither that folder nor the usual sub-folder may
// appear, and the thumbnail folder is the same path.
TEST_F(OutputSettings, ABatchOfOneInManualModeTakesTheRecentFolderAndMakesNothing)
{
    storeDialogOption(ShowForAutoModeOnly_ops);
    EXPECT_TRUE(runBatch({u"a.jpg"_s}));
    EXPECT_EQ(frm->OutPutFolder(), root + u"mru/"_s);
    EXPECT_EQ(frm->TNOutPutFolder(), root + u"mru/"_s);
    EXPECT_FALSE(QFileInfo::exists(root + u"mru"_s));
    EXPECT_FALSE(QFileInfo::exists(inFolder + u"PMX_Output"_s));
}

// The most recently used output folder comes back from the store as it was written there; a batch of
// one in the manual mode joins names to it, so it must end in "/" and not lean on the current folder.
TEST_F(OutputSettings, TheManualModeFolderIsAFullFolderPath)
{
    storeDialogOption(ShowForAutoModeOnly_ops);
    QDir().mkpath(root + u"mru"_s);
    // Written straight to the store without the closing slash, so the application has to be
    // restarted to pick it up. The assertion after the restart proves that the bare value was
    // really read, and that the slash in the result is added later.
    StoredSettings::write(u"ApplicationSettings"_s, u"MRUOutputFolder"_s, root + u"mru"_s);
    restart();
    ASSERT_EQ(gApp->MRUOutputFolder(), root + u"mru"_s) << "kept as stored";
    EXPECT_TRUE(runBatch({u"a.jpg"_s}));
    EXPECT_EQ(frm->OutPutFolder(), root + u"mru/"_s);

    const QString kept = QDir::currentPath();
    // The second half stores the relative name "mru" and makes root the current folder, so the
    // full path expected is root followed by "mru/". The current folder belongs to the whole
    // process and is put back before the check, so that a failing expectation can not leave it
    // changed.
    ASSERT_TRUE(QDir::setCurrent(root));
    StoredSettings::write(u"ApplicationSettings"_s, u"MRUOutputFolder"_s, u"mru"_s);
    restart();
    EXPECT_TRUE(runBatch({u"a.jpg"_s}));
    QDir::setCurrent(kept);
    EXPECT_EQ(frm->OutPutFolder(), root + u"mru/"_s);
}

// One row for folders that are settled without showing the window. The two modes say what happens
// to an output or thumbnail folder that is already there, and existing says whether the test makes
// such folders first.
struct SilentCase
{
    const char *label;
    EOverWriteModeConstants outMode;
    ETNFolderOptConstants tnOpt;
    EOverWriteModeConstants tnMode;
    bool existing;
    QString expectOut, expectTn; // relative to the input folder
};
void PrintTo(const SilentCase &c, std::ostream *os)
{
    *os << c.label;
}
class SilentResolution : public OutputSettings, public ::testing::WithParamInterface<SilentCase>
{};

TEST_P(SilentResolution, MakesTheSubFolders)
{
    const SilentCase &c = GetParam();
    storeDialogOption(ShowForSpecifyFolderOnly_ops);
    storeDefaults([&](clsBatchOutputSets &s) {
        s.setOutFolderOverWriteMode(c.outMode);
        s.setTNFolderOpt(c.tnOpt);
        s.setTNFolderOverWriteMode(c.tnMode);
        // The question before an over-write is switched on deliberately. The silent path must
        // still show no message box, which the count of 0 below checks.
        s.setOutFolderPromptBeforeOverWrite(true);
    });
    if (c.existing) {
        // Both levels are filled with an old file, so that the output folder and its thumbnail
        // sub-folder each count as existing.
        QDir().mkpath(inFolder + u"PMX_Output/PMX_ThumbNails"_s);
        write(inFolder + u"PMX_Output/old.jpg"_s, "old");
        write(inFolder + u"PMX_Output/PMX_ThumbNails/old(TN).jpg"_s, "old");
    }
    MessageBoxAnswers boxes;
    EXPECT_TRUE(runBatch({u"a.jpg"_s, u"b.jpg"_s}));
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(frm->OutPutFolder(), inFolder + c.expectOut);
    EXPECT_EQ(frm->TNOutPutFolder(), inFolder + c.expectTn);
    EXPECT_TRUE(QFileInfo(frm->TNOutPutFolder()).isDir());
    // The old file must be gone only where a folder existed and its mode was over-write. With
    // numbering, the old folder stays as it was and the new one becomes "PMX_Output (2)", so
    // old.jpg is still expected. Where nothing existed, old.jpg was never written and is expected
    // to be absent.
    const bool overWritten = c.existing && c.outMode == OverWrite_ops;
    EXPECT_EQ(QFileInfo::exists(inFolder + u"PMX_Output/old.jpg"_s), c.existing && !overWritten);
    EXPECT_TRUE(QFileInfo::exists(inFolder + u"a.jpg"_s));
    EXPECT_TRUE(QFileInfo::exists(inFolder + u"b.jpg"_s));
}

// In the last two rows the thumbnail folder is set to be numbered but keeps its plain name. It
// lies inside an output folder that has just been made, so there is no earlier thumbnail folder
// for it to avoid.
INSTANTIATE_TEST_SUITE_P(
    Folders, SilentResolution,
    ::testing::Values(SilentCase{"SubFolderCreated", OverWrite_ops, SameAsOutFolder_ops, OverWrite_ops, false,
                                 u"PMX_Output/"_s, u"PMX_Output/"_s},
                      SilentCase{"ExistingOverWrittenWithoutAsking", OverWrite_ops, CreateTNSubFolder_ops, OverWrite_ops,
                                 true, u"PMX_Output/"_s, u"PMX_Output/PMX_ThumbNails/"_s},
                      SilentCase{"ExistingNumbered", NoOverWriteUseSeqNum_ops, CreateTNSubFolder_ops,
                                 NoOverWriteUseSeqNum_ops, true, u"PMX_Output (2)/"_s, u"PMX_Output (2)/PMX_ThumbNails/"_s},
                      SilentCase{"ThumbNailsNumberedInANewOutput", OverWrite_ops, CreateTNSubFolder_ops,
                                 NoOverWriteUseSeqNum_ops, false, u"PMX_Output/"_s, u"PMX_Output/PMX_ThumbNails/"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// An over-write deletes the folder with all it holds: never one that holds the batch's inputs, nor a
// link or a mount point.
struct RefusedCase
{
    const char *label;
    // Runs inside the test and gets the fixture, because root and inFolder have no values yet when
    // the table is built.
    std::function<void(OutputSettings &)> arrange;
};
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.label;
}
class RefusedOverWrite : public OutputSettings, public ::testing::WithParamInterface<RefusedCase>
{};

TEST_P(RefusedOverWrite, FailsSilentlyThenAsksNothingAndDeletesNothing)
{
    storeDialogOption(ShowForSpecifyFolderOnly_ops);
    storeDefaults([](clsBatchOutputSets &s) { s.setOutFolderOverWriteMode(OverWrite_ops); });
    // This folder lies outside the input folder and is the target of the link case. Its file shows
    // whether a delete followed the link.
    QDir().mkpath(root + u"elsewhere"_s);
    write(root + u"elsewhere/keep.jpg"_s, "keep");
    GetParam().arrange(*this);
    MessageBoxAnswers boxes;
    QString message;
    const bool result = runBatch({u"a.jpg"_s, u"PMX_Output/deep/c.jpg"_s}, [&](frmBatchOutputSettings &w) {
        // The stored options would normally settle this batch silently. The window appears because
        // the silent attempt could not use the folder, and it must not have reported that by a
        // message of its own.
        EXPECT_EQ(boxes.count(), 0) << "the failed silent attempt shows no message";
        boxes.queue(MsgBox::vbOK);
        // OK makes the same attempt again, this time with the user present: the refusal is told
        // and the window stays open, so another folder can be chosen.
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        // The text is copied before cancelling, since the cancel question then becomes the last
        // box.
        if (boxes.count() > 0)
            message = boxes.last().prompt;
        cancelWithYes(w, boxes);
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(result);
    EXPECT_TRUE(message.startsWith(u"The folder '"_s + inFolder + u"PMX_Output/' can not be over-written"_s)) << qPrintable(message);
    EXPECT_TRUE(QFileInfo::exists(root + u"elsewhere/keep.jpg"_s));
    EXPECT_TRUE(QFileInfo::exists(inFolder + u"a.jpg"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedOverWrite,
    ::testing::Values(
        RefusedCase{"InputPictureInside",
                    [](OutputSettings &t) {
                        QDir().mkpath(t.inFolder + u"PMX_Output/deep"_s);
                        OutputSettings::write(t.inFolder + u"PMX_Output/deep/c.jpg"_s, "c");
                    }},
        RefusedCase{"ThroughALink",
                    [](OutputSettings &t) { QFile::link(t.root + u"elsewhere"_s, t.inFolder + u"PMX_Output"_s); }},
        RefusedCase{"AtAMountPoint", [](OutputSettings &t) {
                        QDir().mkpath(t.inFolder + u"PMX_Output"_s);
                        const QString table = t.root + u"mountinfo"_s;
                        // The lines follow the Linux mountinfo layout: ids, device, root, mount
                        // point, options, a dash, then file system type, source and options. The
                        // second line makes PMX_Output a mount point of its own on another device.
                        // Fields are split at blanks, so a blank in the path of inFolder would
                        // need an octal escape here.
                        OutputSettings::write(table, ("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                      "40 22 8:2 / " + QFile::encodeName(t.inFolder)
                                                      + "PMX_Output rw - ext4 /dev/sdb1 rw\n"));
                        VolumeTable::setMountInfoFile(table);
                    }}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(OutputSettings, ThumbNailOverWriteNeverDeletesTheInputFolder)
{
    // The input folder is the thumbnail sub-folder of the specified output folder.
    inFolder = root + u"PMX_ThumbNails/"_s;
    // SetUp() filled the earlier input folder, so after inFolder is changed the new one has to be
    // made and given its own picture before the batch is opened.
    QDir().mkpath(inFolder);
    write(inFolder + u"a.jpg"_s, "a");
    storeDialogOption(ShowForAutoModeOnly_ops);
    storeDefaults([&](clsBatchOutputSets &s) {
        s.setOutFolderOpt(Specify_ops);
        s.setOutFolderSpecified(root);
        s.setTNFolderOpt(CreateTNSubFolder_ops);
        s.setTNFolderOverWriteMode(OverWrite_ops);
    });
    MessageBoxAnswers boxes;
    EXPECT_FALSE(runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        boxes.queue(MsgBox::vbOK);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        // The single box is the refusal. No question comes before it, so the user is not asked to
        // agree to an over-write that can not be done.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.contains(u"can not be over-written"_s));
        cancelWithYes(w, boxes);
    }));
    EXPECT_TRUE(QFileInfo::exists(inFolder + u"a.jpg"_s));
}

TEST_F(OutputSettings, OkAsksBeforeOverWritingAndNoKeepsTheWindowOpen)
{
    storeDialogOption(ShowEveryTime_ops);
    storeDefaults([](clsBatchOutputSets &s) { s.setOutFolderPromptBeforeOverWrite(true); });
    QDir().mkpath(inFolder + u"PMX_Output"_s);
    write(inFolder + u"PMX_Output/old.jpg"_s, "old");
    MessageBoxAnswers boxes;
    const bool result = runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        // The first OK is answered with No, which must leave both the window and old.jpg in place.
        // The second OK asks afresh, and Yes leaves a folder of the same name without the old
        // file.
        boxes.queue(MsgBox::vbNo);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.contains(u"Do you want to over-write it?"_s));
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(QFileInfo::exists(inFolder + u"PMX_Output/old.jpg"_s));
        boxes.queue(MsgBox::vbYes);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(QFileInfo(inFolder + u"PMX_Output"_s).isDir());
    EXPECT_FALSE(QFileInfo::exists(inFolder + u"PMX_Output/old.jpg"_s));
}

TEST_F(OutputSettings, SpecifiedFolderThatIsMissingIsCreatedAfterTheQuestion)
{
    storeDialogOption(ShowEveryTime_ops);
    const QString web = root + u"web/"_s;
    storeDefaults([&](clsBatchOutputSets &s) {
        s.setOutFolderOpt(Specify_ops);
        s.setOutFolderSpecified(web);
    });
    // One Yes is enough: agreeing to the question both creates the folder and lets the same click
    // on OK close the window.
    MessageBoxAnswers boxes({MsgBox::vbYes});
    EXPECT_TRUE(runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) { QTest::mouseClick(w.cmdOk, Qt::LeftButton); }));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(u"does not exist."_s));
    EXPECT_EQ(frm->OutPutFolder(), web);
    EXPECT_TRUE(QFileInfo(web).isDir());
}

TEST_F(OutputSettings, CloseBoxAskedNoStaysOpenThenYesCancels)
{
    storeDialogOption(ShowEveryTime_ops);
    MessageBoxAnswers boxes;
    const bool result = runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        boxes.queue(MsgBox::vbNo);
        // close() goes through the window's close event, as the title bar button does, and not
        // through cmdCancel. Both ways must ask the same question, and No has to refuse the event
        // so that the window stays visible.
        w.close();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, u"This will cancel opening the batch.\n\nDo you want to continue anyway?"_s);
        EXPECT_EQ(boxes.last().title, u"Select Output Folder"_s);
        EXPECT_EQ(boxes.last().style & MsgBox::defaultMask, MsgBox::vbDefaultButton1);
        EXPECT_TRUE(w.isVisible());
        boxes.queue(MsgBox::vbYes);
        w.close();
    });
    EXPECT_FALSE(result);
    EXPECT_FALSE(frm->isVisible());
}

// A close that was refused must leave no trace: if the window remembered the attempt as a cancel,
// the OK that follows would still return false.
TEST_F(OutputSettings, CloseBoxAnsweredNoThenOkOpensTheBatch)
{
    storeDialogOption(ShowEveryTime_ops);
    MessageBoxAnswers boxes;
    EXPECT_TRUE(runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        boxes.queue(MsgBox::vbNo);
        w.close();
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(frm->OutPutFolder(), inFolder + u"PMX_Output/"_s);
}

TEST_F(OutputSettings, DefaultsModeTellsThatAnOpenBatchKeepsItsSettings)
{
    // The notice depends on a batch being open, so one is opened here and removed again before the
    // last run. The box count runs on over all three runs: it reaches 1 at the first OK and has to
    // stay there for Cancel and for OK without a batch.
    openBatch({u"a.jpg"_s});
    MessageBoxAnswers boxes({MsgBox::vbOK});
    runDefaults([&](frmBatchOutputSettings &w) {
        EXPECT_FALSE(w.cmdSaveAsDefault->isVisible());
        EXPECT_TRUE(w.TabStrip1->isVisible()) << "the defaults mode shows all options";
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    });
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"Output setting changes can not be made to an open batch. Your \n"
                                   "changes will be applied to the next batch you open."_s);
    EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbInformation);
    EXPECT_EQ(boxes.last().title, u"Default Batch Output Options"_s);
    // Cancel never tells it.
    runDefaults([&](frmBatchOutputSettings &w) { QTest::mouseClick(w.cmdCancel, Qt::LeftButton); });
    EXPECT_EQ(boxes.count(), 1);
    MainWindow()->setClsBatch(nullptr);
    runDefaults([&](frmBatchOutputSettings &w) { QTest::mouseClick(w.cmdOk, Qt::LeftButton); });
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(OutputSettings, ApplyThenCancelKeepsThePreferencesAndOnlyManualSaveOfOne)
{
    storeDialogOption(ShowEveryTime_ops);
    MessageBoxAnswers boxes;
    bool alwaysShowAll = false;
    EXPECT_FALSE(runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        w.TabStrip1->setCurrentIndex(3);
        // The expected value is worked out as the opposite of the state before the click, so the
        // test does not depend on the stored default of this preference.
        alwaysShowAll = !w.chkAlwaysShowAllOutputOpts->isChecked();
        click(w.chkAlwaysShowAllOutputOpts);
        click(w.chkManualSaveBatchesOfOne);
        w.TabStrip1->setCurrentIndex(2);
        w.optOutFNameOpt[1]->click();
        EXPECT_TRUE(w.cmdApply->isEnabled());
        // Apply treats the two kinds of values differently. The preference and the rule for a
        // batch of one are stored at once, while the naming choice goes to this batch only and is
        // lost when the batch is cancelled.
        QTest::mouseClick(w.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(w.cmdApply->isEnabled());
        cancelWithYes(w, boxes);
    }));
    clsBatchOutputSets stored;
    stored.GetSettings();
    EXPECT_FALSE(stored.ManualSaveBatchesOfOne());
    EXPECT_EQ(stored.OutFNameOpt(), NamePlusId_ops) << "the batch's own settings went with the batch";
    // Reads the preferences from the store again, so that the check covers what was saved and not
    // only what is in memory.
    prefs().GetSettings();
    EXPECT_EQ(prefs().AlwaysShowAllOutputOpts(), alwaysShowAll);
}

// A batch of one shows the manual mode its rule gives; Save As Default must not make that the mode of
// every later batch (its choice is hidden unless the manual mode is offered for larger batches).
TEST_F(OutputSettings, SaveAsDefaultForABatchOfOneKeepsTheStoredSaveMode)
{
    storeDialogOption(ShowEveryTime_ops);
    storeDefaults([](clsBatchOutputSets &s) { s.setOutFolderSaveMode(AutoSave_ops); });
    EXPECT_TRUE(runBatch({u"a.jpg"_s}, [&](frmBatchOutputSettings &w) {
        EXPECT_TRUE(w.optOutFolderSaveMode[ManualSave_ops]->isChecked()) << "shown as the rule gives";
        QTest::mouseClick(w.cmdSaveAsDefault, Qt::LeftButton);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    clsBatchOutputSets stored;
    stored.GetSettings();
    EXPECT_EQ(stored.OutFolderSaveMode(), AutoSave_ops);
    clsBatch *batch = MainWindow()->clsBatch();
    // The call with the batch applies the rule for a batch of one, while the call without it gives
    // the plain mode. The same settings can therefore answer manual here and AutoSave in the
    // store.
    EXPECT_EQ(batch->BatchOutputSettings().OutFolderSaveMode(batch), ManualSave_ops) << "the batch itself stays manual";
    EXPECT_EQ(frm->OutPutFolder(), root + u"mru/"_s);

    // Unticking the rule for a batch of one leaves the batch in the stored mode.
    EXPECT_TRUE(runBatch({u"a.jpg"_s}, [&](frmBatchOutputSettings &w) {
        w.TabStrip1->setCurrentIndex(3);
        click(w.chkManualSaveBatchesOfOne);
        QTest::mouseClick(w.cmdSaveAsDefault, Qt::LeftButton);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    stored.GetSettings();
    EXPECT_EQ(stored.OutFolderSaveMode(), AutoSave_ops);
    EXPECT_FALSE(stored.ManualSaveBatchesOfOne());
    // Each runBatch() opens a new batch, so the pointer is fetched again and the one from the
    // first run must not be used any more.
    batch = MainWindow()->clsBatch();
    EXPECT_EQ(batch->BatchOutputSettings().OutFolderSaveMode(batch), AutoSave_ops);

    // A batch of two in the manual mode the user chose stores it.
    prefs().setShowAllSaveModeOptions(true);
    prefs().SaveSettings();
    EXPECT_TRUE(runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        click(w.optOutFolderSaveMode[ManualSave_ops]);
        QTest::mouseClick(w.cmdSaveAsDefault, Qt::LeftButton);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    stored.GetSettings();
    EXPECT_EQ(stored.OutFolderSaveMode(), ManualSave_ops);
}

TEST_F(OutputSettings, OkNeverWritesTheHiddenPreferences)
{
    storeDialogOption(ShowEveryTime_ops);
    prefs().setEnableBatchBackups(true);
    prefs().setEnableBatchLogging(true);
    prefs().SaveSettings();
    // A run in which no temporary data folder can be made: the gated reads answer False.
    const QString tmp = prefs().TmpDataFolder();
    gApp.reset();
    // The folder has to be gone before the application starts again. If it still existed, no MkDir
    // call would be needed and the simulated error would not come into play.
    ASSERT_TRUE(QDir(tmp).removeRecursively());
    // Returning an error number makes the matching operation fail with it, and 0 lets it proceed.
    // The scope object must be alive while the application is built, which is why the steps of
    // restart() are written out here with this one between them.
    FileFaults::Scope noTemp([](FileFaults::Op op, const QString &path) {
        return op == FileFaults::Op::MkDir && path.contains(u"Temp"_s) ? EACCES : 0;
    });
    gApp = std::make_unique<clsApplication>();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    ASSERT_FALSE(prefs().EnabledTmpDataFolder());
    MessageBoxAnswers boxes;
    boxes.answerDefaultsSilently(true);
    EXPECT_TRUE(runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        EXPECT_FALSE(w.chkEnableBatchBackups->isChecked());
        EXPECT_FALSE(w.chkEnableBatchLogging->isChecked());
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    }));
    // Read as raw text from the store because the normal getters answer False in this run. OK must
    // not write the unticked boxes back, or the user's True would be lost after one run without a
    // temporary folder.
    EXPECT_EQ(StoredSettings::read(u"UserPreferences"_s, u"EnableBatchBackups"_s), u"True"_s);
    EXPECT_EQ(StoredSettings::read(u"UserPreferences"_s, u"EnableBatchLogging"_s), u"True"_s);
}

TEST_F(OutputSettings, UsingAFieldSelectsItsOption)
{
    storeDialogOption(ShowEveryTime_ops);
    prefs().setShowAllSaveModeOptions(true);
    prefs().SaveSettings();
    MessageBoxAnswers boxes;
    runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        // Using a control that belongs to an option selects that option as well, which the user
        // could otherwise forget to do.
        click(w.chkMoveNextAfterSave);
        EXPECT_TRUE(w.optOutFolderSaveMode[ManualSave_ops]->isChecked());
        // Set to a different option first, so that the next click has something to change. A click
        // on the prompt box has to select three levels at once: the over-write mode, the
        // sub-folder option that it belongs to, and the auto save mode around both.
        w.optOutFolderOpt[SameAsInputFolder_ops]->setChecked(true);
        click(w.chkOutFolderPromptBeforeOverWrite);
        EXPECT_TRUE(w.optOutFolderOverWriteMode[OverWrite_ops]->isChecked());
        EXPECT_TRUE(w.optOutFolderOpt[CreateOutSubFolder_ops]->isChecked());
        EXPECT_TRUE(w.optOutFolderSaveMode[AutoSave_ops]->isChecked());
        click(w.optOutFolderOpt[Specify_ops]);
        EXPECT_EQ(QApplication::focusWidget(), w.txtOutFolderSpecified);
        w.TabStrip1->setCurrentIndex(2);
        click(w.txtOutFNameAutoNumStartNo);
        EXPECT_TRUE(w.optOutFNameOpt[AutoNumber_ops]->isChecked());
        click(w.optOutFNameIdPosOpt[Prefix_ops]);
        EXPECT_TRUE(w.optOutFNameOpt[NamePlusId_ops]->isChecked());
        w.TabStrip1->setCurrentIndex(1);
        click(w.optTNFolderOverWriteMode[NoOverWriteUseSeqNum_ops]);
        EXPECT_TRUE(w.optTNFolderOpt[CreateTNSubFolder_ops]->isChecked());
        cancelWithYes(w, boxes);
    });
}

TEST_F(OutputSettings, SaveModeChoiceMovesTheAutoGroupAndTheThumbNailLines)
{
    storeDialogOption(ShowEveryTime_ops);
    MessageBoxAnswers boxes;
    runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        // While only one save mode is offered, its buttons are hidden and the auto group sits near
        // the corner with a short heading. Offering both modes moves the group to make room for
        // the buttons, and the headings then name the mode.
        EXPECT_FALSE(w.optOutFolderSaveMode[0]->isVisible());
        EXPECT_EQ(w.lbTNFolderAutoSaveModeHeader->text(), u"ThumbNail Folder:"_s);
        EXPECT_EQ(w.fraAutoSave->pos(), Twips::toPixels(QPointF(100, 100)));
        w.TabStrip1->setCurrentIndex(3);
        click(w.chkShowAllSaveModeOptions);
        EXPECT_EQ(w.fraAutoSave->pos(), Twips::toPixels(QPointF(360, 420)));
        EXPECT_EQ(w.lbTNFolderAutoSaveModeHeader->text(), u"Auto Save Mode - ThumbNail Folder:"_s);
        w.TabStrip1->setCurrentIndex(1);
        EXPECT_TRUE(w.lblTNFolderManualSaveModeHeader->isVisible());
        EXPECT_TRUE(w.lblTNFolderManualSaveModeOpt->isVisible());
        cancelWithYes(w, boxes);
    });
}

struct ExampleCase
{
    const char *label;
    // Indexes of the option buttons to select. For the three positions 0 puts the part in front
    // and 1 behind. idPos shows only with nameOpt 0, which keeps the original name, and autoPos
    // only with nameOpt 1, which builds the name from a text and a number.
    int nameOpt, idPos, autoPos, tnPos;
    QString id, autoId, start, tn, expected;
};
void PrintTo(const ExampleCase &c, std::ostream *os)
{
    *os << c.label;
}
class ExampleName : public OutputSettings, public ::testing::WithParamInterface<ExampleCase>
{};

TEST_P(ExampleName, FollowsTheNameFields)
{
    const ExampleCase &c = GetParam();
    MessageBoxAnswers boxes({MsgBox::vbOK});
    QString label;
    runDefaults([&](frmBatchOutputSettings &w) {
        w.TabStrip1->setCurrentIndex(2);
        w.optOutFNameOpt[c.nameOpt]->setChecked(true);
        w.optOutFNameIdPosOpt[c.idPos]->setChecked(true);
        w.optOutFNameAutoNumIdPosOpt[c.autoPos]->setChecked(true);
        w.optTNFNameIdPosOpt[c.tnPos]->setChecked(true);
        w.txtOutFNameId->setText(c.id);
        w.txtOutFNameAutoNumId->setText(c.autoId);
        w.txtOutFNameAutoNumStartNo->setText(c.start);
        w.txtTNFNameId->setText(c.tn);
        label = w.lblTNFName_NamePlus->text();
        // The label must be at least as wide as its text needs, or a long example name would be
        // cut off.
        EXPECT_GE(w.lblTNFName_NamePlus->width(), w.lblTNFName_NamePlus->sizeHint().width());
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(label, c.expected);
}

// In the third row the number goes in front of the text: "007" and "Image" give "007Image", then
// "(TN)" and the extension follow. The zeros stay because the example uses the text as typed and
// not its value. "(PX)" is set too but does not appear, since the name is not built from the
// original one.
INSTANTIATE_TEST_SUITE_P(
    Names, ExampleName,
    ::testing::Values(ExampleCase{"StoredDefaults", 0, 1, 1, 1, u"(PX)"_s, u"Image"_s, u"1"_s, u"(TN)"_s,
                                  u" e.g. OriginalName(PX)(TN).jpg"_s},
                      ExampleCase{"AutoNumSuffix", 1, 1, 1, 1, u"(PX)"_s, u"Image"_s, u"1"_s, u"(TN)"_s,
                                  u" e.g. Image1(TN).jpg"_s},
                      ExampleCase{"AutoNumPrefixKeepsTheTypedZeros", 1, 1, 0, 1, u"(PX)"_s, u"Image"_s, u"007"_s,
                                  u"(TN)"_s, u" e.g. 007Image(TN).jpg"_s},
                      ExampleCase{"ThumbNailPrefix", 0, 1, 1, 0, u"(PX)"_s, u"Image"_s, u"1"_s, u"TN_"_s,
                                  u" e.g. TN_OriginalName(PX).jpg"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(OutputSettings, ARequiredTextLeftBlankKeepsTheFocus)
{
    MessageBoxAnswers boxes;
    runDefaults([&](frmBatchOutputSettings &w) {
        w.TabStrip1->setCurrentIndex(2);
        w.txtOutFNameId->setFocus();
        w.txtOutFNameId->clear();
        boxes.queue(MsgBox::vbOK);
        // Moving to another field is what sets off the check of the one being left. The focus has
        // to return to the blank field, so the click does not reach its goal.
        click(w.txtTNFNameId);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, u"The prefix (suffix) field is required."_s);
        EXPECT_EQ(boxes.last().style, MsgBox::vbOKOnly);
        EXPECT_EQ(boxes.last().title, SettingsStore::programTitle());
        EXPECT_EQ(QApplication::focusWidget(), w.txtOutFNameId);
        // Cancel does not validate.
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(OutputSettings, ApplyChecksTheAutoNumberTextEvenWhileAddTextIsSelected)
{
    MessageBoxAnswers boxes;
    runDefaults([&](frmBatchOutputSettings &w) {
        // Two blanks count as no text. The option to number the files is not selected at this
        // point, yet the text is still checked, because Apply takes over all the name fields
        // together.
        w.txtOutFNameAutoNumId->setText(u"  "_s);
        boxes.queue(MsgBox::vbOK);
        QTest::mouseClick(w.cmdApply, Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, u"The prefix (suffix) field is required."_s);
        // The failed check turns to the page that holds the field, as the message alone does not
        // say which field is meant.
        EXPECT_EQ(w.CurTab(), 2);
        EXPECT_EQ(QApplication::focusWidget(), w.txtOutFNameAutoNumId);
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
    clsBatchOutputSets stored;
    stored.GetSettings();
    EXPECT_EQ(stored.OutFNameAutoNumId(), u"Image"_s) << "nothing taken over";
}

// One typed start number. The field stored is compared only when the row passes, and message only
// when it does not.
struct StartCase
{
    const char *label;
    QString typed;
    bool passes;
    qint32 stored;
    QString message;
};
void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.label;
}
class StartNumber : public OutputSettings, public ::testing::WithParamInterface<StartCase>
{};

TEST_P(StartNumber, IsCheckedAndRoundedHalfToEven)
{
    const StartCase &c = GetParam();
    MessageBoxAnswers boxes;
    // No answers are queued here because only the refused rows open a box. Boxes are still
    // counted, so a passing row can prove that none appeared; no batch is open, so OK has no
    // notice to give either.
    boxes.answerDefaultsSilently(true);
    runDefaults([&](frmBatchOutputSettings &w) {
        w.txtOutFNameAutoNumStartNo->setText(c.typed);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        // An accepted number closes the window with OK. A refused one leaves it open, and it has
        // to be cancelled to end the modal loop.
        if (w.isVisible())
            QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
    if (c.passes) {
        EXPECT_EQ(boxes.count(), 0);
        clsBatchOutputSets stored;
        stored.GetSettings();
        EXPECT_EQ(stored.OutFNameAutoNumStartNo(), c.stored);
    } else {
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, c.message);
        EXPECT_EQ(boxes.last().title, u"Start Number"_s);
        EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbCritical);
    }
}

// Halves go to the even neighbour, so both 1.5 and 2.5 are stored as 2, where ordinary rounding
// would give 3 for the second. The upper limit itself is accepted, and "1.2.3" fails as a number
// before any range is looked at.
INSTANTIATE_TEST_SUITE_P(
    Values, StartNumber,
    ::testing::Values(StartCase{"Zero", u"0"_s, true, 0, {}}, StartCase{"Highest", u"1073709056"_s, true, 1073709056, {}},
                      StartCase{"OneAndAHalfIsTwo", u"1.5"_s, true, 2, {}},
                      StartCase{"TwoAndAHalfIsTwo", u"2.5"_s, true, 2, {}},
                      StartCase{"TooLarge", u"2000000000"_s, false, 0,
                                u"Please enter a number between 0 and 1,073,709,056 ."_s},
                      StartCase{"NotANumber", u"1.2.3"_s, false, 0, u"Please enter a numeric value."_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(OutputSettings, StartNumberRefusesAMinusSign)
{
    MessageBoxAnswers boxes;
    runDefaults([&](frmBatchOutputSettings &w) {
        w.TabStrip1->setCurrentIndex(2);
        w.txtOutFNameAutoNumStartNo->setFocus();
        w.txtOutFNameAutoNumStartNo->clear();
        // Typed key by key because setText() skips the handling of single keys. The minus sign is
        // dropped and the digits after it are kept, so "-12" ends as "12". The file name text
        // drops a slash in the same way, since it would split the name into folders.
        QTest::keyClicks(w.txtOutFNameAutoNumStartNo, u"-12"_s);
        EXPECT_EQ(w.txtOutFNameAutoNumStartNo->text(), u"12"_s);
        QTest::keyClicks(w.txtOutFNameId, u"a/b"_s);
        EXPECT_FALSE(w.txtOutFNameId->text().contains(u'/'));
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
}

TEST_F(OutputSettings, SpecifiedFolderIsJudgedOnlyWhileSelected)
{
    MessageBoxAnswers boxes;
    runDefaults([&](frmBatchOutputSettings &w) {
        w.txtOutFolderSpecified->setText(u"relative/web"_s);
        // The option is chosen after the text has been set, so that the check runs with a bad path
        // in the field but another option selected. That path may not block the user until the
        // specified folder is the one in use.
        w.optOutFolderOpt[SameAsInputFolder_ops]->setChecked(true);
        EXPECT_TRUE(w.ValidateAll());
        w.optOutFolderOpt[Specify_ops]->setChecked(true);
        // Leaves the page of the faulty field, so that the checks below prove that OK turns back
        // to it. The whole text is selected there, ready to be typed over.
        w.TabStrip1->setCurrentIndex(2);
        boxes.queue(MsgBox::vbOK);
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(u"'relative/web'"_s)) << qPrintable(boxes.last().prompt);
        EXPECT_TRUE(boxes.last().prompt.endsWith(u"Please enter a 'Full Path' (ex. /FolderName/)."_s));
        EXPECT_EQ(boxes.last().title, u"Specified Folder"_s);
        EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbExclamation);
        EXPECT_EQ(w.CurTab(), 0);
        EXPECT_EQ(QApplication::focusWidget(), w.txtOutFolderSpecified);
        EXPECT_EQ(w.txtOutFolderSpecified->selectedText(), w.txtOutFolderSpecified->text());
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
}

TEST_F(OutputSettings, F1OpensTheTopicOfThePageShown)
{
    MessageBoxAnswers boxes;
    runDefaults([&](frmBatchOutputSettings &w) {
        // The help topic follows the page and not the field: page 0 gives 1300, page 2 gives 1302
        // and page 3 gives 1303. F1 pressed in a field and the Help button must lead to the same
        // topics.
        EXPECT_EQ(w.HelpContextID(), 1300);
        w.txtOutFolderSpecified->setFocus();
        QTest::keyClick(w.txtOutFolderSpecified, Qt::Key_F1);
        EXPECT_EQ(lastHelpId(), 1300);
        w.TabStrip1->setCurrentIndex(2);
        w.txtOutFNameId->setFocus();
        QTest::keyClick(w.txtOutFNameId, Qt::Key_F1);
        EXPECT_EQ(lastHelpId(), 1302);
        w.TabStrip1->setCurrentIndex(3);
        QTest::mouseClick(w.cmdHelp, Qt::LeftButton);
        EXPECT_EQ(lastHelpId(), 1303);
        QTest::keyClicks(w.txtOutFNameId, u"x"_s);
        EXPECT_TRUE(w.txtOutFNameId->text().endsWith(u'x')) << "other keys reach the fields";
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
}

TEST_F(OutputSettings, CompactViewShowsOnePageAndShowAllOptionsTheTabs)
{
    storeDialogOption(ShowEveryTime_ops);
    prefs().setAlwaysShowAllOutputOpts(false);
    prefs().SaveSettings();
    MessageBoxAnswers boxes;
    runBatch({u"a.jpg"_s, u"b.jpg"_s}, [&](frmBatchOutputSettings &w) {
        EXPECT_FALSE(w.TabStrip1->isVisible());
        EXPECT_TRUE(w.cmdShowAllOptions->isVisible());
        EXPECT_TRUE(w.fraTabs[0]->isVisible());
        EXPECT_FALSE(w.cmdApply->isEnabled()) << "loading the values marks dirty, showing disables Apply";
        // A failed check in the compact view shows its message and stays on the page.
        w.txtOutFNameId->clear();
        boxes.queue(MsgBox::vbOK);
        QTest::mouseClick(w.cmdApply, Qt::LeftButton);
        // In the full view the same blank field would turn to page 2. The compact view has no tabs
        // to come back with, so it has to stay on page 0.
        EXPECT_EQ(w.CurTab(), 0);
        EXPECT_EQ(boxes.count(), 1);
        w.txtOutFNameId->setText(u"(PX)"_s);
        QTest::mouseClick(w.cmdShowAllOptions, Qt::LeftButton);
        EXPECT_TRUE(w.TabStrip1->isVisible());
        EXPECT_FALSE(w.cmdShowAllOptions->isVisible());
        cancelWithYes(w, boxes);
    });
}

TEST_F(OutputSettings, BrowserCancelledKeepsTheRewrittenTextAndTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    MessageBoxAnswers boxes;
    QString caption;
    runDefaults([&](frmBatchOutputSettings &w) {
        w.optOutFolderOpt[CreateOutSubFolder_ops]->setChecked(true);
        // root already ends in a slash, so this text holds a double one. Opening the browser
        // selects the specified folder option and rewrites the text as a clean path with a closing
        // slash, and both changes stay even when the browser is cancelled.
        w.txtOutFolderSpecified->setText(root + u"/in"_s);
        // Set up before the click, because the click does not return until the browser is closed.
        ModalScript::whenModal([&](QWidget *b) {
            caption = b->windowTitle();
            auto *cancel = b->findChild<QPushButton *>(u"cmdCancel"_s);
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QTest::mouseClick(w.cmdOutputFileBrowseFolder, Qt::LeftButton);
        EXPECT_TRUE(w.optOutFolderOpt[Specify_ops]->isChecked());
        EXPECT_EQ(w.txtOutFolderSpecified->text(), root + u"in/"_s) << "double slashes collapsed";
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(caption, u"Select Output Folder"_s);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(OutputSettings, InstalledWindowServesTheBatchOpening)
{
    // Goes the way the program does: the batch itself asks for its output settings through the
    // installed window, without the helpers of this fixture. The stored options need no window, so
    // the call settles on the sub-folder and returns true.
    installBatchWindows();
    storeDialogOption(ShowForSpecifyFolderOnly_ops);
    clsBatch &b = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    EXPECT_TRUE(b.GetBatchOutputSettings());
    EXPECT_EQ(b.OutPutFolder(), inFolder + u"PMX_Output/"_s);
    // The installed windows are kept outside the fixture, so they are cleared again to keep later
    // tests from using them.
    BatchWindows::setOutputSettingsWindowFactory({});
    BatchWindows::setResultsWindow({});
}

} // namespace
