#include "analysis/CostStatForm.h"

#include "analysis/BudgetCompareForm.h"
#include "analysis/CostBoxes.h"
#include "analysis/CostStore.h"
#include "app/AppContext.h"
#include "common/Clock.h"
#include "common/DialogRunner.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "db/ScratchTable.h"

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

struct Column {
    int box;
    const char* heading;
    const char* subHeading;
};
// The cost columns of the sheet, left to right.
const Column kColumns[] = {{1, "大材支出", "应付成本合计"},
                           {2, "零星材料支出", "应付成本合计"},
                           {3, "租赁材料和租赁机械设备支出", "应付成本合计"},
                           {6, "分包商支出", "已付分包合同款"},
                           {7, "员工工资支出", "实际支出"},
                           {13, "固定资产折旧", "实际成本"},
                           {4, "运力支出", "应付合计"},
                           {5, "其它支出", "实际支出"}};

struct Share {
    int box;
    const char* label;
};
// The chart's columns in their order.
const Share kShares[] = {{1, "大材支出:"},          {2, "零星材料支出:"}, {3, "租赁材料支出:"},
                         {13, "固定资产折旧支出:"}, {4, "运力支出:"},     {5, "其它支出:"},
                         {6, "分包商支出:"},        {7, "员工工资支出"}};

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
                            &actions);
    bar->setObjectName(QStringLiteral("Tobar"));
    for (int i = 0; i < actions.size(); ++i)
        connect(actions[i], &QAction::triggered, this, [this, i] { buttonClicked(i + 1); });

    m_choice = CostBoxes::choice(this);
    connect(m_choice.site, &QComboBox::activated, this, &CostStatForm::siteChosen);
    connect(m_choice.method, &QComboBox::activated, this, &CostStatForm::compute);
    for (int i = 0; i <= 13; ++i) {
        m_txt.insert(i, CostBoxes::box(this, i));
        // Tab stops at the advance payment, the project amount, the profit and the maker only.
        if (i < 9 || i == 13) m_txt[i]->setFocusPolicy(Qt::ClickFocus);
    }
    InputFilters::NumKeyOnly(m_txt[9], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    m_txt[9]->installEventFilter(this);
    m_date = new QDateEdit(Clock::today(), this);
    m_date->setObjectName(QStringLiteral("DTP"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);

    auto* sheet = new QGridLayout;
    sheet->setSpacing(0);
    sheet->addWidget(CostBoxes::sheetTitle(QStringLiteral("工地(项目)成本实时统计单"), this), 0, 0, 1, 9);
    sheet->addLayout(m_choice.row, 1, 0, 1, 9);
    sheet->addWidget(m_txt[0], 2, 0, 1, 9);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("统  计\n项  目"), this), 3, 0, 3, 1);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("材料费"), this), 3, 1, 1, 3);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("人工费费"), this), 3, 4, 1, 2);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("机械费"), this), 3, 6);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("其它直接和间接费"), this), 3, 7, 1, 2);
    for (int c = 0; c < 8; ++c) {
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(kColumns[c].heading), this), 4, c + 1);
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(kColumns[c].subHeading), this), 5, c + 1);
        sheet->addWidget(m_txt[kColumns[c].box], 6, c + 1);
    }
    const std::pair<const char*, int> totals[] = {
        {"成本总合计", 8}, {"预付款金额", 12}, {"工程预算金额", 9}, {"工程毛利润", 10}};
    int row = 7;
    for (const auto& [caption, box] : totals) {
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(caption), this), row, 0, 1, 6);
        sheet->addWidget(m_txt[box], row++, 6, 1, 3);
    }
    for (const QString& note : {kNote1, CostBoxes::kReceiptNote}) {
        auto* l = new QLabel(note, this);
        l->setWordWrap(true);
        sheet->addWidget(l, row++, 0, 1, 9);
    }
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(label(QStringLiteral("制表人：")));
    foot->addWidget(m_txt[11]);
    foot->addWidget(label(QStringLiteral("制表日期：")));
    foot->addWidget(m_date);
    sheet->addLayout(foot, row, 0, 1, 9);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Pic"));
    m_chart = new QChartView(m_panel);
    m_chart->setObjectName(QStringLiteral("MSChart1"));
    m_chart->setMinimumHeight(220);
    m_chart->setRenderHint(QPainter::Antialiasing);
    QChart* chart = m_chart->chart();
    chart->setTitle(QStringLiteral("工地（项目）成本分析"));
    m_series = new QBarSeries;
    for (const Share& s : kShares)
        m_series->append(new QBarSet(QString::fromUtf8(s.label)));
    chart->addSeries(m_series);
    m_rowAxis = new QBarCategoryAxis;
    chart->addAxis(m_rowAxis, Qt::AlignBottom);
    m_series->attachAxis(m_rowAxis);
    // The shares are parts of the whole: the bars stand on a scale of 0 to 1.
    auto* shareAxis = new QValueAxis;
    shareAxis->setRange(0, 1);
    shareAxis->setTickCount(6);
    shareAxis->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(shareAxis, Qt::AlignLeft);
    m_series->attachAxis(shareAxis);
    auto* close = new QToolButton(m_panel);
    close->setObjectName(QStringLiteral("VsNetBut1"));
    close->setText(QStringLiteral("×"));
    connect(close, &QToolButton::clicked, m_panel, &QWidget::hide);
    auto* panelLayout = new QGridLayout(m_panel);
    panelLayout->addWidget(m_chart, 0, 0);
    panelLayout->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignRight);
    m_panel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(sheet);
    layout->addWidget(m_panel);
    layout->addStretch(1);

    // Load: every box empty but the maker's, no site, no method.
    m_txt[11]->setText(app().currentUser.personName);
    FormSize::fitOnScreen(this, QSize(1100, 620));
}

bool CostStatForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_txt[9] && e->type() == QEvent::FocusOut) updateProfit();
    return QueryDialog::eventFilter(watched, e);
}

void CostStatForm::siteChosen() {
    // A new site empties every figure of the last one.
    for (int i = 0; i <= 13; ++i)
        if (i != 11) CostBoxes::clear(m_txt[i]);
    m_choice.method->setCurrentIndex(-1);
}

void CostStatForm::compute() {
    const QString site = m_choice.chosenSite();
    if (site.isEmpty()) return;
    for (int i = 0; i <= 13; ++i)
        if (i != 11) CostBoxes::clear(m_txt[i]);
    m_txt[0]->setText(site);
    QString why;
    bool complete = CostBoxes::computeInto(m_txt, site, m_choice.byIssue(), &why);
    if (const CostStore::Figure f = CostStore::advancePayment(site))
        m_txt[12]->setText(f.value.text());
    else
        CostBoxes::markFailed(m_txt[12], f.error);
    m_txt[9]->setText(CostStore::projectBudget(site).value_or(Decimal()).text());
    Decimal total;
    for (int box : {1, 2, 3, 4, 5, 6, 7, 13})
        total += Decimal::of(Num::val(m_txt[box]->text()));
    m_txt[8]->setText(total.text());
    m_txt[8]->setToolTip(complete ? QString() : CostBoxes::kIncomplete);
    m_txt[11]->setText(app().currentUser.personName);
    updateProfit();
    drawChart();
    if (!complete) Prompt::failure(CostBoxes::kIncomplete, why);
}

void CostStatForm::updateProfit() {
    m_txt[10]->setText(
        (Decimal::of(Num::val(m_txt[9]->text())) - Decimal::of(Num::val(m_txt[8]->text()))).text());
}

void CostStatForm::drawChart() {
    const double total = Num::val(m_txt[8]->text());
    if (total == 0) return;
    m_rowAxis->setCategories({m_txt[0]->text() + QStringLiteral("成本分析")});
    for (int i = 0; i < 8; ++i) {
        const QString text = m_txt[kShares[i].box]->text();
        if (!Num::isNumber(text) || !Num::isNumber(m_txt[8]->text())) return;
        const double share = Num::val(text) / total;
        QBarSet* set = m_series->barSets().at(i);
        set->setLabel(QString::fromUtf8(kShares[i].label) + Num::format(share * 100, QStringLiteral("0.00")) +
                      QStringLiteral("%"));
        if (set->count() == 0)
            set->append(share);
        else
            set->replace(0, share);
    }
    m_chart->chart()->legend()->setVisible(true);
    m_panel->show();
}

bool CostStatForm::printStatement() {
    // The statement's columns and the boxes they print; texts past their width are refused.
    const std::pair<const char*, int> columns[] = {
        {"大材支出", 1}, {"零星材料支出", 2}, {"租赁材料支出", 3}, {"固定资产折旧", 13},
        {"运力支出", 4}, {"其它支出", 5},     {"分包合同支出", 6}, {"工资支出", 7},
        {"成本合计", 8}, {"工程结算金额", 9}, {"工程毛利润", 10},  {"制表人", 11}};
    QList<QPair<QString, QVariant>> cells;
    for (const auto& [name, box] : columns) {
        const QString v = m_txt[box]->text().trimmed();
        if (v.size() > 20) return false;
        cells.append({QString::fromUtf8(name), v});
    }
    const QString site = m_txt[0]->text().trimmed();
    if (site.size() > 50) return false;
    cells.append({QStringLiteral("制表日期"), m_date->date().toString(QStringLiteral("yyyy-MM-dd"))});
    cells.append({QStringLiteral("工地名称"), site});
    if (!CreateFindTableRow(cells)) return false;
    // The engine tells its own failures.
    OpenReport(QStringLiteral("szph"), {}, ReportOptions().parent(this));
    return true;
}

void CostStatForm::buttonClicked(int index) {
    switch (index) {
    case 1:
        updateProfit();
        if (!printStatement()) Prompt::message(QStringLiteral("报表打印出错，请检查！"));
        break;
    case 2:
        m_panel->show();
        break;
    case 3: {
        BudgetCompareForm budget(this);
        DialogRunner::exec(&budget);
        break;
    }
    default:
        reject();
    }
}
