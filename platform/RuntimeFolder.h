#pragma once
#include "platform_export.h"

#include <QString>

// The per-user runtime folder Qt's standard locations expect in $XDG_RUNTIME_DIR. A desktop session sets
// it; a bare X server, a container or a login over the network often does not, and Qt then warns and
// falls back to a folder of its own choosing.
class PLATFORM_EXPORT RuntimeFolder
{
public:
    // When $XDG_RUNTIME_DIR is unset or empty, points it at a private folder under the temporary folder
    // ("pelmora-runtime-<uid>": a real folder the user owns, mode 0700, made when missing; a fresh one with a
    // unique name when that name is taken by anything else). A set value is left alone. Call before the
    // application object is made. Returns the folder in use, or "" when none could be made.
    static QString ensure();
};
