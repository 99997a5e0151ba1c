// picctls/DynaPic.cpp
#include "picctls/DynaPic.h"

#include <cmath>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "picctls/PicCtlSupport.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/ScreenPointer.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;
using PicCtlSupport::roundToInt;

DynaPic::DynaPic(QWidget *parent) : QWidget(parent)
{
    ZxPicCtlsV3::modSubMain::Main();
    // One pixel in twips is the least a crop may leave; the geometry refuses an edge drag that
    // would go below it.
    m_geo.MinCropped = float(Twips::perPixelX());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, OleColor::toQColor(OleColor::vbWindowBackground));
    setPalette(pal);
    setAutoFillBackground(true);
    // Without tracking, moves would arrive only while a button is held, and dragStep could not
    // pick the zone under a hovering pointer before the press.
    setMouseTracking(true);
    m_pointer.showPointer(this, ScreenPointer::vbCustom);
}

DynaPic::~DynaPic() = default;

// m_cur is valid only for crops and scale. The place is filled in from m_ext here, so code that
// needs a whole frame must call this and not read m_cur.
DynaPicFrame DynaPic::currentFrame() const
{
    DynaPicFrame f = m_cur;
    f.Left = m_ext.left();
    f.Top = m_ext.top();
    f.Width = m_ext.width();
    f.Height = m_ext.height();
    return f;
}

void DynaPic::moveTwips(float left, float top, float width, float height)
{
    m_ext.move(left, top, width, height);
}

void DynaPic::ZOrder(qint16 izo)
{
    if (izo == 0)
        raise();
    else
        lower();
}

// Takes crops and scale from m_cur, so both must be stored before the call: a cropped width of
// 1200 twips at scale 0.5 makes the control 600 wide.
void DynaPic::resizeToScale()
{
    const DynaPicFrame f = currentFrame();
    m_ext.move(f.Left, f.Top, m_geo.croppedWidth(f) * f.Scale, m_geo.croppedHeight(f) * f.Scale);
    update();
}

void DynaPic::setIScaleFactor(float v, bool bQuiet)
{
    // The stored scale is the product of both factors, so zoom 0.5 and output scale 2 store 1.
    // Zero or a negative v is accepted, and paintEvent then leaves the picture out.
    const float scale = m_ZoomFactor * v;
    if (!std::isfinite(scale))
        return;
    m_cur.Scale = scale;
    if (!bQuiet)
        resizeToScale();
    update();
}

void DynaPic::setZoomFactor(float v, bool bQuiet)
{
    // Written as a negation so that NaN is refused too; a zoom of 0 would break the division in
    // IScaleFactor.
    if (!(v > 0) || !std::isfinite(v))
        return;
    // Must be read before m_ZoomFactor changes, since it is computed from it. With zoom 1 and
    // scale 2 it is 2; a new zoom of 0.5 then stores scale 1.
    const float outputScale = IScaleFactor();
    m_ZoomFactor = v;
    setIScaleFactor(outputScale, bQuiet);
}

void DynaPic::setPicture(const std::optional<QImage> &pic, float sngZoomFactor)
{
    m_Picture = pic;
    m_cache = QImage();
    // Quiet, because crops and picture size still belong to the old picture; the resize comes with
    // setIScaleFactor at the end.
    if (sngZoomFactor > 0)
        setZoomFactor(sngZoomFactor, true);
    m_cur.CropL = m_cur.CropT = m_cur.CropR = m_cur.CropB = 0;
    if (pic) {
        m_geo.PicWidth = float(pic->width() * Twips::perPixelX());
        m_geo.PicHeight = float(pic->height() * Twips::perPixelY());
    }
    setIScaleFactor(1, !pic.has_value());
    update();
}

// The height argument is ignored because one scale serves both sides. A cropped width of 1200,
// ScaledIWidth 600 and zoom 2 give the scale 2 * 600 / 1200 = 1, so the control becomes 1200 wide.
// Without Pic the size of the last picture stays in use.
void DynaPic::SetCropAndSize(const std::optional<QImage> &Pic, float ScaledIWidth, float /*ScaledIHeight*/,
                             float CropL, float CropT, float CropR, float CropB)
{
    m_Picture = Pic;
    m_cache = QImage();
    if (Pic) {
        m_geo.PicWidth = float(Pic->width() * Twips::perPixelX());
        m_geo.PicHeight = float(Pic->height() * Twips::perPixelY());
    }
    DynaPicFrame f = m_cur;
    m_geo.setCropAndSize(f, ScaledIWidth, CropL, CropT, CropR, CropB, m_ZoomFactor);
    m_cur = f;
    resizeToScale();
}

void DynaPic::GetCropAndSize(float &IWidth, float &IHeight, float &ScaledIWidth, float &ScaledIHeight, float &CropL,
                             float &CropT, float &CropR, float &CropB) const
{
    IWidth = m_geo.PicWidth;
    IHeight = m_geo.PicHeight;
    // Uses the output scale alone, so the view zoom does not show in the result: in the case above
    // 1200 * 0.5 gives back 600.
    ScaledIWidth = m_geo.croppedWidth(m_cur) * IScaleFactor();
    ScaledIHeight = m_geo.croppedHeight(m_cur) * IScaleFactor();
    CropL = m_cur.CropL;
    CropT = m_cur.CropT;
    CropR = m_cur.CropR;
    CropB = m_cur.CropB;
}

EAllowedDirectionConstants DynaPic::GetAllowedDirection(EDirectionConstants Direction) const
{
    return DynaPicGeometry::allowedDirection(Direction, currentFrame());
}

// One pixel is taken off each side, as paintEvent does for its border, because an outline of width
// w covers w + 1 pixels.
PicRect DynaPic::bandOf(const DynaPicFrame &f) const
{
    return PicRect{roundToInt(f.Left), roundToInt(f.Top), roundToInt(f.Width - Twips::perPixelX()),
                   roundToInt(f.Height - Twips::perPixelY())};
}

void DynaPic::raiseDraw(const DynaPicFrame &f)
{
    m_currBand = bandOf(f);
    Q_EMIT Draw(m_prevBand, m_currBand, m_drawPhase);
    // The signal passes its arguments by reference, so a directly connected slot can alter the
    // band, and the altered one becomes the next previous band.
    m_prevBand = m_currBand;
}

void DynaPic::raiseImgSize(float w, float h)
{
    Q_EMIT ImgSize(w, h);
}

void DynaPic::applyFrame(const DynaPicFrame &f, bool moveOnly)
{
    // Compared before m_cur is overwritten. A pure move shows the same part of the picture at the
    // same scale and needs no repaint.
    const bool reshaped = f.Scale != m_cur.Scale || f.CropL != m_cur.CropL || f.CropT != m_cur.CropT
        || f.CropR != m_cur.CropR || f.CropB != m_cur.CropB;
    m_cur.CropL = f.CropL;
    m_cur.CropT = f.CropT;
    m_cur.CropR = f.CropR;
    m_cur.CropB = f.CropB;
    m_cur.Scale = f.Scale;
    if (moveOnly)
        m_ext.move(f.Left, f.Top);
    else
        m_ext.move(f.Left, f.Top, f.Width, f.Height);
    if (reshaped)
        update();
}

// The first Draw of a band carries the same rectangle as previous and current, in the start phase;
// the phase then stays at Draw_qyr until endDrag, which Navigate_End uses to tell that a band is
// open.
void DynaPic::startDrag()
{
    m_pending = currentFrame();
    m_dragging = true;
    if (m_RubberBanding) {
        m_drawPhase = StartDraw_qyr;
        m_prevBand = bandOf(m_pending);
        raiseDraw(m_pending);
        m_drawPhase = Draw_qyr;
    }
    raiseImgSize(m_pending.Width, m_pending.Height);
    m_changed = false;
}

void DynaPic::finishDragPainting()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    update(); // the drag may have drawn from a reduced copy of another scale
}

// Returns true only when a rubber band is applied here. A live drag was applied step by step in
// dragStep and gives false. The end phase is reported even if nothing changed, so whoever draws
// the band learns that it is over.
bool DynaPic::endDrag()
{
    finishDragPainting();
    if (!m_RubberBanding)
        return false;
    m_drawPhase = EndDraw_qyr;
    raiseDraw(m_pending);
    if (!m_changed)
        return false;
    applyFrame(m_pending, false);
    return true;
}

void DynaPic::dragStep(qint16 button, qint16 shift, float X, float Y)
{
    // An ignored step keeps the rectangle the band shows, so the drag's end applies what was seen.
    const DynaPicFrame before = m_RubberBanding && m_dragging ? m_pending : currentFrame();
    // Each step starts from the control's real frame, not from the last step. While a band is
    // shown the control stays put, so a move pressed at x = 100 with the pointer at 130 and then
    // 150 shifts the band by 30 and then 50, not by 80.
    m_pending = currentFrame();
    // The zone is chosen only while the left button is up, so it stays fixed for the whole drag
    // even if the pointer crosses into another zone.
    if (!(button & 1)) {
        m_dragZone = DynaPicGeometry::zoneAt(X, Y, m_pending.Width, m_pending.Height);
        if (isCorner(m_dragZone))
            m_cornerDrag = true;
        else if (isEdge(m_dragZone))
            m_cornerDrag = false;
    } else {
        // Set before the geometry decides, so a refused step counts as well; the band applied at
        // the end is then the last one shown.
        m_changed = true;
        DynaPicFrame next = m_pending;
        if (m_geo.dragStep(m_dragZone, X, Y, m_anchor, next)) {
            m_pending = next;
            if (m_RubberBanding)
                raiseDraw(m_pending);
            else
                applyFrame(m_pending, m_dragZone == ocMove);
            if (m_dragZone != ocMove)
                raiseImgSize(m_pending.Width, m_pending.Height);
        } else {
            m_pending = before;
            // Holds when a drag starts before a hover step has picked a zone: the geometry refuses
            // the step, but the unchanged size is still reported.
            const bool noZoneYet = m_dragZone != ocMove && m_dragZone != ocNone && !isCorner(m_dragZone)
                && !isEdge(m_dragZone);
            if (noZoneYet)
                raiseImgSize(m_pending.Width, m_pending.Height);
        }
    }
    m_allowed = DynaPicGeometry::allowedDirection(m_dragZone, m_pending);
    m_pointer.showDirection(this, m_allowed);
    Q_EMIT MouseMove(button, shift, X, Y);
}

void DynaPic::Navigate_Start(bool bRubberBand)
{
    m_RubberBanding = bRubberBand;
    startDrag();
}

// Runs one drag step as if the left button were held. The anchor is reset because X and Y are
// relative to the container's press point, not to a press inside the control. During a rubber band
// the returned values are still the control's old geometry, since only Navigate_End applies the
// new one.
EAllowedDirectionConstants DynaPic::Navigate(float &X, float &Y, float &W, float &H, EDirectionConstants Direction)
{
    m_anchor = DragAnchor{};
    m_changed = false;
    if (Direction == ocNone) {
        m_allowed = NONE_ops;
    } else {
        m_dragZone = Direction;
        m_cornerDrag = isCorner(Direction);
        dragStep(1, 0, X, Y);
    }
    X = m_ext.left();
    Y = m_ext.top();
    W = m_ext.width();
    H = m_ext.height();
    return m_allowed;
}

bool DynaPic::Navigate_End(float &X, float &Y, float &W, float &H)
{
    if (!m_RubberBanding) {
        finishDragPainting();
        return false;
    }
    bool changed = false;
    // endDrag moves the phase on, so a second call finds no open band and returns false. X, Y, W
    // and H are written only when the result is true.
    if (m_drawPhase == Draw_qyr) {
        changed = endDrag();
        if (changed) {
            X = m_ext.left();
            Y = m_ext.top();
            W = m_ext.width();
            H = m_ext.height();
        }
    }
    m_RubberBanding = false;
    return changed;
}

void DynaPic::mousePressEvent(QMouseEvent *e)
{
    auto a = PicCtlSupport::mouseArgs(e, false);
    if (a.button == 1) {
        // Keeps the distances to the right and bottom edges, so the edge does not jump to the
        // pointer: pressed at 590 in a width of 600 the distance is 10, and a pointer at 620 gives
        // a width of 630.
        m_anchor = DragAnchor{a.X, a.Y, m_ext.width() - a.X, m_ext.height() - a.Y};
        startDrag();
    }
    Q_EMIT MouseDown(a.button, a.shift, a.X, a.Y);
}

void DynaPic::mouseMoveEvent(QMouseEvent *e)
{
    const auto a = PicCtlSupport::mouseArgs(e, true);
    dragStep(a.button, a.shift, a.X, a.Y);
}

void DynaPic::mouseReleaseEvent(QMouseEvent *e)
{
    auto a = PicCtlSupport::mouseArgs(e, false);
    if (a.button == 1) {
        if (a.X < 0 || a.Y < 0 || a.X > m_ext.width() || a.Y > m_ext.height())
            m_pointer.showPointer(this, ScreenPointer::vbDefault);
        // Ends the drag before MouseUp is raised, so its slots already see the final geometry.
        endDrag();
    }
    Q_EMIT MouseUp(a.button, a.shift, a.X, a.Y);
}

void DynaPic::changeEvent(QEvent *e)
{
    // Qt sends this event also when a parent is enabled or disabled, so the signal is not limited
    // to direct setEnabled calls.
    if (e->type() == QEvent::EnabledChange)
        Q_EMIT PropertyChanged(u"Enabled"_s);
    QWidget::changeEvent(e);
}

// Resets crops, zoom and scale without resizing; the control keeps its size until the next call
// that applies the scale.
void DynaPic::InitProperties()
{
    m_ZoomFactor = 1.0f;
    m_cur.CropL = m_cur.CropT = m_cur.CropR = m_cur.CropB = 0;
    m_cur.Scale = m_ZoomFactor;
    setEnabled(true);
}

void DynaPic::ReadProperties(const PropertyBag &bag)
{
    InitProperties();
    try {
        setEnabled(bag.ReadProperty(u"Enabled"_s, true).toBool());
    } catch (const std::exception &) {
        // a damaged value leaves the default
    }
}

void DynaPic::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(u"Enabled"_s, isEnabled(), true);
}

// Picks the image to draw from and sets factor, which turns picture pixels into pixels of that
// image. m_Picture must hold a picture. The returned pointer may refer to m_cache, so it is good
// only until the cache is replaced.
const QImage *DynaPic::sourceFor(double displayScale, double &factor)
{
    const QImage &pic = *m_Picture;
    factor = 1;
    if (displayScale >= 1 || pic.width() < 2 || pic.height() < 2)
        return &pic;
    const bool sameImage = !m_cache.isNull() && m_cacheKey == pic.cacheKey();
    // During a drag a copy made for another scale is good enough, which saves a smooth rescale at
    // every step; finishDragPainting asks for the exact one afterwards.
    if (sameImage && (m_cacheScale == displayScale || m_dragging)) {
        factor = double(m_cache.width()) / pic.width();
        return &m_cache;
    }
    const int w = std::max(1, roundToInt(pic.width() * displayScale));
    const int h = std::max(1, roundToInt(pic.height() * displayScale));
    m_cache = pic.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_cacheScale = displayScale;
    m_cacheKey = pic.cacheKey();
    // Taken from the real width because of rounding: 101 pixels at 0.25 become 25, so the factor
    // is 25 / 101, not 0.25.
    factor = double(m_cache.width()) / pic.width();
    return &m_cache;
}

void DynaPic::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // The scale must be above 0 because the source rectangle below is divided by it.
    if (m_Picture && !m_Picture->isNull() && m_cur.Scale > 0) {
        const double tx = Twips::perPixelX(), ty = Twips::perPixelY();
        const double s = m_cur.Scale;
        const QRect shown(0, 0, roundToInt(m_geo.croppedWidth(m_cur) * s / tx),
                          roundToInt(m_geo.croppedHeight(m_cur) * s / ty));
        const QRect dest = shown & e->rect();
        if (!dest.isEmpty()) {
            double f = 1;
            const QImage *src = sourceFor(s, f);
            // Maps the repainted part back to the source: a left crop of 300 twips is 20 pixels at
            // 15 twips each, x = 10 at scale 0.5 adds 20, and a half-size copy with f = 0.5 is
            // read from 20.
            const QRectF from((m_cur.CropL / tx + dest.x() / s) * f, (m_cur.CropT / ty + dest.y() / s) * f,
                              dest.width() / s * f, dest.height() / s * f);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(QRectF(dest), *src, from);
        }
    }
    p.setPen(OleColor::toQColor(OleColor::vbButtonText));
    // Drawn last so that the picture cannot cover the border, and drawn without a picture too.
    p.drawRect(0, 0, width() - 1, height() - 1);
}
