/*
 * Drives FocusValidator with real mouse and key events in a shown dialog. A watched box is checked
 * when the focus is about to go to a validating control; a refusal keeps the focus and swallows
 * the event, while a control marked as not validating only postpones the check. The counters tell
 * how often the check ran and which clicks got through, and pending() names the box still to be
 * checked.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/core/FocusValidator.h"

using namespace Qt::StringLiterals;

namespace {

// A dialog with a watched box whose check passes while it holds "ok", another box, a validating
// default button, a non-validating Cancel and two tabs.
class FocusValidatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&dlg);
        tabs = new QTabWidget(&dlg);
        tabs->addTab(new QWidget, u"&One"_s);
        tabs->addTab(new QWidget, u"&Two"_s);
        layout->addWidget(tabs);
        txt = new QLineEdit(&dlg);
        other = new QLineEdit(&dlg);
        ok = new QPushButton(u"&Go"_s, &dlg);
        cancel = new QPushButton(u"&Cancel"_s, &dlg);
        // The casts give the braced list a single element type, without which it could not be
        // deduced.
        for (QWidget *w : {static_cast<QWidget *>(txt), static_cast<QWidget *>(other),
                           static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)})
            layout->addWidget(w);
        // As the default button it is what Enter triggers, and its click also accepts the dialog.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
        QObject::connect(&dlg, &QDialog::accepted, [this] { ++accepted; });
        QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
        validator = new FocusValidator(&dlg);
        FocusValidator::setCausesValidation(cancel, false);
        validator->watch(txt, [this] {
            ++checks;
            return txt->text() == u"ok"_s;
        });
        dlg.show();
        dlg.activateWindow();
        // Focus changes need an active window, so the set-up waits for it and then makes sure the
        // box has the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        txt->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(txt->hasFocus());
    }

    // The dialog owns the widgets as its children; the pointers below only refer to them.
    QDialog dlg;
    QTabWidget *tabs = nullptr;
    QLineEdit *txt = nullptr;
    QLineEdit *other = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    FocusValidator *validator = nullptr;
    int checks = 0, okClicks = 0, cancelClicks = 0, accepted = 0;
};

TEST_F(FocusValidatorTest, RefusedCheckKeepsTheFocusAndEatsTheClick)
{
    txt->setText(u"bad"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Exactly one check per attempt: putting the focus back must not run it again.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_TRUE(txt->hasFocus());
    EXPECT_EQ(validator->pending(), txt);

    // The next click is the user's own again: once the text is good it goes through.
    txt->setText(u"ok"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(validator->pending(), nullptr);
}

TEST_F(FocusValidatorTest, RefusedCheckEatsOnlyThatClick)
{
    txt->setText(u"bad"_s);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(txt->hasFocus());
    QTest::mouseClick(cancel, Qt::LeftButton); // not validating: acts at once
    EXPECT_EQ(cancelClicks, 1);
    // Still the one check from the first click, so Cancel did not run a second.
    EXPECT_EQ(checks, 1);
}

TEST_F(FocusValidatorTest, NonValidatingControlDefersTheCheck)
{
    txt->setText(u"bad"_s);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(cancel->hasFocus());
    // The box stays pending although the focus has left it, which is what lets the next click run
    // the check.
    EXPECT_EQ(validator->pending(), txt);

    // From Cancel on to a validating control: the box that was left is checked then.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(txt->hasFocus());
}

TEST_F(FocusValidatorTest, TabKeyIsRefusedAndThenAllowed)
{
    txt->setText(u"bad"_s);
    QTest::keyClick(txt, Qt::Key_Tab);
    EXPECT_TRUE(txt->hasFocus());
    EXPECT_EQ(checks, 1);
    txt->setText(u"ok"_s);
    QTest::keyClick(txt, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(checks, 2);
}

TEST_F(FocusValidatorTest, TabPressValidatesAndStaysOnItsTab)
{
    QTabBar *bar = tabs->tabBar();
    // The point is in the tab bar's own coordinates, as the click is sent to the bar and not to
    // the dialog.
    const QPoint second = bar->tabRect(1).center();
    txt->setText(u"bad"_s);
    QTest::mouseClick(bar, Qt::LeftButton, {}, second);
    EXPECT_EQ(checks, 1);
    // A refused press must leave the page as well as the focus, or the user would no longer see
    // the box in question.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(txt->hasFocus());

    txt->setText(u"ok"_s);
    QTest::mouseClick(bar, Qt::LeftButton, {}, second);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(FocusValidatorTest, MnemonicOfAValidatingButtonIsRefused)
{
    txt->setText(u"bad"_s);
    QTest::keyClick(txt, Qt::Key_G, Qt::AltModifier);
    QTest::qWait(200); // a fixed time: a mnemonic clicks after a short animation, and must not
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_TRUE(txt->hasFocus());
}

TEST_F(FocusValidatorTest, EnterChecksBeforeTheDefaultButton)
{
    txt->setText(u"bad"_s);
    QTest::keyClick(txt, Qt::Key_Return);
    EXPECT_EQ(checks, 1);
    // Enter does not move the focus by itself, so the check has to run before the default button
    // accepts the dialog.
    EXPECT_EQ(accepted, 0);
    txt->setText(u"ok"_s);
    QTest::keyClick(txt, Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
}

TEST_F(FocusValidatorTest, ValidatePendingAndUnwatch)
{
    txt->setText(u"bad"_s);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Cancel left the box unchecked. This call runs the check now, and its refusal brings the
    // focus back.
    EXPECT_FALSE(validator->validatePending());
    EXPECT_TRUE(txt->hasFocus());
    // Once unwatched, the box still holds "bad" but no longer blocks the click, and the count
    // stays at 1.
    validator->unwatch(txt);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(checks, 1);
}

} // namespace
