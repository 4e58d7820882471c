#include "AssetFixture.h"
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/common/Clock.h"
#include "core/db/ScratchTable.h"

using namespace AssetFixture;
namespace A = AssetStore;

namespace {

const QString kAsset = QStringLiteral("ZC001");

void saved(const StoreOutcome& r) {
    QVERIFY2(r.ok, qPrintable(r.message));
}

// Three cranes bought; two go to site 1 on 06-10 and stay, one is on site 2 from 06-15 to 06-25
// with no amount typed.
void twoSites() {
    saved(A::savePurchase(purchase(kAsset, QStringLiteral("3"), QStringLiteral("10000")), true));
    saved(A::saveUse(use(QStringLiteral("ZJ140610001"), kSite1, kAsset, QStringLiteral("2"),
                         QStringLiteral("15"), QStringLiteral("2014-06-10")),
                     true));
    saved(A::saveUse(use(QStringLiteral("ZJ140615001"), kSite2, kAsset, QStringLiteral("1"),
                         QStringLiteral("20"), QStringLiteral("2014-06-15"), QStringLiteral("2014-06-25")),
                     true));
}

QString ledger() {
    return queryRows(
               QStringLiteral(
                   "SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 工地名称 FROM 资金流水表"))
        .join(QLatin1Char(';'));
}

// A statistics line's members as texts.
QStringList members(const A::Statistics::AssetLine& a) {
    return {a.no, a.date, a.name, a.grade, a.unit, a.quantity.text(), a.amount.text(), a.depreciation.text()};
}
QStringList members(const A::Statistics::UseLine& u) {
    return {u.no,
            u.site,
            u.asset,
            u.name,
            u.arrived,
            u.left,
            u.quantity.text(),
            u.daily.text(),
            u.depreciation.text()};
}

} // namespace

class TstAssetStore : public QObject {
    Q_OBJECT

private slots:
    // Worked by hand, today 2014-07-01: site 1 holds 2 × 15 a day for 21 days = 630 while the
    // use is open; site 2's closed use counts 1 × 20 × 10 days = 200 up to its leave date (not
    // 16 days to today). The asset is in use and has booked the 200 of its closed use.
    void depreciationOnTwoSites() {
        CoreEnv env;
        twoSites();
        QCOMPARE(assetState(kAsset), QStringLiteral("1|200"));
        const QDate today = Clock::today();
        QCOMPARE(A::siteDepreciation(kSite1, today).text(), QStringLiteral("630"));
        QCOMPARE(A::siteDepreciation(kSite2, today).text(), QStringLiteral("200"));
        QCOMPARE(A::siteDepreciation(kSite2, today.addDays(30)).text(), QStringLiteral("200"));
        QCOMPARE(A::freeQuantity(kAsset).text(), QStringLiteral("1"));

        const A::Statistics all = A::statistics({}, {}, today);
        QCOMPARE(all.assets.size(), 1);
        QCOMPARE(members(all.assets.at(0)),
                 (QStringList{"ZC001", "2014-06-01", "塔吊", "QTZ40", "台", "3", "30000", "830"}));
        QCOMPARE(all.assetTotal.text(), QStringLiteral("830"));
        QCOMPARE(all.uses.size(), 2);
        QCOMPARE(members(all.uses.at(1)), (QStringList{"ZJ140615001", "二号工地", "ZC001", "塔吊",
                                                       "2014-06-15", "2014-06-25", "1", "20", "200"}));
        // One site: its uses only, but the asset's depreciation over every site.
        const A::Statistics one = A::statistics(kSite1, {}, today);
        QCOMPARE(one.assets.at(0).depreciation.text(), QStringLiteral("830"));
        QCOMPARE(one.uses.size(), 1);
        QCOMPARE(members(one.uses.at(0)), (QStringList{"ZJ140610001", "一号工地", "ZC001", "塔吊",
                                                       "2014-06-10", "", "2", "15", "630"}));
        QCOMPARE(one.useTotal.text(), QStringLiteral("630"));
        QVERIFY(A::statistics(QStringLiteral("三号工地"), {}, today).assets.isEmpty());

        // Site 1's cranes leave on 06-20 with 2 × 15 × 10 = 300: the asset is free and has booked 500.
        QCOMPARE(A::depreciationFor(QStringLiteral("2"), QStringLiteral("15"), QStringLiteral("2014-06-10"),
                                    QStringLiteral("2014-06-20"))
                     .text(),
                 QStringLiteral("300"));
        saved(A::saveUse(use(QStringLiteral("ZJ140610001"), kSite1, kAsset, QStringLiteral("2"),
                             QStringLiteral("15"), QStringLiteral("2014-06-10"), QStringLiteral("2014-06-20"),
                             QStringLiteral("300")),
                         false));
        QCOMPARE(assetState(kAsset), QStringLiteral("0|500"));
        QCOMPARE(A::siteDepreciation(kSite1, today).text(), QStringLiteral("300"));
        // A typed amount counts as typed.
        saved(A::saveUse(use(QStringLiteral("ZJ140610001"), kSite1, kAsset, QStringLiteral("2"),
                             QStringLiteral("15"), QStringLiteral("2014-06-10"), QStringLiteral("2014-06-20"),
                             QStringLiteral("250")),
                         false));
        QCOMPARE(assetState(kAsset), QStringLiteral("0|450"));
    }

    // A closed use deleted takes its depreciation back; the last open one deleted frees the asset.
    void deletedUseTakesItsDepreciationBack() {
        CoreEnv env;
        twoSites();
        saved(A::removeUse(QStringLiteral("ZJ140615001")));
        QCOMPARE(assetState(kAsset), QStringLiteral("1|0"));
        saved(A::removeUse(QStringLiteral("ZJ140610001")));
        QCOMPARE(assetState(kAsset), QStringLiteral("0|0"));
        QVERIFY(!A::removeUse(QStringLiteral("ZJ140610001")).ok);
    }

    // A use moved to another asset leaves the first one free.
    void useMovedToAnotherAsset() {
        CoreEnv env;
        twoSites();
        saved(A::savePurchase(purchase(QStringLiteral("ZC002"), QStringLiteral("2"), QStringLiteral("500")),
                              true));
        saved(A::saveUse(use(QStringLiteral("ZJ140610001"), kSite1, QStringLiteral("ZC002"),
                             QStringLiteral("2"), QStringLiteral("15"), QStringLiteral("2014-06-10")),
                         false));
        QCOMPARE(assetState(kAsset), QStringLiteral("0|200"));
        QCOMPARE(assetState(QStringLiteral("ZC002")), QStringLiteral("1|0"));
    }

    void useRefused_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("arrived");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("message");
        QTest::newRow("leaves before it arrives") << "1"
                                                  << "2014-06-20"
                                                  << "2014-06-19"
                                                  << "出场日期不能早于进场日期！";
        QTest::newRow("no such date") << "1"
                                      << "2014-06-20"
                                      << "2014-13-01"
                                      << "输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD";
        QTest::newRow("more than is free") << "2"
                                           << "2014-06-20"
                                           << ""
                                           << "数量不能大于该固定资产可用的数量1！";
        QTest::newRow("a closed use above the asset") << "4"
                                                      << "2014-06-20"
                                                      << "2014-06-21"
                                                      << "数量不能大于该固定资产可用的数量3！";
    }
    // Refused uses store nothing and leave the asset as it was.
    void useRefused() {
        QFETCH(QString, qty);
        QFETCH(QString, arrived);
        QFETCH(QString, left);
        QFETCH(QString, message);
        CoreEnv env;
        twoSites();
        const StoreOutcome r = A::saveUse(
            use(QStringLiteral("ZJ140620001"), kSite1, kAsset, qty, QStringLiteral("1"), arrived, left),
            true);
        QVERIFY(r.refused);
        QCOMPARE(r.message, message);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 固定资产折旧表")), 2);
        QCOMPARE(assetState(kAsset), QStringLiteral("1|200"));
    }

    // Every unit bound: refused with the asset's own message; a change of an open use counts its
    // own units as free.
    void allUnitsBound() {
        CoreEnv env;
        twoSites();
        saved(A::saveUse(use(QStringLiteral("ZJ140620001"), kSite2, kAsset, QStringLiteral("1"),
                             QStringLiteral("1"), QStringLiteral("2014-06-20")),
                         true));
        QCOMPARE(A::freeQuantity(kAsset).text(), QStringLiteral("0"));
        const StoreOutcome r =
            A::saveUse(use(QStringLiteral("ZJ140621001"), kSite2, kAsset, QStringLiteral("1"),
                           QStringLiteral("1"), QStringLiteral("2014-06-21")),
                       true);
        QCOMPARE(r.message, A::kAllInUse);
        saved(A::saveUse(use(QStringLiteral("ZJ140620001"), kSite2, kAsset, QStringLiteral("1"),
                             QStringLiteral("3"), QStringLiteral("2014-06-20")),
                         false));
        QCOMPARE(A::proposedQuantity(Num::Decimal::parse(QStringLiteral("2.5"))), 2);
        QCOMPARE(A::proposedQuantity(Num::Decimal::parse(QStringLiteral("3.5"))), 4);
    }

    // Paid on entry: one ledger row keyed by the asset; unpaid again removes it; paid again writes
    // it; one the supplier settlement paid gets none of its own on a re-save.
    void purchaseLedgerRow() {
        CoreEnv env;
        A::Purchase p = purchase(kAsset, QStringLiteral("2"), QStringLiteral("1.1"), QStringLiteral("已付"));
        p.site = kSite1;
        saved(A::savePurchase(p, true));
        QCOMPARE(ledger(), QStringLiteral("2014-06-01|从甲采购固定资产塔吊(现金)|0|2.2|现金|ZC001|一号工地"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 金额, 状态, 已提折旧 FROM %1")
                               .arg(QuotedTableName(FindTable()))),
                 QStringList{QStringLiteral("ZC001|2.2|0|0")});
        p.paid = QStringLiteral("未付");
        saved(A::savePurchase(p, false));
        QCOMPARE(ledger(), QString());
        p.paid = QStringLiteral("已付");
        p.amount = QStringLiteral("3");
        saved(A::savePurchase(p, false));
        QCOMPARE(ledger(), QStringLiteral("2014-06-01|从甲采购固定资产塔吊(现金)|0|3|现金|ZC001|一号工地"));
        QCOMPARE(A::savePurchase(p, true).message, QStringLiteral("编号ZC001已经存在，不能重复保存！"));

        exec(QStringLiteral("DELETE FROM 资金流水表"));
        saved(A::savePurchase(p, false));
        QCOMPARE(ledger(), QString());

        A::Purchase cheque = purchase(QStringLiteral("ZC002"), QStringLiteral("1"), QStringLiteral("5"),
                                      QStringLiteral("已付"));
        cheque.method = QStringLiteral("支票");
        QVERIFY(A::savePurchase(cheque, true).refused);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 固定资产管理表")), 1);

        // The ledger books the amount as it is printed, to the cent: 0.8 × 0.56 = 0.448 is 0.45.
        A::Purchase small = purchase(QStringLiteral("ZC003"), QStringLiteral("0.8"), QStringLiteral("0.56"),
                                     QStringLiteral("已付"));
        saved(A::savePurchase(small, true));
        QCOMPARE(queryRows(QStringLiteral("SELECT 贷方金额 FROM 资金流水表 WHERE 单据编号 = 'ZC003'")),
                 QStringList{QStringLiteral("0.45")});
    }

    // An asset in use is not deleted; a free one goes with its ledger row; a re-save keeps 状态 and
    // 已提折旧 as the uses left them.
    void purchaseDeleted() {
        CoreEnv env;
        twoSites();
        QCOMPARE(A::removePurchase(kAsset).message, QStringLiteral("该固定资产已经使用，不能删除！"));
        saved(A::savePurchase(
            purchase(kAsset, QStringLiteral("3"), QStringLiteral("9000"), QStringLiteral("已付")), false));
        QCOMPARE(assetState(kAsset), QStringLiteral("1|200"));
        saved(A::removeUse(QStringLiteral("ZJ140610001")));
        saved(A::removePurchase(kAsset));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 固定资产折旧表")), 1);
        // Its remaining use can still be changed; no asset row is made up for it.
        saved(
            A::saveUse(use(QStringLiteral("ZJ140615001"), kSite2, kAsset, QStringLiteral("1"),
                           QStringLiteral("20"), QStringLiteral("2014-06-15"), QStringLiteral("2014-06-26")),
                       false));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 固定资产管理表")), 0);
    }

    // The numbering: ZC001 upwards; ZJ + today + serial.
    void numbers() {
        CoreEnv env;
        QCOMPARE(A::nextAssetNo(nullptr).value_or(QString()), QStringLiteral("ZC001"));
        QCOMPARE(A::nextUseNo(nullptr).value_or(QString()), QStringLiteral("ZJ140701001"));
        twoSites();
        QCOMPARE(A::nextAssetNo(nullptr).value_or(QString()), QStringLiteral("ZC002"));
    }
};

CORVANE_TEST(TstAssetStore)
#include "tst_assetstore.moc"
