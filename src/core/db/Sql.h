#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

struct sqlite3;

// The one database connection of the program ("Cnn") and the statements run on it.
// Every value from a user or a file is a bound parameter ("?" in the text, in order);
// never splice a value into the statement.
//
//   QSqlQuery q = Sql::query(QStringLiteral("SELECT 品名, 数量 FROM 材料规格表 WHERE 类别 = ?"), {kind});
//   while (q.next()) ...
//   if (!Sql::exec(QStringLiteral("DELETE FROM 工种 WHERE 编号 = ?"), {no}, &err)) ...
namespace Sql {

inline constexpr const char* kConnectionName = "Cnn";

QSqlDatabase cnn();
bool isOpen();
// Opens the SQLite file as Cnn (closing any earlier one); false with the reason on failure.
bool openFile(const QString& path, QString* error = nullptr);
void close();

bool exec(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);
// The executed query, positioned before its first row; *ok false when it failed.
QSqlQuery query(const QString& sql, const QVariantList& params = {}, bool* ok = nullptr,
                QString* error = nullptr);
// The first column of the first row; an invalid QVariant when there is no row or on failure.
QVariant scalar(const QString& sql, const QVariantList& params = {}, bool* ok = nullptr,
                QString* error = nullptr);
// The first column of the query's current row: for the helpers that take any one-value
// statement; a store reads its own statements' rows by column name (RowReader).
QVariant firstColumn(const QSqlQuery& q);
// The first row's values; nullopt when there is none or on failure (*ok false).
std::optional<QVariantList> firstRow(const QString& sql, const QVariantList& params = {}, bool* ok = nullptr,
                                     QString* error = nullptr);
// Runs `q`, prepared on Cnn, with the values bound, for a statement run again and again whose rows
// are not read (an insert for row after row); *lastId the row id an insert made, as
// QSqlQuery::lastInsertId gives it. Cheaper than binding through the query.
bool execPrepared(QSqlQuery& q, const QVariantList& params, QString* error = nullptr,
                  QVariant* lastId = nullptr);
// Rows changed by the last exec on Cnn.
int changes();
// Cnn's SQLite handle (null when it is not open): for a statement read row after row without the
// driver's copy of each row (SqliteStatement).
sqlite3* handle();
// The SQLite handle under a Qt connection, or null.
sqlite3* handleOf(const QSqlDatabase& db);
// How many times Cnn has waited for a lock another connection held, so far: a long read on a
// connection of its own gives way when this moves.
unsigned lockWaits();
// A connection's busy handler (sqlite3_busy_handler): tries again every millisecond for up to
// five seconds; `waits`, when given, is a std::atomic<unsigned> counted up at each try. SQLite's
// own timeout sleeps up to 100 ms between tries: statements that follow each other closely on
// another connection then hold the lock at every try, and the wait fails though the database was
// free in between.
int waitForLock(void* waits, int tries);

// A LIKE pattern that matches the text literally inside % … % ; use with ESCAPE '\'. A text no
// stored text can contain (a NUL, past any column's length) gives a pattern that matches nothing.
QString likeContains(const QString& text);
// The same for texts that start with the text.
QString likeStartsWith(const QString& text);
QString likeEscape(const QString& text);

// A value as it must be bound on Cnn so that SQLite stores it exactly; every statement binds
// through it.
QVariant bindable(const QVariant& value);

// A stored NULL reads as an empty text (never "0").
QString text(const QVariant& v);

} // namespace Sql
