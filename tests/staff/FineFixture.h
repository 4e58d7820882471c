#pragma once

#include "FormDriver.h"
#include "StaffFixture.h"

#include "core/db/StaffBalance.h"

// The fine and staff-report tests: two sites, two trades, and 张三 in both trades.
namespace FineFixture {

using namespace StaffFixture;

inline const QString kSite = QStringLiteral("一号楼");
inline const QString kSite2 = QStringLiteral("二号楼");
inline const QString kCarpenter = QStringLiteral("木工");
inline const QString kMason = QStringLiteral("瓦工");

inline void seed() {
    addSite(1, kSite);
    addSite(2, kSite2);
    addDepartment(101, kCarpenter);
    addDepartment(102, kMason);
    addStaff(QStringLiteral("YG001"), QStringLiteral("张三"), kCarpenter, QStringLiteral("日工资"), 100);
    addStaff(QStringLiteral("YG002"), QStringLiteral("李四"), kCarpenter, QStringLiteral("日工资"), 100);
    addStaff(QStringLiteral("YG003"), QStringLiteral("张三"), kMason, QStringLiteral("月工资"), 3000);
}

inline double debt(const QString& trade, const QString& name) {
    return Sql::scalar(QStringLiteral("SELECT 欠款金额 FROM 员工表 WHERE 工种 = ? AND 姓名 = ?"),
                       {trade, name})
        .toDouble();
}

// What the person owes at the site as text, "failed" when it could not be read.
inline QString owed(const QString& site, const QString& name) {
    const auto owes = GetQkJe(site, name);
    return owes ? owes->text() : QStringLiteral("failed");
}

inline void addFine(const QString& no, const QString& date, const QString& site, const QString& trade,
                    const QString& name, double amount, const QString& payWay) {
    FormSteps::exec(
        QStringLiteral("INSERT INTO 罚款表 (编号, 工地名称, 部门, 姓名, 备注, 金额, 大写, 付款方式, "
                       "日期, 经办人) VALUES (?, ?, ?, ?, '迟到', ?, '', ?, ?, 'vorel')"),
        {no, site, trade, name, amount, payWay, date});
}

} // namespace FineFixture
