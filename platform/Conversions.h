#pragma once
#include "platform_export.h"

#include <QtGlobal>

// Checked conversions and arithmetic of the 16- and 32-bit integer types. Conversions round to the
// nearest integer with halves to even; any result out of range (or a value that is not finite)
// throws ZxError 6 (overflow).
namespace Conv {

PLATFORM_EXPORT qint16 toInt16(double v);
PLATFORM_EXPORT qint32 toInt32(double v);
PLATFORM_EXPORT qint16 toInt16(qint64 v);
PLATFORM_EXPORT qint32 toInt32(qint64 v);

PLATFORM_EXPORT qint16 add16(qint16 a, qint16 b);
PLATFORM_EXPORT qint16 sub16(qint16 a, qint16 b);
PLATFORM_EXPORT qint16 mul16(qint16 a, qint16 b);
PLATFORM_EXPORT qint32 add32(qint32 a, qint32 b);
PLATFORM_EXPORT qint32 sub32(qint32 a, qint32 b);
PLATFORM_EXPORT qint32 mul32(qint32 a, qint32 b);

// Rounds halves to even without range checks (the facility's Round and CInt rule).
PLATFORM_EXPORT double roundHalfEven(double v);

} // namespace Conv
