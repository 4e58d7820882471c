#pragma once

#include <QString>

// The database file and its one connection Cnn (see db/Sql.h for running statements).
//
// CreateDatabase makes a missing file with the whole schema under a temporary name and
// renames it into place only when complete; OpenConnection opens it as Cnn and checks
// the database password against the hash stored in the file.

// True when the file exists or has been created with all its tables; on failure it has
// shown "如果是网络版，请按安装说明配置网络！" and opened the installation notes.
bool CreateDatabase(const QString& path);

// (Re)opens Cnn on the path (default: AppPaths::dbPath()); on failure it has shown
// "无法连接服务器,请通知管理员!".
bool OpenConnection(const QString& path = {});

// Opens a file as Cnn and checks it without any message: SQLite that reads, carries the
// password hash matching DbPassword. Used by OpenConnection and by the restore check.
bool OpenAndCheck(const QString& path, QString* error);

// Checks a candidate database file without touching Cnn: opens it on a connection of its
// own, runs PRAGMA integrity_check, needs the system's tables and the matching password.
bool CheckDatabaseFile(const QString& path, QString* error);

bool SysFunctionTableHasRows();
bool UserTableHasRows();

// Seeding and defaults (one transaction each; true on success).
bool CreateDefaultRowsAndViews();
bool InitDb();
bool InitFunction();
void LoadFlowFlag();

// The name of the table that holds the database password hash.
QString dbKeyTableName();
