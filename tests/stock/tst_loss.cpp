/*
 * Drives the material loss form through its own widgets and checks the outcome in the database,
 * the grids and the prompts. A test builds a TestEnv, seeds two bulk materials and the people and
 * site around them with prepare(), then works the form through LossDriver, which finds controls by
 * object name. Saving a loss lowers the stock row of its material and deleting or changing it
 * gives the stored quantity back, so most expectations are sums starting from the seeded 6 of
 * cement and 10 of sand. Answers to questions and handlers for dialogs are queued before the
 * action that raises them.
 */
#include "StockFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "core/stock/LossStore.h"
#include "mainwin/Rights.h"
#include "stock/LossForm.h"

#include <QDateEdit>
#include <QTabWidget>

using namespace StockFixture;

namespace {

const QString kBulk = QStringLiteral("大材");
// The number the form proposes for the first loss in these tests: BS, then 140701 for 2014-07-01,
// then 001. It holds only while the test date stays there and no loss of that day is stored.
const QString kNo1 = QStringLiteral("BS140701001");
const QString kSand = QStringLiteral("中砂"), kSandGrade = QStringLiteral("细");

// Bulk cement 6 at 20 and sand 10 at 3, the site 一号工地 and the staff member 王五.
void prepare() {
    // The catalogue is emptied first so that the two materials below are its whole content and no
    // other row can satisfy a lookup.
    exec(QStringLiteral("DELETE FROM 材料规格表"));
    exec(QStringLiteral("DELETE FROM 材料品名表"));
    setStock(kCement, kGrade, 6, 20);
    setStock(kSand, kSandGrade, 10, 3, QStringLiteral("方"));
    exec(
        QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (900, '大材', ?), (901, '大材', ?)"),
        {kCement, kSand});
    addSite(1, kSite);
    addStaff(7, QStringLiteral("王五"));
}

// Reads one column of the material's stock row as a number. A value that does not convert, NULL
// included, comes back as 0, so an expected 0 would not prove that the row exists.
double stockOf(const QString& name, const QString& grade, const char* column = "数量") {
    return stockValue(QString::fromUtf8(column), name, grade).toDouble();
}

// Wraps the form for one test. The indices in the control names carry the meaning: TxtBs 0 to 5
// are number, unit, quantity, price, amount and remark, and CmbBS 0 to 4 are site, category,
// product, grade and person.
struct LossDriver : FormDriver<LossForm> {
    using FormDriver::FormDriver;

    QLineEdit* bs(int i) { return w<QLineEdit>(QStringLiteral("TxtBs(%1)").arg(i)); }
    QComboBox* cmbBs(int i) { return w<QComboBox>(QStringLiteral("CmbBS(%1)").arg(i)); }
    // The query tab's criteria, numbered differently from the entry boxes: 0 is the site, 1 the
    // number, 2 the category, 3 the product and 5 the person. The date limits are separate line
    // edits named KSRQ.
    QComboBox* tj(int i) { return w<QComboBox>(QStringLiteral("CmbTj(%1)").arg(i)); }
    QAction* bar(const QString& caption) {
        return w<QToolBar>(QStringLiteral("TobarBS"))->findChild<QAction*>(caption);
    }
    // A disabled action is reported as a failure instead of being triggered without effect.
    // QVERIFY2 returns from this helper only, so the calling test runs on after a failure here.
    void pressBar(const QString& caption) {
        QAction* a = bar(caption);
        QVERIFY2(a && a->isEnabled(), qPrintable(caption + QStringLiteral(" is disabled")));
        a->trigger();
    }
    // Which of 添加, 删除, 保存 are on.
    QStringList barOn() {
        QStringList out;
        for (const QString& c : {QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("保存")})
            if (bar(c)->isEnabled()) out << c;
        return out;
    }
    void enterAndChoose(QComboBox* box, const QString& item) {
        box->setFocus();
        FormSteps::chooseItem(box, item);
    }
    // 添加 and a loss of the material: site, category, product and grade from their lists (the
    // stock and price proposed), the quantity typed, the person chosen; saved without printing.
    void enter(const QString& name, const QString& grade, const QString& qty) {
        pressBar(QStringLiteral("添加"));
        enterAndChoose(cmbBs(0), kSite);
        enterAndChoose(cmbBs(1), kBulk);
        enterAndChoose(cmbBs(2), name);
        enterAndChoose(cmbBs(3), grade);
        // The quantity has to come after the grade, because choosing the grade puts the whole
        // stock into this box. An empty qty clears that proposal.
        typeInto(bs(2), qty);
        enterAndChoose(cmbBs(4), QStringLiteral("王五"));
    }
    void saveNoPrint() {
        // The answer is queued before the save, since the print question is raised while the
        // action is still being triggered.
        env.prompts.no();
        pressBar(QStringLiteral("保存"));
    }
    void pickListRow(int row) { FormSteps::clickCell(form.entryList(), row, 1); }
};

} // namespace

class TstLoss : public QObject {
    Q_OBJECT

private slots:
    // The road: the material's stock and average price proposed, the amount following the
    // quantity; the save stores the loss and takes its quantity out at an unchanged price.
    // Deleting it, after the question, puts the stored quantity back (not the one shown) without
    // re-weighting the price.
    void lossLowersStockAndDeletionRestoresIt() {
        TestEnv env;
        prepare();
        // The driver is declared after the environment it refers to, so the form is destroyed
        // first.
        LossDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("材料报损管理"));
        QCOMPARE(d.barOn(), QStringList{QStringLiteral("添加")});
        d.pressBar(QStringLiteral("添加"));
        QCOMPARE(d.bs(0)->text(), kNo1);
        d.enterAndChoose(d.cmbBs(1), kBulk);
        d.enterAndChoose(d.cmbBs(2), kCement);
        d.enterAndChoose(d.cmbBs(3), kGrade);
        QCOMPARE(d.bs(1)->text(), QStringLiteral("吨"));
        QCOMPARE(d.bs(2)->text(), QStringLiteral("6"));
        QCOMPARE(d.bs(3)->text(), QStringLiteral("20"));
        // The proposal is the whole stock at its average price: 6 × 20 = 120.00. Typing 4 below
        // brings it to 4 × 20 = 80.00.
        QCOMPARE(d.bs(4)->text(), QStringLiteral("120.00"));
        typeInto(d.bs(2), QStringLiteral("4"));
        QCOMPARE(d.bs(4)->text(), QStringLiteral("80.00"));
        d.enterAndChoose(d.cmbBs(4), QStringLiteral("王五"));
        typeInto(d.bs(5), QStringLiteral("受潮"));
        env.prompts.clear();
        d.saveNoPrint();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已成功保存该数据！是否打印付款单")});
        // No site was chosen, hence the empty field after the date: a loss can be stored without
        // one. The amount is stored as 80, while the list shows it as 80.00.
        QCOMPARE(queryRows(QStringLiteral("SELECT * FROM 材料报损表")),
                 QStringList{kNo1 + "|2014-07-01||大材|水泥|P.O42.5|吨|4|20|80|王五|受潮"});
        QCOMPARE(stockOf(kCement, kGrade), 2.0);
        QCOMPARE(stockOf(kCement, kGrade, "单位平均价格"), 20.0);
        QCOMPARE(gridRows(d.form.entryList()),
                 QStringList{kNo1 + "|2014-07-01||大材|水泥|P.O42.5|吨|4|20|80.00|王五|受潮"});
        QCOMPARE(d.bs(0)->text(), QString());

        // The price moved since; the fields are changed before 删除.
        exec(QStringLiteral("UPDATE 材料规格表 SET 单位平均价格 = 25 WHERE 品名 = ?"), {kCement});
        d.pickListRow(1);
        QCOMPARE(d.bs(2)->text(), QStringLiteral("4"));
        QCOMPARE(d.barOn(), (QStringList{"添加", "删除", "保存"}));
        // The box now disagrees with the stored loss. Giving back the shown 1 would leave 2 + 1 =
        // 3 in stock, giving back the stored 4 leaves the expected 6.
        typeInto(d.bs(2), QStringLiteral("1"));
        env.prompts.clear();
        env.prompts.no();
        d.pressBar(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您确认要删除该条记录吗！")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料报损表")), 1);
        env.prompts.yes();
        d.pressBar(QStringLiteral("删除"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料报损表")), 0);
        QCOMPARE(stockOf(kCement, kGrade), 6.0);
        QCOMPARE(stockOf(kCement, kGrade, "单位平均价格"), 25.0);
        QCOMPARE(gridRows(d.form.entryList()), QStringList());
        QCOMPARE(d.barOn(), QStringList{QStringLiteral("添加")});
    }

    // Saving a picked loss changes it: the stored quantity goes back on the stored material, the
    // shown one is taken from the material now shown.
    void editMovesTheDifference() {
        TestEnv env;
        prepare();
        LossDriver d(env);
        d.enter(kCement, kGrade, QStringLiteral("5"));
        d.saveNoPrint();
        QCOMPARE(stockOf(kCement, kGrade), 1.0);
        d.pickListRow(1);
        typeInto(d.bs(2), QStringLiteral("3"));
        d.saveNoPrint();
        // 1 in stock plus the stored 5 less the new 3 gives 3. The amount follows as 3 × 20 = 60,
        // under the same number.
        QCOMPARE(stockOf(kCement, kGrade), 3.0);
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 数量, 金额 FROM 材料报损表")),
                 QStringList{kNo1 + "|3|60"});

        d.pickListRow(1);
        d.enterAndChoose(d.cmbBs(2), kSand);
        d.enterAndChoose(d.cmbBs(3), kSandGrade);
        typeInto(d.bs(2), QStringLiteral("2"));
        d.saveNoPrint();
        // The material itself changes here, so two stock rows move: cement gets its stored 3 back
        // and returns to 6, sand goes from 10 to 8. The price becomes sand's 3, giving 2 × 3 = 6.
        QCOMPARE(stockOf(kCement, kGrade), 6.0);
        QCOMPARE(stockOf(kSand, kSandGrade), 8.0);
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 品名, 数量, 单价, 金额 FROM 材料报损表")),
                 QStringList{kNo1 + "|中砂|2|3|6"});
        QCOMPARE(stockOf(kCement, kGrade, "单位平均价格"), 20.0);
    }

    // What 保存 refuses: no number, an empty field the loss needs, a material the catalogue lacks.
    void refusals() {
        TestEnv env;
        prepare();
        LossDriver d(env);
        // 保存 is off on a fresh form and pressBar would fail on it; after 刷新 it can be pressed
        // while the number is still empty.
        d.pressBar(QStringLiteral("刷新"));
        env.prompts.clear();
        d.pressBar(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("报损编号不能为空！")});

        d.enter(kCement, kGrade, QString());
        env.prompts.clear();
        d.pressBar(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("填写项目不能为空！\n数量")});
        QVERIFY(d.bs(2)->hasFocus());

        // Typed as free text, since the list offers only catalogued products. The grade chosen
        // earlier stays, which is why the message pairs 石灰 with P.O42.5.
        d.cmbBs(2)->setEditText(QStringLiteral("石灰"));
        typeInto(d.bs(2), QStringLiteral("2"));
        env.prompts.clear();
        d.saveNoPrint();
        QCOMPARE(env.prompts.texts(),
                 (QStringList{"材料库中没有石灰,P.O42.5该种物资请核实！",
                              "在物资库中新建该种物资失败！，请手工在原材料参数设置中设置后再操作！",
                              "更新库存失败，请稍后再试！"}));
        // A save whose stock update fails must leave nothing behind: no loss row, and cement still
        // at 6.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料报损表")), 0);
        QCOMPARE(stockOf(kCement, kGrade), 6.0);
    }

    // Each text box takes what its column holds: the unit its ten characters, the quantity any
    // number however long.
    void boxesHoldTheirColumns() {
        TestEnv env;
        prepare();
        LossDriver d(env);
        d.pressBar(QStringLiteral("添加"));
        // Twelve characters are typed and the first ten stay.
        typeInto(d.bs(1), QStringLiteral("立方米立方米立方米立方米"));
        QCOMPARE(d.bs(1)->text(), QStringLiteral("立方米立方米立方米立"));
        typeInto(d.bs(2), QStringLiteral("12345678.12345"));
        QCOMPARE(d.bs(2)->text(), QStringLiteral("12345678.12345"));
    }

    // The query lists the losses its filled criteria match, by date; a date that is not one is
    // told and searches nothing.
    void lossesFound_data() {
        // Selects the criterion to fill: -1 none, 0 to 5 a combo box of the query tab, 6 and 7 the
        // from and to dates.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("numbers");
        const QStringList all{"BS140620001", "BS140621001", "BS140622001"};
        QTest::newRow("nothing filled") << -1 << QString() << all;
        QTest::newRow("blanks only") << 0 << QStringLiteral("  ") << all;
        QTest::newRow("site") << 0 << kSite << QStringList{"BS140620001", "BS140622001"};
        QTest::newRow("number") << 1 << QStringLiteral("BS140621001") << QStringList{"BS140621001"};
        QTest::newRow("category") << 2 << QStringLiteral("零星材料") << QStringList{"BS140622001"};
        QTest::newRow("product") << 3 << kSand << QStringList{"BS140621001"};
        QTest::newRow("person") << 5 << QStringLiteral("赵六") << QStringList{"BS140622001"};
        // Written without the leading zero on purpose. Compared as plain text, 2014-6-21 sorts
        // after 2014-06-22 and would find nothing, so the limit has to be read as a date. Both
        // limits include their own day.
        QTest::newRow("from") << 6 << QStringLiteral("2014-6-21")
                              << QStringList{"BS140621001", "BS140622001"};
        QTest::newRow("to") << 7 << QStringLiteral("2014-06-21") << QStringList{"BS140620001", "BS140621001"};
    }
    void lossesFound() {
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QStringList, numbers);
        TestEnv env;
        prepare();
        // Stores a loss through LossStore, without the form. The QVERIFY2 inside ends only this
        // lambda, so a failed save is recorded and the search still runs.
        const auto add = [](const char* no, const char* date, const QString& site, const char* kind,
                            const QString& name, const char* person) {
            const QVariantMap row{{"编号", QString::fromUtf8(no)},
                                  {"日期", QString::fromUtf8(date)},
                                  {"工地名称", site},
                                  {"类别", QString::fromUtf8(kind)},
                                  {"品名", name},
                                  {"规格", name == kSand ? kSandGrade : kGrade},
                                  {"单位", QStringLiteral("吨")},
                                  {"数量", 1},
                                  {"单价", 2},
                                  {"金额", 2},
                                  {"报损人", QString::fromUtf8(person)},
                                  {"备注", QString()}};
            const DocOutcome r = LossStore::save(row);
            QVERIFY2(bool(r), qPrintable(r.message));
        };
        // The 零星材料 loss below draws on that category, so cement needs stock there as well as under
        // 大材.
        setStock(kCement, kGrade, 9, 1, QStringLiteral("吨"), QStringLiteral("零星材料"));
        // Saved out of date order, 22, 20, 21, so that the expected lists also prove the sorting.
        add("BS140622001", "2014-06-22", kSite, "零星材料", kCement, "赵六");
        add("BS140620001", "2014-06-20", kSite, "大材", kCement, "王五");
        add("BS140621001", "2014-06-21", QString(), "大材", kSand, "王五");
        LossDriver d(env);
        d.form.tabs()->setCurrentIndex(1);
        if (box >= 6)
            d.w<QLineEdit>(QStringLiteral("KSRQ(%1)").arg(box - 6))->setText(value);
        else if (box >= 0)
            d.tj(box)->setEditText(value);
        QVERIFY(d.form.search());
        QStringList found;
        // Row 0 is the header.
        for (int r = 1; r < d.form.resultGrid()->rows(); ++r)
            found << d.form.resultGrid()->textMatrix(r, 0);
        QCOMPARE(found, numbers);
        // Row 2 is the second loss by date. It shows 吨, the unit stored with the loss, although
        // sand is stocked in 方; the empty remark is dropped by rowText.
        if (box == -1)
            QCOMPARE(rowText(d.form.resultGrid(), 2),
                     QStringLiteral("BS140621001|2014-06-21||大材|中砂|细|吨|1|2|2.00|王五"));
    }

    void invalidDateIsTold() {
        TestEnv env;
        prepare();
        LossDriver d(env);
        // Month 13 has the right shape but is no date, so search() returns false after a single
        // message.
        d.w<QLineEdit>(QStringLiteral("KSRQ(1)"))->setText(QStringLiteral("2014-13-01"));
        env.prompts.clear();
        QVERIFY(!d.form.search());
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY(env.prompts.last().contains(QStringLiteral("日期格式输入不正确")));
    }

    // A found loss printed as the list shows it, and handed over to the entry tab to be viewed
    // or deleted, not saved.
    void foundLossPrintedAndHandedOver() {
        TestEnv env;
        prepare();
        LossDriver d(env);
        d.enter(kCement, kGrade, QStringLiteral("2"));
        d.saveNoPrint();
        d.form.tabs()->setCurrentIndex(1);
        FormSteps::click(d.w(QStringLiteral("CmdTj")));
        QCOMPARE(d.form.resultGrid()->rows(), 2);

        QString name, text;
        // Queued before the click, because the handler has to be waiting when the preview opens;
        // it fills name and text.
        env.dialogs.then(FormSteps::previewRead(&name, &text));
        FormSteps::click(d.w(QStringLiteral("CmdPrint")));
        QCOMPARE(name, QStringLiteral("BSMX"));
        for (const char* part : {"材料报损明细表", "BS140701001", "水泥", "王五"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);

        const QRect cell = d.form.resultGrid()->cellRect(1, 2);
        // cellRect is in the grid's coordinates while the mouse events go to its viewport, so the
        // point is mapped; unmapped it could miss the cell.
        const QPoint at = d.form.resultGrid()->viewport()->mapFrom(d.form.resultGrid(), cell.center());
        QTest::mouseClick(d.form.resultGrid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.form.resultGrid()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(d.form.tabs()->currentIndex(), 0);
        QCOMPARE(d.bs(0)->text(), kNo1);
        QCOMPARE(d.cmbBs(4)->currentText(), QStringLiteral("王五"));
        // A loss picked in the entry tab's own list also turns 保存 on; one handed over from the
        // query does not.
        QCOMPARE(d.barOn(), (QStringList{"添加", "删除"}));
    }

    // The saved loss printed on the paper chosen.
    void savedLossPrinted_data() { paperRows(QStringLiteral("BSD")); }
    void savedLossPrinted() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        LossDriver d(env);
        d.enter(kCement, kGrade, QStringLiteral("2"));
        // Yes to the question after saving leads on to printing, where saveNoPrint would stop.
        env.prompts.yes();
        QString text;
        printShows(
            env, paper, name, [&d] { d.pressBar(QStringLiteral("保存")); },
            {QStringLiteral("材料报损单"), kNo1, kCement, QStringLiteral("王五")}, &text);
    }

    // Each menu item opens the form on its tab; a user shows only the tabs his rights grant.
    void tabRights() {
        TestEnv env;
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({45}));
        Rights::apply(rightsWith({45}));
        QList<bool> visible;
        int current = -1;
        // Runs while the form is open and notes its tabs. The result it returns closes the form
        // and becomes what OpenRegisteredForm returns, hence the Rejected expected below.
        env.dialogs.then([&](QDialog* dlg) {
            auto* tabs = dlg->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            for (int i = 0; i < tabs->count(); ++i)
                visible << tabs->isTabVisible(i);
            current = tabs->currentIndex();
            return int(QDialog::Rejected);
        });
        OpenOptions o;
        o.opener = QStringLiteral("mnu_clbsFind");
        QCOMPARE(OpenRegisteredForm(QStringLiteral("材料报损管理"), o), int(QDialog::Rejected));
        QCOMPARE(visible, (QList<bool>{false, true}));
        QCOMPARE(current, 1);
        // Right 45 covers the query tab alone, so the entry tab is hidden and the form opens on
        // index 1. Opening through mnu_clbs asks for the entry tab and is refused.
        o.opener = QStringLiteral("mnu_clbs");
        QCOMPARE(OpenRegisteredForm(QStringLiteral("材料报损管理"), o), kFormRefused);
    }
};

CORVANE_TEST(TstLoss)
#include "tst_loss.moc"
