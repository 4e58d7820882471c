/*
 * Looks up loans by the conditions typed and shows the matches in a grid that can be exported.
 * declaredCriteria ties each condition box to a member of Criteria and is used twice: the
 * constructor creates the boxes from it, and query reads the same boxes back through it. A
 * successful query fills the grid and empties the conditions, so the next one starts afresh.
 * showHistory works on the current grid row, and entered narrows two of the boxes by what the
 * others hold.
 */
#include "lending/LendingQueryForm.h"

#include "common/DatePicker.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/ListStore.h"
#include "core/lending/LendingQueryStore.h"
#include "core/lending/LendingStore.h"
#include "dialogs/FieldAccess.h"
#include "documents/ListColumn.h"
#include "documents/MasterRegister.h"
#include "stock/StockLedgerForm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// declaredCriteria names the boxes with these and entered finds the boxes by them, so both have to
// use the same text.
const QString kLentSite = QStringLiteral("工地名称"), kLentDepartment = QStringLiteral("借(领)用部门"),
              kLentNo = QStringLiteral("借用单编号");

// The list's columns; the form opens with 序号 wider and 编号 narrower than a reset leaves them.
QList<ListColumn> lendingColumns(bool opening) {
    namespace L = Col::ToolLoan;
    // The order matters beyond the display: showHistory reads 品名 at position 3 and 规格 at position
    // 4, counting 序号 as 0. A column put in before them would shift both.
    return {{QStringLiteral("^序号"), opening ? 1500 : 1000, {}, ValueKind::Number},
            {QStringLiteral("^编号"), opening ? 1300 : 2000, L::no},
            {QStringLiteral("^借用日期"), 2400, L::date},
            {QStringLiteral("^品名"), 2000, L::name},
            {QStringLiteral("^规格"), 2500, L::grade},
            {QStringLiteral("^借用数量"), 2000, L::quantity},
            {QStringLiteral("^已还数量"), 1300, L::returnedQuantity},
            {QStringLiteral("^借用人"), 2500, L::handler},
            {QStringLiteral("^最终归还人"), 2000, L::returnedBy},
            {QStringLiteral("^归还标志"), 1500, L::returnedFlag},
            {QStringLiteral("^工地名称"), 2000, L::site},
            {QStringLiteral("^借(领)用部门"), 2000, L::contractor},
            {QStringLiteral("^制单人"), 1500, L::maker}};
}
} // namespace

// The condition boxes are created before they are placed, the grid exists before resetGrid touches
// it, and clearConditions runs once there are boxes to empty.
LendingQueryForm::LendingQueryForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("借用查询"));
    setWindowTitle(QStringLiteral("借(领)用查询"));
    QList<QAction*> actions;
    QToolBar* bar = toolbar({QStringLiteral("查询"), QStringLiteral("清空"), QStringLiteral("数据导出"),
                             QStringLiteral("明细"), QStringLiteral("退出")},
                            &actions);
    // Actions are matched to the names above by position, 0 being 查询 and 4 being 退出, so a button
    // added or moved means renumbering here.
    connect(actions.at(0), &QAction::triggered, this, &LendingQueryForm::query);
    connect(actions.at(1), &QAction::triggered, this, &LendingQueryForm::clearAll);
    // The grid has not been made yet at this point. The lambda reads m_grid when the action is
    // triggered, by which time the constructor has set it.
    connect(actions.at(2), &QAction::triggered, this, [this] { Excel::dialogSave(*m_grid, this); });
    connect(actions.at(3), &QAction::triggered, this, &LendingQueryForm::showHistory);
    connect(actions.at(4), &QAction::triggered, this, &QDialog::reject);

    auto* conditions = new QGridLayout;
    m_criteria.create(this, declaredCriteria().fields());
    m_criteria.place(conditions, FieldSet::Widths::Own);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setSelection(FlexGrid::Selection::Row);
    m_grid->setSortOnHeaderClick(true);
    resetGrid(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(conditions);
    layout->addWidget(m_grid, 1);

    clearConditions();
    FormSize::fitOnScreen(this, QSize(1100, 620));
}

// Builds the whole declaration anew on each call, once for the constructor and again for each
// query. Labels and members therefore have to give the same result each time, or the boxes created
// could not be read back.
RecordColumns<LendingQueryStore::Criteria> LendingQueryForm::declaredCriteria() {
    using C = LendingQueryStore::Criteria;
    using Column = RecordColumns<C>::Column;
    // A condition's label names its column.
    const auto box = [this](int index, const QString& label, int row, int col, QString C::*m,
                            std::function<QStringList()> items = {}) {
        // With no items given, as for 规格 and 归还标志, the box gets no function that supplies choices.
        return Column{.column = label,
                      .member = MasterRegister::member(m),
                      .field = criterion(index, {.label = label, .row = row, .col = col}, std::move(items))};
    };
    // A day typed, or picked through the button Cmd(i) beside it.
    const auto day = [this](int i, const QString& label, QString C::*m) {
        // The numbers of box and button are one apart: day 0 is Txt(1) with button Cmd(0) in
        // column 6, and day 1 is Txt(2) with Cmd(1) in column 8.
        return Column{.column = label,
                      .member = MasterRegister::member(m),
                      .field = HeaderField{.name = QStringLiteral("Txt(%1)").arg(i + 1),
                                           .kind = HeaderField::Kind::Date,
                                           .label = label,
                                           .row = 1,
                                           .col = 6 + i * 2,
                                           .beside = [this, i](QWidget* field, QWidget* panel) -> QWidget* {
                                               auto* pick = new QPushButton(QStringLiteral("…"), panel);
                                               pick->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
                                               // Push buttons in a QDialog are auto-default unless
                                               // told otherwise, and Enter pressed in a condition
                                               // box could then open the date picker.
                                               pick->setAutoDefault(false);
                                               pick->setFocusPolicy(Qt::TabFocus);
                                               // The cast is unchecked and relies on a Date field
                                               // being built as a QLineEdit.
                                               auto* box = static_cast<QLineEdit*>(field);
                                               connect(pick, &QPushButton::clicked, this, [this, box] {
                                                   DatePickerDialog::pickInto(box, this);
                                               });
                                               return pick;
                                           }}};
    };
    // Borrowers and returners: every pick-up person, then every member of staff.
    const auto people = [] { return LendingQueryStore::pickupPersons() + SearchStore::staffNames(); };
    // If the contractors cannot be had, the department box falls back on an empty list. Loan
    // numbers are first asked for with neither site nor department; entered asks again once one of
    // them is given.
    return {box(0, kLentSite, 0, 0, &C::site, [] { return SearchStore::sites(); }),
            box(1, kLentDepartment, 0, 2, &C::department,
                [] { return ListStore::contractors().value_or(QStringList()); }),
            box(2, kLentNo, 0, 4, &C::no, [] { return LendingQueryStore::loanNumbers({}, {}); }),
            box(3, QStringLiteral("品名"), 0, 6, &C::name, [] { return LendingQueryStore::sundryNames(); }),
            box(4, QStringLiteral("规格"), 0, 8, &C::grade),
            box(5, QStringLiteral("借用人"), 1, 0, &C::borrower, people),
            box(6, QStringLiteral("归还人"), 1, 2, &C::returner, people),
            box(7, QStringLiteral("归还标志"), 1, 4, &C::flag),
            day(0, QStringLiteral("借用日期"), &C::lentOn),
            day(1, QStringLiteral("归还日期"), &C::returnedOn)};
}

void LendingQueryForm::resetGrid(bool opening) {
    m_grid->clear();
    // The one row left is the header, so loans start at row 1, which showHistory counts on.
    m_grid->setRows(1);
    setListColumns(m_grid, lendingColumns(opening), fieldsOf(LendingStore::loanFields()));
}

void LendingQueryForm::clearConditions() {
    // Two passes are needed, since the dates are plain line edits: the combo boxes are emptied
    // here and the date fields through their declarations below.
    for (QComboBox* b : std::as_const(criteria))
        b->setEditText(QString());
    for (const HeaderField& f : m_criteria.fields())
        if (f.kind == HeaderField::Kind::Date) m_criteria.line(f.name)->clear();
}

void LendingQueryForm::clearAll() {
    clearConditions();
    resetGrid(false);
}

// The grid is emptied before the store is asked, so a failed query leaves no old matches on show.
// The conditions stay in their boxes after a failure, to be tried again, and are cleared only
// after success.
bool LendingQueryForm::query() {
    resetGrid(false);
    const LendingQueryStore::Criteria c = declaredCriteria().read(m_criteria);
    std::vector<QStringList> rows;
    QString why;
    if (!LendingQueryStore::query(c, &rows, &why)) {
        Prompt::failure(QStringLiteral("显示明细表出错，请稍后在试！"), why);
        return false;
    }
    FieldAccess::fillGrid(m_grid, rows, true);
    clearConditions();
    return true;
}

void LendingQueryForm::showHistory() {
    const int r = m_grid->row();
    // Row 0 is the header, and an empty grid has no row 1, so neither opens a history.
    if (r < 1 || r >= m_grid->rows()) return;
    // The category is fixed, as the loans here are of sundry materials; the row supplies 品名 from
    // column 3 and 规格 from column 4.
    StockLedgerForm::open(this, QStringLiteral("零星材料"), m_grid->textMatrix(r, 3),
                          m_grid->textMatrix(r, 4));
}

// Departments are narrowed when a site is given, loan numbers when a site or a department is.
// Otherwise the box keeps the list it has, which may be one narrowed earlier: emptying the site
// does not bring the full list back.
void LendingQueryForm::entered(QComboBox* b) {
    const QString site = m_criteria.text(kLentSite).trimmed();
    const QString department = m_criteria.text(kLentDepartment).trimmed();
    if (b == m_criteria.comboOf(kLentDepartment) && !site.isEmpty()) {
        FieldAccess::refill(b, SearchStore::contractorsAndTrades(site));
    } else if (b == m_criteria.comboOf(kLentNo) && (!site.isEmpty() || !department.isEmpty())) {
        FieldAccess::refill(b, LendingQueryStore::loanNumbers(site, department));
    }
}
