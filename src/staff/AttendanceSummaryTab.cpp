/*
 * Gathers the attendance of one month into a grid and prints it. The condition boxes feed
 * summarise(), which asks AttendanceStore for the month sheet, lays it out with one column per day
 * and keeps the matching print rows in m_print. print() reads nothing from the boxes or the grid:
 * it needs a successful summarise() before it and takes m_print together with the title set by
 * that same run.
 */
#include "staff/AttendanceSummaryTab.h"

#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Numbers.h"
#include "core/staff/AttendanceStore.h"
#include "documents/FormParts.h"
#include "staff/AttendanceParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AttendanceParts;

AttendanceSummaryTab::AttendanceSummaryTab(QWidget* parent) : QWidget(parent) {
    HeaderField site =
        box(kSite, QStringLiteral("CmbHz(0)"), "工地名称", 0, 0, ListStore::distinctSitesByNumber);
    site.required = QStringLiteral("工地名称不能为空！");
    HeaderField year = box(QStringLiteral("年"), QStringLiteral("CmbHz(2)"), "汇总时间：", 1, 0, {},
                           ComboBoxes::yearItems(2007, 2015));
    year.required = QStringLiteral("汇总的年份不能为空！");
    HeaderField month =
        box(QStringLiteral("月"), QStringLiteral("CmbHz(3)"), "年", 1, 2, {}, ComboBoxes::monthItems());
    month.required = QStringLiteral("汇总的月份不能为空！");
    QGroupBox* frame = m_fields.buildGroup(
        this, QStringLiteral("考勤查询汇总条件(说明：查询汇总出来的每天考勤包括正常出勤加上加班)"),
        QStringLiteral("Frm2"),
        {site, box(kDepartment, QStringLiteral("CmbHz(1)"), "部门", 0, 2, ListStore::tradesByNumber), year,
         month});
    // Each field fills two columns, label then box, so columns 4 and 5 are free for what is added
    // by hand. The month's label is 年 and the loose label is 月, which makes row 1 read 汇总时间：
    // [year] 年 [month] 月.
    auto* fields = static_cast<QGridLayout*>(frame->layout());
    fields->addWidget(new QLabel(QStringLiteral("月"), frame), 1, 4);
    const char* captions[3] = {"确定", "重置", "打印"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b =
            FormParts::panelButton(QStringLiteral("CmdHz(%1)").arg(i), QString::fromUtf8(captions[i]), frame);
        fields->addWidget(b, i, 5);
        if (i == 0) connect(b, &QPushButton::clicked, this, &AttendanceSummaryTab::summarise);
        // This empties the condition boxes alone; the sheet, the title and m_print stay, so the
        // last summary can still be printed.
        if (i == 1) connect(b, &QPushButton::clicked, this, [this] { m_fields.clear(); });
        if (i == 2) connect(b, &QPushButton::clicked, this, &AttendanceSummaryTab::print);
    }
    m_title = new QLabel(QStringLiteral("工地名称"), this);
    m_title->setObjectName(QStringLiteral("LabHz"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont f = m_title->font();
    f.setPointSize(f.pointSize() + 4);
    m_title->setFont(f);
    m_sheet = new FlexGrid(this);
    m_sheet->setObjectName(QStringLiteral("MSFHz"));
    m_sheet->setBackColorFixed(QColor(192, 192, 192));
    m_sheet->setRows(50);
    m_sheet->setCols(30);
    m_sheet->setFixedRows(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_title);
    layout->addWidget(m_sheet, 1);
}

bool AttendanceSummaryTab::summarise() {
    // What was summed before is gone from the sheet, and so from the print.
    FormParts::emptyFilledRows(m_sheet);
    // Dropped before the first check, so that every early return below leaves print() with nothing
    // to print instead of the rows of an earlier month.
    m_print.reset();
    if (const HeaderField* f = m_fields.missing()) return refuse(f->required, m_fields.widgetOf(*f));
    const QString site = m_fields.text(kSite).trimmed();
    const QString year = m_fields.text(QStringLiteral("年")).trimmed();
    const QString month = m_fields.text(QStringLiteral("月")).trimmed();
    m_title->setText(site + year + QStringLiteral("年") + month + QStringLiteral("月份考勤"));
    QString err;
    const auto sheet = AttendanceStore::monthSheet(site, m_fields.text(kDepartment), int(Num::val(year)),
                                                   int(Num::val(month)), &err);
    if (!sheet) {
        Prompt::failure(QStringLiteral("汇总考勤出现错误！"), err);
        return false;
    }
    // Two leading columns, one per day and the sum make days + 3, the count given to setCols()
    // below: 34 for a month of 31 days, 31 for one of 28. The two must change together. The
    // headings are laid out before the test for no lines, so an empty month still shows its days.
    QList<ListColumn> columns = {{QStringLiteral(" ^部门"), 1200}, {QStringLiteral("^姓名"), 1200}};
    for (int d = 1; d <= sheet->days; ++d)
        columns.append({QStringLiteral("^%1").arg(d), 300});
    columns.append({QStringLiteral("^合计"), ListColumn::kOwnWidth});
    m_sheet->setCols(sheet->days + 3);
    setListColumns(m_sheet, columns);
    if (sheet->lines.isEmpty()) {
        Prompt::message(QStringLiteral("没有符合条件的考勤记录，请核实或重新选择查询条件！"));
        return false;
    }
    // Reached with at least one person on the sheet, so a set m_print means there is something to
    // print.
    m_print = sheet->print;
    // The sheet grows to hold every person.
    m_sheet->setRows(std::max<int>(50, int(sheet->lines.size()) + 1));
    // Row 0 is the fixed heading row, hence r + 1, and the extra row in setRows(): 60 persons need
    // 61 rows, while up to 49 fit in the 50 kept as a minimum. The cells go in by position, so the
    // total falls under 合计 when p.days holds one entry per day of the month.
    for (int r = 0; r < sheet->lines.size(); ++r) {
        const AttendanceStore::MonthSheet::Person& p = sheet->lines[r];
        QStringList cells{p.trade, p.name};
        for (const Num::Decimal& d : p.days)
            cells << d.text();
        cells << p.total.text();
        for (int c = 0; c < cells.size(); ++c)
            m_sheet->setTextMatrix(r + 1, c, cells[c]);
    }
    return true;
}

bool AttendanceSummaryTab::print() {
    // Only a summary made here is printed, never what the scratch table holds from elsewhere.
    if (!m_print) {
        Prompt::message(QStringLiteral("没有查询的数据系统无法打印！"));
        return false;
    }
    // The title still belongs to these rows, because summarise() clears m_print before it writes a
    // new title.
    return OpenReport(QStringLiteral("kqhz"), *m_print,
                      ReportFormulas().add(QStringLiteral("TitleName"), m_title->text()),
                      ReportOptions().parent(window()));
}
