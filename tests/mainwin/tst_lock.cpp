/*
 * Drives the main window through locking, unlocking and signing in by clicks and keystrokes, and
 * checks which menus and buttons respond in each state. Each test sets up a TestEnv, whose
 * scripted dialogs and recorded prompts take the user's place, and then a MainWindow. The unlock
 * form stays open beside the window after the call that shows it, so the test finds it and works
 * it directly. The sign-in at start returns only when its dialogs are done, so their answers are
 * queued beforehand.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "auth/SignInForm.h"
#include "core/app/AppContext.h"
#include "documents/FormRegistry.h"
#include "mainwin/MainWindow.h"
#include "mainwin/ProgramEnd.h"
#include "mainwin/Session.h"
#include "mainwin/StartPage.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Checked three times in lockAndUnlock: enabled after sign-in, disabled while locked, enabled
// again after unlocking.
const QStringList kLockedMenus = {"file",   "yugong",       "ycl",     "fileru", "bb",       "Tb",
                                  "fileYL", "mnu_HTmanage", "fileYL1", "mnu_JH", "mnu_gdzc", "gysh"};

QDialog* plainForm(QWidget* parent) {
    return new QDialog(parent);
}

// An empty user leaves the combo box as it stands, which the unlock form needs because its box is
// disabled. The password box is cleared first, since keyClicks adds to the text already there.
void enter(QDialog* form, const QString& user, const QString& password) {
    if (!user.isEmpty()) form->findChild<QComboBox*>(QStringLiteral("cmb"))->setEditText(user);
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("Text2"));
    box->clear();
    QTest::keyClicks(box, password);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
}

} // namespace

class TstLock : public QObject {
    Q_OBJECT

private slots:
    void lockAndUnlock() {
        TestEnv env;
        FormRegistry::Scoped transport(QStringLiteral("运输登记"), plainForm);
        FormRegistry::Scoped chart(QStringLiteral("原材料使用直观图"), plainForm);
        // The stored user and the window get the same rights string, so the menus after unlocking
        // can be held against those before.
        const QString rights = rightsWith({52, 68, 92, 94});
        env.addUserAndSignIn(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("pw"), rights);
        MainWindow w;
        w.completeSignIn(rights);
        for (const QString& name : kLockedMenus)
            QVERIFY2(w.menuAction(name)->isEnabled(), qPrintable(name));

        w.runToolButton(1);
        QVERIFY(w.isLocked());
        for (const QString& name : kLockedMenus)
            QVERIFY2(!w.menuAction(name)->isEnabled(), qPrintable(name));
        QVERIFY(w.menuAction(QStringLiteral("mnuHelp"))->isEnabled());
        QVERIFY(!w.startPage()->isEnabled());
        // isVisibleTo asks whether the page would show along with its window, so the answer does
        // not depend on the window being on screen.
        QVERIFY(w.startPage()->isVisibleTo(&w));
        for (int i = 1; i <= 16; ++i)
            QCOMPARE(w.toolAction(i)->isEnabled(), i <= 3);
        // Nothing locked runs, however it is triggered.
        w.runMenuItem(QStringLiteral("fileYL"));
        w.runToolButton(16);
        w.runDropEntry(QStringLiteral("dcrk"));
        QVERIFY(env.dialogs.shownNames.isEmpty());
        QVERIFY(env.prompts.shown.isEmpty());
        // The one URL counted comes from this item, which still works under the lock.
        w.runMenuItem(QStringLiteral("mnu_MainNet"));
        QCOMPARE(env.desktop.urls().size(), 1);

        w.runToolButton(2);
        auto* form = w.findChild<SignInForm*>();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("解琐"));
        // The opener hands it the cover picture it shows on top.
        QVERIFY(!form->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        auto* user = form->findChild<QComboBox*>(QStringLiteral("cmb"));
        QCOMPARE(user->currentText(), QStringLiteral("020001  张三"));
        QVERIFY(!user->isEnabled());

        // A wrong password must leave the form open and the window locked, so that the next
        // attempt can use the same form.
        enter(form, {}, QStringLiteral("wrong"));
        QCOMPARE(env.prompts.last(), QStringLiteral("用户名或密码不正确，请重新输入！"));
        QVERIFY(w.isLocked());
        QVERIFY(!w.menuAction(QStringLiteral("fileYL"))->isEnabled());
        QVERIFY(form->isVisible());

        enter(form, {}, QStringLiteral("pw"));
        QVERIFY(!w.isLocked());
        QVERIFY(!form->isVisible());
        QVERIFY(env.dialogs.shownNames.contains(QStringLiteral("加载")));
        QVERIFY(w.menuAction(QStringLiteral("fileYL"))->isEnabled());
        QVERIFY(w.menuAction(QStringLiteral("fileYL"))->isVisible());
        QVERIFY(w.toolAction(16)->isEnabled());
        QVERIFY(w.startPage()->isEnabled());
        for (const QString& name : kLockedMenus)
            QVERIFY2(w.menuAction(name)->isEnabled(), qPrintable(name));
        // The rights are applied again: still only what the group holds.
        QVERIFY(!w.menuAction(QStringLiteral("mnuGdCsh"))->isVisible());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Panel(1)"))->text(), QStringLiteral("操作员：张三"));
    }

    void exitFromTheUnlockFormEndsWithoutBackup() {
        TestEnv env;
        int ends = 0;
        ProgramEnd::setHandler([&ends] { ++ends; });
        MainWindow w;
        w.completeSignIn(QString(117, QLatin1Char('1')));
        w.LockMainWindow();
        SignInForm* form = Session::showUnlockForm(w);
        // Asking again while the form is open hands back the same form, not a second one.
        QCOMPARE(Session::showUnlockForm(w), form);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        // Taken off before the checks: a failing QCOMPARE returns at once and would leave a
        // handler holding a reference to the dead counter.
        ProgramEnd::setHandler({});
        QCOMPARE(ends, 1);
        QVERIFY(env.dialogs.shownNames.isEmpty());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void signInAtStartShowsTheWindow() {
        TestEnv env;
        const QString rights = rightsWith({1, 68});
        env.addUserAndSignIn(QStringLiteral("030001"), QStringLiteral("王五"), QStringLiteral("secret"),
                             rights);
        // Forgets the user signed in by the setup, so the name checked below can only come from
        // the form.
        app().currentUser = {};
        MainWindow w;
        // One step makes both attempts on the same form. The blanks around the name and the
        // password must not matter: the stored password is "secret", the one typed " secret ".
        env.dialogs
            .then([](QDialog* d) {
                enter(d, QStringLiteral(" 030001  王五"), QStringLiteral("nope"));
                enter(d, {}, QStringLiteral(" secret "));
                return d->result();
            })
            .then([](QDialog* d) {
                // A dialog other than the expected one is answered with -9, which is neither
                // Accepted nor Rejected.
                return int(d->objectName() == QStringLiteral("加载") ? QDialog::Accepted : -9);
            });
        QVERIFY(Session::signInAtStart(w));
        QCOMPARE(env.dialogs.shownNames, (QStringList{QStringLiteral("登陆"), QStringLiteral("加载")}));
        QVERIFY(w.isVisible());
        QVERIFY(w.isMaximized());
        QCOMPARE(app().currentUser.personName, QStringLiteral("王五"));
        QCOMPARE(app().findTable, QStringLiteral("find030001"));
        // Visible here with right 1 in the set, hidden in lockAndUnlock, whose set lacks it.
        QVERIFY(w.menuAction(QStringLiteral("mnuGdCsh"))->isVisible());
        QVERIFY(!w.menuAction(QStringLiteral("fileSZ"))->isVisible());
        QVERIFY(!w.menuAction(QStringLiteral("line_yhsz"))->isVisible());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Panel(1)"))->text(), QStringLiteral("操作员：王五"));
    }

    void exitAtStartEndsTheProgram() {
        TestEnv env;
        MainWindow w;
        env.dialogs.then([](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
            return d->result();
        });
        QVERIFY(!Session::signInAtStart(w));
        QVERIFY(!w.isVisible());
    }
};

CORVANE_TEST(TstLock)
#include "tst_lock.moc"
