/*
 * Carries out the maintenance commands of the main window: restoring, compacting and initialising
 * the database, shutting down the computer, and opening the calculator, help, web pages and a 签证
 * document. The functions report their outcome to the user themselves, so the main window can
 * ignore what they return. Restoring and compacting may replace the database file under the
 * running program, after which the connection and the flow flag have to match the new file.
 */
#include "mainwin/Maintenance.h"

#include "app/DatabaseStart.h"
#include "common/BackupDialog.h"
#include "common/Calculator.h"
#include "common/DialogRunner.h"
#include "common/FileFinderDialog.h"
#include "common/Prompt.h"
#include "common/SystemUtil.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/BackupStore.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Desktop.h"
#include "core/db/CleanClose.h"
#include "core/db/Database.h"
#include "core/db/Repair.h"
#include "core/db/Sql.h"
#include "mainwin/ProgramEnd.h"
#include "mainwin/StartPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace Maintenance {

namespace {

QString restoreFailed() {
    return QStringLiteral("数据库恢复失败！");
}

} // namespace

bool restoreDatabase() {
    if (Prompt::question(
            QStringLiteral("恢复前您需要备份当前的数据库吗？,如果您当前的数据库正在管理另一个工程，"
                           "则建议您备份当前的数据库！")))
        BackupDialog::run(BackupDialog::Mode::Backup, QApplication::activeWindow());
    FileFinderDialog finder(QApplication::activeWindow());
    finder.setPattern(QStringLiteral("*.db"));
    DialogRunner::exec(&finder);
    // The finder leaves its result in the application context. An empty path means that nothing
    // was picked, and the restore ends without a message.
    const QString picked = app().pickedFile;
    if (picked.isEmpty()) return false;
    if (!Prompt::question(QStringLiteral("您确信要恢复数据库吗？"))) return false;

    QString error;
    // The file is checked before anything is replaced, which is why this failure can promise that
    // the current database is unchanged.
    if (!CheckDatabaseFile(picked, &error)) {
        Prompt::failure(
            restoreFailed() + QStringLiteral("所选文件不是本系统可用的数据库，当前数据库没有改变。"), error);
        return false;
    }
    const QString kept = BackupStore::replacedPath();
    if (!RestoreDatabaseFrom(picked, kept, &error)) {
        Prompt::failure(restoreFailed() + QStringLiteral("当前数据库没有改变。"), error);
        return false;
    }
    // The flag held in memory stems from the replaced database, so it is loaded again from the
    // restored one.
    LoadFlowFlag();
    // The database it replaced is listed by the next restore under its 恢复前 name.
    Prompt::information(QStringLiteral("数据库恢复成功！"));
    return true;
}

bool compactDatabase() {
    // Taken before the repair, because the connection may be closed afterwards and the path is
    // still needed to reopen it. Being absolute, it does not depend on the working directory.
    const QString db = QFileInfo(Sql::cnn().databaseName()).absoluteFilePath();
    const Repair::Result r = Repair::run();
    switch (r.outcome) {
    case Repair::Outcome::Sound:
        Prompt::information(QStringLiteral("数据库压缩修复成功！"));
        return true;
    case Repair::Outcome::Mended:
        Prompt::information(
            QStringLiteral("数据库压缩修复成功！\n检查发现的损坏已经修复，修复后的数据库通过了完整性检查。") +
            (r.keptAs.isEmpty()
                 ? QString()
                 : QStringLiteral("\n损坏的文件保留为“%1”。").arg(QDir::toNativeSeparators(r.keptAs))));
        return true;
    case Repair::Outcome::Failed:
        Prompt::failure(QStringLiteral("数据库压缩修复失败！"), r.detail);
        // A failed repair can leave the connection closed; it is reopened on the same file so that
        // the program can go on working.
        if (!Sql::isOpen()) OpenConnection(db);
        return false;
    case Repair::Outcome::Damaged:
        break;
    }
    const QString said =
        QStringLiteral("数据库压缩修复失败！\n数据库文件已损坏，本系统无法修复：\n") + r.detail;
    // The connection is closed first because the offered restore may replace the file beneath it.
    Sql::close();
    const bool restored = OfferRestoreOfLatestBackup(db, said);
    // Without a restore the damaged file stays in use, so it is marked before it is opened again.
    // The result is false even after a successful restore, since the compacting itself did not
    // succeed.
    if (!restored) CleanClose::markUnsure(db);
    if (OpenConnection(db) && restored) LoadFlowFlag();
    return false;
}

bool initialiseFunctions() {
    const bool ok = InitFunction();
    Prompt::information(ok ? QStringLiteral("数据库初始化成功！") : QStringLiteral("数据库初始化失败！"));
    return ok;
}

void dataSourceNotice() {
    Prompt::information(QStringLiteral("本系统的报表直接读取数据库，不需要配置数据源。"));
}

// A shutdown command that cannot be started is reported, but the program ends in either case.
void shutDown() {
    if (!ShutDownPc()) Prompt::failure(QStringLiteral("关机命令无法执行！"), settings().shutdownCommand);
    ProgramEnd::end();
}

void startCalculator() {
    Calculator::run();
}

// A missing file and a file that cannot be opened give the same message, with the path as its
// detail; the existence test spares the desktop a useless call.
void openHelp() {
    const QString help = StartPage::helpFile();
    if (!QFileInfo::exists(help) || !Desktop::openFile(help))
        Prompt::failure(QStringLiteral("无法打开帮助文件！"), help);
}

void openUrl(const QString& url) {
    if (!Desktop::openUrl(QUrl(url))) Prompt::failure(QStringLiteral("无法打开网页！"), url);
}

bool OpenQzDoc() {
    const QString templ = QDir(AppPaths::moduleDir()).filePath(QStringLiteral("签证.docx"));
    if (!QFileInfo::exists(templ)) {
        Prompt::information(QStringLiteral("签证模板丢失，请联系软件开发者！"));
        return true;
    }
    const QDir folder(AppPaths::contractDir());
    AppPaths::makeOwnerOnlyFolder(folder.path());
    const QString base = QStringLiteral("签证") + DateUtil::shortDate(Clock::today());
    QString copy = folder.filePath(base + QStringLiteral(".docx"));
    // Finds a free name so that an earlier document of the same day is not overwritten. The first
    // copy has no number; if it and the one ending in (2) exist, n goes from 2 to 3 and the copy
    // ends in (3).
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = folder.filePath(QStringLiteral("%1(%2).docx").arg(base).arg(n));
    // The copy is the user's to fill in, even when the installed template is read-only.
    QString why;
    if (!AppPaths::copyOwnerOnly(templ, copy, &why)) {
        Prompt::failure(QStringLiteral("签证文件创建失败！"), why);
        return false;
    }
    // The copy is kept when it cannot be opened, and the message names its path so that the user
    // can find it.
    if (!Desktop::openFile(copy)) {
        Prompt::failure(QStringLiteral("无法打开签证文件！"), copy);
        return false;
    }
    return true;
}

} // namespace Maintenance
