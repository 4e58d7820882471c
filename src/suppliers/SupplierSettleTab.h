#pragma once

#include <QWidget>
#include <array>

class ContractDateBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;

// 供应商结算, the settlement tab of 供应商管理: a supplier at a site, what it is still owed there,
// what was paid and not yet settled, and 结算, which pays the difference and marks every row
// settled. The amounts are shown for reading; the settlement computes them again itself.
class SupplierSettleTab : public QWidget {
    Q_OBJECT
public:
    explicit SupplierSettleTab(QWidget* parent = nullptr);

    // The four amounts for the supplier and site shown (a site chosen).
    void compute();
    // SettleSupplier.
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clearAmounts();
    void printDetail(bool deliveries);

    std::array<QComboBox*, 4> m_cmb{};
    std::array<QLineEdit*, 5> m_txt{};
    QLineEdit* m_bank = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_no = nullptr;
    ContractDateBox* m_date = nullptr;
    QPushButton* m_pickBank = nullptr;
    QToolBar* m_bar = nullptr;
};
