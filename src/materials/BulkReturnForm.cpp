/*
 * Registers returns of bulk material from a department on a site back to the store, built on
 * ListEntryForm, which gets its list, its entry fields and a few hooks from here. A setup object
 * describes the list, then the constructor declares the fields and wires them. A chosen or typed
 * 规格 runs through specChosen, which looks up the 单位 and 二级类别 for the current 品名 and 规格. The list
 * and the fields share their column keys from Col::BulkReturn, so a key has to agree in both.
 */
#include "materials/BulkReturnForm.h"

#include "common/InputFilters.h"
#include "core/db/Columns.h"
#include "core/documents/ListStore.h"
#include "core/materials/BulkReturnStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/MaterialPicker.h"
#include "dialogs/RentalSearch.h"
#include "documents/FormParts.h"
#include "documents/SiteFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gathers what the base needs before any widget of this form exists, which is why it is a free
// function called in the constructor's initializer list.
ListEntryForm::Setup returnSetup() {
    ListEntryForm::Setup s;
    s.name = QStringLiteral("建材退库登记");
    s.caption = QStringLiteral("大材退库登记");
    // Only the address is kept, so the spec that docSpec() refers to must outlive the form.
    s.docSpec = &BulkReturnStore::docSpec();
    namespace C = Col::BulkReturn;
    // Each entry is heading, width and column key; 序号 has no key as it is no field of a return.
    // Two headings differ from the entry labels for the same column: 退库部门 is entered as 领料部门, and
    // 提货人 as 退库人.
    s.list = {{QStringLiteral("^序号"), 1000},
              {QStringLiteral("^编号"), 1300, C::no},
              {QStringLiteral("^发生日期"), 1400, C::date},
              {QStringLiteral("^工地名称"), 1000, C::site},
              {QStringLiteral("^退库部门"), 1000, C::contractor},
              {QStringLiteral("^品名"), 1400, C::name},
              {QStringLiteral("^规格"), 1400, C::grade},
              {QStringLiteral("^数量"), 1300, C::quantity},
              {QStringLiteral("^总量"), 1300, C::total},
              {QStringLiteral("^工程进度"), 1300, C::progress},
              {QStringLiteral("提货人"), 1300, C::collector},
              {QStringLiteral("^备注"), 2500, C::remark},
              {QStringLiteral("^单位"), 1500, C::unit},
              {QStringLiteral("^二级类别"), 1000, C::subCategory}};
    s.printTemplate = QStringLiteral("tkd");
    s.printQuestion = QStringLiteral("是否打印退库单");
    s.personFormula = QStringLiteral("SlPerson");
    // The search leaves its last return in the fields; 删除 names what it takes out of stock.
    s.fillChoosesLast = true;
    s.namedByDelete = {C::name, C::grade, C::total};
    return s;
}

} // namespace

// The order matters: the fields are declared first, then looked up by column, then wired. The
// clearedForNext flags decide what carries over to the next item: 工地名称, 领料部门, 工程进度, 退库人 and 单位 are
// not marked and stay, while material, amounts and 备注 are. startingEntry relies on 工地名称 staying.
BulkReturnForm::BulkReturnForm(QWidget* parent) : ListEntryForm(returnSetup(), parent) {
    using K = HeaderField::Kind;
    // Shared by the fields that must be filled. 备注, 数量 and 二级类别 go without it: completeEntry
    // supplies a 备注, and the other two are hidden, so the user could not fill them.
    const QString filled = QStringLiteral("填写项不能为空，请检查！");
    // Declared in the order 确认 checks them; laid out in the Enter order of the entry fields:
    // 工地名称, 领料部门, 品名, 规格, 单位, 总量, 工程进度, 退库人, 备注, then 确认.
    addEntryFields({
        registerNumberField(0, 0, filled),
        registerDateField(0, 2, filled),
        {.column = Col::BulkReturn::total,
         .name = QStringLiteral("Txt(3)"),
         .label = QStringLiteral("总量"),
         .row = 2,
         .col = 2,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = Col::BulkReturn::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = QStringLiteral("工地名称"),
         .row = 0,
         .col = 4,
         .required = filled,
         .clearedOnCancel = true},
        {.column = Col::BulkReturn::contractor,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = QStringLiteral("领料部门"),
         .row = 1,
         .col = 0,
         .required = filled,
         .clearedOnCancel = true},
        {.column = Col::BulkReturn::name,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::Combo,
         .label = QStringLiteral("品名"),
         .row = 1,
         .col = 2,
         .required = filled,
         .button = QStringLiteral("CmdLoad"),
         .choose = [this](QWidget*) { pickIntoFields(PickFor::BulkReturn); },
         .clearedForNext = true,
         .clearedOnCancel = true,
         .picked = MaterialValue::Name,
         .fill = [] { return ListStore::productNames(BulkReturnStore::kCategory); }},
        {.column = Col::BulkReturn::grade,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = QStringLiteral("规格"),
         .row = 1,
         .col = 4,
         .required = filled,
         .clearedForNext = true,
         .clearedOnCancel = true,
         .picked = MaterialValue::Grade,
         .fill = followingList(fields(), QStringLiteral("品名"), QStringLiteral("请选择品名"),
                               [](const QString& name) { return ListStore::grades(name.trimmed()); })},
        {.column = Col::BulkReturn::progress,
         .name = QStringLiteral("Cmb(4)"),
         .kind = K::Combo,
         .label = QStringLiteral("工程进度"),
         .row = 2,
         .col = 4,
         .required = filled,
         .clearedOnCancel = true},
        {.column = Col::BulkReturn::collector,
         .name = QStringLiteral("Cmb(5)"),
         .kind = K::Combo,
         .label = QStringLiteral("退库人"),
         .row = 3,
         .col = 0,
         .required = filled,
         .clearedOnCancel = true},
        {.column = Col::BulkReturn::unit,
         .name = QStringLiteral("Cmb(6)"),
         .kind = K::Combo,
         .label = QStringLiteral("单位"),
         .row = 2,
         .col = 0,
         .required = filled,
         .clearedOnCancel = true,
         .picked = MaterialValue::Unit},
        // 数量 and 二级类别 are carried, not entered.
        {.column = Col::BulkReturn::quantity,
         .name = QStringLiteral("Txt(2)"),
         .row = 4,
         .col = -1,
         .hidden = true,
         .clearedForNext = true,
         .clearedOnCancel = true},
        {.column = Col::BulkReturn::remark,
         .name = QStringLiteral("Txt(4)"),
         .label = QStringLiteral("备注："),
         .row = 3,
         .col = 2,
         .span = 3,
         .clearedForNext = true},
        {.column = Col::BulkReturn::subCategory,
         .name = QStringLiteral("Txt(5)"),
         .row = 4,
         .col = 0,
         .hidden = true,
         .clearedForNext = true,
         .picked = MaterialValue::SubCategory},
    });
    // These lookups work only after addEntryFields has made the widgets.
    m_site = fields().comboOf(Col::BulkReturn::site);
    m_name = fields().comboOf(Col::BulkReturn::name);
    m_grade = fields().comboOf(Col::BulkReturn::grade);
    m_unit = fields().comboOf(Col::BulkReturn::unit);
    m_remark = fields().lineOf(Col::BulkReturn::remark);
    m_sub = fields().lineOf(Col::BulkReturn::subCategory);
    // The four combos are passed by position and have the same type, so the compiler would not
    // notice two of them swapped: site, department, collector, progress.
    new SiteFields({m_site, fields().comboOf(Col::BulkReturn::contractor),
                    fields().comboOf(Col::BulkReturn::collector),
                    fields().comboOf(Col::BulkReturn::progress)},
                   {.noSite = QStringLiteral("工地名称不能为空，请选择工地名称！"),
                    .siteGetsFocus = true,
                    .listSites = true,
                    .noDepartment = QStringLiteral("请选择工地名称和退库部门")},
                   this);
    // The date is typed or picked, but no Tab stop.
    fields().lineOf(Col::BulkReturn::date)->setFocusPolicy(Qt::ClickFocus);

    // The columns are named by literal here, not through Col::BulkReturn, so a renamed column must
    // be changed here as well. A minus sign is refused: a return is entered as a positive amount.
    for (const char* column : {"数量", "总量"})
        InputFilters::NumKeyOnly(fields().lineOf(QString::fromUtf8(column)), InputFilters::Sign::Refused,
                                 InputFilters::Message::Plain);
    InputFilters::focusColourAll(this);

    // activated comes only from a choice by the user, so text set by code does not run specChosen
    // and overwrite the 单位.
    connect(m_grade, &QComboBox::activated, this, &BulkReturnForm::specChosen);
    // A typed 规格 that the catalogue knows completes the entry as a chosen one does.
    connect(m_grade->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        QLineEdit* typed = m_grade->lineEdit();
        // The flag is set by typing and reset when code sets the text, so leaving the box
        // untouched keeps a 单位 the user has changed by hand.
        if (!typed->isModified()) return;
        // Reset before the catalogue is asked, so that one edit is handled once, even when its 规格
        // is unknown.
        typed->setModified(false);
        // Having at least one unit counts as known. For an unknown 规格 the 单位 and 二级类别 stay as they
        // are, and the user enters the unit.
        if (!BulkReturnStore::units(m_name->currentText(), m_grade->currentText()).isEmpty()) specChosen();
    });

    auto* note = new QLabel(QStringLiteral("注：指的是内部领料退库，不是指退给供应商，而是退给库房"), this);
    notesLayout()->addWidget(note);
    resetForm();
}

// Replaces the 单位 choices and the hidden 二级类别 with those of the current 品名 and 规格, overwriting
// what was there.
void BulkReturnForm::specChosen() {
    const QStringList units = BulkReturnStore::units(m_name->currentText(), m_grade->currentText());
    FieldAccess::refill(m_unit, units);
    // The first unit is proposed: with 吨 and 根 in the list, 吨 is shown. value(0) gives an empty
    // string for an empty list, where first() would not be allowed, so the box is then blanked.
    m_unit->setEditText(units.value(0));
    m_sub->setText(BulkReturnStore::subCategory(m_name->currentText(), m_grade->currentText()));
}

void BulkReturnForm::completeEntry() {
    // Only a completely empty 备注 becomes 无; one of spaces is kept as typed.
    if (m_remark->text().isEmpty()) m_remark->setText(QStringLiteral("无"));
}

// An empty 工地名称 is the sign of a new list, because that field is cleared on cancel but not for the
// next item. Marking it clearedForNext would send the focus back to the site after each item.
void BulkReturnForm::startingEntry() {
    // A new list starts at the site; the next item of a list at its material.
    if (m_site->currentText().isEmpty())
        m_site->setFocus();
    else
        m_name->setFocus();
}

void BulkReturnForm::search() {
    // The rows found reach the list through the callback, which hands them to showFound.
    RentalSearch::search(RentalSearchKind::BulkReturn, this,
                         [this](const RentalSearchResult& r) { showFound(r.rows); });
    // Runs once the search call returns, whether or not the callback delivered rows.
    listFilled();
}
