/*
 * Tests the import of a material catalogue from an .xlsx workbook into 材料规格表 and 材料品名表. Each test
 * sets up a TestEnv, whose database already holds 22 materials, then writes a workbook from lists
 * of cells or takes the sample one. Some tests go through the form with ImportDriver and look at
 * the prompts and the grid; others call CatalogueImport::importWorkbook directly for its outcome,
 * row count and progress. The failing cases share one rule, all or nothing: a bad row, an unusable
 * sheet or a cancel leaves the 22 materials as they were.
 */
#include "MasterFixture.h"
#include "ProgressWatch.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Workbooks.h"

#include "core/app/AppContext.h"
#include "core/masterdata/CatalogueImport.h"
#include "masterdata/MaterialCatalogueForm.h"

#include <QDir>
#include <QTabWidget>

using namespace MasterFixture;

namespace {

// The order here is also the order of the cells in the rows below. Some titles differ from the
// columns they are stored in: 二级类 goes to 类别2, 库存数量 to 数量 and 平均单价 to 单位平均价格.
const QStringList kTitles = {"编号", "类别",     "二级类",   "品名",    "规格",
                             "单位", "库存数量", "库房编号", "平均单价"};

// Numbers start at 101 to stay clear of the materials already in the database. Row 102 leaves
// quantity, warehouse and price blank and has blanks round its name; row 103 has no second class
// and gives warehouse 0.
QList<QStringList> goodRows() {
    return {kTitles,
            {"101", "零星材料", "五金", "铁钉", "2寸", "公斤", "50", "1", "6.8"},
            {"102", "零星材料", "五金", " 铁丝 ", "18#", "公斤", "", "", ""},
            {"103", "大材", "", "钢材", "Φ32mm", "吨", "2.5", "0", "4100"}};
}

// Gives 22 on a fresh TestEnv, the figure the failing cases compare with.
int catalogueItems() {
    return count(QStringLiteral("SELECT count(*) FROM 材料规格表"));
}
int names() {
    return count(QStringLiteral("SELECT count(*) FROM 材料品名表"));
}

// The form lists what the TestEnv's database holds, so the TestEnv has to be declared before this
// driver.
struct ImportDriver {
    MaterialCatalogueForm form;
    ImportDriver() {
        form.show();
        form.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    }
    // 导入, the finder answered with the file (or closed without one).
    void importFile(TestEnv& env, const QString& file) {
        // The answer is queued before the button is triggered, because the finder opens and closes
        // within that call. An empty file name stands for closing the finder without a choice.
        env.dialogs.then([file](QDialog*) {
            app().pickedFile = file;
            return int(file.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        });
        trigger(&form, QStringLiteral("TobarSL"), QStringLiteral("导入"));
    }
    FlexGrid* grid() { return form.findChild<FlexGrid*>(QStringLiteral("MSFSL")); }
};

} // namespace

class TstCatalogueImport : public QObject {
    Q_OBJECT

private slots:
    void importsAGoodSheet() {
        TestEnv env;
        // Row 101 names warehouse 1, and an import is refused when a warehouse number is not
        // registered.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (1, '五金库')")));
        const QString file =
            writeBook(env.path(QStringLiteral("good.xlsx")), CatalogueImport::kSheet, goodRows());
        const int namesBefore = names();
        ImportDriver d;
        d.importFile(env, file);
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("数据库恢复")});
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据导入成功！")});
        QCOMPARE(env.prompts.shown.first().title, QStringLiteral("砚澄提示"));
        // The blank quantity, warehouse and price of row 102 are stored as 0, and the blanks round
        // its name are kept.
        QCOMPARE(
            rows(QStringLiteral(
                "SELECT 编号, 类别, 类别2, 品名, 规格, 单位, 数量, 库房编号, 单位平均价格 FROM 材料规格表 "
                "WHERE 编号 > 100 ORDER BY 编号")),
            (QStringList{"101|零星材料|五金|铁钉|2寸|公斤|50|1|6.8",
                         "102|零星材料|五金| 铁丝 |18#|公斤|0|0|0", "103|大材||钢材|Φ32mm|吨|2.5|0|4100"}));
        // 铁钉 and " 铁丝 " are new product names under 五金; 钢材 without a class exists already.
        QCOMPARE(names(), namesBefore + 2);
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM 材料品名表 WHERE 品名 = ' 铁丝 ' AND 类别2 = '五金'")),
            1);
        // 22 materials from the start, 3 imported and 1 row above them for the headings make 26.
        QCOMPARE(d.grid()->rows(), 22 + 3 + 1);
    }

    // A quantity and a price typed with their unit read as their leading number.
    void unitsAfterNumbersRead() {
        TestEnv env;
        // "12吨" reads as 12, "150元" as 150 and " 2.5 方" as 2.5, with the blank in front skipped.
        // The warehouse cells are blank, so no warehouse has to be registered first.
        QList<QStringList> sheet = {kTitles,
                                    {"104", "大材", "", "砂浆", "M5", "立方米", "12吨", "", "150元"},
                                    {"105", "大材", "", "砂浆", "M7.5", "立方米", " 2.5 方", "", "0.5"}};
        const QString file =
            writeBook(env.path(QStringLiteral("units.xlsx")), CatalogueImport::kSheet, sheet);
        int n = 0;
        const StoreOutcome r = CatalogueImport::importWorkbook(file, &n);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(n, 2);
        QCOMPARE(rows(QStringLiteral(
                     "SELECT 编号, 数量, 单位平均价格 FROM 材料规格表 WHERE 编号 > 100 ORDER BY 编号")),
                 (QStringList{"104|12|150", "105|2.5|0.5"}));
    }

    // Each case is one row and the reason it is refused with. Rows may end early: the cells left
    // out at the end count as blank, so a case gives only what it needs to reach its own check.
    void aBadThirdRowStoresNothing_data() {
        QTest::addColumn<QStringList>("third");
        QTest::addColumn<QString>("reason");
        QTest::newRow("number not a number")
            << QStringList{"十", "大材", "", "砂浆", "M5", "立方米"} << "编号“十”不是整数";
        QTest::newRow("no number") << QStringList{"", "大材", "", "砂浆", "M5", "立方米"} << "编号不能为空";
        QTest::newRow("number in the catalogue")
            << QStringList{"5", "大材", "", "砂浆", "M5", "立方米"} << "编号5已经在材料库中";
        QTest::newRow("number twice in the sheet")
            << QStringList{"101", "大材", "", "砂浆", "M5", "立方米"} << "编号101在表中重复";
        // 31 characters, one more than the limit.
        QTest::newRow("text too long")
            << QStringList{"104", "大材", "", "砂浆", QString(31, QLatin1Char('x')), "立方米"}
            << "规格不能超过30个字符！";
        QTest::newRow("quantity not a number")
            << QStringList{"104", "大材", "", "砂浆", "M5", "立方米", "很多"} << "数量“很多”不是数字";
        // Just 0.01 above the largest quantity allowed.
        QTest::newRow("quantity past the range")
            << QStringList{"104", "大材", "", "砂浆", "M5", "立方米", "1000000000000"}
            << "数量超出范围，最大为999999999999.99！";
        // The quantity is within its own limit, but 1000000 times 1000000000 is 10^15, which is
        // past the limit for the stock value.
        QTest::newRow("stock value past the range")
            << QStringList{"104", "大材", "", "砂浆", "M5", "立方米", "1000000", "", "1000000000"}
            << "库存金额超出范围，最大为999999999999.99！";
        // Text after the leading number is accepted in "12吨", but here more digits follow the
        // comma, so the cell is refused instead of being read as 1.
        QTest::newRow("quantity of two numbers")
            << QStringList{"104", "大材", "", "砂浆", "M5", "立方米", "1,000"} << "数量“1,000”不是数字";
        QTest::newRow("price with no number in front")
            << QStringList{"104", "大材", "", "砂浆", "M5", "立方米", "1", "", "约50元"}
            << "单位平均价格“约50元”不是数字";
        QTest::newRow("warehouse that does not exist")
            << QStringList{"104", "大材", "", "砂浆", "M5", "立方米", "1", "7"}
            << "库房编号7没有在库房设置中登记";
        // Number 104 is free, so the refusal comes from class, name and specification together.
        QTest::newRow("material in the catalogue") << QStringList{"104", "大材", "", "水泥", "325#", "吨"}
                                                   << "类别、品名和规格“大材 水泥 325#”已经在材料库中";
        // Matches row 101 of the sheet although that one has the second class 五金 and this one has
        // none: the second class does not count in the comparison.
        QTest::newRow("material twice in the sheet")
            << QStringList{"104", "零星材料", "", "铁钉", "2寸", "公斤"}
            << "类别、品名和规格“零星材料 铁钉 2寸”在表中重复";
    }
    void aBadThirdRowStoresNothing() {
        QFETCH(QStringList, third);
        QFETCH(QString, reason);
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (1, '五金库')")));
        // The sheet becomes titles, 101, 102, the bad row, then 103, so good rows stand on both
        // sides of the bad one.
        QList<QStringList> sheet = goodRows().mid(0, 3);
        sheet << third << goodRows().at(3);
        const QString file = writeBook(env.path(QStringLiteral("bad.xlsx")), CatalogueImport::kSheet, sheet);
        const int namesBefore = names();
        ImportDriver d;
        d.importFile(env, file);
        QCOMPARE(env.prompts.shown.size(), 1);
        // The message counts rows as the sheet does, titles included, which puts the third
        // material in row 4.
        QCOMPARE(env.prompts.last(), CatalogueImport::kFailed + QLatin1Char('\n') +
                                         QStringLiteral("工作表“材料库表”第4行：") + reason);
        // Rows 101 and 102 are valid and come before the bad row, yet they are not stored either.
        QCOMPARE(catalogueItems(), 22);
        QCOMPARE(names(), namesBefore);
    }

    void unreadableChoices_data() {
        QTest::addColumn<QString>("sheet"); // empty: no file chosen
        QTest::newRow("no file chosen") << "";
        QTest::newRow("no sheet 材料库表") << "Sheet1";
    }
    void unreadableChoices() {
        QFETCH(QString, sheet);
        TestEnv env;
        const QString file = sheet.isEmpty()
                                 ? QString()
                                 : writeBook(env.path(QStringLiteral("other.xlsx")), sheet, goodRows());
        ImportDriver d;
        // With the grid cut to its heading row, the 23 rows expected below can only come from a
        // fresh reading of the 22 materials.
        d.grid()->setRows(1); // the list is read again either way
        d.importFile(env, file);
        QCOMPARE(d.grid()->rows(), 23);
        QCOMPARE(catalogueItems(), 22);
        // Closing the finder is no error and shows no prompt; a workbook without the sheet gives
        // one failure message.
        if (sheet.isEmpty()) {
            QVERIFY(env.prompts.shown.isEmpty());
            return;
        }
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().startsWith(CatalogueImport::kFailed + QLatin1Char('\n')));
    }

    // A sheet without a row to import is refused with nothing stored.
    void nothingToImport_data() {
        QTest::addColumn<QList<QStringList>>("sheet");
        QTest::newRow("titles only") << QList<QStringList>{kTitles};
        // Cells holding only blanks count as empty, and so does a row with no cells.
        QTest::newRow("blank rows only")
            << QList<QStringList>{kTitles, {"", " "}, {}, {"", "", "", "", "  "}};
        QTest::newRow("no cells at all") << QList<QStringList>{};
    }
    void nothingToImport() {
        QFETCH(QList<QStringList>, sheet);
        TestEnv env;
        const QString file =
            writeBook(env.path(QStringLiteral("empty.xlsx")), CatalogueImport::kSheet, sheet);
        const int namesBefore = names();
        ImportDriver d;
        d.importFile(env, file);
        QCOMPARE(env.prompts.texts(),
                 QStringList{CatalogueImport::kFailed + QStringLiteral("\n工作表“材料库表”中没有材料信息")});
        QCOMPARE(catalogueItems(), 22);
        QCOMPARE(names(), namesBefore);
    }

    // 取消 on the progress dialog, while the workbook is read or its last row stored, stores nothing.
    void cancelledThroughTheDialog_data() {
        QTest::addColumn<bool>("atTheStart");
        QTest::newRow("while reading") << true;
        QTest::newRow("at the last row") << false;
    }
    void cancelledThroughTheDialog() {
        QFETCH(bool, atTheStart);
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (1, '五金库')")));
        const QString file =
            writeBook(env.path(QStringLiteral("good.xlsx")), CatalogueImport::kSheet, goodRows());
        const int namesBefore = names();
        // Has to exist before the import starts, since the progress dialog comes and goes while
        // importFile is still running.
        ProgressWatch watch(atTheStart ? ProgressWatch::atTheStart : ProgressWatch::atTheEnd);
        ImportDriver d;
        d.importFile(env, file);
        QCOMPARE(env.prompts.texts(), QStringList{CatalogueImport::kFailed + QStringLiteral("\n导入已取消")});
        QCOMPARE(watch.names, QStringList{QStringLiteral("导入进度")});
        QCOMPARE(catalogueItems(), 22);
        QCOMPARE(names(), namesBefore);
        // The grid still shows the 22 materials and its heading row after the cancel.
        QCOMPARE(d.grid()->rows(), 23);
    }

    // The number of rows in the sample is not fixed here: the test asks for at least 3 and for the
    // catalogue to grow by exactly the count reported.
    void theSampleWorkbookImports() {
        TestEnv env;
        const QString sample = QDir(sourceDir()).filePath(QStringLiteral("Module/材料库表.xlsx"));
        int n = 0;
        const StoreOutcome r = CatalogueImport::importWorkbook(sample, &n);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(n >= 3);
        QCOMPARE(catalogueItems(), 22 + n);
    }

    // The progress runs through every row checked and stored; a cancel at any step stores none.
    void progressAndCancel_data() {
        QTest::addColumn<int>("phase"); // where it is cancelled: 0 never, 1 checking, 2 storing
        QTest::newRow("never") << 0;
        QTest::newRow("while checking") << 1;
        QTest::newRow("while storing") << 2;
    }
    void progressAndCancel() {
        QFETCH(int, phase);
        TestEnv env;
        const QString sample = QDir(sourceDir()).filePath(QStringLiteral("Module/材料库表.xlsx"));
        qint64 last = 0, total = 0;
        // The callback gets the steps done and the total, and returning false cancels. The row
        // count is optional, so nullptr is passed for it.
        const StoreOutcome r = CatalogueImport::importWorkbook(sample, nullptr, [&](qint64 done, qint64 all) {
            last = done;
            total = all;
            // Each row counts twice in the total, once checked and once stored. With 3 rows the
            // total is 6: steps 1 to 3 check, 4 to 6 store, and 6 / 2 + 1 = 4 cancels at the first
            // storing step.
            return !(phase == 1 && done == 1) && !(phase == 2 && done == all / 2 + 1);
        });
        if (phase == 0) {
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(last, total);
            QVERIFY(catalogueItems() > 22);
        } else {
            QVERIFY(!r.ok);
            QCOMPARE(r.message, SpreadsheetReader::cancelledMessage());
            // The last step seen is the one that was cancelled, so no progress is reported after a
            // cancel.
            QCOMPARE(last, phase == 1 ? 1 : total / 2 + 1);
            QCOMPARE(catalogueItems(), 22);
        }
    }
};

CORVANE_TEST(TstCatalogueImport)
#include "tst_catalogueimport.moc"
