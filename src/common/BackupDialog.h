#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// The backup dialog 数据库备份. The main window runs it in exit mode when it is closed
// ("备份后退出", "直接退出", "取消") and in backup mode from the backup menu item and before
// a restore ("确定", "取消"); the answer says what to do next:
//
//   switch (BackupDialog::run(BackupDialog::Mode::Exit, this)) {
//   case BackupDialog::Outcome::EndProgram: end now, asking nothing more
//   case BackupDialog::Outcome::Cancelled:  stay (app().exitCancelled is 1)
//   case BackupDialog::Outcome::Closed:     closed by its close box: go on with the exit
//   case BackupDialog::Outcome::BackedUp:   (backup mode) the copy was made
//   }
//
// A failed backup shows its reason and leaves the dialog open, so "备份后退出" never ends
// the program without the copy it promised. The proposed name is a free one (a second backup
// of the day carries its time); a typed or chosen name of an existing file is replaced only
// when the user says so.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Exit, Backup };
    enum class Outcome { EndProgram, Cancelled, Closed, BackedUp };

    explicit BackupDialog(Mode mode, QWidget* parent = nullptr);

    // Shows the dialog modally; in exit mode app().exitCancelled is set to 0 first.
    static Outcome run(Mode mode, QWidget* parent = nullptr);
    Outcome outcome() const { return m_outcome; }

private:
    bool backup();
    void chooseFolder();

    Mode m_mode;
    Outcome m_outcome = Outcome::Closed;
    QLineEdit* m_path;
};

// The folder browser (the backup dialog's CmdDir, the file finder's Command1): the chosen
// folder's full path, or empty text when cancelled.
QString GetFolder(QWidget* parent, const QString& startDir = {});
// Tests only: answers GetFolder instead of the dialog; an empty hook restores it.
void setGetFolderHook(std::function<QString(QWidget*, const QString&)> hook);
