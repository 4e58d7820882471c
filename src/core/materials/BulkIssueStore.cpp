/*
 * Builds the document spec for issuing bulk material by handing its table, category, quantity and
 * receiver columns to IssueDocStore::docSpec; the spec is built once, on first use.
 */
#include "core/materials/BulkIssueStore.h"

#include "core/db/Columns.h"
#include "core/documents/IssueDocStore.h"

namespace BulkIssueStore {

namespace C = Col::BulkIssue;

const DocSpec& docSpec() {
    static const DocSpec s = IssueDocStore::docSpec(
        {.table = kTable,
         .kind = DocKind::BulkIssue,
         .category = kCategory,
         .quantity = C::total,
         .receiver = C::collector,
         .positiveMessage = QStringLiteral("出库明细第%1行的出库数量不能为0或负数，请检查！")});
    return s;
}

} // namespace BulkIssueStore
