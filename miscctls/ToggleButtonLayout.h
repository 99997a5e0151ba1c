// miscctls/ToggleButtonLayout.h
#pragma once
// Where ToggleButton puts its icon and caption, in twips. Header-only so the layout can be checked
// without drawing.

#include <QtGlobal>

#include "platform/Twips.h"

namespace ZxMiscCtlsV3 {

// The icon's left edge: the icon sits flush with the right edge of the surface.
inline double iconLeftTwips(double surfaceWidth, qint32 iconHimetricWidth)
{
    return surfaceWidth - Twips::himetricToTwips(iconHimetricWidth);
}

// The caption's left edge for Alignment 0 left, 1 right, 2 centred. With the icon style (style2 1)
// right and centred captions are placed against the icon's left edge L; otherwise within the width.
inline double captionLeftTwips(qint32 alignment, qint32 style2, double iconLeft, double surfaceWidth,
                               double textWidth)
{
    switch (alignment) {
    case 0: return 70;
    case 1: return style2 == 1 ? iconLeft - textWidth : surfaceWidth - (textWidth + 70);
    case 2: return style2 == 1 ? (iconLeft + 100 - textWidth) / 2 : (surfaceWidth - textWidth) / 2;
    default: return 0;
    }
}

inline double captionTopTwips(double surfaceHeight, double textHeight) { return (surfaceHeight - textHeight) / 2; }

} // namespace ZxMiscCtlsV3
