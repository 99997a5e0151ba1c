#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "app/batch/BatchWindows.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/dialogs/DialogFactory.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "miscctls/ToggleButton.h"
#include "platform/ZxError.h"
#include "testsupport/DesktopOpener.h"

using namespace Qt::StringLiterals;

namespace {

TEST_F(MenuWindow, TheViewMenusEnablingFollowsTheBatch)
{
    const QStringList batchItems{u"mnuViewZoom"_s, u"mnuViewZoomOpt_7"_s, u"mnuViewBatchInformation"_s,
                                 u"mnuViewRefresh"_s};
    const QStringList always{u"mnuViewToolBar"_s,         u"mnuViewStatusBar"_s,      u"mnuViewBatchSettings"_s,
                             u"mnuViewBatchFileList"_s,   u"mnuViewEditCompFactors"_s, u"mnuViewOutputSettings"_s,
                             u"mnuViewPreferences"_s};
    for (const QString &name : batchItems)
        EXPECT_FALSE(item(name)->isEnabled()) << qPrintable(name);
    for (const QString &name : always)
        EXPECT_TRUE(item(name)->isEnabled()) << qPrintable(name);
    openBatch();
    for (const QString &name : batchItems + always)
        EXPECT_TRUE(item(name)->isEnabled()) << qPrintable(name);
    // Opening the menu ends the crop-and-resize mode.
    open(u"mnuView"_s);
    EXPECT_EQ(editor->launches, QStringList{u"EndCropAndResizeMode"_s});
    form->setUIEnabled(false);
    for (const QString &name : always)
        EXPECT_FALSE(item(name)->isEnabled()) << qPrintable(name);
}

TEST_F(MenuWindow, ToolBarStatusBarAndPanelShowAndHide)
{
    auto *toolbar = form->findChild<QToolBar *>(u"Toolbar1"_s);
    auto *statusbar = form->findChild<QStatusBar *>(u"StatusBar1"_s);
    QAction *panelItem = item(u"mnuViewBatchSettings"_s);
    for (const char *name : {"mnuViewToolBar", "mnuViewStatusBar", "mnuViewBatchSettings"})
        EXPECT_TRUE(item(QString::fromLatin1(name))->isChecked()) << name;

    item(u"mnuViewToolBar"_s)->trigger();
    EXPECT_TRUE(toolbar->isHidden());
    EXPECT_FALSE(item(u"mnuViewToolBar"_s)->isChecked());
    item(u"mnuViewStatusBar"_s)->trigger();
    EXPECT_TRUE(statusbar->isHidden());
    item(u"mnuViewToolBar"_s)->trigger();
    item(u"mnuViewStatusBar"_s)->trigger();
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_FALSE(statusbar->isHidden());

    panelItem->trigger();
    EXPECT_TRUE(panel->Hide());
    EXPECT_TRUE(panel->isHidden());
    panelItem->trigger();
    EXPECT_FALSE(panel->Hide());
    EXPECT_TRUE(panelItem->isChecked());

    // The panel hiding itself (its own close button) clears the mark; the item shows it again.
    panel->setHide(true);
    EXPECT_FALSE(panelItem->isChecked());
    panelItem->trigger();
    EXPECT_FALSE(panel->Hide());
    EXPECT_TRUE(panelItem->isChecked());
}

// The panel closed by its own button takes the splitter with it; the item brings both back.
TEST_F(MenuWindow, ShowingThePanelAgainLetsTheSplitterBeDragged)
{
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->resize(1000, 700);
    QApplication::processEvents();
    QWidget *client = form->centralWidget();
    QWidget *viewport = form->findChild<QWidget *>(u"picViewPort"_s);
    const auto drag = [&](int dx) {
        const QPoint gap(viewport->geometry().right() + 3, client->height() / 2);
        QTest::mousePress(client, Qt::LeftButton, {}, gap);
        const QPoint to = gap + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), client->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(client, &move);
        QTest::mouseRelease(client, Qt::LeftButton, {}, to);
        QApplication::processEvents();
    };
    panel->setHide(true);
    item(u"mnuViewBatchSettings"_s)->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(panel->isHidden());
    const int before = panel->width();
    drag(60);
    EXPECT_NEAR(panel->width(), before - 60, 2);
}

// The marks follow the engine's zoom result, with the fit items' alternating captions.
TEST_F(MenuWindow, ZoomItemsApplyTheirZoomAndTheResultChecksThem)
{
    openBatch();
    QAction *fit = item(u"mnuViewZoomToFitOpt_1"_s);
    QAction *actual = item(u"mnuViewZoomActualSize"_s);
    QAction *fifty = item(u"mnuViewZoomOpt_7"_s);

    fifty->trigger();
    EXPECT_EQ(*log, (QStringList{u"SetZoomFactorManual 0.5"_s, u"ApplyZoomFactor"_s}));
    EXPECT_FALSE(fifty->isChecked()); // not before the result
    Q_EMIT editor->ZoomResult(0.5f, true);
    EXPECT_TRUE(fifty->isChecked());
    EXPECT_EQ(form->findChild<ToggleButton *>(u"tglZoom"_s)->Caption(), u"50%"_s);

    log->clear();
    fit->trigger();
    EXPECT_EQ(log->first(), u"SetZoomToFit 0"_s);
    Q_EMIT editor->ZoomResult(0.25f, false);
    EXPECT_TRUE(fit->isChecked());
    EXPECT_FALSE(fifty->isChecked());
    EXPECT_EQ(fit->text(), u"{ZoomToFit}"_s);
    Q_EMIT editor->ZoomResult(0.25f, true);
    EXPECT_EQ(fit->text(), u"ZoomToFit"_s);

    actual->trigger();
    Q_EMIT editor->ZoomResult(1.0f, true);
    EXPECT_TRUE(actual->isChecked());
    EXPECT_FALSE(fit->isChecked());
    EXPECT_EQ(fit->text(), u"&ZoomToFit"_s);
    EXPECT_EQ(item(u"mnuViewZoomToFitOpt_2"_s)->text(), u"&ShrinkToFit"_s);
}

TEST_F(MenuWindow, TheLockKeepsTheZoomForTheNextImagesUntilItIsReleased)
{
    openBatch();
    item(u"mnuViewZoomOpt_13"_s)->trigger(); // 200%
    item(u"mnuViewZoomLock"_s)->trigger();
    EXPECT_TRUE(item(u"mnuViewZoomLock"_s)->isChecked());
    log->clear();
    form->NavigateTo(2, 0);
    EXPECT_EQ(log->first(), u"SetZoomFactorManual 2"_s);

    // Released, nothing changes at once; the next image takes the default zoom.
    log->clear();
    item(u"mnuViewZoomLock"_s)->trigger();
    EXPECT_TRUE(log->isEmpty());
    form->NavigateTo(2, 0);
    ASSERT_FALSE(log->isEmpty());
    EXPECT_NE(log->first(), u"SetZoomFactorManual 2"_s);
}

TEST_F(MenuWindow, TheCompressionTableUpdatesThePanelOnlyWhenTheFactorsChanged)
{
    int shown = 0;
    bool changed = false;
    DialogFactory::setEditCompFactorsForTests([&](QWidget *parent) {
        ++shown;
        EXPECT_EQ(parent, form);
        return changed;
    });
    item(u"mnuViewEditCompFactors"_s)->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(panelLog->isEmpty());

    // The panel's Edit button runs the same command.
    changed = true;
    Q_EMIT panel->EditCompFactors();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(*panelLog, QStringList{u"UpdateCompFactorsInUI"_s});

    MessageBoxAnswers answers({MsgBox::vbOK});
    DialogFactory::setEditCompFactorsForTests(
        [](QWidget *) -> bool { throw ZxError(5, QString(), u"Invalid procedure call"_s); });
    item(u"mnuViewEditCompFactors"_s)->trigger();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"Invalid procedure call (5)"_s);
    EXPECT_EQ(answers.last().title, u"Pelmora"_s);
    DialogFactory::setEditCompFactorsForTests({});
}

class RecordingOutputWindow final : public abiBatchOutputSettingsWindow
{
public:
    explicit RecordingOutputWindow(QStringList &calls)
        : m_calls(calls)
    {
    }
    bool ShowOutputSettings(clsBatch *Batch, clsBatchOutputSets &, const QString &InputFolder,
                            bool bDefaultSettingsMode, const QString &sCaption) override
    {
        m_calls << u"%1|%2|%3|%4"_s.arg(Batch ? "batch" : "none", InputFolder, bDefaultSettingsMode ? "defaults" : "",
                                        sCaption);
        return true;
    }
    QString OutPutFolder() const override { return {}; }
    QString TNOutPutFolder() const override { return {}; }

private:
    QStringList &m_calls;
};

TEST_F(MenuWindow, OutputOptionsEditTheStoredDefaults)
{
    QStringList calls;
    BatchWindows::setOutputSettingsWindowFactory([&] { return std::make_unique<RecordingOutputWindow>(calls); });
    openBatch(); // an open batch is not involved
    item(u"mnuViewOutputSettings"_s)->trigger();
    BatchWindows::setOutputSettingsWindowFactory({});
    EXPECT_EQ(calls, QStringList{u"none||defaults|Default Batch Output Options"_s});
}

// OK re-applies the preferences in their order; the zoom index takes the new default, so the
// result of the redisplay checks the new zoom.
TEST_F(MenuWindow, PreferencesOkReappliesThemAndTheZoomIndexTakesTheNewDefault)
{
    openBatch();
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    inNextModal([](QWidget *dlg) {
        auto *zoom = dlg->findChild<QComboBox *>(u"cmbDefZoomIndex"_s);
        ASSERT_NE(zoom, nullptr);
        zoom->setCurrentIndex(7); // 50%
        QTest::mouseClick(dlg->findChild<QPushButton *>(u"cmdOk"_s), Qt::LeftButton);
    });
    item(u"mnuViewPreferences"_s)->trigger();
    EXPECT_EQ(gApp->clsOptions().Preferences()->DefZoomIndex(), 7);
    EXPECT_EQ(*panelLog,
              (QStringList{u"UomChange"_s, u"ReloadDefSettings"_s, u"SetScrollAction"_s, u"SetUIColorCodes"_s}));
    EXPECT_TRUE(log->contains(u"SetZoomFactorManual 0.5"_s));
    EXPECT_TRUE(log->contains(u"ApplyZoomFactor"_s));
    Q_EMIT editor->ZoomResult(0.5f, true);
    EXPECT_TRUE(item(u"mnuViewZoomOpt_7"_s)->isChecked());
    const qint16 scroll = gApp->clsOptions().Preferences()->ScrollActionViewPort();
    EXPECT_TRUE(item(u"mnuViewPortScrollActionOpt_"_s + QString::number(scroll))->isChecked());
    const qint16 resize = gApp->clsOptions().Preferences()->MouseActionResize();
    EXPECT_TRUE(item(u"mnuResizeActionOpt_"_s + QString::number(resize))->isChecked());

    // With the lock on, the next image keeps the zoom that is shown.
    item(u"mnuViewZoomLock"_s)->trigger();
    log->clear();
    form->NavigateTo(2, 0);
    EXPECT_EQ(log->first(), u"SetZoomFactorManual 0.5"_s);
}

TEST_F(MenuWindow, PreferencesCancelledOrWithoutABatch)
{
    log->clear();
    inNextModal([](QWidget *dlg) { QTest::mouseClick(dlg->findChild<QPushButton *>(u"cmdCancel"_s), Qt::LeftButton); });
    item(u"mnuViewPreferences"_s)->trigger();
    EXPECT_TRUE(panelLog->isEmpty());
    EXPECT_TRUE(log->isEmpty());

    // No batch: the view is not touched, the panel still follows.
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    inNextModal([](QWidget *dlg) { QTest::mouseClick(dlg->findChild<QPushButton *>(u"cmdOk"_s), Qt::LeftButton); });
    item(u"mnuViewPreferences"_s)->trigger();
    EXPECT_EQ(panelLog->size(), 4);
    EXPECT_FALSE(log->contains(u"ApplyZoomFactor"_s));
}

TEST_F(MenuWindow, TheBatchLogOpensOnlyWhenItHasText)
{
    std::shared_ptr<abiPreferences> prefs = gApp->clsOptions().Preferences();
    const QString path = prefs->LogFName();
    QFile::remove(path);
    {
        MessageBoxAnswers answers({MsgBox::vbOK});
        form->mnuViewBatchLog_Click();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, u"The Batch Log is empty."_s);
        EXPECT_EQ(answers.last().title, u"Open Batch Log"_s);
    }
    // The (hidden) item is enabled on opening the menu only with logging on and a log to show; it
    // is shown here, as a hidden action never reads as enabled.
    item(u"mnuViewBatchLog"_s)->setVisible(true);
    prefs->setEnableBatchLogging(true);
    open(u"mnuView"_s);
    EXPECT_FALSE(item(u"mnuViewBatchLog"_s)->isEnabled());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write("Batch started\n");
    }
    open(u"mnuView"_s);
    EXPECT_TRUE(item(u"mnuViewBatchLog"_s)->isEnabled());
    prefs->setEnableBatchLogging(false);
    open(u"mnuView"_s);
    EXPECT_FALSE(item(u"mnuViewBatchLog"_s)->isEnabled());

    // The command itself still opens it: the test sandbox has no application for it, so the
    // opener's own question comes, under the command's title.
    MessageBoxAnswers answers({MsgBox::vbNo});
    form->mnuViewBatchLog_Click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, u"Open Batch Log"_s);
    EXPECT_TRUE(answers.last().prompt.startsWith(u"Your computer has no application registered"_s))
        << qPrintable(answers.last().prompt);
}

// A log the desktop has a program for but cannot start it with: the message also names the file,
// so the user can open the log another way.
TEST_F(MenuWindow, DisplayLogNamesTheLogTheDesktopCannotOpen)
{
    const QString path = gApp->clsOptions().Preferences()->LogFName();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write("Batch started\n");
    }
    DesktopOpener desktop;
    desktop.starts();
    {
        MessageBoxAnswers none;
        form->mnuViewBatchLog_Click();
        EXPECT_EQ(none.count(), 0);
    }
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});

    desktop.refuses();
    MessageBoxAnswers boxes({MsgBox::vbOK});
    form->mnuViewBatchLog_Click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Open Batch Log"_s);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"An error occured finding an application\r\nregistered to open 'txt'"_s))
        << qPrintable(boxes.last().prompt);
    EXPECT_TRUE(boxes.last().prompt.endsWith(u"\r\n\r\nThe batch log is the file:\r\n"_s + QFileInfo(path).absoluteFilePath()))
        << qPrintable(boxes.last().prompt);
}

TEST_F(MenuWindow, RefreshReloadsTheImageAndOffersUndo)
{
    openBatch();
    editor->ops.clear();
    item(u"mnuViewRefresh"_s)->trigger();
    EXPECT_EQ(editor->ops.count(u"EditAll"_s), 1);
    EXPECT_TRUE(panel->EnableApplyAndCancel());
}

} // namespace
