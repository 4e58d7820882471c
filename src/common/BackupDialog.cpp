/*
 * Asks where the database copy goes, makes it through BackupStore and records in m_outcome how the
 * dialog ended. run() builds a dialog, shows it through DialogRunner and hands back that outcome.
 * The same four buttons serve both modes, with some hidden to suit the mode. The two backing-up
 * buttons go through backup() and close only when it returns true; chooseFolder() merely rewrites
 * the path field. GetFolder() is a free function that a hook can answer in place of the file
 * dialog.
 */
#include "common/BackupDialog.h"

#include "common/DialogRunner.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/common/BackupStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {
std::function<QString(QWidget*, const QString&)> g_folderHook;
}

QString GetFolder(QWidget* parent, const QString& startDir) {
    if (g_folderHook) return g_folderHook(parent, startDir);
    QFileDialog dialog(parent, QString(), startDir);
    dialog.setObjectName(QStringLiteral("GetFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (DialogRunner::exec(&dialog) != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

void setGetFolderHook(std::function<QString(QWidget*, const QString&)> hook) {
    g_folderHook = std::move(hook);
}

BackupDialog::BackupDialog(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("数据库备份"));
    setWindowTitle(QStringLiteral("数据库备份"));

    auto* label = new QLabel(QStringLiteral("请输入或选择数据库备份路径"), this);
    label->setObjectName(QStringLiteral("Label1(0)"));
    m_path = new QLineEdit(BackupStore::defaultPath(), this);
    m_path->setObjectName(QStringLiteral("TxtDir"));
    m_path->setMinimumWidth(480);
    auto* browse = new QPushButton(this);
    browse->setObjectName(QStringLiteral("CmdDir"));
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse->setToolTip(QStringLiteral("选择备份目录"));

    // The position in this list fixes both the object name, Cmd(0) to Cmd(3), and the cmd index
    // used below, so reordering the captions would swap the buttons' actions.
    const QStringList captions = {QStringLiteral("备份后退出"), QStringLiteral("直接退出"),
                                  QStringLiteral("确定"), QStringLiteral("取消")};
    QList<QPushButton*> cmd;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions.at(i), this);
        b->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter in
        // the path field could start a backup or an exit.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        cmd << b;
    }
    const bool exitMode = mode == Mode::Exit;
    cmd[0]->setVisible(exitMode);
    cmd[1]->setVisible(exitMode);
    cmd[2]->setVisible(!exitMode);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_path, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(browse, &QPushButton::clicked, this, &BackupDialog::chooseFolder);
    connect(cmd[0], &QPushButton::clicked, this, [this] {
        if (backup()) {
            m_outcome = Outcome::EndProgram;
            accept();
        }
    });
    connect(cmd[1], &QPushButton::clicked, this, [this] {
        m_outcome = Outcome::EndProgram;
        accept();
    });
    connect(cmd[2], &QPushButton::clicked, this, [this] {
        if (backup()) {
            m_outcome = Outcome::BackedUp;
            accept();
        }
    });
    // Esc and the close box reach reject() without this slot, so they leave m_outcome at Closed
    // and exitCancelled untouched.
    connect(cmd[3], &QPushButton::clicked, this, [this] {
        app().exitCancelled = 1;
        m_outcome = Outcome::Cancelled;
        reject();
    });
}

BackupDialog::Outcome BackupDialog::run(Mode mode, QWidget* parent) {
    if (mode == Mode::Exit) app().exitCancelled = 0;
    BackupDialog dialog(mode, parent);
    // The result of exec() is not enough: accept() ends both EndProgram and BackedUp, and reject()
    // both Cancelled and Closed.
    DialogRunner::exec(&dialog);
    return dialog.outcome();
}

bool BackupDialog::backup() {
    const QString target = m_path->text().trimmed();
    const QFileInfo existing(target);
    // Asks only when the target is an existing file to which refusalOf() has no objection;
    // otherwise backupTo() decides and supplies any reason. Both values go into one arg() call, so
    // a path containing %2 is not taken for a placeholder.
    if (existing.isFile() && BackupStore::refusalOf(target).isEmpty() &&
        !Prompt::question(QStringLiteral("备份文件“%1”已经存在（%2备份），是否用当前的数据库替换它？\n"
                                         "选“否”可以另换一个文件名。")
                              .arg(QDir::toNativeSeparators(target),
                                   existing.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")))))
        return false;
    QString why;
    if (!BackupStore::backupTo(target, &why)) {
        Prompt::failure(QStringLiteral("数据库备份失败！"), why);
        return false;
    }
    Prompt::information(QStringLiteral("数据库备份完成，备份到") + QDir::toNativeSeparators(target),
                        QStringLiteral("完成"));
    return true;
}

void BackupDialog::chooseFolder() {
    // For /data/bak/a.db browsing starts in /data/bak; if that is no folder, the start is left
    // empty.
    const QString current = QFileInfo(m_path->text().trimmed()).absolutePath();
    const QString folder = GetFolder(this, QFileInfo(current).isDir() ? current : QString());
    // A cancelled browse leaves the path as it was.
    if (!folder.isEmpty()) m_path->setText(BackupStore::defaultPathIn(folder));
}
