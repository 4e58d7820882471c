#pragma once

#include <QDialog>

class QLineEdit;

// The password change 密码修改: a user replaces his own password by giving his name and
// his current password. Opened from the sign-in form; it knows nothing of the signed-in
// user. It stays open after every outcome; "返回" and "退出" close it.
class ChangePasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordForm(QWidget* parent = nullptr);

private:
    void confirm();

    QLineEdit* m_name = nullptr;   // Text4
    QLineEdit* m_old = nullptr;    // Text1
    QLineEdit* m_new = nullptr;    // Text2
    QLineEdit* m_verify = nullptr; // Text3
};
