#pragma once

#include "core/common/Numbers.h"
#include "core/suppliers/SupplierStore.h"

#include <QWidget>

class FlexGrid;
class MasterRegisterList;
class QToolBar;

// 供应商付款登记, the payments tab of 供应商管理: one payment at a time, proposed and capped by
// what may still be paid the supplier at the site, saved with its money-ledger row; the history
// below; the payment voucher (付款单).
class SupplierPaymentTab : public QWidget {
    Q_OBJECT
public:
    explicit SupplierPaymentTab(QWidget* parent = nullptr);

    // None idle, Add adding, Change a payment chosen from the history.
    MasterRegisterList* list() const { return m_list; }
    // RefreshCurrentTab: inputs emptied, the history of every payment, idle.
    void refresh();
    // The history of one supplier's payments (the form's supplier list).
    void showSupplier(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A shown payment is deleted once the user agrees.
    void remove();
    void propose();
    void cap();
    void methodChosen();
    void preview();
    int shownNo() const;
    SupplierStore::Payment shown() const;

    Num::Decimal m_due;
    bool m_guard = false;
    MasterRegisterList* m_list = nullptr;
    QToolBar* m_bar = nullptr;
};
