#pragma once

#include <QString>

// Putting a damaged database file aside and a sound one in its place, for the start-up (which
// finds the damage before it writes anything) and for 数据库压缩与修复. Cnn must be closed on
// the file while these run; nothing here shows a message.
namespace Recovery {

// The newest backup (by modification time) in the folder and its subfolders that passes
// CheckDatabaseFile; empty when there is none. Older ones are checked only while the newer fail.
QString latestSoundBackup(const QString& folder);

// Renames the file, with the journal files SQLite keeps beside it, to a name of its own beside
// it ("Corvane.damaged-20140701-090000.db"), never deleting anything; answers that name, or an
// empty text with the reason.
QString keepAside(const QString& dbPath, QString* error);

// Replaces the file by `sound` (a checked copy of it for a backup, the file itself for a work
// file that may be consumed): the copy is made and checked beside the file first, then the file
// is kept aside (keepAside) and the copy renamed into its place. False with the reason and the
// file where it was when any step fails. *keptAs names the damaged file kept aside.
bool replaceWith(const QString& dbPath, const QString& sound, bool consume, QString* keptAs, QString* error);

} // namespace Recovery
