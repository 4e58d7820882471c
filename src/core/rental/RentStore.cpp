/*
 * Works out the rent owed on hired goods up to a closing day and writes the resulting rows to a
 * scratch table for printing. compute reads the stored movements, moves each start past what is
 * already settled, folds those from before the period into carried rows, then charges every row by
 * days less the discount window. Returns are charged like rentals with a positive amount, and only
 * balanceOf gives them their sign. writeTable takes finished rows and recalculates nothing.
 */
#include "core/rental/RentStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/StoreRows.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace RentStore {

using Num::Decimal;

namespace {

const QString kRent = QStringLiteral("租"), kReturn = QStringLiteral("还");

// Text that does not parse gives an invalid date: compute drops a movement whose own date is
// invalid, and rentStart ignores such a settlement date.
QDate dateOf(const QVariant& v) {
    return DateUtil::parseDate(Sql::text(v)).value_or(QDate());
}

// The day a stored movement's unpaid rent starts: its own, or the later day it was settled to.
QDate rentStart(const QDate& date, bool settled, const QDate& settledOn) {
    return settled && settledOn.isValid() && settledOn > date ? settledOn : date;
}

void charge(Movement& m, const QDate& end, const std::optional<Window>& w) {
    m.days = chargedDays(m.date, end, w);
    m.amount = m.quantity.times(m.dailyRent).times(Decimal::of(double(m.days)), Decimal::kMoney);
}

} // namespace

// Without both dates, or when the discount ends before the period or starts on or after the
// closing day, there is no window. The end is cut to the closing day: a discount from the 25th to
// the 5th with closing on the 30th gives 5 days.
std::optional<Window> discountWindow(const Request& r) {
    if (!r.discountStart || !r.discountEnd) return std::nullopt;
    const QDate ds = *r.discountStart, de = *r.discountEnd;
    if (r.start && de < *r.start) return std::nullopt;
    if (ds >= r.end) return std::nullopt;
    Window w;
    w.start = ds;
    w.end = std::min(de, r.end);
    w.length = int(w.start.daysTo(w.end));
    return w;
}

// A start before the window gets its whole length, a start inside it only the rest. For a window
// from the 10th to the 20th, the 5th gives 10 days and the 15th gives 5.
int discountDays(const QDate& from, const std::optional<Window>& w) {
    if (!w || from >= w->end) return 0;
    return int(std::min<qint64>(w->length, from.daysTo(w->end)));
}

// The start day itself is not counted: from the 5th to the 30th is 25 days, or 15 after a 10-day
// discount. The floor of 0 matters when a movement is settled to a day after the closing day.
int chargedDays(const QDate& from, const QDate& end, const std::optional<Window>& w) {
    return std::max(0, int(from.daysTo(end)) - discountDays(from, w));
}

Result compute(const Request& r) {
    Result out;
    if (!r.end.isValid()) {
        out.error = QStringLiteral("结算日期不能为空！");
        return out;
    }
    out.window = discountWindow(r);
    QString sql =
        QStringLiteral("SELECT 日期, 业务类型, 品名, 总量, 日租金, 结算标志, 结算日期, 编号, 姓名, 规格, "
                       "单位 FROM 租赁明细表 WHERE date(日期) <= ?");
    QVariantList params{DateUtil::shortDate(r.end)};
    if (!r.firm.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND 姓名 = ?");
        params << r.firm.trimmed();
    }
    if (!r.site.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND 工地名称 = ?");
        params << r.site.trimmed();
    }
    bool ok = false;
    QSqlQuery q = Sql::query(sql + QStringLiteral(" ORDER BY ID"), params, &ok, &out.error);
    if (!ok) return out;

    // The movements up to S, summed per 业务类型, 品名 and 日租金 in that order.
    namespace R = Col::RentalLine;
    // The rent is keyed by its integer units, so equal rates meet exactly and fromUnits can
    // restore them.
    QMap<std::tuple<QString, QString, qint64>, Decimal> carried;
    while (q.next()) {
        Movement m;
        m.storedDate = dateOf(q.value(R::date));
        m.type = Sql::text(q.value(R::movement));
        m.name = Sql::text(q.value(R::name));
        m.quantity = Decimal::of(q.value(R::total));
        m.dailyRent = Decimal::of(q.value(R::dailyRent));
        m.date = rentStart(m.storedDate, !r.withSettled && q.value(R::settled).toInt() != 0,
                           dateOf(q.value(R::settledOn)));
        if (!m.date.isValid()) continue;
        // Compares the start after settlement, not the stored date, and includes the first day.
        // With a start on the 10th, 100 from the 3rd and 50 from the 10th become one row of 150,
        // if type, name and rent agree.
        if (r.start && m.date <= *r.start) {
            carried[{m.type, m.name, m.dailyRent.units()}] += m.quantity;
            continue;
        }
        m.no = Sql::text(q.value(R::no));
        m.firm = Sql::text(q.value(R::firm));
        m.grade = Sql::text(q.value(R::grade));
        m.unit = Sql::text(q.value(R::unit));
        out.rows << m;
    }
    // Carried rows follow the dated ones and have no number, firm, grade or unit, since they may
    // merge several movements.
    for (auto it = carried.cbegin(); it != carried.cend(); ++it) {
        Movement m;
        m.date = *r.start;
        m.type = std::get<0>(it.key());
        m.name = std::get<1>(it.key());
        m.dailyRent = Decimal::fromUnits(std::get<2>(it.key()));
        m.quantity = it.value();
        m.carried = true;
        out.rows << m;
    }
    for (Movement& m : out.rows) {
        charge(m, r.end, out.window);
        ItemTotals& item = out.items[m.name.trimmed()];
        if (m.type == kRent)
            item.rented += m.quantity;
        else if (m.type == kReturn)
            item.returned += m.quantity;
    }
    out.balance = balanceOf(out.rows);
    out.ok = true;
    return out;
}

// Sums the rounded row amounts, so the balance agrees with the rows as shown. At a rent of 1, 100
// rented for 20 days less 40 returned for the last 10 gives 2000 - 400 = 1600. Other movement
// types count for nothing.
Decimal balanceOf(const QList<Movement>& rows) {
    Decimal sum;
    for (const Movement& m : rows) {
        const Decimal shown = m.amount.rounded(Num::Decimal::kMoney);
        if (m.type == kRent) sum += shown;
        if (m.type == kReturn) sum -= shown;
    }
    return sum;
}

// The order here must match the values writeTable inserts; only the quantity heading varies.
QList<DocField> tableFields(const QString& quantity) {
    return {{QStringLiteral("日期"), FieldType::Date, {}},
            {QStringLiteral("业务类型"), FieldType::Text, {}},
            {QStringLiteral("品名"), FieldType::Text, {}},
            {quantity, FieldType::Number, {}},
            {QStringLiteral("日租金"), FieldType::Number, {}},
            {QStringLiteral("天数"), FieldType::Number, {}, 0},
            DocField::money(QStringLiteral("总额"))};
}

std::optional<PrintTable> writeTable(const QList<Movement>& rows, bool numbered, QString* error,
                                     const QString& quantity) {
    const QList<DocField> fields = tableFields(quantity);
    QString defined = StoreRows::scratchColumns(fields);
    // SQLite fills this column itself, numbering the rows in the order they are inserted, so the
    // insert below does not name it.
    if (numbered) defined += QStringLiteral(", ID INTEGER PRIMARY KEY AUTOINCREMENT");
    if (!CreateFindTableWith(defined, FindTable(), error)) return std::nullopt;
    Transaction tx;
    if (!tx.ok()) return std::nullopt;
    StoreRows::Inserter rowsIn(FindTable(), columnsOf(fields));
    for (const Movement& m : rows)
        if (!rowsIn.insert({DateUtil::shortDate(m.date), m.type, m.name, m.quantity.toDouble(),
                            m.dailyRent.toDouble(), m.days, m.amount.toDouble()},
                           error))
            return std::nullopt;
    if (!tx.commit(error)) return std::nullopt;
    return StoreRows::printTable(fields);
}

} // namespace RentStore
