#pragma once
#include "platform_export.h"

#include <functional>

// The system beep. Tests install a handler to count beeps instead of sounding them.
namespace SystemBeep {

using Handler = std::function<void()>;

PLATFORM_EXPORT void beep();
// Installs a handler in place of the beep; returns the previous one.
PLATFORM_EXPORT Handler setHandler(Handler handler);

} // namespace SystemBeep
