// picctls/SelectionRect.cpp
#include "picctls/SelectionRect.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "picctls/DynaPic.h"
#include "picctls/PicCtlSupport.h"
#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;
namespace G = SelectionRectGeometry;
using PicCtlSupport::roundToInt;

namespace {

// Runs two mouse gestures that end in the same state: a band drawn through the forwarded Draw_
// calls, and a move or resize through the widget's own mouse events. Both update m_inner, the area
// inside the border, and then call report, which compares it with m_target. That target is a
// snapshot taken by readTarget, so Draw_MouseDown or SelectTarget has to run before an area means
// anything. The two gestures also share m_drawPhase and the previous and current band that
// raiseDraw hands to the host.
std::optional<G::Point> pointIn(float left, float top, float x, float y)
{
    const auto px = G::fitRounded(double(left) + x), py = G::fitRounded(double(top) + y);
    if (!px || !py)
        return std::nullopt;
    return G::Point{*px, *py};
}

} // namespace

SelectionRect::SelectionRect(QWidget *parent) : QWidget(parent)
{
    ZxPicCtlsV3::modSubMain::Main();
    // Tracking delivers moves with no button down. mouseMoveEvent needs them to set m_dragZone
    // before a press, because mousePressEvent does not work out the zone itself.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    tmrMarch = new QTimer(this);
    tmrMarch->setObjectName(u"tmrMarch"_s);
    tmrMarch->setInterval(500);
    connect(tmrMarch, &QTimer::timeout, this, &SelectionRect::tmrMarch_Timer);
    hide();
}

SelectionRect::~SelectionRect() = default;

void SelectionRect::setUseRubberBand(bool v)
{
    // A drag already under way keeps its mode, since mousePressEvent copies this flag into
    // m_ownBandDrag. The signal goes out even when the value stays the same.
    m_UseRubberBand = v;
    Q_EMIT PropertyChanged(u"UseRubberBand"_s);
}

// Takes a snapshot of the target's edges and zoom; later moves or zoom changes of the target go
// unnoticed until the next call. A DynaPic with the same parent supplies its position in twips
// directly. Other targets are measured in pixels and converted, and one with a different parent is
// mapped through the shared window, so it must live in the same window.
void SelectionRect::readTarget()
{
    QWidget *t = m_Target;
    if (!t)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet, u"SelectionRect"_s, {});
    double l, tp, w, h;
    auto *pic = qobject_cast<DynaPic *>(t);
    if (pic && t->parentWidget() == parentWidget()) {
        l = pic->CtlLeft();
        tp = pic->CtlTop();
        w = pic->CtlWidth();
        h = pic->CtlHeight();
    } else {
        const QPoint at = parentWidget() && t->parentWidget() != parentWidget()
            ? t->mapTo(window(), QPoint(0, 0)) - parentWidget()->mapTo(window(), QPoint(0, 0))
            : t->pos();
        l = at.x() * Twips::perPixelX();
        tp = at.y() * Twips::perPixelY();
        w = t->width() * Twips::perPixelX();
        h = t->height() * Twips::perPixelY();
    }
    const qint32 left = Conv::toInt32(l), top = Conv::toInt32(tp);
    // The sum is formed in 64 bits so that it cannot wrap before the conversion checks its range.
    const qint32 right = Conv::toInt32(qint64(left) + Conv::toInt32(w));
    const qint32 bottom = Conv::toInt32(qint64(top) + Conv::toInt32(h));
    m_target = G::Edges{left, top, right, bottom};
    m_zoom = 1;
    if (pic) {
        bool ok = false;
        const float z = t->property("ZoomFactor").toFloat(&ok);
        if (ok)
            m_zoom = z;
    }
}

// Stores the zoomed overlap in m_area but emits the unzoomed one. No overlap is still reported, as
// an empty area with False; an area that cannot be expressed after unzooming, as with a zoom of 0,
// sends no signal. The signal takes references, so it gets local copies and a slot cannot alter
// m_area.
void SelectionRect::report()
{
    bool overlap = G::selectedArea(m_inner, m_target, m_area);
    const auto reported = G::unzoomed(m_area, m_zoom);
    if (!reported)
        return;
    PicRect area = *reported;
    Q_EMIT SelectedArea(area, overlap);
}

// Gives the host the band to erase and the band to paint, then makes the current one the previous.
// An empty value leaves both untouched, so the next Draw still names the band last shown. The
// members go out by reference, so what a directly connected slot writes to them stays.
void SelectionRect::raiseDraw(const std::optional<PicRect> &curr)
{
    if (!curr)
        return;
    m_currBand = *curr;
    Q_EMIT Draw(m_prevBand, m_currBand, m_drawPhase);
    m_prevBand = m_currBand;
}

void SelectionRect::moveTo(const G::Box &b)
{
    m_ext.move(float(b.Left), float(b.Top), float(b.Width), float(b.Height));
}

void SelectionRect::place(const G::Box &b)
{
    moveTo(b);
    show();
    raise();
    tmrMarch->start();
    m_own = b;
    // An interior that does not fit 32 bits leaves the former m_inner in use. It must be set
    // before report, which reads it.
    if (const auto in = G::innerOf(b))
        m_inner = *in;
    report();
}

void SelectionRect::Draw_MouseDown(qint16 &Button, qint16 &, float &X, float &Y, float Left, float Top)
{
    if (Button != 1 || !m_Active)
        return;
    hide();
    tmrMarch->stop();
    const G::Point p{Conv::toInt32(double(Left) + X), Conv::toInt32(double(Top) + Y)};
    m_start = m_end = p;
    // readTarget may throw, so it runs before the phase changes; a failed start then does not open
    // a new drawing.
    readTarget();
    m_drawPhase = StartDraw_qyr;
    // Both points are equal, so the differences are 0 and the result is never empty. The first
    // Draw thus gets the same zero-size band as previous and current.
    m_prevBand = *G::band(p, p);
    raiseDraw(m_prevBand);
    m_drawPhase = Draw_qyr;
}

void SelectionRect::Draw_MouseMove(qint16 &, qint16 &, float &X, float &Y, float Left, float Top)
{
    // The phase, not the button, decides whether a band is being drawn. It is set by the press and
    // cleared by the release.
    if (m_drawPhase != Draw_qyr)
        return;
    // A point beyond 32 bits is skipped and the band keeps its last end point.
    if (const auto p = pointIn(Left, Top, X, Y))
        m_end = *p;
    raiseDraw(G::band(m_start, m_end));
    if (const auto in = G::bandInner(m_start, m_end))
        m_inner = *in;
    report();
}

void SelectionRect::Draw_MouseUp(qint16 &, qint16 &, float &, float &, float, float)
{
    if (m_drawPhase != Draw_qyr)
        return;
    m_drawPhase = EndDraw_qyr;
    // Sends the last band once more with the end mode, so the host can finish or erase what it
    // painted.
    raiseDraw(m_currBand);
    if (const auto box = G::finishBand(m_start, m_end)) {
        place(*box);
        return;
    }
    hide();
    tmrMarch->stop();
    // The band was too small or did not fit, so the selection is cleared and reported as empty.
    m_area = PicRect{};
    PicRect area;
    bool selected = false;
    Q_EMIT SelectedArea(area, selected);
}

bool SelectionRect::SelectTarget()
{
    // The snapshot is renewed even when the target proves too small; a rectangle already on show
    // then stays where it is.
    readTarget();
    const auto box = G::aroundTarget(m_target);
    if (!box)
        return false;
    place(*box);
    return true;
}

bool SelectionRect::GetSelection(PicRect &SelArea, PicMargins &Delta)
{
    SelArea = PicRect{};
    Delta = PicMargins{};
    // isHidden tests the widget's own flag, so a shown rectangle inside a parent that is not
    // visible still counts.
    if (isHidden())
        return false;
    return G::selectionInPixels(m_inner, m_target, m_zoom, Twips::perPixelX(), Twips::perPixelY(), SelArea, Delta);
}

void SelectionRect::setHide(bool v)
{
    // A band drag suppresses painting until its release. Clearing the flag here makes the border
    // appear again if that release never came.
    m_noPaint = false;
    setVisible(!v);
    if (v)
        tmrMarch->stop();
    else
        tmrMarch->start();
    m_Active = !v;
}

// Unlike setHide(false), turning the tool on does not show the rectangle; it clears the area and
// reports it empty. Turning it off hides the rectangle without a signal and keeps m_area.
void SelectionRect::setActive(bool v)
{
    m_noPaint = false;
    m_Active = v;
    if (!v) {
        hide();
        tmrMarch->stop();
        return;
    }
    m_area = PicRect{};
    PicRect area;
    bool selected = false;
    Q_EMIT SelectedArea(area, selected);
}

bool SelectionRect::Selected() const
{
    return !isHidden() && (m_area.Width > 0 || m_area.Height > 0);
}

void SelectionRect::InitProperties()
{
    m_UseRubberBand = true;
}

void SelectionRect::ReadProperties(const PropertyBag &bag)
{
    try {
        m_UseRubberBand = bag.ReadProperty(u"UseRubberBand"_s, true).toBool();
    } catch (const std::exception &) {
    }
}

void SelectionRect::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(u"UseRubberBand"_s, m_UseRubberBand, true);
}

void SelectionRect::tmrMarch_Timer()
{
    if (m_colorA == 0xFFFFFF) {
        m_colorA = 0;
        m_colorB = 0xFFFFFF;
    } else {
        m_colorA = 0xFFFFFF;
        m_colorB = 0;
    }
    // Only the border and the corners change.
    const int b = roundToInt(qint32(HandleBSize) / Twips::perPixelX()) + 1;
    // On a widget smaller than two such borders the inner rectangle is empty, so the whole area is
    // repainted.
    update(QRegion(rect()).subtracted(QRegion(rect().adjusted(b, b, -b, -b))));
}

G::Box SelectionRect::ownFromExtender() const
{
    return G::Box{roundToInt(m_ext.left()), roundToInt(m_ext.top()), roundToInt(m_ext.width()),
                  roundToInt(m_ext.height())};
}

void SelectionRect::mouseMoveEvent(QMouseEvent *e)
{
    auto [button, shift, fx, fy] = PicCtlSupport::mouseArgs(e, true);
    const qint32 X = roundToInt(fx), Y = roundToInt(fy);
    const G::Box shownBand = m_own;
    // Each step starts again from the widget's real box. In a band drag the widget stays put, so
    // the pointer offset is the total since the press; in a live drag the widget follows, so the
    // offset is what remains to be moved. The same anchor therefore serves both.
    m_own = ownFromExtender();
    // The zone is chosen only while the left button is up, so a drag keeps its side or corner even
    // when the pointer leaves it.
    if (!(button & 1)) {
        m_dragZone = G::zoneAt(X, Y, m_own.Width, m_own.Height);
        m_cornerDrag = isCorner(m_dragZone);
    } else if (G::dragStep(m_dragZone, X, Y, m_anchor, m_own)) {
        if (m_ownBandDrag)
            raiseDraw(G::borderOf(m_own));
        else
            moveTo(m_own);
        if (const auto in = G::innerOf(m_own))
            m_inner = *in;
        report();
    } else if (m_ownBandDrag) {
        // A skipped step keeps the band that is shown, so the release applies what the user saw.
        m_own = shownBand;
    }
    m_pointer.showDirection(this, G::allowedDirection(m_dragZone, m_own.Width, m_own.Height));
    Q_EMIT MouseMove(button, shift, float(X), float(Y));
}

void SelectionRect::mousePressEvent(QMouseEvent *e)
{
    auto [button, shift, fx, fy] = PicCtlSupport::mouseArgs(e, false);
    const qint32 X = roundToInt(fx), Y = roundToInt(fy);
    if (button == 1) {
        m_own = ownFromExtender();
        // The right and bottom distances keep the grip constant: pressing at 980 in a width of
        // 1000 stores 20, and a pointer at 1100 then asks for a width of 1120.
        m_anchor = G::Anchor{X, Y, roundToInt(qint64(m_own.Width) - X), roundToInt(qint64(m_own.Height) - Y)};
        m_ownBandDrag = m_UseRubberBand;
        if (m_ownBandDrag) {
            // The widget stops painting itself while the host shows the band; update removes the
            // border already on screen.
            m_noPaint = true;
            tmrMarch->stop();
            update();
            m_drawPhase = StartDraw_qyr;
            if (const auto border = G::borderOf(m_own))
                m_prevBand = *border;
            raiseDraw(G::borderOf(m_own));
            m_drawPhase = Draw_qyr;
        }
    }
    Q_EMIT MouseDown(button, shift, float(X), float(Y));
}

void SelectionRect::mouseReleaseEvent(QMouseEvent *e)
{
    auto [button, shift, X, Y] = PicCtlSupport::mouseArgs(e, false);
    if (button == 1 && m_ownBandDrag) {
        m_ownBandDrag = false;
        m_drawPhase = EndDraw_qyr;
        raiseDraw(m_currBand);
        // Only now does the widget take the box that the band showed. A live drag has nothing to
        // apply here, as each step already moved it.
        moveTo(m_own);
        m_noPaint = false;
        tmrMarch->start();
        update();
    }
    if (X < 0 || Y < 0 || X > m_ext.width() || Y > m_ext.height())
        m_pointer.showPointer(this, ScreenPointer::vbDefault);
    Q_EMIT MouseUp(button, shift, X, Y);
}

void SelectionRect::focusInEvent(QFocusEvent *e)
{
    raise();
    QWidget::focusInEvent(e);
}

void SelectionRect::paintEvent(QPaintEvent *)
{
    if (m_noPaint)
        return;
    QPainter p(this);
    const auto px = [](int twips) { return roundToInt(twips / Twips::perPixelX()); };
    const int ex = width() - 1, ey = height() - 1;
    const int o = px(BorderOffset), hb = px(HandleBSize), hin = px(HandleBorder), hc = px(HandleBorder + HandleSize);
    // A box from (x1, y1) to (x2, y2) covers both corner pixels, like a line drawn between them.
    const auto box = [&](int x1, int y1, int x2, int y2) { p.drawRect(QRect(x1, y1, x2 - x1, y2 - y1)); };
    const auto filled = [&](int x1, int y1, int x2, int y2, const QColor &c) {
        p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), c);
    };
    p.setPen(QPen(OleColor::toQColor(m_colorA), 0));
    box(o, o, ex - o, ey - o);
    // One-pixel dots in the second colour go over the solid line of the first, so the border
    // alternates between the two.
    QPen dots(OleColor::toQColor(m_colorB), 0);
    dots.setDashPattern({1, 1});
    p.setPen(dots);
    box(o, o, ex - o, ey - o);
    // The corner handles come after the border and cover its corners.
    p.setPen(QPen(Qt::white, 0));
    box(0, 0, hb, hb);
    box(0, ey - hb, hb, ey);
    box(ex - hb, 0, ex, hb);
    box(ex - hb, ey - hb, ex, ey);
    filled(hin, hin, hc, hc, Qt::black);
    filled(hin, ey - hc, hc, ey - hin, Qt::black);
    filled(ex - hc, hin, ex - hin, hc, Qt::black);
    filled(ex - hc, ey - hc, ex - hin, ey - hin, Qt::black);
}
