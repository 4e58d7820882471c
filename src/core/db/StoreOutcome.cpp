/*
 * Commits only when Sql::changes() is not 0, so call it right after the write it judges.
 */
#include "core/db/StoreOutcome.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"

StoreOutcome commitIfChanged(Transaction& tx, const QString& missing) {
    if (Sql::changes() == 0) return StoreOutcome::fail(missing);
    QString err;
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}
