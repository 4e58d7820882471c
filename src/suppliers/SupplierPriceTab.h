#pragma once

#include "suppliers/SupplierRowsTab.h"

// 供应商原材料价格设置, the price tab of 供应商管理: the prices a supplier asks for its materials,
// numbered per supplier; a rental firm's daily rent may reach its open rentals.
class SupplierPriceTab : public SupplierRowsTab {
    Q_OBJECT
public:
    explicit SupplierPriceTab(QWidget* form);

    void refresh() override;

private:
    void supplierChosen();
    bool check();
    void pickMaterial();
    RecordColumns<SupplierStore::Price> columns();

    // The list, the inputs (the category first) and the price they show.
    RecordColumns<SupplierStore::Price> m_columns;
};
