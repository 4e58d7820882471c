#pragma once

#include <QString>

// Whether the database file is as this program left it when it last closed it cleanly: a small
// file beside it (Corvane.state beside Corvane.db) says "open" while the program runs and, after
// a clean close, the file's size, modification time and SQLite's change counter. A run that
// ended by a kill or a crash, or a file changed, copied or damaged by another program, no longer
// matches, and the start-up then checks every page of the file before it writes to it.
namespace CleanClose {

// The marker's path for a database file.
QString markerPath(const QString& dbPath);
// True when the marker records a clean close of exactly the file as it is now.
bool isAsLeft(const QString& dbPath);
// Marks the file as in use; false when the marker cannot be written (the check then runs at
// the next start as well, which is what the marker is for).
bool markOpen(const QString& dbPath);
// The file was found damaged during this run and is still in use: its close is not recorded as
// clean, so the next start checks it again.
bool markUnsure(const QString& dbPath);
// Records the file as closed cleanly now (unless markUnsure was said of it); Cnn must be
// closed first.
bool markClosed(const QString& dbPath);

} // namespace CleanClose
