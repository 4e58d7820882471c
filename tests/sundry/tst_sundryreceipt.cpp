#include "FormDriver.h"
#include "ReceiptFormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "core/app/AppContext.h"
#include "sundry/SundryReceiptForm.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace FormSteps;

namespace {

using SundryDriver = ReceiptFormDriver<SundryReceiptForm>;

const QString kNo1 = QStringLiteral("LR140701001");
const QString kSundry = QStringLiteral("零星材料");
enum GridColumn { Name, Grade, Unit, Qty, Price, Amount, SubCategory };

// A site, the sundry supplier 甲五金 with a price for nails, a buyer, nails and wire in stock.
void prepare() {
    app().forcePlanFlag = 0;
    addSite(1, QStringLiteral("一号工地"));
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '甲五金', '01000')"));
    addStaff(1, QStringLiteral("李四"));
    setStock(QStringLiteral("铁钉"), QStringLiteral("50mm"), 10, 2, QStringLiteral("公斤"), kSundry);
    setStock(QStringLiteral("铁丝"), QStringLiteral("8#"), 0, 0, QStringLiteral("公斤"), kSundry);
    addSupplierPrice(1, QStringLiteral("铁钉"), QStringLiteral("50mm"), 3);
    exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (901, '零星材料', '铁钉'), (902, "
                        "'零星材料', '铁丝')"));
}

double stock(const QString& column, const QString& name) {
    return Sql::scalar(
               QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 类别 = '零星材料' AND 品名 = ?").arg(column),
               {name})
        .toDouble();
}
int receiptRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 零星材料入库表 WHERE 编号 = ?"), {no});
}
QStringList ledger(const QString& no = kNo1) {
    return queryRows(QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 银行帐号, 工地名称 "
                                    "FROM 资金流水表 WHERE 单据编号 = ?"),
                     {no});
}

// 添加 and a receipt of `qty` nails from 甲五金 at the supplier's price.
void enterNails(SundryDriver& d, const QString& qty, const QString& flag = QStringLiteral("未付")) {
    d.start(QStringLiteral("甲五金"), flag);
    d.pick({QStringLiteral("铁钉/50mm")});
    d.type(1, Qty, qty);
}

// The saved receipt found and loaded again.
void reload(SundryDriver& d) {
    d.find(kNo1);
    d.load(1);
    QCOMPARE(d.txt(0)->text(), kNo1);
}

} // namespace

class TstSundryReceipt : public QObject {
    Q_OBJECT

private slots:
    // The road: a receipt raises the stock and re-weights the average price; its rows carry
    // the header, the buyer in 经手人 and the supplier's voucher number in 发票号码.
    void receiptRaisesStockAndReweightsPrice() {
        TestEnv env;
        prepare();
        SundryDriver d(env);
        enterNails(d, QStringLiteral("10"));
        d.txt(5)->setText(QStringLiteral("FP-88"));
        QCOMPARE(gridRows(d.lines()), QStringList{QStringLiteral("铁钉|50mm|公斤|10|3|30.00|地材")});
        QCOMPARE(d.txt(2)->text(), QStringLiteral("30.00"));
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印入库单")});
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 编号, 日期, 姓名, 工地名称, 经手人, 发票号码, 制单人, 付款标志, "
                                     "品名, 规格, 单位, 数量, 单价, 金额, 类别2 FROM 零星材料入库表")),
            QStringList{QStringLiteral(
                "LR140701001|2014-07-01|甲五金|一号工地|李四|FP-88|vorel|未付|铁钉|50mm|公斤|10|3|30|地材")});
        QCOMPARE(stock(QStringLiteral("数量"), QStringLiteral("铁钉")), 20.0);
        QCOMPARE(stock(QStringLiteral("单位平均价格"), QStringLiteral("铁钉")), 2.5); // (10·2 + 10·3) / 20
        QCOMPARE(ledger(), QStringList());
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // Saving a loaded receipt again unchanged leaves quantity and price exactly as they were; a
    // changed quantity takes the old line out of both and puts the new one in.
    void resaveMovesOnlyWhatChanged_data() {
        QTest::addColumn<QString>("newQty");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::newRow("unchanged") << "10" << 20.0 << 2.5;
        QTest::newRow("five instead of ten") << "5" << 15.0 << 2.333; // (10·2 + 5·3) / 15
    }
    void resaveMovesOnlyWhatChanged() {
        QFETCH(QString, newQty);
        QFETCH(double, qty);
        QFETCH(double, price);
        TestEnv env;
        prepare();
        SundryDriver d(env);
        enterNails(d, QStringLiteral("10"));
        d.save();
        reload(d);
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        if (newQty != QStringLiteral("10")) d.type(1, Qty, newQty);
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印入库单")});
        QCOMPARE(receiptRows(), 1);
        QCOMPARE(stock(QStringLiteral("数量"), QStringLiteral("铁钉")), qty);
        QCOMPARE(stock(QStringLiteral("单位平均价格"), QStringLiteral("铁钉")), price);
    }

    // A paid receipt is credited in the money ledger with its method as chosen; saved again as
    // unpaid it loses the row; deleted, it takes its stock, price and ledger row back.
    void paidReceiptLedgerRow() {
        TestEnv env;
        prepare();
        SundryDriver d(env);
        enterNails(d, QStringLiteral("10"), QStringLiteral("已付"));
        d.method(QStringLiteral("现金"));
        d.save();
        QCOMPARE(ledger(),
                 QStringList{QStringLiteral("2014-07-01|从甲五金采购材料(现金)|0|30|现金||一号工地")});

        reload(d);
        d.flag(QStringLiteral("未付"));
        d.save();
        QCOMPARE(ledger(), QStringList());
        QCOMPARE(stock(QStringLiteral("数量"), QStringLiteral("铁钉")), 20.0);

        reload(d);
        d.flag(QStringLiteral("已付"));
        d.method(QStringLiteral("现金"));
        d.save();
        QCOMPARE(ledger().size(), 1);
        reload(d);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您确认要删除该条记录吗！")});
        QCOMPARE(receiptRows(), 0);
        QCOMPARE(ledger(), QStringList());
        QCOMPARE(stock(QStringLiteral("数量"), QStringLiteral("铁钉")), 10.0);
        QCOMPARE(stock(QStringLiteral("单位平均价格"), QStringLiteral("铁钉")), 2.0);
    }

    // What 保存 refuses, with the first rule that fails; nothing is stored.
    void refusals_data() {
        QTest::addColumn<QString>("line2"); // 品名/规格/数量/单价 of a second line; "" none
        QTest::addColumn<int>("row2");
        QTest::addColumn<QString>("message");
        QTest::newRow("the same material twice") << "铁钉/50mm/1/3" << 2 << "材料‘铁钉50mm’重复,请检查!";
        QTest::newRow("a line below an empty one")
            << "铁丝/8#/1/3" << 3 << "入库明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("no quantity") << "铁丝/8#/0/3" << 2 << "入库明细第2行的数量必须大于0！";
        QTest::newRow("a price below nothing") << "铁丝/8#/1/-1" << 2 << "入库明细第2行的单价不能小于0！";
    }
    void refusals() {
        QFETCH(QString, line2);
        QFETCH(int, row2);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        SundryDriver d(env);
        enterNails(d, QStringLiteral("10"));
        const QStringList cells = line2.split(QLatin1Char('/'));
        for (int c : {Name, Grade, Qty, Price})
            d.lines()->setTextMatrix(row2, c, cells.at(c == Qty ? 2 : c == Price ? 3 : c));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(receiptRows(), 0);
        QCOMPARE(stock(QStringLiteral("数量"), QStringLiteral("铁钉")), 10.0);
    }

    // A date that is no day is refused when its box is left, the box named, and again at the
    // save: nothing is stored.
    void dateThatIsNoDayRefusedOnLeaving() {
        TestEnv env;
        prepare();
        SundryDriver d(env);
        enterNails(d, QStringLiteral("10"));
        QLineEdit* date = d.txt(1);
        QTest::mouseClick(date, Qt::LeftButton);
        date->selectAll();
        QTest::keyClicks(date, QStringLiteral("2014-02-30"));
        env.prompts.clear();
        QTest::keyClick(date, Qt::Key_Tab);
        const QString said = QStringLiteral("入库日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。");
        QCOMPARE(env.prompts.texts(), QStringList{said});
        QCOMPARE(QApplication::focusWidget(), date);
        QCOMPARE(date->text(), QStringLiteral("2014-02-30"));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{said});
        QCOMPARE(receiptRows(), 0);
    }

    // Line cells: a chosen 规格 brings unit, class and the supplier's price; 金额 follows
    // 数量 × 单价; a typed 规格 the catalogue lacks takes the price it was last received at.
    void linePrices() {
        TestEnv env;
        prepare();
        exec(QStringLiteral("INSERT INTO 零星材料入库表 (编号, 日期, 品名, 规格, 单价) VALUES "
                            "('LR140601001', '2014-06-01', '铁钉', '75mm', 4.2), "
                            "('LR140801001', '2014-08-01', '铁钉', '75mm', 9)"));
        SundryDriver d(env);
        d.start(QStringLiteral("甲五金"));
        d.choose(1, Name, QStringLiteral("铁钉"));
        d.choose(1, Grade, QStringLiteral("50mm"));
        QCOMPARE(gridRows(d.lines()), QStringList{QStringLiteral("铁钉|50mm|公斤||3||地材")});
        d.type(1, Qty, QStringLiteral("2.5"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("7.50"));
        d.choose(2, Name, QStringLiteral("铁钉"));
        d.typeInCombo(2, Grade, QStringLiteral("75mm"));
        QCOMPARE(d.cell(2, Price), QStringLiteral("4.2"));
        // Emptying the 品名 empties the line but its class.
        d.lines()->setTextMatrix(1, Name, QString());
        d.typeInCombo(1, Name, QString());
        QCOMPARE(gridRows(d.lines()).value(0), QStringLiteral("||||||地材"));
    }

    // Plan mode: a chosen plan brings its site and its open lines, what sundry receipts and
    // sundry direct deliveries took counted against it, the open quantity with two decimals.
    void planMode() {
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        const QString plan = QStringLiteral("JH140701001");
        exec(QStringLiteral("INSERT INTO 采购计划表 (编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, "
                            "计划单价, 计划金额, 类别2) VALUES "
                            "(?, 1, '一号工地', '零星材料', '铁钉', '50mm', '公斤', 10, 3, 30, '五金'), "
                            "(?, 2, '一号工地', '零星材料', '铁丝', '8#', '公斤', 5, 4, 20, '五金')"),
             {plan, plan});
        exec(QStringLiteral("INSERT INTO 零星材料入库表 (编号, 计划编号, 品名, 规格, 数量) VALUES "
                            "('LR140630001', ?, '铁钉', '50mm', 4), ('LR140630002', ?, '铁丝', '8#', 5)"),
             {plan, plan});
        exec(QStringLiteral("INSERT INTO 零星材料直进直出表 (编号, 计划编号, 品名, 规格, 数量) VALUES "
                            "('LZJ140630001', ?, '铁钉', '50mm', 2.5)"),
             {plan});
        SundryDriver d(env);
        QVERIFY(d.w(QStringLiteral("CmdPl"))->isHidden());
        d.press(QStringLiteral("添加"));
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbJH")), plan);
        QCOMPARE(gridRows(d.lines()), QStringList{QStringLiteral("铁钉|50mm|公斤|3.50|3|10.50|五金")});
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
        d.chooseSupplier(QStringLiteral("甲五金"));
        d.flag(QStringLiteral("未付"));
        d.buyer(QStringLiteral("李四"));
        d.save();
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT 计划编号 || '|' || 金额 FROM 零星材料入库表 WHERE 编号 = ?"),
                        {kNo1})
                .toString(),
            plan + QStringLiteral("|10.5"));
        // Now wholly received.
        d.press(QStringLiteral("添加"));
        env.prompts.clear();
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbJH")), plan);
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("该采购计划已经入库完毕，请重新选择采购计划！")});
        QCOMPARE(gridRows(d.lines()), QStringList());
    }

    // A plan line that names no unit comes in as "无", and the receipt keeps it.
    void planLineWithoutAUnit() {
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        const QString plan = QStringLiteral("JH140701001");
        exec(QStringLiteral("INSERT INTO 采购计划表 (编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, "
                            "计划单价, 计划金额, 类别2) VALUES "
                            "(?, 1, '一号工地', '零星材料', '铁钉', '50mm', NULL, 10, 3, 30, '五金')"),
             {plan});
        SundryDriver d(env);
        d.press(QStringLiteral("添加"));
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbJH")), plan);
        QCOMPARE(gridRows(d.lines()), QStringList{QStringLiteral("铁钉|50mm|无|10.00|3|30.00|五金")});
        d.chooseSupplier(QStringLiteral("甲五金"));
        d.flag(QStringLiteral("未付"));
        d.buyer(QStringLiteral("李四"));
        d.save();
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT 单位 FROM 零星材料入库表 WHERE 编号 = ?"), {kNo1}).toString(),
            QStringLiteral("无"));
    }

    // Receipts bound to plans with no plan of sundry materials to choose: 添加 says so and where
    // plans are made and the flow is set, and starts nothing; a sundry plan lets it start.
    void planModeWithoutAPlan_data() {
        QTest::addColumn<QString>("planClass"); // 物资类别 of the one plan stored; "" none
        QTest::addColumn<bool>("starts");
        QTest::newRow("no plan at all") << "" << false;
        QTest::newRow("a plan of bulk materials only") << "大材" << false;
        QTest::newRow("a plan of sundry materials") << "零星材料" << true;
    }
    void planModeWithoutAPlan() {
        QFETCH(QString, planClass);
        QFETCH(bool, starts);
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        if (!planClass.isEmpty())
            exec(QStringLiteral(
                     "INSERT INTO 采购计划表 (编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, "
                     "计划单价, 计划金额) VALUES ('JH140701001', 1, '一号工地', ?, '铁钉', '50mm', "
                     "'公斤', 10, 3, 30)"),
                 {planClass});
        SundryDriver d(env);
        d.press(QStringLiteral("添加"));
        if (starts) {
            QCOMPARE(env.prompts.texts(), QStringList());
            QCOMPARE(d.txt(0)->text(), kNo1);
            QVERIFY(d.w(QStringLiteral("CmbJH"))->hasFocus());
            return;
        }
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("没有零星材料的采购计划，无法按采购计划入库！请先在计划管理-"
                                            "》计划登记修改删除中编制采购计划，"
                                            "或在参数设置-》材料入库流程设置中改为不根据采购计划入库。")});
        QCOMPARE(d.txt(0)->text(), QString());
        QVERIFY(!d.w(QStringLiteral("Picture1(0)"))->isEnabled());
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
        QCOMPARE(receiptRows(), 0);
    }

    // A paid receipt without its payment method is refused in this form's words, the focus in
    // the method; with one it is saved.
    void paidReceiptNeedsItsMethod() {
        TestEnv env;
        prepare();
        SundryDriver d(env);
        enterNails(d, QStringLiteral("10"), QStringLiteral("已付"));
        d.refusedOnSave({QStringLiteral("请选择付款方式！")});
        QCOMPARE(QApplication::focusWidget(), d.w(QStringLiteral("CmbFkFs")));
        QCOMPARE(receiptRows(), 0);
        d.method(QStringLiteral("现金"));
        d.save();
        QCOMPARE(receiptRows(), 1);
    }

    void openedFromTheMenu() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("lxDj"), QStringLiteral("零星材料入库管理"),
                              QStringLiteral("零星材料入库"), 36);
    }

    void printOnBothPapers_data() { paperRows(QStringLiteral("LxrkBig")); }
    void printOnBothPapers() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        SundryDriver d(env);
        enterNails(d, QStringLiteral("10"));
        d.txt(5)->setText(QStringLiteral("FP-88"));
        QString text;
        printShows(
            env, paper, name, [&] { d.save(true); },
            {QStringLiteral("零星材料入库单"), kNo1, QStringLiteral("一号工地"), QStringLiteral("甲五金"),
             QStringLiteral("50mm"), QStringLiteral("30.00"), QStringLiteral("FP-88"),
             QStringLiteral("叁拾元整"), QStringLiteral("李四")},
            &text);
        QVERIFY(!text.contains(QStringLiteral("地材")));
    }
};

CORVANE_TEST(TstSundryReceipt)
#include "tst_sundryreceipt.moc"
