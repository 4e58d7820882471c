/*
 * Follows one person's debt through loans, repayments, wages and settlement. After the steps it
 * compares the debt kept with the staff record, the sum still owed and the rows of the money
 * ledger, which have to move together. prepare leaves 李四 with a debt of 10 that no loan record
 * accounts for, so debt() and owed() normally differ by 10. Saving takes a flag: true adds a new
 * record, false changes the stored one with the same number.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "LoanFixture.h"
#include "core/staff/WageStore.h"

#include <QTest>

using namespace TestRows;
using LoanKind = Loans::DocKind;

namespace {
using namespace LoanFixture;

Loans::Record loan(const QString& no, const QString& kind, const QString& amount) {
    return record(no, QStringLiteral("2026-03-05"), kind, amount);
}

// Gives one string per ledger row, its columns joined by a bar: summary, money in, money out,
// site. The list is empty when nothing is booked under the number.
QStringList loanLedger(const QString& no) {
    return queryRows(
        QStringLiteral("SELECT 摘要, 借方金额, 贷方金额, 工地名称 FROM 资金流水表 WHERE 单据编号 = ?"), {no});
}

// The month's wage of 李四 as the wage form hands it over: 13 days at 220, the debt taken back.
QVariantMap wageRow(const QString& repaid, const QString& paid) {
    // Both amounts come from the caller, and nothing here checks that they fit the 13 × 220 = 2860
    // earned. Payment number 1 is the one booked in the ledger as GZ1.
    return {{"工资编号", 1},      {"日期", "2026-03-31"},
            {"姓名", kName},      {"类别", "钢筋工"},
            {"付款方式", "现金"}, {"支取金额", paid},
            {"备注", "无"},       {"大写", ""},
            {"银行", "无"},       {"银行帐号", "无"},
            {"票据号码", "无"},   {"工地名称", kSite},
            {"应付年份", "2026"}, {"应付月份", "3"},
            {"借款归还", repaid}, {"基本工资", 220},
            {"奖金", 0},          {"扣款", 0},
            {"天数", 13}};
}
} // namespace

class TstLoans : public QObject {
    Q_OBJECT

private slots:
    // Lent out, repaid in part, the repayment changed and deleted: debt and GetQkJe follow.
    void lentAndRepaid() {
        CoreEnv env;
        prepare();
        QString err;
        // A failed call falls back to an empty text, which cannot match the prefix.
        QCOMPARE(Loans::newNo(LoanKind::Loan, &err).value_or(QString()).left(2), QStringLiteral("JK"));
        QVERIFY2(Loans::save(LoanKind::Loan,
                             loan(QStringLiteral("JK1"), QStringLiteral("借出"), QStringLiteral("100.1")),
                             true, &err),
                 qPrintable(err));
        // The 10 from before plus the loan of 100.1; owed() counts the loan alone.
        QCOMPARE(debt(), QStringLiteral("110.1"));
        QCOMPARE(owed(), QStringLiteral("100.1"));
        QCOMPARE(loanLedger(QStringLiteral("JK1")),
                 QStringList{QStringLiteral("李四借款(现金)|0|100.1|一号工地")});

        Loans::Record back = loan(QStringLiteral("HK1"), QStringLiteral("收入"), QStringLiteral("30.2"));
        QVERIFY2(Loans::save(LoanKind::Repayment, back, true, &err), qPrintable(err));
        // Both figures drop by 30.2: 110.1 to 79.9 and 100.1 to 69.9.
        QCOMPARE(debt(), QStringLiteral("79.9"));
        QCOMPARE(owed(), QStringLiteral("69.9"));
        QCOMPARE(loanLedger(QStringLiteral("HK1")),
                 QStringList{QStringLiteral("李四还款(现金)|30.2|0|一号工地")});

        back.amount = Num::Decimal::parse("50");
        QVERIFY2(Loans::save(LoanKind::Repayment, back, false, &err), qPrintable(err));
        // The stored 30.2 is given back before the 50 is taken: 79.9 + 30.2 - 50 = 60.1. Taking 50
        // on top of the first repayment would leave 29.9.
        QCOMPARE(debt(), QStringLiteral("60.1"));
        QCOMPARE(owed(), QStringLiteral("50.1"));
        // Still a single row under HK1, so the change replaced the booking instead of adding
        // another.
        QCOMPARE(loanLedger(QStringLiteral("HK1")),
                 QStringList{QStringLiteral("李四还款(现金)|50|0|一号工地")});

        QVERIFY2(Loans::remove(LoanKind::Repayment, QStringLiteral("HK1"), &err), qPrintable(err));
        // Deleting the repayment puts its latest amount back, 60.1 + 50, and not the 30.2 first
        // entered.
        QCOMPARE(debt(), QStringLiteral("110.1"));
        QVERIFY(loanLedger(QStringLiteral("HK1")).isEmpty());
        QVERIFY2(Loans::remove(LoanKind::Loan, QStringLiteral("JK1"), &err), qPrintable(err));
        // Only the debt from before the loan is left, which owed() does not count.
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(owed(), QStringLiteral("0"));
        QVERIFY(loanLedger(QStringLiteral("JK1")).isEmpty());
    }

    // An amount typed past the cent is booked as it prints: the ledger row holds the cent, so the
    // cash and bank books add up to the figures they show.
    void ledgerBooksToTheCent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("booked");
        QTest::newRow("down") << QStringLiteral("48800.004") << QStringLiteral("48800");
        // A tie goes up. 2033.335 has no exact binary form, so a floating-point amount could land
        // on either side of the half.
        QTest::newRow("half up") << QStringLiteral("2033.335") << QStringLiteral("2033.34");
        QTest::newRow("at the cent") << QStringLiteral("0.45") << QStringLiteral("0.45");
    }
    void ledgerBooksToTheCent() {
        QFETCH(QString, typed);
        QFETCH(QString, booked);
        CoreEnv env;
        prepare();
        QString err;
        QVERIFY2(Loans::save(LoanKind::Loan, loan(QStringLiteral("JK1"), QStringLiteral("借出"), typed), true,
                             &err),
                 qPrintable(err));
        QCOMPARE(loanLedger(QStringLiteral("JK1")),
                 QStringList{QStringLiteral("李四借款(现金)|0|%1|一号工地").arg(booked)});
    }

    // A loan of 2000, a repayment typed past the cent, then the month's wage that takes the rest of
    // the debt: the repayment is stored and booked to the cent once, the debt is what is left of
    // the figures shown, the wage pays 220 × 13 less that debt, and the settlement finds nothing owed.
    void repaidThenPaidOffToTheCent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("repaid");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("wage");
        // 800.345 rounds to 800.35, so 2000 - 800.35 = 1199.65 is left, and the wage pays 2860 -
        // 1199.65 = 1660.35.
        QTest::newRow("half a cent up") << "800.345"
                                        << "800.35"
                                        << "1199.65"
                                        << "1660.35";
        // Shows that rounding happens once: 800.3449 goes straight to 800.34, whereas rounding to
        // 800.345 first would end at 800.35.
        QTest::newRow("below half a cent") << "800.3449"
                                           << "800.34"
                                           << "1199.66"
                                           << "1660.34";
        QTest::newRow("at the cent") << "800.3"
                                     << "800.3"
                                     << "1199.7"
                                     << "1660.3";
    }
    void repaidThenPaidOffToTheCent() {
        QFETCH(QString, typed);
        QFETCH(QString, repaid);
        QFETCH(QString, left);
        QFETCH(QString, wage);
        CoreEnv env;
        prepare();
        // Clears the 10 that prepare left, so that debt() and owed() can be held against the same
        // figure below.
        exec(QStringLiteral("UPDATE 员工表 SET 欠款金额 = 0 WHERE 姓名 = ?"), {kName});
        QString err;
        QVERIFY2(Loans::save(LoanKind::Loan,
                             loan(QStringLiteral("JK1"), QStringLiteral("借出"), QStringLiteral("2000")),
                             true, &err),
                 qPrintable(err));
        QVERIFY2(Loans::save(LoanKind::Repayment, loan(QStringLiteral("HK1"), QStringLiteral("收入"), typed),
                             true, &err),
                 qPrintable(err));
        // Read from the repayment table itself, so the record is held to the cent as well as its
        // ledger row.
        QCOMPARE(Num::Decimal::of(Sql::scalar(QStringLiteral("SELECT 还款金额 FROM 还款表"))).text(), repaid);
        QCOMPARE(loanLedger(QStringLiteral("HK1")),
                 QStringList{QStringLiteral("李四还款(现金)|%1|0|一号工地").arg(repaid)});
        QCOMPARE(debt(), left);
        QCOMPARE(owed(), left);

        // The sum owed is taken off the month's earnings; the two zeros change nothing.
        const QString pay = WageStore::paymentAmount(QStringLiteral("220"), QStringLiteral("13"),
                                                     QStringLiteral("0"), owed(), QStringLiteral("0"))
                                .text();
        QCOMPARE(pay, wage);
        // The same owed() figure goes into the row as the repayment and into pay as the deduction.
        // They have to agree, or the wage would clear a different debt from the one it withheld.
        const DocOutcome saved = WageStore::savePayments(true, {wageRow(owed(), pay)});
        QVERIFY2(saved.ok, qPrintable(saved.message));
        QCOMPARE(queryRows(QStringLiteral("SELECT 支取金额, 借款归还 FROM 工资表")),
                 QStringList{wage + QLatin1Char('|') + left});
        // What was paid out is booked, not the 2860 earned; the part withheld for the debt never
        // leaves the cash box.
        QCOMPARE(queryRows(QStringLiteral("SELECT 贷方金额 FROM 资金流水表 WHERE 单据编号 = 'GZ1'")),
                 QStringList{wage});
        // The wage has cleared the loan as a repayment would, although 还款表 got no second record.
        QCOMPARE(debt(), QStringLiteral("0"));
        QCOMPARE(owed(), QStringLiteral("0"));

        const auto settled = WageStore::settlementFigures(
            {}, kSite, QStringLiteral("钢筋工"), kName, QStringLiteral("2026-04-30"),
            QStringLiteral("日工资"), Num::Decimal::parse("220"), Num::Decimal::parse("13"), &err);
        QVERIFY2(settled, qPrintable(err));
        QCOMPARE(settled->debt.text(), QStringLiteral("0"));
        // Nothing is owed, so 13 days at 220 come out whole. A missing figure falls back to the
        // overflow value, whose text is not 2860, so the test fails instead of reading an empty
        // optional.
        QCOMPARE(settled->due.value_or(Num::Decimal::overflow()).text(), QStringLiteral("2860"));
    }

    // 借出 changed to 借入: the debt loses the loan, the ledger row turns from paid out to received.
    void lentChangedToBorrowed() {
        CoreEnv env;
        prepare();
        QString err;
        Loans::Record r = loan(QStringLiteral("JK2"), QStringLiteral("借出"), QStringLiteral("200"));
        QVERIFY(Loans::save(LoanKind::Loan, r, true, &err));
        // The number stays JK2, so the save below changes the stored record instead of adding one.
        r.kind = QStringLiteral("借入");
        QVERIFY2(Loans::save(LoanKind::Loan, r, false, &err), qPrintable(err));
        // The change takes the whole 200 off again, 210 back to 10, because borrowed money is no
        // debt of the person.
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(owed(), QStringLiteral("0"));
        QCOMPARE(loanLedger(QStringLiteral("JK2")),
                 QStringList{QStringLiteral("李四借款(现金)|200|0|一号工地")});
        // and back again, to another person: the first keeps nothing of it
        addStaff(2, QStringLiteral("张三"));
        r.kind = QStringLiteral("借出");
        r.person = QStringLiteral("张三");
        QVERIFY(Loans::save(LoanKind::Loan, r, false, &err));
        // 李四 had already lost the 200 with the change to 借入, so this change must not take it off a
        // second time.
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(
            Num::Decimal::of(Sql::scalar(QStringLiteral("SELECT 欠款金额 FROM 员工表 WHERE 姓名 = '张三'")))
                .text(),
            QStringLiteral("200"));
    }

    // The change undoes the stored row, not a figure read earlier: the debt moved meanwhile
    // by another record is kept.
    void changeAddsToCurrentDebt() {
        CoreEnv env;
        prepare();
        QString err;
        Loans::Record r = loan(QStringLiteral("JK3"), QStringLiteral("借出"), QStringLiteral("100"));
        QVERIFY(Loans::save(LoanKind::Loan, r, true, &err));
        QVERIFY(Loans::save(LoanKind::Loan,
                            loan(QStringLiteral("JK4"), QStringLiteral("借出"), QStringLiteral("5")), true,
                            &err));
        // r still dates from before JK4 was saved. The debt stands at 10 + 100 + 5 = 115, and 115
        // - 100 + 60 gives 75; working from the debt as JK3 left it would give 70 and lose the 5.
        r.amount = Num::Decimal::parse("60");
        QVERIFY(Loans::save(LoanKind::Loan, r, false, &err));
        QCOMPARE(debt(), QStringLiteral("75"));
    }

    void refused_data() {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << ""
                                   << "借出"
                                   << "5" << true << "编号不能为空！";
        QTest::newRow("no category") << "JK9"
                                     << ""
                                     << "5" << true << "请选择借款类别";
        // An amount of 0 counts as not filled in.
        QTest::newRow("no amount") << "JK9"
                                   << "借出"
                                   << "0" << true << "填写项目不能为空！";
        // JK1 is the loan that the test body saves first.
        QTest::newRow("number taken") << "JK1"
                                      << "借出"
                                      << "5" << true << "编号JK1已经存在！";
        QTest::newRow("changed but gone") << "JK8"
                                          << "借出"
                                          << "5" << false << "编号JK8的记录已不存在！";
    }
    // A refused save changes nothing and says why.
    void refused() {
        QFETCH(QString, no);
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(bool, isNew);
        QFETCH(QString, message);
        CoreEnv env;
        prepare();
        QString err;
        // Gives the taken number something to collide with and sets the figures that must still
        // hold afterwards: a debt of 11, one ledger row, one loan.
        QVERIFY(Loans::save(LoanKind::Loan,
                            loan(QStringLiteral("JK1"), QStringLiteral("借出"), QStringLiteral("1")), true,
                            &err));
        // Empties the text, so that the message compared below can only come from the refused
        // save.
        err.clear();
        QVERIFY(!Loans::save(LoanKind::Loan, loan(no, kind, amount), isNew, &err));
        QCOMPARE(err, message);
        QCOMPARE(debt(), QStringLiteral("11"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 借款表")), 1);
    }

    // A ledger failure rolls the debt back with the record.
    void ledgerFailureRollsBack() {
        CoreEnv env;
        prepare();
        Loans::Record r = loan(QStringLiteral("JK5"), QStringLiteral("借出"), QStringLiteral("7"));
        // Forty digits are too long to be stored, which makes the save fail although every other
        // field is good.
        r.account = QString(40, QLatin1Char('1'));
        QString err;
        QVERIFY(!Loans::save(LoanKind::Loan, r, true, &err));
        QVERIFY(!err.isEmpty());
        // Neither the 7 nor the loan record may stay behind when the save fails.
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 借款表")), 0);
    }
};

CORVANE_TEST(TstLoans)
#include "tst_loans.moc"
