#include "FormDriver.h"
#include "ReceiptFormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "core/app/AppContext.h"
#include "core/documents/DocStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "mainwin/FormOpener.h"
#include "materials/BulkReceiptForm.h"

#include <QSqlQuery>

using namespace FormSteps;

using ReceiptDriver = ReceiptFormDriver<BulkReceiptForm>;

namespace {

const QString kNo1 = QStringLiteral("DR140701001");

// Sites, a supplier with a price list, a buyer, and three bulk materials in stock.
void prepare() {
    app().forcePlanFlag = 0;
    addSite(1, QStringLiteral("一号工地"));
    addSupplier(1, QStringLiteral("甲"));
    addSupplier(2, QStringLiteral("乙建材"));
    addStaff(1, QStringLiteral("李四"));
    setStock(QStringLiteral("水泥"), QStringLiteral("325#"), 100, 300);
    setStock(QStringLiteral("黄砂"), QStringLiteral("标准"), 50, 40);
    setStock(QStringLiteral("石子"), QStringLiteral("1-3"), 0, 0);
    addSupplierPrice(1, QStringLiteral("水泥"), QStringLiteral("325#"), 310);
}

const QStringList kThree = {QStringLiteral("水泥/325#"), QStringLiteral("黄砂/标准"),
                            QStringLiteral("石子/1-3")};

// A receipt of the three materials with their quantities typed and the prices proposed.
void enterThreeLines(ReceiptDriver& d) {
    d.pick(kThree);
    d.type(1, 5, QStringLiteral("10"));
    d.type(2, 5, QStringLiteral("20"));
    d.type(3, 5, QStringLiteral("5"));
}

// A new receipt of the three lines from supplier 甲, saved without printing.
void saveThreeLines(ReceiptDriver& d, const QString& flag = QStringLiteral("未付"),
                    const QString& method = QString()) {
    d.start(QStringLiteral("甲"), flag);
    if (!method.isEmpty()) d.method(method);
    if (!method.isEmpty() && method != QStringLiteral("现金")) {
        d.w<QLineEdit>(QStringLiteral("TxtBank"))->setText(QStringLiteral("工行"));
        d.w<QLineEdit>(QStringLiteral("TxtBankNo"))->setText(QStringLiteral("6222001"));
    }
    enterThreeLines(d);
    d.save();
}

// A new receipt of one line of cement.
void saveCement(ReceiptDriver& d, const QString& qty) {
    d.start(QStringLiteral("甲"));
    d.pick({QStringLiteral("水泥/325#")});
    d.type(1, 5, qty);
    d.save();
}

int receiptRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 编号 = ?"), {no});
}
int ledgerRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = ?"), {no});
}

QStringList scratchRows() {
    return queryRows(QStringLiteral(
        "SELECT 编号, 品名, 规格, 总量, 单价, 金额, coalesce(类别2, '') FROM find010001 ORDER BY rowid"));
}

} // namespace

class TstBulkReceipt : public QObject {
    Q_OBJECT

private slots:
    // The road: 添加, chooser, picker, quantities, 保存: one row per line with the header
    // repeated, each stock raised and re-weighted, the print copy, no ledger row while unpaid.
    void unpaidReceiptOfThreeLines() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        QCOMPARE(d.txt(0)->text(), kNo1);
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("vorel"));
        QCOMPARE(d.enabled(), QStringList{QStringLiteral("保存")});
        enterThreeLines(d);
        QCOMPARE(gridRows(d.lines()).mid(0, 3),
                 (QStringList{"水泥|325#||||10|吨|310|3100.00|地材", "石子|1-3||||20|吨|0|0.00|地材",
                              "黄砂|标准||||5|吨|40|200.00|地材"}));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("3300.00"));
        d.save();

        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印入库单")});
        QCOMPARE(receiptRows(), 3);
        QSqlQuery q = Sql::query(
            QStringLiteral("SELECT DISTINCT 姓名, 日期, 付款标志, 工地名称, 采购人, 制单人 FROM 材料入库表"));
        QVERIFY(q.next());
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}),
                 (QStringList{"甲", "2014-07-01", "未付", "一号工地", "李四", "vorel"}));
        QVERIFY(!q.next());
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 110.0);
        QCOMPARE(stockPrice(QStringLiteral("水泥"), QStringLiteral("325#")),
                 300.909); // (100·300 + 10·310) / 110
        QCOMPARE(stockQty(QStringLiteral("石子"), QStringLiteral("1-3")), 20.0);
        QCOMPARE(stockQty(QStringLiteral("黄砂"), QStringLiteral("标准")), 55.0);
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(scratchRows(),
                 (QStringList{"DR140701001|水泥|325#|10|310|3100|", "DR140701001|石子|1-3|20|0|0|",
                              "DR140701001|黄砂|标准|5|40|200|"}));
        // Saved: the form is emptied, 查找, 添加 and 打印 on.
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        QCOMPARE(d.txt(0)->text(), QString());
        QCOMPARE(d.cell(1, 0), QString());
    }

    void paidReceiptCreditsTheLedger() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        saveThreeLines(d, QStringLiteral("已付"), QStringLiteral("现金"));
        QCOMPARE(ledgerRows(), 1);
        QSqlQuery q = Sql::query(
            QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 工地名称 FROM 资金流水表"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2014-07-01"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("从甲采购材料(现金)"));
        QCOMPARE(q.value(2).toDouble(), 0.0);
        QCOMPARE(q.value(3).toDouble(), 3300.0);
        QCOMPARE(q.value(4).toString(), QStringLiteral("现金"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("一号工地"));
    }

    // Amounts past the cent: each line shows its amount to the cent and keeps it exact, the total
    // is what the lines show, and a paid receipt credits the ledger with that total as printed.
    void paidReceiptCreditsTheTotalAsPrinted() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"), QStringLiteral("已付"));
        d.method(QStringLiteral("现金"));
        d.pick({QStringLiteral("水泥/325#"), QStringLiteral("黄砂/标准")});
        d.type(1, 5, QStringLiteral("12"));
        d.type(1, 7, QStringLiteral("4066.667"));
        d.type(2, 5, QStringLiteral("0.5"));
        d.type(2, 7, QStringLiteral("4066.667"));
        QCOMPARE(d.cell(1, 8), QStringLiteral("48800.00"));
        QCOMPARE(d.cell(2, 8), QStringLiteral("2033.33"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("50833.33"));
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 金额 FROM 材料入库表 ORDER BY ID")),
                 (QStringList{"48800", "2033.33"}));
        QCOMPARE(queryRows(QStringLiteral("SELECT 贷方金额 FROM 资金流水表")), QStringList{"50833.33"});
    }

    // A line column is declared once, in the receipt's DocSpec: the grid titles it and shows it
    // as its kind says (money to the cent, a typed amount kept as shown), the store keeps it at its
    // places and the print copy holds what is shown.
    void declaredColumnReachesGridStoreAndPrint_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("money");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("printed");
        QTest::newRow("quantity at six places")
            << QStringLiteral("总量") << QStringLiteral("总量") << false << QStringLiteral("10.12345678")
            << QStringLiteral("10.12345678") << QStringLiteral("10.123457") << QStringLiteral("10.123457");
        QTest::newRow("price at six places")
            << QStringLiteral("单价") << QStringLiteral("单价(元)") << false << QStringLiteral("3.14159265")
            << QStringLiteral("3.14159265") << QStringLiteral("3.141593") << QStringLiteral("3.141593");
        QTest::newRow("money shown and printed to the cent")
            << QStringLiteral("金额") << QStringLiteral("金额(元)") << true << QStringLiteral("1000.50449")
            << QStringLiteral("1000.50") << QStringLiteral("1000.5") << QStringLiteral("1000.5");
    }
    void declaredColumnReachesGridStoreAndPrint() {
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(bool, money);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        const DocField* declared = BulkReceiptStore::docSpec().field(column);
        QVERIFY(declared);
        QCOMPARE(declared->isMoney(), money);
        QVERIFY(caption.startsWith(declared->label));

        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        d.pick({QStringLiteral("水泥/325#")});
        int col = -1;
        for (int c = 0; c < d.lines()->cols(); ++c)
            if (d.cell(0, c) == caption) col = c;
        QVERIFY2(col >= 0, qPrintable(caption));
        QCOMPARE(d.lines()->colKind(col) == ValueKind::Money, money);
        if (column != QStringLiteral("总量")) d.type(1, 5, QStringLiteral("1"));
        d.type(1, col, typed);
        QCOMPARE(d.cell(1, col), shown);
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT %1 FROM 材料入库表").arg(column)), QStringList{stored});
        QCOMPARE(queryRows(QStringLiteral("SELECT %1 FROM find010001").arg(column)), QStringList{printed});
    }

    // 0.1 and 0.2, which no double holds, typed as the amounts of twenty lines: the record carries
    // them as exact decimals from the typed text, every row keeps its own, and the ledger is
    // credited with exactly their sum.
    void typedAmountsStayDecimalToTheStoredTotal() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"), QStringLiteral("已付"));
        d.method(QStringLiteral("现金"));
        const int lines = 20;
        for (int r = 1; r <= lines; ++r) {
            const auto shown = [&d, r](int col) {
                d.lines()->scrollTo(d.lines()->gridModel()->index(r, col));
            };
            shown(0);
            d.choose(r, 0, QStringLiteral("水泥"));
            shown(1);
            d.choose(r, 1, QStringLiteral("325#"));
            shown(5);
            d.type(r, 5, QStringLiteral("1"));
            shown(8);
            d.type(r, 8, r % 2 ? QStringLiteral("0.1") : QStringLiteral("0.2"));
        }
        QCOMPARE(d.txt(2)->text(), QStringLiteral("3.00"));
        const DocRecord doc = d.form.formRecord();
        QCOMPARE(doc.lines.size(), lines);
        for (const QVariantMap& line : doc.lines)
            QCOMPARE(line.value(QStringLiteral("金额")).metaType(), QMetaType::fromType<Num::Decimal>());
        QCOMPARE(doc.total(QStringLiteral("金额")), Num::Decimal::parse(QStringLiteral("3")));
        d.save();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 金额 IN (0.1, 0.2)")), lines);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 贷方金额 = 3.0")), 1);
    }

    // A typed amount past the cent shows to the cent once its cell is left, as a loaded line shows
    // it, and the receipt keeps what it showed.
    void typedAmountShowsTheCent() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        d.pick({QStringLiteral("水泥/325#")});
        d.type(1, 5, QStringLiteral("10"));
        d.type(1, 8, QStringLiteral("1000.504"));
        QCOMPARE(d.cell(1, 8), QStringLiteral("1000.50"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("1000.50"));
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 金额 FROM 材料入库表")), QStringList{"1000.5"});
        d.search();
        d.load(1);
        QCOMPARE(d.cell(1, 8), QStringLiteral("1000.50"));
    }

    // CheckReceipt: the first rule that fails speaks and keeps the receipt unsaved.
    void validation_data() {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("lines"); // rows with a material, e.g. "13"
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << ""
                                     << "未付"
                                     << ""
                                     << "2014-07-01"
                                     << "1"
                                     << "供应商名称不能为空！";
        QTest::newRow("paid without method") << "甲"
                                             << "已付"
                                             << "李四"
                                             << "2014-07-01"
                                             << "1"
                                             << "付款方式不能为空！";
        QTest::newRow("no buyer") << "甲"
                                  << "未付"
                                  << ""
                                  << "2014-07-01"
                                  << "1"
                                  << "采购经办人不能为空！";
        QTest::newRow("no date") << "甲"
                                 << "未付"
                                 << "李四"
                                 << ""
                                 << "1"
                                 << "入库日期不能为空！";
        QTest::newRow("no such day") << "甲"
                                     << "未付"
                                     << "李四"
                                     << "2014-2-30"
                                     << "1"
                                     << "入库日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。";
        QTest::newRow("no line") << "甲"
                                 << "未付"
                                 << "李四"
                                 << "2014-07-01"
                                 << ""
                                 << "入库明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("a line below an empty line") << "甲"
                                                    << "未付"
                                                    << "李四"
                                                    << "2014-07-01"
                                                    << "13"
                                                    << "入库明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("quantity not above 0") << "甲"
                                              << "未付"
                                              << "李四"
                                              << "2014-07-01"
                                              << "z"
                                              << "入库明细第1行的总量必须大于0！";
    }
    void validation() {
        QFETCH(QString, supplier);
        QFETCH(QString, flag);
        QFETCH(QString, buyer);
        QFETCH(QString, date);
        QFETCH(QString, lines);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(supplier, flag, QString(), buyer);
        d.txt(1)->setText(date);
        for (const QChar r : lines) {
            const int row = r == QLatin1Char('z') ? 1 : r.digitValue();
            d.lines()->setTextMatrix(row, 0, QStringLiteral("水泥"));
            d.lines()->setTextMatrix(row, 1, QStringLiteral("325#"));
            d.lines()->setTextMatrix(row, 5,
                                     r == QLatin1Char('z') ? QStringLiteral("0") : QStringLiteral("1"));
        }
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), message);
        QCOMPARE(receiptRows(), 0);
        QVERIFY(d.action(QStringLiteral("保存"))->isEnabled());
        // A refused save leaves the site open to correction.
        QVERIFY(d.cmb(0)->isEnabled());
    }

    // A paid receipt not in cash names its bank and account; cash, or an unpaid one, needs neither.
    void nonCashPaymentNeedsBankAndAccount_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("cheque without either") << "已付"
                                               << "支票"
                                               << ""
                                               << ""
                                               << "付款方式为支票时银行和银行帐号不能为空！";
        QTest::newRow("online without account") << "已付"
                                                << "网银"
                                                << "工行"
                                                << " "
                                                << "付款方式为网银时银行和银行帐号不能为空！";
        QTest::newRow("draft with both") << "已付"
                                         << "汇票"
                                         << "工行"
                                         << "6222001"
                                         << "";
        QTest::newRow("cash") << "已付"
                              << "现金"
                              << ""
                              << ""
                              << "";
        QTest::newRow("unpaid cheque") << "未付"
                                       << "支票"
                                       << ""
                                       << ""
                                       << "";
    }
    void nonCashPaymentNeedsBankAndAccount() {
        QFETCH(QString, flag);
        QFETCH(QString, method);
        QFETCH(QString, bank);
        QFETCH(QString, account);
        QFETCH(QString, refusal);
        TestEnv env;
        registerAccount(QStringLiteral("6222001"));
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"), QStringLiteral("已付"));
        d.method(method);
        d.flag(flag);
        d.w<QLineEdit>(QStringLiteral("TxtBank"))->setText(bank);
        d.w<QLineEdit>(QStringLiteral("TxtBankNo"))->setText(account);
        d.pick({QStringLiteral("水泥/325#")});
        d.type(1, 5, QStringLiteral("1"));
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(),
                 QStringList{refusal.isEmpty() ? QStringLiteral("是否打印入库单") : refusal});
        QCOMPARE(receiptRows(), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(ledgerRows(), refusal.isEmpty() && flag == QStringLiteral("已付") ? 1 : 0);
    }

    // The line cells: proposals only into empty cells or for another material, derived figures
    // recomputed from their inputs, no rounding.
    void lineProposalsAndDerivedFigures() {
        TestEnv env;
        prepare();
        exec(QStringLiteral(
            "INSERT INTO 运输工具表 (编号, 供应商编号, 车牌号, 标准货载) VALUES (1, 1, '浙A123', 12.5)"));
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        d.choose(1, 0, QStringLiteral("水泥"));
        d.choose(1, 1, QStringLiteral("325#"));
        QCOMPARE(d.cell(1, 6), QStringLiteral("吨"));
        QCOMPARE(d.cell(1, 7), QStringLiteral("310")); // the supplier's price
        QCOMPARE(d.cell(1, 9), QStringLiteral("地材"));
        d.type(1, 7, QStringLiteral("0.1"));
        d.type(1, 2, QStringLiteral("3"));
        d.choose(1, 3, QStringLiteral("浙A123"));
        QWidget* load = d.open(1, 4);
        QCOMPARE(qobject_cast<QLineEdit*>(load)->text(), QStringLiteral("12.5")); // the truck's load proposed
        QTest::keyClick(load, Qt::Key_Tab);
        QCOMPARE(d.cell(1, 5), QStringLiteral("37.5"));
        QCOMPARE(d.cell(1, 8), QStringLiteral("3.75"));
        // Entering the price again keeps the typed price; the same 规格 chosen again proposes nothing.
        QTest::keyClick(d.open(1, 7), Qt::Key_Tab);
        d.choose(1, 1, QStringLiteral("325#"));
        QCOMPARE(d.cell(1, 7), QStringLiteral("0.1"));
        d.type(1, 2, QStringLiteral("4"));
        QCOMPARE(d.cell(1, 5), QStringLiteral("50"));
        QCOMPARE(d.cell(1, 8), QStringLiteral("5.00"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("5.00"));
        // Another material on the line: its own unit and price.
        d.choose(1, 0, QStringLiteral("黄砂"));
        d.choose(1, 1, QStringLiteral("标准"));
        QCOMPARE(d.cell(1, 7), QStringLiteral("40"));
        QCOMPARE(d.cell(1, 8), QStringLiteral("2000.00"));
    }

    // A 规格 typed that the catalogue holds for the 品名 completes the line as one chosen from
    // the list does (unit, second-level class, price), and the line is saved with its unit; a
    // 规格 it does not hold completes nothing.
    void typedGradeCompletesTheLine_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("line");
        QTest::newRow("chosen") << "325#" << false << "水泥|325#||||10|吨|310|3100.00|地材";
        QTest::newRow("typed") << "325#" << true << "水泥|325#||||10|吨|310|3100.00|地材";
        QTest::newRow("typed, not in the catalogue") << "999#" << true << "水泥|999#||||10";
    }
    void typedGradeCompletesTheLine() {
        QFETCH(QString, grade);
        QFETCH(bool, typed);
        QFETCH(QString, line);
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        d.choose(1, 0, QStringLiteral("水泥"));
        if (typed)
            d.typeInCombo(1, 1, grade);
        else
            d.choose(1, 1, grade);
        d.type(1, 5, QStringLiteral("10"));
        QCOMPARE(gridRows(d.lines()), QStringList{line});
        if (grade != QLatin1String("325#")) return;
        d.save();
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 品名, 规格, 单位, 单价 FROM 材料入库表 WHERE 编号 = ?"), {kNo1}),
            QStringList{QStringLiteral("水泥|325#|吨|310")});
    }

    void supplierPriceOfZeroIsTaken() {
        TestEnv env;
        prepare();
        addSupplierPrice(2, QStringLiteral("黄砂"), QStringLiteral("标准"), 0);
        QCOMPARE(BulkReceiptStore::linePrice(QStringLiteral("乙建材"), QStringLiteral("黄砂"),
                                             QStringLiteral("标准"))
                     .text(),
                 QStringLiteral("0"));
        QCOMPARE(
            BulkReceiptStore::linePrice(QStringLiteral("甲"), QStringLiteral("黄砂"), QStringLiteral("标准"))
                .text(),
            QStringLiteral("40"));
        QCOMPARE(BulkReceiptStore::linePrice(QString(), QStringLiteral("无此料"), QStringLiteral("x")).text(),
                 QStringLiteral("0"));
    }

    // Saving a loaded receipt again without a change gives back quantity and price exactly.
    void unchangedResaveLeavesStockAsItWas() {
        TestEnv env;
        registerAccount(QStringLiteral("6222001"));
        prepare();
        ReceiptDriver d(env);
        saveThreeLines(d, QStringLiteral("已付"), QStringLiteral("支票"));
        const double qty = stockQty(QStringLiteral("水泥"), QStringLiteral("325#"));
        const double price = stockPrice(QStringLiteral("水泥"), QStringLiteral("325#"));
        d.find(kNo1);
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        QCOMPARE(d.cell(2, 0), QStringLiteral("石子"));
        QCOMPARE(d.cell(2, 2), QStringLiteral("0")); // 车数 stored as 0
        QCOMPARE(d.cell(2, 4), QStringLiteral("0"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("3300.00"));
        QVERIFY(!d.txt(0)->isEnabled());
        d.save();
        QCOMPARE(receiptRows(), 3);
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), qty);
        QCOMPARE(stockPrice(QStringLiteral("水泥"), QStringLiteral("325#")), price);
        QCOMPARE(stockQty(QStringLiteral("石子"), QStringLiteral("1-3")), 20.0);
    }

    // A line of 10 changed to 12 at a new price: 90 at 5 after the reversal, then 102 at 5.118.
    void changedLineReweighsFromTheReversal() {
        TestEnv env;
        prepare();
        setStock(QStringLiteral("水泥"), QStringLiteral("325#"), 90, 5);
        exec(QStringLiteral("DELETE FROM 材料价格表"));
        ReceiptDriver d(env);
        saveCement(d, QStringLiteral("10"));
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 100.0);
        d.find(kNo1);
        d.load(1);
        d.type(1, 5, QStringLiteral("12"));
        d.type(1, 7, QStringLiteral("6"));
        QCOMPARE(d.cell(1, 8), QStringLiteral("72.00"));
        d.save();
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 102.0);
        QCOMPARE(stockPrice(QStringLiteral("水泥"), QStringLiteral("325#")), 5.118);
        QCOMPARE(count(QStringLiteral(
                           "SELECT count(*) FROM 材料入库表 WHERE 编号 = ? AND 总量 = 12 AND 金额 = 72"),
                       {kNo1}),
                 1);
    }

    // The second line's stock update refused: nothing of the receipt stays, not even the
    // material the first line created, and the print copy is empty.
    void refusedStockUpdateLeavesNoTrace() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        const QList<QStringList> lines = {{"新料", "A"}, {"另料", "B"}};
        for (int i = 0; i < lines.size(); ++i) {
            d.lines()->setTextMatrix(i + 1, 0, lines[i][0]);
            d.lines()->setTextMatrix(i + 1, 1, lines[i][1]);
            d.lines()->setTextMatrix(i + 1, 5, QStringLiteral("3"));
        }
        env.prompts.yes().no(); // create the first material, not the second
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("更新库存失败，请稍后再试！"));
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QCOMPARE(env.prompts.shown.last().kind, Prompt::Kind::Message); // no icon
        QCOMPARE(receiptRows(), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料规格表 WHERE 品名 IN ('新料', '另料')")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM find010001")), 0);
        // The form keeps the receipt for another try.
        QCOMPARE(d.cell(2, 0), QStringLiteral("另料"));
        QVERIFY(d.action(QStringLiteral("保存"))->isEnabled());
        QVERIFY(d.form.isNewDocument());
    }

    // The money ledger on a re-save: rewritten when the receipt had its row, removed when it is
    // unpaid now, written when the user set 已付 here, never for one the settlement marked paid.
    void ledgerOnResave_data() {
        QTest::addColumn<QString>("savedAs");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("resavedAs");
        QTest::addColumn<int>("rows");
        QTest::newRow("paid, paid again") << "已付" << false << "已付" << 1;
        QTest::newRow("paid, now unpaid") << "已付" << false << "未付" << 0;
        QTest::newRow("unpaid, paid here") << "未付" << false << "已付" << 1;
        QTest::newRow("settled, saved again") << "未付" << true << "已付" << 0;
        QTest::newRow("unpaid again") << "未付" << false << "未付" << 0;
    }
    void ledgerOnResave() {
        QFETCH(QString, savedAs);
        QFETCH(bool, settled);
        QFETCH(QString, resavedAs);
        QFETCH(int, rows);
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        saveThreeLines(d, savedAs, QStringLiteral("现金"));
        if (settled) exec(QStringLiteral("UPDATE 材料入库表 SET 付款标志 = '已付', 付款方式 = '现金'"));
        d.find(kNo1);
        d.load(1);
        d.flag(resavedAs);
        d.method(QStringLiteral("现金"));
        d.save();
        QCOMPARE(receiptRows(), 3);
        QCOMPARE(ledgerRows(), rows);
        if (rows) QCOMPARE(Sql::scalar(QStringLiteral("SELECT 贷方金额 FROM 资金流水表")).toDouble(), 3300.0);
    }

    // DocOwnerRule: another user sees the receipt with 删除 and 保存 off, and the store refuses
    // him as well, by the maker it holds.
    void ownerRuleForAnotherUser() {
        TestEnv env;
        prepare();
        {
            ReceiptDriver d(env);
            saveThreeLines(d);
        }
        exec(QStringLiteral("UPDATE 材料入库表 SET 制单人 = '王五  '"));
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"));
        ReceiptDriver d(env);
        d.find(kNo1);
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));
        DocRecord doc = d.form.formRecord();
        env.prompts.clear();
        QCOMPARE(DocStore::save(BulkReceiptStore::docSpec(), doc, false).message, DocStore::kNotOwner);
        QCOMPARE(DocStore::remove(BulkReceiptStore::docSpec(), kNo1).message, DocStore::kNotOwner);
        QCOMPARE(receiptRows(), 3);
        // The maker (trailing blanks and all) and the administrator may.
        env.signIn(QStringLiteral("020002"), QStringLiteral("王五"));
        QVERIFY(DocStore::mayChange(QStringLiteral("王五  ")));
        env.signInAdmin();
        QVERIFY(bool(DocStore::save(BulkReceiptStore::docSpec(), doc, false)));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT DISTINCT 制单人 FROM 材料入库表")).toString(),
                 QStringLiteral("王五  "));
    }

    // 删除 takes the receipt back: rows, ledger row, quantity and the re-weighted price.
    void deleteTakesTheReceiptBack() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        saveThreeLines(d, QStringLiteral("已付"), QStringLiteral("现金"));
        exec(QStringLiteral("DELETE FROM 材料规格表 WHERE 品名 = '黄砂'"));
        d.find(kNo1);
        d.load(1);
        env.prompts.no();
        d.press(QStringLiteral("删除"));
        QCOMPARE(receiptRows(), 3); // No changes nothing
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(receiptRows(), 0);
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 100.0);
        QCOMPARE(stockPrice(QStringLiteral("水泥"), QStringLiteral("325#")), 300.0);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        // The list keeps the deleted receipt; loading it again finds nothing and saves nothing back.
        env.prompts.clear();
        d.load(1);
        QCOMPARE(env.prompts.texts().value(0),
                 QStringLiteral("读取单据出现错误！\n数据库中已经没有单据DR140701001"));
        QVERIFY(!d.action(QStringLiteral("保存"))->isEnabled());
        QVERIFY(!d.action(QStringLiteral("删除"))->isEnabled());
        QCOMPARE(d.txt(0)->text(), QString());
    }

    // The header of a loaded receipt is its own, not the list's; NULLs show empty; stepping stops.
    void loadingAndStepping() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        for (int i = 0; i < 2; ++i) {
            saveCement(d, QStringLiteral("1"));
        }
        exec(QStringLiteral("UPDATE 材料入库表 SET 单位 = NULL, 车牌号 = NULL"));
        d.find(QString(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.list()->rows(), 3);
        exec(QStringLiteral("UPDATE 材料入库表 SET 备注 = '改过' WHERE 编号 = ?"), {kNo1});
        d.load(1);
        QCOMPARE(d.txt(3)->text(), QStringLiteral("改过"));
        QCOMPARE(d.cell(1, 6), QString());
        QCOMPARE(d.cell(1, 3), QString());
        QVERIFY(d.w(QStringLiteral("Command2(1)"))->isVisible());
        QVERIFY(d.w(QStringLiteral("Picture2"))->isHidden());
        env.prompts.clear();
        click(d.w(QStringLiteral("Command2(1)")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("已经到了第一条！")});
        click(d.w(QStringLiteral("Command2(2)")));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DR140701002"));
        click(d.w(QStringLiteral("Command2(2)")));
        QCOMPARE(env.prompts.last(), QStringLiteral("已经到了最后一条！"));
        // 查询结果 shows the list again; 重置 returns to the opening state.
        d.w<QToolBar>(QStringLiteral("Toolbar2"))->actions().first()->trigger();
        QVERIFY(d.w(QStringLiteral("Picture2"))->isVisible());
        d.press(QStringLiteral("重置"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
        QVERIFY(d.w(QStringLiteral("Picture2"))->isHidden());
        QVERIFY(!d.w(QStringLiteral("Picture1(0)"))->isEnabled());
    }

    // Stepping goes on from where the shown receipt stands in the list after a header click
    // sorted it.
    void steppingFollowsASortedList() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        for (int i = 0; i < 3; ++i)
            saveCement(d, QStringLiteral("1"));
        d.find(QString(), QStringLiteral("2014-07-01"));
        d.load(1);
        QCOMPARE(d.txt(0)->text(), kNo1);
        d.w<QToolBar>(QStringLiteral("Toolbar2"))->actions().first()->trigger();
        for (int i = 0; i < 2; ++i) // ascending, then descending: 003, 002, 001
            clickHeader(d.list(), 1);
        QCOMPARE(d.list()->textMatrix(1, 1), QStringLiteral("DR140701003"));
        env.prompts.clear();
        click(d.w(QStringLiteral("Command2(2)")));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("已经到了最后一条！")});
        QCOMPARE(d.txt(0)->text(), kNo1);
        click(d.w(QStringLiteral("Command2(1)")));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DR140701002"));
        click(d.w(QStringLiteral("Command2(1)")));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DR140701003"));
        click(d.w(QStringLiteral("Command2(1)")));
        QCOMPARE(env.prompts.last(), QStringLiteral("已经到了第一条！"));
    }

    // Plan mode: a new receipt takes the plan's open materials, each counted over all the plan's
    // lines of it against the receipts and direct deliveries of the plan; a line beyond what is
    // open is saved only after the user agrees; a material outside the plan is refused.
    void planMode() {
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        const QString plan = QStringLiteral("JH140701001");
        const QString cols = QStringLiteral(
            "(编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, 计划单价, 计划金额, 类别2)");
        exec(QStringLiteral("INSERT INTO 采购计划表 %1 VALUES (?, 1, '一号工地', '大材', '水泥', '325#', "
                            "'吨', 50, 300, 15000, '地材'), "
                            "(?, 2, '一号工地', '大材', '黄砂', '标准', '吨', 100, 40, 4000, '地材'), "
                            "(?, 3, '一号工地', '大材', '水泥', '325#', '吨', 50, 300, 15000, '地材')")
                 .arg(cols),
             {plan, plan, plan});
        exec(QStringLiteral("INSERT INTO 采购计划表 %1 VALUES ('JH140701002', 1, '二号工地', '大材', '黄砂', "
                            "'标准', '吨', 10, 40, 400, '')")
                 .arg(cols));
        exec(QStringLiteral(
                 "INSERT INTO 材料入库表 (编号, 计划编号, 品名, 规格, 总量) VALUES ('DR140630001', ?, "
                 "'水泥', '325#', 30), "
                 "('DR140630002', ?, '黄砂', '标准', 100), ('DR140630003', NULL, '水泥', '325#', 500), "
                 "('DR140630004', 'JH140701002', '黄砂', '标准', 10)"),
             {plan, plan});
        exec(QStringLiteral("INSERT INTO 大材直进直出表 (编号, 计划编号, 品名, 规格, 总量) VALUES "
                            "('DZJ140630001', ?, '水泥', '325#', 20)"),
             {plan});
        ReceiptDriver d(env);
        QVERIFY(d.w(QStringLiteral("CmbJH"))->isVisible());
        QVERIFY(d.w(QStringLiteral("CmdPl"))->isHidden());
        d.press(QStringLiteral("添加"));
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbJH")), plan);
        QCOMPARE(gridRows(d.lines()), QStringList{"水泥|325#||||50.000|吨|300|15000.00|地材"});
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("15000.00"));
        d.chooseSupplier(QStringLiteral("乙建材"));
        d.flag(QStringLiteral("未付"));
        d.buyer(QStringLiteral("李四"));
        d.type(1, 5, QStringLiteral("60"));
        env.prompts.no();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("水泥 325#的入库总量60超过了采购计划的剩余数量50，是否继续保存？"));
        QCOMPARE(receiptRows(), 0);
        d.type(1, 5, QStringLiteral("40"));
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印入库单")});
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT 计划编号 FROM 材料入库表 WHERE 编号 = ?"), {kNo1}).toString(),
            plan);
        // Saved again unchanged: its own 40 is not counted against it.
        d.find(kNo1);
        d.load(1);
        QVERIFY(!d.w(QStringLiteral("CmbJH"))->isEnabled());
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印入库单")});
        // The next receipt names its plan and its site again.
        d.press(QStringLiteral("添加"));
        QVERIFY(d.w(QStringLiteral("CmbJH"))->isEnabled());
        QVERIFY(d.w(QStringLiteral("Cmb(0)"))->isEnabled());
        QVERIFY(d.w(QStringLiteral("CmbJH"))->hasFocus());

        // A material outside the plan, and no plan at all.
        d.press(QStringLiteral("重置"));
        d.press(QStringLiteral("添加"));
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbJH")), plan);
        d.chooseSupplier(QStringLiteral("乙建材"));
        d.flag(QStringLiteral("未付"));
        d.buyer(QStringLiteral("李四"));
        d.lines()->setTextMatrix(2, 0, QStringLiteral("石子"));
        d.lines()->setTextMatrix(2, 1, QStringLiteral("1-3"));
        d.lines()->setTextMatrix(2, 5, QStringLiteral("1"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("入库明细第2行的材料不在该采购计划中！"));
        d.w<QComboBox>(QStringLiteral("CmbJH"))->setEditText(QString());
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.last(), QStringLiteral("请选择采购计划！"));
        QCOMPARE(receiptRows(QStringLiteral("DR140701002")), 0);
        // A plan received in full offers nothing and keeps its number in the box.
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbJH")), QStringLiteral("JH140701002"));
        QCOMPARE(env.prompts.last(), QStringLiteral("该采购计划已经入库完毕，请重新选择采购计划！"));
        QCOMPARE(gridRows(d.lines()), QStringList{});
        QCOMPARE(d.w<QComboBox>(QStringLiteral("CmbJH"))->currentText(), QStringLiteral("JH140701002"));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("DR140701002"));
    }

    // Plans enforced on a database without a plan of bulk materials: 添加 says where plans are
    // made and where the flow is set, instead of starting a receipt that cannot be saved.
    void planModeWithoutAPlan() {
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        ReceiptDriver d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(
            env.prompts.texts(),
            QStringList{QStringLiteral(
                "没有大材的采购计划，无法按采购计划入库！请先在计划管理-》计划登记修改删除中编制采购计划，"
                "或在参数设置-》材料入库流程设置中改为不根据采购计划入库。")});
        QCOMPARE(d.txt(0)->text(), QString());
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
    }

    // A receipt saved outside plan mode can be changed and saved again once plans are enforced.
    void receiptWithoutPlanSavedAgainInPlanMode() {
        TestEnv env;
        prepare();
        {
            ReceiptDriver d(env);
            saveCement(d, QStringLiteral("10"));
        }
        app().forcePlanFlag = 1;
        ReceiptDriver d(env);
        d.find(kNo1);
        d.load(1);
        d.type(1, 5, QStringLiteral("12"));
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印入库单")});
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 总量 FROM 材料入库表 WHERE 编号 = ?"), {kNo1}).toDouble(),
                 12.0);
    }

    // 删除行 takes the current line out and moves the lines below up; the grid keeps one line.
    void deleteLine() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        enterThreeLines(d);
        clickCell(d.lines(), 2, 9);
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.lines()->rows(), 50);
        QCOMPARE(d.cell(2, 0), QStringLiteral("黄砂"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("3300.00"));
        const QString first = d.cell(1, 0);
        click(d.w(QStringLiteral("CmbDeleteRow"))); // the place stays chosen: the line moved up into it goes
        QCOMPARE(d.lines()->rows(), 49);
        QCOMPARE(d.cell(1, 0), first);
        QCOMPARE(d.cell(2, 0), QString());
        while (d.lines()->rows() > 2)
            d.lines()->removeItem(1);
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.lines()->rows(), 2);
    }

    // A line whose 规格 was typed for another material takes that material's price at once, and
    // keeps it when 删除行 moves it up.
    void changedMaterialPricedAfterALineIsDeleted() {
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        d.pick({QStringLiteral("水泥/325#"), QStringLiteral("黄砂/标准")});
        QCOMPARE(d.cell(2, 7), QStringLiteral("40"));
        d.choose(2, 0, QStringLiteral("水泥"));
        auto* grade = qobject_cast<QComboBox*>(d.open(2, 1));
        grade->setEditText(QStringLiteral("325#"));
        QTest::keyClick(grade, Qt::Key_Tab);
        clickCell(d.lines(), 1, 9);
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.cell(1, 0) + d.cell(1, 1), QStringLiteral("水泥325#"));
        QCOMPARE(d.cell(1, 7), QStringLiteral("310"));
        d.open(1, 7);
        QCOMPARE(d.cell(1, 7), QStringLiteral("310"));
    }

    // The menu items open both forms (their right checked first).
    void openedFromTheMenu_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("right");
        QTest::newRow("receipt") << "munfileJCnew"
                                 << "建材入库登记"
                                 << "大材入库登记" << 32;
        QTest::newRow("return") << "mnuDcBack"
                                << "建材退库登记"
                                << "大材退库登记" << 34;
    }
    void openedFromTheMenu() {
        QFETCH(QString, item);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(int, right);
        TestEnv env;
        opensWithItsRightOnly(env, item, form, caption, right == 32 ? 34 : 32);
    }

    // No number past the 999th receipt of a day: 添加 says so and starts nothing; a number that
    // another save took meanwhile is refused inside the save.
    void numbering() {
        TestEnv env;
        prepare();
        exec(QStringLiteral("INSERT INTO 材料入库表 (编号, 品名, 总量) VALUES ('DR140701999', '水泥', 0)"));
        ReceiptDriver d(env);
        d.press(QStringLiteral("添加"));
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("今天的单据编号已经用完（每天最多999个），不能再新建单据！"));
        QVERIFY(!d.w(QStringLiteral("Picture1(0)"))->isEnabled());
        exec(QStringLiteral("DELETE FROM 材料入库表"));
        d.start(QStringLiteral("甲"));
        d.pick({QStringLiteral("水泥/325#")});
        d.type(1, 5, QStringLiteral("1"));
        exec(QStringLiteral("INSERT INTO 材料入库表 (编号, 品名, 总量) VALUES (?, '黄砂', 0)"), {kNo1});
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("单据编号DR140701001已经存在，不能重复保存！"));
        QCOMPARE(receiptRows(), 1);
        QCOMPARE(stockQty(QStringLiteral("水泥"), QStringLiteral("325#")), 100.0);
    }

    // A text longer than its column is refused with the field's name, before anything is written.
    void overlongFieldIsNamed() {
        TestEnv env;
        prepare();
        addSupplier(3, QString(45, QChar(0x6C5F)));
        ReceiptDriver d(env);
        d.start(QString(45, QChar(0x6C5F)), QStringLiteral("已付"));
        d.method(QStringLiteral("现金"));
        d.pick({QStringLiteral("水泥/325#")});
        d.type(1, 5, QStringLiteral("1"));
        d.save();
        QCOMPARE(env.prompts.last(), QStringLiteral("资金流水的摘要不能超过50个字符！"));
        QCOMPARE(receiptRows(), 0);
    }

    // A number past the range, typed or computed, is refused at 保存 with its field and the limit
    // named, and nothing is written: no receipt row, no ledger row, no stock moved.
    void numberPastTheRangeIsRefused_data() {
        QTest::addColumn<QStringList>("lines"); // "总量@单价" per line, each of 石子 1-3
        QTest::addColumn<QString>("amount");    // what the first line's 金额 shows
        QTest::addColumn<QString>("message");
        QTest::newRow("a quantity of 10^12") << QStringList{"1000000000000@1"} << "1000000000000.00"
                                             << "第1行：总量超出范围，最大为999999999999.99！";
        QTest::newRow("an amount past the range of inputs in range")
            << QStringList{"100000000000@35"} << "3500000000000.00"
            << "第1行：金额超出范围，最大为999999999999.99！";
        QTest::newRow("the stock after two lines in range")
            << QStringList{"600000000000@0.001", "600000000000@0.001"} << "600000000.00"
            << "石子 1-3的库存数量超出范围，最大为999999999999.99！";
    }
    void numberPastTheRangeIsRefused() {
        QFETCH(QStringList, lines);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"), QStringLiteral("已付"));
        d.method(QStringLiteral("现金"));
        d.pick({QStringLiteral("石子/1-3")});
        for (int row = 1; row <= lines.size(); ++row) {
            if (row > 1) {
                d.lines()->setTextMatrix(row, 0, QStringLiteral("石子"));
                d.lines()->setTextMatrix(row, 1, QStringLiteral("1-3"));
            }
            d.type(row, 5, lines.at(row - 1).section(QLatin1Char('@'), 0, 0));
            d.type(row, 7, lines.at(row - 1).section(QLatin1Char('@'), 1));
        }
        QCOMPARE(d.cell(1, 8), amount);
        d.save();
        QVERIFY2(env.prompts.texts().contains(message), qPrintable(env.prompts.texts().join(u'|')));
        QCOMPARE(receiptRows(), 0);
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(stockQty(QStringLiteral("石子"), QStringLiteral("1-3")), 0.0);
        QVERIFY(d.action(QStringLiteral("保存"))->isEnabled());
    }

    // The receipt printed from the form as shown, on either paper, with its lines.
    // Escape closes only what is open (a list, a line editor); on the form itself it does
    // nothing, and the typed receipt stays as it was.
    void escapeKeepsTheTypedReceipt_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("field") << "field";
        QTest::newRow("open list") << "list";
        QTest::newRow("empty list") << "empty list";
        QTest::newRow("line editor") << "editor";
    }
    void escapeKeepsTheTypedReceipt() {
        QFETCH(QString, where);
        TestEnv env;
        prepare();
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        d.pick({QStringLiteral("水泥/325#"), QStringLiteral("黄砂/标准")});
        d.type(1, 5, QStringLiteral("10"));
        d.type(2, 5, QStringLiteral("20"));
        const QStringList typed = gridRows(d.lines());
        QCOMPARE(typed.size(), 2);
        const QString total = d.txt(2)->text();

        QWidget* target = nullptr;
        if (where == QLatin1String("field")) {
            target = d.txt(3);
            target->setFocus();
        } else if (where == QLatin1String("list") || where == QLatin1String("empty list")) {
            QComboBox* box = d.cmb(where == QLatin1String("list") ? 2 : 3);
            if (where == QLatin1String("empty list")) box->clear();
            box->setFocus();
            box->showPopup();
            target = box->view()->isVisible() ? box->view() : static_cast<QWidget*>(box);
        } else {
            target = d.open(1, 5);
            QVERIFY(target);
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(d.form.isVisible());
        if (where == QLatin1String("list")) QVERIFY(!d.cmb(2)->view()->isVisible());
        if (where == QLatin1String("editor")) QVERIFY(!d.form.editors()->openEditor());
        // A second Escape, now on the form itself, keeps it too.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d.form, Qt::Key_Escape);
        QVERIFY(d.form.isVisible());
        QCOMPARE(gridRows(d.lines()), typed);
        QCOMPARE(d.txt(2)->text(), total);
    }

    void printOnBothPapers_data() { paperRows(QStringLiteral("rkdBig")); }
    void printOnBothPapers() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        ReceiptDriver d(env);
        d.start(QStringLiteral("甲"));
        enterThreeLines(d);
        QString text;
        printShows(
            env, paper, name, [&] { d.save(true); },
            {QStringLiteral("大材入库单"), kNo1, QStringLiteral("一号工地"), QStringLiteral("甲"),
             QStringLiteral("325#"), QStringLiteral("3100.00"), QStringLiteral("石子"),
             QStringLiteral("叁仟叁佰元整"), QStringLiteral("vorel")},
            &text);
        QVERIFY(!text.contains(QStringLiteral("地材"))); // no second-level class on the print
        // 打印 on the form the save emptied prints the receipt just saved again.
        emptiedFormPrintsTheSavedSlip(env, paper, name, QStringLiteral("大材入库单"), kNo1,
                                      {QStringLiteral("3100.00"), QStringLiteral("叁仟叁佰元整")},
                                      [&] { d.press(QStringLiteral("打印")); });
    }
};

CORVANE_TEST(TstBulkReceipt)
#include "tst_bulkreceipt.moc"
