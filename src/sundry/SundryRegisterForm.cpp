#include "sundry/SundryRegisterForm.h"

#include "app/AppContext.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"
#include "documents/SiteFields.h"
#include "sundry/SundryRegisterStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SundryRegisterForm::SundryRegisterForm(const Variant& variant, QWidget* parent)
    : ListEntryForm(variant.setup, parent), m_variant(variant) {
    using K = HeaderField::Kind;
    const QString filled = QStringLiteral("填写项不能为空，请检查！");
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
    HeaderField maker = text("制单人", 4, "制单人", 3, 2);
    HeaderField name = combo("品名", 0, QStringLiteral("品名"), 1, 0);
    name.button = QStringLiteral("CmdLoad");
    name.choose = [this](QWidget*) { pickIntoFields(m_variant.pick); };
    name.picked = MaterialValue::Name;
    HeaderField grade = combo("规格", 1, QStringLiteral("规格"), 1, 2);
    grade.picked = MaterialValue::Grade;
    HeaderField unit = combo("单位", 6, QStringLiteral("单位"), 1, 4);
    unit.picked = MaterialValue::Unit;
    if (variant.pickStock) qty.picked = MaterialValue::Stock;
    HeaderField stage = combo("进度标志", 2, QStringLiteral("工程进度"), 3, 4);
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
                             {.column = QStringLiteral("备注"),
                              .name = QStringLiteral("Txt(5)"),
                              .label = QStringLiteral("备注："),
                              .row = 4,
                              .col = 0,
                              .span = 5,
                              .clearedForNext = true}};
    if (variant.subCategory)
        entry << HeaderField{.column = QStringLiteral("类别2"),
                             .name = QStringLiteral("Txt(6)"),
                             .row = 5,
                             .col = 0,
                             .hidden = true,
                             .clearedForNext = true,
                             .picked = MaterialValue::SubCategory};
    if (variant.keyField)
        entry << HeaderField{.column = QStringLiteral("ID"),
                             .name = QStringLiteral("ID"),
                             .row = 5,
                             .col = 1,
                             .hidden = true,
                             .clearedForNext = true};
    addEntryFields(entry);
    for (int i : {0, 1, 2, 4, 5, 6})
        m_txt[i] = fields().line(QStringLiteral("Txt(%1)").arg(i)); // Txt(6) may be absent
    for (int i = 0; i < 7; ++i)
        m_cmb[i] = fields().combo(QStringLiteral("Cmb(%1)").arg(i));
    FormParts::readOnlyBox(m_txt[4]); // the signed-in user's, kept on a rewrite
    m_txt[5]->setMaxLength(100);
    for (QWidget* w :
         {static_cast<QWidget*>(m_cmb[0]), static_cast<QWidget*>(m_cmb[1]), static_cast<QWidget*>(m_txt[2])})
        w->installEventFilter(this);
    new SiteFields({m_cmb[3], m_cmb[4], m_cmb[5], variant.hiddenColumn.isEmpty() ? m_cmb[2] : nullptr},
                   {.noSite = QStringLiteral("工地名称不能为空，请选择工地名称！"),
                    .siteGetsFocus = true,
                    .listSites = true,
                    .noDepartment = variant.noDepartment,
                    .trades = variant.trades},
                   this);
    InputFilters::NumKeyOnly(m_txt[2], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    InputFilters::focusColourAll(this);
    connect(m_cmb[1], &QComboBox::activated, this, &SundryRegisterForm::gradeChosen);

    for (const QString& note : variant.notes)
        notesLayout()->addWidget(new QLabel(note, this));
    resetForm();
}

void SundryRegisterForm::gradeChosen() {
    const QStringList units = SundryRegisterStore::units(m_cmb[0]->currentText(), m_cmb[1]->currentText());
    FieldAccess::refill(m_cmb[6], units);
    m_cmb[6]->setEditText(units.value(0));
    if (m_txt[6])
        m_txt[6]->setText(SundryRegisterStore::subCategory(m_cmb[0]->currentText(), m_cmb[1]->currentText()));
}

void SundryRegisterForm::completeEntry() {
    if (m_txt[5]->text().isEmpty()) m_txt[5]->setText(QStringLiteral("无"));
}

void SundryRegisterForm::startingEntry() {
    m_txt[4]->setText(app().currentUser.personName);
    m_txt[1]->setText(DateUtil::shortDate(Clock::today()));
    m_cmb[0]->setFocus();
}

void SundryRegisterForm::search() {
    RentalSearch::search(m_variant.search, this, [this](const RentalSearchResult& r) { showFound(r.rows); });
    listFilled();
}

bool SundryRegisterForm::eventFilter(QObject* watched, QEvent* e) {
    if (!InputFilters::enteredByUser(e)) return ListEntryForm::eventFilter(watched, e);
    if (watched == m_cmb[0]) {
        FillCombo(m_cmb[0], m_variant.names(SundryRegisterStore::kCategory));
    } else if (watched == m_cmb[1]) {
        FillCombo(m_cmb[1], ListStore::grades(m_cmb[0]->currentText().trimmed()));
    } else if (watched == m_txt[2]) {
        if (m_cmb[0]->currentText().isEmpty() || m_cmb[1]->currentText().isEmpty())
            Prompt::message(m_variant.noMaterial);
        else
            enteringQuantity();
    }
    return ListEntryForm::eventFilter(watched, e);
}
