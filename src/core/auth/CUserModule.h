#pragma once

#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Users (用户表) and user groups (部门表), and how every password of the system is
// stored and compared. No widgets: the forms turn these answers into trees, lists and
// messages.
//
//   QString rights;
//   if (CUserModule::CheckUser(id, password, rights)) { auto u = CUserModule::GetUser(id); ... }

struct UserTreeUser {
    QString personId;
    QString personName;
};

struct UserTreeGroup {
    QString groupId;
    QString groupName;
    QList<UserTreeUser> users;
};

// One function of the rights list, bound to its FunctionID (never to its place).
struct RightItem {
    int functionId = 0;
    QString name;
    bool checked = false;
};

// A user joined with the group named in its row (the group fields are empty when that
// group has no row).
struct UserRecord {
    QString personId;
    QString personName;
    QString personPassword; // the stored form
    QString groupId;
    QString groupName;
    QString functionList;
};

enum class PasswordMatch { NoMatch, Match, MatchUpgrade };

class CUserModule {
public:
    enum Mode { ModeNone = 0, ModeAdd = 1, ModeModify = 2, ModeDelete = 3 };
    enum IdKind { UserId = 1, GroupId = 2 };

    // Groups in GroupID order, each with its users in PersonID order; a user whose
    // group has no row belongs to no group. *ok false when reading failed part-way
    // (what was read so far is answered).
    static QList<UserTreeGroup> LoadUserTree(bool* ok = nullptr);

    // Every function of 系统功能表 in ascending FunctionID, unticked.
    static QList<RightItem> LoadFunctionList(bool* ok = nullptr);
    // The functions, ticked as the group grants them (nothing ticked for no such group).
    static QList<RightItem> LoadGroupRight(const QString& groupId);
    // Ticks the item of FunctionID i for every position i holding "1"; never clears.
    static void SetRightList(const QString& rights, QList<RightItem>& items);
    // One character per position 1 … the largest FunctionID listed: "1" ticked, else "0".
    static QString RightsString(const QList<RightItem>& items);

    static QString Format4(const QString& s);
    static QString Format2(const QString& s);

    static bool UserExists(const QString& groupSource, const QString& personName);
    // Another user (not `exceptPersonId`) who bears the name in any group, compared as the
    // column compares (without case), as "PersonID PersonName（GroupName组）"; empty when none.
    static QString OtherUserNamed(const QString& personName, const QString& exceptPersonId);
    // The refusal of a second user of that name: a maker is known by his name on every
    // document, so two of one name could change and delete each other's documents.
    static QString SameNameRefusal(const QString& otherUser);
    // Every name more than one user bears, each with those users ("张三：010002、020001").
    static QStringList DuplicateNames();
    static bool GroupExists(const QString& groupName);
    static bool GroupIdExists(const QString& groupId);

    static StoreOutcome SaveUser(const QString& personId, const QString& personName, const QString& password,
                                 const QString& groupId, int mode);
    static StoreOutcome SaveGroup(const QString& groupId, const QString& groupName, const QString& rights,
                                  int mode);
    static StoreOutcome DeleteGroup(const QString& groupId);

    // The refusal (in the system's words) of deleting that user or group, or of saving
    // that user under that name, by the signed-in user; empty when allowed.
    static QString UserDeleteRefusal(const QString& personId);
    static QString GroupDeleteRefusal(const QString& groupId);
    static QString UserSaveRefusal(const QString& personId, const QString& personName, int mode);

    // True when the password is the user's (a legacy plain value is then replaced by its
    // hash); `rights` then holds the FunctionList of the group given by the first two
    // characters of the PersonID ("No" when Null, unchanged when the group has no row).
    static bool CheckUser(const QString& personId, const QString& password, QString& rights);

    // "PersonID  PersonName", one per user.
    static QStringList LoadUserCombo();

    static std::optional<UserRecord> GetUser(const QString& personId);

    // Kind 1: the next PersonID of the group; kind 2: the next GroupID; empty when none
    // can be made (past 9999 users of a group or 99 groups) or for another kind.
    static QString GetNewId(const QString& group, int kind);

    // The password change: every user of that name whose password the old one verifies
    // gets the new one. `refused` with "此密码不存在，请重新输入！" when none matches.
    static StoreOutcome ChangePassword(const QString& personName, const QString& oldPassword,
                                       const QString& newPassword);

    // The stored form (Argon2id); empty when hashing failed.
    static QString HashPassword(const QString& password);
    static PasswordMatch VerifyPassword(const QString& password, const QString& stored);
};
