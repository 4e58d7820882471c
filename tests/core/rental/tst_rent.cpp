#include "CoreEnv.h"
#include "RentalFixture.h"
#include "TestRegistry.h"

#include "core/common/DateUtil.h"
#include "core/db/ScratchTable.h"
#include "core/rental/RentStore.h"
#include "core/suppliers/SupplierDueStore.h"

using namespace RentalFixture;

namespace {

QDate d(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

std::optional<QDate> od(const char* text) {
    if (!*text) return std::nullopt;
    return d(text);
}

// 甲租赁 at 一号楼: 钢管 at 0.5 a day, 600 taken in on 2014-02-20, 200 given back on 2014-03-06.
void workedExample() {
    addMovement(QStringLiteral("ZL140220001"), QStringLiteral("2014-02-20"), QStringLiteral("租"), kFirm,
                kSite, kTube, QStringLiteral("6m"), 600, 0.5);
    addMovement(QStringLiteral("ZL140306001"), QStringLiteral("2014-03-06"), QStringLiteral("还"), kFirm,
                kSite, kTube, QStringLiteral("6m"), 200, 0.5);
}

RentStore::Request request(const char* start, const char* end, const char* ds = "", const char* de = "") {
    RentStore::Request r;
    r.firm = kFirm;
    r.site = kSite;
    r.start = od(start);
    r.end = d(end);
    r.discountStart = od(ds);
    r.discountEnd = od(de);
    return r;
}

// Each row as "日期|业务类型|总量|天数|总额".
QStringList rowsOf(const RentStore::Result& r) {
    QStringList out;
    for (const RentStore::Movement& m : r.rows)
        out << QStringList{DateUtil::shortDate(m.date), m.type, m.quantity.text(), QString::number(m.days),
                           m.amount.text()}
                   .join(QLatin1Char('|'));
    return out;
}

} // namespace

class TstRent : public QObject {
    Q_OBJECT

private slots:
    // The worked example: with the discount 03-01..03-11 the rental pays 29 days and the return
    // takes 20 off; a settlement start of 03-01 carries the rental forward to that day.
    void workedExample_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no settlement start")
            << ""
            << "6700" << QStringList{"2014-02-20|租|600|29|8700", "2014-03-06|还|200|20|2000"};
        QTest::newRow("start 2014-03-01")
            << "2014-03-01"
            << "4000" << QStringList{"2014-03-06|还|200|20|2000", "2014-03-01|租|600|20|6000"};
    }
    void workedExample() {
        QFETCH(QString, start);
        QFETCH(QString, balance);
        QFETCH(QStringList, rows);
        CoreEnv env;
        ::workedExample();
        const QByteArray s = start.toLatin1();
        const RentStore::Result r =
            RentStore::compute(request(s.constData(), "2014-03-31", "2014-03-01", "2014-03-11"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.balance.text(), balance);
        QCOMPARE(rowsOf(r), rows);
        QVERIFY(r.window);
        QCOMPARE(r.window->length, 10);
        QCOMPARE(r.item(kTube).rented.text(), QStringLiteral("600"));
        QCOMPARE(r.item(kTube).returned.text(), QStringLiteral("200"));
        QCOMPARE(r.item(kTube).remaining().text(), QStringLiteral("400"));
    }

    // The window: none without dates, when the discount ends before S or starts on or after E;
    // cut at E; one beginning before S keeps its start.
    void discountWindow_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("ds");
        QTest::addColumn<QString>("de");
        QTest::addColumn<int>("length"); // -1: no window
        QTest::newRow("none") << ""
                              << ""
                              << "" << -1;
        QTest::newRow("inside") << ""
                                << "2014-03-01"
                                << "2014-03-11" << 10;
        QTest::newRow("past the end") << ""
                                      << "2014-03-21"
                                      << "2014-04-30" << 10;
        QTest::newRow("starting on the end") << ""
                                             << "2014-03-31"
                                             << "2014-04-05" << -1;
        QTest::newRow("ending before S") << "2014-03-10"
                                         << "2014-03-01"
                                         << "2014-03-09" << -1;
        QTest::newRow("beginning before S") << "2014-03-10"
                                            << "2014-03-01"
                                            << "2014-03-15" << 14;
        QTest::newRow("one day") << ""
                                 << "2014-03-05"
                                 << "2014-03-05" << 0;
    }
    void discountWindow() {
        QFETCH(QString, start);
        QFETCH(QString, ds);
        QFETCH(QString, de);
        QFETCH(int, length);
        const QByteArray s = start.toLatin1(), a = ds.toLatin1(), b = de.toLatin1();
        const auto w =
            RentStore::discountWindow(request(s.constData(), "2014-03-31", a.constData(), b.constData()));
        QCOMPARE(w ? w->length : -1, length);
    }

    // The days of a movement: on the window's start or before it loses the whole window, inside it
    // the days up to its end, after it nothing; one dated on E is charged nothing.
    void chargedDays_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("days");
        QTest::newRow("before") << "2014-02-20" << 29;
        QTest::newRow("on the start") << "2014-03-01" << 20;
        QTest::newRow("inside") << "2014-03-06" << 20;
        QTest::newRow("on the window's end") << "2014-03-11" << 20;
        QTest::newRow("after") << "2014-03-20" << 11;
        QTest::newRow("on E") << "2014-03-31" << 0;
        QTest::newRow("after E") << "2014-04-05" << 0;
    }
    void chargedDays() {
        QFETCH(QString, from);
        QFETCH(int, days);
        const auto w = RentStore::discountWindow(request("", "2014-03-31", "2014-03-01", "2014-03-11"));
        QCOMPARE(RentStore::chargedDays(QDate::fromString(from, Qt::ISODate), d("2014-03-31"), w), days);
    }

    // Rent the supplier settlement paid is not charged again: a settled movement counts from its
    // settlement day; settled after E, it costs nothing up to E.
    void settledRentIsNotChargedAgain_data() {
        QTest::addColumn<QString>("settled");
        QTest::addColumn<QString>("balance");
        QTest::newRow("not settled") << ""
                                     << "9200"; // 600·0.5·39 − 200·0.5·25
        QTest::newRow("settled 03-10") << "2014-03-10"
                                       << "4200"; // 400·0.5·21
        QTest::newRow("settled after E") << "2014-04-10"
                                         << "0";
        // What the rentals cost (a site's cost) counts the paid rent too.
        QTest::newRow("settled, as a cost") << "+2014-03-10"
                                            << "9200";
    }
    void settledRentIsNotChargedAgain() {
        QFETCH(QString, settled);
        QFETCH(QString, balance);
        CoreEnv env;
        ::workedExample();
        const bool asCost = settled.startsWith(QLatin1Char('+'));
        if (!settled.isEmpty())
            exec(QStringLiteral("UPDATE 租赁明细表 SET 结算标志 = 1, 结算日期 = ?"),
                 {settled.mid(asCost ? 1 : 0)});
        RentStore::Request req = request("", "2014-03-31");
        req.withSettled = asCost;
        const RentStore::Result r = RentStore::compute(req);
        QVERIFY(r.ok);
        QCOMPARE(r.balance.text(), balance);
    }

    // The selection: the firm and the site when given, movements after E left out; movements up
    // to S carried forward per 业务类型, 品名 and 日租金, rentals and returns apart.
    void selectionAndCarryForward() {
        CoreEnv env;
        addMovement(QStringLiteral("ZL1"), QStringLiteral("2014-01-05"), QStringLiteral("租"), kFirm, kSite,
                    kTube, QStringLiteral("6m"), 100, 0.5);
        addMovement(QStringLiteral("ZL2"), QStringLiteral("2014-01-06"), QStringLiteral("租"), kFirm, kSite,
                    kTube, QStringLiteral("3m"), 50, 0.5);
        addMovement(QStringLiteral("ZL3"), QStringLiteral("2014-01-07"), QStringLiteral("租"), kFirm, kSite,
                    kTube, QStringLiteral("4m"), 10, 0.6);
        addMovement(QStringLiteral("ZL4"), QStringLiteral("2014-01-08"), QStringLiteral("还"), kFirm, kSite,
                    kTube, QStringLiteral("6m"), 150, 0.5);
        addMovement(QStringLiteral("ZL5"), QStringLiteral("2014-02-01"), QStringLiteral("租"), kFirm2, kSite,
                    kTube, QStringLiteral("6m"), 999, 0.5);
        addMovement(QStringLiteral("ZL6"), QStringLiteral("2014-02-01"), QStringLiteral("租"), kFirm, kSite2,
                    kTube, QStringLiteral("6m"), 999, 0.5);
        addMovement(QStringLiteral("ZL7"), QStringLiteral("2014-02-11"), QStringLiteral("租"), kFirm, kSite,
                    kCoupler, QStringLiteral("标准"), 20, 0.01);
        addMovement(QStringLiteral("ZL8"), QStringLiteral("2014-03-01"), QStringLiteral("租"), kFirm, kSite,
                    kTube, QStringLiteral("6m"), 999, 0.5);
        const RentStore::Result r = RentStore::compute(request("2014-02-01", "2014-02-21"));
        QVERIFY(r.ok);
        QCOMPARE(rowsOf(r), (QStringList{"2014-02-11|租|20|10|2", "2014-02-01|租|150|20|1500",
                                         "2014-02-01|租|10|20|120", "2014-02-01|还|150|20|1500"}));
        QCOMPARE(r.balance.text(), QStringLiteral("122"));
        QCOMPARE(r.item(kTube).remaining().text(), QStringLiteral("10"));
        QCOMPARE(r.item(kCoupler).rented.text(), QStringLiteral("20"));

        // Neither firm nor site: every movement up to E.
        RentStore::Request all;
        all.end = d("2014-02-21");
        QCOMPARE(RentStore::compute(all).rows.size(), 7);
    }

    // The report's table: the rows in order with their days and rent, the counter after them.
    void scratchTable() {
        CoreEnv env;
        ::workedExample();
        const RentStore::Result r = RentStore::compute(request("2014-03-01", "2014-03-31"));
        QString err;
        QVERIFY2(RentStore::writeTable(r.rows, true, &err), qPrintable(err));
        QCOMPARE(
            queryRows(QStringLiteral("SELECT * FROM %1").arg(QuotedTableName(FindTable()))),
            (QStringList{"2014-03-06|还|钢管|200|0.5|25|2500|1", "2014-03-01|租|钢管|600|0.5|30|9000|2"}));
    }

    // The supplier settlement counts the same rent: up to today, from the last settlement on.
    void supplierDueCountsTheSameRent() {
        CoreEnv env; // today 2014-07-01
        addFirm(1, kFirm);
        addMovement(QStringLiteral("ZL1"), QStringLiteral("2014-06-01"), QStringLiteral("租"), kFirm, kSite,
                    kTube, QStringLiteral("6m"), 10, 2.5);
        addMovement(QStringLiteral("ZL2"), QStringLiteral("2014-06-21"), QStringLiteral("还"), kFirm, kSite,
                    kTube, QStringLiteral("6m"), 4, 2.5);
        RentStore::Request r;
        r.firm = kFirm;
        r.site = kSite;
        r.end = d("2014-07-01");
        QCOMPARE(RentStore::compute(r).balance.text(), QStringLiteral("650"));
        QCOMPARE(SupplierDue::unpaidTotal(kFirm, kSite).rental.text(), QStringLiteral("650"));
        QCOMPARE(SupplierDue::unpaidTotal(kFirm, QString()).rental.text(), QStringLiteral("0"));
    }
};

CORVANE_TEST(TstRent)
#include "tst_rent.moc"
