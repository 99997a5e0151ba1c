// platform/LibraryApp.h
#pragma once
#include "platform_export.h"

#include <QString>

// The App object of a control library: the library's own application help file. Its controls make
// their standard or What's-This file the current one there, and whoever shows help for them reads it
// from there. Each library has a file of its own, so one library's help mode leaves the other's alone.
enum class ControlLibrary { MiscCtls, FileCtls };

namespace LibraryHelpFiles {
PLATFORM_EXPORT QString helpFile(ControlLibrary library);
PLATFORM_EXPORT void setHelpFile(ControlLibrary library, const QString &v);
} // namespace LibraryHelpFiles

template <ControlLibrary Library>
class LibraryApp
{
public:
    static QString HelpFile() { return LibraryHelpFiles::helpFile(Library); }
    static void setHelpFile(const QString &v) { LibraryHelpFiles::setHelpFile(Library, v); }
};
