/*
 * Works out one site's costs by kind, sets them against its budget, and shows the result as a
 * sheet of figure boxes, a chart of shares and a printed statement. Choosing a site only empties
 * the figures; choosing a method runs the cost routines. Once written, the box texts are the data:
 * the total, the profit, the chart and the printed row are read back from them. So the order
 * matters: costs, then total and project amount, then profit and chart. A project amount typed
 * over the budget reaches the profit when its box loses the focus, and once more before printing.
 */
#include "analysis/CostStatForm.h"

#include "analysis/BudgetCompareForm.h"
#include "analysis/CostBoxes.h"
#include "common/DatePicker.h"
#include "common/DialogRunner.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/analysis/CostStore.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/Numbers.h"
#include "core/db/ScratchTable.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

using Num::Decimal;

namespace {

using CostBoxes::Key;

// The sheet's figure boxes: the costs in a row under their headings, the totals beside their
// captions, the maker in the foot.
const CostBoxes::Box kSheetBoxes[] = {
    {Key::Site, "Txt(0)", 2, 0, 1, 9},
    {Key::BulkMaterial, "Txt(1)", 6, 1},
    {Key::SundryMaterial, "Txt(2)", 6, 2},
    {Key::Rental, "Txt(3)", 6, 3},
    {Key::Transport, "Txt(4)", 6, 7},
    {Key::OtherExpense, "Txt(5)", 6, 8},
    {Key::Subcontract, "Txt(6)", 6, 4},
    {Key::Wages, "Txt(7)", 6, 5},
    {Key::CostTotal, "Txt(8)", 7, 6, 1, 3},
    // Tab stops at the advance payment, the project amount, the profit and the maker only.
    {Key::ProjectAmount, "Txt(9)", 9, 6, 1, 3, true},
    {Key::Profit, "Txt(10)", 10, 6, 1, 3, true},
    {Key::Maker, "Txt(11)", -1, 0, 1, 1, true},
    {Key::AdvancePayment, "Txt(12)", 8, 6, 1, 3, true},
    {Key::Depreciation, "Txt(13)", 6, 6},
};

// The two heading cells over one cost box. The grid column isn't stored here: the constructor
// takes it from the box's own declaration, so a box moved in kSheetBoxes takes its headings along.
struct Column {
    Key key;
    const char* heading;
    const char* subHeading;
};
// The headings over the cost boxes.
const Column kColumns[] = {{Key::BulkMaterial, "大材支出", "应付成本合计"},
                           {Key::SundryMaterial, "零星材料支出", "应付成本合计"},
                           {Key::Rental, "租赁材料和租赁机械设备支出", "应付成本合计"},
                           {Key::Subcontract, "分包商支出", "已付分包合同款"},
                           {Key::Wages, "员工工资支出", "实际支出"},
                           {Key::Depreciation, "固定资产折旧", "实际成本"},
                           {Key::Transport, "运力支出", "应付合计"},
                           {Key::OtherExpense, "其它支出", "实际支出"}};

// The captions left of the totals.
const std::pair<const char*, Key> kTotals[] = {{"成本总合计", Key::CostTotal},
                                               {"预付款金额", Key::AdvancePayment},
                                               {"工程预算金额", Key::ProjectAmount},
                                               {"工程毛利润", Key::Profit}};

// One bar of the chart and the box it is read from. The bar sets are appended in the order of
// kShares and later matched to it by index alone, so set i must stay kShares[i].
struct Share {
    Key key;
    const char* label;
};
// The chart's columns in their order.
const Share kShares[] = {{Key::BulkMaterial, "大材支出:"},  {Key::SundryMaterial, "零星材料支出:"},
                         {Key::Rental, "租赁材料支出:"},    {Key::Depreciation, "固定资产折旧支出:"},
                         {Key::Transport, "运力支出:"},     {Key::OtherExpense, "其它支出:"},
                         {Key::Subcontract, "分包商支出:"}, {Key::Wages, "员工工资支出"}};

// The statement's columns past the costs, and the boxes they print.
const std::pair<const char*, Key> kStatementColumns[] = {{"成本合计", Key::CostTotal},
                                                         {"预付款金额", Key::AdvancePayment},
                                                         {"工程结算金额", Key::ProjectAmount},
                                                         {"工程毛利润", Key::Profit},
                                                         {"制表人", Key::Maker}};

const QString kNote1 = QStringLiteral(
    "注：1、工程决算金额请手工填写。预付款金额在收款登记中登记（收款项目为工程付款），此处自动调用");

} // namespace

CostStatForm::CostStatForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("收支平衡查询"));
    setWindowTitle(QStringLiteral("工程成本统计"));
    InputFilters::escapeKeepsForm(this);

    QList<QAction*> actions;
    QToolBar* bar = toolbar({QStringLiteral("打印"), QStringLiteral("显示分析"), QStringLiteral("预算分析"),
                             QStringLiteral("退出")},
                            &actions,
                            {[this] { print(); }, [this] { m_panel->show(); }, [this] { compareBudget(); },
                             [this] { reject(); }});
    bar->setObjectName(QStringLiteral("Tobar"));

    m_choice = CostBoxes::choice(this);
    // activated comes from the user's choice alone, also when the same entry is picked again.
    // Picking the current method therefore recomputes the sheet, and the setCurrentIndex(-1) in
    // siteChosen() doesn't start a computation.
    connect(m_choice.site, &QComboBox::activated, this, &CostStatForm::siteChosen);
    connect(m_choice.method, &QComboBox::activated, this, &CostStatForm::compute);
    auto* sheet = new QGridLayout;
    // The boxes must exist before the rest of the constructor: the amount's filter, the headings,
    // the captions and the foot look them up or read their declared cells.
    m_boxes.create(this, sheet, kSheetBoxes);
    QLineEdit* amount = m_boxes[Key::ProjectAmount];
    InputFilters::NumKeyOnly(amount, InputFilters::Sign::Refused, InputFilters::Message::Plain);
    // Lets eventFilter() see the amount box lose the focus, which is when a typed amount goes into
    // the profit.
    amount->installEventFilter(this);
    m_date = makeDatePicker(QStringLiteral("DTP"), this, Clock::today());

    sheet->setSpacing(0);
    sheet->addWidget(CostBoxes::sheetTitle(QStringLiteral("工地(项目)成本实时统计单"), this), 0, 0, 1, 9);
    sheet->addLayout(m_choice.row, 1, 0, 1, 9);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("统  计\n项  目"), this), 3, 0, 3, 1);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("材料费"), this), 3, 1, 1, 3);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("人工费费"), this), 3, 4, 1, 2);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("机械费"), this), 3, 6);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("其它直接和间接费"), this), 3, 7, 1, 2);
    for (const Column& c : kColumns) {
        // For example, the transport box is declared at row 6, column 7, so its headings go to
        // rows 4 and 5 of column 7.
        const int column = m_boxes.declared(c.key).column;
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(c.heading), this), 4, column);
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(c.subHeading), this), 5, column);
    }
    int row = 0;
    for (const auto& [caption, key] : kTotals) {
        // A caption takes the row of its own box. The profit comes last in kTotals at row 10, so
        // the loop leaves row at 11: the two notes take rows 11 and 12 and the foot row 13.
        // Another entry at the end of kTotals would move the notes with it.
        row = m_boxes.declared(key).row;
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(caption), this), row++, 0, 1, 6);
    }
    for (const QString& note : {kNote1, CostBoxes::kReceiptNote}) {
        auto* l = new QLabel(note, this);
        l->setWordWrap(true);
        sheet->addWidget(l, row++, 0, 1, 9);
    }
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(label(QStringLiteral("制表人：")));
    // The maker's box is declared with row -1, so create() leaves it out of the grid and it is
    // placed here.
    foot->addWidget(m_boxes[Key::Maker]);
    foot->addWidget(label(QStringLiteral("制表日期：")));
    foot->addWidget(m_date);
    sheet->addLayout(foot, row, 0, 1, 9);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Pic"));
    m_chart = new QChartView(m_panel);
    m_chart->setObjectName(QStringLiteral("MSChart1"));
    m_chart->setMinimumHeight(260);
    m_chart->setRenderHint(QPainter::Antialiasing);
    QChart* chart = m_chart->chart();
    chart->setTitle(QStringLiteral("工地（项目）成本分析"));
    // The eight shares' labels one under the other beside the plot: in a row above it they were
    // cut to a few characters each and left the bars a strip of their height.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    m_series = new QBarSeries;
    for (const Share& s : kShares)
        m_series->append(new QBarSet(QString::fromUtf8(s.label)));
    // The series and an axis must both belong to the chart before attachAxis() can join them,
    // hence add first and attach afterwards. The chart owns them from then on.
    chart->addSeries(m_series);
    m_rowAxis = new QBarCategoryAxis;
    chart->addAxis(m_rowAxis, Qt::AlignBottom);
    m_series->attachAxis(m_rowAxis);
    // The shares are parts of the whole: the bars stand on a scale of 0 to 1.
    auto* shareAxis = new QValueAxis;
    shareAxis->setRange(0, 1);
    // Six ticks over 0 to 1 fall on 0.0, 0.2, 0.4, 0.6, 0.8 and 1.0, which the one decimal of the
    // label format shows exactly.
    shareAxis->setTickCount(6);
    shareAxis->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(shareAxis, Qt::AlignLeft);
    m_series->attachAxis(shareAxis);
    auto* close = new QToolButton(m_panel);
    close->setObjectName(QStringLiteral("VsNetBut1"));
    close->setText(QStringLiteral("×"));
    connect(close, &QToolButton::clicked, m_panel, &QWidget::hide);
    auto* panelLayout = new QGridLayout(m_panel);
    // The chart and the close button share one cell. The button was created later, so it lies
    // above the chart in its top right corner.
    panelLayout->addWidget(m_chart, 0, 0);
    panelLayout->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignRight);
    m_panel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(sheet);
    // The chart takes the height the sheet leaves; without it the sheet stays at the top.
    layout->addWidget(m_panel, 1);
    layout->addStretch(0);

    // Load: every box empty but the maker's, no site, no method.
    m_boxes[Key::Maker]->setText(app().currentUser.personName);
    FormSize::fitOnScreen(this, QSize(1100, 700));
}

// Only watches the amount box: the event still goes to the base class, whose answer is returned,
// so the box does its own focus handling as before.
bool CostStatForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_boxes[Key::ProjectAmount] && e->type() == QEvent::FocusOut) updateProfit();
    return QueryDialog::eventFilter(watched, e);
}

// Leaves the sheet without figures until a method is picked, so figures of one site never stand
// under the choice of another. The maker's name doesn't depend on the site and is kept.
void CostStatForm::siteChosen() {
    // A new site empties every figure of the last one.
    m_boxes.clear(Key::Maker);
    m_choice.method->setCurrentIndex(-1);
    // Must follow the clearing: drawChart() reads the boxes, finds no total and takes the old bars
    // away.
    drawChart();
}

// Fills the whole sheet for the chosen site and method. Without a site it returns before anything
// is touched. A cost that fails doesn't stop the rest: its box is marked, the others are still
// shown and added, and the user is told at the end.
void CostStatForm::compute() {
    const QString site = m_choice.chosenSite();
    if (site.isEmpty()) return;
    m_boxes.clear(Key::Maker);
    m_boxes[Key::Site]->setText(site);
    QString why;
    bool complete = CostBoxes::computeInto(m_boxes, site, m_choice.byIssue(), &why);
    // A failure here marks its own box but leaves complete as it is, because the advance payment
    // is no part of the cost total.
    if (const CostStore::Figure f = CostStore::advancePayment(site))
        m_boxes[Key::AdvancePayment]->setText(CostStore::moneyText(f.value));
    else
        CostBoxes::markFailed(m_boxes[Key::AdvancePayment], f.error);
    m_boxes[Key::ProjectAmount]->setText(
        CostStore::moneyText(CostStore::projectBudget(site).value_or(Decimal())));
    // The total is added up from the texts in the boxes, so it agrees with what the sheet shows:
    // 100 and 50.5 with the other six at 0 give 150.5. A failed cost has an emptied box and adds
    // nothing, which is why the total box then carries the incomplete tip.
    Decimal total;
    for (const CostBoxes::CostColumn& c : CostBoxes::kCostColumns)
        total += Decimal::of(Num::val(m_boxes[c.key]->text()));
    QLineEdit* totalBox = m_boxes[Key::CostTotal];
    totalBox->setText(CostStore::moneyText(total));
    totalBox->setToolTip(complete ? QString() : CostBoxes::kIncomplete);
    // Puts the signed-in user's name back, also over a name typed into the box since the last
    // computation.
    m_boxes[Key::Maker]->setText(app().currentUser.personName);
    // Needs the project amount and the cost total, so it comes after both are written.
    updateProfit();
    drawChart();
    // Told last, so that the finished figures and the marked boxes already stand behind the
    // message.
    if (!complete) Prompt::failure(CostBoxes::kIncomplete, why);
}

// Works from the two texts as they stand, so it serves the computed budget and a typed amount
// alike: 1000 less a total of 750 gives 250, and a total above the amount gives a negative profit.
// The advance payment doesn't enter into it.
void CostStatForm::updateProfit() {
    m_boxes[Key::Profit]->setText(
        CostStore::moneyText(Decimal::of(Num::val(m_boxes[Key::ProjectAmount]->text())) -
                             Decimal::of(Num::val(m_boxes[Key::CostTotal]->text()))));
}

// Redraws the bars from the box texts, or empties the chart when there is nothing to divide by or
// a figure is unknown. The bar sets themselves are made once in the constructor and only their
// values and labels change.
void CostStatForm::drawChart() {
    const QString totalText = m_boxes[Key::CostTotal]->text();
    const double total = Num::val(totalText);
    const QList<QBarSet*> sets = m_series->barSets();
    // The chart never shows shares the statement beside it no longer holds.
    bool drawable = total != 0 && Num::isNumber(totalText);
    // One cost box without a number is enough to drop the whole chart. A failed cost has an
    // emptied box, and the other shares would be parts of an incomplete total.
    for (qsizetype i = 0; i < sets.size() && drawable; ++i)
        drawable = Num::isNumber(m_boxes[kShares[i].key]->text());
    if (!drawable) {
        m_rowAxis->clear();
        for (qsizetype i = 0; i < sets.size(); ++i) {
            // Takes out the value but keeps the set, since later draws find the sets by index. The
            // plain label replaces the one with the last site's percentage.
            sets.at(i)->remove(0, sets.at(i)->count());
            sets.at(i)->setLabel(QString::fromUtf8(kShares[i].label));
        }
        return;
    }
    // One category is enough, as each set holds a single value: the eight bars stand side by side
    // over the site's name.
    m_rowAxis->setCategories({m_boxes[Key::Site]->text() + QStringLiteral("成本分析")});
    for (qsizetype i = 0; i < sets.size(); ++i) {
        const QString text = m_boxes[kShares[i].key]->text();
        // A cost of 300 in a total of 1200 gives a share of 0.25, drawn as a bar of that height
        // and labelled 25.00%. The zero total was ruled out above.
        const double share = Num::val(text) / total;
        QBarSet* set = sets.at(i);
        set->setLabel(QString::fromUtf8(kShares[i].label) + Num::format(share * 100, QStringLiteral("0.00")) +
                      QStringLiteral("%"));
        // The first draw, or the first after an emptied chart, adds the value; later ones
        // overwrite it. Appending each time would give the set a second value beyond the one
        // category.
        if (set->count() == 0)
            set->append(share);
        else
            set->replace(0, share);
    }
    m_chart->chart()->legend()->setVisible(true);
    // A drawn chart opens the panel by itself, even if the user closed it after the last
    // computation.
    m_panel->show();
}

// Collects the statement as one row of named cells and hands it to the report. False means a text
// was too long or the row could not be made; what happens in the report itself doesn't change the
// answer.
bool CostStatForm::printStatement() {
    // Texts past their column's width are refused.
    QList<QPair<QString, QVariant>> cells;
    // Adds one box's text under its column name; 20 characters still pass, 21 do not. The cell is
    // appended before the check, which does no harm because a refusal gives up the whole row.
    const auto add = [&](const char* name, Key key) {
        const QString v = m_boxes[key]->text().trimmed();
        cells.append({QString::fromUtf8(name), v});
        return v.size() <= 20;
    };
    for (const CostBoxes::CostColumn& c : CostBoxes::kCostColumns)
        if (!add(c.name, c.key)) return false;
    for (const auto& [name, key] : kStatementColumns)
        if (!add(name, key)) return false;
    const QString site = m_boxes[Key::Site]->text().trimmed();
    if (site.size() > 50) return false;
    cells.append({QStringLiteral("制表日期"), m_date->date().toString(QStringLiteral("yyyy-MM-dd"))});
    cells.append({QStringLiteral("工地名称"), site});
    const std::optional<PrintTable> print = CreateFindTableRow(cells);
    if (!print) return false;
    // The engine tells its own failures.
    OpenReport(QStringLiteral("szph"), *print, {}, ReportOptions().parent(this));
    return true;
}

void CostStatForm::print() {
    // The amount typed is printed as the number it is, or not at all.
    if (!InputFilters::checkNumbers(this)) return;
    // A click on a toolbar button need not take the focus from the amount box, so an amount just
    // typed may not have reached the profit yet.
    updateProfit();
    if (!printStatement()) Prompt::message(QStringLiteral("报表打印出错，请检查！"));
}

void CostStatForm::compareBudget() {
    // Gets this form as its parent only, with no site or figures passed on, and lives until exec
    // returns.
    BudgetCompareForm budget(this);
    DialogRunner::exec(&budget);
}
