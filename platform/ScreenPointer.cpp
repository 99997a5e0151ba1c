/*
 * Maps pointer numbers to Qt cursor shapes and shows the chosen one as the application's override
 * cursor. The last number set is kept in a static and decides whether an override is pushed,
 * changed or popped. The reported position is the real cursor's unless an injected one is set.
 */
#include "platform/ScreenPointer.h"

#include <QApplication>
#include <QCursor>

namespace {

qint32 &current()
{
    static qint32 p = ScreenPointer::vbDefault;
    return p;
}

std::optional<QPoint> &positionOverride()
{
    static std::optional<QPoint> p;
    return p;
}

} // namespace

Qt::CursorShape ScreenPointer::shapeOf(qint32 pointer)
{
    switch (pointer) {
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbSizePointer:
    case vbSizeAll: return Qt::SizeAllCursor;
    case vbSizeNESW: return Qt::SizeBDiagCursor;
    case vbSizeNS: return Qt::SizeVerCursor;
    case vbSizeNWSE: return Qt::SizeFDiagCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbUpArrow: return Qt::UpArrowCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    case vbArrowHourglass: return Qt::BusyCursor;
    case vbArrowQuestion: return Qt::WhatsThisCursor;
    // Besides vbDefault and vbArrow, vbIconPointer, vbCustom and unknown numbers end here.
    default: return Qt::ArrowCursor;
    }
}

void ScreenPointer::setMousePointer(qint32 pointer)
{
    // Taken before the new value is stored: hourglass, crosshair, default makes one set, one
    // change and one restore, so Qt's cursor stack ends as it began.
    const bool had = current() != vbDefault;
    current() = pointer;
    if (!qApp)
        return;
    if (pointer == vbDefault) {
        if (had)
            QApplication::restoreOverrideCursor();
        return;
    }
    if (had)
        QApplication::changeOverrideCursor(QCursor(shapeOf(pointer)));
    else
        QApplication::setOverrideCursor(QCursor(shapeOf(pointer)));
}

qint32 ScreenPointer::mousePointer()
{
    return current();
}

QPoint ScreenPointer::position()
{
    return positionOverride() ? *positionOverride() : QCursor::pos();
}

void ScreenPointer::setPositionOverride(std::optional<QPoint> pos)
{
    positionOverride() = pos;
}
