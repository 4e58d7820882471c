#pragma once

#include <QString>
#include <QStringList>

// Putting a damaged database file aside and a sound one in its place, for the start-up (which
// finds the damage before it writes anything) and for 数据库压缩与修复. Cnn must be closed on
// the file while these run; nothing here shows a message.
namespace Recovery {

// The newest backup (by modification time) in the folder and its subfolders that passes
// CheckDatabaseFile; empty when there is none. Older ones are checked only while the newer fail.
QString latestSoundBackup(const QString& folder);

// What a replacement interrupted by an earlier version may have left beside a database file
// that is gone: the copy that was to take its place (".Corvane.db.part") first, then the files
// kept aside ("Corvane.damaged-….db"), newest first.
QStringList leftoversOf(const QString& dbPath);

// Removes what a restore or a repair killed part-way left beside the database, which must be
// present and have passed the start's checks: the restore's copy of the chosen file
// (".Corvane.db-restore.part") and the repair's copy (".Corvane.db.part"), with their journals.
// Neither is then the only copy of anything: the chosen file and the database itself remain.
void removeUnfinishedCopies(const QString& dbPath);
// Where a restore checks and prepares its copy of the chosen file, beside the database.
QString restoreWorkPath(const QString& dbPath);
// Removes the file and the journal files SQLite keeps beside it.
void removeWithJournals(const QString& path);

// Gives the file, with the journal files SQLite keeps beside it, a second name of its own
// beside it ("Corvane.damaged-20140701-090000.db") by a hard link (or a copy where the disk has
// no links), never renaming or deleting anything; answers that name, or an empty text with the
// reason.
QString keepAside(const QString& dbPath, QString* error);

// Replaces the file by `sound` (a checked copy of it for a backup, the file itself for a work
// file that may be consumed) in one rename: the copy is made beside the file, prepared
// (PrepareDatabaseCopy) and flushed to the disk, the old file kept aside (keepAside), and only
// then is the copy renamed over it and the folder flushed. Killed at any moment, the file under
// its name is the old one or the new one. A missing file is simply put in place. False with
// the reason and the file where it was when any step fails. *keptAs names the file kept aside.
bool replaceWith(const QString& dbPath, const QString& sound, bool consume, QString* keptAs, QString* error);

} // namespace Recovery
