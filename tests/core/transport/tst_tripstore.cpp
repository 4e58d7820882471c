#include "CoreEnv.h"
#include "TestRegistry.h"
#include "TripFixture.h"

#include "core/db/ScratchTable.h"

#include <QTest>

using namespace TripFixture;

class TstTripStore : public QObject {
    Q_OBJECT

private slots:
    // Three new trips, two paid: each paid one gets its cash row; found again, the rows follow
    // the trips' changes of flag and amount; a deleted trip takes its row with it.
    void paidTripsKeepTheirLedgerRows() {
        CoreEnv env;
        prepare();
        const QString sd = QStringLiteral("顺达运输");
        QCOMPARE(saveNew({trip(1, "2014-07-01", sd, 60, "已付"), trip(2, "2014-07-02", sd, 45, "未付"),
                          trip(3, "2014-07-03", sd, 90.5, "已付", "二号工地")}),
                 QString());
        QCOMPARE(trips(), (QStringList{"1|2014-07-01|顺达运输|60|1", "2|2014-07-02|顺达运输|45|0",
                                       "3|2014-07-03|顺达运输|90.5|1"}));
        QCOMPARE(ledger(),
                 (QStringList{"YSh:1|2014-07-01|运输商：顺达运输运输付款(现金)|0|60|现金|无|一号工地",
                              "YSh:3|2014-07-03|运输商：顺达运输运输付款(现金)|0|90.5|现金|无|二号工地"}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(FindTable()))), 3);

        // the unpaid one paid, the first one's amount changed, the third one no longer paid
        QCOMPARE(saveShown({trip(1, "2014-07-05", sd, 66, "已付"), trip(2, "2014-07-02", sd, 45, "已付"),
                            trip(3, "2014-07-03", sd, 90.5, "未付", "二号工地")}),
                 QString());
        QCOMPARE(ledger(),
                 (QStringList{"YSh:1|2014-07-05|运输商：顺达运输运输付款(现金)|0|66|现金|无|一号工地",
                              "YSh:2|2014-07-02|运输商：顺达运输运输付款(现金)|0|45|现金|无|一号工地"}));
        // saved again unchanged: the same rows, once each
        QCOMPARE(saveShown({trip(1, "2014-07-05", sd, 66, "已付")}), QString());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 2);

        QVERIFY(RegisterStore::remove(TripStore::registerSpec(), QStringLiteral("1")).ok);
        QCOMPARE(trips(), (QStringList{"2|2014-07-02|顺达运输|45|1", "3|2014-07-03|顺达运输|90.5|0"}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = 'YSh:1'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 1);
    }

    // A trip the supplier settlement marked paid has its payment in the settlement's row: saving
    // it again writes no cash row of its own beside it.
    void settledTripGetsNoSecondPayment() {
        CoreEnv env;
        prepare();
        const QString sd = QStringLiteral("顺达运输");
        QCOMPARE(saveNew({trip(1, "2014-07-01", sd, 60, "未付")}), QString());
        exec(QStringLiteral(
                 "UPDATE 运力明细表 SET 付款标志 = 1 WHERE 姓名 = ? AND 付款标志 = 0 AND 工地名称 = ?"),
             {sd, QStringLiteral("一号工地")});
        QCOMPARE(saveShown({trip(1, "2014-07-01", sd, 70, "已付")}), QString());
        QCOMPARE(trips(), QStringList{"1|2014-07-01|顺达运输|70|1"});
        QCOMPARE(ledger(), QStringList());
    }

    // A list with one bad trip stores nothing, and says why.
    void badTripRefusesTheList_data() {
        QTest::addColumn<QVariantMap>("bad");
        QTest::addColumn<QString>("message");
        const QString sd = QStringLiteral("顺达运输");
        QVariantMap noSite = trip(2, "2014-07-01", sd, 10, "已付");
        noSite.insert(QStringLiteral("工地名称"), QString());
        QTest::newRow("flag neither word")
            << trip(2, "2014-07-01", sd, 10, "欠") << "第2行：付款标志只能是已付或未付！";
        QTest::newRow("no site") << noSite << "第2行：填写项不能为空，请检查！";
        QTest::newRow("no date") << trip(2, "2014-13-01", sd, 10, "未付")
                                 << "第2行：日期格式输入不正确，正确格式\n应为( ####-##-##)。";
        QVariantMap letters = trip(2, "2014-07-01", sd, 10, "未付");
        letters.insert(QStringLiteral("编号"), QStringLiteral("A1"));
        QTest::newRow("number not whole") << letters << "第2行：编号必须是整数！";
        // the ledger's 摘要 holds 50: its fixed parts take 12, so 39 characters are too many
        QTest::newRow("carrier too long to pay")
            << trip(2, "2014-07-01", QString(39, QChar(u'运')), 10, "已付") << "第2行：资金流水的摘要";
        QTest::newRow("number stored")
            << trip(7, "2014-07-01", sd, 10, "未付") << "编号7已经存在，不能重复保存！";
    }
    void badTripRefusesTheList() {
        QFETCH(QVariantMap, bad);
        QFETCH(QString, message);
        CoreEnv env;
        prepare();
        exec(QStringLiteral("INSERT INTO 运力明细表 (编号, 姓名, 日期, 工地名称, 金额, 付款标志) VALUES "
                            "(7, '顺达运输', '2014-06-01', '一号工地', 5, 0)"));
        const QString why = saveNew({trip(1, "2014-07-01", QStringLiteral("顺达运输"), 60, "已付"), bad});
        QVERIFY2(why.startsWith(message) && !why.isEmpty(), qPrintable(why));
        QCOMPARE(trips(), QStringList{"7|2014-06-01|顺达运输|5|0"});
        QCOMPARE(ledger(), QStringList());
    }

    // The transport cost of a site: every trip of it, paid or not, within the period, summed
    // exactly.
    void siteCost_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cost");
        QTest::newRow("all time") << "一号工地"
                                  << ""
                                  << ""
                                  << "0.6";
        QTest::newRow("from a day") << "一号工地"
                                    << "2014-07-02"
                                    << ""
                                    << "0.5";
        QTest::newRow("up to a day") << "一号工地"
                                     << ""
                                     << "2014-07-02"
                                     << "0.3";
        QTest::newRow("one day") << "一号工地"
                                 << "2014-07-02"
                                 << "2014-07-02"
                                 << "0.2";
        QTest::newRow("other site") << "二号工地"
                                    << ""
                                    << ""
                                    << "100";
        QTest::newRow("no trip") << "三号工地"
                                 << ""
                                 << ""
                                 << "0";
    }
    void siteCost() {
        QFETCH(QString, site);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, cost);
        CoreEnv env;
        prepare();
        const QString sd = QStringLiteral("顺达运输");
        QCOMPARE(saveNew({trip(1, "2014-07-01", sd, 0.1, "已付"), trip(2, "2014-07-02", sd, 0.2, "未付"),
                          trip(3, "2014-07-03", sd, 0.3, "已付"),
                          trip(4, "2014-07-01", sd, 100, "未付", "二号工地")}),
                 QString());
        QString err;
        const auto c = TripStore::siteCost(site, from, to, &err);
        QVERIFY2(c, qPrintable(err));
        QCOMPARE(c->text(), cost);
    }

    // The carrier's vehicles and their prices, one per vehicle; a carrier without any has none.
    void carriersAndVehicles() {
        CoreEnv env;
        prepare();
        QCOMPARE(TripStore::carriers(), (QStringList{"顺达运输", "李师傅"}));
        QCOMPARE(TripStore::vehicleKinds(QStringLiteral("顺达运输")), (QStringList{"自卸车", "平板车"}));
        QCOMPARE(TripStore::vehiclePrices(QStringLiteral(" 顺达运输 ")), (QStringList{"30", "45"}));
        QCOMPARE(TripStore::vehiclePrices(QStringLiteral("李师傅")), QStringList());
    }
};

CORVANE_TEST(TstTripStore)
#include "tst_tripstore.moc"
