#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// A statement prepared on a connection's SQLite handle (the query reader's own connection, or
// Cnn's: Sql::handle()) and read there, without the driver's copy of every row; finalized when
// it goes. The values read are those the driver gives: a whole number as qint64, a double, a text,
// an empty QVariant for NULL.
//
//   SqliteStatement q(Sql::handle(), QStringLiteral("SELECT 编号, 品名 FROM 材料规格表"), {});
//   const int name = q.column(QStringLiteral("品名"));
//   while (q.next()) … q.text(name) …
//   if (q.failed()) … q.error() …
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql, const QVariantList& values);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // True with a row; false at the end or on failure (then error() says why).
    bool next();
    bool failed() const;
    QString error() const;
    // Runs it to its end.
    bool run();
    QVariant value(int c) const;
    // The column the statement names so (its alias); an invalid value when it has none.
    QVariant value(const QString& column) const;
    // The place of the column the statement names so, -1 when it has none: for a statement read
    // row after row by name, the place found once.
    int column(const QString& name) const;
    // A NULL as the empty text.
    QString text(int c) const;
    double number(int c) const;
    qint64 integer(int c) const;
    sqlite3_stmt* raw() const { return m_s; }

private:
    void bind(int i, const QVariant& v);

    sqlite3* m_db;
    sqlite3_stmt* m_s = nullptr;
    int m_rc = 0;
};
