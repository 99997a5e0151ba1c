/*
 * Returns the library's fixed name as a QString built from a literal.
 */
#include "picctls/ZxPicCtlsV3Version.h"

namespace ZxPicCtlsV3 {
QString libraryName() { return QStringLiteral("ZxPicCtlsV3"); }
}
