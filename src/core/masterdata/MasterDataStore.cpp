/*
 * Turns SQL results into store outcomes and finds out which tables still name a record. A rule
 * that is broken becomes a refusal, a statement that cannot run becomes a failure with the
 * database's reason. The reference searches build a list of tables, from fixed names or from the
 * schema, and walk it until one holds a matching row.
 */
#include "core/masterdata/MasterDataStore.h"

#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

namespace StoreSteps {

StoreOutcome exec(const QString& sql, const QVariantList& params) {
    QString err;
    return Sql::exec(sql, params, &err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome commit(Transaction& tx) {
    QString err;
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome lengths(const QString& table, const QStringList& columns, const QVariantList& values,
                     const QStringList& labels) {
    const QString m = Schema::checkLengths(table, columns, values, labels);
    return m.isEmpty() ? StoreOutcome::success() : StoreOutcome::refuse(m);
}

// Only the presence of a value counts, so the look-ups select the constant 1. False can also mean
// that the query failed; ok has to be read to know.
bool found(const QString& sql, const QVariantList& params, bool* ok, QString* error) {
    return Sql::scalar(sql, params, ok, error).isValid();
}

StoreOutcome check(const Guard& g) {
    bool ok = true;
    QString err;
    if (found(g.sql, g.params, &ok, &err)) return StoreOutcome::refuse(g.message);
    return ok ? StoreOutcome::success() : StoreOutcome::fail(err);
}

// The guards run inside the transaction of the INSERT, in the order given, so that order decides
// which message a doubly taken record gets.
StoreOutcome insertGuarded(std::initializer_list<Guard> guards, const QString& insertSql,
                           const QVariantList& values) {
    return inTransaction([&](Transaction& tx) {
        for (const Guard& g : guards)
            if (StoreOutcome r = check(g); !r) return r;
        if (StoreOutcome r = exec(insertSql, values); !r) return r;
        return commit(tx);
    });
}

} // namespace StoreSteps

namespace References {

namespace {

// The document tables whose lines move the stock of a category's materials.
QStringList movementTables(const QString& kind) {
    // The category is compared exactly, without trimming. Another category gives an empty list,
    // and tableNamingMaterial then searches only the tables that carry a category themselves.
    if (kind == QStringLiteral("大材"))
        return {QStringLiteral("材料入库表"), QStringLiteral("材料出库表"), QStringLiteral("材料退库表"),
                QStringLiteral("大材直进直出表")};
    if (kind == QStringLiteral("零星材料"))
        return {QStringLiteral("零星材料入库表"), QStringLiteral("零星材料出库表"),
                QStringLiteral("零星材料退库表"), QStringLiteral("零星材料直进直出表"),
                QStringLiteral("借用表")};
    if (kind == QStringLiteral("租赁材料")) return {QStringLiteral("租赁明细表")};
    return {};
}

// Documents that keep the category on each line.
const QStringList kKindTables = {QStringLiteral("材料报损表"), QStringLiteral("盘点表")};

// The first of the tables holding a row that the condition (on the given values) finds.
QString firstHolding(const QStringList& tables, const QString& where, const QVariantList& values,
                     QString* error) {
    // The error is written on failure but not cleared on success, so callers pass in an empty text
    // and test it afterwards.
    for (const QString& t : tables) {
        bool ok = false;
        QString err;
        // Table names come from the schema list, never from input.
        const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2 LIMIT 1").arg(t, where),
                                       values, &ok, &err);
        // One table that cannot be searched ends the whole search, as going on could report a
        // record as unused while its lines went unread.
        if (!ok) {
            if (error) *error = err;
            return {};
        }
        if (v.isValid()) return t;
    }
    return {};
}

// An empty exception leaves no table out, as for warehouses.
QStringList tablesWithColumn(const QString& column, const QString& except) {
    QStringList out;
    for (const TableDef& t : Schema::tables())
        if (t.name != except && t.column(column)) out << t.name;
    return out;
}

} // namespace

QString tableNamingSite(const QString& siteName, QString* error) {
    return firstHolding(tablesWithColumn(QStringLiteral("工地名称"), QStringLiteral("工地名称")),
                        QStringLiteral("工地名称 = ?"), {siteName}, error);
}

QString tableNamingMaterial(const QString& kind, const QString& name, const QString& grade, QString* error) {
    // These tables are chosen by category, so their condition needs only name and grade; the
    // shared tables searched next must compare the category too.
    QString found =
        firstHolding(movementTables(kind), QStringLiteral("品名 = ? AND 规格 = ?"), {name, grade}, error);
    // A failure in the first search must not be covered by an empty answer from the second.
    if (found.isEmpty() && (!error || error->isEmpty()))
        found = firstHolding(kKindTables, QStringLiteral("类别 = ? AND 品名 = ? AND 规格 = ?"),
                             {kind, name, grade}, error);
    return found;
}

QString tableNamingAnyMaterial(QString* error) {
    QStringList all;
    for (const char* k : {"大材", "零星材料", "租赁材料"})
        all << movementTables(QString::fromUtf8(k));
    all << kKindTables;
    // Lines without a 品名 name no material and do not count.
    return firstHolding(all, QStringLiteral("品名 IS NOT NULL"), {}, error);
}

QString tableNamingWarehouse(int no, QString* error) {
    return firstHolding(tablesWithColumn(QStringLiteral("库房编号"), QString()),
                        QStringLiteral("库房编号 = ?"), {no}, error);
}

} // namespace References
