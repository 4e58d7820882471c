/*
 * Writes, deletes and reads back the four kinds of row recorded against a contract, and works out
 * how much may still be paid on it. A save turns the struct into column values and hands them to
 * writeRow, which also runs an optional extra step. Payments use that step to check the payable
 * bound and keep their ledger row in line. Rows travel to and from the forms as records by column,
 * and the structs are filled by position, so the field order in the header matters throughout.
 */
#include "core/contracts/ContractStore.h"

#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/contracts/ContractRows.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/DocSpec.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/masterdata/MasterDataStore.h"

namespace ContractStore {

using namespace StoreSteps;
using namespace Rows;
using Num::Decimal;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. 成本单价 is listed because a claim's record also carries its item's cost.
const QList<DocField>& dealFields() {
    using F = DocField;
    static const QList<DocField> fields{F::number(QStringLiteral("数量")), F::number(QStringLiteral("单价")),
                                        F::number(QStringLiteral("成本单价")),
                                        F::money(QStringLiteral("金额"))};
    return fields;
}

namespace {

// Builds the ledger row of a payment, with the amount on the credit side. Its number comes from
// the trimmed contract number and the serial, the same way removeRow forms it, so a later update
// or delete finds this row again.
MoneyLedger::Entry paymentEntry(const Payment& p, double amount, const QString& site) {
    MoneyLedger::Entry e;
    e.date = p.date;
    e.summary = QStringLiteral("分包商%1付款(%2)").arg(t(p.name), t(p.method));
    e.credit = Decimal::of(amount);
    e.method = t(p.method);
    e.no = paymentLedgerNo(t(p.contract), p.serial);
    e.account = t(p.account);
    e.site = site;
    return e;
}

// Takes err by reference on purpose: callers pass the ledger call and its err in one argument
// list, and the text is read only after that call has filled it.
StoreOutcome ledger(bool ok, const QString& err) {
    return ok ? StoreOutcome::success() : StoreOutcome::fail(err);
}

} // namespace

// ---- variations, claims, rewards, payments ---------------------------------------------------

int nextSerial(const QString& table, const QString& contractNo) {
    // A table name cannot be bound as a query value and is pasted into the SQL, so only the four
    // known names get that far; any other table gets 1.
    if (!QStringList{kVariations, kClaims, kRewards, kPayments}.contains(table)) return 1;
    // Numbers run per contract and table: with a highest serial of 4 the next is 5. If the row
    // with the highest serial is deleted, its number is given out again.
    return GetMaxNo(QStringLiteral("SELECT max(机器编号) FROM %1 WHERE 合同编号 = ?").arg(table),
                    {t(contractNo)}) +
           1;
}

StoreOutcome saveVariation(const Variation& v, Op op) {
    namespace C = Col::Variation;
    // The amount passes through money(), while quantity and price are stored as held. Nothing here
    // recomputes the amount from quantity times price.
    const ColumnValues row{{C::contract, t(v.contract)},
                           {C::serial, v.serial},
                           {C::content, t(v.content)},
                           {C::kind, t(v.kind)},
                           {C::quantity, v.quantity.toDouble()},
                           {C::unit, t(v.unit)},
                           {C::price, v.price.toDouble()},
                           {C::amount, money(v.amount)},
                           {C::date, v.date},
                           {C::manager, t(v.manager)},
                           {C::note, t(v.note)},
                           {C::site, t(v.site)}};
    return writeRow({C::table, row.columns, row.values, {C::site}, {}, true}, op);
}

StoreOutcome saveClaim(const Claim& c, Op op) {
    QString itemNo;
    // The table keeps the item's number, not its name, so the name must resolve before a row is
    // written. A delete skips the lookup and leaves itemNo empty, so it works without an item
    // name.
    if (op != Delete) {
        const std::optional<ClaimItem> item = itemByName(c.item);
        if (!item) return StoreOutcome::refuse(kNotInDb);
        itemNo = item->no;
    }
    namespace C = Col::Claim;
    const ColumnValues row{
        {C::contract, t(c.contract)},         {C::serial, c.serial},        {C::item, itemNo},
        {C::quantity, c.quantity.toDouble()}, {C::amount, money(c.amount)}, {C::date, c.date},
        {C::manager, t(c.manager)},           {C::note, t(c.note)},         {C::site, t(c.site)}};
    // addClaimItemColumns goes along because the claim row itself holds only the item's number,
    // and the voucher needs its name, unit and cost.
    return writeRow({C::table, row.columns, row.values, {C::site}, {}, true, addClaimItemColumns}, op);
}

StoreOutcome saveReward(const Reward& r, Op op) {
    namespace C = Col::Reward;
    const ColumnValues row{{C::contract, t(r.contract)}, {C::serial, r.serial}, {C::reason, t(r.reason)},
                           {C::amount, money(r.amount)}, {C::date, r.date},     {C::manager, t(r.manager)},
                           {C::note, t(r.note)},         {C::site, t(r.site)}};
    return writeRow({C::table, row.columns, row.values, {C::site}, {}, true}, op);
}

QString paymentLedgerNo(const QString& contractNo, int serial) {
    return QStringLiteral("GbsFk:%1:%2").arg(contractNo).arg(serial);
}

QString excessMessage(Decimal bound) {
    return QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：%1元").arg(bound.text());
}

StoreOutcome savePayment(const Payment& p, Op op) {
    // Deleting leaves before the bank and bound checks, so contract and serial are all it needs
    // from p.
    if (op == Delete) return removeRow(kPayments, p.contract, p.serial);
    if (const QString m = MoneyLedger::missingBank(p.method, p.bank, p.account); !m.isEmpty())
        return StoreOutcome::refuse(m);
    // This one value goes into the row, the ledger entry and the bound check, so the three cannot
    // differ. The words are made from the amount rounded to money as well. Any site or words the
    // caller put in p are ignored.
    const double amount = money(p.amount);
    const QString site = siteOf(p.contract);
    const QString words = AmountInWords(p.amount.rounded(Decimal::kMoney));
    const MoneyLedger::Entry entry = paymentEntry(p, amount, site);
    // Checked before writeRow so that an entry the ledger cannot hold is refused before anything
    // is written.
    if (const QString m = MoneyLedger::tooLong(entry); !m.isEmpty()) return StoreOutcome::refuse(m);
    namespace C = Col::ContractPayment;
    const ColumnValues row = paymentRow(p, amount, words, site);
    return writeRow({C::table,
                     row.columns,
                     row.values,
                     {C::name, C::site},
                     [&](Op o) {
                         // The bound is read after the row is written: it holds every other payment.
                         const Decimal bound = payable(t(p.contract), p.serial);
                         // Paying exactly the bound is allowed: with 5000.00 payable, 5000.00
                         // passes and 5000.01 is refused. A settled contract has a bound of 0, so
                         // any positive amount is refused.
                         if (Decimal::of(amount) > bound) return StoreOutcome::refuse(excessMessage(bound));
                         QString err;
                         // An update replaces the ledger row: the old one is removed, then the new
                         // one appended under the same number. A payment that has no ledger row
                         // stays without one, and a negative count means the ledger could not be
                         // read. An insert goes straight to the append.
                         if (o == Update) {
                             const int had = MoneyLedger::countFor(entry.no, &err);
                             if (had < 0) return StoreOutcome::fail(err);
                             if (had == 0) return StoreOutcome::success();
                             if (!MoneyLedger::removeFor(entry.no, &err)) return StoreOutcome::fail(err);
                         }
                         return ledger(MoneyLedger::append(entry, &err), err);
                     }},
                    op);
}

StoreOutcome removeRow(const QString& table, const QString& contractNo, int serial) {
    if (!QStringList{kVariations, kClaims, kRewards, kPayments}.contains(table))
        return StoreOutcome::fail(QStringLiteral("未知的表：") + table);
    // The variation's column names serve all four tables, which share 合同编号 and 机器编号 as their key.
    RowWrite w{table, {Col::Variation::contract, Col::Variation::serial}, {t(contractNo), serial}, {}};
    // Of the four tables only payments have a ledger row, so only they get the extra step that
    // removes it along with the payment.
    if (table == kPayments)
        w.extra = [&](Op) {
            QString err;
            return ledger(MoneyLedger::removeFor(paymentLedgerNo(t(contractNo), serial), &err), err);
        };
    return writeRow(w, Delete);
}

Decimal payable(const QString& contractNo, int exceptSerial) {
    const QString no = t(contractNo);
    const std::optional<Contract> c = contract(no);
    // Zero also comes back for a contract that does not exist. Either sign of settlement is
    // enough: the contract's own flag or a row in 合同结算表.
    if (!c || !c->open || RecordExists(QStringLiteral("SELECT 1 FROM 合同结算表 WHERE 合同编号 = ?"), {no}))
        return {};
    const Figures f = figures(no);
    // The total in f.payments covers every payment, so it cannot be used here; this sum leaves out
    // the one being changed. Otherwise raising a payment from 1000 to 1200 would count both
    // amounts against the bound.
    const Decimal paid =
        centSumOf(QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ? AND 机器编号 <> ?"),
                  {no, exceptSerial});
    // The limit is a percentage and is turned into a fraction in the decimal's own units: 80
    // becomes 800000 units, which is 0.80. The cast to qint64 comes before the multiplication so
    // that it is not done in int.
    const Decimal share = c->amount.times(Decimal::fromUnits(qint64(c->limit) * 10000));
    // The percentage applies to the contract amount alone; the rest counts in full. With 100000 at
    // 80 %, retention 5000, other payments 30000, decreases 1000, claims 500, increases 2000 and
    // rewards 300, 45800 is left. The result is not held at zero and may be negative.
    const Decimal left = share - f.retention - paid - f.decreases - f.claims + f.increases + f.rewards;
    return left.rounded(Num::Decimal::kMoney);
}

QList<Variation> variations(const QString& contractNo) {
    namespace C = Col::Variation;
    return Records(QStringLiteral("SELECT * FROM 合同变更表 WHERE 合同编号 = ? ORDER BY 机器编号"),
                   {t(contractNo)}, [](const RowReader& r) {
                       // Filled by position: neighbouring text fields that are swapped still
                       // compile, so keep this order equal to the struct's.
                       return Variation{r.text(C::contract), r.integer(C::serial),  r.text(C::content),
                                        r.text(C::kind),     r.number(C::quantity), r.text(C::unit),
                                        r.number(C::price),  r.number(C::amount),   r.text(C::date),
                                        r.text(C::manager),  r.text(C::note),       r.text(C::site)};
                   });
}

QList<Claim> claims(const QString& contractNo) {
    namespace C = Col::Claim;
    namespace I = Col::ClaimItem;
    // The inner join supplies the item's name, unit and cost, and leaves out a claim whose item
    // number has no match in 项目表. This is why removing an item must be refused while a claim names
    // it.
    return Records(
        QStringLiteral("SELECT s.*, x.项目名称, x.计量单位, x.成本单价 FROM 合同索赔表 s JOIN 项目表 x "
                       "ON x.编号 = s.项目编号 WHERE s.合同编号 = ? ORDER BY s.机器编号"),
        {t(contractNo)}, [](const RowReader& r) {
            return Claim{r.text(C::contract), r.integer(C::serial), r.text(I::name),    r.number(C::quantity),
                         r.number(C::amount), r.text(C::date),      r.text(C::manager), r.text(C::note),
                         r.text(C::site),     r.text(I::unit),      r.number(I::cost)};
        });
}

QList<Reward> rewards(const QString& contractNo) {
    namespace C = Col::Reward;
    return Records(QStringLiteral("SELECT * FROM 合同奖励表 WHERE 合同编号 = ? ORDER BY 机器编号"),
                   {t(contractNo)}, [](const RowReader& r) {
                       return Reward{r.text(C::contract), r.integer(C::serial), r.text(C::reason),
                                     r.number(C::amount), r.text(C::date),      r.text(C::manager),
                                     r.text(C::note),     r.text(C::site)};
                   });
}

QList<Payment> payments(const QString& contractNo) {
    namespace C = Col::ContractPayment;
    return Records(QStringLiteral("SELECT * FROM 合同付款表 WHERE 合同编号 = ? ORDER BY 机器编号"),
                   {t(contractNo)}, [](const RowReader& r) {
                       return Payment{r.text(C::contract), r.integer(C::serial), r.text(C::name),
                                      r.text(C::method),   r.number(C::amount),  r.text(C::bank),
                                      r.text(C::account),  r.text(C::bill),      r.text(C::date),
                                      r.text(C::note),     r.text(C::words),     r.text(C::site)};
                   });
}

QVariantMap recordOf(const Variation& v) {
    namespace C = Col::Variation;
    return {{C::contract, v.contract},
            {C::serial, QString::number(v.serial)},
            {C::content, v.content},
            {C::kind, v.kind},
            {C::quantity, v.quantity.text()},
            {C::unit, v.unit},
            {C::price, v.price.text()},
            {C::amount, v.amount.text()},
            {C::date, v.date},
            {C::manager, v.manager},
            {C::note, v.note},
            {C::site, v.site}};
}

QVariantMap recordOf(const Claim& c) {
    namespace C = Col::Claim;
    namespace I = Col::ClaimItem;
    // The item appears by name under the item table's column, the key claimOf reads; its number is
    // not part of the record.
    return {{C::contract, c.contract},
            {C::serial, QString::number(c.serial)},
            {I::name, c.item},
            {I::unit, c.unit},
            {I::cost, c.cost.text()},
            {C::quantity, c.quantity.text()},
            {C::amount, c.amount.text()},
            {C::date, c.date},
            {C::manager, c.manager},
            {C::note, c.note},
            {C::site, c.site}};
}

QVariantMap recordOf(const Reward& r) {
    namespace C = Col::Reward;
    return {{C::contract, r.contract}, {C::serial, QString::number(r.serial)},
            {C::reason, r.reason},     {C::amount, r.amount.text()},
            {C::date, r.date},         {C::manager, r.manager},
            {C::note, r.note},         {C::site, r.site}};
}

QVariantMap recordOf(const Payment& p) {
    namespace C = Col::ContractPayment;
    return {{C::contract, p.contract},
            {C::serial, QString::number(p.serial)},
            {C::name, p.name},
            {C::method, p.method},
            {C::amount, p.amount.text()},
            {C::words, p.words},
            {C::bank, p.bank},
            {C::account, p.account},
            {C::bill, p.bill},
            {C::date, p.date},
            {C::note, p.note},
            {C::site, p.site}};
}

namespace {
// Reads the serial back from text, the form in which recordOf writes it.
int serialOf(const QVariantMap& r, const QString& column) {
    return int(Num::val(recordText(r, column)));
}
} // namespace

Variation variationOf(const QVariantMap& record) {
    namespace C = Col::Variation;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    auto n = [&record](const QString& column) { return recordNumber(record, column); };
    return {v(C::contract), serialOf(record, C::serial),
            v(C::content),  v(C::kind),
            n(C::quantity), v(C::unit),
            n(C::price),    n(C::amount),
            v(C::date),     v(C::manager),
            v(C::note),     v(C::site)};
}

Claim claimOf(const QVariantMap& record) {
    namespace C = Col::Claim;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    auto n = [&record](const QString& column) { return recordNumber(record, column); };
    // Unit and cost stay empty because they belong to the item; saveClaim does not write them, and
    // claims() reads them through its join.
    return {v(C::contract),
            serialOf(record, C::serial),
            v(Col::ClaimItem::name),
            n(C::quantity),
            n(C::amount),
            v(C::date),
            v(C::manager),
            v(C::note),
            v(C::site),
            {},
            {}};
}

Reward rewardOf(const QVariantMap& record) {
    namespace C = Col::Reward;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    return {v(C::contract), serialOf(record, C::serial),
            v(C::reason),   recordNumber(record, C::amount),
            v(C::date),     v(C::manager),
            v(C::note),     v(C::site)};
}

Payment paymentOf(const QVariantMap& record) {
    namespace C = Col::ContractPayment;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    // Words and site are carried over so that the record survives a round trip, but savePayment
    // makes its own.
    return {v(C::contract),
            serialOf(record, C::serial),
            v(C::name),
            v(C::method),
            recordNumber(record, C::amount),
            v(C::bank),
            v(C::account),
            v(C::bill),
            v(C::date),
            v(C::note),
            v(C::words),
            v(C::site)};
}

} // namespace ContractStore
