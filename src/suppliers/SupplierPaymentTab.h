#pragma once

#include "suppliers/SupplierStore.h"

#include <QWidget>
#include <array>

class ContractDateBox;
class FlexGrid;
class QComboBox;
class QLineEdit;
class QToolBar;
class QToolButton;

// 供应商付款登记, the payments tab of 供应商管理: one payment at a time, proposed and capped by
// what may still be paid the supplier at the site, saved with its money-ledger row; the history
// below; the payment voucher (付款单).
class SupplierPaymentTab : public QWidget {
    Q_OBJECT
public:
    explicit SupplierPaymentTab(QWidget* parent = nullptr);

    // 0 idle, 1 adding, 2 a payment chosen from the history.
    int mode() const { return m_mode; }
    // RefreshCurrentTab: inputs emptied, the history of every payment, idle.
    void refresh();
    // The history of one supplier's payments (the form's supplier list).
    void showSupplier(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void click(int b);
    void start();
    void choose(int row);
    void save();
    void remove();
    void propose();
    void cap();
    void methodChosen();
    void preview();
    SupplierStore::Payment shown() const;

    int m_mode = 0;
    double m_due = 0, m_old = 0;
    bool m_guard = false;
    std::array<QComboBox*, 5> m_cmb{};
    std::array<QLineEdit*, 7> m_txt{};
    ContractDateBox* m_date = nullptr;
    QToolButton* m_pickSupplier = nullptr;
    QToolButton* m_pickBank = nullptr;
    QToolBar* m_bar = nullptr;
    FlexGrid* m_grid = nullptr;
};
