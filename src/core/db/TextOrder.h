#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringView>

struct sqlite3;

// The order grids sort their texts in: blanks first, then numbers by value, then other texts in
// Chinese collation order, Latin before Han (codes before names). The held grid sorts by it in
// memory; a grid over a query sorts by it in SQL, through the function that registerOn() adds to
// a connection:
//
//   ORDER BY grid_key(姓名, 0), rowid
//
// grid_key(value, render) is NULL for a blank, the value for a number and for any other text a
// blob, a mark of its script and then the collator's key, all of the cell text the query shows
// for the value (render as the query's Render codes): SQLite's own order of NULL, numbers and
// blobs is then the grid's.
namespace TextOrder {

struct Key {
    int kind = 0;   // 0 blank, 1 number, 2 text
    int script = 0; // texts: 0 Latin and the like, 1 Han
    double number = 0;
    QStringView text;
};

// A number (also an amount followed by 元) by its value, any other text as text.
Key keyOf(QStringView s);
bool less(const Key& a, const Key& b);
// Two texts of kind 2 (script first, then collation): negative, 0 or positive.
int compareTexts(const Key& a, const Key& b);

// What grid_key answers for a cell text, for an order made outside SQL: kind as Key's, a number's
// value, a text's blob (its script mark, then the collator's key). SQLite orders them NULL, numbers,
// blobs byte by byte; so does less().
struct SortKey {
    int kind = 0;
    double number = 0;
    QByteArray blob;
};
SortKey sortKeyOf(const QString& cellText);
bool less(const SortKey& a, const SortKey& b);

// The cell text of a value as the query shows it, for grid_key (set by the query's store).
using CellText = QString (*)(const QVariant& value, int render);
bool registerOn(const QSqlDatabase& db, CellText cellText);
bool registerOn(sqlite3* db, CellText cellText);

} // namespace TextOrder
