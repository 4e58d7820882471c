/*
 * Describes the sundry receipt as data: its table, header and line columns, stock effect, checks
 * and ledger text. Nothing is read from or written to the database here; docSpec hands the
 * description to code that carries it out. Columns are named twice, first as the table has them,
 * and the lambdas read a record by that first name.
 */
#include "sundry/SundryReceiptStore.h"

namespace SundryReceiptStore {

// Filled in once, at the first call, and shared by reference from then on, so callers may keep its
// address.
const DocSpec& docSpec() {
    static const DocSpec s = [] {
        DocSpec d;
        d.table = kTable;
        d.kind = DocKind::SundryReceipt;
        d.header = {{QStringLiteral("编号"), FieldType::Text, QStringLiteral("入库单号")},
                    {QStringLiteral("日期"), FieldType::Date, QStringLiteral("入库日期")},
                    {QStringLiteral("姓名"), FieldType::Text, QStringLiteral("供应商名称")},
                    {QStringLiteral("备注"), FieldType::Text, QStringLiteral("备注")},
                    {QStringLiteral("付款标志"), FieldType::Text, QStringLiteral("付款标志")},
                    {QStringLiteral("工地名称"), FieldType::Text, QStringLiteral("工地名称")},
                    {QStringLiteral("经手人"), FieldType::Text, QStringLiteral("采购经办人")},
                    {QStringLiteral("制单人"), FieldType::Text, QStringLiteral("制单人")},
                    {QStringLiteral("计划编号"), FieldType::Text, QStringLiteral("采购计划编号")},
                    {QStringLiteral("付款方式"), FieldType::Text, QStringLiteral("付款方式")},
                    {QStringLiteral("银行"), FieldType::Text, QStringLiteral("银行")},
                    {QStringLiteral("银行帐号"), FieldType::Text, QStringLiteral("银行帐号")},
                    {QStringLiteral("发票号码"), FieldType::Text, QStringLiteral("原始单号")}};
        // The two names agree except for 类别2, which also goes by 二级类别; notPrinted below uses the
        // first name.
        d.lines = {{QStringLiteral("品名"), FieldType::Text, QStringLiteral("品名")},
                   {QStringLiteral("规格"), FieldType::Text, QStringLiteral("规格")},
                   {QStringLiteral("单位"), FieldType::Text, QStringLiteral("单位")},
                   {QStringLiteral("数量"), FieldType::Number, QStringLiteral("数量")},
                   {QStringLiteral("单价"), FieldType::Number, QStringLiteral("单价")},
                   {QStringLiteral("金额"), FieldType::Number, QStringLiteral("金额")},
                   {QStringLiteral("类别2"), FieldType::Text, QStringLiteral("二级类别")}};
        d.notPrinted = {QStringLiteral("类别2")};
        d.stock.effect = StockPolicy::Effect::Receive;
        d.stock.category = kCategory;
        d.stock.quantity = QStringLiteral("数量");
        d.stock.allowNewMaterial = true;
        // %1 in the message stands for the number of the offending line. The check below therefore
        // looks at the price alone.
        d.positive = QStringLiteral("数量");
        d.positiveMessage = QStringLiteral("入库明细第%1行的数量必须大于0！");
        // A received line that lowers stock or prices the material below nothing is no receipt.
        d.check = [](const DocRecord& r) {
            for (int i = 0; i < r.lines.size(); ++i)
                if (r.lines.at(i).value(QStringLiteral("单价")).toDouble() < 0)
                    return QStringLiteral("入库明细第%1行的单价不能小于0！").arg(i + 1);
            return QString();
        };
        d.ledger.enabled = true;
        // Supplier 甲 with the method 现金 gives 从甲采购材料(现金); without a method the brackets stay
        // empty.
        d.ledger.summary = [](const DocRecord& r) {
            return QStringLiteral("从") + r.text(QStringLiteral("姓名")) + QStringLiteral("采购材料(") +
                   r.text(QStringLiteral("付款方式")) + QLatin1Char(')');
        };
        return d;
    }();
    return s;
}

} // namespace SundryReceiptStore
