/*
 * Gives batch and print code access to the main window by forwarding each request to m_form. Most
 * calls that only change the display run inside ignoreErrors, so that a failing display step does
 * not break off the caller's work. Calls that need the engine fetch it from the window each time
 * and report by error number: ObjectVariableNotSet when a needed part is absent, otherwise the
 * engine's own result. The batch, the current image and the print options are read from the window
 * at the moment of the call, so a change there counts from the next call on.
 */
#include "app/mainwindow/WindowShell.h"

#include <exception>

#include <QAction>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/mainwindow/frmBatchStudio.h"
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

void WindowBatchShell::SetSelectionMode(bool bOn)
{
    ignoreErrors([&] { m_form.SetSelectionMode(bOn); });
}

void WindowBatchShell::SelectFirstSettingsTab()
{
    ignoreErrors([&] { m_form.ctlBatchSettings()->setSelectedTab(1); });
}

void WindowBatchShell::ShowBatchList(bool bVisible)
{
    ignoreErrors([&] { m_form.ShowBatchList(bVisible); });
}

void WindowBatchShell::StartNewBatch(qint16 NavCode)
{
    try {
        class clsBatch *batch = m_form.clsBatch();
        // Thrown to reach the handler below, so that an absent batch is reported in the same
        // message box as a failing step.
        if (!batch)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet, QString(), u"No batch is open"_s);
        // The new batch's folders become the most recently used ones before the display is
        // touched, so they stay recorded if a later step fails.
        gApp->setMRUTNOutputFolder(batch->TNOutPutFolder());
        gApp->setMRUOutputFolder(batch->OutPutFolder());
        const bool manual = batch->BatchOutputSettings().OutFolderSaveMode(batch) == ManualSave_ops;
        m_form.Panel(u"SaveMode"_s)->setText(manual ? u"Manual "_s : u"Auto "_s);
        // The interface and the list are set up for the batch's images before navigation picks
        // one, and the view is shown last, once navigation has returned.
        m_form.EnableBatchUI(&batch->Images());
        m_form.RefreshBatchList(false);
        m_form.NavigateTo(NavCode, 0);
        m_form.SelectionCtl1()->setCtlVisible(true);
    } catch (const std::exception &e) {
        // A ZxError is shown as its number, " : " and its description; other exceptions have just
        // the what() text, read in the local 8-bit encoding.
        const auto *zx = dynamic_cast<const ZxError *>(&e);
        const QString text = zx ? QString::number(zx->number()) + u" : "_s + zx->description()
                                : QString::fromLocal8Bit(e.what());
        // The message box is wrapped too, so that an error while reporting does not leave this
        // method.
        ignoreErrors([&] {
            MessageBoxService::msgBox(text + u".(StartNewBatch)"_s, MsgBox::vbOKOnly, SettingsStore::programTitle());
        });
    }
}

void WindowBatchShell::ClearView()
{
    // Each step has its own ignoreErrors, so a failure in one does not keep the later pictures
    // from being released.
    ignoreErrors([&] { m_form.SelectionCtl1()->setCtlVisible(false); });
    ignoreErrors([&] { m_form.mlbErrorLabel->setVisible(false); });
    ignoreErrors([&] { m_form.SelectionCtl1()->setPicture(QImage()); });
    // The lambda runs once per control, and a control that is null is passed over.
    for (ImagingCtl *imx : {m_form.imxPrimaryImage(), m_form.imxImageCache(), m_form.imxThumbNail()})
        ignoreErrors([&] {
            if (imx)
                imx->ReleasePicture();
        });
}

void WindowBatchShell::EnableBatchUI(class clsImages *images)
{
    ignoreErrors([&] { m_form.EnableBatchUI(images); });
}

void WindowBatchShell::ClearBatchList()
{
    ignoreErrors([&] { m_form.ClearBatchList(); });
}

void WindowBatchShell::setCurrImage(abiImage *img)
{
    // Only sets the window's pointer: nothing is redrawn and no navigation takes place. The window
    // does not take ownership, so the image must outlive its use there.
    m_form.m_CurrImage = img;
}

void WindowBatchShell::NavigateTo(qint16 NavCode, qint16 ImageNo)
{
    ignoreErrors([&] { m_form.NavigateTo(NavCode, ImageNo); });
}

bool WindowBatchShell::GetBitmapDirty()
{
    // Not wrapped in ignoreErrors: there is an answer to give, and an error goes on to the caller.
    return m_form.bitmapDirty();
}

qint32 WindowBatchShell::SaveImage(abiImage &img, const QString &OutPath, bool bReload, bool bBatch, bool bClearDirty)
{
    clsImageEditor *engine = m_form.clsImageEditor();
    // The engine's number is passed on unchanged, 0 meaning success, so callers need one check for
    // both a failed save and an absent engine.
    return engine ? engine->SaveImage(img, OutPath, bReload, bBatch, bClearDirty) : RuntimeErrors::ObjectVariableNotSet;
}

qint32 WindowBatchShell::SaveThumbNail(abiImage &img, const QString &TNPath, bool bReload, bool bQuiet)
{
    clsImageEditor *engine = m_form.clsImageEditor();
    ImagingCtl *thumbnail = m_form.imxThumbNail();
    // Needs the window's thumbnail control as well as the engine; either one being null gives the
    // error number.
    return engine && thumbnail ? engine->SaveThumbNail(*thumbnail, img, TNPath, bReload, bQuiet)
                               : RuntimeErrors::ObjectVariableNotSet;
}

qint32 WindowBatchShell::ReprocessImage(abiImage &img)
{
    clsImageEditor *engine = m_form.clsImageEditor();
    return engine ? engine->ReprocessImage(img) : RuntimeErrors::ObjectVariableNotSet;
}

void WindowBatchShell::ShowImageError(qint32 ErrNo)
{
    ignoreErrors([&] { m_form.ShowImageError(ErrNo); });
}

QString WindowBatchShell::FormatBatchCounts(bool bExcludeCurrImage, bool bNoPrefix, bool bThumbNails)
{
    class clsBatch *batch = m_form.clsBatch();
    // An empty string stands for no open batch, so the caller can show the result without a check.
    return batch ? frmBatchStudio::FormatBatchCounts(*batch, bExcludeCurrImage, bNoPrefix, bThumbNails) : QString();
}

void WindowBatchShell::UpdateSaveStatus(bool bBitmapDirty)
{
    ignoreErrors([&] {
        // Does nothing while there is no current image.
        if (abiImage *img = m_form.CurrImage())
            m_form.UpdateSaveStatus(*img, bBitmapDirty, true);
    });
}

void WindowBatchShell::SettingsForNewImage()
{
    ignoreErrors([&] {
        abiImage *img = m_form.CurrImage();
        // Both the image and its settings may be null; then the panel and the menus keep what they
        // show. Otherwise both get the same settings object, so they agree with each other.
        if (img && img->ImageSettings()) {
            m_form.ctlBatchSettings()->SettingsForNewImage(*img->ImageSettings());
            m_form.SyncImageMenus(*img->ImageSettings());
        }
    });
}

void WindowBatchShell::ShowBatchLog()
{
    // Also while the menu's hidden item is disabled.
    ignoreErrors([&] { m_form.mnuViewBatchLog_Click(); });
}

bool WindowBatchShell::PrintRange(qint16 &FromPage, qint16 &ToPage)
{
    // Bound by reference, since the window keeps ownership of the options.
    const std::unique_ptr<clsPrintDialog> &options = m_form.m_PrintOptions;
    // On false FromPage and ToPage are left as the caller set them, so the result has to be
    // checked before they are used.
    if (!options)
        return false;
    FromPage = options->FromPage();
    ToPage = options->ToPage();
    return true;
}

qint32 WindowBatchShell::LoadSavedImage(abiImage &img)
{
    clsImageEditor *engine = m_form.clsImageEditor();
    // Only a print run reads a saved output back: like its saves, it asks nothing.
    return engine ? engine->LoadSavedImage(img, false, true) : RuntimeErrors::ObjectVariableNotSet;
}

qint32 WindowBatchShell::PrintImage(abiImage &img, bool bLastPage)
{
    clsImageEditor *engine = m_form.clsImageEditor();
    // The options must already exist, because a batch run does not create them here.
    if (!engine || !m_form.m_PrintOptions || !m_form.imxPrimaryImage())
        return RuntimeErrors::ObjectVariableNotSet;
    // Printed as part of a batch, with an empty output name.
    return engine->PrintImage(*m_form.imxPrimaryImage(), img, *m_form.m_PrintOptions, true, bLastPage, QString());
}

void WindowBatchShell::EndPrintJob()
{
    // The guard ends whatever job the run left open: printed pages are kept, an empty job is dropped.
    PrintJobGuard job;
}

QWidget *WindowPrintCommands::PrintOwner()
{
    return &m_form;
}

std::unique_ptr<clsPrintDialog> &WindowPrintCommands::PrintOptions()
{
    // Returns the window's own pointer by reference, so a caller can fill, replace or reset it,
    // and the batch's PrintRange() and PrintImage() then use the new options.
    return m_form.m_PrintOptions;
}

clsBatch *WindowPrintCommands::PrintBatch()
{
    // Null when no batch is open.
    return m_form.clsBatch();
}

abiImage *WindowPrintCommands::PrintCurrImage()
{
    return m_form.CurrImage();
}

qint32 WindowPrintCommands::PrintImage(abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                                       const QString &sOutName)
{
    clsImageEditor *engine = m_form.clsImageEditor();
    // The caller brings the print dialog, so the window's stored options are not checked here,
    // unlike in WindowBatchShell::PrintImage().
    if (!engine || !m_form.imxPrimaryImage())
        return RuntimeErrors::ObjectVariableNotSet;
    return engine->PrintImage(*m_form.imxPrimaryImage(), CurrImage, PrintDlg, bBatch, bLastPage, sOutName);
}

bool WindowPrintCommands::ExecuteBatch(qint16 option, bool bPrint)
{
    // The result goes back as it is, and errors are not held back here.
    return m_form.ExecuteBatch(option, bPrint);
}

void WindowPrintCommands::ResetMousePointer()
{
    m_form.ResetMousePointer();
}
