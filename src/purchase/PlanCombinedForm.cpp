/*
 * Shows plan lines with their arrivals in a grid, either for one saved plan or for all plans
 * merged by site and class, and prints what the grid shows. Button presses come into pressed() by
 * caption; loading a plan ends in afterLoad(), merging runs through PlanMergeDialog. Both routes
 * set m_merged, which then decides the decimals of the average price, the header values put on
 * each printed row, the print layout and the report.
 */
#include "purchase/PlanCombinedForm.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Numbers.h"
#include "purchase/PlanMergeDialog.h"

#include <QAction>
#include <QLabel>

namespace {

PlanViewForm::Setup combinedSetup() {
    PlanViewForm::Setup s;
    s.name = QStringLiteral("采购计划综合查询");
    s.caption = QStringLiteral("采购计划综合查询");
    s.heading = QStringLiteral("采购计划综合查询");
    // These captions are also the keys that button(), setEnabledButtons() and pressed() go by, so
    // a caption changed here must be changed there too.
    s.buttons = {QStringLiteral("查询"), QStringLiteral("保存"), QStringLiteral("计划合并"),
                 QStringLiteral("打印"), QStringLiteral("重置"), QStringLiteral("计算器"),
                 QStringLiteral("退出")};
    // Each column holds what the plan or the views' arrivals declare for it.
    s.lines = {{QStringLiteral("^序号"), 700, QStringLiteral("序号")},
               {QStringLiteral("^品名"), 1400, QStringLiteral("品名")},
               {QStringLiteral("^规格"), 1500, QStringLiteral("规格")},
               {QStringLiteral("^单位"), 900, QStringLiteral("单位")},
               {QStringLiteral("^计划数量"), 1300, QStringLiteral("数量")},
               {QStringLiteral("^计划单价(元)"), 1450, QStringLiteral("计划单价")},
               {QStringLiteral("^计划金额(元)"), 1450, QStringLiteral("计划金额")},
               {QStringLiteral("^到货数量"), 1300, QStringLiteral("到货数量")},
               {QStringLiteral("^到货平均单价"), 1400, QStringLiteral("到货平均单价")},
               {QStringLiteral("^到货金额"), 1300, QStringLiteral("到货金额")},
               {QStringLiteral("^未到货数量"), 1300, QStringLiteral("未到货数量")}};
    s.lineRows = 200;
    s.listNotes = {QStringLiteral("注意：首先选择工具条上的查找功能，查询出符合需要的采购计划再进行操作。"),
                   QStringLiteral("注意：用鼠标双击想要查看的计划单，系统将自动显示该计划单的明细")};
    s.searchKind = DocSearchKind::PlanCombined;
    return s;
}

const QString kHiddenWhenMerged[] = {QStringLiteral("Txt(0)"), QStringLiteral("Txt(1)"),
                                     QStringLiteral("Txt(2)"), QStringLiteral("Txt(3)")};

} // namespace

PlanCombinedForm::PlanCombinedForm(QWidget* parent) : PlanViewForm(combinedSetup(), parent) {
    pressed(QStringLiteral("重置"));
    // 重置 names 打印 among the buttons it sets, so it is turned off again here: a new form has no
    // plan to print.
    button(QStringLiteral("打印"))->setEnabled(false);
}

void PlanCombinedForm::pressed(const QString& caption) {
    // Runs before the branches because mergePlans() turns 打印 on again, as afterLoad() does for a
    // loaded plan; placed after them it would undo the merge's setting.
    button(QStringLiteral("打印"))->setEnabled(false);
    if (caption == QStringLiteral("查询")) {
        button(QStringLiteral("保存"))->setEnabled(false);
        findPlans();
    } else if (caption == QStringLiteral("计划合并")) {
        mergePlans();
    } else if (caption == QStringLiteral("打印")) {
        print();
    } else if (caption == QStringLiteral("重置")) {
        resetView();
        showMergeLayout(false);
        m_merged = false;
        setEnabledButtons({QStringLiteral("查询"), QStringLiteral("保存"), QStringLiteral("计划合并"),
                           QStringLiteral("打印"), QStringLiteral("重置")},
                          {});
    }
}

// Hides or shows the fields that describe a single plan. A label is looked up as "Label" plus the
// field name, such as "LabelTxt(0)", and may be absent; the field itself is used unchecked, so
// each name in kHiddenWhenMerged must exist on the form.
void PlanCombinedForm::showMergeLayout(bool merged) {
    for (const QString& name : kHiddenWhenMerged) {
        fields().widget(name)->setVisible(!merged);
        if (QLabel* l = fields().label(QStringLiteral("Label") + name)) l->setVisible(!merged);
    }
}

void PlanCombinedForm::afterLoad() {
    // A plan loaded after a merge prints as that plan, with its number, name and date.
    m_merged = false;
    showMergeLayout(false);
    button(QStringLiteral("打印"))->setEnabled(true);
}

void PlanCombinedForm::showLine(int row, const PlanArrival& l) {
    FlexGrid* g = lineGrid();
    // With nothing arrived there is no average, so the cell reads 0. Otherwise a merged view
    // rounds to two decimals and a single plan to three.
    const QString average =
        l.arrived.isZero() ? QStringLiteral("0")
                           : Num::format(l.arrivedPrice(m_merged ? 2 : 3).toDouble(),
                                         m_merged ? QStringLiteral("###.00") : QStringLiteral("###.000"));
    const QStringList cells = {l.name,           l.grade,        l.unit,
                               l.planned.text(), l.price.text(), l.amount.text(),
                               l.arrived.text(), average,        l.arrivedAmount.text()};
    // Column 0 is the line number, hence c + 1. The order of cells must follow the columns
    // declared in combinedSetup() and the names listed in print().
    for (int c = 0; c < cells.size(); ++c)
        g->setTextMatrix(row, c + 1, cells.at(c));
    // Outstanding is computed from the cells just written, so the loop must come first. Planned
    // 100 and arrived 30.5 give 69.5; arrived 120 gives -20, as nothing holds the figure at zero.
    g->setTextMatrix(row, 10,
                     Num::format(Num::val(g->textMatrix(row, 4)) - Num::val(g->textMatrix(row, 7)),
                                 QStringLiteral("###.000")));
}

void PlanCombinedForm::mergePlans() {
    // The area is emptied before the dialog opens, so cancelling does not bring the earlier plan
    // back.
    clearPlanArea();
    // Set before any line is shown, because showLine() takes its decimals from this flag.
    m_merged = true;
    PlanMergeDialog dialog(this);
    if (DialogRunner::exec(&dialog) == QDialog::Accepted) {
        const PlanMergeDialog::Result& r = dialog.result();
        showMergeLayout(true);
        setField(QStringLiteral("Cmb(0)"), r.site);
        setField(QStringLiteral("Cmb(1)"), r.category);
        showLines(r.lines, 7);
    }
    planArea()->setEnabled(true);
    button(QStringLiteral("打印"))->setEnabled(true);
    if (usedLines() > 0 && Prompt::question(QStringLiteral("是否打印合并单据？"))) print();
}

bool PlanCombinedForm::print() {
    FlexGrid* g = lineGrid();
    const QVariantMap header = printHeader();
    QList<QVariantMap> rows;
    for (int r = 1; r <= usedLines(); ++r) {
        QVariantMap m;
        // Merged lines come from several plans, so only the site and class hold for all of them; a
        // single plan's lines carry its whole header.
        if (m_merged) {
            m.insert(QStringLiteral("工地名称"), header.value(QStringLiteral("工地名称")));
            m.insert(QStringLiteral("物资类别"), header.value(QStringLiteral("物资类别")));
        } else {
            m = header;
        }
        m.insert(QStringLiteral("序号"), r);
        const char* const columns[] = {"品名",     "规格",     "单位",         "数量",     "计划单价",
                                       "计划金额", "到货数量", "到货平均单价", "到货金额", "未到货数量"};
        // Grid column c belongs to columns[c - 1]. The first three are text, the rest numbers:
        // column 5 is 计划单价, and "12.50" is stored as 12.5. Figures are read from the cells, so the
        // paper shows them as rounded on screen.
        for (int c = 1; c <= 10; ++c) {
            const QString column = QString::fromUtf8(columns[c - 1]);
            const QString text = g->textMatrix(r, c).trimmed();
            m.insert(column, c <= 3 ? QVariant(text) : QVariant(Num::val(text)));
        }
        rows << m;
    }
    QString err;
    const std::optional<PrintTable> print = PlanQueryStore::writePrint(
        m_merged ? PlanQueryStore::PrintLayout::Merged : PlanQueryStore::PrintLayout::Single, rows, &err);
    if (!print) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    // The report must match the layout written above, so both are chosen by the same flag.
    return OpenReport(m_merged ? QStringLiteral("jhhb") : QStringLiteral("jhZh"), *print, {},
                      ReportOptions().parent(this));
}
