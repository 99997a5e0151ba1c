#pragma once
#include "platform_export.h"

#include <QColor>

// Colour values as the stored properties and settings carry them: 0x00BBGGRR for a plain colour, and
// 0x800000nn for the system colour with index nn, which follows the application palette.
namespace OleColor {

enum SystemColor : quint32 {
    vbScrollBars = 0x80000000,
    vbDesktop = 0x80000001,
    vbActiveTitleBar = 0x80000002,
    vbInactiveTitleBar = 0x80000003,
    vbMenuBar = 0x80000004,
    vbWindowBackground = 0x80000005,
    vbWindowFrame = 0x80000006,
    vbMenuText = 0x80000007,
    vbWindowText = 0x80000008,
    vbTitleBarText = 0x80000009,
    vbActiveBorder = 0x8000000A,
    vbInactiveBorder = 0x8000000B,
    vbApplicationWorkspace = 0x8000000C,
    vbHighlight = 0x8000000D,
    vbHighlightText = 0x8000000E,
    vbButtonFace = 0x8000000F,
    vbButtonShadow = 0x80000010,
    vbGrayText = 0x80000011,
    vbButtonText = 0x80000012,
    vbInactiveCaptionText = 0x80000013,
    vb3DHighlight = 0x80000014,
    vb3DDKShadow = 0x80000015,
    vb3DLight = 0x80000016,
    vbInfoText = 0x80000017,
    vbInfoBackground = 0x80000018,
};

PLATFORM_EXPORT QColor toQColor(quint32 ole);
// Always a plain colour value (alpha is dropped).
PLATFORM_EXPORT quint32 fromQColor(const QColor &c);
inline quint32 rgb(int r, int g, int b) { return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16); }
inline bool isSystemColor(quint32 ole) { return (ole & 0xFF000000u) == 0x80000000u; }

} // namespace OleColor
