/*
 * Puts the exit prompt, a file picker, the power-off command and the program's end behind free
 * functions. A yes to the exit question leads from showBackupDialog to endProgram, which runs the
 * installed handler or else closes the windows and quits. Two results are also left in app():
 * exitCancelled after a no, and pickedFile after a choice.
 */
#include "mainwin/Services.h"

#include "app/AppContext.h"
#include "app/AppPaths.h"
#include "app/InstallSettings.h"
#include "common/Desktop.h"
#include "common/DialogRunner.h"
#include "common/Prompt.h"

#include <QApplication>
#include <QFileDialog>

namespace Services {

namespace {
std::function<void()> g_endHandler;
bool g_ending = false;
} // namespace

void showBackupDialog(BackupMode mode) {
    // Stand-in until the backup dialog is wired: exit mode asks only whether to leave.
    if (mode == BackupMode::Backup) {
        Prompt::warning(QStringLiteral("数据库备份功能尚未提供！"));
        return;
    }
    if (Prompt::question(QStringLiteral("您确定要退出系统吗？")))
        endProgram();
    else
        app().exitCancelled = 1;
}

QString pickFile(const QString& pattern) {
    // Stand-in until the file finder is wired: a file dialog under the finder's name.
    app().pickedFile.clear();
    QFileDialog dialog(QApplication::activeWindow(), QString(), AppPaths::backupDir(), pattern);
    dialog.setObjectName(QStringLiteral("数据库恢复"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A path written to pickedFile by other code while the dialog was open is kept; the dialog's
    // own selection only fills an empty one.
    if (DialogRunner::exec(&dialog) == QDialog::Accepted && app().pickedFile.isEmpty() &&
        !dialog.selectedFiles().isEmpty())
        app().pickedFile = dialog.selectedFiles().first();
    return app().pickedFile;
}

bool shutDownPc(QString* error) {
    const QString command = settings().shutdownCommand.trimmed();
    if (command.isEmpty() || !Desktop::runCommand(command)) {
        if (error)
            *error = command;
        return false;
    }
    return true;
}

void endProgram() {
    if (g_endHandler) {
        g_endHandler();
        return;
    }
    // Set before the windows close, so that code run by their closing already finds ending() true.
    // With a handler installed this point is not reached.
    g_ending = true;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void setEndHandler(std::function<void()> handler) { g_endHandler = std::move(handler); }

bool ending() { return g_ending; }

} // namespace Services
