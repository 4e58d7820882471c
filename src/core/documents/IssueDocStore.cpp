/*
 * Builds the DocSpec by which DocStore saves, loads and deletes an issue document. The header and
 * line columns that the issue tables share are fixed here, while Columns supplies the table, the
 * kind, the category, the two column names that differ and the refusal message. It only fills in a
 * value and reads no database.
 */
#include "core/documents/IssueDocStore.h"

#include "core/db/Columns.h"

namespace IssueDocStore {

DocSpec docSpec(const Columns& c) {
    // The issue tables spell their shared columns alike.
    namespace I = Col::BulkIssue;
    DocSpec d;
    d.table = c.table;
    d.kind = c.kind;
    d.header = {{I::no, FieldType::Text, QStringLiteral("出库单号")},
                {I::date, FieldType::Date, QStringLiteral("出库日期")},
                {I::site, FieldType::Text, QStringLiteral("工地名称")},
                {I::contractor, FieldType::Text, QStringLiteral("领料部门")},
                {I::progress, FieldType::Text, QStringLiteral("工程进度")},
                {c.receiver, FieldType::Text, QStringLiteral("领料人")},
                {I::remark, FieldType::Text, QStringLiteral("备注")},
                {I::maker, FieldType::Text, QStringLiteral("制单人")}};
    d.lines = {{I::subCategory, FieldType::Text, QStringLiteral("二级类别")},
               {I::name, FieldType::Text, QStringLiteral("品名")},
               {I::grade, FieldType::Text, QStringLiteral("规格")},
               {I::unit, FieldType::Text, QStringLiteral("单位")},
               {c.quantity, FieldType::Number, QStringLiteral("数量")},
               {I::price, FieldType::Number, QStringLiteral("单价")},
               DocField::money(I::amount, QStringLiteral("金额"))};
    d.stock.effect = StockPolicy::Effect::TakeOut;
    d.stock.category = c.category;
    // c.quantity is the line field above, the column moved in stock here and the one the positive
    // rule checks below, so all three must keep naming the same column.
    d.stock.setColumns(I::name, I::grade, I::unit, c.quantity);
    // A quantity of 0 or below would move stock the wrong way or not at all.
    d.positive = c.quantity;
    d.positiveMessage = c.positiveMessage;
    return d;
}

} // namespace IssueDocStore
