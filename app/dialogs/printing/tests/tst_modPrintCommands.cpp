/*
 * Checks the print commands as the main window calls them: making the options, page setup, and
 * printing either the current image or a range. PrintingWindow implements the interface the
 * commands work through; it really prints single images, but only records batch runs. The fixture
 * supplies a batch of three image names, one of them current, and a display control that already
 * holds a picture. Because Print blocks on its modal dialog, a test first queues the answer with
 * whenPrintDialogShows, then calls the command and looks at the recorded calls, the message boxes
 * and the PDF file.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/printing/abiPrintCommands.h"
#include "app/dialogs/printing/modPrintCommands.h"
#include "app/dialogs/printing/modPrintImage.h"
#include "app/dialogs/printing/tests/PrintingFixture.h"
#include "app/model/clsImage.h"
#include "app/model/clsImages.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

// The main window as the commands meet it, with a display control holding a picture.
class PrintingWindow : public abiPrintCommands
{
public:
    QWidget *Window() override { return MainWindow(); }
    std::unique_ptr<clsPrintDialog> &PrintOptions() override { return options; }
    class clsBatch *clsBatch() const override { return MainWindow()->clsBatch(); }
    abiImage *CurrImage() const override { return current; }
    // Notes the output name and then prints for real through the fixture's control. An imaging
    // code other than 0 is thrown as application error 19 of group 47.
    qint32 PrintImage(abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                      const QString &sOutName) override
    {
        outNames << sOutName;
        return modPrintImage::PrintImage(*imx, CurrImage, PrintDlg, bBatch, bLastPage, sOutName, [](qint32 code) {
            if (code != 0)
                throw ZxError(modSubMain::MakeAppErrNo(47, 19));
        });
    }
    // Records the request and reports success without running anything, so a range print leaves no
    // page behind in these tests.
    bool ExecuteBatch(qint16 option, bool bPrint) override
    {
        runs << std::pair{option, bPrint};
        return true;
    }
    void ResetMousePointer() override { ++pointerResets; }

    // Empty until a command or a test calls for the options; the object is then kept for later
    // commands.
    std::unique_ptr<clsPrintDialog> options;
    // Borrowed from the batch's image list, so this window never deletes it.
    abiImage *current = nullptr;
    std::unique_ptr<ImagingCtl> imx = std::make_unique<ImagingCtl>();
    // Gets one entry per call of PrintImage; an empty list therefore proves that no single image
    // reached the printing.
    QStringList outNames;
    QList<std::pair<qint16, bool>> runs;
    int pointerResets = 0;
};

class PrintCommands : public PrintingFixture
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, because the folder and the main form used below come
        // from it.
        PrintingFixture::SetUp();
        auto batch = std::make_unique<clsBatch>();
        batch->setInputFolder(folder + u"in/"_s);
        batch->setOutPutFolder(folder + u"out/"_s);
        batch->setTNOutPutFolder(folder + u"out/"_s);
        QDir().mkpath(folder + u"in/"_s);
        QDir().mkpath(folder + u"out/"_s);
        mainForm()->setClsBatch(std::move(batch));
        // Only names are added and no image files are written. The three entries give the dialog
        // its upper page limit of 3.
        clsImages &list = mainForm()->clsBatch()->Images();
        for (int i = 1; i <= 3; ++i)
            list.Add(u"IMG_000%1.JPG"_s.arg(i));
        window.current = list.Item(1);
        // The control gets its picture directly, standing for an image that is already on display.
        window.imx->setPicture(TestImages::photoLike(200, 150));
    }
    void TearDown() override
    {
        // The window member lives until after TearDown, so its control and options are released by
        // hand before the base cleans up.
        window.imx.reset();
        window.options.reset();
        PrintingFixture::TearDown();
    }
    // Answers the print dialog once it shows: the steps run inside it, then the button is clicked.
    static void whenPrintDialogShows(const QString &button, std::function<void(QWidget &)> steps = {})
    {
        // Button and steps are captured by value, because the script runs later, when this
        // function has long returned.
        ModalScript::whenModal([button, steps](QWidget *dialog) {
            if (steps)
                steps(*dialog);
            QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        });
    }

    PrintingWindow window;
};

// The second call must keep the object and what the user chose in it, and only read the printer
// again. Without that, a printer installed after the first attempt would never be noticed.
TEST_F(PrintCommands, ThePrintOptionsAreMadeOnceAndTheirPrinterReadAgain)
{
    modPrintCommands::EnsurePrintDialog(window);
    clsPrintDialog *first = window.options.get();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->Initialized()); // no printer installed
    first->setCenterOnPage(false);
    install({u"Laser"_s});
    modPrintCommands::EnsurePrintDialog(window);
    EXPECT_EQ(window.options.get(), first);
    EXPECT_TRUE(first->Initialized());
    EXPECT_FALSE(first->CenterOnPage());
}

// No options exist when the command is called. The runner's -1 must end in one message under the
// Page Setup title with help topic 114, not in an error passed on to the caller.
TEST_F(PrintCommands, APageSetupErrorShowsThePrinterSetupMessage)
{
    install({u"Laser"_s});
    MessageBoxAnswers boxes({MsgBox::vbOK});
    clsPrintDialog::setDialogRunnerForTests([](QDialog &, QPrinter &) { return -1; });
    modPrintCommands::PageSetup(window);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Page Setup"_s);
    EXPECT_EQ(boxes.last().helpContext, 114);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"Error occured during printer setup."_s));
    EXPECT_TRUE(boxes.last().prompt.contains(u"Make sure the printer is setup correctly."_s));
}

TEST_F(PrintCommands, ACancelledPrintPrintsNothingAndSaysNothing)
{
    install({u"Laser"_s});
    // No answers are prepared because no message box is expected.
    MessageBoxAnswers boxes;
    whenPrintDialogShows(u"cmdCancel"_s);
    modPrintCommands::Print(window);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(window.outNames.isEmpty());
    EXPECT_TRUE(window.runs.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf(u"Laser"_s)));
    // The mouse pointer is reset once even when the user cancels.
    EXPECT_EQ(window.pointerResets, 1);
}

// The header is limited to the output name, so the text of the page shows which name was used. The
// expected one is asked from the batch beforehand.
TEST_F(PrintCommands, TheCurrentImageIsPrintedUnderTheNameSavingWouldGiveIt)
{
    install({u"Laser"_s});
    modPrintCommands::EnsurePrintDialog(window);
    window.options->setPageTextOpt(clsPrintDialog::PageHeaderText_pto);
    window.options->setPageTextFlg(clsPrintDialog::OutFileName_ptf);
    QString expected, outFolder;
    mainForm()->clsBatch()->GetOutPath(*window.current, expected, outFolder);
    ASSERT_FALSE(expected.isEmpty());
    whenPrintDialogShows(u"cmdPrint"_s, [](QWidget &dialog) {
        // The upper limit comes from the number of images in the batch.
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"txtTo"_s)->text(), u"3"_s);
    });
    modPrintCommands::Print(window);
    EXPECT_EQ(window.outNames, QStringList{expected});
    ASSERT_TRUE(QFile::exists(pdf(u"Laser"_s)));
    EXPECT_TRUE(pageText(pdf(u"Laser"_s), 1).contains(u"(Out: "_s + expected + u")"_s));
}

TEST_F(PrintCommands, ARangeRunsTheBatchPrintInsteadOfTheCurrentImage)
{
    install({u"Laser"_s});
    whenPrintDialogShows(u"cmdPrint"_s, [](QWidget &dialog) {
        QTest::mouseClick(dialog.findChild<QRadioButton *>(u"optPrintRange_1"_s), Qt::LeftButton);
    });
    modPrintCommands::Print(window);
    // One batch run with option 0 and printing switched on, and no call for the current image.
    EXPECT_EQ(window.runs, (QList<std::pair<qint16, bool>>{{0, true}}));
    EXPECT_TRUE(window.outNames.isEmpty());
    EXPECT_EQ(window.options->PrintRangeOpt(), clsPrintDialog::PrintAllPages_pro);
}

// The dialog opens even without a printer; the error comes only after Print is clicked. The title
// is that of the command, while text and help topic are those of a setup error.
TEST_F(PrintCommands, WithoutAPrinterPrintShowsThePrinterSetupMessage)
{
    MessageBoxAnswers boxes({MsgBox::vbOK});
    whenPrintDialogShows(u"cmdPrint"_s);
    modPrintCommands::Print(window);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Print"_s);
    EXPECT_EQ(boxes.last().helpContext, 114);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"Error occured during printer setup."_s));
    EXPECT_TRUE(window.outNames.isEmpty());
}

TEST_F(PrintCommands, AFailedPageShowsThePrintingMessageAndLeavesNoOutput)
{
    install({u"Laser"_s});
    setPaper(8.5, 11, QMarginsF(0.25, 0.25, 0.25, 0.25));
    // The margins are stored before Print is called, since no options exist yet and the command
    // has to make them from these settings.
    for (const QString &key : {u"LMargin"_s, u"RMargin"_s})
        StoredSettings::write(u"PrintDialog"_s, key, u"4200"_s);
    MessageBoxAnswers boxes({MsgBox::vbOK});
    whenPrintDialogShows(u"cmdPrint"_s);
    modPrintCommands::Print(window);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Print"_s);
    // Topic 113 belongs to printing errors, as opposed to 114 for setup errors in the tests above.
    EXPECT_EQ(boxes.last().helpContext, 113);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"Error occured while printing."_s));
    EXPECT_TRUE(boxes.last().prompt.contains(u"Cannot printer outside valid printer area (Check margins)."_s));
    EXPECT_FALSE(QFile::exists(pdf(u"Laser"_s)));
}

} // namespace
