#pragma once
#include <QString>

// What the batch operations of the main window need of the rest of the window: the selection, the
// settings panel's tab, the Batch List window and the start of a batch. The window implements it;
// tests give the window a fake. Every member runs with its errors ignored and raises nothing.
class abiBatchShell
{
public:
    virtual ~abiBatchShell() = default;
    // Ends (False) the selection rectangle.
    virtual void SetSelectionMode(bool bOn) = 0;
    // Saves, or asks to save, the current image's changes; False keeps the caller where it is.
    virtual bool SaveCurrentImageIfNeeded(bool bReload) = 0;
    virtual void SelectFirstSettingsTab() = 0;
    virtual void ShowBatchList(bool bVisible) = 0;
    // Makes the open batch the working batch and shows the image of the navigation code.
    virtual void StartNewBatch(qint16 NavCode) = 0;

protected:
    abiBatchShell() = default;
};
