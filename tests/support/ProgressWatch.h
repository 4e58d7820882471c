#pragma once

#include "common/ImportProgressDialog.h"

#include <QSet>
#include <functional>

// Watches the import progress dialogs through their test hook while it lives: counts the steps,
// keeps the widgets the dialogs were shown over, and cancels at the step `cancelAt` picks.
struct ProgressWatch {
    using Pick = std::function<bool(ImportProgressDialog*, int step)>;

    int steps = 0;
    QSet<QWidget*> owners; // each dialog's parent
    QStringList names;     // each dialog's objectName, once
    Pick cancelAt;

    explicit ProgressWatch(Pick pick = {}) : cancelAt(std::move(pick)) {
        ImportProgressDialog::setTestHook([this](ImportProgressDialog* d) {
            ++steps;
            owners.insert(d->parentWidget());
            if (!names.contains(d->objectName())) names << d->objectName();
            if (cancelAt && cancelAt(d, steps)) d->cancel();
        });
    }
    ~ProgressWatch() { ImportProgressDialog::setTestHook({}); }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    // A table's case: 0 lets the import run, 1 cancels at the start, 2 at the end.
    static Pick forCase(int cancel) {
        if (cancel == 0) return {};
        return cancel == 1 ? Pick(atTheStart) : Pick(atTheEnd);
    }

    // The first step: the opening of the workbook.
    static bool atTheStart(ImportProgressDialog*, int step) { return step == 1; }
    // The last step of the rows: the dialog at its end.
    static bool atTheEnd(ImportProgressDialog* d, int) {
        return d->maximum() > 1 && d->value() == d->maximum();
    }
};
