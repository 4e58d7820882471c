/*
 * Checks the report engine from template text to printed page and PDF file. The rendering tests
 * set up their own TestEnv, most of them write small templates into a TemplateFolder, and two use
 * the program's own templates instead. A Report is loaded by template name, then given rows or a
 * table, then laid out either in one go by render() or in pieces by start() and layOut(). What
 * comes out is compared as text through pageText() and text(), as pixels through paintPage(), or
 * as a PDF by its page count and page size. Template, data and expected text are in Chinese, so
 * changing a message or a template marker means changing the tests with it.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "tst_reportsupport.h"

#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/common/Numbers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

namespace {

// Empty parts are kept, so an empty page still gives a list with one empty string and the tests
// can call first() and last() on the result without looking at its size. Blank lines within a page
// also stay and count in comparisons of whole lists.
QStringList lines(const QString& text) {
    return text.split(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the ending then runs once for each row of it, so the two
// names and the column names have to be changed together.
class TstReport : public QObject {
    Q_OBJECT
private slots:
    // The valid rows fix how a formula is split: blanks around the name and the equals sign go,
    // blanks inside the quotes stay, and the name keeps its case. The rows marked false expect no
    // result at all, so their empty name and value are only there to fill the columns.
    void formulaText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("period") << "Tjrq= '统计日期：2014-06-01至2014-06-30'" << true << "Tjrq"
                                << "统计日期：2014-06-01至2014-06-30";
        QTest::newRow("blanks around =") << "  TjRq  =   'x' " << true << "TjRq"
                                         << "x";
        QTest::newRow("no blanks") << "JbPerson='张三'" << true << "JbPerson"
                                   << "张三";
        QTest::newRow("empty value") << "SlPerson = ''" << true << "SlPerson"
                                     << "";
        QTest::newRow("blanks inside kept") << "CreatePerson = ' 王 五 '" << true << "CreatePerson"
                                            << " 王 五 ";
        // The value runs to the last quote, not to the next one: 'O'Neil 工地' gives O'Neil 工地. A
        // parser that stopped at the second quote would give only O.
        QTest::newRow("quote inside") << "TitleName = 'O'Neil 工地'" << true << "TitleName"
                                      << "O'Neil 工地";
        // The first equals sign ends the name and a later one belongs to the value, so 'a=b' comes
        // out whole.
        QTest::newRow("equals inside") << "Tjrq = 'a=b'" << true << "Tjrq"
                                       << "a=b";
        QTest::newRow("double quotes") << "Tjrq = \"统计\"" << true << "Tjrq"
                                       << "统计";
        // Quotes are optional for a number: 12.5 is taken as the text "12.5". A quote that is
        // opened must be closed though, as the "unclosed quote" row below requires.
        QTest::newRow("plain number") << "Ts = 12.5" << true << "Ts"
                                      << "12.5";
        QTest::newRow("no equals") << "Tjrq '2014'" << false << ""
                                   << "";
        QTest::newRow("no name") << " = 'x'" << false << ""
                                 << "";
        QTest::newRow("unclosed quote") << "Tjrq = '2014" << false << ""
                                        << "";
        QTest::newRow("blank in name") << "Tj rq = 'x'" << false << ""
                                       << "";
    }
    void formulaText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto f = ReportFormula::parse(text);
        QCOMPARE(f.has_value(), valid);
        // An invalid text leaves the optional empty, and reading name or value through it would be
        // undefined, so these are compared for valid rows only.
        if (valid) {
            QTEST(f->name, "name");
            QTEST(f->value, "value");
        }
    }

    // The forms write "Tjrq" and "TjRq" for the same template formula, and pairs work as texts do.
    void formulasReachTheTemplateWithoutCase() {
        // The environment is declared before the folder because the folder is built on it. Locals
        // are destroyed in reverse order, so the folder goes first and the environment it refers
        // to outlives it. The other tests keep the same order.
        TestEnv env;
        TemplateFolder folder(env);
        // The brackets make an empty value visible. SlPerson is given no value below, and the
        // expected line "[]" shows that it prints as nothing and does not fail the report.
        folder.write(QStringLiteral("f"),
                     QStringLiteral("<p>{{Tjrq}}</p><p>[{{createperson}}]</p><p>[{{SlPerson}}]</p>"
                                    "<p>{{TitleName}}</p>"));
        ReportFormulas formulas({QStringLiteral("TjRq = '统计日期：2014-06-01至2014-06-30'")});
        // Both names differ in case from the template, which has createperson and TitleName, so a
        // lookup by exact case would leave two of the lines blank.
        formulas.add(QStringLiteral("CreatePerson"), QStringLiteral("vorel"))
            .add(QStringLiteral("titlename"), QStringLiteral("城南工地7月份考勤"));
        Report r = renderedReport(QStringLiteral("f"), {}, formulas);
        QCOMPARE(lines(r.pageText(0)),
                 (QStringList{"统计日期：2014-06-01至2014-06-30", "[vorel]", "[]", "城南工地7月份考勤"}));
    }

    // The receipt over the scratch table on A4 and on a slip of 241 mm paper: all lines and the total.
    void receiptOnBothPapers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QSizeF>("pdfSize");
        // PDF sizes are in points, 72 to the inch, rounded to whole ones. A4 is 210 × 297 mm,
        // giving 595 × 842. The slip is 241 mm wide, and 241 / 25.4 × 72 is about 683; its height
        // of 93.1 mm gives about 264.
        QTest::newRow("A4") << "rkdBig.rpt" << int(Report::Paper::A4Portrait) << 1 << QSizeF(595, 842);
        QTest::newRow("241 continuous")
            << "rkdBig(zs).rpt" << int(Report::Paper::Continuous241) << 1 << QSizeF(683, 264);
    }
    void receiptOnBothPapers() {
        QFETCH(QString, name);
        QFETCH(int, pages);
        QFETCH(QSizeF, pdfSize);
        TestEnv env;
        // The receipt reads its lines from the scratch table, so the table has to be filled before
        // the report is given it and rendered. No TemplateFolder is made here: the names in the
        // data rows are templates of the program itself.
        fillReceiptScratchTable();
        Report r;
        QVERIFY(r.load(name));
        QVERIFY(r.setTable(receiptPrint()));
        QVERIFY2(r.render(), qPrintable(r.errorReason()));
        QTEST(int(r.paper()), "paper");
        QCOMPARE(r.pageCount(), pages);

        const QString all = r.text();
        QVERIFY(all.contains(QStringLiteral("编号：DR140701001\t日期：2014-07-01")));
        QVERIFY(all.contains(QStringLiteral("供应商：宏达砂石场")));
        QVERIFY(all.contains(QStringLiteral("制单人：vorel")));
        const QStringList page = lines(r.pageText(0));
        // Cells of a table row come out on one line with a tab between them, and an empty cell
        // shows as two tabs in a row. The figures follow from each other: 3 × 12.5 = 37.5, and
        // 37.5 × 45 = 1687.50.
        QVERIFY(page.contains(QStringLiteral("1\t中砂\t细\t吨\t3\t\t12.5\t37.5\t45\t1687.50")));
        QVERIFY(page.contains(QStringLiteral("2\t碎石\t5-25\t吨\t2\t\t15\t30\t60.1\t1803.00")));
        // Totals of the two lines above: 3 + 2 = 5, 37.5 + 30 = 67.5 and 1687.50 + 1803.00 =
        // 3490.50. The amount in words further down spells the same 3490.50.
        QVERIFY(page.contains(QStringLiteral("合计\t5\t\t\t67.5\t\t3490.50")));
        QVERIFY(all.contains(QStringLiteral("金额大写：叁仟肆佰玖拾元伍角")));
        QVERIFY(page.last().endsWith(QStringLiteral("第 1 页 共 1 页")));

        const QString pdf = env.path(QStringLiteral("receipt.pdf"));
        QVERIFY(r.writePdf(pdf));
        QCOMPARE(pdfPageSize(pdf), pdfSize);
        QCOMPARE(pdfPageCount(pdf), pages);
    }

    void landscapeA4() {
        TestEnv env;
        TemplateFolder folder(env);
        // The paper is chosen by the meta element in the head of the template, and the test sees
        // it both in the page layout and in the file, where the A4 width and height change places.
        folder.write(
            QStringLiteral("wide"),
            QStringLiteral(
                "<html><head><meta name=\"paper\" content=\"A4 landscape\"></head><body>x</body></html>"));
        Report r = renderedReport(QStringLiteral("wide"), {});
        QCOMPARE(r.pageLayout().orientation(), QPageLayout::Landscape);
        const QString pdf = env.path(QStringLiteral("wide.pdf"));
        QVERIFY(r.writePdf(pdf));
        QCOMPARE(pdfPageSize(pdf), QSizeF(842, 595));
    }

    // A PDF that cannot be written is a failure, even where something of that name is already.
    void pdfThatCannotBeWrittenFails_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder of that name") << "taken.pdf";
        // The folder "nowhere" is not created by the test, so this row also requires that
        // writePdf() does not make missing folders on its own.
        QTest::newRow("missing folder") << "nowhere/x.pdf";
    }
    void pdfThatCannotBeWrittenFails() {
        QFETCH(QString, target);
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("slip"), QStringLiteral("<html><body>x</body></html>"));
        // A folder now holds the name that the first row wants for its file. It is made for both
        // rows, though the second does not use it.
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("taken.pdf"))));
        Report r = renderedReport(QStringLiteral("slip"), {});
        QCOMPARE(r.pageCount(), 1);
        QVERIFY(!r.writePdf(env.path(target)));
        // The message names the template file, with its .html ending, and not the PDF target that
        // failed.
        QCOMPARE(r.errorMessage(), QStringLiteral("报表“slip.html”无法保存为PDF文件！"));
    }

    // Parts several templates share: a head with the paper and the style, a foot with fields and
    // a part of its own, each put in place before the template is read.
    void sharedPartsTakenIn() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("_head"),
                     QStringLiteral("<meta name=\"paper\" content=\"A4 landscape\">\n"
                                    "<style>.sign { font-weight: bold; }</style>\n"));
        // Parts nest: sign takes in stamp, and slip takes in sign. A part is named in the markers
        // without the leading underscore of its file, and blanks inside the marker do not matter,
        // as {{>stamp}} and {{> sign }} both work.
        folder.write(QStringLiteral("_sign"),
                     QStringLiteral("<p class=\"sign\">制单人：{{制单人}}{{>stamp}}</p>"));
        folder.write(QStringLiteral("_stamp"), QStringLiteral("（{{count}}行）"));
        // The sign part stands after {{/rows}}, so its {{制单人}} is read outside the rows. Both rows
        // hold the same name there, and {{count}} gives 2 for them.
        folder.write(QStringLiteral("slip"),
                     QStringLiteral("<html><head>{{> head}}</head><body>{{#rows}}<p>{{品名}}</p>{{/rows}}"
                                    "{{> sign }}</body></html>"));
        Report r = renderedReport(QStringLiteral("slip"), {rowOf({{"品名", "中砂"}, {"制单人", "vorel"}}),
                                                           rowOf({{"品名", "碎石"}, {"制单人", "vorel"}})});
        // The paper is named only in the head part. Landscape here shows that the part was put in
        // before the paper was looked up; read the other way round, the meta element would be
        // missed.
        QCOMPARE(r.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(lines(r.pageText(0)), (QStringList{"中砂", "碎石", "制单人：vorel（2行）"}));
    }

    // Rows grouped by site and, inside, by material; a group gathers its rows wherever they stand.
    void groupsWithSubtotals() {
        TestEnv env;
        TemplateFolder folder(env);
        // Each group meta adds a level, the first one being the outer. "品名, 规格" is a single level
        // over two columns, and its key joins their values with a blank, as in "中砂 细". Inside a
        // group, {{count}} and {{totals.…}} cover that group's rows; outside the groups they cover
        // all of them.
        folder.write(
            QStringLiteral("grp"),
            QStringLiteral("<html><head><meta name=\"group\" content=\"工地名称\"><meta name=\"group\" "
                           "content=\"品名, 规格\"></head><body>"
                           "{{#groups}}<p>工地：{{key}}（{{count}}行）</p>"
                           "{{#groups}}<p>{{no}} {{key}}</p>{{#rows}}<p>{{日期}} {{数量}} "
                           "{{#money}}{{金额}}{{/money}}</p>{{/rows}}"
                           "<p>小计 {{totals.数量}} {{#money}}{{totals.金额}}{{/money}}</p>{{/groups}}"
                           "<p>{{工地名称}}合计 {{#money}}{{totals.金额}}{{/money}}</p>{{/groups}}"
                           "<p>总计 {{count}} {{#money}}{{totals.金额}}{{/money}}</p></body></html>"));
        auto line = [](const char* site, const char* name, const char* date, double qty, double amount) {
            return rowOf({{"工地名称", site},
                          {"品名", name},
                          {"规格", "细"},
                          {"日期", date},
                          {"数量", qty},
                          {"金额", amount}});
        };
        // The last row belongs to the first site but stands after a row of the other one. It has
        // to join the 中砂 group of 城南工地, giving 10 + 4 = 14 and 20.00 + 8.05 = 28.05. With 50.00
        // for 碎石 the site comes to 78.05, and with 3.30 for the other site everything comes to
        // 81.35.
        const QList<QVariantMap> rows = {
            line("城南工地", "中砂", "2014-06-02", 10, 20), line("城南工地", "碎石", "2014-06-03", 5, 50),
            line("城北工地", "中砂", "2014-06-04", 1, 3.3), line("城南工地", "中砂", "2014-06-05", 4, 8.05)};
        Report r = renderedReport(QStringLiteral("grp"), rows);
        // Groups appear in the order of their first row, not sorted by name, and {{no}} starts
        // again at 1 within the second site.
        QCOMPARE(lines(r.pageText(0)),
                 (QStringList{"工地：城南工地（3行）", "1 中砂 细", "2014-06-02 10 20.00",
                              "2014-06-05 4 8.05", "小计 14 28.05", "2 碎石 细", "2014-06-03 5 50.00",
                              "小计 5 50.00", "城南工地合计 78.05", "工地：城北工地（1行）", "1 中砂 细",
                              "2014-06-04 1 3.30", "小计 1 3.30", "城北工地合计 3.30", "总计 4 81.35"}));
    }

    // Rows whose writer declared their columns print each as declared with no format in the
    // template: money to the cent (its total the sum of the lines as shown), a number with its
    // places or as held, a code as it is; a format the template writes reads the value as held;
    // the same table handed over without its kinds prints every value as held.
    void declaredKindsPrintWithoutFormats_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("undeclared");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << "{{金额}}" << false << "48800.00";
        // The total adds the amounts as printed: 48800.00 + 2033.33 = 50833.33. Adding first and
        // rounding afterwards would give 50833.3375 and so 50833.34, a cent more than the lines on
        // the page add up to.
        QTest::newRow("money total") << "{{totals.金额}}" << false << "50833.33";
        QTest::newRow("money total of a group")
            << "{{#groups}}{{totals.金额}}{{/groups}}" << false << "50833.33";
        QTest::newRow("price as held") << "{{单价}}" << false << "4066.667";
        QTest::newRow("number with its places") << "{{数量}}" << false << "12.000";
        QTest::newRow("code") << "{{编号}}" << false << "007";
        QTest::newRow("money format kept") << "{{#money}}{{单价}}{{/money}}" << false << "4066.67";
        // The qty format shows three places and gets the stored 48800.004, not the 48800.00 that
        // the money kind would print. Were the value rounded by its kind first, this would read
        // 48800.000.
        QTest::newRow("format reads as held") << "{{#qty}}{{金额}}{{/qty}}" << false << "48800.004";
        QTest::newRow("words") << "{{#words}}{{totals.金额}}{{/words}}" << false
                               << "伍万零捌佰叁拾叁元叁角叁分";
        // Without kinds nothing is rounded, neither the amount nor the sum: 48800.004 + 2033.3335
        // = 50833.3375.
        QTest::newRow("undeclared: as held") << "{{金额}} {{totals.金额}}" << true << "48800.004 50833.3375";
    }
    void declaredKindsPrintWithoutFormats() {
        QFETCH(QString, field);
        QFETCH(bool, undeclared);
        QFETCH(QString, shown);
        TestEnv env;
        TemplateFolder folder(env);
        // The field is placed outside any {{#rows}}, where a plain field prints the value of the
        // first row. Grouping by 编号 gives one group, since both rows carry 007, so its total
        // equals the total of the report.
        folder.write(QStringLiteral("kinds"),
                     QStringLiteral("<html><head><meta name=\"group\" content=\"编号\"></head><body><p>") +
                         field + QStringLiteral("</p></body></html>"));
        // 编号 is a TEXT column, which keeps the leading zeros of 007. The kinds below are a
        // separate declaration: 数量 asks for three places, while 单价 is a number without places and
        // prints as stored.
        const QString columns = QStringLiteral("编号 TEXT, 数量 REAL, 单价 REAL, 金额 REAL");
        QVERIFY(CreateFindTableWith(columns));
        const QHash<QString, DeclaredKind> kinds{{QStringLiteral("编号"), {ValueKind::Code}},
                                                 {QStringLiteral("数量"), {ValueKind::Number, 3}},
                                                 {QStringLiteral("单价"), {ValueKind::Number}},
                                                 {QStringLiteral("金额"), {ValueKind::Money}}};
        // The order of the two inserts matters: 48800.004 goes in first and is the amount that a
        // bare {{金额}} is expected to show.
        for (const char* amount : {"48800.004", "2033.3335"})
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO %1 VALUES ('007', 12, 4066.667, ?)")
                                  .arg(QuotedTableName(FindTable())),
                              {QString::fromLatin1(amount).toDouble()}));
        Report r;
        QVERIFY(r.load(QStringLiteral("kinds")));
        QVERIFY(r.setTable({FindTable(), undeclared ? QHash<QString, DeclaredKind>() : kinds}));
        QVERIFY2(r.render(), qPrintable(r.errorMessage() + r.errorReason()));
        QCOMPARE(r.pageText(0).trimmed(), shown);
    }

    // A long report: the page header, the table's column heads and the page number on every page,
    // and every row exactly once.
    void pageHeaderAndNumbersOverPages() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(
            QStringLiteral("long"),
            QStringLiteral(
                "<html><body><header><p>材料明细 {{Tjrq}}</p></header>"
                "<table border=\"1\" width=\"100%\"><thead><tr><th>品名</th><th>数量</th></tr></thead>"
                "{{#rows}}<tr><td>{{品名}}</td><td>{{数量}}</td></tr>{{/rows}}</table>"
                "<p>合计 {{totals.数量}}</p>"
                "<footer><p>第 {{page}} 页 共 {{pages}} 页</p></footer></body></html>"));
        QList<QVariantMap> rows;
        for (int i = 1; i <= 150; ++i)
            rows << rowOf({{"品名", QStringLiteral("材料%1").arg(i)}, {"数量", i}});
        // The Tjrq formula feeds the page header, so its value has to be repeated on every page
        // and not only on the first.
        Report r = renderedReport(QStringLiteral("long"), rows,
                                  {QStringLiteral("Tjrq = '统计日期：2014-06-01至2014-06-30'")});
        const int pages = r.pageCount();
        QVERIFY(pages >= 3);
        QStringList printed;
        for (int p = 0; p < pages; ++p) {
            const QStringList page = lines(r.pageText(p));
            QCOMPARE(page.first(), QStringLiteral("材料明细 统计日期：2014-06-01至2014-06-30"));
            QCOMPARE(page.at(1), QStringLiteral("品名\t数量"));
            QCOMPARE(page.last(), QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages));
            // The page header also begins with 材料, so its line is left out here; otherwise it
            // would be collected as a row once for each page.
            for (const QString& l : page)
                if (l.startsWith(QStringLiteral("材料")) && !l.startsWith(QStringLiteral("材料明细")))
                    printed << l;
        }
        // The size is checked before the loop indexes into the list, so a lost row fails here
        // instead of reading past the end. The loop then finds rows that are doubled or out of
        // order.
        QCOMPARE(printed.size(), 150);
        for (int i = 1; i <= 150; ++i)
            QCOMPARE(printed.at(i - 1), QStringLiteral("材料%1\t%1").arg(i));
        // The sum of 1 to 150 is 150 × 151 / 2 = 11325. It stands after the table, so it is looked
        // for on the last page.
        QVERIFY(r.pageText(pages - 1).contains(QStringLiteral("合计 11325")));

        const QString pdf = env.path(QStringLiteral("long.pdf"));
        QVERIFY(r.writePdf(pdf));
        QCOMPARE(pdfPageCount(pdf), pages);
    }

    // A few hundred rows in groups with subtotals: every page breaks between whole rows, starts
    // with the page header and the table's head, and ends with its number; every row, group head
    // and subtotal is printed once, in order.
    void longGroupedReportBreaksBetweenRows() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(
            QStringLiteral("grouped"),
            QStringLiteral(
                "<html><head><meta name=\"group\" content=\"工地名称\"></head><body>"
                "<header><p>明细 {{Tjrq}}</p></header>"
                "<p>材料明细表</p>"
                "<table border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" "
                "style=\"border-collapse: collapse;\"><thead><tr><th>品名</th><th>数量</th>"
                "<th>金额</th></tr></thead>"
                "{{#groups}}<tr><td colspan=\"3\"><b>工地：{{key}}</b></td></tr>"
                "{{#rows}}<tr><td>{{品名}}</td><td>{{数量}}</td><td>{{#money}}{{金额}}{{/money}}</td></tr>{{/"
                "rows}}"
                "<tr><td>小计 "
                "{{key}}</td><td>{{totals.数量}}</td><td>{{#money}}{{totals.金额}}{{/money}}</td></tr>"
                "{{/groups}}<tr><td>合计</td><td>{{totals.数量}}</td><td>{{#money}}{{totals.金额}}{{/"
                "money}}</td></tr>"
                "</table><p>制表人：vorel</p>"
                "<footer><p>第 {{page}} 页 共 {{pages}} 页</p></footer></body></html>"));
        QList<QVariantMap> rows;
        // Integer division puts 40 rows in each site: rows 1 to 40 give site 1 and row 41 gives
        // site 2. Row 300 gives 299 / 40 + 1 = 8, so there are eight sites and the last has only
        // the 20 rows from 281.
        for (int i = 1; i <= 300; ++i)
            rows << rowOf({{"工地名称", QStringLiteral("工地%1").arg((i - 1) / 40 + 1)},
                           {"品名", QStringLiteral("材料%1").arg(i)},
                           {"数量", i},
                           {"金额", i * 0.5}});
        Report r = renderedReport(QStringLiteral("grouped"), rows, {QStringLiteral("Tjrq = '六月'")});
        const int pages = r.pageCount();
        QVERIFY(pages >= 8);
        // The whole body text is built up as one list, without page headers, column heads and page
        // numbers. The pages are then stripped of those same lines and joined, so the comparison
        // does not depend on where the pages break.
        QStringList expected;
        expected << QStringLiteral("材料明细表");
        for (int site = 1; site <= 8; ++site) {
            expected << QStringLiteral("工地：工地%1").arg(site);
            int qty = 0;
            // The upper bound is capped at 300 because the eighth site is short; without it the
            // list would expect rows up to 320. For the first site the quantities add up to 820,
            // and at 0.5 each the amount is 410.00.
            for (int i = (site - 1) * 40 + 1; i <= std::min(300, site * 40); ++i) {
                expected << QStringLiteral("材料%1\t%1\t%2")
                                .arg(i)
                                .arg(Num::format(i * 0.5, QStringLiteral("0.00")));
                qty += i;
            }
            expected << QStringLiteral("小计 工地%1\t%2\t%3")
                            .arg(site)
                            .arg(qty)
                            .arg(Num::format(qty * 0.5, QStringLiteral("0.00")));
        }
        // The grand total is 300 × 301 / 2 = 45150, and half of that is 22575.00.
        expected << QStringLiteral("合计\t45150\t22575.00") << QStringLiteral("制表人：vorel");
        QStringList printed;
        for (int p = 0; p < pages; ++p) {
            QStringList page = lines(r.pageText(p));
            QCOMPARE(page.takeFirst(), QStringLiteral("明细 六月"));
            QCOMPARE(page.takeLast(), QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages));
            // The title stands before the table on the first page only, so the column heads are
            // the second line there and the first line everywhere else, once header and footer
            // have been taken off.
            if (p > 0 || page.first() != QStringLiteral("材料明细表"))
                QCOMPARE(page.first(), QStringLiteral("品名\t数量\t金额"));
            else
                QCOMPARE(page.at(1), QStringLiteral("品名\t数量\t金额"));
            page.removeAll(QStringLiteral("品名\t数量\t金额"));
            // A page holding nothing but its heads would drop out of the joined list unnoticed, so
            // it is caught here.
            QVERIFY(!page.isEmpty());
            printed << page;
        }
        QCOMPARE(printed, expected);

        QVERIFY(writesAllPages(r, env.path(QStringLiteral("grouped.pdf"))));
    }

    // A text longer than its cell wraps inside it: the row grows, the rows after it stand below it,
    // and a page takes fewer such rows.
    void longTextWrapsInItsCell() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(
            QStringLiteral("wrap"),
            QStringLiteral("<table border=\"1\" width=\"100%\"><thead><tr><th width=\"20%\">品名</th>"
                           "<th>备注</th></tr></thead>{{#rows}}<tr><td>{{品名}}</td><td>{{备注}}</td></tr>"
                           "{{/rows}}</table>"));
        // The sentence is repeated six times so that it needs several lines in its cell. Both
        // reports use the same template and the same 60 names, so the difference in page count
        // comes from this text alone.
        const QString longText =
            QStringLiteral("砂石料运到工地后须经验收，含泥量超过百分之三的退回供应商。").repeated(6);
        QList<QVariantMap> shortRows, longRows;
        for (int i = 1; i <= 60; ++i) {
            shortRows << rowOf({{"品名", QStringLiteral("材料%1").arg(i)}, {"备注", QStringLiteral("短")}});
            longRows << rowOf({{"品名", QStringLiteral("材料%1").arg(i)}, {"备注", longText}});
        }
        Report plain = renderedReport(QStringLiteral("wrap"), shortRows);
        Report wrapped = renderedReport(QStringLiteral("wrap"), longRows);
        QCOMPARE(plain.pageCount(), 2);
        // With the short text 60 rows take 2 pages, so the wrapped report must take at least 6.
        // The count is printed on failure, because the exact number depends on how the text
        // breaks.
        QVERIFY2(wrapped.pageCount() >= 3 * plain.pageCount(),
                 qPrintable(QString::number(wrapped.pageCount())));
        // Each row whole on one page: its name and its whole text on one line, in order.
        QStringList printed;
        for (int p = 0; p < wrapped.pageCount(); ++p) {
            const QStringList page = lines(wrapped.pageText(p));
            QCOMPARE(page.first(), QStringLiteral("品名\t备注"));
            printed << page.mid(1);
        }
        QCOMPARE(printed.size(), 60);
        // Wrapping is a matter of layout only: the page text gives the cell back on one line,
        // without breaks where the lines turned. A row split over two pages would not match this.
        for (int i = 1; i <= 60; ++i)
            QCOMPARE(printed.at(i - 1), QStringLiteral("材料%1\t").arg(i) + longText);
    }

    // The continuous paper: a long list goes on slips of 241 × 93.1 mm, the head on each.
    void continuousPaperPages() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(
            QStringLiteral("slip(zs)"),
            QStringLiteral("<html><body><header><p>领料单</p></header><table border=\"1\" width=\"100%\">"
                           "<thead><tr><th>序号</th><th>品名</th></tr></thead>{{#rows}}<tr><td>{{no}}</td>"
                           "<td>{{品名}}</td></tr>{{/rows}}</table>"
                           "<footer><p>第 {{page}} 页 共 {{pages}} 页</p></footer></body></html>"));
        const QList<QVariantMap> rows = materialRows(40);
        // The template is stored as slip(zs) and asked for with the .rpt ending, which load()
        // accepts. Its text has no paper meta; what sets it apart is the (zs) in its name.
        Report r = renderedReport(QStringLiteral("slip(zs).rpt"), rows);
        QCOMPARE(int(r.paper()), int(Report::Paper::Continuous241));
        const int pages = r.pageCount();
        QVERIFY(pages >= 4);
        int printed = 0;
        for (int p = 0; p < pages; ++p) {
            const QStringList page = lines(r.pageText(p));
            QCOMPARE(page.first(), QStringLiteral("领料单"));
            QCOMPARE(page.at(1), QStringLiteral("序号\t品名"));
            QCOMPARE(page.last(), QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages));
            // The first two lines are the page header and the column heads, and the last is the
            // page number, so size - 3 lines remain. The counter runs on across pages, and a
            // single arg() call fills both places of %1.
            for (const QString& l : page.mid(2, page.size() - 3))
                QCOMPARE(l, QStringLiteral("%1\t材料%1").arg(++printed));
        }
        QCOMPARE(printed, 40);
        QVERIFY(writesAllPages(r, env.path(QStringLiteral("slip.pdf"))));
        QCOMPARE(pdfPageSize(env.path(QStringLiteral("slip.pdf"))), QSizeF(683, 264));
    }

    // A PDF stopped by its progress leaves nothing under the chosen name (an earlier file of that
    // name stays as it was) and nothing beside it; a finished one is owner-only.
    void cancelledPdfLeavesNoFile_data() {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<int>("stopAt");
        QTest::newRow("new name, stopped at the first page") << false << 1;
        // Page 0 is reported before any page is written, so stopping at 0 ends the work during
        // layout. In the other rows the callback lets earlier calls through and stops when page 1
        // or page 2 is reported.
        QTest::newRow("new name, stopped while laying out") << false << 0;
        QTest::newRow("earlier file kept") << true << 2;
    }
    void cancelledPdfLeavesNoFile() {
        QFETCH(bool, earlier);
        QFETCH(int, stopAt);
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("list"),
                     QStringLiteral("<table>{{#rows}}<tr><td>{{品名}}</td></tr>{{/rows}}</table>"));
        const QList<QVariantMap> rows = materialRows(400);
        const QString out = env.path(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        const QString pdf = out + QStringLiteral("/list.pdf");
        if (earlier) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        Report r;
        QVERIFY(r.load(QStringLiteral("list")));
        r.setRows(rows);
        // Only start() is called, not render(), so the layout is still to be done when writePdf()
        // begins and its progress covers that part as well.
        QVERIFY(r.start());
        QList<int> seen;
        QVERIFY(!r.writePdf(pdf, [&](int page, int) {
            seen << page;
            // For stopAt 2 this answers true for pages 0 and 1 and false for 2. For stopAt 0 the
            // first half is false for any page, so the first call with page 0 stops the work.
            return page < stopAt || (stopAt == 0 && page > 0);
        }));
        // Being stopped is not an error: writePdf() returns false but leaves no message, unlike a
        // target that cannot be written. A caller can tell the two apart by this.
        QVERIFY(r.errorMessage().isEmpty());
        QCOMPARE(seen.last(), stopAt);
        // Hidden files are listed too, so a temporary file with a leading dot left beside the
        // target would be found.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 earlier ? QStringList{QStringLiteral("list.pdf")} : QStringList());
        if (earlier) QCOMPARE(fileBytes(pdf), QByteArray("earlier"));

        // The same report is written again after the stop, without loading or starting it anew, so
        // a stopped run must leave it usable. In the third row this also replaces the earlier
        // file.
        QVERIFY(r.writePdf(pdf, [](int, int) { return true; }));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.pdf")});
        QVERIFY(fileBytes(pdf).startsWith("%PDF-"));
        QCOMPARE(pdfPageCount(pdf), r.pageCount());
        // The owner's read and write bits are masked out, and nothing may be left over: no rights
        // for group or others, and no execute bit. The User flags are masked as well because Qt
        // reports the current user's rights separately from the owner's.
        QCOMPARE(QFile::permissions(pdf) &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
    }

    // Laid out in steps, pages come as they are ready; the count and the footers' 共 M 页 once all are.
    void layoutInSteps() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("steps"), numberedListTemplate());
        const QList<QVariantMap> rows = materialRows(3000);
        // A second report over the same rows is rendered in one go and serves as the measure: the
        // stepwise layout must end with the same number of pages and the same text.
        Report whole = renderedReport(QStringLiteral("steps"), rows);
        Report r;
        QVERIFY(r.load(QStringLiteral("steps")));
        r.setRows(rows);
        QVERIFY(r.start());
        QVERIFY(!r.laidOut());
        int ready = 0, steps = 0;
        // layOut(0) does a small piece of work and returns true once the layout is complete. The
        // number of ready pages may stay the same between two calls but must not fall, since a
        // viewer may already show them.
        while (!r.layOut(0)) {
            QVERIFY(r.pagesReady() >= ready);
            ready = r.pagesReady();
            ++steps;
        }
        // More than one step is required so that the test really goes through the unfinished
        // state; 3000 rows are there to make sure of it.
        QVERIFY(steps > 1);
        QVERIFY(r.laidOut());
        QCOMPARE(r.pagesReady(), whole.pageCount());
        QCOMPARE(r.text(), whole.text());
        QVERIFY(r.pageText(0).endsWith(QStringLiteral("第 1 页 共 %1 页").arg(whole.pageCount())));
    }

    // A page painted again shows what a fresh report paints there, whichever pages came between;
    // one painted while the layout went on shows the count in its head once the count is known.
    void repaintedPagesAsFresh() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("repaint"),
                     QStringLiteral("<html><body><header><table width=\"100%\" border=\"1\"><tr>"
                                    "<td>材料明细</td><td align=\"right\">第 {{page}} 页 共 {{pages}} 页</td>"
                                    "</tr></table></header><table border=\"1\" width=\"100%\">"
                                    "{{#rows}}<tr><td>{{品名}}</td><td class=\"x\">{{no}}</td></tr>{{/rows}}"
                                    "</table></body></html>"));
        const QList<QVariantMap> rows = materialRows(3000);
        Report whole = renderedReport(QStringLiteral("repaint"), rows);
        const int pages = whole.pageCount();
        QVERIFY(pages > 12);
        // The page is painted on white at the report's own pixel size, so two images can be
        // compared point by point, which finds a wrong border or a shifted line that the text
        // would not show.
        const auto painted = [&](const Report& r, int page) {
            QImage img(r.pageSizePx().toSize(), QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            r.paintPage(p, page);
            return img;
        };
        Report r;
        QVERIFY(r.load(QStringLiteral("repaint")));
        r.setRows(rows);
        QVERIFY(r.start());
        // Page index 1 is painted next, so two pages have to be ready. The check after the loop
        // makes sure the layout is still going on, otherwise the early image would already carry
        // the final count.
        while (r.pagesReady() < 2)
            r.layOut(0);
        QVERIFY(!r.laidOut());
        const QImage early = painted(r, 1);
        // A negative argument lets the layout run to its end in this one call. Afterwards the head
        // of page 1 shows the total, so the new image has to differ from the early one.
        r.layOut(-1);
        QVERIFY(painted(r, 1) != early);
        for (int page : {1, 0, 1, 5, pages - 1})
            QCOMPARE(painted(r, page), painted(whole, page));
        // More pages than the report keeps laid out, then the first ones again.
        for (int page = 0; page < 12; ++page)
            painted(r, page);
        // Page 11 is the one painted last, while 0 and 2 are among the first of the run and have
        // to be laid out again. Both ways must give the same picture as the other report.
        for (int page : {11, 0, 2})
            QCOMPARE(painted(r, page), painted(whole, page));
    }

    // A long grouped report shows its first page before the rest is filled and laid out; the
    // count of pages comes with the last one, and every group's subtotal sums all its rows, however
    // many pieces of its text the layout read them in.
    void firstPageBeforeTheWholeReport() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(
            QStringLiteral("big"),
            QStringLiteral("<html><head><meta name=\"group\" content=\"工地名称\"></head><body>"
                           "<footer><p>第 {{page}} 页 共 {{pages}} 页</p></footer>"
                           "<table border=\"1\"><thead><tr><th>品名</th><th>数量</th></tr></thead>"
                           "{{#groups}}{{#rows}}<tr><td>{{品名}}</td><td>{{数量}}</td></tr>{{/rows}}"
                           "<tr><td>小计 {{key}} {{count}}</td><td>{{totals.数量}}</td></tr>{{/groups}}"
                           "</table></body></html>"));
        QList<QVariantMap> rows;
        // Rows 0 to 2499 give site 1 and rows 2500 to 3999 give site 2. With a quantity of 1 in
        // each row, a subtotal equals its row count, so rows lost between two pieces of the text
        // would show in both figures.
        for (int i = 0; i < 4000; ++i)
            rows << rowOf({{"工地名称", QStringLiteral("工地%1").arg(i / 2500 + 1)},
                           {"品名", QStringLiteral("材料%1").arg(i)},
                           {"数量", 1}});
        Report r;
        QVERIFY(r.load(QStringLiteral("big")));
        r.setRows(rows);
        QVERIFY(r.start());
        // The layout must not be complete when the first page becomes ready, so each call in this
        // loop has to return false.
        while (r.pagesReady() < 1)
            QVERIFY(!r.layOut(0));
        QVERIFY(!r.laidOut());
        QImage sheet(r.pageSizePx().toSize(), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        r.paintPage(painter, 0);
        painter.end();

        // No more layOut() calls are made after the first page, so the rest of the layout is left
        // to the report itself when it is asked for its page count and text.
        const int pages = r.pageCount();
        QVERIFY(pages > 20);
        QStringList page = lines(r.pageText(0));
        QCOMPARE(page.takeFirst(), QStringLiteral("品名\t数量"));
        QCOMPARE(page.first(), QStringLiteral("材料0\t1"));
        // The footer is written before the table in the template and still prints at the bottom of
        // the page.
        QCOMPARE(page.last(), QStringLiteral("第 1 页 共 %1 页").arg(pages));
        const QString all = r.text();
        // Neither the column heads nor the subtotals contain 材料, so each find is one row, and a
        // row printed twice or lost changes the count.
        QCOMPARE(all.count(QStringLiteral("材料")), 4000);
        QVERIFY(all.contains(QStringLiteral("材料3999\t1")));
        QVERIFY(all.contains(QStringLiteral("小计 工地1 2500\t2500")));
        QVERIFY(all.contains(QStringLiteral("小计 工地2 1500\t1500")));
    }

    // A table inside a table is laid out whole, however many rows its text holds.
    void tableInsideATableKeepsEveryRow() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("nested"),
                     QStringLiteral("<html><body><table><tr><td>外</td><td><table>"
                                    "{{#rows}}<tr><td>{{品名}}</td></tr>{{/rows}}</table></td></tr></table>"
                                    "<p>完</p></body></html>"));
        // The rows are all inside one cell of the outer table. The count finds missing or doubled
        // rows, and the closing 完 shows that the text after the outer table was not lost.
        Report r = renderedReport(QStringLiteral("nested"), materialRows(1500));
        QVERIFY2(r.errorMessage().isEmpty(), qPrintable(r.errorReason()));
        const QString all = r.text();
        QCOMPARE(all.count(QStringLiteral("材料")), 1500);
        QVERIFY(all.contains(QStringLiteral("材料1500")));
        QVERIFY(all.trimmed().endsWith(QStringLiteral("完")));
    }

    // A misspelt field is an error even where these rows leave its section out.
    void misspeltFieldInASectionLeftOut_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reason");
        // The wrong field stands inside a section that is passed over for lack of rows, so filling
        // the template would not come across it; the names have to be checked apart from that.
        QTest::newRow("rows of none") << "<p>{{#rows}}{{品命}}{{/rows}}</p>"
                                      << "数据中没有字段：品命";
        QTest::newRow("first row only") << "{{#rows}}<p>{{#first}}{{合记}}{{/first}}{{品名}}</p>{{/rows}}"
                                        << "数据中没有字段：合记";
        QTest::newRow("unclosed section") << "<p>{{#rows}}{{品名}}</p>"
                                          << "段“rows”没有结束";
        QTest::newRow("format as a field") << "<p>{{money}}</p>"
                                           << "格式“money”只能包住字段：{{#money}}…{{/money}}";
    }
    void misspeltFieldInASectionLeftOut() {
        QFETCH(QString, body);
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("bad"), QStringLiteral("<html><body>%1</body></html>").arg(body));
        Report r;
        QVERIFY(r.load(QStringLiteral("bad")));
        // There are no rows, so the known columns are handed over by name. 品名 is therefore valid
        // and 品命 is not, though no row could show the difference.
        r.setRows({}, {QStringLiteral("品名")});
        QVERIFY(!r.render());
        // The message names the template and is the same for all cases, while the reason says what
        // is wrong in it and is compared with the data row.
        QCOMPARE(r.errorMessage(), QStringLiteral("报表模板“bad.html”有错误，不能显示报表！"));
        QTEST(r.errorReason(), "reason");
    }

    // Every template of the program renders over rows that have what it names.
    void everyTemplateRenders() {
        TestEnv env;
        const QDir dir(AppPaths::reportDir());
        const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(files.size() > 100);
        static const QRegularExpression missing(QStringLiteral("数据中没有字段：(.*)$"));
        static const QRegularExpression group(QStringLiteral("分组列“(.*)”不在数据中"));
        for (const QString& file : files) {
            // A leading underscore marks a shared part, which is taken in by other templates and
            // is not a report by itself.
            if (file.startsWith(QLatin1Char('_'))) continue;
            QStringList columns;
            Report r;
            // The columns a template needs are learned from its own errors. It starts with none,
            // the reason for the failure names what is missing, and the next attempt adds it.
            // Missing fields and missing group columns are reported in different messages, so
            // several rounds may be needed.
            for (int attempt = 0; attempt < 6; ++attempt) {
                QVERIFY2(r.load(file.chopped(5)), qPrintable(file + r.errorReason()));
                QVariantMap row;
                // Names that begin with totals get a null value and the others the text "1", which
                // works as a number as well as a text.
                for (const QString& c : columns)
                    row.insert(c, c.startsWith(QStringLiteral("totals")) ? QVariant()
                                                                         : QVariant(QStringLiteral("1")));
                r.setRows({row, row}, columns);
                if (r.render()) break;
                const auto m = missing.match(r.errorReason());
                const auto g = group.match(r.errorReason());
                // One message can list several fields separated by 、, and they are all added at
                // once, which keeps the number of attempts small. Any reason other than these two
                // is a real fault in the template and ends the test with the file name.
                if (m.hasMatch())
                    columns << m.captured(1).split(QStringLiteral("、"));
                else if (g.hasMatch())
                    columns << g.captured(1);
                else
                    QFAIL(qPrintable(file + QLatin1Char(' ') + r.errorReason()));
            }
            // If the attempts run out, the loop ends with the last error still set, and this line
            // reports it.
            QVERIFY2(r.errorMessage().isEmpty(), qPrintable(file + QLatin1Char(' ') + r.errorReason()));
            QVERIFY2(r.pageCount() >= 1, qPrintable(file));
            QVERIFY2(!r.text().trimmed().isEmpty(), qPrintable(file));
        }
    }

    void formats_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // The sum is held as 0.30000000000000004; a plain field must not show that tail.
        QTest::newRow("plain double") << "{{v}}" << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("money") << "{{#money}}{{v}}{{/money}}" << QVariant(1234.5) << "1234.50";
        // As a double, 2.675 lies slightly below its written value, so rounding the binary number
        // would give 2.67. The expected 2.68 needs the half to be judged on the decimal figure,
        // and the next row shows that a half goes away from zero.
        QTest::newRow("money half away") << "{{#money}}{{v}}{{/money}}" << QVariant(2.675) << "2.68";
        QTest::newRow("money negative") << "{{#money}}{{v}}{{/money}}" << QVariant(-0.005) << "-0.01";
        QTest::newRow("money of text")
            << "{{#money}}{{v}}{{/money}}" << QVariant(QStringLiteral("12")) << "12.00";
        QTest::newRow("amount") << "{{#amount}}{{v}}{{/amount}}" << QVariant(1234567.891) << "1,234,567.89";
        QTest::newRow("qty") << "{{#qty}}{{v}}{{/qty}}" << QVariant(2.5) << "2.500";
        QTest::newRow("int") << "{{#int}}{{v}}{{/int}}" << QVariant(2.5) << "3";
        QTest::newRow("words") << "{{#words}}{{v}}{{/words}}" << QVariant(1234.5) << "壹仟贰佰叁拾肆元伍角";
        // The words read the figure to the cent, as the money format beside them prints it.
        QTest::newRow("words of a stored four-place amount")
            << "{{#money}}{{v}}{{/money}} {{#words}}{{v}}{{/words}}" << QVariant(52950.004)
            << "52950.00 伍万贰仟玖佰伍拾元整";
        // 2033.3335 is 2033.33 to the cent, so the words end in 叁分. Figure and words stand side by
        // side here because they must agree on a printed receipt.
        QTest::newRow("words of half a cent") << "{{#money}}{{v}}{{/money}} {{#words}}{{v}}{{/words}}"
                                              << QVariant(2033.3335) << "2033.33 贰仟零叁拾叁元叁角叁分";
        QTest::newRow("words of zero") << "{{#words}}{{v}}{{/words}}" << QVariant(0) << "零元整";
        QTest::newRow("long date") << "{{#longdate}}{{v}}{{/longdate}}"
                                   << QVariant(QStringLiteral("2014-07-01")) << "2014年7月1日";
        // An empty value stays empty under a format and does not turn into 0.00, while a real zero
        // has its own words in the row above.
        QTest::newRow("empty money") << "{{#money}}{{v}}{{/money}}" << QVariant(QString()) << "";
        QTest::newRow("null") << "{{v}}" << QVariant() << "";
        QTest::newRow("markup printed as text")
            << "{{v}}" << QVariant(QStringLiteral("<b>A&B</b>")) << "<b>A&B</b>";
        // The value is put in as plain text and is not read as template again: the {{v}} in it
        // stays as written, and &amp; is not turned into a single character.
        QTest::newRow("script and fields printed as text")
            << "{{v}}" << QVariant(QStringLiteral("<script>x</script>{{v}}&amp;"))
            << "<script>x</script>{{v}}&amp;";
        // A field name can also open a section, which is printed only if the field has a value.
        // With an empty one the label before it goes as well.
        QTest::newRow("empty hides a section") << "{{#v}}备注：{{v}}{{/v}}" << QVariant(QString()) << "";
        QTest::newRow("value shows a section")
            << "{{#v}}备注：{{v}}{{/v}}" << QVariant(QStringLiteral("急")) << "备注：急";
    }
    void formats() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        TestEnv env;
        TemplateFolder folder(env);
        // The brackets mark the ends of the value, so an empty result gives "[]" and a stray blank
        // before or after the value would fail the comparison.
        folder.write(QStringLiteral("fmt"),
                     QStringLiteral("{{#rows}}<p>[") + field + QStringLiteral("]</p>{{/rows}}"));
        Report r = renderedReport(QStringLiteral("fmt"), {rowOf({{"v", value}})});
        QFETCH(QString, shown);
        QCOMPARE(r.pageText(0), QStringLiteral("[") + shown + QStringLiteral("]"));
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the moc output has to be included
// here, after the class, for its slots to be known to Qt.
CORVANE_TEST(TstReport)
#include "tst_report.moc"
