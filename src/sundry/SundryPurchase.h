#pragma once

#include "materials/BulkReceiptForm.h"

#include <QList>

// What a purchase of sundry materials (零星材料入库管理, 零星材料直进直出管理) makes of the bulk
// receipt's pattern: lines without trucks (品名, 规格, 单位, 数量, 单价, 金额, 二级类别, each as
// wide as `widths` says), the quantity in 数量, no material twice; the sundry catalogue, suppliers and plans
// (open quantities as "0.00"); the buyer kept in 经手人 and the supplier's voucher number in
// 发票号码; a paid purchase without a method refused with "请选择付款方式！"; a typed material
// the catalogue lacks priced at what was last paid for it.
namespace SundryPurchase {

// The width of each line column, in twips.
struct LineWidths {
    int name = 1500, grade = 1500, unit = 1500, quantity = 1500, price = 1500, amount = 1500,
        subCategory = 1500;
};

void apply(BulkReceiptForm::Variant& v, const LineWidths& widths);
// The list of the purchases found.
QList<ListColumn> list();

} // namespace SundryPurchase
