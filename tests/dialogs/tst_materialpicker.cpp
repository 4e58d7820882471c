/*
 * Drives the material picker from the outside: for each caller code it checks which materials are
 * listed, in what order, and which cells or fields of the calling form receive the ticked rows. A
 * test fills the catalogue, builds a CallerForm with the controls that code reads and writes,
 * queues a handler with env.dialogs.then() and calls PickerCallers::pick(). The handler works the
 * open dialog and stores what it saw in local variables, which are compared after pick() returns.
 * The handler must be queued before pick(), and the catalogue filled before the dialog opens.
 * Further tests cover the filter, sorting, scrolling, a full grid and missing inputs.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "PickerCallers.h"
#include "dialogs/CheckList.h"
#include "dialogs/RegisteredForms.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

namespace {

const QString kNull; // a NULL column

// Eight materials over the three categories, a supplier with two price rows and three
// product names. The list orders (类别2, then 品名, by code point; NULL first):
//   大材      砂 (no class), 水泥 (胶凝), 碎石 (骨料)    by 品名: 水泥, 砂, 碎石
//   零星材料  胶带'50%_宽, 铁钉 (五金), 扳手 (工具)      by 品名: 扳手, 胶带'50%_宽, 铁钉
//   租赁材料  扣件, 钢管 (架管)
void prepareCatalogue() {
    clearTables({QStringLiteral("材料规格表"), QStringLiteral("材料品名表"), QStringLiteral("材料价格表"),
                 QStringLiteral("原材料供应商")});
    const QStringList cols{QStringLiteral("编号"),         QStringLiteral("类别"), QStringLiteral("品名"),
                           QStringLiteral("规格"),         QStringLiteral("单位"), QStringLiteral("数量"),
                           QStringLiteral("单位平均价格"), QStringLiteral("类别2")};
    // An invalid QVariant is bound as NULL, which keeps a missing class, price or stock apart from
    // 0 and from an empty text.
    const QVariant null;
    // The rows carry the edge cases: stock that is zero (砂), negative (碎石) or NULL (扳手), a name
    // holding a quote, "%" and "_", and the numbers 12, 112 and 120, which contain one another.
    // Changing a value here shifts the expected lists of many tests below.
    insertRows(QStringLiteral("材料规格表"), cols,
               {{5, "大材", "水泥", "P.O42.5", "吨", 10, 300, "胶凝"},
                {7, "大材", "砂", "中砂", "方", 0, null, null},
                {9, "大材", "碎石", "5-20", "方", -3, 80.5, "骨料"},
                {12, "零星材料", "铁钉", "2寸", "斤", 100, 5.5, "五金"},
                {112, "零星材料", "扳手", "12寸", "把", null, 20, "工具"},
                {120, "零星材料", "胶带'50%_宽", "大", "卷", 0, 3, "五金"},
                {30, "租赁材料", "钢管", "6m", "根", 500, 2, "架管"},
                {31, "租赁材料", "扣件", "直角", "个", 0, 0.5, "架管"}});
    // Only three of the eight materials have an entry here, so a list read from this table is easy
    // to tell from one read from 材料规格表.
    insertRows(
        QStringLiteral("材料品名表"),
        {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名"), QStringLiteral("类别2")},
        {{1, "大材", "水泥", "胶凝"}, {2, "零星材料", "铁钉", "五金"}, {3, "大材", "砂", null}});
    insertRows(QStringLiteral("原材料供应商"),
               {QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("类别")},
               {{1, "甲供应商", "11000"}});
    // The supplier's 320 for 水泥 differs from the average of 300, so a written price shows where it
    // came from. 砂 has a supplier price of 0 and no average, which leaves its price cell empty.
    insertRows(QStringLiteral("材料价格表"),
               {QStringLiteral("编号"), QStringLiteral("供应商编号"), QStringLiteral("品名"),
                QStringLiteral("规格"), QStringLiteral("单位平均价格")},
               {{1, 1, "水泥", "P.O42.5", 320}, {2, 1, "砂", "中砂", 0}});
}

// The dialog must contain a CheckListView named List, as the result of findChild() is used
// directly.
CheckListModel* listOf(QDialog* dlg) {
    return dlg->findChild<CheckListView*>(QStringLiteral("List"))->listModel();
}

// Returns the texts of one column from top to bottom, in the order shown at the time of the call,
// so it can be called again after a sort or a filter.
QStringList column(QDialog* dlg, int c) {
    QStringList out;
    CheckListModel* m = listOf(dlg);
    for (int r = 0; r < m->count(); ++r)
        out << m->text(r, c);
    return out;
}

// Finds the 品名 column from the number of headers: it is column 3 in a list with four headers and
// column 2 otherwise.
QStringList names(QDialog* dlg) {
    return column(dlg, listOf(dlg)->headers().size() == 4 ? 3 : 2);
}

// Ticks rows through the model's check state, by their position in the order shown and not by 编号.
// Rows ticked earlier stay ticked.
void tick(QDialog* dlg, const QList<int>& rows) {
    CheckListModel* m = listOf(dlg);
    for (int r : rows)
        m->setData(m->index(r, 0), Qt::Checked, Qt::CheckStateRole);
}

// Copies the checked rows into a QList<int> so that they can be compared with a literal list; an
// empty result means that no tick is left.
QList<int> ticked(QDialog* dlg) {
    QList<int> out;
    for (int r : listOf(dlg)->checkedRows())
        out << r;
    return out;
}

QLineEdit* filterBox(QDialog* dlg) {
    return dlg->findChild<QLineEdit*>(QStringLiteral("TxtPm"));
}

// The cells "r,c=text" of the expected writes.
struct Cell {
    int r, c;
    QString text;
};
// Reads "2,1=中砂" as row 2, column 1, text 中砂. With nothing after the equals sign, as in "2,9=",
// the text is empty, and the test then expects an empty cell.
Cell cellOf(const QString& s) {
    const auto [pos, text] = splitPair(s);
    const QStringList rc = pos.split(QLatin1Char(','));
    return {rc.at(0).toInt(), rc.at(1).toInt(), text};
}

// Keeps the part before the equals sign of each pair, so that a test can build its CallerForm from
// the same strings that hold the inputs and expected values.
QStringList controlNames(const QStringList& pairs) {
    QStringList out;
    for (const QString& p : pairs)
        out << splitPair(p).first;
    return out;
}

} // namespace

// Checks stand after pick() and not inside the handlers, because QCOMPARE and QVERIFY leave
// through a plain return, which a handler that returns a dialog result cannot contain.
class TstMaterialPicker : public QObject {
    Q_OBJECT

private slots:
    // Every grid code: the list it shows and the cells of the first free lines it fills.
    // Line 1 of the caller's grid is taken (its key cell holds text), so ticked rows go to 2, 3.
    void gridCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("prefill");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QList<int>>("tick");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("caption");

        // The key column, whose text marks a line as taken, depends on the code: column 0 for the
        // receipt and direct codes 2 to 5, column 1 for the other grid codes.
        const QStringList key0{QStringLiteral("1,0=占用")};
        const QStringList key1{QStringLiteral("1,1=占用")};
        // Both lists are in the order 类别2, then 品名. 砂 comes first because its class is NULL; 扳手
        // comes last because 工具 sorts after 五金.
        const QStringList bulk{"砂", "水泥", "碎石"};
        const QStringList sundry{"胶带'50%_宽", "铁钉", "扳手"};
        // 水泥 gets 320 in column 7, the price of the chosen supplier, and not its average of 300.
        const QStringList bulkLines{
            "2,0=砂",   "2,1=中砂",    "2,6=方", "2,9=",     "2,7=", // price 0 and NULL average
            "3,0=水泥", "3,1=P.O42.5", "3,6=吨", "3,9=胶凝", "3,7=320"};
        // No supplier price exists for the sundry materials, so column 4 holds the averages 3 and
        // 5.5 although a supplier is chosen.
        const QStringList sundryLines{"2,0=胶带'50%_宽", "2,1=大",  "2,2=卷", "2,6=五金", "2,4=3",
                                      "3,0=铁钉",        "3,1=2寸", "3,2=斤", "3,6=五金", "3,4=5.5"};
        const QStringList supplier{QStringLiteral("Cmb(1)= 甲供应商 ")};

        QTest::newRow("1 purchase plan")
            << 1 << QStringList{"Cmb(1)= 大材 "} << key1 << bulk << QList<int>{0, 1}
            << QStringList{"2,1=砂",   "2,2=中砂",    "2,3=方", "2,5=",    "2,7=",
                           "3,1=水泥", "3,2=P.O42.5", "3,3=吨", "3,5=300", "3,7=胶凝"}
            << QStringLiteral("批量选取");
        QTest::newRow("2 bulk receipt")
            << 2 << supplier << key0 << bulk << QList<int>{0, 1} << bulkLines << QStringLiteral("批量选取");
        QTest::newRow("3 sundry receipt") << 3 << supplier << key0 << sundry << QList<int>{0, 1}
                                          << sundryLines << QStringLiteral("批量选取");
        QTest::newRow("4 bulk direct")
            << 4 << supplier << key0 << bulk << QList<int>{0, 1} << bulkLines << QStringLiteral("批量选取");
        QTest::newRow("5 sundry direct") << 5 << supplier << key0 << sundry << QList<int>{0, 1} << sundryLines
                                         << QStringLiteral("批量选取");
        // 砂 is missing from the list because its stock is 0, while 碎石 with -3 stays: this code
        // leaves out zero stock but not negative stock.
        QTest::newRow("34 bulk issue, negative stock copied")
            << 34 << QStringList{} << key1 << QStringList{"水泥", "碎石"} << QList<int>{0, 1}
            << QStringList{"2,0=胶凝", "2,1=水泥", "2,2=P.O42.5", "2,3=吨", "2,4=10", "2,5=300",
                           "3,0=骨料", "3,1=碎石", "3,2=5-20",    "3,3=方", "3,4=-3", "3,5=80.5"}
            << QStringLiteral("批量选取");
        // Of the three sundry materials only 铁钉 has stock; 胶带'50%_宽 has 0 and 扳手 has NULL. The
        // empty cell 3,1 shows that no second line was filled.
        QTest::newRow("35 sundry issue, no zero or empty stock")
            << 35 << QStringList{} << key1 << QStringList{"铁钉"} << QList<int>{0}
            << QStringList{"2,0=五金", "2,1=铁钉", "2,2=2寸", "2,3=斤", "2,4=100", "2,5=5.5", "3,1="}
            << QStringLiteral("批量选取");
        // The caption says 单一选取, yet both ticked rows are written. With 还 chosen, column 4
        // receives the stock, and a stock of 0 is written as "0", not left empty.
        QTest::newRow("36 rental, returned: the stock")
            << 36 << QStringList{"Cmb(2)=还"} << key1 << QStringList{"扣件", "钢管"} << QList<int>{0, 1}
            << QStringList{"2,0=架管", "2,1=扣件", "2,2=直角", "2,3=个",
                           "2,4=0",    "3,1=钢管", "3,3=根",   "3,4=500"}
            << QStringLiteral("单一选取");
        // Column 4 is filled beforehand with x and y, which must survive: this proves that the
        // quantity is left alone for 租 and not merely cleared. Text in that column does not make a
        // line taken, since only column 1 counts.
        QTest::newRow("36 rental, rented: no quantity")
            << 36 << QStringList{"Cmb(2)=租"} << (key1 + QStringList{"2,4=x", "3,4=y"})
            << QStringList{"扣件", "钢管"} << QList<int>{0, 1}
            << QStringList{"2,1=扣件", "2,4=x", "3,1=钢管", "3,4=y"} << QStringLiteral("单一选取");
        // Column 0 already holds the row numbers 2 and 3, and picking must not overwrite them. The
        // class 骨料 narrows 大材 to 碎石, whose stock of -3 goes into column 4 while column 5 stays
        // empty.
        QTest::newRow("37 stocktake by category and class, row numbers kept")
            << 37 << QStringList{"CmbPD(0)=大材", "Cmblb= 骨料 "} << (key1 + QStringList{"2,0=2", "3,0=3"})
            << QStringList{"碎石"} << QList<int>{0}
            << QStringList{"2,0=2", "2,1=碎石", "2,2=5-20", "2,3=方", "2,4=-3", "2,5=", "3,0=3", "3,1="}
            << QStringLiteral("批量选取");
        QTest::newRow("37 stocktake, blank class: the whole category")
            << 37 << QStringList{"CmbPD(0)=大材", "Cmblb= "} << key1 << bulk << QList<int>{1}
            << QStringList{"2,1=水泥", "2,4=10"} << QStringLiteral("批量选取");
    }

    void gridCodes() {
        QFETCH(int, code);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, prefill);
        QFETCH(QStringList, listed);
        // This local variable hides the tick() helper of the same name, which is why the handler
        // calls it as ::tick.
        QFETCH(QList<int>, tick);
        QFETCH(QStringList, cells);
        QFETCH(QString, caption);
        TestEnv env;
        prepareCatalogue();
        // The form needs each control named in the inputs, plus the grid MSH that receives the
        // rows.
        CallerForm form(controlNames(inputs) + QStringList{QStringLiteral("MSH")});
        for (const QString& i : inputs)
            form.setText(splitPair(i).first, splitPair(i).second);
        for (const QString& p : prefill) {
            const Cell c = cellOf(p);
            form.grid()->setTextMatrix(c.r, c.c, c.text);
        }
        QStringList shown;
        QString shownCaption;
        // Starts as a list holding -1, so the later comparison with an empty list fails if the
        // handler never ran.
        QList<int> tickedAfter{-1};
        env.dialogs.then([&](QDialog* dlg) {
            shown = names(dlg);
            shownCaption = dlg->windowTitle();
            ::tick(dlg, tick);
            // The first 确定 writes the ticked rows and clears their ticks; tickedAfter is read
            // before the second click, so it shows the effect of the first one alone.
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            tickedAfter = ticked(dlg);
            clickButton(dlg, QStringLiteral("Cmd(0)")); // nothing ticked now: nothing more is written
            clickButton(dlg, QStringLiteral("Cmd(1)"));
            return dlg->result();
        });
        QVERIFY(PickerCallers::pick(PickFor(code), form));
        // The recorded name is 批量选取 for all grid codes, also for 36, whose window caption is 单一选取.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("批量选取")});
        QCOMPARE(shown, listed);
        QCOMPARE(shownCaption, caption);
        QCOMPARE(tickedAfter, QList<int>{});
        for (const QString& s : cells) {
            const Cell c = cellOf(s);
            QCOMPARE(form.grid()->textMatrix(c.r, c.c), c.text);
        }
        // Only one of the two cells is the key cell and the other was empty, so joining them
        // checks both layouts at once: the taken line must still read 占用 and nothing may have been
        // added beside it.
        QCOMPARE(form.grid()->textMatrix(1, 0) + form.grid()->textMatrix(1, 1), QStringLiteral("占用"));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // Every single code: the list it shows, and the fields that receive the ticked row.
    void singleCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("tick");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("filter");

        const QStringList bulk{"砂", "水泥", "碎石"};
        const QStringList sundry{"胶带'50%_宽", "铁钉", "扳手"};
        // Some codes open in plain 品名 order. The row index to tick depends on this: 铁钉 is row 1 in
        // the class order but row 2 here, as in code 26.
        const QStringList sundryByName{"扳手", "胶带'50%_宽", "铁钉"};
        const QStringList nameSpec{"Combo1(0)=铁钉", "Combo1(1)=2寸"};

        // In 品名 order row 1 is 砂. Its NULL average arrives as an empty TxtBs(3), while its stock
        // of 0 arrives as "0" in TxtBs(2).
        QTest::newRow("7 loss entry")
            << 7 << QStringList{"CmbBS(1)=大材"} << QStringList{"水泥", "砂", "碎石"} << 1
            << QStringList{"CmbBS(2)=砂", "CmbBS(3)=中砂", "TxtBs(1)=方", "TxtBs(3)=", "TxtBs(2)=0"} << true;
        QTest::newRow("8 loss query") << 8 << QStringList{"CmbTj(2)=零星材料"} << sundry << 2
                                      << QStringList{"CmbTj(3)=扳手", "CmbTj(4)=12寸"} << true;
        QTest::newRow("9 supplier price list")
            << 9 << QStringList{"CmbJG(0)=零星材料"} << sundryByName << 0
            << QStringList{"CmbJG(2)=扳手", "CmbJG(3)=12寸", "CmbDw=把"} << true;
        // 扳手 has NULL stock in the catalogue, and the field receives "0" for it.
        QTest::newRow("10 lending, empty stock 0")
            << 10 << QStringList{} << sundry << 2
            << QStringList{"Cmb(0)=扳手", "Cmb(1)=12寸", "Cmb(6)=把", "Txt(2)=0"} << true;
        QTest::newRow("11 tool return")
            << 11 << QStringList{} << sundryByName << 1
            << QStringList{"Cmb(0)=胶带'50%_宽", "Cmb(1)=大", "Cmb(7)=卷", "Txt(2)=0"} << false;
        QTest::newRow("13 bulk issue detail")
            << 13 << QStringList{} << bulk << 1 << QStringList{"Combo1(0)=水泥", "Combo1(1)=P.O42.5"} << true;
        QTest::newRow("14 bulk issue summary")
            << 14 << QStringList{} << bulk << 1 << QStringList{"Combo1(0)=水泥", "Combo1(1)=P.O42.5"} << true;
        QTest::newRow("15 bulk receipt detail")
            << 15 << QStringList{} << bulk << 0 << QStringList{"Combo1=砂"} << true;
        QTest::newRow("16 bulk receipt summary")
            << 16 << QStringList{} << bulk << 0 << QStringList{"Combo1=砂"} << true;
        QTest::newRow("17 bulk return")
            << 17 << QStringList{} << bulk << 1
            << QStringList{"Txt(5)=胶凝", "Cmb(2)=水泥", "Cmb(3)=P.O42.5", "Cmb(6)=吨"} << true;
        QTest::newRow("18 bulk return detail, no class")
            << 18 << QStringList{} << bulk << 0 << QStringList{"Combo1(0)=砂", "Combo1(1)=中砂", "CmbLb="}
            << true;
        QTest::newRow("19 bulk return summary")
            << 19 << QStringList{} << bulk << 2
            << QStringList{"Combo1(0)=碎石", "Combo1(1)=5-20", "CmbLb=骨料"} << true;
        // Here the list is limited to materials in stock, so 铁钉 with 100 is the only row and the
        // tick index is 0.
        QTest::newRow("20 sundry issue register, stock only")
            << 20 << QStringList{} << QStringList{"铁钉"} << 0
            << QStringList{"Txt(6)=五金", "Cmb(0)=铁钉", "Cmb(1)=2寸", "Cmb(6)=斤", "Txt(2)=100"} << false;
        QTest::newRow("21 sundry in/out detail")
            << 21 << QStringList{} << sundry << 2
            << QStringList{"CmbLb=工具", "Combo1(0)=扳手", "Combo1(1)=12寸"} << true;
        QTest::newRow("22 sundry in/out summary")
            << 22 << QStringList{} << sundry << 2
            << QStringList{"CmbLb=工具", "Combo1(0)=扳手", "Combo1(1)=12寸"} << true;
        QTest::newRow("23 sundry return")
            << 23 << QStringList{} << sundry << 0
            << QStringList{"Txt(6)=五金", "Cmb(0)=胶带'50%_宽", "Cmb(1)=大", "Cmb(6)=卷"} << true;
        QTest::newRow("24 sundry return detail") << 24 << QStringList{} << sundry << 1 << nameSpec << true;
        QTest::newRow("25 sundry return summary") << 25 << QStringList{} << sundry << 1 << nameSpec << true;
        QTest::newRow("26 sundry direct detail")
            << 26 << QStringList{} << sundryByName << 2 << nameSpec << true;
        QTest::newRow("27 sundry direct summary") << 27 << QStringList{} << sundry << 1 << nameSpec << true;
        QTest::newRow("28 bulk direct detail")
            << 28 << QStringList{} << bulk << 2 << QStringList{"Combo1=碎石"} << true;
        QTest::newRow("29 bulk direct summary")
            << 29 << QStringList{} << bulk << 2 << QStringList{"Combo1=碎石"} << true;
        QTest::newRow("30 stock query") << 30 << QStringList{"Cmb(0)=大材", "Cmb(3)= "} << bulk << 2
                                        << QStringList{"Cmb(1)=碎石", "Cmb(2)=5-20"} << true;
        // The class 胶凝 reduces 大材 to one row; in the case above, a blank Cmb(3) leaves all three.
        QTest::newRow("30 stock query with class")
            << 30 << QStringList{"Cmb(0)=大材", "Cmb(3)=胶凝"} << QStringList{"水泥"} << 0
            << QStringList{"Cmb(1)=水泥", "Cmb(2)=P.O42.5"} << true;
        // This code lists 材料品名表 and not 材料规格表, hence three rows with no specification to write.
        // The NULL class of 砂 leaves CmbSL(3) empty.
        QTest::newRow("31 catalogue product names")
            << 31 << QStringList{} << QStringList{"砂", "水泥", "铁钉"} << 0
            << QStringList{"CmbSL(0)=大材", "CmbSL(3)=", "CmbSL(1)=砂"} << false;
        QTest::newRow("32 rental register")
            << 32 << QStringList{} << QStringList{"扣件", "钢管"} << 1
            << QStringList{"Txt(5)=架管", "Cmb(2)=钢管", "Cmb(3)=6m", "Cmb(4)=根"} << true;
        QTest::newRow("33 site summary, category and class")
            << 33 << QStringList{"Cmb(1)=大材", "Cmb(2)=胶凝"} << QStringList{"水泥"} << 0
            << QStringList{"Cmb(3)=水泥"} << false;
        // With no category given, the class alone still filters: 骨料 belongs only to 碎石.
        QTest::newRow("33 site summary, class alone")
            << 33 << QStringList{"Cmb(1)=", "Cmb(2)=骨料"} << QStringList{"碎石"} << 0
            << QStringList{"Cmb(3)=碎石"} << false;
    }

    void singleCodes() {
        QFETCH(int, code);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, listed);
        QFETCH(int, tick);
        QFETCH(QStringList, written);
        QFETCH(bool, filter);
        TestEnv env;
        prepareCatalogue();
        // Holds the controls that are read and those that are written, since the expected values
        // are looked up by name on the same form.
        CallerForm form(controlNames(inputs) + controlNames(written));
        for (const QString& i : inputs)
            form.setText(splitPair(i).first, splitPair(i).second);
        QStringList shown;
        QString caption;
        // Starts as the opposite of the expected value, so the check cannot pass unless the
        // handler has run.
        bool filterShown = !filter;
        bool addShown = true;
        QList<int> tickedAfter{-1};
        env.dialogs.then([&](QDialog* dlg) {
            shown = names(dlg);
            caption = dlg->windowTitle();
            // isHidden() reports the widget's own flag and does not depend on the dialog being
            // visible, as isVisible() would.
            filterShown = !filterBox(dlg)->isHidden();
            addShown = !dlg->findChild<QWidget*>(QStringLiteral("CmdAdd"))->isHidden();
            ::tick(dlg, {tick});
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            tickedAfter = ticked(dlg);
            clickButton(dlg, QStringLiteral("Cmd(1)"));
            return dlg->result();
        });
        QVERIFY(PickerCallers::pick(PickFor(code), form));
        QCOMPARE(shown, listed);
        QCOMPARE(caption, QStringLiteral("单一选取"));
        QCOMPARE(filterShown, filter);
        // 增加 shows where the catalogue may be opened, but never for the catalogue's own code.
        QCOMPARE(addShown, code != 31 && RegisteredForms::mayOpen(QStringLiteral("原材料参数设置")));
        QCOMPARE(tickedAfter, QList<int>{});
        for (const QString& w : written)
            QCOMPARE(form.text(splitPair(w).first), splitPair(w).second);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // The first ticked row in the order shown is written; each further 确定 writes the next
    // ticked one over it, and once none is ticked nothing changes.
    void singleCodeWritesTickedRowsOneByOne() {
        TestEnv env;
        prepareCatalogue();
        CallerForm form({QStringLiteral("Combo1")});
        QStringList seen;
        env.dialogs.then([&](QDialog* dlg) {
            ::tick(dlg, {0, 1, 2});
            // Four clicks for three ticks: the first three write 砂, 水泥 and 碎石 in turn, and the
            // fourth finds no tick and leaves 碎石 in place.
            for (int i = 0; i < 4; ++i) {
                clickButton(dlg, QStringLiteral("Cmd(0)"));
                seen << form.text(QStringLiteral("Combo1"));
            }
            return int(QDialog::Rejected);
        });
        PickerCallers::pick(PickFor::BulkReceiptDetailReport, form);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators between its arguments.
        QCOMPARE(seen, (QStringList{"砂", "水泥", "碎石", "碎石"}));
    }

    void missingInputsKeepThePickerShut_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        const QString category = QStringLiteral("请选择材料类别！");
        const QString supplier = QStringLiteral("请选择供应商！");
        const QString prompt = QStringLiteral("砚澄提示");
        // Code 2 needs a supplier no more than it needs a message, so it is absent here and has
        // its own test, bulkReceiptNeedsNoSupplier().
        QTest::newRow("1") << 1 << QStringLiteral("Cmb(1)") << category << prompt;
        QTest::newRow("7") << 7 << QStringLiteral("CmbBS(1)") << category << prompt;
        QTest::newRow("8") << 8 << QStringLiteral("CmbTj(2)") << category << prompt;
        QTest::newRow("9") << 9 << QStringLiteral("CmbJG(0)") << category << prompt;
        QTest::newRow("30, the application's title") << 30 << QStringLiteral("Cmb(0)") << category << prompt;
        QTest::newRow("37") << 37 << QStringLiteral("CmbPD(0)") << category << prompt;
        QTest::newRow("3") << 3 << QStringLiteral("Cmb(1)") << supplier << prompt;
        QTest::newRow("4") << 4 << QStringLiteral("Cmb(1)") << supplier << prompt;
        QTest::newRow("5") << 5 << QStringLiteral("Cmb(1)") << supplier << prompt;
    }

    void missingInputsKeepThePickerShut() {
        QFETCH(int, code);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        QFETCH(QString, title);
        TestEnv env;
        CallerForm form({blank, QStringLiteral("MSH")});
        // The box holds two blanks and not an empty text, because a value of blanks alone must
        // count as missing too.
        form.setText(blank, QStringLiteral("  "));
        // A refusal has three signs: pick() returns false, no dialog was opened, and exactly one
        // message was shown.
        QVERIFY(!PickerCallers::pick(PickFor(code), form));
        QVERIFY(env.dialogs.shownNames.isEmpty());
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.prompts.shown.first().title, title);
    }

    void bulkReceiptNeedsNoSupplier() {
        TestEnv env;
        prepareCatalogue();
        CallerForm form({QStringLiteral("Cmb(1)"), QStringLiteral("MSH")});
        env.dialogs.then([&](QDialog* dlg) {
            ::tick(dlg, {1});
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            return int(QDialog::Rejected);
        });
        // pick() returns true although the handler ends the dialog with Rejected, so the result
        // tells that the picker was opened, not how it was closed.
        QVERIFY(PickerCallers::pick(PickFor::BulkReceipt, form));
        QCOMPARE(form.grid()->textMatrix(1, 0), QStringLiteral("水泥"));
        QCOMPARE(form.grid()->textMatrix(1, 7), QStringLiteral("300")); // no supplier: the average price
    }

    // More ticks than free lines: the free lines (a gap first) are filled in list order; the
    // rest keep their ticks and the picker says the grid is full.
    void fullGridKeepsTheRestTicked() {
        TestEnv env;
        prepareCatalogue();
        CallerForm form({QStringLiteral("MSH")}, 4);
        FlexGrid* g = form.grid();
        g->setTextMatrix(1, 1, QStringLiteral("甲"));
        g->setTextMatrix(2, 4, QStringLiteral("5")); // no 品名: free, its other cells stay
        g->setTextMatrix(3, 1, QStringLiteral("乙"));
        QList<int> left;
        env.dialogs.then([&](QDialog* dlg) {
            ::tick(dlg, {0, 1});
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            left = ticked(dlg);
            return int(QDialog::Rejected);
        });
        PickerCallers::pick(PickFor::BulkIssue, form);
        QCOMPARE(gridRows(g), (QStringList{"|甲", "胶凝|水泥|P.O42.5|吨|10|300", "|乙"}));
        QCOMPARE(left, QList<int>{1});
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral(
                                          "明细行已满，还有1种材料没有加入，请先保存或删除空行后再选取！")});
    }

    // The key word finds 品名 or 编号 containing it, quote, "%" and "_" literally; a filtered
    // list is ordered by 类别2, 品名, and a cleared box shows the whole list in that order.
    void filter_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("quote") << 10 << QStringLiteral("'") << QStringList{"胶带'50%_宽"};
        QTest::newRow("percent") << 10 << QStringLiteral("%") << QStringList{"胶带'50%_宽"};
        QTest::newRow("underscore") << 10 << QStringLiteral("_") << QStringList{"胶带'50%_宽"};
        // Read as patterns, "%" and "_" would match other names as well, and an unescaped quote
        // would end the SQL text early; a single result shows that all three are taken literally.
        QTest::newRow("all three") << 10 << QStringLiteral("'50%_") << QStringList{"胶带'50%_宽"};
        // 120 is the only number among the sundry materials that contains "20"; the name of that
        // material does not.
        QTest::newRow("number inside 编号") << 10 << QStringLiteral("20") << QStringList{"胶带'50%_宽"};
        QTest::newRow("12 in 12, 112 and 120")
            << 10 << QStringLiteral("12") << QStringList{"胶带'50%_宽", "铁钉", "扳手"};
        QTest::newRow("name, blanks trimmed") << 10 << QStringLiteral(" 铁 ") << QStringList{"铁钉"};
        QTest::newRow("nothing") << 10 << QStringLiteral("水泥") << QStringList{};
        // Code 7 opens in 品名 order with 扳手 first. Once the filter has been used and cleared, 扳手
        // comes last because the class now leads the order.
        QTest::newRow("cleared: reordered by class")
            << 7 << QString() << QStringList{"胶带'50%_宽", "铁钉", "扳手"};
        QTest::newRow("issue keeps stock only") << 35 << QString() << QStringList{"铁钉"};
        // The key word does match 扳手, but the limits of the caller's code still apply while
        // filtering, and its stock is NULL.
        QTest::newRow("issue, empty stock stays out") << 35 << QStringLiteral("扳") << QStringList{};
        QTest::newRow("stocktake keeps its category") << 37 << QStringLiteral("石") << QStringList{"碎石"};
        QTest::newRow("rental document") << 36 << QStringLiteral("钢") << QStringList{"钢管"};
        QTest::newRow("ASCII letters without case") << 36 << QStringLiteral("pvC") << QStringList{"PVC管"};
    }

    void filter() {
        QFETCH(int, code);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        TestEnv env;
        prepareCatalogue();
        // An extra material with Latin letters in its name, for the case that types "pvC". Its
        // other columns are not given.
        insertRows(QStringLiteral("材料规格表"),
                   {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名")},
                   {{40, "租赁材料", "PVC管"}});
        // One form serves all the codes used here, so it carries the category boxes of 7 and 37
        // together with the grid; each code reads only what it needs.
        CallerForm form({QStringLiteral("CmbBS(1)"), QStringLiteral("CmbPD(0)"), QStringLiteral("MSH")});
        form.setText(QStringLiteral("CmbBS(1)"), QStringLiteral("零星材料"));
        form.setText(QStringLiteral("CmbPD(0)"), QStringLiteral("大材"));
        QStringList shown;
        env.dialogs.then([&](QDialog* dlg) {
            // Typing and clearing "x" first makes sure that the filter has been used even when the
            // typed text is empty. Otherwise the box would never change and the list would stay in
            // its opening order.
            typeText(filterBox(dlg), QStringLiteral("x"));
            filterBox(dlg)->clear();
            typeText(filterBox(dlg), typed);
            shown = names(dlg);
            return int(QDialog::Rejected);
        });
        PickerCallers::pick(PickFor(code), form);
        QCOMPARE(shown, listed);
    }

    // One direction flag for the whole list, the first click descending; the first column
    // sorts by its numbers and shows them plain afterwards.
    void headerSort() {
        TestEnv env;
        prepareCatalogue();
        CallerForm form({QStringLiteral("Combo1")});
        QStringList before, first, second, third;
        env.dialogs.then([&](QDialog* dlg) {
            auto* view = dlg->findChild<CheckListView*>(QStringLiteral("List"));
            before = column(dlg, 0);
            // Emitting the header's signal stands in for a mouse click and needs no layout or
            // visible header.
            emit view->header()->sectionClicked(0);
            first = column(dlg, 0);
            emit view->header()->sectionClicked(0);
            second = column(dlg, 0);
            emit view->header()->sectionClicked(2);
            third = names(dlg);
            return int(QDialog::Rejected);
        });
        PickerCallers::pick(PickFor::SundryReturnDetailReport, form);
        QCOMPARE(before, (QStringList{" 120", " 12", " 112"}));
        // Sorted as text, the descending order would be 120, 12, 112; the expected 120, 112, 12
        // proves that the values are compared as numbers.
        QCOMPARE(first, (QStringList{"120", "112", "12"}));
        QCOMPARE(second, (QStringList{"12", "112", "120"}));
        // This is the third click, so the shared flag has gone from descending to ascending and
        // back to descending, although this column had not been clicked before.
        QCOMPARE(third, (QStringList{"铁钉", "胶带'50%_宽", "扳手"})); // text order, descending
    }

    // Filled again or sorted, the list shows its first rows, wherever it had been scrolled to.
    void refilledListShowsItsFirstRows_data() {
        QTest::addColumn<QString>("refill");
        QTest::newRow("key word") << QStringLiteral("key word");
        QTest::newRow("header sort") << QStringLiteral("sort");
        QTest::newRow("read again, as after 增加") << QStringLiteral("read again");
    }

    void refilledListShowsItsFirstRows() {
        QFETCH(QString, refill);
        TestEnv env;
        prepareCatalogue();
        QList<QVariantList> many;
        // Sixty more rows in 大材 make the list far longer than the window, so that there is
        // something to scroll.
        for (int i = 0; i < 60; ++i)
            many << QVariantList{200 + i, QStringLiteral("大材"), QStringLiteral("钢筋%1").arg(i)};
        insertRows(QStringLiteral("材料规格表"),
                   {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名")}, many);
        CallerForm form({QStringLiteral("Combo1")});
        int opened = -1, scrolled = -1, after = -1;
        env.dialogs.then([&](QDialog* d) {
            // The cast is unchecked and relies on this code opening a MaterialPickerDialog;
            // list(), filterBox() and reload() are reached through it.
            auto* dlg = static_cast<MaterialPickerDialog*>(d);
            dlg->resize(700, 300);
            dlg->show();
            // The scroll bar gets its range only when the resized window has been laid out, so
            // pending events are handled before it is read.
            QApplication::processEvents();
            QScrollBar* bar = dlg->list()->verticalScrollBar();
            opened = bar->value();
            bar->setValue(bar->maximum());
            scrolled = bar->value();
            // The key word matches all sixty added rows, so the list stays long and a scroll
            // position of 0 cannot come from a list that has become too short to scroll.
            if (refill == QLatin1String("key word"))
                typeText(dlg->filterBox(), QStringLiteral("钢"));
            else if (refill == QLatin1String("sort"))
                emit dlg->list()->header()->sectionClicked(2);
            else
                dlg->reload();
            // Lets delayed layout and scrolling finish, so that the value read is the final
            // position.
            QApplication::processEvents();
            after = bar->value();
            return int(QDialog::Rejected);
        });
        PickerCallers::pick(PickFor::BulkReceiptDetailReport, form);
        QCOMPARE(opened, 0);
        // Guards the test itself: if the list had not been scrolled away from the top, finding it
        // at 0 afterwards would mean nothing.
        QVERIFY(scrolled > 0);
        QCOMPARE(after, 0);
    }

    void listShowsNullsAsTheCatalogueHoldsThem() {
        TestEnv env;
        prepareCatalogue();
        CallerForm form({QStringLiteral("Combo1")});
        QStringList row;
        env.dialogs.then([&](QDialog* dlg) {
            row = listOf(dlg)->row(0);
            return int(QDialog::Rejected);
        });
        PickerCallers::pick(PickFor::BulkReceiptDetailReport, form);
        // This is the row of 砂: its NULL class and NULL average price are shown as empty texts,
        // while a stock of 0 is shown as "0". Before any header sort the number carries a leading
        // blank.
        QCOMPARE(row, (QStringList{" 7", "", "砂", "中砂", "方", "", "0"}));
    }
};

CORVANE_TEST(TstMaterialPicker)
#include "tst_materialpicker.moc"
