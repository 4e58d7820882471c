#pragma once

#include "core/common/Numbers.h"
#include "core/common/ValueKind.h"
#include "core/contracts/ContractStore.h"
#include "core/db/QueryHelpers.h"
#include "core/db/StoreOutcome.h"
#include "core/documents/DocSpec.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// What the contract store's parts share: the tables' names and messages, the writes of a register
// row and of a transaction row, and what the columns of a contract's lists hold.
namespace ContractStore::Rows {

inline const QString kVariations = QStringLiteral("合同变更表");
inline const QString kClaims = QStringLiteral("合同索赔表");
inline const QString kRewards = QStringLiteral("合同奖励表");
inline const QString kPayments = QStringLiteral("合同付款表");
inline const QString kSettlements = QStringLiteral("合同结算表");
inline const QString kCash = QStringLiteral("现金");
inline const QString kIou = QStringLiteral("欠条");

inline const QString kMissingRow = QStringLiteral("没有找到要修改或删除的记录");
inline const QString kNoContract = QStringLiteral("合同编号不存在，请核实！");
inline const QString kSettled = QStringLiteral("该合同已结算，不能再登记或修改！");
inline const QString kNotInDb = QStringLiteral("数据库中不存在信息，请核实！");

inline QString t(const QString& s) {
    return s.trimmed();
}

// Amounts as they are stored: to the cent.
double money(Num::Decimal v);
// The sum as the rows show it: each amount to the cent, then added.
Num::Decimal centSumOf(const QString& sql, const QVariantList& params);
StoreOutcome check(const QString& table, const QStringList& cols, const QVariantList& vals);

// What the columns of a contract's lists hold, declared once: the statement shows each list so,
// and the reports and vouchers over its table print it so (a claim's item from 项目表).
const QList<DocField>& changeColumns();
const QList<DocField>& claimColumns();
const QList<DocField>& rewardColumns();
const QList<DocField>& paymentColumns();
const QList<DocField>& settlementColumns();
// Those of `table`'s rows (a settlement's for any other table).
const QList<DocField>& shownOf(const QString& table);
// The saved row copied into the user's scratch table, for its voucher.
StoreOutcome copyToScratch(const QString& table, const QString& where, const QVariantList& key);

// One row of a transaction table: inserted, updated (every column but the key and those
// `fixed`) or deleted, with `extra` run inside the same transaction.
struct RowWrite {
    QString table;
    QStringList cols; // 合同编号 and 机器编号 first
    QVariantList vals;
    QStringList fixed; // not rewritten by an update
    std::function<StoreOutcome(Op)> extra = {};
    // The voucher of an update shows the values saved from the tab, those not rewritten too.
    bool voucherAsGiven = false;
    // Completes the voucher's copy of the row (a claim's item from 项目表); false with the reason.
    std::function<bool(QString*)> completeVoucher = {};
};
StoreOutcome writeRow(const RowWrite& w, Op op);

// A register row by its 编号: insert (refused when the number is taken), update or delete.
StoreOutcome writeRegister(const QString& table, const QStringList& cols, const QVariantList& vals,
                           const QStringList& labels, Op op, const QString& taken);

// The 编号 of the party of that name.
std::optional<QString> partyNo(const QString& name);
// The contract's 工程名称.
QString siteOf(const QString& contractNo);
// A payment's row as its table keeps it, and as its voucher shows it.
ColumnValues paymentRow(const Payment& p, const QVariant& amount, const QString& words, const QString& site);

// A record's value under its column, as text and as its leading number.
QString recordText(const QVariantMap& r, const QString& column);
Num::Decimal recordNumber(const QVariantMap& r, const QString& column);

} // namespace ContractStore::Rows
