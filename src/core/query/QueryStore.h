#pragma once

#include "core/common/Numbers.h"
#include "core/query/QueryItems.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Runs the query items over Cnn: the condition lists, the statement a set of filled conditions
// makes, its rows as grid texts, and the totals over exactly the same rows. Reads only.
//
//   Query::Values v;
//   v[Query::Field::Name] = QStringLiteral("张");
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
    std::vector<int> m_ifNull;     // record index of each column's stand-in for Null, or -1
    std::vector<int> m_pageFields; // record index per page column
    bool m_atEnd = true;
    int m_read = 0;
    QString m_error;
};

// The item's totals over the statement's conditions, field by field (fields the item does not
// total stay absent); nullopt with *error when a statement fails.
using Totals = std::array<std::optional<QString>, kTotalCount>;
std::optional<Totals> totals(const Item& item, const Statement& statement, QString* error = nullptr);

// The rows of a run without holding them. open() reads the first rows in the statement's order
// at once; a reader thread on a connection of its own then sums the totals and finds the order
// of every row. The plain totals are one read over the whole result, which stops as soon as a
// save of the program waits for it (Sql::lockWaits; another program's save waits for the read),
// and are then taken again in short statements over ranges of row ids. A grouped total and the
// order are gathered in such short statements (each finished before the next starts: no read
// stays open between two of them and a save is never refused); the order is then an ORDER BY
// over a temporary table of their keys, so the window never waits for it. The texts of a row are
// read with the rest of its page when asked for, and a bounded number of pages is kept. A header
// sort is one statement on the reader, ordering the rows by the column's key and the row id alone
// (a save made meanwhile waits for its read, as for any reader of the file); its first page is
// taken as soon as it is read, the whole order when it is.
//
//   Query::Results r;
//   if (r.open(item, st, 100)) while (r.step()) …   // r.count() grows, r.text(i, c) any time
//   r.totals();                                   // once totalsReady()
class Results {
public:
    static constexpr int kPageRows = 100;
    static constexpr int kPagesKept = 24;

    Results();
    ~Results();
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    // Reads the first `first` rows (once for each Results); when there are rows, starts the
    // reader. False with error() when the statement cannot run or a column of the
    // item is missing.
    bool open(const Item& item, const Statement& statement, int first);
    // Takes what the reader has finished; false once everything is done (or failed).
    bool step();
    // Blocks until the reader is done (tests, benchmarks, the export).
    void wait();
    // Called from the event loop of the thread that made the Results each time the reader has
    // something for step() to take (the totals, an order, its end), so that a view takes it then
    // rather than at its next look.
    void setOnProgress(std::function<void()> onProgress) { m_onProgress = std::move(onProgress); }
    bool done() const { return !m_reading; }
    // Every row has been found (the totals may still be summing).
    bool allFound() const { return m_orderKnown; }
    bool totalsReady() const { return m_totalsKnown; }
    // The rows found so far.
    int count() const { return int(m_rowids.size()); }
    // The cell texts as the item shows them (the running number where it has one).
    QString text(int row, int col);
    QStringList row(int row);
    // A row's place in the statement's order, whatever sort shows it now.
    int position(int row) const;
    // Starts reordering the rows by a column as the grid sorts (blanks, numbers, texts), ties by
    // row id (the order they were stored in) in both directions; the rows keep their order until
    // step() takes the new one's first page, then the whole of it. False while the reader is busy
    // or for a column the item does not have.
    bool sort(int col, bool ascending);
    // The item's totals, once ready (nullopt with error() when a statement failed).
    const std::optional<Totals>& totals() const { return m_totals; }
    QString error() const { return m_error; }
    // Page statements run so far (for tests of the cache).
    int pagesRead() const { return m_pagesRead; }
    // Grows each time a new order of the rows is taken (the view reads them afresh).
    int orderChanges() const { return m_orderChanges; }
    // How often the totals' read over the whole result gave way to a save and the totals were
    // taken again in short reads (for tests).
    int totalsGaveWay() const { return m_totalsGaveWay; }
    // Tests: `call` runs on the reader's thread as the totals' whole read begins, every run
    // after this (none: an empty call). Set it while no reader runs.
    static void setBeforeWholeRead(std::function<void()> call);

private:
    // A column's total: whole while every value is, else an exact decimal.
    struct Sum {
        bool any = false, whole = true;
        qint64 i = 0;
        Num::Decimal d;
        void add(const QVariant& v);
        QVariant value() const;
    };
    struct Reader;
    struct Page {
        std::vector<QStringList> rows;
        quint64 used = 0;
    };
    void startReader(bool totals, bool order, int sortCol = -1, bool ascending = true);
    void stopReader();
    void finishTotals(const std::vector<Sum>& sums, const std::map<QString, Sum>& grouped);
    const Page& page(int index);
    bool fail(const QString& why);

    const Item* m_item = nullptr;
    Statement m_statement;
    QString m_orderCollation; // of the statement's order column, for the reader's ORDER BY
    bool m_reading = false, m_orderKnown = false, m_totalsKnown = false;
    std::vector<qint64> m_rowids;
    std::vector<qint32> m_positions; // empty while the rows stand in the statement's order
    std::optional<Totals> m_totals;
    std::vector<int> m_fields; // record index per column (-1: running number), in page reads
    std::vector<int> m_ifNull; // record index of each column's stand-in for Null, or -1
    std::map<int, Page> m_pages;
    quint64 m_useClock = 0;
    int m_pagesRead = 0;
    int m_orderChanges = 0;
    int m_totalsGaveWay = 0;
    QString m_error;
    std::function<void()> m_onProgress;
    // Where the reader's news arrive (on this thread); let go after the reader, its news with it.
    std::unique_ptr<QObject> m_news;
    std::unique_ptr<Reader> m_reader;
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
