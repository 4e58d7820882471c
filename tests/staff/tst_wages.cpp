/*
 * Tests the wage arithmetic and the bookkeeping behind it directly, without any form. Payments and
 * settlements are handed to WageStore as maps keyed by column name, and the results are read back
 * from the wage tables, the ledger and the debts. A debt is seen in two ways, as the person's
 * total through debtOf and as the part owed at the site through wageSiteOwed, and the tests check
 * that saving, saving again and deleting keep both and the ledger in step. Tests that touch the
 * database need a TestEnv first, then the seeded month, then loans and payments in the order of
 * their dates.
 */
#include "StaffFixture.h"
#include "TestRegistry.h"

#include "core/common/ChineseAmount.h"
#include "core/db/StaffBalance.h"
#include "core/finance/LoanStore.h"
#include "core/staff/WageStore.h"

using namespace StaffFixture;

namespace {

// Shared by the seed, the records and the queries, since attendance counts for a settlement only
// where site and department match.
const QString kWageSite = QStringLiteral("一号楼");
const QString kTrade = QStringLiteral("木工");

// 甲 (100 a day), 乙 (120 a day) and 丙 (3000 a month), each at work every day of June 2014.
void seedMonth() {
    addSite(1, kWageSite);
    addStaff(QStringLiteral("YG001"), QStringLiteral("甲"), kTrade, QStringLiteral("日工资"), 100);
    addStaff(QStringLiteral("YG002"), QStringLiteral("乙"), kTrade, QStringLiteral("日工资"), 120);
    addStaff(QStringLiteral("YG003"), QStringLiteral("丙"), kTrade, QStringLiteral("月工资"), 3000);
    // Thirty full days without overtime keep the sums round: a whole month is 3000 for 甲, 3600 for
    // 乙 and 3000 for 丙. The date and the separate year, month and day columns come from the same
    // d, so they agree whichever of them a query uses.
    for (int d = 1; d <= 30; ++d)
        for (const char* name : {"甲", "乙", "丙"})
            QVERIFY(Sql::exec(
                QStringLiteral(
                    "INSERT INTO 员工考勤表 (日期, 工地名称, 部门, 姓名, 出勤, 事假, 病假, 加班, 年, 月, 日) "
                    "VALUES (?, ?, ?, ?, 1, 0, 0, 0, 2014, 6, ?)"),
                {QDate(2014, 6, d).toString(QStringLiteral("yyyy-MM-dd")), kWageSite, kTrade,
                 QString::fromUtf8(name), d}));
}

// What the person owes at the site as text, "failed" when it could not be read.
QString wageSiteOwed(const QString& name) {
    const auto owes = GetQkJe(kWageSite, name);
    return owes ? owes->text() : QStringLiteral("failed");
}

// Goes through Loans::save instead of a bare insert, so that the loan, the ledger row and the
// person's debt are all written together. The tests count on all three.
void lend(const QString& no, const QString& name, double amount) {
    Loans::Record r;
    r.no = no;
    r.date = QStringLiteral("2014-06-01");
    r.kind = QStringLiteral("借出");
    r.person = name;
    r.amount = Num::Decimal::of(amount);
    // The words are made from the same amount, so they cannot disagree with the figure.
    r.words = AmountInWords(Num::Decimal::of(amount));
    r.method = QStringLiteral("现金");
    r.handler = QStringLiteral("vorel");
    r.site = kWageSite;
    QString err;
    QVERIFY2(Loans::save(Loans::DocKind::Loan, r, true, &err), qPrintable(err));
}

// The amount is taken as given, so callers pass one that fits the base of 100: 15 days less 500
// repaid is 1000. 大写 is left empty because the store fills it in. 无 stands for no bank, account or
// cheque number, which cash allows.
QVariantMap payment(int no, const QString& date, const QString& name, double amount, double repaid,
                    double days) {
    return {{"工资编号", no},     {"日期", date},       {"姓名", name},       {"类别", kTrade},
            {"付款方式", "现金"}, {"支取金额", amount}, {"备注", "无"},       {"大写", ""},
            {"银行", "无"},       {"银行帐号", "无"},   {"票据号码", "无"},   {"工地名称", kWageSite},
            {"应付年份", "2014"}, {"应付月份", "6"},    {"借款归还", repaid}, {"基本工资", 100},
            {"奖金", 0},          {"扣款", 0},          {"天数", days}};
}

// The days, debt, due, paid and settled amounts are passed as 0 and the words as empty. What the
// tests read back is therefore worked out by the store on saving, not copied from here.
QVariantMap settlement(const QString& no, const QString& date, const QString& name, double base) {
    return {{"编号", no},       {"工地名称", kWageSite}, {"部门", kTrade},   {"姓名", name},
            {"基本工资", base}, {"欠款金额", 0},         {"出勤天数", 0},    {"应付金额", 0},
            {"已付金额", 0},    {"结算扣款", 0},         {"结算奖励", 0},    {"结算金额", 0},
            {"大写", ""},       {"付款方式", "现金"},    {"银行", "无"},     {"银行帐号", "无"},
            {"票据号码", "无"}, {"备注", "无"},          {"结算日期", date}, {"经办人", "vorel"}};
}

// SQLite's total() gives 0.0 where no row matches, while sum() would give NULL. A result of 0 thus
// does not tell a missing ledger row from one of nothing, so tests that care count the rows as
// well.
double ledgerCredit(const QString& no) {
    return Sql::scalar(QStringLiteral("SELECT total(贷方金额) FROM 资金流水表 WHERE 单据编号 = ?"), {no})
        .toDouble();
}

// Gives days, debt, due, paid, settled amount and words joined by a bar. An unknown number gives
// an empty string through value(0), so the comparison fails instead of reading past the list.
QString settled(const QString& no) {
    return rows(QStringLiteral("SELECT 出勤天数, 欠款金额, 应付金额, 已付金额, 结算金额, 大写 FROM "
                               "员工工资结算表 WHERE 编号 = ?"),
                {no})
        .value(0);
}

} // namespace

// The first two tests check pure arithmetic from data rows; the others need the database and build
// their own month.
class TstWages : public QObject {
    Q_OBJECT

private slots:
    // The amount is base × days + bonus - repaid - deduction, where empty days leave the base as
    // it is and other empty fields count as nothing.
    void paymentAmounts_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("repaid");
        QTest::addColumn<QString>("deduction");
        QTest::addColumn<QString>("amount");
        // 150 × 22 = 3300, plus 100, less 500, gives 2900.
        QTest::newRow("daily") << "150"
                               << "22"
                               << "100"
                               << "500"
                               << "0"
                               << "2900";
        // Empty days mean one whole base wage, not zero days: 3000 - 200 = 2800.
        QTest::newRow("monthly, no days") << "3000"
                                          << ""
                                          << "0"
                                          << "0"
                                          << "200"
                                          << "2800";
        // 150 × 21.5 = 3225, with bonus, repayment and deduction left empty as a user may leave
        // them.
        QTest::newRow("half days") << "150"
                                   << "21.5"
                                   << ""
                                   << ""
                                   << ""
                                   << "3225";
        // 100 × 2 - 500 = -300: the result may go below zero and is not cut off there.
        QTest::newRow("repaid past the wage") << "100"
                                              << "2"
                                              << "0"
                                              << "500"
                                              << "0"
                                              << "-300";
    }
    void paymentAmounts() {
        QFETCH(QString, base);
        QFETCH(QString, days);
        QFETCH(QString, bonus);
        QFETCH(QString, repaid);
        QFETCH(QString, deduction);
        QFETCH(QString, amount);
        // Comparing text also fixes the form of the result: 2900, without trailing zeros.
        QCOMPARE(WageStore::paymentAmount(base, days, bonus, repaid, deduction).text(), amount);
    }

    // A daily wage is base × days less the debt, kept to the cent. A monthly wage is base × days /
    // 30, rounded to a whole number, with a half going to the even neighbour.
    void amountsDue_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("debt");
        QTest::addColumn<QString>("due");
        QTest::newRow("daily") << "日工资"
                               << "150"
                               << "22"
                               << "500"
                               << "2800";
        // 150.5 × 21.5 = 3235.75, less 0.1 gives 3235.65; a daily wage is not rounded to a whole
        // number.
        QTest::newRow("daily, half days") << "日工资"
                                          << "150.5"
                                          << "21.5"
                                          << "0.1"
                                          << "3235.65";
        // 3000 × 25 / 30 = 2500, exact before rounding.
        QTest::newRow("monthly 25 days") << "月工资"
                                         << "3000"
                                         << "25"
                                         << "0"
                                         << "2500";
        // 3100 / 30 = 103.33, which rounds to 103.
        QTest::newRow("monthly 3100, 1 day") << "月工资"
                                             << "3100"
                                             << "1"
                                             << "0"
                                             << "103";
        // 2955 / 30 = 98.5 lies halfway and goes down to the even 98, where rounding halves up
        // would give 99.
        QTest::newRow("monthly 98.5 to even") << "月工资"
                                              << "2955"
                                              << "1"
                                              << "0"
                                              << "98";
        // 2955 × 3 / 30 = 295.5 goes up to the even 296. It also shows that rounding comes last: a
        // day rate rounded to 98 first would give 294.
        QTest::newRow("monthly 295.5 to even") << "月工资"
                                               << "2955"
                                               << "3"
                                               << "0"
                                               << "296";
        // 9000 × 120 / 30 = 36000: the days are not capped at one month, so a settlement can span
        // several.
        QTest::newRow("monthly 120 days") << "月工资"
                                          << "9000"
                                          << "120"
                                          << "0"
                                          << "36000";
    }
    void amountsDue() {
        QFETCH(QString, type);
        QFETCH(QString, base);
        QFETCH(QString, days);
        QFETCH(QString, debt);
        QFETCH(QString, due);
        using Num::Decimal;
        // The figures are parsed from text as decimals, so 150.5 and 0.1 stay exact where a double
        // would not.
        const auto got =
            WageStore::amountDue(type, Decimal::parse(base), Decimal::parse(days), Decimal::parse(debt));
        QVERIFY(got);
        QCOMPARE(got->text(), due);
        // The same valid figures with an unknown wage type must give no amount, so the type alone
        // is the reason.
        QVERIFY(!WageStore::amountDue(QStringLiteral("年工资"), Decimal::parse(base), Decimal::parse(days),
                                      Decimal::parse(debt)));
    }

    // 甲 is lent 500, paid 1,000 for half the month with the 500 taken back, and settled at the
    // month's end: 3,000 earned, 1,500 paid already (1,000 cash and the 500 repaid), 1,500 due.
    void aMonthPaidAndSettled() {
        TestEnv env;
        seedMonth();
        const QString jia = QStringLiteral("甲");
        lend(QStringLiteral("JK140601001"), jia, 500);
        QCOMPARE(debtOf(jia), 500.0);
        QCOMPARE(wageSiteOwed(jia), QStringLiteral("500"));

        // 100 × 15 - 500 = 1000, with bonus and deduction left empty; this is the amount handed to
        // the payment below.
        const Num::Decimal amount = WageStore::paymentAmount(QStringLiteral("100"), QStringLiteral("15"), {},
                                                             QStringLiteral("500"), {});
        QCOMPARE(amount.text(), QStringLiteral("1000"));
        QVERIFY(
            WageStore::savePayments(true, {payment(1, QStringLiteral("2014-06-15"), jia, 1000, 500, 15)}));
        // The ledger shows the 1000 paid in cash; the 500 withheld appears only as a lower debt.
        QCOMPARE(ledgerCredit(QStringLiteral("GZ1")), 1000.0);
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 摘要, 交易方式, 工地名称, 日期 FROM 资金流水表 WHERE 单据编号 = 'GZ1'")),
                 QStringList{QStringLiteral("员工甲付工资(现金)|现金|一号楼|2014-06-15")});
        // The record came with empty words, so these were written by the store from the amount.
        QCOMPARE(rows(QStringLiteral("SELECT 大写 FROM 工资表")), QStringList{QStringLiteral("壹仟元整")});
        // The repayment of 500 must lower both the person's total and the debt at the site.
        QCOMPARE(debtOf(jia), 0.0);
        QCOMPARE(wageSiteOwed(jia), QStringLiteral("0"));

        const auto f = WageStore::settlementFigures({}, kWageSite, kTrade, jia, QStringLiteral("2014-06-30"),
                                                    QStringLiteral("日工资"), Num::Decimal::of(100));
        QVERIFY(f);
        // With no settlement before it, the period starts at a fixed early date, so all earlier
        // work is counted.
        QCOMPARE(f->since, QStringLiteral("2000-01-01"));
        QCOMPARE(f->days.text(), QStringLiteral("30"));
        QCOMPARE(f->debt.text(), QStringLiteral("0"));
        // The 500 withheld counts as paid along with the 1000 in cash. If it did not, 甲 would be
        // paid that 500 a second time, as his debt for it is already cleared.
        QCOMPARE(f->paid.text(), QStringLiteral("1500"));
        // The amount due is a value of its own that may be missing even when the other figures
        // were read, so it is checked before use.
        QVERIFY(f->due);
        QCOMPARE(f->due->text(), QStringLiteral("3000"));

        const QString no = QStringLiteral("GzJ140630001");
        // Three people are settled in one save, each from his own attendance, payments and wage
        // type.
        QVERIFY(WageStore::saveSettlements(
            true, {settlement(no, QStringLiteral("2014-06-30"), jia, 100),
                   settlement(QStringLiteral("GzJ140630002"), QStringLiteral("2014-06-30"),
                              QStringLiteral("乙"), 120),
                   settlement(QStringLiteral("GzJ140630003"), QStringLiteral("2014-06-30"),
                              QStringLiteral("丙"), 3000)}));
        // 3000 earned less 1500 already paid leaves 1500, in agreement with the figures read
        // before saving.
        QCOMPARE(settled(no), QStringLiteral("30|0|3000|1500|1500|壹仟伍佰元整"));
        // 30 × 120 = 3600 for 乙, with nothing paid before; 丙 gets 3000 × 30 / 30 = 3000 by the
        // monthly rule.
        QCOMPARE(settled(QStringLiteral("GzJ140630002")), QStringLiteral("30|0|3600|0|3600|叁仟陆佰元整"));
        QCOMPARE(settled(QStringLiteral("GzJ140630003")), QStringLiteral("30|0|3000|0|3000|叁仟元整"));
        // All that went out to 甲: 1,000 + 1,500 in wages and the 500 lent before, 3,000 in all.
        QCOMPARE(ledgerCredit(no), 1500.0);
        // The loan counts as money out as well, so 1000 + 1500 + 500 has to equal the 30 days at
        // 100 that were earned.
        QCOMPARE(ledgerCredit(QStringLiteral("GZ1")) + ledgerCredit(no) +
                     ledgerCredit(QStringLiteral("JK140601001")),
                 3000.0);
        QCOMPARE(debtOf(jia), 0.0);

        // A second settlement on the same day pays nothing twice.
        const QString again = QStringLiteral("GzJ140701001");
        // Dated 1 July, this settlement finds no attendance and no payment after the one of 30
        // June, so each figure is 0 and nothing more is paid.
        QVERIFY(
            WageStore::saveSettlements(true, {settlement(again, QStringLiteral("2014-07-01"), jia, 100)}));
        QCOMPARE(settled(again), QStringLiteral("0|0|0|0|0|零元整"));
        QCOMPARE(ledgerCredit(again), 0.0);
    }

    // 乙 owes 500 at this site and 200 elsewhere. Settling here may take just the 500, saving again
    // must not take it twice, and deleting must give back exactly that much.
    void theDebtSettledIsLoweredOnceAndGivenBackOnDelete() {
        TestEnv env;
        seedMonth();
        const QString yi = QStringLiteral("乙");
        lend(QStringLiteral("JK140601001"), yi, 500);
        // A loan at another site stays owed after this site's settlement.
        QVERIFY(
            Sql::exec(QStringLiteral("UPDATE 员工表 SET 欠款金额 = 欠款金额 + 200 WHERE 姓名 = ?"), {yi}));
        // The staff row holds 500 + 200 in all, while the loans at this site still account for
        // 500.
        QCOMPARE(debtOf(yi), 700.0);
        const QString no = QStringLiteral("GzJ140630001");
        QVERIFY(WageStore::saveSettlements(true, {settlement(no, QStringLiteral("2014-06-30"), yi, 120)}));
        // 30 × 120 = 3600 less the site's 500 leaves 3100. The debt column records the 500 taken,
        // though the record was passed in with 0.
        QCOMPARE(settled(no), QStringLiteral("30|500|3100|0|3100|叁仟壹佰元整"));
        QCOMPARE(debtOf(yi), 200.0);
        QCOMPARE(wageSiteOwed(yi), QStringLiteral("0"));

        // Saving the found settlement again changes nothing further.
        QVERIFY(WageStore::saveSettlements(false, {settlement(no, QStringLiteral("2014-06-30"), yi, 120)}));
        // The 500 has to stay in the record even though the site's debt now reads 0. Figured from
        // that 0, the settlement would rise to 3600.
        QCOMPARE(settled(no), QStringLiteral("30|500|3100|0|3100|叁仟壹佰元整"));
        QCOMPARE(debtOf(yi), 200.0);
        // Saving again rewrites the ledger row under the same number and does not add a second
        // one.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = ?"), {no}), 1);
        // The same number as a new settlement is refused.
        QVERIFY(!WageStore::saveSettlements(true, {settlement(no, QStringLiteral("2014-06-30"), yi, 120)}));

        // Removing the settlement takes its ledger row with it and puts the 500 back, so 200
        // becomes 700 again.
        QVERIFY(WageStore::removeSettlement(no));
        QCOMPARE(debtOf(yi), 700.0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 员工工资结算表")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = ?"), {no}), 0);
        // Removing it once more finds no record and reports failure, so the debt cannot be raised
        // a second time.
        QVERIFY(!WageStore::removeSettlement(no));
    }

    // Two settlements split the month at 15 June. Each must take the attendance and payments of
    // its own stretch, so no day is paid twice and no payment is counted twice.
    void aSettlementCountsItsOwnPeriodOnly() {
        TestEnv env;
        seedMonth();
        const QString jia = QStringLiteral("甲");
        // One payment falls before the first settlement and one after it: 800 for 8 days, then 500
        // for 5.
        QVERIFY(WageStore::savePayments(true, {payment(1, QStringLiteral("2014-06-10"), jia, 800, 0, 8),
                                               payment(2, QStringLiteral("2014-06-20"), jia, 500, 0, 5)}));
        // Settled at mid-month, though the whole month's attendance is entered already.
        QVERIFY(WageStore::saveSettlements(
            true, {settlement(QStringLiteral("GzJ140615001"), QStringLiteral("2014-06-15"), jia, 100)}));
        // 15 days at 100 make 1500, less the 800 paid by then leaves 700; the attendance after the
        // 15th and the payment of the 20th are left out.
        QCOMPARE(settled(QStringLiteral("GzJ140615001")), QStringLiteral("15|0|1500|800|700|柒佰元整"));
        const auto f = WageStore::settlementFigures({}, kWageSite, kTrade, jia, QStringLiteral("2014-06-30"),
                                                    QStringLiteral("日工资"), Num::Decimal::of(100));
        QVERIFY(f);
        // The new period begins after the last settlement's date: the 16th to the 30th is 15 days,
        // where counting the 15th again would give 16.
        QCOMPARE(f->since, QStringLiteral("2014-06-15"));
        QCOMPARE(f->days.text(), QStringLiteral("15"));
        // The 800 belongs to the settled period, so just the 500 of the 20th remains.
        QCOMPARE(f->paid.text(), QStringLiteral("500"));
        // Another department's attendance is not this settlement's.
        QVERIFY(!WageStore::settlementFigures({}, kWageSite, QStringLiteral("瓦工"), jia,
                                              QStringLiteral("2014-06-30"), QStringLiteral("日工资"),
                                              Num::Decimal::of(100))
                     ->hasAttendance);
    }

    // Follows one payment and a debt of 500 through saving, rewriting and deleting, checking that
    // the old effect is undone before a new one is applied.
    void aPaymentIsRewrittenAndDeletedWithItsLedgerRowAndDebt() {
        TestEnv env;
        seedMonth();
        const QString jia = QStringLiteral("甲");
        lend(QStringLiteral("JK140601001"), jia, 500);
        QVERIFY(
            WageStore::savePayments(true, {payment(1, QStringLiteral("2014-06-15"), jia, 1000, 500, 15)}));
        // Saving the same number as a new payment is refused, so the debt and the ledger are not
        // charged twice.
        QVERIFY(
            !WageStore::savePayments(true, {payment(1, QStringLiteral("2014-06-15"), jia, 1000, 500, 15)}));
        // Rewritten with 300 repaid in place of 500, so the amount becomes 1500 - 300 = 1200.
        QVERIFY(
            WageStore::savePayments(false, {payment(1, QStringLiteral("2014-06-15"), jia, 1200, 300, 15)}));
        // The first 500 is given back before the new 300 is taken: 500 - 300 = 200. Taken on top
        // of the first, it would leave the debt below zero.
        QCOMPARE(debtOf(jia), 200.0);
        QCOMPARE(ledgerCredit(QStringLiteral("GZ1")), 1200.0);
        // The ledger row is replaced, so the total of 1200 comes from a single row and not from a
        // correction beside the old one.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = 'GZ1'")), 1);
        QVERIFY(WageStore::removePayment(QStringLiteral("1")));
        // Deleting gives the 300 back, and the debt is again the 500 of the loan, which itself
        // stays.
        QCOMPARE(debtOf(jia), 500.0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = 'GZ1'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工资表")), 0);
    }

    void aPaymentNotInCashNeedsItsBank() {
        TestEnv env;
        seedMonth();
        QVariantMap p = payment(1, QStringLiteral("2014-06-15"), QStringLiteral("甲"), 1000, 0, 10);
        // Just the method changes, to a cheque; bank, account and cheque number keep the 无 that
        // passes for cash.
        p.insert(QStringLiteral("付款方式"), QStringLiteral("支票"));
        const StoreOutcome r = WageStore::savePayments(true, {p});
        // A refusal carries a message for the user, and both counts below must be 0, so nothing is
        // written for a refused payment.
        QVERIFY(r.refused);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 工资表")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
    }

    // The form proposes these days for a daily worker, from his attendance at one site and
    // department in one month.
    void monthDaysFromAttendance() {
        TestEnv env;
        seedMonth();
        const auto june = WageStore::monthDays(kWageSite, kTrade, QStringLiteral("甲"),
                                               QStringLiteral("2014"), QStringLiteral("6"));
        QVERIFY(june);
        QCOMPARE(june->text(), QStringLiteral("30"));
        // A month without attendance gives no value instead of 0, so the caller can tell missing
        // records from no days worked.
        QVERIFY(!WageStore::monthDays(kWageSite, kTrade, QStringLiteral("甲"), QStringLiteral("2014"),
                                      QStringLiteral("7")));
    }
};

// The moc include after this belongs to the class above, which is defined in this .cpp and not in
// a header.
CORVANE_TEST(TstWages)
#include "tst_wages.moc"
