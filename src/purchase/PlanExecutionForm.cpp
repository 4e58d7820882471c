/*
 * Shows how much of one saved plan has arrived and prints it. pressed() turns button captions into
 * a search, a print or a reset; showLine() fills one grid row for each material; print() reads the
 * rows back, joins each with the plan's header and writes them for the report. The grid is thus
 * the only source of the printed line figures, and its column order binds showLine() and print()
 * together.
 */
#include "purchase/PlanExecutionForm.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Numbers.h"

namespace {

PlanViewForm::Setup executionSetup() {
    PlanViewForm::Setup s;
    s.name = QStringLiteral("采购计划执行情况查询");
    s.caption = QStringLiteral("采购计划执行情况查询");
    s.heading = QStringLiteral("采购计划执行明细");
    // pressed() and setEnabledButtons() compare these very captions, so the texts must stay equal
    // in all three places.
    s.buttons = {QStringLiteral("查找"), QStringLiteral("保存"),   QStringLiteral("打印"),
                 QStringLiteral("重置"), QStringLiteral("计算器"), QStringLiteral("退出")};
    // Each column holds what the plan or the views' arrivals declare for it.
    s.lines = {{QStringLiteral("^序号"), 700, QStringLiteral("序号")},
               {QStringLiteral("^品名"), 1700, QStringLiteral("品名")},
               {QStringLiteral("^规格"), 1700, QStringLiteral("规格")},
               {QStringLiteral("^单位"), 900, QStringLiteral("单位")},
               {QStringLiteral("^计划数量"), 1300, QStringLiteral("数量")},
               {QStringLiteral("^单价(元)"), 1500, QStringLiteral("计划单价")},
               {QStringLiteral("^金额(元)"), 1650, QStringLiteral("计划金额")},
               {QStringLiteral("^已到货数量"), 1400, QStringLiteral("到货数量")},
               {QStringLiteral("^未到货数量"), 1400, QStringLiteral("未到货数量")}};
    s.lineRows = 50;
    s.listNotes = {QStringLiteral("注意：用鼠标双击想要查看的计划单，系统将自动显示该计划单的明细")};
    s.searchKind = DocSearchKind::PlanExecution;
    return s;
}

const QString kOutstanding = QStringLiteral("###.000");

} // namespace

PlanExecutionForm::PlanExecutionForm(QWidget* parent) : PlanViewForm(executionSetup(), parent) {
    // Puts the view and buttons into their starting state. It has to be called here, since a call
    // from the base constructor would not reach this class's pressed().
    pressed(QStringLiteral("重置"));
}

void PlanExecutionForm::pressed(const QString& caption) {
    if (caption == QStringLiteral("查找")) {
        // The buttons are switched before the search runs and so do not depend on what it finds.
        setEnabledButtons({QStringLiteral("打印"), QStringLiteral("重置"), QStringLiteral("计算器")},
                          {QStringLiteral("保存")});
        findPlans();
    } else if (caption == QStringLiteral("打印")) {
        print();
    } else if (caption == QStringLiteral("重置")) {
        resetView();
        setEnabledButtons({QStringLiteral("查找"), QStringLiteral("保存")},
                          {QStringLiteral("打印"), QStringLiteral("计算器")});
    }
}

void PlanExecutionForm::showLine(int row, const PlanArrival& l) {
    FlexGrid* g = lineGrid();
    const QStringList cells = {l.name,         l.grade,         l.unit,          l.planned.text(),
                               l.price.text(), l.amount.text(), l.arrived.text()};
    // Column 0 holds the line number, so the first cell goes to column 1.
    for (int c = 0; c < cells.size(); ++c)
        g->setTextMatrix(row, c + 1, cells.at(c));
    // Needs columns 4 and 7 filled by the loop above. Planned 40 and arrived 55 give -15: an
    // excess delivery shows as a negative figure.
    g->setTextMatrix(
        row, 8, Num::format(Num::val(g->textMatrix(row, 4)) - Num::val(g->textMatrix(row, 7)), kOutstanding));
}

bool PlanExecutionForm::print() {
    FlexGrid* g = lineGrid();
    QList<QVariantMap> rows;
    const QVariantMap header = printHeader();
    for (int r = 1; r <= usedLines(); ++r) {
        // Each printed row starts as a copy of the plan's header. The line's values are inserted
        // afterwards, so they win if a header key has the same name.
        QVariantMap m = header;
        m.insert(QStringLiteral("序号"), r);
        m.insert(QStringLiteral("品名"), g->textMatrix(r, 1).trimmed());
        m.insert(QStringLiteral("规格"), g->textMatrix(r, 2));
        m.insert(QStringLiteral("单位"), g->textMatrix(r, 3).trimmed());
        // From here on the cells go in as numbers, converted from the displayed text, so the
        // report gets the same rounding as the screen.
        m.insert(QStringLiteral("数量"), Num::val(g->textMatrix(r, 4)));
        m.insert(QStringLiteral("计划单价"), Num::val(g->textMatrix(r, 5)));
        m.insert(QStringLiteral("计划金额"), Num::val(g->textMatrix(r, 6)));
        m.insert(QStringLiteral("到货数量"), Num::val(g->textMatrix(r, 7)));
        m.insert(QStringLiteral("未到货数量"), Num::val(g->textMatrix(r, 8)));
        rows << m;
    }
    QString err;
    const std::optional<PrintTable> print =
        PlanQueryStore::writePrint(PlanQueryStore::PrintLayout::Execution, rows, &err);
    // Without written print data the report is not opened, and the caller gets false.
    if (!print) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return false;
    }
    return OpenReport(QStringLiteral("jhFind"), *print, {}, ReportOptions().parent(this));
}
