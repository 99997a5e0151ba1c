/*
 * Runs a window's Page Setup and Print commands. Each command hands its body to a wrapper that
 * runs it and shows what is thrown in a message box under the command's title. The body first
 * makes sure the window holds print options, then lets a dialog change them. When printing, those
 * options carry the choices on to a batch run or to a direct print of the current image.
 */
#include "app/dialogs/printing/modPrintCommands.h"

#include <exception>

#include "app/batch/clsBatch.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/printing/abiPrintCommands.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/dialogs/printing/frmPrintDialog.h"
#include "app/model/abiImage.h"
#include "app/model/clsImages.h"
#include "platform/Conversions.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "visitools/clsVisiUtilityTool.h"

using namespace Qt::StringLiterals;

namespace modPrintCommands {

namespace {

constexpr qint32 printerSetupContext = 48;

void reportError(abiPrintCommands &window, qint32 errNo, const QString &title)
{
    const qint32 number = modSubMain::MapPrinterError(errNo, printerSetupContext);
    qint32 topic = 0;
    const QString message =
        modSubMain::ImageErrorMessage(window.CurrImage(), number, false, false, {}, &topic, false);
    qint32 buttons = MsgBox::vbCritical | MsgBox::vbOKOnly;
    clsVisiUtilityTool::instance().HelpMsgbox(message, buttons, title, modSubMain::HelpFilePath(), topic);
}

// Runs the command; an error ends it with its message.
template <typename F> void runCommand(abiPrintCommands &window, const QString &title, F &&command)
{
    // ZxError is caught first because it brings its own number; another standard exception has
    // none and is reported as 51.
    try {
        command();
    } catch (const ZxError &e) {
        reportError(window, e.number(), title);
    } catch (const std::exception &) {
        reportError(window, 51, title); // internal error
    }
}

} // namespace

void EnsurePrintDialog(abiPrintCommands &window)
{
    std::unique_ptr<clsPrintDialog> &options = window.PrintOptions();
    if (!options)
        options = std::make_unique<clsPrintDialog>();
    else if (!options->Initialized())
        options->InitPrintDialog();
}

void PageSetup(abiPrintCommands &window)
{
    runCommand(window, u"Page Setup"_s, [&] {
        EnsurePrintDialog(window);
        window.PrintOptions()->ShowPageSetupDialog(window.Window(), false);
        window.ResetMousePointer();
    });
}

void Print(abiPrintCommands &window)
{
    runCommand(window, u"Print"_s, [&] {
        EnsurePrintDialog(window);
        clsPrintDialog &options = *window.PrintOptions();
        clsBatch *batch = window.clsBatch();
        if (!batch)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet);
        options.setFromPage(1);
        options.setToPage(Conv::toInt16(qint64(batch->Images().Count())));
        bool print = false;
        {
            // The inner block destroys the dialog before printing starts. Only the yes or no
            // leaves it, as the choices are already in the options.
            frmPrintDialog dialog(window.Window());
            print = dialog.ShowDialog(options);
        }
        if (print) {
            if (options.PrintRangeOpt() != clsPrintDialog::PrintCurrentPage_pro) {
                window.ExecuteBatch(0, true);
            } else {
                abiImage *image = window.CurrImage();
                if (!image)
                    throw ZxError(RuntimeErrors::ObjectVariableNotSet);
                QString outName, outFolder;
                // A stored output name leaves outName empty, which PageHeaderText takes as the
                // sign to show the stored one. Without a stored name the batch works one out
                // first.
                if (image->OutputFNameRaw().isEmpty())
                    batch->GetOutPath(*image, outName, outFolder);
                // Not in a batch and the last page, so this one image is a whole job. The error
                // comes back as a number and is thrown to reach the same message box as other
                // failures.
                const qint32 e = window.PrintImage(*image, options, false, true, outName);
                if (e != 0)
                    throw ZxError(e);
            }
        }
        window.ResetMousePointer();
    });
}

} // namespace modPrintCommands
