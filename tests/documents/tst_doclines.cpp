#include "TestRegistry.h"

#include "common/FlexGridModel.h"
#include "documents/DocLines.h"

#include <QTest>
#include <cmath>

namespace {

enum LinesCol { Name, Qty, Money, Whole, Day };

// A grid of a title row and three lines: a text, a quantity (six places), an amount (four), a
// whole number and a date.
struct LinesGrid {
    FlexGridModel grid;
    std::unique_ptr<DocLines> lines;
    LinesGrid() {
        grid.setCols(5);
        grid.setRows(4);
        grid.setFixedRows(1);
        lines = std::make_unique<DocLines>(
            &grid, QList<DocLines::Column>{DocField::text(QStringLiteral("品名")),
                                           DocField::number(QStringLiteral("总量"), {}, 6),
                                           DocField::number(QStringLiteral("金额"), {}, 4),
                                           DocField::number(QStringLiteral("数量"), {}, 0),
                                           {QStringLiteral("日期"), FieldType::Date, {}}});
    }
    QString stored(int row, LinesCol col) const {
        static const QStringList names{"品名", "总量", "金额", "数量", "日期"};
        return lines->values(row).value(names.at(col)).toString();
    }
};

} // namespace

class TstDocLines : public QObject {
    Q_OBJECT

private slots:
    // A text written into the grid is held as its column's type reads it, at its places.
    void cellsReadTyped_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a quantity") << int(Qty) << "0.1" << false << "0.1";
        QTest::newRow("a quantity past six places") << int(Qty) << "1.2345675" << false << "1.234568";
        QTest::newRow("an amount at four places") << int(Money) << "12.34565" << false << "12.3457";
        QTest::newRow("a whole number") << int(Whole) << "2.5" << false << "3";
        QTest::newRow("a blank number is empty, stored 0") << int(Qty) << "  " << true << "0";
        QTest::newRow("a day typed loosely") << int(Day) << "2014-7-1" << false << "2014-07-01";
        QTest::newRow("a blank day") << int(Day) << "" << true << "";
        QTest::newRow("a text keeps its blanks until stored") << int(Name) << " 水泥 " << false << "水泥";
    }
    void cellsReadTyped() {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, empty);
        QFETCH(QString, stored);
        LinesGrid g;
        g.grid.setText(2, col, typed);
        QCOMPARE(g.lines->isEmpty(2, col), empty);
        QCOMPARE(g.stored(2, LinesCol(col)), stored);
        if (col != Name && col != Day) QCOMPARE(g.lines->number(2, col).has_value(), !empty);
    }

    // Lines taken out, put in, cut and emptied carry their values with them; a computed value is
    // held exactly and shown, and sums leave no residue.
    void valuesFollowTheRows() {
        LinesGrid g;
        for (int r = 1; r <= 3; ++r)
            g.grid.setText(r, Qty, QStringLiteral("0.%1").arg(r));
        QCOMPARE(g.lines->total(Qty, 1, 3).text(), QStringLiteral("0.6"));
        g.grid.removeRow(1);
        QCOMPARE(g.lines->number(1, Qty)->text(), QStringLiteral("0.2"));
        QCOMPARE(g.lines->total(Qty, 1, 3).text(), QStringLiteral("0.5"));
        g.grid.insertRow(1, {QStringLiteral("砂"), QStringLiteral("0.7")});
        QCOMPARE(g.stored(1, Name), QStringLiteral("砂"));
        QCOMPARE(g.lines->number(2, Qty)->text(), QStringLiteral("0.2"));
        g.grid.setRows(3);
        QCOMPARE(g.lines->total(Qty, 1, 5).text(), QStringLiteral("0.9"));
        g.grid.setRows(6);
        QVERIFY(g.lines->isEmpty(5, Qty));

        g.lines->setNumber(1, Money, Num::Decimal::parse("0.1") + Num::Decimal::parse("0.2"));
        QCOMPARE(g.grid.text(1, Money), QStringLiteral("0.3"));
        QCOMPARE(g.lines->values(1).value(QStringLiteral("金额")).toDouble(), 0.3);
        // Shown with fewer places, it holds what it shows.
        g.lines->setNumber(2, Qty, Num::Decimal::parse("1.23456"), QStringLiteral("0.00"));
        QCOMPARE(g.grid.text(2, Qty), QStringLiteral("1.23"));
        QCOMPARE(g.lines->number(2, Qty)->text(), QStringLiteral("1.23"));
        g.lines->setNumber(2, Qty, std::nullopt);
        QVERIFY(g.lines->isEmpty(2, Qty));
        QCOMPARE(g.grid.text(2, Qty), QString());

        g.grid.clearAll();
        QVERIFY(g.lines->isEmpty(1, Name));
        QCOMPARE(g.lines->total(Qty, 1, 5).text(), QStringLiteral("0"));
    }

    // A value past what the decimal holds shows as such, under a pattern too, and reaches the store
    // as no number (which the store refuses), never clamped or zeroed; a sum over it stays so.
    void anOverflowedValueIsNeverZeroed() {
        LinesGrid g;
        g.lines->setNumber(1, Money, Num::Decimal::overflow(), QStringLiteral("0.00"));
        QCOMPARE(g.grid.text(1, Money), QStringLiteral("超出范围"));
        QVERIFY(g.lines->number(1, Money)->overflowed());
        g.grid.setText(2, Qty, QStringLiteral("99999999999999999999"));
        QVERIFY(g.lines->number(2, Qty)->overflowed());
        QVERIFY(std::isnan(g.lines->values(2).value(QStringLiteral("总量")).toDouble()));
        g.grid.setText(3, Money, QStringLiteral("1"));
        QVERIFY(g.lines->total(Money, 1, 3).overflowed());
    }

    // A date column holds days only: a text that is no day is refused for writing and marks its
    // row when it was put into the grid as it stands.
    void aDateCellHoldsDaysOnly() {
        LinesGrid g;
        QVERIFY(g.lines->accepts(Day, QStringLiteral("2014-03-01")));
        QVERIFY(g.lines->accepts(Day, QString()));
        QVERIFY(!g.lines->accepts(Day, QStringLiteral("2014-02-30")));
        QVERIFY(g.lines->accepts(Name, QStringLiteral("2014-02-30")));
        g.grid.setText(1, Day, QStringLiteral("2014-03-01"));
        g.grid.setText(3, Day, QStringLiteral("下周"));
        QCOMPARE(*g.lines->date(1, Day), QDate(2014, 3, 1));
        QVERIFY(!g.lines->date(3, Day));
        QCOMPARE(g.lines->rowWithBadDate(1, 3), 3);
        QCOMPARE(g.lines->rowWithBadDate(1, 2), 0);
    }
};

CORVANE_TEST(TstDocLines)

#include "tst_doclines.moc"
