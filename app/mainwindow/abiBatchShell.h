#pragma once
#include <QString>

class abiImage;

// What the batch operations of the main window need of the rest of the window: the selection, the
// settings panel's tab, the Batch List window, the start of a batch and the engine's writes. The
// window implements it (as part of abiBatchWindow); tests give the operations a fake in its place.
// The operations run each call whose failure must not stop them with its errors ignored.
class abiBatchShell
{
public:
    // The image a navigation goes to; NavImageNo takes the image's number.
    enum NavCode : qint16 { NavFirst = 0, NavPrevious = 1, NavNext = 2, NavLast = 3, NavCurrent = 4, NavImageNo = 5 };

    virtual ~abiBatchShell() = default;
    // Ends (False) the selection rectangle.
    virtual void SetSelectionMode(bool bOn) = 0;
    virtual void SelectFirstSettingsTab() = 0;
    virtual void ShowBatchList(bool bVisible) = 0;
    // Makes the open batch the working batch and shows the image of the navigation code.
    virtual void StartNewBatch(qint16 NavCode) = 0;
    // Closing: hides the view and the error notice, empties the picture and releases the pictures
    // of the three imaging controls.
    virtual void ClearView() = 0;
    // Enables the batch commands for the list, or disables them all for null.
    virtual void EnableBatchUI(class clsImages *images) = 0;
    virtual void ClearBatchList() = 0;
    // The window's current image (may be null).
    virtual void setCurrImage(abiImage *img) = 0;
    virtual void NavigateTo(qint16 NavCode, qint16 ImageNo) = 0;
    // The engine: unsaved changes of the shown image; writing the output and the thumbnail (error
    // numbers, 0 for success; the image's state is registered by the engine's completion); rebuilding
    // the view without saving.
    virtual bool GetBitmapDirty() = 0;
    virtual qint32 SaveImage(abiImage &img, const QString &OutPath, bool bReload, bool bBatch, bool bClearDirty) = 0;
    virtual qint32 SaveThumbNail(abiImage &img, const QString &TNPath, bool bReload, bool bQuiet) = 0;
    virtual qint32 ReprocessImage(abiImage &img) = 0;
    // Shows or hides the error notice in place of the picture.
    virtual void ShowImageError(qint32 ErrNo) = 0;
    // The batch's counts for titles, "" for a batch of one image.
    virtual QString FormatBatchCounts(bool bExcludeCurrImage, bool bNoPrefix, bool bThumbNails) = 0;
    // Refreshes the save-status panels for the current image.
    virtual void UpdateSaveStatus(bool bBitmapDirty) = 0;
    // Loads the current image's settings into the settings panel without events.
    virtual void SettingsForNewImage() = 0;
    // The View menu's Batch Log command.
    virtual void ShowBatchLog() = 0;
    // The print range of the print options; False when there are no print options yet.
    virtual bool PrintRange(qint16 &FromPage, qint16 &ToPage) = 0;
    // Loads a saved image's output into the display control without showing it, offering no retry
    // of a device error (a batch run asks nothing); the error number.
    virtual qint32 LoadSavedImage(abiImage &img) = 0;
    // Prints one page of a print run; the error number. bLastPage ends the print job.
    virtual qint32 PrintImage(abiImage &img, bool bLastPage) = 0;
    // Ends a print job that the last page did not end (an error or Cancel before it); nothing when
    // no job is open.
    virtual void EndPrintJob() = 0;

protected:
    abiBatchShell() = default;
};
