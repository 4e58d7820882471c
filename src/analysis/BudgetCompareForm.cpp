#include "analysis/BudgetCompareForm.h"

#include "analysis/CostBoxes.h"
#include "analysis/CostStore.h"
#include "app/AppContext.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "db/ScratchTable.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

using Num::Decimal;

namespace {

const int kCostBoxes[] = {1, 2, 3, 4, 5, 6, 7, 13};

struct Group {
    const char* name;
    QList<std::pair<const char*, int>> items; // label, box
};
const QList<Group>& groups() {
    static const QList<Group> g{
        {"材料费", {{"大材支出", 1}, {"零星材料支出", 2}, {"租赁材料和租赁设备支出", 3}}},
        {"人工费", {{"分包商支出", 6}, {"员工工资支出", 7}}},
        {"机械费", {{"固定资产折旧", 13}}},
        {"其它直接和间接费", {{"运力支出", 4}, {"其它支出", 5}}},
    };
    return g;
}

// The print table's columns: cost boxes first (by box), then the comparison cells.
const std::pair<const char*, int> kPrintBoxes[] = {
    {"大材支出", 1}, {"零星材料支出", 2}, {"租赁材料支出", 3}, {"固定资产折旧", 13},
    {"运力支出", 4}, {"其它支出", 5},     {"分包合同支出", 6}, {"工资支出", 7}};
const char* const kPrintCells[] = {"材料费合计",     "人工费合计",     "机械费合计",     "其它费合计",
                                   "材料费预算",     "人工费预算",     "机械费预算",     "其它费预算",
                                   "材料费超预算",   "人工费超预算",   "机械费超预算",   "其它费超预算",
                                   "材料费超预算率", "人工费超预算率", "机械费超预算率", "其它费超预算率",
                                   "实际合计",       "预算合计",       "超预算合计",     "超预算率合计"};

Decimal valueOf(const QLineEdit* box) {
    return Decimal::of(Num::val(box->text()));
}

} // namespace

BudgetCompareForm::BudgetCompareForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("FrmCbDb"));
    setWindowTitle(QStringLiteral("预算与实际成本对比分析"));
    InputFilters::escapeKeepsForm(this);

    QList<QAction*> actions;
    QToolBar* bar = toolbar({QStringLiteral("打印"), QStringLiteral("退出")}, &actions);
    bar->setObjectName(QStringLiteral("Tobar"));
    connect(actions[0], &QAction::triggered, this, [this] {
        if (!print()) Prompt::message(QStringLiteral("报表打印出错，请检查！"));
    });
    connect(actions[1], &QAction::triggered, this, &QDialog::reject);

    m_choice = CostBoxes::choice(this);
    connect(m_choice.site, &QComboBox::activated, this, [this] {
        clearAll();
        m_choice.method->setCurrentIndex(-1);
    });
    connect(m_choice.method, &QComboBox::activated, this, &BudgetCompareForm::compute);
    m_txt.insert(0, CostBoxes::box(this, 0));
    for (int b : kCostBoxes)
        m_txt.insert(b, CostBoxes::box(this, b));
    for (int i = 0; i < 20; ++i)
        m_ys.insert(i, CostBoxes::box(this, i, QStringLiteral("Txtys")));
    // The statement is computed, never typed: its boxes show and print what the routines wrote.
    for (QLineEdit* b : m_txt.values() + m_ys.values()) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::ClickFocus);
    }

    auto* sheet = new QGridLayout;
    sheet->setSpacing(0);
    sheet->addWidget(m_txt[0], 0, 0, 1, 7);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("统  计\n项  目"), this), 1, 0, 2, 1);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("实际"), this), 1, 1, 1, 3);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("分项"), this), 2, 1, 1, 2);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("合计"), this), 2, 3);
    const char* const heads[] = {"预算", "超预算金额", "超预算率"};
    for (int c = 0; c < 3; ++c)
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(heads[c]), this), 1, 4 + c, 2, 1);
    int row = 3;
    for (int g = 0; g < groups().size(); ++g) {
        const Group& group = groups().at(g);
        const int span = int(group.items.size());
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(group.name), this), row, 0, span, 1);
        for (int i = 0; i < span; ++i) {
            sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(group.items[i].first), this), row + i, 1);
            sheet->addWidget(m_txt[group.items[i].second], row + i, 2);
        }
        for (int c = 0; c < 4; ++c)
            sheet->addWidget(m_ys[g + 4 * c], row, 3 + c, span, 1);
        row += span;
    }
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("总计"), this), row, 0, 1, 3);
    for (int c = 0; c < 4; ++c)
        sheet->addWidget(m_ys[16 + c], row, 3 + c);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(CostBoxes::sheetTitle(QStringLiteral("工地(项目)实时成本与预算对比分析"), this));
    layout->addLayout(m_choice.row);
    layout->addLayout(sheet);
    layout->addWidget(new QLabel(QStringLiteral("注：1、实际成本都是实时的"), this));
    auto* note = new QLabel(CostBoxes::kReceiptNote, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);

    FormSize::fitOnScreen(this, QSize(1000, 560));
}

void BudgetCompareForm::clearAll() {
    for (QLineEdit* b : std::as_const(m_txt))
        CostBoxes::clear(b);
    for (QLineEdit* b : std::as_const(m_ys))
        CostBoxes::clear(b);
}

void BudgetCompareForm::compute() {
    const QString site = m_choice.chosenSite();
    if (site.isEmpty()) return;
    clearAll();
    m_txt[0]->setText(site);
    QString why;
    const bool complete = CostBoxes::computeInto(m_txt, site, m_choice.byIssue(), &why);
    if (const auto b = CostStore::budgets(site)) {
        const Decimal budgets[] = {b->material, b->labour, b->machine, b->other};
        for (int i = 0; i < 4; ++i)
            m_ys[4 + i]->setText(budgets[i].text());
    }
    for (int g = 0; g < groups().size(); ++g) {
        Decimal actual;
        for (const auto& item : groups().at(g).items)
            actual += valueOf(m_txt[item.second]);
        m_ys[g]->setText(actual.text());
    }
    const auto setRow = [this](int actual, int budget, int over, int rate) {
        m_ys[over]->setText((valueOf(m_ys[actual]) - valueOf(m_ys[budget])).text());
        // A rate that cannot be worked out is left empty, never the last one shown.
        const QString b = m_ys[budget]->text();
        if (Num::isNumber(b) && Num::val(b) != 0 && Num::isNumber(m_ys[over]->text()))
            m_ys[rate]->setText(
                Num::format(Num::val(m_ys[over]->text()) / Num::val(b) * 100, QStringLiteral("##.00")) +
                QStringLiteral("%"));
        else
            m_ys[rate]->clear();
    };
    for (int g = 0; g < 4; ++g)
        setRow(g, 4 + g, 8 + g, 12 + g);
    m_ys[16]->setText((valueOf(m_ys[0]) + valueOf(m_ys[1]) + valueOf(m_ys[2]) + valueOf(m_ys[3])).text());
    m_ys[17]->setText((valueOf(m_ys[4]) + valueOf(m_ys[5]) + valueOf(m_ys[6]) + valueOf(m_ys[7])).text());
    setRow(16, 17, 18, 19);
    if (!complete) Prompt::failure(CostBoxes::kIncomplete, why);
}

bool BudgetCompareForm::print() {
    QList<QPair<QString, QVariant>> cells;
    const auto add = [&](const char* name, const QString& value) {
        cells.append({QString::fromUtf8(name), value});
        return value.size() <= 20;
    };
    bool fits = true;
    for (const auto& [name, box] : kPrintBoxes)
        fits = add(name, m_txt[box]->text().trimmed()) && fits;
    for (int i = 0; i < 20; ++i)
        fits = add(kPrintCells[i], m_ys[i]->text().trimmed()) && fits;
    const QString site = m_txt[0]->text().trimmed();
    add("工地名称", site);
    add("制表人", app().currentUser.personName);
    if (!fits || site.size() > 50) return false;
    if (!CreateFindTableRow(cells)) return false;
    OpenReport(QStringLiteral("ysfx"), {}, ReportOptions().parent(this));
    return true;
}
