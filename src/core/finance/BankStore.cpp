/*
 * Stores bank accounts and cash movements through SQL, and keeps the money ledger in step with the
 * movements. Adding or changing a movement checks its texts, writes its own row and then builds
 * two ledger rows from the same values, so a change replaces both and a removal deletes both.
 * Accounts are guarded from the other side: an account number cannot change or go while movements
 * or ledger rows still carry it. The writes run their statements inside a Transaction and commit
 * last, so a refusal or failure returns before the commit. The reads and the report take their
 * column list from movementFields.
 */
#include "core/finance/BankStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/DocSpec.h"
#include "core/documents/StoreRows.h"

#include <QSqlQuery>

namespace BankStore {

const QList<DocField>& accountFields() {
    static const QList<DocField> fields{DocField::money(QStringLiteral("帐户余额"))};
    return fields;
}

namespace {

// These names go only to the length checks; the SQL below spells the tables out itself, so a
// renamed table has to be changed in both places.
const QString kAccounts = QStringLiteral("银行帐户");
const QString kMovements = QStringLiteral("银行存款表");

QString t(const QString& s) {
    return s.trimmed();
}

// How many rows of a statement's count; -1 on a failure.
int countOf(const QString& sql, const QVariantList& params, QString* error) {
    // The count comes back with its own success flag, so a failed query gives -1 and cannot be
    // taken for a count of 0, which the callers read as "nothing in the way".
    bool ok = false;
    const QVariant n = Sql::scalar(sql, params, &ok, error);
    return ok ? n.toInt() : -1;
}

// What still names an account number, as the message that refuses its change; empty when nothing.
StoreOutcome namedBy(const QString& account) {
    QString err;
    // Both tables are counted before either answer is used: a failed count must end in a failure,
    // not in a refusal or a permission based on the other table alone.
    const int moves =
        countOf(QStringLiteral("SELECT count(*) FROM 银行存款表 WHERE 银行帐号 = ?"), {account}, &err);
    const int ledger =
        countOf(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 银行帐号 = ?"), {account}, &err);
    if (moves < 0 || ledger < 0) return StoreOutcome::fail(err);
    if (moves > 0)
        return StoreOutcome::refuse(
            QStringLiteral("银行帐号%1还有%2条存取款记录，不能删除或修改！").arg(account).arg(moves));
    if (ledger > 0)
        return StoreOutcome::refuse(
            QStringLiteral("银行帐号%1还有%2条资金流水记录，不能删除或修改！").arg(account).arg(ledger));
    return StoreOutcome::success();
}

// Shared by addAccount and updateAccount. The required texts are tested after trimming, the same
// form in which they are stored, so a field of blanks counts as empty.
StoreOutcome checkAccount(const Account& a) {
    if (t(a.no).isEmpty()) return StoreOutcome::refuse(QStringLiteral("编号不能为空！"));
    if (t(a.account).isEmpty() || t(a.bank).isEmpty())
        return StoreOutcome::refuse(QStringLiteral("填写项目不能为空！"));
    const QString m = Schema::checkLengths(kAccounts, {QStringLiteral("帐户"), QStringLiteral("开户行")},
                                           {t(a.account), t(a.bank)},
                                           {QStringLiteral("银行帐号"), QStringLiteral("银行名称")});
    if (!m.isEmpty()) return StoreOutcome::refuse(m);
    QString err;
    // The account's own row is left out by its 编号, so saving ZH001 with its number unchanged
    // counts 0 and passes, while ZH002 taking the number of ZH001 counts 1 and is refused. A new
    // account that reuses an existing 编号 is not noticed here if only that row holds the number;
    // addAccount looks for that itself.
    const int twins = countOf(QStringLiteral("SELECT count(*) FROM 银行帐户 WHERE 帐户 = ? AND 编号 <> ?"),
                              {t(a.account), t(a.no)}, &err);
    if (twins < 0) return StoreOutcome::fail(err);
    if (twins > 0) return StoreOutcome::refuse(QStringLiteral("银行帐号%1已经存在！").arg(t(a.account)));
    return StoreOutcome::success();
}

// The values stand in the order of movementFields, because they are bound to the placeholders by
// position. 编号 must stay first: updateMovement cuts it off the front. The amount is rounded to
// money precision before it becomes a double.
QVariantList movementValues(const Movement& m) {
    return {t(m.no),   t(m.kind),    m.amount.rounded(Num::Decimal::kMoney).toDouble(),
            t(m.date), t(m.account), t(m.bank),
            t(m.use),  t(m.note),    t(m.site)};
}

// Derived from movementFields once, so the length check, the INSERT and both SELECTs share one
// list of columns.
const QStringList& movementColumns() {
    static const QStringList c = columnsOf(movementFields());
    return c;
}

StoreOutcome checkMovement(const Movement& m) {
    if (t(m.no).isEmpty()) return StoreOutcome::refuse(QStringLiteral("单据编号不能为空！"));
    // ledgerRows takes every kind other than 取款 for a deposit, so a mistyped kind has to be
    // stopped here or it would be booked on the wrong sides.
    if (t(m.kind) != kDeposit && t(m.kind) != kWithdrawal)
        return StoreOutcome::refuse(QStringLiteral("类别只能是存款或取款！"));
    // Its bank row belongs to the account's book.
    if (t(m.account).isEmpty()) return StoreOutcome::refuse(QStringLiteral("填写项目不能为空！"));
    const QString m1 = Schema::checkLengths(kMovements, movementColumns(), movementValues(m),
                                            StoreRows::labels(movementFields()));
    if (!m1.isEmpty()) return StoreOutcome::refuse(m1);
    // The ledger texts are put together from several fields, so each field can fit its own column
    // while the summary or the number with its added ":" does not. Building the rows here finds
    // that out before anything is written.
    for (const MoneyLedger::Entry& e : ledgerRows(m))
        if (const QString m2 = MoneyLedger::tooLong(e); !m2.isEmpty()) return StoreOutcome::refuse(m2);
    return StoreOutcome::success();
}

// Stops at the first row that cannot be appended; the callers then return without committing, so
// they must already hold the transaction that covers the movement's own row.
bool writeLedger(const Movement& m, QString* error) {
    for (const MoneyLedger::Entry& e : ledgerRows(m))
        if (!MoneyLedger::append(e, error)) return false;
    return true;
}

// The two rows are found by the numbers ledgerRows gave them: for CK140302001 these are
// "CK140302001" and "CK140302001:". The suffix here and there must stay the same, or the bank row
// would be left behind. `no` is expected trimmed, as it is in the ledger.
bool removeLedger(const QString& no, QString* error) {
    return MoneyLedger::removeFor(no, error) && MoneyLedger::removeFor(no + QLatin1Char(':'), error);
}

} // namespace

// The order is binding: movementValues follows it, and the INSERT has nine placeholders for these
// nine columns. A column added here also needs a value there, a placeholder, a place in the UPDATE
// of updateMovement and one in the Movement that movements builds.
const QList<DocField>& movementFields() {
    using T = FieldType;
    static const QList<DocField> f{{QStringLiteral("编号"), T::Text, {}},
                                   {QStringLiteral("类别"), T::Text, {}},
                                   DocField::money(QStringLiteral("金额")),
                                   {QStringLiteral("日期"), T::Date, QStringLiteral("发生日期")},
                                   {QStringLiteral("银行帐号"), T::Text, {}},
                                   {QStringLiteral("银行名称"), T::Text, {}},
                                   {QStringLiteral("备注1"), T::Text, QStringLiteral("用途")},
                                   {QStringLiteral("备注"), T::Text, {}},
                                   {QStringLiteral("工地名称"), T::Text, {}}};
    return f;
}

QList<Account> accounts(bool* ok, QString* error) {
    namespace B = Col::BankAccount;
    // The result goes to a local flag first, since callers may pass no `ok` at all.
    bool good = false;
    const QList<Account> out = Records(
        QStringLiteral("SELECT 编号, 帐户, 开户行, 帐户余额 FROM 银行帐户 ORDER BY rowid"), {},
        [](const RowReader& r) {
            return Account{r.text(B::no), r.text(B::account), r.text(B::bank),
                           Num::Decimal::of(r.value(B::balance).toDouble())};
        },
        &good, error);
    if (ok) *ok = good;
    return out;
}

QStringList accountNumbers() {
    return ColumnTexts(QStringLiteral("SELECT 帐户 FROM 银行帐户 ORDER BY rowid")).value_or(QStringList());
}

// A failed query and an unknown account both end as an empty text, because value(0) of an empty
// list gives an empty string.
QString bankOf(const QString& account) {
    return ColumnTexts(QStringLiteral("SELECT 开户行 FROM 银行帐户 WHERE 帐户 = ? ORDER BY rowid LIMIT 1"),
                       {account.trimmed()})
        .value_or(QStringList())
        .value(0);
}

StoreOutcome addAccount(const Account& a) {
    // Opened before the checks, so that the counts and the INSERT that relies on them belong to
    // one transaction.
    Transaction tx;
    if (StoreOutcome c = checkAccount(a); !c) return c;
    QString err;
    // checkAccount leaves out the row with this 编号, so a number already in use has to be looked
    // for separately.
    const int same = countOf(QStringLiteral("SELECT count(*) FROM 银行帐户 WHERE 编号 = ?"), {t(a.no)}, &err);
    if (same < 0) return StoreOutcome::fail(err);
    if (same > 0) return StoreOutcome::refuse(QStringLiteral("编号%1已经存在！").arg(t(a.no)));
    if (!Sql::exec(QStringLiteral("INSERT INTO 银行帐户 (编号, 帐户, 开户行, 帐户余额) VALUES (?, ?, ?, ?)"),
                   {t(a.no), t(a.account), t(a.bank), a.balance.rounded(Num::Decimal::kMoney).toDouble()},
                   &err))
        return StoreOutcome::fail(err);
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome updateAccount(const Account& a) {
    Transaction tx;
    if (StoreOutcome c = checkAccount(a); !c) return c;
    QString err;
    bool ok = false;
    // The stored number is read before the UPDATE overwrites it, since movements and ledger rows
    // refer to the account by that old text and not by 编号.
    const QVariant before =
        Sql::scalar(QStringLiteral("SELECT 帐户 FROM 银行帐户 WHERE 编号 = ?"), {t(a.no)}, &ok, &err);
    if (!ok) return StoreOutcome::fail(err);
    const QString old = Sql::text(before);
    // Bank and balance may change at any time; only a different account number asks namedBy. With
    // no old number there is nothing that could refer to it, and the check is skipped.
    if (old != t(a.account) && !old.isEmpty())
        if (StoreOutcome named = namedBy(old); !named) return named;
    if (!Sql::exec(QStringLiteral("UPDATE 银行帐户 SET 帐户 = ?, 开户行 = ?, 帐户余额 = ? WHERE 编号 = ?"),
                   {t(a.account), t(a.bank), a.balance.rounded(Num::Decimal::kMoney).toDouble(), t(a.no)},
                   &err))
        return StoreOutcome::fail(err);
    return commitIfChanged(tx, QStringLiteral("该银行帐户不存在！"));
}

StoreOutcome removeAccount(const QString& noText) {
    const QString no = t(noText);
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("编号不能为空！"));
    Transaction tx;
    QString err;
    bool ok = false;
    // The caller gives the 编号, but movements and ledger rows name the account number, so that is
    // looked up first.
    const QString account =
        Sql::text(Sql::scalar(QStringLiteral("SELECT 帐户 FROM 银行帐户 WHERE 编号 = ?"), {no}, &ok, &err));
    if (!ok) return StoreOutcome::fail(err);
    if (!account.isEmpty())
        if (StoreOutcome named = namedBy(account); !named) return named;
    if (!Sql::exec(QStringLiteral("DELETE FROM 银行帐户 WHERE 编号 = ?"), {no}, &err))
        return StoreOutcome::fail(err);
    return commitIfChanged(tx, QStringLiteral("该银行帐户不存在！"));
}

QList<Movement> movements(bool* ok, QString* error) {
    bool good = false;
    const QList<Movement> out = Records(
        QStringLiteral("SELECT %1 FROM 银行存款表 ORDER BY rowid")
            .arg(movementColumns().join(QStringLiteral(", "))),
        {},
        [](const RowReader& r) {
            return Movement{r.text(QStringLiteral("编号")),
                            r.text(QStringLiteral("类别")),
                            Num::Decimal::of(r.value(QStringLiteral("金额")).toDouble()),
                            r.day(QStringLiteral("日期")),
                            r.text(QStringLiteral("银行帐号")),
                            r.text(QStringLiteral("银行名称")),
                            r.text(QStringLiteral("备注1")),
                            r.text(QStringLiteral("备注")),
                            r.text(QStringLiteral("工地名称"))};
        },
        &good, error);
    if (ok) *ok = good;
    return out;
}

// Cash moves between two books, so each amount is booked twice on opposite sides. A deposit of 500
// numbered CK1 gives a cash row "CK1" with credit 500 and a bank row "CK1:" with debit 500; a
// withdrawal turns both sides round.
QList<MoneyLedger::Entry> ledgerRows(const Movement& m) {
    const bool out = t(m.kind) == kWithdrawal;
    MoneyLedger::Entry cash;
    cash.date = t(m.date);
    // Both texts are filled in by one call of arg, so a "%2" inside the bank's name is not taken
    // for the second place.
    cash.summary = out ? QStringLiteral("从%1%2(提现)").arg(t(m.bank), t(m.account))
                       : QStringLiteral("在%1%2(存入现金)").arg(t(m.bank), t(m.account));
    cash.method = QStringLiteral("现金");
    cash.no = t(m.no);
    cash.account = t(m.account);
    cash.site = t(m.site);
    // Copied after the shared fields are set and before the amounts are: a later copy would carry
    // the cash side's amount into the bank row as well.
    MoneyLedger::Entry bank = cash;
    bank.method = QStringLiteral("支票");
    bank.no = t(m.no) + QLatin1Char(':');
    (out ? cash.debit : cash.credit) = m.amount;
    (out ? bank.credit : bank.debit) = m.amount;
    return {cash, bank};
}

StoreOutcome addMovement(const Movement& m) {
    Transaction tx;
    if (StoreOutcome c = checkMovement(m); !c) return c;
    QString err;
    const int same =
        countOf(QStringLiteral("SELECT count(*) FROM 银行存款表 WHERE 编号 = ?"), {t(m.no)}, &err);
    if (same < 0) return StoreOutcome::fail(err);
    if (same > 0) return StoreOutcome::refuse(QStringLiteral("编号%1已经存在！").arg(t(m.no)));
    // The ledger is written only once the movement's own row is in, and a failure of either leaves
    // the transaction uncommitted.
    if (!Sql::exec(QStringLiteral("INSERT INTO 银行存款表 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(movementColumns().join(QStringLiteral(", "))),
                   movementValues(m), &err) ||
        !writeLedger(m, &err))
        return StoreOutcome::fail(err);
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome updateMovement(const Movement& m) {
    Transaction tx;
    if (StoreOutcome c = checkMovement(m); !c) return c;
    QString err;
    // The UPDATE sets the eight columns after 编号 and names 编号 last in its WHERE, so the first
    // value is dropped and put back at the end.
    QVariantList values = movementValues(m).mid(1);
    values << t(m.no);
    if (!Sql::exec(
            QStringLiteral("UPDATE 银行存款表 SET 类别 = ?, 金额 = ?, 日期 = ?, 银行帐号 = ?, 银行名称 = ?, "
                           "备注1 = ?, 备注 = ?, 工地名称 = ? WHERE 编号 = ?"),
            values, &err))
        return StoreOutcome::fail(err);
    // Asked straight after the UPDATE, before the ledger statements run and change the count.
    // Without this stop an unknown number would still get two ledger rows with no movement behind
    // them.
    if (Sql::changes() == 0) return StoreOutcome::fail(QStringLiteral("该存取款记录不存在！"));
    // The old rows go first, because the new ones carry the same numbers and a later removal would
    // take them too.
    if (!removeLedger(t(m.no), &err) || !writeLedger(m, &err)) return StoreOutcome::fail(err);
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome removeMovement(const QString& noText) {
    const QString no = t(noText);
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("单据编号不能为空！"));
    Transaction tx;
    QString err;
    if (!Sql::exec(QStringLiteral("DELETE FROM 银行存款表 WHERE 编号 = ?"), {no}, &err))
        return StoreOutcome::fail(err);
    // Tested before the ledger is touched, so an unknown number deletes no ledger rows.
    if (Sql::changes() == 0) return StoreOutcome::fail(QStringLiteral("该存取款记录不存在！"));
    if (!removeLedger(no, &err)) return StoreOutcome::fail(err);
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

// Each condition adds its clause and its value together, which keeps the placeholders and the
// parameters in the same order.
std::optional<PrintTable> fillReport(const QString& site, int kind, const QString& account,
                                     const QString& from, const QString& to, QString* error) {
    QStringList where;
    QVariantList params;
    if (!site.isEmpty()) {
        where << QStringLiteral("工地名称 = ?");
        params << t(site);
    }
    // Any other kind adds no clause and so selects both deposits and withdrawals.
    if (kind == 1 || kind == 2) {
        where << QStringLiteral("类别 = ?");
        params << (kind == 1 ? kWithdrawal : kDeposit);
    }
    if (!account.isEmpty()) {
        where << QStringLiteral("银行帐号 = ?");
        params << t(account);
    }
    if (!from.isEmpty()) {
        where << QStringLiteral("date(日期) >= ?");
        params << t(from);
    }
    // date() cuts off a time of day, so movements at any hour of the last day are still included.
    if (!to.isEmpty()) {
        where << QStringLiteral("date(日期) <= ?");
        params << t(to);
    }
    // With only an account and a first day given, the clause becomes " WHERE 银行帐号 = ? AND date(日期)
    // >= ?"; with no condition it is left out altogether.
    const QString sql =
        QStringLiteral("SELECT %1 FROM 银行存款表%2 ORDER BY 日期, 编号")
            .arg(movementColumns().join(QStringLiteral(", ")),
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    return StoreRows::selectPrintCopy(sql, params, movementFields(), error);
}

} // namespace BankStore
