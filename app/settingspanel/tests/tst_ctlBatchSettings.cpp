/*
 * Drives the real panel with mouse, key and wheel events and compares what it reports, shows and
 * stores. The tests cover which control reports which ID, enabling and loading, the sliders' two
 * reporting modes, the manual size boxes, and layout and hiding. Most follow one pattern: set a
 * starting state through the quiet setters, clear the recorded events, act, then check events and
 * values. SliderTest adds helpers that build raw input, since drag steps and auto-repeat have to
 * be controlled one event at a time.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "app/model/clsImageSettings.h"
#include "app/settingspanel/PanelControls.h"
#include "app/settingspanel/tests/PanelFixture.h"
#include "miscctls/SmallCombo.h"
#include "miscctls/ToggleButton.h"

using namespace Qt::StringLiterals;

namespace {

// A pattern for arg(): changed.arg(5) gives the line RecordingHost logs for ID 5.
const QString changed = u"SettingChange %1"_s;

// ---- What each control reports ----

struct ReportCase
{
    const char *label;
    const char *control;
    int id;
};

// Combines the fixture with a parameter, so each case gets its own new panel and no click affects
// the next.
class ReportsItsSettingID : public PanelTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(ReportsItsSettingID, OnALeftClick)
{
    const ReportCase &c = GetParam();
    enable();
    clickIndicator(find(QString::fromLatin1(c.control)));
    // The whole list is compared, so an extra report or a different order fails as well.
    EXPECT_EQ(host->events, QStringList({changed.arg(c.id), u"UndoEnabled true"_s}));
    ASSERT_EQ(host->reported.size(), 1);
    EXPECT_EQ(host->reported[0], static_cast<abiImageSettings *>(panel)) << "the panel reports itself";
}

// The options chosen are not the selected ones of the built-in defaults.
INSTANTIATE_TEST_SUITE_P(Controls, ReportsItsSettingID, ::testing::Values(
    ReportCase{"Crop", "chkCrop", 2},
    ReportCase{"CropType", "optCropType_0", 2},
    ReportCase{"Resize", "chkResize", 3},
    ReportCase{"ResizeSize", "optResizeSize_1", 3},
    ReportCase{"ThumbNail", "chkThumbNail", 4},
    ReportCase{"ThumbNailSize", "optThumbNailSize_0", 4},
    ReportCase{"Compress", "chkCompress", 5},
    ReportCase{"CompressLevel", "optCompressLevel_0", 5},
    ReportCase{"Mirror", "chkMirror", 6},
    ReportCase{"Rotate", "chkRotate", 7},
    ReportCase{"RotateAngle", "optRotateSelAngle_2", 7},
    ReportCase{"Progressive", "chkProgressive", 9},
    ReportCase{"Brightness", "chkBrightness", 10},
    ReportCase{"Contrast", "chkContrast", 11},
    ReportCase{"Color", "chkColor", 12}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(PanelTest, ReportsNothingForOtherButtonsTheKeyboardOrWhileDisabled)
{
    // makePanel leaves the panel without enabled settings, so this click shows that toggling and
    // reporting are separate.
    clickIndicator(find(u"chkMirror"_s));
    EXPECT_TRUE(panel->Mirror()) << "the box still toggles";
    EXPECT_TRUE(host->events.isEmpty()) << "no current image";

    enable();
    clickIndicator(find(u"chkMirror"_s), Qt::RightButton);
    auto *rotate = find(u"chkRotate"_s);
    rotate->setFocus();
    // Space ticks the box through the keyboard; the tick counts, but a report needs a left click.
    QTest::keyClick(rotate, Qt::Key_Space);
    EXPECT_TRUE(panel->Rotate());
    EXPECT_TRUE(host->events.isEmpty());
}

TEST_F(PanelTest, ProgressiveTicksCompressionAndTheListReportsCompression)
{
    enable();
    // Cleared through the quiet setter, so the tick found afterwards can come only from the click
    // on Progressive.
    panel->setCompress(false);
    clickIndicator(find(u"chkProgressive"_s));
    EXPECT_TRUE(panel->Compress());

    host->events.clear();
    panel->setCompress(false);
    // Goes to the combo directly and not through setCompressSubSample, so the panel handles it as
    // a choice made by the user.
    find<SmallCombo>(u"scbCompressSubSample"_s)->setListIndex(2);
    EXPECT_EQ(host->events.first(), changed.arg(5));
    EXPECT_TRUE(panel->Compress());
    EXPECT_EQ(panel->CompressSubSample(), 2);
}

TEST_F(PanelTest, TheSelectedOptionReportsOnlyToSwitchItsGroupOn)
{
    enable();
    // Selects option 1 first, so the click lands on an option that is already selected and can
    // matter only by switching compression on.
    panel->setCompressSelLevel(1);
    panel->setCompress(false);
    clickIndicator(find(u"optCompressLevel_1"_s));
    EXPECT_EQ(host->events, QStringList({changed.arg(5), u"UndoEnabled true"_s}));
    EXPECT_TRUE(panel->Compress());

    host->events.clear();
    clickIndicator(find(u"optCompressLevel_1"_s));
    EXPECT_TRUE(host->events.isEmpty()) << "compression already on";

    // Rotation differs from compression: with its switch off, clicking the angle already selected
    // still raises nothing.
    panel->setRotate(false);
    clickIndicator(find(u"optRotateSelAngle_0"_s));
    EXPECT_TRUE(host->events.isEmpty()) << "the selected angle does nothing";
}

// ---- Peeks ----

TEST_F(PanelTest, PeekButtonsReportPressAndReleaseOfTheLeftButton)
{
    enable();
    auto *peek = find<ToggleButton>(u"tglPeekWithoutCompression"_s);
    QTest::mousePress(peek, Qt::LeftButton);
    EXPECT_EQ(host->events, QStringList({u"Peek 1 true"_s}));
    EXPECT_TRUE(peek->Value());
    QTest::mouseRelease(peek, Qt::LeftButton);
    EXPECT_EQ(host->events, QStringList({u"Peek 1 true"_s, u"Peek 1 false"_s}));
    EXPECT_FALSE(peek->Value());
    // Letting go moves the focus from the button to the compression slider.
    EXPECT_TRUE(find(u"sldCompressQIdxManual"_s)->hasFocus());

    host->events.clear();
    auto *colour = find<ToggleButton>(u"tglPeekWithOutColorAdj"_s);
    // A right click gives neither press nor release, so the pair that follows belongs to the left
    // click alone.
    QTest::mouseClick(colour, Qt::RightButton);
    EXPECT_TRUE(host->events.isEmpty());
    QTest::mouseClick(colour, Qt::LeftButton);
    EXPECT_EQ(host->events, QStringList({u"Peek 0 true"_s, u"Peek 0 false"_s}));
}

TEST_F(PanelTest, ThePeeksFollowSettingsEnabledAndTheEngineOnlyWhileEnabled)
{
    auto *peek = find<ToggleButton>(u"tglPeekWithoutCompression"_s);
    panel->setSettingsEnabled(false);
    // Enabling the settings afterwards switches the peeks on; the earlier refused request leaves
    // no lasting block.
    panel->setPeekEnabled(true);
    EXPECT_FALSE(peek->isEnabled()) << "the engine cannot enable them without a batch";
    panel->setSettingsEnabled(true);
    EXPECT_TRUE(peek->isEnabled());
    panel->setPeekEnabled(false);
    EXPECT_FALSE(peek->isEnabled());
}

// ---- Enabling and loading ----

TEST_F(PanelTest, SettingsEnabledDrivesUndoAndTheImageButtons)
{
    // Called directly instead of through enable(), which would clear the UndoEnabled event being
    // checked.
    panel->setSettingsEnabled(true);
    EXPECT_EQ(host->events, QStringList({u"UndoEnabled true"_s}));
    EXPECT_TRUE(panel->EnableApplyAndCancel());
    for (const char *name : {"cmdReload", "cmdReset", "cmdTNPreview"})
        EXPECT_TRUE(find(QString::fromLatin1(name))->isEnabled()) << name;
    host->events.clear();
    panel->setSettingsEnabled(false);
    EXPECT_EQ(host->events, QStringList({u"UndoEnabled false"_s}));
    EXPECT_FALSE(find(u"cmdReload"_s)->isEnabled());
    EXPECT_FALSE(panel->SettingsEnabled());

    panel->setEnableApplyAndCancelDef(true);
    panel->setDefTabCtlsEnabled(true);
    auto *apply = find(u"cmdDefApply"_s);
    // isEnabledTo asks for the button's state relative to its parent. With the first tab selected
    // the other page is disabled, so isEnabled would be false whatever the button's own state.
    EXPECT_TRUE(apply->isEnabledTo(apply->parentWidget())) << "True leaves Apply as it was";
    // The two directions are not symmetric: true leaves Apply alone, while false disables all five
    // buttons.
    panel->setDefTabCtlsEnabled(false);
    for (const char *name : {"cmdDefApply", "cmdDefCancel", "cmdDefReset", "cmdEditCompFactors", "cmdDefThumbNailOpts"})
        EXPECT_FALSE(find(QString::fromLatin1(name))->isEnabledTo(find(QString::fromLatin1(name))->parentWidget()))
            << name;
}

TEST_F(PanelTest, SettingsForNewImageLoadsQuietlyAndDisablesUndo)
{
    // Starts from an enabled panel, so that UndoEnabled false is a real change brought by the new
    // image.
    enable();
    clsImageSettings image;
    image.setCrop(true);
    image.setCompressSelLevel(2);
    image.setBrightnessLevel(-5);
    image.setResizeWidthManual(640);
    panel->SettingsForNewImage(image);
    EXPECT_EQ(host->events, QStringList({u"UndoEnabled false"_s}));
    EXPECT_TRUE(panel->Crop());
    EXPECT_EQ(panel->CompressSelLevel(), 2);
    EXPECT_EQ(panel->BrightnessLevel(), -5);
    // A negative level has its sign in front; zero and positive levels have a space there, as in "
    // 5" and " 0".
    EXPECT_EQ(find<QLabel>(u"lblBrightnessLevel"_s)->text(), u"-5"_s);
    EXPECT_EQ(find<QLineEdit>(u"txtResizeWidthManual"_s)->text(), u"640"_s);
}

TEST_F(PanelTest, EqualsAndTheSettersRaiseNothing)
{
    enable();
    clsImageSettings image;
    // 5 lies outside the crop group and 150 outside the slider's range. The valid settings among
    // them show that one refusal does not stop the load.
    image.setCropType(5);
    image.setMirror(true);
    image.setBrightnessLevel(150);
    image.setCompressQIdxManual(5);
    image.setThumbNailCompIdx(9);
    // The values before loading are kept, because a refused setting must leave exactly these in
    // place.
    const qint16 cropType = panel->CropType();
    const qint16 brightness = panel->BrightnessLevel();
    panel->Equals(image);
    EXPECT_EQ(panel->CropType(), cropType) << "an index outside the group is ignored";
    EXPECT_TRUE(panel->Mirror()) << "the rest still loads";
    EXPECT_EQ(panel->BrightnessLevel(), brightness) << "the slider refuses 150";
    EXPECT_EQ(find<QLabel>(u"lblBrightnessLevel"_s)->text(), u" 150"_s) << "the label is set before the slider";
    // The label starts with the index padded to three digits, so 5 reads 005.
    EXPECT_EQ(find<QLabel>(u"lblCompressLevel_3"_s)->text(), u"005 {L-010 : C-012}"_s);
    EXPECT_EQ(panel->ThumbNailCompIdx(), 9);

    panel->setCompressSelLevel(2);
    panel->setBrightnessLevel(30);
    panel->setCompressSubSample(7);
    panel->setResizeWidthManual(640);
    // The setter has no effect on the panel: IsDefault still reads false below.
    panel->setIsDefault(true);
    EXPECT_EQ(panel->CompressSelLevel(), 2);
    EXPECT_EQ(panel->BrightnessLevel(), 30);
    EXPECT_EQ(find<QLabel>(u"lblBrightnessLevel"_s)->text(), u" 150"_s) << "a setter leaves the label";
    EXPECT_EQ(panel->CompressSubSample(), 0) << "index 7 keeps the entry";
    EXPECT_FALSE(panel->IsDefault());
    EXPECT_TRUE(host->events.isEmpty()) << host->events.join(u", "_s).toStdString();
    // The width was set quietly, so Do stays off. UomChange, which does not suppress, switches it
    // on.
    EXPECT_FALSE(find(u"cmdResizeDo"_s)->isEnabled());
}

// ---- Sliders ----

class SliderTest : public PanelTest
{
protected:
    PanelSlider *slider(const char *name) { return find<PanelSlider>(QString::fromLatin1(name)); }
    // Starts in the middle of the slider and sends one move for each entry, each relative to the
    // last. {10, 10, 10} makes three moves and ends 30 pixels to the right.
    void drag(PanelSlider *s, std::initializer_list<int> dx)
    {
        const QPoint start(s->width() / 2, s->height() / 2);
        sendMouse(s, QEvent::MouseButtonPress, start, Qt::LeftButton);
        QPoint p = start;
        for (int d : dx) {
            p += QPoint(d, 0);
            sendMouse(s, QEvent::MouseMove, p, Qt::LeftButton);
        }
        sendMouse(s, QEvent::MouseButtonRelease, p, Qt::LeftButton);
    }
    // Imitates a held key: one real press, then a release and press marked as auto-repeat for each
    // repeat, then the real release. With repeats = 4 the slider gets five presses; with 0 it is a
    // single tap.
    void holdKey(PanelSlider *s, Qt::Key key, int repeats)
    {
        s->setFocus();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(s, &down);
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(s, &up);
            QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(s, &again);
        }
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(s, &up);
    }
    // 120 is the angle of one wheel notch in Qt; a negative steps value turns the wheel the other
    // way.
    void wheel(PanelSlider *s, int steps)
    {
        QWheelEvent e(QPointF(s->width() / 2, s->height() / 2), QPointF(s->mapToGlobal(QPoint())), QPoint(),
                      QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &e);
    }
    // Writes both preferences and has the panel apply them. 0 reports while scrolling, 1 after
    // scrolling.
    void setModes(int colour, int compress)
    {
        options->Preferences()->setScrollActionColor(qint16(colour));
        options->Preferences()->setScrollActionCompress(qint16(compress));
        panel->SetScrollAction();
    }
    // Counts brightness reports only, whose ID is 10.
    int reports() const { return int(host->events.count(u"SettingChange 10"_s)); }
};

TEST_F(SliderTest, WhileScrollingADragReportsEveryStepWithTheValueShown)
{
    // The mode is set before enable(), which clears the events, so nothing from the set-up is
    // counted.
    setModes(0, 0);
    enable();
    drag(slider("sldBrightnessLevel"), {10, 10, 10});
    EXPECT_EQ(reports(), 3);
    // Stops the test here if the count is wrong, before the list is indexed.
    ASSERT_EQ(host->brightnessAtReport.size(), 3);
    EXPECT_LT(host->brightnessAtReport[0], host->brightnessAtReport[2]);
    // The last report must already carry the final value: a report sent before the slider moved
    // would be one step behind.
    EXPECT_EQ(host->brightnessAtReport.last(), panel->BrightnessLevel());
    EXPECT_EQ(find<QLabel>(u"lblBrightnessLevel"_s)->text(), u" "_s + QString::number(panel->BrightnessLevel()));
    EXPECT_TRUE(panel->Brightness());
}

TEST_F(SliderTest, AfterScrollingADragReportsOnceWhenLetGo)
{
    setModes(1, 1);
    enable();
    // The same three moves as in the test above; now they stay silent and the release sends the
    // single report.
    drag(slider("sldBrightnessLevel"), {10, 10, 10});
    EXPECT_EQ(reports(), 1);
    EXPECT_GT(panel->BrightnessLevel(), 0);
    EXPECT_EQ(host->brightnessAtReport, QList<qint16>({panel->BrightnessLevel()}));
}

TEST_F(SliderTest, WhileScrollingAHeldKeyReportsOnceOnItsRealRelease)
{
    setModes(0, 0);
    enable();
    // Five presses of one step each take the level from 0 to 5. The auto-repeat releases must not
    // report, so one report remains even in the mode where a drag reports each step.
    holdKey(slider("sldContrastLevel"), Qt::Key_Right, 4);
    EXPECT_EQ(panel->ContrastLevel(), 5);
    EXPECT_EQ(host->events.count(changed.arg(11)), 1);
    EXPECT_EQ(find<QLabel>(u"lblContrastLevel"_s)->text(), u" 5"_s);

    host->events.clear();
    holdKey(slider("sldCompressQIdxManual"), Qt::Key_Up, 2);
    EXPECT_EQ(host->events.count(changed.arg(5)), 1);
    EXPECT_EQ(panel->CompressSelLevel(), 3) << "Manual is selected";
}

// The wheel step goes back to the index the image has (loaded or applied last), never to an older
// one: the panel would show, and its next report of compression carry, an index nobody chose.
TEST_F(SliderTest, AfterScrollingTheWheelIsTakenBackToTheImagesIndex)
{
    setModes(1, 1);
    enable();
    // The setter also records 40 as the index the image has, which is what the wheel goes back to.
    panel->setCompressQIdxManual(40);
    wheel(slider("sldCompressQIdxManual"), 1);
    EXPECT_EQ(panel->CompressQIdxManual(), 40) << "back to the index the image has";
    EXPECT_EQ(find<QLabel>(u"lblCompressLevel_3"_s)->text(), u"40"_s);
    EXPECT_TRUE(host->events.isEmpty());

    // A single tap moves 40 to 41 and reports it. That makes 41 the applied index, so the three
    // notches that follow end at 41 and not at 40.
    holdKey(slider("sldCompressQIdxManual"), Qt::Key_Up, 0);
    EXPECT_EQ(panel->CompressQIdxManual(), 41) << "a key is not taken back";
    EXPECT_EQ(host->events.count(changed.arg(5)), 1);
    wheel(slider("sldCompressQIdxManual"), 3);
    EXPECT_EQ(panel->CompressQIdxManual(), 41);

    // The next image brings its own index.
    clsImageSettings next;
    next.setCompressQIdxManual(12);
    // Loading goes through a different path from the setter and must replace the remembered 41
    // with 12 as well.
    panel->SettingsForNewImage(next);
    wheel(slider("sldCompressQIdxManual"), -2);
    EXPECT_EQ(panel->CompressQIdxManual(), 12);
    host->events.clear();
    // The sub-sample list reports the compression settings as a whole, so a stale slider index
    // would travel with it.
    find<SmallCombo>(u"scbCompressSubSample"_s)->setListIndex(2);
    ASSERT_EQ(host->events.count(changed.arg(5)), 1);
    EXPECT_EQ(host->reported.last()->CompressQIdxManual(), 12) << "the report carries the image's index";
}

// While scrolling, a wheel step is reported like a drag step, so slider, label and image agree.
TEST_F(SliderTest, WhileScrollingTheWheelIsReported)
{
    setModes(0, 0);
    enable();
    wheel(slider("sldBrightnessLevel"), 2);
    // At least one, because how far a notch moves the slider, and in how many steps, is not fixed
    // here.
    ASSERT_GE(reports(), 1);
    EXPECT_NE(panel->BrightnessLevel(), 0);
    EXPECT_EQ(host->brightnessAtReport.last(), panel->BrightnessLevel());
    EXPECT_EQ(find<QLabel>(u"lblBrightnessLevel"_s)->text(), u" "_s + QString::number(panel->BrightnessLevel()));
    EXPECT_TRUE(panel->Brightness());

    host->events.clear();
    panel->setCompressQIdxManual(40);
    wheel(slider("sldCompressQIdxManual"), 1);
    ASSERT_GE(host->events.count(changed.arg(5)), 1);
    EXPECT_NE(panel->CompressQIdxManual(), 40);
    EXPECT_EQ(panel->CompressSelLevel(), 3) << "Manual is selected";
    // Compares the padded index only: 41 would have to appear as 041 at the start of the label.
    EXPECT_EQ(find<QLabel>(u"lblCompressLevel_3"_s)->text().left(3),
              QString::number(panel->CompressQIdxManual()).rightJustified(3, u'0'));
}

TEST_F(SliderTest, TheWheelOnALevelSliderReportsEachSettledStepAfterScrolling)
{
    setModes(1, 1);
    enable();
    // Unlike the compression slider in the same mode, a level slider keeps the wheel's step and
    // reports it.
    wheel(slider("sldBrightnessLevel"), 2);
    EXPECT_GE(reports(), 1);
    EXPECT_EQ(host->brightnessAtReport.last(), panel->BrightnessLevel());
    EXPECT_NE(panel->BrightnessLevel(), 0);
}

TEST_F(SliderTest, ResetButtonsReportTwiceAwayFromZeroAndOnceAtZero)
{
    setModes(1, 1);
    enable();
    // Set quietly, so both reports counted below come from the reset button.
    panel->setBrightnessLevel(40);
    QTest::mouseClick(find(u"cmdResetBrightness"_s), Qt::LeftButton);
    EXPECT_EQ(reports(), 2);
    EXPECT_EQ(panel->BrightnessLevel(), 0);
    // Resetting the level also unticks its switch, as a level of 0 changes nothing.
    EXPECT_FALSE(panel->Brightness());
    EXPECT_EQ(find<QLabel>(u"lblBrightnessLevel"_s)->text(), u" 0"_s);

    host->events.clear();
    // The slider already stands at 0 and does not move, which leaves one report.
    QTest::mouseClick(find(u"cmdResetBrightness"_s), Qt::LeftButton);
    EXPECT_EQ(reports(), 1);

    // The three colour sliders share one switch. With red at 20 and green at 10, resetting red
    // leaves it on; it goes off once green is 0 too, blue having stayed at 0.
    panel->setColor(true);
    panel->setColorRedLevel(20);
    panel->setColorGreenLevel(10);
    QTest::mouseClick(find(u"cmdResetColor_0"_s), Qt::LeftButton);
    EXPECT_TRUE(panel->Color()) << "green still stands at 10";
    QTest::mouseClick(find(u"cmdResetColor_1"_s), Qt::LeftButton);
    EXPECT_FALSE(panel->Color());
}

TEST_F(SliderTest, TheRightButtonChoosesTheScrollModeOnCurrentImageSlidersOnly)
{
    setModes(0, 0);
    auto *menu = find<QMenu>(u"mnuAdjBCCScrollAction"_s);
    // Sliders for the stored defaults have no scroll mode, so no menu opens there.
    QTest::mouseClick(find(u"sldDefBrightnessLevel"_s), Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
    // A press without a release: the menu opens on the press, and a release could go to the open
    // menu.
    QTest::mousePress(find(u"sldColorLevel_1"_s), Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    QAction *after = menu->findChild<QAction *>(u"mnuAdjBCCScrollActionOpt_1"_s);
    EXPECT_TRUE(menu->findChild<QAction *>(u"mnuAdjBCCScrollActionOpt_0"_s)->isChecked());
    // Choosing the entry moves the mark, stores 1 in the preferences and switches off the slider's
    // tracking.
    after->trigger();
    menu->hide();
    EXPECT_TRUE(after->isChecked());
    EXPECT_EQ(options->Preferences()->ScrollActionColor(), 1);
    EXPECT_FALSE(find<PanelSlider>(u"sldColorLevel_1"_s)->hasTracking());

    // 4 matches no menu entry. The mark stays on entry 0, and the stored 4 is not overwritten.
    options->Preferences()->setScrollActionCompress(4);
    panel->SetScrollAction();
    EXPECT_TRUE(find<QMenu>(u"mnuJpgCompScrollAction"_s)->findChild<QAction *>(u"mnuJpgCompScrollActionOpt_0"_s)
                    ->isChecked())
        << "an unknown choice keeps the mark";
    EXPECT_EQ(options->Preferences()->ScrollActionCompress(), 4);
}

// ---- Manual size ----

TEST_F(PanelTest, ManualWidthKeepsTheDisplayedPicturesAspect)
{
    // Stands in for the displayed picture and supplies its 4:3 ratio: a width of 800 gives 800 x
    // 1200 / 1600 = 600.
    panel->setPictureSizeSource([] { return QSize(1600, 1200); });
    enable();
    auto *w = find<QLineEdit>(u"txtResizeWidthManual"_s);
    auto *h = find<QLineEdit>(u"txtResizeHeightManual"_s);
    auto *doIt = find<QPushButton>(u"cmdResizeDo"_s);
    // The height is worked out when the width box loses the focus, here to the height box itself.
    typeAndLeave(w, u"800"_s, h);
    EXPECT_EQ(h->text(), u"600"_s);
    EXPECT_TRUE(doIt->isEnabled());
    EXPECT_EQ(host->events.count(changed.arg(3)), 0) << "only Do reports";
    // as_const is needed because a plain Resize() on this pointer would pick the signal.
    EXPECT_TRUE(std::as_const(*panel).Resize()) << "the setting, not the event";
    EXPECT_EQ(panel->ResizeSelSize(), 3);

    // Do sends the report that typing held back, then disables itself until the next change.
    QTest::mouseClick(doIt, Qt::LeftButton);
    EXPECT_EQ(host->events.count(changed.arg(3)), 1);
    EXPECT_EQ(panel->ResizeWidthManual(), 800.0f);
    EXPECT_EQ(panel->ResizeHeightManual(), 600.0f);
    EXPECT_FALSE(doIt->isEnabled());
}

TEST_F(PanelTest, ManualSizeWithoutAPictureKeepsTheOtherSide)
{
    enable();
    // No picture source is set in this test, so there is no ratio to apply and 300 has to survive
    // the new width.
    panel->setResizeHeightManual(300);
    auto *w = find<QLineEdit>(u"txtResizeWidthManual"_s);
    auto *h = find<QLineEdit>(u"txtResizeHeightManual"_s);
    typeAndLeave(w, u"500"_s, h);
    EXPECT_EQ(h->text(), u"300"_s);
    EXPECT_EQ(panel->ResizeWidthManual(), 500.0f);
    EXPECT_EQ(panel->ResizeHeightManual(), 300.0f);
}

TEST_F(PanelTest, UomChangeShowsTheManualSizeInTheNewUnit)
{
    enable();
    panel->setResizeWidthManual(240);
    // 240 pixels at 96 dpi are 2.5 inches. The text changes to the new unit while the stored width
    // stays 240.
    setUnit(5);
    panel->UomChange();
    EXPECT_EQ(find<QLineEdit>(u"txtResizeWidthManual"_s)->text(), u"2.50"_s);
    EXPECT_EQ(panel->ResizeWidthManual(), 240.0f);
    EXPECT_TRUE(find(u"cmdResizeDo"_s)->isEnabled()) << "as a typed change";
    setUnit(7);
    EXPECT_EQ(panel->ConvertUomX(240, 7), u"6.35"_s);
    // Zero still shows the unit's two decimals.
    EXPECT_EQ(panel->ConvertUomY(0, 5), u"0.00"_s);
}

TEST_F(PanelTest, AUnitChangeInTheMiddleOfAnEditShowsTheStoredSizeAgain)
{
    enable();
    panel->setResizeWidthManual(480);
    auto *w = find<QLineEdit>(u"txtResizeWidthManual"_s);
    w->setFocus();
    w->selectAll();
    // The typed 300 is not yet accepted, since the focus is still in the box.
    QTest::keyClicks(w, u"300"_s);
    setUnit(5);
    panel->UomChange();
    // 480 / 96 = 5, so the box returns to the stored width and the typed 300 is lost.
    EXPECT_EQ(w->text(), u"5.00"_s) << "the stored pixels in the new unit";
    // Leaving the box now has to accept 5.00 without a message and without changing the stored
    // 480.
    QTest::mouseClick(find(u"txtResizeHeightManual"_s), Qt::LeftButton);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(panel->ResizeWidthManual(), 480.0f);
}

// ---- Layout, tabs and hiding ----

TEST_F(PanelTest, ATabChangeKeepsTheScrollPosition)
{
    // 6000 twips are 400 pixels here, too low for the page, so the scroll bar appears.
    host->resize(Twips::toPixelsX(ctlBatchSettings::DesignWidth), Twips::toPixelsY(6000));
    auto *bar = find<QScrollBar>(u"vsbBatchSettings"_s);
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(300);
    panel->setSelectedTab(2);
    // 300 twips are 20 pixels, so the newly selected page sits at y = -20, where the first page
    // was.
    EXPECT_EQ(find(u"picBatchSettings_1"_s)->y(), -Twips::toPixelsY(300));
    EXPECT_EQ(find<QTabBar>(u"tbsBatchSettings"_s)->property("HelpContextID").toInt(), 3901);
    EXPECT_LT(find(u"picBatchSettings_0"_s)->x(), 0) << "the other page is off the view";
    EXPECT_FALSE(find(u"picBatchSettings_0"_s)->isEnabled());
    EXPECT_FALSE(find(u"fraBatchSettings_0"_s)->isEnabled());
}

TEST_F(PanelTest, ANarrowPanelStillPlacesThePageAndRaisesResize)
{
    auto *strip = find(u"tbsBatchSettings"_s);
    const QRect before = strip->geometry();
    host->resizes = 0;
    // Without lifting the minimum width, the layout would not let the panel become this narrow.
    panel->setMinimumWidth(0);
    // 195 twips are 13 pixels, below the 200 twips a frame needs: the strip keeps its place, yet
    // Resize is still raised.
    host->resize(Twips::toPixelsX(195), host->height());
    EXPECT_GE(host->resizes, 1);
    EXPECT_EQ(strip->geometry(), before);
}

TEST_F(PanelTest, HideKeepsTheWidthAndTheCloseButtonHides)
{
    const int width = panel->width();
    panel->setHide(false);
    EXPECT_EQ(host->events, QStringList({u"HideChanged false"_s}));
    // Showing the panel must not change its width.
    EXPECT_EQ(panel->width(), width);
    auto *bar = find(u"picTBar"_s);
    // The close button is reached by position, 8 pixels from the right end of the title bar.
    const QPoint close(bar->width() - 8, bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, close);
    EXPECT_EQ(host->events.last(), u"HideChanged true"_s);
    EXPECT_TRUE(panel->Hide());
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
