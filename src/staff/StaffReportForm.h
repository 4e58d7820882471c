#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// FrmTy (caption "员工报表"): the staff list narrowed by department, wage type and starting
// days, printed through the template YGmx.
class StaffReportForm : public QDialog {
    Q_OBJECT
public:
    explicit StaffReportForm(QWidget* parent = nullptr);

    // 确定: the scratch table filled, then the report; false when nothing was shown.
    bool run();

private:
    QComboBox* m_cmb[2] = {};
    QLineEdit* m_txt[2] = {}; // Txt(2), Txt(3)
};
