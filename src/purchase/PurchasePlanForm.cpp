/*
 * Enters purchase plans on top of DocEntryForm: columns, header fields and checks are handed over
 * as data, and the behaviour of the lines is hooked in as rules. Material and grade lead to a
 * proposed unit and price, and quantity times price gives the amount. m_material remembers by row
 * which material those proposals were made for, so that typed figures survive until the material
 * changes. It has to follow the rows: code that replaces, removes or clears lines also clears or
 * shifts it. The Excel import rewrites the grid as a whole and then goes through the same
 * linesReplaced step.
 */
#include "purchase/PurchasePlanForm.h"

#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormQueries.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/ListStore.h"
#include "core/documents/MaterialLookupStore.h"
#include "core/documents/SiteLists.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/purchase/PlanStore.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace PL = Col::Plan;

// The line columns a line's material and figures fill, in the grid's order (序号 is counted).
const QList<QString> kPlanFilled = {PL::material, PL::grade,  PL::unit,       PL::quantity,
                                    PL::price,    PL::amount, PL::subCategory};

// 序号 and 二级类别 have no editor: the first is written by renumber, the second comes from the batch
// pick or the import. Both still need their place among the columns.
DocEntryForm::Setup planSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("采购计划管理");
    s.caption = QStringLiteral("采购计划管理");
    s.heading = QStringLiteral("采购计划");
    s.docSpec = &PlanStore::docSpec();
    s.lineColumns = {
        {PL::serial, 800, E::None, QString()},
        {PL::material, 2500, E::ComboStaying, QStringLiteral("CmbIn(0)")},
        {PL::grade, 1800, E::ComboStaying, QStringLiteral("CmbIn(1)")},
        {PL::unit, 900, E::ComboStaying, QStringLiteral("CmbIn(2)")},
        {PL::quantity, 1550, E::Text, QStringLiteral("TxtIn(0)"), true},
        {PL::price, 1700, E::Text, QStringLiteral("TxtIn(1)"), true, QStringLiteral("单价(元)")},
        {PL::amount, 2200, E::Text, QStringLiteral("TxtIn(2)"), true, QStringLiteral("金额(元)")},
        {PL::subCategory, 1000, E::None, QString()}};
    s.lineRows = 49;
    s.keyColumn = PL::material;
    s.keepLineCount = true;
    s.list = {{QStringLiteral("^序号"), 1000},     {QStringLiteral("^计划编号"), 2000},
              {QStringLiteral("^工地名称"), 2200}, {QStringLiteral("^计划名称"), 2200},
              {QStringLiteral("^物资类别"), 1500}, {QStringLiteral("^计划日期"), 1800},
              {QStringLiteral("^计划人"), 1600},   {QStringLiteral("备注"), 2800}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的计划单，系统将自动显示该计划单的明细");
    s.printTemplate = QStringLiteral("jh");
    s.printQuestion = QStringLiteral("是否打印计划单");
    s.onePaper = true;
    s.deleteTitle = QStringLiteral("警告");
    s.lineGapMessage = QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！");
    s.lineGapFocus = QStringLiteral("Txt(4)");
    // Material and grade count together, so one material may stand on two lines when the grades
    // differ.
    s.uniqueColumns = {PL::material, PL::grade};
    // An empty 备注 becomes 无 before the repeated materials are looked for, refused or not.
    s.checkOrder = {DocEntryForm::Setup::Check::Declared, DocEntryForm::Setup::Check::Form,
                    DocEntryForm::Setup::Check::Repeats};
    using V = MaterialValue;
    // Quantity and amount are not among the picked values; the quantity is for the user to enter,
    // and the amount follows from it.
    s.pickedColumns = {{PL::subCategory, V::SubCategory},
                       {PL::material, V::Name},
                       {PL::grade, V::Grade},
                       {PL::unit, V::Unit},
                       {PL::price, V::Price}};
    return s;
}

// A header field's label: the declared one, with the form's "：".
QString planLabel(const QString& column) {
    return PlanStore::docSpec().label(column) + QStringLiteral("：");
}

// Position in this list and position on the form are independent: the site comes first here but
// sits at row 0, column 4. Moving an entry changes which message a user with several empty fields
// meets first, while row and col change the layout.
QList<HeaderField> planFields() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // In the order a save checks them.
    return {
        {.column = PL::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = planLabel(PL::site),
         .row = 0,
         .col = 4,
         .required = QStringLiteral("项目或工地名称不能为空！"),
         .fill = [] { return std::optional(SiteLists::sites()); }},
        {.column = PL::category,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::List,
         .label = planLabel(PL::category),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("采购物资类别不能为空！"),
         .items = {PlanStore::kClassBulk, PlanStore::kClassSundry, PlanStore::kClassMachines}},
        {.column = PL::date,
         .name = QStringLiteral("Txt(2)"),
         .kind = K::Date,
         .label = planLabel(PL::date),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("入库日期不能为空！"),
         .button = QStringLiteral("Command1(0)"),
         .role = R::Date},
        {.column = PL::no,
         .name = QStringLiteral("Txt(0)"),
         .label = planLabel(PL::no),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.column = PL::name,
         .name = QStringLiteral("Txt(1)"),
         .label = planLabel(PL::name),
         .row = 1,
         .col = 0},
        {.column = PL::planner,
         .name = QStringLiteral("Txt(3)"),
         .label = planLabel(PL::planner),
         .row = 1,
         .col = 4,
         .role = R::Maker},
        {.column = PL::note,
         .name = QStringLiteral("Txt(4)"),
         .label = planLabel(PL::note),
         .row = 2,
         .col = 0,
         .span = 5},
    };
}

} // namespace

// The header comes first because the line rules read the class through m_class. The colouring
// needs the widgets of both steps, and the reset comes last, on a finished form. Virtual calls
// made from here reach this class's overrides, which calls from the base constructor would not.
PurchasePlanForm::PurchasePlanForm(QWidget* parent) : DocEntryForm(planSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

void PurchasePlanForm::buildHeader() {
    addHeaderFields(planFields());
    // Entering any header field closes an open line editor.
    for (const HeaderField& f : fields().fields())
        fields().widgetOf(f)->installEventFilter(this);
    m_class = fields().comboOf(PL::category);
    m_import =
        FormParts::fieldButton(QStringLiteral("CmdInport"), QStringLiteral("EXCEL数据导入"), headerPanel());
    m_pick = FormParts::fieldButton(QStringLiteral("cmdLoad"), QStringLiteral("批量选取"), headerPanel());
    // Focus by Tab alone: a mouse click on either button leaves the focus where it was.
    for (QPushButton* b : {m_import, m_pick}) {
        b->setFocusPolicy(Qt::TabFocus);
        addLineButton(b);
    }
    connect(m_import, &QPushButton::clicked, this, &PurchasePlanForm::importLines);
    // The class is read at the moment of the click, so the pick follows a class changed since the
    // form opened.
    connect(m_pick, &QPushButton::clicked, this,
            [this] { pickLines(PickFor::PurchasePlan, {.category = category(), .categoryField = m_class}); });
    auto* note =
        new QLabel(QStringLiteral("注：如果下拉框中没有您想要的品名、规格和单位则需要在下拉框手工输入，"
                                  "在材料入库时系统将自动添加到物资库中。"),
                   this);
    note->setWordWrap(true);
    notesLayout()->addWidget(note);
}

QString PurchasePlanForm::category() const {
    return m_class->currentText().trimmed();
}

// Installs the rules per column. The lambdas take the row as a parameter and read class and cells
// when they run, so nothing here has to be repeated when a document is loaded or the class
// changes.
void PurchasePlanForm::wireLines() {
    for (const ColumnName& c : {PL::quantity, PL::price, PL::amount})
        InputFilters::NumKeyOnly(lineEditor(c), InputFilters::Sign::Refused, InputFilters::Message::Plain);
    using Need = LineRules::Need;
    // The class need is added ahead of the material need because the list of materials is itself
    // drawn from the class. The material column is left out of the second need, or it could not be
    // opened on an empty line.
    for (const QString& c : QList<QString>{PL::serial} + kPlanFilled) {
        lineRules(c).needs << Need{.field = QStringLiteral("Cmb(1)"),
                                   .message = QStringLiteral("请选择材料类别！"),
                                   .beforeOpening = true};
        if (c != PL::material)
            lineRules(c).needs << Need{.columns = {PL::material},
                                       .message = QStringLiteral("请选择材料名称！"),
                                       .beforeOpening = true};
    }

    LineRules& name = lineRules(PL::material);
    name.list = [this](int, QComboBox* box) { FillCombo(box, ListStore::productNamesByName(category())); };
    // Acts when the material was emptied: the other cells go with it, as they describe a material
    // no longer there, and so does the remembered key. A line that still has a material is left
    // alone here.
    name.computes = [this](int row) {
        if (!lineEmpty(row, PL::material)) return;
        for (const QString& c : kPlanFilled)
            setCell(row, c, QString());
        m_material.remove(row);
    };

    LineRules& grade = lineRules(PL::grade);
    grade.needs << Need{.columns = {PL::material}, .message = QStringLiteral("请选择品名")};
    grade.list = [this](int row, QComboBox* box) {
        FillCombo(box, ListStore::grades(category(), cell(row, PL::material).trimmed()));
    };
    // Choosing from the list passes true, which also refreshes the units; the later computing step
    // passes false, which may look up the last receipt price instead.
    grade.chosen = [this](int row, const QString&) { proposeUnitAndPrice(row, true); };
    grade.computes = [this](int row) { proposeUnitAndPrice(row, false); };

    LineRules& qty = lineRules(PL::quantity);
    // A blank quantity is refused with a message; a zero is not blank and gets through this rule.
    qty.accepts = [](int, QString& text) {
        if (!text.trimmed().isEmpty()) return true;
        Prompt::message(QStringLiteral("数量不能为空！"));
        return false;
    };
    qty.computes = [this](int row) { recomputeAmount(row); };
    lineRules(PL::price).computes = [this](int row) { recomputeAmount(row); };
    // The amount is brought up to date before its editor shows it. When quantity or price is
    // absent, recomputeAmount changes nothing and the editor gets the amount the cell already had.
    lineRules(PL::amount).proposes = [this](int row, QWidget* editor) {
        recomputeAmount(row);
        FieldAccess::setText(editor, cell(row, PL::amount));
    };

    // Notes the material before it is edited. Lines of a loaded plan have no entry yet, and
    // without this one proposeUnitAndPrice would take them for changed and write over their stored
    // unit and price. An existing entry is kept, since it names the material the proposals belong
    // to.
    lineEntering = [this](int row, const QString& column) {
        if ((column == PL::material || column == PL::grade) && !m_material.contains(row))
            m_material.insert(row, materialKey(row));
    };
}

// The control character keeps the two parts apart: without it, name AB with grade C and name A
// with grade BC would give the same key.
QString PurchasePlanForm::materialKey(int row) const {
    return cell(row, PL::material).trimmed() + QChar(0x1f) + cell(row, PL::grade).trimmed();
}

// Does nothing until both material and grade are there. With the material unchanged, a typed price
// of 12 stays; after a change it gives way to the price found, if there is one.
void PurchasePlanForm::proposeUnitAndPrice(int row, bool chosen) {
    const QString name = cell(row, PL::material).trimmed(), grade = cell(row, PL::grade).trimmed();
    if (name.isEmpty() || grade.isEmpty()) return;
    // Proposals go into empty cells, or over those of the material the line had before.
    const bool changed = m_material.value(row) != materialKey(row);
    auto propose = [&](const QString& column, const QString& value) {
        if (changed || cell(row, column).trimmed().isEmpty()) setCell(row, column, value);
    };
    if (chosen) {
        const QStringList units = BulkReceiptStore::units(name, grade);
        // The unit editor offers the units of this material and grade, and the first of them is
        // proposed. With no units known, value(0) yields an empty string instead of reading past
        // the end.
        if (auto* unitBox = qobject_cast<QComboBox*>(lineEditor(PL::unit))) {
            unitBox->clear();
            unitBox->addItems(units);
        }
        propose(PL::unit, units.value(0));
    }
    std::optional<Num::Decimal> price = MaterialLookup::averagePrice(name, grade);
    if (!price && !chosen) {
        // Nothing in the catalogue: the price it was last received at, up to the plan's date.
        const QString c = category();
        // The receipt table depends on the class. A class other than bulk and sundry has no table
        // here, so no last price is looked up and the price cell keeps what it had.
        const QString table = c == PlanStore::kClassBulk     ? QStringLiteral("材料入库表")
                              : c == PlanStore::kClassSundry ? QStringLiteral("零星材料入库表")
                                                             : QString();
        if (!table.isEmpty())
            if (const auto last = BulkReceiptStore::lastPrice(table, name, grade, line(PL::date)->text()))
                price = *last;
    }
    if (price && (changed || lineEmpty(row, PL::price))) setLineNumber(row, PL::price, price);
    // From here on the figures count as belonging to this material, so the next call with the same
    // key fills empty cells and leaves typed ones. The amount is worked out last because the price
    // may just have changed.
    m_material.insert(row, materialKey(row));
    recomputeAmount(row);
}

// Needs both figures. When one of them is absent the amount stays, so an amount typed by hand is
// not wiped.
void PurchasePlanForm::recomputeAmount(int row) {
    const auto qty = lineNumber(row, PL::quantity), price = lineNumber(row, PL::price);
    if (qty && price) setLineNumber(row, PL::amount, qty->times(*price, Num::Decimal::kMoney));
}

// Numbers the empty rows too, so the count runs down to the end of the grid.
void PurchasePlanForm::renumber() {
    for (int r = 1; r < lineGrid()->rows(); ++r)
        setLineNumber(r, PL::serial, Num::Decimal::of(double(r)));
}

// The remembered keys belong to rows whose content is now different, so they are dropped;
// lineEntering notes them afresh when a line is next edited.
void PurchasePlanForm::linesReplaced() {
    m_material.clear();
    renumber();
}

// The store is asked just for a named line of a loaded plan whose planner passes mayChange; in the
// other cases the line may go at once.
bool PurchasePlanForm::mayRemoveLine(int row) {
    const QString name = cell(row, PL::material).trimmed();
    // A line of a stored plan stays while a delivery received its material against the plan.
    if (!m_loaded || isNewDocument() || name.isEmpty() || !DocStore::mayChange(line(PL::planner)->text()))
        return true;
    QString err;
    // No value means the question could not be answered, and then the line stays: removal needs a
    // definite no.
    const auto named = PlanStore::delivered(line(PL::no)->text(), name, cell(row, PL::grade), &err);
    if (!named) {
        Prompt::failure(QStringLiteral("删除信息出现错误！"), err);
        return false;
    }
    if (*named) Prompt::message(PlanStore::kLineDelivered);
    return !*named;
}

// The keys below move up with their lines. If row 4 is removed, the line from row 5 now stands in
// row 4 and would otherwise be compared with the material of the removed line.
void PurchasePlanForm::lineRemoved(int row) {
    FormParts::shiftRowsUp(m_material, row);
    renumber();
}

// With m_loaded false, mayRemoveLine does not consult the store until a stored plan is loaded.
void PurchasePlanForm::openingSteps() {
    m_loaded = false;
    renumber();
}

void PurchasePlanForm::clearExtra() {
    m_material.clear();
}

// Refuses nothing: it writes 无 into a blank note, which stays in the box even if a later check
// stops the save.
bool PurchasePlanForm::checkDocument() {
    if (QLineEdit* remark = line(PL::note); remark->text().trimmed().isEmpty())
        remark->setText(QStringLiteral("无"));
    return true;
}

void PurchasePlanForm::loaded(const DocRecord&) {
    m_loaded = true;
}

void PurchasePlanForm::search() {
    searchDocuments(DocSearchKind::PurchasePlan);
}

// Reads the grid into rows, asks the store for the sheet's lines, merges the two lists and writes
// the result back. The grid is untouched until the sheet has been read successfully, so a
// cancelled choice or a failed read leaves it as it was.
void PurchasePlanForm::importLines() {
    const QString path = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup());
    if (path.isEmpty()) return;
    FlexGrid* g = lineGrid();
    QList<QStringList> rows;
    QList<PlanStore::PlanMaterial> present;
    // Blank lines are taken along as well, so index i in rows stands for grid row i + 1. Materials
    // already entered go to the reader in `present`.
    for (int r = 1; r < g->rows(); ++r) {
        QStringList cells;
        for (const QString& c : kPlanFilled)
            cells << cell(r, c);
        if (!cells.first().trimmed().isEmpty()) present << PlanStore::PlanMaterial{cells.at(0), cells.at(1)};
        rows << cells;
    }
    QList<PlanStore::PlanSheetLine> lines;
    StoreOutcome r = StoreOutcome::success();
    {
        // The inner block ends the progress dialog before the outcome is shown, so that no message
        // appears while it is still open.
        ImportProgressDialog progress(this);
        r = PlanStore::readPlanSheet(path, present, &lines, progress.step());
    }
    if (!FormParts::showOutcome(
            r, PlanStore::kImportFailed,
            {.refusal = FormParts::Refusal::Failure, .failureTitle = MasterDataUi::kAppTitle}))
        return;
    // Into the first free line; the lines below it move down, none is written over.
    int at = 0;
    while (at < rows.size() && !rows.at(at).first().trimmed().isEmpty())
        ++at;
    // With A, B, a blank and D in rows 1 to 4, two imported lines land in rows 3 and 4; the blank
    // moves to row 5 and D to row 6.
    for (int i = 0; i < lines.size(); ++i) {
        const PlanStore::PlanSheetLine& l = lines.at(i);
        rows.insert(at + i, {l.name, l.grade, l.unit, l.quantity.text(), l.price.text(), l.amount.text(),
                             l.subCategory});
    }
    int used = int(rows.size());
    while (used > 0 && rows.at(used - 1).join(QString()).trimmed().isEmpty())
        --used;
    // Trailing blanks are dropped, and the grid grows if needed but does not shrink. With 49
    // lines, 10 used and 5 imported, 15 are in use and the 50 rows stay; 60 in use would give 61
    // rows. Rows cut off by the loop below are therefore blank ones.
    g->setRows(std::max(used, int(g->rows() - 1)) + 1);
    for (int i = 0; i < rows.size() && i + 1 < g->rows(); ++i)
        for (int c = 0; c < kPlanFilled.size(); ++c)
            setCell(i + 1, kPlanFilled.at(c), rows.at(i).value(c));
    repaintLines();
    // Has to follow the writing: it forgets the old keys and numbers the rows just added, as 序号 is
    // not among the copied columns.
    linesReplaced();
    Prompt::information(QStringLiteral("数据导入成功！"), MasterDataUi::kAppTitle);
}

// Installed on the header fields by buildHeader. The event is passed on to the base in every case,
// so the field still takes the focus as usual.
bool PurchasePlanForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The focus coming back from a message box or a list is no entering of the box.
        if (InputFilters::enteredByUser(e)) editors()->hideAll();
    }
    return DocEntryForm::eventFilter(watched, e);
}
