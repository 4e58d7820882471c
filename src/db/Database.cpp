/*
 * Creates, opens, checks and restores the SQLite database file. BuildDatabase fills a temporary
 * file and renames it into place; OpenAndCheck then opens the result as Cnn, compares the password
 * hash and adds missing indexes and triggers. CheckDatabaseFile and RestoreDatabaseFrom examine
 * another file through withCandidate, on a read-only connection of its own, and a restore copies
 * its pages over the live database. Failures are described in *error, which must point to a string
 * because most functions here write to it unchecked.
 */
#include "db/Database.h"

#include "app/AppPaths.h"
#include "app/InstallSettings.h"
#include "common/PasswordHash.h"
#include "db/ReceiptAverages.h"
#include "db/SchemaDef.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

// Existing files hold their hash under this name, so changing it would make checkKey fail on them.
QString dbKeyTableName() {
    return QStringLiteral("系统数据库密钥");
}

namespace {

// Works on the connection it is given and not on Cnn, so buildFile can use it before Cnn exists.
// Values bind by position, and a failed run reports the first 80 characters of the statement.
bool runOn(QSqlDatabase& db, const QString& sql, const QVariantList& params, QString* error) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        *error = q.lastError().text() + QStringLiteral(" [") + sql.left(80) + QLatin1Char(']');
        return false;
    }
    return true;
}

bool buildFile(const QString& path, QString* error) {
    // A fresh connection name per call keeps this from replacing a connection already registered
    // with Qt.
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The inner block destroys the QSqlDatabase handle before removeDatabase, which must not run
    // while a copy of the connection is alive.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            // SQLite creates tables inside transactions too, so tables, password hash and all are
            // committed together or not at all.
            ok = runOn(db, QStringLiteral("BEGIN"), {}, error);
            for (const auto& t : Schema::tables()) {
                if (!ok) break;
                for (const auto& stmt : Schema::createStatements(t)) {
                    ok = runOn(db, stmt, {}, error);
                    if (!ok) break;
                }
            }
            if (ok)
                ok = runOn(db,
                           QStringLiteral("CREATE TABLE \"%1\" (hash TEXT NOT NULL)").arg(dbKeyTableName()),
                           {}, error);
            // addMissingIndexes runs this same statement at every open, so it has to tolerate a
            // table that is already there.
            if (ok) ok = runOn(db, PriorAverageTableStatement(), {}, error);
            if (ok) {
                const QString h = PasswordHash::hash(settings().dbPassword);
                // An empty hash means that hashing failed; storing it would leave a file that
                // cannot be matched with its password.
                ok = !h.isEmpty();
                if (!ok)
                    *error = QStringLiteral("password hash failed");
                else
                    ok = runOn(db,
                               QStringLiteral("INSERT INTO \"%1\" (hash) VALUES (?)").arg(dbKeyTableName()),
                               {h}, error);
            }
            if (ok)
                ok = runOn(db, QStringLiteral("COMMIT"), {}, error);
            else
                runOn(db, QStringLiteral("ROLLBACK"), {}, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool checkKey(QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    // Only the first row is read. A table without rows leaves no SQL error, hence the separate
    // text for that case.
    if (!q.exec(QStringLiteral("SELECT hash FROM \"%1\"").arg(dbKeyTableName())) || !q.next()) {
        *error = q.lastError().text().isEmpty() ? QStringLiteral("no database key") : q.lastError().text();
        return false;
    }
    if (!PasswordHash::verify(q.value(0).toString(), settings().dbPassword)) {
        *error = QStringLiteral("database password does not match");
        return false;
    }
    return true;
}

// A file made before an index, a trigger or a table of our own was declared gets it now; one
// that has it is left alone.
bool addMissingIndexes(QSqlDatabase& db, QString* error) {
    if (!runOn(db, PriorAverageTableStatement(), {}, error)) return false;
    for (const auto& t : Schema::tables()) {
        for (const QString& stmt : Schema::indexStatements(t))
            if (!runOn(db, stmt, {}, error)) return false;
        // A file this cannot be added to still opens: the stores round their own whole numbers.
        QString ignored;
        for (const QString& stmt : Schema::wholeNumberTriggers(t))
            runOn(db, stmt, {}, &ignored);
    }
    return true;
}

} // namespace

bool BuildDatabase(const QString& path, QString* error) {
    // An existing file counts as success without a look inside; OpenAndCheck does the examining.
    if (QFileInfo::exists(path)) return true;
    const QString temp = path + QStringLiteral(".creating");
    // A run that was interrupted may have left a partial file here, and building on top of it
    // would fail on tables that exist.
    QFile::remove(temp);
    // The order matters: makeOwnerOnly handles the temporary file before buildFile writes the
    // password hash into it, and if it fails nothing is built.
    bool ok = AppPaths::makeOwnerOnly(temp, error) && buildFile(temp, error);
    if (ok) {
        // QFile::rename does not overwrite, so a file that appeared at the path meanwhile is kept
        // and this call fails.
        ok = QFile::rename(temp, path);
        if (!ok) *error = QStringLiteral("cannot rename %1").arg(temp);
    }
    if (!ok) {
        QFile::remove(temp);
        // SQLite's rollback journal sits beside the database under this suffix and can outlast a
        // broken write.
        QFile::remove(temp + QStringLiteral("-journal"));
    }
    return ok;
}

bool OpenAndCheck(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("file not found");
        return false;
    }
    // openFile closes the current Cnn first, so after a failure here or below no connection is
    // open, not even the previous one.
    if (!Sql::openFile(path, error)) return false;
    QSqlDatabase db = Sql::cnn();
    if (!checkKey(db, error) || !addMissingIndexes(db, error)) {
        // The local handle is released first because Sql::close removes the connection from Qt.
        db = QSqlDatabase();
        Sql::close();
        return false;
    }
    return true;
}

namespace {

// Inner quotes are doubled, so a"b becomes "a""b" and stays one identifier.
QString quotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The checks of CheckDatabaseFile on an open candidate.
bool checkCandidate(QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    // SQLite reads the file lazily, so a file of another format usually opens without complaint
    // and fails at this first statement.
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        *error = QStringLiteral("所选文件不是SQLite数据库或无法读取：") + q.lastError().text();
        return false;
    }
    // A sound file yields the single row "ok"; otherwise the first row describes the first problem
    // and goes into the message.
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
        *error = QStringLiteral("数据库文件已损坏（完整性检查未通过）：") + q.value(0).toString();
        return false;
    }
    for (const auto& t : Schema::tables()) {
        QSqlQuery type(db);
        if (!type.exec(QStringLiteral("SELECT type FROM sqlite_master WHERE name = '%1'")
                           .arg(QString(t.name).replace(QLatin1Char('\''), QStringLiteral("''")))) ||
            !type.next()) {
            *error = QStringLiteral("缺少数据表：") + t.name;
            return false;
        }
        // A view could carry the same name and columns, so the type is compared as well.
        if (type.value(0).toString() != QLatin1String("table")) {
            *error = QStringLiteral("“%1”不是数据表").arg(t.name);
            return false;
        }
        QSqlQuery info(db);
        QStringList columns;
        if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(t.name))))
            while (info.next())
                columns << info.value(1).toString();
        const QStringList expected = t.columnNames();
        // Names and their order must both agree; declared column types are not compared.
        if (columns != expected) {
            QString detail;
            // Finds the first deviation. With A, B, C expected, a file holding A, C, B reports B
            // as misplaced, and one holding A, C reports B as missing.
            for (qsizetype i = 0; i < expected.size() && detail.isEmpty(); ++i)
                if (i >= columns.size() || columns.at(i) != expected.at(i))
                    detail = columns.contains(expected.at(i))
                                 ? QStringLiteral("列“%1”的位置不对").arg(expected.at(i))
                                 : QStringLiteral("缺少列“%1”").arg(expected.at(i));
            // Every expected column matched, so the file has more of them: with three expected,
            // the first extra one is at index 3.
            if (detail.isEmpty()) detail = QStringLiteral("多出列“%1”").arg(columns.value(expected.size()));
            *error = QStringLiteral("数据表“%1”的结构与本系统不符：").arg(t.name) + detail;
            return false;
        }
    }
    QString why;
    if (!checkKey(db, &why)) {
        *error = QStringLiteral("所选文件的数据库密码与本系统不符");
        return false;
    }
    return true;
}

// The SQLite handle under a Qt connection, or null.
sqlite3* handleOf(const QSqlDatabase& db) {
    // The driver hands out its handle as a QVariant holding the pointer; the type name is compared
    // before the cast, since another driver would store something else.
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// Opens the candidate read-only on a connection of its own, runs `work` on it, closes it.
template <typename Work> bool withCandidate(const QString& path, QString* error, Work work) {
    // isFile also turns away directories.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path);
        return false;
    }
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only mode neither creates a missing file nor alters the candidate.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            *error = QStringLiteral("无法打开所选文件：") + db.lastError().text();
        else
            ok = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

// Nothing is carried over from this check to a restore: RestoreDatabaseFrom runs the same checks
// again.
bool CheckDatabaseFile(const QString& path, QString* error) {
    return withCandidate(path, error, [&](QSqlDatabase& db) { return checkCandidate(db, error); });
}

// Overwrites the content of the open database in place, so Cnn must be open and stays the same
// connection afterwards.
bool RestoreDatabaseFrom(const QString& path, QString* error) {
    if (!Sql::isOpen()) {
        *error = QStringLiteral("数据库没有打开");
        return false;
    }
    QSqlDatabase live = Sql::cnn();
    sqlite3* dest = handleOf(live);
    if (!dest) {
        *error = QStringLiteral("数据库没有打开");
        return false;
    }
    return withCandidate(path, error, [&](QSqlDatabase& db) {
        // One read transaction over the check and the copy: what was checked is what is copied.
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN")) || !checkCandidate(db, error)) {
            // checkCandidate describes each of its refusals, so an empty text means BEGIN itself
            // failed. The transaction ends when withCandidate closes the connection.
            if (error->isEmpty()) *error = begin.lastError().text();
            return false;
        }
        sqlite3* src = handleOf(db);
        // The destination comes first in this call, and errors of the backup are recorded on the
        // destination, which is why its message is read below.
        sqlite3_backup* b = src ? sqlite3_backup_init(dest, "main", src, "main") : nullptr;
        if (!b) {
            *error =
                QStringLiteral("当前数据库正在使用中，无法恢复：") + QString::fromUtf8(sqlite3_errmsg(dest));
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            return false;
        }
        // All pages in one step: the destination's busy timeout waits for other connections.
        const int rc = sqlite3_backup_step(b, -1);
        // Needed whatever the step returned: it frees the backup, and after an incomplete copy it
        // rolls back what was written to the live database.
        sqlite3_backup_finish(b);
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        if (rc != SQLITE_DONE) {
            *error = (rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                          ? QStringLiteral("另一个程序正在使用数据库，请稍后再试：")
                          : QStringLiteral("无法写入当前数据库：")) +
                     QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
        // The check does not ask for indexes or triggers, so the restored content may lack them. A
        // failure here does not undo the finished restore.
        QString ignored;
        addMissingIndexes(live, &ignored);
        return true;
    });
}

// A query that fails, for instance because the table is missing, counts as no rows.
bool SysFunctionTableHasRows() {
    bool ok = false;
    const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM 系统功能表 LIMIT 1"), {}, &ok);
    return ok && v.isValid();
}

bool UserTableHasRows() {
    bool ok = false;
    const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM 用户表 LIMIT 1"), {}, &ok);
    return ok && v.isValid();
}
