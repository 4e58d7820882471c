/*
 * Checks the day-book calculations without a form: ledger rows go into the database, and the
 * month, day and entry listings are read back with their running balances. One statistics call
 * returns the opening balance, the months, the days of the first month and the entries of its
 * first day; monthDays and dayEntries fetch the same levels for another month or day. The cases
 * compare listings as joined text and check that the levels agree with each other, that periods
 * end where they should and that rows of other books stay out.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "CashBookFixture.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/finance/DayBookStore.h"

#include <QTest>

using namespace CashBookFixture;
using DayBook::Book;

// Needed for the Book column of balancesAgree_data and its QFETCH.
Q_DECLARE_METATYPE(DayBook::Book)

namespace {

// Joins label, debit, credit, balance and document number with bars. Months and days have no
// number, so their text ends in a bar, as in 2014-5|800|120.5|1689.5|.
QStringList lines(const QList<DayBook::Line>& ls) {
    QStringList out;
    for (const DayBook::Line& l : ls)
        out << QStringList{l.label, l.debit.text(), l.credit.text(), l.balance.text(), l.no}.join(
            QLatin1Char('|'));
    return out;
}

// Gives debit and credit in the form 0|250, which the callers compare with the sums of a day or a
// month.
QString totals(const DayBook::Listing& l) {
    return l.debit.text() + QLatin1Char('|') + l.credit.text();
}

// Appends one row through the ledger store. QVERIFY2 returns only from this helper: a failed
// append marks the test as failed, but the caller carries on. The default account is also set on
// cash rows, so a bank listing has to tell them apart by their method.
void ledgerRow(const QString& date, double debit, double credit, const QString& method, const QString& no,
               const QString& site = QStringLiteral("一号工地"),
               const QString& account = QStringLiteral("1001")) {
    MoneyLedger::Entry e;
    e.date = date;
    e.summary = QStringLiteral("测试");
    e.debit = Num::Decimal::of(debit);
    e.credit = Num::Decimal::of(credit);
    e.method = method;
    e.no = no;
    e.account = account;
    e.site = site;
    QString err;
    QVERIFY2(MoneyLedger::append(e, &err), qPrintable(err));
}

} // namespace

class TstCashBook : public QObject {
    Q_OBJECT

private slots:
    // The cash book of a site over a year, from the rows other subsystems wrote: the balance
    // before the year, the months that moved, the days of the first month and the entries of
    // its first day, each with its running balance.
    void cashYearFromTheLedger() {
        TestEnv env;
        seedBooks();
        // Month 0 asks for the whole year and lists only the months that have rows.
        const auto s = DayBook::statistics({Book::Cash, QStringLiteral("一号工地")}, 2014, 0);
        QVERIFY(s);
        QCOMPARE(s->opening.text(), QStringLiteral("1010"));
        // Each balance continues from the one before: 1010 + 800 - 120.5 = 1689.5, then 1689.5 -
        // 250 = 1439.5.
        QCOMPARE(lines(s->months), (QStringList{QStringLiteral("2014-5|800|120.5|1689.5|"),
                                                QStringLiteral("2014-6|0|250|1439.5|")}));
        QCOMPARE(lines(s->days.lines), (QStringList{QStringLiteral("2014-05-03|300|120.5|1189.5|"),
                                                    QStringLiteral("2014-05-10|500|0|1689.5|")}));
        // Entries of one day are balanced one by one: 1010 + 300 = 1310, then 1310 - 120.5 =
        // 1189.5, which is the day's own balance.
        QCOMPARE(lines(s->entries.lines),
                 (QStringList{QStringLiteral("杂项 收款(现金)|300|0|1310|SK2"),
                              QStringLiteral("杂项 支出(现金)|0|120.5|1189.5|QtZc:1")}));
        // June's days start from May's end; the deposit's cash row is money out.
        const auto june = DayBook::monthDays({Book::Cash, QStringLiteral("一号工地")}, 2014, 6);
        QVERIFY(june);
        QCOMPARE(june->start.text(), QStringLiteral("1689.5"));
        QCOMPARE(lines(june->lines), QStringList{QStringLiteral("2014-06-02|0|250|1439.5|")});
        const auto day = DayBook::dayEntries({Book::Cash, QStringLiteral("一号工地")}, QDate(2014, 6, 2));
        QVERIFY(day);
        QCOMPARE(lines(day->lines),
                 (QStringList{QStringLiteral("在城东支行1001(存入现金)|0|200|1489.5|CK140602001"),
                              QStringLiteral("杂项 支出(现金)|0|50|1439.5|QtZc:2")}));
        QCOMPARE(totals(*day), QStringLiteral("0|250"));
    }

    // For either book, every month's days end on the month's balance and every day's entries
    // on the day's balance; the bank book holds the account's rows of any method but cash.
    void balancesAgree_data() {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("months");
        QTest::newRow("cash") << Book::Cash << QStringLiteral("一号工地")
                              << QStringList{QStringLiteral("2014-5|800|120.5|1689.5|"),
                                             QStringLiteral("2014-6|0|250|1439.5|")};
        // The transfers change sides compared with the cash book: May's withdrawal is a credit of
        // 500 here, and June's deposit a debit of 200, so 4500 + 200 - 80 = 4620.
        QTest::newRow("bank") << Book::Bank << QStringLiteral("1001")
                              << QStringList{QStringLiteral("2014-5|0|500|4500|"),
                                             QStringLiteral("2014-6|200|80|4620|")};
    }
    void balancesAgree() {
        QFETCH(Book, book);
        QFETCH(QString, key);
        QFETCH(QStringList, months);
        TestEnv env;
        seedBooks();
        const DayBook::Key k{book, key};
        const auto s = DayBook::statistics(k, 2014, 0);
        QVERIFY(s);
        QCOMPARE(lines(s->months), months);
        // Carries the closing balance from month to month; the first listed month has to start
        // from the opening balance.
        Num::Decimal before = s->opening;
        for (const DayBook::Line& m : s->months) {
            // Month labels are unpadded, so the part after the dash in 2014-5 converts straight to
            // 5. Day labels are full ISO dates and are parsed as such below.
            const auto days = DayBook::monthDays(k, 2014, m.label.section(QLatin1Char('-'), 1).toInt());
            QVERIFY(days);
            QCOMPARE(days->start, before);
            // last() needs a non-empty list. That holds because a whole-year listing contains only
            // months with rows.
            QCOMPARE(days->lines.last().balance, m.balance);
            QCOMPARE(totals(*days), m.debit.text() + QLatin1Char('|') + m.credit.text());
            for (const DayBook::Line& d : days->lines) {
                const auto entries = DayBook::dayEntries(k, QDate::fromString(d.label, Qt::ISODate));
                QVERIFY(entries);
                QCOMPARE(entries->lines.last().balance, d.balance);
                QCOMPARE(totals(*entries), d.debit.text() + QLatin1Char('|') + d.credit.text());
            }
            // Months without rows are skipped in the listing, but they leave the balance
            // unchanged, so the chain still holds.
            before = m.balance;
        }
    }

    // A period includes its first day and ends before the next month's first; December runs
    // to January 1 of the next year; a month asked for by name is shown even without movement.
    void periodBounds() {
        TestEnv env;
        FormSteps::addSite(1, QStringLiteral("一号工地"));
        // The amounts are all different, so a sum shows which rows were counted.
        ledgerRow(QStringLiteral("2014-09-01"), 5, 0, QStringLiteral("现金"), QStringLiteral("A1"));
        ledgerRow(QStringLiteral("2014-09-30"), 7, 0, QStringLiteral("现金"), QStringLiteral("A2"));
        ledgerRow(QStringLiteral("2014-10-01"), 11, 0, QStringLiteral("现金"), QStringLiteral("A3"));
        ledgerRow(QStringLiteral("2014-12-31"), 0, 3, QStringLiteral("现金"), QStringLiteral("A4"));
        ledgerRow(QStringLiteral("2015-01-01"), 100, 0, QStringLiteral("现金"), QStringLiteral("A5"));
        const DayBook::Key k{Book::Cash, QStringLiteral("一号工地")};
        auto s = DayBook::statistics(k, 2014, 9);
        // Both edge days of September count, 5 + 7 = 12, and the 11 of October 1 does not.
        QCOMPARE(lines(s->months), QStringList{QStringLiteral("2014-9|12|0|12|")});
        s = DayBook::statistics(k, 2014, 12);
        // The opening sums everything before December: 5 + 7 + 11 = 23. The row of December 31
        // brings it to 20, and the 100 of January 1 stays out.
        QCOMPARE(s->opening.text(), QStringLiteral("23"));
        QCOMPARE(lines(s->months), QStringList{QStringLiteral("2014-12|0|3|20|")});
        s = DayBook::statistics(k, 2014, 11);
        // November has no rows but was asked for by number, so it appears with the balance carried
        // over; the whole-year listing below omits it.
        QCOMPARE(lines(s->months), QStringList{QStringLiteral("2014-11|0|0|23|")});
        QVERIFY(s->days.lines.isEmpty());
        s = DayBook::statistics(k, 2014, 0);
        QCOMPARE(lines(s->months),
                 (QStringList{QStringLiteral("2014-9|12|0|12|"), QStringLiteral("2014-10|11|0|23|"),
                              QStringLiteral("2014-12|0|3|20|")}));
        // All rows lie after 2013, so none of them reaches the opening balance.
        s = DayBook::statistics(k, 2013, 0);
        QVERIFY(s->months.isEmpty());
        QCOMPARE(s->opening.text(), QStringLiteral("0"));
    }

    // A row without 交易方式 is in neither book; a cash row never in a bank book, nor another
    // site's cash in this one; an empty amount counts 0.
    void rowsOfOtherBooksStayOut() {
        TestEnv env;
        registerAccount(QStringLiteral("2002"));
        FormSteps::addSite(1, QStringLiteral("一号工地"));
        ledgerRow(QStringLiteral("2014-05-01"), 10, 0, QString(), QStringLiteral("B1"));
        ledgerRow(QStringLiteral("2014-05-01"), 20, 0, QStringLiteral("现金"), QStringLiteral("B2"),
                  QStringLiteral("二号工地"));
        ledgerRow(QStringLiteral("2014-05-01"), 40, 0, QStringLiteral("网银"), QStringLiteral("B3"),
                  QStringLiteral("二号工地"), QStringLiteral("2002"));
        // ledgerRow always writes amounts and a summary, so a row without them has to be inserted
        // directly.
        FormSteps::exec(QStringLiteral("INSERT INTO 资金流水表 (日期, 交易方式, 单据编号, 工地名称) "
                                       "VALUES ('2014-05-01', '现金', 'B4', '一号工地')"));
        const auto cash = DayBook::statistics({Book::Cash, QStringLiteral("一号工地")}, 2014, 5);
        // May was named and would be listed in any case, so this line proves only that the sums
        // stay 0. The entries below prove that B4 alone belongs to this book.
        QCOMPARE(lines(cash->months), QStringList{QStringLiteral("2014-5|0|0|0|")});
        QCOMPARE(lines(cash->entries.lines), QStringList{QStringLiteral("|0|0|0|B4")});
        // B1 and B2 both carry account 1001 by default, yet B1 has no method and B2 is cash, so
        // the account's book is empty.
        const auto bank = DayBook::statistics({Book::Bank, QStringLiteral("1001")}, 2014, 0);
        QVERIFY(bank->months.isEmpty());
        const auto other = DayBook::statistics({Book::Bank, QStringLiteral("2002")}, 2014, 0);
        // A bank book goes by account alone: the row counts although it belongs to another site.
        QCOMPARE(lines(other->months), QStringList{QStringLiteral("2014-5|40|0|40|")});
    }
};

// The moc include below has to come after the class it describes.
CORVANE_TEST(TstCashBook)
#include "tst_cashbook.moc"
