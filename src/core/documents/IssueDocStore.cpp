#include "core/documents/IssueDocStore.h"

namespace IssueDocStore {

DocSpec docSpec(const Columns& c) {
    DocSpec d;
    d.table = c.table;
    d.kind = c.kind;
    d.header = {{QStringLiteral("编号"), FieldType::Text, QStringLiteral("出库单号")},
                {QStringLiteral("日期"), FieldType::Date, QStringLiteral("出库日期")},
                {QStringLiteral("工地名称"), FieldType::Text, QStringLiteral("工地名称")},
                {QStringLiteral("承包商名称"), FieldType::Text, QStringLiteral("领料部门")},
                {QStringLiteral("进度标志"), FieldType::Text, QStringLiteral("工程进度")},
                {c.receiver, FieldType::Text, QStringLiteral("领料人")},
                {QStringLiteral("备注"), FieldType::Text, QStringLiteral("备注")},
                {QStringLiteral("制单人"), FieldType::Text, QStringLiteral("制单人")}};
    d.lines = {{QStringLiteral("类别2"), FieldType::Text, QStringLiteral("二级类别")},
               {QStringLiteral("品名"), FieldType::Text, QStringLiteral("品名")},
               {QStringLiteral("规格"), FieldType::Text, QStringLiteral("规格")},
               {QStringLiteral("单位"), FieldType::Text, QStringLiteral("单位")},
               {c.quantity, FieldType::Number, QStringLiteral("数量")},
               {QStringLiteral("单价"), FieldType::Number, QStringLiteral("单价")},
               {QStringLiteral("金额"), FieldType::Number, QStringLiteral("金额")}};
    d.stock.effect = StockPolicy::Effect::TakeOut;
    d.stock.category = c.category;
    d.stock.quantity = c.quantity;
    // A quantity of 0 or below would move stock the wrong way or not at all.
    d.positive = c.quantity;
    d.positiveMessage = c.positiveMessage;
    return d;
}

} // namespace IssueDocStore
