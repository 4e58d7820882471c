#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// The schema as data: every table of the database with its columns in creation
// order. The DDL, the length checks of the stores and the schema tests are all
// made from this one list.
enum class ColType {
    Text,          // text(n): TEXT COLLATE NOCASE, at most `size` characters
    Memo,          // long text, no limit
    Integer,       // Jet Integer / Long: INTEGER
    Byte,          // 0..255
    Double,        // Double / Single: REAL
    Currency,      // REAL rounded to 4 decimals when written
    DateTime,      // TEXT "yyyy-MM-dd" (or "yyyy-MM-dd HH:mm:ss" where a time is kept)
    YesNo,         // INTEGER 0/1, never NULL, default 0
    AutoIncrement, // INTEGER PRIMARY KEY AUTOINCREMENT
};

struct ColumnDef {
    ColumnDef(QString n, ColType t, int sz = 0, QString def = {}, bool k = false)
        : name(std::move(n)), type(t), size(sz), defaultValue(std::move(def)), key(k) {}

    QString name;
    ColType type;
    int size = 0;         // characters, for Text only
    QString defaultValue; // SQL literal, empty for none
    bool key = false;     // part of the primary key
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    // Indexes beside the key, each over the columns listed, for the lookups that need them.
    std::vector<QStringList> indexes = {};

    const ColumnDef* column(const QString& name) const;
    QStringList columnNames() const;
};

struct ViewDef {
    QString name;
    QString sql;         // CREATE VIEW statement
    QStringList columns; // the columns it yields, in order
};

namespace Schema {

// The 62 tables in creation order.
const std::vector<TableDef>& tables();
const TableDef* table(const QString& name);

// The eight material views made with a new database.
const std::vector<ViewDef>& views();

// CREATE TABLE statement of one table (with triggers rounding its Currency columns).
QStringList createStatements(const TableDef& t);
// CREATE INDEX IF NOT EXISTS for each index the table declares: run on every open as well, so
// that a file made before an index was declared gets it.
QStringList indexStatements(const TableDef& t);
// Triggers that store a fraction written into an integer column as a whole number (half to
// even), as Jet does; IF NOT EXISTS, run on every open as well for files made without them.
QStringList wholeNumberTriggers(const TableDef& t);

// Where the text holds a character that cannot be kept as typed (nor written into a workbook or
// a document, whose XML cannot hold it): a control character other than tab and line breaks,
// half of a surrogate pair, U+FFFE or U+FFFF. -1 when there is none.
qsizetype badCharacterAt(const QString& text);

// A message naming the first value longer than its column allows, or holding a character
// badCharacterAt finds, or a number column's value out of range, or empty when all fit:
// "<label>不能超过N个字符！", "<label>含有不能保存的字符！", Num::rangeMessage's
// "<label>超出范围，最大为…！". `labels` maps a column to the field name the user sees.
QString checkLengths(const QString& table, const QStringList& columns, const QVariantList& values,
                     const QStringList& labels = {});

} // namespace Schema
