/*
 * Reads and writes the material catalogue in three tables, with SQL text built here and values
 * bound as parameters. Reads pass each row through a small mapping function or take only its first
 * column. Adding or changing a record checks its texts first, then opens a transaction in which
 * look-ups, the statement and the commit follow in that order. A return before the commit leaves
 * nothing stored. Texts are trimmed in the checks and again in the statements, so what was checked
 * is what gets written.
 */
#include "core/masterdata/CatalogueStore.h"

#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/masterdata/MasterDataStore.h"

#include <QSqlQuery>

namespace CatalogueStore {

using namespace StoreSteps;

namespace {

// An empty text is stored as the empty text, never as NULL.
QString nn(const QString& t) {
    // SQL equality with NULL is never true, so a null QString bound as NULL would also miss rows
    // that hold the empty text.
    return t.isNull() ? QStringLiteral("") : t;
}

Warehouse warehouseOf(const RowReader& r) {
    return {r.integer(Col::Warehouse::no), r.text(Col::Warehouse::name)};
}

ProductName productNameOf(const RowReader& r) {
    namespace C = Col::ProductName;
    return {r.integer(C::no), r.text(C::kind), r.text(C::subKind), r.text(C::name)};
}

Item itemOf(const RowReader& r) {
    namespace C = Col::CatalogueItem;
    // The shared SELECT gives the warehouse's name but not its number, so warehouseNo keeps its
    // default 0 in items read here.
    Item it;
    it.no = r.integer(C::no);
    it.kind = r.text(C::kind);
    it.subKind = r.text(C::subKind);
    it.name = r.text(C::name);
    it.grade = r.text(C::grade);
    it.quantity = r.number(C::quantity);
    it.unit = r.text(C::unit);
    it.warehouse = r.text(Col::Warehouse::name);
    // The raw value is tested first because a NULL price has to stay unset: a stored 0 gives a
    // price of 0, a stored NULL gives no price.
    if (const QVariant price = r.value(C::price); !price.isNull()) it.price = Num::Decimal::of(price);
    return it;
}

// The first column of every row, those empty or NULL left out.
QStringList column(const QString& sql, const QVariantList& params = {}) {
    // A failed query ends as an empty list, so callers cannot tell it from a table without rows.
    QStringList out = ColumnTexts(sql, params).value_or(QStringList());
    out.removeAll(QString());
    return out;
}

// The test for 0 belongs to the join condition and not to a WHERE: an item without a warehouse, or
// with a number that is not registered, is still listed, only with a NULL name.
const QString kItemColumns =
    QStringLiteral("SELECT s.编号 AS 编号, s.类别 AS 类别, s.类别2 AS 类别2, s.品名 AS 品名, s.规格 AS 规格, "
                   "s.数量 AS 数量, s.单位 AS 单位, k.名称 AS 名称, s.单位平均价格 AS 单位平均价格 "
                   "FROM 材料规格表 s "
                   "LEFT JOIN 库房信息表 k ON k.编号 = s.库房编号 AND s.库房编号 <> 0");

// The tail is pasted into the statement as SQL, so it must be fixed text that uses the aliases s
// and k, with its values passed in params.
QList<Item> itemTable(const QString& tail, const QVariantList& params, bool* ok, QString* error) {
    return Records(kItemColumns + QLatin1Char(' ') + tail, params, itemOf, ok, error);
}

// Last step of the updates and deletes by 编号; kMissing is the message for a statement that touched
// no record.
StoreOutcome changed(Transaction& tx, const QString& sql, const QVariantList& params) {
    if (StoreOutcome r = exec(sql, params); !r) return r;
    return commitIfChanged(tx, kMissing);
}

StoreOutcome warehouseName(const QString& name) {
    if (name.trimmed().isEmpty()) return StoreOutcome::refuse(QStringLiteral("库房名称不能为空！"));
    return lengths(QStringLiteral("库房信息表"), {QStringLiteral("名称")}, {name.trimmed()},
                   {QStringLiteral("库房名称")});
}

// The columns, values and labels are matched by position, so a new field has to be added at the
// same place in all three lists. The second-level class is the only text here that may be empty.
StoreOutcome productText(const ProductName& p) {
    if (p.kind.trimmed().isEmpty()) return StoreOutcome::refuse(QStringLiteral("类别名称不能为空！"));
    if (p.name.trimmed().isEmpty()) return StoreOutcome::refuse(QStringLiteral("品名不能为空！"));
    return lengths(QStringLiteral("材料品名表"),
                   {QStringLiteral("类别"), QStringLiteral("类别2"), QStringLiteral("品名")},
                   {p.kind.trimmed(), p.subKind.trimmed(), p.name.trimmed()},
                   {QStringLiteral("类别"), QStringLiteral("二级类别"), QStringLiteral("品名")});
}

// Empty texts are not refused here, unlike in productText. The numbers go through the same check,
// with a missing price counted as 0, the value that addItem and updateItem store for it.
StoreOutcome itemText(const Item& it) {
    return lengths(
        QStringLiteral("材料规格表"),
        {QStringLiteral("类别"), QStringLiteral("类别2"), QStringLiteral("品名"), QStringLiteral("规格"),
         QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单位平均价格")},
        {it.kind.trimmed(), it.subKind.trimmed(), it.name.trimmed(), it.grade.trimmed(), it.unit.trimmed(),
         it.quantity.toDouble(), it.price.value_or(Num::Decimal()).toDouble()},
        {QStringLiteral("类别"), QStringLiteral("二级类"), QStringLiteral("品名"), QStringLiteral("规格"),
         QStringLiteral("单位"), QStringLiteral("库存数量"), QStringLiteral("单位平均价格")});
}

// Number 0 stands for no warehouse and passes without a look-up. For another number, ok tells the
// two empty answers apart: a query that ran and found nothing is a refusal, one that could not run
// is a failure.
StoreOutcome warehouseRegistered(int no) {
    if (no == 0) return StoreOutcome::success();
    bool ok = true;
    QString err;
    if (found(QStringLiteral("SELECT 1 FROM 库房信息表 WHERE 编号 = ?"), {no}, &ok, &err))
        return StoreOutcome::success();
    return ok ? StoreOutcome::refuse(kNoWarehouse) : StoreOutcome::fail(err);
}

// A refusal when documents name the item's 类别, 品名 and 规格 as stored.
StoreOutcome notInUse(int no, const QString& message, const Item* becoming = nullptr) {
    // Documents name a material by its texts and not by its 编号, so the texts are read from the
    // stored row and not taken from the caller.
    bool ok = false;
    QString err;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 类别, 品名, 规格 FROM 材料规格表 WHERE 编号 = ?"), {no}, &ok, &err);
    if (!ok) return StoreOutcome::fail(err);
    // A missing item is no obstacle here; the update or delete that follows then touches no row
    // and ends with kMissing.
    if (!q.next()) return StoreOutcome::success();
    const RowReader r(q);
    namespace C = Col::CatalogueItem;
    const QString kind = r.text(C::kind), name = r.text(C::name), grade = r.text(C::grade);
    // An update that keeps all three texts, letter case aside, needs no look-up. Changing only the
    // quantity of an item of grade "10mm" passes here, and so does "10MM"; changing the grade to
    // "12mm" goes on to the search of the documents.
    if (becoming) {
        auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
        if (same(kind, becoming->kind.trimmed()) && same(name, becoming->name.trimmed()) &&
            same(grade, becoming->grade.trimmed()))
            return StoreOutcome::success();
    }
    // The error is tested before the table name, because an empty name means "not used" only when
    // the search ran to its end.
    const QString user = References::tableNamingMaterial(kind, name, grade, &err);
    if (!err.isEmpty()) return StoreOutcome::fail(err);
    return user.isEmpty() ? StoreOutcome::success() : StoreOutcome::refuse(message.arg(user));
}

} // namespace

QList<Warehouse> warehouses(bool* ok, QString* error) {
    return Records(QStringLiteral("SELECT 编号, 名称 FROM 库房信息表 ORDER BY 编号"), {}, warehouseOf, ok,
                   error);
}

QList<ProductName> productNames(bool* ok, QString* error) {
    return Records(QStringLiteral("SELECT 编号, 类别, 类别2, 品名 FROM 材料品名表 ORDER BY 编号"), {},
                   productNameOf, ok, error);
}

// The closing 编号 settles the order of items whose texts are equal.
QList<Item> items(ItemOrder order, bool* ok, QString* error) {
    return itemTable(order == ItemOrder::KindSubKindName
                         ? QStringLiteral("ORDER BY s.类别, s.类别2, s.品名, s.编号")
                         : QStringLiteral("ORDER BY s.类别, s.品名, s.编号"),
                     {}, ok, error);
}

QList<Item> itemsOfKind(const QString& kind, bool* ok, QString* error) {
    return itemTable(QStringLiteral("WHERE s.类别 = ? ORDER BY s.编号"), {kind.trimmed()}, ok, error);
}

QStringList warehouseNames() {
    return column(QStringLiteral("SELECT 名称 FROM 库房信息表 ORDER BY 编号"));
}

// IFNULL turns a stored NULL into the empty text, so the one comparison leaves out both.
QStringList subKinds(const QString& kind) {
    return column(
        QStringLiteral("SELECT DISTINCT 类别2 FROM 材料品名表 WHERE 类别 = ? AND IFNULL(类别2, '') <> '' "
                       "ORDER BY 类别2"),
        {kind.trimmed()});
}

// An empty class drops the condition instead of looking for rows with an empty class. Names are
// not made distinct, so one that stands under two classes of the category comes twice.
QStringList productNamesOf(const QString& kind, const QString& subKind) {
    if (subKind.trimmed().isEmpty())
        return column(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? ORDER BY 编号"),
                      {kind.trimmed()});
    return column(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? AND 类别2 = ? ORDER BY 编号"),
                  {kind.trimmed(), subKind.trimmed()});
}

// With 12 as the largest number the answer is 13, even when 5 is free. It reserves nothing:
// another write may take the number first, which is why addWarehouse looks it up again.
int nextWarehouseNo() {
    return GetMaxNo(QStringLiteral("SELECT max(编号) FROM 库房信息表")) + 1;
}
int nextProductNo() {
    return GetMaxNo(QStringLiteral("SELECT max(编号) FROM 材料品名表")) + 1;
}
int nextItemNo() {
    return GetMaxNo(QStringLiteral("SELECT max(编号) FROM 材料规格表")) + 1;
}

// When both the name and the number are taken, the message about the name is given, as its guard
// comes first.
StoreOutcome addWarehouse(int no, const QString& name) {
    if (StoreOutcome r = warehouseName(name); !r) return r;
    return insertGuarded(
        {{QStringLiteral("SELECT 1 FROM 库房信息表 WHERE 名称 = ?"), {name.trimmed()}, kWarehouseTaken},
         {QStringLiteral("SELECT 1 FROM 库房信息表 WHERE 编号 = ?"), {no}, kNumberTaken}},
        QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (?, ?)"), {no, name.trimmed()});
}

// Items refer to the warehouse by number, so they show the new name through the join and need no
// change of their own.
StoreOutcome renameWarehouse(int no, const QString& name) {
    if (StoreOutcome r = warehouseName(name); !r) return r;
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = check({QStringLiteral("SELECT 1 FROM 库房信息表 WHERE 名称 = ?"),
                                    {name.trimmed()},
                                    kWarehouseTaken});
            !r)
            return r;
        return changed(tx, QStringLiteral("UPDATE 库房信息表 SET 名称 = ? WHERE 编号 = ?"),
                       {name.trimmed(), no});
    });
}

// The search for users and the delete share one transaction, and a failed search ends the delete
// instead of counting as "not used".
StoreOutcome deleteWarehouse(int no) {
    return inTransaction([&](Transaction& tx) {
        QString err;
        const QString user = References::tableNamingWarehouse(no, &err);
        if (!err.isEmpty()) return StoreOutcome::fail(err);
        if (!user.isEmpty())
            return StoreOutcome::refuse(QStringLiteral("该库房已在%1中使用，不能删除！").arg(user));
        return changed(tx, QStringLiteral("DELETE FROM 库房信息表 WHERE 编号 = ?"), {no});
    });
}

// The INSERT names 类别2 last, so the values follow that order and not the order of the fields in
// ProductName.
StoreOutcome addProductName(const ProductName& p) {
    if (StoreOutcome r = productText(p); !r) return r;
    return insertGuarded(
        {{QStringLiteral("SELECT 1 FROM 材料品名表 WHERE 品名 = ?"), {p.name.trimmed()}, kProductTaken},
         {QStringLiteral("SELECT 1 FROM 材料品名表 WHERE 编号 = ?"), {p.no}, kNumberTaken}},
        QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名, 类别2) VALUES (?, ?, ?, ?)"),
        {p.no, p.kind.trimmed(), p.name.trimmed(), nn(p.subKind.trimmed())});
}

// Only the row in 材料品名表 changes. Items keep their own copies of these texts, and deleteProductName
// leaves those copies alone too.
StoreOutcome updateProductName(const ProductName& p) {
    if (StoreOutcome r = productText(p); !r) return r;
    return inTransaction([&](Transaction& tx) {
        return changed(tx,
                       QStringLiteral("UPDATE 材料品名表 SET 类别 = ?, 类别2 = ?, 品名 = ? WHERE 编号 = ?"),
                       {p.kind.trimmed(), nn(p.subKind.trimmed()), p.name.trimmed(), p.no});
    });
}

StoreOutcome deleteProductName(int no) {
    return inTransaction([&](Transaction& tx) {
        return changed(tx, QStringLiteral("DELETE FROM 材料品名表 WHERE 编号 = ?"), {no});
    });
}

// Compares and stores the texts as given, so the caller has to trim them, as addItem does.
bool EnsureProductName(const QString& kind, const QString& subKind, const QString& name, QString* error) {
    bool ok = true;
    if (found(
            QStringLiteral("SELECT 1 FROM 材料品名表 WHERE 类别 = ? AND IFNULL(类别2, '') = ? AND 品名 = ?"),
            {nn(kind), nn(subKind), nn(name)}, &ok, error))
        return true;
    // A failed look-up stops before the INSERT, with its reason already in error. The aggregate
    // yields exactly one row even for an empty table: max is then NULL and the new number is 0 + 1
    // = 1; with 12 as the largest it is 13.
    return ok && Sql::exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名, 类别2) "
                                          "SELECT IFNULL(max(编号), 0) + 1, ?, ?, ? FROM 材料品名表"),
                           {nn(kind), nn(name), nn(subKind)}, error);
}

// The checks run in the order warehouse, 品名 with 规格, then 编号, and the first that fails gives the
// message. The second leaves 类别 out, so "螺栓" of grade "M10" blocks the same pair under another
// category.
StoreOutcome addItem(const Item& it) {
    if (StoreOutcome r = itemText(it); !r) return r;
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = warehouseRegistered(it.warehouseNo); !r) return r;
        for (const Guard& g :
             {Guard{QStringLiteral("SELECT 1 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ?"),
                    {it.name.trimmed(), it.grade.trimmed()},
                    kSpecTaken},
              Guard{QStringLiteral("SELECT 1 FROM 材料规格表 WHERE 编号 = ?"), {it.no}, kNumberTaken}})
            if (StoreOutcome r = check(g); !r) return r;
        QString err;
        // The product name goes in within the same transaction, so it disappears again if the
        // INSERT of the item fails.
        if (!EnsureProductName(it.kind.trimmed(), it.subKind.trimmed(), it.name.trimmed(), &err))
            return StoreOutcome::fail(err);
        if (StoreOutcome r =
                exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 数量, 单位, 库房编号, "
                                    "单位平均价格, 类别2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {it.no, it.kind.trimmed(), it.name.trimmed(), it.grade.trimmed(), it.quantity.toDouble(),
                      it.unit.trimmed(), it.warehouseNo, it.price.value_or(Num::Decimal()).toDouble(),
                      nn(it.subKind.trimmed())});
            !r)
            return r;
        return commit(tx);
    });
}

StoreOutcome updateItem(const Item& it) {
    if (StoreOutcome r = itemText(it); !r) return r;
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = warehouseRegistered(it.warehouseNo); !r) return r;
        // This has to run before the UPDATE: it reads the old texts from the row, and afterwards
        // it would find the new ones and miss the documents that name the old.
        if (StoreOutcome r =
                notInUse(it.no, QStringLiteral("该材料已在%1中使用，不能修改类别、品名或规格！"), &it);
            !r)
            return r;
        return changed(
            tx,
            QStringLiteral(
                "UPDATE 材料规格表 SET 类别 = ?, 类别2 = ?, 品名 = ?, 规格 = ?, 数量 = ?, 单位 = ?, "
                "库房编号 = ?, 单位平均价格 = ? WHERE 编号 = ?"),
            {it.kind.trimmed(), nn(it.subKind.trimmed()), it.name.trimmed(), it.grade.trimmed(),
             it.quantity.toDouble(), it.unit.trimmed(), it.warehouseNo,
             it.price.value_or(Num::Decimal()).toDouble(), it.no});
    });
}

StoreOutcome deleteItem(int no) {
    return inTransaction([&](Transaction& tx) {
        // Without a changed item to compare, the documents are searched for every stored item.
        if (StoreOutcome r = notInUse(no, QStringLiteral("该材料已在%1中使用，不能删除！")); !r) return r;
        return changed(tx, QStringLiteral("DELETE FROM 材料规格表 WHERE 编号 = ?"), {no});
    });
}

StoreOutcome clearItems() {
    return inTransaction([&](Transaction& tx) {
        QString err;
        const QString user = References::tableNamingAnyMaterial(&err);
        if (!err.isEmpty()) return StoreOutcome::fail(err);
        if (!user.isEmpty())
            return StoreOutcome::refuse(QStringLiteral("材料已在%1中使用，不能清空材料库！").arg(user));
        // A plain commit follows instead of changed(), so clearing a catalogue that is already
        // empty succeeds.
        if (StoreOutcome r = exec(QStringLiteral("DELETE FROM 材料规格表")); !r) return r;
        return commit(tx);
    });
}

} // namespace CatalogueStore
