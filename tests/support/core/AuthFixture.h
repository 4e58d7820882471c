#pragma once

#include "core/app/InstallSettings.h"
#include "core/common/PasswordHash.h"
#include "core/db/Sql.h"

#include <QString>
#include <QTest>

// What the user forms need in the test database: the function table (FunctionIDs 1-8
// and 10-117) and the administrator group and account. Inserted only where missing, so
// a seeded database is used as it is.
namespace AuthFixture {

inline void ensureFunctions() {
    if (Sql::scalar(QStringLiteral("SELECT count(*) FROM 系统功能表")).toInt() > 0) return;
    for (int f = 1; f <= 117; ++f)
        if (f != 9)
            QVERIFY(
                Sql::exec(QStringLiteral("INSERT INTO 系统功能表 (FunctionID, FunctionName) VALUES (?, ?)"),
                          {f, QStringLiteral("功能%1").arg(f)}));
}

inline void ensureAdmin() {
    if (!Sql::scalar(QStringLiteral("SELECT 1 FROM 部门表 WHERE GroupID = '01'")).isValid())
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 部门表 (GroupID, GroupName, FunctionList) VALUES ('01', ?, ?)"),
            {QStringLiteral("管理员"), QString(117, QLatin1Char('1'))}));
    if (!Sql::scalar(QStringLiteral("SELECT 1 FROM 用户表 WHERE PersonID = '010001'")).isValid())
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 用户表 (PersonID, PersonName, PersonPassword, GroupID) "
                                         "VALUES ('010001', ?, ?, '01')"),
                          {settings().adminUserName, PasswordHash::hash(settings().adminPassword)}));
}

inline void ensureAll() {
    ensureFunctions();
    ensureAdmin();
}

inline void addGroup(const QString& id, const QString& name, const QVariant& rights) {
    QVERIFY(
        Sql::exec(QStringLiteral("INSERT INTO 部门表 (GroupID, GroupName, FunctionList) VALUES (?, ?, ?)"),
                  {id, name, rights}));
}

// `stored` is written as given: a hash, or a legacy value stored as typed.
inline void addUserStored(const QString& id, const QString& name, const QString& stored) {
    QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 用户表 (PersonID, PersonName, PersonPassword, GroupID) "
                                     "VALUES (?, ?, ?, ?)"),
                      {id, name, stored, id.left(2)}));
}

inline void addUser(const QString& id, const QString& name, const QString& password) {
    addUserStored(id, name, PasswordHash::hash(password));
}

inline QString storedPassword(const QString& id) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT PersonPassword FROM 用户表 WHERE PersonID = ?"), {id}));
}

} // namespace AuthFixture
