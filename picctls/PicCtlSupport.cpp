// picctls/PicCtlSupport.cpp
#include "picctls/PicCtlSupport.h"

#include <cmath>
#include <limits>

#include <QMouseEvent>

#include "platform/Conversions.h"
#include "platform/MouseCodes.h"
#include "platform/Twips.h"

namespace PicCtlSupport {

// These helpers turn Qt mouse events into the controls' twip arguments and doubles into 32-bit
// integers. Move handlers must pass held, because Qt's button() is NoButton in a move event.
MouseArgs mouseArgs(const QMouseEvent *e, bool held)
{
    return MouseArgs{MouseCodes::button(held ? e->buttons() : e->button()), MouseCodes::shift(e->modifiers()),
                     float(e->position().x() * Twips::perPixelX()), float(e->position().y() * Twips::perPixelY())};
}

qint32 roundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = Conv::roundHalfEven(v);
    // Both limits are tested before the cast, since converting an out-of-range double is
    // undefined. NaN would fail both comparisons, hence its own test first.
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

} // namespace PicCtlSupport
