#include "common/Numbers.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace Num {

double val(const QString& text) {
    // VB Val skips blanks anywhere and stops at the first character that cannot continue a number.
    QString s;
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            s += c;
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    return ok ? v : 0.0;
}

bool isNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(text.trimmed()).hasMatch();
}

double round(double v, int decimals) {
    if (!std::isfinite(v))
        return v;
    // Work on the shortest decimal text of the double, so 2.0005 rounds as the decimal it shows.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    const QString s = QString::fromLatin1(buf);
    bool neg = s.startsWith(QLatin1Char('-'));
    const double a = std::fabs(QString(s).remove(QLatin1Char('-')).toDouble());
    const double scale = std::pow(10.0, decimals);
    // The nudge absorbs the binary error of a*scale for values that are exact halves in decimal.
    double r = std::floor(a * scale + 0.5 + 1e-9) / scale;
    if (r == 0.0)
        neg = false;
    return neg ? -r : r;
}

QString format(double v, const QString& pattern) {
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int decimals = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const bool group = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));

    const double r = round(v, decimals);
    const bool neg = r < 0;
    QString digits = QString::number(std::fabs(r), 'f', decimals);
    QString ip = digits;
    QString fp;
    if (decimals > 0) {
        ip = digits.left(digits.indexOf(QLatin1Char('.')));
        fp = digits.mid(digits.indexOf(QLatin1Char('.')) + 1);
        while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
            fp.chop(1);
    }
    // "#" positions drop leading zeros; "0" positions keep them.
    while (ip.size() > minInt && ip.startsWith(QLatin1Char('0')))
        ip.remove(0, 1);
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (group && ip.size() > 3) {
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(','));
    }
    QString out = ip;
    // "###.##" with nothing after the point shows no point.
    if (dot >= 0 && (!fp.isEmpty() || minFrac > 0))
        out += QLatin1Char('.') + fp;
    if (neg && out.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        out.prepend(QLatin1Char('-'));
    return out;
}

double normalise15(double v) {
    if (!std::isfinite(v))
        return v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
}

QString text15(double v) {
    if (!std::isfinite(v))
        return QStringLiteral("0");
    const double n = normalise15(v);
    if (n == 0.0)
        return QStringLiteral("0");
    // Fixed notation with enough places, then trim: never an exponent.
    const int exponent = int(std::floor(std::log10(std::fabs(n))));
    const int places = std::max(0, 14 - exponent);
    QString s = QString::number(n, 'f', std::min(places, 340));
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

} // namespace Num
