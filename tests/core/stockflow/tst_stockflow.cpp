#include "CoreEnv.h"
#include "FlowRows.h"
#include "TestRegistry.h"

#include "core/common/Numbers.h"
#include "core/db/Database.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/DocStore.h"
#include "core/documents/RegisterStore.h"
#include "core/finance/DayBookStore.h"
#include "core/materials/BulkIssueStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/BulkReturnStore.h"
#include "core/materials/DirectDeliveryStore.h"
#include "core/stock/LossStore.h"
#include "core/sundry/SundryIssueStore.h"
#include "core/sundry/SundryReceiptStore.h"
#include "core/sundry/SundryRegisterStore.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <map>

// The stock of bulk and sundry materials through the stores, driven as the forms drive them:
// receipts, issues, direct deliveries (documents), the returns and losses registers, saved, saved
// again, edited and deleted. Quantities must be exactly the sum of the documents, prices must stay
// within the prices that fed them, an unchanged re-save changes nothing.
namespace {

using Num::Decimal;

const QString kBulk = QStringLiteral("大材");
const QString kSundry = QStringLiteral("零星材料");
const QString kLedger = QStringLiteral("资金流水表");

Decimal dec(const char* text) {
    return Decimal::parse(QString::fromLatin1(text));
}

struct Material {
    QString name, grade;
    QString kind = kBulk; // 类别
};

struct Line {
    Material m;
    Decimal qty;
    Decimal price;
};

using FlowRows::exec;
using FlowRows::ledgerRows;

void setStock(const Material& m, const QVariant& qty, const QVariant& price) {
    exec(QStringLiteral("DELETE FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
         {m.kind, m.name, m.grade});
    exec(QStringLiteral(
             "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格, 类别2) "
             "VALUES ((SELECT coalesce(max(编号), 0) + 1 FROM 材料规格表), ?, ?, ?, '吨', ?, ?, '地材')"),
         {m.kind, m.name, m.grade, qty, price});
}

QVariant stockValue(const char* column, const Material& m) {
    return Sql::scalar(QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?")
                           .arg(QString::fromUtf8(column)),
                       {m.kind, m.name, m.grade});
}

// A line as the forms hand it over: typed texts read as numbers, 金额 = 总量 × 单价 to the cent;
// a bulk line holds one truck (数量) of 总量, a sundry line its quantity in 数量.
QVariantMap lineOf(const Line& l) {
    const QString qty = l.qty.text(), price = l.price.text();
    return {{QStringLiteral("品名"), l.m.name},
            {QStringLiteral("规格"), l.m.grade},
            {QStringLiteral("数量"), l.m.kind == kBulk ? 1.0 : Num::val(qty)},
            {QStringLiteral("吨位"), Num::val(qty)},
            {QStringLiteral("总量"), Num::val(qty)},
            {QStringLiteral("单位"), QStringLiteral("吨")},
            {QStringLiteral("单价"), Num::val(price)},
            {QStringLiteral("金额"), Num::val(Num::productText(qty, price, Decimal::kMoney))},
            {QStringLiteral("车牌号"), QString()},
            {QStringLiteral("类别2"), QStringLiteral("地材")}};
}

enum class Kind { Receipt, Issue, Direct, Return, Loss, SundryReceipt, SundryIssue, SundryReturn };

bool receives(Kind k) {
    return k == Kind::Receipt || k == Kind::SundryReceipt;
}
bool addsIn(Kind k) {
    return k == Kind::Return || k == Kind::SundryReturn;
}
bool takesOut(Kind k) {
    return k == Kind::Issue || k == Kind::SundryIssue || k == Kind::Loss;
}
bool isRegister(Kind k) {
    return k == Kind::Return || k == Kind::SundryReturn || k == Kind::Loss;
}
bool pays(Kind k) {
    return receives(k) || k == Kind::Direct;
}
// The 类别 of the materials a kind moves; empty: either.
QString categoryOf(Kind k) {
    if (k == Kind::Loss) return {};
    return k == Kind::SundryReceipt || k == Kind::SundryIssue || k == Kind::SundryReturn ? kSundry : kBulk;
}

struct Doc {
    Kind kind = Kind::Receipt;
    QString no;
    QList<Line> lines; // a return holds one
    bool paid = false;

    // What the document prints and credits to the money ledger: each line's exact 总量 × 单价
    // rounded once to the cent, then added.
    Decimal printedAmount() const {
        Decimal sum;
        for (const Line& l : lines)
            sum += l.qty.times(l.price, 2);
        return sum;
    }
};

const DocSpec& directSpec() {
    static const DocSpec s = DirectDeliveryStore::docSpec({});
    return s;
}

const DocSpec& specOf(Kind k) {
    switch (k) {
    case Kind::Issue:
        return BulkIssueStore::docSpec();
    case Kind::Direct:
        return directSpec();
    case Kind::SundryReceipt:
        return SundryReceiptStore::docSpec();
    case Kind::SundryIssue:
        return SundryIssueStore::docSpec();
    default:
        return BulkReceiptStore::docSpec();
    }
}

DocRecord recordOf(const Doc& d) {
    DocRecord r;
    r.no = d.no;
    r.header = {{QStringLiteral("日期"), QStringLiteral("2014-07-01")},
                {QStringLiteral("工地名称"), QStringLiteral("一号工地")},
                {QStringLiteral("姓名"), QStringLiteral("甲供应商")},
                {QStringLiteral("付款标志"), d.paid ? QStringLiteral("已付") : QStringLiteral("未付")},
                {QStringLiteral("付款方式"), QStringLiteral("现金")},
                {QStringLiteral("承包商名称"), QStringLiteral("一队")},
                {QStringLiteral("施工单位"), QStringLiteral("一队")},
                {QStringLiteral("提货人姓名"), QStringLiteral("李四")},
                {QStringLiteral("经手人"), QStringLiteral("李四")},
                {QStringLiteral("领料人"), QStringLiteral("李四")}};
    for (const Line& l : d.lines)
        r.lines << lineOf(l);
    return r;
}

// The one row of a register: a return (bulk or sundry) or a loss.
QVariantMap registerRow(const Doc& d) {
    const Line& l = d.lines.first();
    QVariantMap row{{QStringLiteral("编号"), d.no},
                    {QStringLiteral("日期"), QStringLiteral("2014-07-01")},
                    {QStringLiteral("工地名称"), QStringLiteral("一号工地")},
                    {QStringLiteral("承包商名称"), QStringLiteral("一队")},
                    {QStringLiteral("品名"), l.m.name},
                    {QStringLiteral("规格"), l.m.grade},
                    {QStringLiteral("数量"), Num::val(l.qty.text())},
                    {QStringLiteral("总量"), Num::val(l.qty.text())},
                    {QStringLiteral("单位"), QStringLiteral("吨")}};
    if (d.kind == Kind::Loss) {
        row.insert(QStringLiteral("类别"), l.m.kind);
        row.insert(QStringLiteral("报损人"), QStringLiteral("李四"));
    }
    return row;
}

const RegisterSpec& registerSpecOf(Kind k) {
    return k == Kind::SundryReturn ? SundryRegisterStore::returnSpec() : BulkReturnStore::docSpec();
}

DocOutcome save(const Doc& d, bool isNew) {
    if (d.kind == Kind::Loss) return LossStore::save(registerRow(d));
    if (isRegister(d.kind))
        return isNew ? RegisterStore::saveNew(registerSpecOf(d.kind), {registerRow(d)})
                     : RegisterStore::saveShown(registerSpecOf(d.kind), {registerRow(d)});
    return DocStore::save(specOf(d.kind), recordOf(d), isNew);
}

DocOutcome remove(const Doc& d) {
    if (d.kind == Kind::Loss) return LossStore::remove(d.no);
    if (isRegister(d.kind)) return RegisterStore::remove(registerSpecOf(d.kind), d.no);
    return DocStore::remove(specOf(d.kind), d.no);
}

QString outcomeText(const DocOutcome& r) {
    QString s = QLatin1String(r.ok        ? "ok"
                              : r.refused ? "refused"
                              : r.stock   ? "stock"
                                          : "failed") +
                QLatin1Char(' ') + r.message;
    for (const StockMessage& m : r.notes)
        s += QLatin1Char(' ') + m.text + m.reason;
    return s;
}

// The figures of every material: 数量 and 单位平均价格 as stored.
QStringList snapshot(const QList<Material>& ms) {
    QStringList out;
    for (const Material& m : ms)
        out << stockValue("数量", m).toString() + QLatin1Char('@') + stockValue("单位平均价格", m).toString();
    return out;
}

// A seeded sequence of steps against a model of what the documents hold.
class Sequence : public FlowRows::SeededSteps {
public:
    Sequence(quint32 seed, QList<Material> materials) : SeededSteps(seed), m_materials(materials) {}

    void run(int steps) {
        for (const Material& m : m_materials) {
            const Decimal q = m_rng.bounded(3) == 0 ? Decimal() : amount(500, 3);
            const Decimal p = amount(300, 2) + dec("0.01");
            setStock(m, q.toDouble(), p.toDouble());
            m_opening[key(m)] = q;
            m_low[key(m)] = m_high[key(m)] = p;
        }
        runSteps(steps);
    }

private:
    QList<Material> m_materials;
    // The quantity each material opened with, and the lowest and highest price that ever fed it
    // (the opening price and every receipt line's, free lines at 0 included).
    std::map<QString, Decimal> m_opening, m_low, m_high;
    QList<Doc> m_docs;

    static QString key(const Material& m) {
        return m.kind + QLatin1Char('|') + m.name + QLatin1Char('|') + m.grade;
    }

    // A positive amount below `top` with up to `places` decimals.
    Decimal amount(int top, int places) {
        const int decimals = int(m_rng.bounded(places + 1));
        qint64 scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        const qint64 n = 1 + qint64(m_rng.bounded(quint32(top * scale)));
        return Decimal::fromUnits(n * (1000000 / scale));
    }
    // A material the kind moves.
    const Material& anyMaterial(Kind kind) {
        const QString category = categoryOf(kind);
        QList<int> fit;
        for (int i = 0; i < m_materials.size(); ++i)
            if (category.isEmpty() || m_materials.at(i).kind == category) fit << i;
        return m_materials.at(fit.at(int(m_rng.bounded(fit.size()))));
    }

    Decimal expected(const Material& m) const {
        Decimal q = m_opening.at(key(m));
        for (const Doc& d : m_docs)
            for (const Line& l : d.lines)
                if (key(l.m) == key(m)) {
                    if (receives(d.kind) || addsIn(d.kind)) q += l.qty;
                    if (takesOut(d.kind)) q -= l.qty;
                }
        return q;
    }
    Decimal priceNow(const Material& m) const { return Decimal::of(stockValue("单位平均价格", m)); }

    void fed(const Material& m, Decimal price) {
        m_low[key(m)] = std::min(m_low[key(m)], price);
        m_high[key(m)] = std::max(m_high[key(m)], price);
    }
    // A received line's price: now and then a free line (a stored 0 reads as "no price").
    Decimal receiptPrice() { return m_rng.bounded(12) == 0 ? Decimal() : amount(1000, 3); }
    Line receiptLine(Kind kind) {
        Line l{anyMaterial(kind), amount(2000, 3), receiptPrice()};
        if (receives(kind)) fed(l.m, l.price);
        return l;
    }
    std::optional<Line> issueLine(Kind kind) {
        const Material& m = anyMaterial(kind);
        const Decimal stock = expected(m);
        if (stock.sign() <= 0) return std::nullopt;
        // Within stock: a share of it at three places, at least 0.001.
        Decimal q = stock.times(Decimal::fromUnits(qint64(m_rng.bounded(1000000u)) + 1), 3);
        if (q.isZero()) q = dec("0.001");
        return Line{m, q, priceNow(m)};
    }
    Doc newDoc(Kind kind) {
        Doc d;
        d.kind = kind;
        d.no = QStringLiteral("S%1").arg(m_next++, 6, 10, QLatin1Char('0'));
        d.paid = pays(kind) && m_rng.bounded(2) == 0;
        const int n = isRegister(kind) ? 1 : 1 + int(m_rng.bounded(3));
        for (int i = 0; i < n; ++i) {
            if (takesOut(kind)) {
                if (const auto l = issueLine(kind)) d.lines << *l;
            } else if (addsIn(kind)) {
                d.lines << Line{anyMaterial(kind), amount(50, 3), Decimal()};
            } else {
                d.lines << receiptLine(kind);
            }
        }
        return d;
    }

    void saved(const Doc& d, bool isNew) {
        if (qEnvironmentVariableIsSet("STOCKFLOW_TRACE")) {
            QStringList ls;
            for (const Line& l : d.lines)
                ls << l.m.name + QLatin1Char(' ') + l.qty.text() + QLatin1Char('@') + l.price.text();
            qInfo().noquote() << where() << int(d.kind) << ls.join(QStringLiteral(", "))
                              << snapshot(m_materials);
        }
        const DocOutcome r = save(d, isNew);
        QVERIFY2(r.ok, qPrintable(where() + QStringLiteral(": ") + outcomeText(r)));
    }

    void step() override {
        static const Kind kinds[] = {Kind::Receipt,       Kind::Receipt,     Kind::Receipt,
                                     Kind::Issue,         Kind::Issue,       Kind::Direct,
                                     Kind::Return,        Kind::Loss,        Kind::SundryReceipt,
                                     Kind::SundryReceipt, Kind::SundryIssue, Kind::SundryReturn};
        const int pick = int(m_rng.bounded(100));
        if (m_docs.isEmpty() || pick < 35) {
            const Kind kind = kinds[m_rng.bounded(quint32(std::size(kinds)))];
            Doc d = newDoc(kind);
            if (d.lines.isEmpty()) d = newDoc(Kind::Receipt);
            m_what = QStringLiteral("new %1").arg(int(d.kind));
            saved(d, true);
            m_docs << d;
            return;
        }
        const int at = int(m_rng.bounded(m_docs.size()));
        Doc& d = m_docs[at];
        if (pick < 60) {
            m_what = QStringLiteral("re-save %1").arg(d.no);
            const QStringList before = snapshot(m_materials), ledger = ledgerRows();
            saved(d, false);
            QVERIFY2(snapshot(m_materials) == before,
                     qPrintable(where() + QStringLiteral(": ") + before.join(QLatin1Char(' ')) +
                                QStringLiteral(" -> ") + snapshot(m_materials).join(QLatin1Char(' '))));
            QVERIFY2(ledgerRows() == ledger, qPrintable(where() + QStringLiteral(": the ledger changed")));
        } else if (pick < 85) {
            m_what = QStringLiteral("edit %1").arg(d.no);
            Line& l = d.lines[int(m_rng.bounded(d.lines.size()))];
            switch (m_rng.bounded(isRegister(d.kind) ? 2 : 4)) {
            case 0:
                l.qty = receives(d.kind) || d.kind == Kind::Direct ? amount(2000, 3) : amount(20, 3);
                break;
            case 1:
                l.m = anyMaterial(d.kind);
                if (receives(d.kind)) fed(l.m, l.price);
                break;
            case 2:
                if (receives(d.kind) || d.kind == Kind::Direct) {
                    l.price = receiptPrice();
                    if (receives(d.kind)) fed(l.m, l.price);
                }
                break;
            default:
                if (d.lines.size() > 1)
                    d.lines.removeAt(int(m_rng.bounded(d.lines.size())));
                else if (takesOut(d.kind)) {
                    if (const auto more = issueLine(d.kind)) d.lines << *more;
                } else {
                    d.lines << receiptLine(d.kind);
                }
                break;
            }
            saved(d, false);
        } else {
            m_what = QStringLiteral("delete %1").arg(d.no);
            const DocOutcome r = remove(d);
            QVERIFY2(r.ok, qPrintable(where() + QStringLiteral(": ") + outcomeText(r)));
            m_docs.removeAt(at);
        }
    }

    void check() override {
        for (const Material& m : m_materials) {
            const QVariant stored = stockValue("数量", m);
            const Decimal want = expected(m);
            // Exact: the stored double is the decimal itself, with no residue.
            QVERIFY2(stored.toDouble() == want.toDouble(),
                     qPrintable(where() + QStringLiteral(": %1 holds %2, the documents %3")
                                              .arg(key(m), stored.toString(), want.text())));
            // Never outside the prices that fed it; 0 only where a free line did.
            const Decimal price = priceNow(m);
            const Decimal low = m_low.at(key(m)), high = m_high.at(key(m));
            QVERIFY2(low <= price && price <= high && (price.sign() > 0 || low.isZero()),
                     qPrintable(where() + QStringLiteral(": %1 at %2 outside %3..%4")
                                              .arg(key(m), price.text(), low.text(), high.text())));
        }
        int paid = 0;
        for (const Doc& d : m_docs) {
            if (!pays(d.kind)) continue;
            QSqlQuery q =
                Sql::query(QStringLiteral("SELECT 贷方金额 FROM 资金流水表 WHERE 单据编号 = ?"), {d.no});
            int rows = 0;
            while (q.next()) {
                ++rows;
                QVERIFY2(
                    Decimal::of(q.value(0)) == d.printedAmount(),
                    qPrintable(where() + QStringLiteral(": ledger of %1 holds %2, its lines %3")
                                             .arg(d.no, q.value(0).toString(), d.printedAmount().text())));
            }
            QVERIFY2(rows == (d.paid ? 1 : 0),
                     qPrintable(where() + QStringLiteral(": ledger rows of ") + d.no));
            paid += d.paid ? 1 : 0;
        }
        QVERIFY2(Sql::scalar(QStringLiteral("SELECT count(*) FROM 资金流水表")).toInt() == paid,
                 qPrintable(where() + QStringLiteral(": ledger rows")));
        QStringList past = FlowRows::pastTheCent(kLedger, DayBook::fields());
        for (const Kind k :
             {Kind::Receipt, Kind::Issue, Kind::Direct, Kind::SundryReceipt, Kind::SundryIssue}) {
            const DocSpec& doc = specOf(k);
            past << FlowRows::pastTheCent(doc.table, doc.header + doc.lines);
        }
        for (const RegisterSpec* book :
             {&BulkReturnStore::docSpec(), &SundryRegisterStore::returnSpec(), &LossStore::docSpec()})
            past << FlowRows::pastTheCent(book->table, book->columns);
        QVERIFY2(past.isEmpty(), qPrintable(where() + QStringLiteral(": ") + past.join(QLatin1Char(' '))));
    }
};

const Material kSand{QStringLiteral("黄砂"), QStringLiteral("标准")};
const Material kConcrete{QStringLiteral("商品混凝土"), QStringLiteral("C30")};
const Material kStone{QStringLiteral("石子"), QStringLiteral("1-3")};
const Material kNails{QStringLiteral("铁钉"), QStringLiteral("50mm"), kSundry};
const Material kWire{QStringLiteral("铁丝"), QStringLiteral("8#"), kSundry};

Doc receipt(const QString& no, const QList<Line>& lines) {
    return Doc{Kind::Receipt, no, lines, false};
}

} // namespace

class TstStockFlow : public QObject {
    Q_OBJECT

private slots:
    // A receipt deleted leaves exactly nothing behind and the price it found: not a residue of
    // 1e-13 divided into a price in the trillions.
    void deletedReceiptLeavesNoResidue() {
        CoreEnv env;
        setStock(kSand, 0.0, QVariant());
        const Doc d = receipt(QStringLiteral("R1"),
                              {{kSand, dec("61.88"), dec("9.6")}, {kSand, dec("1752"), dec("167.98")}});
        QVERIFY(bool(save(d, true)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 1813.88);
        QCOMPARE(stockValue("单位平均价格", kSand).toDouble(), 162.577);
        QVERIFY(bool(remove(d)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 0.0);
        // The second line's undo lands within rounding of the average it met: 9.6, not 9.603.
        QCOMPARE(stockValue("单位平均价格", kSand).toDouble(), 9.6);
    }

    // A paid line's amount is its exact 总量 × 单价 rounded once to the cent: stored, printed and
    // booked as 846.62 for 1.061 × 797.95 (846.62495), never first to four places and then up.
    void lineAmountRoundedOnceToTheCent_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        for (const auto& [kind, name] :
             {std::pair{Kind::Receipt, "receipt"}, std::pair{Kind::Direct, "direct"}}) {
            const QString n = QString::fromLatin1(name);
            QTest::newRow(qPrintable(n + QStringLiteral(", 846.62495"))) << int(kind) << "1.061"
                                                                         << "797.95"
                                                                         << "846.62";
            QTest::newRow(qPrintable(n + QStringLiteral(", 0.14496"))) << int(kind) << "0.024"
                                                                       << "6.04"
                                                                       << "0.14";
            QTest::newRow(qPrintable(n + QStringLiteral(", 0.68495"))) << int(kind) << "0.133"
                                                                       << "5.15"
                                                                       << "0.68";
            QTest::newRow(qPrintable(n + QStringLiteral(", half a cent"))) << int(kind) << "0.5"
                                                                           << "2.01"
                                                                           << "1.01";
        }
    }
    void lineAmountRoundedOnceToTheCent() {
        QFETCH(int, kind);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        CoreEnv env;
        setStock(kSand, 0.0, QVariant());
        Doc d{Kind(kind), QStringLiteral("R1"), {{kSand, Decimal::parse(qty), Decimal::parse(price)}}, true};
        const DocOutcome r = save(d, true);
        QVERIFY2(r.ok, qPrintable(outcomeText(r)));
        const QString table = specOf(d.kind).table;
        QCOMPARE(Decimal::of(Sql::scalar(QStringLiteral("SELECT 金额 FROM %1").arg(table))).text(), amount);
        QCOMPARE(Decimal::of(Sql::scalar(QStringLiteral("SELECT 金额 FROM find010001"))).text(), amount);
        QCOMPARE(Decimal::of(Sql::scalar(QStringLiteral("SELECT 贷方金额 FROM 资金流水表"))).text(), amount);
        // The exact product handed over as it is (a line computed at full precision) is rounded the same.
        QVERIFY(bool(remove(d)));
        DocRecord exact = recordOf(d);
        exact.lines[0].insert(QStringLiteral("金额"),
                              Decimal::parse(qty).times(Decimal::parse(price)).toVariant());
        QVERIFY(bool(DocStore::save(specOf(d.kind), exact, true)));
        QCOMPARE(Decimal::of(Sql::scalar(QStringLiteral("SELECT 金额 FROM %1").arg(table))).text(), amount);
        QCOMPARE(Decimal::of(Sql::scalar(QStringLiteral("SELECT 贷方金额 FROM 资金流水表"))).text(), amount);
    }

    // Issues and an edit of them: the stock is the exact sum, -0.008 and not -0.00799999999999999.
    void issuesSumExactly() {
        CoreEnv env;
        setStock(kSand, 0.112, 5.0);
        Doc d{Kind::Issue,
              QStringLiteral("C1"),
              {{kSand, dec("0.025"), dec("5")}, {kSand, dec("0.042"), dec("5")}}};
        QVERIFY(bool(save(d, true)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 0.045);
        d.lines << Line{kSand, dec("0.053"), dec("5")};
        const DocOutcome r = save(d, false);
        QVERIFY(bool(r));
        QCOMPARE(stockValue("数量", kSand).toDouble(), -0.008);
        QCOMPARE(stockValue("数量", kSand).toString(), QStringLiteral("-0.008"));
        // The negative stock is told to the user by the form, after the save.
        QCOMPARE(r.notes.size(), 1);
        QVERIFY(r.notes.first().text.startsWith(QStringLiteral("黄砂 标准操作后库存将为负数")));
        QCOMPARE(stockValue("单位平均价格", kSand).toDouble(), 5.0);
    }

    // An unchanged re-save after an issue moves nothing; an edit of another material's line
    // leaves this one alone as well.
    void unchangedResaveMovesNothing() {
        CoreEnv env;
        setStock(kConcrete, 0.0, QVariant());
        setStock(kStone, 10.0, 20.0);
        Doc d = receipt(QStringLiteral("R1"), {{kConcrete, dec("1145"), dec("473.3")},
                                               {kConcrete, dec("717"), dec("271.12")},
                                               {kStone, dec("5"), dec("26")}});
        QVERIFY(bool(save(d, true)));
        QCOMPARE(stockValue("数量", kConcrete).toDouble(), 1862.0);
        QCOMPARE(stockValue("单位平均价格", kConcrete).toDouble(), 395.447);
        QVERIFY(bool(save(
            Doc{Kind::Issue, QStringLiteral("C1"), {{kConcrete, dec("493.457"), dec("395.447")}}}, true)));
        QCOMPARE(stockValue("数量", kConcrete).toDouble(), 1368.543);
        QVERIFY(bool(save(d, false)));
        QCOMPARE(stockValue("数量", kConcrete).toDouble(), 1368.543);
        QCOMPARE(stockValue("单位平均价格", kConcrete).toDouble(), 395.447);
        QCOMPARE(stockValue("数量", kStone).toDouble(), 15.0);
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 22.0);
        d.lines[2].qty = dec("10");
        QVERIFY(bool(save(d, false)));
        QCOMPARE(stockValue("数量", kConcrete).toDouble(), 1368.543);
        QCOMPARE(stockValue("单位平均价格", kConcrete).toDouble(), 395.447);
        QCOMPARE(stockValue("数量", kStone).toDouble(), 20.0);
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 23.0);
    }

    // A reversal whose de-weighted average comes out at or below 0 takes the lowest price that fed
    // the stock, never 0, and a later receipt weighs that price in (a stored 0 would have been
    // read as "no price").
    void reversalNeverWritesZero() {
        CoreEnv env;
        setStock(kStone, 10.0, 1.0);
        const Doc d = receipt(QStringLiteral("R1"), {{kStone, dec("10"), dec("1.9999")}});
        QVERIFY(bool(save(d, true)));
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 1.5);
        QVERIFY(
            bool(save(Doc{Kind::Issue, QStringLiteral("C1"), {{kStone, dec("9.99"), dec("1.5")}}}, true)));
        QVERIFY(bool(remove(d)));
        QCOMPARE(stockValue("数量", kStone).toDouble(), 0.01);
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 1.0);
        QVERIFY(bool(save(receipt(QStringLiteral("R2"), {{kStone, dec("1"), dec("999.72")}}), true)));
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 989.832); // (0.01·1 + 999.72) / 1.01
    }

    // Taking a receipt back after goods left keeps the price within the prices that fed the
    // stock; with nothing moved in between the undo is exact. Steps: "R<n> q@p" a new receipt
    // (sundry material: a sundry receipt), "I q" an issue, "L q" a loss, "S<n>" receipt n saved
    // again unchanged, "E<n> q@p" its line edited, "D<n>" receipt n deleted; "q@p+q@p" lines of
    // one receipt.
    void takenBackReceiptStaysWithinItsPrices_data() {
        QTest::addColumn<bool>("sundry");
        QTest::addColumn<QVariant>("openQty");
        QTest::addColumn<QVariant>("openPrice");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("after");
        const QVariant none;
        QTest::newRow("undo with nothing moved")
            << false << QVariant(10.0) << QVariant(5.0) << QStringList{"R1 10@6", "D1"} << "10@5";
        // A later receipt moved the price, if by less than its rounding: the de-weight, not the prior.
        QTest::newRow("a receipt came in between")
            << false << QVariant(10.0) << QVariant(5.0) << QStringList{"R1 10@6", "R2 0.02@5.3", "D1"}
            << "10.02@5.001";
        QTest::newRow("a receipt came in between, the first re-saved")
            << false << QVariant(10.0) << QVariant(5.0) << QStringList{"R1 10@6", "R2 0.02@5.3", "S1", "D1"}
            << "10.02@5.001";
        QTest::newRow("the later receipt taken back")
            << false << QVariant(10.0) << QVariant(5.0) << QStringList{"R1 10@6", "R2 0.02@5.3", "D2"}
            << "20@5.5";
        QTest::newRow("after an issue")
            << false << QVariant(10.0) << QVariant(5.0) << QStringList{"R1 10@6", "I 5", "D1"} << "5@5";
        QTest::newRow("after a loss")
            << true << QVariant(10.0) << QVariant(4.0) << QStringList{"R1 10@8", "L 2", "D1"} << "8@4";
        QTest::newRow("re-saved, then after an issue")
            << false << QVariant(10.0) << QVariant(5.0) << QStringList{"R1 10@6", "S1", "I 5", "D1"} << "5@5";
        QTest::newRow("edited after an issue") << false << QVariant(10.0) << QVariant(5.0)
                                               << QStringList{"R1 10@6", "I 5", "E1 1@6"} << "6@5.167";
        QTest::newRow("the first of two, goods left between")
            << false << QVariant(0.0) << none
            << QStringList{"R1 67.2@317.74", "I 44.546", "R2 48.6@991.72", "D1"} << "4.054@991.72";
        QTest::newRow("a free line") << false << QVariant(0.0) << none
                                     << QStringList{"R1 368@0", "R2 66@12.35", "D1"} << "66@12.35";
        QTest::newRow("two lines of one material deleted at once")
            << false << QVariant(32.0) << QVariant(602.01) << QStringList{"R1 58.04@676.38+85.76@8.76", "D1"}
            << "32@602.01";
        QTest::newRow("two lines, the cheaper first")
            << false << QVariant(32.0) << QVariant(602.01) << QStringList{"R1 85.76@8.76+58.04@676.38", "D1"}
            << "32@602.01";
        // Forty lines, more than one statement asks about: each line of the deleted receipt was
        // followed by the receipt in between, the last ones as much as the first.
        QStringList forty;
        for (int i = 0; i < 40; ++i)
            forty << QStringLiteral("1@%1").arg(6 + i % 5);
        QTest::newRow("forty lines, a receipt came in between")
            << false << QVariant(10.0) << QVariant(5.0)
            << QStringList{QStringLiteral("R1 ") + forty.join(u'+'), "R2 0.02@5.3", "D1"} << "10.02@5.001";
        QTest::newRow("two lines deleted after an issue")
            << false << QVariant(32.0) << QVariant(602.01)
            << QStringList{"R1 58.04@676.38+85.76@8.76", "I 20", "D1"} << "12@602.01";
    }
    void takenBackReceiptStaysWithinItsPrices() {
        QFETCH(bool, sundry);
        QFETCH(QVariant, openQty);
        QFETCH(QVariant, openPrice);
        QFETCH(QStringList, steps);
        QFETCH(QString, after);
        CoreEnv env;
        const Material m = sundry ? Material{QStringLiteral("铁钉"), QStringLiteral("50mm"), kSundry}
                                  : Material{QStringLiteral("钢材"), QStringLiteral("Φ12"), kBulk};
        setStock(m, openQty, openPrice);
        std::map<QString, Doc> receipts;
        int next = 0;
        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            const QString op = parts.first();
            QList<Line> lines;
            for (const QString& qpText : parts.value(1).split(QLatin1Char('+'))) {
                const QStringList qp = qpText.split(QLatin1Char('@'));
                lines << Line{m, Decimal::parse(qp.value(0)), Decimal::parse(qp.value(1))};
            }
            const Line line = lines.first();
            const QString no = QStringLiteral("T%1").arg(++next);
            DocOutcome r;
            if (op.startsWith(QLatin1Char('R'))) {
                receipts[op.mid(1)] = Doc{sundry ? Kind::SundryReceipt : Kind::Receipt, no, lines, false};
                r = save(receipts[op.mid(1)], true);
            } else if (op == QLatin1String("I")) {
                r = save(Doc{sundry ? Kind::SundryIssue : Kind::Issue, no, {line}, false}, true);
            } else if (op == QLatin1String("L")) {
                r = save(Doc{Kind::Loss, no, {line}, false}, true);
            } else if (op.startsWith(QLatin1Char('S'))) {
                r = save(receipts.at(op.mid(1)), false);
            } else if (op.startsWith(QLatin1Char('E'))) {
                Doc& d = receipts.at(op.mid(1));
                d.lines = {line};
                r = save(d, false);
            } else {
                r = remove(receipts.at(op.mid(1)));
            }
            QVERIFY2(r.ok, qPrintable(step + QStringLiteral(": ") + outcomeText(r)));
        }
        QCOMPARE(Decimal::of(stockValue("数量", m)).text() + QLatin1Char('@') +
                     Decimal::of(stockValue("单位平均价格", m)).text(),
                 after);
    }

    // A database made before the averages were kept opens with their table, and a backup made
    // by it restores with the table; its receipt lines have none, and taking one back is held by
    // the other prices alone.
    void olderDatabaseGetsTheAveragesTable() {
        CoreEnv env;
        setStock(kStone, 10.0, 5.0);
        const Doc d = receipt(QStringLiteral("R1"), {{kStone, dec("10"), dec("6")}});
        QVERIFY(bool(save(d, true)));
        exec(QStringLiteral("DROP TABLE 入库前均价"));
        const QString path = Sql::cnn().databaseName();
        const QString older = path + QStringLiteral(".older");
        exec(QStringLiteral("VACUUM INTO ?"), {older});
        QString err;
        Sql::close();
        QVERIFY2(OpenAndCheck(path, &err), qPrintable(err));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 入库前均价")).toInt(), 0);
        QVERIFY(bool(save(Doc{Kind::Issue, QStringLiteral("C1"), {{kStone, dec("5"), dec("5.5")}}}, true)));
        QVERIFY(bool(remove(d)));
        QCOMPARE(stockValue("数量", kStone).toDouble(), 5.0);
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 5.5); // 4.5 below the price it had

        QVERIFY2(RestoreDatabaseFrom(older, older + QStringLiteral(".replaced"), &err), qPrintable(err));
        QCOMPARE(stockValue("数量", kStone).toDouble(), 20.0);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 入库前均价")).toInt(), 0);
        QVERIFY(bool(remove(d)));
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 5.5); // its line has no average before
    }

    // A figure stored before with a binary residue is read as the decimal it shows and written
    // back normalised by the next move.
    void residueStoredBeforeIsNormalised() {
        CoreEnv env;
        setStock(kSand, 29.6210000000001, 10.0);
        QVERIFY(bool(save(Doc{Kind::Issue, QStringLiteral("C1"), {{kSand, dec("0.621"), dec("10")}}}, true)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 29.0);
    }

    // A grid filling page by page keeps a read open on Cnn; saves and report fills made meanwhile
    // switch the scratch table between shapes and still succeed, and the read goes on.
    void savesWhileAReadIsOpen() {
        CoreEnv env;
        setStock(kSand, 100.0, 10.0);
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO 材料入库表 (编号, 日期, 工地名称, 品名, 规格, 总量, 单价, 金额) "
                            "SELECT 'OLD' || i, '2014-06-01', '一号工地', '黄砂', '标准', 1, 10, 10 FROM n"));
        QSqlQuery read(Sql::cnn());
        read.setForwardOnly(true);
        QVERIFY(read.exec(QStringLiteral("SELECT 编号 FROM 材料入库表 ORDER BY rowid")));
        QVERIFY(read.next());

        for (int round = 0; round < 2; ++round) {
            const QString n = QString::number(round);
            DocOutcome r = save(receipt(QStringLiteral("R") + n, {{kSand, dec("5"), dec("10")}}), true);
            QVERIFY2(r.ok, qPrintable(outcomeText(r)));
            QString err;
            QVERIFY2(CreateFindTableAs(
                         QStringLiteral("SELECT 品名, sum(总量) AS zl FROM 材料入库表 GROUP BY 品名"), {},
                         FindTable(), &err),
                     qPrintable(err));
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT zl FROM find010001")).toDouble(), 3005.0 + 5 * round);
            r = save(Doc{Kind::Issue, QStringLiteral("C") + n, {{kSand, dec("2"), dec("10")}}}, true);
            QVERIFY2(r.ok, qPrintable(outcomeText(r)));
            r = save(Doc{Kind::Return, QStringLiteral("T") + n, {{kSand, dec("1"), dec("0")}}}, true);
            QVERIFY2(r.ok, qPrintable(outcomeText(r)));
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM find010001")).toInt(), 1);
        }
        QCOMPARE(stockValue("数量", kSand).toDouble(), 100.0 + 2 * (5 - 2 + 1));

        int seen = 1;
        while (read.next())
            ++seen;
        QVERIFY2(!read.lastError().isValid(), qPrintable(read.lastError().text()));
        QVERIFY(seen >= 3000);
    }

    // Seeded sequences of new documents, re-saves, edits and deletions against the model.
    // STOCKFLOW_SEEDS=n runs n further seeds.
    void randomSequencesKeepTheStockExact() {
        CoreEnv env;
        const QList<Material> materials{kSand, kConcrete, kStone, kNails, kWire};
        QList<quint32> seeds{1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 1046};
        const int more = qEnvironmentVariableIntValue("STOCKFLOW_SEEDS");
        for (int i = 0; i < more; ++i)
            seeds << quint32(1000 + i);
        for (const quint32 seed : seeds) {
            for (const char* table :
                 {"材料入库表", "材料出库表", "材料退库表", "大材直进直出表", "材料报损表", "零星材料入库表",
                  "零星材料出库表", "零星材料退库表", "资金流水表", "入库前均价"})
                exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
            Sequence s(seed, materials);
            s.run(30 + int(seed % 16));
            if (QTest::currentTestFailed()) return;
        }
    }
};

CORVANE_TEST(TstStockFlow)
#include "tst_stockflow.moc"
