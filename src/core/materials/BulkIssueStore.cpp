#include "core/materials/BulkIssueStore.h"

#include "core/documents/IssueDocStore.h"

namespace BulkIssueStore {

const DocSpec& docSpec() {
    static const DocSpec s = IssueDocStore::docSpec(
        {.table = kTable,
         .kind = DocKind::BulkIssue,
         .category = kCategory,
         .quantity = QStringLiteral("总量"),
         .receiver = QStringLiteral("提货人姓名"),
         .positiveMessage = QStringLiteral("出库明细第%1行的出库数量不能为0或负数，请检查！")});
    return s;
}

} // namespace BulkIssueStore
