/*
 * Declares the exported function that tells the library's name.
 */
#pragma once
#include "imaging_export.h"

#include <QString>

namespace PelmoraImaging {
IMAGING_EXPORT QString libraryName();
}
