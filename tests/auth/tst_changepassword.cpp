/*
 * Tests changing a password through ChangePasswordForm, and what the change does to the user table
 * and to the settings file. ChangeDriver fills the four boxes and presses the confirm button; the
 * tests then look at the prompt, at what the boxes still hold, and at whether the old or new
 * password signs in. Two users matter: the first administrator, 010001, whose initial password
 * comes from the settings, and Alice, 010002, whom tests add where they need an ordinary user.
 */
#include "AuthFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "auth/ChangePasswordForm.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/auth/CUserModule.h"
#include "core/db/Sql.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace AuthFixture;

namespace {

// Owns the form and shows it at once, so each test starts from a fresh, visible one. box() gives
// null for a name the form does not have, so the names here must match the form's object names.
struct ChangeDriver {
    ChangePasswordForm form;
    ChangeDriver() { form.show(); }
    QLineEdit* box(const char* name) { return form.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Takes its arguments in the order name, old, new, repeated new; the name goes into Text4,
    // although it is given first.
    void fill(const QString& name, const QString& old, const QString& fresh, const QString& verify) {
        typeInto(box("Text4"), name);
        typeInto(box("Text1"), old);
        typeInto(box("Text2"), fresh);
        typeInto(box("Text3"), verify);
    }
    void confirm() {
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    }
};

// Takes the user's number, while the form takes the name. The rights are dropped. This is more
// than a query: when the administrator signs in with a changed password, his first one also leaves
// the settings file.
bool signsIn(const QString& id, const QString& password) {
    QString rights;
    return CUserModule::CheckUser(id, password, rights);
}

} // namespace

class TstChangePassword : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so the hashing is already
    // cheap when the first user is stored.
    void init() { PasswordHash::useMinimalCost(true); }

    void changesThePassword() {
        TestEnv env;
        ensureAll();
        addUser(QStringLiteral("010002"), QStringLiteral("Alice"), QStringLiteral("old"));
        ChangeDriver d;
        QCOMPARE(d.form.windowTitle(), QStringLiteral("密码修改"));
        // The name is matched without regard to case or outer blanks, so "  alice " finds Alice.
        // Blanks around the passwords are dropped as well: " new1 " is stored so that new1 signs
        // in.
        d.fill(QStringLiteral("  alice "), QStringLiteral(" old "), QStringLiteral(" new1 "),
               QStringLiteral(" new1 "));
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("密码修改成功！")});
        QCOMPARE(env.prompts.shown.first().kind, Prompt::Kind::Information);
        QVERIFY(d.form.isVisible());
        // Success neither closes the form nor rewrites the boxes: the text stays as typed, blanks
        // included.
        QCOMPARE(d.box("Text3")->text(), QStringLiteral(" new1 "));
        QVERIFY(signsIn(QStringLiteral("010002"), QStringLiteral("new1")));
        QVERIFY(!signsIn(QStringLiteral("010002"), QStringLiteral("old")));
    }

    // The README's first sign-in says what the password change's 用 户 名 takes: typed as it says,
    // the administrator's first password is changed; his number is no name.
    void theReadmeSaysWhatToType() {
        TestEnv env;
        ensureAll();
        QFile readme(sourceDir() + QStringLiteral("/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        // The first section() takes all that follows the heading, the second cuts it off at the
        // next "## " heading. If the heading is renamed, this is empty and the match below fails.
        const QString firstSignIn =
            text.section(QStringLiteral("## The first sign-in"), 1).section(QStringLiteral("\n## "), 0, 0);
        // Captures the first text in backquotes after the label 用 户 名, so the README has to give
        // the name in that form, with no other quoted text in between.
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("用 户 名[^`]*`([^`]+)`")).match(firstSignIn);
        QVERIFY2(named.hasMatch(), qPrintable(firstSignIn));
        QCOMPARE(named.captured(1), settings().adminUserName);
        ChangeDriver d;
        // The password is right and only the name is wrong, yet the prompt is the one for a wrong
        // password.
        d.fill(QStringLiteral("010001"), settings().adminPassword, QStringLiteral("n1"),
               QStringLiteral("n1"));
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("此密码不存在，请重新输入！")});
        // Without this the refusal would still be in the list when the second prompt is compared.
        env.prompts.clear();
        // Types over the first attempt, so this relies on typeInto() replacing what a box holds: a
        // refusal leaves the name box filled.
        d.fill(named.captured(1), settings().adminPassword, QStringLiteral("n1"), QStringLiteral("n1"));
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("密码修改成功！")});
        QVERIFY(signsIn(QStringLiteral("010001"), QStringLiteral("n1")));
    }

    void differingNewEntriesAreCheckedFirst_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("verify");
        QTest::newRow("letter case") << "old"
                                     << "abc"
                                     << "ABC";
        // The two entries are compared as typed, before blanks are dropped, so "abc" and "abc "
        // differ although they would be stored as the same password.
        QTest::newRow("trailing blank") << "old"
                                        << "abc"
                                        << "abc ";
        // Both the old password and the repetition are wrong; the prompt expected is the one about
        // the repetition, which shows the order of the checks.
        QTest::newRow("wrong old as well") << "bad"
                                           << "abc"
                                           << "abd";
    }
    void differingNewEntriesAreCheckedFirst() {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, verify);
        TestEnv env;
        ensureAll();
        addUser(QStringLiteral("010002"), QStringLiteral("Alice"), QStringLiteral("old"));
        const QString stored = storedPassword(QStringLiteral("010002"));
        ChangeDriver d;
        d.fill(QStringLiteral("Alice"), old, fresh, verify);
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("更改密码两次输入不一至")});
        // Both new entries are emptied because either may hold the slip; the old password stays
        // and need not be typed again.
        QVERIFY(d.box("Text2")->text().isEmpty());
        QVERIFY(d.box("Text3")->text().isEmpty());
        QCOMPARE(d.box("Text1")->text(), old);
        QCOMPARE(storedPassword(QStringLiteral("010002")), stored);
    }

    // The first administrator's password leaves Corvane.ini once it has been changed (here, in
    // the user register, or found changed at a sign-in) and is not written back; another
    // user's change and a sign-in with the installation's password leave it.
    void changedAdminPasswordLeavesTheSettings_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("forgotten");
        QTest::newRow("password change form") << "form" << true;
        QTest::newRow("user register") << "register" << true;
        QTest::newRow("sign-in with a changed password") << "signIn" << true;
        QTest::newRow("sign-in with the installation's") << "signInSame" << false;
        QTest::newRow("another user's change") << "other" << false;
    }
    void changedAdminPasswordLeavesTheSettings() {
        QFETCH(QString, how);
        QFETCH(bool, forgotten);
        TestEnv env;
        const QString ini = AppPaths::settingsPath();
        // With the file gone, load() writes a new one that holds the first password, so each row
        // starts from the same state.
        QFile::remove(ini);
        settings() = InstallSettings::load(ini);
        // Reads the file afresh at each call and looks for the key's name, not its value, so a key
        // left with an empty value would still count as held.
        const auto holds = [&ini] { return fileBytes(ini).contains("AdminPassword"); };
        // Without this, the rows that expect the password to be gone would also pass if it had
        // never been written.
        QVERIFY(holds());
        // Copied before the change, so that the steps below do not depend on what settings() holds
        // afterwards.
        const QString admin = settings().adminUserName, first = settings().adminPassword;
        if (how == QLatin1String("form")) {
            ChangeDriver d;
            d.fill(admin, first, QStringLiteral("n3w"), QStringLiteral("n3w"));
            d.confirm();
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("密码修改成功！")});
        } else if (how == QLatin1String("register")) {
            QVERIFY(CUserModule::SaveUser(QStringLiteral("010001"), admin, QStringLiteral("n3w"),
                                          QStringLiteral("01"), CUserModule::ModeModify));
        } else if (how == QLatin1String("signIn")) {
            // Writes the hash straight into the table, past ChangePassword() and SaveUser(), so
            // the file still has the first password until the sign-in below finds that it no
            // longer fits.
            QVERIFY(
                Sql::exec(QStringLiteral("UPDATE 用户表 SET PersonPassword = ? WHERE PersonID = '010001'"),
                          {CUserModule::HashPassword(QStringLiteral("n3w"))}));
            QVERIFY(signsIn(QStringLiteral("010001"), QStringLiteral("n3w")));
        } else if (how == QLatin1String("signInSame")) {
            // The stored password is still the installation's, so this sign-in gives no reason to
            // drop it from the file.
            QVERIFY(signsIn(QStringLiteral("010001"), first));
        } else {
            addUser(QStringLiteral("010002"), QStringLiteral("Alice"), QStringLiteral("old"));
            QVERIFY(CUserModule::ChangePassword(QStringLiteral("Alice"), QStringLiteral("old"),
                                                QStringLiteral("n3w")));
            // Also shows that another user's sign-in with a changed password leaves the
            // administrator's entry alone.
            QVERIFY(signsIn(QStringLiteral("010002"), QStringLiteral("n3w")));
        }
        QCOMPARE(holds(), !forgotten);
        // What else the file holds stays, and a later start does not write the password back.
        const InstallSettings again = InstallSettings::load(ini);
        QCOMPARE(again.dbPassword, settings().dbPassword);
        QCOMPARE(holds(), !forgotten);
        QVERIFY(fileBytes(ini).contains("DbPassword"));
    }

    void wrongOldPasswordEmptiesOnlyItsBox() {
        TestEnv env;
        ensureAll();
        addUser(QStringLiteral("010002"), QStringLiteral("Alice"), QStringLiteral("old"));
        const QString stored = storedPassword(QStringLiteral("010002"));
        ChangeDriver d;
        // Only the case differs from the stored password: passwords are case-sensitive, although
        // names are not.
        d.fill(QStringLiteral("Alice"), QStringLiteral("OLD"), QStringLiteral("n"), QStringLiteral("n"));
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("此密码不存在，请重新输入！")});
        QVERIFY(d.box("Text1")->text().isEmpty());
        QCOMPARE(d.box("Text2")->text(), QStringLiteral("n"));
        QCOMPARE(d.box("Text4")->text(), QStringLiteral("Alice"));
        QCOMPARE(storedPassword(QStringLiteral("010002")), stored);
    }

    void emptyNewPasswordIsRefused() {
        TestEnv env;
        ensureAll();
        addUser(QStringLiteral("010002"), QStringLiteral("Alice"), QStringLiteral("old"));
        ChangeDriver d;
        // Two equal entries pass the repetition check; they count as empty only once their blanks
        // are dropped.
        d.fill(QStringLiteral("Alice"), QStringLiteral("old"), QStringLiteral("  "), QStringLiteral("  "));
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("更改密码不能为空！")});
        QVERIFY(signsIn(QStringLiteral("010002"), QStringLiteral("old")));
        // Guards against the blanks having been stored as an empty password in spite of the
        // prompt.
        QVERIFY(!signsIn(QStringLiteral("010002"), QString()));
    }

    void backAndExitClose_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("返回") << "Command2";
        QTest::newRow("退出") << "Command3";
    }
    void backAndExitClose() {
        QFETCH(QString, button);
        TestEnv env;
        ChangeDriver d;
        QTest::mouseClick(d.form.findChild<QPushButton*>(button), Qt::LeftButton);
        // The form is a member of ChangeDriver and not deleted by closing, so it can still be
        // asked whether it is visible.
        QVERIFY(!d.form.isVisible());
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstChangePassword)
#include "tst_changepassword.moc"
