/*
 * Searches the lending table 借用表 and supplies lists of choices for the search: loan numbers, names
 * of sundry materials and pickup persons. Conditions are gathered in a SearchCondition, which
 * gives both the WHERE text and its parameters, and SearchStore runs the statement.
 */
#include "core/lending/LendingQueryStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/dialogs/SearchCondition.h"
#include "core/dialogs/SearchStore.h"

namespace LendingQueryStore {

// Conditions left empty are skipped and the others must all hold.
bool query(const Criteria& c, std::vector<QStringList>* rows, QString* error) {
    SearchCondition where;
    const std::pair<QString, QString> equal[] = {
        {QStringLiteral("工地名称"), c.site},   {QStringLiteral("承包商名称"), c.department},
        {QStringLiteral("编号"), c.no},         {QStringLiteral("品名"), c.name},
        {QStringLiteral("规格"), c.grade},      {QStringLiteral("经手人"), c.borrower},
        {QStringLiteral("归还人"), c.returner}, {QStringLiteral("归还标志"), c.flag}};
    for (const auto& [column, text] : equal)
        if (!text.isEmpty()) where.equal(column, text.trimmed());
    // Each date names a single day, so it is set as both the lower and the upper bound of its
    // column.
    const std::pair<QString, QString> days[] = {{QStringLiteral("日期"), c.lentOn},
                                                {QStringLiteral("归还日期"), c.returnedOn}};
    for (const auto& [column, text] : days) {
        if (text.isEmpty()) continue;
        const QString day = DateUtil::toDbDate(text);
        // A text that is no date stops the search with a message before anything is read, instead
        // of being dropped and widening the result.
        if (day.isEmpty()) {
            if (error) *error = QStringLiteral("“%1”不是日期").arg(text.trimmed());
            return false;
        }
        where.dateFrom(column, day);
        where.dateTo(column, day);
    }
    // The order matters: the formatter below goes by position, with 1 the date and 4 and 5 the two
    // quantities.
    static const QStringList columns{"编号",   "日期",   "品名",     "规格",     "数量",       "已还数量",
                                     "经手人", "归还人", "归还标志", "工地名称", "承包商名称", "制单人"};
    return SearchStore::rows(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                 QStringLiteral(" FROM 借用表") + where.where(),
                             where.params(), rows, error, [](int col, const QVariant& v) {
                                 if (col == 1) return SearchStore::dateText(v);
                                 // A quantity of NULL is left to ValueText() and not turned into a
                                 // number.
                                 if ((col == 4 || col == 5) && !v.isNull()) return Num::Decimal::of(v).text();
                                 return ValueText(v);
                             });
}

// Blank arguments set no condition, so with both blank the numbers of the whole table are listed.
QStringList loanNumbers(const QString& site, const QString& department) {
    SearchCondition where;
    if (!site.trimmed().isEmpty()) where.equal(QStringLiteral("工地名称"), site.trimmed());
    if (!department.trimmed().isEmpty()) where.equal(QStringLiteral("承包商名称"), department.trimmed());
    return SearchStore::list(QStringLiteral("SELECT 编号 FROM 借用表") + where.where(), where.params());
}

QStringList sundryNames() {
    return SearchStore::list(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ?"),
                             {QStringLiteral("零星材料")});
}

QStringList pickupPersons() {
    return SearchStore::list(QStringLiteral("SELECT 提货人姓名 FROM 提货人"));
}

} // namespace LendingQueryStore
