/*
 * Keeps the user accounts in 用户表 and their groups in 部门表, checks and changes passwords, and turns
 * a group's rights between a string of 0 and 1 and a list of checkable items. The first two digits
 * of a user's six-digit number are the group's number, and several methods rely on that instead of
 * reading the GroupID column. The saves and deletes first collect a refusal text from the
 * read-only checks, then open a transaction, write, and commit. Passwords pass through
 * HashPassword and VerifyPassword, and a value still stored as typed is replaced by a hash at a
 * successful sign-in.
 */
#include "core/auth/CUserModule.h"

#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/PasswordHash.h"
#include "core/db/Columns.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The first administrator's password from the settings file is not needed once it was changed.
void passwordChanged(const QString& personId) {
    // Callers pass the id of any user whose password changed, so the test for the one id that
    // matters sits here and not with them.
    if (personId == QLatin1String("010001")) InstallSettings::forgetAdminPassword(AppPaths::settingsPath());
}

} // namespace

namespace {

// Exactly six digits: two for the group and four for the serial. "020007" passes, "20007" does
// not.
bool isPersonId(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{6}$"));
    return re.match(s).hasMatch();
}

bool isGroupId(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{2}$"));
    return re.match(s).hasMatch();
}

// Fills up with zeros on the left: "7" to width 4 gives "0007". An empty text or one already
// longer than the width gives an empty result, which GetNewId uses to notice that the numbers have
// run out.
QString padded(const QString& s, int width) {
    if (s.isEmpty() || s.size() > width) return {};
    return QString(width - s.size(), QLatin1Char('0')) + s;
}

// Reads the name as the database holds it now, so a check on the administrator does not depend on
// the name a form passes in.
QString storedNameOf(const QString& personId) {
    return Sql::text(
        Sql::scalar(QStringLiteral("SELECT PersonName FROM 用户表 WHERE PersonID = ?"), {personId}));
}

// The administrator is told by his name (exact, letter case counts).
bool isAdminName(const QString& name) {
    return name == settings().adminUserName;
}

const QString kNoSuchRow = QStringLiteral("没有找到要修改的记录");

} // namespace

// Groups in order of number, each with its users. One flag serves both queries: when a group's
// user query fails, that group is still appended, the outer loop ends, and the flag reports false.
// The list returned is then incomplete, so a caller that needs all of it must pass ok.
QList<UserTreeGroup> CUserModule::LoadUserTree(bool* ok) {
    QList<UserTreeGroup> out;
    bool r = false;
    QSqlQuery g =
        Sql::query(QStringLiteral("SELECT GroupID, GroupName FROM 部门表 ORDER BY GroupID"), {}, &r);
    while (r && g.next()) {
        UserTreeGroup group{
            Sql::text(g.value(Col::UserGroup::id)), Sql::text(g.value(Col::UserGroup::name)), {}};
        QSqlQuery u = Sql::query(
            QStringLiteral("SELECT PersonID, PersonName FROM 用户表 WHERE GroupID = ? ORDER BY PersonID"),
            {group.groupId}, &r);
        while (r && u.next())
            group.users.append({Sql::text(u.value(Col::User::id)), Sql::text(u.value(Col::User::name))});
        out.append(group);
    }
    if (ok) *ok = r;
    return out;
}

// Every item starts unchecked; the checks are set afterwards by SetRightList.
QList<RightItem> CUserModule::LoadFunctionList(bool* ok) {
    QList<RightItem> out;
    bool r = false;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT FunctionID, FunctionName FROM 系统功能表 ORDER BY FunctionID"), {}, &r);
    while (r && q.next())
        out.append(
            {q.value(Col::SystemFunction::id).toInt(), Sql::text(q.value(Col::SystemFunction::name)), false});
    if (ok) *ok = r;
    return out;
}

// The list of all functions comes first and the group's string is laid over it, so a function the
// string does not reach shows as unchecked. An empty string leaves everything unchecked.
QList<RightItem> CUserModule::LoadGroupRight(const QString& groupId) {
    QList<RightItem> items = LoadFunctionList();
    const QString rights = Sql::text(
        Sql::scalar(QStringLiteral("SELECT FunctionList FROM 部门表 WHERE GroupID = ?"), {groupId}));
    if (!rights.isEmpty()) SetRightList(rights, items);
    return items;
}

// The function's id is its position in the string, counted from 1: with "01001" the items 2 and 5
// become checked. Ids below 1 or past the end are skipped. Items are only ever switched on, so the
// list must come in unchecked.
void CUserModule::SetRightList(const QString& rights, QList<RightItem>& items) {
    for (RightItem& item : items) {
        const int pos = item.functionId;
        if (pos >= 1 && pos <= rights.size() && rights.at(pos - 1) == QLatin1Char('1')) item.checked = true;
    }
}

// The reverse of SetRightList. The string is as long as the highest id, checked or not, so that
// each id keeps its own position: ids 1, 2 and 5 with 2 and 5 checked give "01001". An empty list
// gives an empty string.
QString CUserModule::RightsString(const QList<RightItem>& items) {
    int last = 0;
    for (const RightItem& item : items)
        last = std::max(last, item.functionId);
    // Sized by the highest id found above, so the write at functionId - 1 below stays inside the
    // string; the test for at least 1 guards the lower end.
    QString s(last, QLatin1Char('0'));
    for (const RightItem& item : items)
        if (item.checked && item.functionId >= 1) s[item.functionId - 1] = QLatin1Char('1');
    return s;
}

QString CUserModule::Format4(const QString& s) {
    return padded(s, 4);
}
QString CUserModule::Format2(const QString& s) {
    return padded(s, 2);
}

// Only the first two characters of groupSource count, so it may be a group's number alone or a
// longer text that begins with it.
bool CUserModule::UserExists(const QString& groupSource, const QString& personName) {
    return Sql::scalar(QStringLiteral("SELECT 1 FROM 用户表 WHERE GroupID = ? AND PersonName = ?"),
                       {groupSource.left(2), personName})
        .isValid();
}

// Searches all groups, leaving out the user being saved so that he does not collide with himself.
// The result is ready for display: number, name and, when the group row exists, its name in
// brackets. Empty means nobody else was found.
QString CUserModule::OtherUserNamed(const QString& personName, const QString& exceptPersonId) {
    QSqlQuery q = Sql::query(QStringLiteral("SELECT u.PersonID, u.PersonName, g.GroupName FROM 用户表 u "
                                            "LEFT JOIN 部门表 g ON g.GroupID = u.GroupID "
                                            "WHERE u.PersonName = ? AND u.PersonID <> ? ORDER BY u.PersonID"),
                             {personName, exceptPersonId});
    if (!q.next()) return {};
    const QString group = Sql::text(q.value(2));
    return Sql::text(q.value(0)) + QLatin1Char(' ') + Sql::text(q.value(1)) +
           (group.isEmpty() ? QString() : QStringLiteral("（%1组）").arg(group));
}

QString CUserModule::SameNameRefusal(const QString& otherUser) {
    return QStringLiteral("已有同名的用户：%1。\n单据按姓名记录制单人，用户姓名在所有组中都不能重复，"
                          "请换一个名称！")
        .arg(otherUser);
}

// One line per name held by more than one user, such as the name followed by "：020001、030004". The
// inner query sorts by number before the numbers are joined, and the lines themselves follow the
// lowest number of each name.
QStringList CUserModule::DuplicateNames() {
    QStringList out;
    QSqlQuery q = Sql::query(QStringLiteral(
        "SELECT PersonName, group_concat(PersonID, '、') FROM (SELECT PersonName, PersonID FROM 用户表 "
        "WHERE PersonName IN (SELECT PersonName FROM 用户表 GROUP BY PersonName HAVING count(*) > 1) "
        "ORDER BY PersonID) GROUP BY PersonName ORDER BY min(PersonID)"));
    while (q.next())
        out << Sql::text(q.value(0)) + QStringLiteral("：") + Sql::text(q.value(1));
    return out;
}

bool CUserModule::GroupExists(const QString& groupName) {
    return Sql::scalar(QStringLiteral("SELECT 1 FROM 部门表 WHERE GroupName = ?"), {groupName}).isValid();
}

bool CUserModule::GroupIdExists(const QString& groupId) {
    return Sql::scalar(QStringLiteral("SELECT 1 FROM 部门表 WHERE GroupID = ?"), {groupId}).isValid();
}

// An empty result means the delete may go ahead. The administrator is recognised by the stored
// name, not by a fixed number.
QString CUserModule::UserDeleteRefusal(const QString& personId) {
    if (isAdminName(storedNameOf(personId)))
        return QStringLiteral("该用户为超级用户，拥有完全权限，请不要删除，您可以重新设置密码以确保安全！");
    // Deleting oneself would leave a locked main window that nobody can unlock.
    if (personId == app().currentUser.personId) return QStringLiteral("当前用户不能删除自己！");
    return {};
}

// The user's own group is told both by his recorded group and by the first two digits of his
// number. The second test needs a signed-in user, as there is no number to take it from otherwise.
QString CUserModule::GroupDeleteRefusal(const QString& groupId) {
    const CurrentUserInfo& me = app().currentUser;
    if (groupId == me.groupId || (me.signedIn() && groupId == me.personId.left(2)))
        return QStringLiteral("当前用户不能删除自己所在组! ");
    if (groupId == QLatin1String("01")) return QStringLiteral("该组为超级用户所在组，不能删除！");
    return {};
}

QString CUserModule::UserSaveRefusal(const QString& personId, const QString& personName, int mode) {
    const bool iAmAdmin = app().isAdmin();
    // Two ways to touch the administrator: giving an account his name, or changing the account
    // that bears it now, even to rename it. The stored name is looked up for the second, since the
    // new name alone would not show it.
    const bool touchesAdmin =
        isAdminName(personName) || (mode == ModeModify && isAdminName(storedNameOf(personId)));
    if (touchesAdmin && !iAmAdmin) return QStringLiteral("该用户为超级用户，只有超级用户本人才能修改！");
    // A second account bearing the administrator's name would be an administrator too.
    if (isAdminName(personName) &&
        Sql::scalar(
            QStringLiteral("SELECT 1 FROM 用户表 WHERE PersonName = ? COLLATE BINARY AND PersonID <> ?"),
            {personName, personId})
            .isValid())
        return QStringLiteral("该名称已经存在！");
    return {};
}

// Adds, changes or deletes one user according to mode; a delete uses only personId. The cheap
// checks on form come before those that read the database, and each one returns before anything is
// written. On a change an empty password means keep the stored one.
StoreOutcome CUserModule::SaveUser(const QString& personId, const QString& personName,
                                   const QString& password, const QString& groupId, int mode) {
    if (mode != ModeAdd && mode != ModeModify && mode != ModeDelete)
        return StoreOutcome::fail(QStringLiteral("没有可执行的操作"));
    if (personId.isEmpty())
        return StoreOutcome::refuse(mode == ModeDelete ? QStringLiteral("用户编号为空,不能删除!")
                                                       : QStringLiteral("用户编号为空,不能保存!"));
    if (!isPersonId(personId)) return StoreOutcome::refuse(QStringLiteral("用户编号不正确,不能保存!"));

    // Deleting ends inside this block, so the checks on group, name and password below apply to
    // adding and changing only.
    if (mode == ModeDelete) {
        const QString refusal = UserDeleteRefusal(personId);
        if (!refusal.isEmpty()) return StoreOutcome::refuse(refusal);
        Transaction tx;
        QString err;
        if (!Sql::exec(QStringLiteral("DELETE FROM 用户表 WHERE PersonID = ?"), {personId}, &err))
            return StoreOutcome::fail(err);
        return commitIfChanged(tx, QStringLiteral("没有找到要删除的用户"));
    }

    // The number must start with the group's number, because CheckUser finds the rights by those
    // two digits. A user therefore cannot move to another group under the same number: "020007" is
    // accepted with group "02" only.
    if (groupId != personId.left(2)) return StoreOutcome::refuse(QStringLiteral("用户编号不正确,不能保存!"));
    if (mode == ModeAdd && !GroupIdExists(groupId))
        return StoreOutcome::refuse(QStringLiteral("请先选择所在组!"));
    if (mode == ModeAdd && password.isEmpty())
        return StoreOutcome::refuse(QStringLiteral("用户密码不能为空！"));
    const QString refusal = UserSaveRefusal(personId, personName, mode);
    if (!refusal.isEmpty()) return StoreOutcome::refuse(refusal);
    const QString tooLong = Schema::checkLengths(QStringLiteral("用户表"), {QStringLiteral("PersonName")},
                                                 {personName}, {QStringLiteral("用户姓名")});
    if (!tooLong.isEmpty()) return StoreOutcome::refuse(tooLong);

    // Stays empty when no password was given, which later selects the UPDATE that leaves
    // PersonPassword alone. A hash that comes back empty for a given password must stop the save
    // here, or it would be taken for that case.
    QString hash;
    if (!password.isEmpty()) {
        hash = HashPassword(password);
        if (hash.isEmpty()) return StoreOutcome::fail(QStringLiteral("密码加密失败"));
    }

    Transaction tx;
    // Inside the save's transaction: no other copy of the program adds the name in between.
    const QString other = OtherUserNamed(personName, personId);
    if (!other.isEmpty()) return StoreOutcome::refuse(SameNameRefusal(other));
    QString err;
    bool ran = false;
    if (mode == ModeAdd)
        ran = Sql::exec(
            QStringLiteral(
                "INSERT INTO 用户表 (PersonID, PersonName, PersonPassword, GroupID) VALUES (?, ?, ?, ?)"),
            {personId, personName, hash, groupId}, &err);
    else if (hash.isEmpty())
        ran = Sql::exec(QStringLiteral("UPDATE 用户表 SET PersonName = ?, GroupID = ? WHERE PersonID = ?"),
                        {personName, groupId, personId}, &err);
    else
        ran = Sql::exec(
            QStringLiteral(
                "UPDATE 用户表 SET PersonName = ?, GroupID = ?, PersonPassword = ? WHERE PersonID = ?"),
            {personName, groupId, hash, personId}, &err);
    if (!ran) return StoreOutcome::fail(err);
    StoreOutcome out = commitIfChanged(tx, kNoSuchRow);
    // Runs after a successful commit only: the settings file is not covered by the transaction, so
    // what is removed there would not come back if the save failed.
    if (out && !hash.isEmpty()) passwordChanged(personId);
    return out;
}

// Adds or changes a group; the number selects the row and is not itself changed. The rights go in
// as the string that RightsString builds, and its length is checked against the column along with
// the name's.
StoreOutcome CUserModule::SaveGroup(const QString& groupId, const QString& groupName, const QString& rights,
                                    int mode) {
    if (mode != ModeAdd && mode != ModeModify) return StoreOutcome::fail(QStringLiteral("没有可执行的操作"));
    if (groupId.isEmpty()) return StoreOutcome::refuse(QStringLiteral("组编号为空,不能保存!"));
    if (!isGroupId(groupId)) return StoreOutcome::refuse(QStringLiteral("组编号不正确,不能保存!"));
    const QString tooLong = Schema::checkLengths(
        QStringLiteral("部门表"), {QStringLiteral("GroupName"), QStringLiteral("FunctionList")},
        {groupName, rights}, {QStringLiteral("组名称"), QStringLiteral("权限列表")});
    if (!tooLong.isEmpty()) return StoreOutcome::refuse(tooLong);

    Transaction tx;
    QString err;
    const bool ran =
        mode == ModeAdd
            ? Sql::exec(
                  QStringLiteral("INSERT INTO 部门表 (GroupID, GroupName, FunctionList) VALUES (?, ?, ?)"),
                  {groupId, groupName, rights}, &err)
            : Sql::exec(QStringLiteral("UPDATE 部门表 SET GroupName = ?, FunctionList = ? WHERE GroupID = ?"),
                        {groupName, rights, groupId}, &err);
    if (!ran) return StoreOutcome::fail(err);
    return commitIfChanged(tx, kNoSuchRow);
}

// The refusal protects the current user's own group and group "01".
StoreOutcome CUserModule::DeleteGroup(const QString& groupId) {
    if (groupId.isEmpty()) return StoreOutcome::refuse(QStringLiteral("组编号为空,不能删除!"));
    const QString refusal = GroupDeleteRefusal(groupId);
    if (!refusal.isEmpty()) return StoreOutcome::refuse(refusal);
    Transaction tx;
    QString err;
    // The group's users stay in 用户表.
    if (!Sql::exec(QStringLiteral("DELETE FROM 部门表 WHERE GroupID = ?"), {groupId}, &err))
        return StoreOutcome::fail(err);
    return commitIfChanged(tx, QStringLiteral("没有找到要删除的用户组"));
}

// True says that the password fits. rights is set from the group row: "No" when its FunctionList
// is NULL, otherwise the string as stored. When no group row is read, rights keeps the value the
// caller gave it, so set it before the call.
bool CUserModule::CheckUser(const QString& personId, const QString& password, QString& rights) {
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT PersonPassword FROM 用户表 WHERE PersonID = ?"), {personId}, &ok);
    if (!ok || !q.next()) return false;
    const QString stored = Sql::text(q.value(Col::User::password));
    // Ends the SELECT before the statements below may update the same table.
    q.finish();
    const PasswordMatch m = VerifyPassword(password, stored);
    if (m == PasswordMatch::NoMatch) return false;
    // Signed in with a password other than the installation's: it has been changed.
    if (password != settings().adminPassword) passwordChanged(personId);
    // The password typed is known only at this moment, so the old form is replaced now. Sign-in
    // does not depend on it: if hashing or the update fails, the old value stays and the next
    // sign-in tries again.
    if (m == PasswordMatch::MatchUpgrade) {
        const QString hash = HashPassword(password);
        if (!hash.isEmpty())
            Sql::exec(QStringLiteral("UPDATE 用户表 SET PersonPassword = ? WHERE PersonID = ?"),
                      {hash, personId});
    }

    // The group is taken from the first two digits of the number, as SaveUser enforces them.
    QSqlQuery g = Sql::query(QStringLiteral("SELECT FunctionList FROM 部门表 WHERE GroupID = ?"),
                             {personId.left(2)}, &ok);
    if (ok && g.next())
        rights = g.value(Col::UserGroup::rights).isNull() ? QStringLiteral("No")
                                                          : g.value(Col::UserGroup::rights).toString();
    return true;
}

// Each entry is the number, two spaces and the name; with six-digit numbers the first six
// characters give the user back.
QStringList CUserModule::LoadUserCombo() {
    QStringList out;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT PersonID, PersonName FROM 用户表 ORDER BY PersonID"));
    while (q.next())
        out << Sql::text(q.value(Col::User::id)) + QStringLiteral("  ") + Sql::text(q.value(Col::User::name));
    return out;
}

// Gives nullopt when no row is found. The aliases give the joined columns the plain names by which
// the values are read below. The password field carries the stored value, not a readable password.
std::optional<UserRecord> CUserModule::GetUser(const QString& personId) {
    // An outer join: a user whose group row is missing is still a user.
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT u.PersonID AS PersonID, u.PersonName AS PersonName, "
                                  "u.PersonPassword AS PersonPassword, u.GroupID AS GroupID, "
                                  "g.GroupName AS GroupName, g.FunctionList AS FunctionList FROM 用户表 u "
                                  "LEFT JOIN 部门表 g ON g.GroupID = u.GroupID WHERE u.PersonID = ?"),
                   {personId});
    if (!q.next()) return std::nullopt;
    return UserRecord{Sql::text(q.value(Col::User::id)),        Sql::text(q.value(Col::User::name)),
                      Sql::text(q.value(Col::User::password)),  Sql::text(q.value(Col::User::groupId)),
                      Sql::text(q.value(Col::UserGroup::name)), Sql::text(q.value(Col::UserGroup::rights))};
}

// Proposes the number after the highest in use; gaps below it are not filled. Nothing is reserved,
// so the number is taken only once the row is saved. Empty means a failed query, a malformed
// group, an unknown kind or no numbers left.
QString CUserModule::GetNewId(const QString& group, int kind) {
    bool ok = false;
    if (kind == UserId) {
        if (!isGroupId(group)) return {};
        // The largest text is also the largest number because the ids have equal length and
        // leading zeros.
        const QVariant max =
            Sql::scalar(QStringLiteral("SELECT MAX(PersonID) FROM 用户表 WHERE PersonID LIKE ? "
                                       "ESCAPE '\\'"),
                        {Sql::likeStartsWith(group)}, &ok);
        if (!ok) return {};
        // With "020007" as the highest, the last four digits give 7, then 8, then "0008", and the
        // result is "020008". After serial 9999 the next has five digits, Format4 returns empty,
        // and so does this method.
        const QString serial = max.isNull() ? QStringLiteral("0001")
                                            : Format4(QString::number(max.toString().right(4).toInt() + 1));
        return serial.isEmpty() ? QString() : group + serial;
    }
    if (kind == GroupId) {
        // Compared as numbers through the CAST. An empty table gives NULL, which reads as 0 and
        // leads to "01"; after 99 Format2 returns empty.
        const QVariant max =
            Sql::scalar(QStringLiteral("SELECT MAX(CAST(GroupID AS INTEGER)) FROM 部门表"), {}, &ok);
        if (!ok) return {};
        return Format2(QString::number(max.toInt() + 1));
    }
    return {};
}

// Finds the accounts by name, not by number. Where several share the name, every one whose old
// password fits gets the new password, and the others stay as they are.
StoreOutcome CUserModule::ChangePassword(const QString& personName, const QString& oldPassword,
                                         const QString& newPassword) {
    if (newPassword.isEmpty()) return StoreOutcome::refuse(QStringLiteral("更改密码不能为空！"));
    bool ok = false;
    QString err;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT PersonID, PersonPassword FROM 用户表 WHERE PersonName = ?"),
                   {personName}, &ok, &err);
    if (!ok) return StoreOutcome::fail(err);
    QStringList matched;
    while (q.next())
        if (VerifyPassword(oldPassword, Sql::text(q.value(Col::User::password))) != PasswordMatch::NoMatch)
            matched << Sql::text(q.value(Col::User::id));
    q.finish();
    if (matched.isEmpty()) return StoreOutcome::refuse(QStringLiteral("此密码不存在，请重新输入！"));

    // One transaction for all matched accounts: an early return on a failed hash or update leaves
    // before the commit, so no account is changed alone.
    Transaction tx;
    for (const QString& id : matched) {
        const QString hash = HashPassword(newPassword);
        if (hash.isEmpty()) return StoreOutcome::fail(QStringLiteral("密码加密失败"));
        if (!Sql::exec(QStringLiteral("UPDATE 用户表 SET PersonPassword = ? WHERE PersonID = ?"), {hash, id},
                       &err))
            return StoreOutcome::fail(err);
    }
    if (!tx.commit(&err)) return StoreOutcome::fail(err);
    // After the commit, for the same reason as in SaveUser.
    for (const QString& id : matched)
        passwordChanged(id);
    return StoreOutcome::success();
}

QString CUserModule::HashPassword(const QString& password) {
    return PasswordHash::hash(password);
}

// A hashed value gives Match, or MatchUpgrade when the hash itself should be renewed. A value
// stored as typed gives MatchUpgrade at best, which is what makes CheckUser replace it; there
// "abc" also fits a stored "ABC".
PasswordMatch CUserModule::VerifyPassword(const QString& password, const QString& stored) {
    if (PasswordHash::isHash(stored)) {
        if (!PasswordHash::verify(stored, password)) return PasswordMatch::NoMatch;
        return PasswordHash::needsRehash(stored) ? PasswordMatch::MatchUpgrade : PasswordMatch::Match;
    }
    // A value stored as typed, before passwords were hashed: compared as the database
    // compares text, and replaced by its hash at the first success.
    return QString::compare(password, stored, Qt::CaseInsensitive) == 0 ? PasswordMatch::MatchUpgrade
                                                                        : PasswordMatch::NoMatch;
}
