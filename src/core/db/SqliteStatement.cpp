/*
 * Wraps one SQLite prepared statement from binding to finalizing. The constructor prepares and
 * binds, next() steps and keeps the result code in m_rc, and the readers take columns of the
 * current row. When preparing fails, m_s stays null, which next(), column() and failed() check.
 */
#include "core/db/SqliteStatement.h"

#include "core/db/Sql.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql, const QVariantList& values) : m_db(db) {
    const QByteArray text = sql.toUtf8();
    if (!db || sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_s, nullptr) != SQLITE_OK) return;
    // SQLite numbers parameters from 1, the list from 0.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, Sql::bindable(values.at(i)));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_s);
}

bool SqliteStatement::next() {
    if (!m_s) return false;
    m_rc = sqlite3_step(m_s);
    return m_rc == SQLITE_ROW;
}

bool SqliteStatement::failed() const {
    // Before the first step m_rc is 0, which also counts as failed, so ask only after next() or
    // run().
    return !m_s || (m_rc != SQLITE_ROW && m_rc != SQLITE_DONE);
}

QString SqliteStatement::error() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

bool SqliteStatement::run() {
    while (next()) {
    }
    return !failed();
}

QVariant SqliteStatement::value(int c) const {
    switch (sqlite3_column_type(m_s, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_s, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_s, c));
    case SQLITE_NULL:
        return {};
    default: {
        const auto* p = static_cast<const QChar*>(sqlite3_column_text16(m_s, c));
        // The length is in bytes and asked for after the UTF-16 conversion: 4 bytes make 2 QChars.
        return QString(p, sqlite3_column_bytes16(m_s, c) / 2);
    }
    }
}

QVariant SqliteStatement::value(const QString& column) const {
    const int c = this->column(column);
    return c < 0 ? QVariant() : value(c);
}

int SqliteStatement::column(const QString& name) const {
    // Case counts, and the first of two equal names wins.
    for (int c = 0, n = m_s ? sqlite3_column_count(m_s) : 0; c < n; ++c)
        if (QString::fromUtf8(sqlite3_column_name(m_s, c)) == name) return c;
    return -1;
}

QString SqliteStatement::text(int c) const {
    return Sql::text(value(c));
}

double SqliteStatement::number(int c) const {
    return value(c).toDouble();
}

qint64 SqliteStatement::integer(int c) const {
    // SQLite converts the column itself, so a NULL reads as 0.
    return sqlite3_column_int64(m_s, c);
}

void SqliteStatement::bind(int i, const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(m_s, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_s, i, v.toDouble());
        return;
    default:
        break;
    }
    // A null string is bound as NULL, an empty one as empty text. SQLITE_TRANSIENT makes SQLite
    // copy the text, since t ends with this call.
    const QString t = v.toString();
    if (!v.isValid() || t.isNull())
        sqlite3_bind_null(m_s, i);
    else
        sqlite3_bind_text16(m_s, i, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
}
