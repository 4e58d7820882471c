/*
 * Turns the results of the database routines into messages for the user and one yes or no: may the
 * program go on? A start passes through RecoverLostDatabase(), CreateDatabase() and
 * OpenDatabaseAtStart() in that order, and CreateDefaultRowsAndViews() follows while the user
 * table is empty. The order matters, because CreateDatabase() would otherwise put an empty
 * database where a lost one could still be recovered. Both the lost and the damaged case end in
 * OfferRestoreOfLatestBackup(), which receives the first part of its message from the caller.
 */
#include "app/DatabaseStart.h"

#include "app/ProgressForm.h"
#include "common/Prompt.h"
#include "core/app/AppPaths.h"
#include "core/common/Desktop.h"
#include "core/common/Failure.h"
#include "core/common/FileCommit.h"
#include "core/db/Database.h"
#include "core/db/Recovery.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QFileInfo>

namespace {
// For messages only: file calls keep the path with Qt's forward slashes.
QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}
} // namespace

bool CreateDatabase(const QString& path) {
    QString error;
    if (BuildDatabase(path, &error)) return true;
    // A full disk or a read-only folder is said as it is; the network notes help with neither.
    const Failure::Cause cause = Failure::causeOf(error);
    if (cause == Failure::Cause::DiskFull || cause == Failure::Cause::ReadOnly ||
        cause == Failure::Cause::NoPermission || cause == Failure::Cause::WriteError) {
        Prompt::information(
            QStringLiteral("无法创建数据库文件“%1”，程序不能继续运行。\n").arg(shownPath(path)) +
            Failure::reason(error));
        return false;
    }
    // Reached for causes other than the four above, where the network setup may be what needs
    // attention.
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

bool OfferRestoreOfLatestBackup(const QString& path, const QString& said) {
    // The text in `said` comes first in both messages below, so the user reads what is wrong
    // before hearing what can be done. It is joined on after arg() has run, so a percent sign in
    // it is not taken for a placeholder.
    const QString backup = Recovery::latestSoundBackup(AppPaths::backupDir());
    if (backup.isEmpty()) {
        Prompt::information(said + QStringLiteral("\n\n备份文件夹“%1”中没有可用的备份。数据库文件没有改变，"
                                                  "请通知管理员。")
                                       .arg(shownPath(AppPaths::backupDir())));
        return false;
    }
    // The promise to keep the damaged file is made only when there is one. Coming from
    // RecoverLostDatabase() the path is empty of any file, and %3 becomes nothing.
    const QString kept =
        QFileInfo::exists(path) ? QStringLiteral("损坏的文件将另名保留，不会删除；") : QString();
    if (!Prompt::question(
            said +
            QStringLiteral("\n\n是否用最新的备份“%1”（%2）恢复数据库？%3这份备份之后录入的数据需要重新录入。")
                .arg(shownPath(backup),
                     QFileInfo(backup).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")), kept)))
        return false;
    QString keptAs, error;
    // With false the backup is copied and stays in its folder, so it can serve again.
    if (!Recovery::replaceWith(path, backup, false, &keptAs, &error)) {
        Prompt::failure(QStringLiteral("数据库恢复失败！数据库文件没有改变。"), error);
        return false;
    }
    // keptAs stays empty when no file was set aside; the shorter message then names the backup
    // alone.
    Prompt::information(keptAs.isEmpty() ? QStringLiteral("数据库已用备份“%1”恢复。").arg(shownPath(backup))
                                         : QStringLiteral("数据库已用备份“%1”恢复。损坏的文件保留为“%2”。")
                                               .arg(shownPath(backup), shownPath(keptAs)));
    return true;
}

namespace {

// The full check under the progress form: the clerk sees at once what is read and why, how far it
// has come, and may end the program instead (nothing is written to the file before the check).
DbProblem openWithFullCheck(const QString& path, QString* detail) {
    ProgressForm form;
    // The size is in millions of bytes without decimals: 52,428,800 bytes shows as 52 MB. The form
    // must be up before OpenVerified() starts, since the reading then holds this thread.
    form.showWork(QStringLiteral("上次运行没有正常结束，正在检查数据库文件“%1”（%2 MB）的每一页，请稍候……\n"
                                 "按“取消”将退出程序，数据库文件不会被改动。")
                      .arg(shownPath(path))
                      .arg(QFileInfo(path).size() / 1000000.0, 0, 'f', 0));
    // The answer of advance() goes straight back to the check: false, once 取消 was pressed, asks it
    // to stop.
    const DbProblem problem = OpenVerified(
        path, true, detail, [&form](qint64 done, qint64 expected) { return form.advance(done, expected); });
    form.close();
    return problem;
}

} // namespace

bool RecoverLostDatabase(const QString& path) {
    if (QFileInfo::exists(path)) return true;
    const QStringList left = Recovery::leftoversOf(path);
    // No file and no leftovers is an ordinary first start, so the caller may go on and create the
    // database.
    if (left.isEmpty()) return true;
    QStringList listed;
    for (const QString& f : left)
        listed << QStringLiteral("“%1”（%2）")
                      .arg(shownPath(f),
                           QFileInfo(f).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QString said =
        QStringLiteral("数据库文件“%1”不存在，但数据文件夹中留有修复或恢复数据库时中断留下的文件：\n%2\n"
                       "本系统不会在它们旁边新建一个空的数据库。")
            .arg(shownPath(path), listed.join(QLatin1Char('\n')));
    // The first leftover that passes the check is the only one offered. Answering 否 ends the start
    // at once: neither a later leftover nor a backup is proposed after it.
    for (const QString& f : left) {
        QString why;
        if (!CheckDatabaseFile(f, &why)) continue;
        if (!Prompt::question(said + QStringLiteral("\n\n其中“%1”完整可用，是否用它作为数据库？"
                                                    "选“否”程序将退出，这些文件不会改变。")
                                         .arg(shownPath(f))))
            return false;
        // The copy an interrupted replacement was putting in place takes its place now; a file
        // kept aside is copied and stays.
        QString keptAs, error;
        if (!Recovery::replaceWith(path, f, f == FileCommit::partialPath(path), &keptAs, &error)) {
            Prompt::failure(QStringLiteral("数据库恢复失败！这些文件没有改变。"), error);
            return false;
        }
        Prompt::information(QStringLiteral("数据库已用“%1”恢复。").arg(shownPath(f)));
        return true;
    }
    // Only reached when no leftover passed the check; a backup is then the last way to get a
    // database back.
    return OfferRestoreOfLatestBackup(path, said + QStringLiteral("\n这些文件都不能直接作为数据库使用，"
                                                                  "它们会保留在原处，请交给管理员处理。"));
}

bool OpenDatabaseAtStart(const QString& path, bool fullCheck) {
    QString detail;
    DbProblem problem = fullCheck ? openWithFullCheck(path, &detail) : OpenVerified(path, false, &detail);
    // The user ended the check, so no message is needed.
    if (problem == DbProblem::Cancelled) return false;
    if (problem == DbProblem::Damaged) {
        const QString said =
            QStringLiteral("数据库文件“%1”已损坏，不能继续使用：\n").arg(shownPath(path)) + detail;
        // After a restore the second opening replaces `problem`, so the switch below judges the
        // restored file. If that one is damaged too, it is reported without another offer, which
        // keeps this from going round in a loop.
        if (!OfferRestoreOfLatestBackup(path, said)) return false;
        // The restored file has passed every check on its way in.
        problem = OpenVerified(path, false, &detail);
    }
    // There is no default case: a value added to DbProblem without a case here ends in the return
    // false at the bottom, and so ends the program.
    switch (problem) {
    case DbProblem::None:
        return true;
    case DbProblem::ReadOnly:
        Prompt::information(
            QStringLiteral("数据库文件“%1”是只读的，本系统不能在其中保存任何数据，程序不能继续运行。\n"
                           "请检查该文件及数据文件夹“%2”的写入权限。")
                .arg(shownPath(path), shownPath(QFileInfo(path).absolutePath())));
        return false;
    case DbProblem::Locked:
        Prompt::information(QStringLiteral("数据库文件“%1”正被另一个程序使用，程序不能继续运行。"
                                           "请关闭该程序后再启动本系统。\n")
                                .arg(shownPath(path)) +
                            detail);
        return false;
    case DbProblem::Damaged:
        Prompt::information(QStringLiteral("数据库文件“%1”已损坏，不能继续使用：\n").arg(shownPath(path)) +
                            detail);
        return false;
    case DbProblem::CannotRead:
    case DbProblem::Missing:
        // A cause that Failure recognises is shown with its detail; an unrecognised one falls
        // through to the plain message shared with a wrong password.
        if (Failure::causeOf(detail) != Failure::Cause::Other) {
            Prompt::information(QStringLiteral("无法连接服务器,请通知管理员!\n") + detail);
            return false;
        }
        [[fallthrough]];
    case DbProblem::WrongPassword:
        Prompt::information(QStringLiteral("无法连接服务器,请通知管理员!"));
        return false;
    case DbProblem::Cancelled:
        return false;
    }
    return false;
}

bool CreateDefaultRowsAndViews() {
    if (SeedDefaultRowsAndViews()) return true;
    Prompt::information(QStringLiteral("创建查询视图出错，请检查！"));
    return false;
}
