#pragma once
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <gtest/gtest.h>

#include "app/core/tests/AppWindowsFixture.h"
#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/model/abiImage.h"
#include "platform/SettingsStore.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/StoredSettings.h"

// The program with no printer installed unless a test installs its own: each test printer prints to a
// PDF file of the test's temporary folder. The set-up dialogs are answered by the test.
class PrintingFixture : public AppWindowsFixture
{
protected:
    void SetUp() override
    {
        AppWindowsFixture::SetUp();
        folder = QDir::tempPath() + QStringLiteral("/print/");
        ASSERT_TRUE(QDir().mkpath(folder));
        CurrentPrinter::instance().resetForTests();
        CurrentPrinter::instance().setPrintersForTests(QList<CurrentPrinter::TestPrinter>{});
        CurrentPrinter::instance().SelectFile({});
    }
    void TearDown() override
    {
        clsPrintDialog::setDialogRunnerForTests({});
        CurrentPrinter::instance().resetForTests();
        AppWindowsFixture::TearDown();
    }

    static CurrentPrinter &printer() { return CurrentPrinter::instance(); }
    QString pdf(const QString &name) const { return folder + name + QStringLiteral(".pdf"); }
    // Installs the printers (each printing to pdf(name)) and makes the first one current.
    void install(const QStringList &names)
    {
        QList<CurrentPrinter::TestPrinter> list;
        for (const QString &n : names)
            list << CurrentPrinter::TestPrinter{n, pdf(n)};
        printer().setPrintersForTests(list);
        ASSERT_TRUE(printer().SelectPrinter(names.first()));
    }
    // Paper of the size with strips the printer cannot reach, in inches.
    static void setPaper(double widthIn, double heightIn, QMarginsF stripsIn)
    {
        const QPageSize size(QSizeF(widthIn, heightIn), QPageSize::Inch, QString(), QPageSize::ExactMatch);
        ASSERT_TRUE(printer().Printer().setPageLayout(QPageLayout(size, QPageLayout::Portrait, stripsIn, QPageLayout::Inch)));
    }
    static QString stored(const QString &key)
    {
        return StoredSettings::read(QStringLiteral("PrintDialog"), key, QStringLiteral("<none>"));
    }

    // The pages of the PDF file rendered at the resolution, in order; none when it cannot be read.
    QList<QImage> renderPages(const QString &file, int dpi) const
    {
        const QString prefix = folder + QStringLiteral("page");
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), file, prefix});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        QList<QImage> pages;
        const QStringList names = QDir(folder).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
        for (const QString &n : names) {
            pages << QImage(folder + n).convertToFormat(QImage::Format_RGB32);
            QFile::remove(folder + n);
        }
        return pages;
    }
    // The text of one page (1-based), blanks and line ends as pdftotext lays them out.
    static QString pageText(const QString &file, int page)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The bounding box of the pixels that are not white, from the row on.
    static QRect inkBox(const QImage &page, int fromRow)
    {
        QRect box;
        for (int y = std::max(0, fromRow); y < page.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                if (qRed(line[x]) < 235 || qGreen(line[x]) < 235 || qBlue(line[x]) < 235)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }
    // A print rectangle in twips from the printable area, in pixels of the paper at the resolution.
    static QRectF onPaper(qint32 left, qint32 top, qint32 width, qint32 height, QMarginsF stripsIn, int dpi)
    {
        const double k = dpi / 1440.0;
        return QRectF(stripsIn.left() * dpi + left * k, stripsIn.top() * dpi + top * k, width * k, height * k);
    }

    QString folder;
};

// An image record with the facts a page header shows.
class PrintedImage : public abiImage
{
public:
    QString inName, outName;
    qint32 size = 0, width = 0, height = 0, error = 0;
    QString OriginalInputFileName(bool bFullPath = false) const override
    {
        return bFullPath ? QStringLiteral("/pictures/") + inName : inName;
    }
    QString OutputFNameRaw() const override { return outName; }
    qint32 NewFileSize() const override { return size; }
    qint32 IWidth() const override { return width; }
    qint32 IHeight() const override { return height; }
    qint32 ImageError() const override { return error; }
};
