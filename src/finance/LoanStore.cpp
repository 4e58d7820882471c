/*
 * Stores loans and repayments and keeps two other records in step with them: the staff debt
 * balance and the money ledger. A save checks the input, trims it, then works in one transaction:
 * a changed record has its old debt, ledger entry and row taken back before the new ones are
 * written. Removal undoes the same three effects. Nothing counts until the commit at the end, so
 * each failing step returns before it. The kind of document picks the table, the column names and
 * the sign of the debt.
 */
#include "finance/LoanStore.h"

#include "db/Numbering.h"
#include "db/Sql.h"
#include "db/StaffBalance.h"
#include "db/Transaction.h"
#include "documents/MoneyLedgerStore.h"

namespace Loans {
namespace {

// The record's columns in Record's order.
QString columns(DocKind d) {
    // load reads these by position, 0 to 11, and save binds its values in the same order, so a
    // column added or moved here must change in both.
    return d == DocKind::Loan ? QStringLiteral("编号, 日期, 借款类别, 借款人, 借款金额, 大写, 借款方式, "
                                               "经办人, 工地名称, 备注, 银行, 银行帐号")
                              : QStringLiteral("编号, 日期, 还款类别, 还款人, 还款金额, 大写, 还款方式, "
                                               "经办人, 工地名称, 备注, 银行, 银行帐号");
}

bool validKind(DocKind d, const QString& kind) {
    return d == DocKind::Loan ? (kind == QStringLiteral("借出") || kind == QStringLiteral("借入"))
                              : (kind == QStringLiteral("收入") || kind == QStringLiteral("付款"));
}

// Money going out is credit and money coming in is debit. A 借出 of 500 in cash to A gives the
// summary "A借款(现金)" with credit 500; a 付款 of 500 gives "还A(现金)", also credit.
MoneyLedger::Entry ledgerEntry(DocKind d, const Record& r) {
    MoneyLedger::Entry e;
    e.date = r.date;
    const QString how = QLatin1Char('(') + r.method + QLatin1Char(')');
    const double amount = r.amount.toDouble();
    if (d == DocKind::Loan) {
        e.summary = r.person + QStringLiteral("借款") + how;
        (r.kind == QStringLiteral("借出") ? e.credit : e.debit) = amount;
    } else if (r.kind == QStringLiteral("收入")) {
        e.summary = r.person + QStringLiteral("还款") + how;
        e.debit = amount;
    } else {
        e.summary = QStringLiteral("还") + r.person + how;
        e.credit = amount;
    }
    e.method = r.method;
    e.no = r.no;
    e.account = r.account;
    e.site = r.site;
    return e;
}

// The stored record's effect undone (or a new one's applied, sign +1).
bool applyDebt(DocKind d, const Record& r, int sign, QString* error) {
    const Num::Decimal change = debtChange(d, r.kind, r.amount);
    // 借入 and 付款 do not touch a staff balance, so the person is not looked up for them.
    if (change.isZero()) return true;
    return AddStaffDebt(r.person, sign > 0 ? change : -change, error);
}

Record trimmed(Record r) {
    for (QString* s :
         {&r.no, &r.kind, &r.person, &r.words, &r.method, &r.handler, &r.site, &r.note, &r.bank, &r.account})
        *s = s->trimmed();
    r.amount = r.amount.rounded(Num::Decimal::kMoney);
    return r;
}

} // namespace

QString table(DocKind d) {
    return d == DocKind::Loan ? QStringLiteral("借款表") : QStringLiteral("还款表");
}
QString prefix(DocKind d) {
    return d == DocKind::Loan ? QStringLiteral("JK") : QStringLiteral("HK");
}

std::optional<QString> newNo(DocKind d, QString* error) {
    return GetNewNo(table(d), prefix(d), error);
}

// Signed change to what the person owes: 借出 of 500 gives 500, 收入 of 200 gives -200, and the other
// two kinds give zero.
Num::Decimal debtChange(DocKind d, const QString& kind, Num::Decimal amount) {
    if (d == DocKind::Loan && kind == QStringLiteral("借出")) return amount;
    if (d == DocKind::Repayment && kind == QStringLiteral("收入")) return -amount;
    return {};
}

QString check(DocKind d, const Record& r) {
    if (r.no.trimmed().isEmpty()) return QStringLiteral("编号不能为空！");
    if (!validKind(d, r.kind.trimmed()))
        return d == DocKind::Loan ? QStringLiteral("请选择借款类别") : QStringLiteral("请选择还款类别");
    // A zero amount counts as not filled in; a negative one, say -5, passes here and gets its own
    // message below.
    if (r.amount.isZero() || r.words.trimmed().isEmpty() || r.person.trimmed().isEmpty() ||
        r.method.trimmed().isEmpty() || r.handler.trimmed().isEmpty() || r.site.trimmed().isEmpty())
        return QStringLiteral("填写项目不能为空！");
    if (r.amount.sign() < 0) return QStringLiteral("金额必须大于0！");
    return {};
}

bool save(DocKind d, const Record& input, bool isNew, QString* error) {
    const QString why = check(d, input);
    if (!why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    const Record r = trimmed(input);
    Transaction tx;
    if (!tx.ok()) return false;
    // the stored row, read inside the transaction, is what gets undone
    const std::optional<Record> old = load(d, r.no, error);
    if (isNew && old) {
        if (error) *error = QStringLiteral("编号%1已经存在！").arg(r.no);
        return false;
    }
    if (!isNew) {
        if (!old) {
            // load gives no record both for a failed read and for a missing row; text already in
            // error is the read's and is kept.
            if (error && error->isEmpty()) *error = QStringLiteral("编号%1的记录已不存在！").arg(r.no);
            return false;
        }
        // The undo uses the stored person, kind and amount, not the new ones. If 500 lent to A
        // becomes 300 lent to B, A goes down by 500 and B up by 300.
        if (!applyDebt(d, *old, -1, error)) return false;
        if (!MoneyLedger::removeFor(old->no, error)) return false;
        if (!Sql::exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?").arg(table(d)), {r.no}, error))
            return false;
    }
    QVariantList values{r.no,   r.date, r.kind, r.person, r.amount.toDouble(), r.words, r.method, r.handler,
                        r.site, r.note, r.bank, r.account};
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    QString cols = columns(d);
    // Loans carry one column more than columns() names; the column list, the marks and the values
    // must grow together or the INSERT no longer matches.
    if (d == DocKind::Loan) {
        cols += QStringLiteral(", 标志");
        marks += QStringLiteral(", ?");
        values << false;
    }
    if (!Sql::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(d), cols, marks), values,
                   error))
        return false;
    if (!applyDebt(d, r, +1, error)) return false;
    if (!MoneyLedger::append(ledgerEntry(d, r), error)) return false;
    return tx.commit(error);
}

bool remove(DocKind d, const QString& no, QString* error) {
    Transaction tx;
    if (!tx.ok()) return false;
    // Kept apart from the caller's text, so that empty here surely means a missing row and not a
    // failed read.
    QString err;
    const std::optional<Record> old = load(d, no.trimmed(), &err);
    if (!old) {
        if (error) *error = err.isEmpty() ? QStringLiteral("编号%1的记录已不存在！").arg(no.trimmed()) : err;
        return false;
    }
    if (!applyDebt(d, *old, -1, error)) return false;
    if (!Sql::exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?").arg(table(d)), {old->no}, error))
        return false;
    if (!MoneyLedger::removeFor(old->no, error)) return false;
    return tx.commit(error);
}

std::optional<Record> load(DocKind d, const QString& no, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT %1 FROM %2 WHERE 编号 = ?").arg(columns(d), table(d)),
                             {no}, &ok, error);
    if (!ok || !q.next()) return std::nullopt;
    Record r;
    r.no = Sql::text(q.value(0));
    // Keeps the date and drops a time part: "2024-03-05 00:00:00" becomes "2024-03-05".
    r.date = Sql::text(q.value(1)).left(10);
    r.kind = Sql::text(q.value(2));
    r.person = Sql::text(q.value(3));
    r.amount = Num::Decimal::of(q.value(4).toDouble());
    r.words = Sql::text(q.value(5));
    r.method = Sql::text(q.value(6));
    r.handler = Sql::text(q.value(7));
    r.site = Sql::text(q.value(8));
    r.note = Sql::text(q.value(9));
    r.bank = Sql::text(q.value(10));
    r.account = Sql::text(q.value(11));
    return r;
}

} // namespace Loans
