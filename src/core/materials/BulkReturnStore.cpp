/*
 * Describes the register of bulk materials handed back to the store and looks up unit and class
 * for its rows. The spec is data, built on the first call and shared afterwards: it lists the
 * columns with their labels and tells the stock side to add the returned amount. Both lookups pass
 * on to MaterialLookup with this register's category.
 */
#include "core/materials/BulkReturnStore.h"

#include "core/db/Columns.h"
#include "core/documents/MaterialLookupStore.h"

namespace BulkReturnStore {

namespace C = Col::BulkReturn;

const RegisterSpec& docSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = kTable;
        r.kind = DocKind::BulkReturn;
        r.columns = {{C::no, FieldType::Text, QStringLiteral("编号")},
                     {C::date, FieldType::Date, QStringLiteral("发生日期")},
                     {C::site, FieldType::Text, QStringLiteral("工地名称")},
                     {C::contractor, FieldType::Text, QStringLiteral("领料部门")},
                     {C::name, FieldType::Text, QStringLiteral("品名")},
                     {C::grade, FieldType::Text, QStringLiteral("规格")},
                     {C::quantity, FieldType::Number, QStringLiteral("数量")},
                     {C::total, FieldType::Number, QStringLiteral("总量")},
                     {C::progress, FieldType::Text, QStringLiteral("工程进度")},
                     {C::collector, FieldType::Text, QStringLiteral("退库人")},
                     {C::remark, FieldType::Text, QStringLiteral("备注")},
                     {C::unit, FieldType::Text, QStringLiteral("单位")},
                     {C::subCategory, FieldType::Text, QStringLiteral("二级类别")}};
        r.notPrinted = {C::subCategory};
        r.stock.effect = StockPolicy::Effect::AddIn;
        r.stock.category = kCategory;
        // The total is the amount that goes back to stock, not C::quantity. No price column is
        // given.
        r.stock.setColumns(C::name, C::grade, C::unit, C::total);
        return r;
    }();
    return s;
}

QStringList units(const QString& name, const QString& grade) {
    // Passing kCategory limits the search to bulk material, so the same name and grade under
    // another category is not meant.
    return MaterialLookup::units(name, grade, kCategory);
}

QString subCategory(const QString& name, const QString& grade) {
    return MaterialLookup::subCategory(name, grade, kCategory);
}

} // namespace BulkReturnStore
