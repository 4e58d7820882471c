/*
 * Fills a database with its starting rows and reads one option back out of it. The three writers
 * each run inside a single Transaction whose commit is reached only when every step before it
 * succeeded, so a failed insert never leads to a commit. InitDb adds only what is lacking,
 * InitFunction replaces the function list outright, and SeedDefaultRowsAndViews inserts
 * unconditionally and then creates the schema's views. LoadFlowFlag copies the stored flow option
 * into the application context.
 */
#include "core/db/Database.h"

#include "core/app/AppContext.h"
#include "core/app/InstallSettings.h"
#include "core/common/PasswordHash.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/SeedData.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

namespace {

const QString kForcePlan = QStringLiteral("强制计划");

// True with *empty set when the table could be read.
bool isEmpty(const QString& table, bool* empty) {
    bool ok = false;
    // Sql::scalar gives an invalid QVariant both for no row and for a failure, so only `ok` tells
    // them apart; a failed read also sets *empty, and callers must test the return value first.
    const QVariant v = Sql::scalar(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(table), {}, &ok);
    *empty = !v.isValid();
    return ok;
}

bool insertFunctions(const std::vector<SeedData::Function>& rows) {
    for (const auto& f : rows)
        if (!Sql::exec(QStringLiteral("INSERT INTO 系统功能表 (FunctionID, FunctionName) VALUES (?, ?)"),
                       {f.id, f.name}))
            return false;
    return true;
}

// Inserts without looking for an existing row: InitDb guards it with seedWhenEmpty,
// SeedDefaultRowsAndViews does not.
bool insertFlowRow(QString* error = nullptr) {
    return Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, ?)"), {kForcePlan, 1},
                     error);
}

// Seeds a table only while it holds nothing, so rows entered earlier are never replaced.
template <typename Fill> bool seedWhenEmpty(const QString& table, Fill fill) {
    bool empty = false;
    if (!isEmpty(table, &empty)) return false;
    // A table that already holds rows counts as success and `fill` is not called.
    return !empty || fill();
}

bool insertMaterialNames() {
    for (const auto& m : SeedData::materialNames())
        if (!Sql::exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (?, ?, ?)"),
                       {m.no, m.kind, m.name}))
            return false;
    return true;
}

bool insertMaterialItems() {
    for (const auto& m : SeedData::materialItems())
        if (!Sql::exec(QStringLiteral(
                           "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位) VALUES (?, ?, ?, ?, ?)"),
                       {m.no, m.kind, m.name, m.grade, m.unit}))
            return false;
    return true;
}

// A category already there under its number is kept as it is.
bool insertMissingCategories() {
    // Runs on a filled table too, unlike the other seeds, so a category that was deleted comes
    // back at the next InitDb.
    for (const auto& c : SeedData::categories())
        if (!Sql::exec(QStringLiteral("INSERT OR IGNORE INTO 综合项目表 (编号, 类别, 名称) VALUES (?, ?, ?)"),
                       {c.no, c.kind, c.name}))
            return false;
    return true;
}

} // namespace

bool InitDb() {
    Transaction tx;
    if (!tx.ok()) return false;
    const bool ok =
        seedWhenEmpty(QStringLiteral("系统功能表"), [] { return insertFunctions(SeedData::functions()); }) &&
        seedWhenEmpty(QStringLiteral("材料品名表"), insertMaterialNames) &&
        seedWhenEmpty(QStringLiteral("材料规格表"), insertMaterialItems) &&
        seedWhenEmpty(QStringLiteral("流程表"), [] { return insertFlowRow(); }) && insertMissingCategories();
    return ok && tx.commit();
}

bool InitFunction() {
    Transaction tx;
    if (!tx.ok()) return false;
    // The old list must go before the new one is inserted. The UPDATE gives full rights to the
    // department only where both number and name match; matching no row is still a success.
    const bool ok =
        Sql::exec(QStringLiteral("DELETE FROM 系统功能表")) &&
        insertFunctions(SeedData::rebuiltFunctions()) &&
        Sql::exec(QStringLiteral("UPDATE 部门表 SET FunctionList = ? WHERE GroupID = ? AND GroupName = ?"),
                  {SeedData::allRights(), QStringLiteral("01"), QStringLiteral("管理员")});
    return ok && tx.commit();
}

bool SeedDefaultRowsAndViews(QString* errorOut) {
    QString error;
    bool ok = false;
    {
        Transaction tx;
        ok = tx.ok();
        if (ok)
            ok = Sql::exec(
                QStringLiteral("INSERT INTO 部门表 (GroupID, GroupName, FunctionList) VALUES (?, ?, ?)"),
                {QStringLiteral("01"), QStringLiteral("管理员"), SeedData::allRights()}, &error);
        if (ok) {
            const QString hash = PasswordHash::hash(settings().adminPassword);
            // An empty hash stops here, before the INSERT, so no user is stored without a password
            // hash.
            ok = !hash.isEmpty() &&
                 Sql::exec(QStringLiteral("INSERT INTO 用户表 (PersonID, PersonName, PersonPassword, "
                                          "GroupID) VALUES (?, ?, ?, ?)"),
                           {QStringLiteral("010001"), settings().adminUserName, hash, QStringLiteral("01")},
                           &error);
        }
        // A second row of the flow option on purpose: every reader treats the rows alike.
        if (ok) ok = insertFlowRow(&error);
        for (const auto& v : Schema::views()) {
            // Stops at the first failing step, which keeps that step's message in `error`.
            if (!ok) break;
            ok = Sql::exec(v.sql, {}, &error);
        }
        if (ok) ok = tx.commit(&error);
    }
    if (!ok && errorOut) *errorOut = error;
    return ok;
}

void LoadFlowFlag() {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 流程名称, 流程标志 FROM 流程表 ORDER BY rowid"), {}, &ok);
    if (!ok) return;
    const RowReader r(q);
    while (q.next()) {
        const QVariant flag = r.value(QStringLiteral("流程标志"));
        if (r.value(QStringLiteral("流程名称")).toString() != kForcePlan || flag.isNull() ||
            Sql::text(flag).isEmpty())
            continue;
        // No break: the last usable row by rowid wins, so flags 1 then 0 give 0. With no usable
        // row the flag keeps its earlier value.
        app().forcePlanFlag = flag.toInt();
    }
}
