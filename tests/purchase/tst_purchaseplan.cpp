#include "PlanFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "core/app/AppContext.h"
#include "core/purchase/PlanStore.h"
#include "mainwin/FormOpener.h"

using namespace PlanFixture;

namespace {

const QString kPlan1 = QStringLiteral("JH140701001");

} // namespace

class TstPurchasePlan : public QObject {
    Q_OBJECT
private slots:
    // A plan entered in the form is stored line by line under its number, with the catalogue's
    // unit and price and amount = quantity × price; a new database binds receipts to plans, and
    // the bulk receipt's plan box offers the plan and saves a receipt against it.
    void enteredPlanIsReceivedAgainst() {
        TestEnv env;
        prepare();
        QCOMPARE(app().forcePlanFlag, 1);
        {
            PlanDriver d(env);
            d.start();
            QCOMPARE(d.txt(0)->text(), kPlan1);
            QCOMPARE(d.txt(3)->text(), QStringLiteral("vorel"));
            d.line(1, QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("50"));
            d.line(2, QStringLiteral("黄砂"), QStringLiteral("标准"), QStringLiteral("12.5"));
            QCOMPARE(gridRows(d.lines()).mid(0, 3),
                     (QStringList{"1|水泥|325#|吨|50|300|15000.00", "2|黄砂|标准|吨|12.5|40|500.00", "3"}));
            env.prompts.clear();
            d.save();
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印计划单")});
            QCOMPARE(planRows(kPlan1),
                     (QStringList{"1|水泥|325#|吨|50|300|15000|", "2|黄砂|标准|吨|12.5|40|500|"}));
            QCOMPARE(
                queryRows(QStringLiteral("SELECT DISTINCT 工地名称, 计划名称, 物资类别, 日期, 备注, 计划人 "
                                         "FROM 采购计划表")),
                QStringList{"一号工地|七月计划|大材|2014-07-01|无|vorel"});
            QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        }
        ReceiptFormDriver<BulkReceiptForm> r(env);
        r.press(QStringLiteral("添加"));
        auto* planBox = r.w<QComboBox>(QStringLiteral("CmbJH"));
        QVERIFY(planBox->isVisible());
        chooseItem(planBox, kPlan1);
        QCOMPARE(gridRows(r.lines()).value(0), QStringLiteral("水泥|325#||||50.000|吨|300|15000.00"));
        r.chooseSupplier(QStringLiteral("乙建材"));
        r.flag(QStringLiteral("未付"));
        r.buyer(QStringLiteral("李四"));
        r.type(1, 5, QStringLiteral("20"));
        env.prompts.clear();
        r.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印入库单")});
        QCOMPARE(queryRows(QStringLiteral("SELECT 计划编号, 品名, 总量 FROM 材料入库表 ORDER BY 品名")),
                 (QStringList{"JH140701001|水泥|20", "JH140701001|黄砂|12.5"}));
    }

    // The header and line checks of 保存, in their order; nothing is stored while one refuses.
    void saveChecks() {
        TestEnv env;
        prepare();
        PlanDriver d(env);
        d.press(QStringLiteral("添加"));
        d.refusedOnSave({QStringLiteral("项目或工地名称不能为空！")});
        d.cmb(0)->setEditText(QStringLiteral("一号工地"));
        d.refusedOnSave({QStringLiteral("采购物资类别不能为空！")});
        chooseItem(d.cmb(1), QStringLiteral("大材"));
        d.txt(2)->clear();
        d.refusedOnSave({QStringLiteral("入库日期不能为空！")});
        d.txt(2)->setText(QStringLiteral("2014-13-01"));
        d.refusedOnSave({QStringLiteral("计划日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。")});
        d.txt(2)->setText(QStringLiteral("2014-07-01"));
        d.refusedOnSave({QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！")});
        // Lines with a gap are refused, not cut short.
        d.line(1, QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("5"));
        d.line(3, QStringLiteral("黄砂"), QStringLiteral("标准"), QStringLiteral("5"));
        d.refusedOnSave({QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！")});
        d.line(2, QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("6"));
        // The empty 备注 became 无 before the repeated material refused the save.
        d.refusedOnSave({QStringLiteral("材料‘水泥325#’重复,请检查!")});
        QCOMPARE(d.txt(4)->text(), QStringLiteral("无"));
        // Two materials whose joined texts agree are two materials.
        d.lines()->setTextMatrix(2, 1, QStringLiteral("水泥3"));
        d.lines()->setTextMatrix(2, 2, QStringLiteral("25#"));
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印计划单")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 采购计划表 WHERE 编号 = ?"), {kPlan1}), 3);
    }

    // A plan is deleted only while no receipt or direct delivery of any kind names it, and only
    // after the question; its lines that a delivery received stay, in the grid and on saving.
    void deliveredPlanStays() {
        TestEnv env;
        prepare();
        storePlan(kPlan1, QStringLiteral("一号工地"), QStringLiteral("大材"),
                  {QStringLiteral("水泥/325#/50/300"), QStringLiteral("黄砂/标准/10/40")});
        exec(QStringLiteral("INSERT INTO 零星材料直进直出表 (编号, 计划编号, 品名, 规格, 数量) "
                            "VALUES ('LZJ140701001', ?, '水泥', '325#', 1)"),
             {kPlan1});
        PlanDriver d(env);
        d.search();
        d.load(1);
        QCOMPARE(d.txt(0)->text(), kPlan1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.shown.value(0).title, QStringLiteral("警告"));
        QCOMPARE(env.prompts.last(), PlanStore::kPlanDelivered);
        QCOMPARE(planRows(kPlan1).size(), 2);

        // 删除行 keeps the delivered line and takes the other out of the grid only.
        d.lines()->setCurrentCell(1, 1);
        env.prompts.clear();
        FormSteps::click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(env.prompts.texts(), QStringList{PlanStore::kLineDelivered});
        QCOMPARE(d.cell(1, 1), QStringLiteral("水泥"));
        d.lines()->setCurrentCell(2, 1);
        FormSteps::click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(gridRows(d.lines()).value(1), QStringLiteral("2"));
        QCOMPARE(d.lines()->rows(), 50);
        QCOMPARE(planRows(kPlan1).size(), 2);
        d.save();
        QCOMPARE(planRows(kPlan1), QStringList{"1|水泥|325#|吨|50|300|15000|"});

        // Saving without the delivered material is refused.
        d.search();
        d.load(1);
        d.lines()->setTextMatrix(1, 1, QStringLiteral("石子"));
        d.refusedOnSave({QStringLiteral("水泥 325#：") + PlanStore::kLineDelivered});
        QCOMPARE(planRows(kPlan1).size(), 1);

        // Without the delivery the plan goes, all its rows at once.
        exec(QStringLiteral("DELETE FROM 零星材料直进直出表"));
        d.search();
        d.load(1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您确认要删除该条记录吗！")});
        QCOMPARE(planRows(kPlan1), QStringList());
    }

    // Only the planner and the administrator may change a plan; others view and print it.
    void plannerOwnsThePlan() {
        TestEnv env;
        prepare();
        storePlan(kPlan1, QStringLiteral("一号工地"), QStringLiteral("大材"),
                  {QStringLiteral("水泥/325#/50/300")}, QStringLiteral("王五"));
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"));
        PlanDriver d(env);
        d.search();
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));
        env.signIn(QStringLiteral("020002"), QStringLiteral("王五"));
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
    }

    // 打印 shows the plan as the form holds it on "jh", without asking for the paper.
    void printsThePlanShown() {
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        storePlan(kPlan1, QStringLiteral("一号工地"), QStringLiteral("大材"),
                  {QStringLiteral("水泥/325#/50/300")});
        PlanDriver d(env);
        d.search();
        d.load(1);
        d.type(1, PlanGrid::Qty, QStringLiteral("60"));
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(env.dialogs.shownNames.mid(1), QStringList{QStringLiteral("jh")}); // after the search
        QVERIFY2(text.contains(QStringLiteral("60")) && text.contains(QStringLiteral("18000.00")),
                 qPrintable(text));
        QVERIFY(text.contains(kPlan1));
    }

    // The menu item and the toolbar's 计划 open the form, under right 23 only.
    void opensWithItsRight() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnu_JHdj"), QStringLiteral("采购计划管理"),
                              QStringLiteral("采购计划管理"), 24);
    }
};

CORVANE_TEST(TstPurchasePlan)
#include "tst_purchaseplan.moc"
