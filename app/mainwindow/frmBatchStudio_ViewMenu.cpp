/*
 * Handles the View menu: showing and hiding bars, choosing a zoom, opening the settings dialogs
 * and the batch log, and reloading the image. Opening the menu first ends any crop and resize mode
 * and updates the log item. Accepted preferences are spread from here to the zoom, the mouse
 * actions, the log, the current image and the settings panel. Most steps run in their own
 * ignoreErrors, so that one failure does not hold up the rest.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include "app/batch/BatchWindows.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/BatchLogOpener.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/frmPreferences.h"
#include "app/dialogs/DialogFactory.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "visitools/clsSplit.h"

using namespace Qt::StringLiterals;

void frmBatchStudio::wireViewMenu()
{
    connect(Menu(u"mnuView"_s), &QMenu::aboutToShow, this, [this] { mnuView_Click(); });
    const auto onToggle = [this](const QString &name, void (frmBatchStudio::*handler)(bool)) {
        // Listens to triggered and not toggled, so code that sets a check mark does not run the
        // handler; only a real click or trigger() does.
        connect(Item(name), &QAction::triggered, this,
                [this, handler](bool checked) { ignoreErrors([&] { std::invoke(handler, this, checked); }); });
    };
    onToggle(u"mnuViewToolBar"_s, &frmBatchStudio::mnuViewToolBar_Click);
    onToggle(u"mnuViewStatusBar"_s, &frmBatchStudio::mnuViewStatusBar_Click);
    onToggle(u"mnuViewBatchSettings"_s, &frmBatchStudio::mnuViewBatchSettings_Click);
    onToggle(u"mnuViewZoomLock"_s, &frmBatchStudio::mnuViewZoomLock_Click);

    // The zoom marks follow the engine's zoom result (CheckZoomMenu), not the click: the mark the
    // click toggled is put back first.
    for (qint16 i = 0; i <= 14; ++i) {
        // Index 0 is the actual size, 1 and 2 are the fit options and 3 to 14 the other zooms: 2
        // gives mnuViewZoomToFitOpt_2 and 7 gives mnuViewZoomOpt_7.
        const QString name = i == 0  ? u"mnuViewZoomActualSize"_s
                             : i < 3 ? u"mnuViewZoomToFitOpt_"_s + QString::number(i)
                                     : u"mnuViewZoomOpt_"_s + QString::number(i);
        QAction *a = Item(name);
        connect(a, &QAction::triggered, this, [this, a, i](bool checked) {
            // setChecked() does not emit triggered, so putting the mark back cannot start this
            // handler again.
            a->setChecked(!checked);
            ignoreErrors([&] { mnuViewZoomOpt_Click(i); });
        });
    }

    const auto onClick = [this](const QString &name, void (frmBatchStudio::*handler)()) {
        // Unlike onToggle, this calls the handler without ignoreErrors, so a handler wired here
        // has to contain its own failures.
        connect(Item(name), &QAction::triggered, this, [this, handler] { std::invoke(handler, this); });
    };
    onClick(u"mnuViewEditCompFactors"_s, &frmBatchStudio::mnuViewEditCompFactors_Click);
    onClick(u"mnuViewOutputSettings"_s, &frmBatchStudio::mnuViewOutputSettings_Click);
    onClick(u"mnuViewPreferences"_s, &frmBatchStudio::mnuViewPreferences_Click);
    onClick(u"mnuViewBatchLog"_s, &frmBatchStudio::mnuViewBatchLog_Click);
    onClick(u"mnuViewRefresh"_s, &frmBatchStudio::mnuViewRefresh_Click);
    // The settings panel can ask for the same dialog, and goes through the same handler and error
    // message.
    connect(m_ctlBatchSettings, &::ctlBatchSettings::EditCompFactors, this,
            &frmBatchStudio::mnuViewEditCompFactors_Click);
}

void frmBatchStudio::mnuView_Click()
{
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
    ignoreErrors([&] {
        // The log item needs preferences, logging switched on and an existing file, tested in that
        // order so that missing preferences are not read. If a test throws, the item keeps its
        // former state.
        const bool log = m_Preferences && m_Preferences->EnableBatchLogging()
                         && clsFileTool::ValidFileExists(m_Preferences->LogFName());
        setItemEnabled(u"mnuViewBatchLog"_s, log);
    });
}

void frmBatchStudio::mnuViewToolBar_Click(bool checked)
{
    Toolbar1->setVisible(checked);
    // The layout comes after the visibility change, so that it works with the bar's new state.
    Form_Resize();
}

void frmBatchStudio::mnuViewStatusBar_Click(bool checked)
{
    StatusBar1->setVisible(checked);
    Form_Resize();
}

// Hiding raises the panel's HideChanged, whose handler lays the window out.
void frmBatchStudio::mnuViewBatchSettings_Click(bool checked)
{
    ignoreErrors([&] { m_ctlBatchSettings->setHide(!checked); });
    // The splitter is locked while the panel is hidden, so it cannot be dragged then.
    if (m_splitter)
        m_splitter->setEnabled(checked);
}

void frmBatchStudio::ShowLauncherError(const std::exception &e)
{
    // The cursor is reset before the message, which would otherwise be shown under the one set for
    // the launch.
    unsetCursor();
    const auto *zx = dynamic_cast<const ZxError *>(&e);
    // A ZxError shows its own text and number, for example "Path not found (76)"; other exceptions
    // show their what() text with 51.
    const QString text = zx ? zx->description() + u" ("_s + QString::number(zx->number()) + u")"_s
                            : QString::fromLocal8Bit(e.what()) + u" (51)"_s;
    ignoreErrors([&] { MessageBoxService::msgBox(text, MsgBox::vbOKOnly, SettingsStore::programTitle()); });
}

void frmBatchStudio::mnuViewEditCompFactors_Click()
{
    try {
        // The panel reloads its factors only when the dialog reports true, so otherwise its lists
        // stay as they were.
        if (DialogFactory::ShowEditCompFactors(this))
            m_ctlBatchSettings->UpdateCompFactorsInUI();
        unsetCursor();
    } catch (const std::exception &e) {
        ShowLauncherError(e);
    }
}

// Edits and stores the defaults that new batches start from; no batch is involved.
void frmBatchStudio::mnuViewOutputSettings_Click()
{
    ignoreErrors([&] {
        const BatchWindows::OutputSettingsWindowFactory &factory = BatchWindows::outputSettingsWindowFactory();
        // An empty factory ends only this step; the cursor is still reset below. The window it
        // returns is tested too, since it may be null.
        if (!factory)
            return;
        std::unique_ptr<abiBatchOutputSettingsWindow> window = factory();
        clsBatchOutputSets settings;
        if (window)
            window->ShowOutputSettings(nullptr, settings, QString(), true, u"Default Batch Output Options"_s);
    });
    unsetCursor();
}

void frmBatchStudio::mnuViewPreferences_Click()
{
    bool ok = false;
    ignoreErrors([&] {
        // The dialog lives only inside this step, so it is destroyed before the new preferences
        // are applied.
        frmPreferences dialog(this);
        ok = dialog.ShowForm();
    });
    // False after a cancel or a failure in the dialog; in both cases nothing is applied again.
    if (ok) {
        std::shared_ptr<abiPreferences> P;
        ignoreErrors([&] { P = gApp->clsOptions().Preferences(); });
        if (P) {
            // The zoom index follows the new default as at load, so that the zoom marks and the lock
            // describe the zoom the view is redisplayed at.
            m_ZoomIndex = m_DefZoomIndex = P->DefZoomIndex();
            // Goes through the menu's own click handler, so the new scroll action takes effect as
            // if chosen there.
            ignoreErrors([&] { mnuViewPortScrollActionOpt_Click(P->ScrollActionViewPort()); });
            ignoreErrors([&] {
                // Cleared first, so that the click's own toggle leaves the chosen item checked.
                if (QAction *a = Item(u"mnuResizeActionOpt_"_s + QString::number(P->MouseActionResize()))) {
                    // trigger() toggles a checkable item, so one left checked would be switched
                    // off by it.
                    a->setChecked(false);
                    a->trigger();
                }
            });
            ignoreErrors([&] {
                // An open log is closed only when logging is now off; with logging on it is left
                // alone.
                if (!P->EnableBatchLogging() && gBatchLog)
                    gBatchLog->CloseLog();
            });
        }
        if (m_CurrImage) {
            // Runs after the zoom index was updated above, and only with an image loaded. The
            // picture information is sent out again afterwards.
            ignoreErrors([&] { ApplyZoom(m_DefZoomIndex, true); });
            ignoreErrors([&] {
                if (mclsCurrPicInfo)
                    mclsCurrPicInfo->BroadCastInfo(*m_CurrImage, false);
            });
        }
        // The panel is refreshed in four separate steps, the unit first, and a failed one does not
        // keep the others from running.
        ignoreErrors([&] { m_ctlBatchSettings->UomChange(); });
        ignoreErrors([&] { m_ctlBatchSettings->ReloadDefSettingsAndSettingValues(); });
        ignoreErrors([&] { m_ctlBatchSettings->SetScrollAction(); });
        ignoreErrors([&] { m_ctlBatchSettings->SetUIColorCodes(); });
    }
    unsetCursor();
}

void frmBatchStudio::mnuViewBatchLog_Click()
{
    ignoreErrors([&] {
        const QString path = m_Preferences ? m_Preferences->LogFName() : QString();
        // The file is tested again although mnuView_Click already did so, because it can disappear
        // between opening the menu and the click.
        if (clsFileTool::ValidFileExists(path))
            BatchLogOpener::open(path, this);
        else
            MessageBoxService::msgBox(u"The Batch Log is empty."_s, MsgBox::vbOKOnly, BatchLogOpener::title());
    });
    unsetCursor();
}

void frmBatchStudio::mnuViewRefresh_Click()
{
    ignoreErrors([&] { ReloadCurrentImage(2); });
    // Outside the guarded step, so Apply and Cancel become available even when the reload fails.
    m_ctlBatchSettings->setEnableApplyAndCancel(true);
}
