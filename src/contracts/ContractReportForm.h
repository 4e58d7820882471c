#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// 合同报表: one of the five subcontract reports (ContractReportKind: 1 variations, 2 payments,
// 3 claims, 4 rewards, 5 settlements) for a site, a contract and a period.
class ContractReportForm : public QDialog {
    Q_OBJECT
public:
    explicit ContractReportForm(int kind, QWidget* parent = nullptr);

    int kind() const { return m_kind; }
    // 查询: the rows into the scratch table and the kind's report shown.
    void run();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_kind;
    QComboBox* m_site;
    QComboBox* m_contract;
    QLineEdit* m_from;
    QLineEdit* m_to;
};
