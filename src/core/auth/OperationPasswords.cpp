/*
 * Stores hashed passwords for the guarded operations in 功能操作密码表 and tells whether a typed password
 * opens one of them. Both add and set first pass checkInput, which admits just the names that
 * names() lists, and check looks its rows up by the same name(), so the stored text and the enum
 * must stay in step. Hashing and comparing are left to CUserModule, and the register's writes each
 * run in a transaction.
 */
#include "core/auth/OperationPasswords.h"

#include "core/db/Columns.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QSqlQuery>

namespace OperationPasswords {

namespace {

StoreOutcome checkInput(const QString& opName, const QString& password) {
    if (password.isEmpty()) return StoreOutcome::refuse(QStringLiteral("操作密码不能为空！"));
    if (opName.isEmpty()) return StoreOutcome::refuse(QStringLiteral("操作功能名称不能为空！"));
    if (!names().contains(opName))
        return StoreOutcome::refuse(QStringLiteral("操作功能名称只能在下拉框中选择！"));
    return StoreOutcome::success();
}

} // namespace

QString name(Operation op) {
    switch (op) {
    case Operation::DeleteSite:
        return QStringLiteral("删除工地");
    case Operation::DeleteOpeningCash:
        return QStringLiteral("删除现金期初余额");
    }
    return {};
}

QStringList names() {
    return {name(Operation::DeleteSite), name(Operation::DeleteOpeningCash)};
}

QList<Row> list(bool* ok, QString* error) {
    QList<Row> out;
    bool r = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT ID, 操作功能 FROM 功能操作密码表 ORDER BY ID"), {}, &r, error);
    // When the query fails r is false, so the loop is skipped and the list stays empty; ok tells
    // that apart from an empty table.
    while (r && q.next())
        out.append({q.value(Col::OperationPassword::id).toInt(),
                    Sql::text(q.value(Col::OperationPassword::operation))});
    if (ok) *ok = r;
    return out;
}

bool check(Operation op, const QString& typed) {
    QStringList stored;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 操作密码 FROM 功能操作密码表 WHERE 操作功能 = ?"), {name(op)});
    while (q.next())
        stored << Sql::text(q.value(Col::OperationPassword::password));
    // The stored values are copied out and the query finished before the loop below may update the
    // same table. A failed read leaves the list empty, which refuses the password.
    q.finish();
    for (const QString& s : stored) {
        const PasswordMatch m = CUserModule::VerifyPassword(typed, s);
        if (m == PasswordMatch::NoMatch) continue;
        // The typed password matched a value still in its old plain form, so its hash takes that
        // value's place. If hashing fails the old value stays and the password is still accepted.
        if (m == PasswordMatch::MatchUpgrade) {
            const QString hash = CUserModule::HashPassword(typed);
            if (!hash.isEmpty())
                Sql::exec(QStringLiteral("UPDATE 功能操作密码表 SET 操作密码 = ? WHERE 操作密码 = ?"),
                          {hash, s});
        }
        return true;
    }
    return false;
}

StoreOutcome add(const QString& opName, const QString& password) {
    StoreOutcome in = checkInput(opName, password);
    if (!in) return in;
    Transaction tx;
    bool ok = false;
    QString err;
    const QVariant there =
        Sql::scalar(QStringLiteral("SELECT 1 FROM 功能操作密码表 WHERE 操作功能 = ?"), {opName}, &ok, &err);
    // An invalid value means "no row" only if the query ran, so ok is tested before there.
    if (!ok) return StoreOutcome::fail(err);
    if (there.isValid()) return StoreOutcome::refuse(QStringLiteral("该操作功能已经设置请检查！"));
    const QString hash = CUserModule::HashPassword(password);
    if (hash.isEmpty()) return StoreOutcome::fail(QStringLiteral("密码加密失败"));
    if (!Sql::exec(QStringLiteral("INSERT INTO 功能操作密码表 (操作功能, 操作密码) VALUES (?, ?)"),
                   {opName, hash}, &err))
        return StoreOutcome::fail(err);
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome set(const QString& opName, const QString& password) {
    StoreOutcome in = checkInput(opName, password);
    if (!in) return in;
    // Hashed before the transaction opens, so a failed hash returns without touching the table.
    const QString hash = CUserModule::HashPassword(password);
    if (hash.isEmpty()) return StoreOutcome::fail(QStringLiteral("密码加密失败"));
    Transaction tx;
    QString err;
    if (!Sql::exec(QStringLiteral("UPDATE 功能操作密码表 SET 操作密码 = ? WHERE 操作功能 = ?"),
                   {hash, opName}, &err))
        return StoreOutcome::fail(err);
    return commitIfChanged(tx, QStringLiteral("没有找到该操作功能的记录"));
}

StoreOutcome remove(const QString& opName) {
    // The name is not held against names(), so a row bearing a name outside that list can still be
    // deleted.
    if (opName.isEmpty()) return StoreOutcome::refuse(QStringLiteral("操作功能名称不能为空！"));
    Transaction tx;
    QString err;
    if (!Sql::exec(QStringLiteral("DELETE FROM 功能操作密码表 WHERE 操作功能 = ?"), {opName}, &err))
        return StoreOutcome::fail(err);
    return commitIfChanged(tx, QStringLiteral("没有找到该操作功能的记录"));
}

} // namespace OperationPasswords
