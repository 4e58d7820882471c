/*
 * Asks for a password in a modal dialog and passes the answer through one shared flag,
 * app().czmmOk. The constructor clears the flag, confirm() raises it once
 * OperationPasswords::check accepts the typed text, and AskOperationPassword returns it after the
 * dialog has ended. The dialog's own result is not consulted, so every way out has to leave the
 * flag right.
 */
#include "dialogs/OperationPasswordPrompt.h"

#include "common/DialogRunner.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OperationPasswordPrompt::OperationPasswordPrompt(Operation op, QWidget* parent) : QDialog(parent), m_op(op) {
    setObjectName(QStringLiteral("FrmCzmm"));
    setWindowTitle(QStringLiteral("操作密码"));
    // Closing the window by Esc or its frame does not run the handler of 退出, so the flag must be
    // down from the start; otherwise a yes left by an earlier prompt would answer for this one.
    app().czmmOk = false;

    auto* frame = new QGroupBox(this);
    m_password = new QLineEdit(frame);
    m_password->setObjectName(QStringLiteral("TxtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("操作密码："), frame));
    row->addWidget(m_password, 1);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Cmd2(1)"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Cmd2(2)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &OperationPasswordPrompt::confirm);
    connect(quit, &QPushButton::clicked, this, [this] {
        app().czmmOk = false;
        reject();
    });

    adjustSize();
    FormSize::centre(this);
}

void OperationPasswordPrompt::confirm() {
    // Every try is judged on the password typed for it alone.
    if (OperationPasswords::check(m_op, m_password->text().trimmed())) {
        app().czmmOk = true;
        accept();
        return;
    }
    // The dialog stays open with the typed text still in the box, so the user can correct it and
    // try again.
    Prompt::information(QStringLiteral("操作密码不正确,请检查！"));
    app().czmmOk = false;
}

bool AskOperationPassword(Operation op) {
    OperationPasswordPrompt prompt(op, QApplication::activeWindow());
    DialogRunner::exec(&prompt);
    return app().czmmOk;
}
