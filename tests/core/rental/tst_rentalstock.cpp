#include "CoreEnv.h"
#include "RentalFixture.h"
#include "TestRegistry.h"

#include "core/documents/DocStore.h"
#include "core/documents/RegisterStore.h"
#include "core/rental/RentalStore.h"

using namespace RentalFixture;

namespace {

const QString kNo = QStringLiteral("ZL140701001");

QVariantMap line(const QString& name, const QString& grade, double qty, double total, double rent) {
    return {{QStringLiteral("类别2"), QStringLiteral("架料")},
            {QStringLiteral("品名"), name},
            {QStringLiteral("规格"), grade},
            {QStringLiteral("单位"), QStringLiteral("根")},
            {QStringLiteral("数量"), qty},
            {QStringLiteral("总量"), total},
            {QStringLiteral("日租金"), rent}};
}

DocRecord document(const QString& type, const QList<QVariantMap>& lines, const QString& no = kNo) {
    DocRecord d;
    d.no = no;
    d.header = {{QStringLiteral("编号"), no},
                {QStringLiteral("日期"), QStringLiteral("2014-07-01")},
                {QStringLiteral("业务类型"), type},
                {QStringLiteral("姓名"), kFirm},
                {QStringLiteral("工地名称"), kSite},
                {QStringLiteral("经办人"), QStringLiteral("李四")},
                {QStringLiteral("制单人"), QStringLiteral("vorel")},
                {QStringLiteral("备注"), QString()}};
    d.lines = lines;
    return d;
}

DocOutcome save(const DocRecord& d, bool isNew, int* asked = nullptr) {
    return DocStore::save(RentalStore::docSpec(), d, isNew, [asked](const QString&) {
        if (asked) ++*asked;
        return true;
    });
}

const auto& rentalDocSpec() {
    return RentalStore::docSpec();
}

} // namespace

class TstRentalStock : public QObject {
    Q_OBJECT

private slots:
    // A rental adds its 总量 to the rental stock and a return takes it off, the price untouched;
    // what was taken in and given back cancels to exactly 0.
    void rentalsAndReturnsMoveTheStock() {
        CoreEnv env;
        addRentalStock(kTube, QStringLiteral("6m"), 0.3, QStringLiteral("根"));
        exec(QStringLiteral("UPDATE 材料规格表 SET 单位平均价格 = 7.5 WHERE 类别 = '租赁材料'"));
        QVERIFY(save(document(QStringLiteral("租"), {line(kTube, QStringLiteral("6m"), 1, 0.1, 0.5)}), true));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("0.4"));
        QVERIFY(save(document(QStringLiteral("租"), {line(kTube, QStringLiteral("6m"), 1, 0.2, 0.5)},
                              QStringLiteral("ZL140701002")),
                     true));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("0.6"));
        QVERIFY(save(document(QStringLiteral("还"), {line(kTube, QStringLiteral("6m"), 1, 0.3, 0.5)},
                              QStringLiteral("ZL140701003")),
                     true));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("0.3"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 数量 - 0.3 FROM 材料规格表 WHERE 类别 = '租赁材料'")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(queryRows(QStringLiteral("SELECT 单位平均价格 FROM 材料规格表 WHERE 类别 = '租赁材料'")),
                 QStringList{QStringLiteral("7.5")});
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 编号, 业务类型, 总量, 结算标志, 制单人, 经办人 FROM 租赁明细表 "
                                     "ORDER BY ID")),
            (QStringList{"ZL140701001|租|0.1|0|vorel|李四", "ZL140701002|租|0.2|0|vorel|李四",
                         "ZL140701003|还|0.3|0|vorel|李四"}));
        // Deleting the return brings what it gave back out again.
        QVERIFY(DocStore::remove(rentalDocSpec(), QStringLiteral("ZL140701003")));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("0.6"));
    }

    // Saved again as a return, a rental of q lowers the stock by 2q: q taken back, q given back.
    // An unchanged re-save moves nothing; a removed line takes its quantity back.
    void resaveTakesTheStoredEffectBack() {
        CoreEnv env;
        addRentalStock(kTube, QStringLiteral("6m"), 500, QStringLiteral("根"));
        addRentalStock(kCoupler, QStringLiteral("标准"), 10, QStringLiteral("只"));
        const QList<QVariantMap> lines{line(kTube, QStringLiteral("6m"), 20, 120, 0.5),
                                       line(kCoupler, QStringLiteral("标准"), 4, 4, 0.01)};
        QVERIFY(save(document(QStringLiteral("租"), lines), true));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("620"));
        QVERIFY(save(document(QStringLiteral("租"), lines), false));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("620"));
        QVERIFY(save(document(QStringLiteral("还"), lines), false));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("380"));
        QCOMPARE(rentalStock(kCoupler, QStringLiteral("标准")), QStringLiteral("6"));
        QVERIFY(save(document(QStringLiteral("还"), {lines.first()}), false));
        QCOMPARE(rentalStock(kCoupler, QStringLiteral("标准")), QStringLiteral("10"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 租赁明细表")), 1);
    }

    // A return of a material the rental stock lacks: after a yes its stock row starts from 0
    // and the return is taken off it.
    void returnOfAMissingMaterialStartsFromZero() {
        CoreEnv env;
        int asked = 0;
        QVERIFY(save(document(QStringLiteral("还"), {line(kTube, QStringLiteral("4m"), 5, 20, 0.5)}), true,
                     &asked));
        QCOMPARE(asked, 1);
        QCOMPARE(rentalStock(kTube, QStringLiteral("4m")), QStringLiteral("-20"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料品名表 WHERE 类别 = '租赁材料' AND 品名 = ?"),
                       {kTube}),
                 1);
    }

    // The supplier settlement's marks stay on a document saved again, so its paid rent is not
    // charged once more; the whole-number 数量 is kept whole.
    void resaveKeepsTheSettlement() {
        CoreEnv env;
        addRentalStock(kTube, QStringLiteral("6m"), 0, QStringLiteral("根"));
        QVERIFY(save(document(QStringLiteral("租"), {line(kTube, QStringLiteral("6m"), 20.4, 122.4, 0.5)}),
                     true));
        exec(QStringLiteral("UPDATE 租赁明细表 SET 结算标志 = 1, 结算日期 = '2014-07-20'"));
        QVERIFY(
            save(document(QStringLiteral("租"), {line(kTube, QStringLiteral("6m"), 19.6, 120, 0.5)}), false));
        QCOMPARE(queryRows(QStringLiteral("SELECT 数量, 总量, 结算标志, 结算日期 FROM 租赁明细表")),
                 QStringList{QStringLiteral("20|120|1|2014-07-20")});
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("120"));
    }

    // The register: a found row saved again changes only the columns the register shows, by
    // its ID; the other lines of the same number and the columns it does not show stay.
    void registerEditsOneRowByItsId() {
        CoreEnv env;
        addRentalStock(kTube, QStringLiteral("6m"), 0, QStringLiteral("根"));
        addRentalStock(kCoupler, QStringLiteral("标准"), 0, QStringLiteral("只"));
        QVERIFY(save(document(QStringLiteral("租"), {line(kTube, QStringLiteral("6m"), 20, 120, 0.5),
                                                     line(kCoupler, QStringLiteral("标准"), 4, 4, 0.01)}),
                     true));
        exec(QStringLiteral("UPDATE 租赁明细表 SET 备注 = '首批', 结算标志 = 1, 结算日期 = '2014-07-20'"));
        const RegisterSpec& r = RentalStore::registerSpec();
        QVariantMap row = *RegisterStore::load(r, QStringLiteral("1"));
        row.insert(QStringLiteral("总量"), 100.0);
        row.insert(QStringLiteral("业务类型"), QStringLiteral("还"));
        QVERIFY(RegisterStore::saveShown(r, {row}));
        QCOMPARE(queryRows(
                     QStringLiteral("SELECT ID, 编号, 业务类型, 总量, 备注, 经办人, 结算标志 FROM 租赁明细表 "
                                    "ORDER BY ID")),
                 (QStringList{"1|ZL140701001|还|100|首批|李四|1", "2|ZL140701001|租|4|首批|李四|1"}));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("-100"));
        // Its deletion takes the stored row back directly, even without a stock row left.
        exec(QStringLiteral("DELETE FROM 材料规格表 WHERE 品名 = ?"), {kCoupler});
        QVERIFY(RegisterStore::remove(r, QStringLiteral("2")));
        QVERIFY(RegisterStore::remove(r, QStringLiteral("1")));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 租赁明细表")), 0);
    }
};

CORVANE_TEST(TstRentalStock)
#include "tst_rentalstock.moc"
