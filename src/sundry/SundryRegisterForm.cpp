/*
 * Builds the entry boxes shared by the sundry registers and reacts to what is entered in them. The
 * constructor declares the fields from the variant, hands them to ListEntryForm, then looks up the
 * boxes it needs and ties them to the site lists. Choosing a 规格 fills the unit and 二级类别; entering
 * the quantity reaches the derived form's hook only once the material is named. Variant flags
 * decide which hidden boxes exist, so code that looks one up has to allow for its absence.
 */
#include "sundry/SundryRegisterForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/sundry/SundryRegisterStore.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"
#include "documents/SiteFields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The variant is copied into m_variant because the lambdas that read it can run long after the
// constructor's argument is gone.
SundryRegisterForm::SundryRegisterForm(const Variant& variant, QWidget* parent)
    : ListEntryForm(variant.setup, parent), m_variant(variant) {
    using K = HeaderField::Kind;
    const QString filled = QStringLiteral("填写项不能为空，请检查！");
    // Boxes made by this helper and the next are required, and emptied both for the next record
    // and on cancel. Fields with other needs are written out in full below.
    const auto text = [&](const char* column, int i, const char* label, int row, int col) {
        return HeaderField{.column = QString::fromUtf8(column),
                           .name = QStringLiteral("Txt(%1)").arg(i),
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = col,
                           .required = filled,
                           .clearedForNext = true,
                           .clearedOnCancel = true};
    };
    const auto combo = [&](const char* column, int i, const QString& label, int row, int col) {
        return HeaderField{.column = QString::fromUtf8(column),
                           .name = QStringLiteral("Cmb(%1)").arg(i),
                           .kind = K::Combo,
                           .label = label,
                           .row = row,
                           .col = col,
                           .required = filled,
                           .clearedForNext = true,
                           .clearedOnCancel = true};
    };
    // Declared in the order 确认 checks them; laid out as the form shows them.
    HeaderField number = registerNumberField(0, 0, filled);
    number.clearedForNext = true;
    HeaderField date = registerDateField(0, 4, filled, variant.dateLabel);
    date.clearedForNext = true;
    HeaderField qty = text("数量", 2, "数量", 2, 0);
    qty.entered = [this] { quantityEntered(); };
    HeaderField maker = text("制单人", 4, "制单人", 3, 2);
    HeaderField name = combo("品名", 0, QStringLiteral("品名"), 1, 0);
    name.button = QStringLiteral("CmdLoad");
    name.choose = [this](QWidget*) { pickIntoFields(m_variant.pick); };
    name.picked = MaterialValue::Name;
    name.fill = [this] { return m_variant.names(SundryRegisterStore::kCategory); };
    HeaderField grade = combo("规格", 1, QStringLiteral("规格"), 1, 2);
    grade.picked = MaterialValue::Grade;
    // m_name is still null when this lambda is made; it is set after addEntryFields, and the list
    // may be filled only from then on.
    grade.fill = [this] { return ListStore::grades(m_name->currentText().trimmed()); };
    HeaderField unit = combo("单位", 6, QStringLiteral("单位"), 1, 4);
    unit.picked = MaterialValue::Unit;
    if (variant.pickStock) qty.picked = MaterialValue::Stock;
    HeaderField stage = combo("进度标志", 2, QStringLiteral("工程进度"), 3, 4);
    // The whole field is replaced, not just its column: the hidden box has no label and no
    // required text, since the user could not fill it in.
    if (!variant.hiddenColumn.isEmpty())
        stage = {.column = variant.hiddenColumn,
                 .name = QStringLiteral("Cmb(2)"),
                 .kind = K::Combo,
                 .row = 5,
                 .col = 2,
                 .hidden = true,
                 .clearedForNext = true,
                 .clearedOnCancel = true};
    QList<HeaderField> entry{number,
                             date,
                             qty,
                             maker,
                             name,
                             grade,
                             stage,
                             combo("工地名称", 3, QStringLiteral("工地名称"), 2, 2),
                             combo("承包商名称", 4, variant.departmentLabel, 2, 4),
                             combo("经手人", 5, variant.receiverLabel, 3, 0),
                             unit,
                             {.column = Col::SundryReturn::remark,
                              .name = QStringLiteral("Txt(5)"),
                              .label = QStringLiteral("备注："),
                              .row = 4,
                              .col = 0,
                              .span = 5,
                              .clearedForNext = true}};
    if (variant.subCategory)
        entry << HeaderField{.column = Col::SundryReturn::subCategory,
                             .name = QStringLiteral("Txt(6)"),
                             .row = 5,
                             .col = 0,
                             .hidden = true,
                             .clearedForNext = true,
                             .picked = MaterialValue::SubCategory};
    // The unseen key is emptied for the next record, or a new entry would carry the ID of the row
    // before it.
    if (variant.keyField)
        entry << HeaderField{.column = QStringLiteral("ID"),
                             .name = QStringLiteral("ID"),
                             .row = 5,
                             .col = 1,
                             .hidden = true,
                             .clearedForNext = true};
    addEntryFields(entry);
    m_name = fields().comboOf(Col::SundryReturn::name);
    m_grade = fields().comboOf(Col::SundryReturn::grade);
    m_date = fields().lineOf(Col::SundryReturn::date);
    m_maker = fields().lineOf(Col::SundryReturn::maker);
    m_remark = fields().lineOf(Col::SundryReturn::remark);
    FormParts::readOnlyBox(m_maker); // the signed-in user's, kept on a rewrite
    m_remark->setMaxLength(100);
    const auto box = [this](const char* column) { return fields().comboOf(QString::fromUtf8(column)); };
    // With a hidden column there is no 进度标志 field to find, so a null pointer goes in place of the
    // stage box.
    new SiteFields({box("工地名称"), box("承包商名称"), box("经手人"),
                    variant.hiddenColumn.isEmpty() ? box("进度标志") : nullptr},
                   {.noSite = QStringLiteral("工地名称不能为空，请选择工地名称！"),
                    .siteGetsFocus = true,
                    .listSites = true,
                    .noDepartment = variant.noDepartment,
                    .trades = variant.trades},
                   this);
    InputFilters::NumKeyOnly(fields().lineOf(Col::SundryReturn::quantity), InputFilters::Sign::Refused,
                             InputFilters::Message::Plain);
    InputFilters::focusColourAll(this);
    // activated fires on the user's choice alone, so a 规格 set by code leaves the unit and 二级类别 as
    // they are.
    connect(m_grade, &QComboBox::activated, this, &SundryRegisterForm::gradeChosen);

    for (const QString& note : variant.notes)
        notesLayout()->addWidget(new QLabel(note, this));
    // Comes last, once the boxes and the member pointers to them are in place.
    resetForm();
}

// Units are looked up for the pair of 品名 and 规格, and the first is put in the box. With none known
// value(0) is an empty string, so the unit of the material before does not linger.
void SundryRegisterForm::gradeChosen() {
    const QStringList units = SundryRegisterStore::units(m_name->currentText(), m_grade->currentText());
    QComboBox* unit = fields().comboOf(Col::SundryReturn::unit);
    FieldAccess::refill(unit, units);
    unit->setEditText(units.value(0));
    // Null when the variant goes without the 二级类别 box.
    if (QLineEdit* sub = fields().lineOf(Col::SundryReturn::subCategory))
        sub->setText(SundryRegisterStore::subCategory(m_name->currentText(), m_grade->currentText()));
}

// Only a wholly empty remark becomes 无; one made of spaces is kept as typed.
void SundryRegisterForm::completeEntry() {
    if (m_remark->text().isEmpty()) m_remark->setText(QStringLiteral("无"));
}

void SundryRegisterForm::startingEntry() {
    m_maker->setText(app().currentUser.personName);
    m_date->setText(DateUtil::shortDate(Clock::today()));
    m_name->setFocus();
}

// showFound runs only if the search hands back a result, listFilled in either case once the call
// returns.
void SundryRegisterForm::search() {
    RentalSearch::search(m_variant.search, this, [this](const RentalSearchResult& r) { showFound(r.rows); });
    listFilled();
}

// Gate before the virtual hook: an override can count on both 品名 and 规格 having text. Blanks count
// as text here, since neither is trimmed.
void SundryRegisterForm::quantityEntered() {
    if (m_name->currentText().isEmpty() || m_grade->currentText().isEmpty())
        Prompt::message(m_variant.noMaterial);
    else
        enteringQuantity();
}
