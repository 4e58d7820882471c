/*
 * Adapts the shared sundry register to loans: lendingVariant supplies the columns, wording and
 * store functions, and the overrides add the rules of lending. Stock is looked up through
 * available at two points, when the quantity is entered, to propose an amount, and when the line
 * is accepted, to hold it to that amount. The material fields are locked while a line of a found
 * list is being modified, and unlocked when the form opens or a new entry starts.
 */
#include "lending/LendingForm.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "core/lending/LendingStore.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

SundryRegisterForm::Variant lendingVariant() {
    SundryRegisterForm::Variant v;
    // A reference and not a copy, so what is set through s goes back inside v.
    ListEntryForm::Setup& s = v.setup;
    s.name = QStringLiteral("借用登记");
    s.caption = QStringLiteral("借用登记");
    s.heading = QStringLiteral("借(领)用登记");
    s.docSpec = &LendingStore::lendingSpec();
    namespace C = Col::ToolLoan;
    s.list = {{QStringLiteral("^序号"), 1000},
              {QStringLiteral("^编号"), 1300, C::no},
              {QStringLiteral("^日期"), 1400, C::date},
              {QStringLiteral("^品名"), 1000, C::name},
              {QStringLiteral("^规格"), 1000, C::grade},
              {QStringLiteral(">数量"), 1400, C::quantity},
              {QStringLiteral("^领料人"), 1400, C::handler},
              {QStringLiteral("^制单人"), 1300, C::maker},
              {QStringLiteral("^归还标志"), 1300, C::returnedFlag},
              {QStringLiteral("^备注"), 1300, C::remark},
              {QStringLiteral("^工地名称"), 1500, C::site},
              {QStringLiteral("^借(领)用部门"), 2000, C::contractor},
              {QStringLiteral("^单位"), 1500, C::unit}};
    s.printTemplate = QStringLiteral("jy");
    s.printQuestion = QStringLiteral("是否打印借用单");
    s.emptyListMessage = QStringLiteral("列表中没有您要保存的记录,请先点击列表右上方的确认按钮后，"
                                        "再点击这里的保存按钮进行保存！");
    s.exportable = true;
    s.keepsSavedList = true;
    // The store gets FormParts::ask as an argument, so any question during a save is put through
    // the function the form hands it.
    s.save = [](bool isNew, const QList<QVariantMap>& rows) {
        return LendingStore::save(isNew, rows, FormParts::ask);
    };
    s.remove = [](const QString& no) { return LendingStore::remove(no); };
    v.dateLabel = QStringLiteral("发生日期：");
    v.departmentLabel = QStringLiteral("借用部门");
    v.receiverLabel = QStringLiteral("借用人");
    v.noDepartment = QStringLiteral("请选择工地名称和借(领)用部门");
    v.noMaterial = QStringLiteral("借用物资的品名和规格不能为空！");
    v.names = ListStore::productNames;
    v.pick = PickFor::Lending;
    v.pickStock = true;
    v.search = RentalSearchKind::Lending;
    v.hiddenColumn = QStringLiteral("归还标志");
    v.subCategory = false;
    return v;
}

} // namespace

LendingForm::LendingForm(QWidget* parent) : SundryRegisterForm(lendingVariant(), parent) {
    // Runs after the frame has shown the chosen line in the fields.
    const auto chosen = [this] { lockMaterial(!isNewList() && entryMode() == Modifying); };
    // Both signals are connected: a click on the line already current changes no cell, and a move
    // by keyboard makes no click.
    connect(listGrid(), &FlexGrid::cellClicked, this, chosen);
    connect(listGrid(), &FlexGrid::currentCellChanged, this, chosen);
    // The names offered narrow to those containing what is typed.
    QComboBox* name = fields().comboOf(Col::ToolLoan::name);
    // textEdited comes from typing and not from text set by code, so showing a list line in the
    // fields does not start a lookup.
    connect(name->lineEdit(), &QLineEdit::textEdited, this, [name](const QString& typed) {
        FieldAccess::refill(name, LendingStore::namesContaining(typed));
    });
}

void LendingForm::lockMaterial(bool locked) {
    for (const char* column : {"品名", "规格"})
        fields().ofColumn(QString::fromUtf8(column))->setEnabled(!locked);
    if (QToolButton* pick = fields().button(QStringLiteral("CmdLoad"))) pick->setEnabled(!locked);
}

std::optional<Num::Decimal> LendingForm::available() const {
    const int row = modifiedRow();
    return LendingStore::available(fieldText(Col::ToolLoan::name), fieldText(Col::ToolLoan::grade),
                                   listRows(), row < 1 ? -1 : row - 1, !isNewList());
}

// No result from the store is treated like no stock. This warns and leaves the box usable;
// acceptEntry makes its own check later.
void LendingForm::enteringQuantity() {
    const auto most = available();
    if (!most || most->sign() <= 0) {
        Prompt::message(QStringLiteral("库存中没有该中物资或已借出，请核实！"));
        return;
    }
    // The most that may be lent goes into an empty box, never over a quantity given.
    if (fieldText(Col::ToolLoan::quantity).trimmed().isEmpty())
        InputFilters::propose(fields().lineOf(Col::ToolLoan::quantity), most->text());
}

// The limit itself is allowed: with 5 available, 5 passes and 6 is refused. If the store gives no
// amount, the line is refused with the same message.
bool LendingForm::acceptEntry() {
    const auto most = available();
    if (most && Num::Decimal::of(Num::val(fieldText(Col::ToolLoan::quantity).trimmed())) <= *most)
        return true;
    Prompt::message(QStringLiteral("出库数量不能大于库存!"));
    return false;
}

// The base fills its part first. The flag is set just when it is empty, so a found loan keeps the
// state it came with.
void LendingForm::completeEntry() {
    SundryRegisterForm::completeEntry();
    // A line lent shows what its loan is stored as, never a code.
    if (fieldText(Col::ToolLoan::returnedFlag).isEmpty())
        setFieldText(Col::ToolLoan::returnedFlag, LendingStore::kOpen);
}

void LendingForm::openingSteps() {
    lockMaterial(false);
}

// Unlocking comes before the base's steps, because a line shown earlier may have left the fields
// disabled and a disabled widget cannot take the focus.
void LendingForm::startingEntry() {
    lockMaterial(false);
    SundryRegisterForm::startingEntry();
}
