/*
 * Turns a query described as data (table, columns, conditions, order, sums) into SQL and hands its
 * rows over as display text. buildStatement makes the where clause and its bound values. Cursor
 * then reads the rows once, front to back, while Results collects row ids in short steps, adds up
 * the totals by row id range and reads whole rows a page at a time when a cell is asked for. Both
 * keep a pointer to the Item, which has to outlive them. Table and column names enter the SQL as
 * text, whereas typed values are bound.
 */
#include "query/QueryStore.h"

#include "common/DateUtil.h"
#include "common/Numbers.h"
#include "db/Sql.h"
#include "db/TextOrder.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace Query {

namespace {

// These words serve both as the text shown for a flag and as the text a condition is compared
// with, so a changed word would also change which rows PaidText finds.
const QString kPaid = QStringLiteral("已付");
const QString kUnpaid = QStringLiteral("未付");

// A stored date shows without a time of day that is midnight.
QString dateText(const QString& stored) {
    // 2024-03-05 00:00:00 becomes 2024-03-05, while 2024-03-05 08:30:00 stays whole. The length
    // and dash tests keep other texts that end the same way from being cut.
    if (stored.size() == 19 && stored.at(4) == QLatin1Char('-') &&
        stored.endsWith(QLatin1String(" 00:00:00")))
        return stored.left(10);
    return stored;
}

// The common text form of a stored value: Null gives an empty string, numbers go by their type and
// the rest is shown as text, a midnight time removed.
QString plain(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // 1500.0 shows as 1500. The limit of 1e15 also keeps the cast to qint64 within range and
        // sends infinities on to text15.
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

} // namespace

QString cellText(const QVariant& v, Render render) {
    switch (render) {
    case Render::Plain:
        return plain(v);
    case Render::Yuan:
        // The unit is added to a Null as well, which then shows as 元 alone.
        return plain(v) + QStringLiteral("元");
    case Render::Trimmed:
        return plain(v).trimmed();
    case Render::PaidWord:
        // A Null flag shows nothing, so that unknown is not presented as unpaid. Among stored
        // values, 0 reads 未付 and other whole numbers read 已付.
        if (v.isNull()) return {};
        return v.toLongLong() != 0 ? kPaid : kUnpaid;
    }
    // Reached by a value outside the enum, which can happen because cellTextByCode casts a plain
    // int.
    return plain(v);
}

// The result carries a statement when the item runs a query and its typed dates can be read;
// otherwise it comes back without one, and badDate names the first date field that failed.
// Placeholders are matched by position, so a condition has to append to parts and binds together.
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
            // Until 31 March is asked as earlier than 1 April, so a row stored on 31 March at
            // 15:00 is still found. A match other than Until on a date field is taken as the lower
            // bound.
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
        // An empty field sets no condition, so a form left blank selects the whole table.
        if (v.isEmpty()) continue;
        switch (c.match) {
        case Match::Equals:
            parts << c.column + QStringLiteral(" = ?");
            binds << v;
            break;
        case Match::Contains:
            // The ESCAPE clause names the backslash as the escape character, so the pattern from
            // likeContains has to use the same one for a typed % or _.
            parts << c.column + QStringLiteral(" LIKE ? ESCAPE '\\'");
            binds << Sql::likeContains(v);
            break;
        case Match::PaidText:
            // A word other than the two sets no condition, so the rows are then not restricted by
            // payment.
            if (v != kPaid && v != kUnpaid) break;
            parts << c.column + QStringLiteral(" = ?");
            binds << v;
            break;
        case Match::PaidFlag:
            if (v != kPaid && v != kUnpaid) break;
            parts << c.column + QStringLiteral(" = ?");
            // The column holds a number here and not the word, so 已付 is asked as 1 and 未付 as 0.
            binds << (v == kPaid ? 1 : 0);
            break;
        case Match::SiteOfContract:
            // The row holds a contract number and not a site, so the site is matched through the
            // contracts that carry its name.
            parts << c.column + QStringLiteral(" IN (SELECT 编号 FROM 合同表 WHERE 工程名称 = ?)");
            binds << v;
            break;
        // Bounds belong to date fields, which were dealt with above; on another field they set no
        // condition.
        case Match::From:
        case Match::Until:
            break;
        }
    }
    Statement st;
    // The clause brings its own leading space and stays empty without conditions, so it can be put
    // straight after the table name. Results::where counts on that form, and on the conditions
    // being joined by `and` alone.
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

// Leaves m_error as it is; open clears it after calling this.
void Cursor::close() {
    m_query.reset();
    m_item = nullptr;
    m_fields.clear();
    m_pageFields.clear();
    m_atEnd = true;
    m_read = 0;
}

// The query is built in a local and moved into the cursor when the columns have been found. After
// a failure m_query is therefore empty, and fetch answers false.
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
        // -1 marks a column without a field of its own, which fetch fills with the running number.
        // A named field the table lacks is an error instead, so that it cannot pass for a running
        // number.
        const int at = c.field.isEmpty() ? -1 : rec.indexOf(c.field);
        if (!c.field.isEmpty() && at < 0) {
            m_error = QStringLiteral("%1 没有列 %2").arg(item.table, c.field);
            return false;
        }
        m_fields.push_back(at);
    }
    // Page columns are not checked: one not found keeps -1, and fetchPage then shows its unit text
    // alone.
    for (const PageColumn& c : item.page)
        m_pageFields.push_back(rec.indexOf(c.field));
    m_item = &item;
    m_query = std::move(q);
    m_atEnd = false;
    return true;
}

// Appends up to n rows and answers whether it got at least one. 250 rows read by hundreds give
// true three times, the third time with 50 rows, and then false.
bool Cursor::fetch(int n, QList<QStringList>* rows) {
    if (!m_query || m_atEnd) return false;
    const int before = m_read;
    const auto& cols = m_item->columns;
    for (int k = 0; k < n; ++k) {
        if (!m_query->next()) {
            // The end of the data and a failed read both stop the loop; m_error tells them apart.
            // Rows read before a failure stay in the list.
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
            // m_read was raised before the row is built and is not reset between calls, so numbers
            // start at 1 and run on from one batch to the next.
            row << (at < 0 ? QString::number(m_read) : cellText(m_query->value(at), cols.at(c).render));
        }
        rows->append(std::move(row));
    }
    return m_read > before;
}

// Shares the query and the row count with fetch: a row taken by one of the two does not appear in
// the other, so a caller opens the cursor for one kind of reading.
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

// A sum over no values is Null and shows as empty, or as the bare unit where the rendering adds
// one.
QString totalText(const QVariant& v, TotalRender r) {
    switch (r) {
    case TotalRender::Plain:
        return v.isNull() ? QString() : Num::text15(v.toDouble());
    case TotalRender::Yuan:
        return (v.isNull() ? QString() : Num::text15(v.toDouble())) + QStringLiteral("元");
    case TotalRender::Persons:
        return (v.isNull() ? QString() : Num::text15(v.toDouble())) + QStringLiteral("人");
    case TotalRender::TwoDecimals:
        return v.isNull() ? QString() : Num::format(v.toDouble(), QStringLiteral("##.00"));
    }
    return {};
}

} // namespace

// Uses the statement's own where clause and bound values, so the totals cover exactly the rows it
// selects. An error in either query gives no value at all and not half the totals.
std::optional<Totals> totals(const Item& item, const Statement& statement, QString* error) {
    Totals out;
    if (!item.sums.isEmpty()) {
        QStringList exprs;
        for (const TotalSum& s : item.sums)
            exprs << QStringLiteral("sum(%1)").arg(s.column);
        bool ok = false;
        QSqlQuery q = Sql::query(QStringLiteral("select ") + exprs.join(QLatin1Char(',')) +
                                     QStringLiteral(" from ") + item.table + statement.where,
                                 statement.binds, &ok, error);
        if (!ok) return std::nullopt;
        if (q.next())
            for (qsizetype i = 0; i < item.sums.size(); ++i)
                out[size_t(item.sums.at(i).target)] = totalText(q.value(int(i)), item.sums.at(i).render);
    }
    if (!item.grouped.keyColumn.isEmpty()) {
        const GroupedTotal& g = item.grouped;
        bool ok = false;
        // One query gives a sum per key. Keys that no target names are passed over, and a target
        // whose key does not occur keeps its initial text; a key with Null amounts alone shows 0.
        QSqlQuery q = Sql::query(QStringLiteral("select %1, sum(%2) from %3%4 group by %1")
                                     .arg(g.keyColumn, g.sumColumn, item.table, statement.where),
                                 statement.binds, &ok, error);
        if (!ok) return std::nullopt;
        while (q.next()) {
            const QString key = q.value(0).toString();
            for (const auto& [value, target] : g.targets)
                if (key == value)
                    out[size_t(target)] = q.value(1).isNull() ? QStringLiteral("0") : plain(q.value(1));
        }
    }
    return out;
}

// ---- Results ---------------------------------------------------------------------------------

namespace {

// Takes the rendering as an int so that SQL can pass it: sort writes the code into grid_key, and
// rows are then ordered by the same text the cells show.
QString cellTextByCode(const QVariant& v, int render) {
    return cellText(v, Render(render));
}

// How much the next step takes on, from how long the last one took: about `targetMs` a step.
qint64 nextSize(qint64 size, qint64 tookMs, int targetMs, qint64 least, qint64 most) {
    // With a target of 50 ms, 1000 rows that took 200 ms lead to 250 next, and 1000 that took no
    // measurable time lead to 4000. Growth is held to fourfold because one quick step says little
    // about the next.
    const qint64 scaled = tookMs <= 0 ? size * 4 : size * targetMs / tookMs;
    return std::clamp(std::min(scaled, size * 4), least, most);
}

} // namespace

// Stays with whole numbers while whole numbers arrive, which keeps large sums exact, and turns to
// floating point for good at the first other value: 2 and 3 make 5 in i, then 0.5 moves it to d as
// 5.5. Nulls are skipped, as SQL's sum does.
void Results::Sum::add(const QVariant& v) {
    if (v.isNull()) return;
    any = true;
    const int t = v.typeId();
    if (whole && (t == QMetaType::LongLong || t == QMetaType::Int)) {
        i += v.toLongLong();
        return;
    }
    if (whole) {
        d = double(i);
        whole = false;
    }
    d += v.toDouble();
}

// Without a value the result is Null and not 0, so the total shows the same as an SQL sum over no
// rows.
QVariant Results::Sum::value() const {
    if (!any) return {};
    return whole ? QVariant(i) : QVariant(d);
}

Results::Results() = default;
Results::~Results() = default;

// Returns false so that callers can leave with it directly. Phase Done makes step stop, and totals
// gathered halfway are dropped.
bool Results::fail(const QString& why) {
    m_error = why;
    m_phase = Phase::Done;
    m_totals.reset();
    return false;
}

// The added condition goes last, so its values have to be bound after the statement's. One that
// contains `or` needs its own brackets, as in walk.
QString Results::where(const QString& extra) const {
    return m_statement.where.isEmpty() ? QStringLiteral(" where ") + extra
                                       : m_statement.where + QStringLiteral(" and ") + extra;
}

// Meant for a fresh object, since the column indexes are appended. It finds enough row ids for the
// first screen and leaves the rest to step.
bool Results::open(const Item& item, const Statement& statement, int first) {
    m_item = &item;
    m_statement = statement;
    QSqlQuery probe(Sql::cnn());
    // Selects no rows and is run for its column names. page selects the same list, row id first,
    // so the indexes found here hold there too.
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
    }
    // Without an order column there are no rows to put in front for having no value, so the walk
    // starts directly with the row ids.
    m_phase = item.orderBy.isEmpty() ? Phase::Keys : Phase::Nulls;
    while (count() < first && (m_phase == Phase::Nulls || m_phase == Phase::Keys))
        if (!walk(first - count())) return false;
    return true;
}

// The next `limit` row ids in the statement's order: rows without an order value come first
// (by row id), then the others from the last key on.
bool Results::walk(int limit) {
    // Goes on from the last key and row id instead of using an offset, so a later step need not
    // pass over the rows already found. Three forms follow: no order column, rows whose order
    // value is Null, and rows with a value.
    const QString& order = m_item->orderBy;
    QVariantList binds = m_statement.binds;
    QString sql = QStringLiteral("select rowid");
    if (order.isEmpty()) {
        sql += QStringLiteral(" from ") + m_item->table + where(QStringLiteral("rowid > ?")) +
               QStringLiteral(" order by rowid");
        binds << m_lastRowid;
    } else if (m_phase == Phase::Nulls) {
        // In the order column's index order, so that index finds them.
        sql += QStringLiteral(" from ") + m_item->table +
               where(order + QStringLiteral(" is null and rowid > ?")) + QStringLiteral(" order by ") +
               order + QStringLiteral(", rowid");
        binds << m_lastRowid;
    } else {
        sql += QStringLiteral(", ") + order + QStringLiteral(" from ") + m_item->table;
        // No key yet means the first walk over rows with a value; the row id left from the Null
        // rows is not used there.
        if (m_lastKey.isValid()) {
            // The first comparison alone lets the order column's index find where to go on.
            sql += where(QStringLiteral("%1 >= ? and (%1 > ? or rowid > ?)").arg(order));
            // After key 5 with row id 20, the row with key 5 and id 21 is next in line, key 5 with
            // id 18 is behind, and key 6 with id 3 is ahead despite its small id. The key is bound
            // twice for the two comparisons.
            binds << m_lastKey << m_lastKey << m_lastRowid;
        } else {
            sql += where(order + QStringLiteral(" is not null"));
        }
        sql += QStringLiteral(" order by ") + order + QStringLiteral(", rowid");
    }
    sql += QStringLiteral(" limit ?");
    binds << limit;
    QSqlQuery q(Sql::cnn());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return fail(q.lastError().text());
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec()) return fail(q.lastError().text());
    int n = 0;
    const bool keyed = !order.isEmpty() && m_phase == Phase::Keys;
    while (q.next()) {
        m_lastRowid = q.value(0).toLongLong();
        m_rowids.push_back(m_lastRowid);
        if (keyed) m_lastKey = q.value(1);
        ++n;
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    q.finish();
    // Fewer rows than asked for means this phase is used up. An exact fit leaves the phase as it
    // is, and the next walk finds nothing and moves on.
    if (n < limit) {
        if (m_phase == Phase::Nulls) {
            m_phase = Phase::Keys;
        } else {
            m_phase = Phase::Totals;
            m_sums.assign(size_t(m_item->sums.size()), Sum());
            bool ok = false;
            QString why;
            // The end of the summing is fixed here, so rows stored later with a higher id do not
            // enter the totals. An empty table gives Null, which becomes 0 and ends the summing
            // after one range.
            m_sumEnd = Sql::scalar(QStringLiteral("select max(rowid) from ") + m_item->table, {}, &ok, &why)
                           .toLongLong();
            if (!ok) return fail(why);
            // An item without sums has nothing left to do and is finished at once.
            if (m_item->sums.isEmpty() && m_item->grouped.keyColumn.isEmpty()) finishTotals();
        }
    }
    return true;
}

// The totals over the rows whose row id lies in (from, to], added to what earlier ranges gave.
bool Results::sumRange(qint64 from, qint64 to) {
    // Open below and closed above, so neighbouring ranges such as 0 to 1000 and 1000 to 2000 count
    // row 1000 once.
    const QString range = QStringLiteral("rowid > ? and rowid <= ?");
    QVariantList binds = m_statement.binds;
    binds << from << to;
    bool ok = false;
    QString why;
    if (!m_item->sums.isEmpty()) {
        QStringList exprs;
        for (const TotalSum& s : m_item->sums)
            exprs << QStringLiteral("sum(%1)").arg(s.column);
        QSqlQuery q = Sql::query(QStringLiteral("select ") + exprs.join(QLatin1Char(',')) +
                                     QStringLiteral(" from ") + m_item->table + where(range),
                                 binds, &ok, &why);
        if (!ok) return fail(why);
        if (q.next())
            for (size_t i = 0; i < m_sums.size(); ++i)
                m_sums[i].add(q.value(int(i)));
    }
    if (!m_item->grouped.keyColumn.isEmpty()) {
        const GroupedTotal& g = m_item->grouped;
        QSqlQuery q = Sql::query(QStringLiteral("select %1, sum(%2) from %3%4 group by %1")
                                     .arg(g.keyColumn, g.sumColumn, m_item->table, where(range)),
                                 binds, &ok, &why);
        if (!ok) return fail(why);
        while (q.next()) {
            // The same key can turn up in several ranges, so its part is added to the entry
            // earlier ranges made.
            Sum& sum = m_grouped[q.value(0).toString()];
            sum.any = true; // a key with only Null amounts still shows its 0
            sum.add(q.value(1));
        }
    }
    return true;
}

// Runs once the last range is in. Sums are turned into text here and not per range, since a text
// could not be added to; keys that no target names are left out.
void Results::finishTotals() {
    Totals out;
    for (qsizetype i = 0; i < m_item->sums.size(); ++i)
        out[size_t(m_item->sums.at(i).target)] =
            totalText(m_sums[size_t(i)].value(), m_item->sums.at(i).render);
    for (const auto& [key, sum] : m_grouped)
        for (const auto& [value, target] : m_item->grouped.targets)
            if (key == value) out[size_t(target)] = plain(sum.value());
    m_totals = out;
    m_phase = Phase::Done;
}

// Does a slice of the work and answers whether more is left; false can also mean a failure, which
// m_error records. Half the budget is the limit for starting a unit as well as the length aimed at
// for one: with 40 ms, a unit begun at 19 ms and lasting about 20 still ends near 39.
bool Results::step(int budgetMs) {
    QElapsedTimer turn;
    turn.start();
    const int target = std::max(1, budgetMs / 2);
    while (!done() && turn.elapsed() < target) {
        QElapsedTimer unit;
        unit.start();
        if (m_phase == Phase::Nulls || m_phase == Phase::Keys) {
            const int size = m_chunk;
            if (!walk(size)) return false;
            m_chunk = int(nextSize(size, unit.elapsed(), target, 100, 200000));
        } else {
            const qint64 to = std::min(m_sumFrom + m_sumSpan, m_sumEnd);
            if (!sumRange(m_sumFrom, to)) return false;
            m_sumFrom = to;
            // The span counts row ids and not rows found, so it has its own limits: a range can
            // hold few matching rows or none.
            m_sumSpan = nextSize(m_sumSpan, unit.elapsed(), target, 1000, 10000000);
            if (m_sumFrom >= m_sumEnd) finishTotals();
        }
    }
    return !done();
}

// Until the first sort the rows stand in the statement's order and m_positions is empty, so the
// row is its own place.
int Results::position(int row) const {
    return m_positions.empty() ? row : m_positions[size_t(row)];
}

const Results::Page& Results::page(int index) {
    const int start = index * kPageRows;
    const int want = std::clamp(count() - start, 0, kPageRows);
    auto it = m_pages.find(index);
    // A page read while row ids were still being found may be short. Once more rows belong to it
    // the sizes differ and it is read again.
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
        // The database may return these rows in another order than the ids were given, so they are
        // gathered by row id and put in place below.
        QSqlQuery q = Sql::query(QStringLiteral("select rowid, * from ") + m_item->table +
                                     QStringLiteral(" where rowid in (") + marks.join(QLatin1Char(',')) +
                                     QLatin1Char(')'),
                                 ids, &ok);
        const auto& cols = m_item->columns;
        while (ok && q.next()) {
            QStringList texts;
            texts.reserve(cols.size());
            for (qsizetype c = 0; c < cols.size(); ++c) {
                const int at = m_fields[size_t(c)];
                // The running number is left empty here because it depends on the row's place and
                // not on its data; the loop below fills it in.
                texts << (at < 0 ? QString() : cellText(q.value(at), cols.at(c).render));
            }
            byRowid[q.value(0).toLongLong()] = texts;
        }
    }
    const qsizetype width = m_item->columns.size();
    for (int i = 0; i < want; ++i) {
        // A row deleted since the run shows empty cells in its place.
        QStringList texts = byRowid.count(m_rowids[size_t(start + i)]) ? byRowid[m_rowids[size_t(start + i)]]
                                                                       : QStringList(width, QString());
        // The number follows the statement's order and not the sorted one: a row at place 7,
        // counted from 0, shows 8 wherever a sort has put it.
        for (qsizetype c = 0; c < width; ++c)
            if (m_fields[size_t(c)] < 0) texts[c] = QString::number(position(start + i) + 1);
        p.rows.push_back(std::move(texts));
    }
    // Makes room by dropping the page used longest ago. m_useClock rises with each use, so the
    // smallest mark is the oldest.
    if (m_pages.size() >= size_t(kPagesKept)) {
        auto oldest = std::min_element(m_pages.begin(), m_pages.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        });
        m_pages.erase(oldest);
    }
    return m_pages[index] = std::move(p);
}

// A cell outside the rows found so far gives an empty string, so a view may ask ahead while step
// is still at work.
QString Results::text(int row, int col) {
    if (!m_item || row < 0 || row >= count() || col < 0 || col >= m_item->columns.size()) return {};
    return page(row / kPageRows).rows[size_t(row % kPageRows)].at(col);
}

QStringList Results::row(int row) {
    if (!m_item || row < 0 || row >= count()) return {};
    return page(row / kPageRows).rows[size_t(row % kPageRows)];
}

bool Results::sort(int col, bool ascending) {
    if (!m_item || col < 0 || col >= m_item->columns.size()) return false;
    // The rows not found yet are found first: the sort covers all of them.
    while (m_phase == Phase::Nulls || m_phase == Phase::Keys)
        if (!walk(200000)) return false;
    // Has to come before the query is prepared, as its SQL names the grid_key function and the
    // grid collation.
    if (!TextOrder::registerOn(Sql::cnn(), cellTextByCode)) return false;
    // Sorting by A and then by B orders by B, with A deciding among equal rows. Choosing a column
    // again moves it to the front with its new direction instead of listing it twice.
    std::erase_if(m_sortKeys, [col](const auto& k) { return k.first == col; });
    m_sortKeys.insert(m_sortKeys.begin(), {col, ascending});
    // The statement's own order closes every key: rows equal in all keys keep it.
    const QString& by = m_item->orderBy;
    auto baseOrder = [&by](bool up) {
        const QString dir = up ? QString() : QStringLiteral(" desc");
        return (by.isEmpty() ? QString() : by + dir + QStringLiteral(", ")) + QStringLiteral("rowid") + dir;
    };
    QStringList keys;
    for (const auto& [c, up] : m_sortKeys) {
        const Column& column = m_item->columns.at(c);
        if (column.field.isEmpty()) {
            // The running number has no field to sort by; its order is the statement's own, turned
            // round as a whole when descending.
            keys << baseOrder(up);
            continue;
        }
        const QString key = QStringLiteral("grid_key(%1, %2)").arg(column.field).arg(int(column.render));
        // A stored number shows as itself: it needs no text made to sort by.
        const bool plain = column.render == Render::Plain || column.render == Render::Trimmed;
        // Numbers are compared as numbers, so 9 comes before 10. A column shown with a unit or as
        // a paid word goes by its shown text under the grid collation.
        keys << (plain ? QStringLiteral("case when typeof(%1) in ('integer', 'real') then %1 else %2 end")
                             .arg(column.field, key)
                       : key) +
                    QStringLiteral(" collate grid") + (up ? QString() : QStringLiteral(" desc"));
    }
    const QString sql = QStringLiteral("select rowid from ") + m_item->table + m_statement.where +
                        QStringLiteral(" order by ") + keys.join(QStringLiteral(", ")) +
                        QStringLiteral(", ") + baseOrder(true);
    // Each row keeps its place in the statement's order, for its running number and colour.
    std::vector<std::pair<qint64, qint32>> placeOf(m_rowids.size());
    // position looks through an earlier sort, so a second sort still starts from the statement's
    // order. The pairs are then sorted by row id for the binary search below.
    for (size_t i = 0; i < m_rowids.size(); ++i)
        placeOf[i] = {m_rowids[i], qint32(position(int(i)))};
    std::sort(placeOf.begin(), placeOf.end());
    // Forward only: a scrollable query would keep a copy of every row it read.
    QSqlQuery q(Sql::cnn());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& b : m_statement.binds)
        q.addBindValue(b);
    if (!ok || !q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    std::vector<qint64> rowids;
    std::vector<qint32> positions;
    rowids.reserve(m_rowids.size());
    positions.reserve(m_rowids.size());
    qint32 added = qint32(placeOf.size()); // rows stored since the run come after the others
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        rowids.push_back(id);
        // Places start at 0, so searching for the id with place 0 lands on its entry if there is
        // one. An id not there gets the next number after the known rows.
        const auto at = std::lower_bound(placeOf.begin(), placeOf.end(), std::pair<qint64, qint32>{id, 0});
        positions.push_back(at != placeOf.end() && at->first == id ? at->second : added++);
    }
    q.finish();
    // The new order replaces the old one after it has been read; a query that cannot be run leaves
    // the rows shown as they were. The kept pages go too, because they hold rows by their old
    // places.
    m_rowids.swap(rowids);
    m_positions.swap(positions);
    m_pages.clear();
    return true;
}

// ---- lists -----------------------------------------------------------------------------------

QStringList listOf(const QString& sql, const QVariantList& params, bool* anyRow) {
    // A Null value is left out of the list but still counts for anyRow, so a caller can tell an
    // empty table from one with empty values. A failed query gives an empty list and false.
    QStringList out;
    bool ok = false;
    bool rows = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    if (ok) {
        while (q.next()) {
            rows = true;
            if (!q.value(0).isNull()) out << plain(q.value(0));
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
    // Later rows overwrite earlier ones, which makes the last row of the name count; 0 stays when
    // there is none.
    qint64 no = 0;
    QSqlQuery q = Sql::query(QStringLiteral("select 工地编号 from 工地名称 where 工地名称 = ?"), {site});
    while (q.next())
        no = q.value(0).toLongLong();
    return no;
}

} // namespace

// The contractors of the site come first, followed by the 工种 names, which are the same for
// whichever site is given.
QStringList departmentsOf(const QString& site) {
    const qint64 no = siteNumber(site);
    return listOf(QStringLiteral("select 承包商名称 from 承包商 where 工地编号 = ?"), {no}) +
           listOf(QStringLiteral("select 名称 from 工种"));
}

// The department may be a contractor or a 工种, as departmentsOf offers both in one list, so both
// tables are asked and the results joined. A name that is no contractor of the site leaves unitNo
// at 0.
QStringList pickupPersonsOf(const QString& site, const QString& department) {
    const qint64 siteNo = siteNumber(site);
    qint64 unitNo = 0;
    QSqlQuery q =
        Sql::query(QStringLiteral("select 承包商编号 from 承包商 where 工地编号 = ? and 承包商名称 = ?"),
                   {siteNo, department});
    while (q.next())
        unitNo = q.value(0).toLongLong();
    return listOf(QStringLiteral("select 提货人姓名 from 提货人 where 工地编号 = ? and 承包商编号 = ?"),
                  {siteNo, unitNo}) +
           listOf(QStringLiteral("select 姓名 from 员工表 where 工种 = ?"), {department});
}

QStringList specificationsOf(const QString& product) {
    return listOf(QStringLiteral("select 规格 from 材料规格表 where 品名 = ?"), {product});
}

// Matches through a subquery, so stages of several site rows with the same name are all listed,
// where siteNumber would settle on the last one.
QStringList stagesOf(const QString& site) {
    return listOf(QStringLiteral("select 进度标志 from 工程进度表 where 工地编号 in (select 工地编号 from "
                                 "工地名称 where 工地名称 = ?) order by 进度标志"),
                  {site});
}

} // namespace Query
