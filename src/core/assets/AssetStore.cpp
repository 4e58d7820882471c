/*
 * Stores purchases of fixed assets and their uses on building sites, and works out the
 * depreciation shown in lists, statistics and reports. A save checks the typed text first, then
 * writes the row and its print copy in one transaction together with whatever depends on it. For a
 * purchase that is the money ledger entry under the same number; for a use it is the state and
 * booked depreciation of the asset, which settleAsset() computes again from the stored uses. A use
 * without a leaving date is open and binds units, and openQuantity() is the one sum behind the
 * limits on saving and removing.
 */
#include "core/assets/AssetStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/dialogs/SearchCondition.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"

#include <QSqlQuery>

using Num::Decimal;

namespace AssetStore {

// One list serves both tables: normalising a row before it is written, and setting up the print
// copies. It is built on the first call and shared afterwards, so a new numeric column of either
// table belongs here.
const QList<DocField>& fields() {
    using F = DocField;
    static const QList<DocField> declared = {
        F::number(Col::Asset::quantity), F::number(Col::Asset::price),
        F::money(Col::Asset::amount),    F::money(Col::Asset::depreciated),
        F::number(Col::AssetUse::daily), F::money(Col::AssetUse::depreciation)};
    return declared;
}

namespace {

// The labels stand in the order of the columns in savePurchase(), which hands both to
// Schema::checkLengths(). A column added or moved there needs the same change here.
const QStringList kAssetLabels = {"资产编号", "购置日期", "发票号码", "资产名称", "规格",     "供应商",
                                  "单位",     "数量",     "单价",     "金额",     "付款标志", "付款方式",
                                  "已提折旧", "备注",     "状态",     "银行",     "银行帐号", "工地名称"};
// The parentheses matter: settleAsset() puts NOT in front of this text and other queries join it
// with AND, which would otherwise bind to one half of the OR.
const QString kOpen = QStringLiteral("(出场日期 IS NULL OR 出场日期 = '')");

QString gone(const QString& no) {
    return QStringLiteral("数据库中已经没有编号为%1的记录").arg(no);
}

double number(const QString& typed) {
    return Decimal::parse(typed.trimmed()).toDouble();
}

// Used for the purchase date, so that a date left out is stored as NULL and not as text.
QVariant orNull(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// A missing or unreadable date becomes an invalid QDate, which useDepreciation() takes as no date
// given.
QDate day(const QVariant& v) {
    return v.isNull() ? QDate() : DateUtil::parseDate(v.toString()).value_or(QDate());
}

StoreOutcome failed(const QString& err) {
    return StoreOutcome::fail(err);
}

// The whole row, then the statement that writes it: all columns for a new row, every column
// but the key (and those left out) for the stored one.
bool writeRow(const QString& table, const QStringList& cols, const QVariantList& vals, bool isNew,
              const QStringList& keep, QString* err) {
    if (isNew) return StoreRows::insert(table, cols, vals, err);
    QStringList sets;
    QVariantList params;
    // Starts at 1 because column 0 is the key, whose value is bound last for the WHERE. Columns
    // 编号, 数量, 备注 give "SET 数量 = ?,备注 = ? WHERE 编号 = ?" with the values 1, 2 and then 0.
    for (int i = 1; i < cols.size(); ++i) {
        if (keep.contains(cols.at(i))) continue;
        sets << cols.at(i) + QStringLiteral(" = ?");
        params << vals.at(i);
    }
    params << vals.at(0);
    if (!Sql::exec(QStringLiteral("UPDATE %1 SET %2 WHERE 编号 = ?").arg(table, sets.join(QLatin1Char(','))),
                   params, err))
        return false;
    // An UPDATE that matches no row is no SQL error, so only the count tells that the record is
    // gone.
    if (Sql::changes() == 1) return true;
    *err = gone(vals.at(0).toString());
    return false;
}

// The slip copy: the user's scratch table holds the one row just saved.
std::optional<PrintTable> slipCopy(const QString& table, const QStringList& cols, const QVariantList& vals,
                                   QString* err) {
    // Both saves call this after writing the row and before the commit, so a print copy that
    // cannot be made keeps the row from being committed too.
    std::optional<PrintTable> copy = StoreRows::startPrintCopy(table, fields(), err);
    if (!copy || !StoreRows::insert(copy->table, cols, vals, err)) return std::nullopt;
    return copy;
}

// Three answers: no value when the query failed, true when the number exists, false when it is
// free. The saves ask before inserting, so that a duplicate gets its own message instead of a
// database error.
std::optional<bool> taken(const QString& table, const QString& no, QString* err) {
    bool ok = false;
    const QVariant v =
        Sql::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE 编号 = ?").arg(table), {no}, &ok, err);
    if (!ok) return std::nullopt;
    return v.isValid();
}

// Adds up the units of the asset's open uses, leaving out the use numbered `except`. A null
// QString would be bound as SQL NULL, and 编号 <> NULL holds for no row, so the sum would lose every
// use; hence the swap for a string that is not null.
Decimal openQuantity(const QString& assetNo, const QString& except, bool* ok, QString* err) {
    return Decimal::of(
        Sql::scalar(QStringLiteral("SELECT sum(数量) FROM 固定资产折旧表 WHERE 资产编号 = ? AND %1 "
                                   "AND 编号 <> ?")
                        .arg(kOpen),
                    {assetNo, except.isEmpty() ? QStringLiteral("") : except}, ok, err));
}

struct UseFigures {
    Decimal quantity, daily, stored;
    QDate arrived, left;
};

// What the use a row holds charges up to `today`.
Decimal chargeOf(const RowReader& r, const QDate& today) {
    namespace C = Col::AssetUse;
    // The row's own depreciation goes in as the stored figure, so a row that has one is not
    // calculated again.
    return useDepreciation(r.number(C::quantity), r.number(C::daily), day(r.value(C::arrived)),
                           day(r.value(C::left)), r.number(C::depreciation), today);
}

// The uses the condition picks, with what each charges up to `today`.
bool sumUses(const QString& where, const QVariantList& params, const QDate& today, Decimal* sum,
             QString* err) {
    bool ok = false;
    // `where` is pasted into the statement, so callers pass fixed text there and hand over values
    // through `params`.
    QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM 固定资产折旧表 WHERE ") + where, params, &ok, err);
    if (!ok) return false;
    *sum = {};
    // The reader looks at the query's current row, so one reader made before the loop serves each
    // row in turn.
    const RowReader r(q);
    while (q.next())
        *sum += chargeOf(r, today);
    return true;
}

// 状态 and 已提折旧 of the asset from all its uses: in use while an open use binds units, and
// the depreciation its closed uses charged. An asset no longer registered is left alone.
bool settleAsset(const QString& assetNo, QString* err) {
    // A new use has no earlier asset, and saveUse() then passes an empty number here; there is
    // nothing to settle.
    if (assetNo.isEmpty()) return true;
    bool ok = false;
    const Decimal open = openQuantity(assetNo, {}, &ok, err);
    if (!ok) return false;
    Decimal booked;
    // Closed uses end on their own leaving date, so no `today` is needed. One whose leaving date
    // cannot be read adds its stored figure, or nothing.
    if (!sumUses(QStringLiteral("资产编号 = ? AND NOT ") + kOpen, {assetNo}, QDate(), &booked, err))
        return false;
    // The state follows the units and not the number of uses: an asset whose open uses add up to 0
    // units is marked 0.
    return Sql::exec(QStringLiteral("UPDATE 固定资产管理表 SET 状态 = ?, 已提折旧 = ? WHERE 编号 = ?"),
                     {open.sign() > 0 ? 1 : 0, booked.toDouble(), assetNo}, err);
}

} // namespace

// ---- purchases ---------------------------------------------------------------------------------

QList<Purchase> purchases() {
    namespace C = Col::Asset;
    // Sorting by state first puts the idle assets (0) ahead of those in use (1).
    return Records(QStringLiteral("SELECT * FROM 固定资产管理表 ORDER BY 状态, 编号"), {},
                   [](const RowReader& r) {
                       // The values fill Purchase by position, with the supplier before the name,
                       // unlike the column order in savePurchase().
                       return Purchase{r.text(C::no),       r.text(C::date),          r.text(C::invoice),
                                       r.text(C::supplier), r.text(C::name),          r.text(C::grade),
                                       r.text(C::unit),     r.shown(C::quantity),     r.shown(C::price),
                                       r.shown(C::amount),  r.text(C::paid),          r.text(C::method),
                                       r.text(C::remark),   r.text(C::bank),          r.text(C::account),
                                       r.text(C::site),     r.number(C::depreciated), r.integer(C::state)};
                   });
}

// Takes a record keyed by column name; a column it lacks becomes empty text. The last two members,
// depreciation and state, are set to nothing because savePurchase() does not read them from the
// struct.
Purchase purchaseOf(const QVariantMap& record) {
    namespace C = Col::Asset;
    auto v = [&record](const QString& column) { return record.value(column).toString(); };
    return Purchase{v(C::no),     v(C::date),     v(C::invoice), v(C::supplier), v(C::name), v(C::grade),
                    v(C::unit),   v(C::quantity), v(C::price),   v(C::amount),   v(C::paid), v(C::method),
                    v(C::remark), v(C::bank),     v(C::account), v(C::site),     {},         0};
}

std::optional<QString> nextAssetNo(QString* why) {
    return NewDocNo(DocKind::FixedAsset, why);
}

namespace {
// A failed query and an empty table both give an empty list here; assetNames() keeps the two apart
// through its optional.
QStringList firstColumn(const QString& sql) {
    return ColumnTexts(sql).value_or(QStringList());
}
} // namespace

QStringList assetNumbers() {
    return firstColumn(QStringLiteral("SELECT 编号 FROM 固定资产管理表"));
}

QStringList assetSuppliers() {
    // Each underscore stands for exactly one character, so 类别 must have five with a 1 in the
    // middle: 00100 matches, 10000 does not.
    return firstColumn(QStringLiteral("SELECT 供应商名称 FROM 原材料供应商 WHERE 类别 LIKE '__1__'"));
}

std::optional<QStringList> assetNames() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 资产名称 FROM 固定资产管理表"));
}

// What was typed is checked before the transaction opens, so a refusal there touches no table. The
// row, the slip and the ledger entry then share one transaction, and each early return leaves
// before the commit.
StoreOutcome savePurchase(const Purchase& p, bool isNew) {
    const QString no = p.no.trimmed();
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("资产编号不能为空！"));
    const QString date = DateUtil::toDbDate(p.date);
    const bool paid = p.paid.trimmed() == kPaid;
    const QString method = p.method.trimmed(), account = p.account.trimmed(), site = p.site.trimmed();
    namespace C = Col::Asset;
    // The key has to stay first, since writeRow() takes column 0 as the key. Depreciation and
    // state are given as zero for a new asset only; an update leaves both out.
    const ColumnValues row{{C::no, no},
                           {C::date, orNull(date)},
                           {C::invoice, p.invoice.trimmed()},
                           {C::name, p.name.trimmed()},
                           {C::grade, p.grade.trimmed()},
                           {C::supplier, p.supplier.trimmed()},
                           {C::unit, p.unit.trimmed()},
                           {C::quantity, number(p.quantity)},
                           {C::price, number(p.price)},
                           {C::amount, number(p.amount)},
                           {C::paid, p.paid.trimmed()},
                           {C::method, method},
                           {C::depreciated, 0.0},
                           {C::remark, p.remark.trimmed()},
                           {C::state, 0},
                           {C::bank, p.bank.trimmed()},
                           {C::account, account},
                           {C::site, site}};
    const QStringList& kAssetColumns = row.columns;
    // The same normalised values go to the table and to the slip, so the two cannot differ in
    // rounding.
    const QVariantList vals = StoreRows::normalised(kAssets, fields(), row.columns, row.values);
    if (const QString m = Schema::checkLengths(kAssets, kAssetColumns, vals, kAssetLabels); !m.isEmpty())
        return StoreOutcome::refuse(m);
    // Bank details and the length of the ledger text matter only for a paid purchase, as an unpaid
    // one writes no entry.
    if (paid)
        if (const QString m = MoneyLedger::missingBank(method, p.bank.trimmed(), account); !m.isEmpty())
            return StoreOutcome::refuse(m);
    // The entry carries the purchase number, the same one given to countFor() and removeFor()
    // below when a purchase is changed or removed.
    const MoneyLedger::Entry entry{
        date,
        QStringLiteral("从%1采购固定资产%2(%3)").arg(p.supplier.trimmed(), p.name.trimmed(), method),
        {},
        Decimal::of(number(p.amount)).rounded(Num::Decimal::kMoney), // the amount as printed, to the cent
        method,
        no,
        account,
        site};
    if (paid)
        if (const QString m = MoneyLedger::tooLong(entry); !m.isEmpty()) return StoreOutcome::refuse(m);

    Transaction tx;
    if (!tx.ok()) return failed(QStringLiteral("无法开始事务"));
    QString err;
    bool writeLedger = paid;
    if (isNew) {
        const auto t = taken(kAssets, no, &err);
        if (!t) return failed(err);
        if (*t) return StoreOutcome::refuse(QStringLiteral("编号%1已经存在，不能重复保存！").arg(no));
    } else {
        // A purchase the supplier settlement paid has its payment in the settlement's row.
        bool ok = false;
        const bool storedPaid =
            Sql::text(Sql::scalar(QStringLiteral("SELECT 付款标志 FROM 固定资产管理表 WHERE 编号 = ?"), {no},
                                  &ok, &err))
                .trimmed() == kPaid;
        if (!ok) return failed(err);
        // A negative count is the sign of a failed query, not of an empty ledger.
        const int had = MoneyLedger::countFor(no, &err);
        if (had < 0) return failed(err);
        // Stored as paid with no entry of its own means the settlement paid it, so no second
        // payment is written. Stored as unpaid and now paid gives an entry, and so does a paid
        // purchase that already has one, to take over changed figures.
        writeLedger = paid && (had > 0 || !storedPaid);
    }
    // Depreciation and state belong to settleAsset(), which derives them from the uses; writing
    // the zeros of this row over them would lose that.
    if (!writeRow(kAssets, kAssetColumns, vals, isNew, {C::depreciated, C::state}, &err)) return failed(err);
    const std::optional<PrintTable> slip = slipCopy(kAssets, kAssetColumns, vals, &err);
    if (!slip) return failed(err);
    // The old entry goes before the new one is appended, so a changed amount replaces the payment
    // and does not add to it. A purchase no longer paid only loses its entry; one paid through the
    // settlement skips both steps.
    if (!isNew && (writeLedger || !paid) && !MoneyLedger::removeFor(no, &err)) return failed(err);
    if (writeLedger && !MoneyLedger::append(entry, &err)) return failed(err);
    return tx.commit(&err) ? StoreOutcome::success().withPrint(slip) : failed(err);
}

// Removes the purchase and its ledger entries in one transaction, so no payment stays behind for
// an asset that is gone.
StoreOutcome removePurchase(const QString& given) {
    const QString no = given.trimmed();
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("资产编号不能为空！"));
    Transaction tx;
    if (!tx.ok()) return failed(QStringLiteral("无法开始事务"));
    QString err;
    bool ok = false;
    const Decimal open = openQuantity(no, {}, &ok, &err);
    if (!ok) return failed(err);
    // Only open uses stand in the way. Closed ones stay in their table after the asset is removed,
    // which is why saveUse() and settleAsset() accept a use whose asset is not registered.
    if (open.sign() > 0) return StoreOutcome::refuse(QStringLiteral("该固定资产已经使用，不能删除！"));
    if (!Sql::exec(QStringLiteral("DELETE FROM 固定资产管理表 WHERE 编号 = ?"), {no}, &err))
        return failed(err);
    // A DELETE that finds nothing succeeds as well, so the count tells whether the number existed.
    if (Sql::changes() != 1) return failed(gone(no));
    if (!MoneyLedger::removeFor(no, &err)) return failed(err);
    return tx.commit(&err) ? StoreOutcome::success() : failed(err);
}

// ---- uses --------------------------------------------------------------------------------------

std::optional<Asset> asset(const QString& no) {
    bool ok = false;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT 编号, 资产名称, 规格, 单位, 数量 FROM 固定资产管理表 WHERE 编号 = ?"),
        {no.trimmed()}, &ok);
    // No value is returned for an unknown number and for a failed query alike.
    if (!ok || !q.next()) return std::nullopt;
    namespace C = Col::Asset;
    const RowReader r(q);
    return Asset{r.text(C::no), r.text(C::name), r.text(C::grade), r.text(C::unit), r.number(C::quantity)};
}

// The units not bound by open uses. `except` is the use being edited, whose own units must not
// count against it: with 10 units and open uses of 4 and 3, editing the second leaves 10 - 4 = 6.
// An unregistered asset gives 0. The result counts only when *error was not set.
Decimal freeQuantity(const QString& assetNo, const QString& except, QString* error) {
    const auto a = asset(assetNo);
    if (!a) return {};
    bool ok = false;
    QString err;
    const Decimal open = openQuantity(a->no, except.trimmed(), &ok, &err);
    if (!ok && error) *error = err;
    return a->quantity - open;
}

// A quantity for which the conversion gives no value is proposed as 0.
int proposedQuantity(Decimal free) {
    return Num::toInt32HalfEven(free.toDouble()).value_or(0);
}

QList<Use> uses() {
    namespace C = Col::AssetUse;
    return Records(QStringLiteral("SELECT * FROM 固定资产折旧表 ORDER BY 编号"), {}, [](const RowReader& r) {
        return Use{r.text(C::no),      r.text(C::site), r.text(C::asset),         r.text(C::name),
                   r.text(C::grade),   r.text(C::unit), r.shown(C::quantity),     r.shown(C::daily),
                   r.text(C::arrived), r.text(C::left), r.shown(C::depreciation), r.text(C::remark)};
    });
}

Use useOf(const QVariantMap& record) {
    namespace C = Col::AssetUse;
    auto v = [&record](const QString& column) { return record.value(column).toString(); };
    return Use{v(C::no),       v(C::site),  v(C::asset),   v(C::name), v(C::grade),        v(C::unit),
               v(C::quantity), v(C::daily), v(C::arrived), v(C::left), v(C::depreciation), v(C::remark)};
}

std::optional<QString> nextUseNo(QString* why) {
    return NewDocNo(DocKind::Depreciation, why);
}

Decimal depreciationFor(const QString& quantity, const QString& daily, const QString& arrived,
                        const QString& left) {
    // Both dates must be readable, so a use that is still open gives 0 here.
    const auto a = DateUtil::parseDate(arrived), l = DateUtil::parseDate(left);
    if (!a || !l) return {};
    // The stored figure is passed as zero to force a fresh calculation from what is typed. Three
    // units at 1.5 a day over ten days give 45.
    return useDepreciation(Decimal::parse(quantity), Decimal::parse(daily), *a, *l, {}, QDate());
}

// Saves a use and then settles its asset, all in one transaction. The dates and lengths are
// checked beforehand; the limit on units is checked inside, where the stored uses are read.
StoreOutcome saveUse(const Use& u, bool isNew) {
    const QString no = u.no.trimmed(), assetNo = u.asset.trimmed();
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("编号不能为空！"));
    const auto arrived = DateUtil::parseDate(u.arrived);
    if (!arrived) return StoreOutcome::refuse(QStringLiteral("进场日期不能为空！"));
    std::optional<QDate> left;
    if (!u.left.trimmed().isEmpty()) {
        // An empty leaving date means the use is open; one that is typed but unreadable is
        // refused, so it cannot pass for an open use.
        left = DateUtil::parseDate(u.left);
        if (!left)
            return StoreOutcome::refuse(
                QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD"));
        // Leaving on the day of arrival is allowed and counts as zero days.
        if (*left < *arrived) return StoreOutcome::refuse(QStringLiteral("出场日期不能早于进场日期！"));
    }
    namespace C = Col::AssetUse;
    // The key stays first for writeRow(). An open use gets NULL as its leaving date, which is what
    // kOpen looks for. A depreciation typed by the user is stored as it is and later takes
    // precedence over the calculated one.
    const ColumnValues row{{C::no, no},
                           {C::site, u.site.trimmed()},
                           {C::asset, assetNo},
                           {C::name, u.name.trimmed()},
                           {C::grade, u.grade.trimmed()},
                           {C::unit, u.unit.trimmed()},
                           {C::quantity, number(u.quantity)},
                           {C::daily, number(u.daily)},
                           {C::arrived, DateUtil::shortDate(*arrived)},
                           {C::left, left ? QVariant(DateUtil::shortDate(*left)) : QVariant()},
                           {C::depreciation, number(u.depreciation)},
                           {C::remark, u.remark.trimmed()}};
    const QStringList& kUseColumns = row.columns;
    const QVariantList vals = StoreRows::normalised(kUses, fields(), row.columns, row.values);
    if (const QString m = Schema::checkLengths(kUses, kUseColumns, vals); !m.isEmpty())
        return StoreOutcome::refuse(m);

    Transaction tx;
    if (!tx.ok()) return failed(QStringLiteral("无法开始事务"));
    QString err;
    QString before; // the asset the stored use named
    if (isNew) {
        const auto t = taken(kUses, no, &err);
        if (!t) return failed(err);
        if (*t) return StoreOutcome::refuse(QStringLiteral("编号%1已经存在，不能重复保存！").arg(no));
    } else {
        bool ok = false;
        // Read before the row is overwritten: when the use moves to another asset, the old one has
        // to be settled too, and its number is known only from here.
        const QVariant v = Sql::scalar(QStringLiteral("SELECT 资产编号 FROM 固定资产折旧表 WHERE 编号 = ?"),
                                       {no}, &ok, &err);
        if (!ok) return failed(err);
        if (!v.isValid()) return failed(gone(no));
        before = Sql::text(v).trimmed();
    }
    // An open use binds its units; a closed one may not hold more units than the asset has. A
    // use of an asset no longer registered is kept as it is.
    const auto a = asset(assetNo);
    // Only a new use needs a registered asset; an existing one can still be edited after its asset
    // was removed.
    if (!a && isNew)
        return StoreOutcome::refuse(QStringLiteral("没有编号为%1的固定资产，请查实！").arg(assetNo));
    if (a) {
        const Decimal want = Decimal::parse(u.quantity);
        // A closed use is measured against all units of the asset, an open one against the free
        // units without its own. With 10 units and 7 bound by other uses, a closed use of 5 passes
        // and an open one is refused, since 3 are free.
        const Decimal room = left ? a->quantity : freeQuantity(assetNo, no, &err);
        // Earlier failures have returned already, so text in `err` at this point comes from
        // freeQuantity().
        if (!err.isEmpty()) return failed(err);
        if (want > room)
            return StoreOutcome::refuse(
                room.sign() <= 0 ? kAllInUse
                                 : QStringLiteral("数量不能大于该固定资产可用的数量%1！").arg(room.text()));
    }
    if (!writeRow(kUses, kUseColumns, vals, isNew, {}, &err)) return failed(err);
    const std::optional<PrintTable> slip = slipCopy(kUses, kUseColumns, vals, &err);
    if (!slip) return failed(err);
    // Has to follow writeRow(), since the state and depreciation are summed from the table as it
    // stands now.
    if (!settleAsset(assetNo, &err)) return failed(err);
    // Moving a use from one asset to another frees units of the first, so both are settled; an
    // unchanged number is not settled twice.
    if (before != assetNo && !settleAsset(before, &err)) return failed(err);
    return tx.commit(&err) ? StoreOutcome::success().withPrint(slip) : failed(err);
}

StoreOutcome removeUse(const QString& given) {
    const QString no = given.trimmed();
    if (no.isEmpty()) return StoreOutcome::refuse(QStringLiteral("编号不能为空！"));
    Transaction tx;
    if (!tx.ok()) return failed(QStringLiteral("无法开始事务"));
    QString err;
    bool ok = false;
    // The asset number is fetched before the DELETE, because settling needs it and the row is gone
    // afterwards.
    const QVariant v =
        Sql::scalar(QStringLiteral("SELECT 资产编号 FROM 固定资产折旧表 WHERE 编号 = ?"), {no}, &ok, &err);
    if (!ok) return failed(err);
    if (!v.isValid()) return failed(gone(no));
    if (!Sql::exec(QStringLiteral("DELETE FROM 固定资产折旧表 WHERE 编号 = ?"), {no}, &err))
        return failed(err);
    // Runs after the DELETE so that the removed use no longer counts; when it was the last one
    // with open units, the asset becomes idle.
    if (!settleAsset(Sql::text(v).trimmed(), &err)) return failed(err);
    return tx.commit(&err) ? StoreOutcome::success() : failed(err);
}

// ---- depreciation ------------------------------------------------------------------------------

Decimal useDepreciation(Decimal quantity, Decimal daily, const QDate& arrived, const QDate& left,
                        Decimal stored, const QDate& today) {
    // A figure already stored wins over the dates, so a booked or typed amount does not change
    // with `today`. Zero means none was stored.
    if (!stored.isZero()) return stored;
    // An open use is charged up to `today`; with neither date valid it charges nothing.
    const QDate end = left.isValid() ? left : today;
    if (!arrived.isValid() || !end.isValid()) return {};
    // The days are the difference of the dates, so the day of arrival itself adds none. Two units
    // at 0.75 a day over 30 days give 45, and the money precision is asked for in the last product
    // only.
    return quantity.times(daily).times(Decimal::of(double(arrived.daysTo(end))), Decimal::kMoney);
}

Decimal siteDepreciation(const QString& site, const QDate& today, const QString& assetNo, QString* error) {
    QString where = QStringLiteral("工地名称 = ?");
    QVariantList params{site};
    // Without an asset number the sum covers all assets used on the site.
    if (!assetNo.isEmpty()) {
        where += QStringLiteral(" AND 资产编号 = ?");
        params << assetNo;
    }
    Decimal sum;
    QString err;
    // sumUses() leaves the sum untouched when its query fails, so the answer is then 0 and only
    // *error tells it from a site without charges.
    if (!sumUses(where, params, today, &sum, &err) && error) *error = err;
    return sum;
}

// ---- statistics and the detail report ----------------------------------------------------------

Statistics statistics(const QString& site, const QString& assetNo, const QDate& today) {
    // Both conditions are on columns of the uses table. The assets are therefore picked through a
    // subquery on their uses, while an empty condition lists each asset, used or not.
    SearchCondition c;
    if (!site.trimmed().isEmpty()) c.equal(QStringLiteral("工地名称"), site.trimmed());
    if (!assetNo.trimmed().isEmpty()) c.equal(QStringLiteral("资产编号"), assetNo.trimmed());
    // Each query below contains the condition text once, so the same values in the same order fit
    // both.
    const QVariantList params = c.params();
    Statistics s;
    bool ok = false;
    QSqlQuery a = Sql::query(
        QStringLiteral("SELECT * FROM 固定资产管理表") +
            (c.isEmpty()
                 ? QString()
                 : QStringLiteral(" WHERE 编号 IN (SELECT 资产编号 FROM 固定资产折旧表%1)").arg(c.where())) +
            QStringLiteral(" ORDER BY 编号"),
        params, &ok);
    const RowReader ar(a);
    while (ok && a.next()) {
        namespace A = Col::Asset;
        Decimal sum;
        // Covers all uses of the asset, not only those on the chosen site. An asset charged 100 on
        // the site asked for and 50 on another shows 150 in its line, while its uses listed below
        // add up to 100.
        sumUses(QStringLiteral("资产编号 = ?"), {ar.value(A::no)}, today, &sum, nullptr);
        s.assets << Statistics::AssetLine{
            ar.text(A::no),   ar.text(A::date),       ar.text(A::name),     ar.text(A::grade),
            ar.text(A::unit), ar.number(A::quantity), ar.number(A::amount), sum};
        s.assetTotal += sum;
    }

    QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM 固定资产折旧表") + c.where() +
                                 QStringLiteral(" ORDER BY 编号"),
                             params, &ok);
    const RowReader r(q);
    while (ok && q.next()) {
        namespace U = Col::AssetUse;
        // Calculated as in the asset lines, so without a condition a use counts the same in both
        // totals.
        const Decimal d = chargeOf(r, today);
        s.uses << Statistics::UseLine{r.text(U::no),         r.text(U::site),    r.text(U::asset),
                                      r.text(U::name),       r.text(U::arrived), r.text(U::left),
                                      r.number(U::quantity), r.number(U::daily), d};
        s.useTotal += d;
    }
    return s;
}

std::optional<PrintTable> fillReport(const QString& supplier, const QString& site, const QString& name,
                                     const QString& from, const QString& to, QString* error) {
    SearchCondition c;
    // Columns and values are matched by position, so both lists have to keep the same order.
    const QStringList columns = {QStringLiteral("供应商名称"), QStringLiteral("工地名称"),
                                 QStringLiteral("资产名称")};
    const QStringList values = {supplier, site, name};
    // A blank field sets no condition, and with none of them filled the report holds the whole
    // table.
    for (int i = 0; i < columns.size(); ++i)
        if (!values.at(i).trimmed().isEmpty()) c.equal(columns.at(i), values.at(i).trimmed());
    // Each end of the period is optional on its own, so a report can be open towards either side.
    if (!from.trimmed().isEmpty()) c.dateFrom(QStringLiteral("日期"), from.trimmed());
    if (!to.trimmed().isEmpty()) c.dateTo(QStringLiteral("日期"), to.trimmed());
    const QString select = QStringLiteral("SELECT 编号, 日期, 票据号码, 供应商名称, 资产名称, 规格, 单位, "
                                          "数量, 单价, 金额, 已提折旧, 备注, "
                                          // The state as a clerk reads it, not its code.
                                          "CASE 状态 WHEN 1 THEN '在用' ELSE '闲置' END AS 状态, "
                                          "工地名称 FROM 固定资产管理表") +
                           c.where() + QStringLiteral(" ORDER BY 日期, 编号");
    // The result is put into a print table, with fields() describing its number and money columns.
    // Sorting by number within a date gives purchases of one day a fixed order.
    return StoreRows::selectPrintCopy(select, c.params(), fields(), error);
}

} // namespace AssetStore
