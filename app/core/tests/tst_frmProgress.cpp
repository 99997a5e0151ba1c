/*
 * Plays the part of the owner of a batch run and watches how the progress window reacts.
 * ShowProgress() starts a run with a number of images, and step() then reports one image at a time
 * and hands back whether the user has cancelled. Until the last image is reported the window can
 * only be cancelled, and that takes effect at the next report; afterwards the same button closes
 * it. Closing also refreshes the main window's batch list and deletes the window later, from the
 * event loop, which the tests observe through the cursor and a QPointer.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "app/core/frmProgress.h"
#include "app/core/tests/AppWindowsFixture.h"
#include "filedialogs/DialogLayout.h"
#include "platform/MessageBoxService.h"
#include "platform/Twips.h"
#include "testsupport/DesktopOpener.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// A batch run as the main window drives the window: one Progress call after each image.
class ProgressTest : public AppWindowsFixture
{
protected:
    void SetUp() override
    {
        AppWindowsFixture::SetUp();
        win = new frmProgress(mainForm());
        showActive(win);
        // RefreshBatchList puts the main window's pointer back to the default: that shows it ran.
        mainForm()->setCursor(Qt::WaitCursor);
    }
    template <typename W> W *child(const char *name) { return win->findChild<W *>(QString::fromLatin1(name)); }
    QString status() { return child<QLabel>("lblStatus")->text(); }
    QPushButton *cancelButton() { return child<QPushButton>("cmdCancel"); }
    QPushButton *logButton() { return child<QPushButton>("cmdLog"); }
    bool batchListRefreshed() const { return mainForm()->cursor().shape() == Qt::ArrowCursor; }
    // Runs the posted deletions, after which a closed window is gone.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Progress() answers through its reference parameter. Starting from false, a true result means
    // that this very call found a cancel request.
    bool step(qint16 n, qint32 savings = 0, bool showSavings = true)
    {
        bool cancel = false;
        win->Progress(n, savings, cancel, showSavings);
        return cancel;
    }

    // Turns null when the window deletes itself, so a test can check for the deletion without
    // touching a dangling pointer.
    QPointer<frmProgress> win;
};

TEST_F(ProgressTest, CountsTheImagesAndShowsTheSavings)
{
    EXPECT_EQ(win->windowTitle(), u"Execution Status:"_s);
    // Without a close box or system menu the user cannot close the window by mouse in the middle
    // of a run.
    EXPECT_FALSE(win->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    EXPECT_EQ(win->HelpContextID(), 3200);
    QTest::keyClick(win, Qt::Key_F1);
    EXPECT_EQ(lastHelpId(), 3200);
    win->ShowProgress(3, u"Execute Batch:"_s);
    EXPECT_EQ(win->windowTitle(), u"Execute Batch:"_s);
    EXPECT_EQ(status(), u"Processing Image 0 of 3"_s);
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->maximum(), 3);
    EXPECT_FALSE(step(1, 1200000));
    EXPECT_EQ(status(), u"Processing Image 1 of 3"_s);
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 1);
    // The number is grouped but not scaled: 1200000 becomes 1,200,000K.
    EXPECT_EQ(win->windowTitle(), u"Execute Batch:  (Total Savings: 1,200,000K)"_s);
    EXPECT_EQ(cancelButton()->text(), u"&Cancel"_s);
    // The log stays out of reach until the last image has been reported.
    EXPECT_FALSE(logButton()->isEnabled());
    // A run that shows no savings keeps the caption it has.
    EXPECT_FALSE(step(2, 5, false));
    EXPECT_EQ(win->windowTitle(), u"Execute Batch:  (Total Savings: 1,200,000K)"_s);
    win->StandByMsg(u"Re-Setting Batch, StandBy..."_s);
    EXPECT_EQ(status(), u"Re-Setting Batch, StandBy..."_s);
}

TEST_F(ProgressTest, TheTitleBarShowsTheWholeCaptionWithItsSavings)
{
    const QPoint centre = win->frameGeometry().center();
    win->ShowProgress(3, u"Re-execute Previous Images:"_s);
    EXPECT_GE(win->width(), DialogLayout::widthForTitle(win->windowTitle()));
    const int opened = win->width();
    EXPECT_FALSE(step(1, 4200));
    // The opening width already has room for a modest amount such as 4,200K, so the window does
    // not jump at the first report.
    EXPECT_EQ(win->width(), opened) << "room was made for the savings at the start";
    EXPECT_FALSE(step(2, 1234567890));
    EXPECT_EQ(win->windowTitle(), u"Re-execute Previous Images:  (Total Savings: 1,234,567,890K)"_s);
    EXPECT_GE(win->width(), DialogLayout::widthForTitle(win->windowTitle()));
    // The window stays centred when it widens; one pixel of tolerance covers the halving of an odd
    // difference.
    EXPECT_NEAR(win->frameGeometry().center().x(), centre.x(), 1);
    // The buttons keep to the right edge; the bar ends before them.
    EXPECT_EQ(cancelButton()->geometry().right(), win->width() - 1 - Twips::toPixelsX(105));
    EXPECT_EQ(logButton()->x(), cancelButton()->x());
    EXPECT_LT(child<QProgressBar>("ProgressBar1")->geometry().right(), cancelButton()->x());
}

TEST_F(ProgressTest, CancelClickedDuringAnImageStopsTheRunAtTheNextUpdate)
{
    win->ShowProgress(3, u"Execute Batch:"_s);
    EXPECT_FALSE(step(1));
    // The click waits in the queue while the image is processed; the update lets it run.
    QTimer::singleShot(0, cancelButton(), [this] { QTest::mouseClick(cancelButton(), Qt::LeftButton); });
    EXPECT_TRUE(step(2));
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(batchListRefreshed());
    settle();
    // Closing only schedules the deletion, so the pointer is checked after settle() has run it.
    EXPECT_TRUE(win.isNull());
}

TEST_F(ProgressTest, CancelDuringTheLastImageStillCancels)
{
    win->ShowProgress(1, u"Execute Batch:"_s);
    // The click alone closes nothing: the owner is still at work on the image and will call
    // Progress() again, so the window must outlive the click.
    QTest::mouseClick(cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(win->isVisible());
    EXPECT_FALSE(batchListRefreshed());
    // The count reaches its total here, but the request made earlier wins: the owner is told of
    // the cancel and no finished state with Ok appears.
    EXPECT_TRUE(step(1));
    EXPECT_FALSE(win->isVisible());
}

class CompleteRun : public ProgressTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CompleteRun, OffersOkAndTheLogOnlyWithLogging)
{
    const bool logging = GetParam();
    prefs().setEnableBatchLogging(logging);
    win->ShowProgress(2, u"Finish Batch:"_s);
    EXPECT_FALSE(step(1));
    EXPECT_FALSE(step(2));
    // Reporting image 2 of 2 completes the run, and the cancel button then turns into the one that
    // closes the window.
    EXPECT_EQ(cancelButton()->text(), u"&Ok"_s);
    EXPECT_EQ(logButton()->isEnabled(), logging);
    if (logging) {
        // The sandbox has no program for text files: the log's title names the question.
        MessageBoxAnswers boxes{{MsgBox::vbNo}};
        QTest::mouseClick(logButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().title, u"Open Batch Log"_s);
        EXPECT_TRUE(win->isVisible());
    }
    // Completion alone does not refresh the list; that waits until the window is closed.
    EXPECT_FALSE(batchListRefreshed());
    QTest::mouseClick(cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(batchListRefreshed());
}

INSTANTIATE_TEST_SUITE_P(Logging, CompleteRun, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "LoggingOn" : "LoggingOff"; });

TEST_F(ProgressTest, ALogTheDesktopCannotOpenIsNamedInTheMessage)
{
    prefs().setEnableBatchLogging(true);
    const QString log = prefs().LogFName();
    // The log's directory may not exist yet in a fresh sandbox, and opening a file for writing
    // does not create it.
    QDir().mkpath(QFileInfo(log).absolutePath());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a run\n");
    file.close();
    win->ShowProgress(1, u"Finish Batch:"_s);
    EXPECT_FALSE(step(1));
    DesktopOpener desktop;

    desktop.starts();
    {
        // Kept in a block of its own, so that this recorder is gone before the one for the refused
        // attempt is created.
        MessageBoxAnswers none;
        QTest::mouseClick(logButton(), Qt::LeftButton);
        EXPECT_EQ(none.count(), 0);
    }
    // Comparing the whole list also shows that the file was opened once and not twice.
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(log)});

    desktop.refuses();
    MessageBoxAnswers boxes{{MsgBox::vbOK}};
    QTest::mouseClick(logButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Open Batch Log"_s);
    // The mask keeps the bits that hold the icon, so the button flags in the style do not matter.
    EXPECT_EQ(boxes.last().style & 0xF0, MsgBox::vbCritical);
    EXPECT_EQ(boxes.last().prompt, u"An error occured finding an application\r\nregistered to open 'txt' files.\r\n\r\n"
                                   u"Contact your system administrator. (5999).\r\n\r\nThe batch log is the file:\r\n"_s
                                       + QFileInfo(log).absoluteFilePath());
    EXPECT_TRUE(win->isVisible());
}

TEST_F(ProgressTest, EscapeAndCloseAreIgnoredWhileRunningAndCloseWhenComplete)
{
    win->ShowProgress(1, u"Execute Batch:"_s);
    QTest::keyClick(win, Qt::Key_Escape);
    win->close();
    EXPECT_TRUE(win->isVisible());
    // Escape during a run must be ignored altogether; taking it for a cancel request would stop
    // the batch at the next image.
    EXPECT_FALSE(win->CancelRequested());
    EXPECT_FALSE(step(1));
    // The same key closes the window once the only image has been reported, and it refreshes the
    // list just as Ok does.
    QTest::keyClick(win, Qt::Key_Escape);
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(batchListRefreshed());
}

TEST_F(ProgressTest, OwnerClosesTheWindowAfterARunError)
{
    win->ShowProgress(5, u"Execute Batch:"_s);
    // Two of five images are done, so the window still counts as running and would ignore Escape
    // or close().
    EXPECT_FALSE(step(2));
    // The run failed here: no further Progress call comes, and the window has no close box.
    win->CloseFromOwner();
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(batchListRefreshed());
    settle();
    EXPECT_TRUE(win.isNull());
}

} // namespace

