// miscctls/ControlSupport.h
#pragma once
// Small pieces shared by the controls of this library: the mouse-event arguments the hosts receive,
// text measurement in twips and the frame-control drawing of button faces and scroll arrows.
// Header-only, so the library's test program can use them without exporting them.

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <qdrawutil.h>

#include "platform/Conversions.h"
#include "platform/MouseCodes.h"
#include "platform/Twips.h"

namespace ZxMiscCtlsV3 {

inline float xTwips(const QMouseEvent *e) { return float(e->position().x() * Twips::perPixelX()); }
inline float yTwips(const QMouseEvent *e) { return float(e->position().y() * Twips::perPixelY()); }

// Text width and height in whole twips (nearest, halves to even); a result beyond 32 bits throws 6.
inline qint32 textWidthTwips(const QFontMetrics &fm, const QString &s)
{
    return Conv::toInt32(fm.horizontalAdvance(s) * Twips::perPixelX());
}
inline qint32 textHeightTwips(const QFontMetrics &fm)
{
    return Conv::toInt32(fm.height() * Twips::perPixelY());
}

// Frame-control kinds and states of the window system's button and scroll-arrow drawing.
enum FrameControlConstants : quint32 {
    DFC_SCROLL = 3,
    DFC_BUTTON = 4,
    DFCS_SCROLLDOWN = 0x0001,
    DFCS_BUTTONPUSH = 0x0010,
    DFCS_PUSHED = 0x0200,
};

// Draws a raised or pushed button face into r; DFC_SCROLL adds the down arrow, moved one pixel
// down and right while pushed, as a pressed arrow button looks.
inline void drawFrameControl(QPainter &p, const QRect &r, quint32 kind, quint32 state, const QPalette &pal)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.save();
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const QBrush face = pal.brush(QPalette::Button);
    if (pushed) {
        // A pushed face is a flat frame in the shadow colour, as pressed buttons are drawn.
        p.fillRect(r, face);
        p.setPen(pal.color(QPalette::Shadow));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    } else {
        qDrawWinButton(&p, r, pal, false, &face);
    }
    if (kind == DFC_SCROLL && (state & DFCS_SCROLLDOWN)) {
        const int side = qMax(1, (qMin(r.width(), r.height()) - 4) / 2);   // triangle height
        const int shift = pushed ? 1 : 0;
        const int cx = r.left() + r.width() / 2 + shift - (r.width() % 2 ? 0 : 1);
        const int top = r.top() + (r.height() - side) / 2 + shift;
        for (int i = 0; i < side; ++i)
            p.fillRect(cx - (side - 1 - i), top + i, 2 * (side - 1 - i) + 1, 1, pal.color(QPalette::ButtonText));
    }
    p.restore();
}

} // namespace ZxMiscCtlsV3
