/*
 * Holds what the purchases of sundry materials change in the bulk receipt's variant. list gives
 * the columns of the documents found, and apply overwrites the line columns, plan counting and
 * supplier choice of a variant that already has its texts. The caller's field hook is kept and run
 * inside a new one, so a form sets its own hook before calling apply.
 */
#include "sundry/SundryPurchase.h"

#include "core/db/Columns.h"

namespace SundryPurchase {

QList<ListColumn> list() {
    return {{QStringLiteral("^序号"), 1000},     {QStringLiteral("^入库单号"), 1800},
            {QStringLiteral("^工地名称"), 2500}, {QStringLiteral("^供应商名称"), 2000},
            {QStringLiteral("^入库日期"), 1500}, {QStringLiteral("^原始单号"), 1800},
            {QStringLiteral("^付款标志"), 1500}, {QStringLiteral("^采购人"), 1500},
            {QStringLiteral("^制单人"), 1500},   {QStringLiteral("备注"), 2000},
            {QStringLiteral("^计划编号"), 2000}, {QStringLiteral("^付款方式"), 1200},
            {QStringLiteral("^银行"), 2000},     {QStringLiteral("^银行帐号"), 2000}};
}

void apply(BulkReceiptForm::Variant& v, const LineWidths& w) {
    using E = DocEntryForm::LineColumn::Editor;
    // The direct deliveries' lines have the receipts' columns.
    namespace C = Col::SundryReceipt;
    v.setup.lineColumns = {
        {C::name, w.name, E::ComboStaying, QStringLiteral("CmbIn(0)")},
        {C::grade, w.grade, E::ComboStaying, QStringLiteral("CmbIn(1)")},
        {C::unit, w.unit, E::Combo, QStringLiteral("CmbIn(2)")},
        {C::quantity, w.quantity, E::Text, QStringLiteral("TxtIn(0)"), true},
        {C::price, w.price, E::Text, QStringLiteral("TxtIn(1)"), true, QStringLiteral("单价(元)")},
        {C::amount, w.amount, E::Text, QStringLiteral("TxtIn(2)"), true, QStringLiteral("金额(元)")},
        {C::subCategory, w.subCategory, E::None, QString()}};
    // The same 品名 may appear twice as long as the 规格 differs; only the pair has to be unique.
    v.setup.uniqueColumns = {C::name, C::grade};
    v.quantity = C::quantity;
    v.trucks.clear();
    v.category = QStringLiteral("零星材料");
    v.plans = PlanCounting::sundry();
    v.supplierChooser = ChooserMode::SundrySupplier;
    v.planQuantityFormat = QStringLiteral("0.00");
    v.planNoUnit = QStringLiteral("无");
    v.lastPrice = true;
    // The capture copies the earlier hook before the assignment replaces it. The renames run
    // first, so fields the earlier hook appends keep their own columns, and that hook already sees
    // the buyer under its new column.
    v.adjustFields = [own = v.adjustFields](QList<HeaderField>& fields) {
        for (HeaderField& f : fields) {
            if (f.column == Col::BulkReceipt::buyer) f.column = Col::SundryReceipt::handler;
            if (f.column == Col::BulkReceipt::originalNo) f.column = Col::SundryReceipt::invoiceNo;
            if (f.column == Col::BulkReceipt::payment) f.required = QStringLiteral("请选择付款方式！");
        }
        // Empty when the variant came without a hook; calling an empty std::function would throw.
        if (own) own(fields);
    };
}

} // namespace SundryPurchase
