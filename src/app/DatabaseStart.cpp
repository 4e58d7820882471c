#include "app/DatabaseStart.h"

#include "common/Prompt.h"
#include "core/app/AppPaths.h"
#include "core/common/Desktop.h"
#include "core/db/Database.h"

bool CreateDatabase(const QString& path) {
    QString error;
    if (BuildDatabase(path, &error)) return true;
    Prompt::information(QStringLiteral("如果是网络版，请按安装说明配置网络！"));
    Desktop::openFile(AppPaths::resource(QStringLiteral("help/安装说明.html")));
    return false;
}

bool OpenConnection(const QString& pathIn) {
    const QString path = pathIn.isEmpty() ? AppPaths::dbPath() : pathIn;
    QString error;
    if (OpenAndCheck(path, &error)) return true;
    Prompt::information(QStringLiteral("无法连接服务器,请通知管理员!"));
    return false;
}

bool CreateDefaultRowsAndViews() {
    if (SeedDefaultRowsAndViews()) return true;
    Prompt::information(QStringLiteral("创建查询视图出错，请检查！"));
    return false;
}
