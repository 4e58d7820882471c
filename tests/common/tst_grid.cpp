/*
 * Checks FlexGrid from three sides: the grid's own calls, real mouse, wheel and tooltip events,
 * and the FlexGridModel beneath it that stores the texts. Most tests build a grid with listGrid,
 * change it and compare cells read back through textMatrix, where row 0 is the header and data
 * starts at row 1. The storage tests keep a plain list beside the grid or model, apply the same
 * edits to both and compare them. Widths, heights and mouse positions are in twips, 15 to a pixel,
 * unless a Qt widget call gives pixels.
 */
#include "GridClicks.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

namespace {

// The arrow put before a header title: down after an ascending sort, up after a descending one.
const QChar kDown(0x2193), kUp(0x2191);

// A list grid as the forms build it: one fixed header row, titles from a format string.
std::unique_ptr<FlexGrid> listGrid(const QString& format, const QList<QStringList>& rows) {
    auto g = std::make_unique<FlexGrid>();
    // The header row has to exist before the titles and data are given: addRow appends below it,
    // so the first entry of rows becomes grid row 1.
    g->setRows(1);
    g->setFixedRows(1);
    g->setFormatString(format);
    for (const QStringList& r : rows)
        g->addRow(r);
    return g;
}

// Starts at fixedRows(), so header titles and their sort arrows stay out of the result.
QStringList column(FlexGrid* g, int c) {
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        out << g->textMatrix(r, c);
    return out;
}

// Texts a script line cannot spell.
QString expand(QString t) {
    // Longer than 65,535, so a cell length kept in 16 bits would not hold it.
    t.replace(QStringLiteral("{long}"), QString(70000, QLatin1Char('x')));
    // Five UTF-16 units: a surrogate pair, a NUL, é and a blank. The length is passed because the
    // NUL would otherwise end the string early.
    t.replace(QStringLiteral("{odd}"), QString::fromUtf16(u"\U0002000B\u0000\u00e9 ", 5));
    return t;
}

// Runs one line of a grid script: "T r c text", "C n", "R n", "I at a|b|c", "D r", "S c 0/1",
// "B r colour", "X" (clear).
void runLine(FlexGrid* g, const QString& line) {
    // Empty parts are kept by this split, so joining words again restores the blanks exactly: "T 1
    // 2  x " writes " x " with its leading and trailing blank.
    const QStringList w = line.split(QLatin1Char(' '));
    const QChar op = w.at(0).at(0);
    // A missing word reads as 0 instead of failing, since value() gives an empty string past the
    // end.
    auto num = [&](int i) { return w.value(i).toInt(); };
    // With no words left the text is empty, so "T 1 0" empties that cell.
    auto rest = [&](int from) { return expand(w.mid(from).join(QLatin1Char(' '))); };
    switch (op.unicode()) {
    case 'T':
        g->setTextMatrix(num(1), num(2), rest(3));
        break;
    case 'C':
        g->setCols(num(1));
        break;
    case 'R':
        g->setRows(num(1));
        break;
    case 'I':
        // The row's cells are split at the bar after expansion. A row number of -1 appends, any
        // other places the new row there and pushes the later ones down.
        g->addRow(rest(2).split(QLatin1Char('|')), num(1));
        break;
    case 'D':
        g->removeItem(num(1));
        break;
    case 'S':
        g->sort(num(1), num(2) != 0);
        break;
    case 'B':
        g->setRowBackColor(num(1), QColor(w.at(2)));
        break;
    case 'X':
        g->clear();
        break;
    default:
        // QFAIL returns from this function alone, so the script's remaining lines still run after
        // the failure is recorded.
        QFAIL(qPrintable(QStringLiteral("unknown script line ") + line));
    }
}

// Rows of a test: a number of rows computed from their index, read a page at a time as a
// query's result is.
class CountingSource : public FlexGridRowSource {
public:
    // No row is stored: texts are computed from the index on request, so even 100,000 rows cost
    // nothing until they are read.
    explicit CountingSource(int n) : m_n(n) {}
    int rowCount() const override { return m_n; }
    QString text(int row, int col) override {
        // Counts text requests, which lets a test prove that an operation did not touch the
        // source.
        ++reads;
        // m_order stays empty until the first sort and then maps a shown row to its original one.
        // Column 0 gives the original row counted from 1, the other columns name it counted from
        // 0: original row 6 reads "7", "r6c1", "r6c2".
        const int at = m_order.empty() ? row : m_order[size_t(row)];
        return col == 0 ? QString::number(at + 1) : QStringLiteral("r%1c%2").arg(at).arg(col);
    }
    // Answers with the row's place before sorting, so that striping by row number travels with the
    // row.
    int paintedRow(int row) const override { return m_order.empty() ? row : m_order[size_t(row)]; }
    // Orders by original index whatever the column is, and notes the column so a test can see the
    // sort was passed on. Descending with 500 rows maps shown row 0 to 499 and row 3 to 496.
    bool sort(int col, bool ascending) override {
        sorted = col;
        m_order.resize(size_t(m_n));
        for (int i = 0; i < m_n; ++i)
            m_order[size_t(i)] = ascending ? i : m_n - 1 - i;
        return true;
    }
    int reads = 0;
    int sorted = -1;

private:
    int m_n;
    std::vector<int> m_order;
};

} // namespace

class TstGrid : public QObject {
    Q_OBJECT

private slots:
    void formatString_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("aligns");
        // ^ centres, < aligns left and > aligns right. A title without a mark gets General.
        QTest::newRow("centred and plain")
            << QStringLiteral("^序号|^入库单号|备注")
            << QStringList{QStringLiteral("序号"), QStringLiteral("入库单号"), QStringLiteral("备注")}
            << QList<int>{int(FlexGrid::Align::Center), int(FlexGrid::Align::Center),
                          int(FlexGrid::Align::General)};
        QTest::newRow("left and right")
            << QStringLiteral("<品名|>数量") << QStringList{QStringLiteral("品名"), QStringLiteral("数量")}
            << QList<int>{int(FlexGrid::Align::Left), int(FlexGrid::Align::Right)};
        // A mark is read after leading blanks, which go with it; blanks after a title belong to it.
        QTest::newRow("blanks before a mark")
            << QStringLiteral(" ^部门|^备注 |  >数量")
            << QStringList{QStringLiteral("部门"), QStringLiteral("备注 "), QStringLiteral("数量")}
            << QList<int>{int(FlexGrid::Align::Center), int(FlexGrid::Align::Center),
                          int(FlexGrid::Align::Right)};
        // Here the leading blank stays in the title, as no mark follows it. The trailing bar makes
        // a second, untitled column.
        QTest::newRow("blanks without a mark")
            << QStringLiteral(" 部门|") << QStringList{QStringLiteral(" 部门"), QString()}
            << QList<int>{int(FlexGrid::Align::General), int(FlexGrid::Align::General)};
    }
    void formatString() {
        QFETCH(QString, format);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, aligns);
        auto g = listGrid(format, {});
        // Titles alone decide the column count, and setting them adds no rows. An alignment mark
        // counts for the header as well as for the cells below it.
        QCOMPARE(g->cols(), int(titles.size()));
        QCOMPARE(g->rows(), 1);
        for (int c = 0; c < titles.size(); ++c) {
            QCOMPARE(g->textMatrix(0, c), titles.at(c));
            QCOMPARE(int(g->colAlignment(c)), aligns.at(c));
            QCOMPARE(int(g->fixedAlignment(c)), aligns.at(c));
            // Columns are as wide as their titles until a form sets the widths.
            QVERIFY(g->colWidth(c) >= g->fontMetrics().horizontalAdvance(titles.at(c)) * 15);
        }
    }

    void formatStringKeepsRowsAndSetsRowTitles() {
        auto g = listGrid(QStringLiteral("^a|^b"), {{QStringLiteral("1"), QStringLiteral("2")}});
        // A second format string renames and adds columns but leaves the data rows alone.
        g->setFormatString(QStringLiteral("^x|^y|^z"));
        QCOMPARE(g->cols(), 3);
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("2"));
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("z"));

        FlexGrid t;
        // The part after the semicolon titles rows in column 0, beginning with row 0. Its first
        // entry is blank, so 收入 lands in row 1 and 支出 in row 2, and the grid grows to three rows
        // to hold them.
        t.setFormatString(QStringLiteral("|^一月|^二月;|收入|支出"));
        QCOMPARE(t.rows(), 3);
        QCOMPARE(t.textMatrix(1, 0), QStringLiteral("收入"));
        QCOMPARE(t.textMatrix(2, 0), QStringLiteral("支出"));
        QCOMPARE(t.textMatrix(0, 1), QStringLiteral("一月"));
    }

    void widthsAndFixedAlignmentAsSet() {
        auto g = listGrid(QStringLiteral("^序号|^编号|>日期"), {});
        g->setColWidth(1, 1500);
        QCOMPARE(g->colWidth(1), 1500);
        QCOMPARE(g->columnWidth(1), 100); // 15 twips to a pixel
        // Setting the fixed alignment touches the header cell alone; the column's own right
        // alignment, taken from the > mark, stays for the data.
        g->setFixedAlignment(2, FlexGrid::Align::Center);
        QCOMPARE(int(g->fixedAlignment(2)), int(FlexGrid::Align::Center));
        QCOMPARE(int(g->colAlignment(2)), int(FlexGrid::Align::Right));
        const QModelIndex head = g->gridModel()->index(0, 2), body = g->gridModel()->index(0, 2);
        // A single flag is tested with &, because an alignment value can carry a vertical flag
        // beside the horizontal one.
        QVERIFY(g->gridModel()->data(head, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter);
        g->addItem(QStringLiteral("1\tDR1\t2014-07-01"));
        g->sync();
        QVERIFY(g->gridModel()->data(g->gridModel()->index(1, 2), Qt::TextAlignmentRole).toInt() &
                Qt::AlignRight);
        Q_UNUSED(body);
    }

    void newGridIsItsHeaderRow() {
        FlexGrid g;
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.fixedRows(), 1);
        QCOMPARE(g.cols(), 0);
        g.setFixedRows(2); // fixed rows beyond the rows add them
        g.setFixedCols(1);
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.cols(), 1);
        // Two fixed rows are the floor here, so asking for one row leaves both.
        g.setRows(1);
        QCOMPARE(g.rows(), 2);
    }

    void addItemRemoveItemAndTexts() {
        auto g = listGrid(QStringLiteral("^部门名称|^姓名|^出勤"), {});
        // Tabs separate the cells. The fourth field has no column and is dropped, while a line
        // that is too short leaves its remaining cells empty.
        g->addItem(QStringLiteral("木工\t张三\t1\textra"));
        g->addItem(QStringLiteral("钢筋"));
        // Inserted as row 1, it pushes 木工 to row 2 and 钢筋 to row 3, which the checks and removals
        // below rely on.
        g->addItem(QStringLiteral("瓦工\t李四"), 1);
        QCOMPARE(g->rows(), 4);
        QCOMPARE(column(g.get(), 1),
                 (QStringList{QStringLiteral("李四"), QStringLiteral("张三"), QString()}));
        QCOMPARE(g->textMatrix(2, 2), QStringLiteral("1"));
        // Reading outside the grid gives an empty text and writing there does nothing, so neither
        // grows the grid.
        QCOMPARE(g->textMatrix(9, 9), QString());
        g->setTextMatrix(9, 9, QStringLiteral("ignored"));

        QVERIFY(!g->removeItem(0)); // the header row stays
        // Row 1 is removed twice because the next row moves up into its place; 钢筋 is then the one
        // left.
        QVERIFY(g->removeItem(1));
        QVERIFY(g->removeItem(1));
        QCOMPARE(g->rows(), 2);
        QVERIFY(!g->removeItem(1)); // the last line row stays too
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("钢筋"));

        // Grows the grid well past its texts, so that clear has to empty a far cell while keeping
        // all 51 rows.
        g->setRows(51);
        g->setTextMatrix(50, 1, QStringLiteral("x"));
        g->clear();
        QCOMPARE(g->rows(), 51);
        QCOMPARE(g->textMatrix(0, 0), QString());
        QCOMPARE(g->textMatrix(50, 1), QString());
        g->setRows(0);
        QCOMPARE(g->rows(), 1); // never below the fixed rows
    }

    void sortMarksAndNumericOrder() {
        auto g = listGrid(QStringLiteral("^序号|^名称|^数量"),
                          {{QStringLiteral("1"), QStringLiteral("钢筋"), QStringLiteral("10")},
                           {QStringLiteral("2"), QStringLiteral("水泥"), QStringLiteral("9")},
                           {QStringLiteral("3"), QStringLiteral("砂"), QStringLiteral("-2.5")},
                           {QStringLiteral("4"), QStringLiteral("石子"), QStringLiteral("100")},
                           {QStringLiteral("5"), QStringLiteral("abc"), QString()}});
        // The first press sorts ascending by value: an empty cell comes first, then -2.5, 9, 10,
        // 100. Compared as text, 100 would stand before 9.
        pressHeader(g.get(), 2);
        QCOMPARE(column(g.get(), 2), (QStringList{QString(), QStringLiteral("-2.5"), QStringLiteral("9"),
                                                  QStringLiteral("10"), QStringLiteral("100")}));
        QCOMPARE(g->textMatrix(0, 2), kDown + QStringLiteral("数量"));
        QCOMPARE(g->col(), 2);
        // Rows move whole.
        QCOMPARE(g->textMatrix(4, 1), QStringLiteral("钢筋"));

        // A further press on the same column turns the order round and swaps the arrow. The arrow
        // replaces the previous one and is not put in front of it.
        pressHeader(g.get(), 2);
        QCOMPARE(column(g.get(), 2), (QStringList{QStringLiteral("100"), QStringLiteral("10"),
                                                  QStringLiteral("9"), QStringLiteral("-2.5"), QString()}));
        QCOMPARE(g->textMatrix(0, 2), kUp + QStringLiteral("数量"));

        pressHeader(g.get(), 2);
        QCOMPARE(g->textMatrix(0, 2), kDown + QStringLiteral("数量"));

        // Another column takes the mark; names sort as text, codes before Chinese names.
        pressHeader(g.get(), 1);
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("数量"));
        QCOMPARE(g->textMatrix(0, 1), kDown + QStringLiteral("名称"));
        QCOMPARE(column(g.get(), 1),
                 (QStringList{QStringLiteral("abc"), QStringLiteral("钢筋"), QStringLiteral("砂"),
                              QStringLiteral("石子"), QStringLiteral("水泥")}));
    }

    void sortOnlyFromTheHeaderRow() {
        auto g = listGrid(QStringLiteral("^a|^b"),
                          {{QStringLiteral("2"), QString()}, {QStringLiteral("1"), QString()}});
        // SortGrid takes y before x, both in twips. The two calls each leave the header by a
        // single coordinate: one is just below row 0, the other 15 twips, one pixel, right of the
        // last column.
        const QPointF p = headerPoint(g.get(), 0);
        SortGrid(g.get(), g->rowHeightTwips(0), p.x()); // the first pixel below row 0
        QCOMPARE(column(g.get(), 0), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
        SortGrid(g.get(), p.y(), g->colWidth(0) + g->colWidth(1) + 15); // right of the last column
        QCOMPARE(column(g.get(), 0), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
        QCOMPARE(g->textMatrix(0, 0), QStringLiteral("a"));
    }

    void twelveColumnsOnlyLastClickedMarked() {
        QStringList heads;
        for (int c = 0; c < 12; ++c)
            heads << QStringLiteral("^H%1").arg(c);
        auto g = listGrid(heads.join(QLatin1Char('|')), {QStringList(12, QStringLiteral("1"))});
        // Column 10 is sorted first so that it carries an arrow. Sorting column 2 must take that
        // arrow away again, also from a column with a two-digit index.
        pressHeader(g.get(), 10);
        pressHeader(g.get(), 2);
        for (int c = 0; c < 12; ++c)
            QCOMPARE(g->textMatrix(0, c),
                     c == 2 ? kDown + QStringLiteral("H2") : QStringLiteral("H%1").arg(c));
    }

    void headerClickThroughTheWidgetSorts() {
        auto g = listGrid(QStringLiteral("^名称|^数量"), {{QStringLiteral("b"), QStringLiteral("10")},
                                                          {QStringLiteral("a"), QStringLiteral("9")}});
        g->setSortOnHeaderClick(true);
        g->resize(400, 300);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QList<double> ys;
        connect(g.get(), &FlexGrid::mouseDown, this,
                [&](Qt::MouseButton, Qt::KeyboardModifiers, double, double y) { ys << y; });
        const QRect head = g->cellRect(0, 1);
        // The header may be drawn by a widget of its own, so the click is sent to whichever child
        // lies under the point, in that child's coordinates.
        QWidget* target = g->childAt(head.center());
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(g.get(), head.center()));
        QCOMPARE(column(g.get(), 1), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
        // One click must report one press. Its y is in twips and falls inside the header row's
        // height.
        QCOMPARE(ys.size(), 1);
        QVERIFY(ys.first() < g->rowHeightTwips(0));

        // A press in the body selects the cell and reports it; it does not sort.
        QSignalSpy clicks(g.get(), &FlexGrid::cellClicked);
        // The header click has already sorted the rows, so the column checked after this body
        // click is the sorted one; a second sort would turn it round.
        const QRect body = g->cellRect(2, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->viewport()->mapFrom(g.get(), body.center()));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().at(0).toInt(), 2);
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), 0);
        QCOMPARE(column(g.get(), 1), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
    }

    void gridColours() {
        auto g = listGrid(QStringLiteral("^序号|^a|^b"), {});
        g->setFixedCols(1);
        g->setRows(6);
        const QColor face = QApplication::palette().color(QPalette::Button);
        SetGridColor(g.get());
        // Odd rows become white and even rows take the button colour, starting at the first column
        // that is not fixed.
        for (int r = 1; r < 6; ++r) {
            QCOMPARE(g->cellBackColor(r, 1), r % 2 ? QColor(Qt::white) : face);
            QCOMPARE(g->cellBackColor(r, 2), r % 2 ? QColor(Qt::white) : face);
            QCOMPARE(g->cellBackColor(r, 0), g->gridModel()->backColorFixed()); // fixed cells untouched
        }
        // Colouring leaves the current cell on the last one coloured, here row 5 and column 2.
        // Callers that need the old position have to restore it themselves.
        QCOMPARE(g->row(), 5);
        QCOMPARE(g->col(), 2);

        // Colours the cells of row 3 outside the fixed column and moves the current cell to the
        // last of them.
        SetGridRowRed(3, g.get());
        QCOMPARE(g->cellBackColor(3, 1), QColor(255, 0, 0));
        QCOMPARE(g->cellBackColor(3, 2), QColor(255, 0, 0));
        QCOMPARE(g->cellBackColor(3, 0), g->gridModel()->backColorFixed());
        QCOMPARE(g->row(), 3);
        QCOMPARE(g->col(), 2);

        // Even rows only: the red odd row keeps its colour.
        g->setCellBackColor(4, 1, Qt::blue);
        SetGridEvenColor(g.get());
        QCOMPARE(g->cellBackColor(3, 1), QColor(255, 0, 0));
        QCOMPARE(g->cellBackColor(4, 1), face);
        QCOMPARE(g->cellBackColor(2, 2), face);

        // Clearing drops the cell colours together with the texts, so the red row is white again.
        g->clear();
        QCOMPARE(g->cellBackColor(3, 1), QColor(Qt::white));
    }

    void gridColourOnHeaderOnlyGridChangesNothing() {
        auto g = listGrid(QStringLiteral("^a|^b"), {});
        // With no data rows there is nothing to stripe, so the current cell must stay here instead
        // of moving to a last cell as it does on a filled grid.
        g->setCurrentCell(0, 1);
        SetGridColor(g.get());
        QCOMPARE(g->row(), 0);
        QCOMPARE(g->col(), 1);
        QCOMPARE(g->cellBackColor(0, 0), g->gridModel()->backColorFixed());
    }

    void mergedHeaderCells() {
        // Two header rows: left titles span both rows, group titles span their three columns.
        FlexGrid g;
        g.setRows(2);
        g.setFixedRows(2);
        g.setFormatString(QStringLiteral("^序号|^品名|^入库汇总|^入库汇总|^入库汇总|^出库汇总|^出库汇总"));
        const QStringList second{QStringLiteral("序号"), QStringLiteral("品名"), QStringLiteral("总量"),
                                 QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("总量"),
                                 QStringLiteral("单价")};
        for (int c = 0; c < second.size(); ++c)
            g.setTextMatrix(1, c, second.at(c));
        g.addRow({QStringLiteral("1"), QStringLiteral("水泥"), QStringLiteral("5")});
        g.addRow({QString(), QStringLiteral("水泥")});
        // Merging takes both the grid's mode and a flag on the row or column. Rows 0 and 1 may
        // merge sideways, columns 0 and 1 downwards; the other columns have no flag, so equal
        // texts in them would not join down.
        g.setMergeCells(FlexGrid::Merge::Free);
        g.setMergeRow(0, true);
        g.setMergeRow(1, true);
        g.setMergeCol(0, true);
        g.setMergeCol(1, true);

        // The rectangle counts cells, not pixels: x is the column, y the row, then columns and
        // rows spanned. So (2, 0, 3, 1) is row 0 across columns 2 to 4, and asking for a cell in
        // the middle of a block gives the whole block.
        QCOMPARE(g.mergedRange(0, 0), QRect(0, 0, 1, 2));
        QCOMPARE(g.mergedRange(1, 1), QRect(1, 0, 1, 2));
        QCOMPARE(g.mergedRange(0, 3), QRect(2, 0, 3, 1));
        QCOMPARE(g.mergedRange(0, 6), QRect(5, 0, 2, 1));
        QCOMPARE(g.mergedRange(1, 2), QRect(2, 1, 1, 1)); // second row's titles differ
        // Equal data cells merge down the column, but never into the header above them.
        QCOMPARE(g.mergedRange(3, 1), QRect(1, 2, 1, 2));
        QCOMPARE(g.mergedRange(2, 0), QRect(0, 2, 1, 1));

        // The flags stay set, but this mode overrules them, so a cell's range shrinks to the cell
        // itself.
        g.setMergeCells(FlexGrid::Merge::Never);
        QCOMPARE(g.mergedRange(0, 3), QRect(3, 0, 1, 1));
    }

    // The packed store behind the grid: every way of writing a cell reads back as written, also
    // across rows written in turn, moved, resized and sorted.
    void packedCells_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("rows");  // data rows, cells joined by "|"
        QTest::addColumn<QStringList>("backs"); // column 1's colour per data row (empty: any)
        // Fills in empty colours where a case has none, so most cases need just a script and the
        // expected rows.
        auto row = [](const char* name, QStringList script, QStringList rows, QStringList backs = {}) {
            QTest::newRow(name) << script << rows << backs;
        };
        // "R 3" counts the header, which leaves data rows 1 and 2. The writes jump between them
        // and go right to left, so a row has to be taken up again after another was written.
        row("cells out of order across rows",
            {"R 3", "T 2 2 c", "T 1 0 a", "T 2 0 bb", "T 1 2 ccc", "T 2 1 x"}, {"a||ccc", "bb|x|c"});
        // Row 1 starts as abc|mid|end. Its middle cell grows, its first is emptied, then the
        // middle shrinks to m, while 2|1 is emptied in the row beside it; the untouched neighbours
        // end and r must survive.
        row("longer, shorter and emptied cells",
            {"R 2", "T 1 0 abc", "T 1 1 mid", "T 1 2 end", "I -1 p|q|r", "T 1 1 a much longer middle",
             "T 1 0", "T 2 1 ", "T 1 1 m"},
            {"|m|end", "p||r"});
        row("a row of over 65,535 characters", {"R 2", "T 1 1 {long}", "T 1 2 tail", "T 1 0 head"},
            {"head|{long}|tail"});
        row("surrogates, NUL and blanks kept", {"R 2", "T 1 0 {odd}", "T 1 2  两头空格 "},
            {"{odd}|| 两头空格 "});
        // Cutting to two columns throws the third column's texts away, F included. Growing back
        // brings empty cells, not the old texts, until z is written.
        row("columns shrink and grow", {"I -1 a|b|c", "I -1 d|e|f", "T 2 2 F", "C 2", "C 3", "T 1 2 z"},
            {"a|b|z", "d|e|"});
        // Row 2 is written, then row 9 is put in front of it and row 1 removed. The last write to
        // row 1 must therefore reach the inserted row and leave 2|w|v alone.
        row("rows inserted and removed around the row being written",
            {"I -1 1|x|y", "I -1 2|u|v", "T 2 1 w", "I 2 9|n|m", "D 1", "T 1 2 k"}, {"9|n|k", "2|w|v"});
        // Sorting column 2 by value gives 2, 3, 10, so the third row comes first with its blue and
        // the first follows with its red. The empty colour means the last row's is not compared.
        row("sort carries texts and row colours",
            {"I -1 1|甲|3", "I -1 2|乙|10", "I -1 3||2", "B 1 #ff0000", "B 3 #0000ff", "S 2 1"},
            {"3||2", "1|甲|3", "2|乙|10"}, {"#0000ff", "#ff0000", ""});
        row("text sort: blanks, numbers, Latin, Han",
            {"I -1 1|王五", "I -1 2|", "I -1 3|10", "I -1 4|9", "I -1 5|B7", "I -1 6|李四", "S 1 1"},
            {"2||", "4|9|", "3|10|", "5|B7|", "6|李四|", "1|王五|"});
        // Turning an ascending result round would put row 3 before row 1; a descending sort has to
        // keep the two equal rows as they came.
        row("descending keeps equal rows in their order", {"I -1 1|a", "I -1 2|b", "I -1 3|a", "S 1 0"},
            {"2|b|", "1|a|", "3|a|"});
        row("clear keeps the size", {"I -1 1|a|b", "I -1 2|c|d", "B 1 #ff0000", "T 2 2 e", "X"}, {"||", "||"},
            {"#ffffff", "#ffffff"});
    }
    void packedCells() {
        QFETCH(QStringList, script);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, backs);
        auto g = listGrid(QStringLiteral("^a|^b|^c"), {});
        for (const QString& line : script)
            runLine(g.get(), line);
        // The scripts' row numbers include the header but the expected rows do not, hence the 1
        // taken off here and added again in the loop.
        QCOMPARE(g->rows() - 1, rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            // Expanded before splitting, which works as neither placeholder's text contains a bar.
            // Cells missing at the end of an expected row are compared as empty.
            const QStringList want = expand(rows.at(r)).split(QLatin1Char('|'));
            for (int c = 0; c < g->cols(); ++c)
                QCOMPARE(g->textMatrix(r + 1, c), want.value(c));
            if (r < backs.size() && !backs.at(r).isEmpty())
                QCOMPARE(g->cellBackColor(r + 1, 1).name(), backs.at(r));
        }
        // The views read the same texts.
        g->sync();
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(g->gridModel()->data(g->gridModel()->index(r + 1, 0), Qt::DisplayRole).toString(),
                     expand(rows.at(r)).split(QLatin1Char('|')).value(0));
    }

    // Cells of every length from one character to past where a cell is copied whole, each of
    // characters that differ, beside cells as long and as short: each reads back as written.
    void cellsOfEveryLength() {
        auto g = listGrid(QStringLiteral("^a|^b|^c"), {});
        // Builds len consecutive characters, so a shifted, cut or repeated character changes the
        // text and cannot go unseen.
        auto text = [](int len, int from) {
            QString s;
            for (int i = 0; i < len; ++i)
                s += QChar(char16_t(u'一' + from + i));
            return s;
        };
        QList<QStringList> want;
        for (int len = 1; len <= 40; ++len) {
            // The three cells take characters from separate ranges, offsets 0 to 39, 100 to 140
            // and 200 to 202, so text leaking in from a neighbouring cell would show. The last
            // cell has 1 to 3 characters, keeping a short one beside the long ones.
            want << QStringList{text(len, 0), text(len + 1, 100), text(1 + len % 3, 200)};
            g->addRow(want.last());
        }
        for (int r = 0; r < want.size(); ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(g->textMatrix(r + 1, c), want[r][c]);
    }

    // Rounds of one kind of edit, enough for the model to give up and compact its texts' chunks
    // many times: every cell reads back as written, and the chunks stay within twice the
    // characters (and one chunk).
    void textsKeptAcrossCompactions_data() {
        // Each case names the edits made in every round, in that order. Several pair an edit that
        // loosens the storage with one that writes texts afterwards.
        QTest::addColumn<QStringList>("edits");
        QTest::newRow("rows replaced") << QStringList{"replace"};
        QTest::newRow("cells written row after row") << QStringList{"cells"};
        QTest::newRow("rows inserted and removed") << QStringList{"insert", "remove"};
        QTest::newRow("sorted, then rows replaced") << QStringList{"sort", "replace"};
        QTest::newRow("columns cut and grown again") << QStringList{"cols", "replace"};
        QTest::newRow("cleared and written again") << QStringList{"clear"};
        QTest::newRow("back to the header row and filled again") << QStringList{"rows"};
        QTest::newRow("most rows cut off, then filled again") << QStringList{"cut"};
        QTest::newRow("cleared and written again with long rows") << QStringList{"long"};
    }
    void textsKeptAcrossCompactions() {
        QFETCH(QStringList, edits);
        constexpr int kRows = 400;
        const QStringList header{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("备注")};
        FlexGridModel m;
        m.setCols(3);
        m.setRows(1);
        m.setFixedRows(1);
        m.setRowTexts(0, header);
        // want mirrors the model row by row with the header at index 0, so one index serves both.
        QList<QStringList> want{header}; // row 0 the header
        // Runs on through the whole test, so no two data rows share an id. Sorting by it has no
        // ties, and the unstable std::sort must agree with the model's order.
        int next = 0;
        auto texts = [&](int round) {
            const int id = next++;
            // Names are 5 to 44 characters long; id 3 in round 1 gives 5 + 22 = 27. The remark
            // exists in odd rounds alone, so replaced rows gain and lose a cell.
            return QStringList{QString::number(id), QString(5 + (id * 7 + round) % 40, QChar(u'材')),
                               round % 2 ? QStringLiteral("第%1轮").arg(round) : QString()};
        };
        auto fill = [&](int round) {
            // Dropping to the header first discards the old data rows; growing straight to the
            // full size would keep them.
            m.setRows(1);
            m.setRows(1 + kRows);
            want.resize(1);
            for (int r = 1; r <= kRows; ++r) {
                want << texts(round);
                m.setRowTexts(r, want.last());
            }
        };
        fill(0);
        for (int round = 1; round <= 30; ++round) {
            for (const QString& e : edits) {
                if (e == u"replace") {
                    // Every other row is rewritten, which leaves the replaced texts scattered
                    // between texts still in use.
                    for (int r = 1; r < want.size(); r += 2)
                        m.setRowTexts(r, want[r] = texts(round));
                } else if (e == u"cells") {
                    // Rewrites one cell per row and leaves its neighbours. Lengths grow with the
                    // round: row 8 in round 3 gets 3 + 1 = 4 characters.
                    for (int r = 1; r < want.size(); ++r)
                        m.setText(r, 1, want[r][1] = QString(round + r % 7, QChar(u'a' + r % 26)));
                } else if (e == u"insert") {
                    for (int k = 0; k < 20; ++k) {
                        // The position runs from 1 to the row count, so the header is never
                        // displaced and a row may also go in at the very end.
                        const int at = 1 + (k * 37 + round) % int(want.size());
                        want.insert(at, texts(round));
                        m.insertRow(at, want.at(at));
                    }
                } else if (e == u"remove") {
                    for (int k = 0; k < 20; ++k) {
                        // Taken over the data rows alone, so an existing row is hit and the header
                        // stays. Twenty removals undo the growth of the twenty inserts in each
                        // round.
                        const int r = 1 + (k * 53 + round) % int(want.size() - 1);
                        want.removeAt(r);
                        m.removeRow(r);
                    }
                } else if (e == u"sort") {
                    // The direction alternates by round. The ids are compared as numbers, as the
                    // model's sort is expected to do, so 9 comes before 10.
                    const bool ascending = round % 2;
                    std::sort(want.begin() + 1, want.end(), [&](const QStringList& a, const QStringList& b) {
                        return ascending ? a[0].toInt() < b[0].toInt() : a[0].toInt() > b[0].toInt();
                    });
                    m.sortRows(1, m.rows() - 1, 0, ascending);
                } else if (e == u"cols") {
                    // Cutting the third column empties it in the header too, which is why the loop
                    // clears the mirror's rows from index 0. The header is not written again in
                    // this case.
                    m.setCols(2);
                    m.setCols(3);
                    for (QStringList& w : want)
                        w[2].clear();
                } else if (e == u"clear") {
                    m.clearAll();
                    // clearAll keeps the number of rows but empties the header as well, so the
                    // rewrite starts at row 0.
                    for (int r = 0; r < want.size(); ++r)
                        m.setRowTexts(r, want[r] = r == 0 ? header : texts(round));
                } else if (e == u"rows") {
                    fill(round);
                } else if (e == u"cut") {
                    // The rows left keep their texts when the chunks are freed under them.
                    const int keep = 1 + int(want.size() - 1) / 10;
                    // With 400 data rows, keep is 41: the header and 40 rows. The model then grows
                    // back to 401 and the new rows from 41 on are filled.
                    m.setRows(keep);
                    want.resize(keep);
                    m.setRows(1 + kRows);
                    for (int r = keep; r <= kRows; ++r) {
                        want << texts(round);
                        m.setRowTexts(r, want.last());
                    }
                } else if (e == u"long") {
                    // Each row's block larger than the first chunk a nearly empty pool takes.
                    m.clearAll();
                    for (int r = 0; r < want.size(); ++r) {
                        want[r] = r == 0 ? header : texts(round);
                        if (r) want[r][1] = QString(300 + (r + round) % 50, QChar(u'钢'));
                        m.setRowTexts(r, want[r]);
                    }
                }
            }
            // Checked in each round rather than once at the end, so a failure points to the round
            // in which a text was lost.
            QCOMPARE(m.rows(), int(want.size()));
            size_t charBytes = 0;
            for (int r = 0; r < want.size(); ++r)
                for (int c = 0; c < 3; ++c) {
                    QCOMPARE(m.text(r, c), want[r][c]);
                    // Counts the characters still in use, in bytes, as the measure for the memory
                    // bound.
                    charBytes += size_t(want[r][c].size()) * sizeof(QChar);
                }
            // The fixed 64 KiB is the one chunk allowed on top; without it a model with few
            // characters would break the bound by holding a single, mostly empty chunk.
            QVERIFY2(m.textBytes() <= 2 * charBytes + 64 * 1024,
                     qPrintable(QStringLiteral("round %1: %2 bytes for %3 bytes of characters")
                                    .arg(round)
                                    .arg(m.textBytes())
                                    .arg(charBytes)));
        }
    }

    // Rows from a source: read as they are shown, striped by their place before a sort, sorted by
    // the source; writing one takes every row into the grid first, colours included.
    void rowsFromASource() {
        auto g = listGrid(QStringLiteral("^序号|^a|^b"), {});
        auto source = std::make_shared<CountingSource>(500);
        g->gridModel()->setRowSource(source);
        // The header stays the grid's own and the source's rows follow it, so grid row r shows
        // source row r - 1: row 7 reads r6c2.
        QCOMPARE(g->rows(), 501);
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("a"));
        QCOMPARE(g->textMatrix(7, 2), QStringLiteral("r6c2"));
        QCOMPARE(g->textMatrix(501, 1), QString());
        const QColor face = QApplication::palette().color(QPalette::Button);
        // Striping has to work without the rows being in the grid. Column 0 is striped as well
        // here, as this grid has no fixed column.
        SetGridColor(g.get());
        QCOMPARE(g->cellBackColor(2, 1), face);
        QCOMPARE(g->cellBackColor(3, 1), QColor(Qt::white));
        QCOMPARE(g->cellBackColor(2, 0), face);
        QCOMPARE(g->row(), 500);

        pressHeader(g.get(), 1);
        QCOMPARE(source->sorted, 1);
        QCOMPARE(g->textMatrix(0, 1), QString(kDown) + QStringLiteral("a"));
        // The second press sorts descending, so source row 499, whose first cell reads 500, moves
        // to the top.
        pressHeader(g.get(), 1);
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("500"));
        // The colours went with their rows: row 500 was an even row of the grid.
        QCOMPARE(g->cellBackColor(1, 1), face);
        QCOMPARE(g->cellBackColor(2, 1), QColor(Qt::white));

        // Writing a single cell makes the grid copy the rows in and let go of the source. They
        // must arrive in sorted order: grid row 4 is index 3, which maps to 499 - 3 = 496.
        g->setTextMatrix(3, 2, QStringLiteral("changed"));
        QVERIFY(!g->gridModel()->rowSource());
        QCOMPARE(g->rows(), 501);
        QCOMPARE(g->textMatrix(3, 2), QStringLiteral("changed"));
        QCOMPARE(g->textMatrix(4, 2), QStringLiteral("r496c2"));
        QCOMPARE(g->cellBackColor(1, 1), face);
        QCOMPARE(g->cellBackColor(2, 1), QColor(Qt::white));

        // Back to the header row: a source's rows go unread.
        auto other = std::make_shared<CountingSource>(100000);
        g->gridModel()->setRowSource(other);
        g->setRows(1);
        // Fetching 100,000 rows just to drop them would be wasted work, and the count of reads
        // shows that none was fetched.
        QCOMPARE(other->reads, 0);
        QCOMPARE(g->rows(), 1);
        // Clearing empties the rows without reading them.
        g->gridModel()->setRowSource(other);
        g->clear();
        QCOMPARE(other->reads, 0);
        // The rows are still counted after clearing but read as empty, header included.
        QCOMPARE(g->rows(), 100001);
        QCOMPARE(g->textMatrix(50000, 1), QString());
        QCOMPARE(g->textMatrix(0, 1), QString());
    }

    // A money column (titled as an amount, or set so) holds a number to the cent with both places,
    // however it comes in; prices, quantities, titles and other texts stay as written.
    void moneyColumnsShowTheCent_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        // Texts past the cent are rounded half away from zero, whole numbers get two zeros, and
        // texts that are no plain number are left alone.
        QTest::newRow("past the cent") << "48800.004"
                                       << "48800.00";
        // 2033.335 has no exact binary form; the expected 2033.34 follows the decimal digits as
        // written.
        QTest::newRow("half a cent away from zero") << "2033.335"
                                                    << "2033.34";
        QTest::newRow("negative half a cent") << "-0.005"
                                              << "-0.01";
        QTest::newRow("whole") << "16300"
                               << "16300.00";
        QTest::newRow("one place") << "1000.5"
                                   << "1000.50";
        QTest::newRow("both places") << "12.30"
                                     << "12.30";
        QTest::newRow("both places, no leading digit") << ".50"
                                                       << ".50";
        QTest::newRow("negative whole") << "-25"
                                        << "-25.00";
        // A unit behind the number is set aside for the rounding and put back: 150.505元 gives
        // 150.51元.
        QTest::newRow("with its unit") << "150.505元"
                                       << "150.51元";
        QTest::newRow("whole with its unit") << "150元"
                                             << "150.00元";
        QTest::newRow("a total's title") << "合计:"
                                         << "合计:";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a title") << "合计"
                                 << "合计";
        QTest::newRow("grouped") << "1,000"
                                 << "1,000";
        // Seventeen digits are beyond what is reformatted, so the text stays whole instead of
        // risking a changed digit.
        QTest::newRow("too big") << "99999999999999999"
                                 << "99999999999999999";
    }
    void moneyColumnsShowTheCent() {
        QFETCH(QString, written);
        QFETCH(QString, shown);
        auto g = listGrid(QStringLiteral("^序号|^单价|^金额|^支取金额|^余额|^工资"), {});
        g->setMoneyCols({2, 3, 4, 5});
        // The same text goes in by three routes: addRow into columns of every kind, addItem into
        // column 2 behind two tabs, and setTextMatrix into a row made by setRows. The money
        // columns must show it alike.
        g->addRow({written, written, written, written, written, written});
        g->addItem(QStringLiteral("\t\t") + written);
        g->setRows(4);
        g->setTextMatrix(3, 3, written);
        QCOMPARE(g->textMatrix(1, 0), written); // 序号
        QCOMPARE(g->textMatrix(1, 1), written); // a price keeps its places
        for (int c : {2, 3, 4, 5})
            QCOMPARE(g->textMatrix(1, c), shown);
        QCOMPARE(g->textMatrix(2, 2), shown);
        QCOMPARE(g->textMatrix(3, 3), shown);
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("金额")); // titles as written
    }

    // A grid that declares what its columns hold reads no caption for it: a rate under 日折旧额,
    // a count under 金额 and a column left out of the declaration keep the places they are given.
    void declaredKindsReadNoCaption() {
        auto g = listGrid(QStringLiteral("^日折旧额|^金额|^累计折旧额|^支取金额"), {});
        // Three kinds for four columns: the last is undeclared and falls back to text, so
        // 48800.004 is kept even under an amount's title. In the expected line, text is 0, number
        // 1 and money 2.
        g->declareColKinds({ValueKind::Number, ValueKind::Number, ValueKind::Money});
        g->addRow({"5", "2", "825", "48800.004"});
        QStringList row;
        for (int c = 0; c < g->cols(); ++c)
            row << g->textMatrix(1, c) + QLatin1Char(':') + QString::number(int(g->colKind(c)));
        QCOMPARE(row.join(u'|'), QStringLiteral("5:1|2:1|825.00:2|48800.004:0"));
        // A column nobody declared is text whatever its caption names: no amount is guessed.
        auto undeclared = listGrid(QStringLiteral("^日折旧额|^金额|^余额"), {});
        // Declaring one column says nothing about its neighbours, and the grid as a whole does not
        // count as declared.
        undeclared->setColKind(0, ValueKind::Number);
        undeclared->addRow({"5", "2", "0.505"});
        QCOMPARE(undeclared->textMatrix(1, 0), QStringLiteral("5"));
        QCOMPARE(undeclared->textMatrix(1, 1), QStringLiteral("2"));
        QCOMPARE(undeclared->textMatrix(1, 2), QStringLiteral("0.505"));
        QCOMPARE(undeclared->colKind(1), ValueKind::Text);
        QVERIFY(!undeclared->colKindDeclared(1));
        QVERIFY(!undeclared->kindsDeclared());
    }

    void moneyColumnKinds() {
        auto g = listGrid(QStringLiteral("^序号|^单价|^合同金额|^备注金额|^数量"), {});
        // The calls add up: setting number or money columns afterwards leaves column 3 as text. It
        // therefore keeps 12.505 while the money column beside it shows 12.51.
        g->setColKind(3, ValueKind::Text); // a text column whatever its title
        g->setNumberCols({0, 1, 4});
        g->setMoneyCols({2});
        QCOMPARE(g->colKind(0), ValueKind::Number);
        QCOMPARE(g->colKind(1), ValueKind::Number);
        QCOMPARE(g->colKind(2), ValueKind::Money);
        QCOMPARE(g->colKind(3), ValueKind::Text);
        QCOMPARE(g->colKind(4), ValueKind::Number);
        g->addRow({"1", "4066.667", "12.505", "12.505", "0.505"});
        QCOMPARE(g->gridModel()->isMoneyCol(2), true);
        QStringList row;
        for (int c = 0; c < g->cols(); ++c)
            row << g->textMatrix(1, c);
        QCOMPARE(row.join(u'|'), QStringLiteral("1|4066.667|12.51|12.505|0.505"));
        // In a row of several money cells, one kept as written and one made anew each show right,
        // and a money column the row gives no text for stays empty.
        auto several = listGrid(QStringLiteral("^序号|^金额|^余额|^工资|^支取金额"), {});
        several->setMoneyCols({1, 2, 3, 4});
        // 12.30 already has both places and is kept, 7 and 0.505 are made anew as 7.00 and 0.51,
        // and an empty text stays empty rather than turning into 0.00. The next row stops early,
        // leaving its last two amounts empty.
        several->addRow({"1", "12.30", "7", "", "0.505"});
        several->addRow({"2", "7", "12.30"});
        for (int r : {1, 2}) {
            row.clear();
            for (int c = 0; c < several->cols(); ++c)
                row << several->textMatrix(r, c);
            QCOMPARE(row.join(u'|'),
                     r == 1 ? QStringLiteral("1|12.30|7.00||0.51") : QStringLiteral("2|7.00|12.30||"));
        }

        // Rows read from a source show to the cent as well, and keep it once copied in.
        struct Amounts : FlexGridRowSource {
            int rowCount() const override { return 2; }
            QString text(int row, int col) override {
                return col == 0 ? QString::number(row + 1) : QStringLiteral("48800.004");
            }
            bool sort(int, bool) override { return false; }
        };
        auto m = listGrid(QStringLiteral("^序号|^金额"), {});
        m->setMoneyCols({1});
        m->gridModel()->setRowSource(std::make_shared<Amounts>());
        QCOMPARE(m->textMatrix(1, 1), QStringLiteral("48800.00"));
        // Any write will do to pull the rows in. It goes to row 1, so row 2 proves that a row
        // merely copied also keeps the rounded amount.
        m->setTextMatrix(1, 0, QStringLiteral("x"));
        QVERIFY(!m->gridModel()->rowSource());
        QCOMPARE(m->textMatrix(2, 1), QStringLiteral("48800.00"));
    }

    void fixedRowsStayWhileScrolling() {
        FlexGrid g;
        g.setRows(1);
        g.setFixedRows(1);
        g.setFormatString(QStringLiteral("^a|^b"));
        for (int r = 1; r <= 200; ++r)
            g.addItem(QString::number(r) + QStringLiteral("\tx"));
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QRect headBefore = g.cellRect(0, 0);
        // topRow is the first row below the fixed ones, so an unscrolled grid answers 1.
        QCOMPARE(g.topRow(), 1);
        g.setTopRow(100);
        QCOMPARE(g.topRow(), 100);
        QCOMPARE(g.cellRect(0, 0), headBefore);
        // A row scrolled out of sight has an empty rectangle. Row 100 now begins right under the
        // header, at the header's top plus its height turned from twips into pixels.
        QVERIFY(g.cellRect(1, 0).isEmpty());
        QCOMPARE(g.cellRect(100, 0).top(), headBefore.top() + g.rowHeightTwips(0) / 15);
        // Setting the current cell does not scroll.
        g.setCurrentCell(200, 1);
        QCOMPARE(g.topRow(), 100);
    }

    void wheelMovesOneRowPerStep() {
        FlexGrid g;
        g.setRows(1);
        g.setFixedRows(1);
        g.setFormatString(QStringLiteral("^a"));
        for (int r = 1; r <= 50; ++r)
            g.addItem(QString::number(r));
        g.resize(200, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        auto wheel = [&](int dy) {
            const QPointF pos(g.viewport()->rect().center());
            // 120 units are one notch of an ordinary wheel, and a negative amount turns it towards
            // the user. sendEvent returns once the grid has handled the event, so topRow can be
            // read at once.
            QWheelEvent e(pos, g.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(g.viewport(), &e);
        };
        wheel(120); // away from the user at the top: nothing to scroll
        QCOMPARE(g.topRow(), 1);
        wheel(-120);
        QCOMPARE(g.topRow(), 2);
        wheel(-360); // a big rotation still moves one row
        QCOMPARE(g.topRow(), 3);
        wheel(120);
        QCOMPARE(g.topRow(), 2);
        g.setTopRow(50);
        // Read back instead of expected as 50, since how far the grid scrolls depends on how many
        // rows fit. One more step down must then change nothing.
        const int bottom = g.topRow();
        wheel(-120);
        QCOMPARE(g.topRow(), bottom);
    }

    // A number shown is never cut: its column widens to the widest number of the rows shown
    // (an amount with 元 or thousands too); a text column keeps its width and cuts.
    void numbersWidenTheirColumn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("widens");
        QTest::newRow("amount") << "1220000000.0065" << true;
        QTest::newRow("thousands") << "1,220,000,000.00" << true;
        QTest::newRow("yuan") << "1220000000.00元" << true;
        QTest::newRow("grade") << "HRB400Φ20mm螺纹钢筋三级抗震" << false;
    }
    void numbersWidenTheirColumn() {
        QFETCH(QString, text);
        QFETCH(bool, widens);
        FlexGrid g;
        g.setFixedRows(1);
        g.setFormatString(QStringLiteral("品名|金额"));
        g.addRow({QStringLiteral("钢筋"), text});
        // 600 twips are 40 pixels, too narrow for the texts of the test, so a number has a reason
        // to widen the column.
        g.setColWidth(1, 600);
        g.resize(500, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Measured on the text the grid gives back, which may differ from the text put in.
        const int need = g.fontMetrics().horizontalAdvance(g.textMatrix(1, 1)); // as shown
        if (widens) {
            // Widening may come only after the window has been shown and painted, so the check is
            // repeated until it holds or times out. The new width has to show in twips and in
            // pixels alike.
            QTRY_VERIFY2(g.columnWidth(1) > need, qPrintable(QString::number(g.columnWidth(1))));
            QCOMPARE(g.colWidth(1), g.columnWidth(1) * FlexGrid::kTwipsPerPixel);
        } else {
            // Gives a late widening time to happen; without the wait the check could pass merely
            // by coming too early.
            QTest::qWait(50);
            QCOMPARE(g.colWidth(1), 600);
        }
    }

    // A cell whose text is cut at its edge shows the whole text as a tooltip when the pointer
    // rests on it, in the scrolling cells and in the fixed ones alike; a text that fits shows none.
    void elidedTextAsTooltip_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("tip");
        const QString whole = QStringLiteral("供应商:宏达建材有限公司付款(支票)");
        QTest::newRow("cut 摘要") << 1 << 1 << whole;
        QTest::newRow("fitting amount") << 1 << 2 << QString();
        QTest::newRow("empty cell") << 2 << 1 << QString();
        QTest::newRow("cut fixed row") << 0 << 1 << QStringLiteral("摘要（付款单位及付款方式的说明）");
        QTest::newRow("cut fixed column") << 1 << 0 << QStringLiteral("2014-07-01 第一笔");
    }
    void elidedTextAsTooltip() {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, tip);
        FlexGrid g;
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setFormatString(QStringLiteral("日期|摘要（付款单位及付款方式的说明）|金额"));
        g.addRow({QStringLiteral("2014-07-01 第一笔"), QStringLiteral("供应商:宏达建材有限公司付款(支票)"),
                  QStringLiteral("12.50")});
        g.addRow({QStringLiteral("2014-07-02"), QString(), QStringLiteral("3")});
        // The widths come to 60, 100 and 100 pixels: too little for the long texts in row 0 and
        // row 1, enough for 12.50.
        g.setColWidth(0, 900);
        g.setColWidth(1, 1500);
        g.setColWidth(2, 1500);
        g.resize(400, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // A tooltip left from an earlier data row would spoil the checks below. Hiding can take a
        // moment, hence the repeated check.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QRect cell = g.cellRect(row, col);
        QVERIFY(!cell.isEmpty());
        // Fixed and scrolling cells may belong to different child widgets, so the event goes to
        // the one under the cell's centre, with the point turned into its coordinates.
        QWidget* under = g.childAt(cell.center());
        QVERIFY(under);
        const QPoint local = under->mapFrom(&g, cell.center());
        // The help event is what Qt sends once the pointer has rested; sending it directly avoids
        // the delay and does not depend on the real pointer.
        QHelpEvent help(QEvent::ToolTip, local, under->mapToGlobal(local));
        QApplication::sendEvent(under, &help);
        if (tip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), tip);
        }
    }
};

CORVANE_TEST(TstGrid)
#include "tst_grid.moc"
