/*
 * Runs print output through one shared QPrinter and one painter, whose active state is what marks
 * a job as open. Painter() opens a job or the next page, NewPage and EndFailedPage merely mark the
 * page as ended, and EndDoc or KillDoc closes the job. For PDF output the printer's file name
 * points at a temporary file while the job runs, and finishJob puts the target name back.
 * PrintJobGuard closes whatever job is still open when its scope ends.
 */
#include "app/dialogs/printing/CurrentPrinter.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

CurrentPrinter &CurrentPrinter::instance()
{
    static CurrentPrinter one;
    return one;
}

CurrentPrinter::CurrentPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QString CurrentPrinter::DeviceNameOf(const QPrinter &printer) const
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return printer.printerName();
    // While a file job runs, this printer's outputFileName() is the temporary file, so the saved
    // target is used to keep the reported name steady.
    const bool job = &printer == m_printer.get() && JobOpen() && !m_jobTarget.isEmpty();
    const QString file = job ? m_jobTarget : printer.outputFileName();
    if (m_testPrinters) {
        for (const TestPrinter &p : *m_testPrinters) {
            if (p.pdfFile == file)
                return p.name;
        }
    }
    return file;
}

bool CurrentPrinter::IsFileTarget(const QPrinter &printer) const
{
    // A PDF file belonging to a test printer comes back as that printer's name, so the comparison
    // fails and it counts as a printer.
    return printer.outputFormat() == QPrinter::PdfFormat && DeviceNameOf(printer) == printer.outputFileName();
}

bool CurrentPrinter::PrintsToFile() const
{
    return m_printer->outputFormat() == QPrinter::PdfFormat;
}

QStringList CurrentPrinter::Printers() const
{
    if (!m_testPrinters)
        return QPrinterInfo::availablePrinterNames();
    QStringList names;
    for (const TestPrinter &p : *m_testPrinters)
        names << p.name;
    return names;
}

bool CurrentPrinter::SelectPrinter(const QString &name)
{
    if (m_testPrinters) {
        for (const TestPrinter &p : *m_testPrinters) {
            if (p.name == name) {
                SelectFile(p.pdfFile);
                return true;
            }
        }
        return false;
    }
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return false;
    // An earlier SelectFile leaves the PDF format set, so the native format is restored before the
    // name is applied.
    m_printer->setOutputFormat(QPrinter::NativeFormat);
    m_printer->setPrinterName(name);
    // Reading the name back detects a printer that did not accept it.
    return m_printer->printerName() == name;
}

void CurrentPrinter::SelectFile(const QString &path)
{
    // The format is set explicitly because Qt infers PDF from the file name only when it ends in
    // .pdf.
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(path);
}

bool CurrentPrinter::HasDevice() const
{
    if (PrintsToFile())
        return !m_printer->outputFileName().isEmpty();
    return m_printer->isValid() && !m_printer->printerName().isEmpty();
}

QPainter *CurrentPrinter::Painter()
{
    if (JobOpen()) {
        // The page break is deferred to here: a page that was ended becomes a new one only when
        // somebody wants to draw again.
        if (m_pageEnded) {
            if (!m_printer->newPage())
                throw ZxError(RuntimeErrors::PrinterError);
            m_pageEnded = false;
        }
        return &m_painter;
    }
    if (!HasDevice())
        throw ZxError(RuntimeErrors::PrinterError);
    m_jobTarget.clear();
    m_jobTemporary.clear();
    if (PrintsToFile()) {
        // The job writes beside its target, so that only a whole job replaces it.
        const QFileInfo target(m_printer->outputFileName());
        // The same folder keeps the later rename within one file system; a.pdf gets a name such as
        // a.pdf.Kq3xZb.
        QTemporaryFile temporary(target.absolutePath() + u"/."_s + target.fileName() + u".XXXXXX"_s);
        if (!temporary.open())
            throw ZxError(RuntimeErrors::PrinterError);
        // The file must outlive this local object, since the printer writes to it by name until
        // the job ends.
        temporary.setAutoRemove(false);
        m_jobTarget = target.absoluteFilePath();
        m_jobTemporary = temporary.fileName();
        temporary.close();
        m_printer->setOutputFileName(m_jobTemporary);
    }
    if (!m_painter.begin(m_printer.get())) {
        // Copied first because finishJob clears the member.
        const QString temporary = m_jobTemporary;
        finishJob();
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        throw ZxError(RuntimeErrors::PrinterError);
    }
    m_painter.setFont(m_font);
    m_pageEnded = false;
    m_pagesPrinted = 0;
    return &m_painter;
}

void CurrentPrinter::endPage(bool printed)
{
    // An already ended page is not counted twice, so NewPage followed by EndDoc adds one page, not
    // two.
    if (!PageOpen())
        return;
    m_pageEnded = true;
    if (printed)
        ++m_pagesPrinted;
}

void CurrentPrinter::NewPage() { endPage(true); }

void CurrentPrinter::EndFailedPage() { endPage(false); }

void CurrentPrinter::EndDoc()
{
    if (!JobOpen())
        return;
    endPage(true);
    // The painter must end before the rename, as that completes the file's contents.
    const bool ended = m_painter.end();
    const QString target = m_jobTarget, temporary = m_jobTemporary;
    finishJob();
    if (!temporary.isEmpty()) {
        if (!ended || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(temporary);
            throw ZxError(RuntimeErrors::PrinterError);
        }
    } else if (!ended) {
        throw ZxError(RuntimeErrors::PrinterError);
    }
}

void CurrentPrinter::KillDoc()
{
    if (!JobOpen())
        return;
    m_printer->abort();
    m_painter.end();
    const QString temporary = m_jobTemporary;
    finishJob();
    if (!temporary.isEmpty())
        QFile::remove(temporary);
}

void CurrentPrinter::finishJob()
{
    // Without this, the next job would take the temporary name as its target.
    if (!m_jobTarget.isEmpty())
        m_printer->setOutputFileName(m_jobTarget);
    m_jobTarget.clear();
    m_jobTemporary.clear();
    m_pageEnded = false;
    m_pagesPrinted = 0;
}

void CurrentPrinter::setPrintersForTests(std::optional<QList<TestPrinter>> printers)
{
    m_testPrinters = std::move(printers);
}

void CurrentPrinter::resetForTests()
{
    // The painter must let go of the old printer before that is destroyed below.
    KillDoc();
    m_testPrinters.reset();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_font = QFont();
}

PrintJobGuard::~PrintJobGuard()
{
    CurrentPrinter &printer = CurrentPrinter::instance();
    if (!printer.JobOpen())
        return;
    // With two pages printed and the third failed, the count is 2 and the job is sent; if the
    // first page fails, it is 0 and the job is dropped. EndDoc can throw, which must not leave a
    // destructor.
    if (printer.PagesPrinted() > 0)
        ignoreErrors([&] { printer.EndDoc(); });
    else
        printer.KillDoc();
}
