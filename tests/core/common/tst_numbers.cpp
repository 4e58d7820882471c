/*
 * Checks number handling from typed text to shown text. One group reads text, from the lenient val
 * to the strict isNumber; a second rounds doubles and formats them by pattern; a third covers
 * Num::Decimal, the exact type behind sums, products, averages and money. Doubles are taken as the
 * decimal they show at 15 significant digits, and Decimal then keeps six places, so 0.1 + 0.2
 * enters as 0.3. Ties round away from zero throughout, except in the functions named HalfEven.
 */
#include "TestRegistry.h"

#include "core/common/Numbers.h"

#include <QTest>
#include <limits>

class TstNumbers : public QObject {
    Q_OBJECT

private slots:
    // val takes the longest number at the start of the text and ignores what follows; a text that
    // starts with no number gives 0 instead of an error. Callers that must tell a typed 0 from a
    // word need isNumber or numberBeforeUnit.
    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("unit after number") << QStringLiteral(" 12.5吨") << 12.5;
        QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        // Blanks are passed over even between digits, so the three digits join into 123. isNumber
        // refuses the same kind of text.
        QTest::newRow("blanks inside skipped") << QStringLiteral("1 2\t3") << 123.0;
        QTest::newRow("sign then blanks") << QStringLiteral("  -  3") << -3.0;
        QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
        // The comma ends the number, so a grouped thousand reads as 1, not 1000. Grouped text has
        // to be cleaned before it comes here.
        QTest::newRow("thousands separator stops") << QStringLiteral("1,000") << 1.0;
        QTest::newRow("digits then letters") << QStringLiteral("12abc") << 12.0;
        QTest::newRow("leading zero then letter") << QStringLiteral("0a5") << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << 1000.0;
        // An e with no digits after it is not part of the number: the reader falls back to the 1
        // before it, while 1e3 above is read in full.
        QTest::newRow("incomplete exponent") << QStringLiteral("1e") << 1.0;
        QTest::newRow("fraction only") << QStringLiteral("-.5") << -0.5;
        QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
        QTest::newRow("trailing point") << QStringLiteral("7.") << 7.0;
        QTest::newRow("lone point") << QStringLiteral(".") << 0.0;
        QTest::newRow("lone sign") << QStringLiteral("-") << 0.0;
        // 1e999 is beyond the range of a double; the result is 0 and not infinity, so no infinite
        // value gets into later sums.
        QTest::newRow("overflow") << QStringLiteral("1e999") << 0.0;
    }
    void val() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // For doubles QCOMPARE allows a relative difference of about one part in 10^12, but an
        // expected 0.0 matches nothing except zero.
        QCOMPARE(Num::val(text), expected);
    }

    // Unlike val, isNumber judges the whole text: an optional single sign, digits with at most one
    // point and at least one digit, and blanks only at the two ends.
    void isNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("integer") << QStringLiteral("12") << true;
        QTest::newRow("signed fraction with blanks") << QStringLiteral(" -1.5 ") << true;
        QTest::newRow("trailing point") << QStringLiteral("1.") << true;
        QTest::newRow("leading point") << QStringLiteral(".5") << true;
        // An exponent is refused here although val reads the same text as 1000, so the two do not
        // accept the same set of texts.
        QTest::newRow("exponent") << QStringLiteral("1e3") << false;
        QTest::newRow("grouped") << QStringLiteral("1,000") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("sign only") << QStringLiteral("-") << false;
        QTest::newRow("point only") << QStringLiteral(".") << false;
        QTest::newRow("letters after") << QStringLiteral("12a") << false;
        QTest::newRow("plus sign") << QStringLiteral("+3") << true;
        QTest::newRow("two signs") << QStringLiteral("+-3") << false;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false;
        QTest::newRow("blank inside") << QStringLiteral("1 2") << false;
        // A line break counts as a blank at the end, so text copied with its newline still passes.
        QTest::newRow("line break after") << QStringLiteral("12\n") << true;
        // These are digits to Unicode, and QChar::isDigit would accept them; only the ASCII digits
        // 0 to 9 may count.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false;
    }
    void isNumber() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Num::isNumber(text), expected);
    }

    // A number with its unit after it: the number; another number after it makes it no number.
    void numberBeforeUnit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // null: none
        // The result is the number's text, not its value: blanks go, but the sign and the final
        // zero of -1.50 stay.
        QTest::newRow("plain") << QStringLiteral(" -1.50 ") << QStringLiteral("-1.50");
        QTest::newRow("吨") << QStringLiteral("12吨") << QStringLiteral("12");
        QTest::newRow("元 after a blank") << QStringLiteral("150 元") << QStringLiteral("150");
        QTest::newRow("unit of letters") << QStringLiteral("2.5m") << QStringLiteral("2.5");
        QTest::newRow("leading point") << QStringLiteral(".5") << QStringLiteral(".5");
        QTest::newRow("grouped") << QStringLiteral("1,000") << QString();
        // The e could pass for a unit, but the 3 after it is another digit, so there is no result.
        // The same rule turns away 1,000 and the date below.
        QTest::newRow("exponent") << QStringLiteral("1e3") << QString();
        // No digit follows here, yet the text is refused: a percent sign does not count as a unit,
        // because 5% is not the number 5.
        QTest::newRow("percent") << QStringLiteral("5%") << QString();
        QTest::newRow("two numbers") << QStringLiteral("3天2小时") << QString();
        QTest::newRow("full-width digit after") << QStringLiteral("3天２") << QString();
        QTest::newRow("a date") << QStringLiteral("2014-07-01") << QString();
        QTest::newRow("word first") << QStringLiteral("约12吨") << QString();
        QTest::newRow("unit alone") << QStringLiteral("元") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void numberBeforeUnit() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(Num::numberBeforeUnit(text).value_or(QString()), number);
        // A null and an empty QString compare equal, so the check above cannot tell a missing
        // result from an empty one. This line asks for the difference: a null number column means
        // no value at all.
        QCOMPARE(Num::numberBeforeUnit(text).has_value(), !number.isNull());
    }

    void round_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // 2.0005, 1.005 and 0.125 are not exact in binary; they round as the decimals they show.
        QTest::newRow("2.0005") << 2.0005 << 3 << 2.001;
        QTest::newRow("-2.0005") << -2.0005 << 3 << -2.001;
        QTest::newRow("1.005") << 1.005 << 2 << 1.01;
        // Half away from zero gives 0.13; rounding half to even would give 0.12.
        QTest::newRow("0.125") << 0.125 << 2 << 0.13;
        QTest::newRow("half up") << 2.5 << 0 << 3.0;
        QTest::newRow("negative half away") << -2.5 << 0 << -3.0;
        // The value is rounded once from all its digits. Rounding it first to a few places would
        // make it 0.5 and then 1.
        QTest::newRow("just below half") << 0.4999999999 << 0 << 0.0;
        // The tie in the fourth place carries through every nine and adds an integer digit:
        // 99.9995 becomes 100.000.
        QTest::newRow("carry through nines") << 99.9995 << 3 << 100.0;
        QTest::newRow("negative to zero") << -0.0004 << 3 << 0.0;
        QTest::newRow("fewer digits than places") << 5.5 << 3 << 5.5;
        QTest::newRow("large") << 123456789.1235 << 3 << 123456789.124;
        QTest::newRow("below all places") << 0.00004 << 3 << 0.0;
    }
    void round() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(Num::round(value, decimals), expected);
    }

    // Here a tie goes to the even neighbour, so 12.5 gives 12 where Num::round would give 13.
    // Values that are not ties go to the nearest integer as usual.
    void roundHalfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("12.5 down to even") << 12.5 << 12.0;
        QTest::newRow("13.5 up to even") << 13.5 << 14.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("-3.5") << -3.5 << -4.0;
        QTest::newRow("below half") << 2.4 << 2.0;
        QTest::newRow("above half") << 2.6 << 3.0;
    }
    void roundHalfEven() {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(Num::roundHalfEven(value), expected);
    }

    // The range is judged on the rounded value. 2147483647.4 rounds down to the largest int32 and
    // is accepted; 2147483647.5 is a tie whose even neighbour is 2147483648, one too many, so
    // there is no value. NaN has no value either. The fallback 0 differs from the expected number,
    // so a missing result fails the first check.
    void toInt32HalfEvenRange() {
        QCOMPARE(Num::toInt32HalfEven(2147483647.4).value_or(0), 2147483647);
        QVERIFY(!Num::toInt32HalfEven(2147483647.5));
        QVERIFY(!Num::toInt32HalfEven(-3e9));
        QVERIFY(!Num::toInt32HalfEven(std::numeric_limits<double>::quiet_NaN()));
    }

    // In a pattern 0 is a place that is always written and # one that is written only when the
    // number has a digit there. The places after the point set the rounding, which is half away
    // from zero, and commas ask for groups of three.
    void format_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2.0005 ##0.000") << 2.0005 << "##0.000"
                                        << "2.001";
        QTest::newRow("##0.000 pads") << 5.5 << "##0.000"
                                      << "5.500";
        QTest::newRow("##0.000 keeps one integer zero") << 0.5 << "##0.000"
                                                        << "0.500";
        QTest::newRow("##0.000 carries") << 99.9995 << "##0.000"
                                         << "100.000";
        // With only # before the point, the integer part of 0.5 is left out altogether: .50. The 0
        // in ##0.000 is what keeps the leading zero in the row for 0.500.
        QTest::newRow("###.00 below one") << 0.5 << "###.00"
                                          << ".50";
        QTest::newRow("###.000 zero") << 0.0 << "###.000"
                                      << ".000";
        // The sign is written even when no integer digit follows it, so it stands directly before
        // the point.
        QTest::newRow("###.000 negative below one") << -0.5 << "###.000"
                                                    << "-.500";
        QTest::newRow("###.000 negative") << -2.5 << "###.000"
                                          << "-2.500";
        QTest::newRow("###.000 no grouping") << 1234.0 << "###.000"
                                             << "1234.000";
        QTest::newRow("###0.00") << 1234.5 << "###0.00"
                                 << "1234.50";
        QTest::newRow("0.00 binary half") << 1.005 << "0.00"
                                          << "1.01";
        // The sign is decided after rounding: -0.0004 becomes zero at three places and must not
        // show as -0.000.
        QTest::newRow("0.000 tiny negative has no sign") << -0.0004 << "0.000"
                                                         << "0.000";
        QTest::newRow("0 half away") << 2.5 << "0"
                                     << "3";
        QTest::newRow("0 negative half away") << -2.5 << "0"
                                              << "-3";
        QTest::newRow("0 large") << 1e15 << "0"
                                 << "1000000000000000";
        QTest::newRow("grouped") << 1234567890.0 << "#,###,###,##0"
                                 << "1,234,567,890";
        QTest::newRow("grouped zero") << 0.0 << "#,###,###,##0"
                                      << "0";
        // A comma appears only when there are digits on its left, so 999 has none and 1000 in the
        // next row has one.
        QTest::newRow("grouped three digits") << 999.0 << "#,###,###,##0"
                                              << "999";
        QTest::newRow("grouped four digits") << 1000.0 << "#,###,###,##0"
                                             << "1,000";
        // Twelve 0 places pad the number on the left to a fixed width, as for a code with leading
        // zeros.
        QTest::newRow("leading zeros") << 12.0 << "000000000000"
                                       << "000000000012";
        QTest::newRow("#.000") << 12.3456 << "#.000"
                               << "12.346";
    }
    void format() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(Num::format(value, pattern), expected);
    }

    // Text that is a number is formatted by the pattern; other text comes back unchanged. A12 has
    // digits in it, but it is not a number as a whole, so it gets no padding.
    void formatTextLeavesNonNumbers() {
        QCOMPARE(Num::formatText(QStringLiteral("12"), QStringLiteral("000000000000")),
                 QStringLiteral("000000000012"));
        QCOMPARE(Num::formatText(QStringLiteral("A12"), QStringLiteral("000000000000")),
                 QStringLiteral("A12"));
    }

    // text15 writes at most 15 significant digits, drops trailing zeros after the point and never
    // uses an exponent, whatever the size of the value.
    void text15_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("integer") << 100.0 << "100";
        QTest::newRow("small, no exponent") << 1e-5 << "0.00001";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("two thirds rounds") << 2.0 / 3 << "0.666666666666667";
        // The first 15 digits, 123456789012345, round up to end in 6 because the next digit is 6;
        // the last three places are filled with zeros to keep the magnitude.
        QTest::newRow("more than 15 digits") << 123456789012345678.0 << "123456789012346000";
        QTest::newRow("large, no exponent") << 1e21 << "1000000000000000000000";
        // Zeros before the first non-zero digit do not count towards the 15, so this value still
        // keeps 15 digits, with the last one rounded up.
        QTest::newRow("small with digits") << 0.000123456789012345678 << "0.000123456789012346";
    }
    void text15() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Num::text15(value), expected);
    }

    // 1.0 - 0.9 is 0.09999999999999998 as a double; at 15 significant digits it is 0.1 again. A
    // value without such a residue, like -7, comes back as it was.
    void normalise15RemovesBinaryNoise() {
        QCOMPARE(Num::normalise15(0.1 + 0.2), 0.3);
        QCOMPARE(Num::normalise15(1.0 - 0.9), 0.1);
        QCOMPARE(Num::normalise15(-7.0), -7.0);
    }

    // Values near the edges of a short decimal (up to six places, under 1e9) and past them read
    // the same whichever way they are read: the decimal they show at 15 digits.
    void shortDecimalEdges_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("six places") << 0.123456 << "0.123456"
                                    << "0.123456";
        QTest::newRow("smallest six places") << 0.000001 << "0.000001"
                                             << "0.000001";
        QTest::newRow("negative six places") << -0.000001 << "-0.000001"
                                             << "-0.000001";
        // Nine digits before the point and six after it make exactly 15, the most that text15 and
        // normalise15 keep, so nothing is rounded yet.
        QTest::newRow("largest short") << 999999999.999999 << "999999999.999999"
                                       << "999999999.999999";
        QTest::newRow("negative largest short") << -999999999.999999 << "-999999999.999999"
                                                << "-999999999.999999";
        QTest::newRow("1e9") << 1e9 << "1000000000"
                             << "1000000000";
        QTest::newRow("past 1e9 with places") << 1000000000.5 << "1000000000.5"
                                              << "1000000000.5";
        QTest::newRow("negative past 1e9") << -1234567890.25 << "-1234567890.25"
                                           << "-1234567890.25";
        // The two columns part here: the text holds all seven places, while Decimal has six and
        // rounds 0.1234567 to 0.123457.
        QTest::newRow("seven places") << 0.1234567 << "0.1234567"
                                      << "0.123457";
        // Half of the smallest step a Decimal holds: the tie goes away from zero, to -0.000001 and
        // not to 0.
        QTest::newRow("seven places, negative half") << -0.0000005 << "-0.0000005"
                                                     << "-0.000001";
        QTest::newRow("residue") << 0.1 + 0.2 << "0.3"
                                 << "0.3";
        QTest::newRow("residue, negative") << -(0.1 + 0.7) << "-0.8"
                                           << "-0.8";
        QTest::newRow("trailing places dropped") << 12.5 << "12.5"
                                                 << "12.5";
        QTest::newRow("integer") << -42.0 << "-42"
                                 << "-42";
    }
    void shortDecimalEdges() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QCOMPARE(Num::text15(value), text);
        QCOMPARE(Num::normalise15(value), text.toDouble());
        QCOMPARE(Num::Decimal::of(value).text(), decimal);
        // A double and the text of its decimal must enter as equal values, so amounts read from
        // either source can be compared directly.
        QCOMPARE(Num::Decimal::of(value), Num::Decimal::parse(decimal));
    }

    // A value enters the exact arithmetic at six places, rounded half away from zero; values
    // stored before with a binary residue read as the decimal they show.
    void decimalEntry_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed") << QVariant(QStringLiteral("1813.88")) << "1813.88";
        QTest::newRow("typed with units") << QVariant(QStringLiteral(" 12.5吨")) << "12.5";
        QTest::newRow("seven places, half up") << QVariant(QStringLiteral("0.1234565")) << "0.123457";
        QTest::newRow("seven places, negative") << QVariant(QStringLiteral("-0.1234565")) << "-0.123457";
        QTest::newRow("seven places, down") << QVariant(0.1234564) << "0.123456";
        // This number has exactly 15 significant digits, so cutting to 15 would leave the residue;
        // the rounding to six places is what removes it.
        QTest::newRow("stored residue") << QVariant(29.6210000000001) << "29.621";
        QTest::newRow("stored near zero") << QVariant(0.000000000000099475983006414) << "0";
        QTest::newRow("stored -0.00799999999999999") << QVariant(-0.00799999999999999) << "-0.008";
        // A null value and an empty text both count as zero, so a field without a value can go
        // into a sum without a check of its own.
        QTest::newRow("null") << QVariant() << "0";
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "0";
        QTest::newRow("integer") << QVariant(qint64(1752)) << "1752";
    }
    void decimalEntry() {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(Num::Decimal::of(value).text(), expected);
    }

    // Sums in Decimal leave no residue, so taking back what was added ends in a true zero and
    // isZero can be trusted to say so. The stock starts at zero, falls by 0.025 + 0.042 + 0.053 =
    // 0.120 and regains 0.112, which leaves exactly -0.008.
    void decimalSumsCancelExactly() {
        using Num::Decimal;
        const Decimal total = Decimal::parse("61.88") + Decimal::parse("1752");
        QCOMPARE(total.text(), QStringLiteral("1813.88"));
        QCOMPARE((total - Decimal::parse("1752")).text(), QStringLiteral("61.88"));
        QVERIFY((total - Decimal::parse("1752") - Decimal::parse("61.88")).isZero());
        Decimal stock;
        for (const char* q : {"0.025", "0.042", "0.053"})
            stock -= Decimal::parse(QString::fromLatin1(q));
        QCOMPARE((stock + Decimal::parse("0.112")).text(), QStringLiteral("-0.008"));
        QCOMPARE((stock + Decimal::parse("0.112")).toDouble(), -0.008);
    }

    // times rounds the exact product once to the given places, and text() drops trailing zeros.
    // For example, 0.333333 × 3.3333 is 1.1110988889, which gives 1.1111 at four places.
    void decimalProducts_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("amount") << "61.88"
                                << "9.6" << 4 << "594.048";
        QTest::newRow("amount rounded to money") << "0.333333"
                                                 << "3.3333" << 4 << "1.1111";
        // The product 0.00005 is a tie at four places and goes up to 0.0001; the negative row
        // mirrors it.
        QTest::newRow("half away from zero") << "0.5"
                                             << "0.0001" << 4 << "0.0001";
        QTest::newRow("negative half") << "-0.5"
                                       << "0.0001" << 4 << "-0.0001";
        QTest::newRow("quantity") << "3"
                                  << "12.333333" << 6 << "36.999999";
        // With both factors counted in millionths, the raw product is about 10^22, more than a
        // 64-bit integer holds. The result must still be exact.
        QTest::newRow("large") << "100000"
                               << "99999.99" << 4 << "9999999000";
    }
    void decimalProducts() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(Num::Decimal::parse(a).times(Num::Decimal::parse(b), places).text(), expected);
    }

    // Money shows to the cent with both places, half away from zero on the exact decimal.
    void moneyText_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below half a cent") << "48800.004"
                                           << "48800.00";
        QTest::newRow("half a cent") << "2033.3335"
                                     << "2033.33";
        QTest::newRow("half a cent at four places") << "0.005"
                                                    << "0.01";
        // The part past the cent is 0.65 of a cent, so 79300.0065 goes up to 79300.01.
        QTest::newRow("stock value") << "79300.0065"
                                     << "79300.01";
        QTest::newRow("whole") << "20"
                               << "20.00";
        QTest::newRow("one place") << "1409.5"
                                   << "1409.50";
        QTest::newRow("zero") << "0"
                              << "0.00";
        QTest::newRow("negative") << "-12.505"
                                  << "-12.51";
        // As in format, a value that rounds to zero loses its sign: 0.00, not -0.00.
        QTest::newRow("negative rounding to zero") << "-0.004"
                                                   << "0.00";
    }
    void moneyText() {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(Num::moneyText(Num::Decimal::parse(amount)), expected);
    }

    // What a save keeps of a typed amount: the leading number to the cent.
    void moneyOfTypedText() {
        // The number is read as far as the unit, so 元 is ignored, and then rounded: 12.34567
        // becomes 12.35. Text without a number is kept as 0.
        QCOMPARE(Num::moneyOf(QStringLiteral(" 12.34567元")).text(), QStringLiteral("12.35"));
        QCOMPARE(Num::moneyOf(QStringLiteral("abc")).text(), QStringLiteral("0"));
    }

    // A price shows every place it holds, and at least two: never rounded to the cent.
    void priceText_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three places") << "980.255"
                                      << "980.255";
        // All four places stay, where moneyText would give 4149.45. Zeros are added only to reach
        // two places, as in 12.00.
        QTest::newRow("four places") << "4149.4545"
                                     << "4149.4545";
        QTest::newRow("whole") << "12"
                               << "12.00";
        QTest::newRow("one place") << "0.5"
                                   << "0.50";
        QTest::newRow("nothing") << "0"
                                 << "0.00";
        QTest::newRow("negative") << "-442.803"
                                  << "-442.803";
    }
    void priceText() {
        QFETCH(QString, price);
        QFETCH(QString, expected);
        QCOMPARE(Num::priceText(Num::Decimal::parse(price)), expected);
    }

    // weighted adds up the products of each pair, divides by the second argument and rounds to the
    // given places. A negated quantity takes a share back out of an average. The second check
    // gives 9.603 and not the 9.6 that went in, because the average it starts from was already
    // rounded to 162.577.
    void decimalWeightedAverage() {
        using Num::Decimal;
        const auto d = [](const char* t) { return Decimal::parse(QString::fromLatin1(t)); };
        // (61.88·9.6 + 1752·167.98) / 1813.88 = 162.57692…
        QCOMPARE(
            Decimal::weighted({{d("61.88"), d("9.6")}, {d("1752"), d("167.98")}}, d("1813.88"), 3)->text(),
            QStringLiteral("162.577"));
        // Taken back: (1813.88·162.577 − 1752·167.98) / 61.88 = 9.60307…
        QCOMPARE(Decimal::weighted({{d("1813.88"), d("162.577")}, {-d("1752"), d("167.98")}}, d("61.88"), 3)
                     ->text(),
                 QStringLiteral("9.603"));
        // The exact quotient is (2 + 2.001) / 2 = 2.0005, a tie at three places, which goes away
        // from zero to 2.001.
        QCOMPARE(Decimal::weighted({{d("1"), d("2")}, {d("1"), d("2.001")}}, d("2"), 3)->text(),
                 QStringLiteral("2.001"));
        // A default Decimal is zero, and there is no average over a zero quantity: the result has
        // no value, so callers must check it before they use it.
        QVERIFY(!Decimal::weighted({{d("1"), d("2")}}, Decimal(), 3));
        QCOMPARE(d("2.0005").rounded(3).text(), QStringLiteral("2.001"));
        QCOMPARE(d("-2.0005").rounded(3).text(), QStringLiteral("-2.001"));
    }
};

CORVANE_TEST(TstNumbers)
#include "tst_numbers.moc"
