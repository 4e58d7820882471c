#include "ExportCheck.h"
#include "StockFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "stock/StockLedgerForm.h"

#include <QPushButton>

using namespace StockFixture;

namespace {

// The title, caption and subtotal rows of the grid (data rows as "n rows"), cells joined by "|".
QStringList outline(FlexGrid* g) {
    QStringList out;
    int data = 0;
    auto flush = [&] {
        if (data) out << QStringLiteral("%1 rows").arg(data);
        data = 0;
    };
    for (int r = 1; r < g->rows(); ++r) {
        const QString first = g->textMatrix(r, 0);
        bool isNumber = false;
        first.toInt(&isNumber);
        if (isNumber) {
            ++data;
            continue;
        }
        flush();
        out << rowText(g, r);
    }
    flush();
    return out;
}

} // namespace

class TstLedger : public QObject {
    Q_OBJECT

private slots:
    // A bulk material's ledger: one section per kind of movement, each with its subtotal; the
    // loss of another category of the same name and grade is not this material's.
    void bulkSections() {
        TestEnv env;
        scriptedSequence();
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("大材"), kCement, kGrade));
        FlexGrid* g = form.grid();
        QCOMPARE(g->cols(), 14);
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("入库编号"));
        QCOMPARE(
            outline(g),
            (QStringList{
                "一|水泥入库明细",
                "2 rows",
                "|合计：|||||||30",
                "二|水泥直进直出明细",
                "序号|单据编号|供应商|日期|品名|规格|数量|吨位|总量|工地名称|进度标志|采购经办人|领料人|备注",
                "1 rows",
                "|合计：|||||||5",
                "三|水泥出库明细",
                "序号|出库编号|日期|工地名称|施工单位|品名|规格|数量|总量|进度标志|领料人|备注",
                "2 rows",
                "|合计：|||||||18.5",
                "四|水泥退库明细",
                "序号|退库编号|日期|工地名称|施工单位|品名|规格|数量|总量|进度标志|领料人|备注",
                "1 rows",
                "|合计：|||||||2.5",
                "五|水泥报损明细",
                "序号|报损编号|日期|工地名称|类别|品名|规格|单位|数量|报损人",
                "1 rows",
                "|合计：|||||||1",
                "六|水泥盘点明细",
                "序号|盘点编号|日期|类别|品名|规格|单位|盘点前数量|盘点数量|盘点人|制单人|备注",
                "1 rows",
                "|合计：|||||||13.5"}));
        QCOMPARE(rowText(g, 2), QStringLiteral("1|DR140620001|宏达砂石场|2014-06-20|水泥|P.O42.5|2|5|10"));
        QCOMPARE(rowText(g, 3), QStringLiteral("2|DR140621001|宏达砂石场|2014-06-21|水泥|P.O42.5|2|10|20"));
        QCOMPARE(rowText(g, 7),
                 QStringLiteral(
                     "1|DZJ140622001|宏达砂石场|2014-06-22|水泥|P.O42.5|1|5|5|一号工地|基础|李四|张大"));
        QCOMPARE(rowText(g, 11),
                 QStringLiteral("1|DC140623001|2014-06-23|一号工地|张氏班组|水泥|P.O42.5||12|基础|张大"));
        // Title rows are painted grey across the row.
        QCOMPARE(g->cellBackColor(1, 0), QColor(192, 192, 192));
        QCOMPARE(g->cellBackColor(1, 13), QColor(192, 192, 192));
        QVERIFY(g->cellBackColor(2, 0) != QColor(192, 192, 192));
    }

    // The bulk ledger's two last columns, past its captions and beyond every section, keep the
    // grid's default width.
    void bulkColumnsPastTheSections() {
        TestEnv env;
        scriptedSequence();
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("大材"), kCement, kGrade));
        const FlexGrid* g = form.grid();
        FlexGrid plain;
        plain.setCols(1);
        QCOMPARE(g->colWidth(12), plain.colWidth(0));
        QCOMPARE(g->colWidth(13), plain.colWidth(0));
    }

    // A sundry material: returns from lending list only what came back; numbers stay as stored.
    void sundrySections() {
        TestEnv env;
        scriptedSequence();
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("零星材料"), kNail, kNailGrade));
        FlexGrid* g = form.grid();
        QCOMPARE(g->cols(), 12);
        QCOMPARE(
            outline(g),
            (QStringList{"一|铁钉入库明细", "1 rows", "|合计：||||100", "二|铁钉出库明细",
                         "序号|出库编号|日期|品名|规格|数量|领料人|制单人|进度标志|备注|工地名称|施工单位",
                         "1 rows", "|合计：||||40", "三|铁钉借用明细",
                         "序号|借用编号|日期|品名|规格|数量|借用人|工地名称|承包商名称", "2 rows",
                         "|合计：||||15", "四|铁钉归还明细",
                         "序号|归还编号|归还日期|品名|规格|归还数量|归还人|工地名称|承包商名称", "1 rows",
                         "|合计：||||2"}));
        QCOMPARE(rowText(g, 2), QStringLiteral("1|LR140620001|2014-06-20|铁钉|5cm|100|李四|vorel|无"));
    }

    // A rented material: what came in and what went back, apart; other business types in neither.
    void rentalSections() {
        TestEnv env;
        exec(QStringLiteral(
            "INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 姓名, 品名, 规格, 单位, 数量, 总量, 工地名称) "
            "VALUES ('ZL140601001', '2014-06-01', '租', '华东租赁', '钢管', '48', '米', 10, 600, "
            "'一号工地'), "
            "('ZL140610001', '2014-06-10', '还', '华东租赁', '钢管', '48', '米', 4, 240, '一号工地'), "
            "('ZL140611001', '2014-06-11', '修', '华东租赁', '钢管', '48', '米', 1, 60, '一号工地')"));
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("租赁材料"), QStringLiteral("钢管"), QStringLiteral("48")));
        QCOMPARE(outline(form.grid()), (QStringList{"一|钢管租进明细", "1 rows", "|合计：||||||||600",
                                                    "二|钢管已还明细", "1 rows", "|合计：||||||||240"}));
        QCOMPARE(rowText(form.grid(), 2),
                 QStringLiteral("1|ZL140601001|2014-06-01|租|华东租赁|钢管|48|米|10|600"));
    }

    // A material that never moved shows its first title alone; a NULL quantity counts 0 and a
    // section summing to 0 has no subtotal.
    void emptyAndNullSections() {
        TestEnv env;
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("大材"), QStringLiteral("钢筋"), QStringLiteral("12")));
        QCOMPARE(outline(form.grid()), QStringList{"一|钢筋入库明细"});
        exec(QStringLiteral(
            "INSERT INTO 材料出库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 进度标志, "
            "提货人姓名) VALUES ('DC140601001', '2014-06-01', '一号工地', '张氏班组', '钢筋', '12', "
            "NULL, '基础', '张大'), ('DC140602001', '2014-06-02', '一号工地', '张氏班组', '钢筋', '12', "
            "3.5, '基础', '张大')"));
        QVERIFY(form.viewJg(QStringLiteral("大材"), QStringLiteral("钢筋"), QStringLiteral("12")));
        QCOMPARE(outline(form.grid()),
                 (QStringList{"一|钢筋入库明细", "三|钢筋出库明细",
                              "序号|出库编号|日期|工地名称|施工单位|品名|规格|数量|总量|进度标志|领料人|备注",
                              "2 rows", "|合计：|||||||3.5"}));
        exec(QStringLiteral("UPDATE 材料出库表 SET 总量 = 0 WHERE 品名 = '钢筋'"));
        QVERIFY(form.viewJg(QStringLiteral("大材"), QStringLiteral("钢筋"), QStringLiteral("12")));
        QCOMPARE(outline(form.grid()).last(), QStringLiteral("2 rows"));
    }

    void refusedCategory_data() {
        QTest::addColumn<QString>("category");
        QTest::newRow("empty") << "";
        QTest::newRow("trailing blank") << "大材 ";
        QTest::newRow("a date") << "2014-06-20";
    }
    // A category without a ledger says so under the program's title and shows no rows, also
    // where an earlier ledger stood.
    void refusedCategory() {
        QFETCH(QString, category);
        TestEnv env;
        scriptedSequence();
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("大材"), kCement, kGrade));
        QVERIFY(!form.viewJg(category, kCement, kGrade));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("显示明细出错！")});
        QCOMPARE(env.prompts.last(), QStringLiteral("显示明细出错！"));
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QCOMPARE(form.grid()->rows(), 1);
    }

    // A database failure empties the ledger and names the reason.
    void failedReadClearsTheLedger() {
        TestEnv env;
        scriptedSequence();
        exec(QStringLiteral("DROP TABLE 盘点表"));
        StockLedgerForm form;
        QVERIFY(!form.viewJg(QStringLiteral("大材"), kCement, kGrade));
        QCOMPARE(form.grid()->rows(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("显示明细出错！\n")));
    }

    // The exported workbook holds every row, titles and subtotals included, as their texts.
    void exportReadsBack() {
        TestEnv env;
        scriptedSequence();
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("大材"), kCement, kGrade));
        const QList<QStringList> rows = exportedRows(env, &form, QStringLiteral("数据导出"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(rows.size(), form.grid()->rows());
        QCOMPARE(rows.at(0).at(1), QStringLiteral("入库编号"));
        QCOMPARE(rows.at(1).mid(0, 2), (QStringList{"一", "水泥入库明细"}));
        QCOMPARE(rows.at(4).value(1), QStringLiteral("合计："));
        QCOMPARE(rows.at(4).value(8), QStringLiteral("30"));
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Cmd(6)"))->text(),
                 QStringLiteral("数据导出成功！"));
    }

    // Each section's counts and quantities go in as numbers under the captions that name them,
    // codes and dates as text; each subtotal is a number equal to its section's numbers added up
    // in the workbook.
    void exportTypesEachSection_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("receipts"); // more received, as 总量
        QTest::newRow("bulk") << QStringLiteral("大材") << kCement << kGrade
                              << QStringList{"1000.004", "0.1", "48800"};
        QTest::newRow("sundry") << QStringLiteral("零星材料") << kNail << kNailGrade << QStringList{};
    }
    void exportTypesEachSection() {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, grade);
        QFETCH(QStringList, receipts);
        TestEnv env;
        scriptedSequence();
        for (int i = 0; i < receipts.size(); ++i)
            receive(QStringLiteral("DR1407010%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                    QStringLiteral("2014-07-01"), receipts.at(i).toDouble(), 3);
        StockLedgerForm form;
        QVERIFY(form.viewJg(category, name, grade));
        const FlexGrid& g = *form.grid();
        const QString path = env.path(QStringLiteral("导出.xlsx"));
        exportTo(path, [&] { press(&form, QStringLiteral("数据导出")); });
        const QStringList counted{"序号", "数量", "吨位", "总量", "盘点前数量", "盘点数量", "归还数量"};
        const auto subtotal = [&g](int r) { return g.textMatrix(r, 1) == QStringLiteral("合计："); };
        const auto captionRow = [&g](int r) {
            while (r > 0 && g.textMatrix(r, 0) != QStringLiteral("序号"))
                --r;
            return r;
        };
        const ExportCheck read = checkExport(path, g, [&](int r, int c) {
            return subtotal(r) || (c > 0 && counted.contains(g.textMatrix(captionRow(r - 1), c))) || c == 0;
        });
        QCOMPARE(read.wrong, QStringList());
        int sums = 0;
        for (int r = 1, first = 1; r < g.rows(); ++r) {
            if (g.textMatrix(r, 0) == QStringLiteral("序号") ||
                g.textMatrix(r, 1).endsWith(QStringLiteral("明细")))
                first = r + 1;
            if (!subtotal(r)) continue;
            int c = g.cols() - 1;
            while (c > 0 && g.textMatrix(r, c).isEmpty())
                --c;
            Num::Decimal inBook;
            for (int d = first; d < r; ++d)
                inBook += Num::Decimal::parse(read.book[d].value(c).text);
            QCOMPARE(inBook, Num::Decimal::parse(g.textMatrix(r, c)));
            QCOMPARE(read.book[r].value(c).kind, SpreadsheetReader::Cell::Number);
            ++sums;
        }
        QVERIFY(sums >= 4);
    }

    // A workbook that cannot be written is told with its reason.
    void failedExportSaysSo() {
        TestEnv env;
        StockLedgerForm form;
        QVERIFY(form.viewJg(QStringLiteral("大材"), kCement, kGrade));
        Excel::setExportPathChooser(
            [&env](QWidget*) { return env.path(QStringLiteral("missing/导出.xlsx")); });
        press(&form, QStringLiteral("数据导出"));
        Excel::setExportPathChooser({});
        QVERIFY(env.prompts.last().startsWith(Excel::kExportFailed + QLatin1Char('\n')));
    }
};

CORVANE_TEST(TstLedger)
#include "tst_ledger.moc"
