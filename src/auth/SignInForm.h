#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in form 登陆: chooses a user, checks his password and fills the signed-in
// user (app().currentUser, app().findTable). In unlock mode (caption "解琐") the user
// is the signed-in one and cannot be changed; the opener shows it non-modal.
//
// What follows a successful sign-in (the progress form, the rights, the status panel,
// the main window) is the opener's, given as the signed-in handler:
//
//   SignInForm form(SignInForm::Mode::Startup);
//   form.setSignedInHandler([](const QString& rights) { ... ApplyRights(rights) ... });
//   if (DialogRunner::exec(&form) != QDialog::Accepted) return false;   // "退出" or closed
//
// The handler runs after the form has closed (answered Accepted). "退出" answers
// Rejected with exitChosen() true and emits exitRequested(): the program ends at once,
// without the backup offer. Closing the window otherwise answers Rejected with
// exitChosen() false (in unlock mode the main window then simply stays locked).
class SignInForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Startup, Unlock };
    // The rights string that CheckUser passed back (the group of the PersonID's first
    // two characters): the one to apply.
    using SignedInHandler = std::function<void(const QString& rights)>;

    explicit SignInForm(Mode mode = Mode::Startup, QWidget* parent = nullptr);

    void setSignedInHandler(SignedInHandler h) { m_onSignedIn = std::move(h); }
    void setVersionText(const QString& version);
    // The cover picture whose top strip the form shows above its fields; the opener gives it.
    void setCover(const QImage& cover);

    Mode mode() const { return m_mode; }
    bool exitChosen() const { return m_exitChosen; }

signals:
    void exitRequested();

private:
    void enter();
    void changePassword();
    void placeNearCorner();

    Mode m_mode;
    bool m_exitChosen = false;
    SignedInHandler m_onSignedIn;
    QComboBox* m_cmb = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_banner = nullptr;
};
