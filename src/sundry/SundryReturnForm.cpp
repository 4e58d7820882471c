/*
 * Sets up the register of sundry materials handed back to the store by adding the return's texts,
 * spec, picker and search to the common variant, with the behaviour left to SundryRegisterForm.
 */
#include "sundry/SundryReturnForm.h"

#include "core/sundry/SundryRegisterStore.h"
#include "sundry/SundryRegisterSetup.h"

namespace {

SundryRegisterForm::Variant returnVariant() {
    SundryRegisterForm::Variant v = SundryRegisterSetup::common(QStringLiteral("退库部门"));
    ListEntryForm::Setup& s = v.setup;
    s.name = QStringLiteral("零星材料退库登记");
    s.caption = QStringLiteral("零星材料退库登记");
    s.docSpec = &SundryRegisterStore::returnSpec();
    s.printTemplate = QStringLiteral("Lxtk");
    s.printQuestion = QStringLiteral("是否打印退库单");
    s.continueQuestion = QStringLiteral("是否继续添加？");
    v.dateLabel = QStringLiteral("退库日期");
    v.departmentLabel = QStringLiteral("领料部门");
    v.noDepartment = QStringLiteral("请选择工地名称和退库部门");
    // Offers productNames where the issue register offers stockedProductNames; a return adds to
    // stock, and this form sets no stock limit of its own.
    v.names = ListStore::productNames;
    v.pick = PickFor::SundryReturn;
    v.search = RentalSearchKind::SundryReturn;
    v.notes = {
        QStringLiteral("注：1、指的是内部领料退库，不是指退给供应商，而是退给库房"),
        QStringLiteral("2、如果想对一退库单进行修改删除或打印操作，则首先要通过查找功能将想要修改的入库单"
                       "查找出来。")};
    return v;
}

} // namespace

SundryReturnForm::SundryReturnForm(QWidget* parent) : SundryRegisterForm(returnVariant(), parent) {}
