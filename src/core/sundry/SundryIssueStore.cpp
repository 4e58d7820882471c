#include "core/sundry/SundryIssueStore.h"

#include "core/documents/IssueDocStore.h"

namespace SundryIssueStore {

const DocSpec& docSpec() {
    static const DocSpec s = IssueDocStore::docSpec(
        {.table = kTable,
         .kind = DocKind::SundryIssue,
         .category = kCategory,
         .quantity = QStringLiteral("数量"),
         .receiver = QStringLiteral("经手人"),
         .positiveMessage = QStringLiteral("出库明细第%1行的出库数量不能为0或负数,请检查！")});
    return s;
}

} // namespace SundryIssueStore
