#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// 固定资产报表 (caption "固定资产明细报表"): the assets bought from a supplier, for a site, of a
// name and in a period, each condition optional, on the report "gdzcmx".
class AssetReportForm : public QDialog {
    Q_OBJECT
public:
    explicit AssetReportForm(QWidget* parent = nullptr);
    // 确定: the purchases into the scratch table, then the report.
    void run();

private:
    QComboBox* m_supplier = nullptr; // Cmbgys
    QComboBox* m_site = nullptr;     // CmbGd
    QComboBox* m_name = nullptr;     // Cmbmc
    QLineEdit* m_from = nullptr;     // Txt(1)
    QLineEdit* m_to = nullptr;       // Txt(2)
};
