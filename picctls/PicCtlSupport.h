// picctls/PicCtlSupport.h — helpers the picture controls share; hosts that forward their own mouse
// events to the controls use mouseArgs too
#pragma once
#include "zxpicctlsv3_export.h"

#include <Qt>

class QMouseEvent;

namespace PicCtlSupport {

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
