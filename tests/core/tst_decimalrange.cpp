/*
 * Checks a fixed-point number at two separate limits: the largest amount that may be stored, and
 * the far higher point where its 64-bit count of millionths gives out. The first tests work on the
 * numbers alone, comparing results as text with their state added. The later ones build a receipt
 * from short "name:quantity@price" strings, save it through the document store and compare the
 * refusal text, the receipt rows, the ledger and the stock with what was there before. Each test
 * that touches the database sets up its own CoreEnv first, and the SQL helpers rely on that.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/common/Numbers.h"
#include "core/db/Sql.h"
#include "core/documents/DocStore.h"
#include "core/materials/BulkReceiptStore.h"

#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <limits>

// Qt Test keeps column values as QVariant, so Decimal has to be a known metatype before addColumn
// and QFETCH can use it. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Num::Decimal)

// The decimal's range: what it holds exactly, what overflows (never clamped), and the saves that
// refuse a number, a product or a sum past the range with the field named and nothing written.
namespace {

using Num::Decimal;

// Counted in millionths this is 9223372036854.775807, about nine times the largest storable
// amount. Between the two lie values that are still exact but may not be saved.
constexpr qint64 kTop = std::numeric_limits<qint64>::max();

const QString kMaxText = QStringLiteral("999999999999.99");

// Takes the raw count, so units(1) is 0.000001; the rows below use it to land exactly on the edge
// of the count or one step beyond.
Decimal units(qint64 u) {
    return Decimal::fromUnits(u);
}

// What a result is: its text and whether a save may store it.
QString shown(Decimal d) {
    // Gives three distinguishable results: " in range" for a storable value, no suffix for an
    // exact value past the range, and " overflowed" for one whose value is lost.
    return d.text() + (d.overflowed() ? QStringLiteral(" overflowed") : QString()) +
           (d.inRange() ? QStringLiteral(" in range") : QString());
}

void exec(const QString& sql, const QVariantList& params = {}) {
    // A failing QVERIFY2 returns from this helper only. The test is marked as failed, but its
    // remaining lines still run.
    QString err;
    QVERIFY2(Sql::exec(sql, params, &err), qPrintable(err));
}

int count(const QString& sql) {
    return Sql::scalar(sql).toInt();
}

QString stockOf(const QString& name) {
    // Yields "quantity@average price", both passed through Decimal so that they compare as plain
    // text. A missing row gives an empty string, which differs from the "0@0" of a material
    // without stock.
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT 数量, 单位平均价格 FROM 材料规格表 WHERE 类别 = '大材' AND 品名 = ?"), {name});
    return q.next() ? Decimal::of(q.value(0)).text() + QLatin1Char('@') + Decimal::of(q.value(1)).text()
                    : QString();
}

QString why(const DocOutcome& o) {
    // Joins the outcome's own message and its failure notes with '|', leaving out notes of other
    // kinds. As the tests compare the whole text, a second failure beside the expected one would
    // show up.
    QStringList parts;
    if (!o.message.isEmpty()) parts << o.message;
    for (const StockMessage& m : o.notes)
        if (m.kind == StockMessage::Kind::Failure) parts << m.text + m.reason;
    return parts.join(QLatin1Char('|'));
}

// A paid receipt (so that it has a ledger row) of lines "品名:总量@单价", its 金额 the product.
DocRecord receipt(const QStringList& lines) {
    DocRecord doc;
    doc.no = QStringLiteral("DR140701001");
    doc.header = {{QStringLiteral("日期"), QStringLiteral("2014-07-01")},
                  {QStringLiteral("姓名"), QStringLiteral("甲")},
                  {QStringLiteral("付款标志"), QStringLiteral("已付")},
                  {QStringLiteral("付款方式"), QStringLiteral("现金")},
                  {QStringLiteral("工地名称"), QStringLiteral("一号工地")},
                  {QStringLiteral("采购人"), QStringLiteral("李四")}};
    for (const QString& l : lines) {
        // "黄砂:100000000000@35" splits into the name 黄砂, the quantity 100000000000 and the price
        // 35. The product goes in as the text 3500000000000, so a 金额 past the range reaches the
        // save unclamped.
        const QString name = l.section(QLatin1Char(':'), 0, 0);
        const QString qty = l.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0);
        const QString price = l.section(QLatin1Char('@'), 1);
        doc.lines << QVariantMap{{QStringLiteral("品名"), name},
                                 {QStringLiteral("规格"), QStringLiteral("标准")},
                                 {QStringLiteral("总量"), Num::val(qty)},
                                 {QStringLiteral("单位"), QStringLiteral("吨")},
                                 {QStringLiteral("单价"), Num::val(price)},
                                 {QStringLiteral("金额"), Num::val(Num::productText(qty, price, 4))}};
    }
    return doc;
}

} // namespace

// Qt Test runs a function ending in _data first and then calls the test of the same name once for
// each row it added.
class TstDecimalRange : public QObject {
    Q_OBJECT

private slots:
    // Each operation at the bounds of the stored range and of the 64-bit count.
    void checkedArithmetic_data() {
        QTest::addColumn<Decimal>("result");
        QTest::addColumn<QString>("expected");
        const Decimal max = Decimal::max(), cent = Decimal::parse(QStringLiteral("0.01"));
        const Decimal over = Decimal::overflow();
        QTest::newRow("the largest stored") << max << kMaxText + QStringLiteral(" in range");
        QTest::newRow("the smallest stored")
            << -max << QStringLiteral("-") + kMaxText + QStringLiteral(" in range");
        // 999999999999.99 + 0.01 is exact but no longer storable, so the expected text has neither
        // suffix.
        QTest::newRow("a cent past the largest") << max + cent << QStringLiteral("1000000000000");
        QTest::newRow("a cent below the smallest") << -max - cent << QStringLiteral("-1000000000000");
        QTest::newRow("the 64-bit count's top") << units(kTop) << QStringLiteral("9223372036854.775807");
        QTest::newRow("a sum past the count")
            << units(kTop) + units(1) << QStringLiteral("超出范围 overflowed");
        // -kTop - 1 would still fit a qint64 as its lowest value, yet it has to count as overflow:
        // the usable count is symmetric, so negating a valid value cannot overflow.
        QTest::newRow("a difference past the count")
            << units(-kTop) - units(1) << QStringLiteral("超出范围 overflowed");
        QTest::newRow("+= past the count")
            << (units(kTop - 5) += units(6)) << QStringLiteral("超出范围 overflowed");
        // -kTop + 1 moves towards zero, so subtracting a negative at the lower edge must not be
        // taken for an overflow.
        QTest::newRow("-= back inside the count")
            << (units(-kTop) -= units(-1)) << QStringLiteral("-9223372036854.775806");
        // 3.5 × 10^12 is past the stored range but below the count's 9.22 × 10^12, so the exact
        // product survives; the next row's 10^13 does not.
        QTest::newRow("a product past the range")
            << Decimal::parse(QStringLiteral("100000000000"))
                   .times(Decimal::parse(QStringLiteral("35")), Decimal::kMoney)
            << QStringLiteral("3500000000000");
        QTest::newRow("a product past the count")
            << Decimal::parse(QStringLiteral("1000000000000")).times(Decimal::parse(QStringLiteral("10")))
            << QStringLiteral("超出范围 overflowed");
        QTest::newRow("a product of the largest and 1")
            << max.times(Decimal::parse(QStringLiteral("1"))) << kMaxText + QStringLiteral(" in range");
        // Rounding 9223372036854.775807 to whole units gives 9223372036855, which is more than the
        // count can hold.
        QTest::newRow("rounding up past the count")
            << units(kTop).rounded(0) << QStringLiteral("超出范围 overflowed");
        // Were overflow merely clamped to the top of the count, adding -kTop would bring it back
        // to an ordinary 0.
        QTest::newRow("an overflow stays through a sum")
            << over + units(-kTop) << QStringLiteral("超出范围 overflowed");
        QTest::newRow("an overflow stays through negation") << -over << QStringLiteral("超出范围 overflowed");
        QTest::newRow("an overflow stays through a product by 0")
            << over.times(Decimal()) << QStringLiteral("超出范围 overflowed");
        QTest::newRow("an overflow stays through rounding")
            << over.rounded(2) << QStringLiteral("超出范围 overflowed");
        QTest::newRow("an overflow stays through abs") << over.abs() << QStringLiteral("超出范围 overflowed");
        QTest::newRow("10^12 read whole") << Decimal::of(1e12) << QStringLiteral("1000000000000");
        QTest::newRow("a double past the count")
            << Decimal::of(9.3e12) << QStringLiteral("超出范围 overflowed");
        QTest::newRow("a negative double past the count")
            << Decimal::of(-1e19) << QStringLiteral("超出范围 overflowed");
        QTest::newRow("infinity") << Decimal::of(std::numeric_limits<double>::infinity())
                                  << QStringLiteral("超出范围 overflowed");
        QTest::newRow("not a number") << Decimal::of(std::nan("")) << QStringLiteral("超出范围 overflowed");
        QTest::newRow("a typed number past the count")
            << Decimal::parse(QStringLiteral("99999999999999999999"))
            << QStringLiteral("超出范围 overflowed");
        // The overflow text survives a trip through a text cell, surrounding blanks included, and
        // does not come back as 0.
        QTest::newRow("the overflow's own text read back")
            << Decimal::parse(QStringLiteral(" 超出范围 ")) << QStringLiteral("超出范围 overflowed");
    }
    void checkedArithmetic() {
        QFETCH(Decimal, result);
        QFETCH(QString, expected);
        QCOMPARE(shown(result), expected);
        QCOMPARE(result.checked().has_value(), result.inRange());
        QCOMPARE(std::isnan(result.toDouble()), result.overflowed());
    }

    // A weighted average with an overflowed term has no value; one of large terms is exact.
    void weightedAtTheBounds() {
        const Decimal big = Decimal::parse(QStringLiteral("9000000000000"));
        // Each product is 8.1 × 10^25, far beyond 64 bits, but the first two cancel and the third
        // divided by 9 × 10^12 gives 9 × 10^12 again. The intermediate sum therefore needs more
        // width than the result.
        QCOMPARE(Decimal::weighted({{big, big}, {-big, big}, {big, big}}, big, 3)->text(),
                 QStringLiteral("9000000000000"));
        // Here the sum is 1.62 × 10^26 and the average 1.8 × 10^13, about twice what the count
        // holds.
        QVERIFY(!Decimal::weighted({{big, big}, {big, big}}, big, 3)); // the average past the count
        QVERIFY(!Decimal::weighted({{Decimal::overflow(), big}}, big, 3));
        QVERIFY(!Decimal::weighted({{big, big}}, Decimal::overflow(), 3));
        QVERIFY(!Decimal::weighted({{big, big}}, Decimal::parse(QStringLiteral("0.000001")), 3));
    }

    // A cell's product is written out exactly however large, so that the save reading it refuses it.
    void productTextPastTheRange_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("past the range") << "100000000000"
                                        << "35" << 4 << "3500000000000";
        QTest::newRow("past the count") << "1000000000000"
                                        << "1000000000000" << 6 << "1000000000000000000000000";
        // The exact product is -999999.99999999; at four places it rounds away from zero to
        // -1000000, written without trailing zeros.
        QTest::newRow("negative, rounded") << "-999999999999.99"
                                           << "0.000001" << 4 << "-1000000";
        QTest::newRow("an overflowed factor") << "99999999999999999999"
                                              << "1" << 4 << "超出范围";
    }
    void productTextPastTheRange() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(Num::productText(a, b, places), expected);
    }

    void rangeMessageNamesTheFieldAndTheLimit() {
        QCOMPARE(Num::rangeMessage(QStringLiteral("总量"), 1e12),
                 QStringLiteral("总量超出范围，最大为999999999999.99！"));
        QCOMPARE(Num::rangeMessage(QStringLiteral("单价"), -1e13),
                 QStringLiteral("单价超出范围，最小为-999999999999.99！"));
        // An overflowed value carries no sign to choose a limit by, so the message names the
        // maximum.
        QCOMPARE(Num::rangeMessage(QStringLiteral("金额"), Decimal::overflow()),
                 QStringLiteral("金额超出范围，最大为999999999999.99！"));
        // Doubles near 10^12 lie about 0.00012 apart, so the limit itself has no exact double. Its
        // nearest one must still pass, while a thousandth more must not.
        QVERIFY(Num::inRange(999999999999.99));
        QVERIFY(!Num::inRange(999999999999.991));
        QVERIFY(!Num::inRange(std::numeric_limits<double>::infinity()));
    }

    // A receipt whose number, product, total or resulting stock is past the range is refused
    // with the field named, and leaves its rows, the stock and the ledger as they were.
    void receiptPastTheRangeWritesNothing_data() {
        QTest::addColumn<QString>("stock"); // 黄砂's stock before, "数量@单价"
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("a quantity of 10^12")
            << "0@0" << QStringList{"黄砂:1000000000000@1"} << "第1行：总量超出范围，最大为999999999999.99！";
        QTest::newRow("a quantity past the count") << "0@0" << QStringList{"黄砂:99999999999999999999@1"}
                                                   << "第1行：总量超出范围，最大为999999999999.99！";
        // The amount, -1000000000000, is past the range too, but the message names just the price:
        // a line's inputs are reported ahead of their product.
        QTest::newRow("a negative price") << "0@0" << QStringList{"黄砂:1@-1000000000000"}
                                          << "第1行：单价超出范围，最小为-999999999999.99！";
        QTest::newRow("an amount past the range of inputs in range")
            << "0@0" << QStringList{"黄砂:100000000000@35"} << "第1行：金额超出范围，最大为999999999999.99！";
        // Two amounts of 6 × 10^11 fit singly and add up to 1.2 × 10^12. Using two materials keeps
        // each stock within the range, so the total is what fails.
        QTest::newRow("a total past the range of lines in range")
            << "0@0" << QStringList{"黄砂:600000000000@1", "石子:600000000000@1"}
            << "金额合计超出范围，最大为999999999999.99！";
        // The stock goes from 5 to 8 and then to 11 × 10^11, so only both lines together pass the
        // limit. The tiny price keeps the amounts small.
        QTest::newRow("the stock after past the range")
            << "500000000000@0" << QStringList{"黄砂:300000000000@0.001", "黄砂:300000000000@0.001"}
            << "黄砂 标准的库存数量超出范围，最大为999999999999.99！";
        // The value in stock is 4 × 10^11 and the line adds 9 × 10^11, making 1.3 × 10^12,
        // although the quantity of 2000000 and the average price of 650000 are both in range.
        QTest::newRow("the stock's value after past the range")
            << "1000000@400000" << QStringList{"黄砂:1000000@900000"}
            << "黄砂 标准的库存金额超出范围，最大为999999999999.99！";
    }
    void receiptPastTheRangeWritesNothing() {
        QFETCH(QString, stock);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        CoreEnv env;
        // Clears the material rows first, so that stockOf finds the rows inserted here.
        exec(QStringLiteral("DELETE FROM 材料规格表"));
        int no = 0;
        for (const QString& name : {QStringLiteral("黄砂"), QStringLiteral("石子")}) {
            const QString before = name == QStringLiteral("黄砂") ? stock : QStringLiteral("0@0");
            exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格) "
                                "VALUES (?, '大材', ?, '标准', '吨', ?, ?)"),
                 {++no, name, Num::val(before.section(QLatin1Char('@'), 0, 0)),
                  Num::val(before.section(QLatin1Char('@'), 1))});
        }
        // Read back from the table before the save, so the later comparison is between two stored
        // states and not with the row's input text.
        const QString sandBefore = stockOf(QStringLiteral("黄砂"));
        const DocOutcome out = DocStore::save(BulkReceiptStore::docSpec(), receipt(lines), true, {});
        QVERIFY(!out);
        QCOMPARE(why(out), message);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料入库表")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 0);
        QCOMPARE(stockOf(QStringLiteral("黄砂")), sandBefore);
        // 石子 starts at "0@0" in every row; in the two-material case this shows that neither line's
        // stock was changed.
        QCOMPARE(stockOf(QStringLiteral("石子")), QStringLiteral("0@0"));
    }

    // At the limit itself the receipt is saved, and its sums are exact.
    void receiptAtTheLimitIsSaved() {
        CoreEnv env;
        exec(QStringLiteral("DELETE FROM 材料规格表"));
        exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格) "
                            "VALUES (1, '大材', '黄砂', '标准', '吨', 0, 0)"));
        // With a price of 1 and no earlier stock, the quantity, the amount, the total and the
        // stock's value all stand exactly at the limit, so a bound that excluded its own end would
        // refuse this receipt.
        const DocOutcome out = DocStore::save(BulkReceiptStore::docSpec(),
                                              receipt({QStringLiteral("黄砂:999999999999.99@1")}), true, {});
        QVERIFY2(out, qPrintable(why(out)));
        QCOMPARE(stockOf(QStringLiteral("黄砂")), kMaxText + QStringLiteral("@1"));
        QCOMPARE(Decimal::of(Sql::scalar(QStringLiteral("SELECT 贷方金额 FROM 资金流水表"))).text(),
                 kMaxText);
    }
};

CORVANE_TEST(TstDecimalRange)
#include "tst_decimalrange.moc"
