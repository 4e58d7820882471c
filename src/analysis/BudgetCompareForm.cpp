/*
 * Builds a read-only sheet that sets one site's actual costs against its budgets, by cost group
 * and in total. Picking a site only empties the sheet; picking the material method then runs
 * compute, which fills the cost boxes, the budgets, the group sums and finally the derived
 * columns. The texts in the boxes are the only state: later steps and print read back what earlier
 * steps wrote, so the order inside compute matters. Two tables, the groups and the measures, drive
 * the creation, layout, calculation and printing of the cells.
 */
#include "analysis/BudgetCompareForm.h"

#include "analysis/CostBoxes.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/analysis/CostStore.h"
#include "core/app/AppContext.h"
#include "core/common/Numbers.h"
#include "core/db/ScratchTable.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

using Num::Decimal;

namespace {

using CostBoxes::Key;
using Comparison = BudgetCompareForm::Comparison;

// The site over the sheet, and each cost beside its caption in its group's rows.
const CostBoxes::Box kBudgetBoxes[] = {
    {Key::Site, "Txt(0)", 0, 0, 1, 7},     {Key::BulkMaterial, "Txt(1)", 3, 2},
    {Key::SundryMaterial, "Txt(2)", 4, 2}, {Key::Rental, "Txt(3)", 5, 2},
    {Key::Transport, "Txt(4)", 9, 2},      {Key::OtherExpense, "Txt(5)", 10, 2},
    {Key::Subcontract, "Txt(6)", 6, 2},    {Key::Wages, "Txt(7)", 7, 2},
    {Key::Depreciation, "Txt(13)", 8, 2},
};

// A block of neighbouring sheet rows that share one set of comparison cells. The print name is
// kept apart from the caption because it forms the report's column names: 其它费 with 超预算率 gives
// 其它费超预算率, while the sheet shows the longer caption.
struct Group {
    const char* name;
    const char* printName;
    QList<std::pair<const char*, Key>> items; // caption, box
};
// The order here is the index into m_groupRows and must match the budgets array in compute. Within
// a group the items follow their rows in kBudgetBoxes without a gap, topmost first, because the
// constructor spans the group's cells from the first item's row.
const QList<Group>& groups() {
    static const QList<Group> g{
        {"材料费",
         "材料费",
         {{"大材支出", Key::BulkMaterial},
          {"零星材料支出", Key::SundryMaterial},
          {"租赁材料和租赁设备支出", Key::Rental}}},
        {"人工费", "人工费", {{"分包商支出", Key::Subcontract}, {"员工工资支出", Key::Wages}}},
        {"机械费", "机械费", {{"固定资产折旧", Key::Depreciation}}},
        {"其它直接和间接费", "其它费", {{"运力支出", Key::Transport}, {"其它支出", Key::OtherExpense}}},
    };
    return g;
}

// One column of the comparison. The member pointer picks the same cell out of any Comparison, so
// group rows and the total row go through the same loops.
struct BudgetMeasure {
    QLineEdit* Comparison::*cell;
    const char* heading;     // over its column; none for the actual costs, under 实际
    const char* groupSuffix; // a group's print column: its print name and this
    const char* totalName;   // the total's print column
};
// The comparison's columns, left to right; their cells are named Txtys(group + 4 × column), the
// totals' Txtys(16 + column), and printed column by column.
const BudgetMeasure kBudgetMeasures[] = {{&Comparison::actual, nullptr, "合计", "实际合计"},
                                         {&Comparison::budget, "预算", "预算", "预算合计"},
                                         {&Comparison::over, "超预算金额", "超预算", "超预算合计"},
                                         {&Comparison::rate, "超预算率", "超预算率", "超预算率合计"}};

// Reads the figure back from the displayed text, so sums are made of the amounts the user sees.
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
        // A false return covers a cell text too long for the report as well as a report row that
        // could not be created.
        if (!print()) Prompt::message(QStringLiteral("报表打印出错，请检查！"));
    });
    connect(actions[1], &QAction::triggered, this, &QDialog::reject);

    m_choice = CostBoxes::choice(this);
    // Figures of the previous site must not stand under a new choice. Resetting the method makes
    // the user pick it again, and that pick starts the calculation; setCurrentIndex does not emit
    // activated, so compute does not run here.
    connect(m_choice.site, &QComboBox::activated, this, [this] {
        clearAll();
        m_choice.method->setCurrentIndex(-1);
    });
    // activated also fires when the current entry is picked again, which recalculates the sheet
    // with fresh figures.
    connect(m_choice.method, &QComboBox::activated, this, &BudgetCompareForm::compute);
    // The grid has no parent until addLayout takes it below; the boxes are parented to the form
    // from the start.
    auto* sheet = new QGridLayout;
    m_boxes.create(this, sheet, kBudgetBoxes);
    // The rows must exist before the loops below store cell pointers in them.
    m_groupRows.resize(groups().size());
    // Runs on through both loops: 0 to 15 for four measures of four groups, then 16 to 19 for the
    // totals.
    int index = 0;
    for (const BudgetMeasure& m : kBudgetMeasures) {
        for (Comparison& r : m_groupRows)
            r.*m.cell = CostBoxes::box(this, QStringLiteral("Txtys(%1)").arg(index++));
    }
    for (const BudgetMeasure& m : kBudgetMeasures)
        m_totalRow.*m.cell = CostBoxes::box(this, QStringLiteral("Txtys(%1)").arg(index++));
    // The statement is computed, never typed: its boxes show and print what the routines wrote.
    for (QLineEdit* b : cells()) {
        b->setReadOnly(true);
        // Tab passes over the boxes, yet a click still allows their text to be selected and
        // copied.
        b->setFocusPolicy(Qt::ClickFocus);
    }

    sheet->setSpacing(0);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("统  计\n项  目"), this), 1, 0, 2, 1);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("实际"), this), 1, 1, 1, 3);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("分项"), this), 2, 1, 1, 2);
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("合计"), this), 2, 3);
    // Starts at 1 because the actual column has no heading of its own: it lies in grid column 3,
    // under the 合计 cell just added.
    for (int c = 1; c < 4; ++c)
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(kBudgetMeasures[c].heading), this), 1, 3 + c,
                         2, 1);
    int row = 0;
    for (int g = 0; g < groups().size(); ++g) {
        const Group& group = groups().at(g);
        // The position comes from the box table, not from a running count. The last group starts
        // at row 9 and spans 2, so row ends at 11, where the total goes; the last group must
        // therefore also be the lowest on the sheet.
        row = m_boxes.declared(group.items.first().second).row;
        const int span = int(group.items.size());
        sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(group.name), this), row, 0, span, 1);
        for (const auto& [caption, key] : group.items)
            sheet->addWidget(CostBoxes::sheetCell(QString::fromUtf8(caption), this),
                             m_boxes.declared(key).row, 1);
        for (int c = 0; c < 4; ++c)
            sheet->addWidget(m_groupRows[g].*kBudgetMeasures[c].cell, row, 3 + c, span, 1);
        row += span;
    }
    sheet->addWidget(CostBoxes::sheetCell(QStringLiteral("总计"), this), row, 0, 1, 3);
    for (int c = 0; c < 4; ++c)
        sheet->addWidget(m_totalRow.*kBudgetMeasures[c].cell, row, 3 + c);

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

// Usable only once the constructor has made all comparison cells, since their pointers are null
// before that. The total joins the group rows as a fifth row.
QList<QLineEdit*> BudgetCompareForm::cells() const {
    QList<QLineEdit*> out = m_boxes.all();
    for (const Comparison& r : m_groupRows + QList<Comparison>{m_totalRow})
        for (const BudgetMeasure& m : kBudgetMeasures)
            out << r.*m.cell;
    return out;
}

void BudgetCompareForm::clearAll() {
    for (QLineEdit* b : cells())
        CostBoxes::clear(b);
}

// Without a site it stops before clearing, so the sheet stays as it was. Otherwise it goes from
// single costs to group sums, then to each row's excess and rate, and last to the totals.
void BudgetCompareForm::compute() {
    const QString site = m_choice.chosenSite();
    if (site.isEmpty()) return;
    clearAll();
    // print takes the site from this box rather than from the combo box, so the report names the
    // site the figures belong to.
    m_boxes[Key::Site]->setText(site);
    QString why;
    const bool complete = CostBoxes::computeInto(m_boxes, site, m_choice.byIssue(), &why);
    // With no budgets found for the site, the budget cells stay empty as clearAll left them. The
    // array follows the order of groups().
    if (const auto b = CostStore::budgets(site)) {
        const Decimal budgets[] = {b->material, b->labour, b->machine, b->other};
        for (int g = 0; g < 4; ++g)
            m_groupRows[g].budget->setText(Num::moneyText(budgets[g]));
    }
    // Needs the cost boxes filled by computeInto above.
    for (int g = 0; g < groups().size(); ++g) {
        Decimal actual;
        for (const auto& item : groups().at(g).items)
            actual += valueOf(m_boxes[item.second]);
        m_groupRows[g].actual->setText(Num::moneyText(actual));
    }
    // Derives the excess and the rate from the actual and budget texts, which must be set
    // beforehand. An actual of 1200 against a budget of 1000 gives 200 over and a rate of 200 /
    // 1000 * 100 = 20 %; spending below budget gives negative values.
    const auto setRow = [](const Comparison& r) {
        r.over->setText(Num::moneyText(valueOf(r.actual) - valueOf(r.budget)));
        // A rate that cannot be worked out is left empty, never the last one shown.
        const QString b = r.budget->text();
        // An empty or zero budget leaves no divisor.
        if (Num::isNumber(b) && Num::val(b) != 0 && Num::isNumber(r.over->text()))
            r.rate->setText(
                Num::format(Num::val(r.over->text()) / Num::val(b) * 100, QStringLiteral("##.00")) +
                QStringLiteral("%"));
        else
            r.rate->clear();
    };
    Decimal actual, budget;
    for (const Comparison& r : std::as_const(m_groupRows)) {
        setRow(r);
        actual += valueOf(r.actual);
        budget += valueOf(r.budget);
    }
    m_totalRow.actual->setText(Num::moneyText(actual));
    m_totalRow.budget->setText(Num::moneyText(budget));
    // The total's rate comes from the summed amounts; the groups' rates are not added or averaged.
    setRow(m_totalRow);
    // Reported last, so the user sees the figures that did succeed and the marked boxes behind the
    // message.
    if (!complete) Prompt::failure(CostBoxes::kIncomplete, why);
}

// Collects the sheet as one row of named columns and hands it to the report. Returns false, with
// nothing opened, when a figure exceeds 20 characters, the site exceeds 50, or the row cannot be
// created.
bool BudgetCompareForm::print() {
    QList<QPair<QString, QVariant>> cells;
    const auto add = [&](const QString& name, const QString& value) {
        cells.append({name, value});
        return value.size() <= 20;
    };
    bool fits = true;
    // add stands left of && here and below, so a cell is still appended after an earlier one
    // proved too long.
    for (const CostBoxes::CostColumn& c : CostBoxes::kCostColumns)
        fits = add(QString::fromUtf8(c.name), m_boxes[c.key]->text().trimmed()) && fits;
    for (const BudgetMeasure& m : kBudgetMeasures)
        for (int g = 0; g < groups().size(); ++g)
            fits = add(QString::fromUtf8(groups().at(g).printName) + QString::fromUtf8(m.groupSuffix),
                       (m_groupRows[g].*m.cell)->text().trimmed()) &&
                   fits;
    for (const BudgetMeasure& m : kBudgetMeasures)
        fits = add(QString::fromUtf8(m.totalName), (m_totalRow.*m.cell)->text().trimmed()) && fits;
    // The site has its own limit of 50 characters, so add's answer for 20 is not used.
    const QString site = m_boxes[Key::Site]->text().trimmed();
    add(QStringLiteral("工地名称"), site);
    add(QStringLiteral("制表人"), app().currentUser.personName);
    if (!fits || site.size() > 50) return false;
    const std::optional<PrintTable> print = CreateFindTableRow(cells);
    if (!print) return false;
    OpenReport(QStringLiteral("ysfx"), *print, {}, ReportOptions().parent(this));
    return true;
}
