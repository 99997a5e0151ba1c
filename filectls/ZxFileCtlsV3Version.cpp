/*
 * Gives the control library's name as a string for code outside it.
 */
#include "filectls/ZxFileCtlsV3Version.h"

namespace ZxFileCtlsV3 {
QString libraryName() { return QStringLiteral("ZxFileCtlsV3"); }
}
