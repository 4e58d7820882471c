#pragma once

#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"

#include <QString>

// The sundry-material receipt 零星材料入库管理: one row of 零星材料入库表 per line, the stock of
// each line's material raised with its average price re-weighted, a paid receipt credited in
// the money ledger. The bulk receipt's sibling without trucks: 数量 is the quantity.
namespace SundryReceiptStore {

inline const QString kTable = Col::SundryReceipt::table;
inline const QString kCategory = QStringLiteral("零星材料");

const DocSpec& docSpec();

} // namespace SundryReceiptStore
