#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Sql {

namespace {
QString connectionName() {
    return QString::fromLatin1(kConnectionName);
}

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error) {
    if (!q.prepare(sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i)));
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return true;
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
    if (!QSqlDatabase::contains(connectionName())) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
}

bool exec(const QString& sql, const QVariantList& params, QString* error) {
    QSqlQuery q(cnn());
    return prepareAndRun(q, sql, params, error);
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
    QSqlQuery q = query(sql, params, &r, error);
    if (ok) *ok = r;
    if (r && q.next()) return q.value(0);
    return {};
}

int changes() {
    QSqlQuery q(cnn());
    if (q.exec(QStringLiteral("SELECT changes()")) && q.next()) return q.value(0).toInt();
    return 0;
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
