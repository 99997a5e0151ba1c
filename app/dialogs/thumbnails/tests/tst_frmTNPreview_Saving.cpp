/*
 * Tests saving the preview's thumbnail from the File menu: a save that succeeds, writes that fail
 * with a chosen errno, and a command that must do nothing when the thumbnail could not be made.
 * The tests open the preview window with showForm and act inside its callback, while the window is
 * still up. Checks on the remembered folder follow once it has closed. saveAs drives the second
 * modal window, the save dialog, which the menu command opens on top of the first.
 */
#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

#include "app/core/modSubMain.h"
#include "app/dialogs/thumbnails/tests/TNPreviewFixture.h"
#include "platform/FileFaults.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

class TNSavingTest : public TNPreviewFixture
{
protected:
    // The batch's proposal for the image's thumbnail.
    QString proposedName()
    {
        QString name, folder, tnName, tnFolder;
        batch().GetOutPath(image, name, folder, &tnName, &tnFolder);
        return tnName;
    }
    // Saves from the File menu; inSaveDialog acts in the save dialog, then its name is taken with Enter.
    void saveAs(const QString &name, const std::function<void(QWidget *)> &inSaveDialog = {})
    {
        // The handler is armed before the menu action is triggered, because trigger() comes back
        // only after the modal save dialog has closed. Armed afterwards, it could no longer type
        // the name and press Enter.
        DialogDriver::whenModal([&, name](QWidget *dlg) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            if (inSaveDialog)
                inSaveDialog(dlg);
            auto *box = DialogDriver::child<QLineEdit>(dlg, "txtFileName");
            DialogDriver::typeInto(box, name);
            QTest::keyClick(box, Qt::Key_Return);
        });
        win->findChild<QAction *>(u"mnuFileSaveThumbNailAs"_s)->trigger();
    }
};

TEST_F(TNSavingTest, SavesAJpegUnderTheProposalAndRemembersTheFolder)
{
    const QString tnFolder = batch().TNOutPutFolder();
    // An error number already on the image, which a successful save must neither clear nor
    // replace.
    const qint32 e0 = modSubMain::MakeAppErrNo(44, 12);
    showForm([&] {
        image.setThumbNailError(e0);
        const QString proposal = proposedName();
        EXPECT_FALSE(proposal.isEmpty());
        // The working directory belongs to the whole process, so browsing in the save dialog must
        // leave it as it was.
        const QString cwd = QDir::currentPath();
        saveAs(u"mine.jpg"_s, [&](QWidget *dlg) {
            EXPECT_EQ(dlg->windowTitle(), u"Save Thumbnail As"_s);
            EXPECT_EQ(DialogDriver::child<QLineEdit>(dlg, "txtFileName")->text(), proposal);
            EXPECT_FALSE(DialogDriver::child<QWidget>(dlg, "chkCreateThumbNail")->isVisible());
        });
        EXPECT_EQ(QDir::currentPath(), cwd);
        // The status bar shows the written file.
        EXPECT_EQ(image.TNFileSize(), QFileInfo(tnFolder + u"mine.jpg"_s).size());
        EXPECT_EQ(image.ThumbNailError(), e0);
        // A second save proposes the batch's name again.
        saveAs(u"again.jpg"_s, [&](QWidget *dlg) {
            EXPECT_EQ(DialogDriver::child<QLineEdit>(dlg, "txtFileName")->text(), proposal);
        });
        press(u"cmdOk"_s);
    });
    QImageReader reader(tnFolder + u"mine.jpg"_s);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(120, 90));
    EXPECT_EQ(gApp->MRUTNOutputFolder(), tnFolder);
    // The paths above are plain concatenations of folder and name, which works only when the
    // folder ends in exactly one slash.
    EXPECT_TRUE(tnFolder.endsWith(u"/"_s) && !tnFolder.endsWith(u"//"_s));
    // The typed name is used for the file alone; the image does not take it over as its thumbnail
    // name.
    EXPECT_TRUE(image.ThumbnailFNameRaw().isEmpty());
}

struct SaveFaultCase
{
    const char *label;
    int error;
    // Whether a message box is expected. When false, no answer is queued and causeLine is not
    // looked at.
    bool box;
    QString causeLine;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const SaveFaultCase &c, std::ostream *os) { *os << c.label; }

class TNSavingFault : public TNSavingTest, public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(TNSavingFault, IsReportedInABoxOnlyAndKeepsThePreview)
{
    const SaveFaultCase &c = GetParam();
    MessageBoxAnswers answers;
    if (c.box)
        answers.queue(MsgBox::vbOK);
    // Declared outside the dialog callback so that the fault is still active after the callback
    // returns, when Enter is pressed and the file is created. The reset() further down ends it
    // before cmdOk is pressed.
    std::optional<FileFaults::Scope> faults;
    showForm([&] {
        saveAs(u"full.jpg"_s, [&](QWidget *) {
            // Only the thumbnail's write fails, not the dialog's own checks.
            faults.emplace([&](FileFaults::Op op, const QString &path) {
                return op == FileFaults::Op::Create && path.endsWith(u"full.jpg"_s) ? c.error : 0;
            });
        });
        EXPECT_EQ(answers.count(), c.box ? 1 : 0);
        // The count is tested again because EXPECT_EQ does not stop the test, and last() needs a
        // recorded answer.
        if (c.box && answers.count() == 1) {
            EXPECT_TRUE(answers.last().prompt.startsWith(u"Error saving ThumbNail #1\r\n\r\n"_s)) << answers.last().prompt.toStdString();
            EXPECT_TRUE(answers.last().prompt.contains(c.causeLine)) << answers.last().prompt.toStdString();
            EXPECT_EQ(answers.last().style & MsgBox::iconMask, MsgBox::vbCritical);
        }
        EXPECT_FALSE(child(u"mlbErrorLabel"_s)->isVisible());
        EXPECT_TRUE(child(u"imxTNPreview"_s)->isVisible());
        EXPECT_EQ(image.ThumbNailError(), 0);
        faults.reset();
        press(u"cmdOk"_s);
    });
    EXPECT_FALSE(QFile::exists(batch().TNOutPutFolder() + u"full.jpg"_s));
    EXPECT_EQ(gApp->MRUTNOutputFolder(), batch().TNOutPutFolder());
}

INSTANTIATE_TEST_SUITE_P(Cases, TNSavingFault, ::testing::Values(
    SaveFaultCase{"DiskFull", ENOSPC, true, u"Disk Full."_s},
    SaveFaultCase{"PermissionDenied", EACCES, true, u"Permission Denied."_s},
    SaveFaultCase{"DeviceNotReadyGivesNoBox", ENOMEDIUM, false, {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TNSavingTest, NothingIsSavedWhileTheThumbnailCannotBeMade)
{
    showForm([&] {
        // The input disappears while the window is open, so Ctrl+R has to work from a missing file
        // and ends with the error label.
        ASSERT_TRUE(QFile::remove(input));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(child(u"mlbErrorLabel"_s)->isVisible());
        // No save dialog opens: a modal window would fail the driver's wait below.
        win->findChild<QAction *>(u"mnuFileSaveThumbNailAs"_s)->trigger();
        EXPECT_TRUE(QDir(batch().TNOutPutFolder()).isEmpty());
        press(u"cmdCancel"_s);
    });
}

} // namespace
