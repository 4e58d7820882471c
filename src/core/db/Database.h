#pragma once

#include "core/db/FullCheck.h"

#include <QString>

class QSqlDatabase;

// The database file and its one connection Cnn (see db/Sql.h for running statements).
//
// BuildDatabase makes a missing file with the whole schema under a temporary name and
// renames it into place only when complete; OpenAndCheck opens it as Cnn and checks the
// database password against the hash stored in the file. None of these shows a message:
// app/DatabaseStart.h has the routines that tell the user (CreateDatabase, OpenConnection).

// True when the file exists or has been created with all its tables; else the reason in
// *error and no file left behind.
bool BuildDatabase(const QString& path, QString* error);

// Opens a file as Cnn and checks it: SQLite that reads, carries the password hash matching
// DbPassword. Used by OpenConnection and by the restore check.
bool OpenAndCheck(const QString& path, QString* error);

// What OpenVerified found wrong with a file.
enum class DbProblem {
    None,
    Missing,       // no file at the path
    CannotRead,    // SQLite cannot open or read it (the reason says why)
    WrongPassword, // a database of this program made with another DbPassword
    Damaged,       // not this program's database as it made it: unreadable pages, rows missing from
                   // indexes, a table, column, index or view lacking or changed
    ReadOnly,      // SQLite could open it for reading only
    Locked,        // another program holds it for writing
    Cancelled      // the user stopped the full check (nothing was written)
};

// Opens the file as Cnn and verifies it before anything is written to it: it reads as SQLite,
// carries the password hash matching DbPassword, holds exactly this program's schema (cheap:
// the restore's check without its page scan), can be written and is not held by another
// program; with `fullCheck` PRAGMA integrity_check passes as well (on a thread of its own, telling
// `progress`, which may stop it). Only then does it add what an older file lacks. On a problem
// Cnn is closed, the file is as it was, and *detail says what is wrong in the system's words.
DbProblem OpenVerified(const QString& path, bool fullCheck, QString* detail,
                       const FullCheck::Progress& progress = {});

// Checks a candidate database file without touching Cnn, on a connection of its own: it
// opens as SQLite, its header is the program's (text encoding UTF-8, a valid page size, schema
// format 4), it passes PRAGMA integrity_check, holds every table, index, trigger and view as
// the program makes them (compared by their statements) and nothing else, and carries the
// password hash matching DbPassword. The reason comes back in the system's words.
bool CheckDatabaseFile(const QString& path, QString* error);

// Makes a copy the program owns (never the user's chosen file) ready to take the database's
// place: the checks of CheckDatabaseFile, then a row written, changed and deleted in every
// table and rolled back, then the program's journal mode, its views made afresh and what an
// earlier version lacked added. False with the reason at the first statement that fails.
bool PrepareDatabaseCopy(const QString& path, QString* error);

// PRAGMA integrity_check (every page, every row and every index entry; quick_check leaves out
// whether the indexes hold their tables' rows, so two indexes swapped pass it). Empty when the
// file is whole, else the first lines of what it found, or why it could not run (the driver's
// error then in `sqlError`).
QString IntegrityProblems(QSqlDatabase& db, QString* sqlError = nullptr);

// Puts a file's contents in place of the open database through SQLite's online backup, in one
// step under the database's own locks, so every connection to the file (another copy of the
// program among them) sees the restored data and none writes into a file that is gone. A copy
// of the file is prepared first (PrepareDatabaseCopy), then the database as it is is kept at
// `keepAs` (a backup written whole), and only then copied over; a database that fails its
// checks afterwards is put back from `keepAs`. False with the reason, and the database as it
// was, when the file is refused or the database cannot be written now.
bool RestoreDatabaseFrom(const QString& path, const QString& keepAs, QString* error);

bool SysFunctionTableHasRows();
bool UserTableHasRows();

// Seeding and defaults, one transaction each: true when committed, false with nothing changed.
//
// The administrator group "01" and user "010001" (AdminUserName, AdminPassword hashed),
// a 流程表 row "强制计划" = 1 and the eight material views; on failure the reason in *error.
bool SeedDefaultRowsAndViews(QString* error = nullptr);
// The reference rows, silently: the function table, material names and items and the flow
// row each only into an empty table, and the income and expense categories by their
// 编号 where missing.
bool InitDb();
// The function table written afresh and every right for the group ("01", "管理员").
bool InitFunction();
// app().forcePlanFlag from the last 流程表 row "强制计划" with a value; unchanged when
// there is none or the table cannot be read.
void LoadFlowFlag();

// The name of the table that holds the database password hash.
QString dbKeyTableName();
