/*
 * Gives the window its batch and save commands, most of them by handing the call unchanged to
 * m_batchOps. The rest work on the window itself: they prepare it for a newly opened batch, clear
 * its pictures, and pass image work to the image editor. An open batch, a current image and an
 * editor may each be absent, so the methods that need one test for it and answer with an error
 * number, an empty text or no action.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <exception>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/model/abiImage.h"
#include "app/model/clsImages.h"
#include "miscctls/MsgLabelEx.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"

using namespace Qt::StringLiterals;

void frmBatchStudio::setBatchShell(abiBatchShell *shell)
{
    m_batchOps->setBatchShell(shell);
}

void frmBatchStudio::OpenBatch()
{
    m_batchOps->OpenBatch();
}

bool frmBatchStudio::OpenBatchDialog(QString &Caption)
{
    return m_batchOps->OpenBatchDialog(Caption);
}

void frmBatchStudio::CloseBatch()
{
    m_batchOps->CloseBatch();
}

bool frmBatchStudio::BackupBatch(qint16 Mode, QString &Title)
{
    return m_batchOps->BackupBatch(Mode, Title);
}

void frmBatchStudio::RestoreBatch()
{
    m_batchOps->RestoreBatch();
}

// The caller owns the returned batch.
std::unique_ptr<clsBatch> frmBatchStudio::ReadBatchBackup()
{
    return m_batchOps->ReadBatchBackup();
}

// The pointer is passed by reference, so the caller keeps ownership unless the called method moves
// the batch out or resets it.
bool frmBatchStudio::ValidateRestoredBatch(std::unique_ptr<class clsBatch> &RestoredBatch)
{
    return m_batchOps->ValidateRestoredBatch(RestoredBatch);
}

bool frmBatchStudio::ExecuteBatch(qint16 Option, bool bPrint)
{
    return m_batchOps->ExecuteBatch(Option, bPrint);
}

bool frmBatchStudio::BatchRunning() const
{
    return m_batchOps->BatchRunning();
}

void frmBatchStudio::setBatchLogClockForTests(std::function<QDateTime()> clock)
{
    m_batchOps->setBatchLogClock(std::move(clock));
}

bool frmBatchStudio::ConfirmLeaveBatch(QString &sAction, bool bProceedAfterFinish)
{
    return m_batchOps->ConfirmLeaveBatch(sAction, bProceedAfterFinish);
}

bool frmBatchStudio::SaveCurrentImageIfNeeded(bool bReload)
{
    return m_batchOps->SaveCurrentImageIfNeeded(bReload);
}

bool frmBatchStudio::AskSaveChangedImage(bool bAutoSave, bool bReload)
{
    return m_batchOps->AskSaveChangedImage(bAutoSave, bReload);
}

bool frmBatchStudio::SaveImageAuto(bool bReload, bool bBatch)
{
    return m_batchOps->SaveImageAuto(bReload, bBatch);
}

bool frmBatchStudio::ReportSaveError(qint32 errImage, qint32 errThumbNail, bool bReload)
{
    return m_batchOps->ReportSaveError(errImage, errThumbNail, bReload);
}

bool frmBatchStudio::SaveImageManual(bool bReload)
{
    return m_batchOps->SaveImageManual(bReload);
}

bool frmBatchStudio::SaveImageAs(bool bReload)
{
    return m_batchOps->SaveImageAs(bReload);
}

bool frmBatchStudio::SaveDialog(QString &sOutFname, QString &sOutFolder, const QString &sCaption)
{
    return m_batchOps->SaveDialog(sOutFname, sOutFolder, sCaption);
}

void frmBatchStudio::SaveImageCommand()
{
    m_batchOps->SaveImageCommand();
}

void frmBatchStudio::SelectFirstSettingsTab()
{
    ignoreErrors([&] { ctlBatchSettings()->setSelectedTab(1); });
}

// Brings the window into line with the batch just opened: remembered folders first, then the save
// mode panel, the enabled controls and the list, and last the move chosen by NavCode. The list is
// refilled without a selection because the current image is settled only by the navigation that
// follows.
void frmBatchStudio::StartNewBatch(qint16 NavCode)
{
    try {
        class clsBatch *batch = clsBatch();
        // The throw lands in the handler below, so a call without a batch ends in a message box
        // and not in an exception for the caller.
        if (!batch)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet, QString(), u"No batch is open"_s);
        gApp->setMRUTNOutputFolder(batch->TNOutPutFolder());
        gApp->setMRUOutputFolder(batch->OutPutFolder());
        const bool manual = batch->BatchOutputSettings().OutFolderSaveMode(batch) == ManualSave_ops;
        Panel(u"SaveMode"_s)->setText(manual ? u"Manual "_s : u"Auto "_s);
        EnableBatchUI(&batch->Images());
        RefreshBatchList(false);
        NavigateTo(NavCode, 0);
        SelectionCtl1()->setCtlVisible(true);
    } catch (const std::exception &e) {
        // A ZxError is shown as its number, " : " and its description; other standard exceptions
        // show their what() text. Both end with the method's name.
        const auto *zx = dynamic_cast<const ZxError *>(&e);
        const QString text = zx ? QString::number(zx->number()) + u" : "_s + zx->description()
                                : QString::fromLocal8Bit(e.what());
        ignoreErrors([&] {
            MessageBoxService::msgBox(text + u".(StartNewBatch)"_s, MsgBox::vbOKOnly, SettingsStore::programTitle());
        });
    }
}

void frmBatchStudio::ClearView()
{
    SelectionCtl1()->setCtlVisible(false);
    mlbErrorLabel->setVisible(false);
    ignoreErrors([&] { SelectionCtl1()->setPicture(QImage()); });
    // Each control has its own ignoreErrors call and null test, so the three are released
    // independently of one another.
    for (ImagingCtl *imx : {imxPrimaryImage(), imxImageCache(), imxThumbNail()})
        ignoreErrors([&] {
            if (imx)
                imx->ReleasePicture();
        });
}

void frmBatchStudio::setCurrImage(abiImage *img)
{
    // Just stores the pointer; nothing is loaded, saved or redrawn here.
    m_CurrImage = img;
}

bool frmBatchStudio::GetBitmapDirty()
{
    return bitmapDirty();
}

qint32 frmBatchStudio::SaveImage(abiImage &img, const QString &OutPath, bool bReload, bool bBatch, bool bClearDirty)
{
    // The member function clsImageEditor() hides the type of the same name, so the keyword class
    // is needed to name the type.
    class clsImageEditor *engine = clsImageEditor();
    // A missing editor is reported as an error number in the return value, the same channel the
    // editor's own result uses.
    return engine ? engine->SaveImage(img, OutPath, bReload, bBatch, bClearDirty) : RuntimeErrors::ObjectVariableNotSet;
}

qint32 frmBatchStudio::SaveThumbNail(abiImage &img, const QString &TNPath, bool bReload, bool bQuiet)
{
    class clsImageEditor *engine = clsImageEditor();
    ImagingCtl *thumbnail = imxThumbNail();
    // Needs both the editor and the thumbnail control; if either is null the error number is
    // returned.
    return engine && thumbnail ? engine->SaveThumbNail(*thumbnail, img, TNPath, bReload, bQuiet)
                               : RuntimeErrors::ObjectVariableNotSet;
}

qint32 frmBatchStudio::ReprocessImage(abiImage &img)
{
    class clsImageEditor *engine = clsImageEditor();
    return engine ? engine->ReprocessImage(img) : RuntimeErrors::ObjectVariableNotSet;
}

QString frmBatchStudio::FormatBatchCounts(bool bExcludeCurrImage, bool bNoPrefix, bool bThumbNails)
{
    class clsBatch *batch = clsBatch();
    // Calls the overload that takes a batch. Without an open batch the result is an empty string.
    return batch ? FormatBatchCounts(*batch, bExcludeCurrImage, bNoPrefix, bThumbNails) : QString();
}

void frmBatchStudio::UpdateSaveStatus(bool bBitmapDirty)
{
    ignoreErrors([&] {
        if (abiImage *img = CurrImage())
            UpdateSaveStatus(*img, bBitmapDirty, true);
    });
}

void frmBatchStudio::SettingsForNewImage()
{
    ignoreErrors([&] {
        abiImage *img = CurrImage();
        // An image can be present without settings, so both pointers are tested. The panel and the
        // menus are then set from the same settings object, which keeps them in agreement.
        if (img && img->ImageSettings()) {
            ctlBatchSettings()->SettingsForNewImage(*img->ImageSettings());
            SyncImageMenus(*img->ImageSettings());
        }
    });
}

void frmBatchStudio::ShowBatchLog()
{
    // Also while the menu's hidden item is disabled.
    ignoreErrors([&] { mnuViewBatchLog_Click(); });
}
