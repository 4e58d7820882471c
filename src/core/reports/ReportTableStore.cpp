/*
 * Reads a table or view whole into text cells in two steps: the asked name is looked up in
 * SQLite's catalogue, and the spelling found there, not the caller's, goes into the SELECT.
 */
#include "core/reports/ReportTableStore.h"

#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ReportTableStore {

std::optional<ReportTable> read(const QString& table, const std::function<QString(const QVariant&)>& cell,
                                QString* error) {
    bool ok = false;
    // A table name cannot be bound as a parameter of the SELECT below, so it is bound here as a
    // plain value and must match first.
    const QString name = Sql::text(
        Sql::scalar(QStringLiteral("SELECT name FROM (SELECT name, type FROM sqlite_temp_master UNION ALL "
                                   "SELECT name, type FROM sqlite_master) WHERE type IN ('table', 'view') "
                                   "AND name = ? COLLATE NOCASE"),
                    {table}, &ok, error));
    if (!ok) return std::nullopt;
    if (name.isEmpty()) {
        if (error) *error = QStringLiteral("数据库中没有这个表");
        return std::nullopt;
    }
    // The name is one of the database's own tables, quoted.
    QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM \"%1\"")
                                 .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))),
                             {}, &ok, error);
    if (!ok) return std::nullopt;
    ReportTable out;
    // The columns come from the statement, not from a row, so an empty table still yields its
    // headings.
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c)
        out.columns << rec.fieldName(c);
    while (q.next()) {
        QStringList row;
        row.reserve(rec.count());
        for (int c = 0; c < rec.count(); ++c)
            row << cell(q.value(c));
        out.rows << row;
    }
    return out;
}

} // namespace ReportTableStore
