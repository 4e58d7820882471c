#pragma once

#include <QString>

// The number rules of the whole program: reading numbers out of texts, rounding, and
// the format patterns. No form parses or formats numbers on its own.
//
//   Num::val(" 12.5吨")            -> 12.5
//   Num::format(2.0005, "##0.000") -> "2.001"   (half away from zero on the decimal value)
//   Num::text15(0.1 + 0.2)         -> "0.3"
namespace Num {

// The leading number of a text (VB Val): blanks skipped, 0 when there is none.
double val(const QString& text);

// True when the whole text (blanks around it ignored) is a plain decimal number:
// an optional sign, digits, an optional fraction. No exponent, no thousands separators.
bool isNumber(const QString& text);

// Rounds half away from zero on the decimal value (so 2.0005 -> 2.001 at 3 places).
double round(double v, int decimals);

// Formats with a pattern of the kind the forms use: "##0.000", "###.00", "0.00", "0.0000",
// "#,###,###,##0", "0". "#" drops leading zeros, "0" keeps them, "," groups thousands.
QString format(double v, const QString& pattern);

// Plain decimal text of at most 15 significant digits, without trailing zeros:
// 100 -> "100", 0.1+0.2 -> "0.3", 1e-5 -> "0.00001", 0 -> "0".
QString text15(double v);
// The value normalised to 15 significant digits.
double normalise15(double v);

// Amounts as shown: two decimals.
inline QString money(double v) { return format(v, QStringLiteral("0.00")); }

} // namespace Num
