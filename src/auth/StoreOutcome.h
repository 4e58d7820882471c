#pragma once

#include <QString>

class Transaction;

// What a save answers. `refused`: the input was turned down before anything was written
// (the message says why, in the system's words; the form keeps its state). Otherwise a
// failure is a database failure and `message` carries the reason.
struct StoreOutcome {
    bool ok = false;
    bool refused = false;
    QString message;

    explicit operator bool() const { return ok; }
    static StoreOutcome success() { return {true, false, {}}; }
    static StoreOutcome refuse(const QString& m) { return {false, true, m}; }
    static StoreOutcome fail(const QString& reason) { return {false, false, reason}; }
};

// Commits a write that must have changed a row: one that touched none did not do what
// was asked and fails with `missing` (the transaction then rolls back).
StoreOutcome commitIfChanged(Transaction& tx, const QString& missing);
