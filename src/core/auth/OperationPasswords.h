#pragma once

#include "core/auth/CUserModule.h"

#include <QList>
#include <QString>
#include <QStringList>

// The operations guarded by an operation password (table 功能操作密码表, one row per
// operation, the password in its stored form). Forms name the operation; no query text
// passes between forms.
enum class Operation { DeleteSite, DeleteOpeningCash };

namespace OperationPasswords {

// "删除工地", "删除现金期初余额".
QString name(Operation op);
// The two names in that order: the only names a row may bear.
QStringList names();

struct Row {
    int id = 0;
    QString name;
};
// Every row in table order; *ok false (with the reason) when the table cannot be read.
QList<Row> list(bool* ok = nullptr, QString* error = nullptr);

// True when the typed password is the operation's. Without a row every password is
// refused. A value stored before passwords were hashed is replaced by its hash.
bool check(Operation op, const QString& typed);

// The register's writes; the password is stored as its hash and never empty.
StoreOutcome add(const QString& name, const QString& password);
StoreOutcome set(const QString& name, const QString& password);
StoreOutcome remove(const QString& name);

} // namespace OperationPasswords
