/*
 * Exercises the contract store from numbering through parties, contracts, payments and claims to
 * settlement, the printed statement and the contract document. Tests open a CoreEnv first; most
 * then call world() for the basic records (parties FBS001 and FBS002, contract HT001, claim item
 * XM001), and some add dealings() for one round of variations, a claim and a reward. Saves go
 * through the store, and the results are read back partly through its own getters and partly as
 * raw rows joined with "|", so the ledger and the voucher table are checked along with the main
 * record. Expected sums depend on the fixture's figures: amount 100000, retention 5000, payment
 * limit 80 percent.
 */
#include "ContractFixture.h"
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/app/AppPaths.h"
#include "core/common/ChineseAmount.h"
#include "core/common/ZipArchive.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/ScratchTable.h"
#include "core/finance/BankStore.h"
#include "core/finance/DayBookStore.h"

#include <QFile>

using namespace ContractFixture;
using namespace ContractStore;

// QtTest runs every private slot as a test, except that a slot ending in _data only supplies the
// rows for the slot of the same name, which then runs once per row. CoreEnv is created inside the
// test body, so no test may count on records left by another.
class TstContractStore : public QObject {
    Q_OBJECT

private slots:
    // Document numbers carry on from what is stored: with no parties the first is FBS001, and
    // after world() has stored two it is FBS003. The contract and claim item registers each hold
    // one record by then, so both give 002 under their own prefixes.
    void numbersRunPerRegister() {
        CoreEnv env;
        QCOMPARE(*NewDocNo(DocKind::ContractParty), QStringLiteral("FBS001"));
        world();
        QCOMPARE(*NewDocNo(DocKind::ContractParty), QStringLiteral("FBS003"));
        QCOMPARE(*NewDocNo(DocKind::Contract), QStringLiteral("HT002"));
        QCOMPARE(*NewDocNo(DocKind::ClaimItem), QStringLiteral("XM002"));
        // Serials count within one contract and one table. The next serial is one past the
        // highest, not the number of rows plus one: a single variation saved as serial 5 makes the
        // next one 6, so gaps are not filled.
        QCOMPARE(nextSerial(QStringLiteral("合同变更表"), QStringLiteral("HT001")), 1);
        QVERIFY(saveVariation(variation(5, QStringLiteral("增加"), 10), Insert));
        QCOMPARE(nextSerial(QStringLiteral("合同变更表"), QStringLiteral("HT001")), 6);
    }

    // A party changed without its limit known keeps the stored limit.
    void partyKeepsItsLimit() {
        CoreEnv env;
        world();
        exec(QStringLiteral("UPDATE 分包商 SET 付款限额 = 70 WHERE 编号 = 'FBS002'"));
        // The two-argument party() builds a record and leaves its limit unset, while the
        // one-argument form used below reads the stored party back. The unset limit is what lets
        // the update change the name and leave 70 in place; once p.limit is 60, the same call
        // overwrites it.
        Party p = party(QStringLiteral("FBS002"), QStringLiteral("宏达劳务有限公司"));
        QVERIFY(saveParty(p, Update));
        QCOMPARE(rows(QStringLiteral("SELECT 分包商名称, 付款限额 FROM 分包商 WHERE 编号 = 'FBS002'")),
                 QStringList{QStringLiteral("宏达劳务有限公司|70")});
        p.limit = 60;
        QVERIFY(saveParty(p, Update));
        QCOMPARE(party(QStringLiteral("FBS002"))->limit, 60);
        // A change of a party that is not there is a failure, not a success.
        const StoreOutcome r = saveParty(ContractFixture::party(QStringLiteral("FBS009"), kSub), Update);
        // StoreOutcome tells two kinds of failure apart: refused means a rule turned the request
        // down, while false without refused means the operation itself did not succeed. Updating
        // the absent FBS009 is the second kind; inserting FBS001, which world() already stored, is
        // the first.
        QVERIFY(!r && !r.refused);
        QVERIFY(saveParty(ContractFixture::party(QStringLiteral("FBS001"), kOwn), Insert).refused);
    }

    // Parties, claim items and contracts that others name stay.
    void namedRecordsAreKept() {
        CoreEnv env;
        world();
        dealings();
        // FBS002 is party B of HT001, so the contract row alone is enough to hold it. The messages
        // name the table that still has the reference, which is why they are compared in full and
        // not just tested for refusal.
        StoreOutcome r = removeParty(QStringLiteral("FBS002"));
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("该合同主体在合同表中还有合同，不能删除！"));
        r = removeItem(QStringLiteral("XM001"));
        QCOMPARE(r.message, QStringLiteral("该索赔项目在合同索赔表中还有索赔，不能删除！"));
        r = removeContract(QStringLiteral("HT001"));
        // dealings() leaves rows in several tables that belong to HT001, yet the message names
        // just the variation table. The expected text therefore also fixes which table is reported
        // first.
        QCOMPARE(r.message, QStringLiteral("该合同在合同变更表中还有记录，不能删除！"));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同表")), QStringList{QStringLiteral("1")});

        // Free of them, they go.
        for (const char* table : {"合同变更表", "合同索赔表", "合同奖励表"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
        // The order matters here. The item can go once the claims are deleted, but the party is
        // still named by the contract, so removeContract has to come before removeParty.
        QVERIFY(removeItem(QStringLiteral("XM001")));
        QVERIFY(removeContract(QStringLiteral("HT001")));
        QVERIFY(removeParty(QStringLiteral("FBS002")));
        QVERIFY(!removeParty(QStringLiteral("FBS002"))); // gone already
    }

    // Each row breaks one rule and leaves the other fields acceptable, so the message shows which
    // check answered. The number also becomes the file name of the contract's document, which is
    // why path parts such as "../" and "/" are turned down.
    void contractNeedsItsPartiesAndASafeNumber_data() {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("partyB");
        QTest::addColumn<QString>("message");
        QTest::newRow("party missing") << "HT002"
                                       << "无名"
                                       << "数据库中不存在信息，请核实！";
        QTest::newRow("empty number") << "" << kSub << "合同编号不能为空！";
        QTest::newRow("a path") << "../HT002" << kSub << "合同编号不能含有空格、路径符号或“..”，请重新填写！";
        QTest::newRow("a folder") << "HT/002" << kSub << "合同编号不能含有空格、路径符号或“..”，请重新填写！";
        QTest::newRow("number taken") << "HT001" << kSub << "该合同编号已经存在，请检查！";
    }
    void contractNeedsItsPartiesAndASafeNumber() {
        QFETCH(QString, no);
        QFETCH(QString, partyB);
        QFETCH(QString, message);
        CoreEnv env;
        world();
        // newContract() supplies the remaining fields; only the number and party B vary by row.
        Contract c = newContract(no);
        c.partyB = partyB;
        const StoreOutcome r = saveContract(c, Insert);
        QVERIFY(r.refused);
        QCOMPARE(r.message, message);
        // A refused insert must leave no trace: HT001 from world() is still the only contract.
        QCOMPARE(rows(QStringLiteral("SELECT 编号 FROM 合同表")), QStringList{QStringLiteral("HT001")});
    }

    // A contract is handled by party names but stored with party numbers: kOwn and kSub go to the
    // table as FBS001 and FBS002 and come back as names. The settlement flag 1 in the table
    // corresponds to open in the record.
    void contractKeepsPartyNumbers() {
        CoreEnv env;
        world();
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 甲方编号, 乙方编号, 工程名称, 付款限额, 结算标志, 签订日期 FROM 合同表")),
                 QStringList{QStringLiteral("FBS001|FBS002|城东花园|80|1|2014-06-30")});
        const std::optional<Contract> c = ContractStore::contract(QStringLiteral("HT001"));
        QCOMPARE(c->partyA, kOwn);
        QCOMPARE(c->partyB, kSub);
        QVERIFY(c->open);
        // The contract number is trimmed before the lookup, so surrounding spaces still find
        // HT001.
        QCOMPARE(partyBName(QStringLiteral(" HT001 ")), kSub);
        // The number filter matches inside the number, as "T0" is found in HT001, and the site and
        // party filters apply together with it. An empty filter does not restrict: the last call
        // fails to match only because of its party name.
        QCOMPARE(contractList(QStringLiteral("T0"), kSite, kSub).size(), 1);
        // In an SQL LIKE pattern a bare "%" would match every contract; expecting no rows shows
        // that the wildcard is not passed through as one.
        QCOMPARE(contractList(QStringLiteral("%")).size(), 0); // the filter is taken literally
        QCOMPARE(contractList({}, {}, QStringLiteral("无名")).size(), 0);
    }

    // 80 % of 100000 − 5000 − 30000 paid − 500 − 1000 + 2000 + 300 = 45800.
    void payableAmount() {
        CoreEnv env;
        world();
        // Before any dealings only the limit and the retention count: 80 % of 100000 is 80000,
        // less 5000 gives 75000. The limit applies to the contract amount alone; the variations,
        // claim and reward added afterwards count in full.
        QCOMPARE(payable(QStringLiteral("HT001")).toDouble(), 75000.0);
        dealings();
        QVERIFY(savePayment(payment(1, 30000), Insert));
        QCOMPARE(payable(QStringLiteral("HT001")).toDouble(), 45800.0);
        // The optional serial takes that payment out of the sum, so an update is measured against
        // the room it would have if it were not yet stored: 45800 + 30000 = 75800.
        QCOMPARE(payable(QStringLiteral("HT001"), 1).toDouble(),
                 75800.0); // the payment being changed left out
        // An unknown contract gives 0 rather than an error, so a zero result does not by itself
        // show that the contract exists.
        QCOMPARE(payable(QStringLiteral("HT999")).toDouble(), 0.0);
    }

    void excessPaymentIsRefused() {
        CoreEnv env;
        world();
        dealings();
        QVERIFY(savePayment(payment(1, 30000), Insert));
        // One cent over the 45800 left is enough to be refused, and exactly 45800 is accepted
        // below, so the limit itself is allowed.
        StoreOutcome r = savePayment(payment(2, 45800.01), Insert);
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：45800元"));
        // The refused payment may leave neither a payment row nor a ledger row; the single row in
        // each table belongs to payment 1.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同付款表")), QStringList{QStringLiteral("1")});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 资金流水表")), QStringList{QStringLiteral("1")});
        QVERIFY(savePayment(payment(2, 45800), Insert));
        // A change may take the payment's own amount again, no more.
        r = savePayment(payment(1, 30000.01), Update);
        // With payment 2 holding 45800 of the 75800, payment 1 has its own 30000 to work with.
        // 30000.01 is therefore refused, and the message quotes the figure with payment 1 left
        // out, not 0.
        QCOMPARE(r.message, QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：30000元"));
        QVERIFY(savePayment(payment(1, 29000), Update));
    }

    // A payment is written in three places: its own table, the money ledger and the voucher table
    // that FindTable() names. The test follows one payment through insert, change and removal and
    // checks that the ledger keeps step each time.
    void paymentLedgerRows() {
        CoreEnv env;
        registerAccount(QStringLiteral("6222001"));
        world();
        Payment p = payment(3, 5000);
        // The spaces around the name must not reach the ledger: the summary expected below has the
        // trimmed name between its fixed words.
        p.name = QStringLiteral(" 宏达劳务 ");
        QVERIFY(savePayment(p, Insert));
        // The site is the contract's, and the words follow the amount.
        QCOMPARE(rows(QStringLiteral("SELECT 金额, 大写, 工地名称 FROM 合同付款表")),
                 QStringList{QStringLiteral("5000|伍仟元整|城东花园")});
        // A payment goes in as a credit with debit 0. Its document number is built from a prefix,
        // the contract and the serial, as in GbsFk:HT001:3, and that key is how later changes and
        // removals find the same ledger row. A cash payment leaves the bank account empty.
        QCOMPARE(rows(QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 银行帐号, "
                                     "工地名称 FROM 资金流水表")),
                 QStringList{QStringLiteral(
                     "2014-07-05|分包商宏达劳务付款(现金)|0|5000|现金|GbsFk:HT001:3||城东花园")});
        QCOMPARE(
            rows(QStringLiteral("SELECT 合同编号, 机器编号, 金额 FROM %1").arg(QuotedTableName(FindTable()))),
            QStringList{QStringLiteral("HT001|3|5000")});

        // Switching to a cheque without naming a bank and account is refused. Once both are given,
        // the update rewrites the ledger row under its old document number instead of adding a
        // second, and the amount in words changes with the figure, from 伍仟元整 to 陆仟元整.
        p.method = QStringLiteral("支票");
        p.amount = Num::Decimal::of(6000);
        StoreOutcome r = savePayment(p, Update);
        QCOMPARE(r.message, QStringLiteral("付款方式为支票时银行和银行帐号不能为空！"));
        p.bank = QStringLiteral("工行城东支行");
        p.account = QStringLiteral("6222001");
        QVERIFY(savePayment(p, Update));
        QCOMPARE(rows(QStringLiteral("SELECT 摘要, 贷方金额, 交易方式, 单据编号, 银行帐号 FROM 资金流水表")),
                 QStringList{QStringLiteral("分包商宏达劳务付款(支票)|6000|支票|GbsFk:HT001:3|6222001")});
        QCOMPARE(rows(QStringLiteral("SELECT 大写 FROM 合同付款表")),
                 QStringList{QStringLiteral("陆仟元整")});

        // A second payment shows that removal goes by contract and serial together: deleting
        // serial 3 takes its ledger row along and leaves that of serial 4. A repeated removal
        // reports failure because no row matches any more.
        QVERIFY(savePayment(payment(4, 100), Insert));
        QVERIFY(removeRow(QStringLiteral("合同付款表"), QStringLiteral("HT001"), 3));
        QCOMPARE(rows(QStringLiteral("SELECT 单据编号 FROM 资金流水表")),
                 QStringList{QStringLiteral("GbsFk:HT001:4")});
        QVERIFY(
            !removeRow(QStringLiteral("合同付款表"), QStringLiteral("HT001"), 3)); // nothing left to delete
    }

    void claimNeedsAKnownItem() {
        CoreEnv env;
        world();
        Claim c;
        c.contract = QStringLiteral("HT001");
        c.serial = 1;
        // 窝工 is not a registered claim item, so the claim is refused before anything is stored;
        // 返工, which world() provides, is accepted below.
        c.item = QStringLiteral("窝工");
        c.amount = Num::Decimal::of(10);
        const StoreOutcome r = saveClaim(c, Insert);
        QVERIFY(r.refused);
        QCOMPARE(r.message, QStringLiteral("数据库中不存在信息，请核实！"));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同索赔表")), QStringList{QStringLiteral("0")});
        c.item = QStringLiteral("返工");
        QVERIFY(saveClaim(c, Insert));
        // The test never sets the unit or cost, so 次 and 50 come from the item. The amount stays
        // 10 as entered although the quantity is 0, which shows it is not recalculated as cost
        // times quantity.
        const Claim back = claims(QStringLiteral("HT001")).first();
        QCOMPARE((QStringList{back.contract, QString::number(back.serial), back.item, back.unit,
                              back.cost.text(), back.quantity.text(), back.amount.text()}),
                 (QStringList{"HT001", "1", "返工", "次", "50", "0", "10"}));
        // The serial is taken: the save fails, the reason under its message.
        const StoreOutcome again = saveClaim(c, Insert);
        // A taken serial comes back as a plain failure, unlike a taken contract number, which is a
        // refusal. Callers that look only at refused would miss it.
        QVERIFY(!again.ok && !again.refused);
        QCOMPARE(again.message, QStringLiteral("该流水号已经存在，请检查！"));
    }

    // The voucher of an updated variation, claim or reward shows the tab's values, the site the
    // update does not rewrite included; the stored row keeps its site.
    void anUpdatesVoucherShowsWhatWasSaved_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("variation") << QStringLiteral("合同变更表");
        QTest::newRow("claim") << QStringLiteral("合同索赔表");
        QTest::newRow("reward") << QStringLiteral("合同奖励表");
    }
    // All three kinds of record follow the same rule, so each branch reads the first stored row,
    // changes its site and amount, and updates it. Only the reading and saving calls differ.
    void anUpdatesVoucherShowsWhatWasSaved() {
        QFETCH(QString, table);
        CoreEnv env;
        world();
        dealings();
        const QString moved = QStringLiteral("二号楼");
        StoreOutcome r;
        if (table == QStringLiteral("合同变更表")) {
            Variation v = variations(QStringLiteral("HT001")).first();
            v.site = moved;
            v.amount = Num::Decimal::of(2500);
            r = saveVariation(v, Update);
        } else if (table == QStringLiteral("合同索赔表")) {
            Claim c = claims(QStringLiteral("HT001")).first();
            c.site = moved;
            c.amount = Num::Decimal::of(2500);
            r = saveClaim(c, Update);
        } else {
            Reward w = rewards(QStringLiteral("HT001")).first();
            w.site = moved;
            w.amount = Num::Decimal::of(2500);
            r = saveReward(w, Update);
        }
        QVERIFY2(r.ok, qPrintable(r.message));
        // The voucher table takes the site from the record as passed in, so it shows 二号楼, while
        // the stored row queried next has the new amount but still kSite. Reading the voucher back
        // from the stored row would break the first comparison.
        QCOMPARE(rows(QStringLiteral("SELECT 金额, 工地名称 FROM %1").arg(QuotedTableName(FindTable()))),
                 QStringList{QStringLiteral("2500|") + moved});
        QCOMPARE(rows(QStringLiteral("SELECT 金额, 工地名称 FROM %1 WHERE 机器编号 = 1").arg(table)),
                 QStringList{QStringLiteral("2500|") + kSite});
    }

    void histories() {
        CoreEnv env;
        world();
        dealings();
        // Comparing the fields as one list covers the mapping from columns to members, so two
        // columns swapped in the reader would show up here.
        const Variation change = variations(QStringLiteral("HT001")).first();
        QCOMPARE((QStringList{change.contract, QString::number(change.serial), change.kind, change.content,
                              change.quantity.text(), change.unit, change.price.text(), change.amount.text(),
                              change.manager, change.date, change.note, change.site}),
                 (QStringList{"HT001", "1", "增加", "增加隔墙", "1", "间", "2000", "2000", "李四",
                              "2014-07-02", "", "城东花园"}));
        const Reward reward = rewards(QStringLiteral("HT001")).first();
        QCOMPARE((QStringList{reward.contract, QString::number(reward.serial), reward.amount.text(),
                              reward.reason, reward.manager, reward.date, reward.note, reward.site}),
                 (QStringList{"HT001", "1", "300", "提前完工", "李四", "2014-07-04", "", "城东花园"}));
        // An update rewrites every column but the key and the site.
        Variation v = variation(1, QStringLiteral("增加"), 2500);
        v.site = QStringLiteral("别处");
        QVERIFY(saveVariation(v, Update));
        QCOMPARE(rows(QStringLiteral("SELECT 金额, 工地名称 FROM 合同变更表 WHERE 机器编号 = 1")),
                 QStringList{QStringLiteral("2500|城东花园")});
    }

    // 100000 − 5000 + 2000 − 500 − 1000 + 300 − 30000 = 65800.
    void settlement() {
        CoreEnv env;
        world();
        dealings();
        QVERIFY(savePayment(payment(1, 30000), Insert));
        QCOMPARE(figures(QStringLiteral("HT001")).settled.text(), QStringLiteral("65800"));
        Settlement s =
            settlementOf(QStringLiteral("HT001"), QStringLiteral("2014-08-01"), QStringLiteral("现金"));
        s.note = QStringLiteral("无");
        QVERIFY(saveSettlement(s, Insert));
        QCOMPARE(
            rows(QStringLiteral("SELECT 合同金额, 质保金, 合同变更增项金额, 合同变更减项金额, 合同索赔金额, "
                                "合同奖励金额, 合同付款金额, 合同结算金额, 结算日期, 大写 FROM 合同结算表")),
            QStringList{
                QStringLiteral("100000|5000|2000|500|1000|300|30000|65800|2014-08-01|陆万伍仟捌佰元整")});
        // The settlement's ledger row uses the bare contract number as its document number, while
        // payments carry the GbsFk prefix and a serial. That keeps the two apart when a settlement
        // is changed or deleted.
        QCOMPARE(rows(QStringLiteral("SELECT 摘要, 贷方金额, 交易方式, 银行帐号, 工地名称 FROM 资金流水表 "
                                     "WHERE 单据编号 = 'HT001'")),
                 QStringList{QStringLiteral("分包商宏达劳务结算(现金)|65800|现金|无|城东花园")});
        // Settling closes the contract by setting its flag to 0; deleting the settlement further
        // down sets it back to 1.
        QCOMPARE(rows(QStringLiteral("SELECT 结算标志 FROM 合同表")), QStringList{QStringLiteral("0")});
        QCOMPARE(rows(QStringLiteral("SELECT 合同结算金额 FROM %1").arg(QuotedTableName(FindTable()))),
                 QStringList{QStringLiteral("65800")});

        // Not twice; and the settled contract takes no more payments nor changes.
        StoreOutcome r = saveSettlement(s, Insert);
        QCOMPARE(r.message, QStringLiteral("该合同已经结算，不能重复结算！"));
        QCOMPARE(payable(QStringLiteral("HT001")).toDouble(), 0.0);
        // With nothing payable, an amount of 1 would also be too much, so the message shows that
        // the settled check answers before the limit check.
        r = savePayment(payment(2, 1), Insert);
        QCOMPARE(r.message, QStringLiteral("该合同已结算，不能再登记或修改！"));
        QVERIFY(saveVariation(variation(3, QStringLiteral("增加"), 1), Insert).refused);

        // Settled again as an IOU: one settlement row, no money moves.
        s.state = QStringLiteral("欠条");
        // A repeated Insert is refused but an Update is allowed on a settled contract. Going from
        // cash to 欠条 must also take back the ledger row written earlier, or the books would show
        // money that was never paid. The contract stays closed.
        QVERIFY(saveSettlement(s, Update));
        QCOMPARE(rows(QStringLiteral("SELECT 结算状态 FROM 合同结算表")),
                 QStringList{QStringLiteral("欠条")});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = 'HT001'")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(rows(QStringLiteral("SELECT 结算标志 FROM 合同表")), QStringList{QStringLiteral("0")});

        // Deleting the settlement reopens the contract, and a second delete fails because no
        // settlement is left.
        QVERIFY(saveSettlement(s, Delete));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同结算表")), QStringList{QStringLiteral("0")});
        QCOMPARE(rows(QStringLiteral("SELECT 结算标志 FROM 合同表")), QStringList{QStringLiteral("1")});
        QVERIFY(!saveSettlement(s, Delete));
        // The payment's own ledger row is untouched throughout.
        QCOMPARE(rows(QStringLiteral("SELECT 单据编号 FROM 资金流水表")),
                 QStringList{QStringLiteral("GbsFk:HT001:1")});
    }

    // A settlement paid by cheque names its bank and account, and its row is in that account's
    // bank book (not the cash book); without them it is refused and nothing is stored.
    void chequeSettlementNeedsItsAccount_data() {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("account chosen")
            << QStringLiteral("工商银行") << QStringLiteral("6222001") << QString();
        QTest::newRow("no account") << QStringLiteral("工商银行") << QString()
                                    << QStringLiteral("付款方式为支票时银行和银行帐号不能为空！");
        QTest::newRow("no bank") << QString() << QStringLiteral("6222001")
                                 << QStringLiteral("付款方式为支票时银行和银行帐号不能为空！");
        // An account of no bank book: the settlement rolls back whole with its ledger row.
        QTest::newRow("account not registered") << QStringLiteral("工商银行") << QStringLiteral("6222999")
                                                << QStringLiteral("数据库中不存在银行帐号6222999，请核实！");
    }
    // The contract has no dealings here, so the settlement is 100000 − 5000 = 95000. Account
    // 6222001 is registered for every row, which means the row with 6222999 fails on the number
    // alone.
    void chequeSettlementNeedsItsAccount() {
        QFETCH(QString, bank);
        QFETCH(QString, account);
        QFETCH(QString, refusal);
        CoreEnv env;
        world();
        QVERIFY(BankStore::addAccount(
            {QStringLiteral("ZH001"), QStringLiteral("6222001"), QStringLiteral("工商银行"), {}}));
        Settlement s =
            settlementOf(QStringLiteral("HT001"), QStringLiteral("2014-08-01"), QStringLiteral("支票"));
        s.bank = bank;
        s.account = account;
        const StoreOutcome r = saveSettlement(s, Insert);
        // The successful row expects an empty message, so this comparison covers both outcomes;
        // the branch below then checks that a failed save stored neither a settlement nor a ledger
        // row.
        QCOMPARE(r.message, refusal);
        if (!refusal.isEmpty()) {
            QVERIFY(!r);
            QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 合同结算表")),
                     QStringList{QStringLiteral("0")});
            QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 资金流水表")),
                     QStringList{QStringLiteral("0")});
            return;
        }
        QVERIFY(r);
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 贷方金额, 交易方式, 银行帐号 FROM 资金流水表 WHERE 单据编号 = 'HT001'")),
                 QStringList{QStringLiteral("95000|支票|6222001")});
        const QDate day(2014, 8, 1);
        // The bank book is looked up by account number and the cash book by site. Checking both
        // for the same day shows that the cheque is booked once, and in the right one.
        const auto inBank = DayBook::dayEntries({DayBook::Book::Bank, QStringLiteral("6222001")}, day);
        QVERIFY(inBank);
        QCOMPARE(inBank->credit.text(), QStringLiteral("95000"));
        const auto inCash = DayBook::dayEntries({DayBook::Book::Cash, kSite}, day);
        QVERIFY(inCash);
        QVERIFY(inCash->lines.isEmpty());
        // Shown again with the account it went through.
        const auto shown = ContractStore::settlement(QStringLiteral("HT001"));
        QVERIFY(shown);
        QCOMPARE(shown->account, QStringLiteral("6222001"));
        QCOMPARE(shown->bank, QStringLiteral("工商银行"));
    }

    void iouWritesNoLedgerRow() {
        CoreEnv env;
        world();
        // Only the contract, name, date and state are filled in. The store works out the stored
        // 95000 from the contract itself, so the caller does not supply the figures.
        Settlement s;
        s.contract = QStringLiteral("HT001");
        s.name = kSub;
        s.date = QStringLiteral("2014-08-01");
        s.state = QStringLiteral("欠条");
        QVERIFY(saveSettlement(s, Insert));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM 资金流水表")), QStringList{QStringLiteral("0")});
        QCOMPARE(rows(QStringLiteral("SELECT 合同结算金额 FROM 合同结算表")),
                 QStringList{QStringLiteral("95000")});
    }

    // Each figure is the sum of its rows as they show, to the cent, and the settlement the sum of
    // the figures shown: two increases of 1.004 show 1.00 each and add to 2.00 (not 2.01), a claim
    // of 499.995 shows 500.00; the statement prints the same figures and its totals add its rows.
    void settlementSumsWhatItShows() {
        CoreEnv env;
        world();
        QVERIFY(saveVariation(variation(1, QStringLiteral("增加"), 1.004), Insert));
        QVERIFY(saveVariation(variation(2, QStringLiteral("增加"), 1.004), Insert));
        Claim c;
        c.contract = QStringLiteral("HT001");
        c.serial = 1;
        c.item = QStringLiteral("返工");
        c.quantity = Num::Decimal::of(10);
        // The amount is parsed from text because 499.995 lies exactly between two cents and a
        // binary double cannot hold it exactly; a tiny deviation could tip the rounding to 499.99.
        c.amount = Num::Decimal::parse(QStringLiteral("499.995"));
        c.date = QStringLiteral("2014-07-03");
        c.site = kSite;
        QVERIFY(saveClaim(c, Insert));
        const Figures f = figures(QStringLiteral("HT001"));
        QCOMPARE(f.increases.text(), QStringLiteral("2"));
        QCOMPARE(f.claims.text(), QStringLiteral("500"));
        QCOMPARE(f.settled.text(), QStringLiteral("94502"));
        // The settled figure is recomputed from the displayed texts, not from the Figures members,
        // so any cent lost between rounding and display would show: 100000 − 5000 + 2 − 500 =
        // 94502.
        const QVariantMap shown = recordOf(f);
        namespace C = Col::ContractSettlement;
        Num::Decimal printed = Num::Decimal::parse(shown.value(C::amount).toString()) -
                               Num::Decimal::parse(shown.value(C::retention).toString());
        for (const ColumnName& plus : {C::increases, C::rewards})
            printed += Num::Decimal::parse(shown.value(plus).toString());
        for (const ColumnName& minus : {C::decreases, C::claims, C::payments})
            printed -= Num::Decimal::parse(shown.value(minus).toString());
        QCOMPARE(Num::Decimal::parse(shown.value(C::settled).toString()), printed);

        const QList<StatementRow> st =
            statement(QStringLiteral("HT001"), kSub, shown.value(C::amount).toString(),
                      shown.value(C::retention).toString(), shown.value(C::settled).toString());
        // Keeps only numbered rows, totals and the final row. Both colon forms are tested because
        // the section totals end in an ASCII colon and the final line in a full-width one. Cell 5
        // holds the amount, and the last cell a date in numbered rows and the sum in total rows.
        QStringList lines;
        for (const StatementRow& r : st)
            if (r.cells.value(0) == QStringLiteral("1") || r.cells.value(0) == QStringLiteral("2") ||
                r.cells.value(0).endsWith(QStringLiteral(":")) ||
                r.cells.value(0).endsWith(QStringLiteral("：")))
                lines << r.cells.value(0) + QLatin1Char('|') + r.cells.value(5) + QLatin1Char('|') +
                             r.cells.last();
        QCOMPARE(lines, (QStringList{"1|1.00|2014-07-02", "2|1.00|2014-07-02", "变更金额合计:|2.00|2.00",
                                     "1|500.00|2014-07-03", "索赔金额合计:|500.00|500.00",
                                     "结算金额：|94502.00|94502.00"}));
        // What each cell holds goes with it: a row's amount and its total are money, its date text.
        QCOMPARE(st.at(6).kinds.value(5), ValueKind::Money);
        QCOMPARE(st.at(6).kinds.value(7), ValueKind::Text);
        QCOMPARE(st.last().kinds.value(1), ValueKind::Money);

        // The settlement books what it shows.
        Settlement s =
            settlementOf(QStringLiteral("HT001"), QStringLiteral("2014-08-01"), QStringLiteral("现金"));
        s.note = QStringLiteral("无");
        QVERIFY(saveSettlement(s, Insert));
        QCOMPARE(rows(QStringLiteral("SELECT 合同变更增项金额, 合同索赔金额, 合同结算金额 FROM 合同结算表")),
                 QStringList{QStringLiteral("2|500|94502")});
        QCOMPARE(rows(QStringLiteral("SELECT 贷方金额 FROM 资金流水表 WHERE 单据编号 = 'HT001'")),
                 QStringList{QStringLiteral("94502")});
    }

    // A section appears only when it has rows: with one decrease and one payment, there are none
    // for increases, claims or rewards. The "*" added to the first cell marks merged rows, so
    // layout and order are checked together. The figures agree: 100000 − 5000 − 500 − 100 = 94400.
    void statementRows() {
        CoreEnv env;
        world();
        QVERIFY(saveVariation(variation(1, QStringLiteral("减少"), 500), Insert));
        QVERIFY(savePayment(payment(1, 100), Insert));
        const QList<StatementRow> st = statement(QStringLiteral("HT001"), kSub, QStringLiteral("100000"),
                                                 QStringLiteral("5000"), QStringLiteral("94400"));
        QStringList firsts;
        for (const StatementRow& r : st)
            firsts << r.cells.value(0) + (r.merged ? QStringLiteral("*") : QString());
        QCOMPARE(firsts, (QStringList{"合同结算单*", "合同编号*", "工程名称*", "质保金*", "合同变更减项明细*",
                                      "序号", "1", "变更金额合计:*", "合同付款明细*", "序号", "1",
                                      "付款金额合计:*", "结算金额：*"}));
        // A row has eight cells, and a merged row repeats its text in each cell the merge covers,
        // so code reading one must expect duplicates.
        QCOMPARE(st[2].cells, (QStringList{"工程名称", "工程名称", "城东花园", "城东花园", "合同金额",
                                           "合同金额", "100000.00", "100000.00"}));
        QCOMPARE(st[7].cells.last(), QStringLiteral("500.00"));
        QCOMPARE(st[9].cells[5], QStringLiteral("发生日期 "));
        QCOMPARE(st.last().cells.last(), QStringLiteral("94400.00"));
    }

    // The document is made from the values alone, so no contract is stored first. A .docx is a zip
    // archive whose body text is in word/document.xml, which is why the test opens it as an
    // archive.
    void documentHoldsTheContract() {
        CoreEnv env;
        DocumentValues v;
        v.no = QStringLiteral("HT001");
        v.partyA = kOwn;
        v.partyB = kSub;
        v.start = QStringLiteral("2014-07-01");
        v.amount = QStringLiteral("250");
        v.note = QStringLiteral("工期<30天> & 质量合格");
        QString err;
        QVERIFY2(makeDocument(v, &err), qPrintable(err));
        const QString path = documentPath(QStringLiteral("HT001"));
        QCOMPARE(path, AppPaths::contractDir() + QStringLiteral("/HT001.docx"));
        ZipArchive z;
        QVERIFY(z.open(path));
        QByteArray xml;
        QVERIFY(z.read(QStringLiteral("word/document.xml"), &xml));
        // The angle brackets around 250.00 make sure the amount fills its whole text element,
        // formatted to two decimals from the plain "250". The note must arrive escaped, since a
        // raw "<" or "&" would make the XML malformed.
        const QString text = QString::fromUtf8(xml);
        for (const QString& s :
             {QStringLiteral("HT001"), kOwn, kSub, QStringLiteral("2014-07-01"), QStringLiteral(">250.00<"),
              QStringLiteral("工期&lt;30天&gt; &amp; 质量合格")})
            QVERIFY2(text.contains(s), qPrintable(s));
        // A remaining "{{" would mean that a placeholder was left unfilled.
        QVERIFY(!text.contains(QStringLiteral("{{")));

        removeDocument(QStringLiteral("HT001"));
        QVERIFY(!QFile::exists(path));
        // The number becomes part of the path, so "../" would lead out of the contract folder.
        // Besides the failed call, the test checks that no file appeared in the data folder.
        v.no = QStringLiteral("../Corvane");
        QVERIFY(!makeDocument(v, &err));
        QVERIFY(!QFile::exists(AppPaths::dataDir() + QStringLiteral("/Corvane.docx")));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc code has to be included after the
// class, as the last line does; without it the meta-object would be undefined at link time.
CORVANE_TEST(TstContractStore)
#include "tst_contractstore.moc"
