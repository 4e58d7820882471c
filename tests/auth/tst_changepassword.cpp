#include "AuthFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "auth/CUserModule.h"
#include "auth/ChangePasswordForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace AuthFixture;

namespace {

struct ChangeDriver {
    ChangePasswordForm form;
    ChangeDriver() { form.show(); }
    QLineEdit* box(const char* name) { return form.findChild<QLineEdit*>(QString::fromLatin1(name)); }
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

bool signsIn(const QString& id, const QString& password) {
    QString rights;
    return CUserModule::CheckUser(id, password, rights);
}

} // namespace

class TstChangePassword : public QObject {
    Q_OBJECT

private slots:
    void init() { PasswordHash::useMinimalCost(true); }

    void changesThePassword() {
        TestEnv env;
        ensureAll();
        addUser(QStringLiteral("010002"), QStringLiteral("Alice"), QStringLiteral("old"));
        ChangeDriver d;
        QCOMPARE(d.form.windowTitle(), QStringLiteral("密码修改"));
        d.fill(QStringLiteral("  alice "), QStringLiteral(" old "), QStringLiteral(" new1 "),
               QStringLiteral(" new1 "));
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("密码修改成功！")});
        QCOMPARE(env.prompts.shown.first().kind, Prompt::Kind::Information);
        QVERIFY(d.form.isVisible());
        QCOMPARE(d.box("Text3")->text(), QStringLiteral(" new1 "));
        QVERIFY(signsIn(QStringLiteral("010002"), QStringLiteral("new1")));
        QVERIFY(!signsIn(QStringLiteral("010002"), QStringLiteral("old")));
    }

    void differingNewEntriesAreCheckedFirst_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("verify");
        QTest::newRow("letter case") << "old"
                                     << "abc"
                                     << "ABC";
        QTest::newRow("trailing blank") << "old"
                                        << "abc"
                                        << "abc ";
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
        QVERIFY(d.box("Text2")->text().isEmpty());
        QVERIFY(d.box("Text3")->text().isEmpty());
        QCOMPARE(d.box("Text1")->text(), old);
        QCOMPARE(storedPassword(QStringLiteral("010002")), stored);
    }

    void wrongOldPasswordEmptiesOnlyItsBox() {
        TestEnv env;
        ensureAll();
        addUser(QStringLiteral("010002"), QStringLiteral("Alice"), QStringLiteral("old"));
        const QString stored = storedPassword(QStringLiteral("010002"));
        ChangeDriver d;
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
        d.fill(QStringLiteral("Alice"), QStringLiteral("old"), QStringLiteral("  "), QStringLiteral("  "));
        d.confirm();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("更改密码不能为空！")});
        QVERIFY(signsIn(QStringLiteral("010002"), QStringLiteral("old")));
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
        QVERIFY(!d.form.isVisible());
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstChangePassword)
#include "tst_changepassword.moc"
