#pragma once

#include "core/suppliers/SupplierStore.h"
#include "documents/FormParts.h"

class FlexGrid;
class MasterRegisterList;
class QCheckBox;
class QListWidget;
class QTabWidget;
class QTreeWidgetItem;
class SupplierPaymentTab;
class SupplierPriceTab;
class SupplierSettleTab;
class SupplierVehicleTab;

// 供应商管理: the suppliers in one window. On the left the function tree and the supplier list
// (a chosen supplier filters the four grids); on the right five tabs: the register, the
// vehicles, the price lists, the payments and the settlement. The main window shows the tabs
// the user's tab rights allow; the choosers' "添加" opens the register tab alone.
class SupplierForm : public EntryDialog {
    Q_OBJECT
public:
    explicit SupplierForm(QWidget* parent = nullptr);

    // EditMode: 0 browsing, 1 adding, 2 a grid row loaded (shared by the tabs).
    int editMode() const;
    QTabWidget* tabs() const { return m_tabs; }

    // LoadSupplierList.
    void loadSupplierList();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildRegister();
    void refreshRegister();
    void supplierChosen(int row);
    void nodeClicked(QTreeWidgetItem* item);
    bool checkSupplier();
    void showCategories(const QString& flags);
    QString categories() const;
    SupplierStore::Supplier supplierShown() const;

    QTabWidget* m_tabs = nullptr;
    FlexGrid* m_list = nullptr;
    QCheckBox* m_check = nullptr;
    QListWidget* m_kinds = nullptr;
    MasterRegisterList* m_suppliers = nullptr;
    SupplierVehicleTab* m_vehicles = nullptr;
    SupplierPriceTab* m_prices = nullptr;
    SupplierPaymentTab* m_payments = nullptr;
    SupplierSettleTab* m_settle = nullptr;
    bool m_inFocusStep = false;
};
