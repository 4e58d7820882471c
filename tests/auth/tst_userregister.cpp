/*
 * Tests the user register, a tree of groups and users beside a group tab and a user tab that each
 * have their own toolbar. A test clicks a tree node to load it, or presses 添加 to start a new
 * entry, edits the fields and presses 保存 or 删除; it then checks the last prompt, the tree and the
 * tables 部门表 and 用户表. Saving depends on what was loaded or started before: after a save or a
 * deletion a node has to be loaded again. Groups and users are stored before the driver is built,
 * because the tree is filled when the form opens.
 */
#include "AuthFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "auth/UserRegisterForm.h"
#include "core/app/AppContext.h"
#include "core/auth/CUserModule.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace AuthFixture;

namespace {

// Finds widgets by object name at each call. Toolbar buttons are triggered directly, while tree
// nodes get real mouse clicks, because it is the click that loads a node.
struct RegisterDriver {
    UserRegisterForm form;
    RegisterDriver() {
        form.show();
        // click() aims at item rectangles, which are only right once the window is laid out on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    QTreeWidget* tree() { return form.findChild<QTreeWidget*>(QStringLiteral("Tree")); }
    QTabWidget* tab() { return form.findChild<QTabWidget*>(QStringLiteral("STab")); }
    QListWidget* list() { return form.findChild<QListWidget*>(QStringLiteral("List")); }
    // Txt1(0) and Txt1(1) are the group's identifier and name; Txt2(0), Txt2(1) and Txt2(2) are
    // the user's identifier, name and password.
    QLineEdit* field(const char* name) { return form.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // The group and user toolbars use the same captions, so the bar is part of the lookup. A
    // missing bar gives null, as a missing action does.
    QAction* action(const char* bar, const char* caption) {
        auto* tb = form.findChild<QToolBar*>(QString::fromLatin1(bar));
        return tb ? tb->findChild<QAction*>(QString::fromUtf8(caption)) : nullptr;
    }
    // Group toolbar TolbarYHZ, user toolbar TolbarYH.
    void group(const char* caption) { action("TolbarYHZ", caption)->trigger(); }
    void user(const char* caption) { action("TolbarYH", caption)->trigger(); }

    // Walks the whole tree, at any depth. Keys are "Bh" for the root, "bh" and the group's
    // identifier for a group ("bh02"), and "bh" and the person's identifier for a user
    // ("bh020001"). Null means there is no such node, which the deletion tests rely on.
    QTreeWidgetItem* node(const QString& key) {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
        return nullptr;
    }
    void click(const QString& key) {
        QTreeWidgetItem* item = node(key);
        QVERIFY2(item, qPrintable(key));
        // An item scrolled out of view has no spot in the viewport to click, so it is brought into
        // view before its rectangle is taken.
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
    }
    // Direct children only, in the order shown. The list is empty for an unknown key as well as
    // for a node without children.
    QStringList childTexts(const QString& key) {
        QStringList out;
        if (QTreeWidgetItem* item = node(key))
            for (int i = 0; i < item->childCount(); ++i)
                out << item->child(i)->text(0);
        return out;
    }
    // Looks up by function number and not by row: number 9 doesn't exist, so rows and numbers
    // drift apart from there on.
    QListWidgetItem* right(int functionId) {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->data(Qt::UserRole).toInt() == functionId) return list()->item(i);
        return nullptr;
    }
    // The function numbers of the ticked items, in list order.
    QList<int> ticked() {
        QList<int> out;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->checkState() == Qt::Checked)
                out << list()->item(i)->data(Qt::UserRole).toInt();
        return out;
    }
};

// The rights as stored: the character at position n, counted from 1, is '1' when the group has
// function n.
QString rightsOf(const QString& group) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT FunctionList FROM 部门表 WHERE GroupID = ?"), {group}));
}
// The table name is joined into the statement because a placeholder can stand only for a value.
int count(const QString& table) {
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}
bool hasUser(const QString& id) {
    return Sql::scalar(QStringLiteral("SELECT 1 FROM 用户表 WHERE PersonID = ?"), {id}).isValid();
}

// Group 02 "材料组" with rights 10 and 117, and its users 020001 张三 and 020002 李四.
void addMaterialsGroup() {
    // With the administrator's own group and user the tables then hold two groups and three users,
    // the figures the counts in the tests start from.
    ensureAll();
    addGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({10, 117}));
    addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("z"));
    addUser(QStringLiteral("020002"), QStringLiteral("李四"), QStringLiteral("l"));
}

} // namespace

class TstUserRegister : public QObject {
    Q_OBJECT

private slots:
    void init() { PasswordHash::useMinimalCost(true); }

    void newDatabase() {
        TestEnv env;
        ensureAll();
        RegisterDriver d;
        QCOMPARE(d.form.windowTitle(), QStringLiteral("用户管理"));
        QCOMPARE(d.tab()->tabText(0), QStringLiteral("用户组设置"));
        QCOMPARE(d.tab()->tabText(1), QStringLiteral("用户设置"));
        QCOMPARE(d.node(QStringLiteral("Bh"))->text(0), QStringLiteral("所有用户组"));
        QCOMPARE(d.childTexts(QStringLiteral("Bh")), QStringList{QStringLiteral("管理员")});
        QCOMPARE(d.childTexts(QStringLiteral("bh01")), QStringList{settings().adminUserName});
        // The tree opens unfolded, so the tests can click users without expanding their group
        // first.
        QVERIFY(d.node(QStringLiteral("Bh"))->isExpanded() && d.node(QStringLiteral("bh01"))->isExpanded());
        // Nothing is loaded yet, so there is nothing to save or delete.
        QVERIFY(!d.action("TolbarYHZ", "保存")->isEnabled());
        QVERIFY(!d.action("TolbarYH", "删除")->isEnabled());

        d.group("添加");
        QCOMPARE(d.field("Txt1(0)")->text(), QStringLiteral("02"));
        // The rights string has 117 positions, but position 9 has no function, which leaves 116
        // items.
        QCOMPARE(d.list()->count(), 116);
        QVERIFY(d.ticked().isEmpty());
        d.click(QStringLiteral("bh01"));
        d.user("添加");
        // The group's two digits followed by the next four-digit number in that group: 01 and
        // 0002.
        QCOMPARE(d.field("Txt2(0)")->text(), QStringLiteral("010002"));
        QVERIFY(!d.field("Txt2(0)")->isEnabled());
        QCOMPARE(d.field("Txt2(2)")->echoMode(), QLineEdit::Password);
    }

    void rootClick() {
        TestEnv env;
        ensureAll();
        RegisterDriver d;
        d.click(QStringLiteral("Bh"));
        // The root is neither a group nor a user, yet all eight buttons are enabled there. Each
        // action has to refuse by itself, as the next steps check.
        for (const char* bar : {"TolbarYHZ", "TolbarYH"})
            for (const char* c : {"添加", "删除", "保存", "刷新"})
                QVERIFY(d.action(bar, c)->isEnabled());
        QCOMPARE(d.list()->count(), 116);
        QVERIFY(d.ticked().isEmpty());
        d.group("删除");
        QCOMPARE(env.prompts.last(), QStringLiteral("组编号为空,不能删除!"));
        d.user("添加");
        QCOMPARE(env.prompts.last(), QStringLiteral("请先选择所在组!"));
        // A group name typed at the root has no identifier to be saved under.
        typeInto(d.field("Txt1(1)"), QStringLiteral("新组"));
        d.group("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("组编号为空,不能保存!"));
        // Still only the administrator's group: the refused save wrote nothing.
        QCOMPARE(count(QStringLiteral("部门表")), 1);
    }

    void groupClickShowsItsRightsByFunctionId() {
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        d.click(QStringLiteral("bh02"));
        QCOMPARE(d.tab()->currentIndex(), 0);
        QCOMPARE(d.field("Txt1(0)")->text(), QStringLiteral("02"));
        QCOMPARE(d.field("Txt1(1)")->text(), QStringLiteral("材料组"));
        // A click on a group also loads its first user into the user tab, while the group tab
        // stays in front.
        QCOMPARE(d.field("Txt2(0)")->text(), QStringLiteral("020001"));
        QCOMPARE(d.field("Txt2(1)")->text(), QStringLiteral("张三"));
        QVERIFY(d.list()->isEnabled());
        // The ninth item is FunctionID 10.
        QCOMPARE(d.ticked(), (QList<int>{10, 117}));
        // Functions 1 to 8 take items 0 to 7 and 9 is missing, so 10 is item 8. Reading the rights
        // by row would tick the wrong function.
        QCOMPARE(d.list()->item(8)->checkState(), Qt::Checked);

        d.click(QStringLiteral("bh020002"));
        QCOMPARE(d.tab()->currentIndex(), 1);
        QCOMPARE(d.field("Txt2(1)")->text(), QStringLiteral("李四"));
        // A user node fills the group fields too, with the group the user belongs to.
        QCOMPARE(d.field("Txt1(1)")->text(), QStringLiteral("材料组"));
        QVERIFY(d.field("Txt2(2)")->text().isEmpty());
        // On a user node the rights are only shown: they belong to the group and are changed from
        // its own node.
        QVERIFY(!d.list()->isEnabled());
        QCOMPARE(d.ticked(), (QList<int>{10, 117}));
    }

    // Arrows move through the tree and Enter loads the node as a click does, with the focus
    // in the node's first field.
    void keyboardReachesTheTree() {
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        d.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        d.tree()->setFocus();
        // Only makes the node current and loads nothing; Down then goes to the group's first user
        // because the group is expanded.
        d.tree()->setCurrentItem(d.node(QStringLiteral("bh02")));
        QTest::keyClick(d.tree(), Qt::Key_Down);
        QCOMPARE(d.tree()->currentItem(), d.node(QStringLiteral("bh020001")));
        // Moving with the arrows must not load the node, so the user fields are still empty until
        // Return is pressed.
        QVERIFY(d.field("Txt2(1)")->text().isEmpty());
        QTest::keyClick(d.tree(), Qt::Key_Return);
        QCOMPARE(d.tab()->currentIndex(), 1);
        QCOMPARE(d.field("Txt2(0)")->text(), QStringLiteral("020001"));
        QCOMPARE(d.field("Txt1(1)")->text(), QStringLiteral("材料组"));
        // The identifier field can't be edited, so the focus goes to the name.
        QCOMPARE(QApplication::focusWidget(), d.field("Txt2(1)"));
        QVERIFY(d.action("TolbarYH", "保存")->isEnabled());
    }

    void savedRightsFollowFunctionIds() {
        TestEnv env;
        ensureAll();
        RegisterDriver d;
        d.group("添加");
        typeInto(d.field("Txt1(1)"), QStringLiteral("财务组"));
        // 8 and 10 stand on either side of the missing 9, and 117 is the last position, so a shift
        // by one at the gap or a string cut short would show.
        for (int f : {8, 10, 117})
            d.right(f)->setCheckState(Qt::Checked);
        d.group("保存");
        QVERIFY(env.prompts.shown.isEmpty());
        const QString saved = rightsOf(QStringLiteral("02"));
        QCOMPARE(saved, rightsWith({8, 10, 117}));
        QCOMPARE(d.childTexts(QStringLiteral("Bh")),
                 (QStringList{QStringLiteral("管理员"), QStringLiteral("财务组")}));
        // The save ended the adding, so the button is off and the group has to be clicked before
        // the next change.
        QVERIFY(!d.action("TolbarYHZ", "保存")->isEnabled());

        // 全选 grants every function; position 9, which has none, stays "0".
        d.click(QStringLiteral("bh02"));
        QTest::mouseClick(d.form.findChild<QRadioButton*>(QStringLiteral("Opt(0)")), Qt::LeftButton);
        d.group("保存");
        QString all(117, QLatin1Char('1'));
        // Index 8 counts from 0, so this is position 9.
        all[8] = QLatin1Char('0');
        QCOMPARE(rightsOf(QStringLiteral("02")), all);
        d.click(QStringLiteral("bh02"));
        QTest::mouseClick(d.form.findChild<QRadioButton*>(QStringLiteral("Opt(1)")), Qt::LeftButton);
        d.group("保存");
        // Opt(1) clears every tick; the string keeps its full length of 117 and doesn't become
        // empty.
        QCOMPARE(rightsOf(QStringLiteral("02")), QString(117, QLatin1Char('0')));
    }

    void groupNames() {
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        d.group("添加");
        // The name is still empty here, and that is checked before the comparison with other
        // names.
        d.group("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("组不能为空！"));
        typeInto(d.field("Txt1(1)"), QStringLiteral("材料组"));
        d.group("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("该名称已经存在！"));
        QCOMPARE(count(QStringLiteral("部门表")), 2);
        // A change is not compared with the other names.
        d.click(QStringLiteral("bh02"));
        typeInto(d.field("Txt1(1)"), QStringLiteral("管理员"));
        d.group("保存");
        // The count is still that of the two refusals above: this save went through without a
        // message, though group 01 bears the same name.
        QCOMPARE(env.prompts.shown.size(), 2);
        QVERIFY(
            Sql::scalar(QStringLiteral("SELECT 1 FROM 部门表 WHERE GroupID = '02' AND GroupName = '管理员'"))
                .isValid());
    }

    void deletingGroups() {
        TestEnv env;
        addMaterialsGroup();
        // A null rights string: the group is there but grants nothing.
        addGroup(QStringLiteral("03"), QStringLiteral("空组"), QString());
        RegisterDriver d;
        // The administrator's own group.
        d.click(QStringLiteral("bh01"));
        d.group("删除");
        QCOMPARE(env.prompts.last(), QStringLiteral("当前用户不能删除自己所在组! "));
        QVERIFY(d.node(QStringLiteral("bh01")));
        d.group("保存");
        // After a deletion, refused or done, the form is neither adding nor changing, and a save
        // in that state answers with this text and writes nothing.
        QCOMPARE(env.prompts.last(), QStringLiteral("网络中断，请稍后在试！"));

        // A group with users: the group goes, its users stay.
        d.click(QStringLiteral("bh02"));
        d.group("删除");
        QVERIFY(!d.node(QStringLiteral("bh02")));
        // The users vanish from the tree with their group's node, although their rows remain in
        // 用户表.
        QVERIFY(!d.node(QStringLiteral("bh020001")));
        QVERIFY(hasUser(QStringLiteral("020001")) && hasUser(QStringLiteral("020002")));
        // The identifier stays in the field, which is why 删除 can be pressed again below and runs
        // into the missing row.
        QCOMPARE(d.field("Txt1(0)")->text(), QStringLiteral("02"));
        // Deleting it again finds nothing, and saving after a deletion saves nothing.
        env.prompts.clear();
        d.group("删除");
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("删除失败!")));
        d.group("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("网络中断，请稍后在试！"));
        // The save after the deletion must not bring the group back.
        QVERIFY(!CUserModule::GroupIdExists(QStringLiteral("02")));
        QVERIFY(!d.action("TolbarYHZ", "保存")->isEnabled());
    }

    // A group deletion, done or refused, leaves the user of that group on the user tab;
    // saving it then writes nothing.
    void noUserSaveAfterAGroupDeletion_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("user");
        // The name the user had before; the test types another one and expects this one to be
        // still stored.
        QTest::addColumn<QString>("name");
        QTest::newRow("refused: own group") << "01"
                                            << "010001"
                                            << "vorel";
        QTest::newRow("deleted group") << "02"
                                       << "020001"
                                       << "张三";
    }
    void noUserSaveAfterAGroupDeletion() {
        QFETCH(QString, group);
        QFETCH(QString, user);
        QFETCH(QString, name);
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        d.click(QStringLiteral("bh") + group);
        d.group("删除");
        // The click on a group left the group tab in front, with the group's first user loaded
        // behind it.
        d.tab()->setCurrentIndex(1);
        QCOMPARE(d.field("Txt2(0)")->text(), user);
        typeInto(d.field("Txt2(1)"), QStringLiteral("改名"));
        env.prompts.clear();
        d.user("保存");
        // Exactly one message, so the save stops at once and does not go on to the other checks.
        QCOMPARE(env.prompts.shown.size(), 1);
        QCOMPARE(env.prompts.last(), QStringLiteral("网络中断，请稍后在试！"));
        QCOMPARE(Sql::text(
                     Sql::scalar(QStringLiteral("SELECT PersonName FROM 用户表 WHERE PersonID = ?"), {user})),
                 name);
        QVERIFY(!d.action("TolbarYH", "保存")->isEnabled());
    }

    void groupOneIsKeptFromOthers() {
        TestEnv env;
        addMaterialsGroup();
        // Works as an ordinary user of group 02. Group 01 is then refused for being the
        // administrator's, where deletingGroups gets the own-group text for the same node.
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({2}));
        RegisterDriver d;
        d.click(QStringLiteral("bh01"));
        d.group("删除");
        QCOMPARE(env.prompts.last(), QStringLiteral("该组为超级用户所在组，不能删除！"));
        d.click(QStringLiteral("bh02"));
        d.group("删除");
        QCOMPARE(env.prompts.last(), QStringLiteral("当前用户不能删除自己所在组! "));
        QCOMPARE(count(QStringLiteral("部门表")), 2);
    }

    void addingUsers() {
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        d.click(QStringLiteral("bh020002")); // a user node: the new user joins its group
        d.user("添加");
        // 020001 and 020002 are taken, so the next free number in group 02 is 0003.
        QCOMPARE(d.field("Txt2(0)")->text(), QStringLiteral("020003"));
        QVERIFY(!d.action("TolbarYH", "添加")->isEnabled());
        // Name and password are both empty here, and the name is complained of first. The next
        // saves show the rest of the order: a name already borne, then an empty password.
        d.user("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("用户姓名不能为空！"));
        typeInto(d.field("Txt2(1)"), QStringLiteral("张三"));
        typeInto(d.field("Txt2(2)"), QStringLiteral("pw"));
        d.user("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("该名称已经存在！"));
        typeInto(d.field("Txt2(1)"), QStringLiteral("王五"));
        typeInto(d.field("Txt2(2)"), QString());
        d.user("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("用户密码不能为空！"));
        // None of the three refusals wrote a row, and the entry stays open for correction.
        QVERIFY(!hasUser(QStringLiteral("020003")));

        typeInto(d.field("Txt2(2)"), QStringLiteral(" pw "));
        // Queued before the save, because the question is asked while the save is still running.
        env.prompts.yes();
        d.user("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("保存成功，是否继续添加下一条记录?"));
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QString rights;
        // The password passes without the blanks that were typed around it, so it was trimmed
        // before hashing. CheckUser also hands back the rights, which this test doesn't look at.
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020003"), QStringLiteral("pw"), rights));
        QVERIFY(PasswordHash::isHash(storedPassword(QStringLiteral("020003"))));
        // Yes: the next user of the same group, before the tree is redrawn.
        QCOMPARE(d.field("Txt2(0)")->text(), QStringLiteral("020004"));
        QVERIFY(!d.node(QStringLiteral("bh020003")));

        typeInto(d.field("Txt2(1)"), QStringLiteral("赵六"));
        typeInto(d.field("Txt2(2)"), QStringLiteral("q"));
        env.prompts.no();
        d.user("保存");
        // Answering No ends the run of additions and redraws the tree, so both new users appear
        // together.
        QCOMPARE(d.childTexts(QStringLiteral("bh02")),
                 (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                              QStringLiteral("赵六")}));
        // The last user stays in the fields, but the save button is off, so he can't be stored a
        // second time.
        QCOMPARE(d.field("Txt2(1)")->text(), QStringLiteral("赵六"));
        QVERIFY(!d.action("TolbarYH", "保存")->isEnabled());
    }

    // A second user of a name in another group is refused naming the user who bears it.
    void aNameOfAnotherGroupIsRefused() {
        TestEnv env;
        addMaterialsGroup();
        addGroup(QStringLiteral("03"), QStringLiteral("财务"), rightsWith({10}));
        addUser(QStringLiteral("030001"), QStringLiteral("王五"), QStringLiteral("w"));
        RegisterDriver d;
        d.click(QStringLiteral("bh020002"));
        d.user("添加");
        typeInto(d.field("Txt2(1)"), QStringLiteral("王五"));
        typeInto(d.field("Txt2(2)"), QStringLiteral("pw"));
        d.user("保存");
        // The refusal names the identifier, the name and the group, with 组 put after the group's
        // name: 财务 reads 财务组. Within one group, as in addingUsers, the shorter text comes instead.
        QCOMPARE(env.prompts.last(), CUserModule::SameNameRefusal(QStringLiteral("030001 王五（财务组）")));
        QVERIFY(!hasUser(QStringLiteral("020003")));
    }

    // 退出 over a group or a user typed and not saved asks whether to save it: 取消 stays with
    // it, 否 drops it, 是 saves it; an untouched register closes at once.
    void closingAsksOverUnsavedWork_data() {
        QTest::addColumn<bool>("userTab");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        // An answer of -1 stands for no question: nothing is typed and the register must close
        // without asking.
        QTest::newRow("untouched") << false << -1 << true << false;
        QTest::newRow("group typed, stay") << false << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("group typed, discard") << false << int(QMessageBox::No) << true << false;
        QTest::newRow("group typed, save") << false << int(QMessageBox::Yes) << true << true;
        QTest::newRow("user typed, stay") << true << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("user typed, save") << true << int(QMessageBox::Yes) << true << true;
    }
    void closingAsksOverUnsavedWork() {
        QFETCH(bool, userTab);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        // Stays null in the untouched case. That case closes, so the last check, which reads typed
        // only when the form stays open, doesn't reach it.
        QLineEdit* typed = nullptr;
        if (userTab) {
            d.click(QStringLiteral("bh020002"));
            d.user("添加");
            typed = d.field("Txt2(1)");
            typeInto(typed, QStringLiteral("王五"));
            typeInto(d.field("Txt2(2)"), QStringLiteral("pw"));
        } else if (answer >= 0) {
            d.group("添加");
            typed = d.field("Txt1(1)");
            typeInto(typed, QStringLiteral("测试组"));
        }
        // Emptied so that the first text below is the question raised by the close.
        env.prompts.clear();
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        // A saved user brings the question about the next one, which needs a second answer behind
        // the first. A saved group asks nothing further.
        if (answer == QMessageBox::Yes && userTab) env.prompts.no(); // the next-user question
        d.action("Toolbar1", "退出")->trigger();
        if (answer < 0)
            QCOMPARE(env.prompts.texts(), QStringList());
        else
            QCOMPARE(env.prompts.texts().value(0), QStringLiteral("您添加或修改的数据未保存，是否保存?"));
        QCOMPARE(d.form.isVisible(), !closed);
        if (userTab)
            QCOMPARE(hasUser(QStringLiteral("020003")), saved);
        else
            QCOMPARE(count(QStringLiteral("部门表")), saved ? 3 : 2);
        if (!closed) QVERIFY(!typed->text().isEmpty());
    }

    void changingUsers() {
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        // Taken before the changes, to prove that a save with an empty password box keeps the old
        // password.
        const QString stored = storedPassword(QStringLiteral("020002"));
        d.click(QStringLiteral("bh020002"));
        // A change may not take another user's name: the maker of a document is known by it.
        typeInto(d.field("Txt2(1)"), QStringLiteral("张三"));
        d.user("保存");
        QCOMPARE(env.prompts.last(), CUserModule::SameNameRefusal(QStringLiteral("020001 张三（材料组组）")));
        typeInto(d.field("Txt2(1)"), QStringLiteral("张三丰"));
        d.user("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("保存成功，是否继续添加下一条记录?"));
        // Only the name was changed: the empty password box means no new password here, whereas a
        // new user must have one.
        QCOMPARE(storedPassword(QStringLiteral("020002")), stored);
        QCOMPARE(
            Sql::text(Sql::scalar(QStringLiteral("SELECT PersonName FROM 用户表 WHERE PersonID = '020002'"))),
            QStringLiteral("张三丰"));

        // The save above ended the change, so the user is loaded again.
        d.click(QStringLiteral("bh020002"));
        typeInto(d.field("Txt2(2)"), QStringLiteral("new"));
        d.user("保存");
        QString rights;
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020002"), QStringLiteral("new"), rights));
        // The password the user was created with has to stop working.
        QVERIFY(!CUserModule::CheckUser(QStringLiteral("020002"), QStringLiteral("l"), rights));
    }

    void deletingUsers() {
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        d.click(QStringLiteral("bh010001"));
        // Refused even though the administrator himself is at work here.
        d.user("删除");
        QCOMPARE(
            env.prompts.last(),
            QStringLiteral("该用户为超级用户，拥有完全权限，请不要删除，您可以重新设置密码以确保安全！"));
        // Still loaded for a change: a new password is stored at once.
        QVERIFY(d.action("TolbarYH", "保存")->isEnabled());
        typeInto(d.field("Txt2(2)"), QStringLiteral("fresh"));
        d.user("保存");
        QString rights;
        QVERIFY(CUserModule::CheckUser(QStringLiteral("010001"), QStringLiteral("fresh"), rights));

        d.click(QStringLiteral("bh020001"));
        // The deletion looks at the name in the field, not the stored one, so clearing it is
        // enough to have it refused.
        typeInto(d.field("Txt2(1)"), QString());
        d.user("删除");
        QCOMPARE(env.prompts.last(), QStringLiteral("用户名不能为空！"));
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QVERIFY(hasUser(QStringLiteral("020001")));

        // Loading the node again brings the stored name back into the field.
        d.click(QStringLiteral("bh020001"));
        env.prompts.clear();
        d.user("删除");
        // A user is deleted without being asked about; the missing prompt is part of what is
        // checked.
        QVERIFY(env.prompts.shown.isEmpty());
        QVERIFY(!hasUser(QStringLiteral("020001")));
        QVERIFY(!d.node(QStringLiteral("bh020001")));
        QVERIFY(d.field("Txt2(0)")->text().isEmpty());
        QVERIFY(!d.action("TolbarYH", "删除")->isEnabled());
    }

    void ownAccountAndTheAdministratorsAreKeptFromOthers() {
        TestEnv env;
        addMaterialsGroup();
        // From here on an ordinary user is at work, so both his own account and the
        // administrator's are out of his reach.
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({2}));
        const QString adminHash = storedPassword(QStringLiteral("010001"));
        RegisterDriver d;
        d.click(QStringLiteral("bh020001"));
        d.user("删除");
        QCOMPARE(env.prompts.last(), QStringLiteral("当前用户不能删除自己！"));
        QVERIFY(hasUser(QStringLiteral("020001")));

        d.click(QStringLiteral("bh010001"));
        typeInto(d.field("Txt2(2)"), QStringLiteral("mine"));
        d.user("保存");
        QCOMPARE(env.prompts.last(), QStringLiteral("该用户为超级用户，只有超级用户本人才能修改！"));
        // The raw value is compared, so the refused save must not have touched the stored hash.
        QCOMPARE(storedPassword(QStringLiteral("010001")), adminHash);

        // Nor can another account be given the administrator's name.
        d.click(QStringLiteral("bh020002"));
        typeInto(d.field("Txt2(1)"), settings().adminUserName);
        d.user("保存");
        // The administrator's name gets the same refusal as his account, not the one for a name
        // already borne.
        QCOMPARE(env.prompts.last(), QStringLiteral("该用户为超级用户，只有超级用户本人才能修改！"));
        QCOMPARE(d.childTexts(QStringLiteral("bh02")),
                 (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    }

    // Each tab saves only the row it shows.
    void tabsKeepTheirOwnModes() {
        TestEnv env;
        addMaterialsGroup();
        RegisterDriver d;
        d.click(QStringLiteral("bh020002"));
        // Leaves a new user half entered on the user tab while the group is changed on the other
        // one.
        d.user("添加");
        QCOMPARE(d.field("Txt2(0)")->text(), QStringLiteral("020003"));
        d.tab()->setCurrentIndex(0);
        typeInto(d.field("Txt1(1)"), QStringLiteral("材料二组"));
        d.group("保存");
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(count(QStringLiteral("部门表")), 2);
        // The group was renamed, not added: the new name exists and the count above is still two.
        QVERIFY(CUserModule::GroupExists(QStringLiteral("材料二组")));
        // Saving the group did not store the half-entered user 020003.
        QCOMPARE(count(QStringLiteral("用户表")), 3);

        // A group being added is no group to add a user to yet, and the user shown
        // is changed, never created in that group.
        d.click(QStringLiteral("bh020002"));
        d.group("添加");
        // Groups 01 and 02 are taken, so the new one would be 03; it has no row until it is saved.
        QCOMPARE(d.field("Txt1(0)")->text(), QStringLiteral("03"));
        d.user("添加");
        QCOMPARE(env.prompts.last(), QStringLiteral("请先选择所在组!"));
        typeInto(d.field("Txt2(1)"), QStringLiteral("李四改"));
        d.user("保存");
        QCOMPARE(
            Sql::text(Sql::scalar(QStringLiteral("SELECT PersonName FROM 用户表 WHERE PersonID = '020002'"))),
            QStringLiteral("李四改"));
        QCOMPARE(count(QStringLiteral("用户表")), 3);
        // The save changed 020002 where he was, although the group tab showed 03 at that moment.
        QVERIFY(!Sql::scalar(QStringLiteral("SELECT 1 FROM 用户表 WHERE GroupID = '03'")).isValid());
    }

    void groupWithoutUsersHasNoUserToSave() {
        TestEnv env;
        ensureAll();
        addGroup(QStringLiteral("03"), QStringLiteral("空组"), QString());
        RegisterDriver d;
        d.click(QStringLiteral("bh03"));
        // There is no first user to load, so the user tab stays without an identifier.
        QVERIFY(d.field("Txt2(0)")->text().isEmpty());
        d.tab()->setCurrentIndex(1);
        typeInto(d.field("Txt2(1)"), QStringLiteral("无号"));
        typeInto(d.field("Txt2(2)"), QStringLiteral("p"));
        d.user("保存");
        // A typed name and password don't make a new user: without 添加 there is no identifier to
        // store them under.
        QCOMPARE(env.prompts.last(), QStringLiteral("用户编号为空,不能保存!"));
        // Only the administrator is in the table, so the refused save added nobody.
        QCOMPARE(count(QStringLiteral("用户表")), 1);
    }

    void noIdentifierLeft_data() {
        QTest::addColumn<bool>("groups");
        QTest::addColumn<QString>("message");
        QTest::newRow("hundredth group") << true << "用户组已达99个,不能再添加!";
        QTest::newRow("ten-thousandth user") << false << "该组用户已达9999个,不能再添加!";
    }
    void noIdentifierLeft() {
        QFETCH(bool, groups);
        QFETCH(QString, message);
        TestEnv env;
        ensureAll();
        // The highest identifiers that fit: two digits for the group, then four for the user. The
        // highest number in use decides, not the count of rows, for only two groups exist here.
        addGroup(QStringLiteral("99"), QStringLiteral("末组"), QString());
        addUser(QStringLiteral("999999"), QStringLiteral("末人"), QStringLiteral("p"));
        RegisterDriver d;
        d.click(QStringLiteral("bh99"));
        if (groups)
            d.group("添加");
        else
            d.user("添加");
        // Refused before anything changes: the next numbers, 100 and 10000, would each need one
        // digit more than the identifier has room for.
        QCOMPARE(env.prompts.last(), message);
        QVERIFY(d.action(groups ? "TolbarYHZ" : "TolbarYH", "删除")->isEnabled()); // still modifying
    }
};

CORVANE_TEST(TstUserRegister)
#include "tst_userregister.moc"
