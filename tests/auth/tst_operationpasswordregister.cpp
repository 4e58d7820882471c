/*
 * Tests the register of operation passwords through its own widgets: a driver presses toolbar
 * actions, picks grid rows and types, and the results are read from the form, the recorded prompts
 * and the table. The form's editMode() ties the cases together: 0 with nothing chosen, 1 while
 * adding, 2 with a row chosen for change or deletion. Rows a test wants listed are stored before
 * the driver is built, because the grid is filled when the form opens. Answers to questions are
 * queued in env.prompts before the press that raises them.
 */
#include "AuthFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "auth/OperationPasswordRegisterForm.h"
#include "common/FlexGrid.h"
#include "core/app/AppContext.h"
#include "core/auth/OperationPasswords.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace AuthFixture;

namespace {

const QString kSite = QStringLiteral("删除工地");
const QString kCash = QStringLiteral("删除现金期初余额");

// Finds the widgets by object name at every call and keeps no pointers of its own; a name the form
// doesn't have gives null.
struct PasswordRegisterDriver {
    OperationPasswordRegisterForm form;
    PasswordRegisterDriver() {
        form.show();
        // clickRow needs laid-out cells, so the form has to be on screen before a test uses the
        // driver.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    FlexGrid* grid() { return form.findChild<FlexGrid*>(QStringLiteral("MSF")); }
    QComboBox* cmb() { return form.findChild<QComboBox*>(QStringLiteral("Cmb")); }
    QLineEdit* txt() { return form.findChild<QLineEdit*>(QStringLiteral("Txt")); }
    // The caption is also the action's object name. It is Chinese text in a char literal, hence
    // fromUtf8.
    QAction* action(const char* caption) {
        return form.findChild<QToolBar*>(QStringLiteral("TobarYG"))
            ->findChild<QAction*>(QString::fromUtf8(caption));
    }
    // QAction::trigger does nothing on a disabled action, so a test must bring the form into a
    // state that enables the button first.
    void press(const char* caption) { action(caption)->trigger(); }
    void clickRow(int r) {
        FlexGrid* g = grid();
        const QRect cell = g->cellRect(r, 1);
        // An empty rectangle would put the click somewhere else in the grid, so the test fails
        // here instead.
        QVERIFY(!cell.isEmpty());
        // The cell rectangle is in the grid's coordinates, but the mouse event goes to its
        // viewport; without mapFrom the click would be off by the viewport's offset.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->viewport()->mapFrom(g, cell.center()));
    }
    // A name not in the list gives index -1, which leaves the box with nothing chosen.
    void choose(const QString& name) { cmb()->setCurrentIndex(cmb()->findText(name)); }
    // Answers the enabled buttons in one fixed order, so a single comparison also catches a button
    // that is enabled and shouldn't be.
    QStringList enabled() {
        QStringList out;
        for (const char* c : {"添加", "删除", "保存", "刷新", "退出"})
            if (action(c)->isEnabled()) out << QString::fromUtf8(c);
        return out;
    }
};

int rowsFor(const QString& name) {
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM 功能操作密码表 WHERE 操作功能 = ?"), {name})
        .toInt();
}
// The raw column value, so a test can tell a hash from clear text and see whether a row was
// rewritten.
QString storedFor(const QString& name) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT 操作密码 FROM 功能操作密码表 WHERE 操作功能 = ?"), {name}));
}

} // namespace

class TstOperationPasswordRegister : public QObject {
    Q_OBJECT

private slots:
    void init() { PasswordHash::useMinimalCost(true); }

    void listsOperationsButNoPassword() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(kCash, QStringLiteral("c1")));
        // A value stored before the hashing rule lists the same way.
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 功能操作密码表 (操作功能, 操作密码) VALUES (?, 'plain')"), {kSite}));
        PasswordRegisterDriver d;
        QCOMPARE(d.form.windowTitle(), QStringLiteral("重要功能操作密码设置"));
        FlexGrid* g = d.grid();
        // The header and two rows. The rows come in the order they were stored, 删除现金期初余额 first,
        // while the combo box below lists the two operations the other way round.
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->textMatrix(0, 0), QStringLiteral("编号"));
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("操作功能名称"));
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g->textMatrix(1, 1), kCash);
        QCOMPARE(g->textMatrix(2, 0), QStringLiteral("2"));
        QCOMPARE(g->textMatrix(2, 1), kSite);
        // Column 2 stays empty for the hashed row and for the clear-text one alike: no stored
        // value reaches the screen.
        QVERIFY(g->textMatrix(1, 2).isEmpty() && g->textMatrix(2, 2).isEmpty());
        QCOMPARE(g->colWidth(1), 4000);
        QCOMPARE(d.cmb()->count(), 2);
        QCOMPARE(d.cmb()->itemText(0), kSite);
        QCOMPARE(d.cmb()->itemText(1), kCash);
        QVERIFY(d.cmb()->currentText().isEmpty());
        QCOMPARE(d.enabled(), (QStringList{"添加", "刷新", "退出"}));
        auto* status = d.form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        QCOMPARE(status->findChild<QLabel*>()->text(), QStringLiteral("操作员：") + settings().adminUserName);

        // The grid taking the focus chooses nothing; moving to another row does.
        d.grid()->setFocus();
        QCOMPARE(d.form.editMode(), 0);
        // From row 1 the key moves to row 2, which holds 删除工地.
        QTest::keyClick(d.grid(), Qt::Key_Down);
        QCOMPARE(d.cmb()->currentText(), kSite);
        // With a row chosen the name is locked and the password box starts empty, so a save can
        // only give that operation a new password.
        QVERIFY(!d.cmb()->isEnabled());
        QVERIFY(d.txt()->text().isEmpty());
        QCOMPARE(d.form.editMode(), 2);
        QCOMPARE(d.enabled(), (QStringList{"删除", "保存", "刷新", "退出"}));
    }

    void addingAPassword() {
        TestEnv env;
        PasswordRegisterDriver d;
        d.press("添加");
        QCOMPARE(d.form.editMode(), 1);
        QCOMPARE(d.enabled(), (QStringList{"保存", "刷新", "退出"}));
        d.choose(kSite);
        typeInto(d.txt(), QStringLiteral(" gd99 "));
        // Queued ahead, because the question comes up while press is still running.
        env.prompts.no();
        d.press("保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?")});
        QVERIFY(PasswordHash::isHash(storedFor(kSite)));
        // The blanks typed around the password are dropped before hashing.
        QVERIFY(OperationPasswords::check(Operation::DeleteSite, QStringLiteral("gd99")));
        // No: the form as after a reset.
        QCOMPARE(d.form.editMode(), 0);
        QCOMPARE(d.grid()->rows(), 2);
        QCOMPARE(d.grid()->textMatrix(1, 1), kSite);
        QVERIFY(d.cmb()->currentText().isEmpty() && d.txt()->text().isEmpty());
        QCOMPARE(d.enabled(), (QStringList{"添加", "刷新", "退出"}));

        // Yes: straight on to the next one.
        d.press("添加");
        d.choose(kCash);
        typeInto(d.txt(), QStringLiteral("c"));
        env.prompts.yes();
        d.press("保存");
        QCOMPARE(d.form.editMode(), 1);
        QCOMPARE(d.grid()->rows(), 3);
    }

    // 退出 over a password typed and not saved asks whether to save it: 取消 stays with it, 否
    // drops it, 是 saves it; a register only looked at closes at once.
    void closingAsksOverAnUnsavedPassword_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saved");
        // An answer of -1 stands for no question: nothing is typed and the form must close without
        // asking.
        QTest::newRow("untouched") << -1 << true << 0;
        QTest::newRow("typed, stay") << int(QMessageBox::Cancel) << false << 0;
        QTest::newRow("typed, discard") << int(QMessageBox::No) << true << 0;
        QTest::newRow("typed, save") << int(QMessageBox::Yes) << true << 1;
    }
    void closingAsksOverAnUnsavedPassword() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, saved);
        TestEnv env;
        PasswordRegisterDriver d;
        if (answer >= 0) {
            d.press("添加");
            d.choose(kSite);
            typeInto(d.txt(), QStringLiteral("gd99"));
        }
        // Emptied so that the first text checked below is the one the close itself brings.
        env.prompts.clear();
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        // Saving on the way out also raises the question about a next record, so a second answer
        // must follow the first in the queue.
        if (answer == QMessageBox::Yes) env.prompts.no(); // the next-record question
        d.press("退出");
        if (answer < 0)
            QCOMPARE(env.prompts.texts(), QStringList());
        else
            QCOMPARE(env.prompts.texts().value(0), QStringLiteral("您添加或修改的数据未保存，是否保存?"));
        // value(0) above gives an empty string when no question came, so that case fails as a
        // plain mismatch.
        QCOMPARE(d.form.isVisible(), !closed);
        QCOMPARE(rowsFor(kSite), saved);
        if (!closed) QCOMPARE(d.txt()->text(), QStringLiteral("gd99"));
    }

    void checksInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // With both fields empty only the password message comes, which shows that the password is
        // checked before the name.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "操作密码不能为空！";
        // The password is trimmed before the check, so three blanks count as empty.
        QTest::newRow("blanks only") << kSite << "   "
                                     << "操作密码不能为空！";
        QTest::newRow("no name") << ""
                                 << "p"
                                 << "操作功能名称不能为空！";
    }
    void checksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TestEnv env;
        PasswordRegisterDriver d;
        d.press("添加");
        if (!name.isEmpty()) d.choose(name);
        typeInto(d.txt(), password);
        d.press("保存");
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // A refused save stays in adding mode, so the entries can be corrected and saved again.
        QCOMPARE(d.form.editMode(), 1);
        QVERIFY(OperationPasswords::list().isEmpty());
    }

    void secondRowForANameIsRefused() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(kSite, QStringLiteral("first")));
        const QString stored = storedFor(kSite);
        PasswordRegisterDriver d;
        d.press("添加");
        d.choose(kSite);
        typeInto(d.txt(), QStringLiteral("second"));
        d.press("保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该操作功能已经设置请检查！")});
        QCOMPARE(rowsFor(kSite), 1);
        // Compared as the raw string, so even hashing the same password anew would show.
        QCOMPARE(storedFor(kSite), stored);
        QCOMPARE(d.txt()->text(), QStringLiteral("second"));
        QCOMPARE(d.form.editMode(), 1);
    }

    void newPasswordForAChosenRow() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(kSite, QStringLiteral("old")));
        PasswordRegisterDriver d;
        d.clickRow(1);
        // A chosen row can't be saved without typing: the empty box is refused and doesn't mean
        // that the old password is kept.
        d.press("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("操作密码不能为空！"));
        typeInto(d.txt(), QStringLiteral("new"));
        d.press("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("保存成功，是否继续添加下一条记录?"));
        // Still one row: in mode 2 a save changes the row, where the same name in adding mode is
        // refused as already set.
        QCOMPARE(rowsFor(kSite), 1);
        QVERIFY(OperationPasswords::check(Operation::DeleteSite, QStringLiteral("new")));
        QVERIFY(!OperationPasswords::check(Operation::DeleteSite, QStringLiteral("old")));
    }

    void deletingARow() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(kSite, QStringLiteral("gd")));
        QVERIFY(OperationPasswords::add(kCash, QStringLiteral("c")));
        PasswordRegisterDriver d;
        d.clickRow(1);
        d.press("删除");
        QVERIFY(env.prompts.shown.isEmpty()); // no question asked
        QCOMPARE(rowsFor(kSite), 0);
        QCOMPARE(rowsFor(kCash), 1);
        // The header and the one row left; 删除现金期初余额 moves up from row 2 to row 1.
        QCOMPARE(d.grid()->rows(), 2);
        QCOMPARE(d.grid()->textMatrix(1, 1), kCash);
        QCOMPARE(d.form.editMode(), 0);
        QVERIFY(!OperationPasswords::check(Operation::DeleteSite, QStringLiteral("gd")));
    }

    void failedDeleteLeavesTheForm() {
        TestEnv env;
        QVERIFY(OperationPasswords::add(kSite, QStringLiteral("gd")));
        PasswordRegisterDriver d;
        d.clickRow(1);
        // Removed behind the form's back: the grid still lists the row, so 删除 is pressed for a row
        // the table no longer has.
        QVERIFY(OperationPasswords::remove(kSite)); // gone meanwhile
        d.press("删除");
        // Only the fixed start is compared; what follows the line break is the detail of the
        // failure.
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("删除信息出现错误！\n")));
        QCOMPARE(d.form.editMode(), 2);
        QCOMPARE(d.cmb()->currentText(), kSite);
        // The header and the vanished row: a failed delete neither reloads the grid nor leaves
        // mode 2.
        QCOMPARE(d.grid()->rows(), 2);
    }
};

CORVANE_TEST(TstOperationPasswordRegister)
#include "tst_operationpasswordregister.moc"
