// picctls/SelectionCtl.cpp
#include "picctls/SelectionCtl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "picctls/DynaPic.h"
#include "picctls/PicCtlSupport.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;
using PicCtlSupport::roundToInt;

// Lays sizing handles around a DynaPic and turns mouse input into crop, scale and move steps on
// it. A move without the left button picks m_dragMode by hit test, which is why mouse tracking is
// on; a press stores the anchor, later moves call the child's Navigate, and the release ends the
// drag and reports the sizes. The mode must therefore be chosen before the press. m_SelectionState
// decides whether the mouse drags at all, and m_ext holds the frame's twip geometry that painting
// and hit testing share.
SelectionCtl::SelectionCtl(QWidget *parent) : QWidget(parent)
{
    ZxPicCtlsV3::modSubMain::Main();
    setMouseTracking(true);
    m_handleList = SelectionFrameLayout::handleList(m_SizingHandleOpt);
}

SelectionCtl::~SelectionCtl() = default;

// The QPointer turns null when the child is destroyed, so callers get the same exception then as
// when none was ever set.
DynaPic &SelectionCtl::child() const
{
    if (!m_child)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet, u"SelectionCtl"_s, {});
    return *m_child;
}

void SelectionCtl::frameAround(float x, float y, float w, float h)
{
    const QRectF f = SelectionFrameLayout::frameAround(x, y, w, h);
    m_ext.move(float(f.x()), float(f.y()), float(f.width()), float(f.height()));
    updateHandles();
}

void SelectionCtl::updateHandles()
{
    // The frame paints only its margin; repainting the inside would repaint the picture under it.
    const int mx = roundToInt(SelectionFrameLayout::Margin / Twips::perPixelX()) + 1;
    const int my = roundToInt(SelectionFrameLayout::Margin / Twips::perPixelY()) + 1;
    update(QRegion(rect()).subtracted(QRegion(rect().adjusted(mx, my, -mx, -my))));
}

void SelectionCtl::frameChild()
{
    if (m_child)
        frameAround(m_child->CtlLeft(), m_child->CtlTop(), m_child->CtlWidth(), m_child->CtlHeight());
}

void SelectionCtl::setCtlVisible(bool v)
{
    setVisible(v);
    // Keeps the requested state, which setChildControl hands to a later child; isVisible() would
    // be false whenever a parent is hidden.
    m_visible = v;
    if (m_child)
        m_child->setCtlVisible(v);
}

void SelectionCtl::Reposition(float Left, float Top)
{
    DynaPic &c = child();
    // Navigate takes a move as an offset from the frame's present corner: with the frame at 1000,
    // a Left of 1300 gives X = 300. It hands back the child's rectangle in the same four
    // variables, which is what frameAround needs.
    float X = Left - m_ext.left(), Y = Top - m_ext.top(), W = 0, H = 0;
    c.Navigate(X, Y, W, H, ocMove);
    frameAround(X, Y, W, H);
}

void SelectionCtl::setSelectionState(qint32 v)
{
    // Replaces all state bits, including the Hidden_ops that a press adds for the length of a
    // drag.
    m_SelectionState = v;
    updateHandles();
    if (m_child)
        m_child->update();
    Q_EMIT PropertyChanged(u"SelectionState"_s);
}

void SelectionCtl::setChildControl(DynaPic *c)
{
    // Without this the former child's bands would still be forwarded along with the new one's.
    if (m_child)
        disconnect(m_childDraw);
    m_child = c;
    if (!c)
        return;
    m_childDraw = connect(c, &DynaPic::Draw, this, &SelectionCtl::child_Draw);
    frameChild();
    c->ZOrder(0);
    // Must come after the child's ZOrder call, so that the frame ends up on top and receives the
    // mouse.
    raise();
    c->setEnabled(isEnabled());
    c->setCtlVisible(m_visible);
    update();
}

void SelectionCtl::child_Draw(PicRect &PrevRect, PicRect &CurrRect, ESElRectDrawMode_qyr &SRDrawMode)
{
    Q_EMIT Draw(PrevRect, CurrRect, SRDrawMode);
}

float SelectionCtl::ZoomFactor() const
{
    return child().ZoomFactor();
}

void SelectionCtl::setZoomFactor(float v, bool bQuiet)
{
    if (!m_child)
        return;
    m_child->setZoomFactor(v, bQuiet);
    // A quiet change zooms the child but leaves the frame where it was until something frames the
    // child again.
    if (!bQuiet)
        frameChild();
}

float SelectionCtl::IScaleFactor() const
{
    return child().IScaleFactor();
}

std::optional<QImage> SelectionCtl::Picture() const
{
    if (!m_child)
        return std::nullopt;
    return m_child->Picture();
}

void SelectionCtl::setPicture(const std::optional<QImage> &pic, float sngZoomFactor)
{
    if (!m_child)
        return;
    m_child->setPicture(pic, sngZoomFactor);
    // Only repaints and timers may run here: a click now could destroy the frame or start another
    // edit while this one is half done.
    const QPointer<SelectionCtl> self(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Events run above may delete this object, so no member may be touched before the test.
    // frameChild checks the child again for the same reason.
    if (self)
        frameChild();
}

void SelectionCtl::StartCropAndResize(const std::optional<QImage> &Pic, float ScaledIWidth, float ScaledIHeight,
                                      float CropL, float CropT, float CropR, float CropB)
{
    // The horizontal factor converts widths and heights alike, and sizesInPixels divides by the
    // same one, so values survive the round trip: at 15 twips per pixel, 200 pixels become 3000
    // twips and come back as 200.
    const float t = float(Twips::perPixelX());
    if (m_child) {
        m_child->SetCropAndSize(Pic, ScaledIWidth * t, ScaledIHeight * t, CropL * t, CropT * t, CropR * t, CropB * t);
        frameChild();
    }
    setSelectionState(Selected_ops);
}

SelectionCtl::Sizes SelectionCtl::sizesInPixels() const
{
    Sizes s{};
    child().GetCropAndSize(s.iw, s.ih, s.sw, s.sh, s.cl, s.ct, s.cr, s.cb);
    const float t = float(Twips::perPixelX());
    for (float *v : {&s.iw, &s.ih, &s.sw, &s.sh, &s.cl, &s.ct, &s.cr, &s.cb})
        *v /= t;
    return s;
}

void SelectionCtl::EndCropAndResize(float, float, float *ScaledIWidth, float *ScaledIHeight, float *CropL,
                                    float *CropT, float *CropR, float *CropB, bool *ManualCropSizeChange,
                                    bool *ManualScaleSizeChange)
{
    // Read first, so that a missing child throws before an output or the selection state has
    // changed. The two change flags returned below cover only what happened since the last left
    // press, which clears them.
    const Sizes s = sizesInPixels();
    const std::pair<float *, float> outs[] = {{ScaledIWidth, s.sw}, {ScaledIHeight, s.sh}, {CropL, s.cl},
                                              {CropT, s.ct}, {CropR, s.cr}, {CropB, s.cb}};
    for (const auto &[p, v] : outs)
        if (p)
            *p = v;
    if (ManualCropSizeChange)
        *ManualCropSizeChange = m_cropChanged;
    if (ManualScaleSizeChange)
        *ManualScaleSizeChange = m_scaleChanged;
    setSelectionState(UnSelected_ops);
}

float SelectionCtl::EdgeSize() const
{
    return float(SelectionFrameLayout::Margin / Twips::perPixelX());
}

void SelectionCtl::setMoveEnabled(bool v)
{
    m_MoveEnabled = v;
    Q_EMIT PropertyChanged(u"MoveEnabled"_s);
}

void SelectionCtl::setSizingHandleOpt(qint32 v)
{
    m_SizingHandleOpt = v;
    // Painting and hit testing both read this list, so it has to be rebuilt whenever the option
    // changes.
    m_handleList = SelectionFrameLayout::handleList(v);
    updateHandles();
    Q_EMIT PropertyChanged(u"SizingHandleOpt"_s);
}

void SelectionCtl::Refresh()
{
    if (m_child)
        m_child->update();
    updateHandles();
}

void SelectionCtl::setMousePointer(qint16 v)
{
    m_MousePointer = v;
    m_pointer.showPointer(this, v);
    Q_EMIT PropertyChanged(u"MousePointer"_s);
}

void SelectionCtl::setUseRubberBand(bool v)
{
    m_UseRubberBand = v;
    Q_EMIT PropertyChanged(u"UseRubberBand"_s);
}

void SelectionCtl::changeEvent(QEvent *e)
{
    // Qt also sends this event when a parent is enabled or disabled, so the child and the host's
    // notification follow that too.
    if (e->type() == QEvent::EnabledChange) {
        if (m_child)
            m_child->setEnabled(isEnabled());
        Q_EMIT PropertyChanged(u"Enabled"_s);
    }
    QWidget::changeEvent(e);
}

// Sets the fields directly, so the setters' PropertyChanged signals stay out; only a real change
// of the enabled state still reports through changeEvent.
void SelectionCtl::InitProperties()
{
    setEnabled(true);
    m_MoveEnabled = true;
    m_SelectionState = Selected_ops;
    m_SizingHandleOpt = CropAndScaleSizingHandles_ops;
    m_handleList = SelectionFrameLayout::handleList(m_SizingHandleOpt);
    m_MousePointer = 0;
    m_pointer.showPointer(this, 0);
    m_UseRubberBand = false;
}

void SelectionCtl::ReadProperties(const PropertyBag &bag)
{
    // Each value on its own: a damaged one keeps its default and the others still load.
    const auto step = [](auto &&f) {
        try {
            f();
        } catch (const std::exception &) {
        }
    };
    step([&] { setEnabled(bag.ReadProperty(u"Enabled"_s, true).toBool()); });
    step([&] { setMoveEnabled(bag.ReadProperty(u"MoveEnabled"_s, true).toBool()); });
    // Stored without the setter, so loading neither repaints nor reports a state change here; the
    // same goes for UseRubberBand below.
    step([&] { m_SelectionState = bag.ReadProperty(u"SelectionState"_s, qint32(Selected_ops)).toInt32(); });
    step([&] {
        setSizingHandleOpt(bag.ReadProperty(u"SizingHandleOpt"_s, qint32(CropAndScaleSizingHandles_ops)).toInt32());
    });
    step([&] { setMousePointer(bag.ReadProperty(u"MousePointer"_s, qint16(0)).toInt16()); });
    step([&] { m_UseRubberBand = bag.ReadProperty(u"UseRubberBand"_s, false).toBool(); });
}

// The defaults here must equal those in ReadProperties: a value equal to its default is left out,
// and reading then supplies its own default.
void SelectionCtl::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(u"Enabled"_s, isEnabled(), true);
    bag.WriteProperty(u"MoveEnabled"_s, m_MoveEnabled, true);
    bag.WriteProperty(u"SelectionState"_s, m_SelectionState, qint32(Selected_ops));
    bag.WriteProperty(u"SizingHandleOpt"_s, m_SizingHandleOpt, qint32(CropAndScaleSizingHandles_ops));
    bag.WriteProperty(u"MousePointer"_s, m_MousePointer, qint16(0));
    bag.WriteProperty(u"UseRubberBand"_s, m_UseRubberBand, false);
}

void SelectionCtl::paintEvent(QPaintEvent *)
{
    if (m_SelectionState & (Hidden_ops | UnSelected_ops))
        return;
    QPainter p(this);
    const double tx = Twips::perPixelX(), ty = Twips::perPixelY();
    const auto all = SelectionFrameLayout::handles(m_ext.width(), m_ext.height(), m_SelectionState);
    for (qint16 n : m_handleList) {
        // Handle numbers in the list start at 1, the array at 0.
        const SizingHandle &h = all[n - 1];
        const QRect box(QPoint(roundToInt(h.X1 / tx), roundToInt(h.Y1 / ty)),
                        QPoint(roundToInt(h.X2 / tx), roundToInt(h.Y2 / ty)));
        p.fillRect(box, OleColor::toQColor(h.FillColor));
        p.setPen(OleColor::toQColor(h.LineColor));
        // The box includes both corner pixels, while drawRect draws one pixel beyond the width. A
        // box over pixels 3 to 7 is 5 wide and would be outlined to 8 without the reduction.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

void SelectionCtl::showHostPointer()
{
    m_pointer.showPointer(this, m_MousePointer);
}

void SelectionCtl::mouseMoveEvent(QMouseEvent *e)
{
    auto a = PicCtlSupport::mouseArgs(e, true);
    try {
        // Locked and unselected frames change only the pointer, so m_dragMode keeps its value and
        // the child is left alone.
        if (m_SelectionState & (UnSelected_ops | Locked_ops | GroupLocked_ops)) {
            if (m_SelectionState & (Locked_ops | GroupLocked_ops))
                m_pointer.showDirection(this, LOCK_ops);
            else
                showHostPointer(); // the host's tool pointer (its cross hair) stays while unselected
        } else if (a.button & 1) {
            DynaPic &c = child();
            // Rewrites a.X and a.Y from the pointer position into what Navigate expects for this
            // drag mode. Navigate then replaces them with the child's position, so the MouseMove
            // signal after a drag step carries those values.
            SelectionFrameLayout::dragArguments(m_dragMode, a.X, a.Y, m_pressX, m_pressY, m_rightDist, m_bottomDist);
            float W = 0, H = 0;
            const EAllowedDirectionConstants allowed = c.Navigate(a.X, a.Y, W, H, EDirectionConstants(m_dragMode));
            m_pointer.showDirection(this, allowed);
            // With a rubber band the frame stays put during the drag and is placed on release.
            if (!m_UseRubberBand)
                frameAround(a.X, a.Y, W, H);
            if (m_SelectionState & Selected_ops) {
                // The flags record that a handle was dragged, not that a size differs: they are
                // set even when a limit stopped the step.
                if (isEdge(m_dragMode))
                    m_cropChanged = true;
                else if (isCorner(m_dragMode))
                    m_scaleChanged = true;
            }
        } else {
            const auto hit = SelectionFrameLayout::hitTest(a.X, a.Y, m_ext.width(), m_ext.height(), m_SelectionState,
                                                           m_handleList, m_MoveEnabled);
            // Stays in force for the whole drag, because this branch is not entered while the left
            // button is down.
            m_dragMode = hit.mode;
            if (hit.hit == SelectionFrameLayout::Hit::Handle)
                m_pointer.showDirection(this, m_child ? m_child->GetAllowedDirection(hit.mode) : NONE_ops);
            else if (hit.mode == ocMove)
                m_pointer.showDirection(this, MOVE_ops);
            else
                m_pointer.showPointer(this, ScreenPointer::vbDefault);
        }
        // The arguments go out by reference, so a directly connected handler can change
        // m_SelectionState itself, without the repaint and signal of setSelectionState.
        Q_EMIT MouseMove(a.button, a.shift, a.X, a.Y, m_SelectionState);
    } catch (const std::exception &) {
        // An exception must not leave a Qt event handler. child() throws when no child is set, and
        // the busy mark must not outlast that.
        m_busy = false;
    }
}

void SelectionCtl::mousePressEvent(QMouseEvent *e)
{
    auto a = PicCtlSupport::mouseArgs(e, false);
    try {
        if (a.button == 1) {
            m_busy = true;
            const bool selected = m_SelectionState & Selected_ops;
            if (selected) {
                // Hides the handles during the drag while Selected_ops stays set, so the moves and
                // the release still see a selected frame.
                m_SelectionState |= Hidden_ops;
                updateHandles();
            }
            m_cropChanged = m_scaleChanged = false;
            m_pressX = a.X;
            m_pressY = a.Y;
            // Distance from the press to the frame's right side: width 2000 pressed at 1950 gives
            // 50. The drag arguments are built from it, as from the bottom distance.
            m_rightDist = m_ext.width() - a.X;
            m_bottomDist = m_ext.height() - a.Y;
            if (selected)
                child().Navigate_Start(m_UseRubberBand);
        }
        Q_EMIT MouseDown(a.button, a.shift, a.X, a.Y, m_SelectionState);
    } catch (const std::exception &) {
        m_busy = false;
    }
}

void SelectionCtl::mouseReleaseEvent(QMouseEvent *e)
{
    auto a = PicCtlSupport::mouseArgs(e, false);
    try {
        // Releasing another button is only reported; a left drag in progress and the busy mark
        // stay as they are.
        if (a.button != 1) {
            Q_EMIT MouseUp(a.button, a.shift, a.X, a.Y, m_SelectionState);
            return;
        }
        // The pointer in the container, tested against the frame where the drag leaves it.
        const float pointerX = m_ext.left() + a.X, pointerY = m_ext.top() + a.Y;
        const bool selected = m_SelectionState & Selected_ops;
        if (selected) {
            float W = 0, H = 0;
            if (child().Navigate_End(a.X, a.Y, W, H))
                frameAround(a.X, a.Y, W, H);
        }
        // Expresses the pointer relative to the frame's final corner: pressed frame at 1000 and
        // a.X of 500 give 1500, so a frame now at 1300 yields x = 200.
        const float x = pointerX - m_ext.left(), y = pointerY - m_ext.top();
        const bool inside = x >= 0 && y >= 0 && x <= m_ext.width() && y <= m_ext.height();
        if (!inside)
            m_pointer.showPointer(this, ScreenPointer::vbDefault);
        // Tested afresh, not through selected, so that the handles return only if the state is
        // still a selected one.
        if ((m_SelectionState & Selected_ops) && (m_SelectionState & Hidden_ops)) {
            m_SelectionState &= ~qint32(Hidden_ops);
            updateHandles();
        }
        if (selected) {
            // Read after Navigate_End, so the report holds the final sizes of the drag.
            const Sizes s = sizesInPixels();
            Q_EMIT ManualSizeChange(s.iw, s.ih, s.sw, s.sh, s.cl, s.ct, s.cr, s.cb, m_cropChanged, m_scaleChanged);
        }
        Q_EMIT MouseUp(a.button, a.shift, a.X, a.Y, m_SelectionState);
        // Handlers of ManualSizeChange and MouseUp still find the frame busy; those of Click do
        // not.
        m_busy = false;
        if (inside)
            Q_EMIT Click();
    } catch (const std::exception &) {
        m_busy = false;
    }
}

// Qt's default would treat the second press as an ordinary one. This override does not call it, so
// that press sends no MouseDown and starts no navigation.
void SelectionCtl::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}
