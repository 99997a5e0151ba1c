/*
 * Declares the exported function that tells callers the library's name.
 */
#pragma once
#include "zxfiledialogsv3_export.h"

#include <QString>

namespace ZxFileDialogsV3 {
ZXFILEDIALOGSV3_EXPORT QString libraryName();
}
