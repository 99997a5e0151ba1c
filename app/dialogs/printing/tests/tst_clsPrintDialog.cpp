/*
 * Tests the print options against stored settings and test printers that write PDF files. The
 * options read the settings and the printer's metrics when they are constructed, so a test stores
 * its keys and sets up printer and paper first. Set-up dialogs are not run for the user: a runner
 * installed by the test edits the dialog's printer and returns the result. The checks then look at
 * three places that must agree or stay untouched: the options, the stored keys and the current
 * printer.
 */
#include <QDialog>
#include <QDialogButtonBox>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/dialogs/printing/tests/PrintingFixture.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

class PrintOptions : public PrintingFixture
{
protected:
    // Answers the next set-up dialog: the step edits the dialog's printer, then the dialog ends so.
    static void answer(int result, std::function<void(QPrinter &)> step = {})
    {
        // The result and step are captured by value because the runner outlives this call. It
        // stays installed until another answer replaces it or TearDown removes it.
        clsPrintDialog::setDialogRunnerForTests([result, step](QDialog &, QPrinter &p) {
            if (step)
                step(p);
            return result;
        });
    }
};

TEST_F(PrintOptions, WithNothingStoredCentresWithoutHeaderAndHalfInchMargins)
{
    const clsPrintDialog options;
    EXPECT_TRUE(options.CenterOnPage());
    EXPECT_EQ(options.PageTextOpt(), clsPrintDialog::NoPageText_pto);
    EXPECT_EQ(options.PageTextFlg(), clsPrintDialog::AllFlags_pft);
    EXPECT_EQ(options.LMargin(), 500);
    EXPECT_EQ(options.TMargin(), 500);
    EXPECT_EQ(options.RMargin(), 500);
    EXPECT_EQ(options.BMargin(), 500);
    EXPECT_EQ(options.PrintRangeOpt(), clsPrintDialog::PrintCurrentPage_pro);
    // No printer installed: the metrics could not be read.
    EXPECT_FALSE(options.Initialized());
    // Zero goes with Initialized being false, so a width read without a printer is no measurement.
    EXPECT_EQ(options.PrintableWidth(), 0);
}

TEST_F(PrintOptions, ReadsTheStoredKeysAndKeepsWhatDoesNotConvert)
{
    // "many" is no number, so that key must leave the default flags in place without disturbing
    // the others. "1.5" does convert, and is rounded to a whole thousandth of an inch.
    for (const auto &[key, value] : {std::pair{u"CenterOnPage"_s, u"False"_s}, {u"PageTextOpt"_s, u"1"_s},
                                     {u"PageTextFlg"_s, u"many"_s}, {u"LMargin"_s, u"250"_s}, {u"BMargin"_s, u"1.5"_s}})
        StoredSettings::write(u"PrintDialog"_s, key, value);
    const clsPrintDialog options;
    EXPECT_FALSE(options.CenterOnPage());
    EXPECT_EQ(options.PageTextOpt(), clsPrintDialog::PageHeaderText_pto);
    EXPECT_EQ(options.PageTextFlg(), clsPrintDialog::AllFlags_pft);
    EXPECT_EQ(options.LMargin(), 250);
    EXPECT_EQ(options.BMargin(), 2); // halves to even
}

TEST_F(PrintOptions, TheHeaderAndCentringLetsSaveAtOnce)
{
    clsPrintDialog options;
    options.setPageTextOpt(clsPrintDialog::PageHeaderText_pto);
    options.setPageTextFlg(31);
    options.setCenterOnPage(false);
    EXPECT_EQ(stored(u"PageTextOpt"_s), u"1"_s);
    EXPECT_EQ(stored(u"PageTextFlg"_s), u"31"_s);
    EXPECT_EQ(stored(u"CenterOnPage"_s), u"False"_s);
    EXPECT_EQ(stored(u"LMargin"_s), u"<none>"_s); // margins only through the page set-up
}

// One paper and margin case on a sheet 8.5 inches wide, with the same strip and margin on all
// sides. A margin counts from the paper's edge, so the offset is what it adds to the strip: 500 -
// 250 thousandths give 0.25 inch, while 100 - 250 would be negative and gives 0. The net width is
// the sheet less both strips and both offsets: 8.5 - 0.5 - 0.5 = 7.5.
struct OffsetCase
{
    const char *label;
    QMarginsF strips; // inches
    QString margin;   // stored, thousandths of an inch, every side
    float offset;     // inches
    float netWidth;
};
class Offsets : public PrintOptions, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(Offsets, AreTheMarginsBeyondTheStripsNeverNegative)
{
    const OffsetCase &c = GetParam();
    install({u"Laser"_s});
    setPaper(8.5, 11, c.strips);
    for (const QString &key : {u"LMargin"_s, u"TMargin"_s, u"RMargin"_s, u"BMargin"_s})
        StoredSettings::write(u"PrintDialog"_s, key, c.margin);
    const clsPrintDialog options;
    ASSERT_TRUE(options.Initialized());
    // Strips are given in inches and reported in whole thousandths; adding 0.5 before the cut to
    // an integer rounds to the nearest, so 0.25 becomes 250.
    EXPECT_EQ(options.UnprintableLeft(), qint32(c.strips.left() * 1000 + 0.5));
    EXPECT_EQ(options.UnprintableBottom(), qint32(c.strips.bottom() * 1000 + 0.5));
    EXPECT_FLOAT_EQ(options.LOffset(), c.offset);
    EXPECT_FLOAT_EQ(options.ROffset(), c.offset);
    EXPECT_FLOAT_EQ(options.TOffset(), c.offset);
    EXPECT_FLOAT_EQ(options.BOffset(), c.offset);
    EXPECT_NEAR(options.NetPrintableWidth(), c.netWidth, 1e-4);
    EXPECT_FLOAT_EQ(options.MinPrintWidth(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Offsets, ::testing::Values(
    OffsetCase{"MarginBeyondTheStrip", QMarginsF(0.25, 0.25, 0.25, 0.25), u"500"_s, 0.25f, 8.0f - 0.5f},
    OffsetCase{"MarginInsideTheStripGivesNone", QMarginsF(0.25, 0.25, 0.25, 0.25), u"100"_s, 0.0f, 8.0f},
    OffsetCase{"NoStripsTheMarginItself", QMarginsF(0, 0, 0, 0), u"1000"_s, 1.0f, 8.5f - 2.0f}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(PrintOptions, ALargeFormatIsMeasuredAfterItsRead)
{
    install({u"Plotter"_s});
    setPaper(44, 60, QMarginsF(0.5, 0.5, 0.5, 0.5));
    const clsPrintDialog options;
    EXPECT_TRUE(options.Initialized());
    // 44 inches less two strips of 0.5 are 43 inches. Both this and the height lie above 32767, so
    // the sizes would not fit a signed 16-bit integer.
    EXPECT_EQ(options.PrintableWidth(), 43000);
    EXPECT_EQ(options.PrintableHeight(), 59000);
}

TEST_F(PrintOptions, PageSetupOkKeepsAndSavesTheMarginsAndPaper)
{
    install({u"Laser"_s});
    clsPrintDialog options;
    // Four different margins, so that two sides taken for each other would show.
    answer(QDialog::Accepted, [](QPrinter &p) {
        p.setPageSize(QPageSize(QPageSize::Letter));
        p.setPageMargins(QMarginsF(0.75, 1.0, 0.5, 1.25), QPageLayout::Inch);
    });
    ASSERT_TRUE(options.ShowPageSetupDialog(nullptr, true));
    EXPECT_EQ(options.LMargin(), 750);
    EXPECT_EQ(options.TMargin(), 1000);
    EXPECT_EQ(options.RMargin(), 500);
    EXPECT_EQ(options.BMargin(), 1250);
    EXPECT_EQ(stored(u"LMargin"_s), u"750"_s);
    EXPECT_EQ(stored(u"BMargin"_s), u"1250"_s);
    EXPECT_EQ(options.PaperSize(), qint32(QPageSize::Letter));
    // The paper became the printer's, and its metrics were read again.
    EXPECT_EQ(printer().Printer().pageLayout().pageSize().id(), QPageSize::Letter);
    // Printable width and both strips together make up the 8.5 inches of Letter paper. Each is a
    // whole number of thousandths, so the sum may miss 8500 by a little through rounding.
    EXPECT_NEAR(options.PrintableWidth() + options.UnprintableLeft() + options.UnprintableRight(), 8500, 2);
    EXPECT_EQ(printer().DeviceName(), u"Laser"_s);
}

TEST_F(PrintOptions, ACancelledOrFailedPageSetupChangesNothing)
{
    install({u"Laser"_s});
    clsPrintDialog options;
    // The margins are changed before the dialog is cancelled, so 500 below shows that edits to the
    // dialog's printer do not reach the options without OK.
    answer(QDialog::Rejected, [](QPrinter &p) { p.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Inch); });
    EXPECT_FALSE(options.ShowPageSetupDialog(nullptr));
    EXPECT_EQ(options.LMargin(), 500);
    EXPECT_EQ(stored(u"LMargin"_s), u"<none>"_s);

    // A result that is neither Accepted nor Rejected stands for a dialog that failed. Unlike a
    // cancel, it must raise an error and not just return false.
    answer(-1);
    try {
        options.ShowPageSetupDialog(nullptr);
        FAIL() << "a failed dialog raises";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), RuntimeErrors::ProblemGettingPrinterInfo);
    }
    EXPECT_EQ(options.LMargin(), 500);
}

TEST_F(PrintOptions, PrinterSetupMakesTheChosenPrinterCurrent)
{
    // At 56 characters the name is longer than the 32 that a Windows DEVMODE has for a device
    // name. A name cut to that length would not match the installed printer.
    const QString longName = u"Colour laser on the second floor by the stairs, room 214"_s;
    install({u"Laser"_s, longName});
    clsPrintDialog options;
    // The test printers differ by their output file, so setting the file is how the step chooses
    // one.
    answer(QDialog::Accepted, [&](QPrinter &p) { p.setOutputFileName(pdf(longName)); });
    ASSERT_TRUE(options.ShowPrinterSetupDialog(nullptr, clsPrintDialog::PD_PRINTSETUP));
    // Found again by its whole name.
    EXPECT_EQ(printer().DeviceName(), longName);
    EXPECT_TRUE(options.Initialized());

    // The cancelled dialog points at the other printer, so a choice that leaked through would
    // change the current name to "Laser".
    answer(QDialog::Rejected, [&](QPrinter &p) { p.setOutputFileName(pdf(u"Laser"_s)); });
    EXPECT_FALSE(options.ShowPrinterSetupDialog(nullptr, clsPrintDialog::PD_PRINTSETUP));
    EXPECT_EQ(printer().DeviceName(), longName);
}

TEST_F(PrintOptions, ThePrinterSetupIsTitledSoAndConfirmedByOk)
{
    install({u"Laser"_s});
    clsPrintDialog options;
    QString title, confirm;
    // The runner receives the finished dialog, which allows its title and button to be read
    // without showing it. A missing button leaves the text empty, so the check fails instead of
    // the test crashing.
    clsPrintDialog::setDialogRunnerForTests([&](QDialog &dialog, QPrinter &) {
        title = dialog.windowTitle();
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        const QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        confirm = ok ? ok->text() : QString();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(options.ShowPrinterSetupDialog(nullptr, clsPrintDialog::PD_PRINTSETUP));
    EXPECT_EQ(title, u"Print Setup"_s);
    EXPECT_EQ(confirm, u"Ok"_s);
}

TEST_F(PrintOptions, APrinterRemovedSinceItWasChosenKeepsTheCurrentOne)
{
    install({u"Laser"_s, u"Inkjet"_s});
    clsPrintDialog options;
    answer(QDialog::Accepted, [&](QPrinter &p) { p.setOutputFileName(pdf(u"Inkjet"_s)); });
    ASSERT_TRUE(options.ShowPrinterSetupDialog(nullptr));
    ASSERT_EQ(printer().DeviceName(), u"Inkjet"_s);
    // The printer goes; the options still name it.
    printer().setPrintersForTests(QList<CurrentPrinter::TestPrinter>{{u"Laser"_s, pdf(u"Laser"_s)}});
    // Laser is made current by hand while the options still hold Inkjet from the set-up; that
    // mismatch is what UpdatePrinterToSession has to settle.
    ASSERT_TRUE(printer().SelectPrinter(u"Laser"_s));
    MessageBoxAnswers boxes({MsgBox::vbOK});
    EXPECT_NO_THROW(options.UpdatePrinterToSession());
    // Stops the test here if no box came up, since the next check reads the last one.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt,
              u"Can't find the selected printer (Inkjet).\r\nThe current printer (Laser) will be used."_s);
    EXPECT_EQ(printer().DeviceName(), u"Laser"_s);
    // The options take over the name of the printer in use, so they no longer refer to the removed
    // one.
    EXPECT_EQ(options.DevMode().dmDeviceName, u"Laser"_s);
}

TEST_F(PrintOptions, WithoutAPrinterTheSessionFailsWith484)
{
    clsPrintDialog options;
    try {
        // The fixture installs no printer, so there is neither a chosen printer nor a current one
        // to fall back on, and the call must raise instead of showing the message of the test
        // above.
        options.UpdatePrinterToSession();
        FAIL() << "no printer raises";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), RuntimeErrors::ProblemGettingPrinterInfo);
    }
    EXPECT_FALSE(options.Initialized());
    // Printing to a file chosen in the set-up works without any printer.
    answer(QDialog::Accepted, [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf(u"out"_s));
    });
    ASSERT_TRUE(options.ShowPrinterSetupDialog(nullptr, clsPrintDialog::PD_PRINTSETUP));
    // With no printer behind it, the output file's path serves as the device name. The metrics can
    // now be read, so the options that failed above count as initialized.
    EXPECT_EQ(printer().DeviceName(), pdf(u"out"_s));
    EXPECT_TRUE(options.Initialized());
}

} // namespace
