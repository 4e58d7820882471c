/*
 * Runs the queries behind the search dialogs. The box lists go through list(), which turns a
 * failed read into an empty list. A search goes through statement(), which builds the SQL from a
 * SearchCondition, and then rows(), which does report failure; rows() must get the params of that
 * same condition, since values match the ? marks by position.
 */
#include "core/dialogs/SearchStore.h"

#include "core/dialogs/SearchCondition.h"

#include "core/common/DateUtil.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace SearchStore {

QStringList list(const QString& sql, const QVariantList& params) {
    return ColumnTexts(sql, params).value_or(QStringList());
}

QStringList sites() {
    return list(QStringLiteral("SELECT 工地名称 FROM 工地名称"));
}
QStringList staffNames() {
    return list(QStringLiteral("SELECT 姓名 FROM 员工表"));
}
QStringList distinctStaffNames() {
    return list(QStringLiteral("SELECT DISTINCT 姓名 FROM 员工表"));
}
QStringList trades() {
    return list(QStringLiteral("SELECT 名称 FROM 工种"));
}
QStringList makers() {
    return list(QStringLiteral("SELECT DISTINCT PersonName FROM 用户表"));
}
QStringList allSuppliers() {
    return list(QStringLiteral("SELECT 供应商名称 FROM 原材料供应商"));
}

QStringList suppliersFlagged(int place) {
    static const QString patterns[] = {QStringLiteral("1____"), QStringLiteral("_1___"),
                                       QStringLiteral("__1__"), QStringLiteral("___1_"),
                                       QStringLiteral("____1")};
    // Places count from 1 and the array from 0: place 3 uses patterns[2], which matches 00100 but
    // not the shorter 0100.
    if (place < 1 || place > 5) return {};
    return list(QStringLiteral("SELECT 供应商名称 FROM 原材料供应商 WHERE 类别 LIKE ?"),
                {patterns[place - 1]});
}

QStringList contractorsAndTrades(const QString& site) {
    // IN covers several sites of one name. The two lists are read separately, so if one read fails
    // the other's rows are still returned.
    return list(QStringLiteral("SELECT 承包商名称 FROM 承包商 WHERE 工地编号 IN "
                               "(SELECT 工地编号 FROM 工地名称 WHERE 工地名称 = ?)"),
                {site}) +
           list(QStringLiteral("SELECT DISTINCT 名称 FROM 工种"));
}

QStringList progressStages(const QString& site) {
    return list(QStringLiteral("SELECT 进度标志 FROM 工程进度表 WHERE 工地编号 IN "
                               "(SELECT 工地编号 FROM 工地名称 WHERE 工地名称 = ?) ORDER BY 进度标志"),
                {site});
}

QStringList pickupPersonsAndStaff(const QString& site, const QString& party) {
    // The party is tried both as a contractor's name and as a trade in 员工表, so a text that is only
    // a trade gives staff alone.
    return list(QStringLiteral("SELECT p.提货人姓名 FROM 提货人 p "
                               "JOIN 承包商 c ON c.工地编号 = p.工地编号 AND c.承包商编号 = p.承包商编号 "
                               "JOIN 工地名称 g ON g.工地编号 = c.工地编号 "
                               "WHERE g.工地名称 = ? AND c.承包商名称 = ?"),
                {site, party}) +
           list(QStringLiteral("SELECT 姓名 FROM 员工表 WHERE 工种 = ?"), {party});
}

QStringList planNames() {
    return list(QStringLiteral("SELECT DISTINCT 计划名称 FROM 采购计划表"));
}
QStringList numbersStarting(const QString& table, const QString& typed, int limit) {
    // A table name can't be a bound parameter, so it goes into the text through QuotedTableName;
    // the typed text is bound, and its escaped wildcards need the ESCAPE clause.
    return list(QStringLiteral(
                    "SELECT DISTINCT 编号 FROM %1 WHERE 编号 LIKE ? ESCAPE '\\' ORDER BY 编号 DESC LIMIT ?")
                    .arg(QuotedTableName(table)),
                {Sql::likeStartsWith(typed.trimmed()), limit});
}
QStringList itemNames(const QString& category) {
    return list(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 类别 = ?"), {category});
}
QStringList vehicles() {
    return list(QStringLiteral("SELECT DISTINCT 运输工具 FROM 运输工具表"));
}
QStringList subcontractorNames() {
    return list(QStringLiteral("SELECT 分包商名称 FROM 分包商"));
}
QStringList subcontractorRepresentatives() {
    return list(QStringLiteral("SELECT 法人代表 FROM 分包商"));
}
QStringList projectNames() {
    return list(QStringLiteral("SELECT 项目名称 FROM 项目表"));
}
QStringList grades(const QString& category, const QString& product) {
    return list(QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ?"),
                {category, product});
}

QString statement(const QString& table, const QStringList& columns, bool distinct, const SearchCondition& c,
                  const QString& order, bool alwaysOrdered) {
    // With columns 编号 and 日期, table T, order 日期 and an equal test on 编号, the result is SELECT 编号,
    // 日期 FROM T WHERE 编号 = ? ORDER BY 日期. Without tests the WHERE goes, and the ORDER BY too
    // unless alwaysOrdered is set.
    const QString orderBy = order.isEmpty() ? QString()
                            : alwaysOrdered ? QStringLiteral(" ORDER BY ") + order
                                            : c.orderBy(order);
    return (distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) +
           columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table + c.where() + orderBy;
}

bool rows(const QString& sql, const QVariantList& params, std::vector<QStringList>* out, QString* error,
          const CellText& cell) {
    out->clear();
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok, error);
    if (!ok) return false;
    q.setForwardOnly(true);
    // The width comes from the result itself, so each row gets one cell per selected column; cell
    // receives the column's index from 0.
    const int cols = q.record().count();
    while (q.next()) {
        QStringList r;
        r.reserve(cols);
        for (int c = 0; c < cols; ++c)
            r << (cell ? cell(c, q.value(c)) : ValueText(q.value(c)));
        out->push_back(std::move(r));
    }
    return true;
}

QString dateText(const QVariant& v) {
    const QString t = ValueText(v);
    // A text that doesn't parse as a date is shown unchanged rather than dropped.
    const auto d = DateUtil::parseDate(t);
    return d ? DateUtil::shortDate(*d) : t;
}

} // namespace SearchStore
