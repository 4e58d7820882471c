#pragma once

#include "documents/FieldList.h"

#include <QWidget>

// The tab 考勤删除 of 员工考勤管理: a site's (department's, year's, month's) attendance deleted
// after a question, and the totals of 出勤, 加班, 事假 and 病假 over a period.
class AttendanceDeletionTab : public QWidget {
    Q_OBJECT
public:
    explicit AttendanceDeletionTab(QWidget* parent = nullptr);

    bool deleteRows();  // 删除
    bool queryTotals(); // 查询

private:
    FieldSet m_del;   // CmbDel(0) site, (1) department, (2) year, (3) month
    FieldSet m_query; // CmbDel(4) … (6), the period Txt(0) / Txt(1), the totals Txt(2) … Txt(6)
};
