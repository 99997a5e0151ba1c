/*
 * Keeps two widgets of one container apart by a gap and moves that gap by percentage, container
 * resize or mouse drag. Positions are floats in twips and become pixels when a widget is placed.
 * Create must succeed first; the owner then forwards the container's resize and mouse events to
 * the Splitter_ methods. setSplitPercent and the drag code write the ratio and the pane sizes, and
 * layoutPanes reads them: a spring mode holds one pane's size, the other modes use the ratio. In
 * manual mode a container resize moves nothing.
 */
#include "visitools/clsSplit.h"

#include <algorithm>
#include <cmath>

#include <QMetaObject>
#include <QPixmap>

#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint32 dragBarColour = 0x808080;
// Tells drawDragBar that there is no second bar to draw.
constexpr float noPosition = -1;

float roundWhole(float v)
{
    return float(Conv::roundHalfEven(double(v)));
}

QString splitterErrorText(EErrorSplitter n)
{
    switch (n) {
    case eeInvalidControl:
        return u"Create: Invalid controls or container"_s;
    case eeSplitNotCreated:
        return u"Create splitter before using members"_s;
    default:
        return {};
    }
}

} // namespace

clsSplit::clsSplit(QObject *parent) : QObject(parent) {}

// The bar is a child of the container, not of this object, so without this it would outlive the
// splitter.
clsSplit::~clsSplit()
{
    delete m_dragBar;
}

void clsSplit::raiseSplitterError(EErrorSplitter n)
{
    throw ZxError(modErrors::ObjError(n), u"ZxVisiToolsV3.CSplitter"_s, splitterErrorText(n));
}

void clsSplit::requireCreated() const
{
    if (!m_created)
        raiseSplitterError(eeSplitNotCreated);
}

// Positions are relative to the parent widget. Create insists on a common parent, so values of
// both panes can be compared and subtracted.
float clsSplit::leftOf(const QWidget *w) { return float(Twips::fromPixelsX(w->x())); }
float clsSplit::topOf(const QWidget *w) { return float(Twips::fromPixelsY(w->y())); }
float clsSplit::widthOf(const QWidget *w) { return float(Twips::fromPixelsX(w->width())); }
float clsSplit::heightOf(const QWidget *w) { return float(Twips::fromPixelsY(w->height())); }

// A negative width or height counts as zero, which keeps the right and bottom edges from passing
// the left and top ones.
void clsSplit::moveControl(QWidget *w, float left, float top, float width, float height)
{
    if (!w)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet);
    // Place the edges rather than the sizes, so that rounding never opens or closes the gap.
    const int l = Twips::toPixelsX(left);
    const int t = Twips::toPixelsY(top);
    const int r = Twips::toPixelsX(left + std::max(0.0f, width));
    const int b = Twips::toPixelsY(top + std::max(0.0f, height));
    w->setGeometry(l, t, r - l, b - t);
}

float clsSplit::scaleWidth() const { return float(Twips::fromPixelsX(m_container->width())); }
float clsSplit::scaleHeight() const { return float(Twips::fromPixelsY(m_container->height())); }

// The created flag is dropped first and set again only near the end. After a failed call, even on
// a splitter that worked before, the members that need it raise an error until Create succeeds.
void clsSplit::Create(QWidget *LeftControl, QWidget *RightControl, bool Vertical, qint32 SplitPixels,
                      bool AutoInitBorders, ESplitterResizeOptionConstants ResizeOption, qint16 Percent,
                      const QCursor *Cursor, bool ShowDrag, bool CustomCtl, bool Enabled)
{
    m_created = false;
    try {
        m_nw = LeftControl;
        m_se = RightControl;
        m_container = LeftControl ? LeftControl->parentWidget() : nullptr;
        if (!m_nw || !m_se || !m_container || m_se->parentWidget() != m_container)
            raiseSplitterError(eeInvalidControl);
        m_Vertical = Vertical;
        m_ShowDrag = ShowDrag;
        m_AutoInitBorders = AutoInitBorders;
        m_ResizeOption = ResizeOption;
        m_CustomCtl = CustomCtl;
        m_Enabled = Enabled;
        m_pixelWidth = float(Twips::fromPixelsX(1));
        m_pixelHeight = float(Twips::fromPixelsY(1));
        if (Cursor) {
            m_splitCursor = *Cursor;
        } else {
            const QPixmap pm(Vertical ? u":/ZxVisiToolsV3/VSPLITTER"_s : u":/ZxVisiToolsV3/HSPLITTER"_s);
            if (pm.isNull())
                raiseSplitterError(eeInvalidControl);
            m_splitCursor = QCursor(pm, 15, Vertical ? 15 : 14);
        }
        // Only a bitmap cursor is kept as given. A cursor with a standard shape is replaced by the
        // east-west or north-south sizing pointer that fits the direction.
        m_splitPointer = m_splitCursor.shape() == Qt::BitmapCursor ? qint16(ScreenPointer::vbCustom)
                         : Vertical                                 ? qint16(ScreenPointer::vbSizeWE)
                                                                    : qint16(ScreenPointer::vbSizeNS);
        if (m_splitPointer != ScreenPointer::vbCustom)
            m_splitCursor = QCursor(ScreenPointer::shapeOf(m_splitPointer));
        // Zero pixels means the default gap of 4.
        m_SplitPixels = SplitPixels == 0 ? 4 : SplitPixels;
        const float pixel = Vertical ? m_pixelWidth : m_pixelHeight;
        // At 15 twips to the pixel, a gap of 4 pixels is 60 twips and the smallest pane of 20
        // pixels is 300.
        m_splitterSize = float(m_SplitPixels) * pixel;
        m_minPane = 20 * pixel;
        // Manual mode is left out because setSplitPercent measures the borders itself on each
        // call.
        if (AutoInitBorders && ResizeOption != ManualResize_ops)
            bordersFromControls();
    } catch (const ZxError &e) {
        // Other ZxErrors are reported as invalid controls, so the caller has one error number to
        // handle here.
        if (e.number() == modErrors::ObjError(eeInvalidControl))
            throw;
        raiseSplitterError(eeInvalidControl);
    }
    // Must come before setSplitPercent, which raises an error while the flag is unset. For a
    // disabled splitter that call returns at once and the controls stay where they are.
    m_created = true;
    setSplitPercent(Percent);
}

// Takes the left and top borders from the first pane and the right and bottom ones from the
// second. In a container 6000 wide, a second pane ending at 5700 leaves a right border of 300.
void clsSplit::bordersFromControls()
{
    m_TopBorder = topOf(m_nw);
    m_BottomBorder = scaleHeight() - bottomEdge(m_se);
    m_LeftBorder = leftOf(m_nw);
    m_RightBorder = scaleWidth() - rightEdge(m_se);
}

qint32 clsSplit::SplitterSize() const
{
    return qint32(Conv::roundHalfEven(double(m_splitterSize)));
}

// Limits r, the first pane's share of the length a, where a excludes the gap. With a at 3000 and a
// smallest pane of 300 the range is 0.1 to 0.9.
float clsSplit::clampSplitRatio(float r, float a) const
{
    float lo = m_minPane / a;
    float hi = 1 - lo;
    if (m_MaxSize > 0) {
        // The maximum size includes the gap. With a at 3000, a maximum of 1060 and a gap of 60, f
        // is 2000 / 3000: as a lower bound it leaves the second pane at most 1000, and 1 - f holds
        // the first pane to the same 1000.
        const float f = (a - m_MaxSize + m_splitterSize) / a;
        if (m_MaxSizeOption == ManualModeMaxNW && m_ResizeOption == ManualResize_ops)
            hi = std::min(hi, 1 - f);
        else if (m_MaxSizeOption == ManualModeMaxSE && m_ResizeOption == ManualResize_ops)
            lo = std::max(lo, f);
        else if (m_MaxSizeOption == SpringModeFixedSideMax && m_ResizeOption == SpringNW_ops)
            lo = std::max(lo, f);
        else if (m_MaxSizeOption == SpringModeFixedSideMax && m_ResizeOption == SpringSE_ops)
            hi = std::min(hi, 1 - f);
    }
    if (r < lo)
        r = lo;
    // The upper bound is applied last and wins when the bounds cross: a length of 500 gives 0.6
    // and 0.4, and the result is 0.4.
    if (r > hi)
        r = hi;
    return r;
}

// Turns a percentage into the stored ratio or fixed size and lays out the panes. A disabled
// splitter ignores the call without an error.
void clsSplit::setSplitPercent(qint32 p)
{
    requireCreated();
    if (!m_Enabled)
        return;
    StepRunner steps;
    // In manual mode the panes may have been moved since the last call, so the outer edges are
    // measured from where they are now.
    if (m_ResizeOption == ManualResize_ops)
        steps.run([&] { bordersFromControls(); });
    float r = float(p) / 100;
    float a = 0;
    steps.run([&] {
        // The length both panes share: the container without its borders and without the gap.
        a = (m_Vertical ? scaleWidth() - m_LeftBorder - m_RightBorder
                        : scaleHeight() - m_TopBorder - m_BottomBorder) - m_splitterSize;
    });
    steps.run([&] { r = clampSplitRatio(r, a); });
    steps.run([&] {
        if (m_ResizeOption == SpringNW_ops || m_ResizeOption == SpringSE_ops) {
            // An initial fixed size takes the place of the percentage in the spring modes.
            if (m_InitFixedSize > 0) {
                // The maximum includes the gap while the fixed size does not, so the gap is taken
                // off before they are compared. The reduced size is stored and also applies to
                // later calls.
                if (m_MaxSize > 0 && m_MaxSizeOption == SpringModeFixedSideMax
                    && m_MaxSize - m_splitterSize < m_InitFixedSize)
                    m_InitFixedSize = m_MaxSize - m_splitterSize;
                r = clampSplitRatio(m_InitFixedSize / a, a);
                if (m_ResizeOption == SpringNW_ops)
                    r = 1 - r;
            }
            m_splitRatio = r;
            // SpringNW holds the second pane's size, so the first one absorbs later resizes;
            // otherwise the first pane's size is held. With a ratio of 0.7 and a length of 3000,
            // the second pane is held at 900.
            if (m_ResizeOption == SpringNW_ops)
                m_seSize = (1 - r) * a;
            else
                m_nwSize = a * r;
        } else {
            m_splitRatio = r;
        }
    });
    steps.run([&] { layoutPanes(); });
    // The borders measured for manual mode served this one layout and are dropped again.
    if (m_ResizeOption == ManualResize_ops)
        m_LeftBorder = m_TopBorder = m_RightBorder = m_BottomBorder = 0;
}

// Splits the length t into n for the first pane and s for the second. A width of 3060 with no
// borders and a gap of 60 leaves 3000; a ratio of 0.25 then gives 750 and 2250.
void clsSplit::layoutPanes()
{
    const float w = scaleWidth() - m_LeftBorder - m_RightBorder;
    const float h = scaleHeight() - m_TopBorder - m_BottomBorder;
    const float t = (m_Vertical ? w : h) - m_splitterSize;
    float n = 0;
    float s = 0;
    // The pane that falls short of the minimum takes it from the other one, which keeps its own minimum.
    auto shortfallFrom = [this](float &keep, float &give) {
        // With a minimum of 300, panes of 200 and 900 become 300 and 800. When there is too little
        // room for two minimum panes, both still get the minimum, and the second reaches past its
        // border.
        if (keep < m_minPane) {
            const float shortfall = m_minPane - keep;
            keep = m_minPane;
            give = std::max(m_minPane, give - shortfall);
        }
    };
    switch (m_ResizeOption) {
    case SpringNW_ops:
        s = m_seSize;
        n = t - s;
        shortfallFrom(n, s);
        break;
    case SpringSE_ops:
        n = m_nwSize;
        s = t - n;
        shortfallFrom(s, n);
        break;
    default:
        n = m_splitRatio * t;
        if (n < m_minPane)
            n = m_minPane;
        s = t - n;
        shortfallFrom(s, n);
        break;
    }
    StepRunner steps;
    if (m_Vertical) {
        steps.run([&] { moveControl(m_nw, m_LeftBorder, m_TopBorder, n, h); });
        // Placed from the first pane's edge as it stands after rounding to pixels, so the first
        // pane has to be moved before this.
        steps.run([&] { moveControl(m_se, rightEdge(m_nw) + m_splitterSize, m_TopBorder, s, h); });
    } else {
        steps.run([&] { moveControl(m_nw, m_LeftBorder, m_TopBorder, w, n); });
        steps.run([&] { moveControl(m_se, m_LeftBorder, bottomEdge(m_nw) + m_splitterSize, w, s); });
    }
}

void clsSplit::Splitter_Resize()
{
    // Without a container there is nothing to lay out, so a resize event at that stage is ignored
    // instead of raising an error.
    if (!m_container)
        return;
    requireCreated();
    if (!m_Enabled || m_ResizeOption == ManualResize_ops)
        return;
    ignoreErrors([&] {
        // A container without width or height is skipped; the stored ratio and sizes remain for
        // the next resize.
        if (scaleWidth() > 0 && scaleHeight() > 0)
            layoutPanes();
    });
}

// Lays out the panes again at once, except in manual mode or when disabled, where the values are
// stored and nothing moves.
void clsSplit::SetBorders(float Left, float Top, float Right, float Bottom)
{
    m_LeftBorder = Left;
    m_TopBorder = Top;
    m_RightBorder = Right;
    m_BottomBorder = Bottom;
    Splitter_Resize();
}

// Looks at the split direction alone and excludes the panes' own edges. For a vertical splitter Y
// plays no part, so callers check the container's bounds themselves where that matters.
bool clsSplit::inGap(float X, float Y) const
{
    if (m_Vertical)
        return rightEdge(m_nw) < X && X < leftOf(m_se);
    return bottomEdge(m_nw) < Y && Y < topOf(m_se);
}

void clsSplit::setMouseCapture(bool on)
{
    if (on) {
        if (m_container && m_container->isVisible())
            m_container->grabMouse();
    } else if (QWidget *grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
}

void clsSplit::showSplitPointer()
{
    // Without this test a second call would save the split pointer as the container's own cursor,
    // and it could not be restored.
    if (m_pointerShown)
        return;
    m_savedCursor.reset();
    // cursor() also reports an inherited cursor. The attribute tells whether the container had one
    // of its own; if not, restorePointer unsets the cursor so that it is inherited again.
    if (m_container->testAttribute(Qt::WA_SetCursor))
        m_savedCursor = m_container->cursor();
    m_container->setCursor(m_splitCursor);
    m_pointerShown = true;
    // With the mouse captured, moves outside the container still arrive, which lets
    // Splitter_MouseMove notice that the pointer has left the gap.
    setMouseCapture(true);
}

void clsSplit::restorePointer(bool releaseCapture)
{
    if (!m_pointerShown)
        return;
    if (m_savedCursor)
        m_container->setCursor(*m_savedCursor);
    else
        m_container->unsetCursor();
    m_pointerShown = false;
    if (releaseCapture)
        setMouseCapture(false);
}

// First updates the pointer shape, then, during a drag, limits the position and moves the bar or
// the panes. While dragging, the split pointer stays even when the mouse leaves the gap.
void clsSplit::Splitter_MouseMove(qint16, qint16, float X, float Y)
{
    requireCreated();
    if (!m_Enabled)
        return;
    StepRunner steps;
    steps.run([&] {
        const bool inArea = 0 <= X && X <= scaleWidth() && 0 <= Y && Y <= scaleHeight();
        if (inArea && inGap(X, Y))
            showSplitPointer();
        else if (!m_dragging)
            restorePointer(true);
    });
    if (!m_dragging)
        return;
    steps.run([&] {
        const float q = m_Vertical ? X : Y;
        const float half = m_splitterSize / 2;
        const float nwStart = m_Vertical ? leftOf(m_nw) : topOf(m_nw);
        const float seEnd = m_Vertical ? rightEdge(m_se) : bottomEdge(m_se);
        // The drag position is the middle of the gap, hence the half gap. For panes from 0 to
        // 3060, a minimum of 300 and a gap of 60, it may run from 330 to 2730.
        float lower = nwStart + m_minPane + half;
        float upper = seEnd - m_minPane - half;
        if (m_MaxSize > 0) {
            const bool limitNW = (m_MaxSizeOption == ManualModeMaxNW && m_ResizeOption == ManualResize_ops)
                                 || (m_MaxSizeOption == SpringModeFixedSideMax && m_ResizeOption == SpringSE_ops);
            const bool limitSE = (m_MaxSizeOption == ManualModeMaxSE && m_ResizeOption == ManualResize_ops)
                                 || (m_MaxSizeOption == SpringModeFixedSideMax && m_ResizeOption == SpringNW_ops);
            // The maximum includes the gap here as well: 1060 with a gap of 60 stops the middle at
            // 1030, which leaves the first pane 1000, the same limit as in clampSplitRatio.
            if (limitNW)
                upper = std::min(upper, nwStart + m_MaxSize - half);
            if (limitSE)
                lower = std::max(lower, seEnd - m_MaxSize + half);
        }
        if (q == m_dragPos)
            return;
        float result = q;
        if (result < lower)
            result = lower;
        else if (result > upper)
            result = upper;
        // Once a limit is reached, moving further out gives the same position, and nothing is
        // drawn or moved.
        if (result != m_dragPos) {
            const float old = m_dragPos;
            m_dragPos = result;
            // Passing the old position first removes the bar there; the second one then shows it
            // at the new place.
            drawDragBar(old, m_dragPos);
            applyDragPosition();
        }
    });
}

void clsSplit::Splitter_MouseDown(qint16 Button, qint16, float X, float Y)
{
    requireCreated();
    if (!m_Enabled)
        return;
    ignoreErrors([&] {
        if (!inGap(X, Y)) {
            restorePointer(false);
            return;
        }
        if (Button != 1)
            return;
        m_dragging = true;
        const float half = m_splitterSize / 2;
        // The drag starts from the middle of the gap, not from the pointer, so a press without a
        // move leaves the split where it was.
        m_dragPos = (m_Vertical ? rightEdge(m_nw) : bottomEdge(m_nw)) + half;
        drawDragBar(m_dragPos, noPosition);
    });
}

void clsSplit::Splitter_MouseUp(qint16, qint16, float, float)
{
    requireCreated();
    if (!m_Enabled)
        return;
    if (m_dragging) {
        // Drawing the bar once more at its last position removes it.
        ignoreErrors([&] { drawDragBar(m_dragPos, noPosition); });
        // Must be cleared before applyDragPosition, which moves nothing during a drag unless the
        // panes follow the mouse live.
        m_dragging = false;
        ignoreErrors([&] { applyDragPosition(); });
        // Sent after the panes have moved, so the receiver gets the final ratio and sizes.
        Q_EMIT Resize(m_splitRatio, m_nwSize, m_seSize);
        ignoreErrors([&] { clearDragBar(m_dragPos); });
    }
    ignoreErrors([&] { restorePointer(true); });
}

// The bar is three pixels thick, from two before the position to one after it, and as long as the
// first pane.
QRectF clsSplit::barRect(float p) const
{
    if (m_Vertical)
        return QRectF(QPointF(p - 2 * m_pixelWidth, topOf(m_nw)), QPointF(p + m_pixelWidth, bottomEdge(m_nw)));
    return QRectF(QPointF(leftOf(m_nw), p - 2 * m_pixelHeight), QPointF(rightEdge(m_nw), p + m_pixelHeight));
}

void clsSplit::drawDragBar(float oldPos, float newPos)
{
    // With m_ShowDrag set the panes themselves follow the mouse, so no bar is needed.
    if (m_ShowDrag)
        return;
    StepRunner steps;
    auto draw = [&](float p) {
        steps.run([&] {
            const QRectF r = barRect(p);
            drawBar(float(r.left()), float(r.top()), float(r.right()), float(r.bottom()), dragBarColour, true, true);
        });
    };
    draw(oldPos);
    if (newPos != noPosition)
        draw(newPos);
}

void clsSplit::drawBar(float x1, float y1, float x2, float y2, qint32 colour, bool box, bool fill)
{
    if (m_CustomCtl) {
        // A custom container draws the bar itself through an invokable method found by name. The
        // direct call finishes before the next bar is drawn; a container without a matching method
        // raises error 438.
        if (!QMetaObject::invokeMethod(m_container, "DrawLine", Qt::DirectConnection, Q_ARG(float, x1),
                                       Q_ARG(float, y1), Q_ARG(float, x2), Q_ARG(float, y2), Q_ARG(qint32, colour),
                                       Q_ARG(bool, box), Q_ARG(bool, fill)))
            throw ZxError(438);
        return;
    }
    // Without an exclusive-or pen the bar is an overlay: drawing the same bar a second time removes
    // it, drawing it elsewhere moves it there.
    const QRect px(QPoint(Twips::toPixelsX(std::min(x1, x2)), Twips::toPixelsY(std::min(y1, y2))),
                   QPoint(Twips::toPixelsX(std::max(x1, x2)) - 1, Twips::toPixelsY(std::max(y1, y2)) - 1));
    if (!m_dragBar) {
        m_dragBar = new QWidget(m_container);
        m_dragBar->setObjectName(u"SplitterDragBar"_s);
        // Mouse events pass through the bar to the container; otherwise the bar under the pointer
        // would take them during a drag.
        m_dragBar->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragBar->setAutoFillBackground(true);
        m_dragBar->hide();
    }
    // A later Create may have chosen another container, and the bar has to move there.
    if (m_dragBar->parentWidget() != m_container)
        m_dragBar->setParent(m_container);
    QPalette pal = m_dragBar->palette();
    pal.setColor(QPalette::Window, colour == -1 ? m_container->palette().color(QPalette::WindowText)
                                                : OleColor::toQColor(quint32(colour)));
    m_dragBar->setPalette(pal);
    if (m_dragBar->isVisible() && m_dragBar->geometry() == px) {
        m_dragBar->hide();
        return;
    }
    Q_UNUSED(box);
    Q_UNUSED(fill);
    m_dragBar->setGeometry(px);
    // The panes are siblings of the bar and could cover it.
    m_dragBar->raise();
    m_dragBar->show();
}

void clsSplit::applyDragPosition()
{
    // While the bar stands in for the panes, they stay put until the button is released.
    if (m_dragging && !m_ShowDrag)
        return;
    const float p = m_dragPos;
    const float half = m_splitterSize / 2;
    StepRunner steps;
    if (m_Vertical) {
        // Ends the first pane half a gap before the position: a left edge of 0, a position of 1030
        // and a gap of 60 give a width of 1000.
        steps.run([&] { moveControl(m_nw, leftOf(m_nw), topOf(m_nw), p - leftOf(m_nw) - half, heightOf(m_nw)); });
        steps.run([&] {
            const float newLeft = roundWhole(rightEdge(m_nw) + m_splitterSize);
            // Takes the shift of the left edge off the width, so the right edge stays in place:
            // moving left from 1060 to 1260 turns a width of 2000 into 1800.
            const float newWidth = roundWhole(widthOf(m_se) - (newLeft - leftOf(m_se)));
            moveControl(m_se, newLeft, topOf(m_nw), newWidth, heightOf(m_nw));
        });
        // Runs after both moves, so it stores the sizes as rounded to pixels. The gap is left out
        // of the ratio, as layoutPanes expects: 1000 and 2000 give one third.
        steps.run([&] {
            m_splitRatio = widthOf(m_nw) / (widthOf(m_nw) + widthOf(m_se));
            m_nwSize = widthOf(m_nw);
            m_seSize = widthOf(m_se);
        });
    } else {
        steps.run([&] { moveControl(m_nw, leftOf(m_nw), topOf(m_nw), widthOf(m_nw), p - topOf(m_nw) - half); });
        steps.run([&] {
            const float newTop = roundWhole(bottomEdge(m_nw) + m_splitterSize);
            const float newHeight = roundWhole(heightOf(m_se) - (newTop - topOf(m_se)));
            moveControl(m_se, leftOf(m_nw), newTop, widthOf(m_nw), newHeight);
        });
        steps.run([&] {
            m_splitRatio = heightOf(m_nw) / (heightOf(m_nw) + heightOf(m_se));
            m_nwSize = heightOf(m_nw);
            m_seSize = heightOf(m_se);
        });
    }
}

// Removes what is left of the bar after a drag. A custom container paints over it in its
// background colour; otherwise the overlay is hidden and the area repainted with a margin of one
// pixel.
void clsSplit::clearDragBar(float p)
{
    const QRectF r = barRect(p);
    if (m_CustomCtl) {
        const qint32 back = qint32(OleColor::fromQColor(m_container->palette().color(m_container->backgroundRole())));
        drawBar(float(r.left()), float(r.top()), float(r.right()), float(r.bottom()), back, true, true);
        return;
    }
    if (m_dragBar)
        m_dragBar->hide();
    m_container->update(Twips::toPixels(r).adjusted(-1, -1, 1, 1));
}
