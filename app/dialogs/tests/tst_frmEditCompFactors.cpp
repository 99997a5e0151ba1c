/*
 * Drives the compression factor editor through its real widgets and checks three places for the
 * outcome: the list on screen, the application's factor table and the factor file on disk. Setup
 * builds a fresh dialog for each test. A script passed to run() acts while the dialog is open
 * modally, and the returned flag tells whether the dialog counts as having changed the factors.
 * Typed values are mirrored into the list at once but reach the table only through Ok, so the
 * tests compare list and table separately.
 */
#include "app/dialogs/frmEditCompFactors.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/tests/DialogFixture.h"
#include "app/model/clsCompFactors.h"
#include "app/model/modEditCompFactors.h"
#include "platform/FileFaults.h"
#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;

namespace {

class FactorEditor : public DialogFixture
{
protected:
    // The dialog is built after the base fixture is set up and destroyed before it is torn down,
    // so it lives wholly inside the environment the base provides.
    void SetUp() override
    {
        DialogFixture::SetUp();
        dlg = std::make_unique<frmEditCompFactors>();
        list = dlg->findChild<QTableWidget *>(u"ListView1"_s);
        edit = dlg->findChild<QLineEdit *>(u"txtEdit"_s);
        // A fatal failure in SetUp keeps the test body from running, so tests can use both
        // pointers without checking them.
        ASSERT_NE(list, nullptr);
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override
    {
        dlg.reset();
        DialogFixture::TearDown();
    }

    // Returns a reference to the application's own table, so a setter called through it changes
    // the data the tests read back later.
    static clsCompFactors &table() { return gApp->clsOptions().CompFactors(); }
    static QString factorFile() { return prefs().CompFactorsFName(); }
    QPushButton *button(const char *name) const { return dlg->findChild<QPushButton *>(QString::fromLatin1(name)); }

    // Presses and releases over a cell, as the user opens the edit box.
    void clickCell(int row, int col)
    {
        // visualItemRect gives viewport coordinates, so the row is scrolled into view first;
        // otherwise the click could land outside the visible area.
        list->scrollToItem(list->item(row, col));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row, col)).center());
        QCoreApplication::processEvents();
    }
    void typeInto(const QString &text) { UserInput::typeInto(edit, text); }
    void wheelDown()
    {
        const QPoint at = list->viewport()->rect().center();
        // An angle delta of -120 is one standard wheel notch downwards. sendEvent delivers it
        // synchronously, so the scroll bar can be checked as soon as this returns.
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
    }
    // The script is handed over before ShowDialog is called, because that call does not return
    // until the dialog closes. A script therefore has to end in a state from which runModal can
    // finish.
    bool run(std::function<void()> script)
    {
        return runModal(*dlg, std::move(script), [this] { return dlg->ShowDialog(); });
    }

    // The two raw pointers below belong to this dialog. A test that replaces dlg must look up
    // again each one it goes on to use.
    std::unique_ptr<frmEditCompFactors> dlg;
    QTableWidget *list = nullptr;
    QLineEdit *edit = nullptr;
};

TEST_F(FactorEditor, ListsEveryIndexWithItsFactorsAndHooksTheList)
{
    ASSERT_EQ(list->rowCount(), 128);
    EXPECT_EQ(list->item(1, 0)->text(), u"001"_s);
    EXPECT_EQ(list->item(1, 1)->text(), u"002"_s);
    // Factors are shown with three digits. Row 1 holds 2 and 4, while the last row ends at 253 and
    // 255, so it does not simply double its index.
    EXPECT_EQ(list->item(1, 2)->text(), u"004"_s);
    EXPECT_EQ(list->item(127, 1)->text(), u"253"_s);
    EXPECT_EQ(list->item(127, 2)->text(), u"255"_s);
    EXPECT_EQ(modEditCompFactors::HookedEditor(), dlg.get());
    EXPECT_EQ(dlg->windowTitle(), u"Edit Compression Factors"_s);
    // Destroying the dialog must also release the hook, or the module would keep pointing at a
    // dead editor.
    dlg.reset();
    EXPECT_FALSE(modEditCompFactors::IsHooked());
}

TEST_F(FactorEditor, EachHeadingSitsOverItsColumnAndTheColumnsFitTheList)
{
    dlg->show();
    // Geometry is compared only once the window is exposed, when the layout has settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    const QWidget *view = list->viewport();
    const std::pair<const char *, int> headings[] = {{"lblQualIndex", 0}, {"lblLumFactor", 1}, {"lblChromFactor", 2}};
    for (const auto &[name, col] : headings) {
        const QLabel *heading = dlg->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(heading, nullptr) << name;
        // Column positions are relative to the viewport, so they are mapped into dialog
        // coordinates before being compared with the headings.
        const int left = view->mapTo(dlg.get(), QPoint(list->columnViewportPosition(col), 0)).x();
        const int right = left + list->columnWidth(col);
        EXPECT_GE(heading->x(), left) << name;
        // QRect's right() is the last pixel inside the rectangle, while this right is the first
        // pixel past the column, hence the strict comparison.
        EXPECT_LT(heading->geometry().right(), right) << name;
        // The index heading only has to stay within its column; the two factor headings must also
        // be centred, give or take a pixel of integer rounding.
        if (col > 0) {
            EXPECT_NEAR(heading->geometry().center().x(), (left + right) / 2, 1) << name;
        }
    }
    EXPECT_LE(list->columnViewportPosition(2) + list->columnWidth(2), view->width()) << "no column under the scroll bar";
    for (const char *name : {"cmdOk", "cmdCancel", "cmdReset", "cmdHelp"}) {
        EXPECT_GT(button(name)->x(), list->geometry().right()) << name;
        EXPECT_LT(button(name)->geometry().right(), dlg->width()) << name;
    }
}

TEST_F(FactorEditor, TypingIsMirroredIntoTheCellAndAnInvalidValueTurnsRed)
{
    run([&] {
        clickCell(3, 1);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), u"006"_s);
        typeInto(u"7"_s);
        EXPECT_EQ(list->item(3, 1)->text(), u"007"_s);
        EXPECT_EQ(beeps, 0);
        typeInto(u"300"_s);
        // 300 exceeds the limit of 255 but is still mirrored into the cell. While typing, the only
        // signs are the colour and the beeps; the message waits until the user tries to leave the
        // box.
        EXPECT_EQ(list->item(3, 1)->text(), u"300"_s);
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(QRgb(frmEditCompFactors::InvalidColor)));
        EXPECT_EQ(beeps, 2);
        EXPECT_TRUE(boxes.isEmpty());
        // Leaving the box for another cell is refused with the range message; the focus stays.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4, 2)).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], u"Please enter a number between 000 and 255 ."_s);
        EXPECT_EQ(boxTitles[0], u"Edit Compression Factors"_s);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_TRUE(edit->isVisible());
        // Letters never reach the box.
        QTest::keyClick(edit, Qt::Key_A);
        EXPECT_EQ(edit->text(), u"300"_s);
    });
}

TEST_F(FactorEditor, TheIndexColumnSelectsTheRowWithoutAnEditBox)
{
    run([&] {
        clickCell(5, 0);
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(list->currentRow(), 5);
        // Column 1 was not clicked, so its selection shows that the whole row is selected.
        EXPECT_TRUE(list->item(5, 1)->isSelected());
    });
}

TEST_F(FactorEditor, AnInvalidValueBlocksScrollingAndAValidOneClosesTheBox)
{
    run([&] {
        QScrollBar *bar = list->verticalScrollBar();
        // Starting at row 0 leaves the rest of the table below, so a wheel step down has room to
        // move.
        clickCell(0, 1);
        typeInto(u"999"_s);
        const int before = bar->value();
        wheelDown();
        // Unlike a click on another cell, a blocked scroll is refused without a message box.
        EXPECT_TRUE(boxes.isEmpty());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
        EXPECT_EQ(bar->value(), before);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_TRUE(edit->hasFocus());
        typeInto(u"12"_s);
        wheelDown();
        EXPECT_GT(bar->value(), before);
        EXPECT_FALSE(edit->isVisible());
        EXPECT_TRUE(boxes.isEmpty());
    });
}

TEST_F(FactorEditor, OkWithoutAChangeWritesNothing)
{
    const bool changed = run([&] { QTest::mouseClick(button("cmdOk"), Qt::LeftButton); });
    EXPECT_FALSE(changed);
    EXPECT_FALSE(QFile::exists(factorFile()));
}

TEST_F(FactorEditor, OkStoresTheEditedFactorsAndSavesTheWholeTable)
{
    const bool changed = run([&] {
        clickCell(10, 2);
        typeInto(u"99"_s);
        // Moving to another cell leaves the valid 99 in place for Ok to store.
        clickCell(11, 1);
        typeInto(u"300"_s); // still invalid when Ok is pressed from code: skipped
        QMetaObject::invokeMethod(button("cmdOk"), "click");
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(table().ChromFactor(10), 99);
    // Factor 11 keeps 22: one invalid entry is left out without stopping the valid one from being
    // stored.
    EXPECT_EQ(table().LumFactor(11), 22);
    EXPECT_EQ(QFileInfo(factorFile()).size(), clsCompFactors::FileSize);
    EXPECT_TRUE(table().CompFactorsAreCustom());
}

TEST_F(FactorEditor, ResetThenCancelLeavesTheTableAndItsCustomFlag)
{
    table().setLumFactor(20, 7);
    table().SaveUserCompFactors(true);
    // The dialog is rebuilt so that its list shows the 7 just stored; the one from SetUp was
    // filled before that.
    dlg = std::make_unique<frmEditCompFactors>();
    list = dlg->findChild<QTableWidget *>(u"ListView1"_s);
    ASSERT_EQ(list->item(20, 1)->text(), u"007"_s);
    answer = MsgBox::vbYes;
    const bool changed = run([&] {
        QTest::mouseClick(button("cmdReset"), Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], u"This will reset the compression factors\r\nto their original default values.\r\n\r\n"
                            u"Are you sure you want to continue?"_s);
        // Reset refills only the list with built-in values. The table still holds 7 until Ok,
        // which is why Cancel can drop the reset.
        EXPECT_EQ(list->item(20, 1)->text(), u"040"_s);
        QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(table().LumFactor(20), 7);
    EXPECT_TRUE(table().CompFactorsAreCustom());
}

TEST_F(FactorEditor, ResetThenOkStoresTheBuiltInTableAndSavesIt)
{
    table().setLumFactor(20, 7);
    table().SaveUserCompFactors(true);
    // With the saved file gone, the full-size file checked at the end must come from Ok and not
    // from the save above.
    QFile::remove(factorFile());
    dlg = std::make_unique<frmEditCompFactors>(); // reads the file again: none, so the defaults
    list = dlg->findChild<QTableWidget *>(u"ListView1"_s);
    table().setLumFactor(20, 7);                  // a table that differs from the built-in one
    answer = MsgBox::vbYes;
    const bool changed = run([&] {
        QTest::mouseClick(button("cmdReset"), Qt::LeftButton);
        QTest::mouseClick(button("cmdOk"), Qt::LeftButton);
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(table().LumFactor(20), 40);
    EXPECT_EQ(QFileInfo(factorFile()).size(), clsCompFactors::FileSize);
}

TEST_F(FactorEditor, AFailedSaveIsShownAndStillCountsAsAChange)
{
    // Only creating a file fails, with a full disk error; 0 lets other operations through. The
    // fault lasts as long as this object, so it has to stay alive until Ok has run.
    FileFaults::Scope full([](FileFaults::Op op, const QString &) { return op == FileFaults::Op::Create ? ENOSPC : 0; });
    const bool changed = run([&] {
        clickCell(30, 1);
        typeInto(u"1"_s);
        QTest::mouseClick(button("cmdOk"), Qt::LeftButton);
    });
    EXPECT_TRUE(changed);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(u"An error occured while saving the above file."_s));
    EXPECT_EQ(table().LumFactor(30), 60); // fell back to the built-in table
    EXPECT_FALSE(QFile::exists(factorFile()));
}

TEST_F(FactorEditor, APendingReadErrorIsShownOnceAtTheFirstShow)
{
    dlg.reset();
    QFile f(factorFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    // Closing flushes the five bytes to disk before the new dialog reads the file.
    f.close();
    dlg = std::make_unique<frmEditCompFactors>();
    list = dlg->findChild<QTableWidget *>(u"ListView1"_s);
    // Showing the dialog twice proves that the error is reported once and then cleared, not
    // repeated on each show.
    for (int shown = 0; shown < 2; ++shown) {
        dlg->show();
        QCoreApplication::processEvents();
        dlg->hide();
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(u"An error occured while reading the custom compression factor file."_s));
    EXPECT_EQ(list->item(1, 1)->text(), u"002"_s);
}

TEST_F(FactorEditor, EscAndTheCloseBoxApplyNothing)
{
    for (bool byEsc : {true, false}) {
        dlg = std::make_unique<frmEditCompFactors>();
        list = dlg->findChild<QTableWidget *>(u"ListView1"_s);
        edit = dlg->findChild<QLineEdit *>(u"txtEdit"_s);
        // 77 is a valid value, so only the way of closing keeps it out of the table, where factor
        // 2 stays 4.
        const bool changed = run([&] {
            clickCell(2, 1);
            typeInto(u"77"_s);
            if (byEsc)
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                dlg->close();
        });
        EXPECT_FALSE(changed);
        EXPECT_EQ(table().LumFactor(2), 4);
    }
}

TEST_F(FactorEditor, HelpShowsItsTopic)
{
    dlg->show();
    QTest::mouseClick(button("cmdHelp"), Qt::LeftButton);
    EXPECT_EQ(lastHelpId(), 1700);
}

TEST_F(FactorEditor, TheFactoryOpensTheEditor)
{
    dlg.reset();
    bool ran = false;
    // The callback is registered first because the factory call blocks until the editor closes.
    // Rejecting it there yields the false result, and ran shows that the window really was this
    // editor.
    ModalScript::whenModal([&](QWidget *w) {
        auto *open = qobject_cast<frmEditCompFactors *>(w);
        ran = open != nullptr;
        if (open)
            open->reject();
    });
    EXPECT_FALSE(DialogFactory::ShowEditCompFactors(nullptr));
    EXPECT_TRUE(ran);
}

} // namespace
