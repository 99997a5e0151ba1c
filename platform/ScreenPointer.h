#pragma once
#include "platform_export.h"

#include <QPoint>
#include <Qt>
#include <optional>

// The screen-wide mouse pointer and the pointer position. At most one override cursor is held, so
// unbalanced set and reset sequences stay correct: setting the default pointer removes it.
class PLATFORM_EXPORT ScreenPointer
{
public:
    enum MousePointer : qint32 {
        vbDefault = 0,
        vbArrow = 1,
        vbCrosshair = 2,
        vbIbeam = 3,
        vbIconPointer = 4,
        vbSizePointer = 5,
        vbSizeNESW = 6,
        vbSizeNS = 7,
        vbSizeNWSE = 8,
        vbSizeWE = 9,
        vbUpArrow = 10,
        vbHourglass = 11,
        vbNoDrop = 12,
        vbArrowHourglass = 13,
        vbArrowQuestion = 14,
        vbSizeAll = 15,
        vbCustom = 99,
    };

    static void setMousePointer(qint32 pointer);
    static qint32 mousePointer();
    static Qt::CursorShape shapeOf(qint32 pointer);

    // The pointer position in screen pixels; tests inject one.
    static QPoint position();
    static void setPositionOverride(std::optional<QPoint> pos);
};
