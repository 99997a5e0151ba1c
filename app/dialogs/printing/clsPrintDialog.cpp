/*
 * Holds the print options and carries the printer's settings between the stored section, the
 * set-up dialogs and the shared CurrentPrinter. Both dialogs edit a QPrinter of their own,
 * prepared from m_DevMode; once confirmed, takeDeviceMode copies the result into m_DevMode, and
 * UpdatePrinter pushes that to the current printer and measures its page again. The margins and
 * the measured strips then give the offsets and net sizes. InitPrintDialog, run by the
 * constructor, does the first reading in the same order: settings before metrics.
 */
#include "app/dialogs/printing/clsPrintDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/model/SettingValues.h"
#include "platform/Conversions.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "tools/clsMathTools.h"

using namespace Qt::StringLiterals;

namespace {

const QString section = u"PrintDialog"_s;

// Built at first use and shared by every clsPrintDialog. While it is empty, runDialog shows the
// real dialog.
clsPrintDialog::DialogRunner &dialogRunner()
{
    static clsPrintDialog::DialogRunner runner;
    return runner;
}

ZxError printerInfoError()
{
    return ZxError(RuntimeErrors::ProblemGettingPrinterInfo);
}

// Runs the step; any failure becomes 484.
template <typename F> auto asPrinterError(F &&step)
{
    // Catches everything, so an error that carries another number, or a standard exception, also
    // reaches the caller as printerInfoError().
    try {
        return step();
    } catch (...) {
        throw printerInfoError();
    }
}

qint32 thousandths(double inches)
{
    return Conv::toInt32(clsMathTools::CToThousandthsOfInch(inches));
}

void applyDeviceMode(QPrinter &printer, const PrinterDevMode &dm)
{
    printer.setCopyCount(dm.dmCopies);
    printer.setColorMode(dm.dmColor);
    printer.setDuplex(dm.dmDuplex);
    printer.setPageOrientation(dm.dmOrientation);
    printer.setPageSize(dm.dmPaperSize);
    printer.setPaperSource(dm.dmDefaultSource);
    // A quality of 0, the value PrinterDevMode starts with, leaves the printer's own resolution in
    // place.
    if (dm.dmPrintQuality > 0 && dm.dmPrintQuality != printer.resolution())
        printer.setResolution(dm.dmPrintQuality);
}

} // namespace

clsPrintDialog::clsPrintDialog()
{
    InitPrintDialog();
}

void clsPrintDialog::InitPrintDialog()
{
    // The stages are guarded separately: a failure among the stored values still lets the printer
    // be read, and a failure there still lets the metrics be tried.
    ignoreErrors([&] {
        const SettingsReader r(section);
        r.readBool(u"CenterOnPage"_s, m_CenterOnPage, true);
        // The enum goes through a qint32 that starts as the present choice, so a stored value that
        // does not convert keeps that choice.
        qint32 opt = m_PageTextOpt;
        r.readInt32(u"PageTextOpt"_s, opt, NoPageText_pto);
        m_PageTextOpt = EPageTextOpt_pto(opt);
        r.readInt32(u"PageTextFlg"_s, m_PageTextFlg, AllFlags_pft);
        r.readInt32(u"LMargin"_s, m_LMargin, 500);
        r.readInt32(u"TMargin"_s, m_TMargin, 500);
        r.readInt32(u"RMargin"_s, m_RMargin, 500);
        r.readInt32(u"BMargin"_s, m_BMargin, 500);
    });
    ignoreErrors([&] { ReadDeviceModeFromPrinter(); });
    try {
        GetPrinterDevCaps();
        m_Initialized = true;
    } catch (...) {
        m_Initialized = false;
    }
}

void clsPrintDialog::ReadDeviceModeFromPrinter()
{
    takeDeviceMode(CurrentPrinter::instance().Printer());
}

void clsPrintDialog::GetPrinterDevCaps()
{
    CurrentPrinter &current = CurrentPrinter::instance();
    if (!current.HasDevice())
        throw printerInfoError();
    QPrinter &p = current.Printer();
    const double dpiX = p.logicalDpiX(), dpiY = p.logicalDpiY();
    const QRectF paper = p.paperRect(QPrinter::DevicePixel), page = p.pageRect(QPrinter::DevicePixel);
    const double horzRes = p.width(), vertRes = p.height();
    // Tested before the first member is written, so a printer without a usable resolution or paper
    // leaves the old metrics as they were. The divisions below also need both resolutions to be
    // above zero.
    if (dpiX <= 0 || dpiY <= 0 || horzRes <= 0 || vertRes <= 0 || paper.isEmpty())
        throw printerInfoError();
    // The left and top strips are the page's offset within the paper; right and bottom are what
    // remains. At 600 dots per inch, with paper 5100 wide, 4800 printable and an offset of 150,
    // the right strip is 5100 - 4800 - 150 = 150 dots, or 0.25 inch, stored as 250.
    const double offX = page.left() - paper.left(), offY = page.top() - paper.top();
    asPrinterError([&] {
        m_PrintableWidth = thousandths(horzRes / dpiX);
        m_PrintableHeight = thousandths(vertRes / dpiY);
        m_UnprintableLeft = thousandths(offX / dpiX);
        m_UnprintableTop = thousandths(offY / dpiY);
        m_UnprintableRight = thousandths((paper.width() - horzRes - offX) / dpiX);
        m_UnprintableBottom = thousandths((paper.height() - vertRes - offY) / dpiY);
    });
}

void clsPrintDialog::UpdatePrinterToSession()
{
    UpdatePrinter();
}

void clsPrintDialog::UpdatePrinter()
{
    CurrentPrinter &current = CurrentPrinter::instance();
    // Copied first, since ReadDeviceModeFromPrinter below overwrites m_DevMode and the message
    // still has to name the printer that was asked for.
    const QString name = asPrinterError([&] { return clsFileTool::StripNulls(m_DevMode.dmDeviceName).trimmed(); });
    // Three cases: a file target is selected unless the current printer already writes to that
    // file; a printer with another name is looked up among the installed ones; the same name,
    // whatever its case, needs no switch.
    if (m_DevMode.dmPrintToFile) {
        if (!current.PrintsToFile() || current.Printer().outputFileName() != name)
            asPrinterError([&] { current.SelectFile(name); });
    } else if (name.compare(current.DeviceName(), Qt::CaseInsensitive) != 0) {
        QString found;
        for (const QString &installed : current.Printers()) {
            if (installed.compare(name, Qt::CaseInsensitive) == 0) {
                found = installed;
                break;
            }
        }
        if (found.isEmpty() || !current.SelectPrinter(found)) {
            // Brings m_DevMode back in line with the printer that stays current. The return then
            // skips the metrics, so they and m_Initialized keep their values.
            ignoreErrors([&] { ReadDeviceModeFromPrinter(); });
            MessageBoxService::msgBox(u"Can't find the selected printer ("_s + name + u")."_s + u"\r\n"_s
                                      + u"The current printer ("_s + current.DeviceName() + u") will be used."_s);
            return;
        }
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The settings first, so that the metrics are those of the chosen paper.
    ignoreErrors([&] { applyDeviceMode(current.Printer(), m_DevMode); });
    // Cleared first, so that a throw from GetPrinterDevCaps leaves it false.
    m_Initialized = false;
    asPrinterError([&] { GetPrinterDevCaps(); });
    m_Initialized = true;
}

void clsPrintDialog::prepareDialogPrinter(QPrinter &printer)
{
    CurrentPrinter &current = CurrentPrinter::instance();
    const QPrinter &p = current.Printer();
    if (current.PrintsToFile()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(p.outputFileName());
    } else {
        printer.setPrinterName(p.printerName());
    }
    // The layout brings the current printer's margins along. applyDeviceMode has to follow it, so
    // that the paper size and orientation held in m_DevMode win over those in the layout.
    printer.setPageLayout(p.pageLayout());
    applyDeviceMode(printer, m_DevMode);
}

void clsPrintDialog::takeDeviceMode(const QPrinter &printer)
{
    const CurrentPrinter &current = CurrentPrinter::instance();
    // Name and file flag belong together: UpdatePrinter reads dmDeviceName as a file name when
    // dmPrintToFile is set and as a printer name otherwise.
    m_DevMode.dmDeviceName = current.DeviceNameOf(printer);
    m_DevMode.dmPrintToFile = current.IsFileTarget(printer);
    m_DevMode.dmOrientation = printer.pageLayout().orientation();
    m_DevMode.dmCopies = printer.copyCount();
    m_DevMode.dmDefaultSource = printer.paperSource();
    m_DevMode.dmPaperSize = printer.pageLayout().pageSize();
    m_DevMode.dmPrintQuality = printer.resolution();
    m_DevMode.dmColor = printer.colorMode();
    m_DevMode.dmDuplex = printer.duplex();
}

int clsPrintDialog::runDialog(QDialog &dialog, QPrinter &printer) const
{
    // The callers take a negative result as a failed dialog, Accepted as confirmed and anything
    // else as cancelled.
    if (dialogRunner())
        return dialogRunner()(dialog, printer);
    return dialog.exec();
}

bool clsPrintDialog::ShowPrinterSetupDialog(QWidget *hWndOwner, qint32 PrintFlags)
{
    return asPrinterError([&] {
        // Local to the call, so cancelling discards the edits and leaves m_DevMode and the current
        // printer untouched.
        QPrinter printer(QPrinter::HighResolution);
        prepareDialogPrinter(printer);
        QPrintDialog dialog(&printer, hWndOwner);
        // The images to print are chosen in the program's own dialog.
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile
                                                           | QAbstractPrintDialog::PrintShowPageSize
                                                           | QAbstractPrintDialog::PrintCollateCopies;
        if (!(PrintFlags & PD_PRINTSETUP) && !(PrintFlags & PD_NOPAGENUMS))
            options |= QAbstractPrintDialog::PrintPageRange;
        dialog.setOptions(options);
        if (PrintFlags & PD_PRINTSETUP) {
            // The set-up chooses the printer and its settings and prints nothing: it is confirmed by Ok.
            dialog.setWindowTitle(u"Print Setup"_s);
            if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
                if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                    ok->setText(u"Ok"_s);
            }
        }
        const int result = runDialog(dialog, printer);
        if (result < 0)
            throw printerInfoError();
        if (result != QDialog::Accepted)
            return false;
        takeDeviceMode(printer);
        UpdatePrinter();
        return true;
    });
}

bool clsPrintDialog::ShowPageSetupDialog(QWidget *hWndOwner, bool bDisablePrinterButton)
{
    Q_UNUSED(bDisablePrinterButton) // the page set-up dialog here has no printer button
    return asPrinterError([&] {
        QPrinter printer(QPrinter::HighResolution);
        prepareDialogPrinter(printer);
        QPageLayout layout = printer.pageLayout();
        const QMarginsF margins(clsMathTools::CFromThousandthsOfInch(double(m_LMargin)),
                                clsMathTools::CFromThousandthsOfInch(double(m_TMargin)),
                                clsMathTools::CFromThousandthsOfInch(double(m_RMargin)),
                                clsMathTools::CFromThousandthsOfInch(double(m_BMargin)));
        // setMargins reads its numbers in the layout's units, so inches must be set before the
        // margins are.
        layout.setUnits(QPageLayout::Inch);
        if (!layout.setMargins(margins)) {
            // Margins inside the printer's strips are still the user's to keep.
            layout.setMode(QPageLayout::FullPageMode);
            layout.setMargins(margins);
        }
        printer.setPageLayout(layout);
        QPageSetupDialog dialog(&printer, hWndOwner);
        const int result = runDialog(dialog, printer);
        if (result < 0)
            throw printerInfoError();
        if (result != QDialog::Accepted)
            return false;
        takeDeviceMode(printer);
        const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Inch);
        m_LMargin = thousandths(chosen.left());
        m_TMargin = thousandths(chosen.top());
        m_RMargin = thousandths(chosen.right());
        m_BMargin = thousandths(chosen.bottom());
        {
            // Saved before UpdatePrinter, so that a failure to apply the printer does not lose the
            // confirmed margins.
            const SettingsWriter w(section);
            w.writeInt32(u"LMargin"_s, m_LMargin);
            w.writeInt32(u"TMargin"_s, m_TMargin);
            w.writeInt32(u"RMargin"_s, m_RMargin);
            w.writeInt32(u"BMargin"_s, m_BMargin);
        }
        UpdatePrinter();
        return true;
    });
}

float clsPrintDialog::NetPrintableWidth() const
{
    // With 8000 printable, both margins 500 and both strips 250, the offsets are 0.25 inch each
    // and the net width is 8.0 - 0.5 = 7.5 inches. There is no lower limit: margins wider than the
    // page make the result zero or negative.
    return float(m_PrintableWidth) / 1000.0f - (ROffset() + LOffset());
}

float clsPrintDialog::NetPrintableHeight() const
{
    return float(m_PrintableHeight) / 1000.0f - (BOffset() + TOffset());
}

// Margins count from the paper's edge, offsets from the printable area's edge, so the strip is
// taken off: margin 500 and strip 170 leave 0.33 inch. A margin inside the strip, such as 100
// against 170, gives 0.
float clsPrintDialog::LOffset() const { return float(clsMathTools::Max(m_LMargin - m_UnprintableLeft, 0)) / 1000.0f; }
float clsPrintDialog::ROffset() const { return float(clsMathTools::Max(m_RMargin - m_UnprintableRight, 0)) / 1000.0f; }
float clsPrintDialog::TOffset() const { return float(clsMathTools::Max(m_TMargin - m_UnprintableTop, 0)) / 1000.0f; }
float clsPrintDialog::BOffset() const { return float(clsMathTools::Max(m_BMargin - m_UnprintableBottom, 0)) / 1000.0f; }

void clsPrintDialog::setPageTextOpt(EPageTextOpt_pto v)
{
    // The member is set before the key is written, so the choice holds for the running program
    // even if saving fails.
    m_PageTextOpt = v;
    SettingsWriter(section).writeInt32(u"PageTextOpt"_s, v);
}

void clsPrintDialog::setPageTextFlg(qint32 v)
{
    m_PageTextFlg = v;
    SettingsWriter(section).writeInt32(u"PageTextFlg"_s, v);
}

void clsPrintDialog::setCenterOnPage(bool v)
{
    m_CenterOnPage = v;
    SettingsWriter(section).writeBool(u"CenterOnPage"_s, v);
}

void clsPrintDialog::setDialogRunnerForTests(DialogRunner runner)
{
    // Stays in force for later dialogs of all instances until it is replaced.
    dialogRunner() = std::move(runner);
}
