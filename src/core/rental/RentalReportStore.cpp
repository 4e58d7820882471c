/*
 * Fills the user's scratch table for three rental reports and returns what the printing needs. The
 * detail and the statistics both start from RentStore::compute and write through
 * RentStore::writeTable, the statistics after merging the charged rows into groups. The balance
 * list charges nothing: it sums quantities from 租赁明细表 in memory and inserts the groups itself. On
 * a failure the first two clear ok, the third returns nullopt.
 */
#include "core/rental/RentalReportStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/StoreRows.h"

#include <QMap>
#include <QSqlQuery>
#include <tuple>

namespace RentalReportStore {

using Num::Decimal;

namespace {

// The balance list's columns, in its order: the group, then quantities as held.
const QList<DocField>& balanceFields() {
    // One list serves the table's columns, the inserter and the print table, so a field added here
    // also needs its value in fillBalance's insert, at the same place.
    static const QList<DocField> fields{
        DocField::text(QStringLiteral("工地名称")),   DocField::text(QStringLiteral("姓名")),
        DocField::text(QStringLiteral("品名")),       DocField::text(QStringLiteral("规格")),
        DocField::number(QStringLiteral("归还数量")), DocField::number(QStringLiteral("租赁数量")),
        DocField::number(QStringLiteral("剩余数量"))};
    return fields;
}

} // namespace

RentStore::Result fillDetail(const RentStore::Request& r) {
    RentStore::Result out = RentStore::compute(r);
    if (!out.ok) return out;
    // When the writing fails, the rows and the balance stay filled in although ok turns false, so
    // a caller has to look at ok first.
    const std::optional<PrintTable> print = RentStore::writeTable(out.rows, r.start.has_value(), &out.error);
    out.ok = print.has_value();
    if (print) out.print = *print;
    return out;
}

RentStore::Result fillStatistics(RentStore::Request r) {
    // With a start the earlier movements would be merged into rows dated S, and their daily lines
    // would be lost.
    r.start.reset();
    RentStore::Result out = RentStore::compute(r);
    if (!out.ok) return out;
    // One line per day, 业务类型, 品名 and 日租金, in that order.
    QMap<std::tuple<QDate, QString, QString, qint64>, Decimal> groups;
    // The rent enters the key as its whole number of units, so equal rents meet exactly. Two "租"
    // rows of 10 and 5 with the same day, name and rent give one line of 15; another rent opens a
    // second line.
    for (const RentStore::Movement& m : out.rows)
        groups[{m.date, m.type, m.name, m.dailyRent.units()}] += m.quantity;
    QList<RentStore::Movement> lines;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        RentStore::Movement m;
        std::tie(m.date, m.type, m.name, std::ignore) = it.key();
        m.dailyRent = Decimal::fromUnits(std::get<3>(it.key()));
        m.quantity = it.value();
        // The day is part of the key, so one count of days holds for the whole group.
        m.days = RentStore::chargedDays(m.date, r.end, out.window);
        // Only the last product is rounded to money: 15 at 0.02 for 30 days is 0.30, then 9.00.
        m.amount = m.quantity.times(m.dailyRent).times(Decimal::of(double(m.days)), Decimal::kMoney);
        lines << m;
    }
    out.rows = lines;
    // Taken anew from the merged lines, so that it agrees with the amounts they print; the item
    // totals stay those of compute(), as merging changes no quantity.
    out.balance = RentStore::balanceOf(lines);
    const std::optional<PrintTable> print =
        RentStore::writeTable(lines, false, &out.error, QStringLiteral("zl"));
    out.ok = print.has_value();
    if (print) out.print = *print;
    return out;
}

std::optional<PrintTable> fillBalance(const QString& firm, const QString& site,
                                      const std::optional<QDate>& from, const QDate& to, QString* error) {
    // date() compares the day alone, so both ends of the range count in full. The columns are read
    // by name below and must therefore stay in this list.
    QString sql = QStringLiteral(
        "SELECT 工地名称, 姓名, 品名, 规格, 业务类型, 总量 FROM 租赁明细表 WHERE date(日期) <= ?");
    QVariantList params{DateUtil::shortDate(to)};
    if (from) {
        sql += QStringLiteral(" AND date(日期) >= ?");
        params << DateUtil::shortDate(*from);
    }
    if (!firm.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND 姓名 = ?");
        params << firm.trimmed();
    }
    if (!site.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND 工地名称 = ?");
        params << site.trimmed();
    }
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok, error);
    if (!ok) return std::nullopt;
    // The flags tell a group without rentals, whose cells stay empty, from one whose rentals add
    // up to 0.
    struct Sums {
        Decimal returned, rented;
        bool anyReturned = false, anyRented = false;
    };
    // The map sorts by the four texts, which gives the rows their order. The texts are not
    // trimmed, so names differing by a blank form separate groups.
    QMap<QStringList, Sums> groups;
    namespace R = Col::RentalLine;
    while (q.next()) {
        const QString type = Sql::text(q.value(R::movement)).trimmed();
        if (type != QStringLiteral("租") && type != QStringLiteral("还")) continue;
        Sums& s = groups[{Sql::text(q.value(R::site)), Sql::text(q.value(R::firm)),
                          Sql::text(q.value(R::name)), Sql::text(q.value(R::grade))}];
        const bool rental = type == QStringLiteral("租");
        (rental ? s.rented : s.returned) += Decimal::of(q.value(R::total));
        (rental ? s.anyRented : s.anyReturned) = true;
    }
    // The table is remade only after the movements have been read, so a failed query leaves the
    // earlier one standing.
    if (!CreateFindTableWith(StoreRows::scratchColumns(balanceFields()), FindTable(), error))
        return std::nullopt;
    Transaction tx;
    StoreRows::Inserter in(FindTable(), columnsOf(balanceFields()));
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QStringList& k = it.key();
        // Rentals before the range leave nothing rented in it, not a negative balance; a balance
        // taken from returns is rounded to three places, a rented quantity alone kept as it is.
        const QVariant rented = it->anyRented ? QVariant(it->rented.toDouble()) : QVariant();
        const QVariant left = !it->anyRented    ? QVariant()
                              : it->anyReturned ? QVariant((it->rented - it->returned).rounded(3).toDouble())
                                                : rented;
        // Rented 100 and returned 40.5 gives 40.5, 100, 59.5; only rented 100 gives 0, 100, 100;
        // only returned 40 gives 40 and two empty cells.
        if (!in.insert({k[0], k[1], k[2], k[3], it->returned.toDouble(), rented, left}, error))
            return std::nullopt;
    }
    if (!tx.commit(error)) return std::nullopt;
    PrintTable print = StoreRows::printTable(balanceFields());
    print.rows = int(groups.size());
    return print;
}

} // namespace RentalReportStore
