// picctls/PicCtlSupport.cpp
#include "picctls/PicCtlSupport.h"

#include <cmath>
#include <limits>

#include <QMouseEvent>

#include "platform/Conversions.h"
#include "platform/Twips.h"

namespace PicCtlSupport {

qint16 buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

qint16 buttonsCode(Qt::MouseButtons bs)
{
    return qint16((bs & Qt::LeftButton ? 1 : 0) | (bs & Qt::RightButton ? 2 : 0) | (bs & Qt::MiddleButton ? 4 : 0));
}

qint16 shiftCode(Qt::KeyboardModifiers m)
{
    return qint16((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

MouseArgs mouseArgs(const QMouseEvent *e, bool held)
{
    return MouseArgs{held ? buttonsCode(e->buttons()) : buttonCode(e->button()), shiftCode(e->modifiers()),
                     float(e->position().x() * Twips::perPixelX()), float(e->position().y() * Twips::perPixelY())};
}

qint32 roundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = Conv::roundHalfEven(v);
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

} // namespace PicCtlSupport
