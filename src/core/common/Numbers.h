#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>
#include <utility>

// The number rules of the whole program: reading numbers out of texts, rounding, and
// the format patterns. No form parses or formats numbers on its own.
//
//   Num::val(" 12.5吨")            -> 12.5
//   Num::format(2.0005, "##0.000") -> "2.001"   (half away from zero on the decimal value)
//   Num::text15(0.1 + 0.2)         -> "0.3"
//
// A double is taken as the decimal it shows with 15 significant digits: 2.0005 is stored
// as 2.000499999…, but it is rounded as the 2.0005 the user typed.
namespace Num {

// The leading number of a text: blanks, tabs and line breaks are skipped wherever they
// stand, reading stops at the first character that cannot continue the number, 0 when
// there is none ("12.5吨" -> 12.5, "1,000" -> 1, "abc" -> 0, "1e3" -> 1000).
double val(const QString& text);

// True when the whole text (blanks around it ignored) is a plain decimal number:
// an optional sign, digits, an optional fraction. No exponent, no thousands separators.
bool isNumber(const QString& text);
// The text with full-width digits, point and signs ("１２３．５", "－") read as their ASCII
// forms, as an input method types them.
QString halfWidth(const QString& text);
// The plain number a box's text holds (halfWidth, blanks around it dropped): "１２３" -> "123";
// zeros in front of the whole part dropped ("04047.059" -> "4047.059", "-007" -> "-7", "0.5" stays);
// nullopt for a text that is no plain number ("1,000", "NaN", "1e-9"). Empty stays empty, and
// kOverflowText (a figure worked out past the range, refused by its range check) stays as it is.
std::optional<QString> plainNumber(const QString& text);
// The refusal of a field holding no number, naming the field and the text: 单价“1,000”不是数字
QString notNumberMessage(const QString& field, const QString& text);

// The number of a text that is a plain decimal number with at most a unit after it ("12吨",
// "150元", " 12.50 "): the number's own text ("12", "150", "12.50"). Nullopt for a text with no
// number in front, or with a digit, point, comma, sign or "%" after the number, which would make it
// another number than its leading one ("1,000", "1e3", "3天2小时", "5%").
std::optional<QString> numberBeforeUnit(const QString& text);

// Rounds half away from zero on the decimal value (so 2.0005 -> 2.001 at 3 places,
// -2.5 -> -3 at 0 places).
double round(double v, int decimals);

// Rounds half to the even neighbour (12.5 -> 12, 13.5 -> 14), as a whole number.
double roundHalfEven(double v);
// The same as a 32-bit integer; nullopt when the value does not fit or is not finite.
std::optional<qint32> toInt32HalfEven(double v);

// Formats with a pattern of the kind the forms use: "##0.000", "###.00", "0.00", "0.000",
// "#,###,###,##0", "0", "000000000000". In the integer part "0" always writes a digit
// and "#" only a significant one (so "###.00" writes 0.5 as ".50"); "," groups
// thousands; the decimals are rounded half away from zero. A value that rounds to
// zero carries no minus sign.
QString format(double v, const QString& pattern);
// A text that is a number (isNumber) formatted with the pattern; any other text unchanged.
QString formatText(const QString& text, const QString& pattern);

// Plain decimal text of at most 15 significant digits, without trailing zeros and
// never with an exponent: 100 -> "100", 0.1+0.2 -> "0.3", 1e-5 -> "0.00001", 0 -> "0".
QString text15(double v);
// The value normalised to 15 significant digits (0.1 + 0.2 -> 0.3).
double normalise15(double v);

// Amounts as shown: two decimals.
inline QString money(double v) {
    return format(v, QStringLiteral("0.00"));
}

// An exact decimal at a fixed scale of six places, held as a 64-bit count of millionths (up to
// about ±9.2e12). Stock quantities, prices and amounts are added, subtracted, multiplied and
// compared in it, never in binary, so what was received and taken back cancels to exactly 0.
// Six places hold every quantity the forms take (their number boxes limit no decimals, so a
// typed value is rounded here, half away from zero, the one way everywhere); money keeps the cent
// (`kMoney`), an average price three (`kPrice`, "##0.000").
//
//   Decimal q = Decimal::parse("1813.88") - Decimal::parse("1752");   // exactly 61.88
//   Decimal::parse("1.061").times(Decimal::parse("797.95"), Decimal::kMoney).text()  // "846.62""
//
// A result past the 64-bit count (a sum or product too big, a number too big to read) is never
// clamped: it is held as overflowed, stays so through every later operation, shows as
// kOverflowText and is never in range. What a save stores is kept within ±max() (inRange), which
// leaves room for the sums and products the saves compute before they are checked.
class Decimal {
public:
    static constexpr int kScale = 6;
    // Money, to the cent: an amount is rounded to it once, where it enters a save.
    static constexpr int kMoney = 2;
    static constexpr int kPrice = 3;
    // The largest quantity, price or amount stored: 999999999999.99.
    static constexpr qint64 kMaxUnits = 999'999'999'999'990'000;

    constexpr Decimal() = default;
    static constexpr Decimal max() { return fromUnits(kMaxUnits); }
    static constexpr Decimal overflow() { return fromUnits(kOverflowUnits); }
    // A double as the decimal it shows with 15 significant digits, rounded to six places: a
    // value stored before as 29.6210000000001 reads 29.621, a residue of 1e-13 reads 0.
    static Decimal of(double v);
    // A number, a Decimal or a text (Num::val's reading); empty, NULL and non-numbers are 0.
    static Decimal of(const QVariant& v);
    // The value as a record carries it to the statement that binds it (Sql::bindable gives the
    // double); toDouble() and toString() of the variant read it too.
    QVariant toVariant() const;
    static Decimal parse(const QString& text);
    static constexpr Decimal fromUnits(qint64 units) {
        Decimal d;
        d.m_units = units;
        return d;
    }

    constexpr qint64 units() const { return m_units; }
    double toDouble() const;
    // Plain text without trailing zeros: "61.88", "-0.008", "0".
    QString text() const;

    constexpr bool overflowed() const { return m_units == kOverflowUnits; }
    // Within ±max(): what a quantity, price or amount may be when it is saved.
    constexpr bool inRange() const { return !overflowed() && m_units >= -kMaxUnits && m_units <= kMaxUnits; }
    // The value when it is in range, else nullopt.
    constexpr std::optional<Decimal> checked() const {
        return inRange() ? std::optional<Decimal>(*this) : std::nullopt;
    }

    constexpr bool isZero() const { return m_units == 0; }
    constexpr int sign() const { return m_units > 0 ? 1 : m_units < 0 ? -1 : 0; }
    // Rounded half away from zero to `places` (0..6).
    Decimal rounded(int places) const;
    constexpr Decimal abs() const { return m_units < 0 ? -*this : *this; }

    // The product, rounded half away from zero to `places`.
    Decimal times(Decimal other, int places = kScale) const;
    // (a·b + c·d + …) / divisor, computed exactly and rounded half away from zero to `places`;
    // nullopt for a divisor of 0 or a result out of range.
    static std::optional<Decimal> weighted(std::initializer_list<std::pair<Decimal, Decimal>> terms,
                                           Decimal divisor, int places);

    constexpr Decimal operator-() const { return overflowed() ? *this : fromUnits(-m_units); }
    constexpr Decimal operator+(Decimal o) const {
        qint64 sum = 0;
        if (overflowed() || o.overflowed() || __builtin_add_overflow(m_units, o.m_units, &sum) ||
            sum == kOverflowUnits)
            return overflow();
        return fromUnits(sum);
    }
    constexpr Decimal operator-(Decimal o) const { return *this + -o; }
    constexpr Decimal& operator+=(Decimal o) { return *this = *this + o; }
    constexpr Decimal& operator-=(Decimal o) { return *this = *this - o; }
    constexpr auto operator<=>(const Decimal&) const = default;

private:
    // The one count no sum reaches (every other is negated exactly): the overflowed value.
    static constexpr qint64 kOverflowUnits = std::numeric_limits<qint64>::min();

    qint64 m_units = 0;
};

// What an overflowed Decimal shows; Decimal::parse reads it back as overflowed.
inline const QString kOverflowText = QStringLiteral("超出范围");

// Whether a number read from a text or the database is in range (a NaN or infinity is not).
bool inRange(double v);
// The refusal of a field whose value is out of range, naming the field and the limit:
// "总量超出范围，最大为999999999999.99！" (a negative value: "最小为-999999999999.99").
QString rangeMessage(const QString& field, double value);
QString rangeMessage(const QString& field, Decimal value);

// The product of two typed numbers as a cell shows it, exact at `places`: a line's 总量 =
// 车数 × 车载量 at six, its 金额 = 总量 × 单价 to the cent (money), rounded once from the exact
// product. A product past the range is written out all the same, so that the save that reads it
// refuses it.
QString productText(const QString& a, const QString& b, int places);

// The amount of a typed text: Num::val's reading to the cent (Decimal::kMoney).
Decimal moneyOf(const QString& text);
// The amount to the cent, half away from zero, with both places: 48800.004 -> "48800.00",
// -0.004 -> "0.00"; an overflowed value as kOverflowText.
QString moneyText(Decimal v);
// A unit price as a list or report shows it: every place it holds, at least two (12 -> "12.00",
// 442.803 -> "442.803"), never rounded to the cent; an overflowed value as kOverflowText.
QString priceText(Decimal v);
// A text as a money cell shows it: a plain number to the cent, a unit after it kept ("150元" ->
// "150.00元"); any other text (empty, "合计", an overflow) as it is.
QString moneyShown(const QString& text);

} // namespace Num
