#pragma once

#include "query/QueryItems.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>

// Runs the query items over Cnn: the condition lists, the statement a set of filled conditions
// makes, its rows as grid texts, and the totals over exactly the same rows. Reads only.
//
//   Query::Values v;
//   v[Query::Field::Combo1_0] = QStringLiteral("张");
//   auto st = Query::buildStatement(*Query::item(4), v);      // nullopt-free: st.badDate tells
//   Query::Cursor rows;
//   if (rows.open(*Query::item(4), *st.statement)) while (rows.fetch(500, &page)) …
//   auto totals = Query::totals(*Query::item(4), *st.statement);
namespace Query {

// The texts of the condition fields as the user left them (untrimmed).
class Values {
public:
    QString& operator[](Field f) { return m_texts[size_t(f)]; }
    const QString& operator[](Field f) const { return m_texts[size_t(f)]; }

private:
    std::array<QString, kFieldCount> m_texts;
};

// The statement of a run: every value a parameter, the WHERE part kept apart for the totals.
struct Statement {
    QString sql;        // select * from T [where …] [order by …]
    QString where;      // " where …" or empty
    QVariantList binds; // for `where`, in order
};

struct Built {
    std::optional<Statement> statement; // none for an item without a table
    std::optional<Field> badDate;       // a date field whose text is not a date (nothing built)
};

Built buildStatement(const Item& item, const Values& values);

// The cell text of a record value (see Render).
QString cellText(const QVariant& v, Render render = Render::Plain);

// Reads the rows of a statement in pages: the first page at once, the next when asked.
class Cursor {
public:
    Cursor();
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // False with error() when the statement cannot run or a column of the item is missing.
    bool open(const Item& item, const Statement& statement);
    // Appends up to n rows as cell texts (the running number first where the item has one);
    // false when no row was left.
    bool fetch(int n, QList<QStringList>* rows);
    // The short layout of the page fill, without running numbers.
    bool fetchPage(int n, QList<QStringList>* rows);
    bool atEnd() const { return m_atEnd; }
    int rowsRead() const { return m_read; }
    void close();
    QString error() const { return m_error; }

private:
    std::unique_ptr<QSqlQuery> m_query;
    const Item* m_item = nullptr;
    std::vector<int> m_fields;     // record index per column, -1 for the running number
    std::vector<int> m_pageFields; // record index per page column
    bool m_atEnd = true;
    int m_read = 0;
    QString m_error;
};

// The item's totals over the statement's conditions, field by field (fields the item does not
// total stay absent); nullopt with *error when a statement fails.
using Totals = std::array<std::optional<QString>, kTotalCount>;
std::optional<Totals> totals(const Item& item, const Statement& statement, QString* error = nullptr);

// A condition list: the non-Null first column of every row, duplicates kept; *anyRow tells
// whether the statement gave a row (false too when it failed).
QStringList listOf(const QString& sql, const QVariantList& params = {}, bool* anyRow = nullptr);

// The dependent lists of the issue and return frame and of 规格.
QStringList siteNames();
// The site's units, then every trade.
QStringList departmentsOf(const QString& site);
// The pick-up persons of the site's unit, then the staff of the trade of that name.
QStringList pickupPersonsOf(const QString& site, const QString& department);
QStringList specificationsOf(const QString& product);
QStringList stagesOf(const QString& site);

} // namespace Query
