#pragma once

#include "core/db/ScratchTable.h"
#include "core/db/Stock.h"

#include <QString>
#include <optional>

class Transaction;

// What a save or a delete of any store answers. `refused`: the input was turned down before
// anything was written (the message says why, in the system's words; the form keeps its
// state). `stock`: a stock update said no (its messages are in `notes`). Otherwise a
// failure is a database failure and `message` carries the reason. `notes` are the stock
// updates' messages, for the form to show first, once the transaction has closed. `print`: the
// print copy a save wrote of what it saved, where it writes one, for the print it offers.
struct StoreOutcome {
    bool ok = false;
    bool refused = false;
    QString message;
    bool stock = false;
    StockNotes notes{};
    std::optional<PrintTable> print{};

    explicit operator bool() const { return ok; }
    static StoreOutcome success() { return {true, false, {}, false}; }
    static StoreOutcome done(const StockNotes& notes = {}) {
        return {true, false, {}, false, notes};
    } // the documents' word for it
    static StoreOutcome refuse(const QString& m) { return {false, true, m, false}; }
    static StoreOutcome stockRefused(const StockNotes& notes = {}) { return {false, false, {}, true, notes}; }
    static StoreOutcome fail(const QString& reason) { return {false, false, reason, false}; }
    // The same outcome with the print copy its save wrote.
    StoreOutcome withPrint(const std::optional<PrintTable>& copy) const {
        StoreOutcome o = *this;
        o.print = copy;
        return o;
    }
};

// Commits a write that must have changed a row: one that touched none did not do what
// was asked and fails with `missing` (the transaction then rolls back).
StoreOutcome commitIfChanged(Transaction& tx, const QString& missing);
