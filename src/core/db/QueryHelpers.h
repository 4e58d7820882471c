#pragma once

#include "core/common/Numbers.h"
#include "core/db/Sql.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// The small reads every form makes on Cnn. Each takes the statement with "?" markers and
// the values for them, in order; a value never goes into the statement text. A failed
// query is silent and gives the failure value named below; only the look-ups by name and
// by number report an error. None shows anything: the fills of combo boxes and the
// look-ups that tell of a missing row (FillCombo, GetBhByName …) are in common/FormQueries.h.
//
//   if (!RecordExists(QStringLiteral("SELECT 1 FROM 工种 WHERE 名称 = ?"), {name})) ...
//   const int next = GetMaxNo(QStringLiteral("SELECT max(编号) FROM 工种")) + 1;

// True when the statement runs, with or without rows ("select * from T": T exists).
bool SqlRuns(const QString& sql, const QVariantList& params = {});

// True when the statement yields at least one row; false on no row and on failure.
bool RecordExists(const QString& sql, const QVariantList& params = {});
bool HasRecord(const QString& sql, const QVariantList& params = {});

// The first column of the first row as the column holds it; an empty text when there
// is no row, the value is NULL or the query fails.
QVariant GetFieldValue(const QString& sql, const QVariantList& params = {});

// The whole number in the first column of the LAST row (its text read as a number,
// halves to the even neighbour: 12.5 -> 12, 13.5 -> 14); 0 when there is no row. A NULL
// or an error stops the walk: the answer is what the rows before gave (0 on the first).
int GetMaxNo(const QString& sql, const QVariantList& params = {});

// The text a value shows in a list: numbers with at most 15 digits and no grouping.
QString ValueText(const QVariant& v);

// The current row of a query read by its columns' names (a Col:: name, or the alias the
// statement gives a column): what a store fills its records from, never a place in the row.
// Made once for the statement, after it ran: each name is found among the statement's columns
// the first time it is read and by its place on every row after, so reading by name costs what
// reading by position does.
//   const RowReader r(q);
//   while (q.next()) out << Item{r.text(Col::ClaimItem::no), …};
class RowReader {
public:
    explicit RowReader(const QSqlQuery& q) : m_q(q) {}
    QVariant value(const QString& column) const;
    // A NULL as the empty text.
    QString text(const QString& column) const;
    // As ValueText shows it.
    QString shown(const QString& column) const { return ValueText(value(column)); }
    // The date of a date column, "yyyy-MM-dd" (a stored time of day left off).
    QString day(const QString& column) const { return text(column).left(10); }
    Num::Decimal number(const QString& column) const { return Num::Decimal::of(value(column)); }
    int integer(const QString& column) const { return value(column).toInt(); }
    // Any non-zero value is true.
    bool flag(const QString& column) const { return value(column).toInt() != 0; }

private:
    int placeOf(const QString& column) const;

    const QSqlQuery& m_q;
    struct Place {
        QString name;
        int index;
    };
    // The names read so far with their places; a row reads its names in the order the last did,
    // so the search starts after the name read last.
    mutable std::vector<Place> m_places;
    mutable size_t m_next = 0;
};

// A row's values under their columns, in order: what a store writes, each value beside its column.
//   ColumnValues row{{Col::ClaimItem::no, no}, {Col::ClaimItem::name, name}};
//   StoreRows::insert(Col::ClaimItem::table, row.columns, row.values, &err);
struct ColumnValues {
    QStringList columns;
    QVariantList values;
    ColumnValues() = default;
    ColumnValues(std::initializer_list<std::pair<QString, QVariant>> pairs) {
        for (const auto& [c, v] : pairs)
            add(c, v);
    }
    void add(const QString& column, const QVariant& value) {
        columns << column;
        values << value;
    }
};

// Every row of the statement as the record `read` makes of it; no rows on a failure (*ok false).
template <class Read>
auto Records(const QString& sql, const QVariantList& params, Read read, bool* ok = nullptr,
             QString* error = nullptr) -> QList<decltype(read(std::declval<const RowReader&>()))> {
    QList<decltype(read(std::declval<const RowReader&>()))> out;
    bool ran = false;
    QSqlQuery q = Sql::query(sql, params, &ran, error);
    if (ok) *ok = ran;
    const RowReader reader(q);
    while (ran && q.next())
        out << read(reader);
    return out;
}

// The first column of every row as ValueText shows it, NULLs skipped: the list a box offers.
// nullopt when the query fails, so that the box keeps the list it has.
std::optional<QStringList> ColumnTexts(const QString& sql, const QVariantList& params = {});

// The conditions of a search from the fields a user filled: each one only when its value is not
// blank, the value trimmed and bound, all joined by AND.
//   SqlConditions c;
//   c.equal(QStringLiteral("工地名称"), site);
//   c.atLeast(QStringLiteral("日期"), from);
//   Sql::query(QStringLiteral("SELECT * FROM 罚款表") + c.where(), c.params);
struct SqlConditions {
    QStringList terms;
    QVariantList params;
    void equal(const QString& column, const QString& value) { add(column + QStringLiteral(" = ?"), value); }
    void atLeast(const QString& expr, const QString& value) { add(expr + QStringLiteral(" >= ?"), value); }
    void atMost(const QString& expr, const QString& value) { add(expr + QStringLiteral(" <= ?"), value); }
    void add(const QString& term, const QString& value);
    // " WHERE …", or empty when nothing was filled.
    QString where() const;
};

// A look-up of one value by a key: the value when found; the message for a missing row
// (empty when the table has none) when not; ok false with the reason on a database error or
// a table not in the look-up's list.
struct Lookup {
    bool ok = false;
    bool found = false;
    QString value;
    QString missing;
    QString error;
};

// The 编号 of the named row: table "分包商", "项目表", "库房信息表", or one of the
// supplier-side tables "原材料供应商", "运输工具表", "材料价格表", "供应商帐目明细" (all
// looked up among the suppliers, the name trimmed). No row: the message
// "数据库中不存在信息，请核实！".
Lookup LookupBhByName(const QString& table, const QString& name);

// The name of the numbered row: table "分包商" (分包商名称), "合同变更表" (the claim item's
// 项目名称 in 项目表) or "库房信息表" (名称, matched by the number at the start of bh).
// No row: the table's message (none for 库房信息表).
Lookup LookupNameByBh(const QString& table, const QString& bh);

// Waits ms milliseconds while the windows keep painting. Only paint, timer and other
// non-input events run meanwhile: no click or key reaches a handler during the wait.
void WaitMs(int ms);
