/*
 * Offers two separate jobs on attendance records: deleting those that match a site, department,
 * year and month, and adding up attendance over a period. Each job has its own FieldSet, so both
 * can hold a site and a department column without mixing them. The constructor builds the two
 * groups from field descriptions; the button handlers read their set's texts by column and hand
 * them to AttendanceStore.
 */
#include "staff/AttendanceDeletionTab.h"

#include "common/ComboBoxes.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/staff/AttendanceStore.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "staff/AttendanceParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AttendanceParts;

AttendanceDeletionTab::AttendanceDeletionTab(QWidget* parent) : QWidget(parent) {
    QGroupBox* del = m_del.buildGroup(
        this, QStringLiteral("删除条件"), QStringLiteral("Frm"),
        {box(kSite, QStringLiteral("CmbDel(0)"), "工地名称", 0, 0, ListStore::distinctSitesByNumber),
         box(kDepartment, QStringLiteral("CmbDel(1)"), "部门", 1, 0, ListStore::tradesByNumber),
         box(QStringLiteral("年"), QStringLiteral("CmbDel(2)"), "删除年份", 0, 2, {},
             ComboBoxes::yearItems(2008, 2020)),
         box(QStringLiteral("月"), QStringLiteral("CmbDel(3)"), "删除月份", 1, 2, {},
             ComboBoxes::monthItems())});
    auto* delGrid = static_cast<QGridLayout*>(del->layout());
    QPushButton* cmdDel = FormParts::panelButton(QStringLiteral("CmdDel"), QStringLiteral("删除"), del);
    connect(cmdDel, &QPushButton::clicked, this, &AttendanceDeletionTab::deleteRows);
    delGrid->addWidget(cmdDel, 0, 4, 2, 1);
    delGrid->addWidget(new QLabel(QStringLiteral("说明：考勤删除后将不可恢复，请谨慎操作"), del), 2, 0, 1, 5);

    // The name box takes its department from m_query at the moment it asks, not from the deletion
    // boxes above.
    QList<HeaderField> totals = {
        box(kSite, QStringLiteral("CmbDel(4)"), "工地名称", 0, 0, ListStore::distinctSitesByNumber),
        box(kDepartment, QStringLiteral("CmbDel(5)"), "部门", 0, 2, ListStore::tradesByNumber),
        nameBox(QStringLiteral("CmbDel(6)"), 0, 4, [this] { return m_query.text(kDepartment); }),
        dayBox(QStringLiteral("开始日期"), QStringLiteral("Txt(0)"), "开始日期", 1, 0,
               QStringLiteral("DTPfind(0)")),
        dayBox(QStringLiteral("结束日期"), QStringLiteral("Txt(1)"), "结束日期", 1, 2,
               QStringLiteral("DTPfind(1)"))};
    const char* sums[5][2] = {{"出勤", "出勤合计"},
                              {"加班", "加班合计"},
                              {"事假", "事假合计"},
                              {"病假", "病假合计"},
                              {"统计", "统计"}};
    // The results become Txt(2) to Txt(6), three to a row under the 查询结果 caption: 事假 (i = 2)
    // stands in row 3, column 4, and 病假 (i = 3) in row 4, column 0.
    for (int i = 0; i < 5; ++i) {
        totals << box(QString::fromUtf8(sums[i][0]), QStringLiteral("Txt(%1)").arg(i + 2), sums[i][1],
                      3 + i / 3, (i % 3) * 2);
        totals.last().kind = HeaderField::Kind::Text;
    }
    QGroupBox* query =
        m_query.buildGroup(this, QStringLiteral("考勤综合条件"), QStringLiteral("Frame1"), totals);
    // These boxes show results, so they take no typing. They can be looked up only after
    // buildGroup() has made them.
    for (int i = 0; i < 5; ++i)
        m_query.line(QStringLiteral("Txt(%1)").arg(i + 2))->setReadOnly(true);
    auto* qGrid = static_cast<QGridLayout*>(query->layout());
    qGrid->addWidget(new QLabel(QStringLiteral("查询结果"), query), 2, 0, 1, 6);
    QPushButton* run = FormParts::panelButton(QStringLiteral("Command1"), QStringLiteral("查询"), query);
    connect(run, &QPushButton::clicked, this, &AttendanceDeletionTab::queryTotals);
    qGrid->addWidget(run, 1, 5);
    qGrid->addWidget(new QLabel(QStringLiteral("统计结果只统计出勤和加班:统计=出勤+加班"), query), 5, 0, 1,
                     6);
    // 删除 comes after every condition box in Tab's order, before the period.
    setTabOrder(m_query.ofColumn(kName), cmdDel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(del);
    layout->addWidget(query);
    layout->addStretch();
}

// A declined question or a failed deletion returns false with the conditions still in the boxes
// for another try. Only a success clears them.
bool AttendanceDeletionTab::deleteRows() {
    if (!Prompt::question(QStringLiteral("删除操作将不可恢复，您确信要删除您选择的符合条件的考勤记录吗?")))
        return false;
    const StoreOutcome r =
        AttendanceStore::removeWhere(m_del.text(kSite), m_del.text(kDepartment),
                                     m_del.text(QStringLiteral("年")), m_del.text(QStringLiteral("月")));
    if (!FormParts::showOutcome(r, MasterDataUi::kDeleteFailed)) return false;
    Prompt::information(QStringLiteral("删除成功"), MasterDataUi::kAppTitle);
    m_del.clear();
    return true;
}

// A period box that is not a day is refused before the store is asked. A failed read returns
// before any total is written, so the boxes keep their earlier figures.
bool AttendanceDeletionTab::queryTotals() {
    if (const HeaderField* f = m_query.notADay()) return refuse(kBadDate, m_query.widgetOf(*f));
    QString err;
    const auto t =
        AttendanceStore::totals(m_query.text(kSite), m_query.text(kDepartment), m_query.text(kName),
                                FormParts::dbDate(m_query.line(QStringLiteral("Txt(0)"))),
                                FormParts::dbDate(m_query.line(QStringLiteral("Txt(1)"))), &err);
    if (!t) {
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return false;
    }
    // 统计 adds presence and overtime only: 22 present, 3 overtime and 1 leave show 25. The boxes
    // are found by column name, so the order here is free.
    const std::pair<const char*, Num::Decimal> shown[5] = {{"出勤", t->present},
                                                           {"加班", t->overtime},
                                                           {"事假", t->leave},
                                                           {"病假", t->sick},
                                                           {"统计", t->present + t->overtime}};
    for (const auto& [column, value] : shown)
        MasterRegister::setText(m_query.ofColumn(QString::fromUtf8(column)), value.text());
    return true;
}
