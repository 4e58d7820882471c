#pragma once

#include "core/documents/DocSpec.h"

#include <QString>

// The issue documents of a site's store (大材出库登记, 零星材料出库管理): one row per line under
// the document's number, the header repeated on every row, each line's stock lowered without
// touching its average price; no money moves.
//
//   static const DocSpec s = IssueDocStore::docSpec({.table = "材料出库表", .kind = DocKind::BulkIssue,
//                                                    .category = "大材", .quantity = "总量", ...});
namespace IssueDocStore {

struct Columns {
    QString table{};
    DocKind kind = DocKind::BulkIssue;
    QString category{};        // 类别 of the stock rows
    QString quantity{};        // the line column of the issued quantity
    QString receiver{};        // the header column of the person who collected it
    QString positiveMessage{}; // a line's quantity of 0 or below (%1: its place)
};

DocSpec docSpec(const Columns& c);

} // namespace IssueDocStore
