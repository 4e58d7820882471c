#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// 供应商结算明细报表: the stored supplier settlements of a supplier, a site and a period on the
// report "gysjsmx".
class SettlementReportForm : public QDialog {
    Q_OBJECT
public:
    explicit SettlementReportForm(QWidget* parent = nullptr);
    // 确定: MakeJsReportTable, then the report.
    void run();

private:
    QComboBox* m_supplier = nullptr;
    QComboBox* m_site = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
};

// 付款记录报表: the wage payments to staff ("gzmx") or the payments to suppliers ("gysfkmx01"),
// as the opener chooses with Option1 or Option2.
class PaymentRecordsForm : public QDialog {
    Q_OBJECT
public:
    explicit PaymentRecordsForm(QWidget* parent = nullptr);
    void run();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void modeChosen();

    QRadioButton* m_staff = nullptr;
    QRadioButton* m_suppliers = nullptr;
    QLabel* m_nameLabel = nullptr;
    QComboBox* m_name = nullptr;
    QComboBox* m_department = nullptr;
    QComboBox* m_site = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
};
