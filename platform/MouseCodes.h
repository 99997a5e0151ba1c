// platform/MouseCodes.h
#pragma once
#include <Qt>
#include <QtGlobal>

// The Button and Shift arguments the controls' mouse and key events carry, from Qt's:
// Button 1 left, 2 right, 4 middle (a press names one, a move the ones held); Shift 1 shift, 2 control, 4 alt.
namespace MouseCodes {

inline qint16 button(Qt::MouseButtons b)
{
    return qint16((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}

inline qint16 shift(Qt::KeyboardModifiers m)
{
    return qint16((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

} // namespace MouseCodes
