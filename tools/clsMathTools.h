#pragma once
#include "zxtoolsv3_export.h"

#include <QVariant>
#include <type_traits>

// Angle normalisation, degree and radian conversion, thousandths of an inch, and Min and Max. A
// global helper without state: every member is static, instance() exists for callers that keep one.
class ZXTOOLSV3_EXPORT clsMathTools
{
public:
    static clsMathTools &instance();

    // Each raises ZxError 6 (overflow) when the result does not fit a float (also for an infinite or
    // NaN argument).
    static float NormalizeAngle_Degrees(float AngleInDegrees);
    static float NormalizeAngle_Radians(float AngleInRadians);
    static float DegreesToRadians(float AngleInDegrees);
    static float RadiansToDegrees(float AngleInRadians);

    // x * 1000 and x / 1000 on the value in its own kind: a whole number stays whole when it fits and
    // widens (16 to 32 bits, 32 bits to double) when it does not; the division always gives a double. A
    // text is taken as its number (ZxError 13 when it is none); an empty value counts as 0.
    static QVariant CToThousandthsOfInch(const QVariant &Expression);
    static QVariant CFromThousandthsOfInch(const QVariant &Expression);
    static double CToThousandthsOfInch(double Expression) { return Expression * 1000.0; }
    static double CFromThousandthsOfInch(double Expression) { return Expression / 1000.0; }

    // The first when it is smaller (larger), else the second: equal values give the second.
    template <typename A, typename B,
              typename = std::enable_if_t<std::is_arithmetic_v<A> && std::is_arithmetic_v<B>>>
    static std::common_type_t<A, B> Min(A Number1, B Number2)
    {
        using C = std::common_type_t<A, B>;
        return C(Number1) < C(Number2) ? C(Number1) : C(Number2);
    }
    template <typename A, typename B,
              typename = std::enable_if_t<std::is_arithmetic_v<A> && std::is_arithmetic_v<B>>>
    static std::common_type_t<A, B> Max(A Number1, B Number2)
    {
        using C = std::common_type_t<A, B>;
        return C(Number1) > C(Number2) ? C(Number1) : C(Number2);
    }
    // Values of any kind: numbers compare as numbers, texts as texts; a text against a number is
    // compared as a number when it holds one, else the number is the smaller; an empty value counts as
    // 0 against a number and as "" against a text. The chosen argument is returned unchanged.
    static QVariant Min(const QVariant &Number1, const QVariant &Number2);
    static QVariant Max(const QVariant &Number1, const QVariant &Number2);

private:
    clsMathTools() = default;
};
