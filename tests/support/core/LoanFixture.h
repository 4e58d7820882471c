#pragma once

#include "TestRows.h"
#include "core/db/StaffBalance.h"
#include "core/finance/LoanStore.h"

// The staff member 李四 at 一号工地 who owes 10 before any loan, and what he owes after.
namespace LoanFixture {

inline const QString kName = QStringLiteral("李四");
inline const QString kSite = QStringLiteral("一号工地");

inline void prepare() {
    TestRows::addSite(1, kSite);
    TestRows::addStaff(1, kName);
    TestRows::exec(QStringLiteral("UPDATE 员工表 SET 欠款金额 = 10 WHERE 姓名 = ?"), {kName});
}

// The running debt 员工表.欠款金额 and GetQkJe at the site.
inline QString debt() {
    return Num::Decimal::of(
               Sql::scalar(QStringLiteral("SELECT 欠款金额 FROM 员工表 WHERE 姓名 = ?"), {kName}))
        .text();
}
inline QString owed() {
    const auto owes = GetQkJe(kSite, kName);
    return owes ? owes->text() : QStringLiteral("failed");
}

// A cash record of 李四 at the site.
inline Loans::Record record(const QString& no, const QString& date, const QString& kind,
                            const QString& amount) {
    Loans::Record r;
    r.no = no;
    r.date = date;
    r.kind = kind;
    r.person = kName;
    r.amount = Num::Decimal::parse(amount);
    r.method = QStringLiteral("现金");
    r.handler = QStringLiteral("王五");
    r.site = kSite;
    return r;
}

} // namespace LoanFixture
