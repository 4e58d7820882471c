#include "sundry/SundryReceiptForm.h"

#include "sundry/SundryReceiptStore.h"

namespace {

BulkReceiptForm::Variant sundryVariant() {
    using E = DocEntryForm::LineColumn::Editor;
    BulkReceiptForm::Variant v = BulkReceiptForm::receiptVariant();
    DocEntryForm::Setup& s = v.setup;
    s.name = QStringLiteral("零星材料入库管理");
    s.caption = QStringLiteral("零星材料入库");
    s.heading = QStringLiteral("零星材料入库登记");
    s.docSpec = &SundryReceiptStore::docSpec();
    s.lineColumns = {
        {QStringLiteral("品名"), 1900, QStringLiteral("品名"), E::ComboStaying, QStringLiteral("CmbIn(0)")},
        {QStringLiteral("规格"), 2000, QStringLiteral("规格"), E::ComboStaying, QStringLiteral("CmbIn(1)")},
        {QStringLiteral("单位"), 1500, QStringLiteral("单位"), E::Combo, QStringLiteral("CmbIn(2)")},
        {QStringLiteral("数量"), 1800, QStringLiteral("数量"), E::Text, QStringLiteral("TxtIn(0)"), true},
        {QStringLiteral("单价(元)"), 1800, QStringLiteral("单价"), E::Text, QStringLiteral("TxtIn(1)"), true},
        {QStringLiteral("金额(元)"), 2100, QStringLiteral("金额"), E::Text, QStringLiteral("TxtIn(2)"), true},
        {QStringLiteral("二级类别"), 1300, QStringLiteral("类别2"), E::None, QString()}};
    s.listFormat =
        QStringLiteral("^序号|^入库单号|^工地名称|^供应商名称|^入库日期|^原始单号|^付款标志|^采购人|"
                       "^制单人|备注|^计划编号|^付款方式|^银行|^银行帐号");
    s.listWidths = {1000, 1800, 2500, 2000, 1500, 1800, 1500, 1500, 1500, 2000, 2000, 1200, 2000, 2000};
    s.printTemplate = QStringLiteral("LxrkBig");
    s.stockFailedTitle.clear();
    s.uniqueColumns = {0, 1};
    v.pick = PickFor::SundryReceipt;
    v.siteCaption = QStringLiteral("工地名称选取");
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
    v.category = SundryReceiptStore::kCategory;
    v.plans = PlanCounting::sundry();
    v.supplierChooser = ChooserMode::SundrySupplier;
    v.planQuantityFormat = QStringLiteral("0.00");
    v.emptyQuantity = QStringLiteral("数量不能为空！");
    v.lastPrice = true;
    v.notes = {QStringLiteral(
                   "注意：1、如果想对一入库单进行修改删除或打印操作，则首先要通过查找功能将想要修改的入库单"
                   "查找出来。"),
               QStringLiteral("2、如果材料入库不走采购计划，可以在参数设置-》材料入库流程设置功能中重新设置"),
               QStringLiteral("3、用户只能修改或删除自己所填写的单据，其它用户只有查看和打印的权限")};
    for (const char* name : {"工地名称", "供应商名称", "付款标志", "采购经办人", "银行帐号"})
        v.labels.insert(QString::fromUtf8(name), QString::fromUtf8(name) + QStringLiteral("："));
    v.labels.insert(QStringLiteral("付款方式"), QStringLiteral("付款方式:"));
    v.labels.insert(QStringLiteral("制单人"), QStringLiteral("制单人："));
    // The buyer is kept in 经手人 and the supplier's voucher number in 发票号码.
    v.adjustFields = [](QList<HeaderField>& fields) {
        for (HeaderField& f : fields) {
            if (f.column == QStringLiteral("采购人")) f.column = QStringLiteral("经手人");
            if (f.column == QStringLiteral("原始单号")) f.column = QStringLiteral("发票号码");
        }
    };
    return v;
}

} // namespace

SundryReceiptForm::SundryReceiptForm(QWidget* parent) : BulkReceiptForm(sundryVariant(), parent) {}

void SundryReceiptForm::search() {
    searchWithTotal(DocSearchKind::SundryReceipt);
}
