/*
 * Builds the sundry issue's document description from the shared issue-document builder, once on
 * the first call; later callers get the same object by reference.
 */
#include "core/sundry/SundryIssueStore.h"

#include "core/db/Columns.h"
#include "core/documents/IssueDocStore.h"

namespace SundryIssueStore {

namespace C = Col::SundryIssue;

const DocSpec& docSpec() {
    static const DocSpec s = IssueDocStore::docSpec(
        {.table = kTable,
         .kind = DocKind::SundryIssue,
         .category = kCategory,
         .quantity = C::quantity,
         .receiver = C::handler,
         .positiveMessage = QStringLiteral("出库明细第%1行的出库数量不能为0或负数,请检查！")});
    return s;
}

} // namespace SundryIssueStore
