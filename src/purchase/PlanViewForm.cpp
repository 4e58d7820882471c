/*
 * Shows stored purchase plans: a search fills a list grid, opening a list row fills the header
 * boxes and the line grid, and stepping moves on from the plan shown. The list grid is the source
 * of the header, because a load copies its cells into the boxes and asks the store for the lines
 * alone. A derived view writes the cells of a line and reacts to the toolbar and to a finished
 * load through virtual methods. The constructor does not call resetView, which gives the line grid
 * its columns and rows, so that has to run before plans are loaded.
 */
#include "purchase/PlanViewForm.h"

#include "common/Calculator.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/documents/DocSpec.h"
#include "core/purchase/PlanQueryStore.h"
#include "core/purchase/PlanStore.h"
#include "dialogs/FieldAccess.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The list of found plans, alike in both views; its 序号 counts the list's rows.
const QList<ListColumn> kPlanList = {{QStringLiteral("^序号"), 1000, {}, ValueKind::Number},
                                     {QStringLiteral("^计划编号"), 2000, QStringLiteral("编号")},
                                     {QStringLiteral("^工地名称"), 2500, QStringLiteral("工地名称")},
                                     {QStringLiteral("^计划名称"), 2500, QStringLiteral("计划名称")},
                                     {QStringLiteral("^物资类别"), 1500, QStringLiteral("物资类别")},
                                     {QStringLiteral("^计划日期"), 2000, QStringLiteral("日期")},
                                     {QStringLiteral("^计划人"), 1800, QStringLiteral("计划人")},
                                     {QStringLiteral("备注"), 3000, QStringLiteral("备注")}};

// A column of the plan's own holds what the plan declares for it, an arrival column what the
// views declare of their arrivals.
const DocField* planField(const QString& column) {
    // Static because a pointer is handed back: the list has to outlive the call that looked the
    // field up.
    static const QList<DocField> fields = PlanQueryStore::printFields();
    return fieldIn(fields, column);
}

// The header as the list shows a plan: field, list column, label.
struct HeaderCell {
    const char* name;
    int listCol;
    const char* label;
    int row, col;
};
// One table builds the boxes, empties them and copies a list row into them. listCol is therefore
// an index into kPlanList, where 0 is 序号 and 编号 is 1; moving a column there means changing the
// numbers here.
const HeaderCell kHeader[] = {
    {"Txt(0)", 1, "计划单号：", 0, 0}, {"Cmb(0)", 2, "工地(项目)名称：", 0, 2},
    {"Txt(1)", 3, "计划名称：", 0, 4}, {"Cmb(1)", 4, "采购材料类别：", 1, 0},
    {"Txt(2)", 5, "计划日期：", 1, 2}, {"Txt(3)", 6, "计划人：", 1, 4},
    {"Txt(4)", 7, "备注：", 2, 0},
};

} // namespace

// The virtual pressed is reached from button presses and not during construction, so the derived
// view's version is in place by the time it runs.
PlanViewForm::PlanViewForm(const Setup& setup, QWidget* parent) : EntryDialog(parent), m_setup(setup) {
    setObjectName(setup.name);
    setWindowTitle(setup.caption);
    QList<std::function<void()>> steps;
    for (const QString& c : setup.buttons)
        steps << [this, c] {
            // The stepping buttons are hidden before the view reacts, since a reaction that loads
            // a plan may show them again; hidden afterwards, they would vanish from a plan just
            // loaded.
            m_found.previous->hide();
            m_found.next->hide();
            pressed(c);
            if (c == QStringLiteral("计算器")) Calculator::run();
            if (c == QStringLiteral("退出")) reject();
        };
    m_toolbar = FormParts::toolbar(this, QStringLiteral("Toolbar1"), setup.buttons, nullptr, steps);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Picture1(0)"));
    auto* header = new QWidget(m_panel);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    QList<HeaderField> fields;
    for (const HeaderCell& h : kHeader) {
        const QString name = QString::fromUtf8(h.name);
        fields << HeaderField{.name = name,
                              .kind = name.startsWith(QLatin1String("Cmb")) ? HeaderField::Kind::Combo
                                                                            : HeaderField::Kind::Text,
                              .label = QString::fromUtf8(h.label),
                              .row = h.row,
                              .col = h.col,
                              .span = name == QStringLiteral("Txt(4)") ? 5 : 1,
                              .labelName = QStringLiteral("Label") + name};
    }
    m_fields.build(header, grid, fields);
    // Disabled one by one, so they stay closed to typing even after loadListRow enables the whole
    // panel; setField still writes them.
    for (const HeaderField& f : fields)
        m_fields.widgetOf(f)->setEnabled(false);
    m_lines = new FlexGrid(m_panel);
    m_lines->setObjectName(QStringLiteral("MSH"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(FormParts::title(setup.heading, m_panel));
    panelLayout->addWidget(header);
    panelLayout->addWidget(m_lines, 1);

    m_found = FormParts::foundList(this, setup.listNotes, QStringLiteral("查询结果"),
                                   {.open = [this](int row) { loadListRow(row); },
                                    .previous = [this] { stepPrevious(); },
                                    .next = [this] { stepNext(); },
                                    .back = [this] { showListPanel(); }});
    auto* stack = FormParts::overlay(m_panel, m_found);
    auto* top = FormParts::toolbarRow(m_toolbar, m_found);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(stack, 1);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    FormSize::fitOnScreen(this, QSize(1000, 640));
}

// Finds the action by object name, which has to equal the caption. An unknown caption gives null,
// and setEnabledButtons passes over it.
QAction* PlanViewForm::button(const QString& caption) const {
    return m_toolbar->findChild<QAction*>(caption);
}

// `off` is applied last, so a caption standing in both lists ends up disabled.
void PlanViewForm::setEnabledButtons(const QStringList& on, const QStringList& off) {
    for (const QString& c : on)
        if (QAction* a = button(c)) a->setEnabled(true);
    for (const QString& c : off)
        if (QAction* a = button(c)) a->setEnabled(false);
}

QString PlanViewForm::field(const QString& name) const {
    return FieldAccess::text(m_fields.widget(name)).trimmed();
}

void PlanViewForm::setField(const QString& name, const QString& text) {
    FieldAccess::setText(m_fields.widget(name), text);
}

// Empties both grids and hides the list and the stepping buttons. The panel stays disabled until
// loadListRow has a whole plan to show.
void PlanViewForm::resetView() {
    clearPlanArea();
    m_lines->clear();
    m_lines->setRows(1);
    m_lines->setFixedRows(1);
    m_lines->setFixedCols(0);
    setListColumns(m_lines, m_setup.lines, planField);
    // One row more than the lines wanted, for the heading: the default of 50 lines gives 51 rows,
    // numbered 1 to 50 in column 0.
    m_lines->setRows(m_setup.lineRows + 1);
    for (int r = 1; r < m_lines->rows(); ++r)
        m_lines->setTextMatrix(r, 0, QString::number(r));
    SetGridColor(m_lines);
    FormParts::resetList(m_found.list, kPlanList, QStringLiteral("采购计划表"), QStringLiteral("编号"), 1,
                         planField);
    m_panel->setEnabled(false);
    m_found.panel->hide();
    m_found.toolbar2->hide();
    m_found.previous->hide();
    m_found.next->hide();
}

// Column 0 keeps its running numbers. The row colour has to be reset here because showLines paints
// rows red but does not paint them back.
void PlanViewForm::clearPlanArea() {
    for (const HeaderCell& h : kHeader)
        setField(QString::fromUtf8(h.name), QString());
    for (int r = 1; r < m_lines->rows(); ++r) {
        for (int c = 1; c < m_lines->cols(); ++c)
            m_lines->setTextMatrix(r, c, QString());
        m_lines->setRowForeColor(r, QColor());
    }
}

// Stops at the first gap: with names in rows 1, 2 and 4 the result is 2, and row 4 does not count.
int PlanViewForm::usedLines() const {
    int n = 0;
    while (n + 1 < m_lines->rows() && !m_lines->textMatrix(n + 1, 1).trimmed().isEmpty())
        ++n;
    return n;
}

// Writes just the rows it has lines for, so older content has to be cleared beforehand, as
// loadListRow does. With 51 rows and 60 lines the grid grows to 61 rows, and rows 51 to 60 get
// their numbers.
void PlanViewForm::showLines(const QList<PlanArrival>& lines, int arrivedCol) {
    if (lines.size() + 1 > m_lines->rows()) {
        // A plan longer than the grid is shown whole.
        const int from = m_lines->rows();
        m_lines->setRows(int(lines.size()) + 1);
        for (int r = from; r < m_lines->rows(); ++r)
            m_lines->setTextMatrix(r, 0, QString::number(r));
        SetGridColor(m_lines);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const int r = i + 1;
        // The derived view fills the cells first, as the comparison reads them back. Planned 100
        // and arrived 100 keeps the normal colour; arrived 120 turns the row red.
        showLine(r, lines.at(i));
        // At the precision shown: the cells are what the user compares.
        if (Num::val(m_lines->textMatrix(r, 4)) < Num::val(m_lines->textMatrix(r, arrivedCol)))
            m_lines->setRowForeColor(r, QColor(255, 0, 0));
    }
}

// When no search ran, the list panel and its toolbar stay as they were. A search that ran shows
// them whatever number of rows it found.
bool PlanViewForm::findPlans() {
    const bool ran =
        DocSearch::search(m_setup.searchKind, this, [this](const std::vector<QStringList>& rows) {
            FieldAccess::fillGrid(m_found.list, rows, true);
        });
    if (!ran) return false;
    m_found.panel->show();
    m_found.panel->raise();
    m_found.toolbar2->show();
    return true;
}

void PlanViewForm::showListPanel() {
    if (m_found.panel->isHidden()) {
        m_found.panel->show();
        m_found.panel->raise();
    }
}

// Row 0 is the heading, and it or a row past the end is refused without a message.
bool PlanViewForm::loadListRow(int row) {
    if (row < 1 || row >= m_found.list->rows()) return false;
    clearPlanArea();
    for (const HeaderCell& h : kHeader)
        setField(QString::fromUtf8(h.name), m_found.list->textMatrix(row, h.listCol));
    QString err;
    // Number and class are read back from the header just filled, and so arrive trimmed; the
    // header has to be written before the lines are asked for.
    const QString no = field(QStringLiteral("Txt(0)"));
    const auto lines = PlanQueryStore::planLines(no, field(QStringLiteral("Cmb(1)")), &err);
    if (!lines || lines->isEmpty()) {
        // Never half a plan: the area is emptied and says why.
        clearPlanArea();
        // No value means the read failed and err says why; an empty list means the store holds no
        // lines for this number.
        Prompt::failure(QStringLiteral("读取单据出现错误！"),
                        lines ? QStringLiteral("数据库中已经没有单据%1").arg(no) : err);
        return false;
    }
    // A loaded plan is compared in columns 4 and 7, so a derived showLine has to put the arrived
    // quantity in column 7.
    showLines(*lines, 7);
    m_found.panel->hide();
    m_panel->setEnabled(true);
    // The place in the list is noted after the load succeeded, so a failed load leaves stepping at
    // the plan loaded before.
    m_found.list->setRow(row);
    m_listRow = row;
    m_listRows = m_found.list->rows();
    m_listNo = no;
    // More than two rows means the heading and at least two plans, so there is somewhere to step
    // to.
    if (m_found.list->rows() > 2) {
        m_found.previous->show();
        m_found.next->show();
    }
    afterLoad();
    return true;
}

// When the number is not found in the list, the row noted by the last load is used. With 5 rows,
// heading included, the last plan stands in row 4 and a step forward from there gives the message.
void PlanViewForm::step(int delta) {
    // From where the shown plan stands in the list now: a header click may have sorted it.
    for (int r = 1; r < m_found.list->rows(); ++r)
        if (!m_listNo.isEmpty() && m_found.list->textMatrix(r, 1).trimmed() == m_listNo) {
            m_listRow = r;
            break;
        }
    if (delta < 0 && m_listRow <= 1) {
        Prompt::message(QStringLiteral("已经到了第一条！"));
        return;
    }
    if (delta > 0 && m_listRow >= m_listRows - 1) {
        Prompt::message(QStringLiteral("已经到了最后一条！"));
        return;
    }
    loadListRow(m_listRow + delta);
}

// Keys are the plan's column names, not the widget names, and the values come trimmed from the
// boxes as shown.
QVariantMap PlanViewForm::printHeader() const {
    return {{QStringLiteral("编号"), field(QStringLiteral("Txt(0)"))},
            {QStringLiteral("日期"), field(QStringLiteral("Txt(2)"))},
            {QStringLiteral("工地名称"), field(QStringLiteral("Cmb(0)"))},
            {QStringLiteral("计划名称"), field(QStringLiteral("Txt(1)"))},
            {QStringLiteral("物资类别"), field(QStringLiteral("Cmb(1)"))},
            {QStringLiteral("备注"), field(QStringLiteral("Txt(4)"))},
            {QStringLiteral("计划人"), field(QStringLiteral("Txt(3)"))}};
}
