/*
 * Declares the exported function that gives callers the library's name.
 */
#pragma once
#include "zxpicctlsv3_export.h"

#include <QString>

namespace ZxPicCtlsV3 {
ZXPICCTLSV3_EXPORT QString libraryName();
}
