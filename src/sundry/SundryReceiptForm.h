#pragma once

#include "materials/BulkReceiptForm.h"

// 零星材料入库管理 (caption "零星材料入库"): receipts of sundry materials from a sundry supplier
// into the site store, the bulk receipt's sibling without trucks. Header: number, date, site,
// supplier (through the chooser only), paid flag, buyer, payment method and bank, plan number
// in plan mode, the supplier's voucher number, remark, maker, the total; lines: 品名, 规格,
// 单位, 数量, 单价, 金额, 二级类别.
class SundryReceiptForm : public BulkReceiptForm {
    Q_OBJECT
public:
    explicit SundryReceiptForm(QWidget* parent = nullptr);

protected:
    void search() override;
};
