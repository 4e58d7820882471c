/*
 * Checks the user, group and rights functions of CUserModule, mostly by calling them on a database
 * and then reading the rows back. A test that needs the database declares a CoreEnv first, plants
 * its groups and users through the fixture, and then makes its calls. Ids tie the data together: a
 * user id of six digits begins with the two digits of its group, and the group row holds the
 * rights string its users sign in with. Outcomes come in three kinds that the tests keep apart:
 * ok, refused by a rule with a fixed message, and failed without being refused.
 */
#include "AuthFixture.h"
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/app/AppContext.h"
#include "core/auth/CUserModule.h"
#include "core/common/PasswordHash.h"
#include "core/db/Sql.h"

#include <QTest>

using namespace AuthFixture;

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data, so helpers have to stay above the "private slots" label.
class TstCUserModule : public QObject {
    Q_OBJECT

    static QString functionList(const QString& group) {
        // Reads the stored rights string directly, so a saved group is checked without going
        // through the module's own loading code.
        return Sql::text(
            Sql::scalar(QStringLiteral("SELECT FunctionList FROM 部门表 WHERE GroupID = ?"), {group}));
    }
    static bool userRow(const QString& id) {
        // The query selects a constant, so a valid value means that the row exists, whatever its
        // columns hold.
        return Sql::scalar(QStringLiteral("SELECT 1 FROM 用户表 WHERE PersonID = ?"), {id}).isValid();
    }

private slots:
    // Short input is padded with zeros on the left to four or two digits. Input already too long
    // for the width gives an empty string instead of being cut: "123" fits four digits as "0123"
    // but has no two-digit form. Empty input stays empty and does not become "0000".
    void formatPads_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("four");
        QTest::addColumn<QString>("two");
        QTest::newRow("one") << "7"
                             << "0007"
                             << "07";
        QTest::newRow("two") << "12"
                             << "0012"
                             << "12";
        QTest::newRow("three") << "123"
                               << "0123"
                               << "";
        QTest::newRow("four") << "1234"
                              << "1234"
                              << "";
        QTest::newRow("five") << "12345"
                              << ""
                              << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void formatPads() {
        QFETCH(QString, in);
        QFETCH(QString, four);
        QFETCH(QString, two);
        QCOMPARE(CUserModule::Format4(in), four);
        QCOMPARE(CUserModule::Format2(in), two);
    }

    void newIds() {
        CoreEnv env;
        // Both tables are emptied so that the first number is predictable; rows left from the
        // set-up would move it past 01.
        Sql::exec(QStringLiteral("DELETE FROM 用户表"));
        Sql::exec(QStringLiteral("DELETE FROM 部门表"));
        QCOMPARE(CUserModule::GetNewId(QString(), CUserModule::GroupId), QStringLiteral("01"));
        // Group 09 makes the next number cross from a padded digit to two digits: 9 + 1 has to
        // read "10".
        addGroup(QStringLiteral("09"), QStringLiteral("九"), QString());
        QCOMPARE(CUserModule::GetNewId(QString(), CUserModule::GroupId), QStringLiteral("10"));
        // The first user of a group gets the group id followed by the four-digit serial 0001.
        QCOMPARE(CUserModule::GetNewId(QStringLiteral("09"), CUserModule::UserId), QStringLiteral("090001"));
        addUser(QStringLiteral("090001"), QStringLiteral("甲"), QStringLiteral("1"));
        addUser(QStringLiteral("090002"), QStringLiteral("乙"), QStringLiteral("1"));
        QCOMPARE(CUserModule::GetNewId(QStringLiteral("09"), CUserModule::UserId), QStringLiteral("090003"));
        // The number of a deleted last user is given again.
        Sql::exec(QStringLiteral("DELETE FROM 用户表 WHERE PersonID = '090002'"));
        QCOMPARE(CUserModule::GetNewId(QStringLiteral("09"), CUserModule::UserId), QStringLiteral("090002"));
        // A kind that is neither a group nor a user gives an empty id, so callers have to check
        // for one.
        QCOMPARE(CUserModule::GetNewId(QStringLiteral("09"), 3), QString());
    }

    // 99 is the last group of two digits and 9999 the last serial of four, so the next number
    // would not fit the id. The result is then empty, even though lower numbers are free: gaps are
    // not filled.
    void noIdPastTheLimits() {
        CoreEnv env;
        addGroup(QStringLiteral("99"), QStringLiteral("末组"), QString());
        addUser(QStringLiteral("999999"), QStringLiteral("末人"), QStringLiteral("1"));
        QCOMPARE(CUserModule::GetNewId(QString(), CUserModule::GroupId), QString());
        QCOMPARE(CUserModule::GetNewId(QStringLiteral("99"), CUserModule::UserId), QString());
        // A user number is built on a group id, so asking for one without a group gives nothing.
        QCOMPARE(CUserModule::GetNewId(QString(), CUserModule::UserId), QString());
    }

    void checkUserPasswordsAndRights() {
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({32, 35}));
        addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("abc"));
        QString rights;
        // Passwords planted by addUser are compared exactly: "ABC" does not open "abc". The legacy
        // test below shows the looser rule for plain stored text.
        QVERIFY(!CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("ABC"), rights));
        QVERIFY(!CUserModule::CheckUser(QStringLiteral("020009"), QStringLiteral("abc"), rights));
        // Neither the wrong password nor the unknown id has written to the output string.
        QVERIFY(rights.isEmpty());
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("abc"), rights));
        QCOMPARE(rights, rightsWith({32, 35}));

        // A Null rights string reads "No"; a missing group leaves the caller's value.
        Sql::exec(QStringLiteral("UPDATE 部门表 SET FunctionList = NULL WHERE GroupID = '02'"));
        // Cleared so that the "No" checked below can come from this call and not from the earlier
        // sign-in.
        rights.clear();
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("abc"), rights));
        QCOMPARE(rights, QStringLiteral("No"));
        Sql::exec(QStringLiteral("DELETE FROM 部门表 WHERE GroupID = '02'"));
        // A marker value shows that the call does not touch the string when the group row is gone,
        // although the sign-in itself succeeds. A caller that needs an empty value in that case
        // has to clear the string first.
        rights = QStringLiteral("kept");
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("abc"), rights));
        QCOMPARE(rights, QStringLiteral("kept"));
    }

    void legacyPlainPasswordIsUpgraded() {
        CoreEnv env;
        ensureAll();
        // addUserStored puts the given text in the password column as it stands, which imitates an
        // account whose password was saved before hashing.
        addUserStored(QStringLiteral("010002"), QStringLiteral("老用户"), QStringLiteral("Secret"));
        QString rights;
        QVERIFY(!CUserModule::CheckUser(QStringLiteral("010002"), QStringLiteral("other"), rights));
        // A failed attempt must not convert the stored value, or a wrong guess would replace the
        // password.
        QCOMPARE(storedPassword(QStringLiteral("010002")), QStringLiteral("Secret"));
        // Plain stored text matches whatever its case, so "sECRET" opens "Secret". The same
        // successful call replaces the plain text with a hash of what was typed.
        QVERIFY(CUserModule::CheckUser(QStringLiteral("010002"), QStringLiteral("sECRET"), rights));
        const QString stored = storedPassword(QStringLiteral("010002"));
        QVERIFY(PasswordHash::isHash(stored));
        // From now on the hash of what was typed must be typed exactly.
        QVERIFY(CUserModule::CheckUser(QStringLiteral("010002"), QStringLiteral("sECRET"), rights));
        // The hash was made from "sECRET", so the spelling first stored no longer opens the
        // account.
        QVERIFY(!CUserModule::CheckUser(QStringLiteral("010002"), QStringLiteral("Secret"), rights));
    }

    void verifyPassword_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        // The cost has to be lowered before the hash below is made, because this data function
        // builds no CoreEnv and runs ahead of the test itself.
        PasswordHash::useMinimalCost(true);
        const QString h = PasswordHash::hash(QStringLiteral("pw"));
        QTest::newRow("hash match") << h << "pw" << int(PasswordMatch::Match);
        QTest::newRow("hash case differs") << h << "PW" << int(PasswordMatch::NoMatch);
        // MatchUpgrade is a success that also tells the caller to replace the plain text with a
        // hash; a plain Match needs no rewrite.
        QTest::newRow("legacy case differs") << "pw"
                                             << "PW" << int(PasswordMatch::MatchUpgrade);
        QTest::newRow("legacy wrong") << "pw"
                                      << "px" << int(PasswordMatch::NoMatch);
        // A legacy value that only looks like a hash is not taken for one.
        QTest::newRow("fake hash") << "$argon2id$xyz"
                                   << "$argon2id$xyz" << int(PasswordMatch::NoMatch);
    }
    void verifyPassword() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        // The typed password comes first and the stored one second, the reverse of the table's
        // columns. Both are strings, so swapping them would still compile.
        QCOMPARE(int(CUserModule::VerifyPassword(typed, stored)), expected);
    }

    // A right sits in the string at the position of its FunctionID, counted from 1, and not at the
    // item's place in the list. The two differ from the ninth item on, because no function has the
    // id 9.
    void rightsMatchedByFunctionId() {
        CoreEnv env;
        ensureFunctions();
        QList<RightItem> items = CUserModule::LoadFunctionList();
        // The ids run from 1 to 117 without 9, which makes 116 items.
        QCOMPARE(items.size(), 116);
        QCOMPARE(items.at(8).functionId, 10); // the ninth item is FunctionID 10

        // Position 9 has no item; positions past the string's end tick nothing.
        QString s(115, QLatin1Char('1'));
        // 115 ones tick the functions up to id 115 and leave 116 and 117 as they were.
        CUserModule::SetRightList(s, items);
        for (const RightItem& it : items)
            QCOMPARE(it.checked, it.functionId <= 115);
        QString back = CUserModule::RightsString(items);
        // The string is as long as the highest id, 117, and not as the list, 116. The position
        // without a function is filled with "0", as the next check shows at index 8.
        QCOMPARE(back.size(), 117);
        QCOMPARE(back.at(8), QLatin1Char('0'));
        QCOMPARE(back.mid(115), QStringLiteral("00"));

        // Another character than "1" grants nothing, and setting never clears a tick.
        QList<RightItem> fresh = CUserModule::LoadFunctionList();
        // "1x1" ticks functions 1 and 3. The "0" that follows addresses function 1 but does not
        // untick it, so the first four positions read "1010". To take rights away, start from a
        // freshly loaded list.
        CUserModule::SetRightList(QStringLiteral("1x1"), fresh);
        CUserModule::SetRightList(QStringLiteral("0"), fresh);
        QCOMPARE(CUserModule::RightsString(fresh).left(4), QStringLiteral("1010"));
    }

    void groupRightsForUnknownGroupTickNothing() {
        CoreEnv env;
        ensureAll();
        const QList<RightItem> admin = CUserModule::LoadGroupRight(QStringLiteral("01"));
        QCOMPARE(admin.size(), 116);
        QVERIFY(std::all_of(admin.begin(), admin.end(), [](const RightItem& i) { return i.checked; }));
        // An unknown group still gives the full list of functions with nothing ticked, so an empty
        // list cannot be used to detect one.
        const QList<RightItem> none = CUserModule::LoadGroupRight(QStringLiteral("77"));
        QCOMPARE(none.size(), 116);
        QVERIFY(std::none_of(none.begin(), none.end(), [](const RightItem& i) { return i.checked; }));
    }

    void saveUserModes() {
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), QString());
        QVERIFY(CUserModule::SaveUser(QStringLiteral("020001"), QStringLiteral("李四"), QStringLiteral("p1"),
                                      QStringLiteral("02"), CUserModule::ModeAdd));
        const QString first = storedPassword(QStringLiteral("020001"));
        QVERIFY(PasswordHash::isHash(first));

        // An empty password on a change keeps the stored one.
        QVERIFY(CUserModule::SaveUser(QStringLiteral("020001"), QStringLiteral("李四四"), QString(),
                                      QStringLiteral("02"), CUserModule::ModeModify));
        // The name was changed in the same call, so this shows that the rest of the row is updated
        // while the password column is left alone.
        QCOMPARE(storedPassword(QStringLiteral("020001")), first);
        QString rights;
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("p1"), rights));
        QVERIFY(CUserModule::SaveUser(QStringLiteral("020001"), QStringLiteral("李四四"),
                                      QStringLiteral("p2"), QStringLiteral("02"), CUserModule::ModeModify));
        QVERIFY(!CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("p1"), rights));
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("p2"), rights));

        // Deletion needs the id and the mode; name, password and group may be empty.
        QVERIFY(CUserModule::SaveUser(QStringLiteral("020001"), QString(), QString(), QString(),
                                      CUserModule::ModeDelete));
        QVERIFY(!userRow(QStringLiteral("020001")));
        // A change or deletion that finds no row is a failure, not a success.
        const StoreOutcome again = CUserModule::SaveUser(QStringLiteral("020001"), QString(), QString(),
                                                         QString(), CUserModule::ModeDelete);
        // Not refused, because no rule forbade it: the row was simply not there. Code that shows
        // refusals differently from failures relies on this distinction.
        QVERIFY(!again.ok && !again.refused);
        QVERIFY(!CUserModule::SaveUser(QStringLiteral("020001"), QStringLiteral("x"), QString(),
                                       QStringLiteral("02"), CUserModule::ModeModify));
    }

    // A maker is known by his name: a second user of a name, in any group and whatever its case,
    // is refused naming the user who bears it, and so is renaming a user onto it.
    void aNameIsOneUserInEveryGroup_data() {
        // The mode column holds bare numbers, 1 in the rows that add and 2 in the row that
        // renames, so they have to stay equal to ModeAdd and ModeModify. The holder is the
        // bearer's id, name and group name followed by 组, which is why the group 材料组 reads 材料组组.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("holder");
        QTest::newRow("added in another group") << "030002"
                                                << "张三" << 1 << "020001 张三（材料组组）";
        // The refusal shows the name as it is stored, "Bob", and not as it was typed.
        QTest::newRow("added in another case") << "030002"
                                               << "bob" << 1 << "020002 Bob（材料组组）";
        QTest::newRow("renamed onto it") << "030001"
                                         << "张三" << 2 << "020001 张三（材料组组）";
    }
    void aNameIsOneUserInEveryGroup() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(QString, holder);
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), QString());
        addGroup(QStringLiteral("03"), QStringLiteral("财务"), QString());
        addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("p"));
        addUser(QStringLiteral("020002"), QStringLiteral("Bob"), QStringLiteral("p"));
        addUser(QStringLiteral("030001"), QStringLiteral("王五"), QStringLiteral("p"));
        // The group is cut from the id, "030002" giving "03", so that the check of id against
        // group passes and the name rule is the one that refuses.
        const StoreOutcome r = CUserModule::SaveUser(id, name, QStringLiteral("p"), id.left(2), mode);
        QVERIFY(r.refused);
        QCOMPARE(r.message, CUserModule::SameNameRefusal(holder));
        // The comparison above builds its text with the same function, so this separately makes
        // sure that the holder really appears in it.
        QVERIFY(r.message.contains(holder));
        // For "bob" the one row counted is the stored "Bob", so the test also relies on the
        // database comparing this column without regard to case.
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT count(*) FROM 用户表 WHERE PersonName = ?"), {name}).toInt(),
            1);
        // A user keeps his own name when saved again.
        QVERIFY(CUserModule::SaveUser(QStringLiteral("020001"), QStringLiteral("张三"), QString(),
                                      QStringLiteral("02"), CUserModule::ModeModify));
    }

    // Names two users already bear (from before the rule) are listed with their users.
    void duplicateNamesAreListed() {
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), QString());
        addGroup(QStringLiteral("03"), QStringLiteral("财务"), QString());
        QVERIFY(CUserModule::DuplicateNames().isEmpty());
        // addUser is not held to the rule on names, which lets the test plant a duplicate that
        // SaveUser would refuse.
        addUser(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("p"));
        addUser(QStringLiteral("030001"), QStringLiteral("张三"), QStringLiteral("p"));
        addUser(QStringLiteral("030002"), QStringLiteral("李四"), QStringLiteral("p"));
        // There is one entry for each shared name, with the ids of its bearers joined by 、. 李四 has
        // a single bearer and is left out.
        QCOMPARE(CUserModule::DuplicateNames(), QStringList{QStringLiteral("张三：020001、030001")});
    }

    void saveUserRefusals_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty id") << ""
                                  << "王五"
                                  << "p"
                                  << "02" << 1 << "用户编号为空,不能保存!";
        QTest::newRow("short id") << "02001"
                                  << "王五"
                                  << "p"
                                  << "02" << 1 << "用户编号不正确,不能保存!";
        // Group 03 does not exist here either, yet the message is about the id: the match of id
        // and group is checked before the group is looked up.
        QTest::newRow("group differs") << "020001"
                                       << "王五"
                                       << "p"
                                       << "03" << 1 << "用户编号不正确,不能保存!";
        // Id and group agree on 05, so the check gets as far as finding that the group is missing.
        QTest::newRow("no such group") << "050001"
                                       << "王五"
                                       << "p"
                                       << "05" << 1 << "请先选择所在组!";
        // An empty password is refused when adding, while on a change it means that the stored one
        // is kept.
        QTest::newRow("empty password") << "020001"
                                        << "王五"
                                        << ""
                                        << "02" << 1 << "用户密码不能为空！";
        // Sixteen characters, one more than the limit of 15.
        QTest::newRow("name too long") << "020001" << QString(16, QChar(0x738b)) << "p"
                                       << "02" << 1 << "用户姓名不能超过15个字符！";
        // This case has a fixed text of its own, without the holder that SameNameRefusal names.
        QTest::newRow("second admin name") << "020001"
                                           << "vorel"
                                           << "p"
                                           << "02" << 1 << "该名称已经存在！";
    }
    void saveUserRefusals() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, group);
        QFETCH(int, mode);
        QFETCH(QString, message);
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), QString());
        // Counted after the set-up, which adds users itself, so that a difference can come from
        // SaveUser alone.
        const int before = Sql::scalar(QStringLiteral("SELECT count(*) FROM 用户表")).toInt();
        const StoreOutcome r = CUserModule::SaveUser(id, name, password, group, mode);
        QVERIFY(r.refused);
        QCOMPARE(r.message, message);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 用户表")).toInt(), before);
    }

    void administratorAccountIsProtected() {
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({2}));
        // The refusals below depend on who is signed in: this user is not the administrator, and
        // he belongs to group 02, which he later tries to delete.
        env.addUserAndSignIn(QStringLiteral("020001"), QStringLiteral("张三"), QStringLiteral("z"),
                             rightsWith({2}));
        // Kept to show, after the whole series of refused calls, that none of them changed the
        // administrator's password.
        const QString adminHash = storedPassword(QStringLiteral("010001"));

        StoreOutcome r =
            CUserModule::SaveUser(QStringLiteral("010001"), settings().adminUserName, QStringLiteral("x"),
                                  QStringLiteral("01"), CUserModule::ModeModify);
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("该用户为超级用户，只有超级用户本人才能修改！"));
        // Nor may anybody else take the administrator's name.
        r = CUserModule::SaveUser(QStringLiteral("020001"), settings().adminUserName, QString(),
                                  QStringLiteral("02"), CUserModule::ModeModify);
        QVERIFY(r.refused);
        r = CUserModule::SaveUser(QStringLiteral("010001"), QString(), QString(), QString(),
                                  CUserModule::ModeDelete);
        QCOMPARE(
            r.message,
            QStringLiteral("该用户为超级用户，拥有完全权限，请不要删除，您可以重新设置密码以确保安全！"));
        r = CUserModule::SaveUser(QStringLiteral("020001"), QString(), QString(), QString(),
                                  CUserModule::ModeDelete);
        QCOMPARE(r.message, QStringLiteral("当前用户不能删除自己！"));
        r = CUserModule::DeleteGroup(QStringLiteral("01"));
        QCOMPARE(r.message, QStringLiteral("该组为超级用户所在组，不能删除！"));
        r = CUserModule::DeleteGroup(QStringLiteral("02"));
        // The expected text ends in an ASCII exclamation mark and a space, unlike its neighbours,
        // and the comparison is exact.
        QCOMPARE(r.message, QStringLiteral("当前用户不能删除自己所在组! "));
        QCOMPARE(storedPassword(QStringLiteral("010001")), adminHash);
        QVERIFY(userRow(QStringLiteral("020001")));

        // The administrator himself sets his own password.
        env.signInAdmin();
        // The same kind of call was refused above; the change of signed-in user is what lets it
        // through.
        QVERIFY(CUserModule::SaveUser(QStringLiteral("010001"), settings().adminUserName,
                                      QStringLiteral("new"), QStringLiteral("01"), CUserModule::ModeModify));
        QString rights;
        QVERIFY(CUserModule::CheckUser(QStringLiteral("010001"), QStringLiteral("new"), rights));
    }

    void groupsSaveAndDelete() {
        CoreEnv env;
        ensureAll();
        QVERIFY(CUserModule::SaveGroup(QStringLiteral("02"), QStringLiteral("材料组"), rightsWith({1}),
                                       CUserModule::ModeAdd));
        QVERIFY(CUserModule::GroupExists(QStringLiteral("材料组")));
        // A key already present is refused by the database.
        StoreOutcome r = CUserModule::SaveGroup(QStringLiteral("02"), QStringLiteral("别组"), QString(),
                                                CUserModule::ModeAdd);
        // The duplicate key is found by the database and not by a rule, so the outcome is a
        // failure that is not a refusal, and it still carries a message to show.
        QVERIFY(!r.ok && !r.refused && !r.message.isEmpty());
        QVERIFY(CUserModule::SaveGroup(QStringLiteral("02"), QStringLiteral("财务组"), rightsWith({2}),
                                       CUserModule::ModeModify));
        QCOMPARE(functionList(QStringLiteral("02")), rightsWith({2}));
        // SaveGroup does not accept the delete mode; groups are removed through DeleteGroup, which
        // has its own refusals.
        QVERIFY(!CUserModule::SaveGroup(QStringLiteral("02"), QStringLiteral("财务组"), QString(),
                                        CUserModule::ModeDelete));
        QCOMPARE(
            CUserModule::SaveGroup(QString(), QStringLiteral("x"), QString(), CUserModule::ModeAdd).message,
            QStringLiteral("组编号为空,不能保存!"));
        // A group id has exactly two digits, so "2" has to be given as "02".
        QCOMPARE(
            CUserModule::SaveGroup(QStringLiteral("2"), QStringLiteral("x"), QString(), CUserModule::ModeAdd)
                .message,
            QStringLiteral("组编号不正确,不能保存!"));

        // Deleting a group leaves its users: out of the tree, still in the sign-in list.
        addUser(QStringLiteral("020001"), QStringLiteral("赵六"), QStringLiteral("p"));
        QVERIFY(CUserModule::DeleteGroup(QStringLiteral("02")));
        QVERIFY(userRow(QStringLiteral("020001")));
        const QList<UserTreeGroup> tree = CUserModule::LoadUserTree();
        // The tree is built from the group rows, so the user of the deleted group has no branch to
        // appear under.
        QCOMPARE(tree.size(), 1);
        QCOMPARE(tree.first().groupId, QStringLiteral("01"));
        // An entry of the sign-in list is the id, two spaces and the name.
        QVERIFY(CUserModule::LoadUserCombo().contains(QStringLiteral("020001  赵六")));
        // A second deletion finds no row and is reported as a failure, as it is for users.
        QVERIFY(!CUserModule::DeleteGroup(QStringLiteral("02")));
    }

    void getUserWithoutGroupRow() {
        CoreEnv env;
        ensureAll();
        addUser(QStringLiteral("030001"), QStringLiteral("孤儿"), QStringLiteral("p"));
        const auto u = CUserModule::GetUser(QStringLiteral("030001"));
        QVERIFY(u.has_value());
        QCOMPARE(u->personName, QStringLiteral("孤儿"));
        // The group id is still given for a user whose group row is missing; the name alone stays
        // empty.
        QCOMPARE(u->groupId, QStringLiteral("03"));
        QVERIFY(u->groupName.isEmpty());
        QVERIFY(!CUserModule::GetUser(QStringLiteral("030002")).has_value());
    }

    void existsComparesWithoutCase() {
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("Team"), QString());
        addUser(QStringLiteral("020001"), QStringLiteral("Bob"), QStringLiteral("p"));
        QVERIFY(CUserModule::GroupExists(QStringLiteral("TEAM")));
        // The first argument may be a group id or a full user id. It limits the search, so Bob of
        // group 02 is not found under 01.
        QVERIFY(CUserModule::UserExists(QStringLiteral("02"), QStringLiteral("bob")));
        QVERIFY(CUserModule::UserExists(QStringLiteral("020001"), QStringLiteral("BOB")));
        QVERIFY(!CUserModule::UserExists(QStringLiteral("01"), QStringLiteral("bob")));
    }

    // The password is changed by name, and two users share this one. The current password decides
    // which of them is meant: "a" picks 020001, and 020002 has to keep his stored value.
    void changePassword() {
        CoreEnv env;
        ensureAll();
        addGroup(QStringLiteral("02"), QStringLiteral("材料组"), QString());
        addUser(QStringLiteral("020001"), QStringLiteral("同名"), QStringLiteral("a"));
        addUser(QStringLiteral("020002"), QStringLiteral("同名"), QStringLiteral("b"));
        const QString other = storedPassword(QStringLiteral("020002"));
        // "x" belongs to neither of the two, so there is no account to change.
        StoreOutcome r =
            CUserModule::ChangePassword(QStringLiteral("同名"), QStringLiteral("x"), QStringLiteral("n"));
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("此密码不存在，请重新输入！"));
        QVERIFY(
            CUserModule::ChangePassword(QStringLiteral("同名"), QStringLiteral("a"), QStringLiteral("n")));
        QString rights;
        QVERIFY(CUserModule::CheckUser(QStringLiteral("020001"), QStringLiteral("n"), rights));
        QCOMPARE(storedPassword(QStringLiteral("020002")), other);
        // The current password is right here, so the refusal is due to the empty new one.
        QCOMPARE(CUserModule::ChangePassword(QStringLiteral("同名"), QStringLiteral("n"), QString()).message,
                 QStringLiteral("更改密码不能为空！"));
    }
};

// The class is declared in a .cpp file, so the .moc file has to be included after it; without
// that, the code behind Q_OBJECT would be missing at link time.
CORVANE_TEST(TstCUserModule)
#include "tst_cusermodule.moc"
