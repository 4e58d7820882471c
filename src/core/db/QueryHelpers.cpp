/*
 * Runs small reads through Sql::query and turns their results into plain values, each function
 * with its own answer for a failed query. ValueText is the common way from a column's value to
 * text, used by the look-ups, GetMaxNo and ColumnTexts. RowReader remembers where a statement's
 * columns lie so that rows can be read by name, and SqlConditions gathers terms and their values
 * in step for a WHERE clause. WaitMs stands apart: it holds the caller while events other than
 * user input still run.
 */
#include "core/db/QueryHelpers.h"

#include "core/common/Numbers.h"
#include "core/db/Sql.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

namespace {

// Runs a lookup whose statement is chosen by the table argument.
Lookup lookup(const QString& sql, const QVariant& key, const QString& missingMessage) {
    // Three outcomes: ok false with the error, ok with found and the value, or ok without found
    // and the missing message. A row whose column is NULL still counts as found, with an empty
    // value.
    Lookup r;
    QSqlQuery q = Sql::query(sql, {key}, &r.ok, &r.error);
    if (!r.ok) return r;
    r.found = q.next();
    if (r.found)
        r.value = ValueText(Sql::firstColumn(q));
    else
        r.missing = missingMessage;
    return r;
}

// ok keeps its default of false, so the caller sees an unknown table just as it sees a failed
// query.
Lookup unknownTable(const QString& table) {
    Lookup r;
    r.error = QStringLiteral("未知的表：") + table;
    return r;
}

} // namespace

QString ValueText(const QVariant& v) {
    if (v.isNull()) return QString();
    // Floating-point values take their own path to keep to 15 digits; other types use QVariant's
    // own text.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return Num::text15(v.toDouble());
    return v.toString();
}

void SqlConditions::add(const QString& term, const QString& value) {
    if (value.trimmed().isEmpty()) return;
    // Term and value are added together, so the values stay in the order of the markers; a term
    // must therefore hold exactly one "?".
    terms << term;
    params << value.trimmed();
}

QString SqlConditions::where() const {
    // The terms are joined without brackets, and AND binds tighter than OR, so a term containing
    // OR must bring its own. The leading space lets the result follow a table name directly.
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

bool SqlRuns(const QString& sql, const QVariantList& params) {
    bool ok = false;
    Sql::query(sql, params, &ok);
    return ok;
}

bool RecordExists(const QString& sql, const QVariantList& params) {
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    return ok && q.next();
}

bool HasRecord(const QString& sql, const QVariantList& params) {
    return RecordExists(sql, params);
}

QVariant GetFieldValue(const QString& sql, const QVariantList& params) {
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    if (ok && q.next()) {
        const QVariant v = Sql::firstColumn(q);
        if (!v.isNull()) return v;
    }
    // A NULL, no row and a failed query all end here, so the caller cannot tell them apart.
    return QVariant(QStringLiteral(""));
}

int GetMaxNo(const QString& sql, const QVariantList& params) {
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    int result = 0;
    if (!ok) return result;
    // Each row overwrites the result, so rows 3, 7, NULL, 9 give 7: the NULL ends the walk before
    // 9 is read. A value for which toInt32HalfEven gives no number ends it the same way.
    while (q.next()) {
        const QVariant v = Sql::firstColumn(q);
        if (v.isNull()) break;
        const auto n = Num::toInt32HalfEven(Num::val(ValueText(v)));
        if (!n) break;
        result = *n;
    }
    return result;
}

// The names are not held to be unique: with several matches the first row the statement yields is
// taken, in no set order.
Lookup LookupBhByName(const QString& table, const QString& name) {
    const QString missing = QStringLiteral("数据库中不存在信息，请核实！");
    if (table == QStringLiteral("分包商"))
        return lookup(QStringLiteral("SELECT 编号 FROM 分包商 WHERE 分包商名称 = ?"), name, missing);
    if (table == QStringLiteral("项目表"))
        return lookup(QStringLiteral("SELECT 编号 FROM 项目表 WHERE 项目名称 = ?"), name, missing);
    if (table == QStringLiteral("库房信息表"))
        return lookup(QStringLiteral("SELECT 编号 FROM 库房信息表 WHERE 名称 = ?"), name, missing);
    if (table == QStringLiteral("原材料供应商") || table == QStringLiteral("运输工具表") ||
        table == QStringLiteral("材料价格表") || table == QStringLiteral("供应商帐目明细"))
        return lookup(QStringLiteral("SELECT 编号 FROM 原材料供应商 WHERE 供应商名称 = ?"), name.trimmed(),
                      missing);
    return unknownTable(table);
}

Lookup LookupNameByBh(const QString& table, const QString& bh) {
    if (table == QStringLiteral("分包商"))
        return lookup(QStringLiteral("SELECT 分包商名称 FROM 分包商 WHERE 编号 = ?"), bh,
                      QStringLiteral("数据库中不存在此分包商，请核实！"));
    // The claim items of contract variations are kept in 项目表.
    if (table == QStringLiteral("合同变更表"))
        return lookup(QStringLiteral("SELECT 项目名称 FROM 项目表 WHERE 编号 = ?"), bh,
                      QStringLiteral("索赔项目登记中，不存在此项目名称，请核实！"));
    // The number is bound as a number, not as text, so a bh of "3 东库" looks for 3. The empty
    // message leaves a missing row to be told by found alone.
    if (table == QStringLiteral("库房信息表"))
        return lookup(QStringLiteral("SELECT 名称 FROM 库房信息表 WHERE 编号 = ?"), Num::val(bh), QString());
    return unknownTable(table);
}

void WaitMs(int ms) {
    if (ms <= 0) return;
    // Without an application object there are no events to serve, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(ulong(ms));
        return;
    }
    // A timer-ended loop that leaves user input queued: nothing the user does runs
    // inside the caller while it waits.
    QEventLoop loop;
    // The timer can only fire once exec runs the loop, so quit cannot come too early and be lost.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

std::optional<QStringList> ColumnTexts(const QString& sql, const QVariantList& params) {
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    // nullopt keeps a failed query apart from one that ran and found nothing, which gives an empty
    // list.
    if (!ok) return std::nullopt;
    QStringList out;
    while (q.next())
        if (const QVariant v = Sql::firstColumn(q); !v.isNull()) out << ValueText(v);
    return out;
}

// Looks first from the name after the last one read, then from the start, and only then asks the
// query's record. If each row reads 编号, 名称, 日期, the first row stores three places; on the second,
// 编号 is found by wrapping to the start, and the other two at the first comparison.
int RowReader::placeOf(const QString& column) const {
    const size_t n = m_places.size();
    for (size_t i = m_next; i < n; ++i)
        if (m_places[i].name == column) return m_next = i + 1, m_places[i].index;
    for (size_t i = 0; i < m_next && i < n; ++i)
        if (m_places[i].name == column) return m_next = i + 1, m_places[i].index;
    const QSqlRecord record = m_q.record();
    const int index = record.indexOf(column);
    // Before the statement ran it has no columns yet: nothing is learnt.
    if (record.isEmpty()) return index;
    // An index of -1 is stored as well, so a name the statement lacks is not searched for in the
    // record on each row.
    m_places.push_back({column, index});
    m_next = m_places.size();
    return index;
}

QVariant RowReader::value(const QString& column) const {
    const int index = placeOf(column);
    // A name the statement does not yield reads as QSqlQuery reads it (invalid, with its warning).
    return index < 0 ? m_q.value(column) : m_q.value(index);
}

QString RowReader::text(const QString& column) const {
    return Sql::text(value(column));
}
