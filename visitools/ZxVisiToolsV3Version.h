/*
 * Declares the exported function through which callers get the library's name.
 */
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QString>

namespace ZxVisiToolsV3 {
ZXVISITOOLSV3_EXPORT QString libraryName();
}
