// picctls/TwipsExtender.cpp
#include "picctls/TwipsExtender.h"

#include <algorithm>

#include <QWidget>

#include "picctls/PicCtlSupport.h"
#include "platform/Twips.h"

// The widget gets whole pixels while the four members keep the exact twips, so left() returns 1510
// even though the widget sits on a whole pixel.
void TwipsExtender::move(float left, float top, float width, float height)
{
    using PicCtlSupport::roundToInt;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // A negative width or height becomes 0 pixels here, though the stored twips keep its sign.
    const QRect px(roundToInt(left / Twips::perPixelX()), roundToInt(top / Twips::perPixelY()),
                   std::max(0, roundToInt(width / Twips::perPixelX())),
                   std::max(0, roundToInt(height / Twips::perPixelY())));
    m_w->setGeometry(px);
    // Read back instead of copied from px, because the widget's size limits may change what was
    // asked; otherwise sync() would take that for a foreign move and drop the exact twips.
    m_applied = m_w->geometry();
    m_set = true;
}

void TwipsExtender::sync() const
{
    const QRect g = m_w->geometry();
    // Pixels unchanged since the last move() or sync() mean that the stored twips still hold.
    if (m_set && g == m_applied)
        return;
    m_left = float(g.x() * Twips::perPixelX());
    m_top = float(g.y() * Twips::perPixelY());
    m_width = float(g.width() * Twips::perPixelX());
    m_height = float(g.height() * Twips::perPixelY());
    m_applied = g;
    m_set = true;
}
