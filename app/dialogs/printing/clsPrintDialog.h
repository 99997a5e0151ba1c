#pragma once
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The printer and its settings as the print options keep them between dialogs: the fields the
// dialogs and the current printer exchange. A file target is named by its file.
struct PrinterDevMode
{
    QString dmDeviceName;
    bool dmPrintToFile = false;
    QPageLayout::Orientation dmOrientation = QPageLayout::Portrait;
    qint32 dmCopies = 1;
    QPrinter::PaperSource dmDefaultSource = QPrinter::Auto;
    QPageSize dmPaperSize = QPageSize(QPageSize::A4);
    qint32 dmPrintQuality = 0;
    QPrinter::ColorMode dmColor = QPrinter::Color;
    QPrinter::DuplexMode dmDuplex = QPrinter::DuplexNone;
};

// The print options of the running program: the printer's settings, the page margins, the page header
// choices, the centring choice, the print range and the metrics of the current printer's page. It runs
// the printer and page set-up dialogs and makes the chosen printer the current printer
// (CurrentPrinter). Margins, header choices and centring persist in the section "PrintDialog".
// Margins and the printer's strips are in thousandths of an inch from the paper's edges; the offsets
// in inches from the printable area's edges. Failures of the printer, its metrics and the dialogs
// raise 484.
class clsPrintDialog
{
public:
    enum EPageTextOpt_pto : qint32 { NoPageText_pto = 0, PageHeaderText_pto = 1 };
    enum EPageTextFlg_ptf : qint32 {
        InFileName_ptf = 1,
        OutFileName_ptf = 2,
        FileSize_pft = 4,
        ImageSize_ptf = 8,
        TimeAndDate_pft = 16,
        AllFlags_pft = 2147483647,
    };
    enum EPrintRangeOpt_pro : qint32 { PrintCurrentPage_pro = 0, PrintAllPages_pro = 1, PrintPageRange_pro = 2 };
    enum EPrinterZoomOption_pzo : qint32 { ActualSize_pzo = 0, ShrinkToFit_pzo = 1 };
    enum PrintDialogFlags_ops : qint32 {
        PD_ALLPAGES = 0,
        PD_SELECTION = 1,
        PD_PAGENUMS = 2,
        PD_NOSELECTION = 4,
        PD_NOPAGENUMS = 8,
        PD_COLLATE = 16,
        PD_PRINTTOFILE = 32,
        PD_PRINTSETUP = 64,
        PD_NOWARNING = 128,
        PD_RETURNDC = 256,
        PD_RETURNIC = 512,
        PD_RETURNDEFAULT = 1024,
        PD_SHOWHELP = 2048,
        PD_ENABLEPRINTHOOK = 4096,
        PD_ENABLESETUPHOOK = 8192,
        PD_ENABLEPRINTTEMPLATE = 16384,
        PD_ENABLESETUPTEMPLATE = 32768,
        PD_ENABLEPRINTTEMPLATEHANDLE = 65536,
        PD_ENABLESETUPTEMPLATEHANDLE = 131072,
        PD_USEDEVMODECOPIES = 262144,
        PD_USEDEVMODECOPIESANDCOLLATE = 262144,
    };

    // Reads the stored options and the current printer (InitPrintDialog).
    clsPrintDialog();

    // Reads the seven stored values (a value that does not convert leaves its member), the printer's
    // settings, then its metrics: Initialized tells whether they could be read. Raises nothing.
    void InitPrintDialog();
    // Makes the printer and settings held here those of the current printer and reads its metrics. A
    // printer that is not installed costs the message "Can't find the selected printer (...)." and
    // keeps the current printer; no error then. Raises 484.
    void UpdatePrinterToSession();
    // The printer set-up dialog on the current printer with these settings. True when confirmed: the
    // choice is then the current printer. False when cancelled: nothing changed. Raises 484.
    bool ShowPrinterSetupDialog(QWidget *hWndOwner, qint32 PrintFlags = 0);
    // The page set-up dialog with the margins. Confirmed: the margins are kept and saved, the paper
    // and printer are applied as by the printer set-up. Raises 484.
    bool ShowPageSetupDialog(QWidget *hWndOwner, bool bDisablePrinterButton = false);

    const PrinterDevMode &DevMode() const { return m_DevMode; }
    qint16 Copies() const { return qint16(m_DevMode.dmCopies); }
    qint32 ColorMode() const { return qint32(m_DevMode.dmColor); }
    qint32 Duplex() const { return qint32(m_DevMode.dmDuplex); }
    qint32 PaperSize() const { return qint32(m_DevMode.dmPaperSize.id()); }
    qint32 PaperBin() const { return qint32(m_DevMode.dmDefaultSource); }
    qint32 PrintQuality() const { return m_DevMode.dmPrintQuality; }
    qint32 Orientation() const { return qint32(m_DevMode.dmOrientation); }

    qint32 LMargin() const { return m_LMargin; }
    qint32 TMargin() const { return m_TMargin; }
    qint32 RMargin() const { return m_RMargin; }
    qint32 BMargin() const { return m_BMargin; }
    qint32 UnprintableLeft() const { return m_UnprintableLeft; }
    qint32 UnprintableTop() const { return m_UnprintableTop; }
    qint32 UnprintableRight() const { return m_UnprintableRight; }
    qint32 UnprintableBottom() const { return m_UnprintableBottom; }
    // 32-bit, so that large formats fit.
    qint32 PrintableWidth() const { return m_PrintableWidth; }
    qint32 PrintableHeight() const { return m_PrintableHeight; }

    float NetPrintableWidth() const;
    float NetPrintableHeight() const;
    float MinPrintWidth() const { return 0.25f; }
    float MinPrintHeight() const { return 0.25f; }
    // Never negative.
    float LOffset() const;
    float ROffset() const;
    float TOffset() const;
    float BOffset() const;

    EPrinterZoomOption_pzo PrinterZoomOpt() const { return m_PrinterZoomOpt; }
    void setPrinterZoomOpt(EPrinterZoomOption_pzo v) { m_PrinterZoomOpt = v; }
    bool FirstPageOnly() const { return m_FirstPageOnly; }
    void setFirstPageOnly(bool v) { m_FirstPageOnly = v; }
    // The three lets below save their key at once; values are stored unchecked.
    EPageTextOpt_pto PageTextOpt() const { return m_PageTextOpt; }
    void setPageTextOpt(EPageTextOpt_pto v);
    qint32 PageTextFlg() const { return m_PageTextFlg; }
    void setPageTextFlg(qint32 v);
    qint16 FromPage() const { return m_FromPage; }
    void setFromPage(qint16 v) { m_FromPage = v; }
    qint16 ToPage() const { return m_ToPage; }
    void setToPage(qint16 v) { m_ToPage = v; }
    EPrintRangeOpt_pro PrintRangeOpt() const { return m_PrintRangeOpt; }
    void setPrintRangeOpt(EPrintRangeOpt_pro v) { m_PrintRangeOpt = v; }
    bool CenterOnPage() const { return m_CenterOnPage; }
    void setCenterOnPage(bool v);
    bool Initialized() const { return m_Initialized; }

    // Tests answer the set-up dialogs: the runner gets the dialog and the printer it edits and returns
    // QDialog::Accepted, Rejected, or -1 for a dialog that failed. Null runs the dialog.
    using DialogRunner = std::function<int(QDialog &dialog, QPrinter &printer)>;
    static void setDialogRunnerForTests(DialogRunner runner);

private:
    void ReadDeviceModeFromPrinter();
    void UpdatePrinter();
    void GetPrinterDevCaps();
    void prepareDialogPrinter(QPrinter &printer);
    void takeDeviceMode(const QPrinter &printer);
    int runDialog(QDialog &dialog, QPrinter &printer) const;

    PrinterDevMode m_DevMode;
    qint32 m_LMargin = 500, m_TMargin = 500, m_RMargin = 500, m_BMargin = 500;
    qint32 m_UnprintableLeft = 0, m_UnprintableTop = 0, m_UnprintableRight = 0, m_UnprintableBottom = 0;
    qint32 m_PrintableWidth = 0, m_PrintableHeight = 0;
    qint16 m_ToPage = 0, m_FromPage = 0;
    qint32 m_PageTextFlg = AllFlags_pft;
    EPageTextOpt_pto m_PageTextOpt = NoPageText_pto;
    EPrinterZoomOption_pzo m_PrinterZoomOpt = ActualSize_pzo;
    bool m_FirstPageOnly = false;
    EPrintRangeOpt_pro m_PrintRangeOpt = PrintCurrentPage_pro;
    bool m_CenterOnPage = true;
    bool m_Initialized = false;
};
