#pragma once

#include "core/db/StoreOutcome.h"
#include "core/db/Transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The steps the master-data stores are made of (no widgets, no messages).
namespace StoreSteps {

// A statement whose failure ends the write with its reason.
StoreOutcome exec(const QString& sql, const QVariantList& params = {});
StoreOutcome commit(Transaction& tx);
// A refusal naming the first text longer than its column ("品名不能超过30个字符！").
StoreOutcome lengths(const QString& table, const QStringList& columns, const QVariantList& values,
                     const QStringList& labels);
// Whether the statement yields a row; *ok false (with *error) when it cannot run.
bool found(const QString& sql, const QVariantList& params, bool* ok, QString* error);

// A look-up that turns a write down when it finds a row.
struct Guard {
    QString sql;
    QVariantList params;
    QString message;
};
// The guard's refusal when it finds a row (its failure when it cannot look); success otherwise.
StoreOutcome check(const Guard& g);
// In one transaction: the first guard that finds a row refuses with its message, else the
// row goes in.
StoreOutcome insertGuarded(std::initializer_list<Guard> guards, const QString& insertSql,
                           const QVariantList& values);

// Runs the body inside one transaction; whatever it answers short of a commit rolls back.
template <class Body> StoreOutcome inTransaction(Body body) {
    Transaction tx;
    if (!tx.ok()) return StoreOutcome::fail(QStringLiteral("无法开始事务"));
    return body(tx);
}

} // namespace StoreSteps

// The tables whose rows still name a record; each answers the first such table, empty when
// none does, and nullopt-like failure through *error (non-empty) when a look-up cannot run.
namespace References {

// Every table with a 工地名称 column but the site register's own.
QString tableNamingSite(const QString& siteName, QString* error);
// The stock-moving documents of the item's category (and those that carry a 类别 of their
// own) holding a line of this 品名 and 规格.
QString tableNamingMaterial(const QString& kind, const QString& name, const QString& grade, QString* error);
// Any stock-moving document line at all.
QString tableNamingAnyMaterial(QString* error);
// Every table with a 库房编号 column.
QString tableNamingWarehouse(int no, QString* error);

} // namespace References
