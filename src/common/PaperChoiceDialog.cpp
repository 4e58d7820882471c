/*
 * Lets the user pick one of two papers and carries the choice through the shared app().paperType,
 * not through the dialog's result code. The constructor builds and wires the widgets, and its "确定"
 * handler is the one place here that writes the choice. ask() runs a dialog on the stack and then
 * reads the shared value back, so its caller cannot tell a confirmed choice from a dismissed
 * dialog.
 */
#include "common/PaperChoiceDialog.h"

#include "common/DialogRunner.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/common/Desktop.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PaperChoiceDialog::PaperChoiceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("打印纸张选择"));
    setWindowTitle(QStringLiteral("打印纸张选择"));

    m_a4 = new QRadioButton(QStringLiteral("标准A4纸张"), this);
    m_a4->setObjectName(m_a4->text());
    m_continuous = new QRadioButton(QStringLiteral("针式241标准系列纸张"), this);
    m_continuous->setObjectName(m_continuous->text());
    auto* note = new QLabel(QStringLiteral("并且每张单据只打印一种材料"), this);
    note->setObjectName(QStringLiteral("note"));
    note->setIndent(24);
    m_help = new QPushButton(QStringLiteral("设置针式241三等份纸张方法"), this);
    m_help->setObjectName(m_help->text());
    // Push buttons in a QDialog are auto-default, so with the focus here Enter would open the help
    // instead of pressing "确定".
    m_help->setAutoDefault(false);
    // Hidden, it keeps its room, so the dialog does not change size under the mouse.
    QSizePolicy keepRoom = m_help->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_help->setSizePolicy(keepRoom);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(ok->text());
    ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_a4);
    layout->addWidget(m_continuous);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    m_a4->setChecked(true);
    m_help->setVisible(false);
    // Radio buttons of one parent exclude each other, so this one signal covers both choices. It
    // fires only on a change, hence the explicit hiding above for the initial state.
    connect(m_continuous, &QRadioButton::toggled, m_help, &QWidget::setVisible);
    connect(m_help, &QPushButton::clicked, this, &PaperChoiceDialog::openHelp);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Stored before accept(), so the value is in place when ask() reads it.
        app().paperType = m_continuous->isChecked() ? 1 : 0;
        accept();
    });
}

int PaperChoiceDialog::ask(QWidget* parent) {
    PaperChoiceDialog dialog(parent);
    DialogRunner::exec(&dialog);
    return app().paperType;
}

void PaperChoiceDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormSize::centre(this);
}

void PaperChoiceDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    FormSize::centre(this);
}

void PaperChoiceDialog::openHelp() {
    const QString path = AppPaths::resource(QStringLiteral("help/PrintPage.html"));
    // A missing file short-circuits before the open is tried; both failures give the same warning
    // with the path.
    if (!QFileInfo::exists(path) || !Desktop::openFile(path))
        Prompt::warning(QStringLiteral("无法打开帮助文件：%1").arg(path));
}
