#include "StockFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/PrintGate.h"
#include "core/stock/SiteSummaryStore.h"
#include "stock/SiteSummaryForm.h"
#include "stock/StockLedgerForm.h"

#include <QDateEdit>

using namespace StockFixture;

namespace {

QStringList dataRows(FlexGrid* g) {
    QStringList out;
    for (int r = 2; r < g->rows(); ++r)
        out << rowText(g, r);
    return out;
}

struct Summary : FormDriver<SiteSummaryForm> {
    using FormDriver::FormDriver;
    QStringList run(const QString& site, const QString& category = {}, const QString& name = {}) {
        cmb(0)->setEditText(site);
        cmb(1)->setEditText(category);
        cmb(3)->setEditText(name);
        press(QStringLiteral("查询"));
        return dataRows(form.grid());
    }
};

SiteSummaryStore::Criteria criteria(const QString& category = {}, const QString& name = {}) {
    return {kSite, category, {}, name, QDate(1999, 1, 1), QDate(2014, 7, 1)};
}

} // namespace

class TstSiteSummary : public QObject {
    Q_OBJECT

private slots:
    // Both categories: each material's receipts (direct deliveries included), issues (direct
    // deliveries included) at their own prices and returns at the stock's average price, and the
    // totals of the amounts as shown.
    void summaryOfTheMovements() {
        TestEnv env;
        scriptedSequence();
        Summary d(env);
        QCOMPARE(d.form.findChild<QDateEdit*>(QStringLiteral("DTP(1)"))->date(), QDate(1999, 1, 1));
        QCOMPARE(d.form.findChild<QDateEdit*>(QStringLiteral("DTP(2)"))->date(), QDate(2014, 7, 1));
        QCOMPARE(
            d.run(QStringLiteral(" 一号工地 ")),
            (QStringList{"1|大材|水泥|P.O42.5|吨|35.000|12.00|420.00|23.500|12.00|282.00|2.500|12.00|30.00",
                         "2|零星材料|铁钉|5cm|个|100.000|3.00|300.00|40.000|3.00|120.00|0.000|0.00|0.00",
                         "合计：|||||||720.00|||402.00|||30.00"}));
        QCOMPARE(env.prompts.texts(), QStringList());
    }

    void modes_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("bulk") << "大材"
                              << "" << QStringList{"水泥"};
        QTest::newRow("sundry, blanks around") << " 零星材料 "
                                               << "" << QStringList{"铁钉"};
        QTest::newRow("a typed category: both") << "其它"
                                                << "" << QStringList{"水泥", "铁钉"};
        QTest::newRow("one name") << ""
                                  << "铁钉" << QStringList{"铁钉"};
    }
    // The category chooses the views read; a name narrows them.
    void modes() {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QStringList, names);
        TestEnv env;
        scriptedSequence();
        const auto rows = SiteSummaryStore::build(criteria(category, name));
        QVERIFY(rows);
        QStringList shown;
        for (const auto& r : *rows)
            shown << r.name;
        QCOMPARE(shown, names);
    }

    // The row of a material is its category's, name's, grade's, unit's and class's: a sundry
    // material of a bulk name stays apart, another unit is another row.
    void rowsKeptApart() {
        TestEnv env;
        scriptedSequence();
        exec(QStringLiteral(
                 "INSERT INTO 零星材料出库表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 进度标志, "
                 "工地名称, "
                 "承包商名称, 库房编号, 单位, 类别2, 单价, 金额) VALUES ('LC140623002', '2014-06-23', ?, ?, "
                 "4, "
                 "'张大', 'vorel', '基础', ?, '张氏班组', 0, '吨', '地材', 11, 44), ('LC140623003', "
                 "'2014-06-23', ?, ?, 2, '张大', 'vorel', '基础', ?, '张氏班组', 0, '袋', '地材', 0.5, 1)"),
             {kCement, kGrade, kSite, kCement, kGrade, kSite});
        const auto rows = SiteSummaryStore::build(criteria());
        QVERIFY(rows);
        QStringList shown;
        for (const auto& r : *rows)
            shown << SiteSummaryStore::cells(r).mid(1).join(QLatin1Char('|'));
        QCOMPARE(shown, (QStringList{
                            "大材|水泥|P.O42.5|吨|35.000|12.00|420.00|23.500|12.00|282.00|2.500|12.00|30.00",
                            "零星材料|铁钉|5cm|个|100.000|3.00|300.00|40.000|3.00|120.00|0.000|0.00|0.00",
                            "零星材料|水泥|P.O42.5|吨|0.000|0.00|0.00|4.000|11.00|44.00|0.000|0.00|0.00",
                            "零星材料|水泥|P.O42.5|袋|0.000|0.00|0.00|2.000|0.50|1.00|0.000|0.00|0.00"}));
    }

    // Each issue group keeps its own amount: a delivery of 5 for 60 and an issue of 10 for 110 are
    // issued for 170, at 11.33 on average; an issue without amounts counts at the stock's price.
    void issueAmountsAddUp() {
        TestEnv env;
        addReceivingSite(true);
        setStock(kCement, kGrade, 100, 12);
        deliver(QStringLiteral("DZJ140622001"), QStringLiteral("2014-06-22"), 5, 12);
        issue(QStringLiteral("DC140623001"), QStringLiteral("2014-06-23"), QStringLiteral("基础"), 10, 11);
        setStock(QStringLiteral("黄砂"), QStringLiteral("中砂"), 10, 45.5);
        exec(
            QStringLiteral(
                "INSERT INTO 材料出库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 单位, 进度标志, "
                "提货人姓名) VALUES ('DC140624001', '2014-06-24', ?, '张氏班组', '黄砂', '中砂', 2, '吨', "
                "'基础', '张大')"),
            {kSite});
        const auto rows = SiteSummaryStore::build(criteria());
        QVERIFY(rows);
        QCOMPARE(rows->size(), size_t(2));
        const SiteSummaryStore::Row& cement = rows->at(0);
        QCOMPARE(cement.name, kCement);
        QCOMPARE(cement.outQty.text(), QStringLiteral("15"));
        QCOMPARE(cement.outAmount.text(), QStringLiteral("170"));
        QCOMPARE(SiteSummaryStore::cells(cement).at(9), QStringLiteral("11.33"));
        QCOMPARE(rows->at(1).name, QStringLiteral("黄砂"));
        QCOMPARE(rows->at(1).outAmount.text(), QStringLiteral("91"));
        QCOMPARE(rows->at(1).outPrice.text(), QStringLiteral("45.5"));
    }

    // An amount adds up its lines as they show to the cent, as the statistics reports' lines and
    // the vouchers do: two issues of 1000.004 to two teams are issued for 2000.00, not 2000.01.
    void amountsAddTheShownLines() {
        TestEnv env;
        addReceivingSite(true);
        setStock(kCement, kGrade, 100, 12);
        exec(QStringLiteral(
                 "INSERT INTO 材料出库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 单位, "
                 "进度标志, 提货人姓名, 单价, 金额) VALUES ('DC140624001', '2014-06-24', ?, "
                 "'张氏班组', ?, ?, 2, '吨', '基础', '张大', 500.002, 1000.004), ('DC140624002', "
                 "'2014-06-24', ?, '李氏班组', ?, ?, 2, '吨', '基础', '李四', 500.002, 1000.004)"),
             {kSite, kCement, kGrade, kSite, kCement, kGrade});
        const auto rows = SiteSummaryStore::build(criteria());
        QVERIFY(rows);
        QCOMPARE(rows->size(), size_t(1));
        QCOMPARE(SiteSummaryStore::cells(rows->at(0)).at(10), QStringLiteral("2000.00"));
        QCOMPARE(SiteSummaryStore::totals(*rows).at(10), QStringLiteral("2000.00"));
    }

    // A period outside the movements lists none; the totals row stands with 0s.
    void periodBounds() {
        TestEnv env;
        scriptedSequence();
        Summary d(env);
        d.form.findChild<QDateEdit*>(QStringLiteral("DTP(1)"))->setDate(QDate(2014, 6, 22));
        d.form.findChild<QDateEdit*>(QStringLiteral("DTP(2)"))->setDate(QDate(2014, 6, 23));
        QCOMPARE(d.run(kSite, QStringLiteral("大材")),
                 (QStringList{"1|大材|水泥|P.O42.5|吨|5.000|12.00|60.00|17.000|12.00|204.00|0.000|0.00|0.00",
                              "合计：|||||||60.00|||204.00|||0.00"}));
        d.form.findChild<QDateEdit*>(QStringLiteral("DTP(1)"))->setDate(QDate(2014, 7, 2));
        QCOMPARE(d.run(kSite), (QStringList{"合计：|||||||0.00|||0.00|||0.00"}));
    }

    // Without a site nothing is built; a failed build says so and leaves no earlier answer standing.
    void refusalsAndFailures() {
        TestEnv env;
        scriptedSequence();
        Summary d(env);
        QCOMPARE(d.run(QStringLiteral("  ")).size(), 48);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("工地名称不能为空！")});
        QCOMPARE(d.run(kSite).size(), 3);
        exec(QStringLiteral("DROP TABLE 零星材料退库表"));
        QCOMPARE(d.run(kSite), QStringList());
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("查询汇总数据出错！\n")));
        QVERIFY(d.form.result().empty());
    }

    // 打印 prints the last result through "GdClZh", also after 清空.
    void printsTheLastResult() {
        TestEnv env;
        scriptedSequence();
        Summary d(env);
        d.run(kSite);
        d.press(QStringLiteral("清空"));
        QCOMPARE(dataRows(d.form.grid()).join(QString()), QString());
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        d.press(QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("GdClZh"));
        for (const char* part :
             {"工地名称：一号工地", "水泥", "420.00", "282.00", "30.00", "铁钉", "720.00", "402.00"})
            QVERIFY2(text.contains(QString::fromUtf8(part)),
                     qPrintable(QString::fromUtf8(part) + "\n" + text));
    }

    // The form opened again prints the last query's answer, as its report table still holds it.
    void printsTheLastResultWhenOpenedAgain() {
        TestEnv env;
        scriptedSequence();
        {
            Summary d(env);
            d.run(kSite);
        }
        Summary again(env);
        QCOMPARE(dataRows(again.form.grid()).join(QString()), QString());
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        again.press(QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("GdClZh"));
        QVERIFY2(text.contains(QStringLiteral("铁钉")) && text.contains(QStringLiteral("402.00")),
                 qPrintable(text));
    }

    // 打印 with nothing queried yet, or after a query that found nothing, says there is nothing
    // to print and shows no empty report.
    void printWithNothingQueried_data() {
        QTest::addColumn<bool>("query");
        QTest::newRow("before any query") << false;
        QTest::newRow("after a query of no material") << true;
    }
    void printWithNothingQueried() {
        QFETCH(bool, query);
        TestEnv env;
        Summary d(env);
        if (query) d.run(kSite);
        env.prompts.clear();
        PrintGate::ScopedPrinterCount printers(1);
        d.press(QStringLiteral("打印"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有查询的数据系统无法打印！")});
        QCOMPARE(env.dialogs.shownNames, QStringList());
    }

    // 明细 and a double-click open the ledger of a material's row, never of the totals row.
    void ledgerOfARow() {
        TestEnv env;
        scriptedSequence();
        Summary d(env);
        d.run(kSite);
        d.form.grid()->setCurrentCell(4, 2);
        d.press(QStringLiteral("明细"));
        QCOMPARE(env.dialogs.shownNames, QStringList());
        QCOMPARE(env.prompts.shown.size(), 1);
        QString title;
        env.dialogs.then([&title](QDialog* dlg) {
            title = qobject_cast<StockLedgerForm*>(dlg)->grid()->textMatrix(1, 1);
            return int(QDialog::Rejected);
        });
        d.form.grid()->setCurrentCell(3, 5);
        d.press(QStringLiteral("明细"));
        QCOMPARE(title, QStringLiteral("铁钉入库明细"));
    }

    // The boxes read their lists on entering; the class needs the category first.
    void criteriaLists() {
        TestEnv env;
        scriptedSequence();
        Summary d(env);
        d.cmb(0)->setFocus();
        QCOMPARE(d.cmb(0)->itemText(0), kSite);
        d.cmb(2)->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("如果想通过查询二级类别，请选择要查询的大类！"));
        QVERIFY(d.cmb(1)->hasFocus());
        d.cmb(1)->setEditText(QStringLiteral("大材"));
        d.cmb(3)->setFocus();
        QVERIFY(d.cmb(3)->findText(kCement) >= 0);
        QCOMPARE(d.cmb(3)->findText(kNail), -1);
    }

    void opensFromTheMenu() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnu_zhcx"), QStringLiteral("工地材料综合查询"),
                              QStringLiteral("工地材料综合查询"), 47);
    }
};

CORVANE_TEST(TstSiteSummary)
#include "tst_sitesummary.moc"
