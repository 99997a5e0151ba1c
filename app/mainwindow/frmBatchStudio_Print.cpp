#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>

#include "app/dialogs/printing/modPrintCommands.h"
#include "app/mainwindow/WindowShell.h"
#include "platform/StepRunner.h"

using namespace Qt::StringLiterals;

void frmBatchStudio::wirePrinting()
{
    connect(Item(u"mnuFilePrintSetup"_s), &QAction::triggered, this, [this] { mnuFilePrintSetup_Click(); });
    connect(Item(u"mnuFilePrint"_s), &QAction::triggered, this, [this] { mnuFilePrint_Click(); });
}

void frmBatchStudio::mnuFilePrintSetup_Click()
{
    ignoreErrors([&] { modPrintCommands::PageSetup(*m_printCommands); });
}

void frmBatchStudio::mnuFilePrint_Click()
{
    ignoreErrors([&] { modPrintCommands::Print(*m_printCommands); });
}
