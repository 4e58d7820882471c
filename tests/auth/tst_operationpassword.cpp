/*
 * Tests the table of operation passwords and the prompt that asks for one of them. The store tests
 * write through OperationPasswords and read the raw column back, so what is stored and what is
 * accepted are checked apart. Most prompt tests queue a step with env.dialogs.then and then call
 * AskOperationPassword; the step types and clicks in the open dialog, and the outcome is read from
 * the return value and the recorded messages. Each test starts with its own TestEnv, and the row
 * counts rely on the table being empty at that point.
 */
#include "AuthFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "core/app/AppContext.h"
#include "core/auth/OperationPasswords.h"
#include "dialogs/OperationPasswordPrompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace AuthFixture;

namespace {

// These two hold values of the 操作功能 column, not passwords; the tests pair them with
// Operation::DeleteSite and Operation::DeleteOpeningCash.
const QString kSitePassword = QStringLiteral("删除工地");
const QString kCashPassword = QStringLiteral("删除现金期初余额");
const QString kWrongPassword = QStringLiteral("操作密码不正确,请检查！");

// Reads past OperationPasswords, so a test sees the value as stored. The answer is a list because
// its size also tells whether there is no row, one or several.
QStringList storedPasswordsFor(const QString& name) {
    QStringList out;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 操作密码 FROM 功能操作密码表 WHERE 操作功能 = ?"), {name});
    while (q.next())
        out << Sql::text(q.value(0));
    return out;
}

// One try in the shown prompt: type, press 确定.
void tryPassword(QDialog* d, const QString& password) {
    typeInto(d->findChild<QLineEdit*>(QStringLiteral("TxtPassword")), password);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Cmd2(1)")), Qt::LeftButton);
}

// A prompt step trying the passwords in turn; answers what the prompt ended with.
DialogScript::Step tries(QStringList passwords, bool thenExit = false) {
    // Captured by value: the step runs after tries has returned.
    return [passwords, thenExit](QDialog* d) {
        // The right password closes the dialog, so passwords left in the list are then skipped; a
        // refused one leaves it open for the next.
        for (const QString& p : passwords)
            if (d->isVisible()) tryPassword(d, p);
        if (thenExit && d->isVisible())
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Cmd2(2)")), Qt::LeftButton);
        return d->result();
    };
}

} // namespace

class TstOperationPassword : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and data row, so the setting holds before a
    // test hashes its first password.
    void init() { PasswordHash::useMinimalCost(true); }

    void storedAsHashes() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(kSitePassword, QStringLiteral("gd123")));
        const QStringList stored = storedPasswordsFor(kSitePassword);
        QCOMPARE(stored.size(), 1);
        QVERIFY(PasswordHash::isHash(stored.first()));
        QVERIFY(!stored.first().contains(QStringLiteral("gd123")));
        QVERIFY(OperationPasswords::check(Operation::DeleteSite, QStringLiteral("gd123")));
        // A hashed password is matched by case, unlike the clear-text row in
        // legacyValueIsUpgradedAtFirstSuccess.
        QVERIFY(!OperationPasswords::check(Operation::DeleteSite, QStringLiteral("GD123")));
        // The password of one operation opens no other.
        QVERIFY(!OperationPasswords::check(Operation::DeleteOpeningCash, QStringLiteral("gd123")));

        QVERIFY(OperationPasswords::set(kSitePassword, QStringLiteral("new")));
        QVERIFY(OperationPasswords::check(Operation::DeleteSite, QStringLiteral("new")));
        QVERIFY(!OperationPasswords::check(Operation::DeleteSite, QStringLiteral("gd123")));
        QVERIFY(OperationPasswords::remove(kSitePassword));
        // With the row gone even the last right password is refused: no row means no access, not
        // free access.
        QVERIFY(!OperationPasswords::check(Operation::DeleteSite, QStringLiteral("new")));
    }

    void refusedWrites_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty password") << kSitePassword << ""
                                        << "操作密码不能为空！";
        QTest::newRow("empty name") << ""
                                    << "p"
                                    << "操作功能名称不能为空！";
        QTest::newRow("other name") << "删除全部"
                                    << "p"
                                    << "操作功能名称只能在下拉框中选择！";
        QTest::newRow("name has a row") << kCashPassword << "p"
                                        << "该操作功能已经设置请检查！";
    }
    void refusedWrites() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TestEnv env;
        // This row is what the last data row collides with; in the other cases it is the one row
        // that must still be alone after the refusal.
        QVERIFY(OperationPasswords::add(kCashPassword, QStringLiteral("c")));
        const StoreOutcome r = OperationPasswords::add(name, password);
        QVERIFY(r.refused);
        QCOMPARE(r.message, message);
        QCOMPARE(OperationPasswords::list().size(), 1);
    }

    void changingAMissingRowFails() {
        TestEnv env;
        StoreOutcome r = OperationPasswords::set(kSitePassword, QStringLiteral("p"));
        // A missing row counts as a failure, not as a refusal: both flags are false, where
        // refusedWrites expects refused to be set.
        QVERIFY(!r.ok && !r.refused);
        r = OperationPasswords::remove(kSitePassword);
        QVERIFY(!r.ok && !r.refused);
        QVERIFY(OperationPasswords::list().isEmpty());
    }

    void legacyValueIsUpgradedAtFirstSuccess() {
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 功能操作密码表 (操作功能, 操作密码) VALUES (?, 'Old')"),
                          {kSitePassword}));
        // A failed try must leave the clear text alone. The first success then matches 'Old'
        // without regard to case and replaces it with a hash; since hashes are matched by case,
        // the second "old" passes only if the typed spelling was the one hashed.
        QVERIFY(!OperationPasswords::check(Operation::DeleteSite, QStringLiteral("older")));
        QCOMPARE(storedPasswordsFor(kSitePassword), QStringList{QStringLiteral("Old")});
        QVERIFY(OperationPasswords::check(Operation::DeleteSite, QStringLiteral("old")));
        QVERIFY(PasswordHash::isHash(storedPasswordsFor(kSitePassword).first()));
        QVERIFY(OperationPasswords::check(Operation::DeleteSite, QStringLiteral("old")));
    }

    void promptAnswers_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("thenExit");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("refusals");
        QTest::newRow("right") << QStringList{"gd123"} << false << true << 0;
        QTest::newRow("blanks around") << QStringList{"  gd123 "} << false << true << 0;
        // "gd12" is refused with one message and the prompt stays open, then "gd123" closes it
        // accepted, hence one refusal.
        QTest::newRow("wrong then right") << QStringList{"gd12", "gd123"} << false << true << 1;
        QTest::newRow("wrong then exit") << QStringList{"x"} << true << false << 1;
        // Closed by its window's close box after a refused try.
        QTest::newRow("wrong then closed") << QStringList{"x", "y"} << false << false << 2;
    }
    void promptAnswers() {
        QFETCH(QStringList, typed);
        QFETCH(bool, thenExit);
        QFETCH(bool, accepted);
        QFETCH(int, refusals);
        TestEnv env;
        QVERIFY(OperationPasswords::add(kSitePassword, QStringLiteral("gd123")));
        app().czmmOk = true; // the prompt starts from false whatever it was
        env.dialogs.then(tries(typed, thenExit));
        QCOMPARE(AskOperationPassword(Operation::DeleteSite), accepted);
        QCOMPARE(app().czmmOk, accepted);
        // One entry however many tries were made: a refusal goes on in the same dialog and opens
        // no second one.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("FrmCzmm")});
        QCOMPARE(env.prompts.shown.size(), refusals);
        for (const QString& t : env.prompts.texts())
            QCOMPARE(t, kWrongPassword);
    }

    void promptKeepsTheTypedTextAfterARefusal() {
        TestEnv env;
        // Shown directly instead of through AskOperationPassword, so the test can look at the
        // dialog between tries. No password is stored, so any text is refused.
        OperationPasswordPrompt p(Operation::DeleteSite);
        p.show();
        QCOMPARE(p.windowTitle(), QStringLiteral("操作密码"));
        auto* box = p.findChild<QLineEdit*>(QStringLiteral("TxtPassword"));
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        tryPassword(&p, QStringLiteral("abc"));
        QVERIFY(p.isVisible());
        QCOMPARE(box->text(), QStringLiteral("abc"));
    }

    void withoutARowEveryTryIsRefused() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(kCashPassword, QStringLiteral("c")));
        // An empty text, the password of the other operation and one stored nowhere: each brings
        // its own refusal, three in all.
        env.dialogs.then(tries({QString(), QStringLiteral("c"), QStringLiteral("gd123")}));
        QVERIFY(!AskOperationPassword(Operation::DeleteSite));
        QCOMPARE(env.prompts.texts(), QStringList(3, kWrongPassword));
    }
};

CORVANE_TEST(TstOperationPassword)
#include "tst_operationpassword.moc"
