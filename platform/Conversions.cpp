/*
 * Narrows doubles and 64-bit integers to 16 or 32 bits, throwing the overflow error where the
 * value does not fit. Doubles are rounded first and then checked; the arithmetic functions compute
 * in 64 bits and share the integer check.
 */
#include "platform/Conversions.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

namespace Conv {
namespace {

[[noreturn]] void overflow()
{
    throw ZxError(RuntimeErrors::Overflow);
}

template <typename T> T checkedFromDouble(double v)
{
    // NaN needs this test, as it would pass both range comparisons below.
    if (!std::isfinite(v))
        overflow();
    // Rounding comes before the range check: for qint16, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows.
    const double r = roundHalfEven(v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        overflow();
    return T(r);
}

template <typename T> T checkedFromWide(qint64 v)
{
    if (v < qint64(std::numeric_limits<T>::min()) || v > qint64(std::numeric_limits<T>::max()))
        overflow();
    return T(v);
}

} // namespace

double roundHalfEven(double v)
{
    // nearbyint honours the rounding mode, which is round-to-nearest-even unless someone changed it.
    const int old = std::fegetround();
    // The rounding mode belongs to the thread, so it is changed only when needed and put back
    // afterwards. 2.5 gives 2 and 3.5 gives 4.
    if (old != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    if (old != FE_TONEAREST)
        std::fesetround(old);
    return r;
}

qint16 toInt16(double v) { return checkedFromDouble<qint16>(v); }
qint32 toInt32(double v) { return checkedFromDouble<qint32>(v); }
qint16 toInt16(qint64 v) { return checkedFromWide<qint16>(v); }
qint32 toInt32(qint64 v) { return checkedFromWide<qint32>(v); }

// One operand is widened before the operation, so it cannot overflow itself: even the largest
// 32-bit product, 2^62, fits in a qint64.
qint16 add16(qint16 a, qint16 b) { return checkedFromWide<qint16>(qint64(a) + b); }
qint16 sub16(qint16 a, qint16 b) { return checkedFromWide<qint16>(qint64(a) - b); }
qint16 mul16(qint16 a, qint16 b) { return checkedFromWide<qint16>(qint64(a) * b); }
qint32 add32(qint32 a, qint32 b) { return checkedFromWide<qint32>(qint64(a) + b); }
qint32 sub32(qint32 a, qint32 b) { return checkedFromWide<qint32>(qint64(a) - b); }
qint32 mul32(qint32 a, qint32 b) { return checkedFromWide<qint32>(qint64(a) * b); }

} // namespace Conv
