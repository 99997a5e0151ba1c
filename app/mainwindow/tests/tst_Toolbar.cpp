// The toolbar: its buttons, the click router, the help pop-up and the zoom button.
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "app/mainwindow/tests/WindowFixture.h"
#include "miscctls/App.h"
#include "miscctls/ToggleButton.h"
#include "picctls/SelectionRect.h"
#include "testsupport/MessageBoxAnswers.h"

using namespace Qt::StringLiterals;

namespace {

struct ButtonRow
{
    const char *key; // "" for a separator
    int style;       // 0 push, 1 check, 3 separator, 4 placeholder
    const char *toolTip;
    const char *picture;
    int tag;
};

const ButtonRow expectedButtons[] = {
    {"Camera", 0, "Import Images (Cameras, Scanners)", "Camera", 4001},
    {"OpenBatch", 0, "Open Batch", "Open", 4002},
    {"SaveImage", 0, "Save Image", "SaveThumbNail", 4003},
    {"Batch", 1, "Batch Menu", "Batch", 4004},
    {"", 3, "", "", 0},
    {"Undo", 0, "Undo unsaved changes", "Undo", 4019},
    {"", 3, "", "", 0},
    {"Find", 1, "Find", "Find", 4005},
    {"", 3, "", "", 0},
    {"First", 0, "First", "First", 4006},
    {"Previous", 0, "Previous", "Previous", 4007},
    {"ImageNumber", 4, "", "", 0},
    {"Next", 0, "Next", "Next", 4009},
    {"Last", 0, "Last", "Last", 4010},
    {"", 3, "", "", 0},
    {"ZoomFactor", 4, "", "", 4011},
    {"", 3, "", "", 0},
    {"Select", 1, "Selection Rectangle", "SelRect", 4012},
    {"Crop", 1, "Crop Selection", "Crop", 4013},
    {"Resize", 1, "Resize Image", "Resize", 4014},
    {"", 3, "", "", 0},
    {"Compress", 1, "Side by Side Compression Dialog", "Compress", 4015},
    {"CreateThumbNail", 1, "ThumbNail Preview Dialog", "ThumbNail", 4016},
    {"Rotate", 1, "Free Rotation Dialog", "Rotate", 4017},
    {"Brightness", 1, "Color, Contrast, and Brightness Dialog", "Brightness", 4018},
};

using Toolbar = CommandWindow;

TEST_F(Toolbar, HasItsButtonsInOrderWithTheirStylesTipsPicturesAndHelpIds)
{
    const QList<QAction *> actions = toolbar()->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(expectedButtons)));
    for (size_t i = 0; i < std::size(expectedButtons); ++i) {
        const ButtonRow &r = expectedButtons[i];
        QAction *a = actions[qsizetype(i)];
        SCOPED_TRACE(std::string("button ") + std::to_string(i + 1) + " " + r.key);
        EXPECT_EQ(a->isSeparator(), r.style == 3);
        EXPECT_EQ(a->property("Style").toInt(), r.style);
        if (r.style == 3)
            continue;
        EXPECT_EQ(a, form->Button(QString::fromLatin1(r.key)));
        EXPECT_EQ(a->property("Tag").toInt(), r.tag);
        if (r.style == 4) {
            EXPECT_TRUE(a->property("Picture").isNull());
            continue;
        }
        EXPECT_EQ(a->isCheckable(), r.style == 1);
        // Out of the selection mode "Crop" offers the crop menu.
        EXPECT_EQ(a->toolTip(), a == form->Button(u"Crop"_s) ? u"Crop Menu"_s : QString::fromLatin1(r.toolTip));
        const QString picture = QString::fromLatin1(r.picture);
        EXPECT_EQ(a->property("Picture").toString(), picture);
        EXPECT_TRUE(QFile::exists(u":/mainwindow/toolbar/"_s + picture + u".png"_s));
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull());
    }
    // The placeholders lie under the image counter and the zoom button, 1600 and 830 twips wide.
    EXPECT_EQ(buttonWidget("ImageNumber"), child("picImageNumber"));
    EXPECT_EQ(buttonWidget("ZoomFactor"), child("tglZoom"));
    EXPECT_EQ(child("picImageNumber")->width(), 107);
    EXPECT_EQ(child("tglZoom")->width(), 55);
    EXPECT_FALSE(form->Button(u"Camera"_s)->isVisible());
}

TEST_F(Toolbar, NavigatesSavesAndRunsTheMenuItemsCommands)
{
    openThree();
    const auto opens = countTriggers("mnuFileOpenBatch");
    const auto saves = countTriggers("mnuFileSaveImage");
    const auto undos = countTriggers("mnuEditUndoUnsaved");
    click("Next");
    EXPECT_EQ(form->CurrImage(), image(2));
    click("Last");
    EXPECT_EQ(form->CurrImage(), image(3));
    click("First");
    EXPECT_EQ(form->CurrImage(), image(1));
    click("OpenBatch");
    form->ctlBatchSettings()->setEnableApplyAndCancel(true); // the panel has changes to undo
    click("Undo");
    form->Button(u"SaveImage"_s)->setEnabled(true);
    form->Item(u"mnuFileSaveImage"_s)->setEnabled(true);
    click("SaveImage");
    click("Rotate");
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(undos(), 1);
    EXPECT_EQ(editor->ops.count(u"ShowRotateForm"_s), 1);
    EXPECT_FALSE(form->Button(u"Rotate"_s)->isChecked()); // released once its command ran
}

TEST_F(Toolbar, CropWithoutASelectionTellsHowAndDropsClicksMeanwhile)
{
    openThree();
    const auto crops = countTriggers("mnuEditCrop");
    MessageBoxAnswers boxes;
    boxes.queue(MsgBox::vbOK);
    boxes.onShow([&](const MsgBoxRequest &) {
        EXPECT_TRUE(form->ToolbarClickActive());
        click("Next"); // a second click while the first is handled
        click("Select");
    });
    click("Crop");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"Use Selection Rectangle to make a selection before cropping."_s);
    EXPECT_EQ(boxes.last().title, u"Selection Rectangle Cropping"_s);
    EXPECT_EQ(boxes.last().style, MsgBox::vbOKOnly);
    EXPECT_EQ(crops(), 0);
    EXPECT_FALSE(form->Button(u"Crop"_s)->isChecked());
    EXPECT_EQ(form->CurrImage(), image(1));           // the dropped click did not move
    EXPECT_FALSE(form->Button(u"Select"_s)->isChecked()); // nor change the mode
    EXPECT_FALSE(form->ToolbarClickActive());

    click("Next"); // afterwards clicks work again
    EXPECT_EQ(form->CurrImage(), image(2));
}

TEST_F(Toolbar, CropWithASelectionCropsEvenWhenTheEditMenuLeftItsItemDisabled)
{
    openThree();
    showActive();
    showLargePicture();
    const auto crops = countTriggers("mnuEditCrop");
    form->Item(u"mnuEditCrop"_s)->setEnabled(false); // as the Edit menu left it before the selection
    click("Select");
    auto *band = child<SelectionRect>("SelectionRect1");
    ASSERT_TRUE(band->SelectTarget());
    ASSERT_TRUE(band->Selected());
    click("Crop");
    EXPECT_EQ(crops(), 1);
    EXPECT_FALSE(form->Button(u"Crop"_s)->isChecked());
}

TEST_F(Toolbar, SelectAndResizeFollowTheirModes)
{
    openThree();
    auto *band = child<SelectionRect>("SelectionRect1");
    click("Select");
    EXPECT_TRUE(band->Active());
    EXPECT_TRUE(form->Button(u"Select"_s)->isChecked());
    click("Select");
    EXPECT_FALSE(band->Active());
    EXPECT_FALSE(form->Button(u"Select"_s)->isChecked());

    editor->ops.clear();
    click("Resize");
    EXPECT_EQ(editor->ops, QStringList{u"StartCropAndResizeMode"_s});
    EXPECT_TRUE(form->Button(u"Resize"_s)->isChecked());
    click("Resize"); // the mode ended before the router, nothing starts again
    EXPECT_EQ(editor->ops, QStringList{u"StartCropAndResizeMode"_s});
    EXPECT_FALSE(form->Button(u"Resize"_s)->isChecked());
}

TEST_F(Toolbar, BatchPopsUpTheBatchItemsBelowItAndDropsClicksWhileOpen)
{
    openThree();
    showActive();
    QMenu *file = form->Menu(u"mnuFile"_s);
    QWidget *button = buttonWidget("Batch");
    QStringList shown;
    QPoint at;
    bool pressed = false;
    whenShown(file, [&] {
        at = file->pos();
        pressed = form->Button(u"Batch"_s)->isChecked();
        for (QAction *a : file->actions())
            if (a->isVisible())
                shown << a->text();
        click("Next"); // dropped while the pop-up is open
        file->close();
    });
    click("Batch");
    EXPECT_EQ(shown, (QStringList{u"Batch &Execute"_s, u"Batch &Backup"_s}));
    EXPECT_EQ(at, button->mapToGlobal(QPoint(0, button->height() + 2))); // 37 twips below
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(form->Button(u"Batch"_s)->isChecked());
    EXPECT_TRUE(form->Item(u"mnuFileExit"_s)->isVisible()); // the whole File menu again
    EXPECT_EQ(form->CurrImage(), image(1));

    QMenu *find = form->Menu(u"mnuEditFind"_s);
    bool findShown = false;
    whenShown(find, [&] {
        findShown = find->isVisible();
        find->close();
    });
    click("Find");
    EXPECT_TRUE(findShown);
    EXPECT_FALSE(form->Button(u"Find"_s)->isChecked());
}

TEST_F(Toolbar, TheRightButtonOffersTheHelpOfTheElementUnderIt)
{
    openThree();
    form->ctlBatchSettings()->setEnableApplyAndCancel(true); // Undo offered
    showActive();
    ZxMiscCtlsV3::App::setHelpFile(u"/help/Pelmora.chm"_s);
    QMenu *menu = form->Menu(u"mnuToolBar"_s);
    const auto rightPress = [&](QWidget *w, QPoint pos = {}) {
        QTest::mousePress(w, Qt::RightButton, {}, pos.isNull() ? w->rect().center() : pos);
        QTest::mouseRelease(w, Qt::RightButton, {}, pos.isNull() ? w->rect().center() : pos);
        const bool open = menu->isVisible();
        menu->close();
        return open;
    };
    const struct
    {
        const char *element;
        qint32 id;
    } cases[] = {{"Undo", 4019}, {"Next", 4009}, {"Brightness", 4018}};
    for (const auto &c : cases) {
        EXPECT_TRUE(rightPress(buttonWidget(c.element))) << c.element;
        EXPECT_EQ(form->ToolbarHelpId(), c.id) << c.element;
    }
    EXPECT_TRUE(rightPress(child("lblImageNumber")));
    EXPECT_EQ(form->ToolbarHelpId(), 4008);
    EXPECT_TRUE(rightPress(child("tglZoom")));
    EXPECT_EQ(form->ToolbarHelpId(), 4011);

    // A separator has no help.
    QAction *separator = toolbar()->actions().at(4);
    ASSERT_TRUE(separator->isSeparator());
    EXPECT_FALSE(rightPress(toolbar(), toolbar()->actionGeometry(separator).center()));
    EXPECT_FALSE(rightPress(toolbar()->widgetForAction(separator)));

    rightPress(buttonWidget("Undo"));
    form->Item(u"mnuToolBarHelp"_s)->trigger();
    ASSERT_TRUE(help());
    EXPECT_EQ(help()->contextId, 4019);
    EXPECT_EQ(help()->helpFile, u"/help/Pelmora.chm"_s);
}

TEST_F(Toolbar, TheZoomButtonPopsUpTheZoomMenuBelowItAndIsReleasedAfter)
{
    openThree();
    showActive();
    auto *zoom = child<ToggleButton>("tglZoom");
    QMenu *menu = form->Menu(u"mnuViewZoom"_s);
    bool open = false, pressed = false;
    QPoint at;
    whenShown(menu, [&] {
        open = menu->isVisible();
        at = menu->pos();
        pressed = zoom->Value();
        menu->close();
    });
    QTest::mouseClick(zoom, Qt::LeftButton);
    EXPECT_TRUE(open);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(at, zoom->mapToGlobal(QPoint(0, zoom->height() + 2)));
    EXPECT_FALSE(zoom->Value());
    EXPECT_FALSE(form->LeftButtonDown());
}

} // namespace
