#include <QApplication>

#include "app/batch/BatchWindowsInstall.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/ProgramParts.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    installProgramParts();
    installBatchWindows();
    installMainWindowParts();
    return modSubMain::Main();
}
