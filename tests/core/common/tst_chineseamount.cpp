#include "TestRegistry.h"

#include "core/common/ChineseAmount.h"

#include <QTest>

class TstChineseAmount : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("10100000") << "10100000"
                                  << "壹仟零壹拾万";
        QTest::newRow("120000000") << "120000000"
                                   << "壹亿贰仟万";
        QTest::newRow("100010000") << "100010000"
                                   << "壹亿零壹万";
        QTest::newRow("1100000000000") << "1100000000000"
                                       << "壹万壹仟亿";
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
        QCOMPARE(NumToChinese(QStringLiteral("10000000000000000005")), QStringLiteral("零伍"));
    }

    void amountInWords() {
        QCOMPARE(AmountInWords(QStringLiteral(" 1234.5 ")), QStringLiteral("壹仟贰佰叁拾肆点伍元整"));
        QCOMPARE(AmountInWords(QStringLiteral("0")), QStringLiteral("元整"));
        QCOMPARE(AmountInWords(1500.0), QStringLiteral("壹仟伍佰元整"));
        QCOMPARE(AmountInWords(0.1 + 0.2), QStringLiteral("点叁元整"));
    }
};

CORVANE_TEST(TstChineseAmount)
#include "tst_chineseamount.moc"
