#pragma once

#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"

#include <QString>

// The sundry-material issue 零星材料出库管理: one row of 零星材料出库表 per line (the issued
// quantity in 数量, the receiver in 经手人), each line's stock lowered without touching its
// average price; no money moves.
namespace SundryIssueStore {

inline const QString kTable = Col::SundryIssue::table;
inline const QString kCategory = QStringLiteral("零星材料");

const DocSpec& docSpec();

} // namespace SundryIssueStore
