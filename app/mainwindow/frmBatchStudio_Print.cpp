/*
 * Ties the two print menu items to modPrintCommands and gives a print run what it needs from the
 * window. The run reads the options stored in m_PrintOptions, loads saved outputs back and prints
 * each image through the editor engine. Calls that lack the engine, the primary image or the
 * options return an error code instead of throwing.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>

#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/dialogs/printing/modPrintCommands.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"

using namespace Qt::StringLiterals;

void frmBatchStudio::wirePrinting()
{
    connect(Item(u"mnuFilePrintSetup"_s), &QAction::triggered, this, [this] { mnuFilePrintSetup_Click(); });
    connect(Item(u"mnuFilePrint"_s), &QAction::triggered, this, [this] { mnuFilePrint_Click(); });
}

void frmBatchStudio::mnuFilePrintSetup_Click()
{
    ignoreErrors([&] { modPrintCommands::PageSetup(*this); });
}

void frmBatchStudio::mnuFilePrint_Click()
{
    ignoreErrors([&] { modPrintCommands::Print(*this); });
}

bool frmBatchStudio::PrintRange(qint16 &FromPage, qint16 &ToPage)
{
    // Without stored options both references keep the caller's values, so read them only after a
    // true result.
    if (!m_PrintOptions)
        return false;
    FromPage = m_PrintOptions->FromPage();
    ToPage = m_PrintOptions->ToPage();
    return true;
}

qint32 frmBatchStudio::LoadSavedImage(abiImage &img)
{
    // The word class is needed: the member function of the same name hides the type inside this
    // class.
    class clsImageEditor *engine = clsImageEditor();
    // Only a print run reads a saved output back: like its saves, it asks nothing.
    return engine ? engine->LoadSavedImage(img, false, true) : RuntimeErrors::ObjectVariableNotSet;
}

qint32 frmBatchStudio::PrintImage(abiImage &img, bool bLastPage)
{
    // This overload is the batch form: it passes the stored options, bBatch true and an empty
    // output name.
    return m_PrintOptions ? PrintImage(img, *m_PrintOptions, true, bLastPage, QString())
                          : RuntimeErrors::ObjectVariableNotSet;
}

void frmBatchStudio::EndPrintJob()
{
    // The guard ends whatever job the run left open: printed pages are kept, an empty job is dropped.
    PrintJobGuard job;
}

std::unique_ptr<clsPrintDialog> &frmBatchStudio::PrintOptions()
{
    // Hands out the owning pointer itself, so a caller that sets or resets it changes what
    // PrintRange and the short PrintImage see next.
    return m_PrintOptions;
}

qint32 frmBatchStudio::PrintImage(abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                                  const QString &sOutName)
{
    class clsImageEditor *engine = clsImageEditor();
    if (!engine || !imxPrimaryImage())
        return RuntimeErrors::ObjectVariableNotSet;
    return engine->PrintImage(*imxPrimaryImage(), CurrImage, PrintDlg, bBatch, bLastPage, sOutName);
}
