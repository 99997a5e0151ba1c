// picctls/RubberBandOverlay.cpp
#include "picctls/RubberBandOverlay.h"

#include <QEvent>
#include <QPainter>

#include "picctls/PicCtlSupport.h"
#include "platform/Twips.h"

using PicCtlSupport::roundToInt;

// Keeps the last reported band in twips and outlines it over the container. Draw() stores the band
// and marks the old and new outlines dirty; paintEvent() draws later from that stored state. Both
// go through pixelRect(), so the repainted area and the drawn lines agree.
RubberBandOverlay::RubberBandOverlay(QWidget *container) : QWidget(container)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(container->rect());
    container->installEventFilter(this);
    raise();
}

bool RubberBandOverlay::eventFilter(QObject *o, QEvent *e)
{
    if (o == parent() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Anything the container adds later would otherwise cover the band.
    if (o == parent() && e->type() == QEvent::ChildAdded)
        raise();
    return QWidget::eventFilter(o, e);
}

QRect RubberBandOverlay::pixelRect() const
{
    const double tx = Twips::perPixelX(), ty = Twips::perPixelY();
    const QPoint a(roundToInt(m_band.Left / tx), roundToInt(m_band.Top / ty));
    // The far corner is rounded, not the width: at 15 twips per pixel, Left 7 and Width 16 end at
    // 23, giving pixels 0 to 2. The 64-bit sum cannot overflow.
    const QPoint b(roundToInt((qint64(m_band.Left) + m_band.Width) / tx),
                   roundToInt((qint64(m_band.Top) + m_band.Height) / ty));
    return QRect(a, QSize(b.x() - a.x(), b.y() - a.y())); // drawn, it covers both corner pixels
}

void RubberBandOverlay::Draw(PicRect &, PicRect &CurrRect, ESElRectDrawMode_qyr &SRDrawMode)
{
    // Must be taken before m_band changes, or the old outline would stay on screen.
    const QRect before = m_shown ? pixelRect() : QRect();
    PicRect r = CurrRect;
    // A band drawn leftwards is turned round: Left 300, Width -120 becomes Left 180, Width 120.
    if (r.Width < 0) {
        r.Left += r.Width;
        r.Width = -r.Width;
    }
    if (r.Height < 0) {
        r.Top += r.Height;
        r.Height = -r.Height;
    }
    m_band = r;
    m_shown = SRDrawMode != EndDraw_qyr;
    raise();
    QRegion dirty;
    if (!before.isNull())
        dirty += QRegion(before.adjusted(0, 0, 1, 1)).subtracted(QRegion(before.adjusted(1, 1, -1, -1)));
    if (m_shown) {
        const QRect now = pixelRect();
        // drawRect reaches one pixel past width and height, so the outer rectangle grows by one;
        // cutting out the inside spares the pictures a repaint.
        dirty += QRegion(now.adjusted(0, 0, 1, 1)).subtracted(QRegion(now.adjusted(1, 1, -1, -1)));
    }
    update(dirty);
}

void RubberBandOverlay::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    QPainter p(this);
    const QRect r = pixelRect();
    // White under black dots, so the band shows on dark and light pictures alike.
    p.setPen(QPen(Qt::white, 0));
    p.drawRect(r);
    QPen dots(Qt::black, 0);
    dots.setDashPattern({2, 2});
    p.setPen(dots);
    p.drawRect(r);
}
