// picctls/PicCtlSupport.h — helpers the picture controls share
#pragma once
#include "zxpicctlsv3_export.h"

#include <QRect>
#include <QWidget>
#include <Qt>

class QMouseEvent;

namespace PicCtlSupport {

// Button and shift codes as the mouse events carry them: 1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
ZXPICCTLSV3_EXPORT qint16 buttonCode(Qt::MouseButton b);
ZXPICCTLSV3_EXPORT qint16 buttonsCode(Qt::MouseButtons bs);
ZXPICCTLSV3_EXPORT qint16 shiftCode(Qt::KeyboardModifiers m);

// The arguments of a mouse event in twips of the control: the button that changed (held: the
// buttons held down), the shift keys and the position.
struct MouseArgs
{
    qint16 button, shift;
    float X, Y;
};
ZXPICCTLSV3_EXPORT MouseArgs mouseArgs(const QMouseEvent *e, bool held);

// Rounds to the nearest integer, halves to even, saturating at the 32-bit limits (NaN gives 0).
ZXPICCTLSV3_EXPORT qint32 roundToInt(double v);

} // namespace PicCtlSupport

// The position and size a control has in its container, in twips, kept exactly as set (the widget
// itself can only sit on whole pixels). If anything else moves the widget, its pixels win.
class ZXPICCTLSV3_EXPORT TwipsExtender
{
public:
    explicit TwipsExtender(QWidget *w) : m_w(w) {}

    float left() const { sync(); return m_left; }
    float top() const { sync(); return m_top; }
    float width() const { sync(); return m_width; }
    float height() const { sync(); return m_height; }

    void move(float left, float top, float width, float height);
    void move(float left, float top) { sync(); move(left, top, m_width, m_height); }

private:
    void sync() const;
    QWidget *m_w;
    mutable float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    mutable QRect m_applied;
    mutable bool m_set = false;
};
