/*
 * Saves, changes and deletes expense and income records and checks that each keeps exactly one row
 * in the money ledger. Record and ledger row are tied by a key made from the kind and the record
 * number, so the tests find the row through ledgerNo. The two kinds share the same test bodies and
 * differ in the key, the summary text and the money column they fill. A batch is saved as a whole
 * or not at all.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "TestRows.h"
#include "core/documents/RegisterStore.h"
#include "core/finance/MoneyRecordStore.h"

#include <QTest>

using namespace TestRows;
using MoneyRecords::Kind;

// Lets the data rows hand the kind to QFETCH; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(MoneyRecords::Kind)

namespace {

// Bank, account and note stay unset, as for a plain cash record. Tests that need an account fill
// it in afterwards.
MoneyRecords::Record record(int no, const QString& amount, const QString& item = QStringLiteral("办公费")) {
    MoneyRecords::Record r;
    r.no = no;
    r.date = QStringLiteral("2026-03-05");
    r.amount = Num::Decimal::parse(amount);
    r.site = QStringLiteral("一号工地");
    r.item = item;
    r.method = QStringLiteral("现金");
    r.handler = QStringLiteral("李四");
    return r;
}

// Asks by the same key that saving books under, so an empty list means that the record has no
// ledger row.
QStringList ledger(Kind k, int no) {
    return queryRows(
        QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 银行帐号, 工地名称 FROM 资金流水表 "
                       "WHERE 单据编号 = ?"),
        {MoneyRecords::ledgerNo(k, no)});
}

} // namespace

class TstMoneyRecords : public QObject {
    Q_OBJECT

private slots:
    void kinds_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("ledgerNo");
        QTest::addColumn<QString>("row");
        // An expense fills the second money column, an income the first. The empty field after the
        // method is the account, which a cash record does not have.
        QTest::newRow("expense") << Kind::Expense << QStringLiteral("QtZc:7")
                                 << QStringLiteral("2026-03-05|办公费 支出(现金)|0|120.5|现金||一号工地");
        QTest::newRow("income") << Kind::Income << QStringLiteral("SK7")
                                << QStringLiteral("2026-03-05|办公费 收款(现金)|120.5|0|现金||一号工地");
    }
    // A saved batch writes its records and one ledger row each, the other money column 0.
    void kinds() {
        QFETCH(Kind, kind);
        QFETCH(QString, ledgerNo);
        QFETCH(QString, row);
        CoreEnv env;
        QString err;
        // Numbering starts at 1 on an empty table. The fallback of -1 makes a failed call stand
        // out.
        QCOMPARE(MoneyRecords::nextNo(kind, &err).value_or(-1), 1);
        QVERIFY2(MoneyRecords::save(
                     kind, {record(7, QStringLiteral("120.5")), record(8, QStringLiteral("3"))}, true, &err),
                 qPrintable(err));
        QCOMPARE(MoneyRecords::ledgerNo(kind, 7), ledgerNo);
        QCOMPARE(ledger(kind, 7), QStringList{row});
        QCOMPARE(ledger(kind, 8).size(), 1);
        // One past the highest number, 8 + 1; the unused numbers 1 to 6 are not filled in.
        QCOMPARE(MoneyRecords::nextNo(kind, &err).value_or(-1), 9);
        const auto back = MoneyRecords::load(kind, 7);
        QVERIFY(back);
        QCOMPARE(back->amount.text(), QStringLiteral("120.5"));
        // The record was saved without a note and comes back with this placeholder.
        QCOMPARE(back->note, QStringLiteral("无"));
    }

    // A loaded list saved again rewrites its record and its ledger row, never adds a second.
    void changedAndDeleted_data() { kinds_data(); }
    void changedAndDeleted() {
        QFETCH(Kind, kind);
        CoreEnv env;
        registerAccount(QStringLiteral("6222"));
        QString err;
        QVERIFY2(MoneyRecords::save(kind, {record(1, QStringLiteral("100")), record(2, QStringLiteral("5"))},
                                    true, &err),
                 qPrintable(err));
        // Keeps number 1 but differs in amount, item, method, bank and account, so a field left
        // over from the first save would show.
        MoneyRecords::Record changed = record(1, QStringLiteral("80.25"), QStringLiteral("差旅费"));
        changed.method = QStringLiteral("支票");
        changed.bank = QStringLiteral("工商银行");
        changed.account = QStringLiteral("6222");
        QVERIFY2(MoneyRecords::save(kind, {changed}, false, &err), qPrintable(err));
        const QStringList rows = ledger(kind, 1);
        // Checked before first() is used below, which must not be called on an empty list.
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().contains(QStringLiteral("差旅费")) &&
                     rows.first().contains(QStringLiteral("80.25")) &&
                     rows.first().contains(QStringLiteral("6222")),
                 qPrintable(rows.first()));
        QCOMPARE(MoneyRecords::load(kind, 1)->amount.text(), QStringLiteral("80.25"));

        QVERIFY2(MoneyRecords::remove(kind, 1, &err), qPrintable(err));
        // Loading a deleted record gives an empty optional, which is how the test tells that it
        // has gone.
        QVERIFY(!MoneyRecords::load(kind, 1));
        QVERIFY(ledger(kind, 1).isEmpty());
        QCOMPARE(ledger(kind, 2).size(), 1); // the other record keeps its row
    }

    // Refused lists save nothing: a number twice in the list, a number already stored, a blank field.
    void refused() {
        CoreEnv env;
        QString err;
        QVERIFY(MoneyRecords::save(Kind::Expense, {record(3, QStringLiteral("1"))}, true, &err));
        // In turn: number 4 twice, number 3 already stored, a blank item, and no records at all.
        // The second and third lists open with a good record, which must not be saved on its own.
        const QList<QList<MoneyRecords::Record>> bad{
            {record(4, QStringLiteral("1")), record(4, QStringLiteral("2"))},
            {record(5, QStringLiteral("1")), record(3, QStringLiteral("2"))},
            {record(6, QStringLiteral("1")), record(7, QStringLiteral("2"), QString())},
            {},
        };
        for (const auto& list : bad) {
            // Without this, the message from the list before would satisfy the check below.
            err.clear();
            QVERIFY(!MoneyRecords::save(Kind::Expense, list, true, &err));
            QVERIFY(!err.isEmpty());
        }
        // a number that is no whole number never reaches the table or the ledger key
        const DocOutcome o =
            RegisterStore::saveNew(MoneyRecords::registerSpec(Kind::Expense),
                                   {{{QStringLiteral("编号"), QStringLiteral("12a")},
                                     {QStringLiteral("日期"), QStringLiteral("2026-03-05")},
                                     {QStringLiteral("工地名称"), QStringLiteral("一号工地")},
                                     {QStringLiteral("项目"), QStringLiteral("办公费")},
                                     {QStringLiteral("付款方式"), QStringLiteral("现金")}}});
        // The row goes straight to the register as text, because record() takes its number as an
        // int and could not carry "12a". The message counts rows from 1.
        QVERIFY(!o.ok);
        QCOMPARE(o.message, QStringLiteral("第1行：编号必须是整数！"));
        // Just record 3 and its ledger row remain, which covers the four bad lists as well as the
        // bad number.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 其它支出表")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 1);
    }

    // A failing ledger row (an account too long for it) rolls back the whole batch.
    void failedLedgerRollsBack() {
        CoreEnv env;
        MoneyRecords::Record r = record(2, QStringLiteral("9"));
        r.account = QString(40, QLatin1Char('9'));
        QString err;
        // The good record comes first in the batch, so the empty tables below show that it was
        // undone along with the failing one.
        QVERIFY(!MoneyRecords::save(Kind::Income, {record(1, QStringLiteral("1")), r}, true, &err));
        QVERIFY(!err.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 入帐表")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
    }
};

CORVANE_TEST(TstMoneyRecords)
#include "tst_moneyrecords.moc"
