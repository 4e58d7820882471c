/*
 * Drives the query panel through its own buttons, boxes and grid, and checks the rows, totals,
 * prompts, button states and exported workbooks that come out. Panel is the harness: choose()
 * picks an item, set() fills a condition, run() starts the query and waits, and keys(), row() and
 * totals() read back the result. The first test class shares one seeded database among its tests,
 * while the second builds a new TestEnv in each test because many of those delete, insert or save.
 * Some tests go below the panel to Query::buildStatement and Query::Results, whose work runs on a
 * reader and must be waited for before its result is compared. Tests of large results lean on
 * fixed arithmetic in the seeded rows, so changing a seed value shifts expected numbers elsewhere.
 */
#include "GridClicks.h"
#include "QueryFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/ScratchTable.h"
#include "core/db/Transaction.h"
#include "core/query/QueryStore.h"
#include "documents/FormRegistry.h"
#include "mainwin/MainWindow.h"
#include "mainwin/QueryPanelView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>

using Query::Field;
using Query::Total;

namespace {

// Back colour expected on the button of the chosen item. A button that is not chosen is expected
// in (192, 255, 255), which chosenItemAndReset checks beside this one.
const QColor kChosen(255, 224, 192);

// The panel in frames of its own, as the start page gives them.
struct Panel {
    // Parent of both frames, so it deletes them, and the root from which get() searches by object
    // name.
    QWidget host;
    // Tests watch its enabled state: it is disabled while a run or a header sort goes on and
    // enabled again when that ends, is refused or is reset.
    QFrame* frame3;
    QFrame* find;
    QueryPanelView* view;

    // The host has to be shown, since tests ask isVisible(), which is false for a child of a
    // hidden window, and move the focus between boxes. The stretch of 1 gives the find frame the
    // width that frame3 leaves over.
    Panel() {
        frame3 = new QFrame(&host);
        new QVBoxLayout(frame3);
        find = new QFrame(&host);
        auto* row = new QHBoxLayout(&host);
        row->addWidget(frame3);
        row->addWidget(find, 1);
        view = new QueryPanelView(frame3, find);
        host.resize(1366, 700);
        host.show();
    }

    // Gives null when no child has that name or when the child is of another class. set() relies
    // on the second case to tell a combo box from a line edit.
    template <class W> W* get(const QString& name) const { return host.findChild<W*>(name); }
    QPushButton* itemButton(int i) const { return get<QPushButton>(QStringLiteral("Button1(%1)").arg(i)); }

    // An item's button shows only while its category is open, so the category that holds the index
    // is clicked first. For item 12 that is Command2(1), then Button1(12). An index that no
    // category lists would get the item click alone.
    void choose(int index) {
        for (int c = 0; c < Query::categories().size(); ++c)
            if (Query::categories().at(c).items.contains(index))
                QTest::mouseClick(get<QPushButton>(QStringLiteral("Command2(%1)").arg(c)), Qt::LeftButton);
        QTest::mouseClick(itemButton(index), Qt::LeftButton);
    }
    // Writes the text directly, without key events or picking from the list, so a condition can
    // hold text that the list does not offer. QFAIL returns from this function only: the test is
    // marked as failed, but its next lines still run.
    void set(const QString& control, const QString& text) {
        if (auto* c = get<QComboBox>(control))
            c->setEditText(text);
        else if (auto* e = get<QLineEdit>(control))
            e->setText(text);
        else
            QFAIL(qPrintable(QStringLiteral("no condition field ") + control));
    }
    // The click may return with the first page alone; the rest comes in while the wait below turns
    // the event loop. A run that is refused, for a bad date or with no item chosen, is not running
    // afterwards, so the wait ends at once. After a timeout the test is marked as failed, yet the
    // caller goes on.
    void run() {
        QTest::mouseClick(get<QPushButton>(QStringLiteral("Command1(0)")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!view->running(), 20000);
    }
    // Row 0 is the header row, so the first record is row(1).
    QStringList row(int r) const {
        QStringList out;
        for (int c = 0; c < view->grid()->cols(); ++c)
            out << view->grid()->textMatrix(r, c);
        return out;
    }
    // The record each row shows: its number (contracts: contract and serial).
    QStringList keys(int item) const {
        // Starts at row 1 to leave out the headers, so a grid without records gives an empty list.
        // Item 16 needs two columns because a serial number repeats between contracts: 合同1/1 and
        // 合同2/1 are different records.
        QStringList out;
        for (int r = 1; r < view->grid()->rows(); ++r)
            out << (item == 16
                        ? view->grid()->textMatrix(r, 0) + QLatin1Char('/') + view->grid()->textMatrix(r, 1)
                        : view->grid()->textMatrix(r, 1));
        return out;
    }
    // Read as text from the boxes even when an item hides them, so a box that an item does not use
    // must be empty and not merely out of sight.
    QStringList totals() const {
        return {view->total(Total::Text1_2)->text(), view->total(Total::Text1_3)->text(),
                view->total(Total::Text1_4)->text()};
    }
};

// Asks the palette and not the painted pixels, so it also works for a button whose category is
// closed.
QColor back(QPushButton* b) {
    return b->palette().color(QPalette::Button);
}

// `n` receipt lines that differ in supplier, date (some without one), quantity and amount.
void seedReceipts(int n) {
    // Five suppliers, among them an empty text and a Null, give a sort both kinds of blank as well
    // as Latin and Han names.
    const QVariantList suppliers = {"钢材公司", "水泥厂", "Ace", "", QVariant()};
    // One date is Null and one carries a time, so an order by date meets blanks as well as texts
    // of different length.
    const QVariantList dates = {"2014-05-02", QVariant(), "2014-05-01", "2014-05-03 00:00:00"};
    // One transaction takes in the whole loop, so thousands of rows cost one commit. The checks
    // return from this helper only, which leaves the calling test running after a failure.
    QVERIFY(Sql::cnn().transaction());
    // The values follow from i, so every run gets the same rows. For i = 14 the code is B00014,
    // the supplier is Null, the date is the third one (14 / 7 = 2), the quantity is 518 % 11 = 1
    // and the amount is 742 / 4 = 185.5. Codes start again after 500 rows and amounts are Null at
    // every 13th row, which gives a sort ties and blanks to settle.
    for (int i = 0; i < n; ++i)
        QueryFixture::insert("材料入库表", "编号,姓名,日期,品名,数量,总量,付款标志,单价,金额,单位,采购人",
                             {QStringLiteral("B%1").arg(i % 500, 5, 10, QLatin1Char('0')),
                              suppliers.at(i % suppliers.size()), dates.at((i / 7) % dates.size()), "钢筋",
                              (i * 37) % 11 + (i % 2 ? 0.5 : 0.0), 2, i % 3 ? "未付" : "已付", 1,
                              i % 13 == 0 ? QVariant() : QVariant((i * 53) % 1000 / 4.0), "吨", "张三"});
    QVERIFY(Sql::cnn().commit());
}

// The rows of the query panel's grid of 材料入库表 held by a grid of their own in the order they were
// stored (row id), each painted by its running number as the panel paints it, under `heads`.
void holdInStoredOrder(FlexGrid* grid, FlexGrid* held, const QStringList& heads) {
    // Maps a row's running number back to its row id. The number is the row's place in the order
    // by 日期 and row id, so the query below has to keep that same order or the rows are matched to
    // the wrong ids.
    QHash<int, qint64> rowidAt; // by running number
    QSqlQuery base = Sql::query(QStringLiteral("select rowid from 材料入库表 order by 日期, rowid"));
    while (base.next())
        rowidAt.insert(int(rowidAt.size()) + 1, base.value(0).toLongLong());
    QList<std::pair<qint64, QStringList>> rows;
    // Reads the rows in whatever order the grid shows now. That works after a sort because a row
    // keeps its running number in column 0, and the number finds its row id.
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        rows.append({rowidAt.value(cells.first().toInt()), cells});
    }
    // Row ids are unique, so comparing them alone settles the order.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Cutting down to the header row drops what an earlier press left in the grid. The captions in
    // heads go in after the format string, so that they are the ones that stay.
    held->setRows(1);
    held->setFixedRows(1);
    held->setFormatString(grid->formatString());
    for (int c = 0; c < heads.size(); ++c)
        held->setTextMatrix(0, c, heads.at(c));
    for (const auto& [rowid, cells] : rows) {
        held->addRow(cells);
        // Colours go by the running number and not by the position: a row numbered 4 keeps the
        // button colour wherever a sort puts it. The row just added is the last one, hence rows()
        // - 1.
        held->setRowBackColor(held->rows() - 1, cells.first().toInt() % 2 == 0
                                                    ? QApplication::palette().color(QPalette::Button)
                                                    : QColor(Qt::white));
    }
}

// What a grid shows: every cell's text and the back colour of its first data column.
QStringList shown(FlexGrid* g) {
    QStringList out;
    // Starts at row 0, so a difference in the captions shows up as well as one in the records. A
    // white row's text ends in #ffffff.
    for (int r = 0; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->cols(); ++c)
            cells << g->textMatrix(r, c);
        out << cells.join(QLatin1Char('|')) + QLatin1Char('#') + g->cellBackColor(r, 1).name();
    }
    return out;
}

} // namespace

// The items over one prepared database, read only.
class TstQueryItems : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

private slots:
    // The environment is made once for the whole class and before the seed rows, which go into its
    // database. A test here that changes a row has to put it back, as issueQuantityShowsTheTotal
    // does.
    void initTestCase() {
        m_env = std::make_unique<TestEnv>();
        QueryFixture::seed();
    }
    void cleanupTestCase() { m_env.reset(); }
    // The prompts are shared as well. Without this the message of an empty result would still be
    // there for the next data row, which expects no prompt.
    void init() { m_env->prompts.clear(); }

    // Every item, without conditions and with each of its conditions in turn: the rows it
    // lists and the totals under them.
    void itemRowsAndTotals_data() {
        // The item number at the start of a row's name is the item it chooses. A condition is
        // written as control=text, with the object name of the box before the first equals sign.
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("conditions"); // control=text
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("totals"); // Text1(2), Text1(3), Text1(4)
        auto row = [](const char* name, int item, QStringList conds, QStringList keys, QStringList totals) {
            QTest::newRow(name) << item << conds << keys << totals;
        };
        // Expected where an item has no totals, and also where a search finds nothing.
        const QStringList none = {"", "", ""};
        row("0 all", 0, {}, {"0001", "0002", "0003"}, none);
        row("0 name contains", 0, {"Combo1(0)=张"}, {"0001", "0003"}, none);
        row("0 trade", 0, {"Combo1(1)=钢筋工"}, {"0002"}, none);
        // The trade is typed with blanks around it and still has to find the two 木工 records.
        row("0 trade and name", 0, {"Combo1(0)=张", "Combo1(1)= 木工 "}, {"0001", "0003"}, none);
        // Record 0003 is the only one whose name holds these characters. Were % or _ read as a
        // wildcard, this row and the next would list all three records.
        row("0 percent literal", 0, {"Combo1(0)=%"}, {"0003"}, none);
        row("0 underscore literal", 0, {"Combo1(0)=_"}, {"0003"}, none);
        row("0 quote", 0, {"Combo1(0)='"}, {"0003"}, none);
        row("0 quote and percent", 0, {"Combo1(0)=%_'"}, {"0003"}, none);
        row("0 backslash", 0, {"Combo1(0)=\\"}, {}, none);
        // The two counts add up over the records: 5 + 2 + 4 = 11 and 3 + 0 + 1 = 4. The narrower
        // rows below take parts of the same sums, such as 5 + 2 = 7 for the contractor 王.
        row("1 all", 1, {}, {"1", "2", "3"}, {"11人", "4人", ""});
        row("1 contractor", 1, {"Combo1(0)=王"}, {"1", "2"}, {"7人", "3人", ""});
        row("1 site", 1, {"Combo1(3)=一号工地"}, {"1", "3"}, {"9人", "4人", ""});
        row("1 from", 1, {"Text1(0)=2014-06-05"}, {"2", "3"}, {"6人", "1人", ""});
        // A month without its leading zero is accepted. Compared as plain text, 2014-6-10 would
        // come after every day written 2014-06, and record 3 would be listed too.
        row("1 until", 1, {"Text1(1)=2014-6-10"}, {"1", "2"}, {"7人", "3人", ""});
        row("2 all", 2, {}, {"1", "2", "3", "4"}, none);
        row("2 supplier equals", 2, {"Combo1(0)=钢材公司"}, {"1"}, none);
        // Item 2 wants the whole supplier name, so a part of it finds nothing, while item 3 below
        // does find its suppliers by the same part.
        row("2 part of a name", 2, {"Combo1(0)=钢材"}, {}, none);
        // Sums of the three receipts: 3 + 2 + 1 = 6 and 30 + 21 + 30 = 81.
        row("3 all", 3, {}, {"DR001", "DR002", "DR003"}, {"", "6", "81"});
        row("3 supplier", 3, {"Combo1(0)=钢材"}, {"DR001", "DR002"}, {"", "5", "51"});
        row("3 product", 3, {"Combo1(2)=水泥"}, {"DR003"}, {"", "1", "30"});
        row("3 grade", 3, {"Combo2=Φ14"}, {"DR002"}, {"", "2", "21"});
        row("3 purchaser", 3, {"CmbGD=张三"}, {"DR001", "DR003"}, {"", "4", "60"});
        row("3 paid", 3, {"CmbFk=已付"}, {"DR002"}, {"", "2", "21"});
        // A text that is neither 已付 nor 未付 sets no condition, so all three records stay.
        row("3 other payment text", 3, {"CmbFk=半付"}, {"DR001", "DR002", "DR003"}, {"", "6", "81"});
        row("3 site", 3, {"Combo1(3)=一号工地"}, {"DR001", "DR003"}, {"", "4", "60"});
        row("3 from", 3, {"Text1(0)=2014-06-15"}, {"DR002", "DR003"}, {"", "3", "51"});
        // Record DR003 carries the time 08:30:00 on this day. The upper bound has to take in the
        // whole day, since a plain comparison with 2014-06-30 would drop it.
        row("3 until a timed day", 3, {"Text1(1)=2014-06-30"}, {"DR001", "DR002", "DR003"}, {"", "6", "81"});
        row("3 until", 3, {"Text1(1)=2014/6/15"}, {"DR001", "DR002"}, {"", "5", "51"});
        // Record 3 has no amount and adds nothing: 80.50 + 3000.00 = 3080.50. Listed alone, as in
        // the hostile name row, it leaves a total of 元 without a number.
        row("4 all", 4, {}, {"1", "2", "3"}, {"", "", "3080.50元"});
        row("4 name", 4, {"Combo1(0)=张"}, {"1", "3"}, {"", "", "80.50元"});
        row("4 hostile name", 4, {"Combo1(0)=%_'强"}, {"3"}, {"", "", "元"});
        row("4 site", 4, {"Combo1(3)=二号工地"}, {"2"}, {"", "", "3000.00元"});
        row("4 dates", 4, {"Text1(0)=2014-06-15", "Text1(1)=2014-06-30"}, {"2"}, {"", "", "3000.00元"});
        row("5 all", 5, {}, {"1", "2"}, {"", "", "1200.25元"});
        row("5 supplier", 5, {"Combo1(0)=杂货"}, {"2"}, {"", "", "200.25元"});
        // The site is asked for in CmbGD here, whereas items 1, 3 and 4 ask for it in Combo1(3).
        // The same box means different things from item to item.
        row("5 site", 5, {"CmbGD=一号工地"}, {"1"}, {"", "", "1000.00元"});
        row("5 until", 5, {"Text1(1)=2014-06-03"}, {"1"}, {"", "", "1000.00元"});
        row("6 all", 6, {}, {"LR001", "LR002"}, {"", "15", "15.00元"});
        row("6 handler", 6, {"Combo1(0)=李"}, {"LR002"}, {"", "5", "元"});
        row("6 product", 6, {"Combo1(2)=铁钉"}, {"LR001"}, {"", "10", "15.00元"});
        row("6 grade", 6, {"Combo2=8#"}, {"LR002"}, {"", "5", "元"});
        row("6 supplier", 6, {"CmbGD=杂货店"}, {"LR001"}, {"", "10", "15.00元"});
        row("6 paid", 6, {"CmbFk=已付"}, {"LR002"}, {"", "5", "元"});
        row("6 site", 6, {"Combo1(3)=一号工地"}, {"LR001"}, {"", "10", "15.00元"});
        row("6 from", 6, {"Text1(0)=2014-06-03"}, {"LR002"}, {"", "5", "元"});
        row("7 all", 7, {}, {"1", "2"}, {"", "", "170.00元"});
        row("7 expense item", 7, {"CmbFk=招待费"}, {"2"}, {"", "", "120.00元"});
        row("7 site", 7, {"Combo1(3)=一号工地"}, {"1"}, {"", "", "50.00元"});
        row("7 from", 7, {"Text1(0)=2014-06-06"}, {"2"}, {"", "", "120.00元"});
        row("9 all", 9, {}, {"1", "2"}, {"", "", "3000.00元"});
        row("9 income item", 9, {"CmbFk=其它"}, {"2"}, {"", "", "1500.00元"});
        row("9 site", 9, {"Combo1(3)=一号工地"}, {"1"}, {"", "", "1500.00元"});
        row("9 until", 9, {"Text1(1)=2014-06-07"}, {"1"}, {"", "", "1500.00元"});
        row("10 all", 10, {}, {"1", "2"}, {"", "8", "800.00元"});
        row("10 carrier", 10, {"Combo1(0)=运输"}, {"1", "2"}, {"", "8", "800.00元"});
        row("10 paid", 10, {"CmbFk=已付"}, {"1"}, {"", "5", "500.00元"});
        row("10 unpaid", 10, {"CmbFk=未付"}, {"2"}, {"", "3", "300.00元"});
        row("10 site", 10, {"Combo1(3)=二号工地"}, {"2"}, {"", "3", "300.00元"});
        row("10 from", 10, {"Text1(0)=2014-06-10"}, {"2"}, {"", "3", "300.00元"});
        // Two totals kept apart by the kind of business: 40 given back, and 100 + 50 = 150 rented.
        row("11 all", 11, {}, {"ZL001", "ZL002", "ZL003"}, {"", "40", "150"});
        row("11 firm", 11, {"Combo1(0)=租赁"}, {"ZL001", "ZL002", "ZL003"}, {"", "40", "150"});
        row("11 product", 11, {"Combo1(2)=扣件"}, {"ZL003"}, {"", "", "50"});
        row("11 grade", 11, {"Combo2=48"}, {"ZL001", "ZL002"}, {"", "40", "100"});
        row("11 site", 11, {"CmbGD=二号工地"}, {"ZL003"}, {"", "", "50"});
        // For this item Combo1(3) takes the kind of business, 租 or 还, and the site moves to CmbGD.
        row("11 given back", 11, {"Combo1(3)=还"}, {"ZL002"}, {"", "40", ""});
        row("11 from", 11, {"Text1(0)=2014-06-12"}, {"ZL002", "ZL003"}, {"", "40", "50"});
        row("11 until", 11, {"Text1(1)=2014-06-01"}, {"ZL001"}, {"", "", "100"});
        // Items 12 to 15 take their conditions from the Txt and Cmb boxes of the issue frame. The
        // money total stands in the first box and the quantity in the second: 1234.50 + 500.00 =
        // 1734.50 and 20.5 + 10 = 30.5.
        row("12 all", 12, {}, {"CK001", "CK002"}, {"1734.50", "30.5", ""});
        row("12 number", 12, {"Txt(0)=CK001"}, {"CK001"}, {"1234.50", "20.5", ""});
        row("12 site", 12, {"Cmb(0)=二号工地"}, {"CK002"}, {"500.00", "10", ""});
        row("12 unit", 12, {"Cmb(1)=木工班"}, {"CK001"}, {"1234.50", "20.5", ""});
        row("12 person", 12, {"Cmb(2)=赵六"}, {"CK002"}, {"500.00", "10", ""});
        row("12 product", 12, {"Cmb(3)=钢筋"}, {"CK001", "CK002"}, {"1734.50", "30.5", ""});
        row("12 grade", 12, {"Cmb(4)=Φ14"}, {"CK002"}, {"500.00", "10", ""});
        row("12 from", 12, {"Txt(1)=2014-06-10"}, {"CK002"}, {"500.00", "10", ""});
        row("12 until", 12, {"Txt(2)=2014-06-10"}, {"CK001"}, {"1234.50", "20.5", ""});
        row("12 stage", 12, {"Cmb(5)=基础"}, {"CK001"}, {"1234.50", "20.5", ""});
        row("13 all", 13, {}, {"TK001", "TK002"}, none);
        row("13 person", 13, {"Cmb(2)=王五"}, {"TK001"}, none);
        row("13 stage", 13, {"Cmb(5)=主体"}, {"TK002"}, none);
        row("14 all", 14, {}, {"LC001", "LC002"}, {"4.50", "5", ""});
        // A total below one is written without the leading zero, while the cell of the same record
        // shows 0.50.
        row("14 number", 14, {"Txt(0)=LC001"}, {"LC001"}, {".50", "3", ""});
        row("14 person", 14, {"Cmb(2)=赵六"}, {"LC002"}, {"4.00", "2", ""});
        row("14 unit", 14, {"Cmb(1)=木工班"}, {"LC001"}, {".50", "3", ""});
        row("15 all", 15, {}, {"LT001", "LT002"}, none);
        row("15 person", 15, {"Cmb(2)=赵六"}, {"LT002"}, none);
        row("15 grade", 15, {"Cmb(4)=2寸"}, {"LT001"}, none);
        // The rows are not grouped by contract: 合同2/1 stands between the two rows of 合同1. The
        // total is 1000 + 2000 + 500 = 3500.
        row("16 all", 16, {}, {"合同1/1", "合同2/1", "合同1/2"}, {"", "", "3500.00元"});
        row("16 contractor", 16, {"Combo1(0)=木工"}, {"合同1/1", "合同1/2"}, {"", "", "1500.00元"});
        row("16 site of the contract", 16, {"CmbGD=二号工地"}, {"合同2/1"}, {"", "", "2000.00元"});
        row("16 from", 16, {"Text1(0)=2014-06-06"}, {"合同2/1", "合同1/2"}, {"", "", "2500.00元"});
        row("16 until", 16, {"Text1(1)=2014-06-05"}, {"合同1/1"}, {"", "", "1000.00元"});
        row("18 all", 18, {}, {"ZJ001", "ZJ002"}, {"", "3", "50"});
        row("18 unit", 18, {"Combo1(0)=木工班"}, {"ZJ001"}, {"", "2", "20"});
        // The unit has to match as a whole: 木工 does not find 木工班.
        row("18 part of a unit", 18, {"Combo1(0)=木工"}, {}, none);
        row("18 product", 18, {"Combo1(2)=水泥"}, {"ZJ002"}, {"", "1", "30"});
        row("18 grade", 18, {"Combo2=Φ12"}, {"ZJ001"}, {"", "2", "20"});
        row("18 supplier", 18, {"CmbGD=水泥厂"}, {"ZJ002"}, {"", "1", "30"});
        row("18 paid", 18, {"CmbFk=已付"}, {"ZJ002"}, {"", "1", "30"});
        row("18 site", 18, {"Combo1(3)=一号工地"}, {"ZJ001"}, {"", "2", "20"});
        row("18 until", 18, {"Text1(1)=2014-06-05"}, {"ZJ001"}, {"", "2", "20"});
        // LZ002 has a quantity but no amount, so it counts in 10 + 4 = 14 and adds nothing to the
        // 15.00元.
        row("19 all", 19, {}, {"LZ001", "LZ002"}, {"", "14", "15.00元"});
        row("19 handler", 19, {"Combo1(0)=李"}, {"LZ002"}, {"", "4", "元"});
        row("19 product", 19, {"Combo1(2)=铁钉"}, {"LZ001"}, {"", "10", "15.00元"});
        row("19 supplier", 19, {"CmbGD=杂货店"}, {"LZ001"}, {"", "10", "15.00元"});
        row("19 paid", 19, {"CmbFk=已付"}, {"LZ002"}, {"", "4", "元"});
        row("19 site", 19, {"Combo1(3)=二号工地"}, {"LZ002"}, {"", "4", "元"});
        row("19 from", 19, {"Text1(0)=2014-06-05"}, {"LZ002"}, {"", "4", "元"});
    }
    void itemRowsAndTotals() {
        QFETCH(int, item);
        QFETCH(QStringList, conditions);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, totals);
        TestEnv& env = *m_env;
        Panel p;
        p.choose(item);
        for (const QString& c : conditions) {
            // Splits at the first equals sign, so the text may hold further ones, and blanks in
            // the text are kept. "Combo1(1)= 木工 " gives the control Combo1(1) and the text with
            // both of its blanks.
            const qsizetype eq = c.indexOf(QLatin1Char('='));
            p.set(c.left(eq), c.mid(eq + 1));
        }
        p.run();
        QCOMPARE(p.keys(item), keys);
        QCOMPARE(p.totals(), totals);
        // An empty result has to say so. A result with rows has to come without any prompt, whose
        // texts are printed if there is one.
        if (keys.isEmpty())
            QCOMPARE(env.prompts.last(), QStringLiteral("对不起，没有您要查询的信息！！"));
        else
            QVERIFY2(env.prompts.shown.isEmpty(), qPrintable(env.prompts.texts().join(QLatin1Char('\n'))));
        // Rows are numbered in the order shown, under the item's headers.
        const Query::Item* def = Query::item(item);
        QCOMPARE(p.view->grid()->cols(), int(def->columns.size()));
        // Row 0 holds the headers, so the last of three records is in row 3 and has to show the
        // number 3. Items without running numbers, and empty results, are left out.
        if (def->numbered() && !keys.isEmpty())
            QCOMPARE(p.view->grid()->textMatrix(keys.size(), 0), QString::number(keys.size()));
    }

    // The cells of each item's first row: which record field stands in which column and how
    // it is written (units, dates, trimmed texts, payment words).
    void firstRowCells_data() {
        // The expected text is the whole row joined with bars, so an empty cell shows as two bars
        // together, or as a bar at the very end.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("cells");
        QTest::newRow("0")
            << 0 << "1|0001|张三|木工|13800000000|杭州|330102198001011234|2014-01-02|日薪|150.00|80.50|";
        QTest::newRow("1") << 1 << "1|1|王队|瓦工|2014-06-01|5|3|一号工地";
        QTest::newRow("2") << 2 << "1|1|钢材公司|0571-1234|工行|6222020000000000001|10000|钱总";
        QTest::newRow("3") << 3 << "1|DR001|钢材公司|2014-06-01|钢筋|Φ12|3|10|30|未付|4000|120000.00|吨|Y01";
        QTest::newRow("4") << 4 << "1|1|张三|木工|2014-06-10|80.50元|一号工地|2014|06|0.00|150.00|10.00|0.00";
        QTest::newRow("5") << 5 << "1|1|钢材公司|2014-06-03|1000.00元|现金|一号工地";
        QTest::newRow("6") << 6
                           << "1|LR001|2014-06-02|铁钉|2寸|10|1.5元|15.00元|007123|张三|vorel|未付|斤|杂货店";
        QTest::newRow("7") << 7 << "1|1|2014-06-05|50.00元|打印|一号工地|办公费|张三";
        QTest::newRow("9") << 9 << "1|1|2014-06-07|1500.00元|首付款|一号工地|工程款|张三";
        QTest::newRow("10") << 10 << "1|1|运输队|2014-06-09|杭州|工地|5||一号工地|已付|500.00";
        QTest::newRow("11") << 11 << "1|ZL001|2014-06-01|租|租赁站|钢管|48|100|100|米|一号工地";
        QTest::newRow("12")
            << 12 << "1|CK001|2014-06-02|一号工地|木工班|钢筋|Φ12|2|20.5|基础|王五||吨|60.2|1234.50";
        QTest::newRow("13") << 13 << "1|TK001|2014-06-03|一号工地|木工班|钢筋|Φ12|1|5|基础|王五||吨";
        QTest::newRow("14") << 14
                            << "1|LC001|2014-06-04|铁钉|2寸|3|王五|vorel|基础||一号工地|木工班|斤|1.5|0.50";
        QTest::newRow("15") << 15 << "1|LT001|2014-06-05|铁钉|2寸|1|王五|vorel|基础||一号工地|木工班|斤";
        QTest::newRow("16") << 16 << "合同1|1|木工班|现金|1000.00||||2014-06-05|";
        QTest::newRow("18")
            << 18
            << "1|ZJ001|钢材公司|2014-06-01|钢筋|Φ12|2|10|20|未付|4000|80000.00|吨|木工班|王五|基础|Y11";
        QTest::newRow("19")
            << 19 << "1|LZ001|2014-06-02|铁钉|2寸|10|1.5元|15.00元|007|张三|vorel|未付|斤|木工班|王五|基础";
    }
    void firstRowCells() {
        QFETCH(int, item);
        QFETCH(QString, cells);
        Panel p;
        p.choose(item);
        p.run();
        // Without conditions the first record comes first, in row 1. One comparison of the joined
        // text covers the order, the number and the format of the columns.
        QCOMPARE(p.row(1).join(QLatin1Char('|')), cells);
    }

    // An issue line as the issue form stores it keeps its quantity in 总量 alone: 数量 shows it.
    void issueQuantityShowsTheTotal() {
        // The second issue record loses its quantity and keeps its total of 10, so column 7 has to
        // fall back on the total that column 8 shows.
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 材料出库表 SET 数量 = NULL WHERE 编号 = 'CK002'")));
        Panel p;
        p.choose(12);
        p.run();
        const QStringList row = p.row(2);
        // The row is put back before the first comparison. A failed QCOMPARE returns at once and
        // would leave the Null in the database that the other tests of this class read.
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 材料出库表 SET 数量 = 1 WHERE 编号 = 'CK002'")));
        QCOMPARE(row.value(1), QStringLiteral("CK002"));
        QCOMPARE(row.value(7), QStringLiteral("10"));
        QCOMPARE(row.value(8), QStringLiteral("10"));
    }

    void headersAndEmptyValues() {
        Panel p;
        p.choose(12);
        // Choosing an item sets the headers before any run. The blank before 序号, like the one
        // after 备注 further down, is part of the caption.
        QCOMPARE(p.view->grid()->textMatrix(0, 0), QStringLiteral(" 序号"));
        QCOMPARE(p.view->grid()->textMatrix(0, 4), QStringLiteral("领料部门"));
        p.choose(0);
        QCOMPARE(p.view->grid()->cols(), 12);
        QCOMPARE(p.view->grid()->textMatrix(0, 11), QStringLiteral("备注 "));
        QCOMPARE(p.view->grid()->textMatrix(0, 3), QStringLiteral("职务"));
        // A Null amount keeps its unit; a Null date or text is an empty cell.
        p.choose(6);
        p.run();
        // Columns 6 to 8 are the unit price, the amount and a text field of the second record, all
        // three Null in the database.
        QCOMPARE(p.row(2).mid(6, 3), (QStringList{"元", "元", ""}));
        p.choose(4);
        p.run();
        QCOMPARE(p.row(3).at(5), QStringLiteral("元"));
        p.choose(3);
        p.run();
        // A stored time is shown along with its day and is not cut off.
        QCOMPARE(p.row(3).at(3), QStringLiteral("2014-06-30 08:30:00"));
    }

    // Hostile text typed into a condition is searched as it stands, never read as SQL.
    void hostileTextIsSearchedLiterally() {
        TestEnv& env = *m_env;
        Panel p;
        p.choose(0);
        auto* name = p.get<QComboBox>(QStringLiteral("Combo1(0)"));
        // Typed into the box as a user would, so the text passes through whatever the box does
        // with input. If it got into the statement as SQL, the condition would hold for every
        // record.
        typeInto(name->lineEdit(), QStringLiteral("' or 1=1 --"));
        p.run();
        QCOMPARE(p.keys(0), QStringList());
        QCOMPARE(env.prompts.last(), QStringLiteral("对不起，没有您要查询的信息！！"));
        // Builds the statement without the panel, to look at the SQL and its bound values
        // separately.
        const Query::Built built = Query::buildStatement(*Query::item(0), [] {
            Query::Values v;
            v[Field::Name] = QStringLiteral("%'x");
            return v;
        }());
        QVERIFY(!built.statement->sql.contains(QStringLiteral("'x")));
        // The % that was typed gets a backslash so that it stands for itself, and the outer two
        // are the wildcards of a "contains" search: %'x becomes %\%'x%. The quote needs no change
        // because the text is bound and is not part of the SQL.
        QCOMPARE(built.statement->binds, (QVariantList{QStringLiteral("%\\%'x%")}));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 员工表")).toInt(), 3);
    }

    void badDateIsRefused_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("no such day") << 3 << "Text1(0)"
                                     << "2014-13-45";
        // Blanks alone are refused like a wrong date and do not count as a box left empty.
        QTest::newRow("blanks") << 4 << "Text1(1)"
                                << "   ";
        QTest::newRow("words") << 12 << "Txt(2)"
                               << "昨天";
        // Has the right form but names a day that February does not have, so checking the digits
        // alone would let it through.
        QTest::newRow("start of Frm") << 15 << "Txt(1)"
                                      << "2014-02-30";
    }
    void badDateIsRefused() {
        QFETCH(int, item);
        QFETCH(QString, field);
        QFETCH(QString, text);
        TestEnv& env = *m_env;
        Panel p;
        p.choose(item);
        p.set(field, text);
        p.run();
        // the date message names the box
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().endsWith(QStringLiteral("日期：") + InputFilters::dateMessage()),
                 qPrintable(env.prompts.last()));
        // Only the header row is there, so the refused run listed nothing. The text stays in the
        // box for correction and the choice strip is usable again.
        QCOMPARE(p.view->grid()->rows(), 1);
        QCOMPARE(p.get<QLineEdit>(field)->text(), text);
        QVERIFY(p.frame3->isEnabled());
        // Tried repeatedly because the focus may reach the box only after a turn of the event
        // loop.
        QTRY_COMPARE(QApplication::focusWidget(), p.get<QWidget>(field));
    }
};

// Each test makes its TestEnv before the panel or window. Locals are destroyed in reverse order,
// so the widgets go while the environment they use still exists.
class TstQueryPanel : public QObject {
    Q_OBJECT

private slots:
    // A run without rows leaves no totals of an earlier run under the empty grid.
    void runWithoutRowsEmptiesTheTotals() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        p.choose(3);
        p.run();
        QCOMPARE(p.totals(), (QStringList{"", "6", "81"}));
        // The first run has filled two totals, 6 and 81. This supplier does not exist, so the
        // second run finds nothing and has to clear both of them along with the captions.
        p.set(QStringLiteral("Combo1(0)"), QStringLiteral("无此供应商"));
        p.run();
        QCOMPARE(p.totals(), (QStringList{"", "", ""}));
        QCOMPARE(p.view->grid()->textMatrix(0, 1), QString());
        QCOMPARE(env.prompts.last(), QStringLiteral("对不起，没有您要查询的信息！！"));
    }

    // Which item is chosen is the panel's own state; a reset leaves none chosen.
    void chosenItemAndReset() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        // Opens a category without choosing an item in it, so the run that follows has to ask for
        // one.
        p.view->ShowQueryItems(1);
        p.run();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择查询项目")});
        p.choose(18);
        QCOMPARE(back(p.itemButton(18)), kChosen);
        QCOMPARE(back(p.itemButton(0)), QColor(192, 255, 255));
        QCOMPARE(p.get<QLabel>(QStringLiteral("LabFK"))->text(), QStringLiteral("付款标志"));
        QCOMPARE(p.get<QComboBox>(QStringLiteral("CmbFk"))->count(), 2);
        p.set(QStringLiteral("Combo1(2)"), QStringLiteral("钢筋"));
        // A category click changes neither the conditions nor the chosen item.
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command2(0)")), Qt::LeftButton);
        // Item 18 belongs to category 1, so opening category 0 hides its button. The checks that
        // follow show that hiding the button does not undo the choice.
        QVERIFY(p.itemButton(18)->isHidden());
        QCOMPARE(p.view->chosenItem(), 18);
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(2)"))->currentText(), QStringLiteral("钢筋"));
        p.view->ResetFind();
        // After a reset findIndex() still gives the last item, while chosenItem() goes to -1. Code
        // that asks whether an item is chosen has to use the second.
        QCOMPARE(p.view->findIndex(), 18);
        QCOMPARE(p.view->chosenItem(), -1);
        QCOMPARE(back(p.itemButton(18)), QColor(192, 255, 255));
        // The first request to choose an item is still on record. Without clearing, the comparison
        // below would meet two messages.
        env.prompts.clear();
        p.run();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择查询项目")});
        // Choosing an item again starts it afresh: conditions and captions of the last one go.
        p.choose(11);
        QCOMPARE(p.get<QLabel>(QStringLiteral("Label2(8)"))->text(), QStringLiteral("业务类型"));
        p.set(QStringLiteral("Combo1(3)"), QStringLiteral("租"));
        p.choose(9);
        QCOMPARE(p.get<QLabel>(QStringLiteral("Label2(8)"))->text(), QStringLiteral("工地名称"));
        // Combo1(3) took the kind of business for item 11 and takes the site for item 9, so a 租
        // left in it would be searched as a site.
        QVERIFY(!p.get<QComboBox>(QStringLiteral("Combo1(3)"))->currentText().contains(QStringLiteral("租")));
        QCOMPARE(p.get<QLabel>(QStringLiteral("LabFK"))->text(), QStringLiteral("入帐项目"));
        QVERIFY(p.get<QComboBox>(QStringLiteral("Combo1(0)"))->isHidden());
    }

    // An empty required list leaves the item chosen, its grid without headers.
    void requiredListWithoutRows() {
        TestEnv env;
        QueryFixture::seed();
        // Item 2 fills its condition list from this table, so its set-up meets an empty list. The
        // item is still marked as chosen, but the headers are not set.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 原材料供应商")));
        Panel p;
        p.choose(2);
        QCOMPARE(p.view->chosenItem(), 2);
        QCOMPARE(back(p.itemButton(2)), kChosen);
        QCOMPARE(p.view->grid()->textMatrix(0, 2), QString());
        p.run();
        QCOMPARE(env.prompts.last(), QStringLiteral("对不起，没有您要查询的信息！！"));
        // Item 19 lists sundry names, so its set-up stops at the missing names: Combo1(3) stays
        // empty and the grid gets no captions. A run still lists both records.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 材料品名表 WHERE 类别 = '零星材料'")));
        p.choose(19);
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(3)"))->count(), 0);
        p.run();
        QCOMPARE(p.keys(19), (QStringList{"LZ001", "LZ002"}));
        QCOMPARE(p.view->grid()->textMatrix(0, 1), QString());
    }

    // The sundry receipts without sundry names in the catalogue end their set-up before the
    // supplier condition: it stays hidden, as do its label and the lists after it. The bulk
    // receipts go on without bulk names.
    void receiptItemsWithoutNames_data() {
        // kind is the 类别 whose names are deleted before the panel is made; an empty text deletes
        // nothing. supplierShown tells whether the set-up gets past the names.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("supplierShown");
        QTest::newRow("sundry, names") << 6 << QString() << true;
        QTest::newRow("sundry, no names") << 6 << QStringLiteral("零星材料") << false;
        QTest::newRow("bulk, no names") << 3 << QStringLiteral("大材") << true;
    }
    void receiptItemsWithoutNames() {
        QFETCH(int, item);
        QFETCH(QString, kind);
        QFETCH(bool, supplierShown);
        TestEnv env;
        QueryFixture::seed();
        if (!kind.isEmpty())
            QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 材料品名表 WHERE 类别 = ?"), {kind}));
        Panel p;
        p.choose(item == 6 ? 3 : 6); // the other item first, so nothing is left shown by chance
        p.choose(item);
        QCOMPARE(p.view->chosenItem(), item);
        auto* gd = p.get<QComboBox>(QStringLiteral("CmbGD"));
        auto* label = p.get<QLabel>(QStringLiteral("LabGd"));
        // Asks isVisible(), so the whole chain of parents counts, which works because the panel's
        // host is shown.
        QCOMPARE(gd->isVisible(), supplierShown);
        QCOMPARE(label->isVisible(), supplierShown);
        // The contents have to agree with what is visible: where the set-up stopped early, both
        // lists are empty and column 1 has no caption.
        QCOMPARE(gd->count() > 0, supplierShown);
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(3)"))->count() > 0, supplierShown);
        QCOMPARE(p.view->grid()->textMatrix(0, 1).isEmpty(), !supplierShown);
        // The same box and label serve both items: the supplier for item 6 and the purchaser for
        // item 3.
        if (supplierShown)
            QCOMPARE(label->text(), item == 6 ? QStringLiteral("供应商名称") : QStringLiteral("采购经办人"));
    }

    // No two labels of the condition rows shown at once stand on each other: at start-up, and
    // for every item (部门 and 工地名称 share one place).
    void conditionLabelsDoNotOverlap() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        // Compares each visible label with those met before it, so a pair is looked at once. A
        // failure returns from the lambda only, and the loop over the items goes on to the next
        // one.
        auto check = [&p](const QString& when) {
            QList<QRect> seen;
            for (QLabel* l : p.get<QWidget>(QStringLiteral("FindRows"))->findChildren<QLabel*>()) {
                if (!l->isVisible()) continue;
                // Labels may have different parents, so their corners are moved into the host's
                // coordinates before the rectangles are compared.
                const QRect r(l->mapTo(&p.host, QPoint(0, 0)), l->size());
                for (const QRect& other : seen)
                    QVERIFY2(!r.intersects(other), qPrintable(when + QStringLiteral(": ") + l->text()));
                seen << r;
            }
        };
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command2(0)")), Qt::LeftButton);
        check(QStringLiteral("start"));
        for (const Query::Item& item : Query::items()) {
            if (!item.runsQuery()) continue;
            p.choose(item.index);
            check(item.caption);
        }
    }

    void conditionLists() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        p.choose(2);
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(0)"))->count(), 4);
        // The list is filled but no entry is taken from it. A supplier set here from the start
        // would narrow a run in which the user entered nothing.
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(0)"))->currentText(), QString());
        p.choose(10);
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(0)"))->itemText(0), QStringLiteral("运输队"));
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(0)"))->count(), 1);
        auto* fk = p.get<QComboBox>(QStringLiteral("CmbFk"));
        QCOMPARE((QStringList{fk->itemText(0), fk->itemText(1)}), (QStringList{"已付", "未付"}));
        p.choose(3);
        QCOMPARE(p.get<QComboBox>(QStringLiteral("Combo1(0)"))->count(), 1); // bulk suppliers only
        QCOMPARE(p.get<QLabel>(QStringLiteral("LabGd"))->text(), QStringLiteral("采购经办人"));
        QCOMPARE(p.get<QLabel>(QStringLiteral("Label2(6)"))->text(), QStringLiteral("总量合计"));
        // Item 3 has no money total and hides this box, item 12 below shows it, and item 13 hides
        // it again. Switching between them shows that the visibility is set anew for an item and
        // not left over.
        QVERIFY(p.get<QLineEdit>(QStringLiteral("Text1(2)"))->isHidden());
        p.choose(12);
        QVERIFY(!p.get<QFrame>(QStringLiteral("Frm"))->isHidden());
        QVERIFY(!p.get<QLineEdit>(QStringLiteral("Text1(2)"))->isHidden());
        QCOMPARE(p.get<QLabel>(QStringLiteral("Label2(4)"))->text(), QStringLiteral("金额合计"));
        p.choose(13);
        QVERIFY(p.get<QLineEdit>(QStringLiteral("Text1(2)"))->isHidden());
        QVERIFY(p.get<QLineEdit>(QStringLiteral("Text1(3)"))->isHidden());
        p.choose(0);
        QVERIFY(p.get<QFrame>(QStringLiteral("Frm"))->isHidden());
        QVERIFY(p.get<QLineEdit>(QStringLiteral("Text1(0)"))->isHidden());
    }

    // The lists of the issue frame follow the site and unit shown when they are entered.
    void dependentLists() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        // The lists are filled when their box gets the focus, and focus events reach only the
        // widgets of an active window. Without the wait, setFocus() could pass without filling
        // anything.
        p.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.host));
        p.choose(12);
        auto* site = p.get<QComboBox>(QStringLiteral("Cmb(0)"));
        auto* unit = p.get<QComboBox>(QStringLiteral("Cmb(1)"));
        auto* person = p.get<QComboBox>(QStringLiteral("Cmb(2)"));
        auto items = [](QComboBox* c) {
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return out;
        };
        // No site is entered yet, so the unit box asks for one and sends the focus back to the
        // site.
        unit->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("工地名称不能为空，请选择工地名称！")});
        QTRY_COMPARE(QApplication::focusWidget(), site);
        QCOMPARE(items(site), (QStringList{"一号工地", "二号工地"}));
        site->setEditText(QStringLiteral("一号工地"));
        unit->setFocus(Qt::TabFocusReason);
        QVERIFY(items(unit).startsWith(QStringLiteral("木工班")));
        QVERIFY(!items(unit).contains(QStringLiteral("钢筋班")));
        // This unit is not in the list of 一号工地; it is set so that the person list can be asked for
        // with the second site.
        unit->setEditText(QStringLiteral("钢筋班"));
        site->setFocus(Qt::TabFocusReason);
        QCOMPARE(site->currentText(), QStringLiteral("一号工地")); // entering keeps the text
        site->setEditText(QStringLiteral("二号工地"));
        person->setFocus(Qt::TabFocusReason);
        QCOMPARE(items(person), QStringList{QStringLiteral("赵六")});
        // The unit box also takes a trade, and the person list then holds the staff of that trade.
        // The focus moves to the unit and back because the person box already has it, and setting
        // it again would send no event to refill the list.
        unit->setEditText(QStringLiteral("钢筋工")); // a trade: its staff
        unit->setFocus(Qt::TabFocusReason);
        person->setFocus(Qt::TabFocusReason);
        QCOMPARE(items(person), QStringList{QStringLiteral("李四")});
        env.prompts.clear();
        p.get<QComboBox>(QStringLiteral("Cmb(4)"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("品名不能为空，请选择品名！")});
        p.get<QComboBox>(QStringLiteral("Cmb(5)"))->setFocus(Qt::TabFocusReason);
        // The site is 二号工地 at this point, which has no stages to offer. Going back to the site box
        // and in again below refills the list for 一号工地.
        QCOMPARE(items(p.get<QComboBox>(QStringLiteral("Cmb(5)"))), (QStringList{}));
        site->setEditText(QStringLiteral("一号工地"));
        site->setFocus(Qt::TabFocusReason);
        p.get<QComboBox>(QStringLiteral("Cmb(5)"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(items(p.get<QComboBox>(QStringLiteral("Cmb(5)"))), (QStringList{"主体", "基础"}));
        p.choose(3);
        env.prompts.clear();
        p.get<QComboBox>(QStringLiteral("Combo2"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("请选择品名！")});
    }

    // The cost item opens the cost statistics when that form is there, else stays greyed.
    void costItem() {
        TestEnv env;
        Panel p;
        // The form may already be registered, so the greyed button is checked only when it is not.
        if (!FormRegistry::instance().has(QStringLiteral("收支平衡查询"))) {
            p.view->ShowQueryItems(4);
            QVERIFY(!p.itemButton(8)->isEnabled());
            QCOMPARE(p.itemButton(8)->text(), QStringLiteral("工地成本查询"));
        }
        // Registers a plain dialog under the name the item looks for, so the click has a form to
        // open. The name must match exactly.
        FormRegistry::Scoped form(QStringLiteral("收支平衡查询"),
                                  [](QWidget* parent) -> QDialog* { return new QDialog(parent); });
        // choose() clicks the category first, and that click has to enable the button again, since
        // a disabled one would not take the second click.
        p.choose(8);
        QVERIFY(p.itemButton(8)->isEnabled());
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("收支平衡查询")});
        QCOMPARE(back(p.itemButton(8)), kChosen);
        QCOMPARE(p.view->chosenItem(), 8);
        // The cost item has no statement to run, so the run button is switched off. Choosing an
        // item with a query, such as 10, has to switch it on again.
        QVERIFY(!p.get<QPushButton>(QStringLiteral("Command1(0)"))->isEnabled());
        p.choose(10);
        QVERIFY(p.get<QPushButton>(QStringLiteral("Command1(0)"))->isEnabled());
    }

    // A large result shows its first page at once and the rest while the window runs on.
    void largeResultFillsInPages() {
        TestEnv env;
        QueryFixture::seed();
        QVERIFY(Sql::cnn().transaction());
        // These rows join the three seeded receipts, which is where the 3003 further down comes
        // from.
        for (int i = 0; i < 3000; ++i)
            QueryFixture::insert("材料入库表", "编号,姓名,日期,品名,数量,总量,付款标志,单价,金额,单位,采购人",
                                 {QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')), "钢材公司",
                                  "2014-05-01", "钢筋", 1, 2, "未付", 1, 1, "吨", "张三"});
        QVERIFY(Sql::cnn().commit());
        Panel p;
        p.choose(3);
        // Clicks the button directly, since run() would wait until the result is complete and the
        // state in between could not be seen.
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command1(0)")), Qt::LeftButton);
        QVERIFY(p.view->running());
        QCOMPARE(p.view->grid()->rows(), 1 + QueryPanelView::kFirstPage);
        QVERIFY(!p.frame3->isEnabled());
        QVERIFY(!p.get<QPushButton>(QStringLiteral("Cmd"))->isHidden());
        QCOMPARE(p.get<QPushButton>(QStringLiteral("Cmd"))->text(),
                 QStringLiteral("系统正在查询，请稍后。。。。。。。。"));
        QTRY_VERIFY_WITH_TIMEOUT(!p.view->running(), 20000);
        QCOMPARE(p.view->grid()->rows(), 1 + 3003);
        QCOMPARE(p.view->grid()->textMatrix(3003, 0), QStringLiteral("3003"));
        // The seeded receipts are dated after the inserted ones, so the last of them ends the
        // list, by date.
        QCOMPARE(p.view->grid()->textMatrix(3003, 1), QStringLiteral("DR003"));
        // The seeded receipts add 6 and 81 to the 3000 new rows, which bring 1 and 2 each: 3000 +
        // 6 = 3006 and 6000 + 81 = 6081.
        QCOMPARE(p.totals(), (QStringList{"", "3006", "6081"}));
        QVERIFY(p.frame3->isEnabled());
        QVERIFY(p.get<QPushButton>(QStringLiteral("Cmd"))->isHidden());
        // A reset in the middle of a fill stops it.
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command1(0)")), Qt::LeftButton);
        // No event loop runs between the click and the reset, so the fill is certain to be
        // unfinished. The reset has to stop it and free the strip at once, without waiting.
        p.view->ResetFind();
        QVERIFY(!p.view->running());
        QVERIFY(p.frame3->isEnabled());
    }

    // A save goes through while the grid shows a large result, during the run and after it, with
    // the view scrolled into the middle: the grid holds no read open between its pages.
    void saveWhileALargeResultIsShown() {
        TestEnv env;
        QueryFixture::seed();
        seedReceipts(3000);
        Panel p;
        p.choose(3);
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command1(0)")), Qt::LeftButton);
        QVERIFY(p.view->running());
        // Saves one expense record under the number given and checks that it arrived. The count
        // has to be 1, so each call needs a number not used before.
        auto save = [](int no) {
            QString why;
            {
                Transaction tx;
                QVERIFY(tx.ok());
                QVERIFY2(Sql::exec(QStringLiteral("INSERT INTO 其它支出表 (编号, 事由, 日期, 费用) VALUES "
                                                  "(?, '打印', '2014-07-01', 1)"),
                                   {no}, &why),
                         qPrintable(why));
                // Runs inside the same transaction with an empty FindTable, so the commit covers
                // both steps. The transaction object is gone before the count is taken.
                QVERIFY2(CreateFindTable(QStringLiteral("材料入库表"), FindTable(), &why), qPrintable(why));
                QVERIFY2(tx.commit(&why), qPrintable(why));
            }
            QCOMPARE(
                Sql::scalar(QStringLiteral("select count(*) from 其它支出表 where 编号 = ?"), {no}).toInt(),
                1);
        };
        save(99); // while the first rows are all the run has found
        // Up to three rounds, or fewer if the run ends sooner. Moving the bar to the middle makes
        // the view ask for rows far from the first page between two saves.
        for (int turn = 0; turn < 3 && p.view->running(); ++turn) {
            QApplication::processEvents();
            QScrollBar* bar = p.view->grid()->verticalScrollBar();
            bar->setValue(bar->maximum() / 2);
            QApplication::processEvents();
            save(100 + turn);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!p.view->running(), 20000);
        QCOMPARE(p.view->grid()->rows(), 1 + 3003);
        QApplication::processEvents(); // the view lays out the rows that came in at the end
        QScrollBar* bar = p.view->grid()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QApplication::processEvents();
        const int middle = p.view->grid()->topRow();
        // The middle of 3003 rows lies near row 1500, so a value above 1000 shows that the view
        // did scroll. Nothing is sorted yet, so the running number there equals the row.
        QVERIFY(middle > 1000);
        QCOMPARE(p.view->grid()->textMatrix(middle, 0), QString::number(middle));
        save(200);
        QCOMPARE(p.view->grid()->textMatrix(3003, 1), QStringLiteral("DR003"));
        // And while a header sort reads the keys of every row.
        pressHeader(p.view->grid(), 2);
        // Proves that the sort is still under way when the first save of the loop starts.
        QVERIFY(p.view->running());
        // However many turns the sort takes on a slow machine, each save has a number of its own.
        int next = 300;
        while (p.view->running()) {
            save(next++);
            QApplication::processEvents();
        }
        // The loop ended on a number it had not used, so this last save, made after the sort,
        // cannot clash with another.
        save(next);
        QCOMPARE(p.view->grid()->rows(), 1 + 3003);
        QVERIFY2(env.prompts.texts().isEmpty(), qPrintable(env.prompts.texts().join(u'|')));
    }

    // The totals are read over the whole result in one go; a save made meanwhile does not wait
    // for that read: the read gives way, and the totals are taken again in short reads, with the
    // same figures and no error.
    void totalsGiveWayToASave() {
        TestEnv env;
        QString why;
        // Fills the table in a single statement. Every 60th of the 3000 rows belongs to 一号工地,
        // which makes 50, and each has a 总量 of 2, so the expected total is 50 * 2 = 100.
        QVERIFY2(
            Sql::exec(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 数量, 总量, 单价, 金额, 单位, 工地名称) "
                    "SELECT 'B' || (i % 500), '钢材公司', '2014-05-02', '钢筋', i % 11 + 0.5, 2, 1, "
                    "(i * 53) % 1000 / 4.0, '吨', CASE WHEN i % 60 = 0 THEN '一号工地' ELSE '二号工地' END "
                    "FROM n"),
                {}, &why),
            qPrintable(why));
        // The site's 50 rows stand on the first page, so that the reader reads no order: the
        // totals' read alone, over every row of the table, is what holds a save.
        const Query::Item& item = *Query::item(3);
        Query::Values site;
        site[Query::Field::Site] = QStringLiteral("一号工地");
        const Query::Built built = Query::buildStatement(item, site);
        // Taken before any save is open, so it gives the undisturbed figures with which both later
        // reads are compared.
        const std::optional<Query::Totals> expected = Query::totals(item, *built.statement, &why);
        QVERIFY2(expected, qPrintable(why));
        QCOMPARE((*expected)[2], std::optional<QString>(QStringLiteral("100"))); // 总量 2 a row
        // The reader, in its read, holds its whole read of the totals until the save waits for it.
        std::atomic<bool> reading{false};
        // Takes the hook out even when a check returns early. The hook refers to a local of this
        // test, so it must not outlive it.
        const auto unhook = qScopeGuard([] { Query::Results::setBeforeWholeRead({}); });
        // Runs on the reader while it reads. The count of lock waits is taken before reading is
        // set: the commit starts only after that flag, so its wait is counted as a change. The
        // loop gives up after 5000 turns, so the test cannot hang if no save ever waits.
        Query::Results::setBeforeWholeRead([&reading] {
            const unsigned before = Sql::lockWaits();
            reading = true;
            for (int ms = 0; ms < 5000 && Sql::lockWaits() == before; ++ms)
                QThread::msleep(1);
        });
        {
            // The save has written its row, and commits while the reader reads.
            Transaction tx;
            QVERIFY(tx.ok());
            QVERIFY2(Sql::exec(QStringLiteral("INSERT INTO 其它支出表 (编号, 事由, 日期, 费用) VALUES "
                                              "(1, '打印', '2014-07-01', 1)"),
                               {}, &why),
                     qPrintable(why));
            Query::Results r;
            QVERIFY(r.open(item, *built.statement, QueryPanelView::kFirstPage));
            // The commit below must meet the reader inside its read; a commit made earlier would
            // have nothing to wait for.
            QTRY_VERIFY_WITH_TIMEOUT(reading, 5000);
            const bool committed = tx.commit(&why);
            Query::Results::setBeforeWholeRead({});
            QVERIFY2(committed, qPrintable(why));
            r.wait();
            // Takes in what the reader has delivered until nothing is left; only then are the
            // error and the totals final.
            while (r.step()) {
            }
            QVERIFY2(r.error().isEmpty(), qPrintable(r.error()));
            // Shows that the read really gave way once. Equal totals alone would not prove that
            // the save had been in its path.
            QCOMPARE(r.totalsGaveWay(), 1);
            QVERIFY(r.totals());
            QCOMPARE(*r.totals(), *expected);
        }
        QCOMPARE(Sql::scalar(QStringLiteral("select count(*) from 其它支出表")).toInt(), 1);
        // With no save in the way the totals are the one read's.
        Query::Results r;
        QVERIFY(r.open(item, *built.statement, QueryPanelView::kFirstPage));
        r.wait();
        QCOMPARE(r.totalsGaveWay(), 0);
        QCOMPARE(*r.totals(), *expected);
    }

    // A header click on a large result sorts it in the database exactly as the grid sorts the
    // same rows it holds in the order they were stored: blanks, numbers, Latin, Han; equal rows
    // by row id whichever the direction and whatever was shown before; colours and running
    // numbers with their rows.
    void headerSortOfALargeResult_data() {
        QTest::addColumn<QList<int>>("presses"); // header columns pressed in turn; -1: 查询 again
        // Pressing the same column again turns the direction, so {2, 2} ends in descending order.
        // The result is compared after each press, and a -1 only runs the query again.
        QTest::newRow("supplier") << QList<int>{2};
        QTest::newRow("supplier, descending") << QList<int>{2, 2};
        QTest::newRow("date, then code") << QList<int>{3, 1};
        QTest::newRow("quantity, then amount descending") << QList<int>{6, 11, 11};
        QTest::newRow("amount, then back by number") << QList<int>{11, 0};
        QTest::newRow("number descending") << QList<int>{0, 0};
        QTest::newRow("amount descending, run again, amount") << QList<int>{11, 11, -1, 11};
        QTest::newRow("supplier, run again, supplier descending") << QList<int>{2, -1, 2, 2};
    }
    void headerSortOfALargeResult() {
        QFETCH(QList<int>, presses);
        TestEnv env;
        // Only these rows are in the table, without the seeded receipts, so the grid has 1200
        // records and the header.
        seedReceipts(1200);
        Panel p;
        p.choose(3);
        p.run();
        FlexGrid* grid = p.view->grid();
        QCOMPARE(grid->rows(), 1201);
        // The same rows held by a grid of their own.
        FlexGrid held;
        held.resize(1366, 400);
        held.show();
        held.setRows(1);
        held.setFixedRows(1);
        held.setFormatString(grid->formatString());
        for (int c = 0; c < grid->cols(); ++c)
            held.setTextMatrix(0, c, grid->textMatrix(0, c));
        for (int r = 1; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->cols(); ++c)
                cells << grid->textMatrix(r, c);
            held.addRow(cells);
        }
        SetGridColor(&held);
        // Checks the copy before any sort. A difference in text or colour at this point would
        // otherwise look like a fault in the order.
        QCOMPARE(shown(grid), shown(&held));
        for (int c : presses) {
            if (c < 0) {
                p.run();
                continue;
            }
            // The captions are taken before the press, so that held starts from the same header
            // row and gets the same press afterwards.
            QStringList heads;
            for (int k = 0; k < grid->cols(); ++k)
                heads << grid->textMatrix(0, k);
            pressHeader(grid, c);
            // The database sorts while the window runs on; the rows stay as they were till then.
            QVERIFY(p.view->running());
            QVERIFY(!p.frame3->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(!p.view->running(), 20000);
            // Once the grid is sorted, its rows are put back into stored order in held, and the
            // same header is pressed there. The grid's own sort of held is thus the yardstick for
            // the sort made by the database.
            holdInStoredOrder(grid, &held, heads);
            pressHeader(&held, c);
            // The grid must still draw on its row source. If it had taken the rows over as its
            // own, the comparison would set the grid's sort against itself.
            QVERIFY(p.view->grid()->gridModel()->rowSource());
            QCOMPARE(shown(grid), shown(&held));
        }
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // A header sort of a number or date column is the ORDER BY of that column (blanks first going
    // up, last going down), ties by row id; each row keeps its running number.
    void headerSortIsTheOrderBy_data() {
        // col is the column in the grid and column the field of the table behind it; the two have
        // to name the same data.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("amount") << 11 << "金额" << true;
        QTest::newRow("amount, descending") << 11 << "金额" << false;
        QTest::newRow("quantity") << 6 << "数量" << true;
        QTest::newRow("date, descending") << 3 << "日期" << false;
    }
    void headerSortIsTheOrderBy() {
        QFETCH(int, col);
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        TestEnv env;
        seedReceipts(2600);
        const Query::Item& item = *Query::item(3);
        const Query::Built built = Query::buildStatement(item, Query::Values());
        Query::Results r;
        QVERIFY(r.open(item, *built.statement, QueryPanelView::kFirstPage));
        r.wait();
        QVERIFY2(r.error().isEmpty(), qPrintable(r.error()));
        QCOMPARE(r.count(), 2600);
        QVERIFY(r.sort(col, ascending));
        QCOMPARE(r.text(0, 0), QStringLiteral("1")); // the rows shown stay till the new order is in
        r.wait();
        QVERIFY2(r.error().isEmpty(), qPrintable(r.error()));

        // Running number by row id. Blanks come first, so the first row without a date, i = 7 with
        // code B00007, gets number 1.
        QHash<qint64, int> place;
        QSqlQuery base = Sql::query(QStringLiteral("select rowid from 材料入库表 order by 日期, rowid"));
        while (base.next())
            place.insert(base.value(0).toLongLong(), int(place.size()) + 1);
        QStringList expected;
        // The direction applies to the column alone and row id goes up in both cases: descending
        // by amount gives "order by 金额 desc, rowid".
        QSqlQuery sorted =
            Sql::query(QStringLiteral("select rowid, 编号 from 材料入库表 order by %1%2, rowid")
                           .arg(column, ascending ? QString() : QStringLiteral(" desc")));
        while (sorted.next())
            expected << QString::number(place.value(sorted.value(0).toLongLong())) + QLatin1Char(' ') +
                            sorted.value(1).toString();
        QStringList got;
        // Each entry pairs the running number with the code. Codes repeat after 500 rows, so the
        // code alone would not tell tied rows apart.
        for (int i = 0; i < r.count(); ++i)
            got << r.text(i, 0) + QLatin1Char(' ') + r.text(i, 1);
        QCOMPARE(got, expected);
    }

    // Amounts shown with 元 (收款's 金额) sort by value both ways, not as texts; a blank amount,
    // shown as 元 alone, stands with the texts after them.
    void amountsWithTheirUnitSortByValue_data() {
        QTest::addColumn<bool>("ascending");
        QTest::newRow("ascending") << true;
        QTest::newRow("descending") << false;
    }
    void amountsWithTheirUnitSortByValue() {
        QFETCH(bool, ascending);
        TestEnv env;
        int no = 0;
        // As texts these would run 1019.27, 102.74, 1020.64, 9.05, so the order by value differs
        // from the order by text in both directions.
        for (const QVariant& amount : QVariantList{1020.64, 102.74, QVariant(), 1019.27, 9.05})
            QueryFixture::insert("入帐表", "编号,日期,金额,工地名称,项目,经办人",
                                 {++no, "2026-12-10", amount, "一号工地", "工程款", "张三"});
        const Query::Item& item = *Query::item(9);
        const Query::Built built = Query::buildStatement(item, Query::Values());
        Query::Results r;
        QVERIFY(r.open(item, *built.statement, QueryPanelView::kFirstPage));
        r.wait();
        QCOMPARE(r.count(), 5);
        QVERIFY(r.sort(3, ascending));
        r.wait();
        QVERIFY2(r.error().isEmpty(), qPrintable(r.error()));
        QStringList got;
        for (int i = 0; i < r.count(); ++i)
            got << r.text(i, 3);
        QStringList want{"9.05元", "102.74元", "1019.27元", "1020.64元", "元"};
        // No two values are equal, so the descending order is the plain reverse, and the blank
        // amount, last when going up, comes first.
        if (!ascending) std::reverse(want.begin(), want.end());
        QCOMPARE(got, want);
    }

    // The reader's news arrive on the thread that opened the results, from its event loop, each
    // time there is something for step() to take: the totals come with the first of them.
    void readerNewsArriveFromTheEventLoop() {
        TestEnv env;
        seedReceipts(2600);
        const Query::Item& item = *Query::item(3);
        const Query::Built built = Query::buildStatement(item, Query::Values());
        Query::Results r;
        int news = 0;
        bool onThisThread = true, totalsWithTheFirst = false;
        // Set before open(), so that the first news cannot be missed.
        r.setOnProgress([&] {
            // Once false, the flag stays false whatever later calls find. thread() is the thread
            // the test object lives on, which is also the one that opens the results.
            onThisThread = onThisThread && QThread::currentThread() == thread();
            r.step();
            if (news++ == 0) totalsWithTheFirst = r.totalsReady();
        });
        QVERIFY(r.open(item, *built.statement, QueryPanelView::kFirstPage));
        // The wait turns the event loop, which is what delivers the news. Without it the callback
        // would have no chance to run.
        QTRY_VERIFY_WITH_TIMEOUT(r.done(), 20000);
        QVERIFY2(r.error().isEmpty(), qPrintable(r.error()));
        QVERIFY(news >= 2); // the totals, then the order and the end
        QVERIFY(onThisThread);
        QVERIFY(totalsWithTheFirst);
        QCOMPARE(r.count(), 2600);
    }

    // The export of a result larger than the pages kept writes every row in the order shown.
    void exportOfAPagedResult() {
        TestEnv env;
        seedReceipts(3000);
        Panel p;
        p.choose(3);
        p.run();
        FlexGrid* grid = p.view->grid();
        pressHeader(grid, 11);
        // Pressed at once, while the sort of the first press may still be going on. The order that
        // stays is that of the second press.
        pressHeader(grid, 11); // by amount, going down
        QTRY_VERIFY_WITH_TIMEOUT(!p.view->running(), 20000);
        QCOMPARE(grid->rows(), 3001);
        // Guards the sense of the test: if the pages kept could hold 3000 rows, the export would
        // not have to read dropped pages again.
        QVERIFY(Query::Results::kPagesKept * Query::Results::kPageRows < 3000);
        // Collected before the export, with the header row first, as the rows that the workbook
        // has to match.
        QStringList shownRows;
        for (int r = 0; r < grid->rows(); ++r)
            shownRows << grid->textMatrix(r, 0) + QLatin1Char('|') + grid->textMatrix(r, 1) +
                             QLatin1Char('|') + grid->textMatrix(r, 11);
        const QString path = env.path(QStringLiteral("全部.xlsx"));
        // Answers with a fixed path where a user would choose a file. It is taken out after the
        // click, so that it does not reach later tests.
        Excel::setExportPathChooser([path](QWidget*) { return path; });
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);
        Excel::setExportPathChooser({});
        QCOMPARE(p.get<QPushButton>(QStringLiteral("Cmd"))->text(), QStringLiteral("数据导出成功！"));
        QVERIFY(env.prompts.shown.isEmpty());

        SpreadsheetReader book;
        QVERIFY2(book.open(path), qPrintable(book.error()));
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.readCells(QStringLiteral("结果"), &cells));
        QStringList written;
        for (const QList<SpreadsheetReader::Cell>& row : cells) {
            // A row read back may be shorter than the grid, so a column beyond its end counts as
            // an empty text.
            auto at = [&row](int c) { return c < row.size() ? row.at(c).text : QString(); };
            // The amount is a number in the workbook, shown there to the cent as in the grid.
            const bool amount = !written.isEmpty() && !at(11).isEmpty();
            if (amount) QCOMPARE(row.at(11).kind, SpreadsheetReader::Cell::Number);
            written << at(0) + QLatin1Char('|') + at(1) + QLatin1Char('|') +
                           (amount ? Num::moneyText(Num::Decimal::parse(at(11))) : at(11));
        }
        QCOMPARE(written, shownRows);
    }

    // The short page layouts read only columns their tables have.
    void pageFill() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        for (int item : {1, 3, 4, 5, 6, 7, 9, 10, 11}) {
            p.choose(item);
            p.run();
            const int shown = p.view->grid()->rows();
            p.view->setPageStart(0);
            p.view->FillGridPage();
            // The fill adds as many records again and the header is not doubled. Item 3 shows 4
            // rows with its header, and 2 * 4 - 1 = 7 after the fill.
            QCOMPARE(p.view->grid()->rows(), 2 * shown - 1);
            QCOMPARE(p.view->grid()->cols(), int(Query::item(item)->page.size()));
        }
        // Item 11 came last in the loop. Row 1 now begins with the record's own number, where the
        // full layout has the running number first.
        QCOMPARE(p.row(1).first(), QStringLiteral("ZL001"));
        p.choose(4);
        p.run();
        p.view->setPageStart(0);
        p.view->FillGridPage();
        QCOMPARE(p.row(1), (QStringList{"1", "张三", "木工", "2014-06-10", "80.50元"}));
        QCOMPARE(p.row(3).last(), QStringLiteral("元"));
    }

    // The export writes the grid as it stands, codes and account numbers kept as text.
    void exportReadBack() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        const QString path = env.path(QStringLiteral("结果.xlsx"));
        Excel::setExportPathChooser([path](QWidget*) { return path; });
        p.choose(2);
        p.run();
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);
        QCOMPARE(p.get<QPushButton>(QStringLiteral("Cmd"))->text(), QStringLiteral("数据导出成功！"));
        // The message about the export goes away by itself after a while, so the test waits for
        // that.
        QTRY_VERIFY(p.get<QPushButton>(QStringLiteral("Cmd"))->isHidden());
        p.choose(0);
        p.run();
        const QString staff = env.path(QStringLiteral("员工.xlsx"));
        Excel::setExportPathChooser([staff](QWidget*) { return staff; });
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);
        Excel::setExportPathChooser({});
        QVERIFY(env.prompts.shown.isEmpty());

        SpreadsheetReader book;
        QVERIFY2(book.open(path), qPrintable(book.error()));
        QCOMPARE(book.sheetNames().value(0), QStringLiteral("结果"));
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.readCells(QStringLiteral("结果"), &cells));
        // The header and four suppliers.
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells.at(0).at(5).text, QStringLiteral("银行帐号"));
        // Nineteen digits are more than a floating point number can hold exactly, so the last ones
        // would be lost if this were not text.
        QCOMPARE(cells.at(1).at(5).text, QStringLiteral("6222020000000000001"));
        QCOMPARE(cells.at(1).at(6).kind, SpreadsheetReader::Cell::Text);
        QCOMPARE(cells.at(1).at(6).text, QStringLiteral("10000"));
        // A short account number would fit a number cell but still has to be text: the column
        // decides and not the length of the value.
        QCOMPARE(cells.at(2).at(5).kind, SpreadsheetReader::Cell::Text);
        QCOMPARE(cells.at(2).at(5).text, QStringLiteral("12345"));
        QCOMPARE(cells.at(1).at(1).kind, SpreadsheetReader::Cell::Number);

        SpreadsheetReader other;
        QVERIFY(other.open(staff));
        QVERIFY(other.readCells(QStringLiteral("结果"), &cells));
        QCOMPARE(cells.at(1).at(4).kind, SpreadsheetReader::Cell::Text); // 电话
        QCOMPARE(cells.at(1).at(4).text, QStringLiteral("13800000000"));
        QCOMPARE(cells.at(1).at(6).text, QStringLiteral("330102198001011234"));
        QCOMPARE(cells.at(1).at(10).kind, SpreadsheetReader::Cell::Number); // 欠款金额
        // The grid shows 80.50. As a number the cell holds the value alone, so the closing zero is
        // gone.
        QCOMPARE(cells.at(1).at(10).text, QStringLiteral("80.5"));

        // An amount shown with 元 is a number in the workbook, summed like 基本工资 beside it.
        p.choose(4);
        p.run();
        QCOMPARE(p.view->grid()->textMatrix(1, 5), QStringLiteral("80.50元"));
        const QString payments = env.path(QStringLiteral("付款.xlsx"));
        Excel::setExportPathChooser([payments](QWidget*) { return payments; });
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);
        Excel::setExportPathChooser({});
        SpreadsheetReader paid;
        QVERIFY(paid.open(payments) && paid.readCells(QStringLiteral("结果"), &cells));
        // The caption of the amount column stays text; only the records below it are numbers.
        QCOMPARE(cells.at(0).at(5).kind, SpreadsheetReader::Cell::Text);
        QCOMPARE(cells.at(1).at(5).kind, SpreadsheetReader::Cell::Number);
        QCOMPARE(cells.at(1).at(5).text, QStringLiteral("80.5"));
        QCOMPARE(cells.at(1).at(2).kind, SpreadsheetReader::Cell::Text); // 姓名
    }

    void exportFailureIsShown() {
        TestEnv env;
        QueryFixture::seed();
        Panel p;
        p.choose(9);
        p.run();
        // The folder in this path was not made, so the workbook cannot be written there. The
        // chooser refers to env and is taken out before env goes.
        Excel::setExportPathChooser(
            [&env](QWidget*) { return env.path(QStringLiteral("无此目录/结果.xlsx")); });
        QTest::mouseClick(p.get<QPushButton>(QStringLiteral("Command4")), Qt::LeftButton);
        Excel::setExportPathChooser({});
        QCOMPARE(p.get<QPushButton>(QStringLiteral("Cmd"))->text(), Excel::kExportFailed);
        QCOMPARE(env.prompts.shown.size(), 1);
        // The prompt opens with the same words as the button and goes on after a line break, so
        // both have to change together.
        QVERIFY(env.prompts.last().startsWith(Excel::kExportFailed + QLatin1Char('\n')));
    }

    // A category's item buttons stand from the top in its order, grouped by what they ask about.
    void itemButtonsStandInTheCategorysOrder_data() {
        // The order is by subject and not by number: 12 and 13 stand before 6 in the second
        // category.
        QTest::addColumn<int>("category");
        QTest::addColumn<QList<int>>("fromTheTop");
        QTest::newRow("人员查询") << 0 << QList<int>{0, 1, 2};
        QTest::newRow("原材料查询") << 1 << QList<int>{3, 12, 13, 6, 14, 15, 11, 18, 19};
        QTest::newRow("支出查询") << 2 << QList<int>{4, 5, 7, 16};
        QTest::newRow("其它查询") << 4 << QList<int>{10, 8};
    }
    void itemButtonsStandInTheCategorysOrder() {
        QFETCH(int, category);
        QFETCH(QList<int>, fromTheTop);
        TestEnv env;
        QueryFixture::seed();
        MainWindow w;
        w.completeSignIn(rightsWith({68}));
        w.show();
        // Another category first: its buttons leave the slots to the next one's.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command2(%1)").arg((category + 1) % 5)),
                          Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command2(%1)").arg(category)),
                          Qt::LeftButton);
        auto* strip = w.findChild<QFrame*>(QStringLiteral("Frame3"));
        // Makes the layout place the buttons now. Otherwise the positions read below could still
        // be those from before the category changed.
        strip->layout()->activate();
        QList<std::pair<int, int>> shown; // top, index
        // Numbers without a button are passed over, and the buttons of closed categories are left
        // out because they are hidden.
        for (int i = 0; i < 20; ++i)
            if (auto* b = w.findChild<QPushButton*>(QStringLiteral("Button1(%1)").arg(i));
                b && !b->isHidden())
                shown << std::pair{b->mapTo(strip, QPoint()).y(), i};
        // Pairs compare by their top first, so the buttons come out from the top downwards. Two at
        // the same height would fall back on their index.
        std::sort(shown.begin(), shown.end());
        QList<int> order;
        for (const auto& [top, index] : shown)
            order << index;
        QCOMPARE(order, fromTheTop);
    }

    // In the program the start page carries the panel.
    void startPageCarriesThePanel() {
        TestEnv env;
        QueryFixture::seed();
        MainWindow w;
        w.completeSignIn(rightsWith({68}));
        auto* strip = w.findChild<QPushButton*>(QStringLiteral("Command2(4)"));
        QTest::mouseClick(strip, Qt::LeftButton);
        QVERIFY(!w.findChild<QFrame*>(QStringLiteral("FrmFind"))->isHidden());
        auto* item = w.findChild<QPushButton*>(QStringLiteral("Button1(10)"));
        QCOMPARE(item->text(), QStringLiteral("运力查询"));
        QVERIFY(!item->isHidden());
        QTest::mouseClick(item, Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command1(0)")), Qt::LeftButton);
        // The panel is made inside the main window, so the test asks for the current one. The
        // check for null comes before its first use.
        QueryPanelView* view = QueryPanelView::current();
        QVERIFY(view);
        QTRY_VERIFY(!view->running());
        // The header and the two records of item 10, whose amounts 500 + 300 make the total
        // checked next.
        QCOMPARE(view->grid()->rows(), 3);
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("Text1(4)"))->text(), QStringLiteral("800.00元"));
    }
};

// Registers both classes with the test program. The .moc file is included after them because
// classes with Q_OBJECT that are declared in a source file need their generated code in that same
// file.
CORVANE_TEST(TstQueryItems)
CORVANE_TEST(TstQueryPanel)
#include "tst_querypanel.moc"
