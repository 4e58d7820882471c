/*
 * Writes one named option by updating first and inserting only when no row was there, both in one
 * transaction.
 */
#include "core/masterdata/FlowStore.h"

#include "core/db/Sql.h"
#include "core/masterdata/MasterDataStore.h"

namespace FlowStore {

StoreOutcome setForcePlan(int flag) {
    return StoreSteps::inTransaction([&](Transaction& tx) {
        if (StoreOutcome r = StoreSteps::exec(
                QStringLiteral("UPDATE 流程表 SET 流程标志 = ? WHERE 流程名称 = ?"), {flag, kForcePlan});
            !r)
            return r;
        // SQLite counts a matched row as changed even when its value stays the same, so 0 means
        // the row is absent.
        if (Sql::changes() == 0)
            if (StoreOutcome r =
                    StoreSteps::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, ?)"),
                                     {kForcePlan, flag});
                !r)
                return r;
        return StoreSteps::commit(tx);
    });
}

} // namespace FlowStore
