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

// SeedDefaultRowsAndViews; on failure it has shown "创建查询视图出错，请检查！".
bool CreateDefaultRowsAndViews();
