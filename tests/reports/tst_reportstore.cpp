/*
 * Runs the material reports of MaterialReportStore over one prepared month and checks what a user
 * would get: the outcome's status, the printed lines, the condition boxes, the pick lists and the
 * warning about missing prices. A typical test builds a request, passes it to run() and then looks
 * at the Outcome, at the text renderText() makes of it, or directly at the scratch tables
 * find010001 and find01000101. Those two tables are shared state that runs rewrite, so a query on
 * them speaks for the latest run and has to come before the next one. The month itself lives in a
 * single environment that serves the whole class.
 */
#include "ReportsFixture.h"
#include "TestRegistry.h"

#include "core/db/ScratchTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace ReportsFixture;
using FormSteps::count;
using FormSteps::queryRows;
using MaterialReportStore::Outcome;
using S = MaterialReportStore::Outcome::Status;

namespace {

// Turns a status into text so that a failed QCOMPARE shows the name instead of a bare enum value.
// The switch has no default, which lets the compiler point out an enumerator added later; a value
// it does not list falls through to "Failed".
QString statusName(S s) {
    switch (s) {
    case S::Ready:
        return QStringLiteral("Ready");
    case S::BadStartDate:
        return QStringLiteral("BadStartDate");
    case S::BadEndDate:
        return QStringLiteral("BadEndDate");
    case S::NoRows:
        return QStringLiteral("NoRows");
    case S::Failed:
        break;
    }
    return QStringLiteral("Failed");
}

bool hasColumn(const QString& table, const QString& column) {
    return count(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ?"),
                 {table, column}) > 0;
}

// The quantity a report's rows add up to, and the same of the source lines it stands for.
double outputQuantity(const QString& table) {
    // Sources differ in the column that holds the quantity: 总量 where there is one, otherwise 数量.
    // eachCondition() makes the same choice for the source table, and the two have to agree for
    // the sums to be comparable.
    const QString col =
        hasColumn(table, QStringLiteral("总量")) ? QStringLiteral("总量") : QStringLiteral("数量");
    // total() gives 0.0 over no rows where sum() would give NULL, so an empty table compares as a
    // number.
    return Sql::scalar(QStringLiteral("SELECT total(%1) FROM %2").arg(col, QuotedTableName(table)))
        .toDouble();
}

} // namespace

// Qt Test runs the slots in the order they are declared. Scratch tables left by one test are still
// there for the next, so a run has to cope with whatever it finds under those names.
class TstReportStore : public QObject {
    Q_OBJECT
private slots:
    // The month is read, never changed, by every test: one program for them all.
    void initTestCase() {
        m_env = std::make_unique<TestEnv>();
        prepareMonth();
    }
    // Ends the environment as soon as the last test is over instead of leaving it to the
    // destructor of the test object.
    void cleanupTestCase() { m_env.reset(); }

    // Every box selects on a column its source table has (an unknown quoted name would be taken
    // as a text and match every line), and every template is there.
    void definitions() {
        // Update this number when a report is added or removed. The loops here and in the data
        // functions walk the same list, so without the count a report that dropped out would
        // simply go untested.
        QCOMPARE(MaterialReports::all().size(), 14);
        for (const auto& d : MaterialReports::all())
            for (const auto& m : d.modes) {
                // hasColumn() is also false for a misspelt source table, so this check covers the
                // name in m.source as well.
                for (const auto& b : m.boxes)
                    QVERIFY2(hasColumn(m.source, b.column),
                             qPrintable(d.formName + QLatin1Char(' ') + b.column));
                for (const auto& v : m.views)
                    QVERIFY2(QFile::exists(sourceDir() + QStringLiteral("/report/") + v.templateName +
                                           QStringLiteral(".html")),
                             qPrintable(v.templateName));
            }
    }

    // Each report over the prepared month: its rows, groups and totals as the template prints them.
    void monthReport_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("lines");
        // The lines given to a row are samples, not the whole printout. Cells are separated by
        // tabs, and an empty last cell still leaves its tab, so the trailing tab in an expected
        // line is significant.
        const auto row = [](const char* tag, const char* form, int mode, int view, const char* tpl,
                            QStringList lines) {
            QTest::newRow(tag) << QString::fromUtf8(form) << mode << view << QString::fromUtf8(tpl) << lines;
        };
        // Lines saved without a price take the supplier's list price; the one of a supplier whose
        // name two suppliers share stays 0. The detail keeps a stored 金额, the statistics rest
        // on 总量 × 单价 (6200, not 6250).
        row("bulk receipts by date", "建材入库明细报表", 0, 0, "jcmxbz",
            {"2014-06-03\t宏达建材\t水泥\t325#\t吨\t2\t20.000\t310\t6250.00",
             "2014-06-05\t顺风砂石\t黄砂\t中砂\t立方\t3\t30.000\t40\t1200.00",
             "2014-06-10\t宏达建材\t水泥\t325#\t吨\t1\t10.000\t300\t3000.00",
             "2014-06-12\t重名商行\t石子\t碎石\t立方\t1\t15.000\t0\t0.00", "合计（共 4 笔）\t10450.00"});
        // The same four receipts grouped by supplier. The cement subtotal adds the detail amounts
        // 6250.00 and 3000.00 to 9250.00, and the two receipts' 2 and 1 to 3.
        row("bulk receipts by supplier", "建材入库明细报表", 0, 1, "jcmx",
            {"供应商：宏达建材", "水泥 325#（吨）", "水泥 325# 小计（2 笔）\t3\t30.000\t\t9250.00",
             "宏达建材 小计（2 笔）\t9250.00", "顺风砂石 小计（1 笔）\t1200.00",
             "合计（共 4 笔）\t10450.00"});
        // Here the cement comes to 20 × 310 + 10 × 300 = 9200.00, and the printed price is the
        // weighted average 9200 / 30 = 306.6667. The grand total is therefore 10400.00 against
        // 10450.00 in the detail, and the four receipts shrink to three groups.
        row("bulk receipt totals by supplier", "建材入库统计报表", 0, 0, "Jctj",
            {"供应商：宏达建材", "水泥\t325#\t吨\t3\t30.000\t306.6667\t9200.00",
             "宏达建材 小计（1 笔）\t9200.00", "石子\t碎石\t立方\t1\t15.000\t0\t0.00",
             "黄砂\t中砂\t立方\t3\t30.000\t40\t1200.00", "合计（共 3 笔）\t10400.00"});
        row("bulk receipt totals", "建材入库统计报表", 0, 1, "Jctjbz",
            {"水泥\t325#\t吨\t3\t30.000\t306.6667\t9200.00", "合计（共 3 笔）\t10400.00"});
        // Issues are grouped twice, by site and within it by department, so each level has its own
        // subtotal line. The last cell of CK004 is empty and keeps its tab.
        row("bulk issues", "建材出库明细报表", 0, 0, "dcckmx",
            {"工地名称：一号工地", "领料部门：张氏班组",
             "CK001\t2014-06-06\t水泥\t325#\t吨\t8.000\t张大\t基础", "张氏班组 小计（2 笔）",
             "领料部门：钢筋工", "一号工地 小计（3 笔）", "CK004\t2014-06-15\t水泥\t325#\t吨\t6.000\t李大\t",
             "合计（共 4 笔）"});
        // Amounts of the totals climb through both levels: 3050.00 and 200.00 make 3250.00 for the
        // first site, and with 1800.00 for the second the report ends at 5050.00.
        row("bulk issue totals", "建材出库统计报表", 0, 0, "dccktj",
            {"水泥\t325#\t水泥类\t吨\t10.000\t305\t3050.00", "钢筋工 小计（1 笔）\t200.00",
             "一号工地 小计（2 笔）\t3250.00", "二号工地 小计（1 笔）\t1800.00", "合计（共 3 笔）\t5050.00"});
        row("bulk returns", "建材退库明细报表", 0, 0, "dctkmx",
            {"退库部门：张氏班组", "TK001\t2014-06-16\t水泥\t325#\t吨\t1.500\t张大\t",
             "张氏班组 小计（2 笔）", "合计（共 3 笔）"});
        row("bulk return totals", "建材退库统计报表", 0, 0, "dctktj",
            {"工地名称：一号工地", "水泥\t325#\t吨\t2.000", "工地名称：二号工地", "水泥\t325#\t吨\t1.000",
             "合计（共 2 笔）"});
        row("sundry receipts by date", "零星材料出入库明细报表", 0, 0, "lxmxbz",
            {"2014-06-12\t五金商店\t一号工地\t铁钉\t2寸\t公斤\t6.000\t5.5\t33.00\t未付",
             "合计（共 3 笔）\t104.00\t"});
        row("sundry receipts by material", "零星材料出入库明细报表", 0, 1, "lxmx",
            {"铁钉 2寸（公斤）", "铁钉 2寸 小计（2 笔）\t16.000\t\t83.00\t",
             "铁丝 8# 小计（1 笔）\t3.000\t\t21.00\t", "合计（共 3 笔）\t104.00\t"});
        // Mode 1 of this form reads the issues where mode 0 reads the receipts, so one form name
        // leads to four templates here.
        row("sundry issues by date", "零星材料出入库明细报表", 1, 0, "lxckmxbz",
            {"LC002\t2014-06-21\t一号工地\t钢筋工\t铁钉\t2寸\t公斤\t2.000\t5\t10.00\t李四",
             "合计（共 3 笔）\t37.00\t"});
        row("sundry issues by material", "零星材料出入库明细报表", 1, 1, "lxckmx",
            {"铁钉 2寸 小计（2 笔）\t6.000\t\t30.00\t", "合计（共 3 笔）\t37.00\t"});
        // The average price is again amount over quantity, 83.00 / 16 = 5.1875, and it is printed
        // with all its decimals while the amounts keep two.
        row("sundry receipt totals", "零星材料出入库统计报表", 0, 0, "lxtj",
            {"工地名称：一号工地", "铁钉\t2寸\t公斤\t16.000\t5.1875\t83.00", "二号工地 小计（1 笔）\t21.00",
             "合计（共 2 笔）\t104.00"});
        row("sundry issue totals", "零星材料出入库统计报表", 1, 0, "lxcktj",
            {"铁钉\t2寸\t五金\t公斤\t6.000\t5\t30.00", "合计（共 2 笔）\t37.00"});
        row("sundry returns", "零星材料退库明细报表", 0, 0, "lxtkmx",
            {"退库部门：李氏班组", "LT002\t2014-06-30\t铁丝\t8#\t公斤\t0.500\t李大", "合计（共 2 笔）"});
        row("sundry return totals", "零星材料退库统计报表", 0, 0, "lxtktj",
            {"铁钉\t2寸\t公斤\t1.000", "铁丝\t8#\t公斤\t0.500", "合计（共 2 笔）"});
        // The bricks have no price, so 1000 pieces print as 0.00. The line still appears and is
        // still counted among the four, which leaves 800.00 + 3000.00 = 3800.00 as the total.
        row("bulk direct by date", "大材直进直出明细报表", 0, 0, "Dczjzcmxbz",
            {"ZJ003\t2014-06-09\t宏达建材\t一号工地\t砖\t标准砖\t块\t1\t1000.000\t0\t0.00",
             "ZJ004\t2014-06-20\t宏达建材\t二号工地\t水泥\t325#\t吨\t1\t10.000\t300\t3000.00",
             "合计（共 4 笔）\t3800.00"});
        row("bulk direct by supplier", "大材直进直出明细报表", 0, 1, "Dczjzcmx",
            {"供应商：宏达建材", "砖 标准砖 小计（1 笔）\t1\t1000.000\t\t0.00",
             "宏达建材 小计（2 笔）\t3000.00", "合计（共 4 笔）\t3800.00"});
        row("bulk direct totals by supplier", "大材直进直出统计报表", 0, 0, "DczjzcTj",
            {"二号工地\t水泥\t325#\t吨\t1\t10.000\t300\t3000.00", "宏达建材 小计（2 笔）\t3000.00",
             "合计（共 4 笔）\t3800.00"});
        // The first site counts two lines yet totals 800.00, which the sand alone brings (20 ×
        // 40): the other is the unpriced brick line.
        row("bulk direct totals by site", "大材直进直出统计报表", 0, 1, "DczjzcTjbz",
            {"工地名称：一号工地", "黄砂\t中砂\t立方\t2\t20.000\t40\t800.00", "一号工地 小计（2 笔）\t800.00",
             "二号工地 小计（2 笔）\t3000.00", "合计（共 4 笔）\t3800.00"});
        row("sundry direct by date", "零星材料直进直出明细报表", 0, 0, "lxclzjzcmxbz",
            {"2014-06-30\t五金商店\t二号工地\t胶水\t大桶\t桶\t1.000\t12.5\t12.50\t未付",
             "合计（共 3 笔）\t102.50\t"});
        row("sundry direct by supplier", "零星材料直进直出明细报表", 0, 1, "lxclzjzcmx",
            {"油漆 白色 小计（2 笔）\t3.000\t\t90.00\t", "五金商店 小计（3 笔）\t102.50\t",
             "合计（共 3 笔）\t102.50\t"});
        // Paint and glue give 90.00 + 12.50 = 102.50, the same sum as in the detail, from two
        // groups instead of three lines.
        row("sundry direct totals", "零星材料直进直出统计报表", 0, 0, "lxclzjzctj",
            {"油漆\t白色\t桶\t3.000\t30\t90.00", "胶水\t大桶\t桶\t1.000\t12.5\t12.50",
             "合计（共 2 笔）\t102.50"});
    }
    void monthReport() {
        QFETCH(QString, form);
        QFETCH(int, mode);
        QFETCH(int, view);
        QFETCH(QString, templateName);
        QFETCH(QStringList, lines);
        // Only form, mode and view are passed; the dates come from the defaults of request(),
        // which the header line checked below shows to be the whole of June 2014.
        const Outcome o = MaterialReportStore::run(request(form, mode, view));
        QCOMPARE(statusName(o.status), QStringLiteral("Ready"));
        QCOMPARE(o.templateName, templateName);
        const QString text = renderText(o);
        // Splitting into lines makes contains() compare whole lines. A plain substring search
        // would accept a line with a wrong cell before or after the expected part.
        const QStringList shown = text.split(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QStringLiteral("统计日期：2014-06-01至2014-06-30\t统计条件：全部")),
                 qPrintable(text));
        QVERIFY2(shown.contains(QStringLiteral("制表人：vorel\t打印日期：2014-07-01")), qPrintable(text));
        for (const QString& line : lines)
            QVERIFY2(shown.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + text));
        // Lines of May and July stay out of a June report.
        for (const char* outside : {"2014-05-", "2014-07-0", "JC005", "CK005", "TK004", "LR004", "ZJ005"})
            QVERIFY2(!text.split(QStringLiteral("打印日期")).first().contains(QString::fromUtf8(outside)),
                     qPrintable(text));
    }

    // A report prints its source's money as the source declares it, with no format in the
    // template: each amount to the cent and each total the sum of the amounts printed above it.
    // Every source of a report declares what its columns hold.
    void declaredMoneyPrintsToTheCent_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("view");
        // Qt Test stores a streamed string literal as a QString, so these rows match the QString
        // column without a conversion.
        QTest::newRow("bulk receipts by date") << "建材入库明细报表" << 0 << 0;
        QTest::newRow("bulk receipts by supplier") << "建材入库明细报表" << 0 << 1;
        QTest::newRow("bulk receipt totals") << "建材入库统计报表" << 0 << 0;
        QTest::newRow("bulk issue totals") << "建材出库统计报表" << 0 << 0;
        QTest::newRow("sundry issues") << "零星材料出入库明细报表" << 1 << 1;
        QTest::newRow("bulk direct deliveries") << "大材直进直出明细报表" << 0 << 1;
        QTest::newRow("sundry direct totals") << "零星材料直进直出统计报表" << 0 << 0;
    }
    void declaredMoneyPrintsToTheCent() {
        QFETCH(QString, form);
        QFETCH(int, mode);
        QFETCH(int, view);
        // Goes over all the definitions whatever the current data row is, so an undeclared source
        // fails even when its report is not among the rows.
        for (const auto& d : MaterialReports::all())
            for (const auto& m : d.modes)
                QVERIFY2(!m.kinds.isEmpty(), qPrintable(d.formName + QLatin1Char(' ') + m.source));
        // The order run, change the table, render is the point of the test: the amounts are
        // altered after pricing, so only the printing step is left to round them.
        const Outcome o = MaterialReportStore::run(request(form, mode, view));
        QCOMPARE(statusName(o.status), QStringLiteral("Ready"));
        // Amounts past the cent, as a price times a quantity leaves them, in the first and last rows.
        const QString t = QuotedTableName(o.table.table);
        // With the other rows at zero, the total can consist only of the two amounts set next,
        // however many rows the report has.
        QVERIFY(Sql::exec(QStringLiteral("UPDATE %1 SET 金额 = 0").arg(t)));
        QVERIFY(Sql::exec(
            QStringLiteral("UPDATE %1 SET 金额 = 48800.004 WHERE rowid = (SELECT min(rowid) FROM %1)")
                .arg(t)));
        QVERIFY(Sql::exec(
            QStringLiteral("UPDATE %1 SET 金额 = 2033.3335 WHERE rowid = (SELECT max(rowid) FROM %1)")
                .arg(t)));
        const QString text = renderText(o);
        // The tab in front and the tab or line end behind make the pattern match a complete cell.
        // MultilineOption lets $ match at the end of each line and not just at the end of the
        // text.
        for (const char* shown : {"\t48800\\.00(\t|$)", "\t2033\\.33(\t|$)", "合计.*\t50833\\.33(\t|$)"})
            QVERIFY2(text.contains(
                         QRegularExpression(QString::fromUtf8(shown), QRegularExpression::MultilineOption)),
                     qPrintable(QString::fromUtf8(shown) + QStringLiteral(" missing in:\n") + text));
        // The unrounded sum is 50833.3375 and would print as 50833.34. Adding the printed amounts
        // 48800.00 and 2033.33 gives 50833.33, so the last entry tells the two ways of totalling
        // apart.
        for (const char* raw : {"48800.004", "2033.3335", "50833.34"})
            QVERIFY2(!text.contains(QString::fromUtf8(raw)), qPrintable(text));
    }

    // Every condition box of every report selects on its own column, its value trimmed: the
    // report's quantity is that of the month's lines with the value.
    void eachCondition_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        // The rows are made from the definitions, so a new box is tested without a change here.
        // The mode is passed as its index, since two modes of a form may have boxes of the same
        // name.
        for (const auto& d : MaterialReports::all())
            for (int m = 0; m < d.modes.size(); ++m)
                for (const auto& b : d.modes[m].boxes)
                    QTest::addRow("%s %d %s", qPrintable(d.formName), m, qPrintable(b.name))
                        << d.formName << m << b.name;
    }
    void eachCondition() {
        QFETCH(QString, form);
        QFETCH(int, mode);
        QFETCH(QString, box);
        const auto* def = MaterialReports::find(form);
        const auto& src = def->modes[mode];
        const MaterialReports::Box* b = nullptr;
        // The pointer refers to an element of the definition itself and is certain to be set,
        // because the box name was read from this same list by eachCondition_data().
        for (const auto& x : src.boxes)
            if (x.name == box) b = &x;
        const QString source = QuotedTableName(src.source), column = QuotedTableName(b->column);
        const QString month = QStringLiteral(" 日期 BETWEEN '2014-06-01' AND '2014-06-30'");
        // The value of the month's last line, so that earlier lines with other values drop out.
        const QString value = Sql::text(
            Sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %1 <> '' ORDER BY 日期 DESC LIMIT 1")
                            .arg(column, source, month)));
        QVERIFY2(!value.isEmpty(), "the month has no value for this box");
        const QString qtyCol =
            hasColumn(src.source, QStringLiteral("总量")) ? QStringLiteral("总量") : QStringLiteral("数量");
        // The expected sum comes straight from the source table, without going through the store.
        // The value is bound, so quotes or percent signs in it cannot change the query.
        const double expected = Sql::scalar(QStringLiteral("SELECT total(%1) FROM %2 WHERE %3 AND %4 = ?")
                                                .arg(qtyCol, source, month, column),
                                            {value})
                                    .toDouble();

        auto r = request(form, mode);
        // Blanks are put around the value on purpose: compared untrimmed, it would match no line
        // and the run would end in NoRows.
        r.values = {{box, QStringLiteral("  ") + value + QStringLiteral(" ")}};
        const Outcome o = MaterialReportStore::run(r);
        QCOMPARE(statusName(o.status), QStringLiteral("Ready"));
        // QCOMPARE allows doubles a tiny relative difference, which matters because the two sums
        // may add the same quantities in a different order.
        QCOMPARE(outputQuantity(o.table.table), expected);
        // Tjtj is the printed description of the condition. It has to show the label with the
        // trimmed value, not the text as typed.
        QVERIFY(o.formulas.contains({QStringLiteral("Tjtj"), b->label + QStringLiteral("：") + value}));
    }

    // No condition at all (dates emptied too) reads every line; a box of blanks sets none.
    void withoutConditions() {
        // The start is a null string and the end only blanks, so both forms of an emptied date are
        // tried at once.
        auto r = request(QStringLiteral("建材出库明细报表"), 0, 0, QString(), QStringLiteral("   "));
        r.values = {{QStringLiteral("Combo1(2)"), QStringLiteral("   ")}};
        const Outcome o = MaterialReportStore::run(r);
        QCOMPARE(statusName(o.status), QStringLiteral("Ready"));
        // Five is the four issues that the June report counts plus CK005, which monthReport()
        // requires to stay out of June.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM find010001")), 5);
        // The name is compared with its case, and the case depends on the form: TjRq for this one,
        // Tjrq for the form used in period().
        QVERIFY(o.formulas.contains({QStringLiteral("TjRq"), QStringLiteral("统计日期：全部")}));
    }

    void paidOptions_data() {
        QTest::addColumn<int>("paid");
        QTest::addColumn<QStringList>("lines");
        // 0 takes all lines, 1 the paid and 2 the unpaid ones. The one line of "paid" and the
        // three of "unpaid" add up to the four of "all", so no line is lost or listed twice.
        // Amounts are read raw from the table, hence 6250 and not 6250.00.
        QTest::newRow("all") << 0
                             << QStringList{"宏达建材|6250", "顺风砂石|1200", "宏达建材|3000", "重名商行|0"};
        QTest::newRow("paid") << 1 << QStringList{"宏达建材|6250"};
        QTest::newRow("unpaid") << 2 << QStringList{"顺风砂石|1200", "宏达建材|3000", "重名商行|0"};
    }
    void paidOptions() {
        QFETCH(int, paid);
        QFETCH(QStringList, lines);
        auto r = request(QStringLiteral("建材入库明细报表"));
        r.paid = paid;
        QCOMPARE(statusName(MaterialReportStore::run(r).status), QStringLiteral("Ready"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 姓名, 金额 FROM find010001 ORDER BY rowid")), lines);
    }

    // The printed period is the run's own, each bound as the program writes dates.
    void period_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("period");
        // Dates are compared as text. Left as typed, 2014-6-1 would sort after 2014-06-30 because
        // '6' is greater than '0', and no line of June would be found.
        QTest::newRow("typed loosely") << "2014-6-1"
                                       << "2014/6/30"
                                       << "统计日期：2014-06-01至2014-06-30";
        // A period open at one side prints only the bound it has: 至 before a lone end, 起 after a
        // lone start. Blanks count as no date, not as a bad one.
        QTest::newRow("no start") << ""
                                  << "2014-06-30"
                                  << "统计日期：至2014-06-30";
        QTest::newRow("blank end") << "2014-06-01"
                                   << "  "
                                   << "统计日期：2014-06-01起";
    }
    void period() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, period);
        const Outcome o =
            MaterialReportStore::run(request(QStringLiteral("零星材料退库明细报表"), 0, 0, start, end));
        QCOMPARE(statusName(o.status), QStringLiteral("Ready"));
        QVERIFY(o.formulas.contains({QStringLiteral("Tjrq"), period}));
        QVERIFY(o.formulas.contains({QStringLiteral("CreatePerson"), QStringLiteral("vorel")}));
    }

    // A date that is not one ends the run before any table is touched, in every report.
    void badDate_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("atStart");
        for (const auto& d : MaterialReports::all()) {
            QTest::addRow("%s start", qPrintable(d.formName)) << d.formName << true;
            QTest::addRow("%s end", qPrintable(d.formName)) << d.formName << false;
        }
    }
    void badDate() {
        QFETCH(QString, form);
        QFETCH(bool, atStart);
        // Both scratch tables get a single marker row first. If a run dropped, emptied or refilled
        // one of them before checking the dates, the marker would be gone.
        for (const QString& t : {QStringLiteral("find010001"), QStringLiteral("find01000101")}) {
            // The temp. prefix limits the drop to the connection's temporary tables, so a
            // permanent table of the same name would be left alone.
            exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(t));
            exec(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT 'earlier' AS x").arg(t));
        }
        // Exactly one of the two dates is wrong in each case, so the status must name the right
        // one. The start has the form of a date but month 13; the end is no date at all.
        const Outcome o = MaterialReportStore::run(
            request(form, 0, 0, atStart ? QStringLiteral("2014-13-01") : QStringLiteral("2014-06-01"),
                    atStart ? QStringLiteral("2014-06-30") : QStringLiteral("abc")));
        QCOMPARE(statusName(o.status),
                 atStart ? QStringLiteral("BadStartDate") : QStringLiteral("BadEndDate"));
        QCOMPARE(queryRows(QStringLiteral("SELECT x FROM find010001")), QStringList{"earlier"});
        QCOMPARE(queryRows(QStringLiteral("SELECT x FROM find01000101")), QStringList{"earlier"});
    }

    // Nothing matching: the scratch table is there and empty, the totals of the last run stay.
    void emptyResult() {
        const auto form = QStringLiteral("建材入库统计报表");
        // This first run fills the totals table that the later count refers to; without it the
        // count would depend on an earlier test.
        QCOMPARE(statusName(MaterialReportStore::run(request(form)).status), QStringLiteral("Ready"));
        // Start and end are swapped. Both are valid dates, so this is a period without lines and
        // not a date error.
        auto r = request(form, 0, 0, QStringLiteral("2014-06-30"), QStringLiteral("2014-06-01"));
        QCOMPARE(statusName(MaterialReportStore::run(r).status), QStringLiteral("NoRows"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM find010001")), 0);
        // Three are the groups of the first run: cement, gravel and sand. The second run stops
        // before it rebuilds the totals.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM find01000101")), 3);
        r = request(QStringLiteral("零星材料直进直出明细报表"));
        // Here the dates are fine and the condition alone excludes all lines, which has to end in
        // the same status.
        r.values = {{QStringLiteral("Combo1(1)"), QStringLiteral("没有的规格")}};
        QCOMPARE(statusName(MaterialReportStore::run(r).status), QStringLiteral("NoRows"));
    }

    // Pricing touches only the user's tables; the one warning names each unpriced line once.
    void missingPrices() {
        // A snapshot of the full table, compared again after the run, shows that prices found for
        // the report are not written back to the stored deliveries.
        const auto before = queryRows(QStringLiteral("SELECT * FROM 大材直进直出表 ORDER BY ID"));
        Outcome o = MaterialReportStore::run(request(QStringLiteral("大材直进直出统计报表")));
        QCOMPARE(o.table.table, QStringLiteral("find01000101"));
        // The list stands in parentheses because the preprocessor would otherwise take the comma
        // between the braces as separating macro arguments.
        QCOMPARE(o.unpriced, (QStringList{"供应商为:重名商行;品名为:石子规格为:碎石",
                                          "供应商为:宏达建材;品名为:砖规格为:标准砖"}));
        QCOMPARE(
            MaterialReportStore::unpricedMessage(o.unpriced),
            QStringLiteral("系统发现，在该材料单中存在以下材料：\n供应商为:重名商行;品名为:石子规格为:碎石\n"
                           "供应商为:宏达建材;品名为:砖规格为:标准砖\n即没有在‘大材入库单中’填写单价\n"
                           "也没有在‘供应商管理’中设置该种原材料的价格,因此统计出来的数据可能有偏差!"));
        QCOMPARE(queryRows(QStringLiteral("SELECT * FROM 大材直进直出表 ORDER BY ID")), before);
        // View 1 totals by material without the supplier, yet the warning still names the supplier
        // of the unpriced line.
        o = MaterialReportStore::run(request(QStringLiteral("建材入库统计报表"), 0, 1));
        QCOMPARE(o.unpriced, QStringList{"供应商为:重名商行;品名为:石子规格为:碎石"});
        // The detail runs price without a warning and keep a stored amount.
        o = MaterialReportStore::run(request(QStringLiteral("建材入库明细报表")));
        QVERIFY(o.unpriced.isEmpty());
        QCOMPARE(queryRows(QStringLiteral("SELECT 单价, 金额 FROM find010001 ORDER BY rowid")),
                 (QStringList{"310|6250", "40|1200", "300|3000", "0|0"}));
        // The receipts table still has its unpriced lines after all these runs: the prices went
        // into the report's own table only.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 单价 IS NULL OR 单价 = 0")), 3);
    }

    // The lists of the boxes: read from what the panel shows now, each entry once.
    void lists_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("missing");
        // Both forms have a box named Combo1(4), but the text asking for missing input differs, so
        // the form is part of each row.
        const QString out = QStringLiteral("建材出库明细报表"), ret = QStringLiteral("建材退库明细报表");
        QTest::newRow("departments of the site") << out << "Combo1(3)"
                                                 << "二号工地"
                                                 << ""
                                                 << "" << QStringList{"李氏班组", "钢筋工", "木工"} << "";
        // A site of one blank counts as no site. When something is missing the list stays empty
        // and the message says what to choose first.
        QTest::newRow("departments need a site")
            << out << "Combo1(3)"
            << " "
            << ""
            << "" << QStringList{} << "工地名称不能为空，请选择工地名称！";
        QTest::newRow("persons of the site shown") << out << "Combo1(4)"
                                                   << "二号工地"
                                                   << "李氏班组"
                                                   << "" << QStringList{"李大"} << "";
        QTest::newRow("persons of a trade") << out << "Combo1(4)"
                                            << "一号工地"
                                            << "钢筋工"
                                            << "" << QStringList{"李四"} << "";
        QTest::newRow("persons need both") << ret << "Combo1(4)"
                                           << "一号工地"
                                           << ""
                                           << "" << QStringList{} << "请选择工地名称和退库部门";
        QTest::newRow("grades need a name") << out << "Combo1(1)"
                                            << ""
                                            << ""
                                            << "  " << QStringList{} << "请选择品名！";
        // The site is empty here and no message comes, whereas Combo1(4) of the return report asks
        // for both site and department.
        QTest::newRow("every pick-up person and the trade's staff")
            << QStringLiteral("大材直进直出明细报表") << "Cmb(1)"
            << ""
            << "木工"
            << "" << QStringList{"张大", "李大", "王五"} << "";
        QTest::newRow("handlers once") << QStringLiteral("零星材料直进直出明细报表") << "Combo1(4)"
                                       << ""
                                       << ""
                                       << "" << QStringList{"王五", "李四"} << "";
        QTest::newRow("sundry suppliers") << QStringLiteral("零星材料出入库明细报表") << "Combo1(3)"
                                          << ""
                                          << ""
                                          << "" << QStringList{"五金商店"} << "";
        QTest::newRow("bulk suppliers once") << QStringLiteral("建材入库统计报表") << "Combo2"
                                             << ""
                                             << ""
                                             << "" << QStringList{"宏达建材", "顺风砂石", "重名商行"} << "";
    }
    void lists() {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, site);
        QFETCH(QString, department);
        QFETCH(QString, productName);
        QFETCH(QStringList, items);
        QFETCH(QString, missing);
        const auto* def = MaterialReports::find(form);
        const MaterialReports::Box* b = nullptr;
        for (const auto& x : def->modes.first().boxes)
            if (x.name == box) b = &x;
        // Needed here, unlike in eachCondition(), because these box names are typed by hand and
        // could be misspelt.
        QVERIFY(b);
        // The last argument is filled by position, so the order site, department, product name has
        // to be kept.
        const auto a =
            MaterialReportStore::list(*def, def->modes.first(), *b, {site, department, productName});
        QCOMPARE(a.missing, missing);
        QCOMPARE(a.items, items);
    }

    void typeAhead() {
        // Both names contain "0" followed by something, so "0%" used as a raw LIKE pattern would
        // find both. Only the first contains a real percent sign, which shows that the typed text
        // is taken literally. The rows stay in the shared environment, so a test added after this
        // one would see them.
        exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (900, '零星材料', '100%棉线'), "
                            "(901, '零星材料', '100号棉线')"));
        QCOMPARE(MaterialReportStore::productNamesLike(QStringLiteral("0%")), QStringList{"100%棉线"});
    }

private:
    // Held by pointer because the environment is created in initTestCase() and not together with
    // the test object.
    std::unique_ptr<TestEnv> m_env;
};
// The class is declared in a .cpp file, so the moc output is included after it, where the complete
// class is known.
CORVANE_TEST(TstReportStore)
#include "tst_reportstore.moc"
