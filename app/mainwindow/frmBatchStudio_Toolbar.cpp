/*
 * Turns toolbar clicks into menu commands and right presses on the bar into a help menu. A click
 * ends any crop and resize mode, then the button's Key property selects what runs;
 * m_toolbarClickGuard drops clicks that arrive while one is being handled. For help, an event hook
 * finds the button under the pointer and keeps its help id in m_ToolbarHelpId until the menu's
 * item is chosen.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QToolBar>

#include "app/mainwindow/EventHook.h"
#include "miscctls/App.h"
#include "miscctls/ToggleButton.h"
#include "picctls/SelectionRect.h"
#include "platform/MessageBoxService.h"
#include "platform/MouseCodes.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// The value of an action's Style property that the help lookup skips as a separator.
constexpr int separatorStyle = 3;

} // namespace

void frmBatchStudio::wireToolbar()
{
    for (QAction *button : std::as_const(m_buttons))
        if (!button->property("Picture").isNull()) // the placeholders hold controls of their own
            connect(button, &QAction::triggered, this, [this, button] { Toolbar1_ButtonClick(button); });

    // The right button asks for help on the toolbar, never for the window's list of bars.
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    auto *hook = new EventHook(
        [this](QObject *watched, QEvent *e) {
            if (e->type() != QEvent::MouseButtonPress)
                return false;
            const auto &m = static_cast<const QMouseEvent &>(*e);
            // The image number box and its label are separate widgets on the bar, so they share
            // one fixed help id instead of going through the button lookup.
            if (watched == picImageNumber || watched == lblImageNumber) {
                if (m.button() != Qt::RightButton)
                    return false;
                showToolbarHelpMenu(4008);
                return true;
            }
            // If the lookup fails this stays false, and the toolbar receives the press as usual.
            bool shown = false;
            ignoreErrors([&] { shown = Toolbar1_MouseDown(MouseCodes::button(m.button()), m.position().toPoint()); });
            return shown;
        },
        this);
    Toolbar1->installEventFilter(hook);
    picImageNumber->installEventFilter(hook);
    lblImageNumber->installEventFilter(hook);
    connect(Item(u"mnuToolBarHelp"_s), &QAction::triggered, this, [this] { mnuToolBarHelp_Click(); });

    connect(tglZoom, &ToggleButton::MouseDown, this, &frmBatchStudio::tglZoom_MouseDown);
    connect(tglZoom, &ToggleButton::MouseUp, this, &frmBatchStudio::tglZoom_MouseUp);

    // The window's load wires the toolbar, Edit, key and help commands through this one call.
    ignoreErrors([&] { wireEditMenu(); });
    ignoreErrors([&] { wireKeys(); });
    ignoreErrors([&] { wireHelp(); });
}

void frmBatchStudio::Toolbar1_ButtonClick(QAction *Button)
{
    // A menu opened with exec() runs its own event loop, so a second click can arrive before the
    // first has returned. Qt has already toggled a check button by then, which is why its state is
    // inverted here.
    if (m_toolbarClickGuard) {
        // Dropped: a check button shows again the state it had.
        if (Button->isCheckable())
            Button->setChecked(!Button->isChecked());
        return;
    }
    try {
        // The state is read before the crop and resize mode ends and written back after, so that
        // ending the mode cannot change what the click set.
        const bool value = Button->isChecked();
        if (mclsImageEditor)
            mclsImageEditor->EndCropAndResizeMode();
        Button->setChecked(value);
        // The guard resets the flag however the block is left, including by an exception. Without
        // that, one failed command would block the buttons for good.
        const QScopedValueRollback<bool> guard(m_toolbarClickGuard, true);
        const QString key = Button->property("Key").toString();
        // Triggering the menu item keeps button and menu on one path, and a disabled item does
        // nothing.
        const auto run = [&](const char *item) { Item(QString::fromLatin1(item))->trigger(); };
        // For buttons that start a one-time command: they come up again once it has finished, even
        // if they are checkable.
        const auto released = [&] { Button->setChecked(false); };
        if (key == u"OpenBatch"_s) {
            run("mnuFileOpenBatch");
        } else if (key == u"SaveImage"_s) {
            run("mnuFileSaveImage");
        } else if (key == u"Undo"_s) {
            run("mnuEditUndoUnsaved");
        } else if (key == u"Batch"_s) {
            SetBatchPopupMode(true);
            // exec() returns only when the menu has closed, so the button stays down meanwhile and
            // the batch pop-up mode can be switched off right after.
            ignoreErrors([&] { popupBelow(Menu(u"mnuFile"_s), Toolbar1->widgetForAction(Button)); });
            released();
            SetBatchPopupMode(false);
        } else if (key == u"Find"_s) {
            ignoreErrors([&] { popupBelow(Menu(u"mnuEditFind"_s), Toolbar1->widgetForAction(Button)); });
            released();
        } else if (key == u"First"_s || key == u"Previous"_s || key == u"Next"_s || key == u"Last"_s) {
            // The codes run from 0 to 3 in the order First, Previous, Next, Last.
            const qint16 code = key == u"First"_s ? 0 : key == u"Previous"_s ? 1 : key == u"Next"_s ? 2 : 3;
            NavigateCommand(code, 0);
        } else if (key == u"Select"_s) {
            // Follows the selection's real state and not the button's, which may differ if the
            // selection was ended elsewhere.
            SetSelectionMode(!SelectionRect1->Active());
        } else if (key == u"Crop"_s) {
            if (value) {
                // isHidden() reports the rectangle's own hidden state, whether or not its parents
                // are on screen.
                if (!SelectionRect1->isHidden()) {
                    // The Edit menu's item may still be disabled from before the selection was made.
                    mnuEdit_Click();
                    run("mnuEditCrop");
                } else {
                    MessageBoxService::msgBox(u"Use Selection Rectangle to make a selection before cropping."_s,
                                              MsgBox::vbOKOnly, u"Selection Rectangle Cropping"_s);
                }
                released();
            }
        } else if (key == u"Resize"_s) {
            // Switching Resize off needs no branch, as the mode was already ended above.
            if (value && mclsImageEditor)
                mclsImageEditor->StartCropAndResizeMode();
        } else if (key == u"Compress"_s || key == u"CreateThumbNail"_s || key == u"Rotate"_s
                   || key == u"Brightness"_s) {
            // The dialogs open from here even while their menu items are disabled (the Compress
            // and Rotate buttons under the error notice), so the commands are called, not their items.
            if (key == u"Compress"_s)
                mnuImageCompSideBySide_Click();
            else if (key == u"CreateThumbNail"_s)
                mnuImageThumbNailPreview_Click();
            else if (key == u"Rotate"_s)
                mnuImageRotateFree_Click();
            else
                mnuImageBrightnessContrastColor_Click();
            released();
        }
    } catch (...) {
    }
}

void frmBatchStudio::popupBelow(QMenu *menu, QWidget *anchor)
{
    // The menu opens at the button's lower left corner, 37 twips further down, about two and a
    // half pixels at 96 dpi. Both menu and anchor must exist, as they are used without a test.
    const QPoint corner = anchor->mapToGlobal(QPoint(0, anchor->height() + Twips::toPixelsY(37)));
    menu->exec(corner);
}

bool frmBatchStudio::Toolbar1_MouseDown(qint16 Button, const QPoint &pos)
{
    if (Button != 2)
        return false;
    for (QAction *a : Toolbar1->actions()) {
        // Invisible actions and separators have no help of their own, so a press on them finds no
        // match and returns false.
        if (!a->isVisible() || a->property("Style").toInt() == separatorStyle)
            continue;
        const QRect r = Toolbar1->actionGeometry(a);
        if (clsUtilityTool::HitTest(float(r.x()), float(r.y()), float(r.width()), float(r.height()), float(pos.x()),
                                    float(pos.y()))) {
            // The Tag property holds the help id; a button without one gives 0.
            showToolbarHelpMenu(a->property("Tag").toInt());
            return true;
        }
    }
    return false;
}

void frmBatchStudio::showToolbarHelpMenu(qint32 helpId)
{
    // Stored first because popup() returns at once; mnuToolBarHelp_Click reads the id later, when
    // the item is chosen.
    m_ToolbarHelpId = helpId;
    ignoreErrors([&] { Menu(u"mnuToolBar"_s)->popup(ScreenPointer::position()); });
}

void frmBatchStudio::mnuToolBarHelp_Click()
{
    ignoreErrors([&] {
        clsFileTool::ShowHelpForId(quintptr(effectiveWinId()), ZxMiscCtlsV3::App::HelpFile(), m_ToolbarHelpId);
    });
}

