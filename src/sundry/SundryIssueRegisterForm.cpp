/*
 * Sets up the older register of sundry materials issued and holds its quantities to the stock.
 * issueVariant fills in the shared register's variant, and available works out what may still be
 * issued of the material in the boxes. enteringQuantity proposes that figure and acceptEntry asks
 * for it afresh, so a quantity changed in between is still held to the limit.
 */
#include "sundry/SundryIssueRegisterForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/sundry/SundryRegisterStore.h"
#include "sundry/SundryRegisterSetup.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

SundryRegisterForm::Variant issueVariant() {
    SundryRegisterForm::Variant v = SundryRegisterSetup::common(QStringLiteral("领料部门"));
    ListEntryForm::Setup& s = v.setup;
    s.name = QStringLiteral("零星材料出库登记");
    s.caption = QStringLiteral("零星材料出库单");
    s.heading = QStringLiteral("零星材料出库登记");
    s.docSpec = &SundryRegisterStore::issueSpec();
    // Each row carries the ID of its stored row, unseen.
    s.list.append({QStringLiteral("ID"), 0, Col::SundryIssue::id});
    s.printTemplate = QStringLiteral("Lxck");
    s.printQuestion = QStringLiteral("是否打印出库单");
    s.continueQuestion = QStringLiteral("是否继续添加");
    s.confirmStaysOn = true;
    v.dateLabel = QStringLiteral("发生日期");
    v.departmentLabel = QStringLiteral("施工单位(或劳务分包商)");
    v.noDepartment = QStringLiteral("请选择工地名称和领料部门");
    v.trades = false;
    v.names = ListStore::stockedProductNames;
    v.pick = PickFor::SundryIssueRegister;
    v.pickStock = true;
    v.search = RentalSearchKind::SundryIssueRegister;
    v.keyField = true;
    v.notes = {
        QStringLiteral("注：工程进度在工地参数设置中设置。"),
        QStringLiteral("注：当添加一笔出库单时，系统将自动显示该种材料的最多可出库数量，并显示在数量栏中。")};
    return v;
}

} // namespace

SundryIssueRegisterForm::SundryIssueRegisterForm(QWidget* parent)
    : SundryRegisterForm(issueVariant(), parent) {}

// modifiedRow counts list rows from 1, the index passed on counts from 0: row 3 goes in as 2, and
// no row being modified as -1. The modified row has to be told apart, or its old quantity would
// count against its own replacement. Both callers read an empty result as no stock at all.
std::optional<Num::Decimal> SundryIssueRegisterForm::available() const {
    const int row = modifiedRow();
    return SundryRegisterStore::available(fieldText(Col::SundryIssue::name),
                                          fieldText(Col::SundryIssue::grade), listRows(),
                                          row < 1 ? -1 : row - 1);
}

void SundryIssueRegisterForm::enteringQuantity() {
    const auto most = available();
    // A missing stock figure only warns here; an empty box then gets 0, as it does when the figure
    // is negative.
    if (!most) Prompt::message(QStringLiteral("库存没有该物资，请核实！"));
    // The most that may be issued is proposed into an empty box, never over a quantity given.
    if (fieldText(Col::SundryIssue::quantity).trimmed().isEmpty())
        InputFilters::propose(fields().lineOf(Col::SundryIssue::quantity),
                              std::max(most.value_or(Num::Decimal()), Num::Decimal()).text());
}

// A quantity equal to the stock passes. A material without a stock figure is refused whatever the
// quantity, even 0.
bool SundryIssueRegisterForm::acceptEntry() {
    const auto most = available();
    if (most && Num::Decimal::of(Num::val(fieldText(Col::SundryIssue::quantity))) <= *most) return true;
    Prompt::message(QStringLiteral("出库数量不能大于库存!"));
    return false;
}
