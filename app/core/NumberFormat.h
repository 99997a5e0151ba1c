#pragma once
#include <QString>

namespace NumberFormat {

// A number in the user's format after a pattern of the kinds "0", "000", "0.00", "###,##0" and
// "###,##0%": as many decimals as the pattern has after its point, halves away from zero, thousands
// separators when the pattern has a comma, at least as many integer digits as it has zeros before the
// point, and a trailing percent sign (the number times 100) when it ends in one.
// Raises 6 when the number cannot be written.
QString format(double v, const QString &pattern);

} // namespace NumberFormat
