/*
 * Maps nested scopes onto one SQLite transaction through a shared depth counter: level 1 begins
 * and commits, deeper levels are savepoints. Levels must end innermost first, since each sets the
 * counter to its own level minus one.
 */
#include "core/db/Transaction.h"

#include "core/db/Sql.h"

namespace {
int g_depth = 0;

QString savepointName(int level) {
    return QStringLiteral("sp%1").arg(level);
}
} // namespace

int Transaction::depth() {
    return g_depth;
}

Transaction::Transaction() {
    m_level = g_depth + 1;
    const QString sql = m_level == 1 ? QStringLiteral("BEGIN IMMEDIATE")
                                     : QStringLiteral("SAVEPOINT ") + savepointName(m_level);
    m_active = Sql::exec(sql);
    if (m_active) g_depth = m_level;
}

Transaction::~Transaction() {
    if (m_active) rollback();
}

bool Transaction::commit(QString* error) {
    if (!m_active) return false;
    const QString sql = m_level == 1 ? QStringLiteral("COMMIT")
                                     : QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level);
    // A COMMIT that fails can leave the transaction open, so it is ended here.
    if (!Sql::exec(sql, {}, error)) {
        rollback();
        return false;
    }
    m_active = false;
    g_depth = m_level - 1;
    return true;
}

void Transaction::rollback() {
    if (!m_active) return;
    if (m_level == 1) {
        Sql::exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but keeps the savepoint; RELEASE then removes it.
        Sql::exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_level));
        Sql::exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
    }
    m_active = false;
    g_depth = m_level - 1;
}
