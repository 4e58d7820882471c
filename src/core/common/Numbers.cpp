/*
 * Reads, rounds and formats numbers as the decimals they show rather than as binary values.
 * Doubles go through fromDouble into a digit string, are rounded by roundTo and written out by
 * integerDigits and fractionDigits, while shortDecimal spares common values that trip. Decimal
 * keeps an integer count of millionths and forms products and quotients in 128 bits, with held
 * turning a count that no longer fits into the overflowed value. The display functions at the end
 * build on Decimal, and formatText and shownAs leave a text alone when isNumber rejects it.
 */
#include "core/common/Numbers.h"
#include "core/common/ValueKind.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Num {

namespace {

// A decimal value 0.digits × 10^point, with no leading and no trailing zero digits;
// empty digits stand for zero. All rounding and formatting works on this, never on
// the binary double, so that a value rounds as the decimal it shows.
struct Digits {
    bool negative = false;
    std::string digits;
    // 12.5 is digits "125" with point 2; 0.005 is digits "5" with point -2.
    int point = 0;

    bool isZero() const { return digits.empty(); }
};

// When no digit is left the sign goes too, so -0.004 rounded to two places becomes plain zero and
// prints without a minus.
void stripTrailingZeros(Digits& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.negative = false;
        d.point = 0;
    }
}

// The 15 significant digits of a double (std::to_chars ignores the C locale).
Digits fromDouble(double v) {
    Digits d;
    // NaN and infinity come out as zero here; callers that keep them apart, such as round and
    // Decimal::of, test isfinite first.
    if (!std::isfinite(v) || v == 0.0) return d;
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it: 12.5 is written
    // "1.25000000000000e+01".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = s.find('e');
    for (; i < e; ++i)
        if (s[i] != '.') d.digits += s[i];
    // Scientific form has the point after the first digit and Digits before it, hence the one
    // added: exponent 01 gives point 2.
    d.point = std::stoi(s.substr(e + 1)) + 1;
    stripTrailingZeros(d);
    return d;
}

// Most values are a short decimal: v is the double nearest to n / 10^k for some k ≤ 6 with |v| < 1e9.
// Such a v shows exactly that decimal at 15 digits, so it is read without printing it.
bool shortDecimal(double v, qint64* n, int* k) {
    // Written as a negated comparison so that NaN is turned away as well.
    if (!(std::fabs(v) < 1e9)) return false;
    double scale = 1;
    for (int places = 0; places <= 6; ++places, scale *= 10) {
        const double r = std::round(v * scale);
        // Both operands are whole numbers a double holds exactly, so equality shows that v is the
        // double nearest to r / scale. 12.5 fails at scale 1, where r is 13, and succeeds at 10
        // with n = 125 and k = 1.
        if (r / scale == v) {
            *n = qint64(r);
            *k = places;
            return true;
        }
    }
    return false;
}

double toDouble(const Digits& d) {
    if (d.isZero()) return 0.0;
    // Reading the decimal back with from_chars gives the nearest double; multiplying by a power of
    // ten could add an error of its own.
    const std::string s = (d.negative ? "-0." : "0.") + d.digits + 'e' + std::to_string(d.point);
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Half away from zero: the magnitude is rounded, the sign stays.
Digits roundTo(Digits d, int places) {
    // The number of digits that survive. 2.0005 at 3 places has digits "20005" and point 1, so
    // keep is 4, and the next digit, 5, turns "2000" into "2001".
    const int keep = d.point + places;
    if (keep >= int(d.digits.size())) return d;
    // Here the value is below a tenth of the last place and cannot round up. With keep at 0 it
    // still can: 0.006 at 2 places becomes 0.01.
    if (keep < 0) return {};
    const bool up = d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[std::size_t(i)] == '9')
            d.digits[std::size_t(i--)] = '0';
        // The carry ran off the front, or no digit was kept. 9.99 at one place becomes "00", then
        // "100" with point 2, which strips to "1" and stands for 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[std::size_t(i)];
        }
    }
    stripTrailingZeros(d);
    return d;
}

QString integerDigits(const Digits& d) {
    // Empty below 1, which lets format write ".50" for "###.00"; text15 puts the zero back itself.
    if (d.point <= 0) return {};
    const int n = int(d.digits.size());
    QString s = QString::fromLatin1(d.digits.substr(0, std::size_t(std::min(d.point, n))));
    // Restores the zeros that were stripped: 1200 is held as "12" with point 4 and gets two.
    if (d.point > n) s += QString(d.point - n, QLatin1Char('0'));
    return s;
}

QString fractionDigits(const Digits& d) {
    const int n = int(d.digits.size());
    if (d.point >= n) return {};
    // A negative point stands for zeros right after the decimal point: digits "5" with point -2
    // give "005".
    return QString(std::max(0, -d.point), QLatin1Char('0')) +
           QString::fromLatin1(d.digits.substr(std::size_t(std::max(d.point, 0))));
}

} // namespace

double val(const QString& text) {
    // Most texts are plain numbers, read without the pattern.
    bool plain = false;
    const double quick = text.toDouble(&plain);
    if (plain && std::isfinite(quick)) return quick;
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            s += c;
    // Anchored at the start only, so later text just ends the number. An "e" without digits after
    // it stays outside the match: "12e" reads 12.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = re.match(s);
    if (!m.hasMatch()) return 0.0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// [+-]?(digits[.digits?]|.digits) between blanks, ASCII digits only. Read by hand: grids ask it of
// every cell they fill and paint, where a regular expression cost more than the rest of the fill.
bool isNumber(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    const qsizetype whole = digits();
    qsizetype fraction = 0;
    if (i < n && t[i] == u'.') {
        ++i;
        fraction = digits();
    }
    // The scan must have reached the end, with a digit on at least one side of the point: "5." and
    // ".5" pass, "." and "+" do not.
    return i == n && (whole > 0 || fraction > 0);
}

QString halfWidth(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // These full-width characters lie exactly 0xFEE0 above their ASCII forms; the ideographic
        // space does not, so it has its own branch.
        if ((u >= u'０' && u <= u'９') || u == u'．' || u == u'－' || u == u'＋')
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == u'\u3000')
            c = QLatin1Char(' ');
    }
    return out;
}

std::optional<QString> plainNumber(const QString& text) {
    QString t = halfWidth(text).trimmed();
    // Both must leave before the isNumber test, which would refuse them.
    if (t.isEmpty() || t == kOverflowText) return t;
    if (!isNumber(t)) return std::nullopt;
    // Zeros in front of the whole part say nothing ("04047.059" typed after a cell's 0, "007"):
    // the number is kept as it reads, its places as typed.
    const qsizetype first = (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) ? 1 : 0;
    qsizetype zeros = 0;
    // A zero is dropped only when another digit follows it, so one digit before the point or the
    // end remains: "007" loses two zeros, "0.5" and "0" none.
    while (first + zeros + 1 < t.size() && t.at(first + zeros) == QLatin1Char('0') &&
           t.at(first + zeros + 1).isDigit())
        ++zeros;
    if (zeros > 0) t.remove(first, zeros);
    return t;
}

QString notNumberMessage(const QString& field, const QString& text) {
    // Both texts go in through one arg call, so a "%1" typed by the user is not replaced in its
    // turn.
    return QStringLiteral("%1“%2”不是数字").arg(field, text);
}

std::optional<QString> numberBeforeUnit(const QString& text) {
    // The unit may not start with a blank, and no digit, point, comma, sign or percent may appear
    // in it. "12 吨" gives "12", while "1e3" fails on the 3 after the "e".
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))\\s*(?:[^\\s0-9.,+\\-%．，％０-９][^0-"
                       "9.,+\\-%．，％０-９]*)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1);
}

double round(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    return toDouble(roundTo(fromDouble(v), std::max(0, decimals)));
}

double roundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    const double f = std::floor(v);
    // floor goes down for negative values too, so rest is not negative. For -2.5, f is -3 and rest
    // 0.5; -3 is odd, so the result is -2.
    const double rest = v - f;
    if (rest > 0.5) return f + 1.0;
    if (rest < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::optional<qint32> toInt32HalfEven(double v) {
    const double r = roundHalfEven(v);
    // Tested after rounding, since 2147483647.5 rounds up out of range, and before the cast, which
    // is undefined for a value that does not fit.
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return qint32(r);
}

QString format(double v, const QString& pattern) {
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPattern = dot < 0 ? QString() : pattern.mid(dot + 1);

    int decimals = 0;
    int minFrac = 0;
    for (int i = 0; i < fracPattern.size(); ++i) {
        if (fracPattern.at(i) == QLatin1Char('0') || fracPattern.at(i) == QLatin1Char('#')) ++decimals;
        // Digits up to the last "0" are obligatory and a "#" after it may fall away: "0.0##" gives
        // decimals 3 and minFrac 1, so 2.5 stays "2.5".
        if (fracPattern.at(i) == QLatin1Char('0')) minFrac = decimals;
    }
    // Every placeholder from the first "0" on writes a digit, even a leading zero.
    int minInt = 0;
    bool seenZero = false;
    for (const QChar c : intPattern) {
        if (c == QLatin1Char('0')) seenZero = true;
        if (seenZero && (c == QLatin1Char('0') || c == QLatin1Char('#'))) ++minInt;
    }
    const bool group = intPattern.contains(QLatin1Char(','));

    const Digits r = roundTo(fromDouble(v), decimals);
    QString ip = integerDigits(r);
    QString fp = fractionDigits(r);
    // roundTo has left at most `decimals` places, so the count of zeros cannot be negative.
    fp += QString(decimals - fp.size(), QLatin1Char('0'));
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (ip.size() < minInt) ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));
    // Commas go in from right to left, so an insertion does not shift the positions still to come:
    // "1234567" takes them at 4 and then 1.
    if (group)
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(','));

    QString out = ip;
    if (dot >= 0 && !fp.isEmpty()) out += QLatin1Char('.') + fp;
    if (r.negative) out.prepend(QLatin1Char('-'));
    return out;
}

QString formatText(const QString& text, const QString& pattern) {
    return isNumber(text) ? format(val(text), pattern) : text;
}

double normalise15(double v) {
    if (!std::isfinite(v)) return v;
    qint64 n = 0;
    int k = 0;
    // A short decimal is already the double its 15 digits read back to, so it needs no round trip.
    if (shortDecimal(v, &n, &k)) return v;
    return toDouble(fromDouble(v));
}

QString text15(double v) {
    qint64 n = 0;
    int k = 0;
    if (shortDecimal(v, &n, &k)) {
        // Written from the last digit back into one buffer: a grid of numbers makes many.
        char16_t buf[24];
        // The buffer is filled from its end. |n| is at most 10^15, 16 digits, so point and sign
        // fit too.
        int at = 24;
        quint64 m = n < 0 ? quint64(-n) : quint64(n);
        // shortDecimal reports the smallest k that fits, so the fraction has no trailing zero to
        // strip: 12.50 arrives as 125 with k = 1.
        for (int i = 0; i < k; ++i, m /= 10)
            buf[--at] = char16_t(u'0' + m % 10);
        if (k > 0) buf[--at] = u'.';
        // Runs at least once, which writes the 0 in front of "0.5" and for zero itself.
        do {
            buf[--at] = char16_t(u'0' + m % 10);
            m /= 10;
        } while (m != 0);
        if (n < 0) buf[--at] = u'-';
        return QString(reinterpret_cast<const QChar*>(buf + at), 24 - at);
    }
    const Digits d = fromDouble(v);
    if (d.isZero()) return QStringLiteral("0");
    QString ip = integerDigits(d);
    if (ip.isEmpty()) ip = QStringLiteral("0");
    const QString fp = fractionDigits(d);
    return (d.negative ? QStringLiteral("-") : QString()) + ip +
           (fp.isEmpty() ? QString() : QLatin1Char('.') + fp);
}

} // namespace Num

namespace Num {

namespace {

// Wide enough for the exact product of two 64-bit counts, which lies at twelve decimal places.
__extension__ typedef __int128 Wide;

constexpr qint64 kUnit = 1000000; // 10^Decimal::kScale

constexpr Wide power10(int n) {
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// n / d rounded half away from zero (d > 0).
Wide divideRounded(Wide n, Wide d) {
    // Division cuts toward zero and r takes the sign of n, so magnitudes are compared and the step
    // goes outward: -25 / 10 has q = -2 and twice = 10, giving -3.
    const Wide q = n / d, r = n % d;
    const Wide twice = r < 0 ? -2 * r : 2 * r;
    return twice >= d ? q + (n < 0 ? -1 : 1) : q;
}

// The count as a Decimal; overflowed when the 64-bit count cannot hold it.
Decimal held(Wide v) {
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    // The lowest qint64 is shut out as well, because that count is the overflow mark.
    return v > Wide(top) || v < -Wide(top) ? Decimal::overflow() : Decimal::fromUnits(qint64(v));
}

// The exact decimal text of n / 10^places (places 0..12).
QString wideText(Wide n, int places) {
    const bool negative = n < 0;
    unsigned __int128 m = negative ? -static_cast<unsigned __int128>(n) : static_cast<unsigned __int128>(n);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Ensures a digit before the point: 5 at two places is padded to "005" and reads "0.05".
    if (int(digits.size()) <= places) digits.insert(0, size_t(places + 1 - int(digits.size())), '0');
    std::string out = digits.substr(0, digits.size() - size_t(places));
    std::string fraction = digits.substr(digits.size() - size_t(places));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty()) out += '.' + fraction;
    if (negative && out != "0") out.insert(0, 1, '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

int placesIn(int places) {
    // Keeps the exponents passed to power10 from going negative, where it would return 1 and give
    // a wrong step.
    return std::clamp(places, 0, Decimal::kScale);
}

} // namespace

Decimal Decimal::of(double v) {
    if (!std::isfinite(v)) return overflow();
    qint64 n = 0;
    int k = 0;
    // Lifts n from k places to six: 12.5 arrives as 125 with k = 1 and becomes 125 × 10^5 =
    // 12500000 units.
    if (shortDecimal(v, &n, &k)) return fromUnits(n * qint64(power10(kScale - k)));
    const Digits d = roundTo(fromDouble(v), kScale);
    if (d.isZero()) return {};
    // The digits written out at six places: 0.digits × 10^point × 10^6.
    const int shift = d.point + kScale - int(d.digits.size());
    // A count of more than 19 digits cannot fit 64 bits, and stopping here keeps 1e300 from
    // overflowing the 128-bit arithmetic below. A 19-digit count that is too big is caught by
    // held.
    if (int(d.digits.size()) + std::max(shift, 0) > 19) return overflow();
    Wide units = 0;
    for (const char c : d.digits)
        units = units * 10 + (c - '0');
    units = shift >= 0 ? units * power10(shift) : units / power10(-shift);
    return held(d.negative ? -units : units);
}

Decimal Decimal::of(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    // Comes before the other cases so that the count is taken exactly, overflow mark included, and
    // not by way of a double.
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return of(v.toDouble());
    default:
        return parse(v.toString());
    }
}

namespace {
// A record's Decimal read as a number or a text wherever a caller still asks the variant.
const bool kDecimalConverts = [] {
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, QString>(&Decimal::text);
    QMetaType::registerConverter<Decimal, int>(
        [](const Decimal& d) { return QVariant(d.toDouble()).toInt(); });
    QMetaType::registerConverter<Decimal, qlonglong>(
        [](const Decimal& d) { return QVariant(d.toDouble()).toLongLong(); });
    return true;
}();
} // namespace

QVariant Decimal::toVariant() const {
    (void)kDecimalConverts;
    return QVariant::fromValue(*this);
}

Decimal Decimal::parse(const QString& text) {
    // Must come before val, which finds no number in the overflow text and would make it 0.
    if (text.trimmed() == kOverflowText) return overflow();
    return of(val(text));
}

double Decimal::toDouble() const {
    // NaN leads back to overflow when Decimal::of reads the double again.
    if (overflowed()) return std::numeric_limits<double>::quiet_NaN();
    return double(m_units) / double(kUnit);
}

QString Decimal::text() const {
    if (overflowed()) return kOverflowText;
    // Negation is exact here, as the one count it would fail for is the overflow mark, handled
    // above.
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    QString out = QString::number(magnitude / kUnit);
    if (const qint64 fraction = magnitude % kUnit) {
        // Puts back the fraction's leading zeros: 8000 units become "008000" and then "008".
        QString f = QString::number(fraction).rightJustified(kScale, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        out += QLatin1Char('.') + f;
    }
    return m_units < 0 ? QLatin1Char('-') + out : out;
}

Decimal Decimal::rounded(int places) const {
    if (overflowed()) return *this;
    // At 2 places a step is 10^4 units: 1.005 is 1005000 units or 100.5 steps, which rounds to 101
    // and comes back as 1010000, that is 1.01.
    const Wide step = power10(kScale - placesIn(places));
    return held(divideRounded(m_units, step) * step);
}

Decimal Decimal::times(Decimal other, int places) const {
    if (overflowed() || other.overflowed()) return overflow();
    // The raw product counts units of 10^-12, so one division both rescales and rounds. 1.5 × 0.25
    // at 2 places is 3.75 × 10^11 over 10^10, or 37.5, which becomes 38 and so 0.38.
    const Wide step = power10(2 * kScale - placesIn(places));
    return held(divideRounded(Wide(m_units) * other.m_units, step) * power10(kScale - placesIn(places)));
}

std::optional<Decimal> Decimal::weighted(std::initializer_list<std::pair<Decimal, Decimal>> terms,
                                         Decimal divisor, int places) {
    if (divisor.isZero() || divisor.overflowed()) return std::nullopt;
    Wide sum = 0; // at twelve places
    for (const auto& [a, b] : terms) {
        if (a.overflowed() || b.overflowed()) return std::nullopt;
        sum += Wide(a.m_units) * b.m_units;
    }
    const int p = placesIn(places);
    // The sum lies at twelve places and the divisor at six; the extra factor brings the quotient
    // to p places in one rounding. (10 × 3 + 20 × 6) / 30 at 2 places is 150 × 10^12 over 30 ×
    // 10^10, or 500, meaning 5.
    Wide d = Wide(divisor.m_units) * power10(kScale - p);
    // divideRounded needs a positive divisor; changing both signs keeps the quotient.
    if (d < 0) {
        d = -d;
        sum = -sum;
    }
    const Wide q = divideRounded(sum, d) * power10(kScale - p);
    if (q > Wide(std::numeric_limits<qint64>::max()) || q < -Wide(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return fromUnits(qint64(q));
}

QString productText(const QString& a, const QString& b, int places) {
    const Decimal x = Decimal::parse(a), y = Decimal::parse(b);
    if (x.overflowed() || y.overflowed()) return kOverflowText;
    const int p = placesIn(places);
    // Goes from the 128-bit count straight to text, because a Decimal could not hold a product
    // past 64 bits.
    return wideText(divideRounded(Wide(x.units()) * y.units(), power10(2 * Decimal::kScale - p)), p);
}

bool inRange(double v) {
    return Decimal::of(v).inRange();
}

namespace {

QString rangeRefusal(const QString& field, bool negative) {
    static const QString top = Decimal::max().text();
    return negative ? QStringLiteral("%1超出范围，最小为-%2！").arg(field, top)
                    : QStringLiteral("%1超出范围，最大为%2！").arg(field, top);
}

} // namespace

QString rangeMessage(const QString& field, double value) {
    return rangeRefusal(field, value < 0);
}

QString rangeMessage(const QString& field, Decimal value) {
    // The overflow mark is a negative count whatever the sign of the lost result, so it is
    // reported against the maximum.
    return rangeRefusal(field, value.sign() < 0 && !value.overflowed());
}

Decimal moneyOf(const QString& text) {
    return Decimal::parse(text).rounded(Decimal::kMoney);
}

QString moneyText(Decimal v) {
    if (v.overflowed()) return v.text();
    // Written from the count of cents: whole yuan, then both places.
    const qint64 units = v.rounded(Decimal::kMoney).units();
    // After rounding, units is a multiple of 10,000, one cent, so the division is exact: 12.5
    // gives 1250 cents, written as 12, 5 and 0.
    const qint64 cents = (units < 0 ? -units : units) / 10'000;
    QString out = QString::number(cents / 100);
    out.reserve(out.size() + 4);
    out += QLatin1Char('.');
    out += QLatin1Char(char('0' + cents % 100 / 10));
    out += QLatin1Char(char('0' + cents % 10));
    // Tests the rounded count, so -0.004 shows no minus.
    return units < 0 ? QLatin1Char('-') + out : out;
}

QString priceText(Decimal v) {
    if (v.overflowed()) return v.text();
    const QString held = v.text();
    const qsizetype dot = held.indexOf(QLatin1Char('.'));
    // More than two places are shown as held; anything shorter goes through moneyText for its two
    // places.
    return dot >= 0 && held.size() - dot - 1 > Decimal::kMoney ? held : moneyText(v);
}

QString moneyShown(const QString& text) {
    const bool plain = isNumber(text);
    const std::optional<QString> number = plain ? text.trimmed() : numberBeforeUnit(text);
    if (!number) return text;
    const Decimal v = Decimal::parse(*number);
    if (v.overflowed()) return text;
    if (plain) return moneyText(v);
    const QString t = text.trimmed();
    // The number is the literal start of the trimmed text, so cutting by its length leaves the
    // unit: "150元" keeps "元" after "150.00".
    return t.startsWith(*number) ? moneyText(v) + t.mid(number->size()) : text;
}

} // namespace Num

QString shownAs(const DeclaredKind& kind, const QString& text) {
    // A Number with negative places has no fixed format, and its text stays as it is.
    const bool number = kind.kind == ValueKind::Money || (kind.kind == ValueKind::Number && kind.places >= 0);
    if (!number || !Num::isNumber(text)) return text;
    const Num::Decimal v = Num::Decimal::parse(text.trimmed());
    if (v.overflowed()) return text;
    if (kind.kind == ValueKind::Money) return Num::moneyText(v);
    // Zero places needs a pattern without a point; three places build "0.000", so 2.5 shows as
    // "2.500".
    return Num::format(v.toDouble(), kind.places == 0 ? QStringLiteral("0")
                                                      : QStringLiteral("0.") + QString(kind.places, u'0'));
}
