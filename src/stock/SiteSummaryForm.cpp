/*
 * Runs one site's material summary for a chosen period and shows it in a grid with two header
 * rows, one row per result row and a closing totals row. A query reads the criteria boxes, has
 * SiteSummaryStore build the rows, and keeps them both in m_result and in a per-user store that
 * outlives the form. Printing works from m_result rather than from the grid, so clearing the
 * screen leaves the last answer printable. The ledger step goes the other way and reads its
 * material from the grid's current row, so it depends on the column order set here.
 */
#include "stock/SiteSummaryForm.h"

#include "common/DatePicker.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/db/Sql.h"
#include "core/documents/SiteLists.h"
#include "core/stock/StockListStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/MaterialPicker.h"
#include "documents/ListColumn.h"
#include "documents/MaterialTargets.h"
#include "stock/StockLedgerForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The list's columns under their first header row; the second row names each figure. Each
// holds what the summary's rows declare for its column: the quantities and prices numbers, the
// amounts money (shown to the cent as the rows and the totals row give them).
const QList<ListColumn> kSummaryColumns = {{QStringLiteral("^序号"), 800, QStringLiteral("ID")},
                                           {QStringLiteral("^类别"), 1000, QStringLiteral("类别")},
                                           {QStringLiteral("^品名"), 1500, QStringLiteral("品名")},
                                           {QStringLiteral("^规格"), 1200, QStringLiteral("规格")},
                                           {QStringLiteral("^单位"), 800, QStringLiteral("单位")},
                                           {QStringLiteral("^入库汇总"), 1000, QStringLiteral("入库总量")},
                                           {QStringLiteral("^入库汇总"), 1000, QStringLiteral("入库单价")},
                                           {QStringLiteral("^入库汇总"), 1000, QStringLiteral("入库金额")},
                                           {QStringLiteral("^出库汇总"), 1000, QStringLiteral("出库总量")},
                                           {QStringLiteral("^出库汇总"), 1000, QStringLiteral("出库单价")},
                                           {QStringLiteral("^出库汇总"), 1000, QStringLiteral("出库金额")},
                                           {QStringLiteral("^退库汇总"), 1000, QStringLiteral("退库总量")},
                                           {QStringLiteral("^退库汇总"), 1000, QStringLiteral("退库单价")},
                                           {QStringLiteral("^退库汇总"), 1200, QStringLiteral("退库金额")}};
// The last answer of the signed-in user's query on the open database, kept as the report table
// is while the program runs, so that 打印 in a form opened again prints it.
std::vector<SiteSummaryStore::Row>& lastAnswer() {
    // The key joins the database name and the user's findTable, for instance "db|table", so
    // answers from different databases or users stay apart. A first request for a key creates an
    // empty vector, which print() treats as nothing to print. Use the returned reference at once:
    // adding another key may move the stored vectors.
    static QHash<QString, std::vector<SiteSummaryStore::Row>> byUser;
    return byUser[Sql::cnn().databaseName() + QLatin1Char('|') + app().findTable];
}

// Second header row, one caption for each of the 14 entries of kSummaryColumns in the same order.
// The first five repeat the captions above them so that the two header cells can merge downwards;
// the other nine name the figures under the 入库, 出库 and 退库 groups.
const QStringList kHead1 =
    QString::fromUtf8("序号|类别|品名|规格|单位|入库总量|入库单价|入库金额|出库总量|出库单价|"
                      "出库金额|退库总量|退库单价|退库金额")
        .split(QLatin1Char('|'));

} // namespace

SiteSummaryForm::SiteSummaryForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("工地材料综合查询"));
    setWindowTitle(QStringLiteral("工地材料综合查询"));
    // The captions' order fixes the indices used in the connections below, so a button inserted in
    // the middle shifts every later index.
    QToolBar* bar = toolbar({QStringLiteral("查询"), QStringLiteral("清空"), QStringLiteral("打印"),
                             QStringLiteral("明细"), QStringLiteral("退出")},
                            &m_actions);
    connect(m_actions.at(0), &QAction::triggered, this, &SiteSummaryForm::query);
    connect(m_actions.at(1), &QAction::triggered, this, &SiteSummaryForm::reset);
    connect(m_actions.at(2), &QAction::triggered, this, &SiteSummaryForm::print);
    connect(m_actions.at(3), &QAction::triggered, this, &SiteSummaryForm::showLedger);
    connect(m_actions.at(4), &QAction::triggered, this, &QDialog::reject);

    QComboBox* site = criteriaBox(0);
    QComboBox* category = criteriaBox(1);
    category->addItems({QStringLiteral("大材"), QStringLiteral("零星材料")});
    QComboBox* sub = criteriaBox(2);
    QComboBox* name = criteriaBox(3);
    auto* pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("CmdLoad"));
    pick->setText(QStringLiteral("…"));
    // The category texts are read at the click, not when the form is built, so the picker opens
    // with what the user has entered by then. Only the material's name comes back, into the name
    // box.
    connect(pick, &QToolButton::clicked, this, [this, category, sub, name] {
        MaterialPicker::pick(PickFor::SiteMaterialSummary,
                             {.category = category->currentText(), .subCategory = sub->currentText()}, this,
                             MaterialTargets::intoFields({{name, MaterialValue::Name}}));
    });
    auto dateBox = [this](int index) {
        return makeDatePicker(QStringLiteral("DTP(%1)").arg(index), this, QDate(2000, 1, 1));
    };
    m_from = dateBox(1);
    m_to = dateBox(2);

    auto* form = new QGridLayout;
    form->addWidget(label(QStringLiteral("工地名称")), 0, 0);
    form->addWidget(site, 0, 1);
    form->addWidget(label(QStringLiteral("大类")), 0, 2);
    form->addWidget(category, 0, 3);
    form->addWidget(label(QStringLiteral("二级类别")), 0, 4);
    form->addWidget(sub, 0, 5);
    form->addWidget(label(QStringLiteral("材料名称")), 0, 6);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(name, 1);
    nameRow->addWidget(pick);
    form->addLayout(nameRow, 0, 7);
    form->addWidget(label(QStringLiteral("开始日期：")), 0, 8);
    form->addWidget(m_from, 0, 9);
    form->addWidget(label(QStringLiteral("结束日期：")), 1, 8);
    form->addWidget(m_to, 1, 9);

    // Row 0 carries the group captions and row 1 the figure names, hence two fixed rows. Row
    // merging joins the three equal 入库汇总 cells into one heading, and column merging over columns 0
    // to 4 joins the captions that are equal in both rows.
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setFixedRows(2);
    m_grid->setFixedCols(0);
    m_grid->setSelection(FlexGrid::Selection::Row);
    m_grid->setMergeCells(FlexGrid::Merge::Free);
    m_grid->setMergeRow(0, true);
    m_grid->setMergeRow(1, true);
    for (int c = 0; c < 5; ++c)
        m_grid->setMergeCol(c, true);
    connect(m_grid, &FlexGrid::cellDoubleClicked, this, [this] { showLedger(); });

    // The notice is a child of the grid, so query() can place it in the grid's own coordinates and
    // it covers the list while the rows are built.
    m_notice =
        new QPushButton(QStringLiteral("       系统正在查询汇总数据，请稍后。。。。。。。。。"), m_grid);
    m_notice->setObjectName(QStringLiteral("Cmd"));
    m_notice->setFocusPolicy(Qt::NoFocus);
    m_notice->hide();

    auto* note1 = new QLabel(
        QStringLiteral("注意：1、如果想查看某种材料的进出明细则首先在列表中选择要查看的材料然后点击"
                       "菜单上的明细按钮或者直接用鼠标双击要查看的材料"),
        this);
    auto* note2 = new QLabel(QStringLiteral("2、入库和出库汇总中包含直进直出材料"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);
    layout->addWidget(note1);
    layout->addWidget(note2);
    reset();
    // A newly opened form shows an empty list but can already print the user's previous answer.
    m_result = lastAnswer();
    FormSize::fitOnScreen(this, QSize(1100, 620));
}

// Finds a criteria box by its object name, "Cmb(0)" for the site up to "Cmb(3)" for the material
// name. Callers use the pointer unchecked, so these names must stay in step with the indices given
// to criteriaBox.
QComboBox* SiteSummaryForm::box(int index) const {
    return findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(index));
}

// Empties the grid and rebuilds both header rows, since clearing takes the captions too. The count
// includes the headers, so it must be at least 2 for row 1 to exist.
void SiteSummaryForm::resetGrid(int rows) {
    m_grid->clear();
    m_grid->setRows(rows);
    setListColumns(m_grid, kSummaryColumns, fieldsOf(SiteSummaryStore::reportFields()));
    m_grid->gridModel()->setRowTexts(1, kHead1);
}

// Clears the criteria and the list but leaves m_result alone.
void SiteSummaryForm::reset() {
    for (QComboBox* b : std::as_const(criteria))
        b->setEditText(QString());
    // Adding items to an empty combo box selects the first one, so the index is set to -1 to start
    // with no 大类 chosen.
    box(1)->setCurrentIndex(-1);
    // The period is shown as it applies: nothing before 1999 counts unless the user says so.
    m_from->setDate(QDate(1999, 1, 1));
    m_to->setDate(Clock::today());
    resetGrid(50);
}

// Only the site is required; the other boxes go to the store as they stand, even when empty.
void SiteSummaryForm::query() {
    const QString site = box(0)->currentText().trimmed();
    if (site.isEmpty()) {
        Prompt::message(QStringLiteral("工地名称不能为空！"));
        return;
    }
    const SiteSummaryStore::Criteria c{
        site,           box(1)->currentText(), box(2)->currentText(), box(3)->currentText(),
        m_from->date(), m_to->date()};
    for (QAction* a : std::as_const(m_actions))
        a->setEnabled(false);
    // The notice takes two thirds of the grid's width and is centred: a grid 900 wide gives a
    // notice 600 wide at x = 150.
    m_notice->resize(m_grid->width() * 2 / 3, 60);
    m_notice->move((m_grid->width() - m_notice->width()) / 2, (m_grid->height() - m_notice->height()) / 2);
    m_notice->show();
    // Painted at once, because the build below holds up this function and an ordinary update would
    // wait for the event loop.
    m_notice->repaint();
    QString why;
    const auto rows = SiteSummaryStore::build(c, &why);
    m_notice->hide();
    for (QAction* a : std::as_const(m_actions))
        a->setEnabled(true);
    // Back to bare headers before the outcome is looked at, so a failed query leaves no old rows
    // on screen.
    resetGrid(2);
    if (!rows) {
        // The previous answer must not stand as the answer to this query.
        m_result.clear();
        lastAnswer().clear();
        Prompt::failure(QStringLiteral("查询汇总数据出错！"), why);
        return;
    }
    m_result = *rows;
    lastAnswer() = m_result;
    // Two header rows, the materials and one totals row: 3 materials give 6 rows, with data in
    // rows 2 to 4 and totals in row 5. An empty answer still gets its totals, in row 2.
    m_grid->setRows(2 + int(m_result.size()) + 1);
    int r = 2;
    for (const SiteSummaryStore::Row& row : m_result)
        m_grid->gridModel()->setRowTexts(r++, SiteSummaryStore::cells(row));
    // After the loop r is already the row behind the last material.
    m_grid->gridModel()->setRowTexts(r, SiteSummaryStore::totals(m_result));
}

void SiteSummaryForm::print() {
    // The print is of the last query's answer: with none (or an empty one) there is nothing to print.
    if (m_result.empty()) {
        Prompt::message(QStringLiteral("没有查询的数据系统无法打印！"));
        return;
    }
    OpenReport(QStringLiteral("GdClZh"),
               ReportData(SiteSummaryStore::reportRows(m_result), SiteSummaryStore::reportColumns(),
                          printedKinds(SiteSummaryStore::reportFields())),
               {}, ReportOptions().parent(this));
}

// Serves both the 明细 button and a double click, and works from the grid's current row in either
// case.
void SiteSummaryForm::showLedger() {
    const int r = m_grid->row();
    // Only a material's row names one: header, totals and empty rows open nothing.
    if (r < m_grid->fixedRows() || r >= m_grid->rows() || m_grid->textMatrix(r, 2).isEmpty()) {
        Prompt::information(QStringLiteral("请在列表中选择要查看的材料！"));
        return;
    }
    // Columns 1, 2 and 3 are 类别, 品名 and 规格, matching the ledger's category, name and grade.
    // Reordering kSummaryColumns means changing these indices and the test above.
    StockLedgerForm::open(this, m_grid->textMatrix(r, 1), m_grid->textMatrix(r, 2), m_grid->textMatrix(r, 3));
}

// Refills the list of the box passed in, narrowed by what the boxes before it hold. The 大类 box is
// left out because its two entries are set once in the constructor.
void SiteSummaryForm::entered(QComboBox* b) {
    const QString category = box(1)->currentText().trimmed();
    const QString sub = box(2)->currentText().trimmed();
    if (b == box(0)) {
        FieldAccess::refill(b, SiteLists::sites());
    } else if (b == box(2)) {
        // Subcategories are looked up by 大类, so without one the list is left as it was and the
        // focus goes to the box to fill first.
        if (category.isEmpty()) {
            Prompt::message(QStringLiteral("如果想通过查询二级类别，请选择要查询的大类！"));
            box(1)->setFocus();
            return;
        }
        FieldAccess::refill(b, StockListStore::productSubCategories(category));
    } else if (b == box(3)) {
        // Unlike the subcategories, names are looked up even while category or sub is empty.
        FieldAccess::refill(b, StockListStore::productNames(category, sub));
    }
}
