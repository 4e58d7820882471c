/*
 * Commits a write only when it changed a row, and otherwise fails with the caller's message.
 */
#include "db/StoreOutcome.h"

#include "db/Sql.h"
#include "db/Transaction.h"

StoreOutcome commitIfChanged(Transaction& tx, const QString& missing) {
    if (Sql::changes() == 0) return StoreOutcome::fail(missing);
    QString err;
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}
