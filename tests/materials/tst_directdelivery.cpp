#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGridEditors.h"
#include "common/PrintGate.h"
#include "core/app/AppContext.h"
#include "core/documents/DocStore.h"
#include "core/materials/DirectDeliveryStore.h"
#include "materials/BulkReceiptForm.h"
#include "materials/DirectDeliveryForm.h"

#include <QLabel>
#include <QSqlQuery>

using namespace FormSteps;

namespace {

const QString kNo1 = QStringLiteral("DZJ140701001");
const QString kCement = QStringLiteral("水泥"), kC325 = QStringLiteral("325#");
const QString kSand = QStringLiteral("黄砂"), kStd = QStringLiteral("标准");

enum GridColumn { Name, Grade, Trucks, Plate, Load, Qty, Unit, Price, Amount, SubCategory };

// A site with its contractor, pick-up person and stage; two suppliers, one with a price list; a
// buyer; two bulk materials in the catalogue.
void prepare() {
    app().forcePlanFlag = 0;
    addReceivingSite(false);
    addSupplier(1, QStringLiteral("甲"));
    addSupplier(2, QStringLiteral("乙建材"));
    setStock(kCement, kC325, 100, 300);
    setStock(kSand, kStd, 50, 40);
    addSupplierPrice(1, kCement, kC325, 310);
}

struct DeliveryDriver : DocFormDriver<DirectDeliveryForm> {
    using DocFormDriver::DocFormDriver;

    QComboBox* box(const QString& name) { return w<QComboBox>(name); }
    // Enters a header box as a user does and chooses an item of the list it then offers.
    void enterAndChoose(int i, const QString& item) {
        cmb(i)->setFocus();
        chooseItem(cmb(i), item);
    }
    // 添加 and the header: site, supplier, flag (and method), buyer, the receiving side.
    void start(const QString& flag = QStringLiteral("未付"), const QString& method = QString()) {
        press(QStringLiteral("添加"));
        chooseWith(QStringLiteral("cmdgd"), QStringLiteral("一号工地"));
        purchaseAndReceiving(flag, method);
    }
    // The header after the site: supplier, flag (and method), buyer, the receiving side.
    void purchaseAndReceiving(const QString& flag = QStringLiteral("未付"),
                              const QString& method = QString()) {
        chooseWith(QStringLiteral("CmdGys"), QStringLiteral("甲"));
        chooseItem(cmb(2), flag);
        if (!method.isEmpty()) chooseItem(box(QStringLiteral("CmbFkFs")), method);
        enterAndChoose(3, QStringLiteral("李四"));
        enterAndChoose(4, QStringLiteral("张氏班组"));
        enterAndChoose(5, QStringLiteral("张大"));
        enterAndChoose(6, QStringLiteral("基础"));
    }
    // An unpaid delivery of 10 of cement, entered and saved.
    void saveCementDelivery() {
        start();
        line(1, kCement, kC325, QStringLiteral("10"));
        save();
    }
    // A line of a material from the lists, with its total quantity typed.
    void line(int row, const QString& name, const QString& grade, const QString& qty) {
        choose(row, Name, name);
        choose(row, Grade, grade);
        type(row, Qty, qty);
    }
};

int deliveryRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 大材直进直出表 WHERE 编号 = ?"), {no});
}
int ledgerRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = ?"), {no});
}

} // namespace

class TstDirectDelivery : public QObject {
    Q_OBJECT

private slots:
    // The delivery's lines are laid out as its own, not the receipt's: wider where the load and
    // the unit stand, narrower for the name, the trucks and the amount.
    void theLinesHaveTheirOwnWidths() {
        TestEnv env;
        BulkReceiptForm receipt;
        DirectDeliveryForm delivery;
        const FlexGrid* r = receipt.findChild<FlexGrid*>(QStringLiteral("MSH"));
        const FlexGrid* d = delivery.findChild<FlexGrid*>(QStringLiteral("MSH"));
        for (const int c : {Load, Unit, SubCategory})
            QVERIFY2(d->colWidth(c) > r->colWidth(c), qPrintable(QString::number(c)));
        for (const int c : {Name, Amount})
            QVERIFY2(d->colWidth(c) < r->colWidth(c), qPrintable(QString::number(c)));
        for (const int c : {Grade, Plate, Qty, Price})
            QCOMPARE(d->colWidth(c), r->colWidth(c));
    }

    // The road of a paid delivery: trucks and loads give the quantity, the supplier's price the
    // amount; 保存 stores every column, credits the ledger with exactly the total, moves no stock.
    void paidDeliveryCreditsTheLedger() {
        TestEnv env;
        registerAccount(QStringLiteral("6222001"));
        prepare();
        DeliveryDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("支票"));
        QCOMPARE(d.txt(0)->text(), kNo1);
        QCOMPARE(d.txt(4)->text(), QStringLiteral("vorel"));
        d.w<QLineEdit>(QStringLiteral("TxtBank"))->setText(QStringLiteral("工行"));
        d.w<QLineEdit>(QStringLiteral("TxtBankNo"))->setText(QStringLiteral("6222001"));
        d.txt(5)->setText(QStringLiteral("S-88"));
        d.choose(1, Name, kCement);
        d.choose(1, Grade, kC325);
        QCOMPARE(d.cell(1, Unit), QStringLiteral("吨"));
        QCOMPARE(d.cell(1, SubCategory), QStringLiteral("地材"));
        QCOMPARE(d.cell(1, Price), QStringLiteral("310")); // the supplier's price
        d.type(1, Trucks, QStringLiteral("3"));
        d.type(1, Load, QStringLiteral("10.5"));
        QCOMPARE(d.cell(1, Qty), QStringLiteral("31.5"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("9765.00"));
        d.line(2, kSand, kStd, QStringLiteral("5"));
        QCOMPARE(d.cell(2, Price), QStringLiteral("40")); // no supplier price: the catalogue's
        QCOMPARE(d.cell(2, Amount), QStringLiteral("200.00"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("9965.00"));
        d.save();

        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印直进直出单据")});
        QSqlQuery q = Sql::query(QStringLiteral(
            "SELECT 编号, 日期, 姓名, 品名, 规格, 数量, 吨位, 总量, 车牌号, 付款标志, 单价, 金额, 单位, "
            "工地名称, 采购人, 制单人, 计划编号, 付款方式, 银行, 银行帐号, 施工单位, 领料人, 进度标志, "
            "类别2, 原始单号 FROM 大材直进直出表 ORDER BY ID"));
        QStringList rows;
        while (q.next()) {
            QStringList r;
            for (int c = 0; c < 25; ++c)
                r << Sql::text(q.value(c));
            rows << r.join(QLatin1Char('|'));
        }
        QCOMPARE(rows, (QStringList{"DZJ140701001|2014-07-01|甲|水泥|325#|3|10.5|31.5||已付|310|9765|吨|"
                                    "一号工地|李四|vorel||支票|工行|6222001|"
                                    "张氏班组|张大|基础|地材|S-88",
                                    "DZJ140701001|2014-07-01|甲|黄砂|标准|0|0|5||已付|40|200|吨|一号工地|"
                                    "李四|vorel||支票|工行|6222001|"
                                    "张氏班组|张大|基础|地材|S-88"}));
        q = Sql::query(QStringLiteral(
            "SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 银行帐号, 工地名称 FROM 资金流水表"));
        QVERIFY(q.next());
        QStringList ledger;
        for (int c = 0; c < 8; ++c)
            ledger << Sql::text(q.value(c));
        QCOMPARE(ledger, (QStringList{"2014-07-01", "从甲采购材料(支票)", "0", "9965", "支票", kNo1,
                                      "6222001", "一号工地"}));
        QVERIFY(!q.next());
        QCOMPARE(stockQty(kCement, kC325), 100.0);
        QCOMPARE(stockPrice(kCement, kC325), 300.0);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        QCOMPARE(d.cell(1, Name), QString());
    }

    // The price a line is proposed when its 规格 is chosen: the supplier's (0 included), else the
    // catalogue's average, else 0.
    void supplierPriceProposal_data() {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("price");
        QTest::newRow("the supplier's price") << "甲"
                                              << "325#"
                                              << "310";
        QTest::newRow("a supplier price of 0") << "乙建材"
                                               << "325#"
                                               << "0";
        QTest::newRow("no supplier price: the average") << "乙建材"
                                                        << "425#"
                                                        << "280";
        QTest::newRow("no price anywhere") << "甲"
                                           << "525#"
                                           << "0";
    }
    void supplierPriceProposal() {
        QFETCH(QString, supplier);
        QFETCH(QString, grade);
        QFETCH(QString, price);
        TestEnv env;
        prepare();
        addSupplierPrice(2, kCement, kC325, 0);
        setStock(kCement, QStringLiteral("425#"), 10, 280);
        exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格) "
                            "VALUES ((SELECT max(编号) + 1 FROM 材料规格表), '大材', '水泥', '525#')"));
        DeliveryDriver d(env);
        d.start();
        d.chooseWith(QStringLiteral("CmdGys"), supplier);
        d.choose(1, Name, kCement);
        d.choose(1, Grade, grade);
        QCOMPARE(d.cell(1, Price), price);
    }

    // A line cell opens its editor only with the paid flag chosen, and, but for 品名, on a line
    // that has its 品名.
    void lineCellsNeedFlagAndName_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no flag, 品名") << "" << int(Name) << "请选择付款标志！"
                                       << ""
                                       << "Cmb(2)";
        QTest::newRow("no flag, 二级类别") << "" << int(SubCategory) << "请选择付款标志！"
                                           << ""
                                           << "Cmb(2)";
        QTest::newRow("no 品名, 车数") << "未付" << int(Trucks) << "请选择品名！"
                                       << ""
                                       << "";
        QTest::newRow("no 品名, 品名") << "未付" << int(Name) << ""
                                       << "CmbIn(0)"
                                       << "CmbIn(0)";
    }
    void lineCellsNeedFlagAndName() {
        QFETCH(QString, flag);
        QFETCH(int, col);
        QFETCH(QString, message);
        QFETCH(QString, editor);
        QFETCH(QString, focus);
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        d.press(QStringLiteral("添加"));
        if (!flag.isEmpty()) chooseItem(d.cmb(2), flag);
        env.prompts.clear();
        QWidget* opened = d.open(1, col);
        QCOMPARE(env.prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(opened ? opened->objectName() : QString(), editor);
        if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // A 规格 typed for another material completes the line with that material's price, as a
    // chosen one does; entering 单价 then keeps it.
    void priceFollowsAChangedMaterial() {
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("10"));
        QCOMPARE(d.cell(1, Price), QStringLiteral("310"));
        d.choose(1, Name, kSand);
        auto* grade = qobject_cast<QComboBox*>(d.open(1, Grade));
        grade->setEditText(kStd);
        QTest::keyClick(grade, Qt::Key_Tab);
        QCOMPARE(d.cell(1, Price), QStringLiteral("40"));
        d.open(1, Price);
        QCOMPARE(d.cell(1, Price), QStringLiteral("40"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("400.00"));
        d.type(1, Price, QStringLiteral("45"));
        d.open(1, Price);
        QCOMPARE(d.cell(1, Price), QStringLiteral("45"));
    }

    // Entering 车载量 proposes the standard load of the line's truck, whichever supplier it is of;
    // a plate no vehicle has is told.
    void truckLoadProposal_data() {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("message");
        QTest::newRow("another supplier's truck") << "浙A123"
                                                  << "12.5"
                                                  << "";
        QTest::newRow("a truck without its load") << "浙B456"
                                                  << ""
                                                  << "";
        QTest::newRow("no such truck") << "苏C789"
                                       << ""
                                       << "此供应商运输工具或运输工具货载未设置!";
        QTest::newRow("no plate") << ""
                                  << ""
                                  << "";
    }
    void truckLoadProposal() {
        QFETCH(QString, plate);
        QFETCH(QString, load);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        exec(QStringLiteral(
            "INSERT INTO 运输工具表 (编号, 供应商编号, 车牌号, 标准货载) VALUES (1, 2, '浙A123', 12.5), "
            "(2, 1, '浙B456', NULL)"));
        DeliveryDriver d(env);
        d.start();
        d.choose(1, Name, kCement);
        d.choose(1, Grade, kC325);
        d.lines()->setTextMatrix(1, Plate, plate);
        env.prompts.clear();
        auto* edit = qobject_cast<QLineEdit*>(d.open(1, Load));
        QVERIFY(edit);
        QCOMPARE(edit->text(), load);
        QCOMPARE(env.prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // A material the catalogue lacks: asked once, created on Yes with the line's price and no
    // stock (with its product name when that is new too); on No the delivery is saved alone.
    void missingMaterial_data() {
        QTest::addColumn<bool>("create");
        QTest::newRow("created") << true;
        QTest::newRow("not created") << false;
    }
    void missingMaterial() {
        QFETCH(bool, create);
        TestEnv env;
        prepare();
        const int specNo = count(QStringLiteral("SELECT max(编号) FROM 材料规格表")) + 1;
        const int nameNo = count(QStringLiteral("SELECT max(编号) FROM 材料品名表")) + 1;
        DeliveryDriver d(env);
        d.start();
        for (int row : {1, 2}) {
            auto* name = qobject_cast<QComboBox*>(d.open(row, Name));
            name->setEditText(QStringLiteral("新料"));
            QTest::keyClick(name, Qt::Key_Tab);
            auto* grade = qobject_cast<QComboBox*>(d.open(row, Grade));
            grade->setEditText(QStringLiteral("A"));
            QTest::keyClick(grade, Qt::Key_Tab);
            d.type(row, Qty, QStringLiteral("4"));
            d.type(row, Price, QStringLiteral("12.5"));
        }
        env.prompts.clear();
        if (create)
            env.prompts.yes().no();
        else
            env.prompts.no().no().no();
        d.press(QStringLiteral("保存"));
        const QString question =
            DirectDeliveryStore::missingMaterialQuestion(QStringLiteral("新料"), QStringLiteral("A"));
        QCOMPARE(question,
                 QStringLiteral("材料库(原材料参数设置-》原材料期信息维护)中没有:新料,A该种物资请核实！,"
                                "是否让系统自动在物资库中新建该物资目录！"));
        QCOMPARE(env.prompts.texts().count(question), create ? 1 : 2);
        QCOMPARE(deliveryRows(), 2);
        QSqlQuery q = Sql::query(
            QStringLiteral("SELECT 单位平均价格, 数量 IS NULL, 编号 FROM 材料规格表 WHERE 品名 = '新料'"));
        QCOMPARE(q.next(), create);
        if (create) {
            QCOMPARE(q.value(0).toDouble(), 12.5);
            QVERIFY(q.value(1).toBool());
            QCOMPARE(q.value(2).toInt(), specNo);
            QCOMPARE(
                count(
                    QStringLiteral(
                        "SELECT count(*) FROM 材料品名表 WHERE 类别 = '大材' AND 品名 = '新料' AND 编号 = ?"),
                    {nameNo}),
                1);
        }
    }

    // A change rewrites the ledger row, an unpaid one removes it, a delete takes both away; the
    // number stays and the stock never moves.
    void changeAndDelete() {
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("现金"));
        d.line(1, kCement, kC325, QStringLiteral("10"));
        d.save();
        QCOMPARE(ledgerRows(), 1);
        d.search();
        QCOMPARE(d.txt(2)->text(), QStringLiteral("0"));
        d.load(1);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("3100.00"));
        QVERIFY(!d.txt(0)->isEnabled());
        QVERIFY(!d.cmb(0)->isEnabled());
        QCOMPARE(d.cmb(5)->currentText(), QStringLiteral("张大"));
        d.type(1, Qty, QStringLiteral("20"));
        d.save();
        QCOMPARE(deliveryRows(), 1);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 贷方金额 FROM 资金流水表 WHERE 单据编号 = ?"), {kNo1})
                     .toDouble(),
                 6200.0);

        d.search();
        d.load(1);
        chooseItem(d.cmb(2), QStringLiteral("未付"));
        d.save();
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(deliveryRows(), 1);

        d.search();
        d.load(1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.shown.size(), 1);
        QCOMPARE(env.prompts.shown.first().title, QStringLiteral("警告"));
        QCOMPARE(deliveryRows(), 0);
        QCOMPARE(stockQty(kCement, kC325), 100.0);
    }

    // A delivery the supplier settlement marked paid has no ledger row of its own: saving it
    // again writes none beside the settlement's.
    void settledDeliveryGetsNoLedgerRowOfItsOwn() {
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        d.saveCementDelivery();
        exec(QStringLiteral("UPDATE 大材直进直出表 SET 付款标志 = '已付', 付款方式 = '现金'"));
        d.search();
        d.load(1);
        QCOMPARE(d.cmb(2)->currentText(), QStringLiteral("已付"));
        d.save();
        QCOMPARE(deliveryRows(), 1);
        QCOMPARE(ledgerRows(), 0);
    }

    // The checks before a save, in their order; nothing is written.
    void refusedBeforeSaving_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("paid without method") << "method"
                                             << "付款方式不能为空！";
        QTest::newRow("no receiver") << "receiver"
                                     << "填写项目不能为空！\n领料人";
        QTest::newRow("a date that is none") << "date"
                                             << "入库日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。";
        QTest::newRow("a gap between lines") << "gap"
                                             << "单据明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("a quantity of 0") << "zero"
                                         << "单据明细第1行的总量必须大于0！";
        QTest::newRow("a cheque without its bank") << "bank"
                                                   << "付款方式为支票时银行和银行帐号不能为空！";
    }
    void refusedBeforeSaving() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("现金"));
        d.line(1, kCement, kC325, QStringLiteral("10"));
        FlexGrid* g = d.lines();
        if (change == QLatin1String("method")) d.box(QStringLiteral("CmbFkFs"))->setCurrentIndex(-1);
        if (change == QLatin1String("receiver")) d.cmb(5)->setEditText(QString());
        if (change == QLatin1String("date")) d.txt(1)->setText(QStringLiteral("七月一日"));
        if (change == QLatin1String("gap")) {
            g->setTextMatrix(3, Name, kSand);
            g->setTextMatrix(3, Qty, QStringLiteral("1"));
        }
        if (change == QLatin1String("zero")) g->setTextMatrix(1, Qty, QStringLiteral("0"));
        if (change == QLatin1String("bank"))
            chooseItem(d.box(QStringLiteral("CmbFkFs")), QStringLiteral("支票"));
        d.refusedOnSave({message});
        QCOMPARE(deliveryRows(), 0);
        QCOMPARE(ledgerRows(), 0);
        QVERIFY(d.form.isNewDocument());
    }

    // The 总量 editor refuses 0 and keeps itself open with the cell unchanged.
    void zeroQuantityStaysInItsEditor() {
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("10"));
        auto* edit = qobject_cast<QLineEdit*>(d.open(1, Qty));
        env.prompts.clear();
        edit->setText(QStringLiteral("0"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("总量不能为0,请检查！")});
        QCOMPARE(d.form.editors()->openEditor(), static_cast<QWidget*>(edit));
        QCOMPARE(d.cell(1, Qty), QStringLiteral("10"));
    }

    // 删除行 moves the lines below up and appends an empty line: the grid keeps its 50 lines.
    void deleteLineKeepsFiftyLines() {
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("1"));
        d.line(2, kSand, kStd, QStringLiteral("2"));
        d.line(3, kCement, QStringLiteral("425#"), QStringLiteral("3"));
        d.lines()->setCurrentCell(2, Name);
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.lines()->rows(), 51);
        QCOMPARE(d.cell(2, Name) + d.cell(2, Grade) + d.cell(2, Qty), QStringLiteral("水泥425#3"));
        QCOMPARE(d.cell(3, Name), QString());
    }

    // Plan mode: the plan's open materials with what is left of them, at the plan's price, the
    // amount that of the remaining quantity; a plan with nothing left is refused; none at all too.
    void planMode() {
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        const QString plan = QStringLiteral("JH140601001");
        exec(QStringLiteral("INSERT INTO 采购计划表 (编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, "
                            "计划单价, 计划金额, 类别2) "
                            "VALUES (?, 1, '一号工地', '大材', '水泥', '325#', '吨', 100, 5, 500, '地材'), "
                            "(?, 2, '一号工地', '大材', '黄砂', '标准', '吨', 10, 40, 400, '地材'), "
                            "('JH140601002', 1, '一号工地', '大材', '黄砂', '标准', '吨', 10, 40, 400, '')"),
             {plan, plan});
        exec(
            QStringLiteral(
                "INSERT INTO 材料入库表 (编号, 计划编号, 品名, 规格, 总量) VALUES ('DR140630001', ?, '水泥', "
                "'325#', 30), "
                "('DR140630002', ?, '黄砂', '标准', 10), ('DR140630003', 'JH140601002', '黄砂', '标准', 10)"),
            {plan, plan});
        exec(QStringLiteral("INSERT INTO 大材直进直出表 (编号, 计划编号, 品名, 规格, 总量) VALUES "
                            "('DZJ140630001', ?, '水泥', '325#', 20.5)"),
             {plan});
        DeliveryDriver d(env);
        QVERIFY(d.w(QStringLiteral("CmbJH"))->isVisible());
        QVERIFY(d.w(QStringLiteral("CmdPl"))->isHidden());
        d.press(QStringLiteral("添加"));
        chooseItem(d.box(QStringLiteral("CmbJH")), plan);
        QCOMPARE(gridRows(d.lines()), QStringList{"水泥|325#||||49.500|吨|5|247.50|地材"});
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("247.50"));

        env.prompts.clear();
        chooseItem(d.box(QStringLiteral("CmbJH")), QStringLiteral("JH140601002"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("该采购计划已经入库完毕，请重新选择采购计划！")});
        QCOMPARE(d.cell(1, Name), QString());
        QCOMPARE(d.cmb(0)->currentText(), QString());

        chooseItem(d.box(QStringLiteral("CmbJH")), plan);
        d.purchaseAndReceiving();
        d.box(QStringLiteral("CmbJH"))->setEditText(QString());
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择采购计划！")});
        d.box(QStringLiteral("CmbJH"))->setEditText(plan);
        d.type(1, Qty, QStringLiteral("60")); // more than is left: a proposal, not a limit
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印直进直出单据")});
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 计划编号 FROM 大材直进直出表 WHERE 编号 = ?"), {kNo1})
                     .toString(),
                 plan);
    }

    // A delivery saved without a plan is changed and saved again once plans are enforced: it
    // keeps the plan it had, none.
    void savedDeliveryWithoutPlanSavedAgainInPlanMode() {
        TestEnv env;
        prepare();
        {
            DeliveryDriver d(env);
            d.saveCementDelivery();
        }
        app().forcePlanFlag = 1;
        DeliveryDriver d(env);
        d.search();
        d.load(1);
        d.type(1, Qty, QStringLiteral("12"));
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印直进直出单据")});
        QCOMPARE(queryRows(QStringLiteral("SELECT 计划编号, 总量 FROM 大材直进直出表")),
                 QStringList{QStringLiteral("|12")});
    }

    // The header's labels are this form's own words, not the receipt's.
    void headerLabels() {
        TestEnv env;
        prepare();
        DeliveryDriver d(env);
        QStringList shown;
        for (const QLabel* l : d.w(QStringLiteral("Picture1(0)"))->findChildren<QLabel*>())
            shown << l->text();
        for (const char* label : {"单据编号：", "入库日期：", "工地名称：", "供应商名称：", "付款标志：",
                                  "采购经办人", "付款方式：", "银行：", "银行帐号：", "原始单号：",
                                  "金额合计：", "领料部门：", "领料人:", "工程进度", "备注：", "制单人"})
            QVERIFY2(shown.contains(QString::fromUtf8(label)), label);
        QVERIFY(!shown.contains(QStringLiteral("工地名称")));
        QVERIFY(!shown.contains(QStringLiteral("银行帐号")));
    }

    // A loaded delivery fixes its site (its chooser too) and plan; emptying the form frees the
    // site again, and 添加 the plan box too, so the next delivery can be taken against a plan.
    void nextDeliveryAfterALoadTakesSiteAndPlan() {
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        const QString plan = QStringLiteral("JH140601001");
        exec(QStringLiteral("INSERT INTO 采购计划表 (编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, "
                            "计划单价, 计划金额) "
                            "VALUES (?, 1, '一号工地', '大材', '水泥', '325#', '吨', 100, 5, 500)"),
             {plan});
        DeliveryDriver d(env);
        QComboBox* planBox = d.box(QStringLiteral("CmbJH"));
        d.press(QStringLiteral("添加"));
        chooseItem(planBox, plan);
        d.purchaseAndReceiving();
        d.save();
        QCOMPARE(deliveryRows(), 1);

        d.search();
        d.load(1);
        QVERIFY(!d.cmb(0)->isEnabled());
        QVERIFY(!d.w(QStringLiteral("cmdgd"))->isEnabled()); // nor chosen through the chooser
        QVERIFY(!planBox->isEnabled());
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(deliveryRows(), 0);
        QVERIFY(d.cmb(0)->isEnabled());
        QVERIFY(d.w(QStringLiteral("cmdgd"))->isEnabled());

        d.press(QStringLiteral("添加"));
        QVERIFY(planBox->isEnabled());
        QVERIFY(planBox->hasFocus());
        chooseItem(planBox, plan);
        QCOMPARE(d.cell(1, Name), kCement);
        QCOMPARE(d.cell(1, Qty), QStringLiteral("100.000"));
    }

    // 打印 on the form its save emptied prints the slip just saved.
    void printAfterSavePrintsTheSavedSlip() {
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        DeliveryDriver d(env);
        d.saveCementDelivery();
        emptiedFormPrintsTheSavedSlip(env, 0, QStringLiteral("rkdDczjzc"), QStringLiteral("大材直进直出单"),
                                      kNo1, {QStringLiteral("水泥")},
                                      [&] { d.press(QStringLiteral("打印")); });
    }

    // DocOwnerRule: another user sees 删除 and 保存 off, and the store refuses him by the maker it holds.
    void ownerRule() {
        TestEnv env;
        prepare();
        {
            DeliveryDriver d(env);
            d.start(QStringLiteral("已付"), QStringLiteral("现金"));
            d.line(1, kCement, kC325, QStringLiteral("10"));
            d.save();
        }
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"));
        DeliveryDriver d(env);
        d.search();
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));
        const DocSpec docSpec = DirectDeliveryStore::docSpec({});
        QCOMPARE(DocStore::save(docSpec, d.form.formRecord(), false).message, DocStore::kNotOwner);
        QCOMPARE(DocStore::remove(docSpec, kNo1).message, DocStore::kNotOwner);
        QCOMPARE(deliveryRows(), 1);
        QCOMPARE(ledgerRows(), 1);
    }

    // The delivery note on both papers, from the form as shown.
    void printOnBothPapers_data() { paperRows(QStringLiteral("rkdDczjzc")); }
    void printOnBothPapers() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        DeliveryDriver d(env);
        d.start(QStringLiteral("已付"), QStringLiteral("现金"));
        d.line(1, kCement, kC325, QStringLiteral("10"));
        d.line(2, kSand, kStd, QStringLiteral("2.5"));
        d.save();
        d.search();
        d.load(1);
        QString text;
        printShows(
            env, paper, name, [&] { d.press(QStringLiteral("打印")); },
            {QStringLiteral("大材直进直出单"), kNo1, QStringLiteral("一号工地"), QStringLiteral("甲"),
             QStringLiteral("张氏班组"), QStringLiteral("张大"), QStringLiteral("基础"),
             QStringLiteral("3100.00"), QStringLiteral("100.00"), QStringLiteral("叁仟贰佰元整"),
             QStringLiteral("李四"), QStringLiteral("vorel")},
            &text);
        QVERIFY(!text.contains(QStringLiteral("地材"))); // no second-level class on the print
    }
};

CORVANE_TEST(TstDirectDelivery)
#include "tst_directdelivery.moc"
