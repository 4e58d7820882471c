/*
 * Stores a small set of linked contract records and offers builders for more of them. A test calls
 * world() first and dealings() after it, because the variations, the claim and the reward all
 * belong to contract HT001 and its site. The single builders only fill a struct, which a test can
 * change before it saves it through ContractStore.
 */
#pragma once

#include "core/contracts/ContractStore.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

// A small subcontract world: one site, two parties, one claim item and one contract of
// 100000 at 80 % with 5000 retention.
namespace ContractFixture {

// Records refer to the site and the parties by these names, so the builders and world() share the
// constants to stay in step.
inline const QString kSite = QStringLiteral("城东花园");
inline const QString kOwn = QStringLiteral("砚澄建筑");
inline const QString kSub = QStringLiteral("宏达劳务");

// A failure is recorded with the database's message, but QVERIFY2 by default returns from this
// helper only, so the calling test goes on.
inline void exec(const QString& sql, const QVariantList& params = {}) {
    QString err;
    QVERIFY2(Sql::exec(sql, params, &err), qPrintable(err));
}

// Each row becomes one text with its cells joined by '|', so a test can compare a whole result
// with a list of strings. next() is also false on a query that did not run, so an empty list alone
// does not prove that the table has no match.
inline QStringList rows(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = Sql::query(sql, params);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << ValueText(q.value(c));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline ContractStore::Party party(const QString& no, const QString& name) {
    ContractStore::Party p;
    p.no = no;
    p.name = name;
    p.phone = QStringLiteral("0571-8800");
    p.address = QStringLiteral("文一路1号");
    p.legal = QStringLiteral("张三");
    p.title = QStringLiteral("经理");
    p.post = QStringLiteral("310000");
    return p;
}

inline ContractStore::Contract newContract(const QString& no = QStringLiteral("HT001")) {
    ContractStore::Contract c;
    c.no = no;
    c.name = QStringLiteral("分包合同");
    c.site = kSite;
    c.partyA = kOwn;
    c.partyB = kSub;
    c.trade = QStringLiteral("瓦工");
    c.amount = Num::Decimal::of(100000);
    c.retention = Num::Decimal::of(5000);
    // The limit is in whole percent: 80, not 0.8.
    c.limit = 80;
    // This is the day CoreEnv pins the clock to, so the contract starts "today" and was signed the
    // day before.
    c.start = QStringLiteral("2014-07-01");
    c.end = QStringLiteral("2014-12-31");
    c.signedOn = QStringLiteral("2014-06-30");
    return c;
}

// The settlement of a contract by the subcontractor on the site, paid as `state`.
inline ContractStore::Settlement settlementOf(const QString& contract, const QString& date,
                                              const QString& state) {
    ContractStore::Settlement s;
    s.contract = contract;
    s.name = kSub;
    s.date = date;
    s.state = state;
    s.site = kSite;
    return s;
}

// The site, both parties, the claim item XM001 "返工" at 50 a time, and the contract.
inline void world() {
    // The contract names the site and both parties, so their rows go in before it.
    exec(QStringLiteral(
             "INSERT INTO 工地名称 (工地编号, 工地名称, 结构, 项目地址, 建筑面积, 开始日期) VALUES (1, ?, "
             "'框架', '江南大道8号', 1200, '2014-03-01')"),
         {kSite});
    QVERIFY(ContractStore::saveParty(party(QStringLiteral("FBS001"), kOwn), ContractStore::Insert));
    QVERIFY(ContractStore::saveParty(party(QStringLiteral("FBS002"), kSub), ContractStore::Insert));
    QVERIFY(ContractStore::saveItem(
        {QStringLiteral("XM001"), QStringLiteral("返工"), QStringLiteral("次"), Num::Decimal::of(50)},
        ContractStore::Insert));
    QVERIFY(ContractStore::saveContract(newContract(), ContractStore::Insert));
}

// The quantity is fixed at 1, so price and amount are equal. The direction lies in `kind`, not in
// the sign: a reduction of 500 is passed as 减少 with 500.
inline ContractStore::Variation variation(int serial, const QString& kind, double amount) {
    ContractStore::Variation v;
    v.contract = QStringLiteral("HT001");
    v.serial = serial;
    v.content = QStringLiteral("增加隔墙");
    v.kind = kind;
    v.quantity = Num::Decimal::of(1);
    v.unit = QStringLiteral("间");
    v.price = Num::Decimal::of(amount);
    v.amount = Num::Decimal::of(amount);
    v.date = QStringLiteral("2014-07-02");
    v.manager = QStringLiteral("李四");
    v.site = kSite;
    return v;
}

// With a method other than 现金 the record must also name a registered account (see
// registerAccount()), which is not filled in here.
inline ContractStore::Payment payment(int serial, double amount,
                                      const QString& method = QStringLiteral("现金")) {
    ContractStore::Payment p;
    p.contract = QStringLiteral("HT001");
    p.serial = serial;
    p.name = kSub;
    p.method = method;
    p.amount = Num::Decimal::of(amount);
    p.date = QStringLiteral("2014-07-05");
    return p;
}

// The variation 增加 2000 and 减少 500, the claim 1000 (20 × 返工) and the reward 300.
inline void dealings() {
    // With the contract's 100000 these two make 100000 + 2000 - 500 = 101500.
    QVERIFY(ContractStore::saveVariation(variation(1, QStringLiteral("增加"), 2000), ContractStore::Insert));
    QVERIFY(ContractStore::saveVariation(variation(2, QStringLiteral("减少"), 500), ContractStore::Insert));
    ContractStore::Claim c;
    c.contract = QStringLiteral("HT001");
    // Serials count separately for each kind of record, so the first variation, the claim and the
    // reward all have serial 1.
    c.serial = 1;
    c.item = QStringLiteral("返工");
    c.quantity = Num::Decimal::of(20);
    // This is 20 times the price of 50 that world() gives the item. It is written out by hand, so
    // it must change with either of them.
    c.amount = Num::Decimal::of(1000);
    c.date = QStringLiteral("2014-07-03");
    c.manager = QStringLiteral("李四");
    c.site = kSite;
    QVERIFY(ContractStore::saveClaim(c, ContractStore::Insert));
    ContractStore::Reward r;
    r.contract = QStringLiteral("HT001");
    r.serial = 1;
    r.reason = QStringLiteral("提前完工");
    r.amount = Num::Decimal::of(300);
    r.date = QStringLiteral("2014-07-04");
    r.manager = QStringLiteral("李四");
    r.site = kSite;
    QVERIFY(ContractStore::saveReward(r, ContractStore::Insert));
}

} // namespace ContractFixture
