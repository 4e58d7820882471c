/*
 * Turns the bulk receipt's form into the entry of sundry materials delivered straight to a site. A
 * variant starts from receiptVariant, takes its own texts and spec, gains the receiving side's
 * columns and fields, and is then handed to SundryPurchase::apply for the purchase side. The
 * constructor passes the result to DirectDeliveryForm, and search only chooses the kind of
 * document to look for.
 */
#include "sundry/SundryDirectForm.h"

#include "common/Prompt.h"
#include "core/sundry/SundryDirectStore.h"
#include "dialogs/DocSearch.h"
#include "sundry/SundryPurchase.h"

namespace {

// Built at the first call and kept for the program's life, since the setup holds its address. The
// store puts its questions to the user through the callback passed in.
const DocSpec& sundryDeliverySpec() {
    static const DocSpec s =
        SundryDirectStore::docSpec([](const QString& question) { return Prompt::question(question); });
    return s;
}

BulkReceiptForm::Variant sundryDirectVariant() {
    BulkReceiptForm::Variant v = BulkReceiptForm::receiptVariant();
    DocEntryForm::Setup& s = v.setup;
    s.name = QStringLiteral("零星材料直进直出管理");
    s.caption = QStringLiteral("零星材料直进直出管理");
    s.heading = QStringLiteral("零星材料直进直出登记");
    s.docSpec = &sundryDeliverySpec();
    s.list = SundryPurchase::list() + DirectDeliveryForm::receivingList();
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的单据，系统将自动显示该单据的明细");
    s.printTemplate = QStringLiteral("rkdlxzjzc");
    s.printQuestion = QStringLiteral("是否打印单据");
    s.stockFailedTitle.clear(); // moves no stock
    v.numberLabel = QStringLiteral("单据编号：");
    v.pick = PickFor::SundryDirect;
    v.siteCaption = QStringLiteral("工地名称选取");
    v.zeroQuantity = QStringLiteral("数量不能为0,请检查！");
    v.emptyQuantity = v.zeroQuantity;
    v.notes = {QStringLiteral(
                   "说明：1、如果想对一入库单进行修改删除或打印操作，则首先要通过查找功能将想要修改的入库单"
                   "查找出来。"),
               QStringLiteral("2、如果材料入库不走采购计划，可以在参数设置-》材料入库流程设置功能中重新设置"),
               QStringLiteral("3、用户只能修改或删除自己所填写的单据，其它用户只有查看和打印的权限")};
    for (const char* name :
         {"工地名称", "供应商名称", "付款标志", "付款方式", "采购经办人", "银行帐号", "制单人"})
        v.labels.insert(QString::fromUtf8(name), QString::fromUtf8(name) + QStringLiteral("："));
    // Where the material goes may be left open.
    v.adjustFields = [](QList<HeaderField>& fields) { fields += DirectDeliveryForm::receivingFields({}); };
    // Must follow adjustFields and precede the loop below: apply wraps the hook it finds, so one
    // set later would drop its renames, and it replaces the line columns, so a 无 set earlier would
    // be lost.
    SundryPurchase::apply(v, {.name = 2000,
                              .grade = 1800,
                              .unit = 1500,
                              .quantity = 2000,
                              .price = 2000,
                              .amount = 2000,
                              .subCategory = 1050});
    // A loaded line stored without a unit says so.
    for (DocEntryForm::LineColumn& c : v.setup.lineColumns)
        if (c.column == QStringLiteral("单位")) c.nullText = QStringLiteral("无");
    return v;
}

} // namespace

SundryDirectForm::SundryDirectForm(QWidget* parent) : DirectDeliveryForm(sundryDirectVariant(), parent) {}

void SundryDirectForm::search() {
    searchWithTotal(DocSearchKind::SundryDirect);
}
