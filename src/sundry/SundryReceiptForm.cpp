/*
 * Sets up the receipt of sundry materials into the store as a variant of the bulk receipt.
 * sundryVariant begins with receiptVariant's values, replaces texts, spec and labels, and lets
 * SundryPurchase::apply put in the sundry lines and fields. The rest of the behaviour is
 * BulkReceiptForm's, with search choosing the kind of document looked for.
 */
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
    s.list = SundryPurchase::list();
    s.printTemplate = QStringLiteral("LxrkBig");
    s.stockFailedTitle.clear();
    v.pick = PickFor::SundryReceipt;
    v.siteCaption = QStringLiteral("工地名称选取");
    // Only the text for an empty quantity changes; the one for zero stays as receiptVariant gave
    // it.
    v.emptyQuantity = QStringLiteral("数量不能为空！");
    v.notes = {QStringLiteral(
                   "注意：1、如果想对一入库单进行修改删除或打印操作，则首先要通过查找功能将想要修改的入库单"
                   "查找出来。"),
               QStringLiteral("2、如果材料入库不走采购计划，可以在参数设置-》材料入库流程设置功能中重新设置"),
               QStringLiteral("3、用户只能修改或删除自己所填写的单据，其它用户只有查看和打印的权限")};
    for (const char* name : {"工地名称", "供应商名称", "付款标志", "采购经办人", "银行帐号"})
        v.labels.insert(QString::fromUtf8(name), QString::fromUtf8(name) + QStringLiteral("："));
    // Kept out of the loop above because its colon is the narrow one.
    v.labels.insert(QStringLiteral("付款方式"), QStringLiteral("付款方式:"));
    v.labels.insert(QStringLiteral("制单人"), QStringLiteral("制单人："));
    // Replaces the line columns whole, so changes to single columns belong after this call.
    SundryPurchase::apply(v, {.name = 1900,
                              .grade = 2000,
                              .unit = 1500,
                              .quantity = 1800,
                              .price = 1800,
                              .amount = 2100,
                              .subCategory = 1300});
    return v;
}

} // namespace

SundryReceiptForm::SundryReceiptForm(QWidget* parent) : BulkReceiptForm(sundryVariant(), parent) {}

void SundryReceiptForm::search() {
    searchWithTotal(DocSearchKind::SundryReceipt);
}
