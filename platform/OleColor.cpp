/*
 * Converts between stored 32-bit colour values and QColor. Plain values are split into their
 * bytes, while system colours are looked up in the application's palette at each call, so the
 * result can change with the palette. The way back through fromQColor() yields the plain value,
 * and the link to a system colour is lost.
 */
#include "platform/OleColor.h"

#include <QApplication>
#include <QPalette>

namespace OleColor {

QColor toQColor(quint32 ole)
{
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    if (!isSystemColor(ole))
        return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
    // Without an application object a default palette is used.
    const QPalette pal = qApp ? QApplication::palette() : QPalette();
    switch (ole) {
    case vbScrollBars:
    case vbMenuBar:
    case vbButtonFace:
    case vbActiveBorder:
    case vbInactiveBorder:
        return pal.color(QPalette::Button);
    case vbDesktop:
    case vbApplicationWorkspace:
        return pal.color(QPalette::Dark);
    case vbActiveTitleBar:
    case vbHighlight:
        return pal.color(QPalette::Highlight);
    case vbInactiveTitleBar:
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case vbWindowBackground:
        return pal.color(QPalette::Base);
    case vbWindowFrame:
    case vb3DDKShadow:
        return pal.color(QPalette::Shadow);
    case vbMenuText:
    case vbWindowText:
        return pal.color(QPalette::WindowText);
    case vbTitleBarText:
    case vbHighlightText:
        return pal.color(QPalette::HighlightedText);
    case vbButtonShadow:
        return pal.color(QPalette::Mid);
    case vbGrayText:
    case vbInactiveCaptionText:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case vbButtonText:
        return pal.color(QPalette::ButtonText);
    case vb3DHighlight:
        return pal.color(QPalette::Light);
    case vb3DLight:
        return pal.color(QPalette::Midlight);
    case vbInfoText:
        return pal.color(QPalette::ToolTipText);
    case vbInfoBackground:
        return pal.color(QPalette::ToolTipBase);
    // System values with no case of their own, such as 0x80000019, get the window colour.
    default:
        return pal.color(QPalette::Window);
    }
}

quint32 fromQColor(const QColor &c)
{
    const QColor rgbc = c.toRgb();
    return rgb(rgbc.red(), rgbc.green(), rgbc.blue());
}

} // namespace OleColor
