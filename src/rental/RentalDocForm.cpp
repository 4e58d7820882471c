/*
 * Runs the entry form of a rental document by configuring DocEntryForm with a Setup, header fields
 * and a set of LineRules. For an edited cell, accepts checks the text and notes whether the
 * material changed, and computes then fills the cells that depend on it; chosen does the same for
 * an item picked from a list. The subcategory narrows the names, the name narrows the grades, and
 * name with grade gives the units and, together with the firm, the daily rent. fillTotal and
 * fillRent serve both typed lines and batch picks, so both get their derived numbers the same way.
 */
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

namespace RL = Col::RentalLine;

namespace {

// Runs as an argument of the base constructor, before any member of this class exists, so it can
// draw only on constants and RentalStore. docSpec is kept as an address: the spec it points to has
// to outlive the form.
DocEntryForm::Setup rentalSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("租赁材料管理");
    s.caption = QStringLiteral("租赁材料管理");
    s.heading = QStringLiteral("租赁材料登记");
    s.docSpec = &RentalStore::docSpec();
    s.lineColumns = {{RL::subCategory, 1900, E::Combo, QStringLiteral("CmbIn(0)")},
                     {RL::name, 1900, E::Combo, QStringLiteral("CmbIn(1)")},
                     {RL::grade, 1900, E::ComboStaying, QStringLiteral("CmbIn(2)")},
                     {RL::unit, 1000, E::Combo, QStringLiteral("CmbIn(3)")},
                     {RL::quantity, 1500, E::Text, QStringLiteral("TxtIn(0)"), true},
                     {RL::total, 2000, E::Text, QStringLiteral("TxtIn(1)"), true},
                     {RL::dailyRent, 1800, E::Text, QStringLiteral("TxtIn(2)"), true}};
    s.keyColumn = RL::name;
    s.list = {{QStringLiteral("^序号"), 1200},     {QStringLiteral("^单据编号"), 2500},
              {QStringLiteral("^工地名称"), 2500}, {QStringLiteral("^租赁商"), 3500},
              {QStringLiteral("^业务类型"), 1500}, {QStringLiteral("^发生日期"), 2500},
              {QStringLiteral("^经办人"), 1600},   {QStringLiteral("^制单人"), 1600},
              {QStringLiteral("^备注"), 2000}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的入库单，系统将自动显示该入库单的明细");
    s.lineGapMessage = QStringLiteral("明细必须顺序填写不能空行或隔行填写！");
    // Name and grade together identify a material; units and daily rents are looked up by the same
    // pair.
    s.uniqueColumns = {RL::name, RL::grade};
    return s;
}

} // namespace

// The boxes must exist before they are coloured and reset, so the two build steps come first.
RentalDocForm::RentalDocForm(QWidget* parent) : DocEntryForm(rentalSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

// The quoted names such as Cmb(1) are keys as well: headerCombo finds the boxes by them, and the
// rent rule in wireLines names its firm field that way. Renaming one here means renaming it there
// too.
void RentalDocForm::buildHeader() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // Declared in the order a save checks them.
    addHeaderFields({
        {.column = RL::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = declaredLabel(RL::site, true),
         .row = 1,
         .col = 0,
         .required = QStringLiteral("工地名称不能为空！"),
         .button = QStringLiteral("cmdgd(0)"),
         .choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地项目选取")})},
        {.column = RL::firm,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = declaredLabel(RL::firm),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("租赁商不能为空！"),
         .button = QStringLiteral("cmdgd(1)"),
         .choose =
             GeneralChooser::pickerFor(ChooserMode::RentalFirm, {.caption = QStringLiteral("供应商选取")})},
        {.column = RL::movement,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::List,
         .label = declaredLabel(RL::movement),
         .row = 1,
         .col = 4,
         .required = QStringLiteral("业务类型不能为空！"),
         .items = {RentalStore::kRent, RentalStore::kReturn}},
        {.column = RL::date,
         .name = QStringLiteral("Txt(1)"),
         .kind = K::Date,
         .label = declaredLabel(RL::date, true),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("日期不能为空！"),
         .button = QStringLiteral("Command1(0)"),
         .role = R::Date},
        {.column = RL::maker,
         .name = QStringLiteral("Txt(3)"),
         .label = declaredLabel(RL::maker),
         .row = 2,
         .col = 2,
         .required = QStringLiteral("经办或制单人不能为空！"),
         .role = R::Maker},
        {.column = RL::no,
         .name = QStringLiteral("Txt(0)"),
         .label = declaredLabel(RL::no, true),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.column = RL::agent,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = declaredLabel(RL::agent),
         .row = 2,
         .col = 0},
        {.column = RL::remark,
         .name = QStringLiteral("Txt(2)"),
         .label = declaredLabel(RL::remark, true),
         .row = 3,
         .col = 0,
         .span = 5},
    });
    // Looked up only after addHeaderFields has created the combos. The rent rules read the firm
    // through this pointer each time they run, so they see the firm chosen at that moment.
    m_firm = headerCombo(QStringLiteral("Cmb(1)"));
    m_handler = headerCombo(QStringLiteral("Cmb(3)"));
    m_handler->installEventFilter(this);
    auto* pick = FormParts::fieldButton(QStringLiteral("CmdPl"), QStringLiteral("批量选取"), headerPanel());
    addLineButton(pick);
    connect(pick, &QPushButton::clicked, this, &RentalDocForm::pickMaterials);
}

// Sets the rules of each line column. The lambdas read cells when they are called, not now, so
// every list and proposal follows the current state of its row.
void RentalDocForm::wireLines() {
    for (const ColumnName& c : {RL::quantity, RL::total, RL::dailyRent})
        InputFilters::NumKeyOnly(lineEditor(c), InputFilters::Sign::Allowed, InputFilters::Message::Plain);
    using Need = LineRules::Need;

    lineRules(RL::subCategory).list = [](int, QComboBox* box) {
        FieldAccess::refill(box, RentalStore::subCategories());
    };

    LineRules& name = lineRules(RL::name);
    name.list = [this](int row, QComboBox* box) {
        FieldAccess::refill(box, RentalStore::names(cell(row, RL::subCategory)));
    };
    // Compares with the cell while it still holds the old text. The result is kept in
    // m_materialChanged because computes, which acts on it, gets only the row. Nothing is refused
    // here; an emptied name is dealt with in computes.
    name.accepts = [this](int row, QString& text) {
        m_materialChanged = text.trimmed() != cell(row, RL::name).trimmed();
        return true;
    };
    // A line without its item holds nothing: no number is left for the next item put there.
    name.computes = [this](int row) {
        if (lineEmpty(row, RL::name)) {
            for (const ColumnName& c :
                 {RL::subCategory, RL::name, RL::grade, RL::unit, RL::quantity, RL::total, RL::dailyRent})
                setCell(row, c, QString());
        } else {
            materialSet(row, m_materialChanged);
        }
    };
    // A pick from the list is measured against m_entered, the text the cell had when its editor
    // opened, not against the cell as it is now. Picking the same item again therefore counts as
    // no change and keeps the rent.
    name.chosen = [this](int row, const QString& item) { materialSet(row, item.trimmed() != m_entered); };
    // One string serves both columns, overwritten on each entry into a name or grade cell; other
    // columns leave it alone.
    lineEntering = [this](int row, const QString& column) {
        if (column == RL::name || column == RL::grade) m_entered = cell(row, column).trimmed();
    };

    LineRules& grade = lineRules(RL::grade);
    grade.needs << Need{
        .columns = {RL::name}, .message = QStringLiteral("请选择品名"), .beforeOpening = true};
    grade.list = [this](int row, QComboBox* box) {
        FieldAccess::refill(box, RentalStore::grades(cell(row, RL::name)));
    };
    // A blank grade is turned down before the flag is touched, so m_materialChanged is set only by
    // a grade that is accepted.
    grade.accepts = [this](int row, QString& text) {
        if (text.trimmed().isEmpty()) {
            Prompt::message(QStringLiteral("规格不能为空！"));
            return false;
        }
        m_materialChanged = text.trimmed() != cell(row, RL::grade).trimmed();
        return true;
    };
    grade.computes = [this](int row) { materialSet(row, m_materialChanged); };
    grade.chosen = [this](int row, const QString& item) { materialSet(row, item.trimmed() != m_entered); };

    LineRules& unit = lineRules(RL::unit);
    unit.needs << Need{
        .columns = {RL::grade}, .message = QStringLiteral("请选择品名和规格"), .beforeOpening = true};
    unit.list = [this](int row, QComboBox* box) {
        FieldAccess::refill(box, RentalStore::units(cell(row, RL::name), cell(row, RL::grade)));
    };
    // The unit bears on the total alone. The rent depends on firm, name and grade, so it is not
    // looked up again.
    unit.computes = [this](int row) { fillTotal(row); };

    // Numbers only on a line that names its item.
    for (const ColumnName& c : {RL::quantity, RL::total, RL::dailyRent})
        lineRules(c).accepts = [this](int row, QString& text) {
            // The text is emptied rather than refused, so the user can leave the cell without a
            // message.
            if (lineEmpty(row, RL::name)) text.clear();
            return true;
        };
    lineRules(RL::quantity).computes = [this](int row) { fillTotal(row); };
    // Offers a total only for an empty cell, so a total typed by hand is not replaced on entering
    // it. It is replaced later if fillTotal finds a value: with 120 typed and the quantity then
    // changed, the computed total takes its place.
    lineRules(RL::total).proposes = [this](int row, QWidget* editor) {
        const auto total = lengthTotal(row);
        if (total && lineEmpty(row, RL::total)) FieldAccess::setText(editor, total->text());
    };
    LineRules& rent = lineRules(RL::dailyRent);
    // The firm is a header field, so this need names a field instead of columns. It is set not to
    // refuse, unlike the needs of grade and unit.
    rent.needs << Need{
        .field = QStringLiteral("Cmb(1)"), .message = QStringLiteral("请选择供应商！"), .refuses = false};
    rent.proposes = [this](int row, QWidget* editor) {
        if (!lineEmpty(row, RL::dailyRent)) return;
        const auto r =
            RentalStore::dailyRent(m_firm->currentText(), cell(row, RL::name), cell(row, RL::grade));
        FieldAccess::setText(editor, r ? r->text() : QString());
    };
}

std::optional<Num::Decimal> RentalDocForm::lengthTotal(int row) const {
    return RentalStore::lengthTotal(cell(row, RL::unit), cell(row, RL::grade), lineNumber(row, RL::quantity));
}

// Writes only when there is a total to derive. Where there is none, the cell keeps what it holds,
// so a hand-typed total survives a change of quantity.
void RentalDocForm::fillTotal(int row) {
    if (const auto total = lengthTotal(row)) setLineNumber(row, RL::total, total);
}

// Does nothing until the line has a grade, since units and rent are found by name and grade
// together. The unit is set before fillTotal, which reads it. The rent is renewed only for a
// changed material, so confirming the same one keeps a rent the user has altered.
void RentalDocForm::materialSet(int row, bool changed) {
    if (lineEmpty(row, RL::grade)) return;
    // The first listed unit is the default; value(0) gives an empty string for an empty list, and
    // then the old unit stays.
    if (changed || lineEmpty(row, RL::unit))
        if (const QString unit = RentalStore::units(cell(row, RL::name), cell(row, RL::grade)).value(0);
            !unit.isEmpty())
            setCell(row, RL::unit, unit);
    fillTotal(row);
    if (changed) fillRent(row);
}

// Replaces the rent whatever the cell holds, so callers decide when that is wanted: materialSet
// after a change, pickMaterials for an empty cell. Without a firm or a grade it leaves the cell
// alone.
void RentalDocForm::fillRent(int row) {
    if (m_firm->currentText().trimmed().isEmpty() || lineEmpty(row, RL::grade)) return;
    const auto r = RentalStore::dailyRent(m_firm->currentText(), cell(row, RL::name), cell(row, RL::grade));
    setLineNumber(row, RL::dailyRent, r);
}

void RentalDocForm::pickMaterials() {
    using V = MaterialValue;
    QList<MaterialTargets::Column> columns{{lineCol(RL::subCategory), V::SubCategory},
                                           {lineCol(RL::name), V::Name},
                                           {lineCol(RL::grade), V::Grade},
                                           {lineCol(RL::unit), V::Unit}};
    // A return proposes giving back all that is out.
    if (headerText(RL::movement) == RentalStore::kReturn) columns.append({lineCol(RL::quantity), V::Stock});
    QList<int> free;
    for (int r = 1; r < lineGrid()->rows(); ++r)
        if (lineEmpty(r, RL::name)) free << r;
    MaterialPicker::pick(PickFor::RentalDocument, {}, this,
                         MaterialTargets::intoGrid(lineGrid(), lineCol(RL::name), columns));
    for (int r : free)
        if (!lineEmpty(r, RL::name)) {
            fillTotal(r);
            if (lineEmpty(r, RL::dailyRent)) fillRent(r);
        }
    // Comes last, so that the base class is told of the change once totals and rents are in place.
    linesReplaced();
}

void RentalDocForm::search() {
    searchDocuments(DocSearchKind::RentalDocument);
}

void RentalDocForm::startedNew() {
    headerField(RL::site)->setFocus();
}

// Refills the staff list each time the user enters the box, so it shows the staff as stored at
// that moment. Open line editors are hidden first. The event still goes on to the base filter,
// which has its own work to do.
bool RentalDocForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_handler && e->type() == QEvent::FocusIn) {
        if (InputFilters::enteredByUser(e)) {
            editors()->hideAll();
            FieldAccess::refill(m_handler, RentalStore::staff());
        }
    }
    return DocEntryForm::eventFilter(watched, e);
}
