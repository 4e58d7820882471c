#pragma once

#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"

#include <QString>

// The bulk-material issue 大材出库登记: one row of 材料出库表 per line (the issued quantity in
// 总量, 数量 left empty), each line's stock lowered without touching its average price; no
// money moves.
namespace BulkIssueStore {

inline const QString kTable = Col::BulkIssue::table;
inline const QString kCategory = QStringLiteral("大材");

const DocSpec& docSpec();

} // namespace BulkIssueStore
