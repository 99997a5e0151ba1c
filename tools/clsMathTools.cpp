/*
 * Converts angles and thousandths of an inch and picks the smaller or larger of two values,
 * without keeping state. Angle results are computed in double and pass through checkedFloat. The
 * QVariant methods first sort their argument with kindOf, which rejects unsupported types, then
 * calculate or compare by that kind. Integer results go through wholeOrWider to find a type that
 * holds them.
 */
#include "tools/clsMathTools.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

namespace {

float checkedFloat(double v)
{
    // The range is tested before the cast, because converting a double beyond the float range is
    // undefined; NaN and infinity fail isfinite.
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        throw ZxError(RuntimeErrors::Overflow);
    return float(v);
}

enum class Kind { Empty, Integer, Real, Text };

Kind kindOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Kind::Empty;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Kind::Integer;
    case QMetaType::Float:
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    default:
        throw ZxError(RuntimeErrors::TypeMismatch);
    }
}

// A Boolean counts as -1 or 0, as true is -1 everywhere in the system.
qint64 integerOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    return v.toLongLong();
}

double textNumber(const QVariant &v, bool *ok)
{
    return v.toString().trimmed().toDouble(ok);
}

// -1, 0 or 1 as a is smaller, equal or larger than b.
int compare(const QVariant &a, const QVariant &b)
{
    const Kind ka = kindOf(a), kb = kindOf(b);
    const bool numA = ka == Kind::Integer || ka == Kind::Real;
    const bool numB = kb == Kind::Integer || kb == Kind::Real;
    if (ka == Kind::Empty && kb == Kind::Empty)
        return 0;
    if (numA || numB) {
        // Two integers are compared as qint64, since a double cannot tell neighbouring values
        // apart above 2^53.
        if (ka == Kind::Integer && kb == Kind::Integer) {
            const qint64 x = integerOf(a), y = integerOf(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // An empty side keeps the 0 set here. A text is parsed, so "12" against 5 compares 12 with
        // 5 and gives 1.
        double x = 0, y = 0;
        bool ok = true;
        if (ka == Kind::Text) {
            x = textNumber(a, &ok);
            if (!ok)
                return 1;                       // a number sorts before a text that is none
        } else if (ka != Kind::Empty) {
            x = ka == Kind::Integer ? double(integerOf(a)) : a.toDouble();
        }
        if (kb == Kind::Text) {
            y = textNumber(b, &ok);
            if (!ok)
                return -1;
        } else if (kb != Kind::Empty) {
            y = kb == Kind::Integer ? double(integerOf(b)) : b.toDouble();
        }
        // NaN is neither smaller nor larger, so it yields 0 and Min and Max return their second
        // argument.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Only two texts, or a text and an empty value, get here. Case counts: "B" sorts before "a".
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Returns v in the narrowest type allowed, never narrower than typeId. From Short, 40 inches give
// 40000, which exceeds 32767 and becomes a qint32; from Int, 3000000 inches give 3000000000, which
// becomes a double.
QVariant wholeOrWider(qint64 v, int typeId)
{
    if (typeId == QMetaType::Short && v >= std::numeric_limits<qint16>::min()
        && v <= std::numeric_limits<qint16>::max())
        return QVariant::fromValue(qint16(v));
    if ((typeId == QMetaType::Short || typeId == QMetaType::Int) && v >= std::numeric_limits<qint32>::min()
        && v <= std::numeric_limits<qint32>::max())
        return QVariant::fromValue(qint32(v));
    if (typeId == QMetaType::LongLong)
        return QVariant::fromValue(v);
    return QVariant(double(v));
}

} // namespace

clsMathTools &clsMathTools::instance()
{
    static clsMathTools one;
    return one;
}

float clsMathTools::NormalizeAngle_Degrees(float AngleInDegrees)
{
    const double a = AngleInDegrees;
    // Truncation goes toward zero, so the sign is kept and the result lies between -360 and 360:
    // 370 gives 10, -450 gives -90 and 720 gives 0.
    return checkedFloat(a - std::trunc(a / 360.0) * 360.0);
}

float clsMathTools::NormalizeAngle_Radians(float AngleInRadians)
{
    // 6.28318 exactly, not 2 pi: stored angles were normalised with this constant.
    const double a = AngleInRadians;
    return checkedFloat(a - std::trunc(a / 6.28318) * 6.28318);
}

float clsMathTools::DegreesToRadians(float AngleInDegrees)
{
    // This pi is half of the 6.28318 used in NormalizeAngle_Radians, so 360 degrees convert to one
    // full turn there. RadiansToDegrees uses the same value; change them together.
    return checkedFloat(3.14159 / 180.0 * double(AngleInDegrees));
}

float clsMathTools::RadiansToDegrees(float AngleInRadians)
{
    return checkedFloat(180.0 / 3.14159 * double(AngleInRadians));
}

QVariant clsMathTools::CToThousandthsOfInch(const QVariant &Expression)
{
    switch (kindOf(Expression)) {
    case Kind::Empty:
        return QVariant::fromValue(qint16(0));
    case Kind::Integer: {
        const qint64 v = integerOf(Expression);
        const int t = Expression.typeId();
        // Types narrower than Int start as Short, including Bool, so true gives -1000 as a qint16.
        const int kind = (t == QMetaType::LongLong || t == QMetaType::ULongLong || t == QMetaType::Long
                          || t == QMetaType::ULong)
            ? int(QMetaType::LongLong)
            : (t == QMetaType::Int || t == QMetaType::UInt) ? int(QMetaType::Int) : int(QMetaType::Short);
        // Tested before multiplying, because signed overflow is undefined; beyond about 9.2e15 the
        // product is made in double instead.
        if (v > std::numeric_limits<qint64>::max() / 1000 || v < std::numeric_limits<qint64>::min() / 1000)
            return QVariant(double(v) * 1000.0);
        return wholeOrWider(v * 1000, kind);
    }
    case Kind::Real:
        if (Expression.typeId() == QMetaType::Float) {
            // Multiplying in double lets a product too large for float be noticed and returned as
            // a double rather than as infinity.
            const double r = double(Expression.toFloat()) * 1000.0;
            if (std::fabs(r) <= double(FLT_MAX))
                return QVariant(float(r));
            return QVariant(r);
        }
        return QVariant(Expression.toDouble() * 1000.0);
    case Kind::Text: {
        bool ok = false;
        const double v = textNumber(Expression, &ok);
        if (!ok)
            throw ZxError(RuntimeErrors::TypeMismatch);
        return QVariant(v * 1000.0);
    }
    }
    return {};
}

QVariant clsMathTools::CFromThousandthsOfInch(const QVariant &Expression)
{
    switch (kindOf(Expression)) {
    case Kind::Empty:
        return QVariant(0.0);
    case Kind::Integer:
        // Dividing as double keeps the fraction: 1500 gives 1.5, where integer division would give
        // 1.
        return QVariant(double(integerOf(Expression)) / 1000.0);
    case Kind::Real:
        return QVariant(Expression.toDouble() / 1000.0);
    case Kind::Text: {
        bool ok = false;
        const double v = textNumber(Expression, &ok);
        if (!ok)
            throw ZxError(RuntimeErrors::TypeMismatch);
        return QVariant(v / 1000.0);
    }
    }
    return {};
}

QVariant clsMathTools::Min(const QVariant &Number1, const QVariant &Number2)
{
    // On a tie the second argument also decides the type: an integer 1 and a double 1.0 return the
    // double.
    return compare(Number1, Number2) < 0 ? Number1 : Number2;
}

QVariant clsMathTools::Max(const QVariant &Number1, const QVariant &Number2)
{
    return compare(Number1, Number2) > 0 ? Number1 : Number2;
}
