#include "sundry/SundryReceiptForm.h"

#include "core/sundry/SundryReceiptStore.h"
#include "sundry/SundryPurchase.h"

namespace {

BulkReceiptForm::Variant sundryVariant() {
    BulkReceiptForm::Variant v = BulkReceiptForm::receiptVariant();
    DocEntryForm::Setup& s = v.setup;
    s.name = QStringLiteral("零星材料入库管理");
    s.caption = QStringLiteral("零星材料入库");
    s.heading = QStringLiteral("零星材料入库登记");
    s.docSpec = &SundryReceiptStore::docSpec();
    s.listFormat =
        QStringLiteral("^序号|^入库单号|^工地名称|^供应商名称|^入库日期|^原始单号|^付款标志|^采购人|"
                       "^制单人|备注|^计划编号|^付款方式|^银行|^银行帐号");
    s.listWidths = {1000, 1800, 2500, 2000, 1500, 1800, 1500, 1500, 1500, 2000, 2000, 1200, 2000, 2000};
    s.printTemplate = QStringLiteral("LxrkBig");
    s.stockFailedTitle.clear();
    v.pick = PickFor::SundryReceipt;
    v.siteCaption = QStringLiteral("工地名称选取");
    v.emptyQuantity = QStringLiteral("数量不能为空！");
    v.notes = {QStringLiteral(
                   "注意：1、如果想对一入库单进行修改删除或打印操作，则首先要通过查找功能将想要修改的入库单"
                   "查找出来。"),
               QStringLiteral("2、如果材料入库不走采购计划，可以在参数设置-》材料入库流程设置功能中重新设置"),
               QStringLiteral("3、用户只能修改或删除自己所填写的单据，其它用户只有查看和打印的权限")};
    for (const char* name : {"工地名称", "供应商名称", "付款标志", "采购经办人", "银行帐号"})
        v.labels.insert(QString::fromUtf8(name), QString::fromUtf8(name) + QStringLiteral("："));
    v.labels.insert(QStringLiteral("付款方式"), QStringLiteral("付款方式:"));
    v.labels.insert(QStringLiteral("制单人"), QStringLiteral("制单人："));
    SundryPurchase::apply(v, {1900, 2000, 1500, 1800, 1800, 2100, 1300});
    return v;
}

} // namespace

SundryReceiptForm::SundryReceiptForm(QWidget* parent) : BulkReceiptForm(sundryVariant(), parent) {}

void SundryReceiptForm::search() {
    searchWithTotal(DocSearchKind::SundryReceipt);
}
