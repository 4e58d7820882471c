/*
 * Stores lists of expenses or receipts and gives each row a matching entry in the money ledger.
 * The kind selects the table, the names of three columns and the ledger side, so one set of
 * functions serves both. A save checks the whole list first, then writes rows and ledger entries
 * in one transaction, so a failure at any row returns before the commit. Rows and ledger entries
 * are tied together by ledgerNo, which save and remove must both use.
 */
#include "finance/MoneyRecordStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "documents/MoneyLedgerStore.h"

#include <QSet>

namespace MoneyRecords {
namespace {

// The column names that differ between the two tables, plus the word for the ledger summary. They
// are UTF-8 bytes and need fromUtf8 before they go into a QString.
struct Columns {
    const char* note;
    const char* amount;
    const char* method;
    const char* verb;
};

Columns columnsOf(Kind k) {
    return k == Kind::Expense ? Columns{"事由", "费用", "付款方式", " 支出"}
                              : Columns{"备注", "金额", "收款方式", " 收款"};
}

// An expense for 水费 paid in cash gives the summary "水费 支出(现金)" and a credit; a receipt gets " 收款"
// and a debit.
MoneyLedger::Entry ledgerEntry(Kind k, const Record& r) {
    MoneyLedger::Entry e;
    e.date = r.date;
    e.summary =
        r.item + QString::fromUtf8(columnsOf(k).verb) + QLatin1Char('(') + r.method + QLatin1Char(')');
    // the other money column stays 0, never empty
    (k == Kind::Expense ? e.credit : e.debit) = r.amount.toDouble();
    e.method = r.method;
    e.no = ledgerNo(k, r.no);
    e.account = r.account;
    e.site = r.site;
    return e;
}

// A failed query also returns false, so the caller must look at ok before taking that as a free
// number.
bool exists(Kind k, int no, bool* ok, QString* error) {
    const QVariant v =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 编号 = ?").arg(table(k)), {no}, ok, error);
    return v.toInt() > 0;
}

} // namespace

QString table(Kind k) {
    return k == Kind::Expense ? QStringLiteral("其它支出表") : QStringLiteral("入帐表");
}

// Both tables number from 1, so the prefix keeps their entries apart in the ledger: number 12 is
// "QtZc:12" as an expense and "SK12" as a receipt.
QString ledgerNo(Kind k, int no) {
    return (k == Kind::Expense ? QStringLiteral("QtZc:") : QStringLiteral("SK")) + QString::number(no);
}

std::optional<int> nextNo(Kind k, QString* error) {
    bool ok = false;
    const QVariant v = Sql::scalar(QStringLiteral("SELECT max(编号) FROM %1").arg(table(k)), {}, &ok, error);
    if (!ok) return std::nullopt;
    // max gives null on an empty table, which makes the first number 1; with 41 as the highest the
    // next is 42.
    return v.isNull() ? 1 : v.toInt() + 1;
}

// Returns the first problem found, or an empty text when the list may be saved. The method is
// required for expenses only.
QString check(Kind k, const QList<Record>& rows, bool newList) {
    if (rows.isEmpty())
        return QStringLiteral(
            "列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，再点击这里的保存按钮进行保存！");
    QSet<int> seen;
    for (const Record& r : rows) {
        if (r.no <= 0 || r.date.isEmpty() || r.site.trimmed().isEmpty() || r.item.trimmed().isEmpty() ||
            (k == Kind::Expense && r.method.trimmed().isEmpty()))
            return QStringLiteral("填写项不能为空，请检查！");
        // Catches a number used twice within the list, which the table lookup below cannot see
        // because neither row is stored yet.
        if (seen.contains(r.no)) return QStringLiteral("编号%1在列表中重复！").arg(r.no);
        seen.insert(r.no);
        if (newList) {
            bool ok = false;
            QString err;
            if (exists(k, r.no, &ok, &err)) return QStringLiteral("编号%1已经存在！").arg(r.no);
            if (!ok) return err;
        }
    }
    return {};
}

bool save(Kind k, const QList<Record>& rows, bool newList, QString* error) {
    const QString why = check(k, rows, newList);
    if (!why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    const Columns c = columnsOf(k);
    Transaction tx;
    if (!tx.ok()) return false;
    for (const Record& r : rows) {
        // An empty note is stored as 无, so it comes back from load as that word.
        const QString note = r.note.trimmed().isEmpty() ? QStringLiteral("无") : r.note.trimmed();
        // The order follows cols below, with the number last. That one order fits both statements,
        // as 编号 ends the INSERT columns and is the WHERE value of the UPDATE.
        const QVariantList values{r.date,
                                  r.amount.rounded(Num::Decimal::kMoney).toDouble(),
                                  note,
                                  r.site.trimmed(),
                                  r.item.trimmed(),
                                  r.method.trimmed(),
                                  r.bank.trimmed(),
                                  r.account.trimmed(),
                                  r.handler.trimmed(),
                                  r.no};
        const QString cols =
            QStringLiteral("日期, %1, %2, 工地名称, 项目, %3, 银行, 银行帐号, 经办人")
                .arg(QString::fromUtf8(c.amount), QString::fromUtf8(c.note), QString::fromUtf8(c.method));
        // The UPDATE is made from the same column list: "日期, 费用" becomes "日期 = ?, 费用 = ?". This
        // relies on each separator being exactly a comma and one space.
        QString sql;
        if (newList)
            sql = QStringLiteral("INSERT INTO %1 (%2, 编号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(table(k), cols);
        else
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE 编号 = ?")
                      .arg(table(k), QString(cols).replace(QStringLiteral(", "), QStringLiteral(" = ?, ")) +
                                         QStringLiteral(" = ?"));
        if (!Sql::exec(sql, values, error)) return false;
        // An UPDATE that matches no row is not an SQL error, so the count of changed rows shows
        // whether the record still exists.
        if (!newList && Sql::changes() != 1) {
            if (error) *error = QStringLiteral("编号%1的记录已不存在！").arg(r.no);
            return false;
        }
        // The ledger entry gets the same trimmed texts as the row.
        Record trimmed = r;
        trimmed.item = r.item.trimmed();
        trimmed.method = r.method.trimmed();
        trimmed.account = r.account.trimmed();
        trimmed.site = r.site.trimmed();
        // Taking the old entry out first means a changed record replaces its ledger entry and does
        // not add a second one.
        if (!MoneyLedger::removeFor(ledgerNo(k, r.no), error)) return false;
        if (!MoneyLedger::append(ledgerEntry(k, trimmed), error)) return false;
    }
    return tx.commit(error);
}

// Deletes the row and its ledger entry together; if either statement fails, the function returns
// without committing.
bool remove(Kind k, int no, QString* error) {
    Transaction tx;
    if (!tx.ok()) return false;
    if (!Sql::exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?").arg(table(k)), {no}, error)) return false;
    if (!MoneyLedger::removeFor(ledgerNo(k, no), error)) return false;
    return tx.commit(error);
}

// The SELECT order must match the positions read below. No record comes back both for a failed
// query and for an unknown number.
std::optional<Record> load(Kind k, int no, QString* error) {
    const Columns c = columnsOf(k);
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 日期, %1, %2, 工地名称, 项目, %3, 银行, 银行帐号, 经办人 FROM %4 "
                                  "WHERE 编号 = ?")
                       .arg(QString::fromUtf8(c.amount), QString::fromUtf8(c.note),
                            QString::fromUtf8(c.method), table(k)),
                   {no}, &ok, error);
    if (!ok || !q.next()) return std::nullopt;
    Record r;
    r.no = no;
    r.date = Sql::text(q.value(0)).left(10);
    r.amount = Num::Decimal::of(q.value(1).toDouble());
    r.note = Sql::text(q.value(2));
    r.site = Sql::text(q.value(3));
    r.item = Sql::text(q.value(4));
    r.method = Sql::text(q.value(5));
    r.bank = Sql::text(q.value(6));
    r.account = Sql::text(q.value(7));
    r.handler = Sql::text(q.value(8));
    return r;
}

} // namespace MoneyRecords
