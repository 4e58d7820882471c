#include "core/common/BackupStore.h"

#include "core/app/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/FileCommit.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The path as it will be on disk, whether or not the file exists yet.
QString canonicalTarget(const QFileInfo& fi) {
    if (fi.exists()) return fi.canonicalFilePath();
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? fi.absoluteFilePath() : QDir(dir).filePath(fi.fileName());
}

} // namespace

namespace BackupStore {

QString defaultFileName() {
    return QStringLiteral("Corvane") + DateUtil::shortDate(Clock::today()) + QStringLiteral(".db");
}

namespace {
// "Corvane" + today + the time + `tail` + ".db" in the folder, numbered on when it is taken.
QString timedFreePath(const QString& folder, const QString& tail) {
    const QDir dir(folder);
    const QString stamp = QStringLiteral("Corvane") + DateUtil::shortDate(Clock::today()) + QLatin1Char('-') +
                          Clock::now().toString(QStringLiteral("HHmmss")) + tail;
    QString path = dir.filePath(stamp + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.db").arg(stamp).arg(n));
    return path;
}
} // namespace

QString defaultPathIn(const QString& folder) {
    const QString first = QDir(folder).filePath(defaultFileName());
    // A second backup of the day is another file: the morning's stays what it was.
    return QFileInfo::exists(first) ? timedFreePath(folder, {}) : first;
}

QString defaultPath() {
    return defaultPathIn(AppPaths::backupDir());
}

QString replacedPath() {
    return timedFreePath(AppPaths::backupDir(), QStringLiteral("恢复前"));
}

QString refusalOf(const QString& path) {
    const QString target = path.trimmed();
    if (target.isEmpty()) return QStringLiteral("请输入或选择数据库备份路径");
    if (!QDir::isAbsolutePath(target))
        return QStringLiteral("请输入完整的备份路径（从根目录开始）：") + target;
    if (!Sql::isOpen()) return QStringLiteral("数据库没有打开");
    const QFileInfo fi(target);
    if (fi.isDir())
        return QStringLiteral("备份路径是一个目录，请在路径后输入备份文件名：") +
               QDir::toNativeSeparators(target);
    const QString folder = fi.absolutePath();
    if (!QFileInfo(folder).isDir() && QDir::cleanPath(folder) != QDir::cleanPath(AppPaths::backupDir()))
        return QStringLiteral("备份目录不存在：") + QDir::toNativeSeparators(folder);
    const QString live = QFileInfo(Sql::cnn().databaseName()).canonicalFilePath();
    const QString dest = canonicalTarget(fi);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (!live.isEmpty() && dest == live + QLatin1String(suffix))
            return QStringLiteral("不能备份到正在使用的数据库文件：") + QDir::toNativeSeparators(target);
    return {};
}

bool backupTo(const QString& path, QString* error) {
    const QString refusal = refusalOf(path);
    if (!refusal.isEmpty()) return fail(error, refusal);
    const QString target = path.trimmed();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir() && !AppPaths::makeOwnerOnlyFolder(folder))
        return fail(error, QStringLiteral("备份目录不存在：") + QDir::toNativeSeparators(folder));

    // Copied under a name of its own first: a failed copy leaves an earlier backup whole.
    const QString partial = FileCommit::partialPath(target);
    QFile::remove(partial);
    QString why;
    // The copy holds what the database holds: readable by its owner only from its first byte.
    if (!AppPaths::makeOwnerOnly(partial, &why)) return fail(error, why);
    if (!Sql::exec(QStringLiteral("VACUUM INTO ?"), {partial}, &why)) {
        QFile::remove(partial);
        return fail(error, why);
    }
    if (!FileCommit::moveIntoPlace(partial, target, &why)) return fail(error, why);
    return true;
}

} // namespace BackupStore
