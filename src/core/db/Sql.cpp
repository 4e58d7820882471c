#include "core/db/Sql.h"

#include "core/common/Numbers.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <memory>
#include <optional>
#include <sqlite3.h>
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
    Run(const QString& sql, const QVariantList& params, bool* ok, QString* error) : m_sql(sql), m_ok(ok) {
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
        *ok = bindAndRun(m_kept->query, params, error);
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

bool openFile(const QString& path, QString* error) {
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(path);
    // Never create a file here: a missing database is made by BuildDatabase only.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE_NOCREATE;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
        return false;
    }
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
    Run run(sql, params, &ok, error);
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
    const QSqlDatabase db = cnn();
    const QVariant h = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return 0;
    return sqlite3_changes(*static_cast<sqlite3* const*>(h.constData()));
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
