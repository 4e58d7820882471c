#pragma once

#include "materials/BulkReceiptForm.h"

#include <QList>

// What a purchase of sundry materials (零星材料入库管理, 零星材料直进直出管理) makes of the bulk
// receipt's pattern: lines without trucks (品名, 规格, 单位, 数量, 单价, 金额, 二级类别, `widths`
// in twips), the quantity in 数量, no material twice; the sundry catalogue, suppliers and plans
// (open quantities as "0.00"); the buyer kept in 经手人 and the supplier's voucher number in
// 发票号码; a paid purchase without a method refused with "请选择付款方式！"; a typed material
// the catalogue lacks priced at what was last paid for it.
namespace SundryPurchase {

void apply(BulkReceiptForm::Variant& v, const QList<int>& widths);

} // namespace SundryPurchase
