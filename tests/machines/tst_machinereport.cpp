/*
 * Runs the rental detail report against a small fixed set of rentals and checks which rows it
 * takes and what it prints. Each test sets up its environment, inserts the fixture and only then
 * opens the report form, whose firm box is expected to list the inserted firms. The filters are
 * set on the form's own boxes and a run is started by its button. The outcome is read in two
 * places: the scratch table find010001 for the rows and the report text for totals and headings.
 */
#include "../reports/ReportsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "documents/FormRegistry.h"
#include "machines/MachineReport.h"
#include "mainwin/MenuTable.h"

#include <QPushButton>

using namespace FormSteps;
using ReportsFixture::ReportDriver;

namespace {

// One string is the form name in the menu entry, the key the driver opens and the expected window
// title.
const QString kForm = QStringLiteral("租赁设备明细报表");

// Four rentals of June and July 2014 by two firms at two sites, paid and unpaid, five lines.
void prepareRentals() {
    addSite(1, QStringLiteral("一号工地"));
    addSite(2, QStringLiteral("二号工地"));
    // The third firm has a category outside 00010 and 00011 and no rentals, so it must stay out of
    // the firm box and gives the empty result when typed in.
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '华建租赁', '00010'), "
                        "(2, '恒通机械', '00011'), (3, '宏达建材', '10000')"));
    // Each entry holds the first twelve values of the INSERT below, in its column order. The
    // amounts are written out, not computed on insert, so a changed number needs its amount
    // changed too: 1 × 8000 × 2 gives 16000.
    const char* rows[] = {
        "'SBZL140601001', '2014-06-01', '一号工地', '华建租赁', '已付', '塔吊', 'QTZ40', '月', 1, 8000, 2, "
        "16000",
        "'SBZL140601001', '2014-06-01', '一号工地', '华建租赁', '已付', '搅拌机', 'JZ350', '天', 2, 50, 3, "
        "300",
        "'SBZL140615001', '2014-06-15', '二号工地', '华建租赁', '未付', '吊车', '25T', '台班', 1, 1200, 4, "
        "4800",
        "'SBZL140630001', '2014-06-30', '一号工地', '恒通机械', '未付', '挖掘机', 'PC200', '天', 1, 900, 10, "
        "9000",
        "'SBZL140701001', '2014-07-01', '一号工地', '恒通机械', '已付', '打夯机', '', '小时', 1, 40, 3, 120"};
    // The row text is spliced in as SQL, so its values carry their own quotes; the other seven
    // columns are the same for all lines.
    for (const char* r : rows)
        exec(
            QStringLiteral(
                "INSERT INTO 设备租赁表 (编号, 日期, 工地名称, 供应商名称, 付款标志, 设备名称, 规格, "
                "计价方式, 数量, 单价, 计价数量, 金额, 单位, 起租日期, 付款方式, 银行, 经办人, 制单人, 备注) "
                "VALUES (%1, '台', '2014-06-01', '', '', '李四', 'vorel', '')")
                .arg(QString::fromUtf8(r)));
}

// Reading by rowid makes the comparison cover the order of the copied rows as well as their
// content.
QStringList scratchNumbers() {
    return queryRows(QStringLiteral("SELECT 编号, 设备名称, 金额 FROM find010001 ORDER BY rowid"));
}

} // namespace

class TstMachineReport : public QObject {
    Q_OBJECT

private slots:
    // The menu item opens the report: its caption, an empty start, today as the end, the rental
    // firms (and only they) in the firm box, both choosers beside their boxes.
    void opensFromItsMenuItem() {
        TestEnv env;
        prepareRentals();
        // The function number and the form name must match in the same menu entry.
        bool inMenu = false;
        for (const auto& e : MenuTable::menuEntries())
            inMenu = inMenu || (e.functionId == 103 && e.call.form == kForm);
        QVERIFY(inMenu);
        ReportDriver r(env, kForm);
        QCOMPARE(r.form->windowTitle(), kForm);
        QCOMPARE(r.date(0)->text(), QString());
        QCOMPARE(r.date(1)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(r.items(r.box(QStringLiteral("Combo1"))), (QStringList{"华建租赁", "恒通机械"}));
        QVERIFY(r.w(QStringLiteral("cmdgd")) && r.w(QStringLiteral("Cmdgys")));
        QVERIFY(r.w(QStringLiteral("Opt(0)")) && r.w(QStringLiteral("Opt(1)")) &&
                r.w(QStringLiteral("Opt(2)")));
    }

    // The rows a run takes and the totals the report prints, by payment state, firm, site and an
    // inclusive period.
    void rowsAndTotals_data() {
        // Option 0 takes all payment states, 1 the paid and 2 the unpaid; an empty text sets no
        // limit. The rows are compared as a whole, the printed pieces only looked for in the text.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("printed");
        // 16000 + 300 + 4800 makes 21100 for the first firm, 9000 + 120 makes 9120 for the second,
        // together 30220.
        QTest::newRow("everything") << 0 << ""
                                    << ""
                                    << ""
                                    << ""
                                    << QStringList{"SBZL140601001|塔吊|16000", "SBZL140601001|搅拌机|300",
                                                   "SBZL140615001|吊车|4800", "SBZL140630001|挖掘机|9000",
                                                   "SBZL140701001|打夯机|120"}
                                    << QStringList{"华建租赁 小计（3 笔）\t21100.00",
                                                   "恒通机械 小计（2 笔）\t9120.00",
                                                   "合计（共 5 笔）\t30220.00", "统计日期：全部\t"};
        QTest::newRow("paid") << 1 << ""
                              << ""
                              << ""
                              << ""
                              << QStringList{"SBZL140601001|塔吊|16000", "SBZL140601001|搅拌机|300",
                                             "SBZL140701001|打夯机|120"}
                              << QStringList{"合计（共 3 笔）\t16420.00", "统计条件：付款标志：已付"};
        // The filters combine: this firm has three lines, two of them paid, which leaves the 4800.
        QTest::newRow("unpaid of a firm")
            << 2 << "华建租赁"
            << ""
            << ""
            << "" << QStringList{"SBZL140615001|吊车|4800"} << QStringList{"合计（共 1 笔）\t4800.00"};
        // The site is typed with blanks around it and still matches. The line dated on the end day
        // counts, so only the other site's 4800 is missing from 30220.
        QTest::newRow("a site") << 0 << ""
                                << " 一号工地 "
                                << ""
                                << "2014-07-01"
                                << QStringList{"SBZL140601001|塔吊|16000", "SBZL140601001|搅拌机|300",
                                               "SBZL140630001|挖掘机|9000", "SBZL140701001|打夯机|120"}
                                << QStringList{"合计（共 4 笔）\t25420.00", "统计日期：至2014-07-01"};
        // Both lines lie exactly on the limits, and the loosely typed start is printed in full
        // form.
        QTest::newRow("a period, both ends in")
            << 0 << ""
            << ""
            << "2014-6-15"
            << "2014-06-30" << QStringList{"SBZL140615001|吊车|4800", "SBZL140630001|挖掘机|9000"}
            << QStringList{"合计（共 2 笔）\t13800.00", "统计日期：2014-06-15至2014-06-30"};
    }
    void rowsAndTotals() {
        QFETCH(int, option);
        QFETCH(QString, firm);
        QFETCH(QString, site);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, printed);
        TestEnv env;
        prepareRentals();
        // A named local keeps the printer count in force until the test ends; a temporary would be
        // gone before the run.
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver r(env, kForm);
        click(r.w(QStringLiteral("Opt(%1)").arg(option)));
        r.box(QStringLiteral("Combo1"))->setEditText(firm);
        r.box(QStringLiteral("CmbGd"))->setEditText(site);
        r.date(0)->setText(from);
        // The end box opens with today's date, so an empty text must be written too, or the period
        // would not print as 全部.
        r.date(1)->setText(to);
        QString text;
        QCOMPARE(r.run(QStringLiteral("cmd"), &text), QStringLiteral("zlsbmx"));
        QCOMPARE(scratchNumbers(), rows);
        // Every column of the rental rows is copied.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM pragma_table_info('find010001')")), 22);
        for (const QString& p : printed)
            QVERIFY2(text.contains(p), qPrintable(p + QStringLiteral(" missing in:\n") + text));
        QVERIFY(text.contains(QStringLiteral("制表人：vorel")));
    }

    // Nothing matches: the message, no preview; a bad date is told before anything is read.
    void nothingOrBadDate_data() {
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("message");
        QTest::newRow("a firm with no rental") << "宏达建材"
                                               << ""
                                               << "对不起，没有您要查找的记录！";
        QTest::newRow("no such day") << ""
                                     << "2014-02-30"
                                     << "开始日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。";
    }
    void nothingOrBadDate() {
        QFETCH(QString, firm);
        QFETCH(QString, from);
        QFETCH(QString, message);
        TestEnv env;
        prepareRentals();
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver r(env, kForm);
        r.box(QStringLiteral("Combo1"))->setEditText(firm);
        r.date(0)->setText(from);
        // The button is clicked directly because no preview is expected to open. The single
        // expected message also shows that a bad date ends the run without the no-records message
        // following.
        click(r.w(QStringLiteral("cmd")));
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.dialogs.shownNames, QStringList());
    }
};

CORVANE_TEST(TstMachineReport)
#include "tst_machinereport.moc"
