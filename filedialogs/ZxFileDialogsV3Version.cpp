/*
 * Supplies the library's own name as a constant string.
 */
#include "filedialogs/ZxFileDialogsV3Version.h"

namespace ZxFileDialogsV3 {
QString libraryName() { return QStringLiteral("ZxFileDialogsV3"); }
}
