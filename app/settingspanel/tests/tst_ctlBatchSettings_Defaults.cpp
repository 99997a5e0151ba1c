/*
 * Drives the settings panel's widgets through simulated clicks, keys and focus changes, and checks
 * how the defaults tab shows, validates, stores and reports its values. An edit makes the tab
 * dirty, a click on cmdDefApply writes it into options, and cmdDefCancel or the reset button
 * refills the widgets without storing. The fixture's host collects its notifications as strings in
 * events, so the tests can compare both their content and their order. Message boxes, help
 * requests and beeps are likewise recorded in boxes, help and beeps. Tests that expect change
 * reports call enable() first, because without an open batch the panel stores defaults silently.
 */
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QWhatsThis>

#include "app/core/modSubMain.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "app/settingspanel/PanelControls.h"
#include "app/settingspanel/tests/PanelFixture.h"
#include "miscctls/SmallCombo.h"
#include "platform/OleColor.h"
#include "platform/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {

// Shared base of the tests here, including the two parameterised suites. SetUp runs before each
// test, so every test starts with tab 2, the defaults tab, selected.
class DefaultsTest : public PanelTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, because the next line already uses its panel.
        PanelTest::SetUp();
        panel->setSelectedTab(2);
    }
    QLineEdit *box(const QString &name) { return find<QLineEdit>(name); }
    // Sends a real click, so a box that still holds the focus is checked before the button acts. A
    // refused entry therefore keeps this from applying anything.
    void apply() { QTest::mouseClick(find(u"cmdDefApply"_s), Qt::LeftButton); }
    // Returns a reference into options and not a copy, so each call sees what the latest Apply
    // stored.
    abiImageSettingValues &stored() { return options->UserDefSettingValues(); }
    bool applyEnabled() { return find(u"cmdDefApply"_s)->isEnabled(); }
};

TEST_F(DefaultsTest, StartsCleanWithTheStoredValues)
{
    EXPECT_FALSE(panel->DefaultsAreDirty());
    EXPECT_FALSE(applyEnabled());
    EXPECT_FALSE(find(u"cmdDefCancel"_s)->isEnabled());
    EXPECT_EQ(box(u"txtDefResizeWidth_2"_s)->text(), u"640"_s);
    EXPECT_EQ(box(u"txtDefAutoCropPct"_s)->text(), u"1"_s);
    // Index and label must agree: entry 7 of the list is the table row that the label below prints
    // as 007.
    EXPECT_EQ(find<SmallCombo>(u"scbDefCompressLevel_0"_s)->ListIndex(), 7);
    EXPECT_EQ(find<SmallCombo>(u"scbDefCompressLevel_0"_s)->List(0), u"000 {L-000 : C-000}"_s);
    EXPECT_EQ(find<QLabel>(u"lblResizeSize_0"_s)->text(), u"[240w x 180h pixels]"_s);
    EXPECT_EQ(find<QLabel>(u"lblThumbNailSize_0"_s)->text(), u"[80w x 60h pixels]"_s);
    EXPECT_EQ(find<QLabel>(u"lblCompressLevel_0"_s)->text(), u"007 {L-014 : C-016}"_s);
    EXPECT_EQ(find<QLabel>(u"lblAutoCrop"_s)->text(), u"[1%]"_s);
    EXPECT_TRUE(find<PanelOption>(u"optDefCompressLevel_3"_s)->isChecked());
    // isEnabledTo looks only at the widgets below picBatchSettings_1, so the option counts as
    // disabled in its own right and not because an outer parent is disabled.
    EXPECT_FALSE(find<PanelOption>(u"optDefCompressLevel_3"_s)->isEnabledTo(find(u"picBatchSettings_1"_s)));
    // Filling the widgets while the panel is built must not look like an edit, or the host would
    // be told of a change nobody made.
    EXPECT_TRUE(host->events.isEmpty());
}

TEST_F(DefaultsTest, PresetLabelsFollowTheUnit)
{
    // Unit 5 is inches and 7 is centimetres, while the stored presets stay in pixels. At 96 pixels
    // to the inch, 240 x 180 gives 2.50 x 1.875, shown as 1.88, and a thumbnail width of 80 gives
    // 0.83.
    setUnit(5);
    panel->ReloadDefSettingsAndSettingValues();
    EXPECT_EQ(find<QLabel>(u"lblResizeSize_0"_s)->text(), u"[2.50w x 1.88h inches]"_s);
    EXPECT_EQ(box(u"txtDefThumbNailWidth_0"_s)->text(), u"0.83"_s);
    setUnit(7);
    panel->ReloadDefSettingsAndSettingValues();
    EXPECT_TRUE(find<QLabel>(u"lblResizeSize_0"_s)->text().endsWith(u"h cm.]"_s));
}

// A switch such as Mirror is not a preset, so Apply skips the SettingValuesChangedMsg question and
// goes straight to the change report and the undo state.
TEST_F(DefaultsTest, ApplyingASwitchReportsFifteenWithoutTheMessage)
{
    enable();
    clickIndicator(find(u"chkDefMirror"_s));
    EXPECT_TRUE(panel->DefaultsAreDirty());
    EXPECT_TRUE(applyEnabled());
    apply();
    EXPECT_EQ(host->events, QStringList({u"SettingChange 15"_s, u"UndoEnabled true"_s}));
    EXPECT_TRUE(options->UserDefSettings().Mirror());
    EXPECT_FALSE(panel->DefaultsAreDirty());
    EXPECT_FALSE(applyEnabled());
}

TEST_F(DefaultsTest, ApplyingAPresetAsksTheHostFirst)
{
    enable();
    // Leaving the box by clicking cmdDefApply both checks the entry and applies it, so no separate
    // apply() follows. The expected list below also fixes the order: the question to the host
    // comes before the report.
    typeAndLeave(box(u"txtDefResizeWidth_0"_s), u"300"_s, find(u"cmdDefApply"_s));
    EXPECT_EQ(host->events,
              QStringList({u"SettingValuesChangedMsg Default Batch Presets true"_s, u"SettingChange 15"_s,
                           u"UndoEnabled true"_s}));
    EXPECT_EQ(stored().ResizeWidth(0), 300.0f);
    EXPECT_EQ(find<QLabel>(u"lblResizeSize_0"_s)->text(), u"[300w x 180h pixels]"_s);

    // A host that re-executes the earlier images itself gets no report, and the tab is clean.
    host->events.clear();
    // With this off, the host's answer to the message suppresses both SettingChange and
    // UndoEnabled. The value must still be stored and the dirty state cleared, which the last
    // checks confirm.
    host->executeChanges = false;
    find<SmallCombo>(u"scbDefCompressSubSample"_s)->setListIndex(1);
    apply();
    EXPECT_EQ(host->events, QStringList({u"SettingValuesChangedMsg Default Batch Presets true"_s}));
    EXPECT_FALSE(panel->DefaultsAreDirty());
    EXPECT_EQ(options->UserDefSettings().CompressSubSample(), 1);
}

// With no batch open there is nobody to ask, so the changed preset is only remembered. The mark
// must last until an Apply with an open batch, otherwise the host would never hear that the
// presets differ.
TEST_F(DefaultsTest, ApplyingWithoutABatchStoresQuietlyAndKeepsThePresetMark)
{
    typeAndLeave(box(u"txtDefThumbNailHeight_1"_s), u"100"_s, find(u"cmdDefApply"_s));
    EXPECT_TRUE(host->events.isEmpty());
    EXPECT_EQ(stored().ThumbNailHeight(1), 100.0f);
    // Only the height was typed; the width of 120 is the preset's existing value, since the two
    // sides are stored independently.
    EXPECT_EQ(find<QLabel>(u"lblThumbNailSize_1"_s)->text(), u"[120w x 100h pixels]"_s);

    enable();
    // Crop is only a switch, so the message expected next comes from the thumbnail height applied
    // earlier and not from this click.
    clickIndicator(find(u"chkDefCrop"_s));
    apply();
    EXPECT_EQ(host->events.first(), u"SettingValuesChangedMsg Default Batch Presets true"_s)
        << "the presets changed while no batch was open";
}

TEST_F(DefaultsTest, ResetAsksAndShowsTheBuiltInValuesUnstored)
{
    // Moves one preset and one switch away from their built-in values, so that the reset further
    // down has something visible to bring back in both groups.
    typeAndLeave(box(u"txtDefResizeWidth_0"_s), u"300"_s, find(u"cmdDefApply"_s));
    clickIndicator(find(u"chkDefCompress"_s));
    apply();
    ASSERT_FALSE(options->UserDefSettings().Compress());

    boxes.answerDefaultsSilently(false);
    // The answer has to be queued before the click, because the box is answered while the click is
    // still being handled.
    boxes.queue(MsgBox::vbNo);
    QTest::mouseClick(find(u"cmdDefReset"_s), Qt::LeftButton);
    EXPECT_EQ(box(u"txtDefResizeWidth_0"_s)->text(), u"300"_s);
    EXPECT_FALSE(panel->DefaultsAreDirty());
    // Exactly one box so far, which also shows that the two Apply clicks above asked nothing.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Reset Defaults"_s);
    EXPECT_EQ(boxes.last().prompt,
              u"This will reset the defaults to their original values.\r\n\r\nAre you sure you want to continue?"_s);
    EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbExclamation);
    EXPECT_EQ(boxes.last().defaultIndex, 0) << "Yes is the default";

    boxes.queue(MsgBox::vbYes);
    QTest::mouseClick(find(u"cmdDefReset"_s), Qt::LeftButton);
    EXPECT_EQ(box(u"txtDefResizeWidth_0"_s)->text(), u"240"_s);
    EXPECT_EQ(box(u"txtDefThumbNailHeight_2"_s)->text(), u"120"_s);
    EXPECT_EQ(find<SmallCombo>(u"scbDefCompressLevel_2"_s)->ListIndex(), 21);
    EXPECT_TRUE(find<PanelCheckBox>(u"chkDefCompress"_s)->isChecked());
    // After a reset the widgets hold built-in values while options still holds the user's, so the
    // tab is dirty. Width 0 shows 240 here but remains stored as 300 until Apply.
    EXPECT_TRUE(panel->DefaultsAreDirty());
    EXPECT_EQ(stored().ResizeWidth(0), 300.0f) << "nothing stored until Apply";
    EXPECT_FALSE(options->UserDefSettings().Compress());

    // Cancel refills from the stored values, not from the built-in ones, so 300 returns and the
    // reset leaves no trace.
    QTest::mouseClick(find(u"cmdDefCancel"_s), Qt::LeftButton);
    EXPECT_EQ(box(u"txtDefResizeWidth_0"_s)->text(), u"300"_s);
    EXPECT_FALSE(applyEnabled());
}

TEST_F(DefaultsTest, APastedPercentageThatIsNoNumberKeepsTheStoredOne)
{
    // setText stands in for a paste: it involves no key presses, so the filter that drops letters
    // never sees the x. The text cannot be read as a number, and Apply keeps the stored 0.01
    // without a message.
    box(u"txtDefAutoCropPct"_s)->setText(u"1,5x"_s);
    apply();
    EXPECT_FLOAT_EQ(stored().AutoCropPct(), 0.01f);
    EXPECT_EQ(boxes.count(), 0);
    // The box shows per cent and the store holds a fraction, so 2.5 becomes 0.025.
    box(u"txtDefAutoCropPct"_s)->setText(u"2.5"_s);
    apply();
    EXPECT_FLOAT_EQ(stored().AutoCropPct(), 0.025f);
}

TEST_F(DefaultsTest, AChangedDefaultSurvivesARestart)
{
    clickIndicator(find(u"chkDefMirror"_s));
    typeAndLeave(box(u"txtDefResizeHeight_2"_s), u"500"_s, find(u"cmdDefApply"_s));
    // Builds the panel anew from the saved settings, which stands for a restart. Widgets are
    // looked up again afterwards rather than kept in pointers from before.
    makePanel();
    EXPECT_TRUE(find<PanelCheckBox>(u"chkDefMirror"_s)->isChecked());
    EXPECT_TRUE(panel->Mirror()) << "the Current Image tab starts from the defaults";
    EXPECT_EQ(box(u"txtDefResizeHeight_2"_s)->text(), u"500"_s);
    // Reads the file itself, so the test also fixes the stored form: a switch is written as the
    // word True.
    QFile ini(SettingsStore::fileName(SettingsStore::programTitle()));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(u"Mirror=True"_s)) << text.toStdString();
}

TEST_F(DefaultsTest, SaveCurrentSettingsAsDefaultsCarriesTheManualQuality)
{
    enable();
    // Gives the current image a manual quality that the defaults do not have, so finding 42 in
    // UserDefSettings later can only come from the menu command.
    panel->setCompressQIdxManual(42);
    panel->setSelectedTab(1);
    QTest::mouseClick(find(u"cmdReset"_s), Qt::LeftButton);
    auto *menu = find<QMenu>(u"mnuResetCurrents"_s);
    ASSERT_TRUE(menu->isVisible());
    const QAction *line = menu->findChild<QAction *>(u"mnuResetCurrentsOpt_1"_s);
    EXPECT_TRUE(line->isSeparator() && line->text().isEmpty()) << "a separator with a text shows as a heading";
    menu->findChild<QAction *>(u"mnuResetCurrentsOpt_2"_s)->trigger();
    // trigger() runs the action without closing the popup, so the menu is hidden by hand before
    // other buttons are clicked.
    menu->hide();
    EXPECT_EQ(options->UserDefSettings().CompressQIdxManual(), 42);
    EXPECT_TRUE(host->events.contains(u"SettingChange 15"_s));

    host->events.clear();
    menu->findChild<QAction *>(u"mnuResetCurrentsOpt_0"_s)->trigger();
    QTest::mouseClick(find(u"cmdReload"_s), Qt::LeftButton);
    QTest::mouseClick(find(u"cmdCancel"_s), Qt::LeftButton);
    QTest::mouseClick(find(u"cmdTNPreview"_s), Qt::LeftButton);
    // The menu entry and cmdReload both raise ResetDefaults and differ only in the number, 1
    // against 2; each is followed by an undo update. cmdCancel and cmdTNPreview send a single
    // event each.
    EXPECT_EQ(host->events, QStringList({u"ResetDefaults 1"_s, u"UndoEnabled true"_s, u"ResetDefaults 2"_s,
                                         u"UndoEnabled true"_s, u"UndoUnsavedChanges"_s, u"ThumbNailPreview"_s}));
}

TEST_F(DefaultsTest, TheImageButtonsDoNothingWithoutABatch)
{
    panel->setSelectedTab(1);
    auto *reload = find<QPushButton>(u"cmdReload"_s);
    // A simulated click does not reach a disabled button. Enabling it by hand lets the click
    // through, so the empty event list shows that the handler itself stops when no batch is open.
    reload->setEnabled(true);
    QTest::mouseClick(reload, Qt::LeftButton);
    find<QPushButton>(u"cmdCancel"_s)->setEnabled(true);
    QTest::mouseClick(find(u"cmdCancel"_s), Qt::LeftButton);
    EXPECT_TRUE(host->events.isEmpty());
    panel->setSelectedTab(2);
    // The two buttons on the defaults tab do not depend on a batch: once enabled, they reach the
    // host although enable() was never called.
    panel->setDefTabCtlsEnabled(true);
    QTest::mouseClick(find(u"cmdDefThumbNailOpts"_s), Qt::LeftButton);
    QTest::mouseClick(find(u"cmdEditCompFactors"_s), Qt::LeftButton);
    EXPECT_EQ(host->events, QStringList({u"ThumbNailDefaults"_s, u"EditCompFactors"_s}));
}

TEST_F(DefaultsTest, LevelLabelsAndResetButtons)
{
    auto *slider = find<PanelSlider>(u"sldDefContrastLevel"_s);
    slider->setFocus();
    // One key step to the left moves the slider from 0 to -1, and the label follows at once,
    // before Apply.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(find<QLabel>(u"lblDefContrastLevel"_s)->text(), u"-1"_s);
    EXPECT_TRUE(panel->DefaultsAreDirty());
    QTest::mouseClick(find(u"cmdDefResetContrast"_s), Qt::LeftButton);
    // Zero is written with a leading blank where a negative level has its minus sign.
    EXPECT_EQ(find<QLabel>(u"lblDefContrastLevel"_s)->text(), u" 0"_s);
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(DefaultsTest, ANewCompressionTableRefillsTheListsAndIsApplied)
{
    enable();
    // Changes one factor of row 7, so its text turns from L-014 to L-099 while C-016 stays. Level
    // 0 has row 7 selected, which is why its label must change along with the list.
    options->CompFactors().setLumFactor(7, 99);
    panel->UpdateCompFactorsInUI();
    EXPECT_EQ(find<SmallCombo>(u"scbDefCompressLevel_0"_s)->List(7), u"007 {L-099 : C-016}"_s);
    EXPECT_EQ(find<QLabel>(u"lblCompressLevel_0"_s)->text(), u"007 {L-099 : C-016}"_s);
    // A new table alters what the stored presets mean, so with a batch open it is reported like an
    // applied preset, although no one clicked Apply.
    EXPECT_EQ(host->events, QStringList({u"SettingValuesChangedMsg Default Batch Presets true"_s,
                                         u"SettingChange 15"_s, u"UndoEnabled true"_s}));
}

// The Current Image tab's manual level names the table's factors of its index; after the table
// changed it shows the new ones, also while no batch is open.
TEST_F(DefaultsTest, AChangedTableIsShownByTheManualLevel)
{
    panel->setCompressQIdxManual(7);
    options->CompFactors().setLumFactor(7, 99);
    panel->UpdateCompFactorsInUI();
    EXPECT_EQ(find<QLabel>(u"lblCompressLevel_3"_s)->text(), u"007 {L-099 : C-016}"_s);
    EXPECT_TRUE(host->events.isEmpty()) << host->events.join(u", "_s).toStdString();
}

// ---- Entries ----

struct BoundCase
{
    // Becomes part of the test's name, so it must be unique in the suite and made of letters,
    // digits and underscores.
    const char *label;
    // Unit the boxes are shown in: 3 for pixels, 5 for inches, 7 for centimetres.
    qint32 unit;
    // Object name of the box under test. A name ending in Manual belongs to the Current Image tab
    // and makes the test open a batch and switch there.
    const char *box;
    const char *typed;
    const char *message;
};

class RefusesAnEntry : public DefaultsTest, public ::testing::WithParamInterface<BoundCase>
{
};

// Runs one refused entry from start to end: the bad text is set, a click elsewhere tries to take
// the focus, and the panel must show one critical box, keep the focus and leave the text for
// correction.
TEST_P(RefusesAnEntry, WithItsMessageKeepingFocusAndStoringNothing)
{
    const BoundCase &c = GetParam();
    setUnit(c.unit);
    panel->ReloadDefSettingsAndSettingValues();
    const QString name = QString::fromLatin1(c.box);
    const bool manual = name.endsWith(u"Manual"_s);
    if (manual) {
        enable();
        panel->setSelectedTab(1);
    }
    QLineEdit *b = box(name);
    b->setFocus();
    // Set directly and not typed, because key presses would lose the letter of a case such as 12a
    // before the range check could see it.
    b->setText(QString::fromLatin1(c.typed));
    QWidget *next = manual ? find(u"cmdResizeDo"_s) : find(u"txtDefThumbNailWidth_2"_s);
    if (manual)
        next->setEnabled(true);
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QString::fromLatin1(c.message));
    EXPECT_EQ(boxes.last().title, u"Image Settings"_s);
    EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbCritical);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(b->text(), QString::fromLatin1(c.typed));
    EXPECT_FALSE(host->events.contains(u"SettingChange 3"_s));

    // Cancel does not check, and brings the stored values back.
    QTest::mouseClick(find(u"cmdDefCancel"_s), Qt::LeftButton);
    panel->setSelectedTab(2);
    apply();
    EXPECT_EQ(stored().ResizeWidth(0), 240.0f);
    EXPECT_EQ(stored().ThumbNailWidth(1), 120.0f);
}

// The limits are 24 to 2133 pixels for images and 24 to 384 for thumbnails, converted to the
// current unit for the message. At 96 pixels to the inch, 384 is 4.00 inches, so 4.01 is too much,
// and 2133 is shown as 22.22. The entry is compared before rounding: 2133.4 is refused although it
// would round to 2133.
INSTANTIATE_TEST_SUITE_P(Bounds, RefusesAnEntry, ::testing::Values(
    BoundCase{"ResizeBelowInPixels", 3, "txtDefResizeWidth_0", "23", "Please enter a number between 24 and 2133 pixels."},
    BoundCase{"ResizeJustAboveInPixels", 3, "txtDefResizeWidth_0", "2133.4",
              "Please enter a number between 24 and 2133 pixels."},
    BoundCase{"StoredPresetOfZero", 3, "txtDefResizeHeight_0", "0", "Please enter a number between 24 and 2133 pixels."},
    BoundCase{"ThumbNailAboveInPixels", 3, "txtDefThumbNailWidth_1", "385",
              "Please enter a number between 24 and 384 pixels."},
    BoundCase{"ThumbNailAboveInInches", 5, "txtDefThumbNailWidth_1", "4.01",
              "Please enter a number between 0.25 and 4.00 inches."},
    // 360 twips are 0.635 cm, which single precision holds as a little less.
    BoundCase{"ThumbNailAboveInCentimetres", 7, "txtDefThumbNailHeight_0", "11",
              "Please enter a number between 0.63 and 10.16 cm.."},
    BoundCase{"ManualWidthInInches", 5, "txtResizeWidthManual", "0.1",
              "Please enter a number between 0.25 and 22.22 inches."},
    BoundCase{"ManualHeightNotANumber", 3, "txtResizeHeightManual", "12a", "Please enter a numeric value."},
    BoundCase{"EmptyBox", 3, "txtDefResizeWidth_1", "", "Please enter a numeric value."},
    BoundCase{"PercentageAbove", 3, "txtDefAutoCropPct", "99.5", "Please enter a number between 0.000 and 99.000 ."}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DefaultsTest, ARefusedEntryKeepsTheTabAndApplyFromActing)
{
    enable();
    QLineEdit *b = box(u"txtDefResizeWidth_2"_s);
    b->setFocus();
    b->setText(u"9999"_s);
    auto *tabs = find<QTabBar>(u"tbsBatchSettings"_s);
    // The tab strip counts from 0 while setSelectedTab counts from 1, so rectangle 0 is the
    // Current Image tab and the defaults tab is index 1.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(tabs->currentIndex(), 1) << "the tab strip checks the entry first";
    EXPECT_EQ(boxes.count(), 1);
    QTest::mouseClick(find(u"cmdDefApply"_s), Qt::LeftButton);
    // The refused box kept the focus after the tab click, so the click on Apply checks it again
    // and raises a second message.
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_TRUE(host->events.isEmpty()) << "Apply did nothing";
    EXPECT_EQ(stored().ResizeWidth(2), 640.0f);
    EXPECT_TRUE(b->hasFocus());

    // An empty part of an option frame takes the focus like any control that checks.
    b->setText(u"700"_s);
    QTest::mouseClick(find(u"fraDefOptButtons_1"_s), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_FALSE(b->hasFocus());
}

TEST_F(DefaultsTest, TheTitleBarLooksActiveWhileTheFocusIsInThePanel)
{
    // Gives the focus a place outside the panel but inside the host window. The host is its parent
    // and deletes it.
    auto *other = new QLineEdit(host.get());
    other->show();
    other->setFocus();
    QCoreApplication::processEvents();
    // The property holds a system colour code, with the high bit set, and not a resolved RGB
    // value.
    EXPECT_EQ(find(u"picTBar"_s)->property("BackColor").toUInt(), quint32(0x80000003)) << "inactive title colour";
    find(u"chkDefCrop"_s)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(find(u"picTBar"_s)->property("BackColor").toUInt(), quint32(0x80000002)) << "active title colour";
}

TEST_F(DefaultsTest, AcceptedEntriesAreStoredInPixelsAndShownAgain)
{
    setUnit(5);
    panel->ReloadDefSettingsAndSettingValues();
    // Each entry is left for the box that is typed into next, so every focus change runs one
    // check. 2.51 inches times 96 is 240.96 pixels, stored unrounded; that is why the pixel view
    // at the end shows 241.
    typeAndLeave(box(u"txtDefResizeWidth_0"_s), u"2.51"_s, box(u"txtDefResizeWidth_1"_s));
    typeAndLeave(box(u"txtDefResizeWidth_1"_s), u"5"_s, box(u"txtDefAutoCropPct"_s));
    // 99 is the upper limit itself and must be accepted; the refused case in the table above is
    // 99.5.
    typeAndLeave(box(u"txtDefAutoCropPct"_s), u"99"_s, find(u"cmdDefApply"_s));
    EXPECT_EQ(boxes.count(), 0) << boxes.prompts().join(u" | "_s).toStdString();
    EXPECT_EQ(box(u"txtDefResizeWidth_0"_s)->text(), u"2.51"_s);
    EXPECT_EQ(box(u"txtDefResizeWidth_1"_s)->text(), u"5.00"_s);
    EXPECT_NEAR(stored().ResizeWidth(0), 240.96f, 0.001f);
    EXPECT_FLOAT_EQ(stored().AutoCropPct(), 0.99f);
    setUnit(3);
    panel->ReloadDefSettingsAndSettingValues();
    EXPECT_EQ(box(u"txtDefResizeWidth_0"_s)->text(), u"241"_s);
}

TEST_F(DefaultsTest, BoxesDropLettersAndMinusWithABeep)
{
    QLineEdit *pct = box(u"txtDefAutoCropPct"_s);
    pct->setFocus();
    pct->selectAll();
    // Of the six keys, the letter and the minus are dropped with one beep each. Comma and point
    // both pass, so the filter judges single characters and leaves the check of the whole number
    // to later.
    QTest::keyClicks(pct, u"1a-,5."_s);
    EXPECT_EQ(pct->text(), u"1,5."_s);
    EXPECT_EQ(beeps, 2);
}

// ---- Help and colours ----

TEST_F(DefaultsTest, F1ShowsTheTabsTopic)
{
    QWidget *crop = find(u"chkDefCrop"_s);
    crop->setFocus();
    // The key goes to a check box, yet the topic is that of the tab: 3901 for the defaults and
    // 3900 for the current image.
    QTest::keyClick(crop, Qt::Key_F1);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help.last().contextId, 3901);
    EXPECT_EQ(help.last().command, HelpService::HelpContext);
    EXPECT_EQ(help.last().helpFile, modSubMain::HelpFilePath());
    panel->setSelectedTab(1);
    QWidget *mirror = find(u"chkMirror"_s);
    mirror->setFocus();
    QTest::keyClick(mirror, Qt::Key_F1);
    EXPECT_EQ(help.last().contextId, 3900);
}

struct WhatsThisCase
{
    // Serves as both the widget's object name and the test's name, so a control can be listed only
    // once.
    const char *control;
    // Expected HelpContextID property, the number behind F1.
    int context;
    // Expected number of the popup text, which is separate from the F1 topic.
    int whatsThis;
};

class CarriesItsHelpNumbers : public DefaultsTest, public ::testing::WithParamInterface<WhatsThisCase>
{
};

TEST_P(CarriesItsHelpNumbers, AndWhatsThisReachesTheHelpService)
{
    const WhatsThisCase &c = GetParam();
    QWidget *w = find(QString::fromLatin1(c.control));
    EXPECT_EQ(w->property("HelpContextID").toInt(), c.context);
    // Carries the same point in widget and in screen coordinates. sendEvent delivers it before
    // returning, so the event can live on the stack.
    QHelpEvent e(QEvent::WhatsThis, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &e);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help.last().command, HelpService::WhatsThis);
    EXPECT_EQ(help.last().contextId, c.whatsThis);
    // The part after the double colon names a text file inside the help file, the usual HTML Help
    // form for popup topics.
    EXPECT_EQ(help.last().helpFile, modSubMain::HelpFilePath() + u"::/batchsetswhatsthishelp.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Controls, CarriesItsHelpNumbers, ::testing::Values(
    WhatsThisCase{"cmdCancel", 3900, 11000},
    WhatsThisCase{"chkCrop", 3900, 11006},
    WhatsThisCase{"lblResizeW", 1003, 11019},
    WhatsThisCase{"lblCompressLevel_3", 1003, 11029},
    WhatsThisCase{"sldColorLevel_2", 3900, 11054},
    WhatsThisCase{"cmdResetColor_2", 3900, 11057},
    WhatsThisCase{"cmdDefThumbNailOpts", 3901, 11104},
    WhatsThisCase{"lblDefPct", 3901, 11108},
    WhatsThisCase{"optDefCompressLevel_0", 3901, 11127},
    WhatsThisCase{"txtDefThumbNailHeight_2", 3901, 11145},
    WhatsThisCase{"cmdDefColorReset_2", 3901, 11163}),
    [](const auto &info) { return std::string(info.param.control); });

TEST_F(DefaultsTest, TheTitleBarsHelpButtonLendsTheListsTheirNumbersDuringTheEvent)
{
    auto *list = find<SmallCombo>(u"scbDefCompressLevel_1"_s);
    bool flagDuring = false;
    qint32 idDuring = 0;
    // Runs while the host handles the event, the only time the lists carry their help flag, so the
    // state is copied out here and compared afterwards. The captured locals must outlive every
    // call, so it may only fire within this test.
    host->onWhatsThis = [&] {
        flagDuring = list->bWhatsThisHelp();
        idDuring = list->property("WhatsThisHelpID").toInt();
    };
    auto *bar = find(u"picTBar"_s);
    // The help button sits left of the close button.
    const QPoint helpButton(bar->width() - 8 - bar->height(), bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, helpButton);
    EXPECT_EQ(host->events, QStringList({u"WhatsThisMode"_s}));
    EXPECT_TRUE(flagDuring);
    EXPECT_EQ(idDuring, 11134);
    // The flag must be withdrawn once the event is over.
    EXPECT_FALSE(list->bWhatsThisHelp());
    EXPECT_EQ(find<QMenu>(u"mnuJpgCompScrollAction"_s)->property("HelpContextID").toInt(), 3902);
    EXPECT_EQ(find<QMenu>(u"mnuResetCurrents"_s)->property("HelpContextID").toInt(), 1003);
}

TEST_F(DefaultsTest, AClickInWhatsThisModeShowsTheControlsTopic)
{
    // In this mode Qt turns the next click into a help request and then leaves the mode, so the
    // check box must not toggle.
    QWhatsThis::enterWhatsThisMode();
    clickIndicator(find(u"chkDefMirror"_s));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help.last().contextId, 11150);
    EXPECT_FALSE(find<PanelCheckBox>(u"chkDefMirror"_s)->isChecked()) << "the click only asks for help";
}

TEST_F(DefaultsTest, ColourCodesMarkSettingsAndPresets)
{
    // Colour 0 marks settings and colour 1 marks presets. One is a plain RGB value and the other a
    // system colour, so both kinds of conversion are covered.
    options->Preferences()->setUIColors(0, qint32(OleColor::rgb(200, 0, 0)));
    options->Preferences()->setUIColors(1, qint32(OleColor::vbHighlight));
    panel->SetUIColorCodes();
    auto colour = [this](const char *name) { 
        // Asks for the Active group explicitly, so the result does not depend on whether the
        // window is active or the control is enabled.
        return find(QString::fromLatin1(name))->palette().color(QPalette::Active, QPalette::WindowText);
    };
    EXPECT_EQ(colour("lblCompressLevel_3"), QColor(200, 0, 0)) << "the Manual label shows a setting";
    EXPECT_EQ(colour("lblCompressLevel_0"), QApplication::palette().color(QPalette::Highlight))
        << "a system colour follows the palette";
    EXPECT_EQ(colour("chkDefMirror"), QColor(200, 0, 0));
    // The list keeps the system colour code as given, while the label above had to resolve it to a
    // palette colour.
    EXPECT_EQ(find<SmallCombo>(u"scbDefCompressLevel_2"_s)->ForeColor(), quint32(OleColor::vbHighlight));
    EXPECT_EQ(find<SmallCombo>(u"scbDefCompressSubSample"_s)->ForeColor(), OleColor::rgb(200, 0, 0));
}

} // namespace
