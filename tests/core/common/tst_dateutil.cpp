/*
 * Checks the reading and writing of dates as text. toDbDate takes a typed date and returns the
 * stored form, year first with padded month and day, or an empty text when there is no such day;
 * isDate must agree with it on each row. readDate, the reader for imported cells, adds the long
 * form with 年, 月 and 日 but refuses the bare eight digits that toDbDate accepts. The other tests
 * cover output forms, month lengths and the caption of a report's period.
 */
#include "TestRegistry.h"

#include "core/common/DateUtil.h"

#include <QTest>

class TstDateUtil : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("padded") << "2014-03-01"
                                << "2014-03-01";
        QTest::newRow("short") << "2014-3-1"
                               << "2014-03-01";
        QTest::newRow("slashes") << "2014/3/1"
                                 << "2014-03-01";
        QTest::newRow("with time") << "2014-03-01 00:00:00"
                                   << "2014-03-01";
        QTest::newRow("blanks") << "  2014-3-1 "
                                << "2014-03-01";
        QTest::newRow("leap day") << "2012-2-29"
                                  << "2012-02-29";
        // A well-formed text is not enough, the day must exist: 2014 is not a leap year, so 29
        // February gives an empty result rather than rolling over to 1 March.
        QTest::newRow("no leap day") << "2014-2-29"
                                     << "";
        QTest::newRow("month 13") << "2014-13-01"
                                  << "";
        QTest::newRow("words") << "yesterday"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        // Without separators the digits are taken by position as 2014, 03 and 01, so there must be
        // exactly eight; the rows with seven and nine digits give nothing.
        QTest::newRow("eight digits") << "20140301"
                                      << "2014-03-01";
        QTest::newRow("eight digits, blanks") << " 20121231 "
                                              << "2012-12-31";
        QTest::newRow("eight digits, month 13") << "20141301"
                                                << "";
        QTest::newRow("eight digits, 30 February") << "20140230"
                                                   << "";
        QTest::newRow("seven digits") << "2014031"
                                      << "";
        QTest::newRow("nine digits") << "201403011"
                                     << "";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(DateUtil::toDbDate(text), stored);
        // Both functions are held to one rule: a text is a date exactly when it has a stored form.
        QCOMPARE(DateUtil::isDate(text), !stored.isEmpty());
    }
    // An imported cell may hold the program's long form; the other forms read as parseDate reads.
    void readDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("long form") << QStringLiteral("2014年7月1日") << QDate(2014, 7, 1);
        QTest::newRow("long form, two-digit parts")
            << QStringLiteral(" 2014年12月31日 ") << QDate(2014, 12, 31);
        QTest::newRow("long form, no such day") << QStringLiteral("2014年2月29日") << QDate();
        // The closing 日 is part of the long form; without it the text is refused and not read up
        // to its last digit.
        QTest::newRow("long form without 日") << QStringLiteral("2014年7月1") << QDate();
        QTest::newRow("short form") << QStringLiteral("2014-7-1") << QDate(2014, 7, 1);
        QTest::newRow("with time") << QStringLiteral("2014-07-01 09:00:00") << QDate(2014, 7, 1);
        QTest::newRow("words") << QStringLiteral("七月一日") << QDate();
        // In a sheet eight digits are a number or a code, whatever they would be typed into a box.
        QTest::newRow("eight digits") << QStringLiteral("20140701") << QDate();
    }
    void readDate() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // An optional without a value becomes a null QDate here, so the rows that expect QDate()
        // stand for no date.
        QCOMPARE(DateUtil::readDate(text).value_or(QDate()), date);
    }

    void formats() {
        const QDate d(2014, 3, 1);
        // The long form leaves month and day unpadded, while yymmdd pads both to two digits: March
        // is 3 in one and 03 in the other.
        QCOMPARE(DateUtil::longDate(d), QStringLiteral("2014年3月1日"));
        QCOMPARE(DateUtil::yymmdd(d), QStringLiteral("140301"));
        QCOMPARE(DateUtil::monthDays(2012, 2), 29);
        QCOMPARE(DateUtil::monthDays(2014, 12), 31);
    }

    // A report's period: both bounds, one open side, or none at all (never a bare "至").
    void periodText_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "2014-06-01"
                              << "2014-06-30"
                              << "统计日期：2014-06-01至2014-06-30";
        // An empty bound leaves that side open. With only an end, 至 leads the date; with only a
        // start, 起 follows it; with neither, the caption says 全部.
        QTest::newRow("up to") << ""
                               << "2014-06-30"
                               << "统计日期：至2014-06-30";
        QTest::newRow("from") << "2014-06-01"
                              << ""
                              << "统计日期：2014-06-01起";
        QTest::newRow("none") << ""
                              << ""
                              << "统计日期：全部";
    }
    void periodText() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QCOMPARE(DateUtil::periodText(from, to), text);
    }
};

CORVANE_TEST(TstDateUtil)
#include "tst_dateutil.moc"
