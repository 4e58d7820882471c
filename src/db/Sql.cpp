#include "db/Sql.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Sql {

namespace {
QString connectionName() {
    return QString::fromLatin1(kConnectionName);
}

// Statements kept prepared on Cnn by their text, for exec, scalar and firstRow, whose queries
// never leave this file: preparing is most of what a small statement costs. Bounded, so that
// statements built from a search's fields do not pile up.
struct Kept {
    QSqlQuery query;
    qsizetype marks = 0;
};
QHash<QString, Kept>& keptStatements() {
    static QHash<QString, Kept> kept;
    return kept;
}
constexpr qsizetype kMostKept = 256;

bool bindAndRun(QSqlQuery& q, const QVariantList& params, QString* error) {
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i)));
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return true;
}

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error);

// The kept statement of the text run with the values; *ok false when it failed. Values that do
// not match its markers go to a statement of their own, which reports the mismatch (a kept one
// would run with the values bound last time).
QSqlQuery runKept(const QString& sql, const QVariantList& params, bool* ok, QString* error) {
    auto& kept = keptStatements();
    auto it = kept.find(sql);
    if (it == kept.end()) {
        QSqlQuery q(cnn());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            if (error) *error = q.lastError().text();
            *ok = false;
            return q;
        }
        if (kept.size() >= kMostKept) kept.clear();
        it = kept.insert(sql, Kept{q, q.boundValues().size()});
    }
    if (it->marks != params.size()) {
        QSqlQuery q(cnn());
        q.setForwardOnly(true);
        *ok = prepareAndRun(q, sql, params, error);
        return q;
    }
    QSqlQuery q = it->query;
    *ok = bindAndRun(q, params, error);
    return q;
}

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error) {
    if (!q.prepare(sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return bindAndRun(q, params, error);
}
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
    QSqlQuery q = runKept(sql, params, &ok, error);
    // A statement left on a row would hold its table (a DROP would fail) and its transaction.
    q.finish();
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
    QSqlQuery q = runKept(sql, params, &r, error);
    if (ok) *ok = r;
    QVariant v;
    if (r && q.next()) v = q.value(0);
    q.finish();
    return v;
}

std::optional<QVariantList> firstRow(const QString& sql, const QVariantList& params, bool* ok,
                                     QString* error) {
    bool r = false;
    QSqlQuery q = runKept(sql, params, &r, error);
    if (ok) *ok = r;
    std::optional<QVariantList> row;
    if (r && q.next()) {
        const int n = q.record().count();
        row.emplace();
        row->reserve(n);
        for (int c = 0; c < n; ++c)
            row->append(q.value(c));
    }
    q.finish();
    return row;
}

int changes() {
    return scalar(QStringLiteral("SELECT changes()")).toInt();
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
