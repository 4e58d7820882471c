#include "CoreEnv.h"
#include "RentalFixture.h"
#include "SupplierRows.h"
#include "TestRegistry.h"

#include "core/common/Clock.h"
#include "core/db/ScratchTable.h"
#include "core/suppliers/SupplierDueStore.h"
#include "core/suppliers/SupplierStore.h"

using namespace SupplierRows;
namespace S = SupplierStore;
namespace D = SupplierDue;

namespace {

const QString kSite = QStringLiteral("一号工地");

S::Payment payment(int no, double amount, const QString& kind = QStringLiteral("应付"),
                   const QString& method = QStringLiteral("现金")) {
    S::Payment p;
    p.no = no;
    p.date = QStringLiteral("2014-07-01");
    p.supplier = QStringLiteral("甲");
    p.method = method;
    p.amount = Num::Decimal::of(amount);
    p.kind = kind;
    p.site = kSite;
    return p;
}

QStringList ledger() {
    return queryRows(
        QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 工地名称 FROM 资金流水表 "
                       "ORDER BY 单据编号"));
}

// The bulk supplier 甲 (80 % payable) with two priced receipts of 1000 and 500 at the site.
void bulkSupplier() {
    addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"), 80);
    addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR1"), QStringLiteral("甲"), kSite,
                QStringLiteral("水泥"), 10, 1000);
    addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR2"), QStringLiteral("甲"), kSite,
                QStringLiteral("水泥"), 5, 500);
}

D::Settlement settlement(const QString& supplier, const QString& method = QStringLiteral("支票")) {
    D::Settlement s;
    s.kind = QStringLiteral("大材");
    s.supplier = supplier;
    s.site = kSite;
    s.method = method;
    if (method != QStringLiteral("现金")) {
        s.bank = QStringLiteral("工行");
        s.account = QStringLiteral("6222001");
    }
    s.date = QStringLiteral("2014-07-01");
    return s;
}

} // namespace

class TstSupplierDue : public QObject {
    Q_OBJECT

private slots:
    // A payment keeps its ledger row "GysFk"+number, its words and its supplier's kind; one
    // against deliveries is capped by 付款限额 % of the unpaid value less the open payments.
    void paymentWithItsLedgerRow() {
        CoreEnv env;
        bulkSupplier();
        QCOMPARE(D::payable(QStringLiteral("甲"), kSite).amount.text(), QStringLiteral("1200"));
        QVERIFY(S::savePayment(payment(1, 500), true));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 姓名, 支取金额, 大写, 类别, 付款类别, 供应商类别, 备注, 结算标志 FROM "
                     "供应商帐目明细")),
                 QStringList{QStringLiteral("甲|500|伍佰元整|现金|应付|大材|无|0")});
        QCOMPARE(ledger(),
                 QStringList{QStringLiteral("2014-07-01|供应商:甲应付(现金)|0|500|现金|GysFk1|一号工地")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(FindTable()))), 1);

        const StoreOutcome over = S::savePayment(payment(2, 700.01), true);
        QVERIFY(over.refused);
        QCOMPARE(over.message, QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：700元"));
        QVERIFY(S::savePayment(payment(2, 700), true));

        // Changed: the payment itself is left out of the bound; a lost ledger row comes back.
        exec(QStringLiteral("DELETE FROM 资金流水表 WHERE 单据编号 = 'GysFk1'"));
        QVERIFY(S::savePayment(payment(1, 500, QStringLiteral("预付")), false));
        QCOMPARE(ledger(),
                 (QStringList{QStringLiteral("2014-07-01|供应商:甲预付(现金)|0|500|现金|GysFk1|一号工地"),
                              QStringLiteral("2014-07-01|供应商:甲应付(现金)|0|700|现金|GysFk2|一号工地")}));
        QVERIFY(S::removePayment(2));
        QCOMPARE(ledger().size(), 1);
    }

    // What is owed for deliveries is the sum of their amounts as the receipts print them, each to
    // the cent, as the ledger's rows of those receipts hold them.
    void unpaidDeliveriesAddWhatTheLinesShow() {
        CoreEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"), 100);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR1"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 12, 48800.004);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR2"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 0.5, 2033.3335);
        QCOMPARE(D::unpaidTotal(QStringLiteral("甲"), kSite).total.text(), QStringLiteral("50833.33"));
    }

    // The bound of a large unpaid value is exact: the share is not taken through a product past
    // what the decimal holds.
    void payableOfALargeValueIsExact() {
        CoreEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"), 80);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR1"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 10, 500000000000.5);
        QCOMPARE(D::payable(QStringLiteral("甲"), kSite).amount.text(), QStringLiteral("400000000000.4"));
    }

    void paymentRefusals_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("message");
        QTest::newRow("cheque without bank") << "支票" << false << "付款方式为支票时银行和银行帐号不能为空！";
        QTest::newRow("settled") << "现金" << true << S::kSettledPayment;
    }
    void paymentRefusals() {
        QFETCH(QString, method);
        QFETCH(bool, settled);
        QFETCH(QString, message);
        CoreEnv env;
        bulkSupplier();
        QVERIFY(S::savePayment(payment(1, 100), true));
        if (settled) exec(QStringLiteral("UPDATE 供应商帐目明细 SET 结算标志 = 1"));
        const StoreOutcome r = S::savePayment(payment(1, 50, QStringLiteral("应付"), method), false);
        QVERIFY(r.refused);
        QCOMPARE(r.message, message);
        if (settled) QVERIFY(S::removePayment(1).refused);
        QCOMPARE(queryRows(QStringLiteral("SELECT 支取金额 FROM 供应商帐目明细")),
                 QStringList{QStringLiteral("100")});
        QCOMPARE(ledger().size(), 1);
    }

    // The settlement of a supplier of bulk, sundry and assets at a site: every unpaid row of it
    // there counts (a receipt saved without an amount priced from the list), the open payments
    // are taken off; the rows are marked paid, the payments settled, the row and its ledger row
    // written. A second settlement pays nothing twice.
    void settlementAndASecondOne() {
        CoreEnv env;
        registerAccount(QStringLiteral("6222001"));
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("11100"));
        addPrice(1, 1, QStringLiteral("黄砂"), QStringLiteral("标准"), 30);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR1"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 10, 1000);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR2"), QStringLiteral("甲"), kSite,
                    QStringLiteral("黄砂"), 100, 0);
        addDelivery(QStringLiteral("大材直进直出表"), QStringLiteral("DZ1"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 5, 500);
        addDelivery(QStringLiteral("零星材料入库表"), QStringLiteral("LR1"), QStringLiteral("甲"), kSite,
                    QStringLiteral("钉子"), 2, 200);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR3"), QStringLiteral("甲"),
                    QStringLiteral("二号工地"), QStringLiteral("水泥"), 1, 999);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR4"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 1, 77, QStringLiteral("已付"));
        exec(QStringLiteral(
                 "INSERT INTO 固定资产管理表 (编号, 资产名称, 供应商名称, 金额, 付款标志, 工地名称) VALUES "
                 "('ZC001', '搅拌机', '甲', 300, '未付', ?)"),
             {kSite});
        QVERIFY(S::savePayment(payment(1, 700), true));

        const D::Due due = D::unpaidTotal(QStringLiteral(" 甲 "), kSite);
        QVERIFY(due.ok);
        QCOMPARE(due.bulk.text(), QStringLiteral("4500"));
        QCOMPARE(due.total.text(), QStringLiteral("5000"));
        const D::Settled r = D::settle(settlement(QStringLiteral("甲")));
        QVERIFY2(r.outcome, qPrintable(r.outcome.message));
        QCOMPARE(r.no, QStringLiteral("GJS140701001"));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 工地名称, 类别, 姓名, 入库未付款金额, 已付款金额, 结算金额, 付款方式, "
                     "银行, 银行帐号, 结算日期 FROM 供应商结算表")),
                 QStringList{QStringLiteral(
                     "GJS140701001|一号工地|大材|甲|5000|700|4300|支票|工行|6222001|2014-07-01")});
        QVERIFY(ledger().contains(
            QStringLiteral("2014-07-01|供应商:甲结算(支票)|0|4300|支票|GJS140701001|一号工地")));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 付款标志, 付款方式, 银行帐号 FROM 材料入库表 ORDER BY 编号")),
                 (QStringList{"DR1|已付|支票|6222001", "DR2|已付|支票|6222001", "DR3|未付||", "DR4|已付||"}));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 付款标志 FROM 大材直进直出表 UNION ALL SELECT 付款标志 FROM 零星材料入库表 "
                     "UNION ALL SELECT 付款标志 FROM 固定资产管理表")),
                 (QStringList{"已付", "已付", "已付"}));
        QCOMPARE(queryRows(QStringLiteral("SELECT 结算标志 FROM 供应商帐目明细")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(FindTable()))), 1);

        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR5"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 1, 100);
        const D::Settled again = D::settle(settlement(QStringLiteral("甲"), QStringLiteral("现金")));
        QVERIFY(again.outcome);
        QCOMPARE(again.no, QStringLiteral("GJS140701002"));
        QCOMPARE(again.amount.text(), QStringLiteral("100"));
    }

    // A rental firm's machines and rented materials: the rent runs to today, and after a
    // settlement only from the settlement on. A carrier's trips count while unpaid.
    void rentalAndTransport() {
        CoreEnv env;
        registerAccount(QStringLiteral("6222001"));
        addSupplier(1, QStringLiteral("租赁站"), QStringLiteral("00010"));
        addSupplier(2, QStringLiteral("运达"), QStringLiteral("00001"));
        exec(QStringLiteral("INSERT INTO 设备租赁表 (编号, 供应商名称, 金额, 付款标志, 工地名称) VALUES "
                            "('SB1', '租赁站', 600, "
                            "'未付', ?)"),
             {kSite});
        addRental(QStringLiteral("租赁站"), kSite, QStringLiteral("2014-06-01"), QStringLiteral("租"), 10,
                  2.5);
        addRental(QStringLiteral("租赁站"), kSite, QStringLiteral("2014-06-21"), QStringLiteral("还"), 4,
                  2.5);
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO 运力明细表 (编号, 姓名, 金额, 付款标志, 工地名称) VALUES (?, "
                                "'运达', 150, ?, ?)"),
                 {i, i == 3 ? 1 : 0, kSite});

        QCOMPARE(D::unpaidTotal(QStringLiteral("租赁站"), kSite).total.text(),
                 QStringLiteral("1250")); // 600 + 750 − 100
        QCOMPARE(D::unpaidTotal(QStringLiteral("运达"), kSite).total.text(), QStringLiteral("300"));
        QVERIFY(D::settle(settlement(QStringLiteral("租赁站"))).outcome);
        QVERIFY(D::settle(settlement(QStringLiteral("运达"), QStringLiteral("现金"))).outcome);
        QCOMPARE(queryRows(QStringLiteral("SELECT 付款标志, 银行账号 FROM 设备租赁表")),
                 QStringList{QStringLiteral("已付|6222001")});
        QCOMPARE(queryRows(QStringLiteral("SELECT DISTINCT 结算标志, 结算日期 FROM 租赁明细表")),
                 QStringList{QStringLiteral("1|2014-07-01")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 运力明细表 WHERE 付款标志 <> 0")), 3);
        QCOMPARE(queryRows(QStringLiteral("SELECT 结算金额 FROM 供应商结算表 ORDER BY 编号")),
                 (QStringList{QStringLiteral("1250"), QStringLiteral("300")}));

        Clock::set(QDate(2014, 7, 11));
        // The six units still out, ten days since the settlement.
        QCOMPARE(D::unpaidTotal(QStringLiteral("租赁站"), kSite).total.text(), QStringLiteral("150"));
        QCOMPARE(D::unpaidTotal(QStringLiteral("运达"), kSite).total.text(), QStringLiteral("0"));
        Clock::set(QDate(2014, 7, 1));
    }

    // The rent owed is the rental report's balance: each rental's rent to the cent as the report
    // prints it, added up (12 × 4066.667 and 0.5 × 4066.667 for a day: 48800.00 + 2033.33), not
    // the raw sum rounded (50833.3375 would show 50833.34).
    void rentIsTheRentalReportsBalance_data() { RentalFixture::rentsPastTheCent_data(); }
    void rentIsTheRentalReportsBalance() {
        QFETCH(QList<double>, quantities);
        QFETCH(double, dailyRent);
        QFETCH(QString, balance);
        CoreEnv env;
        addSupplier(1, QStringLiteral("租赁站"), QStringLiteral("00010"));
        for (double q : quantities)
            addRental(QStringLiteral("租赁站"), kSite, QStringLiteral("2014-06-30"), QStringLiteral("租"), q,
                      dailyRent);
        QCOMPARE(D::unpaidTotal(QStringLiteral("租赁站"), kSite).total.text(), balance);
    }

    // The print behind the first amount lists every row it counts: a delivery saved without an
    // amount priced from the list, machine rental, trips and rented materials with their rent.
    void unpaidDetailListsEveryPart() {
        CoreEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"));
        addPrice(1, 1, QStringLiteral("黄砂"), QStringLiteral("标准"), 30);
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR1"), QStringLiteral("甲"), kSite,
                    QStringLiteral("黄砂"), 10, 0);
        addDelivery(QStringLiteral("大材直进直出表"), QStringLiteral("DZ1"), QStringLiteral("甲"), kSite,
                    QStringLiteral("水泥"), 2, 600);
        QString err;
        QVERIFY2(D::fillUnpaidDetail(QStringLiteral("甲"), kSite, &err), qPrintable(err));
        const QString scratch = QuotedTableName(FindTable());
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 供应商名称, 编号, 品名, 单价, 数量, 金额 FROM %1").arg(scratch)),
            (QStringList{QStringLiteral("甲|DZ1|水泥||2|600"), QStringLiteral("甲|DR1|黄砂|30|10|300")}));

        addSupplier(2, QStringLiteral("租赁站"), QStringLiteral("00010"));
        exec(QStringLiteral("INSERT INTO 设备租赁表 (编号, 供应商名称, 设备名称, 金额, 付款标志, 工地名称) "
                            "VALUES ('SB1', "
                            "'租赁站', '吊车', 600, '未付', ?)"),
             {kSite});
        addRental(QStringLiteral("租赁站"), kSite, QStringLiteral("2014-06-21"), QStringLiteral("租"), 10,
                  2.5);
        addRental(QStringLiteral("租赁站"), kSite, QStringLiteral("2014-06-26"), QStringLiteral("还"), 4,
                  2.5);
        QVERIFY2(D::fillUnpaidDetail(QStringLiteral("租赁站"), kSite, &err), qPrintable(err));
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 品名, 金额 FROM %1").arg(scratch)),
                 (QStringList{QStringLiteral("SB1|吊车|600"), QStringLiteral("ZL|钢管|250"),
                              QStringLiteral("ZL|钢管|-50")}));
        QCOMPARE(D::unpaidTotal(QStringLiteral("租赁站"), kSite).total.text(), QStringLiteral("800"));
    }

    // A delivery that cannot be priced refuses the total and the settlement; so does an empty
    // site; nothing is written.
    void settlementRefusals_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("message");
        QTest::newRow("unpriced") << kSite << "该供应商黄砂,标准单位价格未设置!请在供应商管理中设置！";
        QTest::newRow("no site") << "" << D::kNoSite;
    }
    void settlementRefusals() {
        QFETCH(QString, site);
        QFETCH(QString, message);
        CoreEnv env;
        bulkSupplier();
        addDelivery(QStringLiteral("材料入库表"), QStringLiteral("DR3"), QStringLiteral("甲"), kSite,
                    QStringLiteral("黄砂"), 10, 0);
        D::Settlement s = settlement(QStringLiteral("甲"));
        s.site = site;
        const D::Settled r = D::settle(s);
        QVERIFY(r.outcome.refused);
        QCOMPARE(r.outcome.message, message);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 供应商结算表")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 付款标志 = '已付'")), 0);
        QCOMPARE(ledger().size(), 0);
    }
};

CORVANE_TEST(TstSupplierDue)
#include "tst_supplierdue.moc"
