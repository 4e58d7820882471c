#pragma once

#include <QString>

// The database backup: a consistent copy of the open database (VACUUM INTO) while Cnn
// stays open. A backup onto the live file, into a folder that does not exist, or onto a
// folder is refused; an earlier file of the target's name is replaced only once the new
// copy is complete. The program's own BackUpDb folder is made when missing.
//
//   QString why;
//   if (!BackupStore::backupTo(BackupStore::defaultPath(), &why)) ...
namespace BackupStore {

// "Corvane" + today + ".db", e.g. Corvane2014-07-01.db.
QString defaultFileName();
// AppPaths::backupDir() / defaultFileName().
QString defaultPath();

// Copies the open database to the path (blanks around it ignored); false with the reason.
bool backupTo(const QString& path, QString* error);

} // namespace BackupStore
