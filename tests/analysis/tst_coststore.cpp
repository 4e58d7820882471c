#include "CostFixture.h"
#include "RentalFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/analysis/CostStore.h"
#include "core/common/Clock.h"

using namespace CostFixture;
using CostStore::Figure;

namespace {

QString shown(const Figure& f) {
    return f ? CostStore::moneyText(f.value) : QStringLiteral("failed: ") + f.error;
}

} // namespace

class TstCostStore : public QObject {
    Q_OBJECT

private slots:
    // Every box of the month worked by hand (see CostFixture.h).
    void monthOfEveryKind() {
        TestEnv env;
        monthOfCosts();
        QCOMPARE(stockPrice(kCement, kGrade), 12.0);
        const QDate today = Clock::today();
        QCOMPARE(shown(CostStore::bulkCostByIssue(kSite)), QStringLiteral("252.00"));
        QCOMPARE(shown(CostStore::sundryCostByIssue(kSite)), QStringLiteral("120.00"));
        QCOMPARE(shown(CostStore::bulkCostByReceipt(kSite)), QStringLiteral("420.00"));
        QCOMPARE(shown(CostStore::sundryCostByReceipt(kSite)), QStringLiteral("300.00"));
        QCOMPARE(shown(CostStore::rentalCost(kSite, today)), QStringLiteral("92.50"));
        QCOMPARE(shown(CostStore::transportCost(kSite)), QStringLiteral("50.00"));
        QCOMPARE(shown(CostStore::otherExpenseCost(kSite)), QStringLiteral("80.50"));
        QCOMPARE(shown(CostStore::subcontractCost(kSite)), QStringLiteral("95000.00"));
        QCOMPARE(shown(CostStore::wageCost(kSite)), QStringLiteral("420.00"));
        QCOMPARE(CostStore::depreciationCost(kSite, today).value.text(), QStringLiteral("185"));
        QCOMPARE(CostStore::advancePayment(kSite).value.text(), QStringLiteral("5000"));
        QCOMPARE(CostStore::projectBudget(kSite)->text(), QStringLiteral("100000"));
        const auto b = CostStore::budgets(kSite);
        QVERIFY(b);
        QCOMPARE(b->material.text() + b->labour.text() + b->machine.text() + b->other.text(),
                 QStringLiteral("400100000") + QStringLiteral("00"));
        // The materials of the last computation by issue are left in the connection's own table.
        QCOMPARE(queryRows(QStringLiteral("SELECT 品名, 总量1, 单价, 金额 FROM temp.findtk")),
                 QStringList{QStringLiteral("铁钉|40|3|120")});
    }

    // A name with blanks around it finds the site's rows, in every routine.
    void siteTrimmed() {
        TestEnv env;
        monthOfCosts();
        const QString padded = QStringLiteral(" ") + kSite + QStringLiteral(" ");
        QCOMPARE(shown(CostStore::bulkCostByIssue(padded)), QStringLiteral("252.00"));
        QCOMPARE(CostStore::depreciationCost(padded, Clock::today()).value.text(), QStringLiteral("185"));
        QCOMPARE(CostStore::advancePayment(padded).value.text(), QStringLiteral("5000"));
    }

    // One rule with or without issues: what was issued less what was returned, per material, plus
    // the deliveries; a return of a material never issued to the site lowers the cost all the same.
    void byIssueOneRule() {
        TestEnv env;
        monthOfCosts();
        siteWithoutIssues();
        QCOMPARE(shown(CostStore::bulkCostByIssue(kSite2)), QStringLiteral("76.00"));
        exec(QStringLiteral(
                 "INSERT INTO 材料退库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 数量, 总量, "
                 "进度标志, 提货人姓名, 单位) VALUES ('TK140627001', '2014-06-27', ?, '张氏班组', ?, ?, 1, "
                 "3, '基础', '张大', '个')"),
             {kSite, kNail, kNailGrade});
        QCOMPARE(shown(CostStore::bulkCostByIssue(kSite)), QStringLiteral("243.00"));
        // A material without a price counts nothing; a site of no records counts 0.
        exec(QStringLiteral("UPDATE 材料规格表 SET 单位平均价格 = NULL WHERE 品名 = ?"), {kNail});
        QCOMPARE(shown(CostStore::bulkCostByIssue(kSite)), QStringLiteral("252.00"));
        QCOMPARE(shown(CostStore::sundryCostByIssue(kSite)), QStringLiteral("0.00"));
        QCOMPARE(shown(CostStore::bulkCostByIssue(QStringLiteral("三号工地"))), QStringLiteral("0.00"));
    }

    // By receipt only the suppliers that take part in the cost accounting count.
    void byReceiptAccountedSuppliers() {
        TestEnv env;
        monthOfCosts();
        exec(QStringLiteral("UPDATE 原材料供应商 SET 核算标志 = 0 WHERE 供应商名称 = '宏达砂石场'"));
        QCOMPARE(shown(CostStore::bulkCostByReceipt(kSite)), QStringLiteral("0.00"));
        exec(QStringLiteral("DELETE FROM 原材料供应商 WHERE 供应商名称 = '五金店'"));
        QCOMPARE(shown(CostStore::sundryCostByReceipt(kSite)), QStringLiteral("0.00"));
    }

    // Rent accrues to today; a rent-in of today adds 0, one after today nothing yet (not a
    // negative amount), settled rent all the same.
    void rentToToday() {
        TestEnv env;
        addSite(1, kSite);
        exec(QStringLiteral(
                 "INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 品名, 总量, 日租金, 工地名称) VALUES "
                 "('ZL1', '2014-07-01', '租', '钢管', 10, 0.5, ?), ('ZL2', '2014-07-03', '租', '钢管', "
                 "4, 1, ?), ('ZL3', '2014-06-01', '其它', '钢管', 4, 1, ?), ('ZL4', NULL, '租', '钢管', "
                 "4, 1, ?)"),
             {kSite, kSite, kSite, kSite});
        exec(QStringLiteral(
                 "INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 品名, 总量, 日租金, 工地名称, 结算标志, "
                 "结算日期) VALUES ('ZL5', '2014-06-21', '租', '钢管', 2, 1, ?, 1, '2014-06-26')"),
             {kSite});
        QCOMPARE(shown(CostStore::rentalCost(kSite, Clock::today())), QStringLiteral("20.00"));
    }

    // The site's rent is the rental report's balance, each rental's rent to the cent as printed
    // and added up (48800.00 + 2033.33), not the raw 50833.3375 shown as 50833.34.
    void rentAsTheRentalReportPrintsIt_data() { RentalFixture::rentsPastTheCent_data(); }
    void rentAsTheRentalReportPrintsIt() {
        QFETCH(QList<double>, quantities);
        QFETCH(double, dailyRent);
        QFETCH(QString, balance);
        TestEnv env;
        addSite(1, kSite);
        for (double q : quantities)
            exec(QStringLiteral("INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 品名, 总量, 日租金, 工地名称) "
                                "VALUES ('ZL', '2014-06-30', '租', '钢管', ?, ?, ?)"),
                 {q, dailyRent, kSite});
        const Figure f = CostStore::rentalCost(kSite, Clock::today());
        QVERIFY2(f, qPrintable(f.error));
        QCOMPARE(f.value.text(), balance);
        QCOMPARE(shown(f), balance);
    }

    // An asset that left the site stops at its 出场日期; one still there counts to today.
    void depreciationUntilItLeft() {
        TestEnv env;
        addSite(1, kSite);
        exec(QStringLiteral(
                 "INSERT INTO 固定资产折旧表 (编号, 工地名称, 数量, 日折旧额, 进场日期, 出场日期, 折旧额) "
                 "VALUES ('ZC1', ?, 1, 0.5, '2014-06-01', '2014-06-04', 0), "
                 "('ZC2', ?, 1, 0.25, '2014-06-30', NULL, 0)"),
             {kSite, kSite});
        QCOMPARE(CostStore::depreciationCost(kSite, Clock::today()).value.text(), QStringLiteral("1.75"));
    }

    // A routine whose table cannot be read answers a failure with the reason, never 0.
    void failureIsAnswered() {
        TestEnv env;
        monthOfCosts();
        exec(QStringLiteral("DROP TABLE 运力明细表"));
        const Figure f = CostStore::transportCost(kSite);
        QVERIFY(!f);
        QVERIFY2(f.error.contains(QStringLiteral("运力明细表")), qPrintable(f.error));
        exec(QStringLiteral("DROP TABLE 合同结算表"));
        QVERIFY(!CostStore::subcontractCost(kSite));
        QVERIFY(!CostStore::projectBudget(QStringLiteral("三号工地")));
    }
};

CORVANE_TEST(TstCostStore)
#include "tst_coststore.moc"
