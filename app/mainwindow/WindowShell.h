#pragma once
#include <memory>

#include "app/dialogs/printing/abiPrintCommands.h"
#include "app/mainwindow/abiBatchShell.h"

class frmBatchStudio;

// The window's own side of the batch operations: what opening, closing, saving and running a batch
// ask of the view, the panel, the Batch List and the engine. The window installs it at creation;
// tests may put a fake in its place.
class WindowBatchShell final : public abiBatchShell
{
public:
    explicit WindowBatchShell(frmBatchStudio &form) : m_form(form) {}

    void SetSelectionMode(bool bOn) override;
    void SelectFirstSettingsTab() override;
    void ShowBatchList(bool bVisible) override;
    void StartNewBatch(qint16 NavCode) override;
    void ClearView() override;
    void EnableBatchUI(class clsImages *images) override;
    void ClearBatchList() override;
    void setCurrImage(abiImage *img) override;
    void NavigateTo(qint16 NavCode, qint16 ImageNo) override;
    bool GetBitmapDirty() override;
    qint32 SaveImage(abiImage &img, const QString &OutPath, bool bReload, bool bBatch, bool bClearDirty) override;
    qint32 SaveThumbNail(abiImage &img, const QString &TNPath, bool bReload, bool bQuiet) override;
    qint32 ReprocessImage(abiImage &img) override;
    void ShowImageError(qint32 ErrNo) override;
    QString FormatBatchCounts(bool bExcludeCurrImage, bool bNoPrefix, bool bThumbNails) override;
    void UpdateSaveStatus(bool bBitmapDirty) override;
    void SettingsForNewImage() override;
    void ShowBatchLog() override;
    bool PrintRange(qint16 &FromPage, qint16 &ToPage) override;
    qint32 LoadSavedImage(abiImage &img) override;
    qint32 PrintImage(abiImage &img, bool bLastPage) override;
    void EndPrintJob() override;

private:
    frmBatchStudio &m_form;
};

// What the Print and Page Setup commands reach of the window.
class WindowPrintCommands final : public abiPrintCommands
{
public:
    explicit WindowPrintCommands(frmBatchStudio &form) : m_form(form) {}

    QWidget *PrintOwner() override;
    std::unique_ptr<clsPrintDialog> &PrintOptions() override;
    clsBatch *PrintBatch() override;
    abiImage *PrintCurrImage() override;
    qint32 PrintImage(abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                      const QString &sOutName) override;
    bool ExecuteBatch(qint16 option, bool bPrint) override;
    void ResetMousePointer() override;

private:
    frmBatchStudio &m_form;
};
