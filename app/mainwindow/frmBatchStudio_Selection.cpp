/*
 * Drives selecting and cropping on the image view. Mouse events from the selection controls draw a
 * band, open a pop-up menu or put the selection's size in the window title, and CropToSelection
 * turns the selected area into crop margins and a manual size in the current settings.
 * m_LeftButtonDown is shared by these handlers and two event filters: while it is set, a right
 * press on the selection controls opens no menu. Menus open without blocking, so their clean-up is
 * passed to popupThen.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// Runs a function on the events of the objects it watches; True swallows the event.
class EventHook final : public QObject
{
public:
    using Hook = std::function<bool(QObject *, QEvent *)>;
    // The parent owns the hook, and Qt drops a filter from the watched objects when the filter
    // object is destroyed.
    EventHook(QObject *parent, Hook hook)
        : QObject(parent)
        , m_hook(std::move(hook))
    {
        setObjectName(QStringLiteral("EventHook")); // the window deletes it first when it goes
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override { return m_hook(watched, e); }

private:
    Hook m_hook;
};

// Moves count as well as presses and releases, so the gate below also stops a drag that is under
// way. Wheel and key events do not count and pass through.
bool isMouseButtonEvent(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// These items are hidden while the Edit menu serves as the selection's pop-up, and shown again
// once it has closed.
const char *const fullEditMenuOnly[] = {"mnuEditUndoUnsaved", "mnuEditNavigate", "mnuEditFind",
                                        "sepEdit0",           "sepEdit2",        "sepEdit3"};

} // namespace

void frmBatchStudio::wireSelection()
{
    // Wires a menu item by name and runs its handler inside ignoreErrors, so each command below
    // needs no wrapper of its own.
    auto on = [this](const char *name, auto &&handler) {
        connect(Item(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { ignoreErrors([&] { handler(); }); });
    };
    // repaint() draws at once instead of queuing a paint event, so the view is redrawn before the
    // crop begins.
    on("mnuEditCrop", [this] {
        picDocument->repaint();
        CropToSelection();
    });
    on("mnuImageCropSelection", [this] { CropToSelection(); });
    on("mnuEditDeselect", [this] {
        picDocument->repaint();
        SetSelectionMode(false);
    });
    on("mnuEditSelectAll", [this] { mnuEditSelectAll_Click(); });
    // The index is captured by value, because the loop variable is gone by the time an item is
    // clicked.
    for (qint16 i = 0; i < 2; ++i)
        connect(Item(u"mnuResizeActionOpt_"_s + QString::number(i)), &QAction::triggered, this,
                [this, i] { ignoreErrors([&] { mnuResizeActionOpt_Click(i); }); });
    // The frame starts as the checked item says.
    ignoreErrors([&] { m_SelectionCtl1->setUseRubberBand(Item(u"mnuResizeActionOpt_1"_s)->isChecked()); });

    connect(SelectionRect1, &SelectionRect::MouseDown, this,
            [this](qint16 &Button, qint16 &, float, float) { SelectionRect1_MouseDown(Button); });
    connect(SelectionRect1, &SelectionRect::MouseUp, this, [this](qint16 &Button, qint16 &, float, float) {
        // The controls report the left button as 1 and the right as 2. Clearing the flag here lets
        // a right press open its menu again.
        if (Button == 1)
            m_LeftButtonDown = false;
    });
    connect(SelectionRect1, &SelectionRect::SelectedArea, this,
            [this](PicRect &SelArea, bool &) { SelectionRect1_SelectedArea(SelArea.Width, SelArea.Height); });
    connect(m_SelectionCtl1, &SelectionCtl::MouseDown, this,
            [this](qint16 &Button, qint16 &Shift, float &X, float &Y, qint32 &SelState) {
                // The first argument is the phase: 0 for press, 1 for move, 2 for release. One
                // handler serves all three, so they share the same band test and control position.
                SelectionCtl1_Mouse(0, Button, Shift, X, Y, SelState);
            });
    connect(m_SelectionCtl1, &SelectionCtl::MouseMove, this,
            [this](qint16 &Button, qint16 &Shift, float &X, float &Y, qint32 &SelState) {
                SelectionCtl1_Mouse(1, Button, Shift, X, Y, SelState);
            });
    connect(m_SelectionCtl1, &SelectionCtl::MouseUp, this,
            [this](qint16 &Button, qint16 &Shift, float &X, float &Y, qint32 &SelState) {
                SelectionCtl1_Mouse(2, Button, Shift, X, Y, SelState);
            });
    connect(DynaPic1, &DynaPic::ImgSize, this, [this](float &Width, float &Height) { DynaPic1_ImgSize(Width, Height); });
    connect(DynaPic1, &DynaPic::MouseUp, this, [this](qint16 &Button, qint16 &, float &, float &) {
        if (Button == 1)
            m_LeftButtonDown = false;
    });

    // The left button's release anywhere around the view ends a drag begun on it.
    auto *released = new EventHook(this, [this](QObject *, QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            m_LeftButtonDown = false;
        // This hook only watches: returning false lets the widget handle the release as usual.
        return false;
    });
    for (QObject *o : {static_cast<QObject *>(picViewPort), static_cast<QObject *>(picScrollBarFiller),
                       static_cast<QObject *>(Toolbar1), static_cast<QObject *>(StatusBar1)})
        o->installEventFilter(released);

    // While the window's input is disabled (a batch run) the view takes no editing mouse action: no
    // band, no handle drag, no crop mode, no pop-up of commands; the scroll pop-up still opens.
    auto *gate = new EventHook(this, [this](QObject *watched, QEvent *e) {
        // With input enabled the gate is open, and events other than mouse button and move events
        // pass at any time.
        if (m_UIEnabled || !isMouseButtonEvent(e))
            return false;
        const auto *m = static_cast<QMouseEvent *>(e);
        // The release is noted before it is swallowed. Otherwise a drag that began before the
        // input was disabled would leave the flag set, and right presses would open no menu
        // afterwards.
        if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton)
            m_LeftButtonDown = false;
        // The result is false, which lets the event through, just for a right press on
        // picDocument. Its release and all mouse events on the other three controls are swallowed.
        return !(watched == picDocument && e->type() == QEvent::MouseButtonPress && m->button() == Qt::RightButton);
    });
    for (QObject *o : {static_cast<QObject *>(picDocument), static_cast<QObject *>(DynaPic1),
                       static_cast<QObject *>(m_SelectionCtl1), static_cast<QObject *>(SelectionRect1)})
        o->installEventFilter(gate);
}

void frmBatchStudio::SetEditPopupMode(bool bPopup)
{
    // Copy is shown in both modes, so the pop-up keeps it whatever its state was before.
    Item(u"mnuEditCopy"_s)->setVisible(true);
    for (const char *name : fullEditMenuOnly)
        Item(QString::fromLatin1(name))->setVisible(!bPopup);
}

void frmBatchStudio::mnuEditSelectAll_Click()
{
    ignoreErrors([&] { picDocument->repaint(); });
    // Selection mode goes on before the target is selected, and is taken back below if that fails,
    // so a refused Select All leaves no selection mode behind.
    SetSelectionMode(true);
    bool selected = false;
    // If the call throws, selected stays false and the user gets the same message as for an image
    // that is too small.
    ignoreErrors([&] { selected = SelectionRect1->SelectTarget(); });
    if (selected)
        return;
    SetSelectionMode(false);
    MessageBoxService::msgBox(u"The image is to small to select."_s, MsgBox::vbExclamation, u"Select All"_s);
}

void frmBatchStudio::mnuResizeActionOpt_Click(qint16 Index)
{
    ignoreErrors([&] {
        clsUtilityTool::SetMEMenuOpt(clsUtilityTool::ControlArray(Menu(u"mnuResize"_s), u"mnuResizeActionOpt"_s),
                                     Index);
    });
    // Index 1 means the rubber band and index 0 means none, the same reading that wireSelection
    // uses for the starting state.
    ignoreErrors([&] { m_SelectionCtl1->setUseRubberBand(Index == 1); });
}

// A failed scale query (an error, or a scale or size that is not positive) changes no setting: the
// margins would otherwise become infinite or NaN.
void frmBatchStudio::CropToSelection()
{
    const QString title = u"Selection Rectangle"_s;
    PicRect area;
    PicMargins margins;
    bool selected = false;
    // The area and margins are in pixels of the picture as displayed. They are divided by the
    // scale further down before they become crop settings.
    ignoreErrors([&] { selected = SelectionRect1->GetSelection(area, margins); });
    if (!selected) {
        MessageBoxService::msgBox(u"Nothing is selected.  Move the selection rectangle over the image."_s,
                                  MsgBox::vbExclamation, title);
        return;
    }
    // Both sides must reach their minimum: 4 by 8 is accepted, while 3 by 20 and 4 by 7 are
    // refused.
    if (area.Width < 4 || area.Height < 8) {
        MessageBoxService::msgBox(u"The image area selected is too small. (The minimum is "_s
                                      + modSubMain::DimensionText(this, 4, 8, 3, userUnit(), true) + u".)"_s,
                                  MsgBox::vbExclamation, title);
        return;
    }
    abiImage *img = m_CurrImage;
    abiImageSettings *s = m_ctlBatchSettings->CurrentSettings();
    if (!img || !s || !mclsImageEditor)
        return;
    float scale = 0, width = 0, height = 0;
    // Starting at -1 makes a query that throws count as failed, since only 0 is success.
    qint32 result = -1;
    ignoreErrors([&] { result = mclsImageEditor->GetScaleFactor(*img, scale, width, height); });
    // An infinite value would pass the tests against zero, so finiteness is tested as well. The
    // scale is a divisor below and must not be zero.
    const bool usable = result == 0 && std::isfinite(scale) && std::isfinite(width) && std::isfinite(height)
        && scale > 0 && width > 0 && height > 0;
    if (!usable) {
        ignoreErrors([&] {
            if (img->ImageError() != 0)
                ShowImageError(img->ImageError());
        });
        return;
    }
    ignoreErrors([&] {
        // A crop already in force keeps its margins, because the new ones are added to them. If
        // the crop is off or its type is 0, old margins are cleared first so that stale values do
        // not add up. The return leaves only this step, not the whole method.
        if (s->Crop() && s->CropType() != 0)
            return;
        s->setCropL(0);
        s->setCropR(0);
        s->setCropT(0);
        s->setCropB(0);
        s->setCrop(true);
        s->setCropType(1);
    });
    // The crop has the size the caption showed: the selected area, rounded once. Its right and bottom
    // margins are what the area leaves of the picture; each margin rounded on its own would make the
    // crop a pixel larger or smaller than the area at most zooms.
    const float right = std::max(0.0f, width - float(margins.Left) - float(area.Width));
    // With a picture 800 wide, a left margin of 100 and an area 300 wide, the right margin is 400
    // and the manual width comes back as 800 - 100 - 400 = 300. If the area reached one pixel too
    // far, at 701, the margin would be held at 0 and the width at 700.
    const float bottom = std::max(0.0f, height - float(margins.Top) - float(area.Height));
    ignoreErrors([&] { s->setResize(true); });
    ignoreErrors([&] { s->setResizeSelSize(3); });
    ignoreErrors([&] { s->setResizeWidthManual(width - float(margins.Left) - right); });
    ignoreErrors([&] { s->setResizeHeightManual(height - float(margins.Top) - bottom); });
    // Dividing by the scale turns displayed pixels into the image's own. At scale 0.5 a margin of
    // 100 adds 200, so an earlier CropL of 40 becomes 240.
    ignoreErrors([&] { s->setCropL(s->CropL() + float(margins.Left) / scale); });
    ignoreErrors([&] { s->setCropT(s->CropT() + float(margins.Top) / scale); });
    ignoreErrors([&] { s->setCropR(s->CropR() + right / scale); });
    ignoreErrors([&] { s->setCropB(s->CropB() + bottom / scale); });
    // Comes last, when the size and all four margins are set, so that the change is applied once
    // and as a whole.
    ignoreErrors([&] { ApplySettingChange(*s, 3); });
}

void frmBatchStudio::SelectionCtl1_Mouse(qint16 Phase, qint16 Button, qint16 Shift, float X, float Y, qint32 SelState)
{
    // SelState is a set of flags. The band is drawn only while the UnSelected_ops bit is set;
    // other left presses just update the button flag.
    const bool band = (SelState & UnSelected_ops) != 0;
    const float left = m_SelectionCtl1->CtlLeft();
    const float top = m_SelectionCtl1->CtlTop();
    switch (Phase) {
    case 0:
        if (Button == 1) {
            m_LeftButtonDown = true;
            if (band)
                ignoreErrors([&] { SelectionRect1->Draw_MouseDown(Button, Shift, X, Y, left, top); });
        } else if (Button == 2 && !m_LeftButtonDown) {
            // If the mode cannot be read it stays false, and the image menu opens instead of the
            // resize menu.
            bool cropMode = false;
            ignoreErrors([&] { cropMode = mclsImageEditor && mclsImageEditor->GetInCropMode(); });
            if (cropMode) {
                popupThen(Menu(u"mnuResize"_s), {});
            } else {
                // The rename item and its separator are shown just for the pop-up and hidden again
                // after it closes.
                auto showRename = [this](bool v) {
                    for (const char *name : {"mnuImageRename", "sepImage8"})
                        Item(QString::fromLatin1(name))->setVisible(v);
                };
                showRename(true);
                popupThen(Menu(u"mnuImage"_s), [showRename] { showRename(false); });
            }
        }
        break;
    case 1:
        unsetCursor();
        // During a move Button is a mask of held buttons, not a single code: with left and right
        // held it is 3 and still counts as a left drag. The band is then given plain 1.
        if ((Button & 1) && band) {
            qint16 held = 1;
            ignoreErrors([&] { SelectionRect1->Draw_MouseMove(held, Shift, X, Y, left, top); });
        }
        break;
    case 2:
        if (Button == 1) {
            if (band)
                ignoreErrors([&] { SelectionRect1->Draw_MouseUp(Button, Shift, X, Y, left, top); });
            m_LeftButtonDown = false;
        }
        break;
    default:
        break;
    }
}

void frmBatchStudio::SelectionRect1_MouseDown(qint16 Button)
{
    if (Button == 1) {
        m_LeftButtonDown = true;
    } else if (Button == 2 && !m_LeftButtonDown) {
        // The menu must be trimmed before it opens. The full menu is restored in the callback,
        // since popupThen returns while the menu is still open.
        SetEditPopupMode(true);
        popupThen(Menu(u"mnuEdit"_s), [this] { SetEditPopupMode(false); });
    }
}

void frmBatchStudio::SelectionRect1_SelectedArea(qint32 Width, qint32 Height)
{
    ignoreErrors([&] {
        setWindowTitle(SettingsStore::programTitle() + u"     Selection: "_s
                       + modSubMain::DimensionText(this, Width, Height, 1, userUnit(), true));
    });
}

void frmBatchStudio::DynaPic1_ImgSize(float Width, float Height)
{
    ignoreErrors([&] {
        // nearbyint follows the current rounding mode, by default halves to even: 100.5 shows as
        // 100 and 101.5 as 102.
        setWindowTitle(SettingsStore::programTitle() + u"     Size: "_s
                       + modSubMain::DimensionText(this, qint32(std::nearbyint(Width)), qint32(std::nearbyint(Height)),
                                                   1, userUnit(), true));
    });
}

// Pop-ups do not block: what follows the menu runs once it has closed and its command has run.
void frmBatchStudio::popupThen(QMenu *menu, std::function<void()> after)
{
    if (!menu)
        return;
    // The handler must remove its own connection after one closing, or later openings of the same
    // menu would run old callbacks again. The connection is held in shared memory because the
    // handler is built before connect() returns it.
    if (after) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(menu, &QMenu::aboutToHide, this, [this, once, after] {
            // Qt emits aboutToHide before the chosen item's triggered signal, so the callback
            // waits for the event loop. Run at once, it would change the menu before the command
            // had been carried out.
            disconnect(*once);
            QTimer::singleShot(0, this, [after] { ignoreErrors([&] { after(); }); });
        });
    }
    menu->popup(QCursor::pos());
}

qint16 frmBatchStudio::userUnit() const
{
    // Unit 3 stands in when there are no preferences, so the size texts can still be built.
    return m_Preferences ? qint16(m_Preferences->UOM()) : qint16(3);
}
