/*
 * Opens a batch through the file dialog and closes it again, checking which calls the window makes
 * on its shell and in what order. The fixture puts three files in an input folder and supplies the
 * output settings window through a factory, so a test decides whether that step is accepted. The
 * dialog runs inside OpenBatch(), so choose() has to be called first. The closing tests mark
 * images as saved to keep the unfinished-batch question away, or leave them unsaved to get it.
 */
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "app/batch/BatchWindows.h"
#include "filedialogs/tests/DialogDriver.h"
#include "platform/FileFaults.h"
#include "testsupport/MessageBoxAnswers.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "app/mainwindow/tests/FixedOutputSettings.h"
#include "testsupport/ModalScript.h"

using namespace Qt::StringLiterals;
using namespace DialogDriver;

namespace {

class OpenCloseBatch : public BatchWindowFixture
{
protected:
    // The files are created out of alphabetical order, so an ordered batch cannot come from the
    // order of creation. The recent input folder is set so that the dialog finds them.
    void SetUp() override
    {
        BatchWindowFixture::SetUp();
        QDir().mkpath(in() + u"shots"_s);
        for (const char *n : {"c.jpg", "a.jpg", "b.jpg"})
            file(in() + u"shots/"_s + QString::fromLatin1(n), QByteArray(1000, 'j'));
        gApp->setMRUInputFolder(in() + u"shots/"_s);
        useOutputSettings(true);
    }
    // The factory is not held by the fixture object and would otherwise still serve the tests that
    // follow.
    void TearDown() override
    {
        BatchWindows::setOutputSettingsWindowFactory({});
        BatchWindowFixture::TearDown();
    }
    void useOutputSettings(bool ok)
    {
        const QString folder = out();
        // The lambda runs later, when the window is wanted, so it holds copies of the flag and the
        // folder.
        BatchWindows::setOutputSettingsWindowFactory(
            [ok, folder] { return std::make_unique<FixedOutputSettings>(folder, ok); });
    }
    // Chooses the named files in the open dialog, in this order.
    static void choose(const QStringList &names)
    {
        // The script is registered before the dialog exists and runs once it is up, so it keeps
        // its own copy of the names. A plain click on the first name starts a new selection, and
        // Ctrl adds the others to it.
        ModalScript::whenModal([names](QWidget *dlg) {
            QWidget *list = DialogDriver::child<QWidget>(dlg, "FolderView1");
            for (int i = 0; i < names.size(); ++i)
                clickItem(list, names[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
            QTest::mouseClick(DialogDriver::child<QWidget>(dlg, "cmdOpen"), Qt::LeftButton);
            // A dialog that did not accept the choice is cancelled, so the test goes on to fail at
            // its checks instead of waiting in the modal loop.
            if (dlg->isVisible())
                QTest::mouseClick(DialogDriver::child<QWidget>(dlg, "cmdCancel"), Qt::LeftButton);
        });
    }
};

} // namespace

TEST_F(OpenCloseBatch, OpeningSeveralFilesMakesABatchInTheDialogsOrderAndBacksItUp)
{
    choose({u"c.jpg"_s, u"a.jpg"_s, u"b.jpg"_s});
    form->OpenBatch();
    ASSERT_NE(form->clsBatch(), nullptr);
    clsImages &images = form->clsBatch()->Images();
    ASSERT_EQ(images.Count(), 3);
    // The dialog gives the chosen names in the order of its list.
    EXPECT_EQ(images.Item(1)->OriginalInputFileName(), u"a.jpg"_s);
    EXPECT_EQ(images.Item(3)->OriginalInputFileName(), u"c.jpg"_s);
    EXPECT_EQ(images.Item(2)->OrigFileSize(), 1000);
    EXPECT_EQ(form->clsBatch()->InputFolder(), in() + u"shots/"_s);
    EXPECT_EQ(gApp->MRUInputFolder(), in() + u"shots/"_s);
    // The whole list is compared, so an extra, missing or reordered call fails the test.
    EXPECT_EQ(shell.calls, (QStringList{u"HideList"_s, u"FirstTab"_s, u"SelectionOff"_s, u"Start(0)"_s,
                                        u"ShowList"_s}));
    EXPECT_TRUE(QFileInfo::exists(prefs->BackupFName()));
}

TEST_F(OpenCloseBatch, ACancelledOutputSettingsStepKeepsTheOpenBatch)
{
    clsBatch &old = openBatch({u"old.jpg"_s});
    markSaved(old, 1, false, out());
    old.Images().SelectImage(1);
    useOutputSettings(false);
    choose({u"a.jpg"_s});
    form->OpenBatch();
    EXPECT_EQ(form->clsBatch(), &old);
    EXPECT_EQ(gApp->MRUInputFolder(), in() + u"shots/"_s) << "the folder is already the new one";
    EXPECT_FALSE(shell.calls.contains(u"Start(0)"_s));
    // Opening hides the list first, so a refusal must show it again, and as the last call.
    EXPECT_EQ(shell.calls.last(), u"ShowList"_s);
}

TEST_F(OpenCloseBatch, ClosingReleasesTheBatchInOrder)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    // With both images saved, nothing is left unfinished and closing needs no answer.
    markSaved(batch, 1, false, out());
    markSaved(batch, 2, false, out());
    batch.Images().SelectImage(1);
    form->CloseBatch();
    EXPECT_EQ(form->clsBatch(), nullptr);
    EXPECT_EQ(shell.calls, (QStringList{u"SelectionOff"_s, u"ClearView"_s, u"DisableBatchUI"_s, u"NoCurrImage"_s,
                                        u"ClearList"_s}));
    EXPECT_EQ(form->windowTitle(), u"Pelmora"_s);
}

TEST_F(OpenCloseBatch, AClosingBackupThatFailsAndIsAnsweredNoKeepsTheBatch)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    markSaved(batch, 1, false, out());
    markSaved(batch, 2, false, out());
    batch.Images().SelectImage(1);
    // A pending backup makes the closing write one, which is the step made to fail below.
    batch.setBackupPending(true);
    // Creating a file fails as if the disk were full, while other operations get 0 and go through.
    // The fault lasts as long as this object, so it covers the whole of CloseBatch().
    FileFaults::Scope full([](FileFaults::Op op, const QString &) { return op == FileFaults::Op::Create ? ENOSPC : 0; });
    MessageBoxAnswers boxes({MsgBox::vbNo});
    form->CloseBatch();
    EXPECT_EQ(form->clsBatch(), &batch);
    EXPECT_FALSE(shell.calls.contains(u"ClearView"_s));
}

TEST_F(OpenCloseBatch, AnUnfinishedBatchRefusedStaysOpen)
{
    clsBatch &batch = openBatch({u"a.jpg"_s, u"b.jpg"_s});
    batch.Images().SelectImage(1);
    MessageBoxAnswers boxes({MsgBox::vbCancel});
    form->CloseBatch();
    // The batch's counts follow in the title, so only the fixed part is compared: 16 letters and
    // spaces plus the three spaces after them make 19.
    EXPECT_EQ(boxes.last().title.left(19), u"Unfinished Batch   "_s);
    EXPECT_EQ(form->clsBatch(), &batch);
}
