#pragma once

#include "documents/FormParts.h"
#include "suppliers/SupplierStore.h"

#include <array>
#include <functional>
#include <optional>

class FlexGrid;
class MasterRegisterList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolBar;
class QTreeWidgetItem;
class SupplierPaymentTab;
class SupplierSettleTab;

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
    QWidget* buildVehicles();
    QWidget* buildPrices();
    void refreshRegister();
    void refreshVehicles();
    void refreshPrices();
    void supplierChosen(int row);
    void nodeClicked(QTreeWidgetItem* item);
    bool checkSupplier();
    bool checkVehicle();
    bool checkPrice();
    void vehicleSupplierChosen();
    // The carrier's rate TxtGJ(5) with its labels.
    void showCarrierRate(bool carrier);
    void priceSupplierChosen();
    void showCategories(const QString& flags);
    QString categories() const;
    SupplierStore::Supplier supplierShown() const;

    QTabWidget* m_tabs = nullptr;
    FlexGrid* m_list = nullptr;
    QCheckBox* m_check = nullptr;
    QListWidget* m_kinds = nullptr;
    QToolBar* m_gyshBar = nullptr;
    MasterRegisterList* m_suppliers = nullptr;

    std::array<QLabel*, 2> m_gjLabels{}; // Lab(0), Lab(1): the carrier's rate
    QToolBar* m_gjBar = nullptr;
    MasterRegisterList* m_vehicles = nullptr;
    std::optional<SupplierStore::RowKey> m_loadedVehicle;

    QToolBar* m_jgBar = nullptr;
    MasterRegisterList* m_prices = nullptr;
    std::optional<SupplierStore::RowKey> m_loadedPrice;

    SupplierPaymentTab* m_payments = nullptr;
    SupplierSettleTab* m_settle = nullptr;
    bool m_inFocusStep = false;
};
