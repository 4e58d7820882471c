#include "query/QueryStore.h"

#include "common/DateUtil.h"
#include "common/Numbers.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlRecord>
#include <cmath>

namespace Query {

namespace {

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
            row << (at < 0 ? QString::number(m_read) : cellText(m_query->value(at), cols.at(c).render));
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

// ---- lists -----------------------------------------------------------------------------------

QStringList listOf(const QString& sql, const QVariantList& params, bool* anyRow) {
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
    qint64 no = 0;
    QSqlQuery q = Sql::query(QStringLiteral("select 工地编号 from 工地名称 where 工地名称 = ?"), {site});
    while (q.next())
        no = q.value(0).toLongLong();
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
        unitNo = q.value(0).toLongLong();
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
