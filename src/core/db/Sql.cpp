#include "core/db/Sql.h"

#include "core/common/Numbers.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUuid>
#include <QVarLengthArray>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>

namespace Sql {

namespace {
QString connectionName() {
    return QString::fromLatin1(kConnectionName);
}

bool bindAndRun(QSqlQuery& q, const QVariantList& params, QString* error) {
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i)));
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return true;
}

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error) {
    if (!q.prepare(sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return bindAndRun(q, params, error);
}

// Statements kept prepared on Cnn by their text for exec, scalar and firstRow, which run them to
// the end before they return: preparing is most of what a small statement costs. Bounded, so
// that statements built from a search's fields do not pile up.
sqlite3_stmt* statementOf(const QSqlQuery& q) {
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// Whether the driver binds the value as NULL: a null text, byte array, date or time, besides an
// empty QVariant.
bool boundAsNull(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(v.constData())->isNull();
    default:
        return false;
    }
}

// One value bound as the driver's exec binds it: whole numbers and doubles as such, a text as its
// UTF-16 (held by `v` until the step), a date and time as its ISO text, anything else as its text.
int bindOne(sqlite3_stmt* s, int at, const QVariant& v) {
    const auto text = [s, at](const QString& t, void (*keep)(void*)) {
        return sqlite3_bind_text16(s, at, t.utf16(), int(t.size() * sizeof(QChar)), keep);
    };
    if (boundAsNull(v)) return sqlite3_bind_null(s, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(s, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(s, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(s, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(s, at, v.toLongLong());
    case QMetaType::QDateTime:
        return text(v.toDateTime().toString(Qt::ISODateWithMs), SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return text(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")), SQLITE_TRANSIENT);
    case QMetaType::QString:
        return text(*static_cast<const QString*>(v.constData()), SQLITE_STATIC);
    default:
        return text(v.toString(), SQLITE_TRANSIENT);
    }
}

// The driver's words for a failure of SQLite, as QSqlError::text() gives them.
QString failureText(sqlite3* db, const char* what) {
    return QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char(' ') + QLatin1String(what);
}

// A statement whose rows nobody reads run once with the values, bound and stepped on SQLite
// itself as the driver's exec would: the driver names every value as it binds it (":1", ":2", …,
// each name made anew), which cost more than the write it binds for. Left reset with no values
// bound; *lastId as QSqlQuery::lastInsertId gives it.
bool stepOnce(sqlite3_stmt* s, const QVariantList& params, QString* error, QVariant* lastId) {
    sqlite3* db = sqlite3_db_handle(s);
    sqlite3_reset(s);
    QVarLengthArray<QVariant, 32> held; // the texts bound stay alive until the step
    held.reserve(params.size());
    int rc = SQLITE_OK;
    for (qsizetype i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
        held.append(bindable(params.at(i)));
        rc = bindOne(s, int(i + 1), held.back());
    }
    const char* what = "Unable to bind parameters";
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        what = "Unable to fetch row";
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
        // Where the step fails, the reset gives the failure its own code and message.
        else if (rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT)
            sqlite3_reset(s);
    }
    const bool ok = rc == SQLITE_OK;
    if (!ok && error) *error = failureText(db, what);
    if (ok && lastId) {
        const qint64 id = sqlite3_last_insert_rowid(db);
        *lastId = id ? QVariant(id) : QVariant();
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

struct Kept {
    explicit Kept(QSqlQuery&& q, sqlite3_stmt* s)
        : query(std::move(q)), marks(sqlite3_bind_parameter_count(s)) {}
    QSqlQuery query;
    qsizetype marks;
    bool running = false;
};
std::unordered_map<QString, std::unique_ptr<Kept>>& keptStatements() {
    static std::unordered_map<QString, std::unique_ptr<Kept>> kept;
    return kept;
}
constexpr size_t kMostKept = 256;

void forgetIdle() {
    auto& kept = keptStatements();
    for (auto it = kept.begin(); it != kept.end();)
        it = it->second->running ? std::next(it) : kept.erase(it);
}

// One run of a statement: the kept one of its text, or one of its own while that one is running
// (a statement run from inside another's run) or when the values do not match its markers (the
// kept one would run with the values bound last time; its own reports the mismatch). Left reset
// with no values bound, so it holds no lock and keeps no copy of them; one that failed is not
// kept (the driver may have let go of its statement).
class Run {
public:
    // `rows`: the caller reads the statement's rows (else it is stepped on SQLite once).
    Run(const QString& sql, const QVariantList& params, bool* ok, QString* error, bool rows = true)
        : m_sql(sql), m_ok(ok) {
        auto& kept = keptStatements();
        auto it = kept.find(sql);
        if (it == kept.end()) {
            QSqlQuery q(cnn());
            q.setForwardOnly(true);
            if (!q.prepare(sql)) {
                if (error) *error = q.lastError().text();
                *ok = false;
                return;
            }
            sqlite3_stmt* s = statementOf(q);
            if (!s) {
                m_own.emplace(std::move(q));
                *ok = bindAndRun(*m_own, params, error);
                return;
            }
            if (kept.size() >= kMostKept) forgetIdle();
            it = kept.emplace(sql, std::make_unique<Kept>(std::move(q), s)).first;
        }
        Kept* k = it->second.get();
        if (k->running || k->marks != params.size()) {
            m_own.emplace(cnn());
            m_own->setForwardOnly(true);
            *ok = prepareAndRun(*m_own, sql, params, error);
            return;
        }
        m_kept = k;
        m_kept->running = true;
        *ok = rows ? bindAndRun(m_kept->query, params, error)
                   : stepOnce(statementOf(m_kept->query), params, error, nullptr);
    }
    ~Run() {
        if (m_own) m_own->finish();
        if (!m_kept) return;
        m_kept->query.finish();
        m_kept->running = false;
        sqlite3_stmt* s = *m_ok ? statementOf(m_kept->query) : nullptr;
        if (s)
            sqlite3_clear_bindings(s);
        else
            keptStatements().erase(m_sql);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    QSqlQuery& query() { return m_kept ? m_kept->query : *m_own; }
    bool next() { return (m_kept || m_own) && query().next(); }

private:
    const QString& m_sql;
    bool* m_ok;
    Kept* m_kept = nullptr;
    std::optional<QSqlQuery> m_own;
};
} // namespace

QSqlDatabase cnn() {
    return QSqlDatabase::database(connectionName(), false);
}

bool isOpen() {
    return QSqlDatabase::contains(connectionName()) && cnn().isOpen();
}

namespace {
std::atomic<unsigned> s_lockWaits{0};
} // namespace

int waitForLock(void* waits, int tries) {
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point since;
    if (tries == 0) since = Clock::now();
    if (waits) static_cast<std::atomic<unsigned>*>(waits)->fetch_add(1, std::memory_order_relaxed);
    if (Clock::now() - since >= std::chrono::seconds(5)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

unsigned lockWaits() {
    return s_lockWaits.load(std::memory_order_relaxed);
}

bool openFile(const QString& path, QString* error) {
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(path);
    // Never create a file here: a missing database is made by BuildDatabase only.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE_NOCREATE"));
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
        return false;
    }
    if (sqlite3* h = handleOf(db)) sqlite3_busy_handler(h, waitForLock, &s_lockWaits);
    return true;
}

void close() {
    keptStatements().clear();
    if (!QSqlDatabase::contains(connectionName())) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
}

bool exec(const QString& sql, const QVariantList& params, QString* error) {
    bool ok = false;
    Run run(sql, params, &ok, error, false);
    return ok;
}

bool execPrepared(QSqlQuery& q, const QVariantList& params, QString* error, QVariant* lastId) {
    sqlite3_stmt* s = statementOf(q);
    if (s && sqlite3_bind_parameter_count(s) == params.size()) return stepOnce(s, params, error, lastId);
    // Another driver, or values that do not match the markers: the driver runs it and words it.
    const bool ok = bindAndRun(q, params, error);
    if (ok && lastId) *lastId = q.lastInsertId();
    return ok;
}

QSqlQuery query(const QString& sql, const QVariantList& params, bool* ok, QString* error) {
    QSqlQuery q(cnn());
    q.setForwardOnly(true);
    const bool r = prepareAndRun(q, sql, params, error);
    if (ok) *ok = r;
    return q;
}

QVariant scalar(const QString& sql, const QVariantList& params, bool* ok, QString* error) {
    bool r = false;
    Run run(sql, params, &r, error);
    if (ok) *ok = r;
    if (r && run.next()) return firstColumn(run.query());
    return {};
}

QVariant firstColumn(const QSqlQuery& q) {
    return q.value(0);
}

std::optional<QVariantList> firstRow(const QString& sql, const QVariantList& params, bool* ok,
                                     QString* error) {
    bool r = false;
    Run run(sql, params, &r, error);
    if (ok) *ok = r;
    if (!r || !run.next()) return std::nullopt;
    QSqlQuery& q = run.query();
    const int n = q.record().count();
    QVariantList row;
    row.reserve(n);
    for (int c = 0; c < n; ++c)
        row.append(q.value(c));
    return row;
}

int changes() {
    sqlite3* db = handle();
    return db ? sqlite3_changes(db) : 0;
}

sqlite3* handle() {
    const QSqlDatabase db = cnn();
    return db.isOpen() ? handleOf(db) : nullptr;
}

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

QString likeEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

namespace {
// No stored text holds a NUL, and none is longer than this; SQLite would cut the pattern at
// the NUL (matching everything) or refuse a long one. A lone escape character matches nothing.
QString guardedPattern(const QString& text, const QString& before, const QString& after) {
    constexpr qsizetype kLongest = 10000;
    if (text.contains(QChar(0)) || text.size() > kLongest) return QStringLiteral("\\");
    return before + likeEscape(text) + after;
}
} // namespace

QString likeContains(const QString& text) {
    return guardedPattern(text, QStringLiteral("%"), QStringLiteral("%"));
}

QString likeStartsWith(const QString& text) {
    return guardedPattern(text, QString(), QStringLiteral("%"));
}

QVariant bindable(const QVariant& value) {
    // A record's exact decimal becomes a double here, where it is bound, and nowhere before.
    if (value.metaType() == QMetaType::fromType<Num::Decimal>())
        return value.value<Num::Decimal>().toDouble();
    // SQLite takes a leading byte-order mark of UTF-16 text for the encoding and drops it: one
    // more in front keeps the text as it was typed.
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        if (s.startsWith(QChar(0xFEFF))) return QVariant(QChar(0xFEFF) + s);
    }
    return value;
}

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace Sql
