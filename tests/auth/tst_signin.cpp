/*
 * Tests signing in, at the start and when unlocking, together with the placing of the sign-in and
 * password-change windows. A driver owns the form and records what its signed-in handler receives,
 * so a test can check the handler, the dialog result, app().currentUser and app().findTable
 * against each other. Users and groups are stored before the driver is built, because the form
 * lists the users when it opens. Tests that expect nobody to be signed in build their TestEnv with
 * {true, false}; the unlock test signs a user in first.
 */
#include "AuthFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "auth/ChangePasswordForm.h"
#include "auth/SignInForm.h"
#include "common/FormSize.h"
#include "core/app/AppContext.h"
#include "core/common/PasswordHash.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace AuthFixture;

namespace {

// Holds the form and counts the sign-ins it reports. The handler captures this, so a driver has to
// stay where it was built.
struct SignInDriver {
    SignInForm form;
    int calls = 0;
    // Holds the string of the last sign-in. An empty one may also mean a user without rights, so
    // the tests look at calls to learn whether a sign-in took place.
    QString rights;

    explicit SignInDriver(SignInForm::Mode mode = SignInForm::Mode::Startup) : form(mode) {
        form.setSignedInHandler([this](const QString& r) {
            ++calls;
            rights = r;
        });
        form.show();
    }
    QComboBox* cmb() { return form.findChild<QComboBox*>(QStringLiteral("cmb")); }
    QLineEdit* password() { return form.findChild<QLineEdit*>(QStringLiteral("Text2")); }
    void click(const char* name) {
        auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
        // A wrong object name ends the click here with a failed test and not with a null pointer.
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Goes into the box's line edit, so the text need not be one of the listed entries.
    void typeUser(const QString& text) { typeInto(cmb()->lineEdit(), text); }
    void typePassword(const QString& text) { typeInto(password(), text); }
    void enter(const QString& password) {
        typePassword(password);
        click("Command1");
    }
};

const QString kWrong = QStringLiteral("用户名或密码不正确，请重新输入！");

} // namespace

// In each test env is declared before the form, so the form is destroyed first and never outlives
// its environment.
class TstSignIn : public QObject {
    Q_OBJECT

private slots:
    void listsUsersAndShowsVersion() {
        TestEnv env({true, false});
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({32}));
        addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("z"));
        SignInDriver d;
        QCOMPARE(d.form.windowTitle(), QStringLiteral("登陆"));
        // The administrator and 张三. An entry is the identifier, two blanks and the name, and the
        // administrator's is preselected.
        QCOMPARE(d.cmb()->count(), 2);
        QCOMPARE(d.cmb()->currentText(), QStringLiteral("010001  ") + settings().adminUserName);
        QCOMPARE(d.cmb()->itemText(1), QStringLiteral("020001  张三"));
        QCOMPARE(d.password()->echoMode(), QLineEdit::Password);
        QCOMPARE(d.form.findChild<QLabel*>(QStringLiteral("Lab"))->text(), QStringLiteral("V2014.07.01"));
    }

    void signsInWithTheRightPassword_data() {
        // The entries show how the user text is read: only the identifier counts, leading blanks
        // are skipped, and the name after it may be missing.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("entry as listed") << "020001  张三"
                                         << "secret";
        QTest::newRow("identifier alone") << "020001"
                                          << "secret";
        QTest::newRow("blanks before identifier") << "   020001"
                                                  << "secret";
        QTest::newRow("blanks around password") << "020001  张三"
                                                << "  secret  ";
    }
    void signsInWithTheRightPassword() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        TestEnv env({true, false});
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({32, 35}));
        addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("secret"));
        SignInDriver d;
        d.typeUser(user);
        d.enter(password);
        // A successful sign-in is silent, so any recorded prompt would be a refusal.
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(d.calls, 1);
        QCOMPARE(d.rights, rightsWith({32, 35}));
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
        QVERIFY(!d.form.isVisible());
        const CurrentUserInfo& u = app().currentUser;
        QCOMPARE(u.personId, QStringLiteral("020001"));
        QCOMPARE(u.personName, QStringLiteral("张三"));
        QCOMPARE(u.groupId, QStringLiteral("02"));
        QCOMPARE(u.groupName, QStringLiteral("材料组"));
        // 33 lies between the two rights the group has, 32 and 35, so a shifted reading of the
        // rights string would show here.
        QVERIFY(u.hasRight(32) && !u.hasRight(33));
        // The name is "find" followed by the person's identifier, so two users never share one.
        QCOMPARE(app().findTable, QStringLiteral("find020001"));
    }

    // Names two users bear from before names were unique are told to the administrator when he
    // signs in at the start, and to nobody else.
    void duplicateNamesAreToldToTheAdministrator_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("told");
        QTest::newRow("administrator") << "010001" << true;
        QTest::newRow("another user") << "030001" << false;
    }
    void duplicateNamesAreToldToTheAdministrator() {
        QFETCH(QString, user);
        QFETCH(bool, told);
        TestEnv env({true, false});
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({32}));
        addGroup(QStringLiteral("03"), QStringLiteral("财务"), rightsWith({32}));
        addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("z"));
        addUser(QStringLiteral("030001"), QStringLiteral("张三"), QStringLiteral("z"));
        SignInDriver d;
        d.typeUser(user);
        // The two data rows sign in as different users, and the administrator's password comes
        // from the settings.
        d.enter(user == QLatin1String("010001") ? settings().adminPassword : QStringLiteral("z"));
        QCOMPARE(d.calls, 1);
        if (!told) {
            QVERIFY(env.prompts.shown.isEmpty());
            return;
        }
        QCOMPARE(env.prompts.shown.size(), 1);
        // The name comes first, then every identifier bearing it, joined by 、. Only the end is
        // compared, which leaves the wording before it open.
        QVERIFY2(env.prompts.last().endsWith(QStringLiteral("\n张三：020001、030001")),
                 qPrintable(env.prompts.last()));
    }

    void wrongPasswordsThenTheRightOne() {
        TestEnv env({true, false});
        ensureAll();
        SignInDriver d;
        // One wrong character, the administrator's password with a character added, and nothing at
        // all: a right beginning is not enough.
        for (const QString& p : {QStringLiteral("1"), QStringLiteral("91730"), QString()}) {
            d.enter(p);
            QCOMPARE(env.prompts.last(), kWrong);
            QCOMPARE(env.prompts.shown.last().kind, Prompt::Kind::Message); // no icon
            QVERIFY(d.form.isVisible());
            QCOMPARE(d.password()->text(), p); // the entries stay as they were
        }
        // After three refusals nothing has been set: no handler call, no current user, no
        // findTable name. The right password must still work then, so refusals lock nobody out.
        QCOMPARE(d.calls, 0);
        QVERIFY(!app().currentUser.signedIn());
        QVERIFY(app().findTable.isEmpty());
        d.enter(settings().adminPassword);
        // Still the three refusals; the sign-in that follows adds no message.
        QCOMPARE(env.prompts.shown.size(), 3);
        QCOMPARE(d.calls, 1);
        QCOMPARE(app().currentUser.personName, settings().adminUserName);
        QCOMPARE(app().findTable, QStringLiteral("find010001"));
    }

    void unknownUserOrEmptyTableIsRefused() {
        TestEnv env({true, false});
        // Leaves the list empty, so the first try has no user text at all and the second names a
        // user who has no row. Both get the same message as a wrong password.
        Sql::exec(QStringLiteral("DELETE FROM 用户表"));
        SignInDriver d;
        QCOMPARE(d.cmb()->count(), 0);
        QVERIFY(d.cmb()->currentText().isEmpty());
        d.enter(QStringLiteral("9173"));
        QCOMPARE(env.prompts.last(), kWrong);
        d.typeUser(QStringLiteral("010001"));
        d.enter(QStringLiteral("9173"));
        QCOMPARE(env.prompts.shown.size(), 2);
        QCOMPARE(d.calls, 0);
    }

    void legacyPasswordSignsInAndIsHashed() {
        TestEnv env({true, false});
        ensureAll();
        // Stored as it stands, in clear text.
        addUserStored(QStringLiteral("010002"), QStringLiteral("老王"), QStringLiteral("Abc"));
        SignInDriver d;
        d.typeUser(QStringLiteral("010002"));
        d.enter(QStringLiteral(" aBC "));
        QCOMPARE(d.calls, 1);
        // " aBC " is trimmed, matches "Abc" without regard to case, and is then stored as a hash
        // of the spelling typed, "aBC".
        QVERIFY(PasswordHash::verify(storedPassword(QStringLiteral("010002")), QStringLiteral("aBC")));
    }

    void userWithoutGroupRowSignsInWithNoRights() {
        TestEnv env({true, false});
        ensureAll();
        // Group 05 has no row, so there is no rights string to read. The sign-in still goes
        // through, but with every right denied.
        addUser(QStringLiteral("050001"), QStringLiteral("无组"), QStringLiteral("p"));
        SignInDriver d;
        d.typeUser(QStringLiteral("050001  无组"));
        d.enter(QStringLiteral("p"));
        QCOMPARE(d.calls, 1);
        QVERIFY(d.rights.isEmpty());
        QCOMPARE(app().currentUser.personId, QStringLiteral("050001"));
        QCOMPARE(app().currentUser.personName, QStringLiteral("无组"));
        QVERIFY(!app().currentUser.hasRight(1));
        QCOMPARE(app().findTable, QStringLiteral("find050001"));
    }

    void exitEndsWithoutSigningIn() {
        TestEnv env({true, false});
        ensureAll();
        SignInDriver d;
        QSignalSpy spy(&d.form, &SignInForm::exitRequested);
        // The right password is in the field, so only the choice of Command2 keeps the user out.
        d.typePassword(settings().adminPassword);
        d.click("Command2");
        QCOMPARE(spy.count(), 1);
        QVERIFY(d.form.exitChosen());
        QCOMPARE(d.form.result(), int(QDialog::Rejected));
        QCOMPARE(d.calls, 0);
        QVERIFY(!app().currentUser.signedIn());
    }

    void closingIsNotExit() {
        TestEnv env({true, false});
        ensureAll();
        SignInDriver d;
        d.form.close();
        QCOMPARE(d.form.result(), int(QDialog::Rejected));
        // Closing the window gives the same Rejected result as the exit button; exitChosen() is
        // what tells the two apart.
        QVERIFY(!d.form.exitChosen());
    }

    void changeOpensThePasswordForm() {
        TestEnv env({true, false});
        ensureAll();
        SignInDriver d;
        d.typePassword(QStringLiteral("kept"));
        d.click("Command3");
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("密码修改")});
        QVERIFY(d.form.isVisible());
        // The password form opens over the sign-in and leaves it as it was, with the typed
        // password still in place.
        QCOMPARE(d.password()->text(), QStringLiteral("kept"));
    }

    void unlockModeSignsTheSameUserInAgain() {
        TestEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({5}));
        addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("z"));
        // Must come before the driver: the form takes the signed-in user as its fixed entry when
        // it is built in unlock mode.
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({5}));
        SignInDriver d(SignInForm::Mode::Unlock);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("解琐"));
        QVERIFY(!d.cmb()->isEnabled());
        QCOMPARE(d.cmb()->currentText(), QStringLiteral("020001  张三"));
        d.enter(QStringLiteral("9173")); // the administrator's password is not his
        QCOMPARE(env.prompts.last(), kWrong);
        QCOMPARE(d.calls, 0);
        d.enter(QStringLiteral("z"));
        QCOMPARE(d.calls, 1);
        QCOMPARE(d.rights, rightsWith({5}));
        QCOMPARE(app().currentUser.personId, QStringLiteral("020001"));
    }

    // On a 1366×768 screen the sign-in, the unlock and the password change stand wholly on it,
    // title bar and border included, near the corner each is placed by.
    void standsWhollyOnTheScreen_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("sign-in") << 0;
        QTest::newRow("unlock") << 1;
        QTest::newRow("password change") << 2;
    }
    void standsWhollyOnTheScreen() {
        QFETCH(int, which);
        TestEnv env;
        ensureAll();
        const QRect screen(0, 0, 1366, 768);
        // Stands in for the real screen, so the placing doesn't depend on the machine; it has to
        // live until the form has been shown and measured.
        FormSize::ScreenForTests onScreen(screen);
        std::unique_ptr<QDialog> form;
        if (which < 2) {
            // Kept as a SignInForm pointer until setCover has been called, since the QDialog in
            // form has no such method.
            auto* signIn = new SignInForm(which == 0 ? SignInForm::Mode::Startup : SignInForm::Mode::Unlock);
            QImage cover(1366, 768, QImage::Format_RGB32);
            cover.fill(Qt::darkBlue);
            signIn->setCover(cover);
            form.reset(signIn);
        } else {
            form = std::make_unique<ChangePasswordForm>();
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // geometry() leaves out the window frame, so room is added for it: 32 pixels on top for
        // the title bar and 2 on each other side.
        const QRect frame = form->geometry().adjusted(-2, -32, 2, 2);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        // Being on the screen is not enough: the right edge must lie beyond 1024 and the bottom
        // beyond 576, which is near the lower right corner.
        QVERIFY(frame.right() > screen.width() * 3 / 4 && frame.bottom() > screen.height() * 3 / 4);
    }

    void enterMovesToTheNextField() {
        TestEnv env({true, false});
        ensureAll();
        SignInDriver d;
        d.form.activateWindow();
        // focusWidget() is null unless one of the application's windows is active, so the focus
        // checks have to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        d.cmb()->setFocus();
        QTest::keyClick(d.cmb(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.password());
        QTest::keyClicks(d.password(), settings().adminPassword);
        QTest::keyClick(d.password(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.form.findChild<QPushButton*>(QStringLiteral("Command1")));
        // Enter in the password field only moves the focus to the button. A second Enter, on the
        // button, signs in.
        QCOMPARE(d.calls, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(d.calls, 1);
    }
};

CORVANE_TEST(TstSignIn)
#include "tst_signin.moc"
