#pragma once

#include "core/auth/OperationPasswords.h"

#include <QDialog>

class QLineEdit;

// The operation-password prompt FrmCzmm: asks for the password of one guarded
// operation. app().czmmOk is false from its opening until a password is accepted.
class OperationPasswordPrompt : public QDialog {
    Q_OBJECT
public:
    explicit OperationPasswordPrompt(Operation op, QWidget* parent = nullptr);

    Operation operation() const { return m_op; }

private:
    void confirm();

    Operation m_op;
    QLineEdit* m_password = nullptr;
};

// Shows the prompt modally and answers whether the operation may go on (also left in
// app().czmmOk):
//
//   if (!AskOperationPassword(Operation::DeleteSite)) return;
bool AskOperationPassword(Operation op);
