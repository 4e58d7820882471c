/*
 * Drives DealingsForm through its own boxes and buttons and compares the grid's text, its column
 * kinds and the exported workbook with literal rows. The fixture adds supplier payments, a loan
 * and a fine to the shared month of costs, chosen so that flags and sites change the sums. A small
 * driver fills the four boxes, presses the query button and reads the grid back as one string per
 * row, in which cells are joined by a bar. The querying tests build the environment first, insert
 * their rows next and make the driver last. Row numbers in the expectations count the grid's
 * heading row as 0.
 */
#include "CostFixture.h"
#include "ExportCheck.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "analysis/DealingsForm.h"
#include "common/FlexGrid.h"
#include "mainwin/FormOpener.h"

#include <QPushButton>
#include <QRegularExpression>

using namespace CostFixture;

namespace {

// The month, and the open and settled payments of 宏达砂石场, a loan and a fine of 李四.
void dealings() {
    monthOfCosts();
    // The two rows with 结算标志 0, 200 and 100, make up the 300.00 that supplier() expects as paid at
    // 一号工地. The 900 row has 结算标志 1 and must stay out of that figure.
    exec(QStringLiteral(
             "INSERT INTO 供应商帐目明细 (工资编号, 姓名, 日期, 支取金额, 类别, 备注, 大写, 供应商类别, "
             "工地名称, "
             "付款类别, 结算标志) VALUES (2, '宏达砂石场', '2014-06-10', 200, '现金', '无', '', '大材', ?, "
             "'应付', 0), (3, '宏达砂石场', '2014-06-11', 100, '现金', '无', '', '大材', ?, '预付', 0), "
             "(4, '宏达砂石场', '2014-06-12', 900, '现金', '无', '', '大材', ?, '应付', 1)"),
         {kSite, kSite, kSite});
    // The loan belongs to kSite and the fine below to kSite2, so a query for 李四 limited to one
    // site must keep one and drop the other.
    exec(QStringLiteral(
             "INSERT INTO 借款表 (编号, 日期, 借款类别, 借款人, 借款金额, 借款方式, 经办人, 工地名称, 标志) "
             "VALUES ('JK140602001', '2014-06-02', '借出', '李四', 500, '现金', '王五', ?, 0)"),
         {kSite});
    exec(QStringLiteral(
             "INSERT INTO 罚款表 (编号, 工地名称, 部门, 姓名, 备注, 金额, 大写, 付款方式, 日期, 经办人) "
             "VALUES "
             "('FAK140603001', ?, '钢筋工', '李四', '迟到', 20, '贰拾元整', '现金现付', '2014-06-03', "
             "'王五')"),
         {kSite2});
}

// Boxes 0 to 3 hold the type, the name, the site and the contract number, in that order; Cmd(0)
// runs the query.
struct Dealings : FormDriver<DealingsForm> {
    using FormDriver::FormDriver;
    QComboBox* box(int i) { return w<QComboBox>(QStringLiteral("CmbTj(%1)").arg(i)); }
    // Writes all four boxes on each call, so a second run in the same test carries nothing over
    // from the first. An argument left out empties its box.
    void run(const QString& type, const QString& name, const QString& site = {},
             const QString& contract = {}) {
        // The type goes in first because it decides whether the contract box is shown. It is
        // picked from the list, while the others are typed, which lets a test pass unknown names
        // and stray spaces.
        chooseItem(box(0), type);
        box(1)->setEditText(name);
        box(2)->setEditText(site);
        box(3)->setEditText(contract);
        click(w<QPushButton>(QStringLiteral("Cmd(0)")));
    }
    // Row 0, the headings, is included, so callers that want data only drop it with takeFirst() or
    // mid(1).
    QStringList rows() {
        QStringList out;
        FlexGrid* g = form.grid();
        for (int r = 0; r < g->rows(); ++r)
            out << rowText(g, r);
        return out;
    }
    // Samples the background of column 5 alone and lets it stand for the whole row.
    bool shaded(int r) { return form.grid()->gridModel()->cellBack(r, 5) == QColor(0xC0, 0xC0, 0xC0); }
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TstDealings : public QObject {
    Q_OBJECT

private slots:
    // Per supplier and site what is owed, paid since the last settlement and still open, with totals,
    // each amount to the cent.
    void supplier_data() {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QStringList>("rows");
        // The last column is owed less paid: 420 - 300 = 120 in the first row, and 0 - 50 = -50
        // where only a payment exists. The totals add up each column, 420 + 100 + 300 + 0 = 820
        // and 820 - 350 = 470.
        QTest::newRow("all") << QString() << QString()
                             << QStringList{"1|宏达砂石场|一号工地|420.00|300.00|120.00",
                                            "2|宏达砂石场|二号工地|100.00|0.00|100.00",
                                            "3|五金店|一号工地|300.00|0.00|300.00",
                                            "4|顺风运输|一号工地|0.00|50.00|-50.00",
                                            "合计：|||820.00|350.00|470.00"};
        QTest::newRow("one supplier, trimmed")
            << QStringLiteral(" 五金店 ") << QString()
            << QStringList{"1|五金店|一号工地|300.00|0.00|300.00", "合计：|||300.00|0.00|300.00"};
        // An empty name with a site means every supplier of that site, and the total covers only
        // the rows shown.
        QTest::newRow("another site")
            << QString() << kSite2
            << QStringList{"1|宏达砂石场|二号工地|100.00|0.00|100.00", "合计：|||100.00|0.00|100.00"};
        // A name that matches nothing still gives the totals row with zeros, and no prompt, as
        // supplier() checks for each data row.
        QTest::newRow("nothing") << QStringLiteral("无名") << QString()
                                 << QStringList{"合计：|||0.00|0.00|0.00"};
    }
    void supplier() {
        QFETCH(QString, supplier);
        QFETCH(QString, site);
        QFETCH(QStringList, rows);
        TestEnv env;
        dealings();
        siteWithoutIssues();
        Dealings d(env);
        d.run(QStringLiteral("供应商"), supplier, site);
        QCOMPARE(env.prompts.texts(), QStringList());
        // The heading row is taken off here, so that the rest can be compared with the data row's
        // list as it stands.
        QStringList shown = d.rows();
        QCOMPARE(
            shown.takeFirst(),
            QStringLiteral(
                "序号|单位名称|工地名称|应付款(实际应付款,含结算未付款)|已付(不含结算已付款,含预付)|未付"));
        QCOMPARE(shown, rows);
    }

    // A settlement payment lowers what is owed; while no settlement closed it, it counts as paid too.
    void settlementPayment() {
        TestEnv env;
        // The shared month of costs is left out, so the single payment below is the only source of
        // the figures.
        addSite(1, kSite);
        exec(
            QStringLiteral(
                "INSERT INTO 供应商帐目明细 (工资编号, 姓名, 日期, 支取金额, 类别, 备注, 大写, 供应商类别, "
                "工地名称, 付款类别, 结算标志) VALUES (1, '宏达砂石场', '2014-06-10', 150, '现金', '无', '', "
                "'大材', ?, '结算付款', 0)"),
            {kSite});
        Dealings d(env);
        d.run(QStringLiteral("供应商"), {});
        // Owed is 0 - 150 = -150. With 结算标志 0 the same 150 is also counted as paid, so what is
        // open is -150 - 150 = -300.
        QCOMPARE(d.rows().mid(1), (QStringList{"1|宏达砂石场|一号工地|-150.00|150.00|-300.00",
                                               "合计：|||-150.00|150.00|-300.00"}));
    }

    // The subcontract's record section by section, its amounts (质保金 too) to the cent; a claim whose
    // item is gone stays listed.
    void subcontractDossier() {
        TestEnv env;
        dealings();
        // No item XM999 exists, so the three columns taken from the item (name, unit, unit cost)
        // are expected empty, while the claim's own quantity 2 and amount 80.00 remain.
        exec(QStringLiteral("INSERT INTO 合同索赔表 (合同编号, 机器编号, 项目编号, 数量, 金额, 登记日期, "
                            "项目经理, 工地名称) "
                            "VALUES ('HT001', 1, 'XM999', 2, 80, '2014-06-25', '李四', ?)"),
             {kSite});
        Dealings d(env);
        // The contract box appears only for the type 分包商, so it is checked before and after the
        // run. The space before HT001 in that run has to be trimmed for the contract to be found.
        QVERIFY(d.box(3)->isHidden());
        d.run(QStringLiteral("分包商"), kSub, {}, QStringLiteral(" HT001"));
        QVERIFY(!d.box(3)->isHidden());
        QCOMPARE(env.prompts.texts(), QStringList());
        const QStringList rows = d.rows();
        QCOMPARE(rows.mid(0, 2),
                 (QStringList{"序号|合同编号|工地名称|合同名称|分包项目|总量|单价|合同金额|质保金|开始时间|"
                              "结束时间|签订日期|付款限额|结算标志",
                              "合同"}));
        // Only the beginning and the end of the contract row are compared; 分包项目, 总量 and 单价 lie
        // between the two and are not checked here.
        QVERIFY2(rows.at(2).startsWith(QStringLiteral("1|HT001|一号工地|分包合同|")), qPrintable(rows.at(2)));
        QVERIFY2(rows.at(2).endsWith(
                     QStringLiteral("|100000.00|5000.00|2014-06-01|2014-12-31|2014-05-30|80|False")),
                 qPrintable(rows.at(2)));
        // The settlement is 100000 - 5000 - 1000 = 94000. Its 索赔金额 is 0.00 although a claim of 80
        // is listed above it, so that column does not add up the claim rows.
        QCOMPARE(
            rows.mid(3),
            (QStringList{
                "合同索赔",
                "序号|合同编号|单据编号|索赔项目名称|单位|成本单价|数量|金额|索赔日期|项目经理|工地名称",
                "1|HT001|1||||2|80.00|2014-06-25|李四|一号工地", "合同付款",
                "序号|合同编号|单据编号|分包商|付款方式|金额|付款日期|工地名称",
                "1|HT001|1|宏达劳务|现金|1000.00|2014-06-20|一号工地", "合同结算",
                "序号|合同编号|分包商|合同金额|质保金|变更增项金额|变更减项金额|索赔金额|奖励金额|"
                "合同已付款金额|合同结算金额|结算日期|结算后付款|未付金额",
                "1|HT001|宏达劳务|100000.00|5000.00|0.00|0.00|0.00|0.00|1000.00|94000.00|2014-06-30|0.00|"
                "94000.00"}));
        // With the claim present, rows 4, 7 and 10 are the headings of the claim, payment and
        // settlement sections. Row 3 is a section title and row 5 a data row, and neither is
        // shaded.
        QVERIFY(d.shaded(4) && d.shaded(7) && d.shaded(10));
        QVERIFY(!d.shaded(3) && !d.shaded(5));

        // An unknown number: an empty grid and the message, never the last query's rows.
        d.run(QStringLiteral("分包商"), kSub, {}, QStringLiteral("HT404"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("未找到该合同")});
        // The one row left is the heading row.
        QCOMPARE(d.form.grid()->rows(), 1);
    }

    // A staff member's loans in the header row, then each kind under its shaded headings, the amounts
    // to the cent.
    void staffMember() {
        TestEnv env;
        dealings();
        Dealings d(env);
        d.run(QStringLiteral("员工"), QStringLiteral("李四"));
        // The loans have their headings in row 0, so their title is followed directly by data,
        // while the later kinds bring a heading row of their own. In the settlement 420 - 300 =
        // 120.
        QCOMPARE(
            d.rows(),
            (QStringList{
                "序号|编号|日期|借款人|借款金额|借款方式|经办人|工地名称", "借款",
                "1|JK140602001|2014-06-02|李四|500.00|现金|王五|一号工地", "罚款",
                "序号|单据编号|部门|姓名|罚款事由|金额|罚款日期|经办人|工地名称",
                "1|FAK140603001|钢筋工|李四|迟到|20.00|2014-06-03|王五|二号工地", "工资记录",
                "序号|单据编号|姓名|支取日期|基本工资|借款还款|奖金|扣款|支取金额|应付年份|应付月份|工地名称",
                "1|1|李四|2014-06-15|100.00|0.00|0.00|0.00|300.00|2014|6|一号工地", "工资结算",
                "序号|单据编号|姓名|结算日期|基本工资|欠款还款|应付金额|已付金额|结算扣款|结算奖励|结算金额|"
                "工地名称",
                "1|GzJ140630001|李四|2014-06-30|100.00|0.00|420.00|300.00|0.00|0.00|120.00|一号工地"}));
        QVERIFY(d.shaded(4) && !d.shaded(3));
        // One site only: the fine of the other site is left out, the loan heading row stays.
        d.run(QStringLiteral("员工"), QStringLiteral("李四"), QStringLiteral(" 二号工地 "));
        // Loan, wage and settlement belong to 一号工地, so those kinds vanish with their titles. Row 0
        // is kept with an empty first cell and a single space in the other seven.
        QCOMPARE(d.rows(), (QStringList{"| | | | | | | ", "罚款",
                                        "序号|单据编号|部门|姓名|罚款事由|金额|罚款日期|经办人|工地名称",
                                        "1|FAK140603001|钢筋工|李四|迟到|20.00|2014-06-03|王五|二号工地"}));
    }

    // What each listing's columns hold, for the cent and the export: the supplier's 序号 a number and
    // its three amounts money; the dossier's and the staff member's columns text, 合同金额 too.
    void columnKinds_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QList<ValueKind>>("kinds");
        const ValueKind t = ValueKind::Text, m = ValueKind::Money;
        // Fourteen is the number of columns in the contract headings. The staff listing is
        // expected to have as many, although its widest section fills only twelve.
        const QList<ValueKind> text(14, t);
        QTest::newRow("supplier") << QStringLiteral("供应商") << QString() << QString()
                                  << QList<ValueKind>{ValueKind::Number, t, t, m, m, m};
        QTest::newRow("dossier") << QStringLiteral("分包商") << kSub << QStringLiteral("HT001") << text;
        QTest::newRow("staff") << QStringLiteral("员工") << QStringLiteral("李四") << QString() << text;
    }
    void columnKinds() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, contract);
        QFETCH(QList<ValueKind>, kinds);
        TestEnv env;
        dealings();
        Dealings d(env);
        d.run(type, name, {}, contract);
        QCOMPARE(env.prompts.texts(), QStringList());
        const FlexGrid* g = d.form.grid();
        QList<ValueKind> shown;
        // Walking all columns also checks their number, since lists of different length do not
        // compare equal.
        for (int c = 0; c < g->cols(); ++c)
            shown << g->colKind(c);
        QCOMPARE(shown, kinds);
    }

    // The export writes each listing's amounts and counts as numbers, section by section as their
    // headings say, and its codes, years and dates as text; the amounts of a column add up in the
    // workbook to what the grid shows.
    void exportTypesEachSection_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<int>("amountColumn");  // summed over the rows that hold money there
        QTest::addColumn<QStringList>("cells"); // row|column|N or T|text
        // The workbook holds plain numbers, so 420.00 on screen is expected as 420. Row 5 is the
        // totals row.
        QTest::newRow("supplier") << QStringLiteral("供应商") << QString() << QString() << 3
                                  << QStringList{"1|0|N|1", "1|3|N|420", "1|1|T|宏达砂石场", "5|3|N|820"};
        // Rows follow the layout in staffMember(): 2 loan, 5 fine, 8 wages, 11 settlement. Column
        // 5 means something else in each section: text for the loan, 20.00 for the fine and 0.00
        // for the last two, so it sums to 20. The heading in row 4 must stay text.
        QTest::newRow("staff") << QStringLiteral("员工") << QStringLiteral("李四") << QString() << 5
                               << QStringList{"2|0|N|1",          "2|1|T|JK140602001", "2|4|N|500",
                                              "2|2|T|2014-06-02", "5|5|N|20",          "5|1|T|FAK140603001",
                                              "8|8|N|300",        "8|9|T|2014",        "8|4|N|100",
                                              "11|10|N|120",      "4|5|T|金额"};
        // No claim is inserted here, so the claim section is absent and the payment stands in row
        // 5 and the settlement in row 8, not in 8 and 11 as in subcontractDossier().
        QTest::newRow("dossier") << QStringLiteral("分包商") << kSub << QStringLiteral("HT001") << 5
                                 << QStringList{"2|7|N|100000",     "2|8|N|5000",       "2|1|T|HT001",
                                                "2|12|N|80",        "5|5|N|1000",       "5|1|T|HT001",
                                                "5|6|T|2014-06-20", "8|3|N|100000",     "8|10|N|94000",
                                                "8|13|N|94000",     "8|11|T|2014-06-30"};
    }
    void exportTypesEachSection() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, contract);
        QFETCH(int, amountColumn);
        QFETCH(QStringList, cells);
        TestEnv env;
        dealings();
        siteWithoutIssues();
        Dealings d(env);
        d.run(type, name, {}, contract);
        QCOMPARE(env.prompts.texts(), QStringList());
        const SpreadsheetReader::CellRows book = exportedCells(env, &d.form, QStringLiteral("导出"));
        keepForReading(env.path(QStringLiteral("导出.xlsx")), QStringLiteral("单位往来"));
        QCOMPARE(book.size(), d.form.grid()->rows());
        for (const QString& expected : cells) {
            const QStringList e = expected.split(QLatin1Char('|'));
            // value() gives an empty cell when the row or column does not exist, so a workbook
            // that is too short fails the comparison below instead of reading out of range.
            const SpreadsheetReader::Cell cell = book.value(e[0].toInt()).value(e[1].toInt());
            const QString got = QString(cell.kind == SpreadsheetReader::Cell::Number ? u'N' : u'T') +
                                QLatin1Char('|') + cell.text;
            QCOMPARE(got, e[2] + QLatin1Char('|') + e[3]);
        }
        // No cell that shows a number with its two places is left as text, and the numbers of
        // the amount column add to what the grid shows there.
        const FlexGrid* g = d.form.grid();
        Num::Decimal inBook, onScreen;
        for (int r = 1; r < book.size(); ++r) {
            for (int c = 0; c < book[r].size(); ++c) {
                const QString shown = g->textMatrix(r, c);
                // Only text with exactly two decimals counts as an amount here; dates, codes and
                // plain counts such as 80 do not match.
                if (QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(shown).hasMatch())
                    QVERIFY2(book[r][c].kind == SpreadsheetReader::Cell::Number,
                             qPrintable(QStringLiteral("%1,%2 %3").arg(r).arg(c).arg(shown)));
            }
            // Without this the supplier's total would be added to its own parts, 820 on top of 420
            // + 100 + 300.
            if (g->textMatrix(r, 0) == QStringLiteral("合计：")) continue;
            if (book[r].value(amountColumn).kind == SpreadsheetReader::Cell::Number) {
                inBook += Num::Decimal::parse(book[r][amountColumn].text);
                onScreen += Num::Decimal::parse(g->textMatrix(r, amountColumn));
            }
        }
        // Two sums of nothing would also be equal, so the column must have contributed something
        // before they are compared.
        QVERIFY(!onScreen.isZero());
        QCOMPARE(inBook, onScreen);
    }

    // The checks of 查询 in their order, the lists of the boxes, the reset and the export.
    void checksListsAndExport() {
        TestEnv env;
        dealings();
        Dealings d(env);
        // Each press stops at the first box still empty: type, then name, then contract number.
        // Three presses therefore give exactly three messages.
        click(d.w<QPushButton>(QStringLiteral("Cmd(0)")));
        chooseItem(d.box(0), QStringLiteral("员工"));
        click(d.w<QPushButton>(QStringLiteral("Cmd(0)")));
        // Typing the type, not just picking it from the list, must also bring up the contract box.
        d.box(0)->setEditText(QStringLiteral("分包商"));
        QVERIFY(!d.box(3)->isHidden());
        d.box(1)->setEditText(kSub);
        click(d.w<QPushButton>(QStringLiteral("Cmd(0)")));
        QCOMPARE(env.prompts.texts(),
                 (QStringList{"请选择单位类型！", "请选择单位名称！", "请选择合同编号！"}));
        env.prompts.clear();
        // The list is read after the box has received the focus, and must offer just the contract
        // of the subcontractor typed into box 1.
        d.box(3)->setFocus(Qt::TabFocusReason);
        QCOMPARE(d.box(3)->count(), 1);
        QCOMPARE(d.box(3)->itemText(0), QStringLiteral("HT001"));
        d.box(0)->setEditText({});
        // Entering the name box while the type is empty is enough for the message; no button is
        // pressed.
        d.box(1)->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("单位类型不能为空！")});
        click(d.w<QPushButton>(QStringLiteral("Cmd(1)")));
        QVERIFY(d.box(3)->isHidden());
        QCOMPARE(d.box(1)->currentText(), QString());

        d.run(QStringLiteral("员工"), QStringLiteral("李四"));
        const QList<QStringList> book = exportedRows(env, &d.form, QStringLiteral("导出"));
        // The export includes the heading row, so grid rows and workbook rows have the same
        // numbers and row 2 is the loan.
        QCOMPARE(book.size(), d.form.grid()->rows());
        QCOMPARE(book.value(2).value(1), QStringLiteral("JK140602001"));
        // Success is reported as the text of the export button itself.
        QCOMPARE(d.w<QPushButton>(QStringLiteral("Cmddd"))->text(), QStringLiteral("数据导出成功！"));
    }

    void opensFromItsMenuItem() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnu_dwwl"), QStringLiteral("frmDwWl"),
                              QStringLiteral("单位往来综合查询"), 91);
    }
};

CORVANE_TEST(TstDealings)
#include "tst_dealings.moc"
