/*
 * Declares the exported function through which callers read the library's name.
 */
#pragma once
#include "zxmiscctlsv3_export.h"

#include <QString>

namespace ZxMiscCtlsV3 {
ZXMISCCTLSV3_EXPORT QString libraryName();
}
