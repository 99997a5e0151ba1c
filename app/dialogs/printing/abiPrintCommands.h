#pragma once
#include <QString>
#include <memory>

class QWidget;
class abiImage;
class clsBatch;
class clsPrintDialog;

// What the Print and Page Setup commands need of the main window, which implements it (the members
// it shares with the window's other interfaces keep their names there).
class abiPrintCommands
{
public:
    virtual ~abiPrintCommands() = default;

    // The window that owns the dialogs.
    virtual QWidget *Window() = 0;
    // The window's print options: empty until the first Print or Page Setup, then kept.
    virtual std::unique_ptr<clsPrintDialog> &PrintOptions() = 0;
    // The open batch (null while none is open) and its current image (null when it has none).
    virtual class clsBatch *clsBatch() const = 0;
    virtual abiImage *CurrImage() const = 0;
    // The image engine's PrintImage of the display control; 0 or the error number.
    virtual qint32 PrintImage(abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                              const QString &sOutName) = 0;
    // The batch execution with the print flag; its result.
    virtual bool ExecuteBatch(qint16 option, bool bPrint) = 0;
    virtual void ResetMousePointer() = 0;

protected:
    abiPrintCommands() = default;
};
