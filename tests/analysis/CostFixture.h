/*
 * Fills a test database with a month of costs and income small enough to work out by hand, so that
 * the cost store and the cost forms can be held to exact figures. The tests create a TestEnv, then
 * call monthOfCosts, which lays down the stock movements first and adds the other kinds of cost on
 * top of them. wagePayment and money only build records in memory; the caller saves them.
 * siteWithoutIssues adds to that month and relies on its prices and suppliers. Open rentals and
 * assets still on site accrue up to the clock's date, so moving the clock or an amount here
 * changes totals the tests spell out.
 */
#pragma once

// One site, 一号工地, with a month (June 2014, the clock at 2014-07-01) of every kind of cost and
// income, through the stores that write them where they exist and as rows where they do not.
//
//   bulk by issue     (12 + 6.5 issued − 2.5 returned) × 12 + 5 × 12 delivered    = 252.00
//   bulk by receipt   10 × 10 + 20 × 13 received + 60 delivered (宏达砂石场)       = 420.00
//   sundry by issue   40 nails × 3                                                  = 120.00
//   sundry by receipt 100 nails for 300 (五金店)                                    = 300.00
//   rental            10 × 0.5 a day rented 06-01, returned 06-11: 150 − 100; machines 12.5 + 30 = 92.50
//   transport         30 + 20 (a carrier payment of 50 is not a cost)               = 50.00
//   other expenses    80.5                                                          = 80.50
//   subcontracts      HT001: paid 1000, settled 100000 − 5000 − 1000                = 95000.00
//   wages             paid 300, settled 120                                         = 420.00
//   depreciation      120 fixed + 2 × 2.5 × 10 days + 1 × 1 × 15 days (left 06-16)   = 185
//   advance payments  工程付款 3000 + 2000 (another item of 500 is not)             = 5000
//   budget 100000; 材料费预算 400, 人工费预算 100000, 机械费预算 0, 其它费预算 empty.

#include "../stock/StockFixture.h"

#include "core/contracts/ContractStore.h"
#include "core/finance/MoneyRecordStore.h"
#include "core/staff/WageStore.h"

namespace CostFixture {

using namespace StockFixture;

inline const QString kSite2 = QStringLiteral("二号工地");
inline const QString kSub = QStringLiteral("宏达劳务");

// Only the number, name and amount vary. 基本工资 100 and 天数 3 stay fixed, which agrees with the 300
// that monthOfCosts passes.
inline QVariantMap wagePayment(int no, const QString& name, double amount) {
    return {{"工资编号", no},     {"日期", "2014-06-15"},
            {"姓名", name},       {"类别", "钢筋工"},
            {"付款方式", "现金"}, {"支取金额", amount},
            {"备注", "无"},       {"大写", ""},
            {"银行", "无"},       {"银行帐号", "无"},
            {"票据号码", "无"},   {"工地名称", kSite},
            {"应付年份", "2014"}, {"应付月份", "6"},
            {"借款归还", 0},      {"基本工资", 100},
            {"奖金", 0},          {"扣款", 0},
            {"天数", 3}};
}

// Serves expenses and income alike, since the kind is chosen when saving. The item decides whether
// an income counts as an advance payment.
inline MoneyRecords::Record money(int no, const QString& item, double amount, const QString& site = kSite) {
    MoneyRecords::Record r;
    r.no = no;
    r.date = QStringLiteral("2014-06-18");
    r.amount = Num::Decimal::of(amount);
    r.note = QStringLiteral("无");
    r.site = site;
    r.item = item;
    r.method = QStringLiteral("现金");
    r.handler = QStringLiteral("王五");
    return r;
}

// The contract HT001 of 宏达劳务 at the site, paid 1000 and settled.
inline void subcontract() {
    // Saved in order of dependence: both parties, the contract that names them, then the payment
    // and the settlement that carry its number. QVERIFY returns from the function it stands in, so
    // this must stay void.
    ContractStore::Party own;
    own.no = QStringLiteral("FBS001");
    own.name = QStringLiteral("砚澄建筑");
    ContractStore::Party sub;
    sub.no = QStringLiteral("FBS002");
    sub.name = kSub;
    QVERIFY(ContractStore::saveParty(own, ContractStore::Insert));
    QVERIFY(ContractStore::saveParty(sub, ContractStore::Insert));
    ContractStore::Contract c;
    c.no = QStringLiteral("HT001");
    c.name = QStringLiteral("分包合同");
    c.site = kSite;
    c.partyA = own.name;
    c.partyB = kSub;
    c.trade = QStringLiteral("瓦工");
    c.amount = Num::Decimal::of(100000);
    c.retention = Num::Decimal::of(5000);
    c.limit = 80;
    c.start = QStringLiteral("2014-06-01");
    c.end = QStringLiteral("2014-12-31");
    c.signedOn = QStringLiteral("2014-05-30");
    QVERIFY(ContractStore::saveContract(c, ContractStore::Insert));
    ContractStore::Payment p;
    p.contract = c.no;
    p.serial = 1;
    p.name = kSub;
    p.method = QStringLiteral("现金");
    p.amount = Num::Decimal::of(1000);
    p.date = QStringLiteral("2014-06-20");
    QVERIFY(ContractStore::savePayment(p, ContractStore::Insert));
    // No amount is set here: the settled 94000 follows from the contract and the payment, 100000 −
    // 5000 − 1000. With the 1000 paid, the site's subcontract cost is 95000.
    ContractStore::Settlement s;
    s.contract = c.no;
    s.name = kSub;
    s.date = QStringLiteral("2014-06-30");
    s.state = QStringLiteral("欠条");
    s.site = kSite;
    QVERIFY(ContractStore::saveSettlement(s, ContractStore::Insert));
}

inline void monthOfCosts() {
    scriptedSequence();
    // Cost by receipt counts only suppliers registered for the accounting. Without 五金店 the sundry
    // figure by receipt would be 0.00 instead of 300.00.
    addSupplier(1, QStringLiteral("宏达砂石场"));
    addSupplier(2, QStringLiteral("五金店"));
    // An UPDATE changes only a row that exists, so the site must be there by now. The four budgets
    // cover different cases: 464.50 spent against 400 is 64.50 over, or 16.13%, while both the 0
    // and the NULL budget show as 0.00 and leave the rate empty.
    exec(QStringLiteral("UPDATE 工地名称 SET 预算金额 = 100000, 材料费预算 = 400, 人工费预算 = 100000, "
                        "机械费预算 = 0, 其它费预算 = NULL WHERE 工地名称 = ?"),
         {kSite});

    // 天数 and 总额 are stored as 0, so the rent has to come from the dates: 10 × 0.5 × 30 days to
    // 07-01, less 10 × 0.5 × 20 days from the return, leaves 50.
    exec(QStringLiteral(
             "INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 姓名, 品名, 规格, 单位, 数量, 总量, 日租金, "
             "天数, 总额, 工地名称) VALUES ('ZL140601001', '2014-06-01', '租', '租赁站', '钢管', '6m', "
             "'根', 10, 10, 0.5, 0, 0, ?), ('ZL140611001', '2014-06-11', '还', '租赁站', '钢管', "
             "'6m', '根', 10, 10, 0.5, 0, 0, ?)"),
         {kSite, kSite});
    // One row is unpaid and one paid; both count, giving 42.50.
    exec(QStringLiteral("INSERT INTO 设备租赁表 (编号, 日期, 工地名称, 供应商名称, 付款标志, 金额) VALUES "
                        "('SBZL140605001', '2014-06-05', ?, '租赁站', '未付', 12.5), "
                        "('SBZL140606001', '2014-06-06', ?, '租赁站', '已付', 30)"),
         {kSite, kSite});
    exec(QStringLiteral(
             "INSERT INTO 运力明细表 (编号, 姓名, 日期, 数量, 运力工具, 工地名称, 单价, 金额, 付款标志) "
             "VALUES (1, '顺风运输', '2014-06-07', 1, '卡车', ?, 30, 30, 0), "
             "(2, '顺风运输', '2014-06-08', 1, '卡车', ?, 20, 20, 1)"),
         {kSite, kSite});
    // Were this payment added to the two trips, transport would read 100.00 instead of 50.00.
    exec(QStringLiteral(
             "INSERT INTO 供应商帐目明细 (工资编号, 姓名, 日期, 支取金额, 类别, 备注, 大写, 供应商类别, "
             "工地名称, 付款类别, 结算标志) VALUES (1, '顺风运输', '2014-06-09', 50, '现金', '无', '', "
             "'运输', ?, '应付', 0)"),
         {kSite});
    QString why;
    QVERIFY2(MoneyRecords::save(MoneyRecords::Kind::Expense, {money(1, QStringLiteral("办公费"), 80.5)}, true,
                                &why),
             qPrintable(why));
    // Income is numbered from 1 again, apart from the expense above. The third record must stay
    // out of the advance payments, or they would come to 5500.
    QVERIFY2(MoneyRecords::save(MoneyRecords::Kind::Income,
                                {money(1, QStringLiteral("工程付款"), 3000),
                                 money(2, QStringLiteral("工程付款"), 2000),
                                 money(3, QStringLiteral("其它"), 500)},
                                true, &why),
             qPrintable(why));
    subcontract();
    const DocOutcome paid = WageStore::savePayments(true, {wagePayment(1, QStringLiteral("李四"), 300)});
    QVERIFY2(bool(paid), qPrintable(paid.message));
    // Agrees with the payment just saved: 420 payable less 300 paid leaves the 120 settled. The
    // wage cost adds that 120 to the 300, so the 300 repeated here must not count twice.
    exec(QStringLiteral(
             "INSERT INTO 员工工资结算表 (编号, 工地名称, 部门, 姓名, 基本工资, 欠款金额, 出勤天数, "
             "应付金额, 已付金额, 结算扣款, 结算奖励, 结算金额, 结算日期) VALUES ('GzJ140630001', ?, "
             "'钢筋工', '李四', 100, 0, 4, 420, 300, 0, 0, 120, '2014-06-30')"),
         {kSite});
    // ZC1 has a stored 折旧额, which is taken as it is, whatever its daily rate of 9 would give. The
    // other two store 0 and are worked out by days, ZC2 to today and ZC3 to its 出场日期.
    exec(QStringLiteral(
             "INSERT INTO 固定资产折旧表 (编号, 工地名称, 资产编号, 资产名称, 数量, 日折旧额, 进场日期, "
             "出场日期, 折旧额) VALUES ('ZC1', ?, 'A1', '塔吊', 1, 9, '2014-05-01', NULL, 120), "
             "('ZC2', ?, 'A2', '搅拌机', 2, 2.5, '2014-06-21', NULL, 0), "
             "('ZC3', ?, 'A3', '电焊机', 1, 1, '2014-06-01', '2014-06-16', 0)"),
         {kSite, kSite, kSite});
}

// A second site with no issues: a return of 2 cement (priced 12) and a delivery of 100.
inline void siteWithoutIssues() {
    // Call after monthOfCosts, which leaves cement priced at 12 and registers 宏达砂石场. By issue the
    // site then costs 100 − 2 × 12 = 76.00; by receipt the return does not count and it costs
    // 100.00.
    addSite(2, kSite2);
    // The return is priced on 总量, 2, not on 数量, 1.
    exec(QStringLiteral(
             "INSERT INTO 材料退库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 数量, 总量, 进度标志, "
             "提货人姓名, 单位) VALUES ('TK140626001', '2014-06-26', ?, '李氏班组', ?, ?, 1, 2, '基础', "
             "'李大', '吨')"),
         {kSite2, kCement, kGrade});
    exec(QStringLiteral(
             "INSERT INTO 大材直进直出表 (编号, 姓名, 日期, 品名, 规格, 数量, 吨位, 总量, 付款标志, 单价, "
             "金额, 单位, 工地名称, 采购人, 制单人) VALUES ('DZJ140626001', '宏达砂石场', '2014-06-26', "
             "?, ?, 1, 10, 10, '未付', 10, 100, '吨', ?, '李四', 'vorel')"),
         {kCement, kGrade, kSite2});
}

} // namespace CostFixture
