#pragma once

#include <QString>

// The database backup: a consistent copy of the open database (VACUUM INTO) while Cnn
// stays open. A backup onto the live file, into a folder that does not exist, or onto a
// folder is refused; an earlier file of the target's name (which the dialog replaces only when
// the user says so) is replaced only once the new copy is complete. The program's own BackUpDb folder is made
// when missing.
//
//   QString why;
//   if (!BackupStore::backupTo(BackupStore::defaultPath(), &why)) ...
namespace BackupStore {

// "Corvane" + today + ".db", e.g. Corvane2014-07-01.db.
QString defaultFileName();
// folder / defaultFileName(), or, when the day already has its backup there, a name with the
// time as well (Corvane2014-07-01-093000.db): a proposed name never replaces a backup.
QString defaultPathIn(const QString& folder);
// defaultPathIn(AppPaths::backupDir()).
QString defaultPath();
// Where a restore keeps the database it replaces, among the backups the restore lists:
// BackUpDb/Corvane2014-07-01-093000恢复前.db, never an existing file.
QString replacedPath();

// Why a backup to the path is refused before anything is written (empty when it may be made).
QString refusalOf(const QString& path);
// Copies the open database to the path (blanks around it ignored); false with the reason.
bool backupTo(const QString& path, QString* error);

} // namespace BackupStore
