#pragma once

#include "suppliers/SupplierRowsTab.h"

#include <array>

class QLabel;

// 供应商运输工具设置, the vehicles tab of 供应商管理: each supplier's vehicles, numbered per
// supplier; a carrier's vehicle also has its average rate.
class SupplierVehicleTab : public SupplierRowsTab {
    Q_OBJECT
public:
    explicit SupplierVehicleTab(QWidget* form);

    // The inputs emptied (the rate kept), every vehicle listed, idle.
    void refresh() override;

private:
    void supplierChosen();
    bool check();
    // The carrier's rate TxtGJ(5) with its labels.
    void showCarrierRate(bool carrier);

    std::array<QLabel*, 2> m_rateLabels{}; // Lab(0), Lab(1)
};
