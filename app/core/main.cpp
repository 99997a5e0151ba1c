/*
 * Sets the application's names, shows an empty main window and runs the event loop, whose result
 * is the exit code.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pelmora"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
