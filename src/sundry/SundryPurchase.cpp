#include "sundry/SundryPurchase.h"

namespace SundryPurchase {

void apply(BulkReceiptForm::Variant& v, const QList<int>& widths) {
    using E = DocEntryForm::LineColumn::Editor;
    auto w = [&widths](int i) { return widths.value(i, 1500); };
    v.setup.lineColumns = {
        {QStringLiteral("品名"), w(0), QStringLiteral("品名"), E::ComboStaying, QStringLiteral("CmbIn(0)")},
        {QStringLiteral("规格"), w(1), QStringLiteral("规格"), E::ComboStaying, QStringLiteral("CmbIn(1)")},
        {QStringLiteral("单位"), w(2), QStringLiteral("单位"), E::Combo, QStringLiteral("CmbIn(2)")},
        {QStringLiteral("数量"), w(3), QStringLiteral("数量"), E::Text, QStringLiteral("TxtIn(0)"), true},
        {QStringLiteral("单价(元)"), w(4), QStringLiteral("单价"), E::Text, QStringLiteral("TxtIn(1)"), true},
        {QStringLiteral("金额(元)"), w(5), QStringLiteral("金额"), E::Text, QStringLiteral("TxtIn(2)"), true},
        {QStringLiteral("二级类别"), w(6), QStringLiteral("类别2"), E::None, QString()}};
    v.setup.uniqueColumns = {0, 1};
    v.lines = {.name = 0,
               .grade = 1,
               .trucks = -1,
               .plate = -1,
               .load = -1,
               .qty = 3,
               .unit = 2,
               .price = 4,
               .amount = 5,
               .subCategory = 6};
    v.category = QStringLiteral("零星材料");
    v.plans = PlanCounting::sundry();
    v.supplierChooser = ChooserMode::SundrySupplier;
    v.planQuantityFormat = QStringLiteral("0.00");
    v.planNoUnit = QStringLiteral("无");
    v.lastPrice = true;
    v.adjustFields = [own = v.adjustFields](QList<HeaderField>& fields) {
        for (HeaderField& f : fields) {
            if (f.column == QStringLiteral("采购人")) f.column = QStringLiteral("经手人");
            if (f.column == QStringLiteral("原始单号")) f.column = QStringLiteral("发票号码");
            if (f.column == QStringLiteral("付款方式")) f.required = QStringLiteral("请选择付款方式！");
        }
        if (own) own(fields);
    };
}

} // namespace SundryPurchase
