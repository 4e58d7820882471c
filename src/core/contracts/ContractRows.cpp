/*
 * Holds the write steps and column lists that the contract registers and transactions share.
 * writeRow() serves tables keyed by 合同编号 and 机器编号: within one transaction it checks the contract,
 * writes the row, runs the caller's extra step and fills the voucher in the scratch table.
 * writeRegister() does the simpler job for tables keyed by 编号. Both build their SQL from parallel
 * lists of columns and values, with the key columns in front.
 */
#include "core/contracts/ContractRows.h"

#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"

namespace ContractStore::Rows {

using namespace StoreSteps;
using Num::Decimal;

// Rounds while the value is still a Decimal and converts last, so 12.344 is stored as 12.34.
double money(Decimal v) {
    return v.rounded(Decimal::kMoney).toDouble();
}

// The sum as the rows show it: each amount to the cent, then added.
Decimal centSumOf(const QString& sql, const QVariantList& params) {
    // Two rows of 1.004 add up to 2.00 here; rounding their sum of 2.008 would give 2.01 and
    // disagree with the printed rows.
    Decimal sum;
    for (const Decimal& d : Records(sql, params, [](const RowReader& r) {
             return r.number(QStringLiteral("金额")).rounded(Num::Decimal::kMoney);
         }))
        sum += d;
    return sum;
}

StoreOutcome check(const QString& table, const QStringList& cols, const QVariantList& vals) {
    return lengths(table, cols, vals, cols);
}

namespace {

// The value a row to write holds under its column.
QVariant valueUnder(const QStringList& cols, const QVariantList& vals, const QString& column) {
    // A column that is not in the list gives index -1, for which value() returns an invalid
    // QVariant. It then reads as an empty text or 0, which is how the writers notice a missing
    // key.
    return vals.value(cols.indexOf(column));
}

// The contract that a transaction names must exist and be open.
StoreOutcome openContract(const QString& no) {
    const std::optional<Contract> c = contract(no);
    if (!c) return StoreOutcome::refuse(kNoContract);
    if (!c->open) return StoreOutcome::refuse(kSettled);
    return StoreOutcome::success();
}

// Whoever uses this binds the contract number first and the serial second.
QString rowKey() {
    return QStringLiteral("合同编号 = ? AND 机器编号 = ?");
}

} // namespace

const QList<DocField>& changeColumns() {
    using F = DocField;
    static const QList<DocField> c{
        F::number(QStringLiteral("机器编号")), F::text(QStringLiteral("变更内容")),
        F::number(QStringLiteral("数量")),     F::text(QStringLiteral("单位")),
        F::number(QStringLiteral("单价")),     F::money(QStringLiteral("金额")),
        F::text(QStringLiteral("项目经理")),   F::text(QStringLiteral("登记日期"))};
    return c;
}
// 项目名称, 计量单位 and 成本单价 come from the item table, so a claims print has to add them, by a join or by
// addClaimItemColumns().
const QList<DocField>& claimColumns() {
    using F = DocField;
    static const QList<DocField> c{
        F::number(QStringLiteral("机器编号")), F::text(QStringLiteral("项目名称")),
        F::text(QStringLiteral("计量单位")),   F::number(QStringLiteral("成本单价")),
        F::number(QStringLiteral("数量")),     F::money(QStringLiteral("金额")),
        F::text(QStringLiteral("项目经理")),   F::text(QStringLiteral("登记日期"))};
    return c;
}
const QList<DocField>& rewardColumns() {
    using F = DocField;
    static const QList<DocField> c{F::number(QStringLiteral("机器编号")), F::text(QStringLiteral("奖励原因")),
                                   F::money(QStringLiteral("金额")),      F::text(QStringLiteral("项目经理")),
                                   F::text(QStringLiteral("登记日期")),   F::text(QStringLiteral("备注"))};
    return c;
}
const QList<DocField>& paymentColumns() {
    using F = DocField;
    static const QList<DocField> c{F::number(QStringLiteral("机器编号")), F::text(QStringLiteral("姓名")),
                                   F::text(QStringLiteral("付款方式")),   F::money(QStringLiteral("金额")),
                                   F::text(QStringLiteral("票据编号")),   F::text(QStringLiteral("发生日期")),
                                   F::text(QStringLiteral("备注"))};
    return c;
}
// A settlement's figures, each kept to the cent.
const QList<DocField>& settlementColumns() {
    namespace C = Col::ContractSettlement;
    using F = DocField;
    static const QList<DocField> c{F::money(C::amount),    F::money(C::retention), F::money(C::increases),
                                   F::money(C::decreases), F::money(C::claims),    F::money(C::rewards),
                                   F::money(C::payments),  F::money(C::settled)};
    return c;
}

// Any table not named here falls through to the settlement columns, so a new transaction table
// needs its own branch.
const QList<DocField>& shownOf(const QString& table) {
    return table == kVariations ? changeColumns()
           : table == kClaims   ? claimColumns()
           : table == kRewards  ? rewardColumns()
           : table == kPayments ? paymentColumns()
                                : settlementColumns();
}

// The saved row copied into the user's scratch table, for its voucher.
StoreOutcome copyToScratch(const QString& table, const QString& where, const QVariantList& key) {
    QString err;
    return CopyIntoFindTable(table, where, key, FindTable(), &err) ? StoreOutcome::success()
                                                                   : StoreOutcome::fail(err);
}

// The columns must begin with 合同编号 and 机器编号, since an update sets only what follows them. Success
// of an insert or update carries the voucher to print; a delete carries none.
StoreOutcome writeRow(const RowWrite& w, Op op) {
    const QString contractNo = valueUnder(w.cols, w.vals, QStringLiteral("合同编号")).toString();
    const int serial = valueUnder(w.cols, w.vals, QStringLiteral("机器编号")).toInt();
    if (contractNo.isEmpty()) return StoreOutcome::refuse(QStringLiteral("合同编号不能为空！"));
    // A saved row is copied for its voucher; a deleted one has none.
    std::optional<PrintTable> voucher;
    if (op != Delete) {
        // Lengths and the print copy are settled before the transaction begins, so a row refused
        // here never opens one.
        if (StoreOutcome r = check(w.table, w.cols, w.vals); !r) return r;
        QString err;
        voucher = StoreRows::startPrintCopy(w.table, shownOf(w.table), &err);
        if (!voucher) return StoreOutcome::fail(err);
    }
    return inTransaction([&](Transaction& tx) {
        // Checked inside the transaction, ahead of every kind of write: a settled contract takes
        // no new rows and keeps the ones it has. An early return from here on leaves the work
        // uncommitted.
        if (StoreOutcome r = openContract(contractNo); !r) return r;
        if (op == Insert) {
            QString err;
            // A failed save of the row, with the reason under the save's own message.
            if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(w.table, rowKey()),
                             {contractNo, serial}))
                return StoreOutcome::fail(QStringLiteral("该流水号已经存在，请检查！"));
            if (!StoreRows::insert(w.table, w.cols, w.vals, &err)) return StoreOutcome::fail(err);
        } else if (op == Update) {
            QStringList sets;
            QVariantList vals;
            // Starts after the two key columns and passes over the fixed ones. Columns 合同编号, 机器编号,
            // 数量, 金额 with 金额 fixed give SET 数量 = ?.
            for (int i = 2; i < w.cols.size(); ++i) {
                if (w.fixed.contains(w.cols[i])) continue;
                sets << w.cols[i] + QStringLiteral(" = ?");
                vals << w.vals[i];
            }
            // The key values go last because WHERE follows SET in the statement.
            vals << contractNo << serial;
            if (StoreOutcome r =
                    exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(w.table, sets.join(", "), rowKey()),
                         vals);
                !r)
                return r;
            // An UPDATE that matches no row is not an SQL error; only the count of changed rows
            // shows it.
            if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
        } else {
            if (StoreOutcome r = exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(w.table, rowKey()),
                                      {contractNo, serial});
                !r)
                return r;
            if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
        }
        // Runs after the row is written, so it can see the new state, and before the commit, so
        // its failure keeps the row from being committed too. It runs for deletes as well.
        if (w.extra)
            if (StoreOutcome r = w.extra(op); !r) return r;
        if (op == Delete) return commit(tx);
        QString err;
        // The given values include the fixed columns that the update skipped, so this voucher can
        // differ from the stored row; the other branch copies what is stored.
        if (op == Update && w.voucherAsGiven) {
            if (!StoreRows::insert(FindTable(), w.cols, w.vals, &err)) return StoreOutcome::fail(err);
        } else if (StoreOutcome r = copyToScratch(w.table, rowKey(), {contractNo, serial}); !r) {
            return r;
        }
        // Called once the row is in the scratch table, so it can still amend it; a failure here
        // stops the save as well.
        if (w.completeVoucher && !w.completeVoucher(&err)) return StoreOutcome::fail(err);
        // The voucher is set on this path, as deletes have already returned.
        return commit(tx).withPrint(*voucher);
    });
}

// A register row by its 编号: insert (refused when the number is taken), update or delete.
StoreOutcome writeRegister(const QString& table, const QStringList& cols, const QVariantList& vals,
                           const QStringList& labels, Op op, const QString& taken) {
    const QString no = valueUnder(cols, vals, QStringLiteral("编号")).toString();
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("编号不能为空！"));
    // A delete brings only its key and no labels, so there is nothing to measure.
    if (op != Delete)
        if (StoreOutcome r = lengths(table, cols, vals, labels); !r) return r;
    return inTransaction([&](Transaction& tx) {
        if (op == Insert) {
            // Looking first lets the caller's own message be shown instead of a database error.
            if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE 编号 = ?").arg(table), {no}))
                return StoreOutcome::refuse(taken);
            QString err;
            if (!StoreRows::insert(table, cols, vals, &err)) return StoreOutcome::fail(err);
            return commit(tx);
        }
        if (op == Update) {
            QStringList sets;
            QVariantList v;
            // Index 0 is the key and is not set. Columns 编号 and 名称 give SET 名称 = ? WHERE 编号 = ?,
            // bound as name, then number.
            for (int i = 1; i < cols.size(); ++i) {
                sets << cols[i] + QStringLiteral(" = ?");
                v << vals[i];
            }
            v << no;
            if (StoreOutcome r =
                    exec(QStringLiteral("UPDATE %1 SET %2 WHERE 编号 = ?").arg(table, sets.join(", ")), v);
                !r)
                return r;
        } else if (StoreOutcome r = exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?").arg(table), {no});
                   !r) {
            return r;
        }
        // Reached by updates and deletes only; when no row had the number, the outcome is
        // kMissingRow.
        return commitIfChanged(tx, kMissingRow);
    });
}

// Names need not be unique, so the order settles which number is taken. A missing party and one
// with an empty number both give nullopt, so a caller never stores an empty number.
std::optional<QString> partyNo(const QString& name) {
    const QVariant v =
        Sql::scalar(QStringLiteral("SELECT 编号 FROM 分包商 WHERE 分包商名称 = ? ORDER BY 编号"), {t(name)});
    if (!v.isValid() || Sql::text(v).isEmpty()) return std::nullopt;
    return Sql::text(v);
}

QString siteOf(const QString& contractNo) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT 工程名称 FROM 合同表 WHERE 编号 = ?"), {t(contractNo)}));
}

// Amount and words arrive ready made, so the caller must derive both from the same payment.
// Contract and serial stand first, the order writeRow() relies on.
ColumnValues paymentRow(const Payment& p, const QVariant& amount, const QString& words, const QString& site) {
    namespace C = Col::ContractPayment;
    return {
        {C::contract, t(p.contract)}, {C::serial, p.serial}, {C::name, t(p.name)}, {C::method, t(p.method)},
        {C::amount, amount},          {C::words, words},     {C::bank, t(p.bank)}, {C::account, t(p.account)},
        {C::bill, t(p.bill)},         {C::date, p.date},     {C::note, t(p.note)}, {C::site, t(site)}};
}

QString recordText(const QVariantMap& r, const QString& column) {
    // A column missing from the record reads as an empty text, the same as one left blank.
    return r.value(column).toString();
}
Decimal recordNumber(const QVariantMap& r, const QString& column) {
    return Decimal::parse(recordText(r, column));
}

} // namespace ContractStore::Rows
