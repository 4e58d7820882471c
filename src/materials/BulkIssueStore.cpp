/*
 * Describes how a bulk issue is stored and reads the stock figure of a material. The description
 * ties table columns to their types and shown names, and carries the stock effect and the quantity
 * check with it.
 */
#include "materials/BulkIssueStore.h"

#include "db/QueryHelpers.h"

namespace BulkIssueStore {

const DocSpec& docSpec() {
    // Built on the first call and kept until the program ends, so callers may hold its address, as
    // BulkIssueForm does.
    static const DocSpec s = [] {
        DocSpec d;
        d.table = kTable;
        d.kind = DocKind::BulkIssue;
        d.header = {{QStringLiteral("编号"), FieldType::Text, QStringLiteral("出库单号")},
                    {QStringLiteral("日期"), FieldType::Date, QStringLiteral("出库日期")},
                    {QStringLiteral("工地名称"), FieldType::Text, QStringLiteral("工地名称")},
                    {QStringLiteral("承包商名称"), FieldType::Text, QStringLiteral("领料部门")},
                    {QStringLiteral("进度标志"), FieldType::Text, QStringLiteral("工程进度")},
                    {QStringLiteral("提货人姓名"), FieldType::Text, QStringLiteral("领料人")},
                    {QStringLiteral("备注"), FieldType::Text, QStringLiteral("备注")},
                    {QStringLiteral("制单人"), FieldType::Text, QStringLiteral("制单人")}};
        d.lines = {{QStringLiteral("类别2"), FieldType::Text, QStringLiteral("二级类别")},
                   {QStringLiteral("品名"), FieldType::Text, QStringLiteral("品名")},
                   {QStringLiteral("规格"), FieldType::Text, QStringLiteral("规格")},
                   {QStringLiteral("单位"), FieldType::Text, QStringLiteral("单位")},
                   {QStringLiteral("总量"), FieldType::Number, QStringLiteral("数量")},
                   {QStringLiteral("单价"), FieldType::Number, QStringLiteral("单价")},
                   {QStringLiteral("金额"), FieldType::Number, QStringLiteral("金额")}};
        d.stock.effect = StockPolicy::Effect::TakeOut;
        d.stock.category = kCategory;
        // A quantity of 0 or below would move stock the wrong way or not at all.
        d.positive = QStringLiteral("总量");
        // %1 stands for the number of the line at fault.
        d.positiveMessage = QStringLiteral("出库明细第%1行的出库数量不能为0或负数，请检查！");
        return d;
    }();
    return s;
}

// The figure of a material by name and grade; where several rows match, the one with the lowest 编号
// counts. No row, a null or an empty text gives nullopt, so a caller can tell "no figure" from a
// stock of 0.
std::optional<double> stock(const QString& name, const QString& grade) {
    const QVariant v = GetFieldValue(
        QStringLiteral("SELECT 数量 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? ORDER BY 编号 LIMIT 1"),
        {name, grade});
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toDouble();
}

} // namespace BulkIssueStore
