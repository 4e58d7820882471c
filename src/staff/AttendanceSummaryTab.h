#pragma once

#include "core/db/ScratchTable.h"
#include "documents/FieldList.h"

#include <QWidget>

class FlexGrid;
class QLabel;

// The tab 月考勤汇总 of 员工考勤管理: the month sheet of a site (and department), one line per
// person with the days of the month worked (出勤 + 加班) and their sum, and its print.
class AttendanceSummaryTab : public QWidget {
    Q_OBJECT
public:
    explicit AttendanceSummaryTab(QWidget* parent = nullptr);

    bool summarise(); // 确定
    bool print();     // 打印

private:
    FieldSet m_fields;         // CmbHz(0) site, (1) department, (2) year, (3) month
    QLabel* m_title = nullptr; // LabHz
    FlexGrid* m_sheet = nullptr;
    std::optional<PrintTable> m_print; // the last summary's rows, for its print
};
