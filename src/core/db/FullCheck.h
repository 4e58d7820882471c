#pragma once

#include <QString>
#include <functional>

// PRAGMA integrity_check of a database file on a read-only connection and a thread of its own,
// so that the caller's thread can show how far it has come and stop it. The check is SQLite's
// own, run as it is: nothing is added to it and nothing written.
namespace FullCheck {

// Told on the caller's thread every few tens of milliseconds: the bytes the check has read and
// the bytes it is expected to read in all (done may pass it on a file whose indexes lie far from
// their rows). False stops the check.
using Progress = std::function<bool(qint64 done, qint64 expected)>;

struct Outcome {
    QString problems; // empty when the file is whole, else the first lines of what was found
    QString sqlError; // why the check could not run, when it could not
    bool cancelled = false;
};

Outcome run(const QString& path, const Progress& progress);

} // namespace FullCheck
