/*
 * Builds one site's material summary in memory, a row per material, out of four movement tables
 * for each of two material halves. build runs a Builder, which loads the stock prices and then,
 * per half, folds receipts, direct deliveries, issues and returns into shared rows. A hash of row
 * positions lets a later table find the row an earlier one added, or append its own. The table
 * order therefore fixes the row numbers and the figures a merge starts from. cells, totals and
 * reportRows turn the finished rows into screen text, a totals line and report maps.
 */
#include "core/stock/SiteSummaryStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QSqlQuery>

namespace SiteSummaryStore {

namespace {

// What differs between the two kinds of material. The table and column names are spliced into the
// SQL of read, so they must stay constants of this code.
struct Half {
    QString category;
    QString quantity; // the tables' quantity column
    QString receipts, direct, issues, returns;
};

const Half kBulkHalf{QStringLiteral("大材"),       QStringLiteral("总量"),
                     QStringLiteral("材料入库表"), QStringLiteral("大材直进直出表"),
                     QStringLiteral("材料出库表"), QStringLiteral("材料退库表")};
const Half kSundryHalf{QStringLiteral("零星材料"),       QStringLiteral("数量"),
                       QStringLiteral("零星材料入库表"), QStringLiteral("零星材料直进直出表"),
                       QStringLiteral("零星材料出库表"), QStringLiteral("零星材料退库表")};

using Num::Decimal;

// a / b at six places; 0 for a quantity of 0.
Decimal quotient(Decimal a, Decimal b, int places = Decimal::kScale) {
    // A weighted mean of one term, `a` at weight 1, over `b`; where that has no result zero stands
    // in, so callers need no test. 100 over 3 at two places gives 33.33.
    return Decimal::weighted({{a, Decimal::of(1.0)}}, b, places).value_or(Decimal());
}

// One material's lines in one table, summed by read. A missing amount must stay apart from a real
// zero: issues without one are priced from the stock rows.
struct Group {
    QString site, name, grade, unit, subCategory;
    Decimal qty;
    std::optional<Decimal> amount; // none when no line carries an amount
    std::optional<Decimal> price;  // the one price all its lines carry, as stored; none when they differ
};

// The price of a group or row: the one price its lines carry, as they hold it, else the average of
// its amount over its quantity ("###.00", as a merged price shows).
Decimal priceOf(const std::optional<Decimal>& one, Decimal amount, Decimal qty) {
    return one ? *one : quotient(amount, qty, 2);
}
// A row's price once a group carrying `one` is added to it: the price both carry, else the average.
Decimal mergedPrice(Decimal before, const std::optional<Decimal>& one, Decimal amount, Decimal qty) {
    // `amount` and `qty` must already include the new group. 10 at 5 joined by 10 at 7 is 120 over
    // 20, so 6.00; joined by 10 at 5 the price stays 5.
    return one && *one == before ? before : quotient(amount, qty, 2);
}

// Collects the rows of a single run; nothing is cleared for a second one. `m_index` must match the
// positions in `rows`, so rows are to be added through add.
class Builder {
public:
    explicit Builder(const Criteria& c) : m_c(c) {}

    bool run(QString* error) {
        // Must come before the halves: returns, and issues without an amount, take their price
        // from catalogue.
        if (!readPrices(error)) return false;
        const QString category = m_c.category.trimmed();
        // A half is skipped when the category is exactly the other's; a blank or unknown text
        // skips neither.
        if (category != kSundryHalf.category && !runHalf(kBulkHalf, error)) return false;
        if (category != kBulkHalf.category && !runHalf(kSundryHalf, error)) return false;
        return true;
    }

    std::vector<Row> rows;

private:
    bool runHalf(const Half& h, QString* error) {
        std::vector<Group> groups;
        // The half's first table, so its groups need no find: no row of this category exists yet,
        // and the query groups by the columns the key is made of.
        if (!read(h, h.receipts, true, true, &groups, error)) return false;
        for (const Group& g : groups) {
            Row& r = add(h, g);
            r.inQty = g.qty;
            r.inAmount = g.amount.value_or(Decimal());
            r.inPrice = priceOf(g.price, r.inAmount, r.inQty);
        }
        if (!read(h, h.direct, true, true, &groups, error)) return false;
        for (const Group& g : groups) {
            const Decimal a = g.amount.value_or(Decimal());
            // A direct delivery is received and issued at once, so the same quantity and amount go
            // to both sides of the row.
            if (Row* r = find(h, g)) {
                r->inQty = (r->inQty + g.qty).rounded(3);
                r->inAmount = (r->inAmount + a).rounded(3);
                r->outQty = (r->outQty + g.qty).rounded(3);
                r->outAmount = (r->outAmount + a).rounded(3);
                // The prices come after the quantities and amounts because the average uses the
                // new totals: 10 received for 50.00 plus 5 direct for 40.00 is 15 for 90.00, so
                // 6.00.
                r->inPrice = mergedPrice(r->inPrice, g.price, r->inAmount, r->inQty);
                r->outPrice = mergedPrice(r->outPrice, g.price, r->outAmount, r->outQty);
            } else {
                Row& n = add(h, g);
                n.inQty = n.outQty = g.qty;
                n.inAmount = n.outAmount = a;
                n.inPrice = n.outPrice = priceOf(g.price, a, g.qty);
            }
        }
        if (!read(h, h.issues, true, true, &groups, error)) return false;
        for (const Group& g : groups) {
            // A group whose lines carry no amount takes the stock row's average price, and its
            // amount follows from it: 3 at 2.50 gives 7.50.
            const Decimal price = g.amount ? priceOf(g.price, *g.amount, g.qty) : catalogue(h, g);
            // The group's quantity at its own price comes back to its amount.
            const Decimal amount = g.amount ? g.amount->rounded(2) : g.qty.times(price, 2);
            if (Row* r = find(h, g)) {
                // Each group adds its own amount: the earlier issues keep their prices.
                r->outQty = (r->outQty + g.qty).rounded(3);
                r->outAmount = (r->outAmount + amount).rounded(2);
                // An issue can cancel what went out before, such as 5 and then -5; the average
                // over zero would be 0, so the group's price is shown instead. In a merge, a price
                // taken from the stock row counts as the one price of the group.
                r->outPrice = r->outQty.isZero() ? price
                                                 : mergedPrice(r->outPrice, g.amount ? g.price : price,
                                                               r->outAmount, r->outQty);
            } else {
                Row& n = add(h, g);
                n.outQty = g.qty;
                n.outPrice = price;
                n.outAmount = amount;
            }
        }
        // Returns are read without amounts, and groups that sum to zero are kept, so a material
        // returned and then reversed still gets its row.
        if (!read(h, h.returns, false, false, &groups, error)) return false;
        for (const Group& g : groups) {
            const Decimal price = catalogue(h, g);
            Row* r = find(h, g);
            if (r) {
                r->retQty = (r->retQty + g.qty).rounded(3);
            } else {
                r = &add(h, g);
                r->retQty = g.qty;
            }
            r->retPrice = price;
            // Worked out from the quantity at the stock price, not added up from the lines, so it
            // has to follow the quantity update.
            r->retAmount = price.times(r->retQty, 2);
        }
        return true;
    }

    // The groups of a table's lines for the criteria; without `nonZero` those that sum to 0 as
    // well. A group's amount adds its lines to the cent, as each shows on its document and in the
    // statistics reports; its price is the one its lines carry, when they carry one.
    bool read(const Half& h, const QString& table, bool withAmount, bool nonZero, std::vector<Group>* groups,
              QString* error) {
        groups->clear();
        // total() gives 0 where no line has a quantity, but sum() gives NULL where no line has an
        // amount, and that NULL leaves `amount` empty. min and max skip NULL prices: 5, 5 and NULL
        // give 5, while 5 and 7 give NULL.
        QString sql =
            QStringLiteral("SELECT 工地名称, 品名, 规格, 单位, 类别2, total(\"%1\") AS zl%2 FROM \"%3\" "
                           "WHERE 工地名称 = ?")
                .arg(h.quantity,
                     withAmount ? QStringLiteral(", sum(round(金额, 2)) AS je, "
                                                 "CASE WHEN min(单价) = max(单价) THEN min(单价) END AS dj")
                                : QString(),
                     table);
        QVariantList params{m_c.site.trimmed()};
        if (!m_c.subCategory.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND 类别2 = ?");
            params << m_c.subCategory.trimmed();
        }
        if (!m_c.name.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND 品名 = ?");
            params << m_c.name.trimmed();
        }
        // A stored time of day stays within its day.
        sql += QStringLiteral(" AND 日期 >= ? AND 日期 < ? GROUP BY 工地名称, 品名, 规格, 单位, 类别2 "
                              "ORDER BY 品名, 规格, 单位, 类别2");
        // `to` is inclusive, so the bound is the following day, itself left out by `<`; a `<=` on
        // `to` would lose lines stored with a time on the last day.
        params << m_c.from.toString(QStringLiteral("yyyy-MM-dd"))
               << m_c.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        bool ok = false;
        QSqlQuery q = Sql::query(sql, params, &ok, error);
        if (!ok) return false;
        while (q.next()) {
            namespace V = Col::MovementView;
            Group g{Sql::text(q.value(V::site)),
                    Sql::text(q.value(V::name)),
                    Sql::text(q.value(V::grade)),
                    Sql::text(q.value(V::unit)),
                    Sql::text(q.value(V::subCategory)),
                    Decimal::of(q.value(V::quantity).toDouble()),
                    std::nullopt,
                    std::nullopt};
            // Without `withAmount` the query has no amount or price column, so neither is looked
            // up.
            const QVariant amount = withAmount ? q.value(V::amount) : QVariant();
            if (!amount.isNull()) g.amount = Decimal::of(amount.toDouble());
            if (const QVariant one = withAmount ? q.value(QStringLiteral("dj")) : QVariant(); !one.isNull())
                g.price = Decimal::of(one.toDouble());
            // The sum is a six-place decimal by now, so the remainder doubles leave in 0.1 + 0.2 -
            // 0.3 tests as zero.
            if (nonZero && g.qty.isZero()) continue;
            groups->push_back(g);
        }
        return true;
    }

    static QString key(const QString& category, const QString& name, const QString& grade,
                       const QString& unit = {}, const QString& subCategory = {}) {
        // The separator keeps neighbouring fields apart: without it "ab", "c" and "a", "bc" would
        // make the same key. The site is left out because a run covers just one.
        return QStringList{category, name, grade, unit, subCategory}.join(QChar(0x1f));
    }

    Row* find(const Half& h, const Group& g) {
        const auto it = m_index.constFind(key(h.category, g.name, g.grade, g.unit, g.subCategory));
        // The hash holds positions, not pointers, because a growing vector moves its rows. For the
        // same reason the pointer returned is good until the next add.
        return it == m_index.constEnd() ? nullptr : &rows[*it];
    }

    // Appends a row with the material's identity and no figures yet. The position is stored before
    // the push, while size() is still the new row's index: the first row has index 0 and id 1. The
    // reference holds until the next add.
    Row& add(const Half& h, const Group& g) {
        Row r;
        r.id = int(rows.size()) + 1;
        r.site = g.site;
        r.category = h.category;
        r.name = g.name;
        r.grade = g.grade;
        r.unit = g.unit;
        r.subCategory = g.subCategory;
        m_index.insert(key(h.category, g.name, g.grade, g.unit, g.subCategory), int(rows.size()));
        rows.push_back(r);
        return rows.back();
    }

    // The average price of the stock row of that 品名 and 规格: of the half's category where it
    // has one, else the first of any category; 0 when none.
    Decimal catalogue(const Half& h, const Group& g) const {
        // Unit and 类别2 play no part here, so materials that differ just in those share a price.
        const auto own = m_prices.constFind(key(h.category, g.name, g.grade));
        if (own != m_prices.constEnd()) return *own;
        return m_prices.value(key({}, g.name, g.grade));
    }

    bool readPrices(QString* error) {
        bool ok = false;
        QSqlQuery q =
            Sql::query(QStringLiteral("SELECT 类别, 品名, 规格, 单位平均价格 FROM 材料规格表 ORDER BY 编号"),
                       {}, &ok, error);
        if (!ok) return false;
        while (q.next()) {
            namespace S = Col::CatalogueItem;
            const Decimal price = Decimal::of(q.value(S::price).toDouble());
            const QString name = Sql::text(q.value(S::name)), grade = Sql::text(q.value(S::grade));
            const QString own = key(Sql::text(q.value(S::kind)), name, grade), any = key({}, name, grade);
            // The rows come in 编号 order and an entry is not replaced, so the lowest 编号 wins under
            // both keys, the one with the category and the one without.
            if (!m_prices.contains(own)) m_prices.insert(own, price);
            if (!m_prices.contains(any)) m_prices.insert(any, price);
        }
        return true;
    }

    // Held by reference: the criteria must outlive the Builder, as the argument of build does.
    const Criteria& m_c;
    QHash<QString, int> m_index;
    QHash<QString, Decimal> m_prices;
};

// A nothing shows as 0.000 and 0.00, never as ".000" and ".00"; money to the cent, a price with
// the places it holds.
QString qty(Decimal v) {
    return Num::format(v.toDouble(), QStringLiteral("0.000"));
}
QString money(Decimal v) {
    return Num::moneyText(v);
}
QString price(Decimal v) {
    return Num::priceText(v);
}

} // namespace

// A failure part way drops the rows gathered so far, so the caller gets nullopt and not a partial
// summary.
std::optional<std::vector<Row>> build(const Criteria& c, QString* error) {
    Builder b(c);
    if (!b.run(error)) return std::nullopt;
    return std::move(b.rows);
}

// The positions matter: totals puts its sums under the amounts at 7, 10 and 13, so the two must
// change together.
QStringList cells(const Row& r) {
    return {QString::number(r.id),
            r.category,
            r.name,
            r.grade,
            r.unit,
            qty(r.inQty),
            price(r.inPrice),
            money(r.inAmount),
            qty(r.outQty),
            price(r.outPrice),
            money(r.outAmount),
            qty(r.retQty),
            price(r.retPrice),
            money(r.retAmount)};
}

QStringList totals(const std::vector<Row>& rows) {
    // The amounts as shown, at two places.
    Decimal in, out, ret;
    // Rounding before adding keeps the total in step with the visible column: two amounts of 1.004
    // show as 1.00 each and total 2.00, not 2.01.
    for (const Row& r : rows) {
        in += r.inAmount.rounded(2);
        out += r.outAmount.rounded(2);
        ret += r.retAmount.rounded(2);
    }
    QStringList t(14);
    t[0] = QStringLiteral("合计：");
    t[7] = money(in);
    t[10] = money(out);
    t[13] = money(ret);
    return t;
}

const QList<DocField>& reportFields() {
    const auto text = [](const char* column) { return DocField::text(QString::fromUtf8(column)); };
    const auto number = [](const char* column) { return DocField::number(QString::fromUtf8(column)); };
    const auto money = [](const char* column) { return DocField::money(QString::fromUtf8(column)); };
    // Built once and kept, so the returned reference stays valid. The order must match the values
    // in reportRows, which are paired with these names by position.
    static const QList<DocField> fields{{QStringLiteral("ID"), FieldType::Number, {}, 0},
                                        text("工地名称"),
                                        text("类别"),
                                        text("品名"),
                                        text("规格"),
                                        text("单位"),
                                        number("入库单价"),
                                        number("入库总量"),
                                        money("入库金额"),
                                        number("出库总量"),
                                        number("出库单价"),
                                        money("出库金额"),
                                        number("退库总量"),
                                        number("退库单价"),
                                        money("退库金额"),
                                        text("类别2")};
    return fields;
}

QStringList reportColumns() {
    return columnsOf(reportFields());
}

QList<QVariantMap> reportRows(const std::vector<Row>& rows) {
    QList<QVariantMap> out;
    const QStringList cols = reportColumns();
    for (const Row& r : rows) {
        // Received has its price before its quantity, unlike issued and returned, as in
        // reportFields. A value out of place would land under another column's name without an
        // error.
        const QVariantList v{r.id,
                             r.site,
                             r.category,
                             r.name,
                             r.grade,
                             r.unit,
                             r.inPrice.toDouble(),
                             r.inQty.toDouble(),
                             r.inAmount.toDouble(),
                             r.outQty.toDouble(),
                             r.outPrice.toDouble(),
                             r.outAmount.toDouble(),
                             r.retQty.toDouble(),
                             r.retPrice.toDouble(),
                             r.retAmount.toDouble(),
                             r.subCategory};
        QVariantMap m;
        for (int i = 0; i < cols.size(); ++i)
            m.insert(cols.at(i), v.at(i));
        out << m;
    }
    return out;
}

} // namespace SiteSummaryStore
