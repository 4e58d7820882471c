#include "common/Numbers.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

namespace Num {

namespace {

// A decimal value 0.digits × 10^point, with no leading and no trailing zero digits;
// empty digits stand for zero. All rounding and formatting works on this, never on
// the binary double, so that a value rounds as the decimal it shows.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
};

// Gives zero a single form, without sign or exponent: -0.004 rounded to 2 places loses its last
// digit here and shows as "0.00", not "-0.00".
void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.negative = false;
        d.point = 0;
    }
}

// The 15 significant digits of a double (std::to_chars ignores the C locale).
Decimal fromDouble(double v) {
    Decimal d;
    // Infinity and NaN become zero here, so callers that must keep them test before calling.
    if (!std::isfinite(v) || v == 0.0) return d;
    char buf[64];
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
    // Scientific form has one digit before the point and Decimal has none, hence the 1:
    // 3.236825e+03 gives digits "3236825" and point 4.
    d.point = std::stoi(s.substr(e + 1)) + 1;
    stripTrailingZeros(d);
    return d;
}

double toDouble(const Decimal& d) {
    if (d.isZero()) return 0.0;
    const std::string s = (d.negative ? "-0." : "0.") + d.digits + 'e' + std::to_string(d.point);
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Half away from zero: the magnitude is rounded, the sign stays.
Decimal roundTo(Decimal d, int places) {
    // How many leading digits survive. 3236.825 to 2 places: 4 + 2 = 6, the seventh digit is 5, so
    // "323682" becomes "323683", which is 3236.83.
    const int keep = d.point + places;
    if (keep >= int(d.digits.size())) return d;
    // The first dropped digit lies left of all stored ones and is a zero, as with 0.04 to 0
    // places. With keep at 0 the first stored digit still decides, so 0.5 goes up to 1.
    if (keep < 0) return {};
    const bool up = d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[std::size_t(i)] == '9')
            d.digits[std::size_t(i--)] = '0';
        // The carry ran through every digit, or none was kept: 999.995 to 2 places turns into
        // "100000" with point 4, which is 1000.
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

QString integerDigits(const Decimal& d) {
    if (d.point <= 0) return {};
    const int n = int(d.digits.size());
    QString s = QString::fromLatin1(d.digits.substr(0, std::size_t(std::min(d.point, n))));
    // Puts back the zeros stripped from whole numbers: 2900 is stored as "29" with point 4.
    if (d.point > n) s += QString(d.point - n, QLatin1Char('0'));
    return s;
}

QString fractionDigits(const Decimal& d) {
    const int n = int(d.digits.size());
    if (d.point >= n) return {};
    // A negative point counts the zeros after the decimal point: 0.05 is "5" with point -1, giving
    // "05".
    return QString(std::max(0, -d.point), QLatin1Char('0')) +
           QString::fromLatin1(d.digits.substr(std::size_t(std::max(d.point, 0))));
}

} // namespace

// Drops blanks even between digits, then reads the longest number at the start: "12 3abc" gives
// 123. No number, or one too large, gives 0.
double val(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            s += c;
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = re.match(s);
    if (!m.hasMatch()) return 0.0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// The whole trimmed text must match; inner blanks and exponents, which val accepts, fail here.
bool isNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(text.trimmed()).hasMatch();
}

double round(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    return toDouble(roundTo(fromDouble(v), std::max(0, decimals)));
}

double roundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    const double f = std::floor(v);
    const double rest = v - f;
    if (rest > 0.5) return f + 1.0;
    if (rest < 0.5) return f;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::optional<qint32> toInt32HalfEven(double v) {
    const double r = roundHalfEven(v);
    // Tested after rounding and before the cast, since casting a double outside the range is
    // undefined.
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
        // The last "0" sets how many places must stay: "0.0#" allows two and keeps at least one.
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

    const Decimal r = roundTo(fromDouble(v), decimals);
    QString ip = integerDigits(r);
    QString fp = fractionDigits(r);
    fp += QString(decimals - fp.size(), QLatin1Char('0'));
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (ip.size() < minInt) ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));
    // Runs from the right so that the positions still to come do not shift; the sign is added
    // later and is never counted as a digit.
    if (group)
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(','));

    QString out = ip;
    // With no required digits the point goes too, so zero under "#.##" yields an empty string.
    if (dot >= 0 && !fp.isEmpty()) out += QLatin1Char('.') + fp;
    if (r.negative) out.prepend(QLatin1Char('-'));
    return out;
}

QString formatText(const QString& text, const QString& pattern) {
    return isNumber(text) ? format(val(text), pattern) : text;
}

double normalise15(double v) {
    if (!std::isfinite(v)) return v;
    return toDouble(fromDouble(v));
}

QString text15(double v) {
    const Decimal d = fromDouble(v);
    if (d.isZero()) return QStringLiteral("0");
    QString ip = integerDigits(d);
    if (ip.isEmpty()) ip = QStringLiteral("0");
    const QString fp = fractionDigits(d);
    return (d.negative ? QStringLiteral("-") : QString()) + ip +
           (fp.isEmpty() ? QString() : QLatin1Char('.') + fp);
}

} // namespace Num
