#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsUIRecursion.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "miscctls/ToggleButton.h"
#include "picctls/SelectionRect.h"
#include "platform/StepRunner.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

void frmBatchStudio::wireEditMenu()
{
    connect(Menu(u"mnuEdit"_s), &QMenu::aboutToShow, this, [this] { mnuEdit_Click(); });
    connect(Item(u"mnuEditCopy"_s), &QAction::triggered, this, [this] { mnuEditCopy_Click(); });
    for (qint16 i = 0; i < 4; ++i)
        connect(Item(u"mnuEditNavigateTo_"_s + QString::number(i)), &QAction::triggered, this,
                [this, i] { mnuEditNavigateTo_Click(i); });
    for (qint16 i : {0, 2, 3, 4, 6})
        connect(Item(u"mnuErrorOpt_"_s + QString::number(i)), &QAction::triggered, this,
                [this, i] { mnuErrorOpt_Click(i); });
    connect(Item(u"mnuFileExit"_s), &QAction::triggered, this, [this] { close(); });

    connect(Item(u"mnuImageCompSideBySide"_s), &QAction::triggered, this, [this] { mnuImageCompSideBySide_Click(); });
    connect(tmrSideBySideLauncher, &QTimer::timeout, this, [this] { tmrSideBySideLauncher_Timer(); });
    for (StatusPanel *panel : std::as_const(m_panels))
        connect(panel, &StatusPanel::PanelDblClick, this, [this](StatusPanel *p) { StatusBar1_PanelDblClick(p); });
    connect(Item(u"mnuViewBatchInformation"_s), &QAction::triggered, this, [this] { mnuViewBatchInformation_Click(); });
}

// Also runs when the menu opens as the selection's pop-up.
void frmBatchStudio::mnuEdit_Click()
{
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
    if (!m_clsBatch || !m_CurrImage)
        return;
    const bool blocked = currentImageBlocked();
    const bool selected = SelectionRect1->Selected();
    const bool shown = !SelectionRect1->isHidden();
    setItemEnabled(u"mnuEditCopy"_s, !blocked && (!shown || selected));
    setItemEnabled(u"mnuEditCrop"_s, !blocked && selected);
    setItemEnabled(u"mnuEditSelectAll"_s, !blocked);
    setItemEnabled(u"mnuEditDeselect"_s, !blocked && shown);
}

// An image that cannot be processed has no picture of its own in the view.
bool frmBatchStudio::currentImageBlocked() const
{
    bool blocked = false;
    ignoreErrors([&] {
        const qint32 e = m_CurrImage ? m_CurrImage->ImageError() : 0;
        blocked = e != 0 && !m_CurrImage->IOErrorSaving(e);
    });
    return blocked;
}

void frmBatchStudio::mnuEditCopy_Click()
{
    // Ctrl+C reaches the item without the menu having opened and set its state: the display
    // control would still hold the picture shown before.
    if (!m_CurrImage || currentImageBlocked())
        return;
    ignoreErrors([&] { picDocument->repaint(); });
    PicRect area;
    PicMargins margins;
    bool ok = false;
    ignoreErrors([&] { ok = SelectionRect1->GetSelection(area, margins); });
    SetSelectionMode(false);
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->CopyToClipboard(area, ok); });
}

void frmBatchStudio::mnuEditNavigateTo_Click(qint16 Index)
{
    // A navigation lets window events run; a second one arriving meanwhile is dropped.
    if (UIRecursionActive)
        return;
    clsUIRecursion guard;
    NavigateCommand(Index, 0);
}

void frmBatchStudio::mnuErrorOpt_Click(qint16 Index)
{
    const auto run = [&](const char *item) { ignoreErrors([&] { Item(QString::fromLatin1(item))->trigger(); }); };
    switch (Index) {
    case 0: ignoreErrors([&] { ShowContextHelp(); }); break;
    case 2: run("mnuEditUndoUnsaved"); break;
    case 3: run("mnuImageResetDefaults"); break;
    case 4: run("mnuViewRefresh"); break;
    case 6: run("mnuFileRestoreOriginal"); break;
    default: break;
    }
}

// The dialog opens on the timer's tick, after the command's own event has returned; asking again
// before the tick restarts the one timer, so it still opens once.
void frmBatchStudio::mnuImageCompSideBySide_Click()
{
    tmrSideBySideLauncher->start();
}

void frmBatchStudio::tmrSideBySideLauncher_Timer()
{
    tmrSideBySideLauncher->stop();
    SetSelectionMode(false);
    qint32 e = 0;
    ignoreErrors([&] {
        if (mclsImageEditor && m_CurrImage)
            e = mclsImageEditor->ShowCompressForm(*m_CurrImage);
    });
    ignoreErrors([&] {
        if (abiImageSettings *s = m_CurrImage ? m_CurrImage->ImageSettings() : nullptr) {
            SyncCompressionMenu(*s);
            SyncSubSampleMenu(*s);
        }
    });
    ignoreErrors([&] { m_ctlBatchSettings->SetScrollAction(); });
    ignoreErrors([&] { ShowImageError(e); });
    ResetMousePointer();
}

void frmBatchStudio::StatusBar1_PanelDblClick(StatusPanel *Panel)
{
    if (!Panel || Panel->Key() != u"InFName"_s || !m_Preferences)
        return;
    ignoreErrors([&] {
        if (m_Preferences->StatusbarFnameOpt() == ShowInputFname_dfc) {
            m_Preferences->setStatusbarFnameOpt(ShowOutputFname_dfc);
            Panel->setToolTip(u"Output Filename (Dbl-Click for Input Name)"_s);
        } else {
            m_Preferences->setStatusbarFnameOpt(ShowInputFname_dfc);
            Panel->setToolTip(u"Input Filename (Dbl-Click for Output Name)"_s);
        }
    });
    if (m_CurrImage)
        mclsCurrPicInfo_PictureInfo(*m_CurrImage);
}

void frmBatchStudio::mnuViewBatchInformation_Click()
{
    // A changed current image is not counted as saved, whatever output it had before.
    if (m_clsBatch)
        ignoreErrors([&] { m_clsBatch->ShowResults(bitmapDirty()); });
    ResetMousePointer();
}
