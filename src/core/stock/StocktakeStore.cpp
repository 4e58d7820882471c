/*
 * Describes the stocktake document and supplies the stock figures its entry needs. docSpec holds
 * the table, fields and stock effect as data; the other functions read 材料规格表 for a category's
 * materials, a material's units and its present stock. Nothing here writes to the database.
 */
#include "core/stock/StocktakeStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"
#include "core/documents/MaterialLookupStore.h"

#include <QSqlQuery>

namespace StocktakeStore {

namespace C = Col::Stocktake;

// Built on the first call and shared afterwards, so the reference stays valid.
const DocSpec& docSpec() {
    static const DocSpec s = [] {
        DocSpec d;
        d.table = kTable;
        d.kind = DocKind::Stocktake;
        d.order = QStringLiteral("rowid"); // the table has no counter: the lines in saved order
        d.header = {{C::no, FieldType::Text, QStringLiteral("盘点编号")},
                    {C::date, FieldType::Date, QStringLiteral("盘点日期")},
                    {C::category, FieldType::Text, QStringLiteral("材料类别")},
                    {C::counter, FieldType::Text, QStringLiteral("盘点人")},
                    {C::maker, FieldType::Text, QStringLiteral("制单人")},
                    {C::remark, FieldType::Text, QStringLiteral("备注")}};
        d.lines = {{C::name, FieldType::Text, QStringLiteral("品名")},
                   {C::grade, FieldType::Text, QStringLiteral("规格")},
                   {C::unit, FieldType::Text, QStringLiteral("单位")},
                   {C::bookQuantity, FieldType::Number, QStringLiteral("原数量")},
                   {C::countedQuantity, FieldType::Number, QStringLiteral("盘点后数量")}};
        // The count replaces the stock instead of being added to it: with 原数量 10 and 盘点后数量 8, the
        // 8 is the figure handed over. The category column is a header field, so one stocktake
        // covers one 材料类别.
        d.stock.effect = StockPolicy::Effect::SetCount;
        d.stock.categoryColumn = C::category;
        d.stock.setColumns(C::name, C::grade, C::unit, C::countedQuantity);
        return d;
    }();
    return s;
}

std::optional<QList<Material>> materialsOf(const QString& category, const QString& subCategory,
                                           QString* error) {
    const QString sub = subCategory.trimmed();
    QString sql = QStringLiteral("SELECT 品名, 规格, 单位, 数量 FROM 材料规格表 WHERE 类别 = ?");
    QVariantList params{category.trimmed()};
    if (!sub.isEmpty()) {
        sql += QStringLiteral(" AND 类别2 = ?");
        params << sub;
    }
    bool ok = false;
    QSqlQuery q = Sql::query(sql + QStringLiteral(" ORDER BY 编号"), params, &ok, error);
    // nullopt stands for a failed read; a category without materials gives an empty list.
    if (!ok) return std::nullopt;
    QList<Material> out;
    namespace S = Col::CatalogueItem;
    while (q.next())
        out.append({Sql::text(q.value(S::name)), Sql::text(q.value(S::grade)), Sql::text(q.value(S::unit)),
                    Num::Decimal::of(q.value(S::quantity))});
    return out;
}

QStringList units(const QString& category, const QString& name, const QString& grade) {
    QStringList out;
    // No error is handed back here. Units come in 编号 order, and one held by two stock rows appears
    // twice.
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 单位 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ? "
                                  "AND 单位 IS NOT NULL ORDER BY 编号"),
                   {category.trimmed(), name.trimmed(), grade.trimmed()});
    while (q.next())
        out << Sql::text(q.value(Col::CatalogueItem::unit));
    return out;
}

Num::Decimal stock(const QString& category, const QString& name, const QString& grade) {
    const auto row = MaterialLookup::stockRow(category, name, grade);
    // A missing stock row and a row without a quantity both give 0, so a 0 does not show that the
    // material exists.
    return row ? row->quantity.value_or(Num::Decimal()) : Num::Decimal();
}

} // namespace StocktakeStore
