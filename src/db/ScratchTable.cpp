/*
 * Creates and drops the temporary tables that hold search and report results on Cnn. The functions
 * that create or drop take the table name from the caller and refuse it unless IsScratchTableName
 * accepts it, before any SQL runs. Both ways of creating drop the old table first, so the caller
 * starts with a fresh one and loses its earlier rows.
 */
#include "db/ScratchTable.h"

#include "app/AppContext.h"
#include "db/SchemaDef.h"
#include "db/Sql.h"

#include <QRegularExpression>

namespace {

bool refuse(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

// Has no default branch, so a compiler can warn when a new ColType is not handled; the final
// return serves only values outside the enum.
QString sqlType(ColType t) {
    switch (t) {
    case ColType::Text:
        return QStringLiteral("TEXT COLLATE NOCASE");
    case ColType::Memo:
    case ColType::DateTime:
        return QStringLiteral("TEXT");
    case ColType::Integer:
    case ColType::Byte:
    case ColType::YesNo:
    case ColType::AutoIncrement:
        return QStringLiteral("INTEGER");
    case ColType::Double:
    case ColType::Currency:
        return QStringLiteral("REAL");
    }
    return QString();
}

bool isView(const QString& name) {
    for (const auto& v : Schema::views())
        if (v.name == name) return true;
    return false;
}

} // namespace

QString FindTable() {
    return app().findTable;
}

QString FindTotalsTable() {
    return app().findTable + QStringLiteral("01");
}

// Accepts "findtk", "find000012" and its totals table "find00001201", but not "find12", which has
// too few digits.
bool IsScratchTableName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^find[0-9]{6}(01)?$"));
    return name == QStringLiteral("findtk") || re.match(name).hasMatch();
}

QString QuotedTableName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

bool DropFindTable(const QString& scratch, QString* error) {
    if (!IsScratchTableName(scratch)) return refuse(error, QStringLiteral("无效的临时表名：") + scratch);
    // The temp. prefix keeps the drop away from a table of that name in the database file, and IF
    // EXISTS lets the first use succeed.
    return Sql::exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + QuotedTableName(scratch), {}, error);
}

bool CreateFindTable(const QString& source, const QString& scratch, QString* error) {
    if (!IsScratchTableName(scratch)) return refuse(error, QStringLiteral("无效的临时表名：") + scratch);
    const TableDef* t = Schema::table(source);
    if (!t && !isView(source)) return refuse(error, QStringLiteral("未知的表：") + source);
    if (!DropFindTable(scratch, error)) return false;
    // A view has no TableDef to build from; WHERE 0 takes over its columns without any rows.
    if (!t)
        return Sql::exec(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM %2 WHERE 0")
                             .arg(QuotedTableName(scratch), QuotedTableName(source)),
                         {}, error);
    // Built from the schema, so text columns keep comparing without case.
    QStringList cols;
    // Only names and types carry over. A numbering column becomes a plain INTEGER, so copied rows
    // keep their numbers and duplicates are accepted.
    for (const auto& c : t->columns)
        cols << QuotedTableName(c.name) + QLatin1Char(' ') + sqlType(c.type);
    return Sql::exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                         .arg(QuotedTableName(scratch), cols.join(QStringLiteral(", "))),
                     {}, error);
}

bool CreateFindTableAs(const QString& select, const QVariantList& params, const QString& scratch,
                       QString* error) {
    if (!IsScratchTableName(scratch)) return refuse(error, QStringLiteral("无效的临时表名：") + scratch);
    if (!DropFindTable(scratch, error)) return false;
    // The select is appended after arg(), so percent signs in it are left alone. It must not read
    // the scratch table itself, which has just been dropped.
    return Sql::exec(QStringLiteral("CREATE TEMP TABLE %1 AS ").arg(QuotedTableName(scratch)) + select,
                     params, error);
}
