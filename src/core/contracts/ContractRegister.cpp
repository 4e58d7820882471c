/*
 * Reads and saves the registers of parties, claim items and contracts. On the way in, a form's
 * record is turned into a struct, the struct into a row, and writeRegister() writes the row;
 * recordOf() goes the other way. Contracts store their parties by number while the struct carries
 * names, so contract() joins the names in and saveContract() looks the numbers up. Before a
 * delete, the tables that refer to the row are searched, and the delete is refused if one still
 * does.
 */
#include "core/contracts/ContractStore.h"

#include "core/common/Numbers.h"
#include "core/common/WordDocument.h"
#include "core/contracts/ContractRows.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/documents/DocSpec.h"
#include "core/masterdata/MasterDataStore.h"

namespace ContractStore {

using namespace StoreSteps;
using namespace Rows;
using Num::Decimal;

namespace {

// A party read from the database always has its limit set, so saving it writes the limit back;
// only a party built from a record may come without one.
Party partyOf(const RowReader& r) {
    namespace C = Col::Party;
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

} // namespace

QList<Party> parties() {
    return Records(QStringLiteral("SELECT * FROM 分包商 ORDER BY 编号"), {}, partyOf);
}

// An unknown number gives nullopt, not a blank party.
std::optional<Party> party(const QString& no) {
    const QList<Party> r = Records(QStringLiteral("SELECT * FROM 分包商 WHERE 编号 = ?"), {t(no)}, partyOf);
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// A limit that is not set becomes an empty text, which the record overload of saveParty() takes as
// not loaded on an update. The stored limit thus survives the round trip.
QVariantMap recordOf(const Party& p) {
    namespace C = Col::Party;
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

// The number must stay the first column, because writeRegister() leaves index 0 out of an update's
// SET list. A new party without a limit gets 0.
StoreOutcome saveParty(const Party& p, Op op) {
    namespace C = Col::Party;
    ColumnValues row{{C::no, t(p.no)},           {C::name, t(p.name)},   {C::phone, t(p.phone)},
                     {C::address, t(p.address)}, {C::bank, t(p.bank)},   {C::account, t(p.account)},
                     {C::note, t(p.note)},       {C::legal, t(p.legal)}, {C::title, t(p.title)},
                     {C::post, t(p.post)}};
    // A limit that was never loaded is not written over the stored one.
    if (p.limit || op == Insert) row.add(C::limit, p.limit.value_or(0));
    QStringList labels = row.columns;
    // Index 1 is the name column in the row above; moving the columns would put this label on
    // another field. The labels go to the length check only.
    labels[1] = QStringLiteral("合同主体名称");
    return writeRegister(C::table, row.columns, row.values, labels, op,
                         QStringLiteral("该编号已经存在，请检查！"));
}

StoreOutcome saveParty(const QVariantMap& record, Op op) {
    namespace C = Col::Party;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    Party p{v(C::no),      v(C::name), v(C::phone), v(C::address), std::nullopt, v(C::bank),
            v(C::account), v(C::note), v(C::legal), v(C::title),   v(C::post)};
    // On an update an empty limit stays unset so that the stored one is kept; on an insert it is
    // always given a value. A text of 12 is saved as 12 in both cases.
    if (!v(C::limit).trimmed().isEmpty() || op == Insert) p.limit = int(Num::val(v(C::limit)));
    return saveParty(p, op);
}

std::optional<QStringList> contractorNames() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 承包商名称 FROM 承包商"));
}

std::optional<QStringList> partyNames() {
    return ColumnTexts(QStringLiteral("SELECT 分包商名称 FROM 分包商 ORDER BY 编号"));
}

StoreOutcome removeParty(const QString& no) {
    // A party can stand on either side of a contract, so its number is bound twice. Without this
    // check contracts would be left with a number that no longer leads to a name.
    if (RecordExists(QStringLiteral("SELECT 1 FROM 合同表 WHERE 甲方编号 = ? OR 乙方编号 = ?"),
                     {t(no), t(no)}))
        return StoreOutcome::refuse(QStringLiteral("该合同主体在合同表中还有合同，不能删除！"));
    // Labels and the message for a taken number stay empty: a delete skips the length check and
    // never reaches the insert branch.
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

// The cost travels as text, which recordNumber() parses back into a Decimal, so the form's round
// trip does not pass through a double.
QVariantMap recordOf(const ClaimItem& item) {
    namespace C = Col::ClaimItem;
    return {{C::no, item.no}, {C::name, item.name}, {C::unit, item.unit}, {C::cost, item.cost.text()}};
}

// The names follow the order of the numbers, and a name that two items share appears twice.
QStringList itemNames() {
    QStringList out;
    for (const ClaimItem& i : items())
        out << i.name;
    return out;
}

// Saving an item does not demand a unique name, so several may match. The order makes the choice
// repeatable: of two items with the same name, the one sorting first by number is taken.
std::optional<ClaimItem> itemByName(const QString& name) {
    const QList<ClaimItem> r = Records(
        QStringLiteral("SELECT * FROM 项目表 WHERE 项目名称 = ? ORDER BY 编号 LIMIT 1"), {t(name)}, itemOf);
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// The labels are matched to the columns by position, so both lists must keep the same order, with
// the number in front.
StoreOutcome saveItem(const ClaimItem& item, Op op) {
    namespace C = Col::ClaimItem;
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

StoreOutcome removeItem(const QString& no) {
    // Claims keep only the item's number. If the item went, the join in fillDetail() would drop
    // those claims from the printed list.
    if (RecordExists(QStringLiteral("SELECT 1 FROM 合同索赔表 WHERE 项目编号 = ?"), {t(no)}))
        return StoreOutcome::refuse(QStringLiteral("该索赔项目在合同索赔表中还有索赔，不能删除！"));
    return writeRegister(QStringLiteral("项目表"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

// ---- contracts --------------------------------------------------------------------------------

const QList<DocField>& contractFields() {
    namespace C = Col::Contract;
    using F = DocField;
    // Amount and retention are money fields, in line with saveContract(), which rounds just these
    // two to the cent; quantity and price are stored unrounded. The list is built once, so the
    // reference stays valid.
    static const QList<DocField> fields{F::number(C::quantity), F::number(C::price), F::money(C::amount),
                                        F::money(C::retention)};
    return fields;
}

// The number also names the contract's Word document, so it must be fit for a file name. It is
// compared with its trimmed form, not trimmed: "A1 " is refused, and a caller that wants to accept
// it trims first, as the record overloads do.
bool isUsableNo(const QString& no) {
    return WordDocument::isSafeName(no) && no == no.trimmed();
}

namespace {
// The parties' names a contract's row is read with.
const QString kPartyAName = QStringLiteral("甲方名称");
const QString kPartyBName = QStringLiteral("乙方名称");
} // namespace

// The parties are joined with LEFT JOIN so that a contract is found even when a party's row is
// missing. Transactions check the contract through this function as well, and an inner join would
// make them report such a contract as nonexistent.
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
                    // Payments, claims and other transactions are refused by writeRow() while this
                    // is false.
                    c.open = r.flag(C::open);
                    return c;
                });
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// Empty filters are left out, and with none every contract is listed. A number part together with
// a party gives WHERE 编号 LIKE ? ESCAPE '\' AND 乙方编号 IN (...), with the values bound in the same
// order.
QList<ContractListing> contractList(const QString& noPart, const QString& site, const QString& partyB) {
    QStringList where;
    QVariantList params;
    if (!t(noPart).isEmpty()) {
        where << QStringLiteral("编号 LIKE ? ESCAPE '\\'");
        // The pattern from likeContains() belongs with the ESCAPE clause, which lets a % or _
        // written after a backslash match itself.
        params << Sql::likeContains(t(noPart));
    }
    if (!t(site).isEmpty()) {
        where << QStringLiteral("工程名称 = ?");
        params << t(site);
    }
    if (!t(partyB).isEmpty()) {
        where << QStringLiteral("乙方编号 IN (SELECT 编号 FROM 分包商 WHERE 分包商名称 = ?)");
        // The contract row holds only the number, and one name may belong to several parties; IN
        // finds the contracts of all of them.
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

QStringList contractsOfSite(const QString& site) {
    // A lookup that yields no list becomes an empty one here, whereas contractNumbers() passes the
    // difference on to its caller.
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

// A delete needs nothing but the number and leaves before the other fields are checked. Otherwise
// the number is checked first, then both party names are turned into numbers, and only then is the
// row built and written.
StoreOutcome saveContract(const Contract& c, Op op) {
    const QString no = c.no;
    if (op == Delete) return removeContract(no);
    if (t(no).isEmpty()) return StoreOutcome::refuse(QStringLiteral("合同编号不能为空！"));
    // The number is tested and stored exactly as given, so the key in the table and the document's
    // file name agree.
    if (!isUsableNo(no))
        return StoreOutcome::refuse(QStringLiteral("合同编号不能含有空格、路径符号或“..”，请重新填写！"));
    // The second lookup runs only when the first found its party. Either name missing from the
    // register refuses the save, so no contract is written without both numbers.
    const std::optional<QString> b = partyNo(c.partyB);
    const std::optional<QString> a = b ? partyNo(c.partyA) : std::nullopt;
    if (!a || !b) return StoreOutcome::refuse(kNotInDb);
    namespace C = Col::Contract;
    // The number comes first for writeRegister(), which skips index 0 when updating.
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
    // A new contract starts open. An update leaves the column out, so editing a contract does not
    // change whether it is open.
    if (op == Insert) row.add(C::open, 1);
    return writeRegister(C::table, row.columns, row.values, row.columns, op,
                         QStringLiteral("该合同编号已经存在，请检查！"));
}

StoreOutcome saveContract(const QVariantMap& record, Op op) {
    namespace C = Col::Contract;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    auto n = [&record](const QString& column) { return recordNumber(record, column); };
    Contract c;
    // Outer spaces are taken off here since the struct overload refuses them: " A1 " is saved as
    // A1.
    c.no = v(C::no).trimmed();
    c.name = v(C::name);
    c.site = v(C::site);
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

// The open state is left out, so a form neither receives it nor sends it back. Figures are given
// as text, ready for recordNumber().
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

// A site without a row gives nullopt, which callers can tell from a site whose facts are blank.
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

StoreOutcome removeContract(const QString& no) {
    // The tables are searched in this order and the first with a row is named in the refusal: a
    // contract with both payments and settlements is refused because of its payments. The Word
    // document is not touched here; removeDocument() deals with it.
    for (const QString& table : {kVariations, kClaims, kRewards, kPayments, kSettlements})
        if (RecordExists(QStringLiteral("SELECT 1 FROM %1 WHERE 合同编号 = ?").arg(table), {t(no)}))
            return StoreOutcome::refuse(QStringLiteral("该合同在%1中还有记录，不能删除！").arg(table));
    return writeRegister(QStringLiteral("合同表"), {QStringLiteral("编号")}, {t(no)}, {}, Delete, {});
}

} // namespace ContractStore
