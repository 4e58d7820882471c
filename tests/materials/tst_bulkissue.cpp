#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGridEditors.h"
#include "common/PrintGate.h"
#include "core/documents/DocStore.h"
#include "core/materials/BulkIssueStore.h"
#include "mainwin/FormOpener.h"
#include "materials/BulkIssueForm.h"

#include <QSqlQuery>

using namespace FormSteps;

namespace {

const QString kNo1 = QStringLiteral("DC140701001");
const QString kCement = QStringLiteral("水泥"), kC325 = QStringLiteral("325#");
const QString kSand = QStringLiteral("黄砂"), kStd = QStringLiteral("标准");

enum GridColumn { SubCategory, Name, Grade, Unit, Qty, Price, Amount };

// A site with a contractor and his pick-up person, a trade with its staff, a stage, and two
// bulk materials in stock.
void prepare() {
    addReceivingSite(true);
    setStock(kCement, kC325, 100, 5);
    setStock(kSand, kStd, 50, 40);
}

struct IssueDriver : DocFormDriver<BulkIssueForm> {
    using DocFormDriver::DocFormDriver;

    // Enters a header box as a user does and chooses from the list it then offers.
    QStringList enterBox(int i) {
        cmb(i)->setFocus();
        QStringList items;
        for (int k = 0; k < cmb(i)->count(); ++k)
            items << cmb(i)->itemText(k);
        return items;
    }
    // 添加 and the header: site by the chooser, then department, stage and receiver from their lists.
    void start(const QString& department = QStringLiteral("张氏班组"),
               const QString& receiver = QStringLiteral("张大")) {
        press(QStringLiteral("添加"));
        chooseWith(QStringLiteral("cmdgd"), QStringLiteral("一号工地"));
        enterBox(1);
        chooseItem(cmb(1), department);
        enterBox(2);
        chooseItem(cmb(2), QStringLiteral("基础"));
        enterBox(3);
        chooseItem(cmb(3), receiver);
    }
    // 添加 and the header, then cement chosen on the first line.
    void startWithCement() {
        start();
        choose(1, Name, kCement);
        choose(1, Grade, kC325);
    }
    // A line: its material from the lists, the proposed quantity replaced by `qty`.
    void line(int row, const QString& name, const QString& grade, const QString& qty) {
        choose(row, Name, name);
        choose(row, Grade, grade);
        choose(row, Unit, QStringLiteral("吨"));
        type(row, Qty, qty);
        open(row, Price);
        QTest::keyClick(form.editors()->openEditor(), Qt::Key_Tab);
    }
    void issue(const QString& qty) {
        start();
        line(1, kCement, kC325, qty);
        save();
    }
};

int issueRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 材料出库表 WHERE 编号 = ?"), {no});
}

} // namespace

class TstBulkIssue : public QObject {
    Q_OBJECT

private slots:
    // The road: 添加, the header through its lists, a line with the stock and the average price
    // proposed, 保存: the stock lowered at an unchanged price, the row with 数量 empty.
    void issueLowersStockAtItsPrice() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
        QVERIFY(!d.w(QStringLiteral("Picture1(0)"))->isEnabled());
        d.press(QStringLiteral("添加"));
        QCOMPARE(d.txt(0)->text(), kNo1);
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("vorel"));
        QVERIFY(d.txt(0)->isReadOnly());
        QVERIFY(d.txt(3)->isReadOnly());
        QCOMPARE(d.enabled(), QStringList{QStringLiteral("保存")});
        d.chooseWith(QStringLiteral("cmdgd"), QStringLiteral("一号工地"));
        QCOMPARE(d.cmb(0)->currentText(), QStringLiteral("一号工地"));
        // The site's contractors, then the trades; a trade's receivers are its staff.
        QCOMPARE(d.enterBox(1), (QStringList{"张氏班组", "钢筋工"}));
        chooseItem(d.cmb(1), QStringLiteral("钢筋工"));
        QCOMPARE(d.enterBox(3), QStringList{QStringLiteral("李四")});
        d.enterBox(1);
        chooseItem(d.cmb(1), QStringLiteral("张氏班组"));
        QCOMPARE(d.enterBox(3), QStringList{QStringLiteral("张大")});
        chooseItem(d.cmb(3), QStringLiteral("张大"));
        QCOMPARE(d.enterBox(2), QStringList{QStringLiteral("基础")});
        chooseItem(d.cmb(2), QStringLiteral("基础"));

        d.choose(1, Name, kCement);
        d.choose(1, Grade, kC325);
        d.choose(1, Unit, QStringLiteral("吨"));
        d.open(1, Qty);
        QCOMPARE(d.cell(1, Qty), QStringLiteral("100")); // the whole stock proposed
        d.type(1, Qty, QStringLiteral("30"));
        d.open(1, Price);
        QCOMPARE(d.cell(1, Price), QStringLiteral("5"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("150.00"));
        d.save();

        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印出库单")});
        QSqlQuery q = Sql::query(QStringLiteral(
            "SELECT 编号, 日期, 工地名称, 承包商名称, 品名, 规格, 数量 IS NULL, 总量, 进度标志, "
            "提货人姓名, 单位, 制单人, 单价, 金额 FROM 材料出库表"));
        QVERIFY(q.next());
        QStringList row;
        for (int c = 0; c < 14; ++c)
            row << Sql::text(q.value(c));
        QCOMPARE(row, (QStringList{kNo1, "2014-07-01", "一号工地", "张氏班组", "水泥", "325#", "1", "30",
                                   "基础", "张大", "吨", "vorel", "5", "150"}));
        QVERIFY(!q.next());
        QCOMPARE(stockQty(kCement, kC325), 70.0);
        QCOMPARE(stockPrice(kCement, kC325), 5.0);
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM find010001 WHERE 编号 = ? AND 总量 = 30"), {kNo1}), 1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        QCOMPARE(d.txt(0)->text(), QString());
        QCOMPARE(d.cell(1, Name), QString());
    }

    // Beyond the stock: the grid takes it, the save warns and leaves the stock below zero.
    void issueBeyondTheStockWarnsAndSaves() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.issue(QStringLiteral("130"));
        QCOMPARE(
            env.prompts.texts(),
            (QStringList{"水泥 325#操作后库存将为负数，请通过库存盘点功能恢复正常值！", "是否打印出库单"}));
        QCOMPARE(issueRows(), 1);
        QCOMPARE(stockQty(kCement, kC325), -30.0);
        QCOMPARE(stockPrice(kCement, kC325), 5.0);
    }

    // A changed issue gives its old quantities back before it takes the new ones; deleting it
    // gives everything back; the price never moves.
    void editAndDeleteRestoreTheStock() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.issue(QStringLiteral("30"));
        d.search();
        QCOMPARE(gridRows(d.list()),
                 (QStringList{"1|DC140701001|一号工地|张氏班组|2014-07-01|张大|vorel||基础"}));
        d.load(1);
        QVERIFY(d.w(QStringLiteral("Picture2"))->isHidden());
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        QCOMPARE(d.cell(1, Qty), QStringLiteral("30"));
        // Entering a box refills its list but keeps what it shows.
        d.enterBox(1);
        QCOMPARE(d.cmb(1)->currentText(), QStringLiteral("张氏班组"));
        QCOMPARE(d.cmb(3)->currentText(), QStringLiteral("张大"));
        // Opening the loaded quantity keeps it: nothing is proposed over it; the amount follows
        // the quantity and the price.
        d.type(1, Qty, QStringLiteral("45"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("225.00"));
        d.type(1, Price, QStringLiteral("4.5"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("202.50"));
        d.choose(2, Name, kSand);
        d.choose(2, Grade, kStd);
        d.type(2, Qty, QStringLiteral("5"));
        d.open(2, Price);
        QTest::keyClick(d.form.editors()->openEditor(), Qt::Key_Tab);
        d.save();
        QCOMPARE(issueRows(), 2);
        QCOMPARE(stockQty(kCement, kC325), 55.0);
        QCOMPARE(stockQty(kSand, kStd), 45.0);

        d.search();
        d.load(1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您确认要删除该条记录吗！")});
        QCOMPARE(issueRows(), 0);
        QCOMPARE(stockQty(kCement, kC325), 100.0);
        QCOMPARE(stockQty(kSand, kStd), 50.0);
        QCOMPARE(stockPrice(kCement, kC325), 5.0);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // The checks before a save, in their order; nothing is written.
    void refusedBeforeSaving_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no department") << "department"
                                       << "施工单位或分包商不能为空！";
        QTest::newRow("a date that is none") << "date"
                                             << "出库日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。";
        QTest::newRow("a gap between lines") << "gap"
                                             << "入库明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("a line without amount") << "amount"
                                               << "金额不能为空!";
        QTest::newRow("the same material twice") << "twice"
                                                 << "材料‘水泥325#’重复,请检查!";
        QTest::newRow("a quantity of 0") << "zero"
                                         << "出库明细第1行的出库数量不能为0或负数，请检查！";
    }
    void refusedBeforeSaving() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("10"));
        FlexGrid* g = d.lines();
        if (change == QLatin1String("department")) d.cmb(1)->setEditText(QStringLiteral("  "));
        if (change == QLatin1String("date")) d.txt(1)->setText(QStringLiteral("2014-13-01"));
        if (change == QLatin1String("gap")) g->setTextMatrix(3, Name, kSand);
        if (change == QLatin1String("amount")) g->setTextMatrix(1, Amount, QString());
        if (change == QLatin1String("twice")) d.line(2, kCement, kC325, QStringLiteral("5"));
        if (change == QLatin1String("zero")) g->setTextMatrix(1, Qty, QStringLiteral("0"));
        d.refusedOnSave({message});
        QCOMPARE(issueRows(), 0);
        QCOMPARE(stockQty(kCement, kC325), 100.0);
        QVERIFY(d.form.isNewDocument());
    }

    // Two materials whose name and grade run together alike are still two materials.
    void materialsToldApartCellByCell() {
        TestEnv env;
        prepare();
        setStock(QStringLiteral("水泥3"), QStringLiteral("25#"), 10, 5);
        IssueDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("10"));
        d.line(2, QStringLiteral("水泥3"), QStringLiteral("25#"), QStringLiteral("4"));
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印出库单")});
        QCOMPARE(issueRows(), 2);
        QCOMPARE(stockQty(QStringLiteral("水泥3"), QStringLiteral("25#")), 6.0);
    }

    // A line whose material was changed gets the new material's stock and price when its cells
    // are entered, also after 删除行 moved it up.
    void changedMaterialProposedAfterALineIsDeleted() {
        TestEnv env;
        prepare();
        setStock(QStringLiteral("石子"), QStringLiteral("1-3"), 20, 30);
        IssueDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("10"));
        d.line(2, kSand, kStd, QStringLiteral("3"));
        d.choose(2, Name, QStringLiteral("石子"));
        d.choose(2, Grade, QStringLiteral("1-3"));
        d.lines()->setCurrentCell(1, Name);
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.cell(1, Name), QStringLiteral("石子"));
        d.open(1, Qty);
        QCOMPARE(d.cell(1, Qty), QStringLiteral("20"));
        d.open(1, Price);
        QCOMPARE(d.cell(1, Price), QStringLiteral("30"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("600.00"));
    }

    // A header list that needs the box before it: the department without a site and the
    // receiver without a department are told and keep their text; the stages of no site are none.
    void headerListsNeedTheBoxBefore_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("message");
        QTest::newRow("department without a site") << 1 << ""
                                                   << "请选择工地名称！";
        QTest::newRow("receiver without a department") << 3 << "一号工地"
                                                       << "请选择工地名称和领料部门";
        QTest::newRow("stage without a site") << 2 << ""
                                              << "";
    }
    void headerListsNeedTheBoxBefore() {
        QFETCH(int, box);
        QFETCH(QString, site);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.press(QStringLiteral("添加"));
        d.cmb(0)->setEditText(site);
        d.cmb(box)->setEditText(QStringLiteral("原有"));
        env.prompts.clear();
        d.enterBox(box);
        QCOMPARE(env.prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(d.cmb(box)->currentText(), QStringLiteral("原有"));
        QCOMPARE(d.cmb(box)->count(), 0);
    }

    // A click into a dependent box and on the only entry of its list leaves that entry chosen,
    // and the focus coming back to the box keeps it.
    void onlyEntryClickedStaysChosen_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("entry");
        QTest::newRow("department") << 1 << "张氏班组";
        QTest::newRow("receiver") << 3 << "张大";
    }
    void onlyEntryClickedStaysChosen() {
        QFETCH(int, box);
        QFETCH(QString, entry);
        TestEnv env;
        addReceivingSite(false);
        IssueDriver d(env);
        d.press(QStringLiteral("添加"));
        d.chooseWith(QStringLiteral("cmdgd"), QStringLiteral("一号工地"));
        if (box == 3) clickListEntry(d.cmb(1), QStringLiteral("张氏班组"));
        clickListEntry(d.cmb(box), entry);
        QCOMPARE(d.cmb(box)->currentText(), entry);
        d.txt(2)->setFocus();
        clickInto(d.cmb(box));
        QCOMPARE(d.cmb(box)->currentText(), entry);
    }

    // The lists that depend on the site follow it at once, a site from the chooser among them:
    // no leaving and entering of the box is needed, and no site leaves them empty.
    void listsFollowTheSite() {
        TestEnv env;
        prepare();
        addSite(2, QStringLiteral("二号工地"));
        exec(QStringLiteral(
            "INSERT INTO 承包商 (工地编号, 承包商编号, 承包商名称) VALUES (2, 1, '王氏班组')"));
        exec(QStringLiteral(
            "INSERT INTO 提货人 (工地编号, 承包商编号, 提货人编号, 提货人姓名) VALUES (2, 1, 1, '王二')"));
        IssueDriver d(env);
        d.press(QStringLiteral("添加"));
        auto items = [&d](int i) {
            QStringList out;
            for (int k = 0; k < d.cmb(i)->count(); ++k)
                out << d.cmb(i)->itemText(k);
            return out;
        };
        d.cmb(1)->setFocus();
        env.prompts.clear();
        d.chooseWith(QStringLiteral("cmdgd"), QStringLiteral("一号工地"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(items(1), (QStringList{"张氏班组", "钢筋工"}));
        QCOMPARE(items(2), QStringList{"基础"});
        chooseItem(d.cmb(1), QStringLiteral("张氏班组"));
        QCOMPARE(items(3), QStringList{"张大"});
        // Another site: its own contractor, and the receiver list read for it, not the first.
        d.chooseWith(QStringLiteral("cmdgd"), QStringLiteral("二号工地"));
        QCOMPARE(items(1), (QStringList{"王氏班组", "钢筋工"}));
        QCOMPARE(items(2), QStringList());
        chooseItem(d.cmb(1), QStringLiteral("王氏班组"));
        QCOMPARE(items(3), QStringList{"王二"});
        // The site cleared: nothing to choose from.
        d.cmb(0)->setEditText(QString());
        QCOMPARE(items(1), QStringList());
        QCOMPARE(items(3), QStringList());
    }

    // The quantity editor refuses 0 and negatives and keeps itself open with the cell unchanged.
    void quantityEditorRefusesZero() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.startWithCement();
        auto* edit = qobject_cast<QLineEdit*>(d.open(1, Qty));
        QVERIFY(edit);
        env.prompts.clear();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-3"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral(" 出库数量不能为0或负数，请检查！")});
        QCOMPARE(d.form.editors()->openEditor(), static_cast<QWidget*>(edit));
        QCOMPARE(d.cell(1, Qty), QStringLiteral("100"));
    }

    // The amount as the quantity editor leaves it: the product of quantity and price, unrounded;
    // the price is there once the material is.
    void amountOnLeavingTheQuantity_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        QTest::newRow("price cell never entered") << ""
                                                  << "8"
                                                  << "40.00";
        QTest::newRow("the proposed price") << "proposed"
                                            << "8"
                                            << "40.00";
        QTest::newRow("3 x 2.5") << "2.5"
                                 << "3"
                                 << "7.50";
        QTest::newRow("0.1 x 3") << "3"
                                 << "0.1"
                                 << "0.30";
    }
    void amountOnLeavingTheQuantity() {
        QFETCH(QString, price);
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.startWithCement();
        if (price == QLatin1String("proposed")) {
            d.open(1, Price);
            QTest::keyClick(d.form.editors()->openEditor(), Qt::Key_Tab);
        } else if (!price.isEmpty()) {
            d.type(1, Price, price);
        }
        d.type(1, Qty, qty);
        QCOMPARE(d.cell(1, Amount), amount);
    }

    // 品名 and 规格 known, picked or typed, show the unit and the average price at once; 金额
    // follows 数量; a line whose price was left empty is saved at the average: 8 t of steel at
    // 3800 cost 30400, not 0.
    void lineTakesUnitAndAverageWithoutEnteringThePrice_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("priceEmptied");
        QTest::newRow("chosen from the lists") << false << false;
        QTest::newRow("typed") << true << false;
        QTest::newRow("price cell left empty") << false << true;
    }
    void lineTakesUnitAndAverageWithoutEnteringThePrice() {
        QFETCH(bool, typed);
        QFETCH(bool, priceEmptied);
        TestEnv env;
        prepare();
        const QString steel = QStringLiteral("钢材"), grade = QStringLiteral("Φ12");
        setStock(steel, grade, 20, 3800);
        IssueDriver d(env);
        d.start();
        if (typed) {
            d.typeInCombo(1, Name, steel);
            d.typeInCombo(1, Grade, grade);
        } else {
            d.choose(1, Name, steel);
            d.choose(1, Grade, grade);
        }
        QCOMPARE(d.cell(1, Unit), QStringLiteral("吨"));
        QCOMPARE(d.cell(1, Price), QStringLiteral("3800"));
        if (priceEmptied) {
            auto* price = qobject_cast<QLineEdit*>(d.open(1, Price));
            QVERIFY(price);
            price->selectAll();
            QTest::keyClick(price, Qt::Key_Backspace);
            QTest::keyClick(price, Qt::Key_Tab);
            QCOMPARE(d.cell(1, Price), QString());
        }
        d.type(1, Qty, QStringLiteral("8"));
        QCOMPARE(d.cell(1, Amount), priceEmptied ? QStringLiteral("0.00") : QStringLiteral("30400.00"));
        d.save();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印出库单")});
        QCOMPARE(queryRows(QStringLiteral("SELECT 单位, 总量, 单价, 金额 FROM 材料出库表")),
                 QStringList{QStringLiteral("吨|8|3800|30400")});
    }

    // A loaded line keeps its own unit and price; choosing another material replaces them.
    void loadedLineKeepsItsPriceUntilItsMaterialChanges() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("10"));
        d.type(1, Price, QStringLiteral("4.5"));
        d.save();
        setStock(kCement, kC325, 90, 6);
        d.search();
        d.load(1);
        d.choose(1, Grade, kC325);
        QCOMPARE(d.cell(1, Price), QStringLiteral("4.5"));
        d.choose(1, Name, kSand);
        d.choose(1, Grade, kStd);
        QCOMPARE(d.cell(1, Price), QStringLiteral("40"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("400.00"));
    }

    // After an item is clicked in a cell's list the focus stays in the grid, on the next cell:
    // the next key does not replace the header's date, and one click opens a cell's editor.
    void pickFromACellListKeepsTheFocusInTheGrid() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        auto* box = qobject_cast<QComboBox*>(d.open(1, Name));
        QVERIFY(box);
        clickListEntry(box, kCement);
        QCOMPARE(d.cell(1, Name), kCement);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.lines()));
        QCOMPARE(d.lines()->col(), int(Grade));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        QWidget* grade = d.open(1, Grade);
        QVERIFY(grade);
        QCOMPARE(grade->objectName(), QStringLiteral("CmbIn(2)"));
        QVERIFY(grade->hasFocus());
    }

    // 退出 or the close box over typed work asks whether to save it: 取消 stays with all that was
    // typed, 否 closes without saving, 是 saves and closes. A remark alone is typed work too.
    void closingOverTypedWorkAsks_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("lineTyped");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saved");
        QTest::newRow("stay") << false << true << int(QMessageBox::Cancel) << false << 0;
        QTest::newRow("discard") << false << true << int(QMessageBox::No) << true << 0;
        QTest::newRow("save") << false << true << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("close box, stay") << true << true << int(QMessageBox::Cancel) << false << 0;
        QTest::newRow("close box, save") << true << true << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("remark only, stay") << false << false << int(QMessageBox::Cancel) << false << 0;
    }
    void closingOverTypedWorkAsks() {
        QFETCH(bool, closeBox);
        QFETCH(bool, lineTyped);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, saved);
        TestEnv env;
        prepare();
        IssueDriver d(env);
        if (lineTyped) {
            d.start();
            d.line(1, kCement, kC325, QStringLiteral("10"));
        } else {
            d.press(QStringLiteral("添加"));
        }
        d.txt(2)->setFocus();
        QTest::keyClicks(d.txt(2), QStringLiteral("note"));
        env.prompts.clear();
        env.prompts.answer(QMessageBox::StandardButton(answer));
        if (answer == QMessageBox::Yes) env.prompts.no(); // the print question after the save
        if (closeBox)
            d.form.close();
        else
            d.press(QStringLiteral("退出"));
        QVERIFY(!env.prompts.shown.isEmpty());
        QCOMPARE(env.prompts.shown.first().kind, Prompt::Kind::QuestionYesNoCancel);
        QCOMPARE(env.prompts.shown.first().text, QStringLiteral("您添加或修改的数据未保存，是否保存?"));
        QCOMPARE(d.form.isVisible(), !closed);
        QCOMPARE(issueRows(), saved);
        if (!closed) {
            QCOMPARE(d.txt(2)->text(), QStringLiteral("note"));
            QCOMPARE(d.cell(1, Name), lineTyped ? kCement : QString());
            QCOMPARE(d.enabled(), QStringList{QStringLiteral("保存")});
        }
    }

    // A form opened and left, started and left, just saved or only looked at closes at once.
    void formWithoutTypedWorkClosesAtOnce_data() {
        QTest::addColumn<QString>("before");
        for (const char* step : {"opened", "added", "saved", "loaded"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void formWithoutTypedWorkClosesAtOnce() {
        QFETCH(QString, before);
        TestEnv env;
        prepare();
        IssueDriver d(env);
        if (before == QLatin1String("added")) d.press(QStringLiteral("添加"));
        if (before == QLatin1String("saved") || before == QLatin1String("loaded"))
            d.issue(QStringLiteral("10"));
        if (before == QLatin1String("loaded")) {
            d.search();
            d.load(1);
            QCOMPARE(d.cell(1, Name), kCement);
        }
        env.prompts.clear();
        d.press(QStringLiteral("退出"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QVERIFY(!d.form.isVisible());
    }

    // A material without a stock row: UpdateKc's messages, then the save's, and nothing stays.
    void materialWithoutStockFailsTheWholeSave() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("10"));
        FlexGrid* g = d.lines();
        for (const auto& [col, text] :
             {std::pair{Name, "无此料"}, {Grade, "X"}, {Qty, "2"}, {Price, "1"}, {Amount, "2"}})
            g->setTextMatrix(2, col, QString::fromUtf8(text));
        d.refusedOnSave({"材料库中没有无此料,X该种物资请核实！",
                         "在物资库中新建该种物资失败！，请手工在原材料参数设置中设置后再操作！",
                         "更新库存失败，请稍后再试！"});
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QCOMPARE(issueRows(), 0);
        QCOMPARE(stockQty(kCement, kC325), 100.0);
        QVERIFY(d.form.isNewDocument());
    }

    // The picker takes the materials in stock with their stock and price; the amounts follow.
    void pickerFillsLinesFromTheStock() {
        TestEnv env;
        prepare();
        setStock(QStringLiteral("石子"), QStringLiteral("1-3"), 0, 20);
        IssueDriver d(env);
        d.start();
        QStringList listed;
        env.dialogs.then([&](QDialog* dlg) {
            CheckListModel* m = dlg->findChild<CheckListView*>(QStringLiteral("List"))->listModel();
            for (int r = 0; r < m->count(); ++r)
                listed << m->text(r, 2);
            return pickerTicks({QStringLiteral("水泥/325#"), QStringLiteral("黄砂/标准")})(dlg);
        });
        click(d.w(QStringLiteral("CmdPl")));
        QCOMPARE(listed, (QStringList{"水泥", "黄砂"})); // nothing of what the store lacks
        QCOMPARE(gridRows(d.lines()),
                 (QStringList{"地材|水泥|325#|吨|100|5|500.00", "地材|黄砂|标准|吨|50|40|2000.00"}));
    }

    // DocOwnerRule: another user sees 删除 and 保存 off, and the store refuses him by the maker it holds.
    void ownerRule() {
        TestEnv env;
        prepare();
        {
            IssueDriver d(env);
            d.issue(QStringLiteral("30"));
        }
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"));
        IssueDriver d(env);
        d.search();
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));
        d.press(QStringLiteral("查找")); // the search closed without a search keeps them off
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));
        const DocRecord doc = d.form.formRecord();
        QCOMPARE(DocStore::save(BulkIssueStore::docSpec(), doc, false).message, DocStore::kNotOwner);
        QCOMPARE(DocStore::remove(BulkIssueStore::docSpec(), kNo1).message, DocStore::kNotOwner);
        QCOMPARE(stockQty(kCement, kC325), 70.0);
        env.signInAdmin();
        QVERIFY(DocStore::remove(BulkIssueStore::docSpec(), kNo1));
        QCOMPARE(stockQty(kCement, kC325), 100.0);
    }

    // The menu items and the toolbar's drop-down entries open both forms, their right checked first.
    void openedFromMenuAndToolbar_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("right");
        QTest::newRow("issue, menu") << "mnuDcOut"
                                     << "大材出库登记" << 33;
        QTest::newRow("issue, 出库单 ▾") << "dcck"
                                         << "大材出库登记" << 33;
        QTest::newRow("direct delivery, menu") << "mnu_Dczjzc"
                                               << "大材直进直出管理" << 38;
        QTest::newRow("direct delivery, 直进单 ▾") << "dczj"
                                                   << "大材直进直出管理" << 38;
    }
    void openedFromMenuAndToolbar() {
        QFETCH(QString, opener);
        QFETCH(QString, form);
        QFETCH(int, right);
        TestEnv env;
        opensWithItsRightOnly(env, opener, form, form, right == 33 ? 38 : 33);
    }

    // 打印 on the form its save emptied prints the voucher just saved, never a blank one; once
    // that document is deleted there is nothing to print, and 打印 says so.
    void printAfterSavePrintsTheSavedVoucher() {
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        IssueDriver d(env);
        d.issue(QStringLiteral("30"));
        QCOMPARE(d.txt(0)->text(), QString());
        emptiedFormPrintsTheSavedSlip(env, 0, QStringLiteral("DcCkdBig"), QStringLiteral("大材出库单"), kNo1,
                                      {kCement, QStringLiteral("150.00"), QStringLiteral("一号工地")},
                                      [&] { d.press(QStringLiteral("打印")); });
        d.search();
        d.load(1);
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        env.prompts.clear();
        d.press(QStringLiteral("打印"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("没有查询的数据系统无法打印！")});
    }

    // The voucher on both papers, from the rows the save stored.
    void printOnBothPapers_data() { paperRows(QStringLiteral("DcCkdBig")); }
    void printOnBothPapers() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        IssueDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("30"));
        d.line(2, kSand, kStd, QStringLiteral("2.5"));
        QString text;
        printShows(
            env, paper, name, [&] { d.save(true); },
            {QStringLiteral("大材出库单"), kNo1, QStringLiteral("一号工地"), QStringLiteral("张氏班组"),
             QStringLiteral("基础"), QStringLiteral("张大"), QStringLiteral("325#"), QStringLiteral("150.00"),
             QStringLiteral("100.00"), QStringLiteral("贰佰伍拾元整"), QStringLiteral("vorel")},
            &text);
    }

    // Line amounts past the cent (12 × 4066.667 = 48800.004, 0.5 × 4066.667 = 2033.3335) show
    // to the cent, are stored as computed, and the voucher's total is the sum of the lines as
    // they print (50833.33, not the raw 50833.3375), spelt exactly in its words.
    void amountsPastTheCentPrintAndSumToTheCent() {
        TestEnv env;
        addReceivingSite(true);
        setStock(kCement, kC325, 100, 4066.667);
        setStock(kSand, kStd, 50, 4066.667);
        PrintGate::ScopedPrinterCount printers(1);
        IssueDriver d(env);
        d.start();
        d.line(1, kCement, kC325, QStringLiteral("12"));
        d.line(2, kSand, kStd, QStringLiteral("0.5"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("48800.00"));
        QCOMPARE(d.cell(2, Amount), QStringLiteral("2033.33"));

        QStringList page;
        env.dialogs.then(paperChosen(0)).then([&page](QDialog* dlg) {
            if (auto* p = qobject_cast<ReportPreviewDialog*>(dlg))
                page = p->report().pageText(0).split(u'\n');
            return int(QDialog::Accepted);
        });
        d.save(true);
        QCOMPARE(queryRows(QStringLiteral("SELECT 金额 FROM 材料出库表 WHERE 编号 = ? ORDER BY ID"), {kNo1}),
                 (QStringList{"48800", "2033.33"}));
        const auto line = [&page](const QString& start) {
            for (const QString& l : page)
                if (l.startsWith(start)) return l;
            return QString();
        };
        QVERIFY2(line(QStringLiteral("1\t")).endsWith(QStringLiteral("\t48800.00")),
                 qPrintable(page.join(u'\n')));
        QVERIFY2(line(QStringLiteral("2\t")).endsWith(QStringLiteral("\t2033.33")),
                 qPrintable(page.join(u'\n')));
        QVERIFY2(line(QStringLiteral("合计")).endsWith(QStringLiteral("\t50833.33")),
                 qPrintable(page.join(u'\n')));
        QCOMPARE(line(QStringLiteral("金额大写")), QStringLiteral("金额大写：伍万零捌佰叁拾叁元叁角叁分"));

        // The price prints with its own places, so that quantity × price is the amount beside it.
        QVERIFY2(line(QStringLiteral("1\t")).contains(QStringLiteral("\t12\t4066.667\t48800.00")),
                 qPrintable(page.join(u'\n')));

        // Loaded again, the lines show to the cent as well.
        d.search();
        d.load(1);
        QCOMPARE(d.cell(1, Amount), QStringLiteral("48800.00"));
        QCOMPARE(d.cell(2, Amount), QStringLiteral("2033.33"));
    }
};

CORVANE_TEST(TstBulkIssue)
#include "tst_bulkissue.moc"
