#pragma once
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The current printer: the one QPrinter through which all of the program's print output goes, and the
// painter of its open job. The job opens with the first Painter() call; NewPage ends the page and the
// next Painter() call starts a fresh one, so a job never ends with an empty page; EndDoc ends the job
// and sends it; KillDoc abandons it. Printing to a file writes a temporary file beside the target that
// replaces the target only at EndDoc, so an abandoned job leaves no output.
class CurrentPrinter
{
public:
    static CurrentPrinter &instance();

    QPrinter &Printer() { return *m_printer; }
    // The name the program knows the printer by: its device name, or the file it prints to.
    QString DeviceName() const { return DeviceNameOf(*m_printer); }
    bool PrintsToFile() const;
    // The same of another printer (the one a set-up dialog edits), and whether it prints to a file
    // that is no installed printer's.
    QString DeviceNameOf(const QPrinter &printer) const;
    bool IsFileTarget(const QPrinter &printer) const;
    // The installed printers, in their listed order.
    QStringList Printers() const;
    // Makes the installed printer of that exact name the current printer; false when there is none.
    bool SelectPrinter(const QString &name);
    // Makes printing to that file the current printer.
    void SelectFile(const QString &path);
    // True when output has somewhere to go: an installed printer, or a file.
    bool HasDevice() const;
    // The font of the page header.
    QFont Font() const { return m_font; }

    // The painter on the open page; opens the job or the next page as needed. Raises 482 when the
    // printer cannot start (nothing has been sent then).
    QPainter *Painter();
    bool JobOpen() const { return m_painter.isActive(); }
    bool PageOpen() const { return JobOpen() && !m_pageEnded; }
    // Pages of the open job that were ended as printed.
    qint32 PagesPrinted() const { return m_pagesPrinted; }
    // Ends the page as printed (NewPage), or as failed (EndFailedPage, which is not counted).
    void NewPage();
    void EndFailedPage();
    // Ends the job and sends it (a page still open counts as printed). Raises 482 when the output file
    // cannot take its place.
    void EndDoc();
    void KillDoc();

    // Tests: installed printers of their own, each printing to its PDF file (nothing: the system's).
    struct TestPrinter
    {
        QString name;
        QString pdfFile;
    };
    void setPrintersForTests(std::optional<QList<TestPrinter>> printers);
    // A fresh printer (the system's default one), no job, the system's printers.
    void resetForTests();

private:
    CurrentPrinter();
    void endPage(bool printed);
    void finishJob();

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QFont m_font;
    bool m_pageEnded = false;
    qint32 m_pagesPrinted = 0;
    QString m_jobTarget;      // the file a job to a file replaces at EndDoc
    QString m_jobTemporary;   // the file it writes meanwhile
    std::optional<QList<TestPrinter>> m_testPrinters;
};

// Ends the current printer's open job when it leaves scope: EndDoc when a page of it was printed,
// KillDoc otherwise. A print run holds one around its loop, so that the job ends after the last image
// however the loop ends (cancelled, an error, an unprinted last image).
class PrintJobGuard
{
public:
    PrintJobGuard() = default;
    ~PrintJobGuard();
    PrintJobGuard(const PrintJobGuard &) = delete;
    PrintJobGuard &operator=(const PrintJobGuard &) = delete;
};
