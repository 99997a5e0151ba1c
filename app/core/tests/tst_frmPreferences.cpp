/*
 * Drives the preferences window through its own widgets and checks two things: what the controls
 * show for given settings, and which settings they leave behind. A test that needs particular
 * values seeds them as strings with store() before the window opens, then clicks or types, and
 * reads the strings back with stored(). The window runs in one of two ways: open() leaves it up
 * while the test body goes on, and showForm() runs a lambda against it and returns true for Ok and
 * false for Cancel. The prefs() object is read as well where the live value has to agree with the
 * stored one.
 */
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/core/tests/PreferencesWindowFixture.h"
#include "platform/OleColor.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

class PreferencesWindowTest : public PreferencesWindowFixture
{
protected:
    bool checked(const QString &name) const { return button(name)->isChecked(); }
    // The index chosen in an option group, or -1 when the group shows no choice.
    int choice(const QString &group, int count) const
    {
        int found = -1;
        // Buttons of a group are named prefix_index, so optUOM with a count of 3 reads optUOM_0 to
        // optUOM_2. The count has to match the group: a choice beyond it would read as -1, the
        // same as no choice.
        for (int i = 0; i < count; ++i)
            if (checked(u"%1_%2"_s.arg(group).arg(i)))
                found = found < 0 ? i : -2;
        return found;
    }
    QComboBox *list(const char *name) const { return child<QComboBox>(QString::fromLatin1(name)); }
    QColor sample(int i) const
    {
        // The label carries its colour as the Window role of its palette, so it can be compared
        // exactly without rendering anything.
        return child<QLabel>(u"lblColorSample_%1"_s.arg(i))->palette().color(QPalette::Window);
    }
    // Answers the colour dialog that the click opens: a colour, or a cancel when none is given.
    void pickColor(int i, std::optional<QColor> color)
    {
        // The answer is arranged before the click, because the click does not come back until the
        // modal dialog is closed.
        DialogDriver::whenModal([color](QWidget *w) {
            auto *dlg = qobject_cast<QColorDialog *>(w);
            // A failed assertion returns from this lambda only; the test that called pickColor
            // goes on.
            ASSERT_NE(dlg, nullptr);
            if (!color) {
                dlg->reject();
                return;
            }
            dlg->setCurrentColor(*color);
            dlg->accept();
        });
        click(u"cmdSelectColor_%1"_s.arg(i));
    }
};

TEST_F(PreferencesWindowTest, ShowsTheStoredValues)
{
    // The colours are numbers with red in the lowest byte: 255 is 0x0000FF and shows as pure red,
    // 65280 is 0x00FF00 and shows as green. UOM holds a code, not an index: 3, 5 and 7 belong to
    // options 0, 1 and 2.
    const std::pair<const char *, const char *> values[] = {
        {"UOM", "7"}, {"UIColors0", "255"}, {"UIColors1", "65280"}, {"ScrollActionViewPort", "0"},
        {"ScrollActionColor", "1"}, {"ScrollActionCompress", "0"}, {"ScrollActionTNCompress", "1"},
        {"MouseActionResize", "0"}, {"EnableBatchBackups", "False"}, {"EnableBatchLogging", "True"},
        {"LogContentOpt", "2"}, {"TempInputEnabled", "False"}, {"StatusbarFnameOpt", "1"},
        {"ModemSpeedKBps", "56000"}, {"DefZoomIndex", "12"}, {"MaximizeOnStartUp", "True"},
        {"ShowHiddenAndSysFiles", "False"}, {"PrinterBanding", "True"}};
    for (const auto &[key, value] : values)
        store(QString::fromLatin1(key), QString::fromLatin1(value));
    open();
    EXPECT_EQ(win->windowTitle(), u"Preferences"_s);
    EXPECT_EQ(win->HelpContextID(), 3000);
    EXPECT_EQ(choice(u"optUOM"_s, 3), 2);
    EXPECT_EQ(sample(0), QColor(255, 0, 0));
    EXPECT_EQ(sample(1), QColor(0, 255, 0));
    EXPECT_EQ(choice(u"optViewPortScrollAction"_s, 2), 0);
    EXPECT_EQ(choice(u"optColorScrollAction"_s, 2), 1);
    EXPECT_EQ(choice(u"optCompressScrollAction"_s, 2), 0);
    EXPECT_EQ(choice(u"optTNCompressScrollAction"_s, 2), 1);
    EXPECT_EQ(choice(u"optResizingMouseAction"_s, 2), 0);
    EXPECT_FALSE(checked(u"chkEnableBatchBackups"_s));
    EXPECT_TRUE(checked(u"chkEnableBatchLogging"_s));
    EXPECT_EQ(choice(u"optLogContent"_s, 3), 2);
    EXPECT_FALSE(checked(u"chkTempInputEnabled"_s));
    EXPECT_EQ(choice(u"optStatusbarFnameOpt"_s, 2), 1);
    ASSERT_EQ(list("cmbModemSpeedKBps")->count(), 12);
    EXPECT_EQ(list("cmbModemSpeedKBps")->currentText(), u"56 Kb"_s);
    // The entry text is only a label such as "56 Kb"; the speed itself travels as item data, and
    // that number is what is matched and stored.
    EXPECT_EQ(list("cmbModemSpeedKBps")->itemData(11).toInt(), 27000000);
    ASSERT_EQ(list("cmbDefZoomIndex")->count(), 15);
    // DefZoomIndex is the position in the list itself, so 12 selects the thirteenth entry.
    EXPECT_EQ(list("cmbDefZoomIndex")->currentText(), u"100%"_s);
    EXPECT_EQ(list("cmbDefZoomIndex")->itemText(2), u"Shrink To Fit"_s);
    EXPECT_TRUE(checked(u"chkMaximizeOnStartUp"_s));
    EXPECT_FALSE(checked(u"chkShowHiddenAndSysFiles"_s));
    EXPECT_TRUE(checked(u"chkPrinterBanding"_s));
    // Filling the controls from the settings must not count as an edit, or Apply would be enabled
    // before the user has done anything.
    EXPECT_FALSE(child(u"cmdApply"_s)->isEnabled());
    EXPECT_TRUE(child(u"fraTabs_0"_s)->isVisible());
    EXPECT_FALSE(child(u"fraTabs_1"_s)->isVisible());
}

TEST_F(PreferencesWindowTest, ClickedChoicesAreStoredByOk)
{
    const bool ok = showForm([&] {
        showTab(0);
        click(u"optUOM_1"_s);
        EXPECT_TRUE(child(u"cmdApply"_s)->isEnabled());
        showTab(1);
        click(u"optViewPortScrollAction_0"_s);
        click(u"optResizingMouseAction_0"_s);
        showTab(3);
        click(u"chkEnableBatchBackups"_s);
        click(u"optLogContent_2"_s);
        showTab(5);
        // One step down from the entry selected at opening, which lands on 33600.
        QTest::keyClick(list("cmbModemSpeedKBps"), Qt::Key_Down);
        click(u"optStatusbarFnameOpt_1"_s);
        showTab(6);
        // End goes to the last of the 15 entries, hence the stored index 14.
        QTest::keyClick(list("cmbDefZoomIndex"), Qt::Key_End);
        click(u"chkPrinterBanding"_s);
        click(u"cmdOk"_s);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(stored(u"UOM"_s), u"5"_s);
    EXPECT_EQ(stored(u"ScrollActionViewPort"_s), u"0"_s);
    EXPECT_EQ(stored(u"MouseActionResize"_s), u"0"_s);
    // Nothing clicked this group; its value has to survive an Ok that writes its neighbours.
    EXPECT_EQ(stored(u"ScrollActionColor"_s), u"1"_s);
    EXPECT_EQ(stored(u"EnableBatchBackups"_s), u"False"_s);
    EXPECT_EQ(stored(u"LogContentOpt"_s), u"2"_s);
    EXPECT_EQ(stored(u"ModemSpeedKBps"_s), u"33600"_s);
    EXPECT_EQ(stored(u"StatusbarFnameOpt"_s), u"1"_s);
    EXPECT_EQ(stored(u"DefZoomIndex"_s), u"14"_s);
    EXPECT_EQ(stored(u"PrinterBanding"_s), u"True"_s);
    // The live preferences object must follow the store, so that the new unit holds without a
    // restart.
    EXPECT_EQ(prefs().UOM(), 5);
}

TEST_F(PreferencesWindowTest, ValuesOutsideTheirChoicesShowNoneAndStoreTheFirst)
{
    // Each value misses its control's choices: UOM 4 lies between the codes 3 and 5, and zoom
    // index 20 is past the last index, 14.
    for (const auto &[key, value] : {std::pair{"UOM", "4"}, {"ModemSpeedKBps", "12345"}, {"LogContentOpt", "5"},
                                     {"ScrollActionColor", "3"}, {"StatusbarFnameOpt", "7"}, {"DefZoomIndex", "20"}})
        store(QString::fromLatin1(key), QString::fromLatin1(value));
    open();
    EXPECT_EQ(choice(u"optUOM"_s, 3), -1);
    EXPECT_EQ(list("cmbModemSpeedKBps")->currentIndex(), -1);
    EXPECT_EQ(choice(u"optLogContent"_s, 3), -1);
    EXPECT_EQ(choice(u"optColorScrollAction"_s, 2), -1);
    EXPECT_EQ(choice(u"optStatusbarFnameOpt"_s, 2), -1);
    // The zoom list differs from the others here: an index out of range shows the first entry
    // instead of an empty selection.
    EXPECT_EQ(list("cmbDefZoomIndex")->currentText(), u"Actual Size"_s);
    click(u"cmdOk"_s);
    // With no option chosen, Ok writes the value of the first one, which is 3 for UOM and 1200 for
    // the modem speed, not the bad value it read.
    EXPECT_EQ(stored(u"UOM"_s), u"3"_s);
    EXPECT_EQ(stored(u"ModemSpeedKBps"_s), u"1200"_s);
    EXPECT_EQ(stored(u"LogContentOpt"_s), u"0"_s);
    EXPECT_EQ(stored(u"ScrollActionColor"_s), u"0"_s);
    EXPECT_EQ(stored(u"StatusbarFnameOpt"_s), u"0"_s);
    EXPECT_EQ(stored(u"DefZoomIndex"_s), u"0"_s);
    // The options of the Batch Output Settings window pass through.
    EXPECT_EQ(stored(u"BatchOutputDialog"_s), u"1"_s);
}

TEST_F(PreferencesWindowTest, LoggingOffDisablesTheLogOptionsButKeepsTheirChoice)
{
    store(u"LogContentOpt"_s, u"2"_s);
    open();
    showTab(3);
    click(u"chkEnableBatchLogging"_s);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(child(u"optLogContent_%1"_s.arg(i))->isEnabled());
    // Disabling must not clear the check mark, since Ok reads the choice from the buttons whether
    // they are enabled or not.
    EXPECT_TRUE(checked(u"optLogContent_2"_s));
    click(u"cmdOk"_s);
    EXPECT_EQ(stored(u"EnableBatchLogging"_s), u"False"_s);
    EXPECT_EQ(stored(u"LogContentOpt"_s), u"2"_s);
}

TEST_F(PreferencesWindowTest, ApplyThenCancelKeepsTheAppliedValues)
{
    const bool ok = showForm([&] {
        click(u"optUOM_2"_s);
        click(u"cmdApply"_s);
        EXPECT_FALSE(child(u"cmdApply"_s)->isEnabled());
        EXPECT_EQ(stored(u"UOM"_s), u"7"_s);
        // This second change is made after Apply, so Cancel drops it: the store stays at 7 and
        // does not become 5.
        click(u"optUOM_1"_s);
        click(u"cmdCancel"_s);
    });
    // The result tells only how the window was closed. False does not mean that nothing was
    // stored, because Apply has already written.
    EXPECT_FALSE(ok);
    EXPECT_EQ(stored(u"UOM"_s), u"7"_s);
    EXPECT_EQ(prefs().UOM(), 7);
}

TEST_F(PreferencesWindowTest, EnterIsOkAndEscapeIsCancel)
{
    // The key goes to the control that has the focus, not to the window, so this also shows that
    // the control lets Enter through to Ok.
    EXPECT_TRUE(showForm([&] { QTest::keyClick(focused(), Qt::Key_Return); }));
    EXPECT_FALSE(showForm([&] {
        // Typing and Tab still reach the controls.
        showTab(4);
        // Choosing this option moves the focus into the path box, which the typing below relies
        // on.
        click(u"optUserDataFolder_2"_s);
        auto *txt = child<QLineEdit>(u"txtSpecifiedDataFolder"_s);
        EXPECT_TRUE(txt->hasFocus());
        QTest::keyClicks(txt, u"/x"_s);
        EXPECT_TRUE(txt->text().endsWith(u"/x"_s));
        QTest::keyClick(focused(), Qt::Key_Escape);
    }));
    EXPECT_FALSE(showForm([&] {
        QWidget *before = focused();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), before);
        // Closing the window this way has to count as Cancel.
        win->close(); // the close box
    }));
}

TEST_F(PreferencesWindowTest, F1AndHelpShowTheTopicOfTheTabInFront)
{
    open();
    // The topics do not simply follow the tab index: tabs 4, 5 and 6 map to 3005, 3006 and 3004.
    const qint32 topics[] = {3000, 3001, 3002, 3003, 3005, 3006, 3004};
    for (int i = 0; i < 7; ++i) {
        showTab(i);
        EXPECT_TRUE(child(u"fraTabs_%1"_s.arg(i))->isVisible());
        // Cleared before each request, so that a key or button that asks for nothing cannot pass
        // on the topic left by the one before.
        HelpService::clearLastRequest();
        QTest::keyClick(focused(), Qt::Key_F1);
        EXPECT_EQ(lastHelpId(), topics[i]) << "tab " << i;
        HelpService::clearLastRequest();
        click(u"cmdHelp"_s);
        EXPECT_EQ(lastHelpId(), topics[i]) << "tab " << i;
    }
    EXPECT_TRUE(HelpService::lastRequest()->helpFile.endsWith(u"/Pelmora.chm"_s));
}

TEST_F(PreferencesWindowTest, ColourDialogChoosesAndACancelChangesNothing)
{
    store(u"UIColors1"_s, u"255"_s);
    open();
    showTab(2);
    // A cancelled dialog must leave the red sample as it is and must not enable Apply.
    pickColor(1, std::nullopt);
    EXPECT_EQ(sample(1), QColor(255, 0, 0));
    EXPECT_FALSE(child(u"cmdApply"_s)->isEnabled());
    pickColor(1, QColor(0, 0, 255));
    EXPECT_EQ(sample(1), QColor(0, 0, 255));
    EXPECT_TRUE(child(u"cmdApply"_s)->isEnabled());
    click(u"cmdOk"_s);
    // Blue sits in the highest of the three bytes, so QColor(0, 0, 255) is stored as 0xFF0000, the
    // reverse of the usual RGB order.
    EXPECT_EQ(stored(u"UIColors1"_s), QString::number(0xFF0000));
}

TEST_F(PreferencesWindowTest, SystemColourIsShownByThePaletteAndKept)
{
    open(); // the default of UIColors0 is the system colour of button text
    EXPECT_EQ(sample(0), OleColor::toQColor(OleColor::vbButtonText));
    click(u"cmdOk"_s);
    // As an unsigned number this is 0x80000012, where the high bit marks a system colour. Ok has
    // to write that code back and not the RGB value on show, or the colour would stop following
    // the palette.
    EXPECT_EQ(stored(u"UIColors0"_s), u"-2147483630"_s);
}

} // namespace
