/*
 * Drives the material catalogue form as a user does and checks the grids, the prompts and the
 * database tables after each step. TestEnv comes first in a test, then any extra table rows, then
 * the Driver, whose form reads the tables. Answers to prompts and scripts for dialogs are queued
 * before the press that brings them up, and the recorded texts are compared afterwards. The three
 * tabs hold warehouses, product names and items; the form's edit mode is 0 with nothing in hand, 1
 * while adding and 2 with a row chosen.
 */
#include "MasterFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/SymbolPicker.h"
#include "core/masterdata/CatalogueStore.h"
#include "dialogs/CheckList.h"
#include "documents/FormRegistry.h"
#include "documents/UnsavedWork.h"
#include "mainwin/FormOpener.h"
#include "masterdata/MaterialCatalogueForm.h"

#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace MasterFixture;

namespace {

// Shown after a successful save, so a test that saves queues an answer first. No ends the adding;
// Yes would go on with the next record.
const QString kContinue = QStringLiteral("保存成功，是否继续添加下一条记录?");

// Owns the form and finds its widgets by object name. It has to be built after TestEnv and after
// rows the first list should show. The constructor waits until the form is on screen, because
// clickCell needs cells that are laid out.
struct Driver {
    MaterialCatalogueForm form;
    Driver() {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QTabWidget* tabs() { return form.findChild<QTabWidget*>(QStringLiteral("SSTab1")); }
    FlexGrid* grid(const char* name) { return form.findChild<FlexGrid*>(QString::fromUtf8(name)); }
    QLineEdit* edit(const QString& name) { return form.findChild<QLineEdit*>(name); }
    QComboBox* combo(const QString& name) { return form.findChild<QComboBox*>(name); }
    // Goes through trigger, which fails the test when the button is missing or disabled, so a
    // press also proves that the button could be used.
    void press(const char* bar, const char* caption) {
        trigger(&form, QString::fromUtf8(bar), QString::fromUtf8(caption));
    }
    // Asks about the state without pressing. The action has to exist, since the result is used
    // unchecked.
    bool enabled(const char* bar, const char* caption) {
        return action(&form, QString::fromUtf8(bar), QString::fromUtf8(caption))->isEnabled();
    }
    // Index 2 is the items tab. Its list is read when the tab is shown: until then the grid has
    // only its heading row.
    void showItems() { tabs()->setCurrentIndex(2); }
    // An item typed into the fields after 添加; empty texts stay empty.
    void typeItem(const QString& kind, const QString& name, const QString& grade, const QString& unit,
                  const QString& warehouse = {}, const QString& quantity = {}) {
        showItems();
        // 添加 has to come before the typing, because it empties the name box.
        press("TobarSL", "添加");
        type(combo(QStringLiteral("CmbSL(0)")), kind);
        // The text is set without moving the focus here. Entering this box fills its list and may
        // ask for a category, which would add a prompt the tests do not expect.
        combo(QStringLiteral("CmbSL(1)"))->setEditText(name);
        type(edit(QStringLiteral("TxtSL(1)")), grade);
        combo(QStringLiteral("CmbSL(4)"))->setEditText(unit);
        combo(QStringLiteral("CmbSL(2)"))->setEditText(warehouse);
        type(edit(QStringLiteral("TxtSL(2)")), quantity);
    }
};

// Called before the Driver is built, so that the warehouse is in the first list the form reads.
void addWarehouse(int no, const QString& name) {
    QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 库房信息表 (编号, 名称) VALUES (?, ?)"), {no, name}));
}

// Counts the stored items. TestEnv seeds 22, and the grid has one row more for its heading, hence
// the 22 and 23 in the tests below.
int items() {
    return count(QStringLiteral("SELECT count(*) FROM 材料规格表"));
}

} // namespace

class TstCatalogue : public QObject {
    Q_OBJECT

private slots:
    void treeAndTabs() {
        TestEnv env;
        addWarehouse(1, QStringLiteral("一号库"));
        Driver d;
        QCOMPARE(d.tabs()->currentIndex(), 0);
        QCOMPARE(gridRows(d.grid("MSFKF")), QStringList{"1|一号库"});
        QCOMPARE(d.grid("MSFKF")->textMatrix(0, 1), QStringLiteral("库房名称"));
        // Only the heading row: the items are not read while another tab is shown.
        QCOMPARE(d.grid("MSFSL")->rows(), 1);
        // With no row chosen there is nothing to save or delete, so only 添加 is open.
        QVERIFY(d.enabled("TobarKF", "添加") && !d.enabled("TobarKF", "删除") &&
                !d.enabled("TobarKF", "保存"));

        auto* tree = d.form.findChild<QTreeWidget*>(QStringLiteral("Tree"));
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("原材料管理"));
        QVERIFY(root->isExpanded());
        // The signal is emitted directly, which tests the form's reaction without needing the
        // position of the tree row. The root stands for no tab and leaves the current one.
        emit tree->itemClicked(root, 0);
        QCOMPARE(d.tabs()->currentIndex(), 0);
        emit tree->itemClicked(root->child(2), 0);
        QCOMPARE(d.tabs()->currentIndex(), 2);
        // The seeded items by 类别, 类别2 and 品名; a NULL quantity shows 0.
        FlexGrid* sl = d.grid("MSFSL");
        QCOMPARE(sl->rows(), 23);
        // The empty text between the bars after 大材 is the second category, and the 0 is the
        // quantity that is NULL in the table.
        QVERIFY(gridRows(sl).contains(QStringLiteral("1|大材||钢材|Φ6.5mm|0|吨||")));
        // The first row is not item 1, which is 钢材: the list is ordered by category and name, not
        // by number.
        QCOMPARE(sl->textMatrix(1, 3), QStringLiteral("商品混凝土"));
        emit tree->itemClicked(root->child(1), 0);
        QCOMPARE(d.tabs()->currentIndex(), 1);
        QVERIFY(d.grid("MSFPM")->rows() > 1);

        // The tree marks the tab shown, and its arrow keys choose tabs as clicks do.
        d.tabs()->setCurrentIndex(0);
        QCOMPARE(tree->currentItem(), root->child(0));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(d.tabs()->currentIndex(), 1);
        QTest::keyClick(tree, Qt::Key_Up);
        // The first Up returns to the first child and its tab, the second reaches the root, which
        // leaves tab 0 shown.
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(tree->currentItem(), root);
        QCOMPARE(d.tabs()->currentIndex(), 0);
    }

    void listThatCannotBeReadOnItsTab() {
        TestEnv env;
        Driver d;
        // The table is dropped after the form has opened on the first tab. Product names are read
        // only when their tab is shown, so the failure has to surface at the click below and not
        // before.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 材料品名表")));
        auto* tree = d.form.findChild<QTreeWidget*>(QStringLiteral("Tree"));
        emit tree->itemClicked(tree->topLevelItem(0)->child(1), 0);
        // The tab still changes, one message names the table, and the grid is left with its
        // heading row.
        QCOMPARE(d.tabs()->currentIndex(), 1);
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().contains(QStringLiteral("材料品名表")));
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QCOMPARE(d.grid("MSFPM")->rows(), 1);
    }

    void warehouses() {
        TestEnv env;
        Driver d;
        d.press("TobarKF", "添加");
        // With an empty table the numbering starts at 1.
        QCOMPARE(d.edit(QStringLiteral("TxtKF(0)"))->text(), QStringLiteral("1"));
        d.press("TobarKF", "保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("库房名称不能为空！")});
        env.prompts.clear();
        // The spaces around the name are not stored: the table and the grid both hold the bare
        // name.
        type(d.edit(QStringLiteral("TxtKF(1)")), QStringLiteral(" 一号库 "));
        env.prompts.no();
        d.press("TobarKF", "保存");
        QCOMPARE(env.prompts.shown.last().text, kContinue);
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("砚澄提示"));
        QCOMPARE(rows(QStringLiteral("SELECT 编号, 名称 FROM 库房信息表")), QStringList{"1|一号库"});
        QCOMPARE(gridRows(d.grid("MSFKF")), QStringList{"1|一号库"});
        QVERIFY(d.edit(QStringLiteral("TxtKF(1)"))->text().isEmpty());

        // Yes goes on with the next one; the same name again is refused.
        env.prompts.clear();
        d.press("TobarKF", "添加");
        type(d.edit(QStringLiteral("TxtKF(1)")), QStringLiteral("一号库"));
        d.press("TobarKF", "保存");
        QCOMPARE(env.prompts.texts(), QStringList{CatalogueStore::kWarehouseTaken});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 库房信息表")), 1);

        // A chosen warehouse saved under its own name is refused as well (the refused one is given
        // up when the row is chosen).
        env.prompts.clear();
        // The refused entry is still unsaved, so choosing a row asks about it first, and No gives
        // it up.
        env.prompts.no();
        clickCell(d.grid("MSFKF"), 1);
        QCOMPARE(env.prompts.texts(), QStringList{UnsavedWork::question()});
        env.prompts.clear();
        QCOMPARE(d.form.editMode(), 2);
        d.press("TobarKF", "保存");
        QCOMPARE(env.prompts.texts(), QStringList{CatalogueStore::kWarehouseTaken});
        type(d.edit(QStringLiteral("TxtKF(1)")), QStringLiteral("主库"));
        env.prompts.clear();
        env.prompts.no();
        d.press("TobarKF", "保存");
        // The rename changed the chosen row in place: there is still one warehouse and its number
        // is still 1.
        QCOMPARE(rows(QStringLiteral("SELECT 编号, 名称 FROM 库房信息表")), QStringList{"1|主库"});
    }

    void warehouseInUseStays() {
        TestEnv env;
        addWarehouse(1, QStringLiteral("一号库"));
        addWarehouse(2, QStringLiteral("二号库"));
        // Item 3 now refers to warehouse 1, which is what blocks the first deletion; warehouse 2
        // is referred to by nothing.
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 材料规格表 SET 库房编号 = 1 WHERE 编号 = 3")));
        Driver d;
        clickCell(d.grid("MSFKF"), 1);
        d.press("TobarKF", "删除");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该库房已在材料规格表中使用，不能删除！")});
        // A refused deletion leaves the row chosen and its fields filled.
        QCOMPARE(d.form.editMode(), 2);
        QCOMPARE(d.edit(QStringLiteral("TxtKF(1)"))->text(), QStringLiteral("一号库"));
        env.prompts.clear();
        clickCell(d.grid("MSFKF"), 2);
        d.press("TobarKF", "删除");
        // Deleting an unused warehouse asks no question, so a press of 删除 takes effect at once.
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(gridRows(d.grid("MSFKF")), QStringList{"1|一号库"});
        QCOMPARE(d.form.editMode(), 0);
    }

    void productNames() {
        TestEnv env;
        Driver d;
        d.tabs()->setCurrentIndex(1);
        // The next number is the highest one plus 1, not the count of rows plus 1; it is read
        // before 添加 so that the box can be compared with it.
        const int next = count(QStringLiteral("SELECT max(编号) FROM 材料品名表")) + 1;
        d.press("TobarPM", "添加");
        QCOMPARE(d.edit(QStringLiteral("TxtPM(0)"))->text(), QString::number(next));
        type(d.edit(QStringLiteral("TxtPM(1)")), QStringLiteral("防水卷材"));
        d.press("TobarPM", "保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("类别名称不能为空！")});

        // The refused entry keeps its number and name, so only the missing category is filled in
        // before the second save.
        env.prompts.clear();
        type(d.combo(QStringLiteral("CmbPM(0)")), QStringLiteral("零星材料"));
        type(d.combo(QStringLiteral("CmbPM(1)")), QStringLiteral("防水"));
        env.prompts.no();
        d.press("TobarPM", "保存");
        QCOMPARE(rows(QStringLiteral("SELECT 类别, 类别2, 品名 FROM 材料品名表 WHERE 编号 = ?"), {next}),
                 QStringList{"零星材料|防水|防水卷材"});
        QCOMPARE(gridRows(d.grid("MSFPM")).last(), QStringLiteral("%1|零星材料|防水|防水卷材").arg(next));

        // A name that stands under another category is refused for a new one.
        env.prompts.clear();
        d.press("TobarPM", "添加");
        // The name was stored under 零星材料 and is tried here under 大材, so the check has to look at
        // the name across categories.
        type(d.combo(QStringLiteral("CmbPM(0)")), QStringLiteral("大材"));
        type(d.edit(QStringLiteral("TxtPM(1)")), QStringLiteral("防水卷材"));
        d.press("TobarPM", "保存");
        QCOMPARE(env.prompts.texts(), QStringList{CatalogueStore::kProductTaken});
    }

    void addingAnItem() {
        TestEnv env;
        // The number 4 differs from the warehouse's place in the list, where it is the first. The
        // stored item has to carry 4, which shows that the typed name was turned into the
        // warehouse's number.
        addWarehouse(4, QStringLiteral("五金库"));
        Driver d;
        d.typeItem(QStringLiteral("零星材料"), QStringLiteral("膨胀螺栓"), QStringLiteral("M10"),
                   QStringLiteral("套"), QStringLiteral("五金库"));
        QCOMPARE(d.edit(QStringLiteral("TxtSL(0)"))->text(), QStringLiteral("23"));
        // The number can be edited while an item is being added; for a chosen item the box is
        // disabled.
        QVERIFY(d.edit(QStringLiteral("TxtSL(0)"))->isEnabled());
        type(d.edit(QStringLiteral("TxtSL(4)")), QStringLiteral("1.25"));
        env.prompts.no();
        d.press("TobarSL", "保存");
        QCOMPARE(env.prompts.texts(), QStringList{kContinue});
        // An empty quantity is 0; the product name comes along in the same transaction.
        QCOMPARE(
            rows(QStringLiteral(
                "SELECT 编号, 类别, 类别2, 品名, 规格, 数量, 单位, 库房编号, 单位平均价格 FROM 材料规格表 "
                "WHERE 编号 = 23")),
            QStringList{"23|零星材料||膨胀螺栓|M10|0|套|4|1.25"});
        // The name typed for the item was not in the product table before, and saving the item
        // adds it there once.
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM 材料品名表 WHERE 类别 = '零星材料' AND 品名 = '膨胀螺栓'")),
                 1);
        // The saved item is in the list without 刷新.
        FlexGrid* list = d.grid("MSFSL");
        // The list is ordered by category and name, so the new item need not be the last row and
        // is looked for by its number and grade.
        bool listed = false;
        for (int r = 1; r < list->rows(); ++r)
            listed = listed || (list->textMatrix(r, 0) == QStringLiteral("23") &&
                                list->textMatrix(r, 4) == QStringLiteral("M10"));
        QVERIFY(listed);
        // No: the item fields and the name are emptied, the category stays for the next one.
        QVERIFY(d.edit(QStringLiteral("TxtSL(1)"))->text().isEmpty());
        // Only the name is checked as emptied here; a stale name would be taken for the next item.
        QCOMPARE(d.combo(QStringLiteral("CmbSL(1)"))->currentText(), QString());
        QVERIFY(d.enabled("TobarSL", "添加") && !d.enabled("TobarSL", "导入") &&
                !d.enabled("TobarSL", "删除"));
        // 保存 stays open after the save although no new 添加 was pressed.
        QVERIFY(d.enabled("TobarSL", "保存"));
    }

    // 退出 after an item was saved asks nothing, also after Enter walked through the boxes it
    // left filled; an item typed after it asks.
    void closingAfterASave_data() {
        QTest::addColumn<bool>("enterThrough");
        QTest::addColumn<bool>("typedAfter");
        QTest::newRow("nothing typed since") << false << false;
        QTest::newRow("Enter through the kept boxes") << true << false;
        QTest::newRow("the next item typed") << false << true;
    }
    void closingAfterASave() {
        QFETCH(bool, enterThrough);
        QFETCH(bool, typedAfter);
        TestEnv env;
        addWarehouse(4, QStringLiteral("五金库"));
        Driver d;
        d.typeItem(QStringLiteral("零星材料"), QStringLiteral("膨胀螺栓"), QStringLiteral("M10"),
                   QStringLiteral("套"), QStringLiteral("五金库"));
        env.prompts.no();
        d.press("TobarSL", "保存");
        QCOMPARE(env.prompts.texts(), QStringList{kContinue});
        // The two boxes are walked with Enter because moving through a box can run its own
        // handlers; none of them may mark the form as changed.
        if (enterThrough)
            for (const char* name : {"CmbSL(0)", "CmbSL(1)"}) {
                QComboBox* box = d.combo(QString::fromLatin1(name));
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
            }
        if (typedAfter) type(d.edit(QStringLiteral("TxtSL(1)")), QStringLiteral("M12"));
        // The same flag is the expected outcome: a grade typed after the save has to bring up the
        // question, and the other two cases have to close in silence.
        exitAsking(env.prompts, &d.form, typedAfter);
        // The exit was cancelled, so the typed text has to be there still.
        if (typedAfter) QCOMPARE(d.edit(QStringLiteral("TxtSL(1)"))->text(), QStringLiteral("M12"));
    }

    // From where 添加 leaves the focus, Enter runs through the tab's inputs row by row (a picker
    // button after its box) and on to the list; passing through keeps what the boxes hold.
    void enterRunsThroughATab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("walk");
        QTest::newRow("warehouses") << 0 << "TobarKF"
                                    << "TxtKF(1)" << QStringList{"MSFKF"};
        QTest::newRow("product names") << 1 << "TobarPM"
                                       << "TxtPM(1)" << QStringList{"MSFPM"};
        // The order follows the layout and not the numbers in the names: CmbSL(3), the second
        // category, comes before CmbSL(1), the name. CmdLoad and Command1 are the picker buttons
        // that follow their boxes.
        QTest::newRow("items") << 2 << "TobarSL"
                               << "TxtSL(0)" << QStringList{"CmbSL(0)", "CmdLoad",  "CmbSL(3)", "CmbSL(1)",
                                                            "TxtSL(1)", "Command1", "TxtSL(2)", "CmbSL(4)",
                                                            "TxtSL(4)", "CmbSL(2)", "MSFSL"};
    }
    void enterRunsThroughATab() {
        QFETCH(int, tab);
        QFETCH(QString, bar);
        QFETCH(QString, focus);
        QFETCH(QStringList, walk);
        TestEnv env;
        Driver d;
        d.form.activateWindow();
        // Focus moves can be followed only in the active window, so the walk waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        d.tabs()->setCurrentIndex(tab);
        // Both boxes are filled before 添加 for two reasons: a category in place keeps the later
        // boxes from asking for one, and a name in place shows which 添加 empties it.
        d.combo(QStringLiteral("CmbSL(0)"))->setEditText(QStringLiteral("大材"));
        d.combo(QStringLiteral("CmbSL(1)"))->setEditText(QStringLiteral("钢材"));
        trigger(&d.form, bar, QStringLiteral("添加"));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Enter is pressed once for each name expected, so the walk ends on the grid.
        QCOMPARE(enterWalk(int(walk.size())), walk);
        QVERIFY(env.prompts.shown.isEmpty());
        // The items' 添加 keeps the kind but empties the name, so that a name typed is not added to
        // the last one; another tab's leaves them alone.
        QCOMPARE(d.combo(QStringLiteral("CmbSL(0)"))->currentText(), QStringLiteral("大材"));
        QCOMPARE(d.combo(QStringLiteral("CmbSL(1)"))->currentText(),
                 tab == 2 ? QString() : QStringLiteral("钢材"));
    }

    void refusedItems_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no unit") << "大材"
                                 << "钢材"
                                 << "Φ30mm"
                                 << ""
                                 << "" << QStringList{"请把信息填写完整！"};
        QTest::newRow("no grade") << "大材"
                                  << "钢材"
                                  << ""
                                  << "吨"
                                  << "" << QStringList{"请把信息填写完整！"};
        // The seeded items hold 钢材 Φ8mm under 大材. Name and grade together identify an item
        // whatever its category, so the same pair under 零星材料 is refused.
        QTest::newRow("name and grade in use under another category")
            << "零星材料"
            << "钢材"
            << "Φ8mm"
            << "吨"
            << "" << QStringList{CatalogueStore::kSpecTaken};
        // A warehouse that is not in the table brings two messages in this order; the second is
        // the store's own text.
        QTest::newRow("unregistered warehouse")
            << "大材"
            << "钢材"
            << "Φ30mm"
            << "吨"
            << "后院" << QStringList{"数据库中不存在信息，请核实！", CatalogueStore::kNoWarehouse};
        // 31 characters, one more than the limit of 30.
        QTest::newRow("grade too long") << "大材"
                                        << "钢材" << QString(31, QLatin1Char('x')) << "吨"
                                        << "" << QStringList{"规格不能超过30个字符！"};
    }
    void refusedItems() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, grade);
        QFETCH(QString, unit);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, messages);
        TestEnv env;
        Driver d;
        d.typeItem(kind, name, grade, unit, warehouse, QStringLiteral("5"));
        // The box keeps to the column; a longer text typed elsewhere still meets the store's check.
        if (grade.size() > 30) {
            // The box cuts the 31 typed characters to 30, so the form cannot produce the error and
            // the store is called directly with the full text.
            QCOMPARE(d.edit(QStringLiteral("TxtSL(1)"))->text().size(), 30);
            CatalogueStore::Item it;
            it.no = 99;
            it.kind = kind;
            it.name = name;
            it.grade = grade;
            const StoreOutcome r = CatalogueStore::addItem(it);
            QVERIFY(r.refused);
            QCOMPARE(QStringList{r.message}, messages);
            // The steps below save through the form, where the shortened grade would no longer be
            // refused for its length.
            return;
        }
        d.press("TobarSL", "保存");
        QCOMPARE(env.prompts.texts(), messages);
        // A refusal stores nothing and leaves the form adding, so the user can correct the entry
        // and save again.
        QCOMPARE(items(), 22);
        QCOMPARE(d.form.editMode(), 1);
    }

    void itemsNamedByDocuments() {
        TestEnv env;
        // The document names its material by name and grade and not by item number; these two
        // belong to item 2.
        QVERIFY(Sql::exec(QStringLiteral(
            "INSERT INTO 材料出库表 (编号, 品名, 规格, 数量) VALUES ('CK1', '钢材', 'Φ8mm', 1)")));
        Driver d;
        d.showItems();
        FlexGrid* sl = d.grid("MSFSL");
        // gridRows leaves out the heading, so its index is one less than the grid row. A missing
        // row gives -1, which becomes 0 and fails the next check.
        const int row = gridRows(sl).indexOf(QStringLiteral("2|大材||钢材|Φ8mm|0|吨||")) + 1;
        QVERIFY(row > 0);
        clickCell(sl, row);
        QCOMPARE(d.edit(QStringLiteral("TxtSL(0)"))->text(), QStringLiteral("2"));
        // The number of a stored item is fixed, so its box is disabled once the row is chosen.
        QVERIFY(!d.edit(QStringLiteral("TxtSL(0)"))->isEnabled());

        d.press("TobarSL", "删除");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("该材料已在材料出库表中使用，不能删除！")});
        env.prompts.clear();
        // Changing only the grade is enough to be refused, since the document would then name a
        // material that no longer exists.
        type(d.edit(QStringLiteral("TxtSL(1)")), QStringLiteral("Φ8"));
        d.press("TobarSL", "保存");
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("该材料已在材料出库表中使用，不能修改类别、品名或规格！")});
        // The stock itself may be corrected.
        env.prompts.clear();
        // The old grade is put back first, so that the quantity is the only change left to save.
        type(d.edit(QStringLiteral("TxtSL(1)")), QStringLiteral("Φ8mm"));
        type(d.edit(QStringLiteral("TxtSL(2)")), QStringLiteral("7.5"));
        env.prompts.no();
        d.press("TobarSL", "保存");
        QCOMPARE(rows(QStringLiteral("SELECT 规格, 数量 FROM 材料规格表 WHERE 编号 = 2")),
                 QStringList{"Φ8mm|7.5"});

        // A change stores the quantity as typed, so it has to be a number.
        env.prompts.clear();
        // The save above ended with No, so the row has to be chosen again before it can be
        // changed.
        clickCell(sl, row);
        type(d.edit(QStringLiteral("TxtSL(2)")), QStringLiteral("12kg"));
        d.press("TobarSL", "保存");
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("保存信息出现错误！")));
        // The failed save must leave the quantity of the earlier one.
        QCOMPARE(rows(QStringLiteral("SELECT 数量 FROM 材料规格表 WHERE 编号 = 2")), QStringList{"7.5"});

        // An item nothing names is deleted; the list then holds the items of the category shown.
        env.prompts.no(); // the refused change is given up
        // Any row other than that of item 2 will do, because no document names it: row 1, or row 2
        // if item 2 itself stands in row 1.
        clickCell(sl, row == 1 ? 2 : 1);
        env.prompts.clear();
        d.press("TobarSL", "删除");
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(items(), 21);
        // 21 items and the heading row.
        QCOMPARE(sl->rows(), 22);
    }

    void clearing_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void clearing() {
        QFETCH(bool, yes);
        TestEnv env;
        addWarehouse(1, QStringLiteral("一号库"));
        // Taken before the clearing, because product names and warehouses have to survive it; only
        // the items go.
        const int names = count(QStringLiteral("SELECT count(*) FROM 材料品名表"));
        Driver d;
        d.showItems();
        clickCell(d.grid("MSFSL"), 1);
        // One test serves both answers. With Yes the table, the grid and the fields are emptied;
        // with No all three stay as they were, including the chosen row.
        env.prompts.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        d.press("TobarSL", "清空");
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("此功能将彻底删除材料库中所有材料信息，您确定要删除吗？")});
        QCOMPARE(env.prompts.shown.first().icon, QMessageBox::Critical); // the stop icon
        QCOMPARE(items(), yes ? 0 : 22);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料品名表")), names);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 库房信息表")), 1);
        QCOMPARE(d.grid("MSFSL")->rows(), yes ? 1 : 23);
        QCOMPARE(d.edit(QStringLiteral("TxtSL(1)"))->text().isEmpty(), yes);
    }

    void clearingThatFailsSaysSo() {
        TestEnv env;
        Driver d;
        d.showItems();
        clickCell(d.grid("MSFSL"), 1);
        // The trigger aborts each deletion from the items table, which makes the clearing fail in
        // the database after the user has agreed to it.
        QVERIFY(Sql::exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON 材料规格表 BEGIN "
                                         "SELECT RAISE(ABORT, 'kept'); END")));
        env.prompts.yes();
        d.press("TobarSL", "清空");
        // The question and then the error.
        QCOMPARE(env.prompts.shown.size(), 2);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("删除信息出现错误！")));
        QCOMPARE(items(), 22);
        QCOMPARE(d.grid("MSFSL")->rows(), 23);
        // After the failure the first row is still the chosen one, and its number is still in the
        // box.
        QCOMPARE(d.edit(QStringLiteral("TxtSL(0)"))->text(), d.grid("MSFSL")->textMatrix(1, 0));

        // With documents naming materials, the catalogue is not cleared at all.
        QVERIFY(Sql::exec(QStringLiteral("DROP TRIGGER keep")));
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 租赁明细表 (编号, 品名, 规格) VALUES ('ZL1', '钢管', 'Φ48')")));
        // Earlier prompts are cleared and a Yes is queued, so that a refusal cannot be mistaken
        // for the user's own No.
        env.prompts.clear();
        env.prompts.yes();
        d.press("TobarSL", "清空");
        QCOMPARE(env.prompts.last(), QStringLiteral("材料已在租赁明细表中使用，不能清空材料库！"));
        QCOMPARE(items(), 22);
    }

    void productNamePickerAndSymbols() {
        TestEnv env;
        Driver d;
        d.showItems();
        // The script is queued first because the click below opens a modal dialog and does not
        // return until the script has dealt with it.
        env.dialogs.then([](QDialog* picker) {
            auto* list = picker->findChild<CheckListView*>(QStringLiteral("List"));
            CheckListModel* m = list->listModel();
            // Column 3 of the picker's list holds the product name, and ticking is done by setting
            // the check state of column 0.
            for (int r = 0; r < m->count(); ++r)
                if (m->text(r, 3) == QStringLiteral("水泥"))
                    m->setData(m->index(r, 0), Qt::Checked, Qt::CheckStateRole);
            QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("Cmd(0)")), Qt::LeftButton);
            // The script answers Rejected, yet the form's boxes are filled afterwards: the choice
            // is handed over by the click on Cmd(0) and not by the dialog's result.
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(d.form.findChild<QToolButton*>(QStringLiteral("CmdLoad")), Qt::LeftButton);
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("批量选取")});
        QCOMPARE(d.combo(QStringLiteral("CmbSL(0)"))->currentText(), QStringLiteral("大材"));
        QCOMPARE(d.combo(QStringLiteral("CmbSL(1)"))->currentText(), QStringLiteral("水泥"));

        type(d.edit(QStringLiteral("TxtSL(1)")), QStringLiteral("P.O"));
        // Two scripts for the two clicks below, both picking symbol 0, to show that the second
        // symbol is added after the first and does not replace it.
        for (int i : {0, 0})
            env.dialogs.then([i](QDialog* s) {
                // The cast holds because Command1 opens the symbol picker; the result that pick
                // leaves in the dialog is passed on as the answer.
                static_cast<SymbolPickerDialog*>(s)->pick(i);
                return s->result();
            });
        for (int k = 0; k < 2; ++k)
            QTest::mouseClick(d.form.findChild<QToolButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(d.edit(QStringLiteral("TxtSL(1)"))->text(),
                 QStringLiteral("P.O") + SymbolPickerDialog::symbol(0) + SymbolPickerDialog::symbol(0));
    }

    void stockSearch() {
        TestEnv env;
        Driver d;
        d.showItems();
        // The search dialog is filled in and confirmed by this script while the press of 查询 below
        // is still waiting for it.
        env.dialogs.then([](QDialog* search) {
            search->findChild<QComboBox*>(QStringLiteral("Cmb(6)"))->setEditText(QStringLiteral("水泥"));
            QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("Cmd1(11)")), Qt::LeftButton);
            return search->result();
        });
        d.press("TobarSL", "查询");
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("工资表查询")});
        // Only the first five columns are compared, number to grade, which is enough to tell the
        // two kinds of 水泥 apart.
        QCOMPARE(gridRows(d.grid("MSFSL"), 5), (QStringList{"17|大材||水泥|325#", "18|大材||水泥|425#"}));
        // A search result is a list to look at: adding, importing and deleting are closed until a
        // row is chosen or the list is refreshed.
        QVERIFY(!d.enabled("TobarSL", "添加") && !d.enabled("TobarSL", "导入") &&
                !d.enabled("TobarSL", "删除"));
        QVERIFY(d.enabled("TobarSL", "保存") && d.enabled("TobarSL", "查询") && d.enabled("TobarSL", "刷新"));
        QVERIFY(d.edit(QStringLiteral("TxtSL(0)"))->text().isEmpty());
        // Row 2 of the filtered grid is the second match, so the fields have to come from the rows
        // shown and not from the full list.
        clickCell(d.grid("MSFSL"), 2);
        QCOMPARE(d.form.editMode(), 2);
        QCOMPARE(d.edit(QStringLiteral("TxtSL(1)"))->text(), QStringLiteral("425#"));
    }

    // The menu shows the warehouses with the pick button; another form's 增加 asks for the items
    // tab and hides the button.
    void openedOnATab_data() {
        QTest::addColumn<bool>("fromPicker");
        QTest::newRow("menu") << false;
        QTest::newRow("picker") << true;
    }
    void openedOnATab() {
        QFETCH(bool, fromPicker);
        TestEnv env;
        const QString name = QStringLiteral("原材料参数设置");
        // The form is registered under this name only while the test runs, so that
        // OpenRegisteredForm can build it by name.
        FormRegistry::Scoped registered(name,
                                        [](QWidget* p) -> QDialog* { return new MaterialCatalogueForm(p); });
        // The starting values of -1 match no expected result, so a script that never ran fails the
        // test. The values are noted while the form is open and compared after it has closed.
        int tab = -1;
        int itemRows = -1;
        bool pickButton = false;
        env.dialogs.then([&](QDialog* f) {
            tab = f->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex();
            itemRows = f->findChild<FlexGrid*>(QStringLiteral("MSFSL"))->rows();
            // isHidden tells whether the button itself was hidden. isVisible would be false in the
            // menu case too, since the button is on a tab that is not shown.
            pickButton = !f->findChild<QWidget*>(QStringLiteral("CmdLoad"))->isHidden();
            return int(QDialog::Rejected);
        });
        OpenOptions o;
        if (fromPicker) {
            o.tab = 2;
            // The hook has to run before the form is shown, since the script already expects the
            // button to be gone.
            o.prepare = [](QDialog* f) {
                f->findChild<QWidget*>(QStringLiteral("CmdLoad"))->setVisible(false);
            };
        }
        QCOMPARE(OpenRegisteredForm(name, o), int(QDialog::Rejected));
        QCOMPARE(tab, fromPicker ? 2 : 0);
        // Opened on the items tab the grid holds 22 items and its heading; opened from the menu it
        // has not been read yet.
        QCOMPARE(itemRows, fromPicker ? 23 : 1);
        QCOMPARE(pickButton, !fromPicker);
    }

    void classAndNameListsNeedACategory() {
        TestEnv env;
        // Two names in one category but in different second categories, so that each of the two
        // filters can be seen to work by itself.
        QVERIFY(Sql::exec(QStringLiteral(
            "INSERT INTO 材料品名表 (编号, 类别, 品名, 类别2) VALUES (900, '零星材料', '铁钉', "
            "'五金'), (901, '零星材料', '电线', '电料')")));
        Driver d;
        d.showItems();
        d.form.activateWindow();
        // The lists are filled when a box receives the focus, and that happens only in an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        QComboBox* name = d.combo(QStringLiteral("CmbSL(1)"));
        // Entering the name box without a category brings the request to choose one.
        name->setFocus();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择材料类别！")});
        // The focus leaves the name box here, so that coming back to it later counts as entering
        // it again.
        d.combo(QStringLiteral("CmbSL(0)"))->setFocus();
        d.combo(QStringLiteral("CmbSL(0)"))->setEditText(QStringLiteral("零星材料"));
        QComboBox* sub = d.combo(QStringLiteral("CmbSL(3)"));
        sub->setFocus();
        // Entering the box lists the second categories of the chosen category, here 五金 and 电料.
        QCOMPARE(sub->count(), 2);
        sub->setEditText(QStringLiteral("五金"));
        name->setFocus();
        QStringList listed;
        for (int i = 0; i < name->count(); ++i)
            listed << name->itemText(i);
        // The second category narrows the list further: 电线 belongs to the same category but to 电料,
        // so it is left out.
        QCOMPARE(listed, QStringList{QStringLiteral("铁钉")});
        QCOMPARE(sub->currentText(), QStringLiteral("五金")); // entering a box keeps its text
    }
};

CORVANE_TEST(TstCatalogue)
#include "tst_catalogue.moc"
