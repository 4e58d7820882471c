#include "app/Startup.h"

#include "app/AppContext.h"
#include "app/AppPaths.h"
#include "app/CoverForm.h"
#include "app/DatabaseStart.h"
#include "app/InstallSettings.h"
#include "common/Prompt.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace Startup {

namespace {
QPointer<CoverForm> g_cover;

bool ensureFolder(const QString& path) {
    if (QDir().mkpath(path) && QFileInfo(path).isDir()) return true;
    Prompt::information(QStringLiteral("无法创建文件夹“%1”，程序不能继续运行，请检查该位置的写入权限！")
                            .arg(QDir::toNativeSeparators(path)));
    return false;
}
} // namespace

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
    settings() = InstallSettings::load(AppPaths::settingsPath());

    if (!ensureFolder(AppPaths::backupDir()) || !ensureFolder(AppPaths::contractDir())) return false;

    const QString db = AppPaths::dbPath();
    if (!CreateDatabase(db) || !OpenConnection(db)) return false;
    // A failed seed is tried again at the next start: the function table is still empty.
    if (!SysFunctionTableHasRows()) InitDb();
    if (!UserTableHasRows() && !CreateDefaultRowsAndViews()) return false;
    LoadFlowFlag();

    showCover();
    return true;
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
