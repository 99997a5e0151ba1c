/*
 * Runs the Image menu's commands and checks three things that must agree: the panel's live
 * settings, the current image's settings and the marks on the menu items. Tests on MenuWindow use
 * a scripted engine that logs operations and dialog launches, so they can tell which path a
 * command took. Tests on RealEngineWindow process real pictures, with some dialogs replaced
 * through the factory. A batch is opened first where a command needs an image, and the thumbnail
 * preview opens only on a later timer tick, so its tests wait for that tick.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/DialogFactory.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "picctls/SelectionRect.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/Eventually.h"
#include "testsupport/ModalScript.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the option table. A row names the item to click, the settings before and after, the
// operation expected and the marks that must remain.
struct OptionCase
{
    const char *label;
    const char *item;                                  // the element clicked
    // May be null when the settings left by loading already suit the row.
    std::function<void(abiImageSettings &)> before;    // the panel's settings before the click
    // Applied to the image and to the panel, so both must end with the same choice.
    std::function<bool(abiImageSettings &)> taken;     // what the current image took over
    const char *op;                                    // the engine operation that ran
    QStringList marks;                                 // the checked elements of the array(s) concerned
    const char *array;
    // Number of elements in the menu array, numbered from 0; 3 covers mnuImageCropType_0 to
    // mnuImageCropType_2.
    int count;
};

void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << c.label;
}

class ImageMenuOptions : public MenuWindow, public ::testing::WithParamInterface<OptionCase>
{
};

// Each option writes the panel's live settings, dispatches with its group's SettingID, and the
// marks then follow the settings taken over.
TEST_P(ImageMenuOptions, WriteThePanelAndDispatch)
{
    const OptionCase &c = GetParam();
    openBatch();
    // Runs after the batch is open, because loading an image brings its own settings into the
    // panel and would replace these.
    if (c.before)
        c.before(panel->settings);
    item(QString::fromLatin1(c.item))->trigger();
    abiImageSettings &own = *form->CurrImage()->ImageSettings();
    EXPECT_TRUE(c.taken(own));
    EXPECT_TRUE(c.taken(panel->settings));
    // Compares the whole list, so a second operation or one of another group fails too.
    EXPECT_EQ(editor->ops, QStringList{QString::fromLatin1(c.op)});
    // Collects the checked elements of the whole array, which catches an old mark that was not
    // removed.
    EXPECT_EQ(checked(QString::fromLatin1(c.array), c.count), c.marks);
}

// In the crop, thumbnail, compression and rotation arrays the last element means none. It must
// clear only the on/off setting and keep the choice stored beside it: NoCompressionKeepsLevel ends
// with Compress off and level 3 still there, ready for when compression is turned on again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageMenuOptions,
    ::testing::Values(
        OptionCase{"ManualCrop", "mnuImageCropType_1", nullptr,
                   [](abiImageSettings &s) { return s.Crop() && s.CropType() == 1; }, "EditCropResizeManual",
                   {u"mnuImageCropType_1"_s}, "mnuImageCropType", 3},
        OptionCase{"AutoCrop", "mnuImageCropType_0", [](abiImageSettings &s) { s.setCrop(false); },
                   [](abiImageSettings &s) { return s.Crop() && s.CropType() == 0; }, "EditCropResizeAuto",
                   {u"mnuImageCropType_0"_s}, "mnuImageCropType", 3},
        OptionCase{"NoCropKeepsManualType", "mnuImageCropType_2",
                   [](abiImageSettings &s) {
                       // Starts with manual crop on, so the row can show that only Crop changes
                       // while type 1 survives.
                       s.setCrop(true);
                       s.setCropType(1);
                   },
                   [](abiImageSettings &s) { return !s.Crop() && s.CropType() == 1; }, "EditCropResizeManual",
                   {u"mnuImageCropType_2"_s}, "mnuImageCropType", 3},
        OptionCase{"LargeResize", "mnuImageResizeOpt_2", [](abiImageSettings &s) { s.setCrop(false); },
                   [](abiImageSettings &s) { return s.Resize() && s.ResizeSelSize() == 2; }, "EditCropResizeManual",
                   {u"mnuImageResizeOpt_2"_s}, "mnuImageResizeOpt", 5},
        OptionCase{"NoThumbNail", "mnuImageThumbNailOpt_3",
                   [](abiImageSettings &s) {
                       // Thumbnails are on with size 2 beforehand; afterwards they are off and the
                       // size is still 2.
                       s.setThumbNail(true);
                       s.setThumbNailSelSize(2);
                   },
                   [](abiImageSettings &s) { return !s.ThumbNail() && s.ThumbNailSelSize() == 2; },
                   "MarkThumbnailEdited", {u"mnuImageThumbNailOpt_3"_s}, "mnuImageThumbNailOpt", 4},
        OptionCase{"HighCompression", "mnuImageCompOpt_2", nullptr,
                   [](abiImageSettings &s) { return s.Compress() && s.CompressSelLevel() == 2; }, "EditCompression",
                   {u"mnuImageCompOpt_2"_s}, "mnuImageCompOpt", 5},
        OptionCase{"NoCompressionKeepsLevel", "mnuImageCompOpt_4",
                   [](abiImageSettings &s) {
                       // Level 3 is set first so that a click which reset the level would be
                       // noticed.
                       s.setCompress(true);
                       s.setCompressSelLevel(3);
                   },
                   [](abiImageSettings &s) { return !s.Compress() && s.CompressSelLevel() == 3; },
                   "EditCompression", {u"mnuImageCompOpt_4"_s}, "mnuImageCompOpt", 5},
        OptionCase{"SubSampleWithCompressionOff", "mnuImageCompSubSampleOpt_2",
                   [](abiImageSettings &s) { s.setCompress(false); },
                   [](abiImageSettings &s) { return !s.Compress() && s.CompressSubSample() == 2; },
                   "EditCompression", {u"mnuImageCompSubSampleOpt_2"_s}, "mnuImageCompSubSampleOpt", 3},
        OptionCase{"Rotate270", "mnuImageRotateOpt_2", nullptr,
                   [](abiImageSettings &s) { return s.Rotate() && s.RotateSelAngle() == 2; }, "EditRotation",
                   {u"mnuImageRotateOpt_2"_s}, "mnuImageRotateOpt", 4},
        OptionCase{"ZeroDegreesKeepsAngle", "mnuImageRotateOpt_3",
                   [](abiImageSettings &s) {
                       // Rotation is on with angle index 1 beforehand; the zero degrees item must
                       // turn it off and leave that index.
                       s.setRotate(true);
                       s.setRotateSelAngle(1);
                   },
                   [](abiImageSettings &s) { return !s.Rotate() && s.RotateSelAngle() == 1; }, "EditRotation",
                   {u"mnuImageRotateOpt_3"_s}, "mnuImageRotateOpt", 4}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace

// The resize case above runs whichever crop path the settings ask for; the op is checked here.
TEST_F(MenuWindow, ResizeRunsTheCropPathOfTheSettings)
{
    openBatch();
    // Cropping on with type 0 is the automatic crop, so the resize has to run the automatic path.
    panel->settings.setCrop(true);
    panel->settings.setCropType(0);
    item(u"mnuImageResizeOpt_1"_s)->trigger();
    EXPECT_EQ(editor->ops, QStringList{u"EditCropResizeAuto"_s});
    editor->ops.clear();
    // The type is still 0, but with cropping off it no longer counts and the manual path runs.
    panel->settings.setCrop(false);
    item(u"mnuImageResizeOpt_4"_s)->trigger();
    EXPECT_EQ(editor->ops, QStringList{u"EditCropResizeManual"_s});
    EXPECT_EQ(checked(u"mnuImageResizeOpt"_s, 5), QStringList{u"mnuImageResizeOpt_4"_s});
}

TEST_F(MenuWindow, SubSamplingLeavesTheCompressionMarkOnNone)
{
    openBatch();
    item(u"mnuImageCompOpt_4"_s)->trigger();
    // Sub-sampling is stored apart from compression, so choosing it must neither turn compression
    // on nor move the mark away from the none element.
    item(u"mnuImageCompSubSampleOpt_1"_s)->trigger();
    EXPECT_EQ(checked(u"mnuImageCompOpt"_s, 5), QStringList{u"mnuImageCompOpt_4"_s});
    EXPECT_EQ(checked(u"mnuImageCompSubSampleOpt"_s, 3), QStringList{u"mnuImageCompSubSampleOpt_1"_s});
    EXPECT_FALSE(form->CurrImage()->ImageSettings()->Compress());
}

TEST_F(MenuWindow, MirrorTwiceIsUnmirroredAndBothMarksFollow)
{
    openBatch();
    QAction *mirror = item(u"mnuImageMirror"_s);
    QAction *rotateMirror = item(u"mnuImageRotateMirror"_s);
    // The test counts toggles from an unmirrored image; any other start would reverse each check
    // below.
    ASSERT_FALSE(form->CurrImage()->ImageSettings()->Mirror());
    mirror->trigger();
    EXPECT_TRUE(form->CurrImage()->ImageSettings()->Mirror());
    // Only one item was clicked, so the other one's mark has to be set by the command and not by
    // the click.
    EXPECT_TRUE(mirror->isChecked());
    EXPECT_TRUE(rotateMirror->isChecked());
    // The item in the Rotate sub-menu runs the same command.
    rotateMirror->trigger();
    EXPECT_FALSE(form->CurrImage()->ImageSettings()->Mirror());
    EXPECT_FALSE(mirror->isChecked());
    EXPECT_FALSE(rotateMirror->isChecked());
    // Each click ran the operation once. Updating the second item's mark did not trigger the
    // command again.
    EXPECT_EQ(editor->ops, (QStringList{u"EditMirror"_s, u"EditMirror"_s}));
}

TEST_F(MenuWindow, ProgressiveTogglesWithoutProcessing)
{
    openBatch();
    QAction *progressive = item(u"mnuImageProgressive"_s);
    // The starting state is read from the mark, so the test holds whichever value the defaults
    // give.
    const bool before = progressive->isChecked();
    progressive->trigger();
    EXPECT_EQ(form->CurrImage()->ImageSettings()->Progressive(), !before);
    EXPECT_EQ(progressive->isChecked(), !before);
    // Only the edited mark is logged and no processing operation, as the setting matters only when
    // the file is written.
    EXPECT_EQ(editor->ops, QStringList{u"MarkEdited"_s});
}

TEST_F(MenuWindow, TheMarksAtCreationAndAfterLoadingAnImage)
{
    // These are the marks before any batch is open, when no image has supplied settings yet.
    EXPECT_EQ(checked(u"mnuImageCropType"_s, 3), QStringList{u"mnuImageCropType_0"_s});
    EXPECT_EQ(checked(u"mnuImageThumbNailOpt"_s, 4), QStringList{u"mnuImageThumbNailOpt_1"_s});
    EXPECT_TRUE(item(u"mnuResizeActionOpt_1"_s)->isChecked());

    // The new image takes these defaults over, so they must be set before openBatch. They differ
    // from the marks checked above, so marks left over from creation would fail.
    abiImageSettings &defaults = gApp->clsOptions().UserDefSettings();
    defaults.setCrop(false);
    defaults.setResize(true);
    defaults.setResizeSelSize(0);
    defaults.setThumbNail(true);
    defaults.setThumbNailSelSize(2);
    defaults.setCompress(true);
    defaults.setCompressSelLevel(1);
    defaults.setCompressSubSample(2);
    defaults.setRotate(true);
    defaults.setRotateSelAngle(1);
    defaults.setMirror(true);
    defaults.setProgressive(true);
    openBatch();
    // The defaults turn cropping off, which shows as the last element of the crop array.
    EXPECT_EQ(checked(u"mnuImageCropType"_s, 3), QStringList{u"mnuImageCropType_2"_s});
    EXPECT_EQ(checked(u"mnuImageResizeOpt"_s, 5), QStringList{u"mnuImageResizeOpt_0"_s});
    EXPECT_EQ(checked(u"mnuImageThumbNailOpt"_s, 4), QStringList{u"mnuImageThumbNailOpt_2"_s});
    EXPECT_EQ(checked(u"mnuImageCompOpt"_s, 5), QStringList{u"mnuImageCompOpt_1"_s});
    EXPECT_EQ(checked(u"mnuImageCompSubSampleOpt"_s, 3), QStringList{u"mnuImageCompSubSampleOpt_2"_s});
    EXPECT_EQ(checked(u"mnuImageRotateOpt"_s, 4), QStringList{u"mnuImageRotateOpt_1"_s});
    // One Mirror setting has to mark both items.
    EXPECT_TRUE(item(u"mnuImageMirror"_s)->isChecked());
    EXPECT_TRUE(item(u"mnuImageRotateMirror"_s)->isChecked());
    EXPECT_TRUE(item(u"mnuImageProgressive"_s)->isChecked());
}

TEST_F(MenuWindow, AnIndexTheArrayLacksKeepsTheEarlierMark)
{
    clsImageSettings s;
    s.setResize(true);
    s.setResizeSelSize(2);
    // The settings here belong to no image: the sync functions set the marks from what they are
    // given and need no batch.
    form->SyncResizeMenu(s);
    // The array has elements 0 to 4, so size 9 has no item. The mark stays on 2 instead of
    // vanishing.
    s.setResizeSelSize(9);
    form->SyncResizeMenu(s);
    EXPECT_EQ(checked(u"mnuImageResizeOpt"_s, 5), QStringList{u"mnuImageResizeOpt_2"_s});
    // Auto crop is checked only while cropping is on.
    s.setCrop(true);
    s.setCropType(0);
    form->SyncCropTypeMenu(s);
    EXPECT_EQ(checked(u"mnuImageCropType"_s, 3), QStringList{u"mnuImageCropType_0"_s});
    // The type remains 0, yet the mark moves to element 2: being switched off goes before the
    // stored type.
    s.setCrop(false);
    form->SyncCropTypeMenu(s);
    EXPECT_EQ(checked(u"mnuImageCropType"_s, 3), QStringList{u"mnuImageCropType_2"_s});
}

TEST_F(MenuWindow, TheImageMenusEnablingFollowsTheBatch)
{
    const QStringList batchItems{u"mnuImageCrop"_s,     u"mnuImageResize"_s,       u"mnuImageThumbNail"_s,
                                 u"mnuImageCompress"_s, u"mnuImageRotate"_s,       u"mnuImageMirror"_s,
                                 u"mnuImageProgressive"_s, u"mnuImageInformation"_s, u"mnuImageResetDefaults"_s,
                                 u"mnuImageBrightnessContrastColor"_s};
    // Before a batch is open there is no image to work on, so all of these start disabled.
    for (const QString &name : batchItems)
        EXPECT_FALSE(item(name)->isEnabled()) << qPrintable(name);
    openBatch();
    for (const QString &name : batchItems)
        EXPECT_TRUE(item(name)->isEnabled()) << qPrintable(name);
    // Turning the window's input off disables the menu and, separately, the items inside it;
    // checking an inner item covers ways to it other than through the open menu.
    form->setUIEnabled(false);
    EXPECT_FALSE(item(u"mnuImage"_s)->isEnabled());
    EXPECT_FALSE(item(u"mnuImageCropType_1"_s)->isEnabled());
}

TEST_F(MenuWindow, OpeningTheImageMenuSetsFreeRotateAndCropSelection)
{
    openBatch();
    std::shared_ptr<abiPreferences> prefs = gApp->clsOptions().Preferences();
    // Shown on purpose, so that opening the menu has something to hide and the check below is not
    // true from the start.
    item(u"mnuImageRotateMirror"_s)->setVisible(true);
    prefs->setTempInputEnabled(true);
    open(u"mnuImage"_s);
    // Opening the menu ends a crop or resize in progress before a command can be chosen.
    EXPECT_EQ(editor->launches, QStringList{u"EndCropAndResizeMode"_s});
    EXPECT_FALSE(item(u"mnuImageRotateMirror"_s)->isVisible());
    EXPECT_FALSE(item(u"sepImageRotate1"_s)->isVisible());
    EXPECT_TRUE(item(u"mnuImageRotateFree"_s)->isEnabled());
    // The batch is open but no area is selected, so this one stays disabled.
    EXPECT_FALSE(item(u"mnuImageCropSelection"_s)->isEnabled());

    // A free rotation needs a temporary input to work on, so without that preference the item is
    // disabled at the next opening.
    prefs->setTempInputEnabled(false);
    open(u"mnuImage"_s);
    EXPECT_FALSE(item(u"mnuImageRotateFree"_s)->isEnabled());

    // The error notice disables it too.
    prefs->setTempInputEnabled(true);
    // The preference is on again, so the notice is the only thing left that can disable the item.
    form->CurrImage()->setImageError(modSubMain::MakeAppErrNo(30, 5));
    form->ShowImageError(form->CurrImage()->ImageError());
    open(u"mnuImage"_s);
    EXPECT_FALSE(item(u"mnuImageRotateFree"_s)->isEnabled());
}

// Ctrl+F reaches the item without the menu having opened and set its state.
TEST_F(MenuWindow, TheFreeRotateShortcutKeepsTheMenusRule)
{
    openBatch();
    std::shared_ptr<abiPreferences> prefs = gApp->clsOptions().Preferences();
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Reports whether this key press launched the rotation. The launches are cleared first, so an
    // earlier one cannot count.
    const auto ctrlF = [&] {
        editor->launches.clear();
        QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
        return editor->launches.contains(u"Rotate(1)"_s);
    };
    prefs->setTempInputEnabled(false);
    EXPECT_FALSE(ctrlF()) << "without temporary inputs, before the menu ever opened";
    open(u"mnuImage"_s);
    // Shows the notice and takes it away again while temporary inputs are off. Removing the notice
    // must not enable the item regardless of the preference.
    form->CurrImage()->setImageError(modSubMain::MakeAppErrNo(30, 5));
    form->ShowImageError(form->CurrImage()->ImageError());
    form->CurrImage()->setImageError(0);
    form->ShowImageError(0);
    EXPECT_FALSE(ctrlF()) << "nor once a notice came and went";

    // Changed without opening the menu, so the shortcut has to judge by the present state and not
    // by the menu's last opening.
    prefs->setTempInputEnabled(true);
    form->CurrImage()->setImageError(modSubMain::MakeAppErrNo(30, 5));
    form->ShowImageError(form->CurrImage()->ImageError());
    EXPECT_FALSE(ctrlF()) << "nor under the notice";
    form->CurrImage()->setImageError(0);
    form->ShowImageError(0);
    // With the preference on and no notice the key works, which shows that the refusals above were
    // not caused by a key that never arrived.
    EXPECT_TRUE(ctrlF());
}

TEST_F(MenuWindow, CropSelectionNeedsASelection)
{
    openBatch();
    auto *rect = form->findChild<SelectionRect *>(u"SelectionRect1"_s);
    ASSERT_NE(rect, nullptr);
    // The selection's target gets a known size and the rectangle is made active before selecting.
    // Both results are asserted, so a failed setup is not mistaken for a menu error.
    rect->Target()->setGeometry(0, 0, 200, 150);
    rect->setActive(true);
    ASSERT_TRUE(rect->SelectTarget());
    ASSERT_TRUE(rect->Selected());
    open(u"mnuImage"_s);
    EXPECT_TRUE(item(u"mnuImageCropSelection"_s)->isEnabled());
}

TEST_F(MenuWindow, ThumbNailPreviewWithoutABatchOnlyTellsTheUser)
{
    MessageBoxAnswers answers({MsgBox::vbOK});
    // The request comes from the panel, which can ask for a preview even while no batch is open.
    Q_EMIT panel->ThumbNailPreview();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"You must open a batch first."_s);
    EXPECT_EQ(answers.last().title, u"ThumbNail Preview"_s);
    EXPECT_EQ(answers.last().style, MsgBox::vbExclamation);
    // The refusal comes before the timer is started, so no preview can follow later.
    EXPECT_FALSE(form->findChild<QTimer *>(u"tmrTNPreviewLauncher"_s)->isActive());
}

// Two requests before the tick open one preview; OK takes the image's settings into the panel and
// the thumbnail marks; the panel re-reads its defaults either way.
TEST_F(MenuWindow, ThumbNailPreviewOpensOnceOnTheTimersTick)
{
    openBatch();
    // Stands for what the user does in the preview: it changes the image's settings, and only the
    // window can carry them on to the panel and the marks.
    editor->onPreviewOk = [](abiImage &img) {
        img.ImageSettings()->setThumbNail(true);
        img.ImageSettings()->setThumbNailSelSize(0);
    };
    item(u"mnuImageThumbNailPreview"_s)->trigger();
    // A second request while the timer is already running must not lead to a second launch.
    Q_EMIT panel->ThumbNailPreview();
    auto *timer = form->findChild<QTimer *>(u"tmrTNPreviewLauncher"_s);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(editor->launches.isEmpty()); // not before the command's event returned
    ASSERT_TRUE(Eventually::fired(timer));
    // One launch for two requests, and the timer is stopped afterwards, so the preview does not
    // open again by itself.
    EXPECT_EQ(editor->launches, QStringList{u"TNPreview(1)"_s});
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(editor->previewBatch, form->clsBatch());
    // The panel got the values the preview wrote into the image.
    EXPECT_TRUE(panel->settings.ThumbNail());
    EXPECT_EQ(panel->settings.ThumbNailSelSize(), 0);
    EXPECT_EQ(checked(u"mnuImageThumbNailOpt"_s, 4), QStringList{u"mnuImageThumbNailOpt_0"_s});
    EXPECT_EQ(*panelLog, QStringList{u"ReloadDefSettings"_s});

    // Cancelled: the marks stay, the defaults are re-read all the same.
    panelLog->clear();
    editor->previewOk = false;
    // The image is changed behind the menu's back. After Cancel the mark must still be on 0; had
    // the window read the settings again, it would have moved to 2.
    form->CurrImage()->ImageSettings()->setThumbNailSelSize(2);
    item(u"mnuImageThumbNailPreview"_s)->trigger();
    ASSERT_TRUE(Eventually::fired(timer));
    EXPECT_EQ(checked(u"mnuImageThumbNailOpt"_s, 4), QStringList{u"mnuImageThumbNailOpt_0"_s});
    EXPECT_EQ(*panelLog, QStringList{u"ReloadDefSettings"_s});
}

// Presets changed on the preview's Defaults tab: on a later image the user hears of it.
TEST_F(MenuWindow, ChangedPresetsFromThePreviewAreAnnounced)
{
    openBatch();
    form->NavigateTo(2, 0);
    // Makes the scripted engine report changed presets when the preview ends, which is what leads
    // to the announcement.
    editor->defSizesChanged = true;
    MessageBoxAnswers answers;
    // The number and the text of boxes are the point here, so each is answered with its default.
    answers.answerDefaultsSilently(true);
    item(u"mnuImageThumbNailPreview"_s)->trigger();
    ASSERT_TRUE(Eventually::fired(form->findChild<QTimer *>(u"tmrTNPreviewLauncher"_s)));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, u"Default Batch Presets"_s);
    EXPECT_TRUE(answers.last().prompt.startsWith(u"You made changes to the 'Batch Presets'."_s));
}

TEST_F(MenuWindow, AnImageThatFailedToLoadGetsNoPreview)
{
    openBatch();
    // Set before the tick: the request is still accepted and the timer runs, but the image is
    // checked when it fires.
    form->CurrImage()->setImageError(modSubMain::MakeAppErrNo(30, 5));
    item(u"mnuImageThumbNailPreview"_s)->trigger();
    ASSERT_TRUE(Eventually::fired(form->findChild<QTimer *>(u"tmrTNPreviewLauncher"_s)));
    EXPECT_TRUE(editor->launches.isEmpty());
    // With no preview opened there is also no reason for the panel to read its defaults again.
    EXPECT_TRUE(panelLog->isEmpty());
}

TEST_F(MenuWindow, TheLaunchersReportTheDialogsErrorAndTheColourOneTheScrollActions)
{
    openBatch();
    const qint32 failure = modSubMain::MakeAppErrNo(30, 5);
    // The engine returns this as the dialog's result, and the window must show it as an error
    // notice.
    editor->dialogResult = failure;
    item(u"mnuImageRotateFree"_s)->trigger();
    EXPECT_EQ(editor->launches, QStringList{u"Rotate(1)"_s});
    EXPECT_TRUE(form->ErrorNoticeShown());

    // 0 from the colour dialog takes the notice away again; the toolbar reaches it while the
    // menu item is disabled.
    editor->dialogResult = 0;
    form->mnuImageBrightnessContrastColor_Click();
    EXPECT_FALSE(form->ErrorNoticeShown());
    // Among the panel calls logged, only the colour command sets the scroll action; the rotation
    // before it left no entry.
    EXPECT_EQ(*panelLog, QStringList{u"SetScrollAction"_s});

    item(u"mnuImageInformation"_s)->trigger();
    EXPECT_EQ(editor->launches.last(), u"Information(1)"_s);
    // The information command also hands over the window's thumbnail control and asks for a
    // thumbnail to be made.
    EXPECT_EQ(editor->thumbnailCtl, form->imxThumbNail());
    EXPECT_TRUE(editor->makeThumbnail);
}

TEST_F(MenuWindow, ResetAndHideDragHandles)
{
    openBatch();
    // Makes the image look like one already processed, so a fresh EditAll can only come from the
    // reset.
    form->CurrImage()->setFirstTime(false);
    editor->ops.clear();
    item(u"mnuImageResetDefaults"_s)->trigger();
    EXPECT_EQ(editor->ops.count(u"EditAll"_s), 1); // processed again from the defaults
    // The reset counts as a change the user may still apply or cancel.
    EXPECT_TRUE(panel->EnableApplyAndCancel());

    item(u"mnuResizeDeselect"_s)->trigger();
    EXPECT_EQ(editor->launches, QStringList{u"EndCropAndResizeMode"_s});
}

// The panel's "More" button opens the default thumbnail settings; Cancel stores nothing.
TEST_F(MenuWindow, ThumbNailDefaultsOpenTheirDialog)
{
    QString opened;
    // Set up before the signal, because the dialog blocks until it is closed.
    inNextModal([&](QWidget *dlg) {
        // Falls back to the class name when the dialog has no object name, so the check below has
        // a text to search in both cases.
        opened = dlg->objectName().isEmpty() ? QString::fromLatin1(dlg->metaObject()->className()) : dlg->objectName();
        if (auto *cancel = dlg->findChild<QPushButton *>(u"cmdCancel"_s))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    Q_EMIT panel->ThumbNailDefaults();
    EXPECT_TRUE(opened.contains(u"ThumbNailSettings"_s)) << qPrintable(opened);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

namespace {

TEST_F(RealEngineWindow, ImageMenuOptionsTurnThePictureAndThePanelFollows)
{
    form->NavigateTo(0, 0);
    // The picture starts 320 wide. A quarter turn swaps the sides to 240 by 320, and the zero
    // degrees item brings the width back to 320.
    ASSERT_EQ(form->imxPrimaryImage()->IWidth(), 320);
    form->Item(u"mnuImageRotateOpt_0"_s)->trigger();
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 240);
    EXPECT_EQ(form->imxPrimaryImage()->IHeight(), 320);
    EXPECT_TRUE(form->Item(u"mnuImageRotateOpt_0"_s)->isChecked());
    form->Item(u"mnuImageRotateOpt_3"_s)->trigger();
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 320);

    form->Item(u"mnuImageCompOpt_2"_s)->trigger();
    // Read from the real panel, to show that the menu's choice reaches it as well as the image.
    abiImageSettings *panel = form->ctlBatchSettings()->CurrentSettings();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Compress());
    EXPECT_EQ(panel->CompressSelLevel(), 2);
    EXPECT_EQ(form->CurrImage()->ImageSettings()->CompressSelLevel(), 2);
    EXPECT_TRUE(form->Item(u"mnuImageCompOpt_2"_s)->isChecked());
}

TEST_F(RealEngineWindow, ImageInformationReachesTheDialogThroughTheEngine)
{
    form->NavigateTo(0, 0);
    int shown = 0;
    // Replaces the dialog, so nothing blocks and the test sees which image was handed over.
    DialogFactory::setImageInformationForTests([&](abiImage &img, abiPreferences &, QWidget *) {
        ++shown;
        EXPECT_EQ(&img, form->CurrImage());
    });
    form->Item(u"mnuImageInformation"_s)->trigger();
    // The replacement holds references to this test's variables, so it has to be removed before
    // they go out of scope.
    DialogFactory::setImageInformationForTests({});
    EXPECT_EQ(shown, 1);
}

} // namespace

namespace {

// The preview opens on the timer's tick through the engine, the free rotation through the factory.
TEST_F(RealEngineWindow, ThePreviewAndTheFreeRotationOpenThroughTheEngine)
{
    form->NavigateTo(0, 0);
    QStringList modals;
    // Set up before the command and used only when the dialog opens on a later tick. It closes the
    // dialog, since otherwise the event loop would stay inside it.
    ModalScript::whenModal([&](QWidget *dlg) {
        modals << QString::fromLatin1(dlg->metaObject()->className()) + u':' + dlg->windowTitle();
        dlg->close(); // the preview takes Esc for nothing, its close box as Cancel
    });
    form->Item(u"mnuImageThumbNailPreview"_s)->trigger();
    EXPECT_TRUE(modals.isEmpty()); // not before the tick
    // The event loop must run for the tick to come; this gives it up to three seconds and goes on
    // as soon as a dialog has been seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modals.isEmpty(); }, 3000));
    EXPECT_TRUE(Eventually::fired(form->findChild<QTimer *>(u"tmrTNPreviewLauncher"_s)));
    EXPECT_EVENTUALLY(!QApplication::activeModalWidget());
    ASSERT_FALSE(modals.isEmpty());
    EXPECT_TRUE(modals.first().startsWith(u"frmTNPreview"_s)) << qPrintable(modals.join(u"; "_s));

    int rotations = 0;
    DialogFactory::setRotateFormForTests([&](ImagingCtl *, abiPreferences &, bool, QString &, bool, QString &, float &,
                                             quint32 &, QWidget *) {
        ++rotations;
        // Returning false is what the dialog does on Cancel, and cancelling must not raise an
        // error notice.
        return false;
    });
    form->mnuImageRotateFree_Click();
    DialogFactory::setRotateFormForTests({});
    EXPECT_EQ(rotations, 1);
    EXPECT_FALSE(form->ErrorNoticeShown());
}

} // namespace

namespace {

// The free rotation describes its new input afresh: no crop, rotation or mirror and a manual size.
// The Image menu's marks show it, and its Mirror, which toggles its own mark, mirrors.
TEST_F(RealEngineWindow, AfterAFreeRotationTheImageMenuShowsTheSettingsItLeft)
{
    form->NavigateTo(0, 0);
    gApp->clsOptions().Preferences()->setTempInputEnabled(true);
    // Rotation and mirror are turned on first, so the free rotation has something to reset and the
    // marks have something to lose.
    form->Item(u"mnuImageRotateOpt_0"_s)->trigger();
    form->Item(u"mnuImageMirror"_s)->trigger();
    ASSERT_TRUE(form->Item(u"mnuImageMirror"_s)->isChecked());
    DialogFactory::setRotateFormForTests([](ImagingCtl *, abiPreferences &prefs, bool, QString &name, bool createNew,
                                            QString &, float &angle, quint32 &, QWidget *) {
        // The caller decides whether a new temporary file is wanted; the name is passed back
        // through the same argument.
        if (createNew)
            name = prefs.GetNewTmpDataFName(name);
        angle = 10;
        // Stands for OK, so the window goes on with the angle and the name given here.
        return true;
    });
    form->mnuImageRotateFree_Click();
    DialogFactory::setRotateFormForTests({});
    ASSERT_FALSE(form->ErrorNoticeShown());
    const abiImageSettings &s = *form->CurrImage()->ImageSettings();
    // These state what the rotation left in the settings. The marks checked below are only right
    // relative to them.
    ASSERT_FALSE(s.Mirror());
    ASSERT_FALSE(s.Rotate());
    ASSERT_EQ(s.ResizeSelSize(), 3);
    EXPECT_FALSE(form->Item(u"mnuImageMirror"_s)->isChecked());
    EXPECT_FALSE(form->Item(u"mnuImageRotateMirror"_s)->isChecked());
    EXPECT_TRUE(form->Item(u"mnuImageRotateOpt_3"_s)->isChecked());
    EXPECT_TRUE(form->Item(u"mnuImageCropType_2"_s)->isChecked());
    // Compared with the setting and not with a fixed value, since element 3 should be marked only
    // while resizing is on.
    EXPECT_EQ(form->Item(u"mnuImageResizeOpt_3"_s)->isChecked(), s.Resize());
    // The click inverts the item's own mark. Had the mark stayed on after the rotation, this click
    // would turn it off and the image would not be mirrored.
    form->Item(u"mnuImageMirror"_s)->trigger();
    EXPECT_TRUE(form->CurrImage()->ImageSettings()->Mirror());
}

} // namespace

