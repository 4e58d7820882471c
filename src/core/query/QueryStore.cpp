#include "core/query/QueryStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/db/SqliteStatement.h"
#include "core/db/TextOrder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Query {

namespace {

// The names the statements below give their row id and their grouped sums.
const QString kRowid = QStringLiteral("行号");
const QString kGroupKey = QStringLiteral("分组");
const QString kGroupSum = QStringLiteral("合计");

QString groupedSql(const QString& key, const QString& sum, const QString& table, const QString& where) {
    return QStringLiteral("select %1 AS %5, sum(%2) AS %6 from %3%4 group by %1")
        .arg(key, sum, table, where, kGroupKey, kGroupSum);
}

const QString kPaid = QStringLiteral("已付");
const QString kUnpaid = QStringLiteral("未付");

// A stored date shows without a time of day that is midnight.
QString dateText(const QString& stored) {
    if (stored.size() == 19 && stored.at(4) == QLatin1Char('-') &&
        stored.endsWith(QLatin1String(" 00:00:00")))
        return stored.left(10);
    return stored;
}

QString plain(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole numbers, most of what the tables hold, need no decimal rounding.
        if (d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return Num::text15(d);
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QString::number(v.toLongLong());
    default:
        return dateText(v.toString());
    }
}

// A column's value in a row, its stand-in's where it is Null.
QVariant valueAt(const QSqlQuery& q, int at, int ifNull) {
    const QVariant v = q.value(at);
    return v.isNull() && ifNull >= 0 ? q.value(ifNull) : v;
}

} // namespace

QString cellText(const QVariant& v, Render render) {
    switch (render) {
    case Render::Plain:
        return plain(v);
    case Render::Yuan:
        return plain(v) + QStringLiteral("元");
    case Render::Trimmed:
        return plain(v).trimmed();
    case Render::PaidWord:
        if (v.isNull()) return {};
        return v.toLongLong() != 0 ? kPaid : kUnpaid;
    }
    return plain(v);
}

Built buildStatement(const Item& item, const Values& values) {
    Built out;
    if (!item.runsQuery()) return out;
    QStringList parts;
    QVariantList binds;
    for (const Condition& c : item.conditions) {
        const QString& raw = values[c.field];
        const QString v = raw.trimmed();
        if (isDateField(c.field)) {
            // Blanks alone are a typed date too, and not a date.
            if (raw.isEmpty()) continue;
            const std::optional<QDate> d = DateUtil::parseDate(v);
            if (!d) {
                out.badDate = c.field;
                return out;
            }
            if (c.match == Match::Until) {
                // The whole last day, also for a stored date that keeps a time of day.
                parts << c.column + QStringLiteral(" < ?");
                binds << DateUtil::shortDate(d->addDays(1));
            } else {
                parts << c.column + QStringLiteral(" >= ?");
                binds << DateUtil::shortDate(*d);
            }
            continue;
        }
        if (v.isEmpty()) continue;
        switch (c.match) {
        case Match::Equals:
            parts << c.column + QStringLiteral(" = ?");
            binds << v;
            break;
        case Match::Contains:
            parts << c.column + QStringLiteral(" LIKE ? ESCAPE '\\'");
            binds << Sql::likeContains(v);
            break;
        case Match::PaidText:
            if (v != kPaid && v != kUnpaid) break;
            parts << c.column + QStringLiteral(" = ?");
            binds << v;
            break;
        case Match::PaidFlag:
            if (v != kPaid && v != kUnpaid) break;
            parts << c.column + QStringLiteral(" = ?");
            binds << (v == kPaid ? 1 : 0);
            break;
        case Match::SiteOfContract:
            parts << c.column + QStringLiteral(" IN (SELECT 编号 FROM 合同表 WHERE 工程名称 = ?)");
            binds << v;
            break;
        case Match::From:
        case Match::Until:
            break;
        }
    }
    Statement st;
    if (!parts.isEmpty()) st.where = QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    st.binds = binds;
    // rowid last: rows of the same date keep the order they were stored in.
    const QString order =
        item.orderBy.isEmpty() ? QStringLiteral("rowid") : item.orderBy + QStringLiteral(", rowid");
    st.sql = QStringLiteral("select * from ") + item.table + st.where + QStringLiteral(" order by ") + order;
    out.statement = st;
    return out;
}

// ---- Cursor ----------------------------------------------------------------------------------

Cursor::Cursor() = default;
Cursor::~Cursor() = default;

void Cursor::close() {
    m_query.reset();
    m_item = nullptr;
    m_fields.clear();
    m_ifNull.clear();
    m_pageFields.clear();
    m_atEnd = true;
    m_read = 0;
}

bool Cursor::open(const Item& item, const Statement& statement) {
    close();
    m_error.clear();
    auto q = std::make_unique<QSqlQuery>(Sql::cnn());
    q->setForwardOnly(true);
    if (!q->prepare(statement.sql)) {
        m_error = q->lastError().text();
        return false;
    }
    for (const QVariant& b : statement.binds)
        q->addBindValue(Sql::bindable(b));
    if (!q->exec()) {
        m_error = q->lastError().text();
        return false;
    }
    const QSqlRecord rec = q->record();
    for (const Column& c : item.columns) {
        const int at = c.field.isEmpty() ? -1 : rec.indexOf(c.field);
        if (!c.field.isEmpty() && at < 0) {
            m_error = QStringLiteral("%1 没有列 %2").arg(item.table, c.field);
            return false;
        }
        m_fields.push_back(at);
        m_ifNull.push_back(c.ifNull.isEmpty() ? -1 : rec.indexOf(c.ifNull));
    }
    for (const PageColumn& c : item.page)
        m_pageFields.push_back(rec.indexOf(c.field));
    m_item = &item;
    m_query = std::move(q);
    m_atEnd = false;
    return true;
}

bool Cursor::fetch(int n, QList<QStringList>* rows) {
    if (!m_query || m_atEnd) return false;
    const int before = m_read;
    const auto& cols = m_item->columns;
    for (int k = 0; k < n; ++k) {
        if (!m_query->next()) {
            if (m_query->lastError().isValid()) m_error = m_query->lastError().text();
            m_atEnd = true;
            m_query.reset();
            break;
        }
        ++m_read;
        QStringList row;
        row.reserve(qsizetype(cols.size()));
        for (qsizetype c = 0; c < cols.size(); ++c) {
            const int at = m_fields[size_t(c)];
            row << (at < 0 ? QString::number(m_read)
                           : cellText(valueAt(*m_query, at, m_ifNull[size_t(c)]), cols.at(c).render));
        }
        rows->append(std::move(row));
    }
    return m_read > before;
}

bool Cursor::fetchPage(int n, QList<QStringList>* rows) {
    if (!m_query || m_atEnd || m_item->page.isEmpty()) return false;
    const int before = m_read;
    for (int k = 0; k < n; ++k) {
        if (!m_query->next()) {
            m_atEnd = true;
            m_query.reset();
            break;
        }
        ++m_read;
        QStringList row;
        for (qsizetype c = 0; c < m_item->page.size(); ++c) {
            const int at = m_pageFields[size_t(c)];
            const QString unit = m_item->page.at(c).unit;
            row << (at < 0 ? unit : plain(m_query->value(at)) + unit);
        }
        rows->append(std::move(row));
    }
    return m_read > before;
}

// ---- totals ----------------------------------------------------------------------------------

namespace {

// A sum of amounts adds the rows as the grid shows them, each to the cent, and shows both places.
bool isMoneySum(const Item& item, const TotalSum& s) {
    return std::any_of(item.columns.cbegin(), item.columns.cend(),
                       [&s](const Column& c) { return c.field == s.column && c.kind == ValueKind::Money; });
}

QString sumExpression(const Item& item, const TotalSum& s) {
    return (isMoneySum(item, s) ? QStringLiteral("sum(round(%1, 2))") : QStringLiteral("sum(%1)"))
        .arg(s.column);
}

QString totalText(const QVariant& v, const Item& item, const TotalSum& s) {
    const auto plainText = [&v, &item, &s] {
        if (v.isNull()) return QString();
        return isMoneySum(item, s) ? Num::moneyText(Num::Decimal::of(v)) : Num::text15(v.toDouble());
    };
    switch (s.render) {
    case TotalRender::Plain:
        return plainText();
    case TotalRender::Yuan:
        return plainText() + QStringLiteral("元");
    case TotalRender::Persons:
        return (v.isNull() ? QString() : Num::text15(v.toDouble())) + QStringLiteral("人");
    case TotalRender::TwoDecimals:
        return v.isNull() ? QString() : Num::format(v.toDouble(), QStringLiteral("##.00"));
    }
    return {};
}

} // namespace

std::optional<Totals> totals(const Item& item, const Statement& statement, QString* error) {
    Totals out;
    if (!item.sums.isEmpty()) {
        QStringList exprs;
        for (const TotalSum& s : item.sums)
            exprs << sumExpression(item, s);
        bool ok = false;
        QSqlQuery q = Sql::query(QStringLiteral("select ") + exprs.join(QLatin1Char(',')) +
                                     QStringLiteral(" from ") + item.table + statement.where,
                                 statement.binds, &ok, error);
        if (!ok) return std::nullopt;
        if (q.next())
            for (qsizetype i = 0; i < item.sums.size(); ++i)
                out[size_t(item.sums.at(i).target)] = totalText(q.value(int(i)), item, item.sums.at(i));
    }
    if (!item.grouped.keyColumn.isEmpty()) {
        const GroupedTotal& g = item.grouped;
        bool ok = false;
        QSqlQuery q = Sql::query(groupedSql(g.keyColumn, g.sumColumn, item.table, statement.where),
                                 statement.binds, &ok, error);
        if (!ok) return std::nullopt;
        const RowReader r(q);
        while (q.next()) {
            const QString key = r.value(kGroupKey).toString();
            const QVariant sum = r.value(kGroupSum);
            for (const auto& [value, target] : g.targets)
                if (key == value) out[size_t(target)] = sum.isNull() ? QStringLiteral("0") : plain(sum);
        }
    }
    return out;
}

// ---- Results ---------------------------------------------------------------------------------

namespace {

QString cellTextByCode(const QVariant& v, int render) {
    return cellText(v, Render(render));
}

// How much the next step takes on, from how long the last one took: about `targetMs` a step.
qint64 nextSize(qint64 size, qint64 tookMs, int targetMs, qint64 least, qint64 most) {
    const qint64 scaled = tookMs <= 0 ? size * 4 : size * targetMs / tookMs;
    return std::clamp(std::min(scaled, size * 4), least, most);
}

// The collation a column compares with (BINARY when SQLite does not say).
QString collationOf(const QString& table, const QString& column) {
    const char* coll = nullptr;
    sqlite3* h = Sql::handle();
    if (!h ||
        sqlite3_table_column_metadata(h, "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                      nullptr, &coll, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !coll)
        return QStringLiteral("BINARY");
    return QString::fromUtf8(coll);
}

// A statement's part that restricts it further.
QString whereWith(const QString& where, const QString& extra) {
    return where.isEmpty() ? QStringLiteral(" where ") + extra : where + QStringLiteral(" and ") + extra;
}

// Statements over the row id ranges of a table, each sized to take about this long: the longest
// a save waits for the reader.
constexpr int kSliceMs = 15;
// The most distinct texts a header sort keeps keys of in memory (about 100 bytes each).
constexpr size_t kMostDistinct = 200000;

} // namespace

void Results::Sum::add(const QVariant& v) {
    if (v.isNull()) return;
    any = true;
    const int t = v.typeId();
    if (whole && (t == QMetaType::LongLong || t == QMetaType::Int)) {
        i += v.toLongLong();
        return;
    }
    if (whole) {
        d = Num::Decimal::of(double(i));
        whole = false;
    }
    d += Num::Decimal::of(v);
}

QVariant Results::Sum::value() const {
    if (!any) return {};
    return whole ? QVariant(i) : QVariant(d.toDouble());
}

// The reader's connection, kept from one run to the next while the database file is the same:
// a new connection reads the whole schema before its first statement.
class ReaderConnection {
public:
    ~ReaderConnection() { sqlite3_close(m_db); }

    // A read-only connection to the file, this one or a new one; null with *why.
    static sqlite3* take(const QString& path, QString* why) {
        struct stat now {};
        const QByteArray name = QFile::encodeName(path);
        const bool found = ::stat(name.constData(), &now) == 0;
        {
            const std::lock_guard<std::mutex> hold(s_lock);
            ReaderConnection& kept = s_kept;
            sqlite3* db = std::exchange(kept.m_db, nullptr);
            if (db && found && kept.m_path == path && kept.m_dev == now.st_dev && kept.m_ino == now.st_ino)
                return db;
            sqlite3_close(db);
        }
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            *why = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            return nullptr;
        }
        sqlite3_busy_handler(db, Sql::waitForLock, nullptr);
        // The keys of a sort in a temporary file beyond a cache of 8 MB: memory stays bounded
        // whatever the result's size.
        sqlite3_exec(db, "pragma cache_size = -8192", nullptr, nullptr, nullptr);
        if (!TextOrder::registerOn(db, cellTextByCode)) {
            *why = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            return nullptr;
        }
        return db;
    }

    static void giveBack(sqlite3* db, const QString& path) {
        struct stat now {};
        const bool found = ::stat(QFile::encodeName(path).constData(), &now) == 0;
        const std::lock_guard<std::mutex> hold(s_lock);
        sqlite3_close(std::exchange(s_kept.m_db, found ? db : nullptr));
        if (!found) sqlite3_close(db);
        s_kept.m_path = path;
        s_kept.m_dev = now.st_dev;
        s_kept.m_ino = now.st_ino;
    }

private:
    sqlite3* m_db = nullptr;
    QString m_path;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    static std::mutex s_lock;
    static ReaderConnection s_kept;
};

std::mutex ReaderConnection::s_lock;
ReaderConnection ReaderConnection::s_kept;

namespace {

// The place of each row of a run in the statement's order, by row id: an array over the row
// ids' span while they lie close together (a run's rows mostly do), else a sorted list.
class PlaceOf {
public:
    // places[i] is rowids[i]'s place; none: i.
    PlaceOf(const std::vector<qint64>& rowids, const std::vector<qint32>& places) {
        if (rowids.empty()) return;
        const auto [lo, hi] = std::minmax_element(rowids.begin(), rowids.end());
        m_low = *lo;
        const auto placeAt = [&](size_t i) { return places.empty() ? qint32(i) : places[i]; };
        if (quint64(*hi - *lo) <= quint64(rowids.size()) * 4 + 1024) {
            m_dense.assign(size_t(*hi - *lo + 1), -1);
            for (size_t i = 0; i < rowids.size(); ++i)
                m_dense[size_t(rowids[i] - m_low)] = placeAt(i);
            return;
        }
        m_sparse.reserve(rowids.size());
        for (size_t i = 0; i < rowids.size(); ++i)
            m_sparse.emplace_back(rowids[i], placeAt(i));
        std::sort(m_sparse.begin(), m_sparse.end());
    }
    // -1 for a row that is not one of the run's.
    qint32 operator()(qint64 rowid) const {
        if (!m_dense.empty())
            return rowid < m_low || rowid - m_low >= qint64(m_dense.size()) ? -1
                                                                            : m_dense[size_t(rowid - m_low)];
        const auto it = std::lower_bound(m_sparse.begin(), m_sparse.end(), std::make_pair(rowid, qint32(-1)));
        return it != m_sparse.end() && it->first == rowid ? it->second : -1;
    }

private:
    qint64 m_low = 0;
    std::vector<qint32> m_dense;
    std::vector<std::pair<qint64, qint32>> m_sparse;
};

// Called on the reader's thread as its whole read of the totals begins (tests).
std::function<void()> s_beforeWholeRead;

// While it lives, a statement on the reader's connection stops (SQLITE_INTERRUPT) as soon as Cnn
// waits for a lock, so that a save of the program's never waits for a long read, or when the
// reader is stopped.
class GiveWay {
public:
    GiveWay(sqlite3* db, const std::atomic<bool>& cancel)
        : m_db(db), m_cancel(cancel), m_waits(Sql::lockWaits()) {
        sqlite3_progress_handler(db, kGiveWaySteps, &GiveWay::check, this);
    }
    ~GiveWay() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    GiveWay(const GiveWay&) = delete;
    GiveWay& operator=(const GiveWay&) = delete;
    // The statement stopped for a save.
    bool gaveWay() const { return m_gaveWay; }

private:
    // Steps of the statement between two looks: some tens of microseconds.
    static constexpr int kGiveWaySteps = 1000;

    static int check(void* self) {
        auto* w = static_cast<GiveWay*>(self);
        if (w->m_cancel) return 1;
        if (Sql::lockWaits() == w->m_waits) return 0;
        w->m_gaveWay = true;
        return 1;
    }

    sqlite3* m_db;
    const std::atomic<bool>& m_cancel;
    const unsigned m_waits;
    bool m_gaveWay = false;
};

} // namespace

// The work of one run or sort on a thread of its own. Everything it is given is set before the
// thread starts; what it finds is handed over under `lock`.
struct Results::Reader {
    QString path;
    QString table, where;
    QVariantList binds;
    QStringList sums;           // "sum(数量)", …
    QString groupKey, groupSum; // the grouped total, when the item has one
    bool totals = false;
    // Told false while the reader sums, when the first page turned out to hold every row.
    std::atomic<bool> order{false};
    QString key;       // what the rows are ordered by (empty: the row id)
    QString collation; // of the key
    bool descending = false;
    bool sort = false;               // a header sort (else the run's order)
    QString shown;                   // a header sort's column as the grid shows it
    int render = 0;                  // how the grid shows it (a Render)
    bool plainNumbers = false;       // a stored number is its own key
    bool byBase = false;             // ordered by the place in the statement's order
    std::vector<qint64> shownRowids; // the rows of the run as shown now, with their places
    std::vector<qint32> shownBase;

    std::function<void()> progressed; // after each hand-over, outside the lock
    std::atomic<bool> cancel{false};
    std::mutex lock;
    sqlite3* handle = nullptr;
    bool totalsDone = false, orderDone = false, firstDone = false, finished = false;
    bool gaveWay = false; // the totals' whole read stopped for a save and taken again in ranges
    std::vector<Sum> sumsFound;
    std::map<QString, Sum> groupedFound;
    std::vector<qint64> rowids;
    std::vector<qint32> positions;
    std::vector<qint64> firstIds; // a sort's first page, then the other rows as shown before
    std::vector<qint32> firstPlaces;
    QString error;
    std::thread thread;

    ~Reader() { stop(); }

    void stop() {
        cancel = true;
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (handle) sqlite3_interrupt(handle);
        }
        if (thread.joinable()) thread.join();
    }

    void run() {
        QString why;
        sqlite3* db = ReaderConnection::take(path, &why);
        if (db) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                handle = db;
            }
            work(db, &why);
            {
                const std::lock_guard<std::mutex> hold(lock);
                handle = nullptr;
            }
            // A connection still in a read (its end failed) would hold every save off: not kept.
            if (sqlite3_get_autocommit(db))
                ReaderConnection::giveBack(db, path);
            else
                sqlite3_close(db);
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (!cancel) error = why;
            finished = true;
        }
        tell();
    }

    void tell() {
        if (progressed) progressed();
    }

    bool exec(sqlite3* db, const QString& sql, const QVariantList& values, QString* why) {
        SqliteStatement q(db, sql, values);
        if (q.run()) return true;
        *why = q.error();
        return false;
    }

    void work(sqlite3* db, QString* why) {
        if (sort) {
            sortAll(db, why);
            return;
        }
        // The rows' span and the plain totals over the whole result in one read, so that both
        // see the same rows.
        const bool whole = totals && !sums.isEmpty();
        if (whole && !exec(db, QStringLiteral("begin"), {}, why)) return;
        // Each in a statement of its own: one statement with both reads the whole table.
        SqliteStatement q(
            db, QStringLiteral("select (select min(rowid) from %1), (select max(rowid) from %1)").arg(table),
            {});
        if (!q.next()) {
            *why = q.error();
            endRead(db);
            return;
        }
        const qint64 first = q.integer(0) - 1, last = q.integer(1);
        q.next();
        if (totals && !sumAll(db, first, last, why)) return;
        if (order) orderAll(db, first, last, why);
    }

    // Ends the read begun for the span and the totals, if it is still open.
    static void endRead(sqlite3* db) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    }

    // Runs `work` with the statement's values and a range of row ids, (from, to], for each range
    // from `from` to `last`, each range sized to take about kSliceMs; false once work fails or
    // the reader is stopped.
    template <typename Work> bool eachRange(qint64 from, qint64 last, Work work) {
        qint64 span = 20000;
        while (from < last) {
            if (cancel) return false;
            QElapsedTimer took;
            took.start();
            const qint64 to = std::min(from + span, last);
            QVariantList values = binds;
            values << from << to;
            if (!work(values)) return false;
            from = to;
            span = nextSize(span, took.elapsed(), kSliceMs, 1000, 10000000);
        }
        return !cancel;
    }

    // The totals. The plain sums first over the whole result, in the read the span was taken in,
    // as the statement alone would take them; should a save of the program's wait for that read,
    // it gives way at once and the sums are taken again in short statements over ranges of row
    // ids, each of which lets a save in after it. A grouped total is always taken in ranges: its
    // GROUP BY sorts in one step, which nothing could stop.
    bool sumAll(sqlite3* db, qint64 from, qint64 last, QString* why) {
        std::vector<Sum> found(size_t(sums.size()));
        std::map<QString, Sum> grouped;
        const QString range = whereWith(where, QStringLiteral("rowid > ? and rowid <= ?"));
        const auto sumSql = [&](const QString& rows) {
            return QStringLiteral("select ") + sums.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                   table + rows;
        };
        const auto addSums = [&](const QString& sql, const QVariantList& values) {
            SqliteStatement q(db, sql, values);
            if (q.next())
                for (size_t i = 0; i < found.size(); ++i)
                    found[i].add(q.value(int(i)));
            if (q.failed()) return (*why = q.error()), false;
            return true;
        };
        bool yielded = false;
        if (!sums.isEmpty()) {
            bool whole = false;
            {
                const GiveWay watch(db, cancel);
                if (s_beforeWholeRead) s_beforeWholeRead();
                whole = addSums(sumSql(where), binds);
                yielded = !whole && watch.gaveWay();
            }
            endRead(db);
            if (!whole && !yielded) return false;
            if (yielded) {
                why->clear();
                found.assign(found.size(), Sum{});
                const QString sql = sumSql(range);
                if (!eachRange(from, last, [&](const QVariantList& values) { return addSums(sql, values); }))
                    return false;
            }
        }
        if (!groupKey.isEmpty()) {
            const QString sql = groupedSql(groupKey, groupSum, table, range);
            if (!eachRange(from, last, [&](const QVariantList& values) {
                    SqliteStatement q(db, sql, values);
                    while (q.next()) {
                        Sum& sum = grouped[q.value(kGroupKey).toString()];
                        sum.any = true; // a key with only Null amounts still shows its 0
                        sum.add(q.value(kGroupSum));
                    }
                    if (q.failed()) return (*why = q.error()), false;
                    return true;
                }))
                return false;
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            sumsFound = std::move(found);
            groupedFound = std::move(grouped);
            totalsDone = true;
            gaveWay = yielded;
        }
        tell();
        return true;
    }

    // The run's order: the keys gathered in short statements over ranges of row ids, then one
    // ORDER BY over them, so no read of the table stays open.
    bool orderAll(sqlite3* db, qint64 from, qint64 last, QString* why) {
        if (!exec(db, QStringLiteral("create temp table if not exists query_keys (r integer primary key, k)"),
                  {}, why) ||
            !exec(db, QStringLiteral("delete from query_keys"), {}, why))
            return false;
        const QString gather =
            QStringLiteral("insert into temp.query_keys (r, k) select rowid, %1 from main.%2%3")
                .arg(key.isEmpty() ? QStringLiteral("null") : key, table,
                     whereWith(where, QStringLiteral("rowid > ? and rowid <= ?")));
        if (!eachRange(from, last, [&](const QVariantList& values) { return exec(db, gather, values, why); }))
            return false;
        const QString sql = QStringLiteral("select r from query_keys order by ") +
                            (key.isEmpty() ? QString() : QStringLiteral("k collate %1, ").arg(collation)) +
                            QStringLiteral("r");
        std::vector<qint64> ids;
        {
            SqliteStatement q(db, sql, {});
            while (q.next())
                ids.push_back(q.integer(0));
            if (q.failed()) return (*why = q.error()), false;
        }
        exec(db, QStringLiteral("delete from query_keys"), {}, why);
        why->clear();
        {
            const std::lock_guard<std::mutex> hold(lock);
            rowids = std::move(ids);
            positions.clear();
            orderDone = true;
        }
        tell();
        return true;
    }

    // A header sort made here: the rows' values read in the statement's own order, the key of each
    // distinct value made once, and the rows ordered by key and row id in memory. SQLite's ORDER BY
    // would copy every row's key into its sorter's records (calling grid_key for each text) and
    // merge them; here a row costs a look-up of its value. Gives up (false) on more distinct texts
    // than kMostDistinct, whose keys would take more memory than the rows; nullopt on a failure.
    std::optional<bool> sortHere(sqlite3* db, std::vector<qint64>* ids, std::vector<qint32>* places,
                                 QString* why) {
        const PlaceOf placeOf(shownRowids, shownBase);
        SqliteStatement q(db, QStringLiteral("select rowid, %1 from %2%3").arg(shown, table, where), binds);
        sqlite3_stmt* s = q.raw();
        // The distinct values met that need a key made (texts, and numbers a render shows otherwise).
        std::vector<TextOrder::SortKey> keys;
        QHash<QByteArray, qint32> textKey;
        std::unordered_map<qint64, qint32> intKey, realKey;
        constexpr qint32 kNumber = -1, kTooMany = -2;
        qint32 nullKey = kTooMany;
        // The key of the row's value, made when the value is met first.
        const auto made = [&] {
            if (keys.size() >= kMostDistinct) return kTooMany;
            keys.push_back(TextOrder::sortKeyOf(cellTextByCode(q.value(1), render)));
            return qint32(keys.size() - 1);
        };
        const auto keyOf = [&](auto& memo, qint64 value) {
            if (const auto it = memo.find(value); it != memo.end()) return it->second;
            const qint32 k = made();
            if (k != kTooMany) memo.emplace(value, k);
            return k;
        };
        // Each row with its key: a number, or a distinct value's (its rank once they are ordered).
        struct Keyed {
            double value;
            qint64 id;
            qint32 place;
            qint32 key; // in keys, or kNumber; once ranked, the group
        };
        std::vector<Keyed> rows;
        rows.reserve(shownRowids.size());
        while (q.next()) {
            Keyed k{0, sqlite3_column_int64(s, 0), 0, kNumber};
            if ((k.place = placeOf(k.id)) < 0) continue;
            switch (sqlite3_column_type(s, 1)) {
            case SQLITE_NULL:
                if (nullKey == kTooMany) nullKey = made();
                k.key = nullKey;
                break;
            case SQLITE_INTEGER:
                if (plainNumbers)
                    k.value = double(sqlite3_column_int64(s, 1));
                else
                    k.key = keyOf(intKey, sqlite3_column_int64(s, 1));
                break;
            case SQLITE_FLOAT:
                if (plainNumbers)
                    k.value = sqlite3_column_double(s, 1);
                else
                    k.key = keyOf(realKey, qint64(std::bit_cast<quint64>(sqlite3_column_double(s, 1))));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                const int size = sqlite3_column_bytes(s, 1);
                if (const auto it = textKey.constFind(QByteArray::fromRawData(text, size));
                    it != textKey.cend()) {
                    k.key = *it;
                } else {
                    // Copied before the key is made: reading the value as a QString converts the
                    // column, which lets go of the text read here.
                    const QByteArray bytes(text, size);
                    if ((k.key = made()) != kTooMany) textKey.insert(bytes, k.key);
                }
            }
            }
            if (k.key == kTooMany) return false;
            rows.push_back(k);
        }
        if (q.failed()) {
            *why = q.error();
            return std::nullopt;
        }
        // SQLite's order of the keys: NULL (a blank's), numbers by value, blobs byte by byte. A row's
        // key becomes its group and, within it, its number or its blob's rank.
        std::vector<qint32> byKey(keys.size());
        for (size_t i = 0; i < byKey.size(); ++i)
            byKey[i] = qint32(i);
        std::sort(byKey.begin(), byKey.end(),
                  [&](qint32 a, qint32 b) { return TextOrder::less(keys[size_t(a)], keys[size_t(b)]); });
        std::vector<double> rank(keys.size());
        for (size_t i = 0, r = 0; i < byKey.size(); ++i) {
            if (i > 0 && TextOrder::less(keys[size_t(byKey[i - 1])], keys[size_t(byKey[i])])) ++r;
            rank[size_t(byKey[i])] = double(r);
        }
        for (Keyed& k : rows) {
            if (k.key < 0) continue;
            const TextOrder::SortKey& made = keys[size_t(k.key)];
            k.value = made.kind == 1 ? made.number : made.kind == 2 ? rank[size_t(k.key)] : 0;
            k.key = made.kind; // the group: 0 blank, 1 number, 2 text
        }
        // The key descending or ascending, ties by row id in both directions.
        const int sign = descending ? -1 : 1;
        std::sort(rows.begin(), rows.end(), [sign](const Keyed& a, const Keyed& b) {
            const int ga = a.key < 0 ? 1 : a.key, gb = b.key < 0 ? 1 : b.key;
            if (ga != gb) return sign * (ga - gb) < 0;
            if (a.value != b.value) return sign > 0 ? a.value < b.value : a.value > b.value;
            return a.id < b.id;
        });
        ids->resize(rows.size());
        places->resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            (*ids)[i] = rows[i].id;
            (*places)[i] = rows[i].place;
        }
        return true;
    }

    // A header sort: one statement orders the rows by the key and the row id alone, as fast as
    // SQLite sorts; the rows of the run keep their places in the statement's order (a row stored
    // since waits for the next run, one deleted since drops out).
    bool sortAll(sqlite3* db, QString* why) {
        std::vector<qint64> ids;
        std::vector<qint32> places;
        ids.reserve(shownRowids.size());
        places.reserve(shownRowids.size());
        const auto placeAt = [this](size_t i) { return shownBase.empty() ? qint32(i) : shownBase[i]; };
        // The first page of the new order goes ahead of the rest, which follows in the order shown
        // until the whole order is read.
        const auto taken = [&] {
            if (ids.size() != size_t(kPageRows)) return;
            const std::unordered_set<qint64> lead(ids.begin(), ids.end());
            std::vector<qint64> aheadIds = ids;
            std::vector<qint32> aheadPlaces = places;
            aheadIds.reserve(shownRowids.size());
            aheadPlaces.reserve(shownRowids.size());
            for (size_t i = 0; i < shownRowids.size(); ++i)
                if (!lead.count(shownRowids[i])) {
                    aheadIds.push_back(shownRowids[i]);
                    aheadPlaces.push_back(placeAt(i));
                }
            {
                const std::lock_guard<std::mutex> hold(lock);
                firstIds = std::move(aheadIds);
                firstPlaces = std::move(aheadPlaces);
                firstDone = true;
            }
            tell();
        };
        if (byBase) {
            std::vector<std::pair<qint32, qint64>> byPlace(shownRowids.size());
            for (size_t i = 0; i < shownRowids.size(); ++i)
                byPlace[i] = {placeAt(i), shownRowids[i]};
            std::sort(byPlace.begin(), byPlace.end());
            if (descending) std::reverse(byPlace.begin(), byPlace.end());
            for (const auto& [place, id] : byPlace) {
                ids.push_back(id);
                places.push_back(place);
            }
        } else if (const std::optional<bool> sorted = sortHere(db, &ids, &places, why); !sorted) {
            return false;
        } else if (!*sorted) {
            ids.clear();
            places.clear();
            const PlaceOf placeOf(shownRowids, shownBase);
            SqliteStatement q(db,
                              QStringLiteral("select rowid from %1%2 order by %3%4, rowid")
                                  .arg(table, where, key, descending ? QStringLiteral(" desc") : QString()),
                              binds);
            while (q.next()) {
                const qint64 id = q.integer(0);
                const qint32 place = placeOf(id);
                if (place < 0) continue;
                ids.push_back(id);
                places.push_back(place);
                taken();
            }
            if (q.failed()) return (*why = q.error()), false;
        }
        why->clear();
        {
            const std::lock_guard<std::mutex> hold(lock);
            rowids = std::move(ids);
            positions = std::move(places);
            orderDone = true;
        }
        tell();
        return true;
    }
};

Results::Results() = default;
Results::~Results() = default;

bool Results::fail(const QString& why) {
    m_error = why;
    stopReader();
    m_totals.reset();
    return false;
}

void Results::setBeforeWholeRead(std::function<void()> call) {
    s_beforeWholeRead = std::move(call);
}

bool Results::open(const Item& item, const Statement& statement, int first) {
    m_item = &item;
    m_statement = statement;
    QSqlQuery probe(Sql::cnn());
    if (!probe.exec(QStringLiteral("select rowid, * from ") + item.table + QStringLiteral(" where 0")))
        return fail(probe.lastError().text());
    const QSqlRecord rec = probe.record();
    probe.finish();
    for (const Column& c : item.columns) {
        // Column 0 is the row id; a column of the same name holds the same value.
        const int at = c.field.isEmpty() ? -1 : rec.indexOf(c.field);
        if (!c.field.isEmpty() && at < 0)
            return fail(QStringLiteral("%1 没有列 %2").arg(item.table, c.field));
        m_fields.push_back(at);
        m_ifNull.push_back(c.ifNull.isEmpty() ? -1 : rec.indexOf(c.ifNull));
    }
    if (!item.orderBy.isEmpty()) m_orderCollation = collationOf(item.table, item.orderBy);
    // The reader sums and orders on a thread of its own while the first rows are read and shown.
    startReader(true, true);
    // One statement the order column's index answers without reading further.
    const QString order =
        item.orderBy.isEmpty() ? QStringLiteral("rowid") : item.orderBy + QStringLiteral(", rowid");
    QVariantList binds = statement.binds;
    binds << first;
    bool ok = false;
    QString why;
    QSqlQuery q =
        Sql::query(QStringLiteral("select rowid AS ") + kRowid + QStringLiteral(" from ") + item.table +
                       statement.where + QStringLiteral(" order by ") + order + QStringLiteral(" limit ?"),
                   binds, &ok, &why);
    if (!ok) return fail(why);
    const RowReader r(q);
    while (q.next())
        m_rowids.push_back(r.value(kRowid).toLongLong());
    if (q.lastError().isValid()) return fail(q.lastError().text());
    q.finish();
    m_orderKnown = count() < first;
    if (m_rowids.empty()) {
        // Nothing to show and nothing to sum.
        stopReader();
        m_totalsKnown = true;
        finishTotals({}, {});
        return true;
    }
    // Every row on the first page: their order is known.
    if (m_orderKnown) m_reader->order = false;
    return true;
}

void Results::stopReader() {
    m_reader.reset();
    m_reading = false;
}

void Results::startReader(bool totals, bool order, int sortCol, bool ascending) {
    m_reader.reset();
    auto r = std::make_unique<Reader>();
    r->path = Sql::cnn().databaseName();
    r->table = m_item->table;
    r->where = m_statement.where;
    r->binds = m_statement.binds;
    r->totals = totals;
    for (const TotalSum& s : m_item->sums)
        r->sums << sumExpression(*m_item, s);
    r->groupKey = m_item->grouped.keyColumn;
    r->groupSum = m_item->grouped.sumColumn;
    r->order = order;
    if (sortCol < 0) {
        r->key = m_item->orderBy;
        r->collation = m_orderCollation;
    } else {
        const Column& column = m_item->columns.at(sortCol);
        r->sort = true;
        r->descending = !ascending;
        r->shownRowids = m_rowids;
        r->shownBase = m_positions;
        r->byBase = column.field.isEmpty();
        // A stored number shows as itself: it needs no key made to sort by.
        const QString shown = column.ifNull.isEmpty()
                                  ? column.field
                                  : QStringLiteral("coalesce(%1, %2)").arg(column.field, column.ifNull);
        const QString made = QStringLiteral("grid_key(%1, %2)").arg(shown).arg(int(column.render));
        const bool plain = column.render == Render::Plain || column.render == Render::Trimmed;
        r->shown = shown;
        r->render = int(column.render);
        r->plainNumbers = plain;
        if (!r->byBase)
            r->key = plain ? QStringLiteral("case when typeof(%1) in ('integer', 'real') then %1 else %2 end")
                                 .arg(shown, made)
                           : made;
    }
    if (m_onProgress) {
        if (!m_news) m_news = std::make_unique<QObject>();
        r->progressed = [news = m_news.get(), this] {
            QMetaObject::invokeMethod(
                news,
                [this] {
                    if (m_onProgress) m_onProgress();
                },
                Qt::QueuedConnection);
        };
    }
    m_reading = true;
    Reader* raw = r.get();
    r->thread = std::thread([raw] { raw->run(); });
    m_reader = std::move(r);
}

bool Results::step() {
    if (!m_reader) return m_reading;
    bool finished = false;
    QString error;
    std::vector<Sum> sums;
    std::map<QString, Sum> grouped;
    bool totalsNow = false;
    std::vector<qint64> firstIds;
    std::vector<qint32> firstPlaces;
    {
        const std::lock_guard<std::mutex> hold(m_reader->lock);
        if (m_reader->totalsDone && !m_totalsKnown) {
            sums.swap(m_reader->sumsFound);
            grouped.swap(m_reader->groupedFound);
            m_totalsGaveWay += std::exchange(m_reader->gaveWay, false) ? 1 : 0;
            totalsNow = true;
        }
        if (m_reader->orderDone) {
            m_rowids.swap(m_reader->rowids);
            m_positions.swap(m_reader->positions);
            m_reader->orderDone = false;
            m_reader->firstDone = false;
            m_orderKnown = true;
            ++m_orderChanges;
            m_pages.clear();
        } else if (m_reader->firstDone) {
            m_reader->firstDone = false;
            firstIds.swap(m_reader->firstIds);
            firstPlaces.swap(m_reader->firstPlaces);
        }
        finished = m_reader->finished;
        error = m_reader->error;
    }
    if (totalsNow) {
        m_totalsKnown = true;
        finishTotals(sums, grouped);
    }
    if (!firstIds.empty()) {
        m_rowids = std::move(firstIds);
        m_positions = std::move(firstPlaces);
        ++m_orderChanges;
        m_pages.clear();
    }
    if (!finished) return true;
    stopReader();
    if (!error.isEmpty()) fail(error);
    return false;
}

void Results::wait() {
    while (step())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void Results::finishTotals(const std::vector<Sum>& sums, const std::map<QString, Sum>& grouped) {
    Totals out;
    for (qsizetype i = 0; i < m_item->sums.size(); ++i)
        out[size_t(m_item->sums.at(i).target)] = totalText(
            size_t(i) < sums.size() ? sums[size_t(i)].value() : QVariant(), *m_item, m_item->sums.at(i));
    for (const auto& [key, sum] : grouped)
        for (const auto& [value, target] : m_item->grouped.targets)
            if (key == value) out[size_t(target)] = plain(sum.value());
    m_totals = out;
}

int Results::position(int row) const {
    return m_positions.empty() ? row : m_positions[size_t(row)];
}

const Results::Page& Results::page(int index) {
    const int start = index * kPageRows;
    const int want = std::clamp(count() - start, 0, kPageRows);
    auto it = m_pages.find(index);
    if (it != m_pages.end() && int(it->second.rows.size()) == want) {
        it->second.used = ++m_useClock;
        return it->second;
    }
    Page p;
    p.used = ++m_useClock;
    std::map<qint64, QStringList> byRowid;
    if (want > 0) {
        QStringList marks;
        QVariantList ids;
        for (int i = 0; i < want; ++i) {
            marks << QStringLiteral("?");
            ids << m_rowids[size_t(start + i)];
        }
        ++m_pagesRead;
        bool ok = false;
        QSqlQuery q = Sql::query(QStringLiteral("select rowid AS ") + kRowid + QStringLiteral(", * from ") +
                                     m_item->table + QStringLiteral(" where rowid in (") +
                                     marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                 ids, &ok);
        const auto& cols = m_item->columns;
        const RowReader r(q);
        while (ok && q.next()) {
            QStringList texts;
            texts.reserve(cols.size());
            for (qsizetype c = 0; c < cols.size(); ++c) {
                const int at = m_fields[size_t(c)];
                texts << (at < 0 ? QString()
                                 : cellText(valueAt(q, at, m_ifNull[size_t(c)]), cols.at(c).render));
            }
            byRowid[r.value(kRowid).toLongLong()] = texts;
        }
    }
    const qsizetype width = m_item->columns.size();
    for (int i = 0; i < want; ++i) {
        // A row deleted since the run shows empty cells in its place.
        QStringList texts = byRowid.count(m_rowids[size_t(start + i)]) ? byRowid[m_rowids[size_t(start + i)]]
                                                                       : QStringList(width, QString());
        for (qsizetype c = 0; c < width; ++c)
            if (m_fields[size_t(c)] < 0) texts[c] = QString::number(position(start + i) + 1);
        p.rows.push_back(std::move(texts));
    }
    if (m_pages.size() >= size_t(kPagesKept)) {
        auto oldest = std::min_element(m_pages.begin(), m_pages.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        });
        m_pages.erase(oldest);
    }
    return m_pages[index] = std::move(p);
}

QString Results::text(int row, int col) {
    if (!m_item || row < 0 || row >= count() || col < 0 || col >= m_item->columns.size()) return {};
    return page(row / kPageRows).rows[size_t(row % kPageRows)].at(col);
}

QStringList Results::row(int row) {
    if (!m_item || row < 0 || row >= count()) return {};
    return page(row / kPageRows).rows[size_t(row % kPageRows)];
}

bool Results::sort(int col, bool ascending) {
    if (!m_item || m_reading || !m_orderKnown || col < 0 || col >= m_item->columns.size()) return false;
    startReader(false, true, col, ascending);
    return true;
}

// ---- lists -----------------------------------------------------------------------------------

QStringList listOf(const QString& sql, const QVariantList& params, bool* anyRow) {
    QStringList out;
    bool ok = false;
    bool rows = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    if (ok) {
        while (q.next()) {
            rows = true;
            if (const QVariant v = Sql::firstColumn(q); !v.isNull()) out << plain(v);
        }
    }
    if (anyRow) *anyRow = rows;
    return out;
}

QStringList siteNames() {
    return listOf(QStringLiteral("select 工地名称 from 工地名称 "));
}

namespace {

// The number of the last site row of that name (0 when there is none), as the lists take it.
qint64 siteNumber(const QString& site) {
    qint64 no = 0;
    QSqlQuery q = Sql::query(QStringLiteral("select 工地编号 from 工地名称 where 工地名称 = ?"), {site});
    while (q.next())
        no = RowReader(q).value(Col::Site::no).toLongLong();
    return no;
}

} // namespace

QStringList departmentsOf(const QString& site) {
    const qint64 no = siteNumber(site);
    return listOf(QStringLiteral("select 承包商名称 from 承包商 where 工地编号 = ?"), {no}) +
           listOf(QStringLiteral("select 名称 from 工种"));
}

QStringList pickupPersonsOf(const QString& site, const QString& department) {
    const qint64 siteNo = siteNumber(site);
    qint64 unitNo = 0;
    QSqlQuery q =
        Sql::query(QStringLiteral("select 承包商编号 from 承包商 where 工地编号 = ? and 承包商名称 = ?"),
                   {siteNo, department});
    while (q.next())
        unitNo = RowReader(q).value(QStringLiteral("承包商编号")).toLongLong();
    return listOf(QStringLiteral("select 提货人姓名 from 提货人 where 工地编号 = ? and 承包商编号 = ?"),
                  {siteNo, unitNo}) +
           listOf(QStringLiteral("select 姓名 from 员工表 where 工种 = ?"), {department});
}

QStringList specificationsOf(const QString& product) {
    return listOf(QStringLiteral("select 规格 from 材料规格表 where 品名 = ?"), {product});
}

QStringList stagesOf(const QString& site) {
    return listOf(QStringLiteral("select 进度标志 from 工程进度表 where 工地编号 in (select 工地编号 from "
                                 "工地名称 where 工地名称 = ?) order by 进度标志"),
                  {site});
}

} // namespace Query
