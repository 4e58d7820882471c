#pragma once

#include <QString>

// A transaction on Cnn that nests: the outermost is BEGIN … COMMIT, an inner one a
// SAVEPOINT, so a deletion run inside a save commits or rolls back with the save.
// Leaving scope without commit() rolls back.
//
//   Transaction tx;
//   if (!Sql::exec(..., &err)) return false;   // rolled back by ~Transaction
//   return tx.commit(&err);
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return m_active; } // false when BEGIN itself failed
    bool commit(QString* error = nullptr);
    void rollback();

    static int depth();

private:
    bool m_active = false;
    int m_level = 0;
};
