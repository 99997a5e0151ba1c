#include <QApplication>

#include "app/batch/BatchWindowsInstall.h"
#include "app/core/modSubMain.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    installBatchWindows();
    return modSubMain::Main();
}
