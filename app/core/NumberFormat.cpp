/*
 * Reads the decimals, grouping, minimum digits and percent sign from the pattern, rounds the value
 * itself, and leaves only the digits to the locale.
 */
#include "app/core/NumberFormat.h"

#include <cmath>

#include <QLocale>

#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

QString NumberFormat::format(double v, const QString &pattern)
{
    QString core = pattern;
    const bool percent = core.endsWith(u'%');
    if (percent) {
        core.chop(1);
        v *= 100;
    }
    const qsizetype point = core.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(core.size() - point - 1);
    const QString integerPart = point < 0 ? core : core.left(point);
    const int minDigits = int(integerPart.count(u'0'));
    const double scale = std::pow(10.0, decimals);
    // Rounding first settles halves away from zero: 2.5 with "0" gives 3.
    const double rounded = std::round(v * scale) / scale;
    // Catches infinity, NaN and a product that overflowed in scaling.
    if (!std::isfinite(rounded))
        throw ZxError(RuntimeErrors::Overflow);

    QLocale locale;
    locale.setNumberOptions(integerPart.contains(u',') ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = locale.toString(std::fabs(rounded), 'f', decimals);
    const qsizetype digitsEnd = decimals > 0 ? text.lastIndexOf(locale.decimalPoint()) : text.size();
    // With "000", 5 has one digit and gets two zeros in front.
    for (qsizetype n = digitsEnd; n < minDigits; ++n)
        text.prepend(locale.zeroDigit());
    // Testing the rounded value keeps -0.4 with "0" from becoming "-0".
    if (rounded < 0)
        text.prepend(locale.negativeSign());
    return percent ? text + u'%' : text;
}
