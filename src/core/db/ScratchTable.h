#pragma once

#include "core/common/ValueKind.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// The signed-in user's scratch table (UserScratchTable): a TEMP table of Cnn named "find" +
// PersonID (find010001) that a print fills with the rows to show. Being TEMP it belongs to
// this connection alone: two copies of the program signed in as one user each have their own,
// and making it writes nothing into the database file. The cost-analysis
// forms use the fixed "findtk". These are the only table names built at run time:
// they are checked against find[0-9]{6}, its totals twin find[0-9]{6}01, and findtk, and the source against
// the schema.
//
//   if (!CreateFindTable(QStringLiteral("材料入库表"), FindTable(), &err)) ...
//   CopyIntoFindTable(QStringLiteral("材料入库表"), QStringLiteral("编号 = ?"), {no}, FindTable(), &err);

// The rows a print is fed: the scratch table a store filled for it, what each of its columns holds
// as the store's declaration says (a column it does not name prints as held), and how many rows
// the store wrote where it counts them. The store hands it to the form, the form to the report
// with the request: a report over a table is opened only with the kinds of its rows.
struct PrintTable {
    QString table;
    QHash<QString, DeclaredKind> kinds;
    int rows = 0;
};

// "find" + the signed-in user's PersonID (app().findTable).
QString FindTable();
// The user's second table, for grouped totals over the first: FindTable() + "01".
QString FindTotalsTable();

bool IsScratchTableName(const QString& name);
// A table name in double quotes, for a statement.
QString QuotedTableName(const QString& name);

// The scratch tables are never dropped: SQLite refuses DROP TABLE while any read of the
// connection is still open (a grid filling page by page), and a save must not fail for it.
// Each shape a name has held is made once per connection; asking for one again empties it
// (a table of another shape under the name is set aside and put back when wanted).

// Makes the scratch table empty, with the columns of the source table (or view) in the same
// order and of the same types, without keys or checks. False with the reason when a name is
// refused or a statement fails.
bool CreateFindTable(const QString& source, const QString& scratch = FindTable(), QString* error = nullptr);

// Makes the scratch table hold the rows of a select statement (its columns in the statement's
// order, the values bound in order). False with the reason when the name is refused or a
// statement fails.
bool CreateFindTableAs(const QString& select, const QVariantList& params,
                       const QString& scratch = FindTable(), QString* error = nullptr);

// Makes the scratch table hold one row of the named values, each column typed by its value (a
// print layout's figures), and answers it with what its columns hold as `kinds` says (none: each
// prints as written); nullopt with the reason.
std::optional<PrintTable> CreateFindTableRow(const QList<QPair<QString, QVariant>>& cells,
                                             const QHash<QString, DeclaredKind>& kinds = {},
                                             const QString& scratch = FindTable(), QString* error = nullptr);

// Copies the rows of a schema table that `where` selects into the scratch table CreateFindTable
// made of it, column by column by name. False with the reason.
bool CopyIntoFindTable(const QString& source, const QString& where, const QVariantList& params,
                       const QString& scratch = FindTable(), QString* error = nullptr);

// Makes the scratch table empty with the columns given as in CREATE TABLE ("日期 TEXT, 总量 REAL").
bool CreateFindTableWith(const QString& columns, const QString& scratch = FindTable(),
                         QString* error = nullptr);
