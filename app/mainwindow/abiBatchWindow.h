#pragma once
#include <memory>

#include "app/core/abiMainForm.h"
#include "app/mainwindow/abiBatchShell.h"

class clsImageEditor;

// What the batch operations need of the main window: its view side (abiBatchShell, which tests may
// replace by a fake), the open batch and the window itself (abiMainForm), and what the quiet backup
// and the run's decoding ahead read of it. The main window implements it.
class abiBatchWindow : public abiMainForm, public abiBatchShell
{
public:
    // Makes the batch the open one; null closes it. Either way there is no current image until the
    // window moves to one.
    virtual void setClsBatch(std::unique_ptr<class clsBatch> batch) = 0;
    // The window's engine; null before the load or when none could be made.
    virtual class clsImageEditor *clsImageEditor() const = 0;
    // True while the window loads an image into the engine.
    virtual bool LoadingNewImage() const = 0;

protected:
    abiBatchWindow() = default;
};
