/*
 * Checks how numbers are put into Chinese words, in two layers: NumToChinese turns the text of a
 * number into capital numerals, and AmountInWords turns a Num::Decimal into a sum in 元, 角 and 分.
 * QtTest runs the private slots, and a slot with a _data partner runs once for each row the
 * partner adds. The two layers treat the same value differently: zero is an empty text for the
 * first and 零元整 for the second, and a fraction is read digit by digit after 点 in one and as 角 and
 * 分 in the other.
 */
#include "TestRegistry.h"

#include "core/common/ChineseAmount.h"

#include <QTest>

class TstChineseAmount : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so the set-up is done before a row asks for
    // words.
    void initTestCase() { InitChineseNum(); }

    void numToChinese_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << "0"
                           << "";
        QTest::newRow("0.5") << "0.5"
                             << "点伍";
        QTest::newRow("-0.5") << "-0.5"
                              << "负点伍";
        QTest::newRow("5") << "5"
                           << "伍";
        QTest::newRow("10") << "10"
                            << "壹拾";
        QTest::newRow("12.5") << "12.5"
                              << "壹拾贰点伍";
        QTest::newRow("105") << "105"
                             << "壹佰零伍";
        QTest::newRow("1010") << "1010"
                              << "壹仟零壹拾";
        QTest::newRow("10010") << "10010"
                               << "壹万零壹拾";
        QTest::newRow("110000") << "110000"
                                << "壹拾壹万";
        QTest::newRow("1234567") << "1234567"
                                 << "壹佰贰拾叁万肆仟伍佰陆拾柒";
        // Digits are read in groups of four: 1010 before 万 gives 壹仟零壹拾, and the all-zero group
        // below it adds nothing, not even a 零.
        QTest::newRow("10100000") << "10100000"
                                  << "壹仟零壹拾万";
        QTest::newRow("120000000") << "120000000"
                                   << "壹亿贰仟万";
        QTest::newRow("100010000") << "100010000"
                                   << "壹亿零壹万";
        // The digits above 亿 are read as one number, 11000, with its own 万 inside: 壹万壹仟, then 亿.
        QTest::newRow("1100000000000") << "1100000000000"
                                       << "壹万壹仟亿";
        // The input is text, so the final zero is still there to be read; a double would have lost
        // it.
        QTest::newRow("1.50") << "1.50"
                              << "壹点伍零";
        QTest::newRow("10.05") << "10.05"
                               << "壹拾点零伍";
        QTest::newRow("1234.5") << "1234.5"
                                << "壹仟贰佰叁拾肆点伍";
        QTest::newRow("-1234.5") << "-1234.5"
                                 << "负壹仟贰佰叁拾肆点伍";
        QTest::newRow("+8") << "+8"
                            << "正捌";
        QTest::newRow("007") << "007"
                             << "柒";
        QTest::newRow("14 digits, plain 十兆") << "200000000000000"
                                               << "贰十兆";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("grouping passed over") << "1,234"
                                              << "壹仟贰佰叁拾肆";
    }
    void numToChinese() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(NumToChinese(input), expected);
    }

    // A digit left of the 19th place has no unit and writes nothing.
    void beyondNineteenDigits() {
        // Twenty digits: the leading 1 stands in the 20th place and is dropped, the run of zeros
        // shrinks to one 零, and the final 5 gives 伍.
        QCOMPARE(NumToChinese(QStringLiteral("10000000000000000005")), QStringLiteral("零伍"));
    }

    // Typed or stored, the amount reads as it is written on a financial document, to the cent.
    void amountInWords_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* amount, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(amount) << QString::fromUtf8(expected);
        };
        row("typed with blanks", " 1234.5 ", "壹仟贰佰叁拾肆元伍角");
        row("zero 角 before 分", "1000.05", "壹仟元零伍分");
        row("only 角", "1409.50", "壹仟肆佰零玖元伍角");
        row("角 and 分", "1680.32", "壹仟陆佰捌拾元叁角贰分");
        row("zero inside and 零 before 分", "16409.02", "壹万陆仟肆佰零玖元零贰分");
        row("whole", "20", "贰拾元整");
        row("whole with zero cents", "20.00", "贰拾元整");
        row("leading ten of 万", "100000", "壹拾万元整");
        row("zeros inside", "10005", "壹万零伍元整");
        row("zeros across 万 then 分", "1000000.01", "壹佰万元零壹分");
        row("zero 万 group after 亿", "100010000", "壹亿零壹万元整");
        row("亿 with 角", "120000000.1", "壹亿贰仟万元壹角");
        // The groups are 1000, 0100 and 0000: one 零 stands between 壹仟亿 and 壹佰万, and the empty last
        // group goes straight to 元整.
        row("zeros across 亿 and 万", "100001000000", "壹仟亿零壹佰万元整");
        row("zero", "0", "零元整");
        row("zero with cents", "0.00", "零元整");
        row("half a yuan", "0.5", "伍角");
        row("only 分", "0.07", "柒分");
        row("negative", "-25", "负贰拾伍元整");
        row("negative fraction", "-0.5", "负伍角");
        row("half a cent rounds up", "2033.335", "贰仟零叁拾叁元叁角肆分");
        row("below half a cent", "48800.004", "肆万捌仟捌佰元整");
        row("negative half a cent away from zero", "-0.005", "负壹分");
        // The sign follows the rounded value: -0.004 rounds to zero and loses its 负, while -0.005
        // reaches a whole cent and keeps it.
        row("tiny negative is zero", "-0.004", "零元整");
        // Rounding comes before the split into units: 9.995 becomes 10.00, so the words end in 整
        // with no 角 or 分.
        row("cents carry into 元", "9.995", "壹拾元整");
        row("the largest amount", "999999999999.99",
            "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
        row("past the largest amount", "1000000000000", "");
        row("past the largest negative amount", "-999999999999.995", "");
        row("past what a decimal holds", "9223372036854.78", "");
        // This text holds no number, yet the result is empty and not 零元整: it must not be taken for
        // a zero amount.
        row("an overflow", "超出范围", "");
    }
    void amountInWords() {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(AmountInWords(Num::Decimal::parse(amount)), expected);
    }

    // A double sum with a binary residue reads as the decimal it shows.
    void amountInWordsOfDoubles() {
        QCOMPARE(AmountInWords(Num::Decimal::of(1500.0)), QStringLiteral("壹仟伍佰元整"));
        QCOMPARE(AmountInWords(Num::Decimal::of(0.1 + 0.2)), QStringLiteral("叁角"));
    }
};

CORVANE_TEST(TstChineseAmount)
#include "tst_chineseamount.moc"
