#include "CostFixture.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "analysis/BudgetCompareForm.h"
#include "analysis/CostBoxes.h"
#include "analysis/CostStatForm.h"
#include "common/FormSize.h"
#include "common/PrintGate.h"
#include "common/ReportPreviewDialog.h"
#include "mainwin/FormOpener.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QGridLayout>
#include <QValueAxis>

using namespace CostFixture;

namespace {

struct CostSheet : FormDriver<CostStatForm> {
    using FormDriver::FormDriver;
    void pick(const QString& site, const QString& method) {
        if (!site.isEmpty()) chooseItem(w<QComboBox>(QStringLiteral("Cmb")), site);
        chooseItem(w<QComboBox>(QStringLiteral("CmbFs")), method);
    }
    // Boxes 1 to 13 joined by "|".
    QString boxes() {
        QStringList out;
        for (int i = 1; i <= 13; ++i)
            out << txt(i)->text();
        return out.join(QLatin1Char('|'));
    }
};

struct Budget : FormDriver<BudgetCompareForm> {
    using FormDriver::FormDriver;
    QString cells() {
        QStringList out;
        for (int i = 0; i < 20; ++i)
            out << w<QLineEdit>(QStringLiteral("Txtys(%1)").arg(i))->text();
        return out.join(QLatin1Char('|'));
    }
};

// The cells (x: column, y: row) a widget takes in the grid that holds it; empty when none does.
QRect sheetCellsOf(QWidget* form, QWidget* w) {
    for (QGridLayout* grid : form->findChildren<QGridLayout*>()) {
        const int i = grid->indexOf(w);
        if (i < 0) continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        return {column, row, columnSpan, rowSpan};
    }
    return {};
}

// The other items of that grid laid over the widget's cells.
int overlapping(QWidget* form, QWidget* w) {
    const QRect cells = sheetCellsOf(form, w);
    int n = 0;
    for (QGridLayout* grid : form->findChildren<QGridLayout*>()) {
        if (grid->indexOf(w) < 0) continue;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (grid->itemAt(i)->widget() != w && QRect(column, row, columnSpan, rowSpan).intersects(cells))
                ++n;
        }
    }
    return n;
}

// Boxes 1..13 of the month by issue: the eight costs, total, budget, profit, maker, advance, depreciation.
// The chart's bars: each label, and its share when it has one.
QString chartShown(const CostStatForm& form) {
    QStringList out;
    for (QBarSet* s : form.chartSeries()->barSets())
        out << s->label() + (s->count() ? QStringLiteral("=") + QString::number(s->at(0)) : QString());
    return out.join(QLatin1Char('|'));
}

const QString kByIssue = QStringLiteral(
    "252.00|120.00|92.50|50.00|80.50|95000.00|420.00|96200.00|100000.00|3800.00|vorel|5000.00|185.00");

} // namespace

class TstCostForm : public QObject {
    Q_OBJECT

private slots:
    // Picking a method computes the whole sheet; the other method changes the material boxes only.
    void monthOfEveryKind() {
        TestEnv env;
        monthOfCosts();
        CostSheet d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("工程成本统计"));
        QCOMPARE(d.txt(11)->text(), QStringLiteral("vorel"));
        d.pick(kSite, QStringLiteral("按出库"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(d.txt(0)->text(), kSite);
        QCOMPARE(d.boxes(), kByIssue);
        d.pick({}, QStringLiteral("按入库"));
        QCOMPARE(d.boxes(),
                 QStringLiteral("420.00|300.00|92.50|50.00|80.50|95000.00|420.00|96548.00|100000.00|3452.00|"
                                "vorel|5000.00|185.00"));
    }

    // Each figure stands where the sheet says what it is, in a cell of its own: a cost under its
    // heading, a total or a cost of the comparison on its caption's row.
    void figuresBesideTheirCaptions_data() {
        QTest::addColumn<bool>("comparison");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("under"); // in the caption's column, else on its row
        const std::pair<const char*, int> headings[] = {
            {"大材支出", 1},   {"零星材料支出", 2}, {"租赁材料和租赁机械设备支出", 3},
            {"分包商支出", 6}, {"员工工资支出", 7}, {"固定资产折旧", 13},
            {"运力支出", 4},   {"其它支出", 5}};
        for (const auto& [caption, box] : headings)
            QTest::addRow("sheet %d", box)
                << false << QString::fromUtf8(caption) << QStringLiteral("Txt(%1)").arg(box) << true;
        const std::pair<const char*, int> totals[] = {
            {"成本总合计", 8}, {"预付款金额", 12}, {"工程预算金额", 9}, {"工程毛利润", 10}};
        for (const auto& [caption, box] : totals)
            QTest::addRow("sheet total %d", box)
                << false << QString::fromUtf8(caption) << QStringLiteral("Txt(%1)").arg(box) << false;
        const std::pair<const char*, int> items[] = {
            {"大材支出", 1},   {"零星材料支出", 2}, {"租赁材料和租赁设备支出", 3},
            {"分包商支出", 6}, {"员工工资支出", 7}, {"固定资产折旧", 13},
            {"运力支出", 4},   {"其它支出", 5}};
        for (const auto& [caption, box] : items)
            QTest::addRow("comparison %d", box)
                << true << QString::fromUtf8(caption) << QStringLiteral("Txt(%1)").arg(box) << false;
        // A group's actual costs, budget, excess and rate on the group's first row.
        const char* const groups[] = {"材料费", "人工费", "机械费", "其它直接和间接费"};
        for (int g = 0; g < 4; ++g)
            for (int c = 0; c < 4; ++c)
                QTest::addRow("comparison cell %d", g + 4 * c)
                    << true << QString::fromUtf8(groups[g]) << QStringLiteral("Txtys(%1)").arg(g + 4 * c)
                    << false;
        for (int c = 0; c < 4; ++c)
            QTest::addRow("comparison total %d", 16 + c)
                << true << QStringLiteral("总计") << QStringLiteral("Txtys(%1)").arg(16 + c) << false;
    }
    void figuresBesideTheirCaptions() {
        QFETCH(bool, comparison);
        QFETCH(QString, caption);
        QFETCH(QString, box);
        QFETCH(bool, under);
        TestEnv env;
        std::unique_ptr<QWidget> form;
        if (comparison)
            form = std::make_unique<BudgetCompareForm>();
        else
            form = std::make_unique<CostStatForm>();
        QLabel* label = nullptr;
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->text() == caption && sheetCellsOf(form.get(), l).isValid()) label = l;
        QVERIFY(label);
        auto* figure = form->findChild<QLineEdit*>(box);
        QVERIFY(figure);
        const QRect at = sheetCellsOf(form.get(), figure), of = sheetCellsOf(form.get(), label);
        QVERIFY(at.isValid());
        if (under) {
            QCOMPARE(at.x(), of.x());
            QVERIFY(at.y() > of.y());
        } else {
            QCOMPARE(at.y(), of.y());
            QVERIFY(at.x() > of.x());
        }
        QCOMPARE(overlapping(form.get(), figure), 0);
    }

    // Tab stops at the advance payment, the project amount, the profit and the maker only; the
    // comparison's figures are never typed.
    void tabStops() {
        TestEnv env;
        CostStatForm sheet;
        QStringList stops;
        for (QLineEdit* b : sheet.findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^Txt\\("))))
            if (b->focusPolicy() & Qt::TabFocus) stops << b->objectName();
        stops.sort();
        QCOMPARE(stops, (QStringList{"Txt(10)", "Txt(11)", "Txt(12)", "Txt(9)"}));
        BudgetCompareForm budget;
        const QList<QLineEdit*> figures =
            budget.findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^Txt")));
        QCOMPARE(figures.size(), 29);
        for (QLineEdit* b : figures) {
            QVERIFY2(b->isReadOnly(), qPrintable(b->objectName()));
            QVERIFY2(!(b->focusPolicy() & Qt::TabFocus), qPrintable(b->objectName()));
        }
    }

    // The chart: the eight shares of the total in their order, labelled with their percentages.
    void chartOfShares() {
        TestEnv env;
        monthOfCosts();
        CostSheet d(env);
        QVERIFY(d.form.chartPanel()->isHidden());
        d.pick(kSite, QStringLiteral("按出库"));
        QVERIFY(!d.form.chartPanel()->isHidden());
        QStringList labels;
        for (QBarSet* s : d.form.chartSeries()->barSets())
            labels << s->label();
        QCOMPARE(labels, (QStringList{"大材支出:0.26%", "零星材料支出:0.12%", "租赁材料支出:0.10%",
                                      "固定资产折旧支出:0.19%", "运力支出:0.05%", "其它支出:0.08%",
                                      "分包商支出:98.75%", "员工工资支出0.44%"}));
        QCOMPARE(d.form.chartSeries()->barSets().at(6)->at(0), 95000.0 / 96200.0);
        // The bars stand on a scale of the whole, or they are not drawn at all.
        const QList<QAbstractAxis*> axes = d.form.chartSeries()->attachedAxes();
        QCOMPARE(axes.size(), 2);
        auto* scale = qobject_cast<QValueAxis*>(axes.at(1));
        QVERIFY(scale);
        QCOMPARE(scale->max(), 1.0);
        click(d.w<QAbstractButton>(QStringLiteral("VsNetBut1")));
        QVERIFY(d.form.chartPanel()->isHidden());
        press(&d.form, QStringLiteral("显示分析"));
        QVERIFY(!d.form.chartPanel()->isHidden());
    }

    // The chart shows the statement beside it: another site chosen empties both, a sheet without
    // costs draws no shares, and the next site's computation draws its own.
    void chartFollowsTheStatement() {
        TestEnv env;
        monthOfCosts();
        siteWithoutIssues();
        addSite(3, QStringLiteral("三号工地"));
        CostSheet d(env);
        const QString empty =
            QStringLiteral("大材支出:|零星材料支出:|租赁材料支出:|固定资产折旧支出:|运力支出:|"
                           "其它支出:|分包商支出:|员工工资支出");
        d.pick(kSite, QStringLiteral("按出库"));
        QVERIFY(chartShown(d.form).contains(QStringLiteral("分包商支出:98.75%")));
        chooseItem(d.w<QComboBox>(QStringLiteral("Cmb")), kSite2);
        QCOMPARE(d.boxes(), QStringLiteral("||||||||||vorel||"));
        QCOMPARE(chartShown(d.form), empty);
        QVERIFY(qobject_cast<QBarCategoryAxis*>(d.form.chartSeries()->attachedAxes().at(0))
                    ->categories()
                    .isEmpty());
        d.pick({}, QStringLiteral("按入库"));
        QCOMPARE(d.txt(8)->text(), QStringLiteral("100.00"));
        QCOMPARE(chartShown(d.form),
                 QStringLiteral("大材支出:100.00%=1|零星材料支出:0.00%=0|租赁材料支出:0.00%=0|"
                                "固定资产折旧支出:0.00%=0|运力支出:0.00%=0|其它支出:0.00%=0|"
                                "分包商支出:0.00%=0|员工工资支出0.00%=0"));
        chooseItem(d.w<QComboBox>(QStringLiteral("Cmb")), QStringLiteral("三号工地"));
        d.pick({}, QStringLiteral("按出库"));
        QCOMPARE(d.txt(8)->text(), QStringLiteral("0.00"));
        QCOMPARE(chartShown(d.form), empty);
    }

    // On a 1366×768 screen the chart shows every label of its legend whole beside a plot a figure
    // can be read in, and the form fits the screen.
    void chartReadableOnTheSmallScreen() {
        TestEnv env;
        monthOfCosts();
        FormSize::ScreenForTests screen(QRect(0, 0, 1366, 768));
        CostSheet d(env);
        d.pick(kSite, QStringLiteral("按出库"));
        auto* view = d.w<QChartView>(QStringLiteral("MSChart1"));
        QChart* chart = view->chart();
        QTRY_VERIFY2(chart->plotArea().height() >= 150,
                     qPrintable(QString::number(chart->plotArea().height())));
        QVERIFY(chart->plotArea().width() >= 500);
        QSet<QString> drawn;
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                drawn << text->toPlainText();
        for (QBarSet* s : d.form.chartSeries()->barSets())
            QVERIFY2(drawn.contains(s->label()), qPrintable(s->label()));
        QVERIFY(d.form.height() + 34 <= 768 && d.form.width() + 4 <= 1366);
        QVERIFY(view->mapTo(&d.form, view->rect().bottomRight()).y() < d.form.height());
    }

    // A site without any record: every cost 0.00, no chart; changing the site empties every figure.
    void emptySiteAndSiteChange() {
        TestEnv env;
        monthOfCosts();
        addSite(3, QStringLiteral("三号工地"));
        CostSheet d(env);
        d.pick({}, QStringLiteral("按出库"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择工地名称")});
        QCOMPARE(d.boxes(), QStringLiteral("||||||||||vorel||"));
        d.pick(kSite, QStringLiteral("按出库"));
        chooseItem(d.w<QComboBox>(QStringLiteral("Cmb")), QStringLiteral("三号工地"));
        QCOMPARE(d.boxes(), QStringLiteral("||||||||||vorel||"));
        QCOMPARE(d.w<QComboBox>(QStringLiteral("CmbFs"))->currentIndex(), -1);
        d.form.chartPanel()->hide();
        d.pick({}, QStringLiteral("按出库"));
        QCOMPARE(d.boxes(),
                 QStringLiteral("0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|vorel|0.00|0.00"));
        QVERIFY(d.form.chartPanel()->isHidden());
    }

    // A routine that fails marks its box and the total says it is incomplete.
    void failedRoutineMarked() {
        TestEnv env;
        monthOfCosts();
        exec(QStringLiteral("DROP TABLE 运力明细表"));
        CostSheet d(env);
        d.pick(kSite, QStringLiteral("按出库"));
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().startsWith(CostBoxes::kIncomplete));
        QCOMPARE(d.txt(4)->text(), QString());
        QCOMPARE(d.txt(4)->placeholderText(), CostBoxes::kFailed);
        QCOMPARE(d.txt(8)->text(), QStringLiteral("96150.00"));
        QCOMPARE(d.txt(8)->toolTip(), CostBoxes::kIncomplete);
        // A box it cannot read leaves the chart empty, and it is not shown.
        QVERIFY(d.form.chartPanel()->isHidden());
        QCOMPARE(d.form.chartSeries()->barSets().at(3)->label(), QStringLiteral("固定资产折旧支出:"));
        QCOMPARE(d.form.chartSeries()->barSets().at(3)->count(), 0);
        QCOMPARE(d.form.chartSeries()->barSets().at(4)->label(), QStringLiteral("运力支出:"));
        // The next site's computation takes the mark away.
        exec(QStringLiteral("CREATE TABLE 运力明细表 (工地名称 TEXT, 金额 REAL)"));
        d.pick(kSite, QStringLiteral("按出库"));
        QCOMPARE(d.txt(4)->text(), QStringLiteral("0.00"));
        QCOMPARE(d.txt(4)->placeholderText(), QString());
    }

    // The project amount takes digits only; leaving it updates the profit, not the total.
    void projectAmountTyped() {
        TestEnv env;
        monthOfCosts();
        CostSheet d(env);
        d.pick(kSite, QStringLiteral("按出库"));
        d.txt(9)->setFocus();
        d.txt(9)->clear();
        QTest::keyClicks(d.txt(9), QStringLiteral("20a00"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("必须为数字")});
        d.txt(5)->setFocus();
        QCOMPARE(d.txt(10)->text(), QStringLiteral("-94200.00"));
        QCOMPARE(d.txt(8)->text(), QStringLiteral("96200.00"));
    }

    // The statement prints the boxes as they stand, its PDF every row the screen shows with its
    // figure on the caption's line; a text too long for its column is refused.
    void printStatement() {
        TestEnv env;
        monthOfCosts();
        PrintGate::ScopedPrinterCount printers(1);
        CostSheet d(env);
        d.pick(kSite, QStringLiteral("按出库"));
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        press(&d.form, QStringLiteral("打印"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(name, QStringLiteral("szph"));
        for (const QString& s :
             {kSite, QStringLiteral("95000.00"), QStringLiteral("96200"), QStringLiteral("3800"),
              QStringLiteral("制表日期：2014-07-01"), QStringLiteral("制表人：vorel")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in ") + text));
        if (havePdfToText()) {
            env.dialogs.then(previewPdfRead(env.path(QStringLiteral("szph.pdf")), &name, &text));
            press(&d.form, QStringLiteral("打印"));
            const std::pair<const char*, int> rows[] = {
                {"成本总合计", 8}, {"预付款金额", 12}, {"工程预算金额", 9}, {"工程毛利润", 10}};
            for (const auto& [caption, box] : rows) {
                const QRegularExpression line(QString::fromUtf8(caption) + QStringLiteral("\\s+") +
                                              QRegularExpression::escape(d.txt(box)->text()) +
                                              QStringLiteral("\\s*\\n"));
                QVERIFY2(text.contains(line), qPrintable(line.pattern() + QStringLiteral(" in ") + text));
            }
            QCOMPARE(d.txt(12)->text(), QStringLiteral("5000.00"));
            env.prompts.clear();
        }
        d.txt(11)->setText(QString(21, QLatin1Char('x')));
        press(&d.form, QStringLiteral("打印"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("报表打印出错，请检查！")});
    }

    // The budget comparison: the groups against the four budgets, the rates where a budget exists.
    void budgetRates() {
        TestEnv env;
        monthOfCosts();
        Budget d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("预算与实际成本对比分析"));
        chooseItem(d.w<QComboBox>(QStringLiteral("Cmb")), kSite);
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbFs")), QStringLiteral("按出库"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(
            d.cells(),
            QStringLiteral("464.50|95420.00|185.00|130.50|400.00|100000.00|0.00|0.00|64.50|-4580.00|185.00|"
                           "130.50|16.13%|-4.58%|||96200.00|100400.00|-4200.00|-4.18%"));
        // Another site empties every cell and the method.
        chooseItem(d.w<QComboBox>(QStringLiteral("Cmb")), kSite);
        QCOMPARE(d.cells(), QString(19, QLatin1Char('|')));
        QCOMPARE(d.txt(1)->text(), QString());
        // Printed: the boxes and cells as they stand.
        chooseItem(d.w<QComboBox>(QStringLiteral("CmbFs")), QStringLiteral("按入库"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("420.00"));
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        press(&d.form, QStringLiteral("打印"));
        QCOMPARE(name, QStringLiteral("ysfx"));
        for (const QString& s : {QStringLiteral("420.00"), QStringLiteral("812.50"),
                                 QStringLiteral("103.13%"), QStringLiteral("制表人：vorel")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in ") + text));
    }

    // The toolbar's 工地成本 opens the sheet with the menu item's right.
    void openedFromTheToolbar() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("工地成本"), QStringLiteral("收支平衡查询"),
                              QStringLiteral("工程成本统计"), 90);
    }

    // The sheet opens the budget comparison; the menu opens the sheet.
    void opened() {
        TestEnv env;
        monthOfCosts();
        {
            CostSheet d(env);
            env.dialogs.reject();
            press(&d.form, QStringLiteral("预算分析"));
            QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("FrmCbDb")});
        }
        env.dialogs.clear();
        opensWithItsRightOnly(env, QStringLiteral("hgfhf"), QStringLiteral("收支平衡查询"),
                              QStringLiteral("工程成本统计"), 90);
    }
};

CORVANE_TEST(TstCostForm)
#include "tst_costform.moc"
