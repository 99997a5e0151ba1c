/*
 * Drives the print dialog with simulated clicks and keystrokes and checks what it shows, what it
 * refuses and what it writes back. The tests pass their steps to run, which opens the form modally
 * over the fixture's options object, executes the steps while the dialog is up and returns whether
 * it was confirmed. The options outlive the form, so stored results are read from them after run
 * returns, whereas checks on widgets have to sit inside the steps. Message boxes and the system's
 * printer dialogs are answered by scripts that must be in place before the click that raises them.
 */
#include <QCheckBox>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/printing/frmPrintDialog.h"
#include "app/dialogs/printing/tests/PrintingFixture.h"
#include "platform/HelpService.h"
#include "testsupport/ModalScript.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;

namespace {

// Holds the options each dialog is opened on and the pointer through which the steps reach its
// widgets.
class PrintDialogTest : public PrintingFixture
{
protected:
    void SetUp() override
    {
        PrintingFixture::SetUp();
        // The printers have to exist before the options are made, because options created without
        // one stay uninitialized. The first name becomes the chosen printer, which is why the
        // caption later reads Laser.
        install({u"Laser"_s, u"Inkjet"_s});
        options = std::make_unique<clsPrintDialog>();
        // These two values also serve as the limits of the range boxes: with 1 and 12 set here,
        // typing 0 or 13 is refused.
        options->setFromPage(1);
        options->setToPage(12);
        options->setPrintRangeOpt(clsPrintDialog::PrintPageRange_pro);
    }
    void TearDown() override
    {
        options.reset();
        PrintingFixture::TearDown();
    }
    // Shows the dialog modally and runs the steps inside it; whatever they leave open is cancelled.
    bool run(const std::function<void()> &steps)
    {
        // The form is deleted before run returns, so the form pointer and anything obtained
        // through child may be used only inside the steps.
        auto *dialog = new frmPrintDialog(mainForm());
        form = dialog;
        // The script has to be queued first, because ShowDialog blocks until the dialog closes.
        // The steps are captured by copy and run from inside that call.
        ModalScript::whenModal([steps](QWidget *) { steps(); }, ModalScript::Then::RejectIfLeftOpen, true);
        const bool result = dialog->ShowDialog(*options);
        delete dialog;
        return result;
    }
    // Finds a widget by its object name. The check is an EXPECT because the ASSERT macros of
    // GoogleTest can only be used in functions returning void; a wrong name is reported by its
    // text.
    template <typename W> W *child(const QString &name) const
    {
        W *w = form->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString &name) const { UserInput::click(child<QAbstractButton>(name)); }
    // Types as a user would, key by key, so the box's key filter takes part. Moving the focus
    // first also makes the box that had it lose it, and selecting everything lets the new text
    // replace the old instead of being added to it.
    void type(const QString &box, const QString &text) const
    {
        QLineEdit *e = child<QLineEdit>(box);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    std::unique_ptr<clsPrintDialog> options;
    // Set by run for the dialog being shown, and stale once run has returned.
    QDialog *form = nullptr;
};

// The options ask for a page range, yet the dialog opens on the first range button. The stored
// limits still fill the boxes, but they stay disabled until a range is chosen.
TEST_F(PrintDialogTest, OpensOnTheCurrentImageWithTheRangeBoxesGrey)
{
    run([&] {
        EXPECT_EQ(form->windowTitle(), u"Print  (Laser)"_s);
        EXPECT_TRUE(child<QRadioButton>(u"optPrintRange_0"_s)->isChecked());
        EXPECT_TRUE(child<QCheckBox>(u"chkCenterImage"_s)->isChecked());
        EXPECT_TRUE(child<QRadioButton>(u"optPageText_0"_s)->isChecked());
        for (const QString &name : {u"txtFrom"_s, u"txtTo"_s}) {
            QLineEdit *box = child<QLineEdit>(name);
            EXPECT_FALSE(box->isEnabled());
            // A disabled box is painted in the form's button colour, so grey is checked by
            // comparing palettes rather than against a fixed colour.
            EXPECT_EQ(box->palette().color(QPalette::Base), form->palette().color(QPalette::Button));
        }
        EXPECT_EQ(child<QLineEdit>(u"txtFrom"_s)->text(), u"1"_s);
        EXPECT_EQ(child<QLineEdit>(u"txtTo"_s)->text(), u"12"_s);
        // All five ticks come up set but disabled, since the choice without a header is active
        // when the dialog opens.
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(child<QCheckBox>(u"chkPageText_%1"_s.arg(i))->isChecked());
            EXPECT_FALSE(child<QCheckBox>(u"chkPageText_%1"_s.arg(i))->isEnabled());
        }
        EXPECT_FALSE(child<QWidget>(u"fraPrinterZoom"_s)->isVisible());
        EXPECT_EQ(child<QWidget>(u"txtFrom"_s)->property("WhatsThisHelpID").toInt(), 3105);
        EXPECT_EQ(child<QWidget>(u"chkPageText_4"_s)->property("WhatsThisHelpID").toInt(), 3111);
        EXPECT_EQ(child<QWidget>(u"cmdPageSetup"_s)->property("WhatsThisHelpID").toInt(), 3118);

        // What's This on a box and Help reach the help file with their numbers.
        QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(2, 2), QPoint(2, 2));
        QCoreApplication::sendEvent(child<QWidget>(u"chkCenterImage"_s), &whatsThis);
        ASSERT_TRUE(HelpService::lastRequest());
        EXPECT_EQ(HelpService::lastRequest()->helpFile, frmPrintDialog::WhatsThisHelpFile());
        EXPECT_EQ(lastHelpId(), 3101);
        click(u"cmdHelp"_s);
        EXPECT_EQ(lastHelpId(), 3100);
    });
}

// Two situations that must not be mixed up: printers exist but none is selected, and then the list
// itself is empty. Each needs a new run because the caption is read from a freshly opened dialog.
TEST_F(PrintDialogTest, WithoutAPrinterTheCaptionSaysSo)
{
    printer().SelectFile({});
    run([&] { EXPECT_EQ(form->windowTitle(), u"Print  (no printer chosen)"_s); });
    printer().setPrintersForTests(QList<CurrentPrinter::TestPrinter>{});
    run([&] { EXPECT_EQ(form->windowTitle(), u"Print  (no printer installed)"_s); });
}

TEST_F(PrintDialogTest, EveryHeaderTickShowsItsWholeCaptionInsideItsFrame)
{
    run([&] {
        QWidget *frame = child<QWidget>(u"fraPageText"_s);
        for (int i = 0; i < 5; ++i) {
            QCheckBox *tick = child<QCheckBox>(u"chkPageText_%1"_s.arg(i));
            // A tick narrower than its size hint would cut off its caption. The loop index is
            // streamed so that a failure tells which of the five it was.
            EXPECT_GE(tick->width(), tick->sizeHint().width()) << i;
            EXPECT_LE(tick->geometry().right(), frame->width()) << i;
        }
        // The buttons stay beside the frames, inside the window.
        for (const QString &name : {u"cmdPrint"_s, u"cmdPageSetup"_s}) {
            QWidget *button = child<QWidget>(name);
            // Position and frame geometry are compared directly, which works only while button and
            // frame share the same parent coordinates.
            EXPECT_GT(button->x(), frame->geometry().right()) << name.toStdString();
            EXPECT_LE(button->geometry().right(), form->width()) << name.toStdString();
        }
    });
}

TEST_F(PrintDialogTest, TheOptionGroupsEnableTheirBoxesAndKeepWhatTheyHold)
{
    run([&] {
        click(u"optPrintRange_2"_s);
        EXPECT_TRUE(child<QLineEdit>(u"txtFrom"_s)->isEnabled());
        // Enabling a box also has to give it back the normal background, the counterpart of the
        // grey checked on opening.
        EXPECT_EQ(child<QLineEdit>(u"txtTo"_s)->palette().color(QPalette::Base), form->palette().color(QPalette::Base));
        type(u"txtTo"_s, u"9"_s);
        click(u"optPrintRange_1"_s);
        EXPECT_FALSE(child<QLineEdit>(u"txtTo"_s)->isEnabled());
        // Switching to another range only disables the box; the 9 typed before stays in it.
        EXPECT_EQ(child<QLineEdit>(u"txtTo"_s)->text(), u"9"_s);

        click(u"optPageText_1"_s);
        EXPECT_TRUE(child<QCheckBox>(u"chkPageText_2"_s)->isEnabled());
        click(u"chkPageText_2"_s);
        click(u"optPageText_0"_s);
        EXPECT_FALSE(child<QCheckBox>(u"chkPageText_2"_s)->isEnabled());
        // The tick removed while the header was on stays removed after the header is switched off,
        // so disabling does not reset it.
        EXPECT_FALSE(child<QCheckBox>(u"chkPageText_2"_s)->isChecked());
    });
}

// One entry for the first range box: what is typed, under which number format, and the message
// expected for it.
struct BoxCase
{
    const char *label;
    QString typed;
    QString prompt;
    QLocale locale = QLocale::c(); // the user's number format
};
class RangeBoxes : public PrintDialogTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(RangeBoxes, RefuseWhatIsNoImageOfTheBatchAndKeepTheFocus)
{
    const BoxCase &c = GetParam();
    // The default locale is shared by the whole process, so it is set before the dialog is built
    // and put back at the end. A failed ASSERT inside the steps leaves only the lambda, so the
    // reset below is still reached.
    QLocale::setDefault(c.locale);
    MessageBoxAnswers boxes({MsgBox::vbOK});
    run([&] {
        click(u"optPrintRange_2"_s);
        QLineEdit *from = child<QLineEdit>(u"txtFrom"_s);
        from->setFocus();
        from->selectAll();
        // Deletes the selected text explicitly, because the Empty case types nothing afterwards
        // and would otherwise leave the 1 in the box.
        QTest::keyClick(from, Qt::Key_Backspace);
        QTest::keyClicks(from, c.typed);
        // Clicking the other box tries to take the focus away, which triggers the check. The
        // refusal has to bring the focus back to the first box.
        QTest::mouseClick(child<QLineEdit>(u"txtTo"_s), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), from);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, c.prompt);
        EXPECT_EQ(boxes.last().title, u"FromImage"_s);
        click(u"cmdCancel"_s); // without validating
    });
    // Still one message: leaving through Cancel with the bad value in place must not check it a
    // second time.
    EXPECT_EQ(boxes.count(), 1);
    QLocale::setDefault(QLocale::c());
}

// The limits in the prompts are the 1 and 12 from SetUp, shown with two decimals. 2.5 lies between
// them and fails only for not being whole. With the German format the comma is the decimal sign,
// so 1,2 reads as a fraction too.
INSTANTIATE_TEST_SUITE_P(Cases, RangeBoxes, ::testing::Values(
    BoxCase{"Zero", u"0"_s, u"Please enter a number between 1.00 and 12.00 ."_s},
    BoxCase{"PastTheLastImage", u"13"_s, u"Please enter a number between 1.00 and 12.00 ."_s},
    BoxCase{"Empty", {}, u"Please enter a numeric value."_s},
    BoxCase{"AFraction", u"2.5"_s, u"Please enter a whole number."_s},
    BoxCase{"ADecimalComma", u"1,2"_s, u"Please enter a whole number."_s, QLocale(QLocale::German, QLocale::Germany)}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(PrintDialogTest, TheKeyFilterDropsLetters)
{
    run([&] {
        click(u"optPrintRange_2"_s);
        type(u"txtFrom"_s, u"a3b"_s);
        EXPECT_EQ(child<QLineEdit>(u"txtFrom"_s)->text(), u"3"_s);
    });
}

// Both 10 and 2 are valid on their own, so the single message comes from comparing them when Print
// is clicked. The refusal leaves the dialog open, and the same run goes on to correct the values.
TEST_F(PrintDialogTest, AReversedRangeIsRefusedAndAProperOneStored)
{
    MessageBoxAnswers boxes({MsgBox::vbOK});
    const bool printed = run([&] {
        click(u"optPrintRange_2"_s);
        type(u"txtFrom"_s, u"10"_s);
        type(u"txtTo"_s, u"2"_s);
        click(u"cmdPrint"_s);
        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(u"The first image to print comes after the last one."_s));
        // Only the button bits are compared, so the icon and other style bits play no part here.
        EXPECT_EQ(boxes.last().style & MsgBox::buttonsMask, MsgBox::vbOKOnly);
        type(u"txtFrom"_s, u"2"_s);
        type(u"txtTo"_s, u"10"_s);
        click(u"cmdPrint"_s);
    });
    EXPECT_TRUE(printed);
    EXPECT_EQ(options->FromPage(), 2);
    EXPECT_EQ(options->ToPage(), 10);
    EXPECT_EQ(options->PrintRangeOpt(), clsPrintDialog::PrintPageRange_pro);
}

// The range option starts as a page range and the dialog opens on the current image, so a changed
// option proves that Print wrote it back.
TEST_F(PrintDialogTest, PrintStoresTheChoicesAndTheHeaderTicks)
{
    options->setPageTextFlg(clsPrintDialog::AllFlags_pft);
    const bool printed = run([&] {
        click(u"chkCenterImage"_s);
        click(u"optPageText_1"_s);
        click(u"chkPageText_1"_s);
        click(u"optPageText_0"_s); // the ticks count even without a header
        click(u"cmdPrint"_s);
    });
    EXPECT_TRUE(printed);
    EXPECT_EQ(options->PageTextOpt(), clsPrintDialog::NoPageText_pto);
    // The tick with index 1 stands for bit 2, so clearing it turns 31 into 29. The same number
    // must arrive in the stored settings as text.
    EXPECT_EQ(options->PageTextFlg(), 1 + 4 + 8 + 16);
    EXPECT_FALSE(options->CenterOnPage());
    EXPECT_EQ(options->PrintRangeOpt(), clsPrintDialog::PrintCurrentPage_pro);
    EXPECT_EQ(options->FromPage(), 1);
    EXPECT_EQ(options->ToPage(), 12);
    EXPECT_EQ(stored(u"PageTextFlg"_s), u"29"_s);
    EXPECT_EQ(stored(u"CenterOnPage"_s), u"False"_s);

    // Restores every flag before a second run on the same options. No tick is touched this time,
    // so 31 has to come back unchanged.
    options->setPageTextFlg(clsPrintDialog::AllFlags_pft);
    EXPECT_TRUE(run([&] {
        click(u"optPageText_1"_s);
        click(u"cmdPrint"_s);
    }));
    EXPECT_EQ(options->PageTextFlg(), 31);
    EXPECT_EQ(options->PageTextOpt(), clsPrintDialog::PageHeaderText_pto);
}

TEST_F(PrintDialogTest, CancelAndTheCloseBoxStoreNothing)
{
    // The options are not rebuilt between the two passes, so the second one also relies on the
    // first having changed nothing.
    for (const bool closeBox : {false, true}) {
        const bool printed = run([&] {
            click(u"chkCenterImage"_s);
            click(u"optPageText_1"_s);
            click(u"chkPageText_0"_s);
            click(u"optPrintRange_2"_s);
            type(u"txtFrom"_s, u"40"_s); // invalid, and never checked
            if (closeBox)
                form->close();
            else
                click(u"cmdCancel"_s);
        });
        // Both ways out must count as not confirmed, leave the options at their starting values
        // and write no setting.
        EXPECT_FALSE(printed);
        EXPECT_TRUE(options->CenterOnPage());
        EXPECT_EQ(options->PageTextOpt(), clsPrintDialog::NoPageText_pto);
        EXPECT_EQ(options->PageTextFlg(), clsPrintDialog::AllFlags_pft);
        EXPECT_EQ(options->PrintRangeOpt(), clsPrintDialog::PrintPageRange_pro);
        EXPECT_EQ(stored(u"PageTextFlg"_s), u"<none>"_s);
    }
}

TEST_F(PrintDialogTest, SetupFailuresShowThePrinterSetupMessageWithItsHelp)
{
    MessageBoxAnswers boxes({MsgBox::vbOK});
    // Replaces the system dialog with a function whose -1 is taken as a failure. It has to be set
    // before the button is clicked.
    clsPrintDialog::setDialogRunnerForTests([](QDialog &, QPrinter &) { return -1; });
    run([&] {
        click(u"cmdPageSetup"_s);
        ASSERT_EQ(boxes.count(), 1);
        // The failure is only reported; the print dialog must stay open so the user can try again.
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(boxes.last().title, u"Page Setup"_s);
        EXPECT_EQ(boxes.last().helpContext, 114);
        EXPECT_TRUE(boxes.last().style & MsgBox::vbMsgBoxHelpButton);
        EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbCritical);
        EXPECT_TRUE(boxes.last().prompt.startsWith(u"Error occured during printer setup."_s));
        EXPECT_TRUE(boxes.last().prompt.contains(u"Problem getting printer information from the system."_s));

        // A confirmed printer set-up names the new printer in the caption.
        clsPrintDialog::setDialogRunnerForTests([this](QDialog &, QPrinter &p) {
            // Choosing another printer is simulated by pointing the printer at the output file
            // that belongs to Inkjet.
            p.setOutputFileName(pdf(u"Inkjet"_s));
            return int(QDialog::Accepted);
        });
        click(u"cmdPrinterSetup"_s);
        EXPECT_EQ(form->windowTitle(), u"Print  (Inkjet)"_s);
    });
}

} // namespace
