#include "rental/RentalDocForm.h"

#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/rental/RentalStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "documents/MaterialTargets.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>

namespace {

enum Line { Sub, Name, Grade, Unit, Qty, Total, Rent };

DocEntryForm::Setup rentalSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("租赁材料管理");
    s.caption = QStringLiteral("租赁材料管理");
    s.heading = QStringLiteral("租赁材料登记");
    s.docSpec = &RentalStore::docSpec();
    namespace C = Col::RentalLine;
    s.lineColumns = {
        {QStringLiteral("二级类别"), 1900, C::subCategory, E::Combo, QStringLiteral("CmbIn(0)")},
        {QStringLiteral("品名"), 1900, C::name, E::Combo, QStringLiteral("CmbIn(1)")},
        {QStringLiteral("规格"), 1900, C::grade, E::ComboStaying, QStringLiteral("CmbIn(2)")},
        {QStringLiteral("单位"), 1000, C::unit, E::Combo, QStringLiteral("CmbIn(3)")},
        {QStringLiteral("数量"), 1500, C::quantity, E::Text, QStringLiteral("TxtIn(0)"), true},
        {QStringLiteral("总量"), 2000, C::total, E::Text, QStringLiteral("TxtIn(1)"), true},
        {QStringLiteral("日租金"), 1800, C::dailyRent, E::Text, QStringLiteral("TxtIn(2)"), true}};
    s.keyColumn = Name;
    s.list = {{QStringLiteral("^序号"), 1200},     {QStringLiteral("^单据编号"), 2500},
              {QStringLiteral("^工地名称"), 2500}, {QStringLiteral("^租赁商"), 3500},
              {QStringLiteral("^业务类型"), 1500}, {QStringLiteral("^发生日期"), 2500},
              {QStringLiteral("^经办人"), 1600},   {QStringLiteral("^制单人"), 1600},
              {QStringLiteral("^备注"), 2000}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的入库单，系统将自动显示该入库单的明细");
    s.lineGapMessage = QStringLiteral("明细必须顺序填写不能空行或隔行填写！");
    s.uniqueColumns = {Name, Grade};
    return s;
}

} // namespace

RentalDocForm::RentalDocForm(QWidget* parent) : DocEntryForm(rentalSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

void RentalDocForm::buildHeader() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // Declared in the order a save checks them.
    addHeaderFields({
        {.column = Col::RentalLine::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = QStringLiteral("工地名称："),
         .row = 1,
         .col = 0,
         .required = QStringLiteral("工地名称不能为空！"),
         .button = QStringLiteral("cmdgd(0)"),
         .choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地项目选取")})},
        {.column = Col::RentalLine::firm,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = QStringLiteral("租赁商"),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("租赁商不能为空！"),
         .button = QStringLiteral("cmdgd(1)"),
         .choose =
             GeneralChooser::pickerFor(ChooserMode::RentalFirm, {.caption = QStringLiteral("供应商选取")})},
        {.column = Col::RentalLine::movement,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::List,
         .label = QStringLiteral("业务类型"),
         .row = 1,
         .col = 4,
         .required = QStringLiteral("业务类型不能为空！"),
         .items = {RentalStore::kRent, RentalStore::kReturn}},
        {.column = Col::RentalLine::date,
         .name = QStringLiteral("Txt(1)"),
         .kind = K::Date,
         .label = QStringLiteral("发生日期："),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("日期不能为空！"),
         .button = QStringLiteral("Command1(0)"),
         .role = R::Date},
        {.column = Col::RentalLine::maker,
         .name = QStringLiteral("Txt(3)"),
         .label = QStringLiteral("制单人"),
         .row = 2,
         .col = 2,
         .required = QStringLiteral("经办或制单人不能为空！"),
         .role = R::Maker},
        {.column = Col::RentalLine::no,
         .name = QStringLiteral("Txt(0)"),
         .label = QStringLiteral("单据编号："),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.column = Col::RentalLine::agent,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = QStringLiteral("经办人"),
         .row = 2,
         .col = 0},
        {.column = Col::RentalLine::remark,
         .name = QStringLiteral("Txt(2)"),
         .label = QStringLiteral("备注："),
         .row = 3,
         .col = 0,
         .span = 5},
    });
    m_firm = headerCombo(QStringLiteral("Cmb(1)"));
    m_handler = headerCombo(QStringLiteral("Cmb(3)"));
    m_handler->installEventFilter(this);
    auto* pick = FormParts::fieldButton(QStringLiteral("CmdPl"), QStringLiteral("批量选取"), headerPanel());
    addLineButton(pick);
    connect(pick, &QPushButton::clicked, this, &RentalDocForm::pickMaterials);
}

void RentalDocForm::wireLines() {
    for (int c : {Qty, Total, Rent})
        InputFilters::NumKeyOnly(editors()->editorFor(c), InputFilters::Sign::Allowed,
                                 InputFilters::Message::Plain);
    using Need = LineRules::Need;

    lineRules(Sub).list = [](int, QComboBox* box) { FieldAccess::refill(box, RentalStore::subCategories()); };

    LineRules& name = lineRules(Name);
    name.list = [this](int row, QComboBox* box) {
        FieldAccess::refill(box, RentalStore::names(cell(row, Sub)));
    };
    name.accepts = [this](int row, QString& text) {
        m_materialChanged = text.trimmed() != cell(row, Name).trimmed();
        return true;
    };
    // A line without its item holds nothing: no number is left for the next item put there.
    name.computes = [this](int row) {
        if (lineEmpty(row, Name)) {
            for (int c = Sub; c <= Rent; ++c)
                setCell(row, c, QString());
        } else {
            materialSet(row, m_materialChanged);
        }
    };
    name.chosen = [this](int row, const QString& item) { materialSet(row, item.trimmed() != m_entered); };
    lineEntering = [this](int row, int col) {
        if (col == Name || col == Grade) m_entered = cell(row, col).trimmed();
    };

    LineRules& grade = lineRules(Grade);
    grade.needs << Need{.columns = {Name}, .message = QStringLiteral("请选择品名"), .beforeOpening = true};
    grade.list = [this](int row, QComboBox* box) {
        FieldAccess::refill(box, RentalStore::grades(cell(row, Name)));
    };
    grade.accepts = [this](int row, QString& text) {
        if (text.trimmed().isEmpty()) {
            Prompt::message(QStringLiteral("规格不能为空！"));
            return false;
        }
        m_materialChanged = text.trimmed() != cell(row, Grade).trimmed();
        return true;
    };
    grade.computes = [this](int row) { materialSet(row, m_materialChanged); };
    grade.chosen = [this](int row, const QString& item) { materialSet(row, item.trimmed() != m_entered); };

    LineRules& unit = lineRules(Unit);
    unit.needs << Need{
        .columns = {Grade}, .message = QStringLiteral("请选择品名和规格"), .beforeOpening = true};
    unit.list = [this](int row, QComboBox* box) {
        FieldAccess::refill(box, RentalStore::units(cell(row, Name), cell(row, Grade)));
    };
    unit.computes = [this](int row) { fillTotal(row); };

    // Numbers only on a line that names its item.
    for (int c : {Qty, Total, Rent})
        lineRules(c).accepts = [this](int row, QString& text) {
            if (lineEmpty(row, Name)) text.clear();
            return true;
        };
    lineRules(Qty).computes = [this](int row) { fillTotal(row); };
    lineRules(Total).proposes = [this](int row, QWidget* editor) {
        const auto total = lengthTotal(row);
        if (total && lineEmpty(row, Total)) FieldAccess::setText(editor, total->text());
    };
    LineRules& rent = lineRules(Rent);
    rent.needs << Need{
        .field = QStringLiteral("Cmb(1)"), .message = QStringLiteral("请选择供应商！"), .refuses = false};
    rent.proposes = [this](int row, QWidget* editor) {
        if (!lineEmpty(row, Rent)) return;
        const auto r = RentalStore::dailyRent(m_firm->currentText(), cell(row, Name), cell(row, Grade));
        FieldAccess::setText(editor, r ? r->text() : QString());
    };
}

std::optional<Num::Decimal> RentalDocForm::lengthTotal(int row) const {
    return RentalStore::lengthTotal(cell(row, Unit), cell(row, Grade), lineNumber(row, Qty));
}

void RentalDocForm::fillTotal(int row) {
    if (const auto total = lengthTotal(row)) setLineNumber(row, Total, total);
}

void RentalDocForm::materialSet(int row, bool changed) {
    if (lineEmpty(row, Grade)) return;
    if (changed || lineEmpty(row, Unit))
        if (const QString unit = RentalStore::units(cell(row, Name), cell(row, Grade)).value(0);
            !unit.isEmpty())
            setCell(row, Unit, unit);
    fillTotal(row);
    if (changed) fillRent(row);
}

void RentalDocForm::fillRent(int row) {
    if (m_firm->currentText().trimmed().isEmpty() || lineEmpty(row, Grade)) return;
    const auto r = RentalStore::dailyRent(m_firm->currentText(), cell(row, Name), cell(row, Grade));
    setLineNumber(row, Rent, r);
}

void RentalDocForm::pickMaterials() {
    using V = MaterialValue;
    QList<MaterialTargets::Column> columns{
        {Sub, V::SubCategory}, {Name, V::Name}, {Grade, V::Grade}, {Unit, V::Unit}};
    // A return proposes giving back all that is out.
    if (headerText(Col::RentalLine::movement) == RentalStore::kReturn) columns.append({Qty, V::Stock});
    QList<int> free;
    for (int r = 1; r < lineGrid()->rows(); ++r)
        if (lineEmpty(r, Name)) free << r;
    MaterialPicker::pick(PickFor::RentalDocument, {}, this,
                         MaterialTargets::intoGrid(lineGrid(), Name, columns));
    for (int r : free)
        if (!lineEmpty(r, Name)) {
            fillTotal(r);
            if (lineEmpty(r, Rent)) fillRent(r);
        }
    linesReplaced();
}

void RentalDocForm::search() {
    searchDocuments(DocSearchKind::RentalDocument);
}

void RentalDocForm::startedNew() {
    headerField(Col::RentalLine::site)->setFocus();
}

bool RentalDocForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_handler && e->type() == QEvent::FocusIn) {
        if (InputFilters::enteredByUser(e)) {
            editors()->hideAll();
            FieldAccess::refill(m_handler, RentalStore::staff());
        }
    }
    return DocEntryForm::eventFilter(watched, e);
}
