#include "db/Database.h"

#include "app/AppPaths.h"
#include "app/InstallSettings.h"
#include "common/PasswordHash.h"
#include "db/SchemaDef.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

QString dbKeyTableName() {
    return QStringLiteral("系统数据库密钥");
}

namespace {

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
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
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
            if (ok) {
                const QString h = PasswordHash::hash(settings().dbPassword);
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

// A file made before an index or trigger was declared gets it now; one that has it is left alone.
bool addMissingIndexes(QSqlDatabase& db, QString* error) {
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
    if (QFileInfo::exists(path)) return true;
    const QString temp = path + QStringLiteral(".creating");
    QFile::remove(temp);
    bool ok = buildFile(temp, error);
    if (ok) {
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
        ok = QFile::rename(temp, path);
        if (!ok) *error = QStringLiteral("cannot rename %1").arg(temp);
    }
    if (!ok) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    }
    return ok;
}

bool OpenAndCheck(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("file not found");
        return false;
    }
    if (!Sql::openFile(path, error)) return false;
    QSqlDatabase db = Sql::cnn();
    if (!checkKey(db, error) || !addMissingIndexes(db, error)) {
        db = QSqlDatabase();
        Sql::close();
        return false;
    }
    return true;
}

bool CheckDatabaseFile(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("file not found");
        return false;
    }
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() ||
                q.value(0).toString() != QLatin1String("ok")) {
                *error = q.lastError().text().isEmpty() ? QStringLiteral("integrity check failed")
                                                        : q.lastError().text();
            } else {
                ok = true;
                for (const auto& t : Schema::tables()) {
                    QSqlQuery c(db);
                    if (!c.exec(
                            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                                .arg(QString(t.name).replace(QLatin1Char('\''), QStringLiteral("''")))) ||
                        !c.next()) {
                        *error = QStringLiteral("missing table ") + t.name;
                        ok = false;
                        break;
                    }
                }
                if (ok) ok = checkKey(db, error);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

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
