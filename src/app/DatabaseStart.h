#pragma once

#include <QString>

// Creating, opening and seeding the database as the program start and the restore do it:
// the db/Database.h routines with the messages the user is shown when one fails.

// True when the file exists or has been created with all its tables; on failure it has
// shown "如果是网络版，请按安装说明配置网络！" and opened the installation notes.
bool CreateDatabase(const QString& path);

// (Re)opens Cnn on the path (default: AppPaths::dbPath()); on failure it has shown
// "无法连接服务器,请通知管理员!".
bool OpenConnection(const QString& path = {});

// Opens Cnn at start-up on a file verified before anything is written to it (OpenVerified;
// every page too with `fullCheck`). A damaged file is told in the program's words and the
// restore of the newest sound backup in BackUpDb offered, the damaged file kept aside; a
// read-only file, or one another program holds, is told as such. False when the program is to
// end (the message has been shown and the file is as it was).
bool OpenDatabaseAtStart(const QString& path, bool fullCheck);

// Tells what is wrong with the database file (`said`) and offers the restore of the newest sound
// backup in BackUpDb in its place, the damaged file kept aside; Cnn must be closed. True when the
// backup is in place.
bool OfferRestoreOfLatestBackup(const QString& path, const QString& said);

// When the database file is missing but a replacement interrupted by an earlier version left
// its copy or a file kept aside beside it, says so and offers the first of them that passes
// CheckDatabaseFile (else the newest sound backup) in its place; never lets a new empty file be
// made over a lost one. True when the start may go on (nothing was left, or a file is in place).
bool RecoverLostDatabase(const QString& path);

// SeedDefaultRowsAndViews; on failure it has shown "创建查询视图出错，请检查！".
bool CreateDefaultRowsAndViews();
