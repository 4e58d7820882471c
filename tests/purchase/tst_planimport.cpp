/*
 * Drives the import of a plan workbook through the form's button and checks what reaches the line
 * grid. A case usually writes its rows to a workbook at a path from TestEnv, starts a plan in the
 * form, lets importFile answer the file dialog, and then compares the prompts and the grid with
 * what it expects. Refused and cancelled imports are judged by comparing the grid before and
 * after. Two cases also call PlanStore::readPlanSheet directly, where the outcome and the returned
 * list are enough to judge by.
 */
#include "PlanFixture.h"
#include "ProgressWatch.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Workbooks.h"

#include "core/app/AppContext.h"
#include "core/purchase/PlanStore.h"

#include <QDir>

using namespace PlanFixture;

namespace {

// Row 0 of the row lists built here, so list index n is sheet row n + 1: index 4 is reported as
// 第5行.
const QStringList kTitles = {"序号", "二级类别", "品名", "规格", "单位", "计划数量", "单价", "金额"};

// Three lines come out of the four rows below the titles. The row with nothing but a 序号 gives no
// line, while the last row counts although its 序号 is empty. The missing quantity and amount of the
// second row come in as 0. 147000 differs from 35.5 × 4150 = 147325, which tells an amount taken
// from the sheet from one worked out again.
QList<QStringList> goodRows() {
    return {kTitles,
            {"1", "地材", "黄砂", "中砂", "吨", "300", "85", "25500"},
            {"2", "", "O'Neil钢钉", "2寸", "", "", "6.5", ""},
            {"3", "", "", "", "", "", "", ""},
            {"", "钢材", "螺纹钢", "Φ16", "吨", "35.5", "4150", "147000"}};
}

// EXCEL数据导入 with the finder answering the file.
void importFile(TestEnv& env, PlanDriver& d, const QString& file) {
    // Queued before the click, because the click is what opens the dialog. The step leaves the
    // dialog's widgets alone: it sets app().pickedFile itself and returns Accepted as the result.
    env.dialogs.then([file](QDialog*) {
        app().pickedFile = file;
        return int(QDialog::Accepted);
    });
    click(d.w(QStringLiteral("CmdInport")));
}

} // namespace

// QtTest runs the private slots as tests; a slot ending in _data fills the table for the test of
// the same name, which then runs once per table row. Each test builds its own TestEnv.
class TstPlanImport : public QObject {
    Q_OBJECT
private slots:
    // The sheet's lines go into the grid below the lines in use, moving what stood below down
    // (nothing is written over); the amounts are the sheet's own; nothing is stored until saved.
    void goodSheetIntoTheGrid() {
        TestEnv env;
        prepare();
        const QString file = writeBook(env.path(QStringLiteral("plan.xlsx")), PlanStore::kSheet, goodRows());
        PlanDriver d(env);
        d.start();
        d.line(1, QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("5"));
        // Row 2 stays empty, so the import has a gap to start in and a line below it to move. Its
        // three lines take rows 2 to 4; the gap shifts from row 2 to 5 and 碎石 from row 3 to 6.
        d.lines()->setTextMatrix(3, 1, QStringLiteral("碎石"));
        env.prompts.clear();
        importFile(env, d, file);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导入成功！")});
        QCOMPARE(env.prompts.shown.value(0).title, QStringLiteral("砚澄提示"));
        QCOMPARE(gridRows(d.lines()).mid(0, 7),
                 (QStringList{"1|水泥|325#|吨|5|300|1500.00", "2|黄砂|中砂|吨|300|85|25500.00|地材",
                              "3|O'Neil钢钉|2寸||0|6.5|0.00", "4|螺纹钢|Φ16|吨|35.5|4150|147000.00|钢材", "5",
                              "6|碎石", "7"}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 采购计划表")), 0);
        // The same sheet again: its materials are in the plan already.
        env.prompts.clear();
        // 黄砂 中砂 has stood in grid row 2 since the first import, so the check for repeats must
        // cover the lines already in the grid, not just those of the sheet.
        importFile(env, d, file);
        QCOMPARE(env.prompts.shown.value(0).text,
                 PlanStore::kImportFailed +
                     QStringLiteral("\n工作表“计划表”第2行：品名和规格“黄砂 中砂”在计划中重复"));
    }

    // A workbook saved by LibreOffice: a line's 金额 computed by a formula comes in as the sheet
    // showed it, and a 二级类别 merged over two lines stands in both.
    void formulasAndMergedCellsAsTheSheetShowsThem() {
        TestEnv env;
        prepare();
        PlanDriver d(env);
        d.start();
        env.prompts.clear();
        importFile(env, d, sourceDir() + QStringLiteral("/tests/common/data/formulas.xls"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导入成功！")});
        // 4880.004 × 100 = 488000.4, which the grid shows with two decimals.
        QCOMPARE(gridRows(d.lines()).mid(0, 3), (QStringList{"1|黄砂|中砂|吨|300|85|25500.00|地材",
                                                             "2|碎石|5-25|吨|4880.004|100|488000.40|地材",
                                                             "3|螺纹钢|Φ16|吨|1|4150|4150.00|钢材"}));
    }

    // A sheet with a bad row puts nothing into the grid and names the first bad row.
    void badSheetTakesNothing_data() {
        // Column names and types must match the QFETCH calls of the test that reads them.
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("reason");
        // Replaces one row in a fresh copy of goodRows(), so no case changes the rows of another.
        auto with = [](int row, const QStringList& cells) {
            QList<QStringList> r = goodRows();
            r[row] = cells;
            return r;
        };
        // An empty name is refused when other cells are filled; a row holding only its 序号 is
        // passed over instead.
        QTest::newRow("no name") << with(2, {"2", "五金", "", "2寸", "公斤", "1"}) << PlanStore::kSheet
                                 << QStringLiteral("工作表“计划表”第3行：品名不能为空");
        // The price is 0.01 above the maximum named in the message.
        QTest::newRow("price past the range")
            << with(4, {"4", "", "螺纹钢", "Φ16", "吨", "1", "1000000000000"}) << PlanStore::kSheet
            << QStringLiteral("工作表“计划表”第5行：单价超出范围，最大为999999999999.99！");
        QTest::newRow("quantity with no number in front")
            << with(4, {"4", "", "螺纹钢", "Φ16", "吨", "约12吨"}) << PlanStore::kSheet
            << QStringLiteral("工作表“计划表”第5行：计划数量“约12吨”不是数字");
        // The quantity 12吨 starts with a number, unlike 约12吨 above, and the reason expected here
        // names the price instead.
        QTest::newRow("price of two numbers")
            << with(4, {"4", "", "螺纹钢", "Φ16", "吨", "12吨", "4,150"}) << PlanStore::kSheet
            << QStringLiteral("工作表“计划表”第5行：单价“4,150”不是数字");
        // Repeats the material of sheet row 2; the later of the two rows is the one named.
        QTest::newRow("twice in the sheet")
            << with(4, {"4", "", "黄砂", "中砂", "吨", "1"}) << PlanStore::kSheet
            << QStringLiteral("工作表“计划表”第5行：品名和规格“黄砂 中砂”在计划中重复");
        // The unit has eleven characters. Only the start of the reason is given, so the wording
        // after the row number is not checked.
        QTest::newRow("unit too long") << with(1, {"1", "", "黄砂", "中砂", "12345678901"})
                                       << PlanStore::kSheet << QStringLiteral("工作表“计划表”第2行：");
        QTest::newRow("no sheet 计划表")
            << goodRows() << QStringLiteral("Sheet1") << QStringLiteral("计划表");
        QTest::newRow("no line") << QList<QStringList>{kTitles} << PlanStore::kSheet
                                 << QStringLiteral("工作表“计划表”中没有计划明细");
        // Without even a title row the reason is the same as for titles alone.
        QTest::newRow("no cells at all")
            << QList<QStringList>{} << PlanStore::kSheet << QStringLiteral("工作表“计划表”中没有计划明细");
    }
    void badSheetTakesNothing() {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, sheet);
        QFETCH(QString, reason);
        TestEnv env;
        prepare();
        const QString file = writeBook(env.path(QStringLiteral("plan.xlsx")), sheet, rows);
        PlanDriver d(env);
        d.start();
        d.line(1, QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("5"));
        // With a line already in the grid, the final comparison also notices an import that clears
        // or moves existing lines.
        const QStringList before = gridRows(d.lines());
        env.prompts.clear();
        importFile(env, d, file);
        QCOMPARE(env.prompts.texts().size(), 1);
        // The reason is searched for with contains because some table rows give only a part of it.
        // On failure the prompt received is printed.
        QVERIFY2(env.prompts.last().startsWith(PlanStore::kImportFailed + QLatin1Char('\n')) &&
                     env.prompts.last().contains(reason),
                 qPrintable(env.prompts.last()));
        QCOMPARE(gridRows(d.lines()), before);
    }

    // 取消 on the progress dialog, while the workbook is read or at its last row, takes no line.
    void cancelledThroughTheDialog_data() {
        QTest::addColumn<bool>("atTheStart");
        QTest::newRow("while reading") << true;
        QTest::newRow("at the last row") << false;
    }
    void cancelledThroughTheDialog() {
        QFETCH(bool, atTheStart);
        TestEnv env;
        prepare();
        const QString file = writeBook(env.path(QStringLiteral("plan.xlsx")), PlanStore::kSheet, goodRows());
        PlanDriver d(env);
        d.start();
        d.line(1, QStringLiteral("水泥"), QStringLiteral("325#"), QStringLiteral("5"));
        const QStringList before = gridRows(d.lines());
        env.prompts.clear();
        // Must exist before importFile is called, since the import it watches is started by the
        // click in there.
        ProgressWatch watch(atTheStart ? ProgressWatch::atTheStart : ProgressWatch::atTheEnd);
        importFile(env, d, file);
        QCOMPARE(env.prompts.texts(), QStringList{PlanStore::kImportFailed + QStringLiteral("\n导入已取消")});
        QCOMPARE(watch.names, QStringList{QStringLiteral("导入进度")});
        QCOMPARE(gridRows(d.lines()), before);
    }

    // A file that is no workbook is refused at once.
    void notAWorkbook() {
        TestEnv env;
        const QString file = env.path(QStringLiteral("plan.xls"));
        // Checked, because a file that was never written could be refused as well and the test
        // would pass for the wrong reason.
        QVERIFY(writeFileBytes(file, QByteArray("not a workbook at all")));
        QList<PlanStore::PlanSheetLine> lines;
        QVERIFY(!PlanStore::readPlanSheet(file, {}, &lines).ok);
        QVERIFY(lines.isEmpty());
    }

    // The sample workbook beside the program imports as it stands, and a long sheet grows the grid.
    void sampleWorkbookAndLongSheets() {
        TestEnv env;
        QList<PlanStore::PlanSheetLine> lines;
        const StoreOutcome r = PlanStore::readPlanSheet(
            QDir(sourceDir()).filePath(QStringLiteral("Module/计划表.xlsx")), {}, &lines);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first().name, QStringLiteral("水泥"));
        // The amount's own text carries no decimals here, unlike the grid's two.
        QCOMPARE(lines.first().amount.text(), QStringLiteral("50400"));

        prepare();
        QList<QStringList> rows{kTitles};
        // Sixty lines are more than a reset grid of 50 rows can hold. Each gets its own name,
        // since a repeated material would refuse the whole sheet.
        for (int i = 1; i <= 60; ++i)
            rows << QStringList{
                QString::number(i), "", QStringLiteral("材料%1").arg(i), "", "", "1", "2", "2"};
        const QString file = writeBook(env.path(QStringLiteral("long.xlsx")), PlanStore::kSheet, rows);
        PlanDriver d(env);
        d.start();
        importFile(env, d, file);
        // Sixty lines and the title row.
        QCOMPARE(d.lines()->rows(), 61);
        QCOMPARE(d.cell(60, 0), QStringLiteral("60"));
        QCOMPARE(d.cell(60, 1), QStringLiteral("材料60"));
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印计划单")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 采购计划表")), 60);
        d.search();
        // Loading the stored plan must make room for all 60 lines too; the reset afterwards brings
        // the grid back to 50 rows.
        d.load(1);
        QCOMPARE(d.cell(60, 1), QStringLiteral("材料60"));
        d.press(QStringLiteral("重置"));
        QCOMPARE(d.lines()->rows(), 50);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included here, after the class.
CORVANE_TEST(TstPlanImport)
#include "tst_planimport.moc"
