#include "FormDriver.h"
#include "ReceiptFormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGridEditors.h"
#include "common/PrintGate.h"
#include "core/app/AppContext.h"
#include "sundry/SundryDirectForm.h"

#include <QSqlQuery>

using namespace FormSteps;

namespace {

const QString kNo1 = QStringLiteral("LZJ140701001");
const QString kSundry = QStringLiteral("零星材料");
const QString kNails = QStringLiteral("铁钉"), kN50 = QStringLiteral("50mm");

enum GridColumn { Name, Grade, Unit, Qty, Price, Amount, SubCategory };

// The receiving site, a sundry supplier 丙五金 with a price for nails, a buyer, nails in the
// catalogue (30 in stock at 2).
void prepare() {
    app().forcePlanFlag = 0;
    addReceivingSite(false);
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '丙五金', '01000')"));
    setStock(kNails, kN50, 30, 2, QStringLiteral("公斤"), kSundry);
    addSupplierPrice(1, kNails, kN50, 2.2);
    exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) SELECT coalesce(max(编号), 0) + 1, "
                        "'零星材料', '铁钉' FROM 材料品名表"));
}

struct DirectDriver : ReceiptFormDriver<SundryDirectForm> {
    using ReceiptFormDriver::ReceiptFormDriver;

    void enterAndChoose(int i, const QString& item) {
        cmb(i)->setFocus();
        chooseItem(cmb(i), item);
    }
    // 添加 and the header: site, supplier, flag (and cash), buyer; the receiving side when asked.
    void begin(const QString& flagText = QStringLiteral("未付"), bool receiving = true) {
        start(QStringLiteral("丙五金"), flagText);
        if (flagText == QStringLiteral("已付")) method(QStringLiteral("现金"));
        if (!receiving) return;
        enterAndChoose(4, QStringLiteral("张氏班组"));
        enterAndChoose(5, QStringLiteral("张大"));
        enterAndChoose(6, QStringLiteral("基础"));
    }
    // A line of nails from the lists, its quantity typed.
    void nails(int row, const QString& qty) {
        choose(row, Name, kNails);
        choose(row, Grade, kN50);
        type(row, Qty, qty);
    }
    // Text written into a combo editor as typed, then Enter.
    void enterInCombo(int row, int col, const QString& text) {
        auto* box = qobject_cast<QComboBox*>(open(row, col));
        QVERIFY2(box && box->lineEdit(), "no editable combo editor opened");
        box->lineEdit()->setText(text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    // A line of a material the catalogue lacks, typed with its price and quantity.
    void typed(int row, const QString& name, const QString& grade, const QString& qty, const QString& price) {
        enterInCombo(row, Name, name);
        enterInCombo(row, Grade, grade);
        enterInCombo(row, Unit, QStringLiteral("个"));
        type(row, Qty, qty);
        if (!price.isEmpty()) type(row, Price, price);
    }
};

int deliveryRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 零星材料直进直出表 WHERE 编号 = ?"), {no});
}
QStringList ledger(const QString& no = kNo1) {
    return queryRows(
        QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 工地名称 FROM 资金流水表 "
                       "WHERE 单据编号 = ?"),
        {no});
}

} // namespace

class TstSundryDirect : public QObject {
    Q_OBJECT

private slots:
    // The road of a paid delivery: the supplier's price proposed, a material the catalogue lacks
    // typed (its 规格 with blanks around it); 保存 asks to create it, stores every line with the
    // 规格 trimmed, credits the ledger with the total, and moves no stock.
    void paidDeliveryWithItsLedgerRowAndANewMaterial() {
        TestEnv env;
        prepare();
        DirectDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("零星材料直进直出管理"));
        d.begin(QStringLiteral("已付"));
        QCOMPARE(d.txt(0)->text(), kNo1);
        d.txt(5)->setText(QStringLiteral("F-12"));
        d.nails(1, QStringLiteral("10"));
        QCOMPARE(d.cell(1, Unit), QStringLiteral("公斤"));
        QCOMPARE(d.cell(1, Price), QStringLiteral("2.2"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("22.00"));
        d.typed(2, QStringLiteral("合页"), QStringLiteral(" 4寸  "), QStringLiteral("4"),
                QStringLiteral("3.5"));
        QCOMPARE(d.cell(2, Amount), QStringLiteral("14.00"));
        env.prompts.clear();
        env.prompts.yes();
        d.save();
        QCOMPARE(env.prompts.texts(),
                 (QStringList{"材料库(原材料参数设置-》原材料期信息维护)中没有:合页,4寸该种物资请核实！,"
                              "是否让系统自动在物资库中新建该物资目录！",
                              "是否打印单据"}));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 日期, 工地名称, 姓名, 发票号码, 品名, 规格, 单位, 数量, 单价, 金额, "
                     "付款标志, 经手人, 制单人, 付款方式, 施工单位, 领料人, 进度标志, 类别2 "
                     "FROM 零星材料直进直出表 ORDER BY ID")),
                 (QStringList{
                     kNo1 + "|2014-07-01|一号工地|丙五金|F-12|铁钉|50mm|公斤|10|2.2|22|已付|李四|vorel|现金|"
                            "张氏班组|张大|基础|地材",
                     kNo1 + "|2014-07-01|一号工地|丙五金|F-12|合页|4寸|个|4|3.5|14|已付|李四|vorel|现金|"
                            "张氏班组|张大|基础|"}));
        QCOMPARE(ledger(), QStringList{"2014-07-01|从丙五金采购材料(现金)|0|36|现金|" + kNo1 + "|一号工地"});
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 类别, 品名, 规格, 单位, 单位平均价格, 数量 IS NULL FROM 材料规格表 "
                     "WHERE 品名 = '合页'")),
                 QStringList{"零星材料|合页|4寸|个|3.5|1"});
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM 材料品名表 WHERE 类别 = '零星材料' AND 品名 = '合页'")),
                 1);
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT 数量 FROM 材料规格表 WHERE 品名 = ?"), {kNails}).toDouble(),
            30.0);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // A loaded delivery saved again as unpaid loses its ledger row; paid again it has one row;
    // deleting it removes its lines and its row.
    void editAndDeleteKeepOneLedgerRow() {
        TestEnv env;
        prepare();
        DirectDriver d(env);
        d.begin(QStringLiteral("已付"));
        d.nails(1, QStringLiteral("10"));
        d.save();
        d.find(kNo1);
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        QCOMPARE(d.txt(2)->text(), QStringLiteral("22.00"));
        d.flag(QStringLiteral("未付"));
        d.save();
        QCOMPARE(ledger(), QStringList());
        d.find(kNo1);
        d.load(1);
        d.flag(QStringLiteral("已付"));
        d.method(QStringLiteral("现金"));
        d.type(1, Qty, QStringLiteral("5"));
        d.save();
        QCOMPARE(ledger(), QStringList{"2014-07-01|从丙五金采购材料(现金)|0|11|现金|" + kNo1 + "|一号工地"});
        QCOMPARE(queryRows(QStringLiteral("SELECT 数量, 金额 FROM 零星材料直进直出表")), QStringList{"5|11"});
        d.find(kNo1);
        d.load(1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您确认要删除该条记录吗！")});
        QCOMPARE(deliveryRows(), 0);
        QCOMPARE(ledger(), QStringList());
    }

    // A stored line with an empty unit (older data, or a unit cleared) loads showing "无", as the
    // unit list names it.
    void aLoadedLineWithoutUnitShowsNone() {
        TestEnv env;
        prepare();
        DirectDriver d(env);
        d.begin();
        d.nails(1, QStringLiteral("10"));
        d.save();
        exec(QStringLiteral("UPDATE 零星材料直进直出表 SET 单位 = ''"));
        d.find(kNo1);
        d.load(1);
        QCOMPARE(d.cell(1, Unit), QStringLiteral("无"));
    }

    // Without a supplier the price editor proposes nothing and may be left empty: one message,
    // no loop; with the supplier chosen afterwards the price comes.
    void priceEditorWithoutSupplierLeftEmpty() {
        TestEnv env;
        prepare();
        DirectDriver d(env);
        d.press(QStringLiteral("添加"));
        d.flag(QStringLiteral("未付"));
        d.choose(1, Name, kNails);
        env.prompts.clear();
        QWidget* editor = d.open(1, Price);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择供应商！")});
        QVERIFY(d.form.editors()->openEditor() != editor);
        QCOMPARE(d.cell(1, Price), QString());
        d.chooseSupplier(QStringLiteral("丙五金"));
        d.choose(1, Grade, kN50);
        QCOMPARE(d.cell(1, Price), QStringLiteral("2.2"));
    }

    // A typed 规格 the catalogue does not know, of a supplier without a price for it, takes the
    // price last paid on a delivery up to the document's date.
    void typedGradeTakesTheLastPrice() {
        TestEnv env;
        prepare();
        exec(
            QStringLiteral("INSERT INTO 零星材料直进直出表 (编号, 日期, 品名, 规格, 数量, 单价, 金额) VALUES "
                           "('LZJ140601001', '2014-06-01', '合页', '4寸', 1, 3.1, 3.1), "
                           "('LZJ140620001', '2014-06-20', '合页', '4寸', 1, 3.3, 3.3), "
                           "('LZJ140720001', '2014-07-20', '合页', '4寸', 1, 9, 9)"));
        DirectDriver d(env);
        d.begin();
        d.typed(1, QStringLiteral("合页"), QStringLiteral("4寸"), QStringLiteral("2"), QString());
        QCOMPARE(d.cell(1, Price), QStringLiteral("3.3"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("6.60"));
    }

    // The checks before a save in their order; nothing is written. Where the material goes may be
    // left open.
    void refusedBeforeSaving_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << "supplier"
                                     << "供应商名称不能为空！";
        QTest::newRow("paid without a method") << "method"
                                               << "请选择付款方式！";
        QTest::newRow("no buyer") << "buyer"
                                  << "采购经办人不能为空！";
        QTest::newRow("no date") << "date"
                                 << "入库日期不能为空！";
        QTest::newRow("a gap between lines") << "gap"
                                             << "入库明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("the same material twice") << "twice"
                                                 << "材料‘铁钉50mm’重复,请检查!";
        QTest::newRow("a negative quantity") << "negative"
                                             << "单据明细第1行的数量必须大于0！";
    }
    void refusedBeforeSaving() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        DirectDriver d(env);
        d.begin(QStringLiteral("未付"), false);
        d.nails(1, QStringLiteral("10"));
        FlexGrid* g = d.lines();
        if (change == QLatin1String("supplier")) d.cmb(1)->setEditText(QString());
        if (change == QLatin1String("method")) d.flag(QStringLiteral("已付"));
        if (change == QLatin1String("buyer")) d.buyer(QString());
        if (change == QLatin1String("date")) d.txt(1)->setText(QString());
        if (change == QLatin1String("gap")) g->setTextMatrix(3, Name, QStringLiteral("合页"));
        if (change == QLatin1String("twice")) d.nails(2, QStringLiteral("1"));
        if (change == QLatin1String("negative")) d.type(1, Qty, QStringLiteral("-2"));
        d.refusedOnSave({message});
        QCOMPARE(deliveryRows(), 0);
        QVERIFY(d.form.isNewDocument());
    }
    void receivingSideMayStayOpen() {
        TestEnv env;
        prepare();
        DirectDriver d(env);
        d.begin(QStringLiteral("未付"), false);
        d.nails(1, QStringLiteral("10"));
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 施工单位, 领料人, 进度标志 FROM 零星材料直进直出表")),
                 QStringList{"||"});
        QCOMPARE(ledger(), QStringList());
    }

    // Plan mode: the sundry plan's lines with what receipts and deliveries have not taken of them
    // (10 planned, 4 received, 2.5 delivered: 3.50), at the plan's price; saved under the plan.
    void planModeOffersWhatIsLeft() {
        TestEnv env;
        prepare();
        app().forcePlanFlag = 1;
        const QString plan = QStringLiteral("JH140601001");
        exec(QStringLiteral(
                 "INSERT INTO 采购计划表 (编号, 序号, 工地名称, 物资类别, 品名, 规格, 单位, 数量, 计划单价, "
                 "计划金额, 类别2) VALUES (?, 1, '一号工地', '零星材料', '铁钉', '50mm', '公斤', 10, 2, "
                 "20, '地材'), ('JH140601002', 1, '一号工地', '大材', '水泥', '325#', '吨', 9, 1, 9, '')"),
             {plan});
        exec(QStringLiteral("INSERT INTO 零星材料入库表 (编号, 计划编号, 品名, 规格, 数量) VALUES "
                            "('LR140630001', ?, '铁钉', '50mm', 4)"),
             {plan});
        exec(QStringLiteral("INSERT INTO 零星材料直进直出表 (编号, 计划编号, 品名, 规格, 数量) VALUES "
                            "('LZJ140630001', ?, '铁钉', '50mm', 2.5)"),
             {plan});
        DirectDriver d(env);
        auto* plans = d.w<QComboBox>(QStringLiteral("CmbJH"));
        QVERIFY(plans->isVisible());
        QVERIFY(d.w(QStringLiteral("CmdPl"))->isHidden());
        QCOMPARE(plans->findText(QStringLiteral("JH140601002")), -1); // a plan of bulk materials
        d.press(QStringLiteral("添加"));
        chooseItem(plans, plan);
        QCOMPARE(gridRows(d.lines()), QStringList{"铁钉|50mm|公斤|3.50|2|7.00|地材"});
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
        d.chooseSupplier(QStringLiteral("丙五金"));
        d.flag(QStringLiteral("未付"));
        d.buyer(QStringLiteral("李四"));
        d.save();
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 计划编号, 数量, 金额 FROM 零星材料直进直出表 WHERE 编号 = ?"),
                      {kNo1}),
            QStringList{plan + "|3.5|7"});
    }

    // The menu item and the toolbar's 直进单 entry open the form, its right checked first.
    void openedFromMenuAndToolbar_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("menu") << "mnu_Lxzjzc";
        QTest::newRow("直进单 ▾") << "lxzj";
    }
    void openedFromMenuAndToolbar() {
        QFETCH(QString, opener);
        TestEnv env;
        opensWithItsRightOnly(env, opener, QStringLiteral("零星材料直进直出管理"),
                              QStringLiteral("零星材料直进直出管理"), 38);
    }

    // The delivery slip on both papers, from the rows the save stored; an empty form prints nothing.
    void printOnBothPapers_data() { paperRows(QStringLiteral("rkdlxzjzc")); }
    void printOnBothPapers() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        DirectDriver d(env);
        d.begin(QStringLiteral("已付"));
        d.txt(5)->setText(QStringLiteral("F-12"));
        d.nails(1, QStringLiteral("10"));
        QString text;
        printShows(
            env, paper, name, [&] { d.save(true); },
            {QStringLiteral("零星材料直进直出单"), kNo1, QStringLiteral("丙五金"), QStringLiteral("F-12"),
             QStringLiteral("张氏班组"), QStringLiteral("铁钉"), QStringLiteral("22.00"),
             QStringLiteral("贰拾贰元整"), QStringLiteral("vorel")},
            &text);
        // the form the save emptied prints the slip just saved again
        emptiedFormPrintsTheSavedSlip(env, paper, name, QStringLiteral("零星材料直进直出单"), kNo1,
                                      {QStringLiteral("22.00")}, [&] { d.press(QStringLiteral("打印")); });
    }
};

CORVANE_TEST(TstSundryDirect)
#include "tst_sundrydirect.moc"
