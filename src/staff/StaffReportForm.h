#pragma once

#include "documents/FieldList.h"

#include <QDialog>

// FrmTy (caption "员工报表"): the staff list narrowed by department, wage type and starting
// days, printed through the template YGmx.
class StaffReportForm : public QDialog {
    Q_OBJECT
public:
    explicit StaffReportForm(QWidget* parent = nullptr);

    // 确定: the scratch table filled, then the report; false when nothing was shown.
    bool run();

private:
    FieldSet m_fields;
};
