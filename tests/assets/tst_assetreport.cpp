/*
 * Drives the asset purchase report through its form and checks what it lists, prints and refuses.
 * purchases() stores three purchases and one closed use, then ReportDriver fills the condition
 * boxes, presses 确定 and reads the preview while it is up. The tests compare the rows left in the
 * table that FindTable() names, the text of the preview, or the prompts raised when no report may
 * appear. Each test makes its TestEnv first, then the data, then the form, since the form works on
 * what the other two set up.
 */
#include "AssetFixture.h"
#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "assets/AssetReportForm.h"
#include "common/PrintGate.h"
#include "core/db/ScratchTable.h"
#include "dialogs/GeneralChooser.h"

#include <QPushButton>

using namespace AssetFixture;
using FormSteps::click;
using FormSteps::previewRead;

namespace {

// A failing QVERIFY2 returns from this helper only: the failure is recorded with the store's
// message, but purchases() carries on with its next statement.
void savedAsset(const StoreOutcome& r) {
    QVERIFY2(r.ok, qPrintable(r.message));
}

// 甲 sold cranes for site 1 on 06-01 (one has charged 200 on a closed use) and one more today;
// 乙 a pump for site 2 on 06-20.
void purchases() {
    // 丙 is of another class, 01000, and sells nothing here; it is there so that the chooser test
    // has a supplier to leave out.
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '甲', '00100'), "
                        "(2, '乙', '00100'), (3, '丙', '01000')"));
    AssetStore::Purchase p = purchase(QStringLiteral("ZC001"), QStringLiteral("3"), QStringLiteral("10000"));
    p.site = kSite1;
    savedAsset(AssetStore::savePurchase(p, true));
    // Saved after ZC001 because it names that asset. One piece at 20 from 06-01 to 06-11 is ten
    // days, 1 x 20 x 10 = 200, the booked depreciation that rowsAndTotals() expects.
    savedAsset(AssetStore::saveUse(use(QStringLiteral("ZJ140601001"), kSite1, QStringLiteral("ZC001"),
                                       QStringLiteral("1"), QStringLiteral("20"),
                                       QStringLiteral("2014-06-01"), QStringLiteral("2014-06-11")),
                                   true));
    // Starts again from the fixture's defaults, so nothing set for ZC001 carries over and the site
    // has to be given anew.
    p = purchase(QStringLiteral("ZC002"), QStringLiteral("2"), QStringLiteral("500"));
    p.supplier = QStringLiteral("乙");
    p.name = QStringLiteral("水泵");
    p.date = QStringLiteral("2014-06-20");
    p.site = kSite2;
    savedAsset(AssetStore::savePurchase(p, true));
    // Supplier and name stay at the fixture's defaults, which the conditions test relies on: 甲
    // with 塔吊 must find both ZC001 and ZC003. The date is the one the form opens with.
    p = purchase(QStringLiteral("ZC003"), QStringLiteral("1"), QStringLiteral("8000"));
    p.date = QStringLiteral("2014-07-01");
    p.site = kSite1;
    savedAsset(AssetStore::savePurchase(p, true));
}

struct ReportDriver : FormDriver<AssetReportForm> {
    using FormDriver::FormDriver;
    // The boxes are found by object name, index included: date(1) is Txt(1), the start of the
    // period, and date(2) is Txt(2), its end.
    QLineEdit* date(int i) { return w<QLineEdit>(QStringLiteral("Txt(%1)").arg(i)); }
    // 确定, the preview's template and text kept.
    QString run(QString* name = nullptr) {
        QString shown, text;
        // Queued before the click, because the preview opens and has to be answered while click()
        // is still running. If no preview comes, shown and text stay empty, and so does the
        // result.
        env.dialogs.then(previewRead(&shown, &text));
        click(w(QStringLiteral("cmd(0)")));
        if (name) *name = shown;
        return text;
    }
};

} // namespace

class TstAssetReport : public QObject {
    Q_OBJECT

private slots:
    // June's purchases: their rows, the period as typed with its zeros put in, and the totals of
    // amount and booked depreciation.
    void rowsAndTotals() {
        TestEnv env;
        purchases();
        // Kept in scope to the end of the test, so that the count of one printer still holds when
        // the report is asked for.
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver d(env);
        typeInto(d.date(1), QStringLiteral("2014-6-1"));
        typeInto(d.date(2), QStringLiteral("2014-06-30"));
        QString name;
        const QString text = d.run(&name);
        QCOMPARE(name, QStringLiteral("gdzcmx"));
        // Amount is quantity times price: 3 x 10000 = 30000 and 2 x 500 = 1000. Only ZC001 has had
        // a use charged, so ZC002 shows 0.
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 供应商名称, 金额, 已提折旧, 状态 FROM %1")
                               .arg(QuotedTableName(FindTable()))),
                 (QStringList{"ZC001|甲|30000|200|闲置", "ZC002|乙|1000|0|闲置"}));
        // The start was typed as 2014-6-1 but has to print as 2014-06-01. The totals are 30000 +
        // 1000 = 31000.00 and 200 + 0 = 200.00, over two items.
        for (const QString& part :
             {QStringLiteral("统计日期：2014-06-01至2014-06-30"), QStringLiteral("ZC001"),
              QStringLiteral("ZC002"), QStringLiteral("31000.00"), QStringLiteral("200.00"),
              QStringLiteral("合计（共 2 项）"), QStringLiteral("闲置")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));
        // Bought on 2014-07-01, one day after the period ends.
        QVERIFY(!text.contains(QStringLiteral("ZC003")));
    }

    // A period typed as eight digits is the days they spell, in the rows and in the printed period;
    // eight digits that are no day are refused before anything is copied.
    void eightDigitDates_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("period"); // empty: refused
        QTest::newRow("June") << "20140601"
                              << "20140630"
                              << "统计日期：2014-06-01至2014-06-30";
        // With no end date the period is open: it prints with 起 in place of a second date, and
        // ZC003 of 07-01 is listed too.
        QTest::newRow("from June on") << "20140601"
                                      << ""
                                      << "统计日期：2014-06-01起";
        QTest::newRow("a 13th month") << "20140601"
                                      << "20141301"
                                      << "";
    }
    void eightDigitDates() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, period);
        TestEnv env;
        purchases();
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver d(env);
        typeInto(d.date(1), from);
        typeInto(d.date(2), to);
        if (period.isEmpty()) {
            // Pressed directly and not through run(), as no preview is expected and none is to be
            // read.
            click(d.w(QStringLiteral("cmd(0)")));
            // The start, 20140601, is a real day, so the one prompt names the end date, 结束日期.
            QCOMPARE(
                env.prompts.texts(),
                QStringList{QStringLiteral("结束日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。")});
            QCOMPARE(env.dialogs.shownNames, QStringList());
            return;
        }
        const QString text = d.run();
        QVERIFY2(text.contains(period), qPrintable(text));
        // ORDER BY fixes the order for the list comparison. An end of 06-30 drops ZC003; an empty
        // end keeps it.
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 编号 FROM %1 ORDER BY 编号").arg(QuotedTableName(FindTable()))),
            to.isEmpty() ? (QStringList{"ZC001", "ZC002", "ZC003"}) : (QStringList{"ZC001", "ZC002"}));
    }

    void conditions_data() {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("rows");
        QTest::newRow("today, as opened") << ""
                                          << ""
                                          << ""
                                          << "2014-07-01"
                                          << "2014-07-01"
                                          << "ZC003";
        QTest::newRow("every date") << ""
                                    << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "ZC001 ZC002 ZC003";
        // The blanks around 甲 must not count in the match. ZC002 fails on supplier, site and name
        // alike, and with both dates empty the other two remain.
        QTest::newRow("supplier, site and name") << " 甲 " << kSite1 << "塔吊"
                                                 << ""
                                                 << ""
                                                 << "ZC001 ZC003";
        // 甲 and the second site each occur in the data, but never in the same purchase, so this
        // shows that the conditions are joined by AND.
        QTest::newRow("another site") << "甲" << kSite2 << ""
                                      << ""
                                      << ""
                                      << "";
        // A reversed period is not treated as a bad date: it matches nothing and ends in the same
        // prompt as other empty results.
        QTest::newRow("start after end") << ""
                                         << ""
                                         << ""
                                         << "2014-07-01"
                                         << "2014-06-01"
                                         << "";
    }
    // Each condition narrows the rows; none left says so and shows no report.
    void conditions() {
        QFETCH(QString, supplier);
        QFETCH(QString, site);
        QFETCH(QString, asset);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, rows);
        TestEnv env;
        purchases();
        PrintGate::ScopedPrinterCount printers(1);
        ReportDriver d(env);
        // setEditText() does nothing on a combo box that is not editable, so these three boxes
        // have to stay editable for the conditions to reach the form.
        d.w<QComboBox>(QStringLiteral("Cmbgys"))->setEditText(supplier);
        d.w<QComboBox>(QStringLiteral("CmbGd"))->setEditText(site);
        d.w<QComboBox>(QStringLiteral("Cmbmc"))->setEditText(asset);
        // 2014-07-01 is not entered but left as the form set it, so the first row tests the form's
        // own opening dates. A changed default would show up here as wrong rows.
        if (from != QLatin1String("2014-07-01")) d.date(1)->setText(from);
        if (to != QLatin1String("2014-07-01")) d.date(2)->setText(to);
        const QString text = d.run();
        if (rows.isEmpty()) {
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有符合条件的数据！！")});
            QCOMPARE(env.dialogs.shownNames, QStringList());
            return;
        }
        QCOMPARE(
            queryRows(QStringLiteral("SELECT 编号 FROM %1 ORDER BY 编号").arg(QuotedTableName(FindTable())))
                .join(QLatin1Char(' ')),
            rows);
    }

    // A bad date is refused before anything is copied; the supplier chooser lists the asset
    // suppliers only.
    void badDateAndChooser() {
        TestEnv env;
        purchases();
        ReportDriver d(env);
        // The shape is right but the day does not exist, as February 2014 has 28 days; a check of
        // the pattern alone would let it through.
        d.date(2)->setText(QStringLiteral("2014-02-30"));
        click(d.w(QStringLiteral("cmd(0)")));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("结束日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。")});
        QStringList listed;
        // Runs while the chooser is open and reads its grid. Row 0 is passed over as the heading,
        // column 1 holds the supplier's name, and Rejected closes the chooser without a choice.
        env.dialogs.then([&listed](QDialog* dlg) {
            auto* g = dlg->findChild<FlexGrid*>(QStringLiteral("MSF"));
            for (int r = 1; r < g->rows(); ++r)
                listed << g->textMatrix(r, 1);
            return int(QDialog::Rejected);
        });
        click(d.w(QStringLiteral("Cmdgys")));
        // This also proves that the chooser opened, since listed would otherwise still be empty.
        QCOMPARE(listed, (QStringList{"甲", "乙"}));
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a .cpp file.
CORVANE_TEST(TstAssetReport)
#include "tst_assetreport.moc"
