/*
 * Sends each beep to the installed handler, or to Qt when none is set.
 */
#include "platform/SystemBeep.h"

#include <QApplication>

namespace SystemBeep {
namespace {

Handler &handlerRef()
{
    static Handler handler;
    return handler;
}

} // namespace

void beep()
{
    if (handlerRef())
        handlerRef()();
    else
        QApplication::beep();
}

// Passing an empty handler brings back the Qt beep.
Handler setHandler(Handler handler)
{
    Handler previous = std::move(handlerRef());
    handlerRef() = std::move(handler);
    return previous;
}

} // namespace SystemBeep
