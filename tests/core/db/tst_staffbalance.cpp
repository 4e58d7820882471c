/*
 * Checks the balance that GetQkJe computes for one person at one site from five tables: loans and
 * fines add, while repayments, wage deductions and settled debts subtract. Small helpers insert
 * the rows, and balance() turns the result into text, so a comparison covers sign and decimals
 * exactly. A test needs its CoreEnv before the first insert. The key counter g_no is shared by the
 * helpers and runs on from test to test.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/db/Sql.h"
#include "core/db/StaffBalance.h"

#include <QTest>

namespace {
const QString kBalanceSite = QStringLiteral("阳光花园");
const QString kName = QStringLiteral("李四");
// Raised before each use and never reset, so rows cannot collide on their key however often a
// helper is called. Starting from 0, a loan gets JK1 and a repayment after it HK2.
int g_no = 0;

// QFAIL returns from this function alone: the failure is recorded, but the calling test goes on
// with its next statement. It expands to a plain return, so the function has to be void.
void execSql(const QString& sql, const QVariantList& params) {
    QString err;
    if (!Sql::exec(sql, params, &err)) QFAIL(qPrintable(err));
}

// One row of each kind the balance reads, with its own key.
void loan(const QString& kind, double amount, const QString& site = kBalanceSite,
          const QString& name = kName) {
    execSql(QStringLiteral(
                "INSERT INTO 借款表 (编号, 借款类别, 借款人, 借款金额, 工地名称) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("JK%1").arg(++g_no), kind, name, amount, site});
}
void repayment(const QString& kind, double amount, const QString& site = kBalanceSite) {
    execSql(QStringLiteral(
                "INSERT INTO 还款表 (编号, 还款类别, 还款人, 还款金额, 工地名称) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("HK%1").arg(++g_no), kind, kName, amount, site});
}
// The value of how decides whether the fine counts: 工资或结算扣款 is added to the balance, 现金现付 is left
// out.
void fine(const QString& how, double amount, const QString& site = kBalanceSite) {
    execSql(
        QStringLiteral("INSERT INTO 罚款表 (编号, 付款方式, 姓名, 金额, 工地名称) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("FAK%1").arg(++g_no), how, kName, amount, site});
}
void wageDeduction(double amount, const QString& site = kBalanceSite) {
    execSql(QStringLiteral("INSERT INTO 工资表 (工资编号, 姓名, 借款归还, 工地名称) VALUES (?, ?, ?, ?)"),
            {++g_no, kName, amount, site});
}
void settledDebt(double amount, const QString& site = kBalanceSite) {
    execSql(QStringLiteral("INSERT INTO 员工工资结算表 (编号, 姓名, 欠款金额, 工地名称) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("GzJ%1").arg(++g_no), kName, amount, site});
}

// The balance as text, "failed" when it could not be read.
QString balance(const QString& site = kBalanceSite, const QString& name = kName) {
    // A person without rows gives "0" and a failed read gives "failed", so a comparison cannot
    // take one for the other.
    const auto b = GetQkJe(site, name);
    return b ? b->text() : QStringLiteral("failed");
}
} // namespace

class TstStaffBalance : public QObject {
    Q_OBJECT

private slots:
    void eachTerm_data() {
        QTest::addColumn<int>("term");
        QTest::addColumn<QString>("expected");
        QTest::newRow("loans lent out add") << 1 << QStringLiteral("1000");
        QTest::newRow("repayments received subtract") << 2 << QStringLiteral("-300");
        QTest::newRow("fines deducted from pay add") << 3 << QStringLiteral("50");
        QTest::newRow("loan repayments from wages subtract") << 4 << QStringLiteral("-200");
        QTest::newRow("settled debts subtract") << 5 << QStringLiteral("-100");
    }
    void eachTerm() {
        CoreEnv env;
        QFETCH(int, term);
        QFETCH(QString, expected);
        // Inserts one row of a single kind, so a wrong sign shows up on its own. A term without a
        // case would insert nothing and leave the balance at "0", which none of the data rows
        // expects.
        switch (term) {
        case 1:
            loan(QStringLiteral("借出"), 1000);
            break;
        case 2:
            repayment(QStringLiteral("收入"), 300);
            break;
        case 3:
            fine(QStringLiteral("工资或结算扣款"), 50);
            break;
        case 4:
            wageDeduction(200);
            break;
        case 5:
            settledDebt(100);
            break;
        }
        QCOMPARE(balance(), expected);
    }

    void allTermsTogether() {
        CoreEnv env;
        // With no rows at all the sums must come out as zero, not as a missing value.
        QCOMPARE(balance(), QStringLiteral("0"));
        loan(QStringLiteral("借出"), 1000);
        repayment(QStringLiteral("收入"), 300);
        fine(QStringLiteral("工资或结算扣款"), 50);
        wageDeduction(200);
        settledDebt(100);
        // Rows of other kinds, of another site and of another person do not count.
        loan(QStringLiteral("借入"), 5000);
        repayment(QStringLiteral("付款"), 70);
        fine(QStringLiteral("现金现付"), 40);
        loan(QStringLiteral("借出"), 800, QStringLiteral("滨江大厦"));
        wageDeduction(60, QStringLiteral("滨江大厦"));
        loan(QStringLiteral("借出"), 900, kBalanceSite, QStringLiteral("王五"));
        // 1000 - 300 + 50 - 200 - 100 = 450; the six rows added after these must not move it.
        QCOMPARE(balance(), QStringLiteral("450"));
        // Spaces around the name are ignored, but a site must match exactly: the leading space in
        // the next check finds no rows and gives "0".
        QCOMPARE(balance(kBalanceSite, QStringLiteral("  李四 ")), QStringLiteral("450"));
        QCOMPARE(balance(QStringLiteral(" 阳光花园"), kName), QStringLiteral("0"));
        // The other site has its own balance for the same person: 800 lent - 60 from wages = 740.
        QCOMPARE(balance(QStringLiteral("滨江大厦")), QStringLiteral("740"));
    }

    void moreRepaidThanLentIsNegative() {
        CoreEnv env;
        loan(QStringLiteral("借出"), 100);
        repayment(QStringLiteral("收入"), 120.5);
        settledDebt(30);
        // 100 - 120.5 - 30 = -50.5, so the result is not cut off at zero.
        QCOMPARE(balance(), QStringLiteral("-50.5"));
    }

    // Sums whose binary forms leave a residue (0.1 + 0.2 is 0.30000000000000004) still cancel
    // to exactly 0, and cents stay cents.
    void decimalSumsCancel_data() {
        QTest::addColumn<QList<double>>("lent");
        QTest::addColumn<QList<double>>("repaid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tenths") << QList<double>{0.1, 0.2} << QList<double>{0.3} << QStringLiteral("0");
        // The loans make 1234568.00, and taking off 1234567.9 leaves 0.1. The text has no trailing
        // zero, so "0.10" would fail.
        QTest::newRow("cents") << QList<double>{1234567.89, 0.07, 0.04} << QList<double>{1234567.9}
                               << QStringLiteral("0.1");
        // The ten-thousandths cancel (0.0003 - 0.0003) and leave -1.1, so rounding the single
        // amounts to cents is not what is tested here; four places have to be summed.
        QTest::newRow("four places") << QList<double>{0.0001, 0.0002} << QList<double>{0.0003, 1.1}
                                     << QStringLiteral("-1.1");
    }
    void decimalSumsCancel() {
        QFETCH(QList<double>, lent);
        QFETCH(QList<double>, repaid);
        QFETCH(QString, expected);
        CoreEnv env;
        for (const double a : lent)
            loan(QStringLiteral("借出"), a);
        for (const double a : repaid)
            repayment(QStringLiteral("收入"), a);
        QCOMPARE(balance(), expected);
    }

    void aFailedSumIsNoBalance() {
        CoreEnv env;
        loan(QStringLiteral("借出"), 100);
        // Removes one of the five tables the balance reads. The loan of 100 can still be read, but
        // a partial sum must not be returned as a balance: the result has to be empty, with a
        // reason in err.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 员工工资结算表")));
        QString err;
        QVERIFY(!GetQkJe(kBalanceSite, kName, &err));
        QVERIFY(!err.isEmpty());
    }
};

CORVANE_TEST(TstStaffBalance)
#include "tst_staffbalance.moc"
