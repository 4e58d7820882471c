/*
 * Answers the choice lists and number lookups of the material forms straight from the database,
 * with the entered values bound as parameters. A caller first turns a site name into its number,
 * then a department name into a contractor number, and passes both on to get the persons; the
 * progress stages take the site name itself.
 */
#include "core/documents/SiteLists.h"

#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace {

// When the query yields no value the caller gets an empty list, the same as for a query without
// rows.
QStringList column(const QString& sql, const QVariantList& params = {}) {
    return ColumnTexts(sql, params).value_or(QStringList());
}

} // namespace

namespace SiteLists {

QStringList sites() {
    return column(QStringLiteral("SELECT 工地名称 FROM 工地名称 ORDER BY 工地编号"));
}

int siteNo(const QString& site) {
    return GetMaxNo(QStringLiteral("SELECT 工地编号 FROM 工地名称 WHERE 工地名称 = ?"), {site.trimmed()});
}

QStringList departments(int siteNo, bool trades) {
    QStringList out = column(
        QStringLiteral("SELECT 承包商名称 FROM 承包商 WHERE 工地编号 = ? ORDER BY 承包商编号"), {siteNo});
    // A name on several rows is listed once, placed by its lowest 编号.
    if (trades) out << column(QStringLiteral("SELECT 名称 FROM 工种 GROUP BY 名称 ORDER BY min(编号)"));
    return out;
}

int contractorNo(int siteNo, const QString& department) {
    return GetMaxNo(QStringLiteral("SELECT 承包商编号 FROM 承包商 WHERE 工地编号 = ? AND 承包商名称 = ?"),
                    {siteNo, department.trimmed()});
}

QStringList persons(int siteNo, int contractorNo, const QString& department, bool staff) {
    QStringList out =
        column(QStringLiteral(
                   "SELECT 提货人姓名 FROM 提货人 WHERE 工地编号 = ? AND 承包商编号 = ? ORDER BY 提货人编号"),
               {siteNo, contractorNo});
    if (staff)
        out << column(QStringLiteral("SELECT 姓名 FROM 员工表 WHERE 工种 = ? ORDER BY 编号"),
                      {department.trimmed()});
    return out;
}

QStringList progressStages(const QString& site) {
    return column(
        QStringLiteral("SELECT 进度标志 FROM 工程进度表 WHERE 工地编号 = "
                       "(SELECT 工地编号 FROM 工地名称 WHERE 工地名称 = ? LIMIT 1) ORDER BY 进度标志"),
        {site.trimmed()});
}

} // namespace SiteLists
