/*
 * Fills choice lists from the product, stock, site and stage tables, each function running one
 * query and returning its first column. Optional filters go through where, which drops the blank
 * ones, and the result through column. A query that yields nothing usable becomes an empty list,
 * so callers cannot tell a failure from no match.
 */
#include "core/stock/StockListStore.h"

#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/documents/ListStore.h"

#include <QSqlQuery>
#include <QVariantList>

namespace StockListStore {

namespace {

// The first column of the rows, NULLs left out; what was read before a failure.
QStringList column(const QString& sql, const QVariantList& params = {}) {
    return ColumnTexts(sql, params).value_or(QStringList());
}

// "WHERE a = ? AND b = ?" of the given (non-blank) values, in order.
QString where(const QStringList& columns, const QStringList& values, QVariantList* params) {
    // `columns` and `values` run in parallel, and each value is bound in the order of its
    // placeholder. With "大材" and a blank 类别2 the result is " WHERE 类别 = ?" and one parameter; with
    // all blank it is empty and the query lists everything.
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        if (values.at(i).trimmed().isEmpty()) continue;
        parts << columns.at(i) + QStringLiteral(" = ?");
        *params << values.at(i).trimmed();
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

} // namespace

QStringList productNames(const QString& category, const QString& subCategory) {
    QVariantList p;
    const QString w = where({QStringLiteral("类别"), QStringLiteral("类别2")}, {category, subCategory}, &p);
    return column(
        QStringLiteral("SELECT DISTINCT 品名 FROM 材料品名表") + w + QStringLiteral(" ORDER BY 品名"), p);
}

QStringList productSubCategories(const QString& category) {
    // The category is a fixed condition here: a blank one is compared as it is, not dropped as in
    // productNames.
    return column(QStringLiteral("SELECT DISTINCT 类别2 FROM 材料品名表 WHERE 类别 = ? ORDER BY 类别2"),
                  {category.trimmed()});
}

QStringList stockGrades(const QString& category, const QString& subCategory, const QString& name) {
    QVariantList p;
    const QString w = where({QStringLiteral("类别"), QStringLiteral("类别2"), QStringLiteral("品名")},
                            {category, subCategory, name}, &p);
    return column(QStringLiteral("SELECT 规格 FROM 材料规格表") + w + QStringLiteral(" ORDER BY 编号"), p);
}

QStringList stockSubCategories(const QString& category) {
    return ListStore::subCategories(category.trimmed()).value_or(QStringList());
}

QStringList stagesOf(const QString& site) {
    // An unknown site makes the inner query NULL, which equals no 工地编号, so the list is empty.
    return column(
        QStringLiteral("SELECT 进度标志 FROM 工程进度表 WHERE 工地编号 = (SELECT 工地编号 FROM 工地名称 "
                       "WHERE 工地名称 = ? LIMIT 1) ORDER BY 进度编号"),
        {site.trimmed()});
}

} // namespace StockListStore
