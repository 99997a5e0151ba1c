/*
 * Returns the library's own name as a compile-time string literal.
 */
#include "miscctls/ZxMiscCtlsV3Version.h"

namespace ZxMiscCtlsV3 {
QString libraryName() { return QStringLiteral("ZxMiscCtlsV3"); }
}
