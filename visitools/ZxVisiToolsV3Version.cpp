/*
 * Supplies the library's name from a string literal stored at compile time.
 */
#include "visitools/ZxVisiToolsV3Version.h"

namespace ZxVisiToolsV3 {
QString libraryName() { return QStringLiteral("ZxVisiToolsV3"); }
}
