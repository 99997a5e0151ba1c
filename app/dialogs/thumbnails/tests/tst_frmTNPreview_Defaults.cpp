/*
 * Checks the tab that edits the default thumbnail values: units and ranges in the size boxes, and
 * its Apply, Cancel and Reset buttons. Edits stay in the window until Apply writes them to the
 * store; Cancel shows the stored values again, and Reset fills in the built-in ones without
 * storing them. The tests therefore compare the boxes, the store read afresh, and the open image,
 * whose own settings stay apart from the defaults. Message boxes are answered from a queue filled
 * beforehand.
 */
#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

#include "app/core/abiPreferences.h"
#include "app/dialogs/thumbnails/tests/TNPreviewFixture.h"
#include "app/model/clsImageSettingValues.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

class TNDefaultsTest : public TNPreviewFixture
{
protected:
    QLineEdit *widthBox(int i) const { return child<QLineEdit>(u"txtThumbNailWidthDef_%1"_s.arg(i)); }
    QLineEdit *heightBox(int i) const { return child<QLineEdit>(u"txtThumbNailHeightDef_%1"_s.arg(i)); }
    bool applyEnabled() const { return child(u"cmdDefApply"_s)->isEnabled(); }
    // The presets as the store holds them now.
    static clsImageSettingValues storedPresets()
    {
        // A new object filled from the store, so edits still waiting in the window or in the
        // shared options are not seen.
        clsImageSettingValues v;
        v.GetSettings();
        return v;
    }
};

// One typed width in one unit. In the cases uom 3 is pixels, 5 inches and 7 centimetres; an empty
// message means the value is accepted.
struct SizeCase
{
    const char *label;
    qint32 uom;
    QString typed;
    QString shownAfter;  // empty: refused, the focus stays
    QString message;
};
void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.label; }

class TNDefaultsSize : public TNDefaultsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TNDefaultsSize, IsCheckedInTheUsersUnitWhenTheBoxIsLeft)
{
    const SizeCase &c = GetParam();
    prefs().setUOM(c.uom);
    MessageBoxAnswers answers;
    if (!c.message.isEmpty())
        answers.queue(MsgBox::vbOK);
    showForm([&] {
        showTab(1);
        typeInto(widthBox(0), c.typed);
        QTest::keyClick(widthBox(0), Qt::Key_Tab);
        if (c.message.isEmpty()) {
            EXPECT_EQ(widthBox(0)->text(), c.shownAfter);
            EXPECT_NE(QApplication::focusWidget(), widthBox(0));
            EXPECT_EQ(answers.count(), 0);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), widthBox(0));
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, c.message);
            EXPECT_EQ(answers.last().style & MsgBox::iconMask, MsgBox::vbCritical);
            // Apply cannot run while the box holds the text.
            answers.queue(MsgBox::vbOK);
            press(u"cmdDefApply"_s);
            EXPECT_TRUE(applyEnabled());
            EXPECT_EQ(storedPresets().ThumbNailWidth(0), 80);
            // Cancel of the tab can.
            press(u"cmdDefCancel"_s);
            // The stored 80 pixels in the unit in use, at 96 pixels an inch: 80 / 96 = 0.83
            // inches, and 80 / 96 * 2.54 = 2.12 cm.
            EXPECT_EQ(widthBox(0)->text(), c.uom == 3 ? u"80"_s : c.uom == 5 ? u"0.83"_s : u"2.12"_s);
        }
        press(u"cmdOk"_s);
    });
}

// The three texts describe one range at 96 pixels an inch: 24 / 96 = 0.25 and 384 / 96 = 4 inches,
// or 0.635 and 10.16 cm. The lower centimetre bound is shown as 0.63.
const QString pixelRange = u"Please enter a number between 24.00 and 384.00 pixels."_s;
const QString inchRange = u"Please enter a number between 0.25 and 4.00 inches."_s;
const QString cmRange = u"Please enter a number between 0.63 and 10.16 cm.."_s;

INSTANTIATE_TEST_SUITE_P(Cases, TNDefaultsSize, ::testing::Values(
    SizeCase{"PixelsUpperBoundAccepted", 3, u"384"_s, u"384"_s, {}},
    SizeCase{"PixelsBeyondUpperBoundRefused", 3, u"385"_s, {}, pixelRange},
    SizeCase{"PixelsLowerBoundAccepted", 3, u"24"_s, u"24"_s, {}},
    SizeCase{"PixelsBelowLowerBoundRefused", 3, u"23"_s, {}, pixelRange},
    SizeCase{"InchesShownWithTwoDecimals", 5, u"1.5"_s, u"1.50"_s, {}},
    SizeCase{"InchesUpperBoundAccepted", 5, u"4"_s, u"4.00"_s, {}},
    SizeCase{"InchesBeyondUpperBoundRefused", 5, u"4.01"_s, {}, inchRange},
    SizeCase{"InchesTypedAsPixelsRefused", 5, u"80"_s, {}, inchRange},
    SizeCase{"CentimetresBelowLowerBoundRefused", 7, u"0.6"_s, {}, cmRange},
    SizeCase{"CentimetresAccepted", 7, u"5"_s, u"5.00"_s, {}},
    SizeCase{"EmptyIsNotANumber", 3, {}, {}, u"Please enter a numeric value."_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TNDefaultsTest, LettersAreDroppedAndAPastedTextIsRefused)
{
    MessageBoxAnswers answers({MsgBox::vbOK});
    showForm([&] {
        showTab(1);
        typeInto(widthBox(1), u"1a2"_s);
        EXPECT_EQ(widthBox(1)->text(), u"12"_s);
        // The box filters typed keys, but a paste gets past that filter, so the check on leaving
        // the box has to catch it.
        QGuiApplication::clipboard()->setText(u"abc"_s);
        widthBox(1)->selectAll();
        QTest::keyClick(widthBox(1), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(widthBox(1)->text(), u"abc"_s);
        QTest::keyClick(widthBox(1), Qt::Key_Tab);
        EXPECT_EQ(answers.prompts(), QStringList{u"Please enter a numeric value."_s});
        press(u"cmdDefCancel"_s);
        press(u"cmdOk"_s);
    });
}

TEST_F(TNDefaultsTest, FocusingARowChoosesItsSizeWithoutAnEdit)
{
    showForm([&] {
        showTab(1);
        EXPECT_FALSE(applyEnabled());
        // Focus arriving by Tab selects the row's radio button and the box's text, but Apply stays
        // disabled because no value has changed.
        heightBox(2)->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(child<QRadioButton>(u"optThumbNailSelSizeDef_2"_s)->isChecked());
        EXPECT_EQ(heightBox(2)->selectedText(), heightBox(2)->text());
        EXPECT_FALSE(applyEnabled());
        press(u"cmdOk"_s);
    });
}

TEST_F(TNDefaultsTest, ApplyAfterAnIndexChangeStoresTheDefaultsOnly)
{
    showForm([&] {
        showTab(1);
        const int makes = engine.makes;
        auto *slider = child<QSlider>(u"sldThumbNailCompIdxDef"_s);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        EXPECT_TRUE(applyEnabled());
        EXPECT_EQ(child<QLabel>(u"lblTNCompressIdxDef"_s)->text(), u"2"_s);
        press(u"cmdDefApply"_s);
        EXPECT_FALSE(applyEnabled());
        EXPECT_EQ(storedDefault(u"ThumbNailCompIdx"_s), u"2"_s);
        // The index does not alter the box size, so applying it stores the value without making
        // the open thumbnail again.
        EXPECT_EQ(engine.makes, makes);
        // The open image keeps its own settings.
        EXPECT_EQ(settings().ThumbNailCompIdx(), 0);
        press(u"cmdOk"_s);
    });
    // Applying an index alone is not reported; the test with a changed box size below expects
    // true.
    EXPECT_FALSE(win->DefSettingValuesChanged());
}

// Pressing the index slider's handle and letting it go where it was changes no default: the tab
// stays clean; a drag that moves it is an edit.
TEST_F(TNDefaultsTest, ALetGoHandleIsNoEditButADragIs)
{
    showForm([&] {
        showTab(1);
        auto *s = child<QSlider>(u"sldThumbNailCompIdxDef"_s);
        const QPoint handle = handleCentre(s);
        QTest::mousePress(s, Qt::LeftButton, {}, handle);
        QTest::mouseRelease(s, Qt::LeftButton, {}, handle);
        EXPECT_EQ(s->value(), 0);
        EXPECT_FALSE(applyEnabled());
        // The value is still 0, so the handle is where it was and the same point can be pressed
        // again for the drag.
        QTest::mousePress(s, Qt::LeftButton, {}, handle);
        QTest::mouseMove(s, handle + QPoint(30, 0));
        QTest::mouseRelease(s, Qt::LeftButton, {}, handle + QPoint(30, 0));
        EXPECT_GT(s->value(), 0);
        EXPECT_TRUE(applyEnabled());
        press(u"cmdOk"_s);
    });
}

TEST_F(TNDefaultsTest, ApplyAfterASizeChangeRemakesAtTheNewBox)
{
    // Chooses the row that is edited below; the open thumbnail uses that box, so Apply has to
    // remake it and refit the window.
    settings().setThumbNailSelSize(1);
    showForm([&] {
        showTab(1);
        const QSize before = inner();
        typeInto(widthBox(1), u"320"_s);
        typeInto(heightBox(1), u"240"_s);
        press(u"cmdDefApply"_s);
        EXPECT_EQ(image.TNIWidth(), 320);
        EXPECT_EQ(image.TNIHeight(), 240);
        EXPECT_NE(inner(), before);
        EXPECT_EQ(child<QLabel>(u"lblThumbNailSize_1"_s)->text(), u"[320w x 240h pixels]"_s);
        EXPECT_EQ(storedPresets().ThumbNailWidth(1), 320);
        EXPECT_EQ(storedPresets().ThumbNailHeight(1), 240);
        // A later Cancel of the tab does not take the report back.
        click(child<QCheckBox>(u"chkThumbNailDef"_s));
        press(u"cmdDefCancel"_s);
        press(u"cmdOk"_s);
    });
    EXPECT_TRUE(win->DefSettingValuesChanged());
}

TEST_F(TNDefaultsTest, ResetThenCancelShowsTheStoredValuesAgain)
{
    // Stores a width of 100 and an index of 9, which differ from the built-in 80 and 0, so the
    // boxes show whether stored or built-in values were loaded.
    gApp->clsOptions().UserDefSettingValues().setThumbNailWidth(0, 100);
    gApp->clsOptions().UserDefSettingValues().SaveSettings();
    storeDefault(u"ThumbNailCompIdx"_s, u"9"_s);
    // The first Reset is answered No and must change nothing; the second is answered Yes.
    MessageBoxAnswers answers({MsgBox::vbNo, MsgBox::vbYes});
    showForm([&] {
        showTab(1);
        press(u"cmdDefResetOrig"_s);
        EXPECT_EQ(widthBox(0)->text(), u"100"_s);
        EXPECT_FALSE(applyEnabled());
        press(u"cmdDefResetOrig"_s);
        EXPECT_EQ(widthBox(0)->text(), u"80"_s);
        EXPECT_EQ(child<QSlider>(u"sldThumbNailCompIdxDef"_s)->value(), 0);
        EXPECT_TRUE(applyEnabled());
        press(u"cmdDefCancel"_s);
        EXPECT_EQ(widthBox(0)->text(), u"100"_s);
        EXPECT_EQ(child<QSlider>(u"sldThumbNailCompIdxDef"_s)->value(), 9);
        EXPECT_FALSE(applyEnabled());
        press(u"cmdOk"_s);
    });
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().title, u"Reset Defaults"_s);
    EXPECT_EQ(answers.last().prompt,
              u"This will reset the defaults to their original values.\r\n\r\nAre you sure you want to continue?"_s);
    // Reset followed by Cancel never reached Apply, so the store still has 100 and 9.
    EXPECT_EQ(storedPresets().ThumbNailWidth(0), 100);
    EXPECT_EQ(storedDefault(u"ThumbNailCompIdx"_s), u"9"_s);
    EXPECT_FALSE(win->DefSettingValuesChanged());
}

TEST_F(TNDefaultsTest, PresetsDoNotDriftInInches)
{
    prefs().setUOM(5);
    showForm([&] {
        showTab(1);
        EXPECT_EQ(widthBox(0)->text(), u"0.83"_s);
        EXPECT_EQ(child<QLabel>(u"lblThumbNail_0"_s)->text(), u"h inches"_s);
        // Visited only.
        QTest::mouseClick(widthBox(0), Qt::LeftButton);
        QTest::keyClick(widthBox(0), Qt::Key_Tab);
        QTest::keyClick(heightBox(0), Qt::Key_Tab);
        // Edited: whole pixels.
        typeInto(widthBox(1), u"1.5"_s);
        typeInto(heightBox(1), u"0.83"_s);
        press(u"cmdDefApply"_s);
        EXPECT_EQ(child<QLabel>(u"lblThumbNailSize_1"_s)->text(), u"[1.50w x 0.83h inches]"_s);
        press(u"cmdOk"_s);
    });
    const clsImageSettingValues v = storedPresets();
    EXPECT_EQ(v.ThumbNailWidth(0), 80);
    EXPECT_EQ(v.ThumbNailHeight(0), 60);
    // 1.5 * 96 is 144 and 0.83 * 96 is 79.68, rounded to 80. The third row was not edited and
    // keeps 160.
    EXPECT_EQ(v.ThumbNailWidth(1), 144);
    EXPECT_EQ(v.ThumbNailHeight(1), 80);
    EXPECT_EQ(v.ThumbNailWidth(2), 160);
}

TEST_F(TNDefaultsTest, CopyToClipboardTakesTheShownThumbnail)
{
    showForm([&] {
        // Emptied first, so the image found afterwards must come from the shortcut.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(120, 90));
        press(u"cmdOk"_s);
    });
}

} // namespace
