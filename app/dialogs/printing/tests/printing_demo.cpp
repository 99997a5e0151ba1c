// A look at the print dialog and the page set-up under a real X server; not installed.
// printing_demo print|pagesetup [pdf file]
#include <QApplication>
#include <QTimer>

#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/dialogs/printing/frmPrintDialog.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1, QStringLiteral("print"));
    if (args.size() > 2)
        CurrentPrinter::instance().SelectFile(args.at(2));
    clsPrintDialog options;
    options.setFromPage(1);
    options.setToPage(12);
    if (mode == QStringLiteral("pagesetup"))
        return options.ShowPageSetupDialog(nullptr) ? 0 : 1;
    frmPrintDialog dialog;
    return dialog.ShowDialog(options) ? 0 : 1;
}
