#pragma once

#include <QString>
#include <functional>

// What the main window takes from other areas (the backup dialog, the file finder, the
// shutdown), gathered here so that each is wired in one place.
namespace Services {

enum class BackupMode { Exit, Backup };

// The backup dialog 数据库备份: in exit mode its exit buttons end the program and its
// "取消" sets ExitCancelled to 1.
void showBackupDialog(BackupMode mode);

// The file finder 数据库恢复 over the backup folder with the pattern; the chosen file's full
// path (PickedFile), empty when none was chosen.
QString pickFile(const QString& pattern);

// Switches the computer off; false with the reason when the command could not be started.
bool shutDownPc(QString* error);

// Ends the program: every window is closed without asking and the event loop ends.
void endProgram();
// Tests only: replaces what endProgram does. An empty handler restores it.
void setEndHandler(std::function<void()> handler);
bool ending();

} // namespace Services
