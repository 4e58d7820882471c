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

QString NumToChinese(const QString& number) {
    Words& w = words();
    if (w.digits.isEmpty()) InitChineseNum();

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
    intPart = onlyDigits(intPart);

    // One word per non-zero digit (digit and unit) and one 零 per run of zeros.
    QStringList intWords;
    const int n = int(intPart.size());
    bool inZeros = false;
    for (int i = 0; i < n; ++i) {
        const int digit = intPart.at(i).unicode() - '0';
        const int place = n - 1 - i;
        if (digit != 0) {
            if (place < w.units.size()) intWords << w.digits.at(digit) + w.units.at(place);
            inZeros = false;
        } else if (!inZeros) {
            intWords << w.digits.at(0);
            inZeros = true;
        }
    }
    if (intPart.startsWith(QLatin1Char('0')) && !intWords.isEmpty()) intWords.removeFirst();
    if (intPart.endsWith(QLatin1Char('0')) && !intWords.isEmpty()) intWords.removeLast();

    QString result = sign + intWords.join(QString());
    if (!fracPart.isEmpty()) {
        result += QStringLiteral("点");
        for (const QChar c : fracPart)
            result += w.digits.at(c.unicode() - '0');
    }

    // From the right, a big unit equal to the last one kept is dropped: 壹拾万壹万 -> 壹拾壹万.
    QString cleaned;
    QChar lastBig;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const QChar c = result.at(i);
        if (w.bigUnits.contains(c)) {
            if (c == lastBig) continue;
            lastBig = c;
        }
        cleaned.prepend(c);
    }
    return cleaned;
}

QString AmountInWords(const QString& amountText) {
    return NumToChinese(amountText.trimmed()) + QStringLiteral("元整");
}

QString AmountInWords(double amount) {
    return AmountInWords(Num::text15(amount));
}
