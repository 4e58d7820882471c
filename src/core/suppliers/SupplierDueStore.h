#pragma once

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"
#include "core/documents/DocSpec.h"

#include <QList>
#include <QString>

// What a supplier is still owed at a site, and the settlement that pays it. The unpaid rows of
// the supplier at the site are summed by its category flags: bulk and sundry deliveries (rows
// saved without an amount priced from its price list), asset purchases, machine rental, rented
// materials (their rent since the last settlement, up to today) and transport trips.
//
//   const SupplierDue::Due d = SupplierDue::unpaidTotal(name, site);
//   if (!d.ok) Prompt::information(d.message);
namespace SupplierDue {

struct Due {
    bool ok = false;
    QString message; // why no total could be made (no such supplier, a delivery without a price)
    Num::Decimal bulk, sundry, assets, rental, transport;
    Num::Decimal total; // to three decimals
};

// UnpaidTotal: refused while an unpaid delivery at the site cannot be priced.
Due unpaidTotal(const QString& supplier, const QString& site);
// Σ支取金额 of the supplier's payments at the site not yet settled ("应付" and "预付").
Num::Decimal unsettledPaid(const QString& supplier, const QString& site, int exceptPayment = 0);

struct Payable {
    bool ok = false;     // a total could be made
    QString message;     // its refusal, or "该供应商付款完毕，不能额外付款！"
    Num::Decimal amount; // 付款限额 % of the total less the unsettled payments
};
// SupplierPayable, the payment `exceptPayment` left out of the payments.
Payable payable(const QString& supplier, const QString& site, int exceptPayment = 0);

struct Settlement {
    QString kind; // 类别, as chosen
    QString supplier, site, method, bank, account, note;
    QString date; // 结算日期 "yyyy-MM-dd"
};
struct Settled {
    StoreOutcome outcome;
    QString no;
    Num::Decimal unpaid, paid, amount;
};
// SettleSupplier in one transaction: the amounts computed from the database, every unpaid row
// of the supplier at the site marked paid with the method, bank and account, its payments and
// rentals marked settled, the settlement row and its ledger row written, a copy of the row
// left in the scratch table for the settlement sheet (the outcome's print).
Settled settle(const Settlement& s);

// The detail prints behind the settlement's first two amounts, into the scratch table: every
// unpaid row the total counts (供应商名称, 编号, 日期, 品名, 规格, 单位, 单价, 数量, 金额; rows saved
// without an amount priced, rented materials with their rent), and the unsettled payments; each
// with what its columns hold, nullopt with the reason on a failure.
std::optional<PrintTable> fillUnpaidDetail(const QString& supplier, const QString& site, QString* error);
std::optional<PrintTable> fillPaymentDetail(const QString& supplier, const QString& site, QString* error);
// The columns of the unpaid detail, in its order: each delivery's price and quantity as it holds
// them, its amount money.
const QList<DocField>& unpaidFields();

// A settlement as it was stored.
struct StoredSettlement {
    QString no, site, supplier;
    Num::Decimal unpaid, paid, amount;
    QString method, bank, account, note;
    QString date; // 结算日期 as stored
};
// The stored settlements by 结算日期 and 编号 under the conditions given (a blank one sets none;
// dates inclusive). *ok false when the query cannot run (a bound that is no date).
QList<StoredSettlement> settlements(const QString& site, const QString& supplier, const QString& from,
                                    const QString& to, bool* ok);
// The settlement sheet of a stored settlement, into the scratch table: the row as saved.
std::optional<PrintTable> writeSheet(const QString& no, QString* error);
// The columns of 供应商结算表 a settlement writes, in its order: what is owed, what was paid
// before and what the settlement pays are money. Its sheet and report read the same.
const QList<DocField>& settlementFields();

inline const QString kPaidUp = QStringLiteral("该供应商付款完毕，不能额外付款！");
inline const QString kNoSite = QStringLiteral("请选择工地名称！");

} // namespace SupplierDue
