#pragma once

class QWidget;
class abiBatchFolders;
class clsBatch;

// What the program's objects below the main window ask of it: its user-interface state, the Batch
// List's refresh and the open batch. The main window implements it; the application object holds the
// window through it, made by the factory main installs (clsApplication::setMainFormFactory).
class abiMainForm
{
public:
    virtual ~abiMainForm() = default;
    // The window itself: the parent of the windows it opens and the splash's client.
    virtual QWidget *Window() = 0;
    virtual bool UIEnabled() const = 0;
    virtual void setUIEnabled(bool v) = 0;
    virtual void RefreshBatchList(bool bSelectCurrImage) = 0;
    // The open batch; null while no batch is open.
    virtual class clsBatch *clsBatch() const = 0;
    // The open batch as the folders its images resolve their names against; null without one.
    virtual abiBatchFolders *OpenBatchFolders() const = 0;

protected:
    abiMainForm() = default;
};
