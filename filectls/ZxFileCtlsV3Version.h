/*
 * Declares the exported function through which other modules read the library's name.
 */
#pragma once
#include "zxfilectlsv3_export.h"

#include <QString>

namespace ZxFileCtlsV3 {
ZXFILECTLSV3_EXPORT QString libraryName();
}
