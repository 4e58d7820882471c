#include "core/materials/BulkReturnStore.h"

#include "core/documents/MaterialLookupStore.h"

namespace BulkReturnStore {

const RegisterSpec& docSpec() {
    static const RegisterSpec s = [] {
        RegisterSpec r;
        r.table = kTable;
        r.kind = DocKind::BulkReturn;
        r.columns = {{QStringLiteral("编号"), FieldType::Text, QStringLiteral("编号")},
                     {QStringLiteral("日期"), FieldType::Date, QStringLiteral("发生日期")},
                     {QStringLiteral("工地名称"), FieldType::Text, QStringLiteral("工地名称")},
                     {QStringLiteral("承包商名称"), FieldType::Text, QStringLiteral("领料部门")},
                     {QStringLiteral("品名"), FieldType::Text, QStringLiteral("品名")},
                     {QStringLiteral("规格"), FieldType::Text, QStringLiteral("规格")},
                     {QStringLiteral("数量"), FieldType::Number, QStringLiteral("数量")},
                     {QStringLiteral("总量"), FieldType::Number, QStringLiteral("总量")},
                     {QStringLiteral("进度标志"), FieldType::Text, QStringLiteral("工程进度")},
                     {QStringLiteral("提货人姓名"), FieldType::Text, QStringLiteral("退库人")},
                     {QStringLiteral("备注"), FieldType::Text, QStringLiteral("备注")},
                     {QStringLiteral("单位"), FieldType::Text, QStringLiteral("单位")},
                     {QStringLiteral("类别2"), FieldType::Text, QStringLiteral("二级类别")}};
        r.notPrinted = {QStringLiteral("类别2")};
        r.stock.effect = StockPolicy::Effect::AddIn;
        r.stock.category = kCategory;
        return r;
    }();
    return s;
}

QStringList units(const QString& name, const QString& grade) {
    return MaterialLookup::units(name, grade, kCategory);
}

QString subCategory(const QString& name, const QString& grade) {
    return MaterialLookup::subCategory(name, grade, kCategory);
}

} // namespace BulkReturnStore
