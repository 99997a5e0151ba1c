/*
 * Gives the library's name from a string built at compile time.
 */
#include "platform/imaging/PelmoraImagingVersion.h"

namespace PelmoraImaging {
QString libraryName() { return QStringLiteral("PelmoraImaging"); }
}
