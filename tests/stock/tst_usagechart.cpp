/*
 * Drives the usage chart form through its widgets and checks the figures it puts in its grid and
 * its bar chart. A test sets up its TestEnv and data before it opens the form. From there the
 * order matters: the chosen site brings up the stages in list 2, an option button picks the
 * material category, entries of both lists are selected, and the run button computes. Results are
 * read back as text, grid rows through gridRows and bar sets through series, so that one
 * comparison covers a whole result.
 */
#include "StockFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FormSize.h"
#include "core/db/Sql.h"
#include "stock/UsageChartForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace StockFixture;

namespace {

struct Chart : FormDriver<UsageChartForm> {
    using FormDriver::FormDriver;
    QListWidget* list(int i) { return w<QListWidget>(QStringLiteral("List%1").arg(i)); }
    void chooseSite(const QString& site) {
        auto* box = w<QComboBox>(QStringLiteral("CmbGd"));
        box->setFocus();
        chooseItem(box, site);
    }
    // Selects entries by their whole text. A text that is not found fails the test but returns
    // from this helper alone, so the caller still goes on to its next step.
    void select(int listNo, const QStringList& texts) {
        for (const QString& t : texts) {
            const auto found = list(listNo)->findItems(t, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(t));
            found.first()->setSelected(true);
        }
    }
    void run() { w<QAbstractButton>(QStringLiteral("Command1"))->click(); }
};

// Gives one text per bar set, its label and then its values in category order, such as
// 水泥:14.5,6.5. The cast is unchecked, so the chart must hold bar series and nothing else.
QStringList series(QChart* c) {
    QStringList out;
    for (QAbstractSeries* s : c->series())
        for (QBarSet* set : static_cast<QBarSeries*>(s)->barSets()) {
            QStringList values;
            for (int i = 0; i < set->count(); ++i)
                values << QString::number(set->at(i));
            out << set->label() + QLatin1Char(':') + values.join(QLatin1Char(','));
        }
    return out;
}

} // namespace

class TstUsageChart : public QObject {
    Q_OBJECT

private slots:
    // Per stage the material used: issued + delivered straight to use − returned, decimals kept;
    // the grid and the chart show the same figures, one series per material.
    void usePerStage() {
        TestEnv env;
        scriptedSequence();
        Chart d(env);
        d.chooseSite(kSite);
        QCOMPARE(d.list(2)->count(), 2);
        click(d.w<QRadioButton>(QStringLiteral("Op(0)")));
        d.select(2, {QStringLiteral("基础"), QStringLiteral("主体")});
        d.select(1, {kCement, QStringLiteral("黄砂")});
        d.run();
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(gridRows(d.form.grid()), (QStringList{"基础|14.5|0", "主体|6.5|0"}));
        QCOMPARE(d.form.grid()->textMatrix(0, 1), kCement);
        QStringList shown = series(d.form.chart());
        QCOMPARE(shown, (QStringList{"水泥:14.5,6.5", "黄砂:0,0"}));
        auto* axis = qobject_cast<QBarCategoryAxis*>(d.form.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->categories(), (QStringList{"基础", "主体"}));
        QCOMPARE(axis->titleText(), QStringLiteral("工程进度"));
        QVERIFY(d.form.chart()->legend()->isVisible());
    }

    // Sundry materials count their 数量; a material returned but not issued in a stage used 0 there.
    void sundryAndReturnsOnly() {
        TestEnv env;
        scriptedSequence();
        // Seven nails come back from 主体 with no issue there. Plain subtraction would give 0 − 7 =
        // −7 for that stage, while the row expected below shows 0.
        exec(QStringLiteral(
                 "INSERT INTO 零星材料退库表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 进度标志, "
                 "工地名称, "
                 "承包商名称, 库房编号, 单位) VALUES ('LT140625001', '2014-06-25', ?, ?, 7, '张大', 'vorel', "
                 "'主体', ?, '张氏班组', 0, '个')"),
             {kNail, kNailGrade, kSite});
        Chart d(env);
        d.chooseSite(kSite);
        click(d.w<QRadioButton>(QStringLiteral("Op(2)")));
        d.select(2, {QStringLiteral("基础"), QStringLiteral("主体")});
        d.select(1, {kNail});
        d.run();
        QCOMPARE(gridRows(d.form.grid()), (QStringList{"基础|40", "主体|0"}));
    }

    // Entering the site box again keeps the site chosen, so the stages still match.
    void siteKeptOnFocus() {
        TestEnv env;
        scriptedSequence();
        Chart d(env);
        d.chooseSite(kSite);
        click(d.w<QRadioButton>(QStringLiteral("Op(0)")));
        // Focus goes elsewhere first: setFocus on a box that already has the focus raises no new
        // focus event, and the case would not be exercised.
        d.list(1)->setFocus();
        d.w<QComboBox>(QStringLiteral("CmbGd"))->setFocus();
        QCOMPARE(d.w<QComboBox>(QStringLiteral("CmbGd"))->currentText(), kSite);
        d.select(2, {QStringLiteral("主体")});
        d.select(1, {kCement});
        d.run();
        QCOMPARE(gridRows(d.form.grid()), QStringList{"主体|6.5"});
    }

    // On a 1366×768 screen a long site name shows whole in its box once chosen.
    void longSiteNameShownWhole() {
        TestEnv env;
        const QString site = QStringLiteral("城南花园二期1号楼工程第二标段");
        QVERIFY(
            Sql::exec(QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称) VALUES (?, ?)"), {90, site}));
        // Created before the form, so that the small screen is already in force while the form is
        // built.
        FormSize::ScreenForTests screen(QRect(0, 0, 1366, 768));
        Chart d(env);
        d.chooseSite(site);
        auto* box = d.w<QComboBox>(QStringLiteral("CmbGd"));
        QCOMPARE(box->currentText(), site);
        // Lets pending layout and resize events run, so that the width measured below is the final
        // one.
        QApplication::processEvents();
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        // initFrom copies only what any widget has, such as rectangle and font; whether the box is
        // editable must be set by hand, as the style may place the text field differently.
        opt.editable = box->isEditable();
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        QVERIFY2(field.width() >= box->fontMetrics().horizontalAdvance(site),
                 qPrintable(QStringLiteral("%1 px for %2")
                                .arg(field.width())
                                .arg(box->fontMetrics().horizontalAdvance(site))));
    }

    // A run needs a stage and a category, and takes at most 30 stages; a refused run changes nothing.
    void refusedRuns() {
        TestEnv env;
        scriptedSequence();
        Chart d(env);
        d.run();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择进度！")});
        d.chooseSite(kSite);
        d.select(2, {QStringLiteral("基础")});
        d.run();
        QCOMPARE(env.prompts.last(), QStringLiteral("请选择材料类别！"));
        // Adds 30 stages to the two the site already has; 32 is above the limit of 30.
        for (int i = 3; i <= 32; ++i)
            exec(QStringLiteral("INSERT INTO 工程进度表 (工地编号, 进度编号, 进度标志) VALUES (1, ?, ?)"),
                 {i, QStringLiteral("第%1层").arg(i)});
        // Choosing the site again reloads the stage list, which was filled before the insert.
        d.chooseSite(kSite);
        click(d.w<QRadioButton>(QStringLiteral("Op(0)")));
        d.list(2)->selectAll();
        d.run();
        QCOMPARE(env.prompts.last(), QStringLiteral("一次最多统计30个进度和100种材料！"));
        // The one row left is the header row.
        QCOMPARE(d.form.grid()->rows(), 1);
        QVERIFY(d.form.chart()->series().isEmpty());
    }

    void opensFromTheToolbar() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("直观图"), QStringLiteral("原材料使用直观图"),
                              QStringLiteral("原材料使用直观图"), 47);
    }
};

CORVANE_TEST(TstUsageChart)
#include "tst_usagechart.moc"
