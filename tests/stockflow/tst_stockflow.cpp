/*
 * Checks the stock figures that the bulk material stores keep, with fixed cases whose results are
 * worked out by hand and with long random sequences. Documents are built as Doc and Line values in
 * exact decimals, turned into the maps the stores take by recordOf or returnRow, and sent to the
 * right store by save and remove. Sequence holds the documents it believes stored, and after each
 * step compares quantities, prices and ledger rows in the database with that model. Each test owns
 * a TestEnv, which has to exist before the first statement is run.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Numbers.h"
#include "db/ScratchTable.h"
#include "db/Sql.h"
#include "documents/DocStore.h"
#include "documents/RegisterStore.h"
#include "materials/BulkIssueStore.h"
#include "materials/BulkReceiptStore.h"
#include "materials/BulkReturnStore.h"
#include "materials/DirectDeliveryStore.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <map>

// The stock of bulk materials through the stores, driven as the forms drive them: receipts,
// issues, direct deliveries (documents) and the returns register, saved, saved again, edited
// and deleted. Quantities must be exactly the sum of the documents, prices must stay within
// the prices received.
namespace {

using Num::Decimal;

const QString kBulk = QStringLiteral("大材");
const QString kLedger = QStringLiteral("资金流水表");

// Goes through text, not through a double, so that a literal such as 0.112 is held exactly.
Decimal dec(const char* text) {
    return Decimal::parse(QString::fromLatin1(text));
}

struct Material {
    QString name, grade;
};

// Quantity and price are decimals, so sums over lines in the model carry no binary residue of
// their own.
struct Line {
    Material m;
    Decimal qty;
    Decimal price;
};

// A failing statement fails the running test, but QVERIFY2 returns only from this helper; callers
// go on unless they ask for currentTestFailed.
void exec(const QString& sql, const QVariantList& params = {}) {
    QString err;
    QVERIFY2(Sql::exec(sql, params, &err), qPrintable(err));
}

// Replaces the material's row, so a repeated call leaves one row with a fresh number, 1 if the
// table is empty. A null QVariant as price stores NULL, a material without a price yet.
void setStock(const Material& m, const QVariant& qty, const QVariant& price) {
    exec(QStringLiteral("DELETE FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
         {kBulk, m.name, m.grade});
    exec(QStringLiteral(
             "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格, 类别2) "
             "VALUES ((SELECT coalesce(max(编号), 0) + 1 FROM 材料规格表), ?, ?, ?, '吨', ?, ?, '地材')"),
         {kBulk, m.name, m.grade, qty, price});
}

// The column name is put into the statement text because a placeholder can stand only for a value;
// pass fixed column names here. The material itself is bound.
QVariant stockValue(const char* column, const Material& m) {
    return Sql::scalar(QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?")
                           .arg(QString::fromUtf8(column)),
                       {kBulk, m.name, m.grade});
}

// A line as the forms hand it over: typed texts read as numbers, 金额 = 总量 × 单价 at money places.
QVariantMap lineOf(const Line& l) {
    // The amount is multiplied from the decimal texts and rounded to kMoney, just as Doc::amount
    // does for each line. The two must stay alike, or the ledger comparison in Sequence::check
    // fails.
    const QString qty = l.qty.text(), price = l.price.text();
    return {{QStringLiteral("品名"), l.m.name},
            {QStringLiteral("规格"), l.m.grade},
            {QStringLiteral("数量"), 1.0},
            {QStringLiteral("吨位"), Num::val(qty)},
            {QStringLiteral("总量"), Num::val(qty)},
            {QStringLiteral("单位"), QStringLiteral("吨")},
            {QStringLiteral("单价"), Num::val(price)},
            {QStringLiteral("金额"), Num::val(Num::productText(qty, price, Decimal::kMoney))},
            {QStringLiteral("车牌号"), QString()},
            {QStringLiteral("类别2"), QStringLiteral("地材")}};
}

// Failure messages and the trace print a kind as its number, so the order matters when reading
// them: "new 0" is a receipt, "new 3" a return.
enum class Kind { Receipt, Issue, Direct, Return };

struct Doc {
    Kind kind = Kind::Receipt;
    QString no;
    QList<Line> lines; // a return holds one
    // Sets the payment mark in the header, and with it whether check expects a ledger row for the
    // document.
    bool paid = false;

    // Rounds each line to money places before adding, since the lines carry rounded amounts;
    // rounding the total once could give another figure.
    Decimal amount() const {
        Decimal sum;
        for (const Line& l : lines)
            sum += l.qty.times(l.price, Decimal::kMoney);
        return sum;
    }
};

const DocSpec& directSpec() {
    // Kept in a static because specOf hands out references, which must outlive the call.
    static const DocSpec s = DirectDeliveryStore::docSpec({});
    return s;
}

// Covers the three document kinds. A return has no DocSpec here and would fall to the receipt's,
// so save and remove branch off returns before they call this.
const DocSpec& specOf(Kind k) {
    switch (k) {
    case Kind::Issue:
        return BulkIssueStore::docSpec();
    case Kind::Direct:
        return directSpec();
    default:
        return BulkReceiptStore::docSpec();
    }
}

// One header serves all three document kinds, which is why it names supplier, contractor and
// receiver under several keys. Only the number, the payment mark and the lines differ between
// documents.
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
                {QStringLiteral("领料人"), QStringLiteral("李四")}};
    for (const Line& l : d.lines)
        r.lines << lineOf(l);
    return r;
}

// Writes the first line alone, so a return must have exactly one. No price goes into the row.
QVariantMap returnRow(const Doc& d) {
    const Line& l = d.lines.first();
    return {{QStringLiteral("编号"), d.no},
            {QStringLiteral("日期"), QStringLiteral("2014-07-01")},
            {QStringLiteral("工地名称"), QStringLiteral("一号工地")},
            {QStringLiteral("承包商名称"), QStringLiteral("一队")},
            {QStringLiteral("品名"), l.m.name},
            {QStringLiteral("规格"), l.m.grade},
            {QStringLiteral("数量"), Num::val(l.qty.text())},
            {QStringLiteral("总量"), Num::val(l.qty.text())},
            {QStringLiteral("单位"), QStringLiteral("吨")}};
}

// For an existing document isNew must be false; the same number is then stored again with the
// lines now in d.
DocOutcome save(const Doc& d, bool isNew) {
    if (d.kind == Kind::Return)
        return isNew ? RegisterStore::saveNew(BulkReturnStore::docSpec(), {returnRow(d)})
                     : RegisterStore::saveShown(BulkReturnStore::docSpec(), {returnRow(d)});
    return DocStore::save(specOf(d.kind), recordOf(d), isNew);
}

// Uses only the kind and the number, so the lines in d need not match what is stored.
DocOutcome remove(const Doc& d) {
    if (d.kind == Kind::Return) return RegisterStore::remove(BulkReturnStore::docSpec(), d.no);
    return DocStore::remove(specOf(d.kind), d.no);
}

// Tests the flags in order, so "failed" means that none of ok, refused and stock is set. The notes
// follow with their reasons, for use in failure messages.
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
    // Keeps the order of the given materials, so two snapshots can be compared as whole lists. A
    // price of NULL shows as nothing after the @.
    QStringList out;
    for (const Material& m : ms)
        out << stockValue("数量", m).toString() + QLatin1Char('@') + stockValue("单位平均价格", m).toString();
    return out;
}

// A seeded sequence of steps against a model of what the documents hold.
class Sequence {
public:
    // The seed fixes the whole run, since every choice is drawn from m_rng. Adding, dropping or
    // reordering a draw changes all later steps of every seed.
    Sequence(quint32 seed, QList<Material> materials) : m_rng(seed), m_seed(seed), m_materials(materials) {}

    void run(int steps) {
        for (const Material& m : m_materials) {
            // About one material in three starts with no stock, which exercises receipts into an
            // empty store. It still gets a price above 0, as check demands one.
            const Decimal q = m_rng.bounded(3) == 0 ? Decimal() : amount(500, 3);
            const Decimal p = amount(300, 2) + dec("0.01");
            setStock(m, q.toDouble(), p.toDouble());
            m_opening[key(m)] = q;
            // The opening stock is valued at this price, so the permitted range starts there and
            // is only widened afterwards.
            m_low[key(m)] = m_high[key(m)] = p;
        }
        for (m_step = 0; m_step < steps; ++m_step) {
            step();
            // A QVERIFY inside step or check leaves only that method. Without this test the run
            // would go on from a broken state and bury the first failure.
            if (QTest::currentTestFailed()) return;
            check();
            if (QTest::currentTestFailed()) return;
        }
    }

private:
    QRandomGenerator m_rng;
    quint32 m_seed;
    QList<Material> m_materials;
    // By material key: the quantity before any document, and the lowest and highest price seen so
    // far. Removing a receipt does not narrow the range.
    std::map<QString, Decimal> m_opening, m_low, m_high;
    // Materials of which a receipt line was taken back after an issue: the issue took part of
    // that receipt's value at the average, so the de-weighted average conserves the value
    // rather than staying within the prices received.
    QSet<QString> m_issued, m_unbounded;
    // How far a price may stray from the prices received: each receipt line rounds the average
    // to three places (0.0005 at most), and de-weighting carries what the average holds of that
    // times the stock before over the stock after.
    std::map<QString, Decimal> m_slack;
    // Counts receipt lines per material, and those of an edited receipt again. Direct delivery
    // lines are counted too although they do not enter the stock, so the count can exceed the
    // roundings that took place.
    std::map<QString, int> m_roundings;
    // The documents the database should hold now; expected and check derive their figures from
    // this list, so it must follow each successful save and removal.
    QList<Doc> m_docs;
    int m_step = 0;
    int m_next = 1;
    QString m_what;

    // The separator keeps pairs apart that would read alike when joined, such as "ab" with "c" and
    // "a" with "bc".
    static QString key(const Material& m) { return m.name + QLatin1Char('|') + m.grade; }
    QString where() const {
        return QStringLiteral("seed %1, step %2 (%3)").arg(m_seed).arg(m_step).arg(m_what);
    }

    // A positive amount below `top` with up to `places` decimals.
    Decimal amount(int top, int places) {
        const int decimals = int(m_rng.bounded(places + 1));
        qint64 scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        // Draws from 1, so the result is not 0. With top 500 and two decimals, n runs from 1 to
        // 50000, that is 0.01 to 500. The product top · scale has to fit 32 bits; the largest used
        // is 2000 · 1000.
        const qint64 n = 1 + qint64(m_rng.bounded(quint32(top * scale)));
        // A Decimal unit is one millionth: n = 1250 at scale 100 gives 1250 · 10000 units, 12.5.
        // More than six places would make the factor 0.
        return Decimal::fromUnits(n * (1000000 / scale));
    }
    const Material& anyMaterial() { return m_materials.at(int(m_rng.bounded(m_materials.size()))); }

    // Opening quantity plus receipts and returns, less issues. Direct deliveries are left out
    // because they bypass the stock. The result may be below 0, for instance when a receipt is
    // deleted after its material was issued.
    Decimal expected(const Material& m) const {
        Decimal q = m_opening.at(key(m));
        for (const Doc& d : m_docs)
            for (const Line& l : d.lines)
                if (key(l.m) == key(m)) {
                    if (d.kind == Kind::Receipt || d.kind == Kind::Return) q += l.qty;
                    if (d.kind == Kind::Issue) q -= l.qty;
                }
        return q;
    }
    // Reads the stored price and not the model, which knows only a range for it.
    Decimal priceNow(const Material& m) const { return Decimal::of(stockValue("单位平均价格", m)); }

    Line receiptLine() {
        // Braces evaluate their parts from left to right, so the three draws come in the same
        // order with every compiler; arguments in parentheses would not promise that.
        Line l{anyMaterial(), amount(2000, 3), amount(1000, 2)};
        ++m_roundings[key(l.m)];
        m_low[key(l.m)] = std::min(m_low[key(l.m)], l.price);
        m_high[key(l.m)] = std::max(m_high[key(l.m)], l.price);
        return l;
    }
    std::optional<Line> issueLine() {
        // Returns nothing when the drawn material has no stock. Lines of one new document do not
        // see each other: with 10 in stock, lines of 8 and 6 are possible and bring it to −4.
        const Material& m = anyMaterial();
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
        // Numbers run S000001, S000002 and so on. A number is used up even if step then discards
        // the document for having no lines.
        d.no = QStringLiteral("S%1").arg(m_next++, 6, 10, QLatin1Char('0'));
        // Only receipts and direct deliveries can be paid. For the other kinds the condition stops
        // before the draw, so they use one random number fewer.
        d.paid = kind != Kind::Issue && kind != Kind::Return && m_rng.bounded(2) == 0;
        const int n = kind == Kind::Return ? 1 : 1 + int(m_rng.bounded(3));
        for (int i = 0; i < n; ++i) {
            if (kind == Kind::Issue) {
                // Can leave an issue with fewer lines than drawn, or with none.
                if (const auto l = issueLine()) d.lines << *l;
            } else if (kind == Kind::Return) {
                d.lines << Line{anyMaterial(), amount(50, 3), Decimal()};
            } else {
                d.lines << receiptLine();
            }
        }
        return d;
    }

    void saved(const Doc& d, bool isNew) {
        // Printed before the save, so the last line of a trace shows the step that failed and the
        // figures it started from.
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

    // Before an edit or a deletion: the receipt lines of the materials whose lines change.
    void takenBack(const Doc& was) {
        // A return taken back lowers the stock as an issue does.
        if (was.kind == Kind::Return)
            for (const Line& l : was.lines)
                m_issued.insert(key(l.m));
        if (was.kind != Kind::Receipt) return;
        std::map<QString, std::pair<Decimal, int>> taken;
        for (const Line& l : was.lines) {
            if (m_issued.contains(key(l.m))) m_unbounded.insert(key(l.m));
            // Summed by material, since one receipt may list the same material on several lines.
            taken[key(l.m)].first += l.qty;
            ++taken[key(l.m)].second;
        }
        for (const auto& [k, t] : taken) {
            const auto m = std::find_if(m_materials.cbegin(), m_materials.cend(),
                                        [&](const Material& x) { return key(x) == k; });
            // The document must still be in m_docs with its old lines here, because expected
            // counts them in. This is why takenBack runs before the model is changed.
            const Decimal before = expected(*m), after = before - t.first;
            // With no slack so far, two roundings, 100 in stock before and 20 after, the new slack
            // is (0 + 2 · 0.0005) · 100 / 20 = 0.005. With nothing left there is no quantity to
            // divide by, and the old slack stays.
            if (after.sign() > 0)
                m_slack[k] = *Decimal::weighted(
                    {{m_slack[k] + dec("0.0005").times(Decimal::fromUnits(qint64(m_roundings[k]) * 1000000)),
                      before}},
                    after, Decimal::kScale);
        }
    }

    void step() {
        // Of 100 draws, 35 make a new document, 25 save one again unchanged, 25 edit one and 15
        // delete one. With no document held, a new one is made whatever is drawn.
        const int pick = int(m_rng.bounded(100));
        if (m_docs.isEmpty() || pick < 35) {
            const int k = int(m_rng.bounded(10));
            const Kind kind = k < 4   ? Kind::Receipt
                              : k < 7 ? Kind::Issue
                              : k < 8 ? Kind::Direct
                                      : Kind::Return;
            Doc d = newDoc(kind);
            // An issue is empty when the drawn materials had no stock; a receipt takes its place,
            // so the step still does something.
            if (d.lines.isEmpty()) d = newDoc(Kind::Receipt);
            m_what = QStringLiteral("new %1").arg(int(d.kind));
            if (d.kind == Kind::Issue)
                for (const Line& l : d.lines)
                    m_issued.insert(key(l.m));
            saved(d, true);
            m_docs << d;
            return;
        }
        const int at = int(m_rng.bounded(m_docs.size()));
        Doc& d = m_docs[at];
        // d refers to the entry in the model and is edited in place, so the old lines are copied
        // first for takenBack.
        const Doc was = d;
        if (pick < 60) {
            m_what = QStringLiteral("re-save %1").arg(d.no);
            const QStringList before = snapshot(m_materials);
            // Counted around the save because a paid document saved twice must not leave a second
            // ledger row.
            const int ledger = Sql::scalar(QStringLiteral("SELECT count(*) FROM 资金流水表")).toInt();
            saved(d, false);
            QVERIFY2(snapshot(m_materials) == before,
                     qPrintable(where() + QStringLiteral(": ") + before.join(QLatin1Char(' ')) +
                                QStringLiteral(" -> ") + snapshot(m_materials).join(QLatin1Char(' '))));
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 资金流水表")).toInt(), ledger);
        } else if (pick < 85) {
            m_what = QStringLiteral("edit %1").arg(d.no);
            takenBack(was);
            Line& l = d.lines[int(m_rng.bounded(d.lines.size()))];
            // A return has one line without a price, so only its quantity or its material may
            // change.
            switch (m_rng.bounded(d.kind == Kind::Return ? 2 : 4)) {
            case 0:
                // For issues and returns the new quantity is drawn without regard to the stock, so
                // an edited issue can push it below 0.
                l.qty = d.kind == Kind::Receipt || d.kind == Kind::Direct ? amount(2000, 3) : amount(20, 3);
                break;
            case 1:
                l.m = anyMaterial();
                if (d.kind == Kind::Receipt || d.kind == Kind::Direct) {
                    // The line brings its price along to the new material, whose range has to take
                    // it in.
                    m_low[key(l.m)] = std::min(m_low[key(l.m)], l.price);
                    m_high[key(l.m)] = std::max(m_high[key(l.m)], l.price);
                }
                break;
            case 2:
                // An issue that draws this case stays as it is and is simply saved again.
                if (d.kind == Kind::Receipt || d.kind == Kind::Direct) {
                    l.price = amount(1000, 2);
                    m_low[key(l.m)] = std::min(m_low[key(l.m)], l.price);
                    m_high[key(l.m)] = std::max(m_high[key(l.m)], l.price);
                }
                break;
            default:
                // Removes a line, or adds one when there is just one, so no document ends up
                // empty. An issue stays unchanged if no further line can be drawn. The reference l
                // may be invalid after this and must not be used.
                if (d.lines.size() > 1)
                    d.lines.removeAt(int(m_rng.bounded(d.lines.size())));
                else if (d.kind == Kind::Issue) {
                    if (const auto more = issueLine()) d.lines << *more;
                } else {
                    d.lines << receiptLine();
                }
                break;
            }
            if (d.kind == Kind::Issue)
                for (const Line& l : d.lines)
                    m_issued.insert(key(l.m));
            // Saving an edited receipt may work its lines into the average again, so each is
            // counted as one more rounding.
            if (d.kind == Kind::Receipt)
                for (const Line& l : d.lines)
                    ++m_roundings[key(l.m)];
            saved(d, false);
        } else {
            m_what = QStringLiteral("delete %1").arg(d.no);
            takenBack(was);
            const DocOutcome r = remove(d);
            QVERIFY2(r.ok, qPrintable(where() + QStringLiteral(": ") + outcomeText(r)));
            // Only after the store has removed the document, and as the last use of at and d: the
            // reference ends here.
            m_docs.removeAt(at);
        }
    }

    void check() {
        for (const Material& m : m_materials) {
            const QVariant stored = stockValue("数量", m);
            const Decimal want = expected(m);
            // Exact: the stored double is the decimal itself, with no residue.
            QVERIFY2(stored.toDouble() == want.toDouble(),
                     qPrintable(where() + QStringLiteral(": %1 holds %2, the documents %3")
                                              .arg(key(m), stored.toString(), want.text())));
            const Decimal price = priceNow(m);
            // Holds for materials with no stock as well: running out must not cost a material its
            // price.
            QVERIFY2(price.sign() > 0, qPrintable(where() + QStringLiteral(": no price for ") + key(m)));
            // The quantity has already been checked; only the price range does not apply to these
            // materials.
            if (m_unbounded.contains(key(m))) continue;
            const Decimal slack = m_slack[key(m)];
            // Receipts alone need no slack. The prices drawn have at most two decimals, so an
            // average rounded to three places cannot leave their range; only taking receipts back
            // can carry it outside.
            const Decimal low = m_low.at(key(m)).rounded(Decimal::kPrice) - slack,
                          high = m_high.at(key(m)).rounded(Decimal::kPrice) + slack;
            QVERIFY2(low <= price && price <= high,
                     qPrintable(where() + QStringLiteral(": %1 at %2 outside %3..%4")
                                              .arg(key(m), price.text(), low.text(), high.text())));
        }
        int paid = 0;
        for (const Doc& d : m_docs) {
            if (d.kind == Kind::Issue || d.kind == Kind::Return) continue;
            QSqlQuery q =
                Sql::query(QStringLiteral("SELECT 贷方金额 FROM 资金流水表 WHERE 单据编号 = ?"), {d.no});
            int rows = 0;
            while (q.next()) {
                ++rows;
                QVERIFY2(Decimal::of(q.value(0)) == d.amount(),
                         qPrintable(where() + QStringLiteral(": ledger of %1 holds %2, its lines %3")
                                                  .arg(d.no, q.value(0).toString(), d.amount().text())));
            }
            // Exactly one row if paid and none if not; the loop above checks amounts but would
            // pass with no rows at all.
            QVERIFY2(rows == (d.paid ? 1 : 0),
                     qPrintable(where() + QStringLiteral(": ledger rows of ") + d.no));
            paid += d.paid ? 1 : 0;
        }
        // The total catches what the lookup by number cannot: rows left by deleted documents, or
        // rows written for issues and returns.
        QVERIFY2(Sql::scalar(QStringLiteral("SELECT count(*) FROM 资金流水表")).toInt() == paid,
                 qPrintable(where() + QStringLiteral(": ledger rows")));
    }
};

const Material kSand{QStringLiteral("黄砂"), QStringLiteral("标准")};
const Material kConcrete{QStringLiteral("商品混凝土"), QStringLiteral("C30")};
const Material kStone{QStringLiteral("石子"), QStringLiteral("1-3")};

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
        TestEnv env;
        setStock(kSand, 0.0, QVariant());
        const Doc d = receipt(QStringLiteral("R1"),
                              {{kSand, dec("61.88"), dec("9.6")}, {kSand, dec("1752"), dec("167.98")}});
        QVERIFY(bool(save(d, true)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 1813.88);
        // (61.88 · 9.6 + 1752 · 167.98) / 1813.88 = 162.5769, stored as 162.577.
        QCOMPARE(stockValue("单位平均价格", kSand).toDouble(), 162.577);
        QVERIFY(bool(remove(d)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 0.0);
        // The last line is taken back first: (1813.88 · 162.577 − 1752 · 167.98) / 61.88 = 9.6026,
        // stored as 9.603. The other line then empties the stock, and the price stays.
        QCOMPARE(stockValue("单位平均价格", kSand).toDouble(), 9.603);
    }

    // Issues and an edit of them: the stock is the exact sum, -0.008 and not -0.00799999999999999.
    void issuesSumExactly() {
        TestEnv env;
        setStock(kSand, 0.112, 5.0);
        Doc d{Kind::Issue,
              QStringLiteral("C1"),
              {{kSand, dec("0.025"), dec("5")}, {kSand, dec("0.042"), dec("5")}}};
        QVERIFY(bool(save(d, true)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 0.045);
        // The issue now holds 0.120 in all, against 0.112 in stock.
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
        TestEnv env;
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
        // The receipt's 1862 is more than the 1368.543 still there. Taking it back in full and
        // entering it again would pass through −493.457, where no average can be worked out.
        QVERIFY(bool(save(d, false)));
        QCOMPARE(stockValue("数量", kConcrete).toDouble(), 1368.543);
        QCOMPARE(stockValue("单位平均价格", kConcrete).toDouble(), 395.447);
        QCOMPARE(stockValue("数量", kStone).toDouble(), 15.0);
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 22.0);
        // The 5 at 26 are taken out, 330 − 130 = 200 for 10, and 10 at 26 go in: 460 / 20 = 23.
        d.lines[2].qty = dec("10");
        QVERIFY(bool(save(d, false)));
        QCOMPARE(stockValue("数量", kConcrete).toDouble(), 1368.543);
        QCOMPARE(stockValue("单位平均价格", kConcrete).toDouble(), 395.447);
        QCOMPARE(stockValue("数量", kStone).toDouble(), 20.0);
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 23.0);
    }

    // A reversal whose de-weighted average comes out at or below 0 keeps the price it had, and a
    // later receipt weighs that price in (a stored 0 would have been read as "no price").
    void reversalNeverWritesZero() {
        TestEnv env;
        setStock(kStone, 10.0, 1.0);
        const Doc d = receipt(QStringLiteral("R1"), {{kStone, dec("10"), dec("1.9999")}});
        QVERIFY(bool(save(d, true)));
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 1.5);
        QVERIFY(
            bool(save(Doc{Kind::Issue, QStringLiteral("C1"), {{kStone, dec("9.99"), dec("1.5")}}}, true)));
        // Left are 10.01 at 1.5, worth 15.015. Taking out 10 at 1.9999 would leave 0.01 worth
        // −4.984, so no usable average exists.
        QVERIFY(bool(remove(d)));
        QCOMPARE(stockValue("数量", kStone).toDouble(), 0.01);
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 1.5);
        QVERIFY(bool(save(receipt(QStringLiteral("R2"), {{kStone, dec("1"), dec("999.72")}}), true)));
        QCOMPARE(stockValue("单位平均价格", kStone).toDouble(), 989.837); // (0.01·1.5 + 999.72) / 1.01
    }

    // A figure stored before with a binary residue is read as the decimal it shows and written
    // back normalised by the next move.
    void residueStoredBeforeIsNormalised() {
        TestEnv env;
        setStock(kSand, 29.6210000000001, 10.0);
        QVERIFY(bool(save(Doc{Kind::Issue, QStringLiteral("C1"), {{kSand, dec("0.621"), dec("10")}}}, true)));
        QCOMPARE(stockValue("数量", kSand).toDouble(), 29.0);
    }

    // A grid filling page by page keeps a read open on Cnn; saves and report fills made meanwhile
    // switch the scratch table between shapes and still succeed, and the read goes on.
    void savesWhileAReadIsOpen() {
        TestEnv env;
        setStock(kSand, 100.0, 10.0);
        // Inserted past the stores, so these 3000 rows do not move the stock; they only make the
        // read long enough to stay open.
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO 材料入库表 (编号, 日期, 工地名称, 品名, 规格, 总量, 单价, 金额) "
                            "SELECT 'OLD' || i, '2014-06-01', '一号工地', '黄砂', '标准', 1, 10, 10 FROM n"));
        QSqlQuery read(Sql::cnn());
        read.setForwardOnly(true);
        QVERIFY(read.exec(QStringLiteral("SELECT 编号 FROM 材料入库表 ORDER BY rowid")));
        QVERIFY(read.next());

        // The second round meets the scratch table as the first one left it.
        for (int round = 0; round < 2; ++round) {
            const QString n = QString::number(round);
            DocOutcome r = save(receipt(QStringLiteral("R") + n, {{kSand, dec("5"), dec("10")}}), true);
            QVERIFY2(r.ok, qPrintable(outcomeText(r)));
            QString err;
            QVERIFY2(CreateFindTableAs(
                         QStringLiteral("SELECT 品名, sum(总量) AS zl FROM 材料入库表 GROUP BY 品名"), {},
                         FindTable(), &err),
                     qPrintable(err));
            // The 3000 old rows hold 1 each and every round adds a receipt of 5: 3005, then 3010.
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT zl FROM find010001")).toDouble(), 3005.0 + 5 * round);
            r = save(Doc{Kind::Issue, QStringLiteral("C") + n, {{kSand, dec("2"), dec("10")}}}, true);
            QVERIFY2(r.ok, qPrintable(outcomeText(r)));
            r = save(Doc{Kind::Return, QStringLiteral("T") + n, {{kSand, dec("1"), dec("0")}}}, true);
            QVERIFY2(r.ok, qPrintable(outcomeText(r)));
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM find010001")).toInt(), 1);
        }
        QCOMPARE(stockValue("数量", kSand).toDouble(), 100.0 + 2 * (5 - 2 + 1));

        // Starts at 1 for the row fetched before the saves. The receipts saved meanwhile may or
        // may not turn up in the read, hence the lower bound below.
        int seen = 1;
        while (read.next())
            ++seen;
        // next returns false at the end and on an error alike; only lastError tells them apart.
        QVERIFY2(!read.lastError().isValid(), qPrintable(read.lastError().text()));
        QVERIFY(seen >= 3000);
    }

    // Seeded sequences of new documents, re-saves, edits and deletions against the model.
    // STOCKFLOW_SEEDS=n runs n further seeds.
    void randomSequencesKeepTheStockExact() {
        TestEnv env;
        const QList<Material> materials{kSand, kConcrete, kStone};
        QList<quint32> seeds{1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 1046};
        const int more = qEnvironmentVariableIntValue("STOCKFLOW_SEEDS");
        for (int i = 0; i < more; ++i)
            seeds << quint32(1000 + i);
        for (const quint32 seed : seeds) {
            // Each sequence numbers its documents from S000001 again and counts the whole ledger,
            // so rows of the seed before would clash. The stock rows are reset by run.
            for (const char* table :
                 {"材料入库表", "材料出库表", "材料退库表", "大材直进直出表", "资金流水表"})
                exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
            Sequence s(seed, materials);
            // Between 30 and 45 steps, fixed by the seed: 13 runs 43, 1046 runs 36.
            s.run(30 + int(seed % 16));
            if (QTest::currentTestFailed()) return;
        }
    }
};

CORVANE_TEST(TstStockFlow)
#include "tst_stockflow.moc"
