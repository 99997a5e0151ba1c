/*
 * Starts the program: prepares the runtime folder, creates the application object, installs the
 * program's parts and windows, and returns the result of modSubMain::Main as exit code.
 */
#include <QApplication>

#include "app/batch/BatchWindowsInstall.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/ProgramParts.h"
#include "platform/RuntimeFolder.h"

int main(int argc, char **argv)
{
    RuntimeFolder::ensure();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    installProgramParts();
    installBatchWindows();
    installMainWindowParts();
    return modSubMain::Main();
}
