#include "core/common/ChineseAmount.h"

#include "core/common/Numbers.h"

#include <QStringList>

namespace {

struct Words {
    QStringList digits; // index = digit
    QStringList units;  // index = digits to the right in the integer part
    QString bigUnits;   // 万, 亿, 兆
};

Words& words() {
    static Words w;
    return w;
}

QString onlyDigits(const QString& s) {
    QString out;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

} // namespace

void InitChineseNum() {
    Words& w = words();
    w.digits =
        QStringList{QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
                    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
                    QStringLiteral("捌"), QStringLiteral("玖")};
    // 十兆, 百兆 and 千兆 use the plain numerals, 兆 follows 万亿 directly.
    w.units = QStringList{QString(),
                          QStringLiteral("拾"),
                          QStringLiteral("佰"),
                          QStringLiteral("仟"),
                          QStringLiteral("万"),
                          QStringLiteral("拾万"),
                          QStringLiteral("佰万"),
                          QStringLiteral("仟万"),
                          QStringLiteral("亿"),
                          QStringLiteral("拾亿"),
                          QStringLiteral("佰亿"),
                          QStringLiteral("仟亿"),
                          QStringLiteral("万亿"),
                          QStringLiteral("兆"),
                          QStringLiteral("十兆"),
                          QStringLiteral("百兆"),
                          QStringLiteral("千兆"),
                          QStringLiteral("万兆"),
                          QStringLiteral("亿兆")};
    w.bigUnits = QStringLiteral("万亿兆");
}

namespace {

// The digits of a whole number (no sign, no leading zeros but for 0 itself) in words with
// their place units: one 零 for a run of zeros inside, none at either end.
QString integerWords(const QString& digits) {
    const Words& w = words();
    QStringList out;
    const int n = int(digits.size());
    bool inZeros = false;
    for (int i = 0; i < n; ++i) {
        const int digit = digits.at(i).unicode() - '0';
        const int place = n - 1 - i;
        if (digit != 0) {
            if (place < w.units.size()) out << w.digits.at(digit) + w.units.at(place);
            inZeros = false;
        } else if (!inZeros) {
            out << w.digits.at(0);
            inZeros = true;
        }
    }
    if (digits.startsWith(QLatin1Char('0')) && !out.isEmpty()) out.removeFirst();
    if (digits.endsWith(QLatin1Char('0')) && !out.isEmpty()) out.removeLast();
    return out.join(QString());
}

// From the right, a big unit equal to the last one kept is dropped: 壹拾万壹万 -> 壹拾壹万.
QString withoutRepeatedBigUnits(const QString& text) {
    const Words& w = words();
    QString cleaned;
    QChar lastBig;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (w.bigUnits.contains(c)) {
            if (c == lastBig) continue;
            lastBig = c;
        }
        cleaned.prepend(c);
    }
    return cleaned;
}

void ensureWords() {
    if (words().digits.isEmpty()) InitChineseNum();
}

} // namespace

QString NumToChinese(const QString& number) {
    ensureWords();
    const Words& w = words();

    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? number : number.left(dot);
    const QString fracPart = dot < 0 ? QString() : onlyDigits(number.mid(dot + 1));

    intPart = intPart.trimmed();
    QString sign;
    if (intPart.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("负");
        intPart.remove(0, 1);
    } else if (intPart.startsWith(QLatin1Char('+'))) {
        sign = QStringLiteral("正");
        intPart.remove(0, 1);
    }

    QString result = sign + integerWords(onlyDigits(intPart));
    if (!fracPart.isEmpty()) {
        result += QStringLiteral("点");
        for (const QChar c : fracPart)
            result += w.digits.at(c.unicode() - '0');
    }
    return withoutRepeatedBigUnits(result);
}

QString AmountInWords(Num::Decimal amount) {
    // An amount no record may hold has no words: its save refuses it by the range.
    if (!amount.inRange()) return {};
    ensureWords();
    const Words& w = words();
    const qint64 units = amount.rounded(2).units();
    qint64 unitsPerCent = 1;
    for (int i = 2; i < Num::Decimal::kScale; ++i)
        unitsPerCent *= 10;
    const qint64 cents = (units < 0 ? -units : units) / unitsPerCent;
    if (cents == 0) return QStringLiteral("零元整");

    const qint64 yuan = cents / 100;
    const int jiao = int(cents / 10 % 10), fen = int(cents % 10);
    QString out = units < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0) out += withoutRepeatedBigUnits(integerWords(QString::number(yuan))) + QStringLiteral("元");
    if (jiao == 0 && fen == 0) return out + QStringLiteral("整");
    if (jiao != 0) out += w.digits.at(jiao) + QStringLiteral("角");
    if (fen != 0) {
        // 壹仟元零伍分: the missing 角 is read as a 零, but not before a sum of 分 alone.
        if (jiao == 0 && yuan > 0) out += w.digits.at(0);
        out += w.digits.at(fen) + QStringLiteral("分");
    }
    return out;
}
