#pragma once

#include "../masterdata/MasterFixture.h"
#include "TestEnv.h"
#include "Workbooks.h"

#include "core/app/AppContext.h"

#include <QDialog>

// The staff, attendance and wage tests: a few people, sites and departments, and workbooks.
namespace StaffFixture {

using namespace MasterFixture;

// The form shown as the active window, as a user has it, so that editors take and leave the focus.
inline void showActive(QWidget* form) {
    form->show();
    QApplication::setActiveWindow(form);
    if (!QTest::qWaitForWindowActive(form)) qWarning("form not active");
}

// The file finder answered with the file.
inline void answerFinder(TestEnv& env, const QString& file) {
    env.dialogs.then([file](QDialog*) {
        app().pickedFile = file;
        return int(QDialog::Accepted);
    });
}

inline void addStaff(const QString& no, const QString& name, const QString& trade, const QString& wageType,
                     double base, double debt = 0) {
    QVERIFY(
        Sql::exec(QStringLiteral("INSERT INTO 员工表 (编号, 姓名, 工种, 电话, 工资类型, 基本工资, 欠款金额) "
                                 "VALUES (?, ?, ?, '', ?, ?, ?)"),
                  {no, name, trade, wageType, base, debt}));
}

inline void addSite(int no, const QString& name) {
    QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称) VALUES (?, ?)"), {no, name}));
}

inline void addDepartment(int no, const QString& name) {
    QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (?, ?)"), {no, name}));
}

inline double debtOf(const QString& name) {
    return Sql::scalar(QStringLiteral("SELECT 欠款金额 FROM 员工表 WHERE 姓名 = ?"), {name}).toDouble();
}

} // namespace StaffFixture
