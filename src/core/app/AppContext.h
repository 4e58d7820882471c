#pragma once

#include <QString>
#include <array>

// The signed-in user, filled at sign-in.
struct CurrentUserInfo {
    QString personId;   // "010001": group "01" + four digits
    QString personName; // written as 制单人 / 经办人 on documents
    QString groupId;
    QString groupName;
    QString functionList; // one "1"/"0" per FunctionID, position i = FunctionID i

    bool signedIn() const { return !personId.isEmpty(); }
    // Only "1" grants; a position past the end grants nothing.
    bool hasRight(int functionId) const {
        return functionId >= 1 && functionId <= functionList.size() &&
               functionList.at(functionId - 1) == QLatin1Char('1');
    }
};

// The project-wide values of the program, in one place instead of scattered globals.
// Forms read and set them exactly where the original read and set its variables.
struct AppContext {
    static inline const QString kVersion = QStringLiteral("V2014.07.01");

    CurrentUserInfo currentUser;
    QString findTable;              // "find" + PersonID, the user's scratch table
    std::array<int, 32> tabRight{}; // indices 1..31: k when granted, else 0
    int lastAllowedTab = 0;

    int forcePlanFlag = 0;         // 1: receipts must follow a purchase plan
    int paperType = 0;             // 0 A4, 1 continuous 241 mm paper ("(zs)" layout)
    bool allowNewMaterial = false; // UpdateKc may create a missing material
    int exitCancelled = 0;         // the exit-mode backup dialog was cancelled
    bool czmmOk = false;           // the operation password was accepted
    QString pickedFile;            // the file finder's answer

    // The idle state start-up puts the values in.
    void reset() { *this = AppContext(); }
    bool isAdmin() const; // PersonName is the AdminUserName setting
};

AppContext& app();
