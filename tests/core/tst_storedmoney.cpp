#include "AssetFixture.h"
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/assets/AssetStore.h"
#include "core/common/Numbers.h"
#include "core/db/Sql.h"
#include "core/masterdata/SiteStore.h"
#include "core/staff/StaffStore.h"
#include "core/staff/WageStore.h"

#include <QTest>
#include <functional>

// A save keeps every field declared money to the cent, rounded half away from zero once, whatever
// the column's own type: the one rule read from the store's field list, so that a figure saved is
// the figure shown and every later sum and print starts from.
namespace {

using Save = std::function<bool(const QString& typed)>;

bool saveStaff(const QString& column, const QString& typed) {
    QVariantMap r = StaffStore::recordOf({});
    r.insert(QStringLiteral("编号"), QStringLiteral("YG001"));
    r.insert(QStringLiteral("姓名"), QStringLiteral("张三"));
    r.insert(column, typed);
    return bool(StaffStore::add(r));
}

bool saveSite(Num::Decimal SiteStore::Site::*figure, const QString& typed) {
    SiteStore::Site s;
    s.no = 1;
    s.name = QStringLiteral("一号工地");
    s.*figure = Num::Decimal::parse(typed);
    return bool(SiteStore::addSite(s));
}

bool savePayment(const QString& typed) {
    const QVariantMap row{{"工资编号", 1},      {"日期", "2014-06-15"},
                          {"姓名", "甲"},       {"类别", "木工"},
                          {"付款方式", "现金"}, {"支取金额", typed},
                          {"备注", "无"},       {"大写", ""},
                          {"银行", "无"},       {"银行帐号", "无"},
                          {"票据号码", "无"},   {"工地名称", "一号楼"},
                          {"应付年份", "2014"}, {"应付月份", "6"},
                          {"借款归还", 0},      {"基本工资", 100},
                          {"奖金", 0},          {"扣款", 0},
                          {"天数", 1}};
    return bool(WageStore::savePayments(true, {row}));
}

} // namespace

Q_DECLARE_METATYPE(Save)

class TstStoredMoney : public QObject {
    Q_OBJECT

private slots:
    void moneyIsStoredAtItsPlaces_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<QString>("stored");
        // 基本工资 is a plain number column, 欠款金额 a currency one: both are declared money.
        QTest::newRow("staff base wage")
            << Save([](const QString& t) { return saveStaff(QStringLiteral("基本工资"), t); })
            << "SELECT 基本工资 FROM 员工表";
        QTest::newRow("staff debt") << Save([](const QString& t) {
            return saveStaff(QStringLiteral("欠款金额"), t);
        }) << "SELECT 欠款金额 FROM 员工表";
        QTest::newRow("site budget") << Save([](const QString& t) {
            return saveSite(&SiteStore::Site::budget, t);
        }) << "SELECT 预算金额 FROM 工地名称";
        QTest::newRow("site labour budget")
            << Save([](const QString& t) { return saveSite(&SiteStore::Site::labourBudget, t); })
            << "SELECT 人工费预算 FROM 工地名称";
        QTest::newRow("asset amount") << Save([](const QString& t) {
            AssetStore::Purchase p = AssetFixture::purchase(QStringLiteral("ZC001"), QStringLiteral("1"), t);
            p.amount = t;
            return bool(AssetStore::savePurchase(p, true));
        }) << "SELECT 金额 FROM 固定资产管理表";
        QTest::newRow("wage payment") << Save(savePayment) << "SELECT 支取金额 FROM 工资表";
    }
    void moneyIsStoredAtItsPlaces() {
        QFETCH(Save, save);
        QFETCH(QString, stored);
        // Past the cent: half away from zero, once; within it the figure stays as typed.
        for (const auto& [typed, kept] : {std::pair{"1234567.565", "1234567.57"},
                                          {"1234.56495", "1234.56"},
                                          {"0.005", "0.01"},
                                          {"0.004", "0"},
                                          {"48800.004", "48800"},
                                          {"7.1", "7.1"}}) {
            CoreEnv env;
            QVERIFY2(save(QString::fromUtf8(typed)), typed);
            QCOMPARE(Num::Decimal::of(Sql::scalar(stored)).text(), QString::fromUtf8(kept));
        }
    }
};

CORVANE_TEST(TstStoredMoney)
#include "tst_storedmoney.moc"
