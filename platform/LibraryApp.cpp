// platform/LibraryApp.cpp
#include "platform/LibraryApp.h"

#include <array>

namespace LibraryHelpFiles {
namespace {
QString &slot(ControlLibrary library)
{
    // The enumerator's value is the array index, so a third ControlLibrary value needs a larger
    // array. Both names start empty.
    static std::array<QString, 2> files;
    return files[size_t(library)];
}
} // namespace

QString helpFile(ControlLibrary library) { return slot(library); }
void setHelpFile(ControlLibrary library, const QString &v) { slot(library) = v; }

} // namespace LibraryHelpFiles
