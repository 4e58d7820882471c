/*
 * Runs the entry form of the rental register on top of ListEntryForm, where one set of fields is
 * filled per record and gathered in a list. Entering the total or rent box proposes a value from
 * the other fields, and each proposal is tied to a key made of the inputs it came from, so a value
 * changed by the clerk stands until those inputs change. Leaving the name box can add an unknown
 * name to the catalogue, and choosing a grade fills in the subcategory. The box pointers used by
 * all of this are set once the fields have been added.
 */
#include "rental/RentalRegisterForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/rental/RentalStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/RentalSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Shared by all the entry fields that must be filled; the rent and the subcategory clear it again
// below.
const QString kRequired = QStringLiteral("填写项不能为空，请检查！");

ListEntryForm::Setup rentalRegisterSetup() {
    ListEntryForm::Setup s;
    s.name = QStringLiteral("租赁材料登记");
    s.caption = QStringLiteral("租赁材料登记");
    s.docSpec = &RentalStore::registerSpec();
    // Each row carries the ID of its stored row, unseen.
    namespace C = Col::RentalLine;
    s.list = {{QStringLiteral("^序号"), 1000},
              {QStringLiteral("^编号"), 1300, C::no},
              {QStringLiteral("^发生日期"), 1400, C::date},
              {QStringLiteral("^出租单位"), 1000, C::firm},
              {QStringLiteral("^业务类型"), 1000, C::movement},
              {QStringLiteral("^品名"), 1400, C::name},
              {QStringLiteral(">规格"), 1400, C::grade},
              {QStringLiteral("^单位"), 1300, C::unit},
              {QStringLiteral("^数量"), 1300, C::quantity},
              {QStringLiteral("^总量"), 1300, C::total},
              {QStringLiteral("^日租金"), 1300, C::dailyRent},
              {QStringLiteral("^工地名称"), 1500, C::site},
              {QStringLiteral("^二级类别"), 1000, C::subCategory},
              {QStringLiteral("ID"), 0, C::id}};
    s.continueQuestion = QStringLiteral("是否继续增加?");
    s.confirmCaption = QStringLiteral("确定");
    // The site is carried over from one added record to the next.
    s.keptByAdd = {Col::RentalLine::site};
    return s;
}

} // namespace

// Describes the fields first, adds them in one call, then fetches the boxes and connects them. The
// signal connections need the real widgets, so they cannot move above addEntryFields.
RentalRegisterForm::RentalRegisterForm(QWidget* parent) : ListEntryForm(rentalRegisterSetup(), parent) {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // Text fields start out required and emptied both after an add and on cancel; the exceptions
    // are changed one by one below. The column strings must equal the Col::RentalLine constants,
    // since the boxes are later looked up by those.
    const auto text = [](int i, const char* column, const char* label, int row, int col) {
        return HeaderField{.column = QString::fromUtf8(column),
                           .name = QStringLiteral("Txt(%1)").arg(i),
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = col,
                           .required = kRequired,
                           .clearedForNext = true,
                           .clearedOnCancel = true};
    };
    // Unlike text, this does not empty the box for the next record, so firm, business type and
    // site stay while several materials are entered in a row.
    const auto combo = [](int i, const char* column, const char* label, int row, int col) {
        return HeaderField{.column = QString::fromUtf8(column),
                           .name = QStringLiteral("Cmb(%1)").arg(i),
                           .kind = K::Combo,
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = col,
                           .required = kRequired,
                           .clearedOnCancel = true};
    };
    // Declared in the order 确定 checks them.
    HeaderField number = text(0, "编号", "机器编号：", 0, 0);
    number.role = R::Number;
    // The number is left alone both by the next entry and by a cancel, because it is not the
    // clerk's input to discard.
    number.clearedForNext = number.clearedOnCancel = false;
    HeaderField date{.column = Col::RentalLine::date,
                     .name = QStringLiteral("Txt(1)"),
                     .kind = K::Date,
                     .label = QStringLiteral("发生日期："),
                     .row = 0,
                     .col = 2,
                     .required = kRequired,
                     .button = QStringLiteral("Command1(0)"),
                     .role = R::Date};
    HeaderField qty = text(2, "数量", "数量", 2, 2), total = text(3, "总量", "总量", 3, 0);
    total.entered = [this] { enteringTotal(); };
    HeaderField rent = text(4, "日租金", "日租金", 3, 2);
    // A rent may be missing, for instance when the firm has no price for the material, so an empty
    // box does not stop the record.
    rent.required.clear();
    rent.entered = [this] { enteringRent(); };
    HeaderField sub = text(5, "类别2", "二级类别", 4, 0);
    sub.required.clear();
    sub.picked = MaterialValue::SubCategory;
    HeaderField firm = combo(0, "姓名", "出租单位", 0, 4);
    firm.fill = [] { return std::optional(RentalStore::firms()); };
    HeaderField name = combo(2, "品名", "品名", 1, 2), grade = combo(3, "规格", "规格", 1, 4),
                unit = combo(4, "单位", "单位", 2, 0);
    name.picked = MaterialValue::Name;
    name.fill = [] { return std::optional(RentalStore::catalogueNames()); };
    name.left = [this] { nameLeft(); };
    grade.picked = MaterialValue::Grade;
    // The grades offered depend on the name; without one the clerk is asked to choose it first.
    grade.fill = followingList(fields(), QStringLiteral("品名"), QStringLiteral("请选择品名"),
                               [](const QString& n) { return std::optional(RentalStore::grades(n)); });
    unit.picked = MaterialValue::Unit;
    unit.items = {QStringLiteral("根"), QStringLiteral("只"), QStringLiteral("米"), QStringLiteral("块")};
    // These describe the single material of a record, so they are emptied for the next one
    // although the other combos are kept.
    for (HeaderField* f : {&name, &grade, &unit})
        f->clearedForNext = true;
    HeaderField type = combo(1, "业务类型", "业务类型", 1, 0);
    type.kind = K::List;
    type.items = {RentalStore::kRent, RentalStore::kReturn};
    HeaderField site = combo(5, "工地名称", "工地名称", 3, 4);
    // The site survives a cancel too, in line with keptByAdd in the setup.
    site.clearedOnCancel = false;
    site.fill = [] { return std::optional(RentalStore::sites()); };
    // The hidden ID is emptied for the next record and on cancel, so a new entry does not carry
    // the ID of a stored row.
    addEntryFields({number,
                    date,
                    qty,
                    total,
                    firm,
                    type,
                    name,
                    grade,
                    unit,
                    site,
                    rent,
                    sub,
                    {.column = Col::RentalLine::id,
                     .name = QStringLiteral("ID"),
                     .row = 5,
                     .col = 0,
                     .hidden = true,
                     .clearedForNext = true,
                     .clearedOnCancel = true}});
    m_firm = fields().comboOf(Col::RentalLine::firm);
    m_name = fields().comboOf(Col::RentalLine::name);
    m_grade = fields().comboOf(Col::RentalLine::grade);
    m_unit = fields().comboOf(Col::RentalLine::unit);
    m_qty = fields().lineOf(Col::RentalLine::quantity);
    m_total = fields().lineOf(Col::RentalLine::total);
    m_rent = fields().lineOf(Col::RentalLine::dailyRent);
    m_sub = fields().lineOf(Col::RentalLine::subCategory);
    // A combo box makes its first item current once items are added, so the unit is blanked to
    // keep 根 from being taken as the clerk's choice.
    m_unit->setEditText(QString());
    for (QLineEdit* box : {m_qty, m_total, m_rent})
        InputFilters::NumKeyOnly(box, InputFilters::Sign::Refused, InputFilters::Message::Plain);
    // activated fires only on a choice by the user, not when code sets the box, so loading a
    // record does not overwrite its subcategory through this path.
    connect(m_grade, &QComboBox::activated, this, &RentalRegisterForm::gradeChosen);
    // Each change of the text, typed or set by code, records the inputs it was made under. That is
    // how a total typed over the proposal comes to count as given for the present unit, grade and
    // quantity.
    connect(m_total, &QLineEdit::textChanged, this, [this] { m_totalFrom = totalInputs(); });
    connect(m_rent, &QLineEdit::textChanged, this, [this] { m_rentFrom = rentInputs(); });

    auto* pick = FormParts::fieldButton(QStringLiteral("CmdLoad"), QStringLiteral("批量选取"), fieldPanel());
    // Relies on the field panel being laid out by a QGridLayout. Row 4 already holds the
    // subcategory, and the button goes beside it.
    qobject_cast<QGridLayout*>(fieldPanel()->layout())->addWidget(pick, 4, 2);
    connect(pick, &QPushButton::clicked, this, [this] { pickIntoFields(PickFor::RentalRegister); });
    notesLayout()->addWidget(new QLabel(QStringLiteral("注：如果没有二级类别不用输入"), this));
    InputFilters::focusColourAll(this);
    resetForm();
}

// The key that tells whether a total is still current. The parts are joined with a control
// character nobody types, because plain joining would mix them up: grade 1 with quantity 23 and
// grade 12 with quantity 3 would both read 123.
QString RentalRegisterForm::totalInputs() const {
    return QStringList{m_unit->currentText(), m_grade->currentText(), m_qty->text()}.join(QChar(1));
}

// The same kind of key for the rent, made of the three values that dailyRent is asked with.
QString RentalRegisterForm::rentInputs() const {
    return QStringList{m_firm->currentText(), m_name->currentText(), m_grade->currentText()}.join(QChar(1));
}

// Runs when the total box is entered. For a unit other than 根 the total is the quantity itself: 50
// of 只 proposes 50. If the clerk makes it 48, entering again keeps 48; once the quantity becomes
// 60, the key differs and 60 is proposed.
void RentalRegisterForm::enteringTotal() {
    // A total given stands until what it follows from changes.
    if (!m_total->text().trimmed().isEmpty() && m_totalFrom == totalInputs()) return;
    // Proposed, selected whole, so that a total typed replaces it.
    if (m_unit->currentText().trimmed() != QStringLiteral("根")) {
        InputFilters::propose(m_total, m_qty->text());
    } else if (const auto total =
                   RentalStore::lengthTotal(m_unit->currentText(), m_grade->currentText(), m_qty->text())) {
        InputFilters::propose(m_total, *total);
    }
    // Recorded here as well because textChanged stays silent when the proposal equals the text
    // already there, or when no length total could be formed.
    m_totalFrom = totalInputs();
}

// Works like enteringTotal but needs a firm and a name before it can look anything up. When no
// rent is found the box keeps its text and the message appears again on the next entry, until the
// clerk types a rent and so ties it to the current inputs.
void RentalRegisterForm::enteringRent() {
    if (m_firm->currentText().trimmed().isEmpty() || m_name->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("出租单位和品名不能为空!"));
        return;
    }
    if (!m_rent->text().trimmed().isEmpty() && m_rentFrom == rentInputs()) return;
    const auto rent =
        RentalStore::dailyRent(m_firm->currentText(), m_name->currentText(), m_grade->currentText());
    if (rent)
        InputFilters::propose(m_rent, rent->text()); // the firm's rent, which the clerk may change
    else
        Prompt::message(QStringLiteral("此供应商该品种尚未设置日租金,请设置该租金!"));
}

// A blank or known name passes silently. For an unknown one the clerk decides whether it is added
// to the catalogue; whatever the answer or the outcome, the name stays in the box.
void RentalRegisterForm::nameLeft() {
    const QString name = m_name->currentText();
    if (name.trimmed().isEmpty() || RentalStore::catalogueHasName(name)) return;
    if (!Prompt::question(QStringLiteral("在原材料参数登记中的品名设置没有") + name +
                          QStringLiteral("该种物资请核实！,是否在物资品名库中新建该物资目录！")))
        return;
    QString err;
    if (RentalStore::addCatalogueName(name, &err))
        Prompt::message(QStringLiteral("在物资库中新建该种物资成功！"));
    else
        Prompt::failure(
            QStringLiteral("在物资库中新建该种物资失败！，请手工在原材料参数设置中设置后再操作！"), err);
}

void RentalRegisterForm::gradeChosen() {
    // The class of the chosen material, from its rental stock row; none found leaves the box.
    const QString sub = RentalStore::subCategoryOf(m_name->currentText(), m_grade->currentText());
    if (!sub.isEmpty()) m_sub->setText(sub);
}

// The firm is kept between records, so from the second one on the cursor can go straight to the
// name.
void RentalRegisterForm::startingEntry() {
    (m_firm->currentText().isEmpty() ? m_firm : m_name)->setFocus();
}

void RentalRegisterForm::search() {
    RentalSearch::search(RentalSearchKind::RentalRegister, this,
                         [this](const RentalSearchResult& r) { showFound(r.rows); });
    // Called after the search returns rather than inside the callback, so it does not depend on
    // rows having been handed over.
    listFilled();
}
