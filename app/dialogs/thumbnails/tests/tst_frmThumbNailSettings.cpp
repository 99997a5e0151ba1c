/*
 * Tests the window for the default thumbnail compression settings, from the stored values through
 * the controls and back to the store. SetUp writes known defaults and loads them into the shared
 * settings object. showForm then runs the window modally with a callback that plays the user, and
 * hands back both the result of ShowForm and its changed flag. Afterwards the tests compare the
 * store, read as one string by stored(), and in several cases the shared settings too, since OK
 * has to update both and cancelling neither.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/clsOptions.h"
#include "app/dialogs/thumbnails/frmThumbNailSettings.h"
#include "app/dialogs/thumbnails/tests/ThumbDialogsFixture.h"
#include "app/model/abiImageSettings.h"
#include "filedialogs/tests/DialogDriver.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

class ThumbNailSettingsTest : public ThumbDialogsFixture
{
protected:
    void SetUp() override
    {
        ThumbDialogsFixture::SetUp();
        // The three values differ from the built-in 0, 0 and False, so a reset shows up in each of
        // them. They have to be stored before GetSettings, which reads them into the shared
        // object.
        storeDefault(u"ThumbNailCompIdx"_s, u"10"_s);
        storeDefault(u"ThumbNailSubSample"_s, u"2"_s);
        storeDefault(u"ThumbNailProgressive"_s, u"True"_s);
        gApp->clsOptions().UserDefSettings().GetSettings();
    }
    // Runs the window through ShowForm; action acts inside it as the user.
    bool showForm(const std::function<void(QWidget *)> &action, bool &changed)
    {
        // win is set before the window runs because child() and press() look the controls up
        // through it; they can be used only after this assignment.
        win = new frmThumbNailSettings(mainForm());
        // Armed before ShowForm, which blocks until the window closes; the callback is therefore
        // responsible for closing it.
        DialogDriver::whenModal([&](QWidget *w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            action(w);
        });
        return win->ShowForm(changed);
    }
    template <typename W> W *child(const char *name) const { return win->findChild<W *>(QString::fromLatin1(name)); }
    void press(const char *name) const { click(child<QPushButton>(name)); }
    // Joins level, sub-sampling and progressive flag with slashes, so the values from SetUp read
    // 10/2/True and one comparison covers all three.
    QString stored() const
    {
        return storedDefault(u"ThumbNailCompIdx"_s) + u"/"_s + storedDefault(u"ThumbNailSubSample"_s) + u"/"_s
             + storedDefault(u"ThumbNailProgressive"_s);
    }

    frmThumbNailSettings *win = nullptr;
};

TEST_F(ThumbNailSettingsTest, ShowsTheStoredDefaultsWithTheFactorTable)
{
    // Starts as the opposite of the expected result, so the check at the end also proves that
    // ShowForm wrote the flag.
    bool changed = true;
    showForm([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Default ThumbNail Compression Settings"_s);
        auto *levels = child<QComboBox>("cmbCompressLevel");
        ASSERT_EQ(levels->count(), 128);
        // The entries are numbered from 000, so the list index is the level itself: 10 stands for
        // both.
        EXPECT_EQ(levels->itemText(10), u"010 {L-020 : C-022}"_s);
        EXPECT_EQ(levels->currentIndex(), 10);
        auto *modes = child<QComboBox>("cmbCompSubSampling");
        ASSERT_EQ(modes->count(), 3);
        EXPECT_EQ(modes->itemText(2), u"Favor Compression"_s);
        EXPECT_EQ(modes->currentIndex(), 2);
        EXPECT_EQ(child<QCheckBox>("chkTNProgressive")->text(), u"&Progressive Display"_s);
        EXPECT_TRUE(child<QCheckBox>("chkTNProgressive")->isChecked());
        // A label narrower than its size hint would cut off its text.
        for (const char *name : {"Label15", "Label16"})
            EXPECT_GE(child<QLabel>(name)->width(), child<QLabel>(name)->sizeHint().width()) << name;
        press("cmdHelp");
        EXPECT_EQ(lastHelpId(), 3400);
        press("cmdCancel");
    }, changed);
    EXPECT_FALSE(changed);
}

TEST_F(ThumbNailSettingsTest, OkWithoutChangeStoresTheSameAndReportsNoChange)
{
    // Stored after SetUp has already loaded the shared settings with True. The expected 10/2/False
    // shows that pressing OK must not bring the earlier True back.
    storeDefault(u"ThumbNailProgressive"_s, u"False"_s);
    bool changed = true;
    EXPECT_TRUE(showForm([&](QWidget *) { press("cmdOk"); }, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(stored(), u"10/2/False"_s);
}

TEST_F(ThumbNailSettingsTest, KeyboardChangesReachTheStoreAndTheSharedDefaults)
{
    bool changed = false;
    EXPECT_TRUE(showForm([&](QWidget *) {
        auto *levels = child<QComboBox>("cmbCompressLevel");
        levels->setFocus();
        // Two steps down take the level from 10 to 12, and the click below turns the progressive
        // flag from True to False. Sub-sampling is not touched and has to stay 2.
        QTest::keyClick(levels, Qt::Key_Down);
        QTest::keyClick(levels, Qt::Key_Down);
        click(child<QCheckBox>("chkTNProgressive"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(stored(), u"12/2/False"_s);
    // OK must refresh the settings object already in memory as well as the store, so it is read
    // here without another GetSettings.
    abiImageSettings &shared = gApp->clsOptions().UserDefSettings();
    EXPECT_EQ(shared.ThumbNailCompIdx(), 12);
    EXPECT_EQ(shared.ThumbNailSubSample(), 2);
    EXPECT_FALSE(shared.ThumbNailProgressive());
}

TEST_F(ThumbNailSettingsTest, ResetAsksThenOkStoresTheBuiltInValues)
{
    // The answers are used in order: the first reset is declined and leaves level 10, the second
    // is confirmed and gives 0.
    MessageBoxAnswers answers({MsgBox::vbNo, MsgBox::vbYes});
    bool changed = false;
    EXPECT_TRUE(showForm([&](QWidget *) {
        press("cmdReset");
        EXPECT_EQ(child<QComboBox>("cmbCompressLevel")->currentIndex(), 10);
        press("cmdReset");
        EXPECT_EQ(child<QComboBox>("cmbCompressLevel")->currentIndex(), 0);
        EXPECT_EQ(child<QComboBox>("cmbCompSubSampling")->currentIndex(), 0);
        EXPECT_FALSE(child<QCheckBox>("chkTNProgressive")->isChecked());
        press("cmdOk");
    }, changed));
    // Stops here if a question was not asked, since the checks below read the last recorded
    // answer.
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().prompt, u"This will reset the thumbnail settings\r\nto their original default values.\r\n\r\n"
                                     "Are you sure you want to continue?"_s);
    EXPECT_EQ(answers.last().title, u"Default ThumbNail Compression Settings"_s);
    EXPECT_EQ(answers.last().style, MsgBox::vbYesNo | MsgBox::vbExclamation);
    EXPECT_TRUE(changed);
    EXPECT_EQ(stored(), u"0/0/False"_s);
    EXPECT_EQ(gApp->clsOptions().UserDefSettings().ThumbNailCompIdx(), 0);
}

struct CancelCase
{
    const char *label;
    // Closes the window without OK; it receives the window itself, as one of the ways needs no
    // button or key.
    std::function<void(QWidget *)> cancel;
};
void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.label; }

class ThumbNailSettingsCancel : public ThumbNailSettingsTest, public ::testing::WithParamInterface<CancelCase> {};

// The confirmed reset puts values into the controls that differ from the stored ones, so
// cancelling has something to discard. Reset alone must therefore not write to the store or the
// shared settings.
TEST_P(ThumbNailSettingsCancel, AfterResetStoresNothing)
{
    MessageBoxAnswers answers({MsgBox::vbYes});
    bool changed = true;
    EXPECT_FALSE(showForm([&](QWidget *w) {
        press("cmdReset");
        GetParam().cancel(w);
    }, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(stored(), u"10/2/True"_s);
    EXPECT_EQ(gApp->clsOptions().UserDefSettings().ThumbNailCompIdx(), 10);
}

// The label becomes the last part of the test name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ways, ThumbNailSettingsCancel, ::testing::Values(
    CancelCase{"CancelButton", [](QWidget *w) { ThumbDialogsFixture::click(w->findChild<QPushButton *>(u"cmdCancel"_s)); }},
    CancelCase{"Escape", [](QWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    CancelCase{"CloseBox", [](QWidget *w) { w->close(); }}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
