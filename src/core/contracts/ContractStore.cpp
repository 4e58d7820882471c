/*
 * Keeps the contract data: parties, claim items, contracts, their variations, claims, rewards and
 * payments, and the settlement that closes a contract. Saves pass through writeRegister() for the
 * numbered registers or writeRow() for the lists keyed by contract and serial; the settlement runs
 * its own transaction. A contract must exist before its lists can be written, and once it is
 * settled they stay locked until the settlement is deleted. Payments and settlements also write
 * the money ledger inside the same transaction. Vouchers, reports and detail lists are put into
 * the user's scratch table, and their column kinds are declared for printing.
 */
#include "core/contracts/ContractStore.h"

#include "core/app/AppPaths.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/common/WordDocument.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace ContractStore {

using namespace StoreSteps;
using Num::Decimal;

// Built on the first call and kept for the life of the program, so the reference handed out stays
// valid. Quantity and the two prices are plain numbers; only 金额 is money.
const QList<DocField>& dealFields() {
    using F = DocField;
    static const QList<DocField> fields{F::number(QStringLiteral("数量")), F::number(QStringLiteral("单价")),
                                        F::number(QStringLiteral("成本单价")),
                                        F::money(QStringLiteral("金额"))};
    return fields;
}

namespace {

// These names go into SQL text and are also compared, so they must match the schema exactly.
// removeContract(), nextSerial() and removeRow() use them as their lists of known tables.
const QString kVariations = QStringLiteral("合同变更表");
const QString kClaims = QStringLiteral("合同索赔表");
const QString kRewards = QStringLiteral("合同奖励表");
const QString kPayments = QStringLiteral("合同付款表");
const QString kSettlements = QStringLiteral("合同结算表");
const QString kCash = QStringLiteral("现金");
const QString kIou = QStringLiteral("欠条");

const QString kMissingRow = QStringLiteral("没有找到要修改或删除的记录");
const QString kNoContract = QStringLiteral("合同编号不存在，请核实！");
const QString kSettled = QStringLiteral("该合同已结算，不能再登记或修改！");
const QString kNotInDb = QStringLiteral("数据库中不存在信息，请核实！");

QString t(const QString& s) {
    return s.trimmed();
}

// Amounts as they are stored: to the cent.
double money(Decimal v) {
    return v.rounded(Decimal::kMoney).toDouble();
}

// The sum as the rows show it: each amount to the cent, then added.
Decimal centSumOf(const QString& sql, const QVariantList& params) {
    // Rounding each row first matters: two rows of 1.004 give 1.00 + 1.00 = 2.00, while rounding
    // their total of 2.008 would give 2.01 and disagree with the rows printed above it. The query
    // must return a column named 金额; with no rows the sum stays at its default.
    Decimal sum;
    for (const Decimal& d : Records(sql, params, [](const RowReader& r) {
             return r.number(QStringLiteral("金额")).rounded(Num::Decimal::kMoney);
         }))
        sum += d;
    return sum;
}

// The value a row to write holds under its column.
QVariant valueUnder(const QStringList& cols, const QVariantList& vals, const QString& column) {
    // A column that is not in the list gives index -1, for which QList::value returns an invalid
    // QVariant. Its text is then empty, and writeRow() and writeRegister() refuse an empty number.
    return vals.value(cols.indexOf(column));
}

StoreOutcome check(const QString& table, const QStringList& cols, const QVariantList& vals) {
    // The column names serve as the labels too; writeRegister() is given labels of its own.
    return lengths(table, cols, vals, cols);
}

// The contract that a transaction names must exist and be open.
StoreOutcome openContract(const QString& no) {
    // Applies to inserts, updates and deletions alike, so on a settled contract no row of the four
    // lists can be changed or removed before the settlement itself is deleted.
    const std::optional<Contract> c = contract(no);
    if (!c) return StoreOutcome::refuse(kNoContract);
    if (!c->open) return StoreOutcome::refuse(kSettled);
    return StoreOutcome::success();
}

// What the columns of a contract's lists hold, declared once: the statement shows each list so,
// and the reports and vouchers over its table print it so (a claim's item from 项目表).
struct Shown {
    QString column;
    ColumnKind kind;
};
const QList<Shown>& changeColumns() {
    using K = ColumnKind;
    // The order counts: statement() writes the cells in this order under its own heads, while
    // printedKindsOf() looks the kinds up by name. A column added here must also be selected by
    // the queries in statement().
    static const QList<Shown> c{
        {QStringLiteral("机器编号"), K::Number}, {QStringLiteral("变更内容"), K::Text},
        {QStringLiteral("数量"), K::Number},     {QStringLiteral("单位"), K::Text},
        {QStringLiteral("单价"), K::Number},     {QStringLiteral("金额"), K::Money},
        {QStringLiteral("项目经理"), K::Text},   {QStringLiteral("登记日期"), K::Text}};
    return c;
}
const QList<Shown>& claimColumns() {
    using K = ColumnKind;
    // 项目名称, 计量单位 and 成本单价 are not written by saveClaim(); they come from 项目表 through a join, or
    // through addClaimItemColumns() for the report.
    static const QList<Shown> c{
        {QStringLiteral("机器编号"), K::Number}, {QStringLiteral("项目名称"), K::Text},
        {QStringLiteral("计量单位"), K::Text},   {QStringLiteral("成本单价"), K::Number},
        {QStringLiteral("数量"), K::Number},     {QStringLiteral("金额"), K::Money},
        {QStringLiteral("项目经理"), K::Text},   {QStringLiteral("登记日期"), K::Text}};
    return c;
}
const QList<Shown>& rewardColumns() {
    using K = ColumnKind;
    // Six columns for eight heads; statement() fills up the last two cells with empty text.
    static const QList<Shown> c{
        {QStringLiteral("机器编号"), K::Number}, {QStringLiteral("奖励原因"), K::Text},
        {QStringLiteral("金额"), K::Money},      {QStringLiteral("项目经理"), K::Text},
        {QStringLiteral("登记日期"), K::Text},   {QStringLiteral("备注"), K::Text}};
    return c;
}
const QList<Shown>& paymentColumns() {
    using K = ColumnKind;
    // 备注 stands twice so that the note fills the last two of the eight cells. In printedKindsOf()
    // the second entry lands on the same key with the same kind.
    static const QList<Shown> c{
        {QStringLiteral("机器编号"), K::Number}, {QStringLiteral("姓名"), K::Text},
        {QStringLiteral("付款方式"), K::Text},   {QStringLiteral("金额"), K::Money},
        {QStringLiteral("票据编号"), K::Text},   {QStringLiteral("发生日期"), K::Text},
        {QStringLiteral("备注"), K::Text},       {QStringLiteral("备注"), K::Text}};
    return c;
}
// A settlement's figures, each kept to the cent.
const QList<Shown>& settlementColumns() {
    namespace C = Col::ContractSettlement;
    using K = ColumnKind;
    // Serves the printed settlement and the report over its table, not statement(), which has no
    // section that lists settlements.
    static const QList<Shown> c{{C::amount, K::Money},    {C::retention, K::Money}, {C::increases, K::Money},
                                {C::decreases, K::Money}, {C::claims, K::Money},    {C::rewards, K::Money},
                                {C::payments, K::Money},  {C::settled, K::Money}};
    return c;
}

// Declares what the rows of `table` just made in the user's scratch table hold, for their print.
void declarePrinted(const QString& table) {
    // Call this once the scratch table has been made and has its final columns; fillReport() does
    // so after the claim item columns are in.
    DeclareScratchKinds(FindTable(), printedKindsOf(table));
}

// The saved row copied into the user's scratch table, for its voucher.
StoreOutcome copyToScratch(const QString& table, const QString& where, const QVariantList& key) {
    // SELECT * copies by position, so the scratch table must have the columns of `table` in the
    // same order. `table` and `where` are put into the text and only the key values are bound;
    // `where` therefore has to be written in code, with one ? for each value in `key`.
    return exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3")
                    .arg(QuotedTableName(FindTable()), table, where),
                key);
}

QString rowKey() {
    // Two placeholders, contract first and serial second. Callers bind their values in that order,
    // after the values of a SET list if there is one.
    return QStringLiteral("合同编号 = ? AND 机器编号 = ?");
}

// One row of a transaction table: inserted, updated (every column but the key and those
// `fixed`) or deleted, with `extra` run inside the same transaction.
struct RowWrite {
    QString table;
    QStringList cols; // 合同编号 and 机器编号 first
    QVariantList vals;
    QStringList fixed; // not rewritten by an update
    // Runs after the row is written and before the voucher copy and the commit, so it sees the new
    // state of the table, and a failure from it stops the save.
    std::function<StoreOutcome(Op)> extra = {};
    // The voucher of an update shows the values saved from the tab, those not rewritten too.
    bool voucherAsGiven = false;
};

StoreOutcome writeRow(const RowWrite& w, Op op) {
    // The key is looked up by column name here, yet the update below also counts on it filling the
    // first two places.
    const QString contractNo = valueUnder(w.cols, w.vals, QStringLiteral("合同编号")).toString();
    const int serial = valueUnder(w.cols, w.vals, QStringLiteral("机器编号")).toInt();
    if (contractNo.isEmpty()) return StoreOutcome::refuse(QStringLiteral("合同编号不能为空！"));
    // Lengths matter only for values about to be stored, so a deletion skips the check;
    // removeRow() passes just the two key columns.
    if (op != Delete)
        if (StoreOutcome r = check(w.table, w.cols, w.vals); !r) return r;
    // The scratch table is prepared before the transaction begins; the row goes into it later,
    // once the write and `extra` have succeeded.
    CreateFindTable(w.table);
    declarePrinted(w.table);
    return inTransaction([&](Transaction& tx) {
        // Read inside the transaction, so the open state that is checked belongs to the same unit
        // of work as the write.
        if (StoreOutcome r = openContract(contractNo); !r) return r;
        // A serial from nextSerial() is not reserved, so another row may have taken it by now; the
        // lookup turns that case into a clear message.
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
            // Starts at 2 to leave the key columns alone. With the columns 合同编号, 机器编号, 金额 and 备注,
            // and 备注 listed as fixed, only 金额 = ? is set.
            for (int i = 2; i < w.cols.size(); ++i) {
                if (w.fixed.contains(w.cols[i])) continue;
                sets << w.cols[i] + QStringLiteral(" = ?");
                vals << w.vals[i];
            }
            // The key values go last because the placeholders of the WHERE part follow those of
            // the SET list.
            vals << contractNo << serial;
            if (StoreOutcome r =
                    exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(w.table, sets.join(", "), rowKey()),
                         vals);
                !r)
                return r;
            // Read directly after the statement it counts for, before another one can change the
            // number. No row hit means that this contract has no row with this serial.
            if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
        } else {
            if (StoreOutcome r = exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(w.table, rowKey()),
                                      {contractNo, serial});
                !r)
                return r;
            if (Sql::changes() == 0) return StoreOutcome::fail(kMissingRow);
        }
        if (w.extra)
            if (StoreOutcome r = w.extra(op); !r) return r;
        // Fixed columns keep their stored values in the table, so copying the row back would print
        // those. With voucherAsGiven an update prints the values passed in instead; inserts and
        // other updates copy the saved row, and a deletion adds nothing.
        if (op == Update && w.voucherAsGiven) {
            QString err;
            if (!StoreRows::insert(FindTable(), w.cols, w.vals, &err)) return StoreOutcome::fail(err);
        } else if (op != Delete) {
            if (StoreOutcome r = copyToScratch(w.table, rowKey(), {contractNo, serial}); !r) return r;
        }
        return commit(tx);
    });
}

// A register row by its 编号: insert (refused when the number is taken), update or delete.
StoreOutcome writeRegister(const QString& table, const QStringList& cols, const QVariantList& vals,
                           const QStringList& labels, Op op, const QString& taken) {
    // 编号 must be the first column: it is found by name here, but the update below skips position 0
    // as the key. Being outside the SET list, it cannot be changed, so a record keeps its number
    // for life.
    const QString no = valueUnder(cols, vals, QStringLiteral("编号")).toString();
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("编号不能为空！"));
    // `labels` runs parallel to `cols` and is not read for a deletion, which is why the remove
    // functions can pass an empty list.
    if (op != Delete)
        if (StoreOutcome r = lengths(table, cols, vals, labels); !r) return r;
    return inTransaction([&](Transaction& tx) {
        if (op == Insert) {
            // `taken` is the caller's wording for a number already in use; only an insert reads
            // it, so deletions pass it empty.
            if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE 编号 = ?").arg(table), {no}))
                return StoreOutcome::refuse(taken);
            QString err;
            if (!StoreRows::insert(table, cols, vals, &err)) return StoreOutcome::fail(err);
            return commit(tx);
        }
        if (op == Update) {
            QStringList sets;
            QVariantList v;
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
        // Updates and deletions both end here; kMissingRow is the message for a number that
        // matches no row.
        return commitIfChanged(tx, kMissingRow);
    });
}

// saveParty() checks only the number for duplicates, so equal names are provided for: the ordering
// makes the first number win each time. With 003 and 007 under one name the result is 003. No
// match, or an empty number, gives nullopt.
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

// `amount` is already at the cent, so the ledger gets the same value as the payment table. The
// entry's number is built from contract and serial, which lets an update or a deletion find it
// again.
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

// `err` is taken by reference on purpose of order: callers fill it in the first argument of the
// same call, and a copy could be made before that text exists.
StoreOutcome ledger(bool ok, const QString& err) {
    return ok ? StoreOutcome::success() : StoreOutcome::fail(err);
}

} // namespace

// ---- parties ----------------------------------------------------------------------------------

namespace {

Party partyOf(const RowReader& r) {
    namespace C = Col::Party;
    // The braces fill Party by position, and nearly all its fields are text, so a swapped pair
    // would compile and go unnoticed.
    return Party{r.text(C::no),
                 r.text(C::name),
                 r.text(C::phone),
                 r.text(C::address),
                 int(Num::val(r.shown(C::limit))),
                 r.text(C::bank),
                 r.text(C::account),
                 r.text(C::note),
                 r.text(C::legal),
                 r.text(C::title),
                 r.text(C::post)};
}

// A column missing from the map yields an empty string, so a record may leave out columns it has
// no value for.
QString recordText(const QVariantMap& r, const QString& column) {
    return r.value(column).toString();
}
Decimal recordNumber(const QVariantMap& r, const QString& column) {
    return Decimal::parse(recordText(r, column));
}

} // namespace

QList<Party> parties() {
    return Records(QStringLiteral("SELECT * FROM 分包商 ORDER BY 编号"), {}, partyOf);
}

std::optional<Party> party(const QString& no) {
    const QList<Party> r = Records(QStringLiteral("SELECT * FROM 分包商 WHERE 编号 = ?"), {t(no)}, partyOf);
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

QVariantMap recordOf(const Party& p) {
    namespace C = Col::Party;
    // An unknown limit becomes empty text here, and saveParty() reads empty text back as unknown
    // on an update, so a record can make the round trip without turning "not loaded" into 0.
    return {{C::no, p.no},
            {C::name, p.name},
            {C::phone, p.phone},
            {C::address, p.address},
            {C::bank, p.bank},
            {C::account, p.account},
            {C::note, p.note},
            {C::legal, p.legal},
            {C::title, p.title},
            {C::post, p.post},
            {C::limit, p.limit ? QString::number(*p.limit) : QString()}};
}

StoreOutcome saveParty(const Party& p, Op op) {
    namespace C = Col::Party;
    // 编号 has to stay first, as writeRegister() takes position 0 for the key.
    ColumnValues row{{C::no, t(p.no)},           {C::name, t(p.name)},   {C::phone, t(p.phone)},
                     {C::address, t(p.address)}, {C::bank, t(p.bank)},   {C::account, t(p.account)},
                     {C::note, t(p.note)},       {C::legal, t(p.legal)}, {C::title, t(p.title)},
                     {C::post, t(p.post)}};
    // A limit that was never loaded is not written over the stored one.
    if (p.limit || op == Insert) row.add(C::limit, p.limit.value_or(0));
    // The labels start out as the column names. Index 1 is the name column, so a change of order
    // above has to be followed here.
    QStringList labels = row.columns;
    labels[1] = QStringLiteral("合同主体名称");
    return writeRegister(C::table, row.columns, row.values, labels, op,
                         QStringLiteral("该编号已经存在，请检查！"));
}

StoreOutcome saveParty(const QVariantMap& record, Op op) {
    namespace C = Col::Party;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    Party p{v(C::no),      v(C::name), v(C::phone), v(C::address), std::nullopt, v(C::bank),
            v(C::account), v(C::note), v(C::legal), v(C::title),   v(C::post)};
    // On an insert an empty limit is converted all the same, so the new row gets a number; on an
    // update it stays unset and the column is left alone.
    if (!v(C::limit).trimmed().isEmpty() || op == Insert) p.limit = int(Num::val(v(C::limit)));
    return saveParty(p, op);
}

std::optional<QStringList> contractorNames() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 承包商名称 FROM 承包商"));
}

std::optional<QStringList> partyNames() {
    return ColumnTexts(QStringLiteral("SELECT 分包商名称 FROM 分包商 ORDER BY 编号"));
}

// A party can stand on either side of a contract, so both columns are searched. Only 编号 is passed
// on, which is enough for a deletion.
StoreOutcome removeParty(const QString& no) {
    if (RecordExists(QStringLiteral("SELECT 1 FROM 合同表 WHERE 甲方编号 = ? OR 乙方编号 = ?"),
                     {t(no), t(no)}))
        return StoreOutcome::refuse(QStringLiteral("该合同主体在合同表中还有合同，不能删除！"));
    return writeRegister(QStringLiteral("分包商"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

// ---- claim items ------------------------------------------------------------------------------

namespace {
ClaimItem itemOf(const RowReader& r) {
    namespace C = Col::ClaimItem;
    return ClaimItem{r.text(C::no), r.text(C::name), r.text(C::unit), r.number(C::cost)};
}
} // namespace

QList<ClaimItem> items() {
    return Records(QStringLiteral("SELECT * FROM 项目表 ORDER BY 编号"), {}, itemOf);
}

QVariantMap recordOf(const ClaimItem& item) {
    namespace C = Col::ClaimItem;
    return {{C::no, item.no}, {C::name, item.name}, {C::unit, item.unit}, {C::cost, item.cost.text()}};
}

QStringList itemNames() {
    QStringList out;
    for (const ClaimItem& i : items())
        out << i.name;
    return out;
}

// Claims name their item by text, so equal names need one answer: the first by number. saveClaim()
// stores the number found here.
std::optional<ClaimItem> itemByName(const QString& name) {
    const QList<ClaimItem> r = Records(
        QStringLiteral("SELECT * FROM 项目表 WHERE 项目名称 = ? ORDER BY 编号 LIMIT 1"), {t(name)}, itemOf);
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

StoreOutcome saveItem(const ClaimItem& item, Op op) {
    namespace C = Col::ClaimItem;
    // The cost keeps its own decimals; unlike the amounts it does not go through money().
    const ColumnValues row{{C::no, t(item.no)},
                           {C::name, t(item.name)},
                           {C::unit, t(item.unit)},
                           {C::cost, item.cost.toDouble()}};
    return writeRegister(C::table, row.columns, row.values,
                         {QStringLiteral("项目编号"), QStringLiteral("索赔项目"), QStringLiteral("计量单位"),
                          QStringLiteral("成本单价")},
                         op, QStringLiteral("该编号已经存在，请检查！"));
}

StoreOutcome saveItem(const QVariantMap& record, Op op) {
    namespace C = Col::ClaimItem;
    return saveItem({recordText(record, C::no), recordText(record, C::name), recordText(record, C::unit),
                     recordNumber(record, C::cost)},
                    op);
}

// Refusing while claims refer to the item keeps the joins whole: claims() and statement() use an
// inner join on 项目表, which would drop a claim without its item.
StoreOutcome removeItem(const QString& no) {
    if (RecordExists(QStringLiteral("SELECT 1 FROM 合同索赔表 WHERE 项目编号 = ?"), {t(no)}))
        return StoreOutcome::refuse(QStringLiteral("该索赔项目在合同索赔表中还有索赔，不能删除！"));
    return writeRegister(QStringLiteral("项目表"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

// ---- contracts --------------------------------------------------------------------------------

bool isUsableNo(const QString& no) {
    // The number also names the contract's document, so it must work as a file name. Blanks around
    // it are refused as well: lookups trim their argument, and a number stored with blanks would
    // not be found by them.
    return WordDocument::isSafeName(no) && no == no.trimmed();
}

namespace {
// The parties' names a contract's row is read with.
const QString kPartyAName = QStringLiteral("甲方名称");
const QString kPartyBName = QStringLiteral("乙方名称");
} // namespace

// The left joins keep the contract even when a party's row is gone. partyA and partyB hold names
// here, although the table stores numbers; saveContract() turns the names back into numbers.
std::optional<Contract> contract(const QString& no) {
    namespace C = Col::Contract;
    const QList<Contract> r =
        Records(QStringLiteral("SELECT c.*, a.分包商名称 AS 甲方名称, b.分包商名称 AS 乙方名称 FROM 合同表 c "
                               "LEFT JOIN 分包商 a ON a.编号 = c.甲方编号 "
                               "LEFT JOIN 分包商 b ON b.编号 = c.乙方编号 WHERE c.编号 = ?"),
                {t(no)}, [](const RowReader& r) {
                    Contract c;
                    c.no = r.text(C::no);
                    c.name = r.text(C::name);
                    c.site = r.text(C::site);
                    c.partyA = r.text(kPartyAName);
                    c.partyB = r.text(kPartyBName);
                    c.trade = r.text(C::trade);
                    c.scope = r.text(C::scope);
                    c.address = r.text(C::address);
                    c.quantity = r.number(C::quantity);
                    c.price = r.number(C::price);
                    c.amount = r.number(C::amount);
                    c.start = r.day(C::start);
                    c.end = r.day(C::end);
                    c.signedOn = r.day(C::signedOn);
                    c.note = r.text(C::note);
                    c.retention = r.number(C::retention);
                    c.limit = r.integer(C::limit);
                    c.open = r.flag(C::open);
                    return c;
                });
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// Each filter that is not blank adds its condition and its parameter together, which keeps
// placeholders and values in step. With all of them blank every contract is listed; with a site
// and a party the two conditions are joined by AND.
QList<ContractListing> contractList(const QString& noPart, const QString& site, const QString& partyB) {
    QStringList where;
    QVariantList params;
    if (!t(noPart).isEmpty()) {
        where << QStringLiteral("编号 LIKE ? ESCAPE '\\'");
        // The condition names the backslash as its escape character, so likeContains() has to use
        // the same one.
        params << Sql::likeContains(t(noPart));
    }
    if (!t(site).isEmpty()) {
        where << QStringLiteral("工程名称 = ?");
        params << t(site);
    }
    // Matches by name through IN, so the contracts of all parties sharing that name are found,
    // whereas partyNo() settles on one.
    if (!t(partyB).isEmpty()) {
        where << QStringLiteral("乙方编号 IN (SELECT 编号 FROM 分包商 WHERE 分包商名称 = ?)");
        params << t(partyB);
    }
    return Records(QStringLiteral("SELECT 编号, 工程名称 FROM 合同表%1 ORDER BY 编号, 工程名称")
                       .arg(where.isEmpty()
                                ? QString()
                                : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                   params, [](const RowReader& r) {
                       return ContractListing{r.text(Col::Contract::no), r.text(Col::Contract::site)};
                   });
}

// A missing result becomes an empty list here. contractNumbers() hands the optional on, so follow
// that form where the caller must tell the two apart.
QStringList contractsOfSite(const QString& site) {
    return ColumnTexts(QStringLiteral("SELECT 编号 FROM 合同表 WHERE 工程名称 = ? ORDER BY 编号"), {t(site)})
        .value_or(QStringList());
}

std::optional<QStringList> contractNumbers() {
    return ColumnTexts(QStringLiteral("SELECT 编号 FROM 合同表 ORDER BY 编号"));
}

QString partyBName(const QString& contractNo) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT b.分包商名称 FROM 合同表 c JOIN 分包商 b ON b.编号 = c.乙方编号 "
                                   "WHERE c.编号 = ?"),
                    {t(contractNo)}));
}

StoreOutcome saveContract(const Contract& c, Op op) {
    // Kept untrimmed for isUsableNo(), which refuses blanks around it. Past that check the number
    // equals its trimmed form and can be stored as it is.
    const QString no = c.no;
    // Deletion branches off before the other fields are checked, so a contract whose parties can
    // no longer be found by name can still be removed.
    if (op == Delete) return removeContract(no);
    if (t(no).isEmpty()) return StoreOutcome::refuse(QStringLiteral("合同编号不能为空！"));
    if (!isUsableNo(no))
        return StoreOutcome::refuse(QStringLiteral("合同编号不能含有空格、路径符号或“..”，请重新填写！"));
    // Both names must lead to a party. The second lookup is skipped when the first fails, since
    // the refusal is the same.
    const std::optional<QString> b = partyNo(c.partyB);
    const std::optional<QString> a = b ? partyNo(c.partyA) : std::nullopt;
    if (!a || !b) return StoreOutcome::refuse(kNotInDb);
    namespace C = Col::Contract;
    ColumnValues row{{C::no, no},
                     {C::name, t(c.name)},
                     {C::site, t(c.site)},
                     {C::partyA, *a},
                     {C::partyB, *b},
                     {C::trade, t(c.trade)},
                     {C::scope, t(c.scope)},
                     {C::address, t(c.address)},
                     {C::quantity, c.quantity.toDouble()},
                     {C::price, c.price.toDouble()},
                     {C::amount, money(c.amount)},
                     {C::start, c.start},
                     {C::end, c.end},
                     {C::signedOn, c.signedOn},
                     {C::note, t(c.note)},
                     {C::retention, money(c.retention)},
                     {C::limit, c.limit}};
    // Only a new contract is set open. An update leaves the column out, so editing a settled
    // contract does not reopen it.
    if (op == Insert) row.add(C::open, 1);
    return writeRegister(C::table, row.columns, row.values, row.columns, op,
                         QStringLiteral("该合同编号已经存在，请检查！"));
}

StoreOutcome saveContract(const QVariantMap& record, Op op) {
    namespace C = Col::Contract;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    auto n = [&record](const QString& column) { return recordNumber(record, column); };
    Contract c;
    // Trimmed here, because the struct form refuses a number with blanks around it.
    c.no = v(C::no).trimmed();
    c.name = v(C::name);
    c.site = v(C::site);
    // The keys are the table's party columns, but a record holds names under them, as recordOf()
    // writes them; the numbers are looked up during the save.
    c.partyA = v(C::partyA);
    c.partyB = v(C::partyB);
    c.trade = v(C::trade);
    c.scope = v(C::scope);
    c.address = v(C::address);
    c.quantity = n(C::quantity);
    c.price = n(C::price);
    c.amount = n(C::amount);
    c.start = v(C::start);
    c.end = v(C::end);
    c.signedOn = v(C::signedOn);
    c.note = v(C::note);
    c.retention = n(C::retention);
    c.limit = int(Num::val(v(C::limit)));
    return saveContract(c, op);
}

QVariantMap recordOf(const Contract& c) {
    namespace C = Col::Contract;
    return {{C::no, c.no},
            {C::name, c.name},
            {C::site, c.site},
            {C::partyA, c.partyA},
            {C::partyB, c.partyB},
            {C::trade, c.trade},
            {C::scope, c.scope},
            {C::address, c.address},
            {C::quantity, c.quantity.text()},
            {C::price, c.price.text()},
            {C::amount, c.amount.text()},
            {C::start, c.start},
            {C::end, c.end},
            {C::signedOn, c.signedOn},
            {C::note, c.note},
            {C::retention, c.retention.text()},
            {C::limit, QString::number(c.limit)}};
}

std::optional<SiteFacts> siteFacts(const QString& site) {
    namespace C = Col::SiteFacts;
    const QList<SiteFacts> r = Records(QStringLiteral("SELECT * FROM 工地名称 WHERE 工地名称 = ?"), {t(site)},
                                       [](const RowReader& r) {
                                           return SiteFacts{r.shown(C::structure), r.shown(C::address),
                                                            r.shown(C::area), r.day(C::start), r.day(C::end)};
                                       });
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// A row in one of the five tables blocks the deletion, and the message names the first such table.
// The contract's file is not touched here; removeDocument() does that.
StoreOutcome removeContract(const QString& no) {
    for (const QString& table : {kVariations, kClaims, kRewards, kPayments, kSettlements})
        if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE 合同编号 = ?").arg(table), {t(no)}))
            return StoreOutcome::refuse(QStringLiteral("该合同在%1中还有记录，不能删除！").arg(table));
    return writeRegister(QStringLiteral("合同表"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

// ---- variations, claims, rewards, payments ---------------------------------------------------

int nextSerial(const QString& table, const QString& contractNo) {
    // The name goes into the SQL text, so an unknown table gets 1 without a query. Otherwise the
    // next serial is the highest plus one: serials 1, 2 and 5 give 6. Gaps are not filled, but
    // deleting the last row frees its number.
    if (!QStringList{kVariations, kClaims, kRewards, kPayments}.contains(table)) return 1;
    return GetMaxNo(QStringLiteral("SELECT max(机器编号) FROM %1 WHERE 合同编号 = ?").arg(table),
                    {t(contractNo)}) +
           1;
}

StoreOutcome saveVariation(const Variation& v, Op op) {
    namespace C = Col::Variation;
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
    // The fixed list holds the site, so an update keeps the one stored at insert. There is no
    // extra step, and the voucher of an update shows the values passed in.
    return writeRow({C::table, row.columns, row.values, {C::site}, {}, true}, op);
}

StoreOutcome saveClaim(const Claim& c, Op op) {
    QString itemNo;
    // A deletion needs only the key, so the item's name is not looked up and may even be unknown.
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
    return writeRow({C::table, row.columns, row.values, {C::site}, {}, true}, op);
}

StoreOutcome saveReward(const Reward& r, Op op) {
    namespace C = Col::Reward;
    const ColumnValues row{{C::contract, t(r.contract)}, {C::serial, r.serial}, {C::reason, t(r.reason)},
                           {C::amount, money(r.amount)}, {C::date, r.date},     {C::manager, t(r.manager)},
                           {C::note, t(r.note)},         {C::site, t(r.site)}};
    return writeRow({C::table, row.columns, row.values, {C::site}, {}, true}, op);
}

namespace {
// A payment's row as its table keeps it, and as its voucher shows it.
ColumnValues paymentRow(const Payment& p, const QVariant& amount, const QString& words, const QString& site) {
    namespace C = Col::ContractPayment;
    // Amount, words and site come separately from p, so that savePayment() can pass the rounded
    // amount and the contract's own site, and fillPaymentVoucher() the site its caller gives.
    return {
        {C::contract, t(p.contract)}, {C::serial, p.serial}, {C::name, t(p.name)}, {C::method, t(p.method)},
        {C::amount, amount},          {C::words, words},     {C::bank, t(p.bank)}, {C::account, t(p.account)},
        {C::bill, t(p.bill)},         {C::date, p.date},     {C::note, t(p.note)}, {C::site, t(site)}};
}
} // namespace

QString paymentLedgerNo(const QString& contractNo, int serial) {
    // Contract HT01 with serial 3 gives GbsFk:HT01:3. A settlement's entry uses the bare contract
    // number, so the two kinds of entry have different keys. Changing the format would cut ledger
    // rows already stored off from their payments.
    return QStringLiteral("GbsFk:%1:%2").arg(contractNo).arg(serial);
}

QString excessMessage(Decimal bound) {
    return QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：%1元").arg(bound.text());
}

StoreOutcome savePayment(const Payment& p, Op op) {
    // removeRow() also takes the ledger entry away, and bank details are not asked for on a
    // deletion.
    if (op == Delete) return removeRow(kPayments, p.contract, p.serial);
    if (const QString m = MoneyLedger::missingBank(p.method, p.bank, p.account); !m.isEmpty())
        return StoreOutcome::refuse(m);
    const double amount = money(p.amount);
    const QString site = siteOf(p.contract);
    const QString words = AmountInWords(p.amount.rounded(Decimal::kMoney));
    const MoneyLedger::Entry entry = paymentEntry(p, amount, site);
    // Checked before the transaction, so an entry that does not fit is refused before the payment
    // row is touched.
    if (const QString m = MoneyLedger::tooLong(entry); !m.isEmpty()) return StoreOutcome::refuse(m);
    namespace C = Col::ContractPayment;
    const ColumnValues row = paymentRow(p, amount, words, site);
    // Name and site are fixed on an update, and the voucher is copied from the saved row, so after
    // an update it prints the stored name and site rather than those in p.
    return writeRow({C::table,
                     row.columns,
                     row.values,
                     {C::name, C::site},
                     [&](Op o) {
                         // The bound is read after the row is written: it holds every other payment.
                         const Decimal bound = payable(t(p.contract), p.serial);
                         // The serial being saved is left out of the bound, so its amount is
                         // compared on its own. With a bound of 45800 a payment of 45800 passes,
                         // while 45800.01 is refused and the row just written is not committed.
                         if (Decimal::of(amount) > bound) return StoreOutcome::refuse(excessMessage(bound));
                         QString err;
                         // The old entry is replaced rather than changed. A payment without a
                         // ledger entry stays without one after an update; only an insert creates
                         // the first. A negative count is the ledger's sign of an error.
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
    // The table name goes into SQL text, so only the four list tables are accepted.
    if (!QStringList{kVariations, kClaims, kRewards, kPayments}.contains(table))
        return StoreOutcome::fail(QStringLiteral("未知的表：") + table);
    // Variation's column names stand in for all four tables, which share the key columns 合同编号 and
    // 机器编号 that rowKey() uses.
    RowWrite w{table, {Col::Variation::contract, Col::Variation::serial}, {t(contractNo), serial}, {}};
    // Of the four lists only payments have ledger entries. The lambda holds references to the
    // arguments, which works because writeRow() runs it before this function returns.
    if (table == kPayments)
        w.extra = [&](Op) {
            QString err;
            return ledger(MoneyLedger::removeFor(paymentLedgerNo(t(contractNo), serial), &err), err);
        };
    return writeRow(w, Delete);
}

// The contract amount times its limit, less retention, the other payments, decreases and claims,
// plus increases and rewards. With a share of 80000, retention 5000, other payments 30000,
// decreases 1000, claims 500, increases 2000 and rewards 300, the result is 45800. It can fall
// below zero, and then savePayment() refuses even an amount of 0.
Decimal payable(const QString& contractNo, int exceptSerial) {
    const QString no = t(contractNo);
    const std::optional<Contract> c = contract(no);
    // A contract that is missing, closed or already settled allows no further payment, so a
    // default Decimal is returned without summing the lists.
    if (!c || !c->open || RecordExists(QStringLiteral("SELECT 1 FROM 合同结算表 WHERE 合同编号 = ?"), {no}))
        return {};
    const Figures f = figures(no);
    // f.payments counts all payments, so the sum is read again without the serial being edited;
    // otherwise a payment would use up its own allowance.
    const Decimal paid =
        centSumOf(QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ? AND 机器编号 <> ?"),
                  {no, exceptSerial});
    // The cast widens the limit before the multiplication; as a plain int, 214749 * 10000 would
    // pass the 32-bit maximum. The share is not rounded here, only the final result is.
    const Decimal share = c->amount.times(Decimal::fromUnits(qint64(c->limit) * 10000));
    const Decimal left = share - f.retention - paid - f.decreases - f.claims + f.increases + f.rewards;
    return left.rounded(Num::Decimal::kMoney);
}

QList<Variation> variations(const QString& contractNo) {
    namespace C = Col::Variation;
    return Records(QStringLiteral("SELECT * FROM 合同变更表 WHERE 合同编号 = ? ORDER BY 机器编号"),
                   {t(contractNo)}, [](const RowReader& r) {
                       return Variation{r.text(C::contract), r.integer(C::serial),  r.text(C::content),
                                        r.text(C::kind),     r.number(C::quantity), r.text(C::unit),
                                        r.number(C::price),  r.number(C::amount),   r.text(C::date),
                                        r.text(C::manager),  r.text(C::note),       r.text(C::site)};
                   });
}

// Name, unit and cost come from 项目表 as they are now, so a changed item shows in old claims too;
// the amount is the one stored with the claim.
QList<Claim> claims(const QString& contractNo) {
    namespace C = Col::Claim;
    namespace I = Col::ClaimItem;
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
    // Values go out as text, numbers included. variationOf() parses them back, and both sides use
    // the column names as keys.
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
    // The item's three values stand under the column names of 项目表 and the rest under those of the
    // claims table; claimOf() reads only the name of the three back.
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
    // The last two fields, unit and cost, stay empty: saveClaim() finds the item by its name and
    // does not store them.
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
    // The words are carried over, but savePayment() works them out anew from the amount, so the
    // table cannot hold words that differ from the sum.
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

// ---- settlement -------------------------------------------------------------------------------

Figures figures(const QString& contractNo) {
    // Retention, decreases, claims and payments lower the balance; increases and rewards raise it.
    // A contract of 50000 with 2500 retained, 1000 in increases, 200 in claims and 40000 paid
    // settles at 8300. payable() takes its deductions and additions from here too, apart from the
    // payments, so a change in a sum moves both results.
    const QString no = t(contractNo);
    Figures f;
    const std::optional<Contract> c = contract(no);
    // Each figure as the statement shows it, to the cent, and the settlement the sum of those.
    const Decimal amount = c ? c->amount.rounded(Num::Decimal::kMoney) : Decimal();
    const Decimal retention = c ? c->retention.rounded(Num::Decimal::kMoney) : Decimal();
    const QString kinds = QStringLiteral("SELECT 金额 FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = ?");
    const Decimal inc = centSumOf(kinds, {no, QStringLiteral("增加")});
    const Decimal dec = centSumOf(kinds, {no, QStringLiteral("减少")});
    const Decimal claims = centSumOf(QStringLiteral("SELECT 金额 FROM 合同索赔表 WHERE 合同编号 = ?"), {no});
    const Decimal rewards = centSumOf(QStringLiteral("SELECT 金额 FROM 合同奖励表 WHERE 合同编号 = ?"), {no});
    const Decimal paid = centSumOf(QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ?"), {no});
    f.amount = amount;
    f.retention = retention;
    f.increases = inc;
    f.decreases = dec;
    f.claims = claims;
    f.rewards = rewards;
    f.payments = paid;
    f.settled = amount - retention + inc - dec - claims + rewards - paid;
    return f;
}

// The bank and account columns a settlement's record carries (its ledger row's, not its table's).
namespace {
const QString kSettleBank = Col::ContractPayment::bank;
const QString kSettleAccount = Col::ContractPayment::account;
} // namespace

QVariantMap recordOf(const Figures& f) {
    namespace C = Col::ContractSettlement;
    // As the settlement's boxes show them: to the cent with both places.
    return {{C::amount, Num::moneyText(f.amount)},       {C::retention, Num::moneyText(f.retention)},
            {C::increases, Num::moneyText(f.increases)}, {C::decreases, Num::moneyText(f.decreases)},
            {C::claims, Num::moneyText(f.claims)},       {C::rewards, Num::moneyText(f.rewards)},
            {C::payments, Num::moneyText(f.payments)},   {C::settled, Num::moneyText(f.settled)}};
}

QVariantMap recordOf(const Settlement& s) {
    namespace C = Col::ContractSettlement;
    QVariantMap r = recordOf(s.figures);
    r.insert({{C::contract, s.contract},
              {C::name, s.name},
              {C::note, s.note},
              {C::date, s.date},
              {C::state, s.state},
              {C::site, s.site},
              {kSettleBank, s.bank},
              {kSettleAccount, s.account}});
    return r;
}

StoreOutcome saveSettlement(const QVariantMap& record, Op op) {
    namespace C = Col::ContractSettlement;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    // Amounts in the record are passed over; the struct form sums them from the tables again.
    Settlement s;
    s.contract = v(C::contract);
    s.name = v(C::name);
    s.note = v(C::note);
    s.date = v(C::date);
    s.state = v(C::state);
    s.site = v(C::site);
    s.bank = v(kSettleBank);
    s.account = v(kSettleAccount);
    return saveSettlement(s, op);
}

std::optional<Settlement> settlement(const QString& contractNo) {
    namespace C = Col::ContractSettlement;
    const QList<Settlement> found =
        Records(QStringLiteral("SELECT * FROM 合同结算表 WHERE 合同编号 = ?"), {t(contractNo)},
                [](const RowReader& r) {
                    const Figures f{r.number(C::amount),    r.number(C::retention), r.number(C::increases),
                                    r.number(C::decreases), r.number(C::claims),    r.number(C::rewards),
                                    r.number(C::payments),  r.number(C::settled)};
                    return Settlement{r.text(C::contract),
                                      r.text(C::name),
                                      f,
                                      r.text(C::note),
                                      r.day(C::date),
                                      r.text(C::state),
                                      r.text(C::site),
                                      r.text(C::words),
                                      {},
                                      {}};
                });
    if (found.isEmpty()) return std::nullopt;
    Settlement out = found.first();
    // The account a settlement not paid in cash went through is in its ledger row.
    if (out.state.trimmed() != kIou && out.state.trimmed() != kCash) {
        // Looks for the ledger entry whose number is the contract's. One row is enough, as an
        // update removes the old entry before it adds a new one. Without an entry, bank and
        // account stay empty.
        QSqlQuery a =
            Sql::query(QStringLiteral("SELECT l.银行帐号, b.开户行 FROM 资金流水表 l LEFT JOIN 银行帐户 b "
                                      "ON b.帐户 = l.银行帐号 WHERE l.单据编号 = ? LIMIT 1"),
                       {out.contract});
        if (a.next()) {
            const RowReader r(a);
            out.account = r.text(Col::Ledger::account);
            out.bank = r.text(Col::BankAccount::bank);
        }
    }
    return out;
}

StoreOutcome saveSettlement(const Settlement& s, Op op) {
    const QString no = t(s.contract);
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("请选择合同号"));
    // 欠条 is the one state saved without a ledger entry, so no bank details are checked for it. 现金
    // does count as paid, but it is booked without an account.
    const bool paid = op != Delete && t(s.state) != kIou;
    if (paid)
        if (const QString m = MoneyLedger::missingBank(t(s.state), t(s.bank), t(s.account)); !m.isEmpty())
            return StoreOutcome::refuse(m);
    const QString site = siteOf(no);
    // Also runs for a deletion, which returns before anything is copied into the scratch table.
    CreateFindTable(kSettlements);
    declarePrinted(kSettlements);
    return inTransaction([&](Transaction& tx) {
        const std::optional<Contract> c = contract(no);
        if (!c) return StoreOutcome::refuse(kNoContract);
        const bool exists = RecordExists(QStringLiteral("SELECT 1 FROM 合同结算表 WHERE 合同编号 = ?"), {no});
        // Together the two checks keep one settlement per contract: an insert over an existing one
        // is refused, and the other operations need one to work on.
        if (op == Insert && exists)
            return StoreOutcome::refuse(QStringLiteral("该合同已经结算，不能重复结算！"));
        if (op != Insert && !exists) return StoreOutcome::fail(kMissingRow);
        QString err;
        // An update first undoes the old settlement, its row, ledger entry and flag, and then goes
        // on as an insert does. This way a change from a bank state to 欠条 leaves no stale ledger
        // entry.
        if (op != Insert) {
            if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 合同结算表 WHERE 合同编号 = ?"), {no}); !r)
                return r;
            // The key is the bare contract number; the entries of the contract's payments stand
            // under paymentLedgerNo() and are not the target here.
            if (!MoneyLedger::removeFor(no, &err)) return StoreOutcome::fail(err);
            if (StoreOutcome r = exec(QStringLiteral("UPDATE 合同表 SET 结算标志 = 1 WHERE 编号 = ?"), {no});
                !r)
                return r;
            if (op == Delete) return commit(tx);
        }
        const Figures f = figures(no);
        const QString words = AmountInWords(f.settled.rounded(Decimal::kMoney));
        namespace C = Col::ContractSettlement;
        const ColumnValues row{{C::contract, no},
                               {C::name, t(s.name)},
                               {C::amount, money(f.amount)},
                               {C::retention, money(f.retention)},
                               {C::increases, money(f.increases)},
                               {C::decreases, money(f.decreases)},
                               {C::claims, money(f.claims)},
                               {C::rewards, money(f.rewards)},
                               {C::payments, money(f.payments)},
                               {C::settled, money(f.settled)},
                               {C::note, t(s.note)},
                               {C::date, s.date},
                               {C::state, t(s.state)},
                               {C::site, t(s.site)},
                               {C::words, words}};
        if (StoreOutcome r = check(kSettlements, row.columns, row.values); !r) return r;
        if (!StoreRows::insert(kSettlements, row.columns, row.values, &err)) return StoreOutcome::fail(err);
        if (StoreOutcome r = copyToScratch(kSettlements, QStringLiteral("合同编号 = ?"), {no}); !r) return r;
        // From here on openContract() refuses changes to the lists and payable() allows nothing
        // more, until a deletion sets the flag back to 1.
        if (StoreOutcome r = exec(QStringLiteral("UPDATE 合同表 SET 结算标志 = 0 WHERE 编号 = ?"), {no}); !r)
            return r;
        if (paid) {
            MoneyLedger::Entry e;
            e.date = s.date;
            e.summary = QStringLiteral("分包商%1结算(%2)").arg(t(s.name), t(s.state));
            e.credit = f.settled.rounded(Decimal::kMoney);
            e.method = t(s.state);
            e.no = no;
            e.account = t(s.state) == kCash ? QStringLiteral("无") : t(s.account);
            e.site = site;
            if (!MoneyLedger::append(e, &err)) return StoreOutcome::refuse(err);
        }
        return commit(tx);
    });
}

QList<StatementRow> statement(const QString& contractNo, const QString& name, const QString& amount,
                              const QString& retention, const QString& settled) {
    using K = ColumnKind;
    // Sections and totals are read by this number, while the header amounts arrive as text from
    // the caller and are only formatted.
    const QString no = t(contractNo);
    // pair(a, b) gives a, a, b, b, four of the eight cells, so two pairs joined make a full row.
    auto pair = [](const QString& a, const QString& b) { return QStringList{a, a, b, b}; };
    const QList<K> text8(8, K::Text);
    // A label over two cells and its amount over the next two.
    const QList<K> labelled{K::Text, K::Text, K::Money, K::Money};
    QList<StatementRow> out;
    out << StatementRow{QStringList(8, QStringLiteral("合同结算单")), true, text8};
    out << StatementRow{pair(QStringLiteral("合同编号"), contractNo) + pair(QStringLiteral("分包商"), name),
                        true, text8};
    out << StatementRow{pair(QStringLiteral("工程名称"), siteOf(no)) +
                            pair(QStringLiteral("合同金额"), Num::moneyShown(amount)),
                        true, QList<K>(4, K::Text) + labelled};
    out << StatementRow{pair(QStringLiteral("质保金"), Num::moneyShown(retention)) +
                            QStringList(4, QString()),
                        true, labelled + QList<K>(4, K::Text)};

    // A section's rows show its columns under its eight heads, the cells past them empty; its
    // total adds its amounts as they show, each to the cent.
    struct Section {
        QString title;
        QStringList heads;
        QString rows;
        QList<Shown> columns;
        QString sum;
        QString label;
    };
    const QStringList changeHeads{QStringLiteral("序号"),     QStringLiteral("变更项目名称"),
                                  QStringLiteral("变更数量"), QStringLiteral("单位"),
                                  QStringLiteral("成本单价"), QStringLiteral("金额"),
                                  QStringLiteral("项目经理"), QStringLiteral("登记日期")};
    // %1 takes the kind, so each finished query has a single placeholder left and the loop can run
    // them all with {no}.
    const QString changes =
        QStringLiteral("SELECT 机器编号, 变更内容, 数量, 单位, 单价, 金额, 项目经理, 登记日期 FROM "
                       "合同变更表 WHERE 合同编号 = ? AND 变更性质 = '%1' ORDER BY 机器编号");
    const QString changeSum =
        QStringLiteral("SELECT 金额 FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = '%1'");
    const Section sections[] = {
        {QStringLiteral("合同变更增项明细"), changeHeads, changes.arg(QStringLiteral("增加")),
         changeColumns(), changeSum.arg(QStringLiteral("增加")), QStringLiteral("变更金额合计:")},
        {QStringLiteral("合同变更减项明细"), changeHeads, changes.arg(QStringLiteral("减少")),
         changeColumns(), changeSum.arg(QStringLiteral("减少")), QStringLiteral("变更金额合计:")},
        {QStringLiteral("合同索赔明细"),
         {QStringLiteral("序号"), QStringLiteral("索赔项目名称"), QStringLiteral("计量单位"),
          QStringLiteral("成本单价"), QStringLiteral("数量"), QStringLiteral("金额"),
          QStringLiteral("项目经理"), QStringLiteral("登记日期")},
         QStringLiteral(
             "SELECT s.机器编号, x.项目名称, x.计量单位, x.成本单价, s.数量, s.金额, s.项目经理, s.登记日期 "
             "FROM 合同索赔表 s JOIN 项目表 x ON x.编号 = s.项目编号 WHERE s.合同编号 = ? ORDER BY "
             "s.机器编号"),
         claimColumns(),
         QStringLiteral("SELECT 金额 FROM 合同索赔表 WHERE 合同编号 = ?"),
         QStringLiteral("索赔金额合计:")},
        {QStringLiteral("合同奖励明细"),
         {QStringLiteral("序号"), QStringLiteral("奖励原因"), QStringLiteral("金额"),
          QStringLiteral("项目经理"), QStringLiteral("登记日期"), QStringLiteral("备注"), QString(),
          QString()},
         QStringLiteral("SELECT 机器编号, 奖励原因, 金额, 项目经理, 登记日期, 备注 FROM 合同奖励表 "
                        "WHERE 合同编号 = ? ORDER BY 机器编号"),
         rewardColumns(),
         QStringLiteral("SELECT 金额 FROM 合同奖励表 WHERE 合同编号 = ?"),
         QStringLiteral("奖励金额合计:")},
        {QStringLiteral("合同付款明细"),
         {QStringLiteral("序号"), QStringLiteral("分包商"), QStringLiteral("付款方式"),
          QStringLiteral("金额"), QStringLiteral("票据号码"), QStringLiteral("发生日期 "),
          QStringLiteral("备注"), QStringLiteral("备注")},
         QStringLiteral("SELECT 机器编号, 姓名, 付款方式, 金额, 票据编号, 发生日期, 备注 FROM 合同付款表 "
                        "WHERE 合同编号 = ? ORDER BY 机器编号"),
         paymentColumns(),
         QStringLiteral("SELECT 金额 FROM 合同付款表 WHERE 合同编号 = ?"),
         QStringLiteral("付款金额合计:")},
    };
    for (const Section& s : sections) {
        QList<K> kinds;
        for (const Shown& c : s.columns)
            kinds << c.kind;
        // Rewards have six columns, so two text kinds are appended for them; the other lists fill
        // all eight.
        kinds.resize(s.heads.size(), K::Text);
        const QList<StatementRow> rows = Records(s.rows, {no}, [&](const RowReader& r) {
            StatementRow row;
            // Cells are fetched by column name, so the order inside the query is free, but each
            // column listed must be selected by it.
            for (const Shown& c : s.columns)
                row.cells << (c.kind == K::Money ? Num::moneyShown(r.shown(c.column)) : r.shown(c.column));
            row.cells.resize(s.heads.size());
            row.kinds = kinds;
            return row;
        });
        if (rows.isEmpty()) continue;
        out << StatementRow{QStringList(8, s.title), true, text8} << StatementRow{s.heads, false, text8}
            << rows;
        out << StatementRow{QStringList{s.label} + QStringList(7, Num::moneyText(centSumOf(s.sum, {no}))),
                            true, QList<K>{K::Text} + QList<K>(7, K::Money)};
    }
    out << StatementRow{QStringList{QStringLiteral("结算金额：")} + QStringList(7, Num::moneyShown(settled)),
                        true, QList<K>{K::Text} + QList<K>(7, K::Money)};
    return out;
}

// `which` runs from 0 to 4 in the order of the array below; 2, for example, puts the claims into
// the scratch table and returns htspmx. An empty result means there is nothing to print: either
// the number is out of range, which leaves *error as it was, or making the table failed.
QString fillDetail(int which, const QString& contractNo, QString* error) {
    const QString no = t(contractNo);
    const QString changes =
        QStringLiteral("SELECT * FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = ? ORDER BY 机器编号");
    struct Detail {
        QString sql;
        QVariantList params;
        QString report;
        QString table;
    };
    // The claims query joins in the item's name, unit and cost because claimColumns() declares
    // kinds for them; the other lists take their rows as stored.
    const Detail details[] = {
        {changes, {no, QStringLiteral("增加")}, QStringLiteral("htbgzxmx"), kVariations},
        {changes, {no, QStringLiteral("减少")}, QStringLiteral("htbgjxmx"), kVariations},
        {QStringLiteral(
             "SELECT s.合同编号, s.机器编号, x.项目名称, x.计量单位, x.成本单价, s.数量, s.金额, s.登记日期, "
             "s.项目经理, s.备注 FROM 合同索赔表 s JOIN 项目表 x ON x.编号 = s.项目编号 "
             "WHERE s.合同编号 = ? ORDER BY s.机器编号"),
         {no},
         QStringLiteral("htspmx"),
         kClaims},
        {QStringLiteral("SELECT * FROM 合同奖励表 WHERE 合同编号 = ? ORDER BY 机器编号"),
         {no},
         QStringLiteral("htjlmx"),
         kRewards},
        {QStringLiteral("SELECT * FROM 合同付款表 WHERE 合同编号 = ? ORDER BY 机器编号"),
         {no},
         QStringLiteral("htfkmx"),
         kPayments},
    };
    if (which < 0 || which > 4) return {};
    const Detail& d = details[which];
    if (!CreateFindTableAs(d.sql, d.params, FindTable(), error)) return {};
    declarePrinted(d.table);
    return d.report;
}

// Works on a scratch copy of the claims table, which brings the 项目编号 used for the match. A claim
// whose item is not in 项目表 keeps NULL in the new columns instead of falling out of the list.
bool addClaimItemColumns(QString* error) {
    const QString table = QuotedTableName(FindTable());
    for (const QString& col :
         {QStringLiteral("项目名称 TEXT"), QStringLiteral("计量单位 TEXT"), QStringLiteral("成本单价 REAL")})
        if (!Sql::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, col), {}, error))
            return false;
    return Sql::exec(
        QStringLiteral("UPDATE %1 SET 项目名称 = x.项目名称, 计量单位 = x.计量单位, 成本单价 = x.成本单价 "
                       "FROM 项目表 x WHERE x.编号 = %1.项目编号")
            .arg(table),
        {}, error);
}

// Puts a single payment into the scratch table without touching 合同付款表. It builds the row with the
// same paymentRow() as a save, so both vouchers have the same columns.
bool fillPaymentVoucher(const Payment& p, const QString& site, QString* error) {
    if (!CreateFindTable(kPayments, FindTable(), error)) return false;
    declarePrinted(kPayments);
    const ColumnValues row =
        paymentRow(p, p.amount.toDouble(), AmountInWords(p.amount.rounded(Decimal::kMoney)), site);
    return StoreRows::insert(FindTable(), row.columns, row.values, error);
}

// ---- the contract reports ---------------------------------------------------------------------

std::optional<ReportKind> reportKind(int kind) {
    static const ReportKind kinds[] = {
        {QStringLiteral("合同变更明细报表"), kVariations, QStringLiteral("登记日期"),
         QStringLiteral("rptHtBg")},
        {QStringLiteral("合同付款明细报表"), kPayments, QStringLiteral("发生日期"),
         QStringLiteral("rptHtFk")},
        {QStringLiteral("合同索赔明细报表"), kClaims, QStringLiteral("登记日期"), QStringLiteral("rptHtSp")},
        {QStringLiteral("合同奖励明细报表"), kRewards, QStringLiteral("登记日期"), QStringLiteral("rptHtJl")},
        {QStringLiteral("合同结算明细报表"), kSettlements, QStringLiteral("结算日期"),
         QStringLiteral("rptHtJs")},
    };
    // Report numbers start at 1, hence kind - 1 below: kind 3 is the third entry, the claims.
    // Outside 1 to 5 there is no report.
    if (kind < 1 || kind > 5) return std::nullopt;
    return kinds[kind - 1];
}

// Returns the number of rows in the report, 0 when nothing matches, and -1 for a failure.
int fillReport(int kind, const QString& site, const QString& contractNo, const QString& from,
               const QString& to, QString* error) {
    const std::optional<ReportKind> k = reportKind(kind);
    if (!k) {
        if (error) *error = QStringLiteral("未知的报表");
        return -1;
    }
    // Blank filters add nothing. Both date bounds are inclusive and use the report's own date
    // column, for example 发生日期 for payments and 结算日期 for settlements.
    QStringList where;
    QVariantList params;
    if (!t(site).isEmpty()) {
        where << QStringLiteral("工地名称 = ?");
        params << t(site);
    }
    if (!t(contractNo).isEmpty()) {
        where << QStringLiteral("合同编号 = ?");
        params << t(contractNo);
    }
    if (!t(from).isEmpty()) {
        where << k->dateColumn + QStringLiteral(" >= ?");
        params << t(from);
    }
    if (!t(to).isEmpty()) {
        where << k->dateColumn + QStringLiteral(" <= ?");
        params << t(to);
    }
    const QString sql =
        QStringLiteral("SELECT * FROM %1%2%3")
            .arg(k->table,
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                 kind == 1 ? QStringLiteral(" ORDER BY 变更性质, 合同编号, 机器编号") : QString());
    // The table is made, then widened for claims, then its columns are declared, so that the
    // declaration covers the added ones too.
    if (!CreateFindTableAs(sql, params, FindTable(), error)) return -1;
    if (kind == 3 && !addClaimItemColumns(error)) return -1;
    declarePrinted(k->table);
    // Tells a count of 0 from a count that could not be read.
    bool ok = false;
    const int n = Sql::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(FindTable())), {},
                              &ok, error)
                      .toInt();
    return ok ? n : -1;
}

// ---- the contract's document ------------------------------------------------------------------

QString documentPath(const QString& no) {
    // Makes no check of its own; removeDocument() calls isUsableNo() first, and a new caller that
    // touches the file has to do the same.
    return QDir(AppPaths::contractDir()).filePath(no + QStringLiteral(".docx"));
}

bool makeDocument(const DocumentValues& v, QString* error) {
    // The number becomes the file name, so it is checked again here; the values may arrive without
    // having passed through saveContract().
    if (!isUsableNo(v.no)) {
        if (error) *error = QStringLiteral("合同编号不能用作文件名：") + v.no;
        return false;
    }
    // The old file goes first, so a failed fill does not leave a document with earlier values
    // looking current.
    removeDocument(v.no);
    AppPaths::makeOwnerOnlyFolder(AppPaths::contractDir());
    // The amounts print to the cent, as every money figure does.
    const WordDocument::Fields fields{{QStringLiteral("Htbh"), t(v.no)},
                                      {QStringLiteral("Jf"), t(v.partyA)},
                                      {QStringLiteral("Dz1"), t(v.addressA)},
                                      {QStringLiteral("Yzbh1"), t(v.postA)},
                                      {QStringLiteral("Dh1"), t(v.phoneA)},
                                      {QStringLiteral("Fddbr1"), t(v.legalA)},
                                      {QStringLiteral("Zw1"), t(v.titleA)},
                                      {QStringLiteral("Yf"), t(v.partyB)},
                                      {QStringLiteral("Dz2"), t(v.addressB)},
                                      {QStringLiteral("Yzbh2"), t(v.postB)},
                                      {QStringLiteral("Dh2"), t(v.phoneB)},
                                      {QStringLiteral("Fddbr2"), t(v.legalB)},
                                      {QStringLiteral("Zw2"), t(v.titleB)},
                                      {QStringLiteral("Gcmc"), t(v.site)},
                                      {QStringLiteral("Sgdz"), t(v.address)},
                                      {QStringLiteral("Fbxm"), t(v.trade)},
                                      {QStringLiteral("Ksrq"), t(v.start)},
                                      {QStringLiteral("Jsrq"), t(v.end)},
                                      {QStringLiteral("Htje"), Num::moneyShown(t(v.amount))},
                                      {QStringLiteral("Zbj"), Num::moneyShown(t(v.retention))},
                                      {QStringLiteral("Bz"), t(v.note)},
                                      {QStringLiteral("Qdrq"), t(v.signedOn)}};
    const WordDocument::Result r =
        WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(), v.no, fields);
    // The error text is copied only on failure, so a success leaves the caller's string as it was.
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

bool makeDocument(const QVariantMap& record, QString* error) {
    namespace C = Col::Contract;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    // The parties' details stand under 甲方 / 乙方 followed by what they are.
    auto a = [&record](const char* what) {
        // a("地址") reads the key 甲方地址, and b("地址") below reads 乙方地址, so one set of short names
        // serves both sides.
        return recordText(record, QStringLiteral("甲方") + QString::fromUtf8(what));
    };
    auto b = [&record](const char* what) {
        return recordText(record, QStringLiteral("乙方") + QString::fromUtf8(what));
    };
    // Filled by position: the number, then name, address, post code, phone, 法人 and 法人职务 for 甲方,
    // the same six for 乙方, then the contract's own fields. All are text, so a wrong order would
    // show only in the finished document.
    const DocumentValues d{v(C::no).trimmed(), v(C::partyA),  a("地址"),     a("邮编"),    a("电话"),
                           a("法人"),          a("法人职务"), v(C::partyB),  b("地址"),    b("邮编"),
                           b("电话"),          b("法人"),     b("法人职务"), v(C::site),   v(C::address),
                           v(C::trade),        v(C::start),   v(C::end),     v(C::amount), v(C::retention),
                           v(C::note),         v(C::signedOn)};
    return makeDocument(d, error);
}

void removeDocument(const QString& no) {
    // A number unfit for a file name is passed over, since makeDocument() makes no file under one.
    // Whether a file was really removed is not reported.
    if (isUsableNo(no)) QFile::remove(documentPath(no));
}

QHash<QString, DeclaredKind> printedKindsOf(const QString& table) {
    // A table other than the four lists falls through to the settlement's columns, so a new list
    // table needs a branch of its own here.
    const QList<Shown>& shown = table == kVariations ? changeColumns()
                                : table == kClaims   ? claimColumns()
                                : table == kRewards  ? rewardColumns()
                                : table == kPayments ? paymentColumns()
                                                     : settlementColumns();
    QHash<QString, DeclaredKind> kinds;
    for (const Shown& c : shown)
        kinds.insert(c.column, declaredKind(c.kind));
    return kinds;
}

} // namespace ContractStore
