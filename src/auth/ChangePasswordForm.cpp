/*
 * Takes a name, the current password and the new one typed twice, and asks the user module to make
 * the change. The constructor builds the fields and joins 确定 to confirm, while the other two
 * buttons both reject the dialog. confirm checks the new entries itself before
 * CUserModule::ChangePassword sees them, and the StoreOutcome that comes back decides which
 * message appears and whether a field is emptied.
 */
#include "auth/ChangePasswordForm.h"

#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/auth/CUserModule.h"
#include "documents/FormParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// masked is false for the user name alone, which stays readable; the three passwords are hidden as
// they are typed.
QLineEdit* passwordField(QWidget* parent, const char* name, bool masked) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
QPushButton* passwordButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

ChangePasswordForm::ChangePasswordForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("密码修改"));
    setWindowTitle(QStringLiteral("密码修改"));

    // Qt's default tab order is the order of creation, so making the fields from name to
    // verification also sets the path the focus takes through them.
    m_name = passwordField(this, "Text4", false);
    m_old = passwordField(this, "Text1", true);
    m_new = passwordField(this, "Text2", true);
    m_verify = passwordField(this, "Text3", true);

    auto* grid = new QGridLayout;
    grid->addWidget(label(this, "Label4", QStringLiteral("用 户 名")), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(label(this, "Label1", QStringLiteral("原 密 码")), 1, 0);
    grid->addWidget(m_old, 1, 1);
    grid->addWidget(label(this, "Label2", QStringLiteral("更改密码")), 2, 0);
    grid->addWidget(m_new, 2, 1);
    grid->addWidget(label(this, "Label3", QStringLiteral("验    证")), 3, 0);
    grid->addWidget(m_verify, 3, 1);

    auto* ok = passwordButton(this, "Command1", QStringLiteral("确定"));
    auto* back = passwordButton(this, "Command2", QStringLiteral("返回"));
    auto* quit = passwordButton(this, "Command3", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(back);
    buttons->addWidget(quit);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &ChangePasswordForm::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    adjustSize();
    FormSize::place(this, 0.92, 0.88);
}

void ChangePasswordForm::confirm() {
    // The two new entries are compared first, exactly as typed.
    if (m_new->text() != m_verify->text()) {
        Prompt::warning(QStringLiteral("更改密码两次输入不一至"));
        // Both new entries go, since hidden text cannot show which of them was mistyped; the name
        // and the old password stay.
        m_new->clear();
        m_verify->clear();
        m_new->setFocus();
        return;
    }
    // Trimming follows the comparison: "abc" against "abc " counts as a mismatch, while "abc "
    // typed twice is passed on as "abc". Blanks alone become empty and are turned down below.
    const QString newPassword = m_verify->text().trimmed();
    if (newPassword.isEmpty()) {
        Prompt::warning(QStringLiteral("更改密码不能为空！"));
        m_new->setFocus();
        return;
    }
    const StoreOutcome r =
        CUserModule::ChangePassword(m_name->text().trimmed(), m_old->text().trimmed(), newPassword);
    if (FormParts::showOutcome(r, QStringLiteral("密码修改失败！"))) {
        Prompt::information(QStringLiteral("密码修改成功！"));
    } else if (r.refused) {
        // A refusal empties the old password for another attempt; a database failure leaves each
        // field as typed, so 确定 can simply be pressed again.
        m_old->clear();
        m_old->setFocus();
    }
}
