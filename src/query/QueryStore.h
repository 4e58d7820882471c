#pragma once

#include "query/QueryItems.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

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

// The rows of a run without holding them: in short steps it finds the row id of every row in
// the statement's order (a key from where the last step ended, so each step is one statement,
// finished before it returns: no read stays open between two steps and a save is never refused),
// then sums the totals in the database over ranges of the table. The texts of a row are read with
// the rest of its page when asked for, and a bounded number of pages is kept.
//
//   Query::Results r;
//   if (r.open(item, st, 100)) while (r.step(20)) …   // r.count() grows, r.text(i, c) any time
//   r.totals();                                      // once done()
class Results {
public:
    static constexpr int kPageRows = 100;
    static constexpr int kPagesKept = 24;

    Results();
    ~Results();
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    // Finds the first `first` rows (once for each Results); false with error() when the statement cannot run
    // or a column of the item is missing.
    bool open(const Item& item, const Statement& statement, int first);
    // Works about `budgetMs` on what is left; false once everything is done (or failed).
    bool step(int budgetMs);
    bool done() const { return m_phase == Phase::Done; }
    // Every row has been found (the totals may still be summing).
    bool allFound() const { return m_phase == Phase::Totals || m_phase == Phase::Done; }
    // The rows found so far.
    int count() const { return int(m_rowids.size()); }
    // The cell texts as the item shows them (the running number where it has one).
    QString text(int row, int col);
    QStringList row(int row);
    // A row's place in the statement's order, whatever sort shows it now.
    int position(int row) const;
    // Reorders the rows by a column as the grid sorts (blanks, numbers, texts), ties in the
    // order shown before; one statement.
    bool sort(int col, bool ascending);
    // The item's totals, once done (nullopt with error() when a statement failed).
    const std::optional<Totals>& totals() const { return m_totals; }
    QString error() const { return m_error; }
    // Page statements run so far (for tests of the cache).
    int pagesRead() const { return m_pagesRead; }

private:
    enum class Phase { Nulls, Keys, Totals, Done };
    struct Sum {
        bool any = false, whole = true;
        qint64 i = 0;
        double d = 0;
        void add(const QVariant& v);
        QVariant value() const;
    };
    struct Page {
        std::vector<QStringList> rows;
        quint64 used = 0;
    };
    bool walk(int limit);
    bool sumRange(qint64 from, qint64 to);
    void finishTotals();
    const Page& page(int index);
    bool fail(const QString& why);
    QString where(const QString& extra) const;

    const Item* m_item = nullptr;
    Statement m_statement;
    Phase m_phase = Phase::Done;
    std::vector<qint64> m_rowids;
    std::vector<qint32> m_positions; // empty while the rows stand in the statement's order
    QVariant m_lastKey;
    qint64 m_lastRowid = 0;
    int m_chunk = 2000;
    qint64 m_sumFrom = 0, m_sumEnd = 0, m_sumSpan = 20000;
    std::vector<Sum> m_sums;
    std::map<QString, Sum> m_grouped;
    std::optional<Totals> m_totals;
    std::vector<int> m_fields; // record index per column (-1: running number), in page reads
    std::vector<std::pair<int, bool>> m_sortKeys; // column, ascending; the latest first
    std::map<int, Page> m_pages;
    quint64 m_useClock = 0;
    int m_pagesRead = 0;
    QString m_error;
};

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
