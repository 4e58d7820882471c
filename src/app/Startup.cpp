#include "app/Startup.h"

#include "app/CoverForm.h"
#include "app/DatabaseStart.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/db/CleanClose.h"
#include "core/db/Database.h"
#include "core/db/Recovery.h"
#include "core/db/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QPointer>
#include <QTranslator>
#include <memory>
#include <sys/stat.h>

namespace Startup {

namespace {
QPointer<CoverForm> g_cover;
std::unique_ptr<QLockFile> g_lock;
QString g_openDb; // the database this run opened, recorded as closed cleanly by finish()

bool ensureFolder(const QString& path) {
    if (AppPaths::makeOwnerOnlyFolder(path, nullptr, AppPaths::programDir())) return true;
    Prompt::information(QStringLiteral("无法创建文件夹“%1”，程序不能继续运行，请检查该位置的写入权限！")
                            .arg(QDir::toNativeSeparators(path)));
    return false;
}
} // namespace

bool lockDataFolder() {
    const QString path = AppPaths::data(QStringLiteral("Corvane.lock"));
    if (g_lock && g_lock->fileName() == path && g_lock->isLocked()) return true;
    g_lock.reset();
    AppPaths::makeOwnerOnlyFolder(AppPaths::dataDir(), nullptr, AppPaths::programDir());
    // A folder that takes no file (a full disk, a read-only folder) can hold no lock either: the
    // start ends here rather than run unlocked beside another copy.
    QString why;
    if (!AppPaths::canWriteIn(AppPaths::dataDir(), &why)) {
        Prompt::information(QStringLiteral("无法写入数据文件夹“%1”，程序不能继续运行：\n")
                                .arg(QDir::toNativeSeparators(AppPaths::dataDir())) +
                            why);
        return false;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // QLockFile makes its file under the process's umask: owner-only from the start as well.
    const mode_t umaskBefore = ::umask(077);
    const bool locked = lock->tryLock(0);
    ::umask(umaskBefore);
    // A lock left by a copy that ended without removing it is taken over (QLockFile checks its process).
    if (!locked) {
        if (lock->error() != QLockFile::LockFailedError) {
            QString reason;
            AppPaths::canWriteIn(AppPaths::dataDir(), &reason);
            Prompt::information(QStringLiteral("无法在数据文件夹“%1”中建立锁文件，程序不能继续运行。\n")
                                    .arg(QDir::toNativeSeparators(AppPaths::dataDir())) +
                                reason);
            return false;
        }
        Prompt::information(
            QStringLiteral("本系统已经在使用数据文件夹“%1”，不能再打开一个。请使用已经打开的程序，"
                           "或者先将它退出。")
                .arg(QDir::toNativeSeparators(AppPaths::dataDir())));
        return false;
    }
    g_lock = std::move(lock);
    return true;
}

void unlockDataFolder() {
    g_lock.reset();
}

bool installQtTranslations() {
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    translator = t;
    return true;
}

bool run() {
    // A missing translation leaves Qt's texts in English; nothing else depends on it.
    installQtTranslations();
    AppPaths::initFromApplication();
    return start();
}

bool start() {
    app().reset();
    g_openDb.clear();
    if (!lockDataFolder()) return false;
    QString why;
    settings() = InstallSettings::load(AppPaths::settingsPath(), &why);
    if (!why.isEmpty()) {
        Prompt::information(QStringLiteral("无法写入设置文件“%1”，程序不能继续运行：\n")
                                .arg(QDir::toNativeSeparators(AppPaths::settingsPath())) +
                            why);
        return false;
    }

    if (!ensureFolder(AppPaths::backupDir()) || !ensureFolder(AppPaths::contractDir())) return false;

    const QString db = AppPaths::dbPath();
    if (!RecoverLostDatabase(db)) return false;
    const bool made = !QFileInfo::exists(db);
    if (!CreateDatabase(db)) return false;
    // Every page is read only when the file may have been hurt since this program last closed it
    // (a run that did not end cleanly, a change by another program); the schema every time.
    if (!OpenDatabaseAtStart(db, !made && !CleanClose::isAsLeft(db))) return false;
    // The database is sound: the copies a restore or repair killed on its way made are waste now.
    Recovery::removeUnfinishedCopies(db);
    CleanClose::markOpen(db);
    g_openDb = db;
    // A failed seed is tried again at the next start: the function table is still empty.
    if (!SysFunctionTableHasRows()) InitDb();
    if (!UserTableHasRows() && !CreateDefaultRowsAndViews()) return false;
    LoadFlowFlag();

    showCover();
    return true;
}

void finish() {
    Sql::close();
    if (!g_openDb.isEmpty() && QFileInfo(g_openDb).isFile()) CleanClose::markClosed(g_openDb);
    g_openDb.clear();
    unlockDataFolder();
}

CoverForm* showCover() {
    if (!g_cover) {
        g_cover = new CoverForm;
        g_cover->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_cover->showMaximized();
    return g_cover;
}

CoverForm* cover() {
    return g_cover;
}

void closeCover() {
    if (g_cover) g_cover->close();
}

} // namespace Startup
