/*
 * Serves two register tables with one set of functions, steered by a List value that carries the
 * table, the category and the message for a duplicate. A list with a category has every condition
 * on names and every change narrowed to that category, while numbers are looked up across the
 * table. Additions and renamings check the name, then look for duplicates and write in one
 * transaction. The table name is pasted into the SQL, so lists should come from departments() or
 * categories().
 */
#include "core/masterdata/NameListStore.h"

#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/masterdata/MasterDataStore.h"

#include <QSqlQuery>

namespace NameListStore {

using namespace StoreSteps;

namespace {

bool categorised(const List& l) {
    return !l.kind.isEmpty();
}

// The condition and its values that keep a statement to the list's rows.
QString within(const List& l) {
    // Goes together with withKind: one adds the placeholder, the other its value, both at the end.
    // Removing number 5 from "入帐" gives "编号 = ? AND 类别 = ?" with 5 and "入帐"; for 工种 both additions
    // fall away.
    return categorised(l) ? QStringLiteral(" AND 类别 = ?") : QString();
}
QVariantList withKind(const List& l, QVariantList values) {
    if (categorised(l)) values << l.kind;
    return values;
}

StoreOutcome checkName(const List& l, const QString& name, const QString& label) {
    if (name.trimmed().isEmpty()) return StoreOutcome::refuse(label + QStringLiteral("不能为空！"));
    return lengths(l.table, {QStringLiteral("名称")}, {name.trimmed()}, {label});
}

// The same name may stand in two categories, since only the list's own rows are searched.
Guard duplicateGuard(const List& l, const QString& name) {
    return {QStringLiteral("SELECT 1 FROM %1 WHERE 名称 = ?%2").arg(l.table, within(l)),
            withKind(l, {name.trimmed()}), l.duplicate};
}

} // namespace

List departments() {
    return {QStringLiteral("工种"), QString(), QStringLiteral("该工种名称已经存在，请检查！")};
}

List categories(const QString& kind) {
    return {QStringLiteral("综合项目表"), kind.trimmed(), QStringLiteral("该名称已经存在，请检查！")};
}

QList<Entry> entries(const List& l, bool* ok, QString* error) {
    bool ran = false;
    // The condition 1 = 1 is there so that the added " AND ..." has something to follow.
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT 编号, 名称 FROM %1 WHERE 1 = 1%2 ORDER BY rowid").arg(l.table, within(l)),
        withKind(l, {}), &ran, error);
    if (ok) *ok = ran;
    // Both tables name their columns alike.
    QList<Entry> out;
    while (ran && q.next())
        out << Entry{q.value(Col::Department::no).toInt(), Sql::text(q.value(Col::Department::name))};
    return out;
}

int nextNo(const List& l) {
    // The category is left out on purpose of numbering: if "入帐" ends at 4 and "其它支出" at 9, both
    // lists get 10 next.
    return GetMaxNo(QStringLiteral("SELECT max(编号) FROM %1").arg(l.table)) + 1;
}

StoreOutcome add(const List& l, int no, const QString& name, const QString& label) {
    if (StoreOutcome r = checkName(l, name, label); !r) return r;
    // No category here either, so a number used in one category is refused in the other.
    const Guard numberGuard{QStringLiteral("SELECT 1 FROM %1 WHERE 编号 = ?").arg(l.table),
                            {no},
                            QStringLiteral("该编号已经存在，请检查！")};
    if (categorised(l))
        return insertGuarded({duplicateGuard(l, name), numberGuard},
                             QStringLiteral("INSERT INTO 综合项目表 (编号, 类别, 名称) VALUES (?, ?, ?)"),
                             {no, l.kind, name.trimmed()});
    return insertGuarded({duplicateGuard(l, name), numberGuard},
                         QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (?, ?)"), {no, name.trimmed()});
}

StoreOutcome rename(const List& l, int no, const QString& name, const QString& label) {
    // Only the categorised table has a protected row; department 1 can be renamed and removed.
    if (categorised(l) && no == kProtectedCategory) return StoreOutcome::refuse(kCannotRename);
    if (StoreOutcome r = checkName(l, name, label); !r) return r;
    return inTransaction([&](Transaction& tx) {
        // The row being renamed is not left out, so saving an entry under its present name is
        // refused as a duplicate.
        if (StoreOutcome r = check(duplicateGuard(l, name)); !r) return r;
        if (StoreOutcome r =
                exec(QStringLiteral("UPDATE %1 SET 名称 = ? WHERE 编号 = ?%2").arg(l.table, within(l)),
                     withKind(l, {name.trimmed(), no}));
            !r)
            return r;
        return commitIfChanged(tx, kMissing);
    });
}

StoreOutcome remove(const List& l, int no) {
    if (categorised(l) && no == kProtectedCategory) return StoreOutcome::refuse(kCannotDelete);
    return inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?%2").arg(l.table, within(l)),
                                  withKind(l, {no}));
            !r)
            return r;
        return commitIfChanged(tx, kMissing);
    });
}

// Uses the guard of add and rename, so this answer follows the same comparison as theirs.
bool hasName(const List& l, const QString& name) {
    const Guard g = duplicateGuard(l, name);
    return RecordExists(g.sql, g.params);
}

} // namespace NameListStore
