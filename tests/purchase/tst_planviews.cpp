/*
 * Checks the two views that set a purchase plan against what has arrived: the execution view and
 * the combined view, which can also merge plans. Plans, receipts and direct deliveries are put
 * into the database first, partly through the receipt form and partly by plain inserts. ViewDriver
 * then answers the search dialog, loads a plan from the list and gives access to the line grid,
 * whose rows are compared as text. Printing is checked through the preview's name and text and the
 * rows in find010001. Answers to dialogs and questions must be queued before the press that brings
 * them up.
 */
#include "PlanFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "purchase/PlanCombinedForm.h"
#include "purchase/PlanExecutionForm.h"

using namespace PlanFixture;

namespace {

const QString kPlan = QStringLiteral("JH140701001");

// A bulk plan of cement (20 at 300) and sand (10 at 40), received twice through the receipt form
// (cement 12.5 and sand 4, then sand 8: beyond its plan) and once delivered directly (cement 3
// for 900); rows of another plan and without a plan do not count.
void receivedTwiceAndDelivered(TestEnv& env) {
    prepare();
    // storePlan works out the amounts: 20 × 300 = 6000 and 10 × 40 = 400.
    storePlan(kPlan, QStringLiteral("一号工地"), QStringLiteral("大材"),
              {QStringLiteral("水泥/325#/20/300"), QStringLiteral("黄砂/标准/10/40")});
    ReceiptFormDriver<BulkReceiptForm> r(env);
    // Saves one receipt against the plan, with one quantity for each plan line in plan order. The
    // list must not be empty, as its first entry is read. An empty first entry means that cement
    // is left out: its line is deleted and sand moves up to row 1.
    auto receive = [&](const QStringList& quantities, bool beyondPlan) {
        r.press(QStringLiteral("添加"));
        chooseItem(r.w<QComboBox>(QStringLiteral("CmbJH")), kPlan);
        r.chooseSupplier(QStringLiteral("乙建材"));
        r.flag(QStringLiteral("未付"));
        r.buyer(QStringLiteral("李四"));
        if (quantities.first().isEmpty()) {
            r.lines()->setCurrentCell(1, 0);
            click(r.w(QStringLiteral("CmbDeleteRow")));
        }
        // Row numbers start at 1, so entry i belongs to row i + 1, or to row i once the first line
        // is deleted. For {"", "8"} the 8 is entry 1 and goes to row 1; for {"12.5", "4"} the 4 is
        // entry 1 and goes to row 2. An empty entry is not typed.
        for (int i = 0; i < quantities.size(); ++i)
            if (!quantities.at(i).isEmpty())
                r.type(quantities.first().isEmpty() ? i : i + 1, 5, quantities.at(i));
        // The answer has to be waiting before the save, which asks about the excess: sand comes to
        // 4 + 8 = 12 against 10 planned.
        if (beyondPlan) env.prompts.yes();
        r.save();
    };
    receive({QStringLiteral("12.5"), QStringLiteral("4")}, false);
    receive({QString(), QStringLiteral("8")}, true);
    // Two lines from the first receipt and one from the second. This makes sure the receipts were
    // really saved under the plan before the views are judged by them.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 计划编号 = ?"), {kPlan}), 3);
    // 总量 is 3 and 数量 is 1, so the results show which one counts: 12.5 + 3 gives the 15.5 expected
    // later, while 数量 would give 13.5.
    exec(QStringLiteral(
             "INSERT INTO 大材直进直出表 (编号, 计划编号, 工地名称, 品名, 规格, 总量, 数量, 金额) VALUES "
             "('DZJ140701001', ?, '一号工地', '水泥', '325#', 3, 1, 900)"),
         {kPlan});
    // Same site and material as the plan's cement, so only the plan number keeps these 107 out of
    // its figures.
    exec(QStringLiteral("INSERT INTO 材料入库表 (编号, 计划编号, 工地名称, 品名, 规格, 总量, 金额) VALUES "
                        "('DR140630001', 'JH140630001', '一号工地', '水泥', '325#', 100, 30000), "
                        "('DR140630002', NULL, '一号工地', '水泥', '325#', 7, 2100)"));
}

// Works for either view, as both have the grids MSH and MSF and a loadListRow. The base class
// depends on Form, so inherited members are reached through this->.
template <class Form> struct ViewDriver : FormDriver<Form> {
    using FormDriver<Form>::FormDriver;
    // The word template is required because the base is a dependent type; without it the < would
    // be read as a comparison.
    FlexGrid* lines() { return this->template w<FlexGrid>(QStringLiteral("MSH")); }
    FlexGrid* list() { return this->template w<FlexGrid>(QStringLiteral("MSF")); }
    // 查找 (or 查询) for the plans from 2000 on, then the plan `no` loaded from the list.
    void find(const QString& caption, const QString& no = kPlan) {
        // Runs when the press below opens the search dialog. It clicks the dialog's own button and
        // passes on the result that leaves behind, so the dialog's own handling is tested too.
        this->env.dialogs.then([](QDialog* dlg) {
            dlg->findChild<QLineEdit*>(QStringLiteral("Txt(1)"))->setText(QStringLiteral("2000-01-01"));
            dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd(0)"))->click();
            return dlg->result();
        });
        this->press(caption);
        QVERIFY(this->form.loadListRow(rowOf(no)));
    }
    // Searches the list's number column from row 1, below the titles. 0 means that the plan is not
    // listed.
    int rowOf(const QString& no) {
        for (int r = 1; r < list()->rows(); ++r)
            if (list()->textMatrix(r, 1) == no) return r;
        return 0;
    }
    // Looks at the name cell only and takes it to stand for the row.
    bool red(int row) { return lines()->cellForeColor(row, 1) == QColor(255, 0, 0); }
};

} // namespace

// Each test starts with its own TestEnv and stores the plans and arrivals it needs, so the figures
// expected in it can be worked out from its own inserts and the helper above.
class TstPlanViews : public QObject {
    Q_OBJECT
private slots:
    // Each line shows what the receipts and direct deliveries naming the plan brought of its
    // material and what is still open; a line delivered beyond its plan is red; jhFind prints it.
    void executionAfterTwoReceiptsAndADelivery() {
        TestEnv env;
        receivedTwiceAndDelivered(env);
        // Kept in scope for the whole test, so it is still in force when 打印 is pressed.
        PrintGate::ScopedPrinterCount printers(1);
        ViewDriver<PlanExecutionForm> d(env);
        d.find(QStringLiteral("查找"));
        QCOMPARE(d.txt(0)->text(), kPlan);
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
        // Cement: 12.5 received and 3 delivered directly make 15.5, leaving 20 - 15.5 = 4.5 open.
        // Sand: 4 + 8 = 12 against 10 leaves -2, and the negative figure is what turns the row
        // red.
        QCOMPARE(gridRows(d.lines()).mid(0, 3), (QStringList{"1|水泥|325#|吨|20|300|6000.00|15.5|4.500",
                                                             "2|黄砂|标准|吨|10|40|400.00|12|-2.000", "3"}));
        QVERIFY(!d.red(1));
        QVERIFY(d.red(2));
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("jhFind"));
        QVERIFY2(text.contains(QStringLiteral("-2.000")) && text.contains(QStringLiteral("15.5")),
                 qPrintable(text));
        // The table holds plain numbers, so 4.5 stands here where the grid shows 4.500.
        QCOMPARE(queryRows(QStringLiteral("SELECT 品名, 到货数量, 未到货数量 FROM find010001 ORDER BY 序号")),
                 (QStringList{"水泥|15.5|4.5", "黄砂|12|-2"}));

        // Another plan within its figures shows no red row; a machines plan counts nothing.
        storePlan(QStringLiteral("JH140702001"), QStringLiteral("一号工地"), QStringLiteral("机械设备"),
                  {QStringLiteral("黄砂/标准/0.5/40"), QStringLiteral("水泥/325#/1/1")});
        // Searched again so that the list includes the plan just stored.
        d.find(QStringLiteral("查找"));
        // The order of the list is not taken for granted. If kPlan is in row 1 the other plan is
        // reached with Command2(2), otherwise with Command2(1).
        const bool first = d.rowOf(kPlan) == 1;
        const QString toOther = first ? QStringLiteral("Command2(2)") : QStringLiteral("Command2(1)");
        click(d.w(toOther));
        QCOMPARE(d.txt(0)->text(), QStringLiteral("JH140702001"));
        // What arrived names other plans or none, so both lines show 0 arrived and stay fully
        // open. An open quantity below one is shown without its leading zero, as .500.
        QCOMPARE(gridRows(d.lines()).mid(0, 2),
                 (QStringList{"1|黄砂|标准|吨|0.5|40|20.00|0|.500", "2|水泥|325#|吨|1|1|1.00|0|1.000"}));
        QVERIFY(!d.red(1) && !d.red(2));
        env.prompts.clear();
        // With two plans in the list, the same button now runs past the end, and the message
        // depends on the direction.
        click(d.w(toOther));
        QCOMPARE(env.prompts.texts(), QStringList{first ? QStringLiteral("已经到了最后一条！")
                                                        : QStringLiteral("已经到了第一条！")});
    }

    // The combined view adds the arrived amount and the average price paid.
    void combinedShowsAmountsAndPrints() {
        TestEnv env;
        receivedTwiceAndDelivered(env);
        PrintGate::ScopedPrinterCount printers(1);
        ViewDriver<PlanCombinedForm> d(env);
        // Nothing is loaded yet, so there is nothing to print; after the print below the action is
        // disabled again.
        QVERIFY(!d.action(QStringLiteral("打印"))->isEnabled());
        d.find(QStringLiteral("查询"));
        // Cement: 12.5 × 300 + 900 = 4650, and 4650 / 15.5 = 300. Sand: 12 × 40 = 480, an average
        // of 40.
        QCOMPARE(gridRows(d.lines()).mid(0, 2),
                 (QStringList{"1|水泥|325#|吨|20|300|6000.00|15.5|300.000|4650.00|4.500",
                              "2|黄砂|标准|吨|10|40|400.00|12|40.000|480.00|-2.000"}));
        QVERIFY(d.red(2));
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("jhZh"));
        QVERIFY2(text.contains(kPlan) && text.contains(QStringLiteral("4650.00")), qPrintable(text));
        QVERIFY(!d.action(QStringLiteral("打印"))->isEnabled());
    }

    // 计划合并 merges every plan of the site and class by material, with every arrival of the
    // material on the site; a plan loaded afterwards prints as itself again.
    void mergingTwoPlans() {
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        storePlan(QStringLiteral("JH140701001"), QStringLiteral("一号工地"), QStringLiteral("大材"),
                  {QStringLiteral("水泥/325#/100/300")});
        storePlan(QStringLiteral("JH140702001"), QStringLiteral("一号工地"), QStringLiteral("大材"),
                  {QStringLiteral("水泥/325#/50/320"), QStringLiteral("黄砂/标准/10/40")});
        // This plan differs in site and the next one in class. Either would lift the merged 150 of
        // cement to 1149 if it were let in.
        storePlan(QStringLiteral("JH140703001"), QStringLiteral("二号工地"), QStringLiteral("大材"),
                  {QStringLiteral("水泥/325#/999/1")});
        storePlan(QStringLiteral("JH140704001"), QStringLiteral("一号工地"), QStringLiteral("零星材料"),
                  {QStringLiteral("水泥/325#/999/1")});
        // The first receipt names no plan and still counts in the merge, because site and material
        // decide there; the second belongs to the other site.
        exec(
            QStringLiteral("INSERT INTO 材料入库表 (编号, 计划编号, 工地名称, 品名, 规格, 总量, 金额) VALUES "
                           "('DR140701001', NULL, '一号工地', '水泥', '325#', 10, 3000), "
                           "('DR140701002', 'JH140703001', '二号工地', '水泥', '325#', 100, 100)"));
        exec(QStringLiteral(
            "INSERT INTO 大材直进直出表 (编号, 计划编号, 工地名称, 品名, 规格, 总量, 金额) VALUES "
            "('DZJ140701001', NULL, '一号工地', '水泥', '325#', 5, 1600)"));
        ViewDriver<PlanCombinedForm> d(env);
        // Fills in the merge dialog and, if given, queues a further step for the dialog that
        // follows. Steps are used in the order queued, so the preview's step must come second.
        auto merge = [&](const QString& site, const QString& kind, const DialogScript::Step& then = {}) {
            env.dialogs.then([site, kind](QDialog* dlg) {
                dlg->findChild<QComboBox*>(QStringLiteral("Cmb(0)"))->setEditText(site);
                auto* k = dlg->findChild<QComboBox*>(QStringLiteral("Cmb(1)"));
                k->setCurrentIndex(k->findText(kind));
                dlg->findChild<QAbstractButton*>(QStringLiteral("Cmd"))->click();
                return dlg->result();
            });
            if (then) env.dialogs.then(then);
            d.press(QStringLiteral("计划合并"));
        };
        QString name, text;
        env.prompts.yes();
        // The spaces around the site name must not keep it from matching.
        merge(QStringLiteral(" 一号工地 "), QStringLiteral("大材"), previewRead(&name, &text));
        // Cement: 100 + 50 = 150 for 30000 + 16000 = 46000. The price 310 is the plain mean of 300
        // and 320, not 46000 / 150. Arrived are 10 + 5 = 15 for 3000 + 1600 = 4600, on average
        // 306.67, and 135 stay open. Sand has no arrivals, so its average is 0 and not a division
        // by zero.
        QCOMPARE(gridRows(d.lines()).mid(0, 3),
                 (QStringList{"1|水泥|325#|吨|150|310|46000.00|15|306.67|4600.00|135.000",
                              "2|黄砂|标准|吨|10|40|400.00|0|0|0.00|10.000", "3"}));
        // A merged view stands for no single plan; the box is visible again once a plan is loaded.
        QVERIFY(d.txt(0)->isHidden());
        QCOMPARE(d.cmb(1)->currentText(), QStringLiteral("大材"));
        QCOMPARE(env.prompts.last(), QStringLiteral("是否打印合并单据？"));
        QCOMPARE(name, QStringLiteral("jhhb"));
        QVERIFY2(text.contains(QStringLiteral("46000.00")) && text.contains(QStringLiteral("306.67")),
                 qPrintable(text));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 工地名称, 物资类别, 品名, 数量, 到货数量, 到货金额 FROM find010001")),
                 (QStringList{"一号工地|大材|水泥|150|15|4600", "一号工地|大材|黄砂|10|0|0"}));

        // Nothing to merge: said, and the grid stays empty.
        env.prompts.clear();
        // Both the site and the class occur among the plans, but never together.
        merge(QStringLiteral("二号工地"), QStringLiteral("零星材料"));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("系统中没有发生您所选择的工地名称和材料类别，请核实！")});
        QCOMPARE(gridRows(d.lines()).value(0), QStringLiteral("1"));
        env.prompts.clear();
        // Empties the script, so nothing fills in the merge dialog this time; the press must then
        // pass without a prompt.
        env.dialogs.clear();
        d.press(QStringLiteral("计划合并"));
        QCOMPARE(env.prompts.texts(), QStringList());

        // A plan loaded after the merge prints on its own layout.
        d.find(QStringLiteral("查询"), QStringLiteral("JH140702001"));
        QVERIFY(!d.form.mergedView());
        QVERIFY(d.txt(0)->isVisible());
        // name still holds jhhb from the merged print, so the comparison below also shows that a
        // new preview was read.
        env.dialogs.then(previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("jhZh"));
    }
};

// As the class is defined in this .cpp, its moc output has to be included below it.
CORVANE_TEST(TstPlanViews)
#include "tst_planviews.moc"
