#pragma once

#include "FormDriver.h"
#include "common/FlexGrid.h"
#include "core/auth/OperationPasswords.h"
#include "core/finance/BankStore.h"
#include "core/finance/CashStore.h"
#include "core/finance/MoneyRecordStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>

// The books of site 一号工地 and account 1001 (城东支行) over May and June 2014, written as the
// paying forms write them: money received and other expenses through their store, a withdrawal
// and a deposit through the bank register, a cheque expense through the bank account, and rows
// of another site and before the year that must stay out of the figures they do not belong to.
//
// Cash book of 一号工地 (opening 1000, +10 on 2013-12-31):
//   2014-05-03  +300 received, -120.5 paid      2014-05-10  +500 withdrawn
//   2014-06-02  -200 deposited, -50 paid
// Bank book of 1001 (opening 5000): 2014-05-10 -500, 2014-06-02 +200, 2014-06-15 -80 (cheque).
namespace CashBookFixture {

inline MoneyRecords::Record money(int no, const QString& date, const QString& amount, const QString& site,
                                  const QString& method = QStringLiteral("现金")) {
    MoneyRecords::Record r;
    r.no = no;
    r.date = date;
    r.amount = Num::Decimal::parse(amount);
    r.site = site;
    r.item = QStringLiteral("杂项");
    r.method = method;
    r.handler = QStringLiteral("李四");
    if (method != QStringLiteral("现金")) {
        r.bank = QStringLiteral("城东支行");
        r.account = QStringLiteral("1001");
    }
    return r;
}

inline BankStore::Movement movement(const QString& no, const QString& kind, double amount,
                                    const QString& date) {
    return {no,
            kind,
            Num::Decimal::of(amount),
            date,
            QStringLiteral("1001"),
            QStringLiteral("城东支行"),
            QStringLiteral("备用金"),
            QString(),
            QStringLiteral("一号工地")};
}

inline void seedBooks() {
    using MoneyRecords::Kind;
    const QString one = QStringLiteral("一号工地");
    FormSteps::addSite(1, one);
    FormSteps::addSite(2, QStringLiteral("二号工地"));
    QVERIFY(CashStore::add(one, Num::Decimal::of(1000.0)));
    QVERIFY(BankStore::addAccount({QStringLiteral("ZH001"), QStringLiteral("1001"),
                                   QStringLiteral("城东支行"), Num::Decimal::of(5000.0)}));
    QString err;
    QVERIFY2(MoneyRecords::save(
                 Kind::Income,
                 {money(1, QStringLiteral("2013-12-31"), QStringLiteral("10"), one),
                  money(2, QStringLiteral("2014-05-03"), QStringLiteral("300"), one),
                  money(3, QStringLiteral("2014-05-03"), QStringLiteral("999"), QStringLiteral("二号工地"))},
                 true, &err),
             qPrintable(err));
    QVERIFY2(MoneyRecords::save(Kind::Expense,
                                {money(1, QStringLiteral("2014-05-03"), QStringLiteral("120.5"), one)}, true,
                                &err),
             qPrintable(err));
    QVERIFY(BankStore::addMovement(
        movement(QStringLiteral("CK140510001"), BankStore::kWithdrawal, 500, QStringLiteral("2014-05-10"))));
    QVERIFY(BankStore::addMovement(
        movement(QStringLiteral("CK140602001"), BankStore::kDeposit, 200, QStringLiteral("2014-06-02"))));
    QVERIFY2(MoneyRecords::save(
                 Kind::Expense,
                 {money(2, QStringLiteral("2014-06-02"), QStringLiteral("50"), one),
                  money(3, QStringLiteral("2014-06-15"), QStringLiteral("80"), one, QStringLiteral("支票"))},
                 true, &err),
             qPrintable(err));
}

} // namespace CashBookFixture
