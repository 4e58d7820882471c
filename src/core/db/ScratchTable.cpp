/*
 * Puts a temp table of the wanted shape under a scratch name, reusing earlier tables instead of
 * dropping them. A request is reduced to a body, the bracketed column list, and placeEmpty makes
 * an empty table of that body stand under the name. A table of another shape is renamed to the
 * scratch name plus ~ and a number, and comes back when its body is wanted again.
 * CreateFindTableAs learns a select's body by running it once, then keeps it for later calls.
 */
#include "core/db/ScratchTable.h"

#include "core/app/AppContext.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Answers false so that a caller can set the message and return in one statement.
bool refuse(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

// Bare types without the schema's keys, defaults or checks, so a scratch table takes empty values
// and repeated ids; even AutoIncrement becomes a plain INTEGER.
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

// find010001 and its totals table find01000101 pass, while find0100011 does not. A spare such as
// find010001~1 is refused too, so callers cannot ask for one directly.
bool IsScratchTableName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^find[0-9]{6}(01)?$"));
    return name == QStringLiteral("findtk") || re.match(name).hasMatch();
}

QString QuotedTableName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

namespace {

// The prefix ties a statement to the temp schema: if the temp table is missing, it fails instead
// of reaching a table of that name in the main database.
QString temp(const QString& name) {
    return QStringLiteral("temp.") + QuotedTableName(name);
}

// What follows the name in the statement SQLite keeps for a temp table: "(…)"; empty when
// there is no such table.
QString bodyOf(const QString& name) {
    const QString sql =
        Sql::scalar(QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE type = 'table' AND name = ?"),
                    {name})
            .toString();
    // Scratch and spare names hold no bracket, so the first one opens the column list.
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    return open < 0 ? QString() : sql.mid(open);
}

// The tables set aside under `scratch`: "find010001~1" … with their bodies.
QList<std::pair<QString, QString>> sparesOf(const QString& scratch) {
    QList<std::pair<QString, QString>> out;
    const QString prefix = scratch + QLatin1Char('~');
    // The tilde keeps the spares of find01000101 out of the list for find010001.
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table' AND substr(name, 1, ?) = ?"),
        {prefix.size(), prefix});
    const RowReader r(q);
    while (q.next())
        out.append({r.text(QStringLiteral("name")), QString()});
    // Bodies are read in a second pass, after the name query has run to its end, so the lookups do
    // not nest inside it.
    for (auto& [name, body] : out)
        body = bodyOf(name);
    return out;
}

// Takes the lowest free number: with ~1 and ~3 in use, the answer is ~2.
QString freeSpareName(const QString& scratch) {
    QStringList taken;
    for (const auto& spare : sparesOf(scratch))
        taken << spare.first;
    for (int k = 1;; ++k) {
        const QString name = scratch + QLatin1Char('~') + QString::number(k);
        if (!taken.contains(name)) return name;
    }
}

bool rename(const QString& from, const QString& to, QString* error) {
    return Sql::exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp(from), QuotedTableName(to)), {},
                     error);
}

// The body is tested before the counter is reset because temp.sqlite_sequence exists only once a
// temp table with AUTOINCREMENT has been made.
bool empty(const QString& scratch, const QString& body, QString* error) {
    if (!Sql::exec(QStringLiteral("DELETE FROM ") + temp(scratch), {}, error)) return false;
    // A numbered scratch table counts from 1 again, as a new one would.
    if (body.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive))
        return Sql::exec(QStringLiteral("DELETE FROM temp.sqlite_sequence WHERE name = ?"), {scratch}, error);
    return true;
}

// Under the name, an empty table of the body: the one there emptied when it has the body, else
// one set aside earlier put back, else a new one; a table of another body is set aside.
bool placeEmpty(const QString& scratch, const QString& body, QString* error) {
    // Bodies are compared as text, so a difference in spacing alone counts as another shape.
    // Example: A stands under the name and B is wanted, so A becomes ~1 and B is created; when A
    // is wanted again, B becomes ~2 and ~1 gets the name back. The table in the way must move
    // first, since a rename onto a taken name fails.
    const QString current = bodyOf(scratch);
    if (current == body) return empty(scratch, body, error);
    if (!current.isEmpty() && !rename(scratch, freeSpareName(scratch), error)) return false;
    for (const auto& [spare, spareBody] : sparesOf(scratch))
        if (spareBody == body) return rename(spare, scratch, error) && empty(scratch, body, error);
    return Sql::exec(QStringLiteral("CREATE TEMP TABLE %1 ").arg(QuotedTableName(scratch)) + body, {}, error);
}

// The body a select gives its table depends on the statement and on the scratch tables it reads.
QString shapeKey(const QString& select, const QString& scratch) {
    // The same select over find010001 gives other columns once that table has another shape, so
    // the bodies of the scratch tables it reads join the key. The lookahead stops find010001 from
    // matching inside find01000101. Bound values are not part of the key.
    QString key = select;
    for (const QString& name : {FindTable(), FindTotalsTable(), QStringLiteral("findtk")})
        if (!name.isEmpty() && name != scratch &&
            select.contains(QRegularExpression(name + QStringLiteral("(?![0-9])"))))
            key += QLatin1Char('\n') + bodyOf(name);
    return key;
}

} // namespace

bool CreateFindTable(const QString& source, const QString& scratch, QString* error) {
    if (!IsScratchTableName(scratch)) return refuse(error, QStringLiteral("无效的临时表名：") + scratch);
    const TableDef* t = Schema::table(source);
    if (!t && !isView(source)) return refuse(error, QStringLiteral("未知的表：") + source);
    // A view has no column types in the schema, so SQLite derives them from a select that yields
    // no rows.
    if (!t)
        return CreateFindTableAs(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(QuotedTableName(source)), {},
                                 scratch, error);
    // Built from the schema, so text columns keep comparing without case.
    QStringList cols;
    for (const auto& c : t->columns)
        cols << QuotedTableName(c.name) + QLatin1Char(' ') + sqlType(c.type);
    return placeEmpty(scratch, QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')'), error);
}

// Adds to what the scratch table already holds, so it must exist with the source's columns. Views
// are refused here. The condition becomes part of the SQL and cannot be empty; only its parameters
// are bound.
bool CopyIntoFindTable(const QString& source, const QString& where, const QVariantList& params,
                       const QString& scratch, QString* error) {
    if (!IsScratchTableName(scratch)) return refuse(error, QStringLiteral("无效的临时表名：") + scratch);
    const TableDef* t = Schema::table(source);
    if (!t) return refuse(error, QStringLiteral("未知的表：") + source);
    QStringList cols;
    for (const auto& c : t->columns)
        cols << QuotedTableName(c.name);
    const QString names = cols.join(QStringLiteral(", "));
    // All texts go in through one arg call, so a %1 inside the condition, as in LIKE '%1', is not
    // taken for a placeholder.
    return Sql::exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4")
                         .arg(QuotedTableName(scratch), names, QuotedTableName(source), where),
                     params, error);
}

bool CreateFindTableWith(const QString& columns, const QString& scratch, QString* error) {
    if (!IsScratchTableName(scratch)) return refuse(error, QStringLiteral("无效的临时表名：") + scratch);
    return placeEmpty(scratch, QLatin1Char('(') + columns + QLatin1Char(')'), error);
}

// Cell names go unquoted into the SQL as aliases and must be valid there, while the values are
// bound. Rows with the same names therefore share one learnt body, whatever their values.
std::optional<PrintTable> CreateFindTableRow(const QList<QPair<QString, QVariant>>& cells,
                                             const QHash<QString, DeclaredKind>& kinds,
                                             const QString& scratch, QString* error) {
    QStringList names;
    QVariantList values;
    for (const auto& [name, value] : cells) {
        names << QStringLiteral("? AS %1").arg(name);
        values << value;
    }
    if (!CreateFindTableAs(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")), values, scratch,
                           error))
        return std::nullopt;
    // A select without FROM yields exactly one row, hence the count.
    return PrintTable{scratch, kinds, 1};
}

bool CreateFindTableAs(const QString& select, const QVariantList& params, const QString& scratch,
                       QString* error) {
    if (!IsScratchTableName(scratch)) return refuse(error, QStringLiteral("无效的临时表名：") + scratch);
    // The body SQLite gives the table a select makes, learnt the first time the select runs.
    static QHash<QString, QString> bodies;
    const QString key = shapeKey(select, scratch);
    // With the body known, the table is emptied or fetched back first and the select then only
    // fills it.
    if (const auto known = bodies.constFind(key); known != bodies.constEnd())
        return placeEmpty(scratch, *known, error) &&
               Sql::exec(QStringLiteral("INSERT INTO ") + temp(scratch) + QLatin1Char(' ') + select, params,
                         error);
    // The first run builds under a spare name, so a select that fails leaves the table under the
    // scratch name untouched. With no spares yet, the new table is ~1, the old one moves to ~2,
    // and ~1 then takes the scratch name.
    const QString fresh = freeSpareName(scratch);
    if (!Sql::exec(QStringLiteral("CREATE TEMP TABLE %1 AS ").arg(QuotedTableName(fresh)) + select, params,
                   error))
        return false;
    bodies.insert(key, bodyOf(fresh));
    if (!bodyOf(scratch).isEmpty() && !rename(scratch, freeSpareName(scratch), error)) return false;
    return rename(fresh, scratch, error);
}
