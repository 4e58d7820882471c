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

bool createScratch(const QString& columns, QString* error) {
    return CreateFindTableWith(columns, FindTable(), error);
}

} // namespace

RentStore::Result fillDetail(const RentStore::Request& r) {
    RentStore::Result out = RentStore::compute(r);
    if (out.ok && !RentStore::writeTable(out.rows, r.start.has_value(), &out.error)) out.ok = false;
    return out;
}

RentStore::Result fillStatistics(RentStore::Request r) {
    r.start.reset();
    RentStore::Result out = RentStore::compute(r);
    if (!out.ok) return out;
    // One line per day, 业务类型, 品名 and 日租金, in that order.
    QMap<std::tuple<QDate, QString, QString, qint64>, Decimal> groups;
    for (const RentStore::Movement& m : out.rows)
        groups[{m.date, m.type, m.name, m.dailyRent.units()}] += m.quantity;
    QList<RentStore::Movement> lines;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        RentStore::Movement m;
        std::tie(m.date, m.type, m.name, std::ignore) = it.key();
        m.dailyRent = Decimal::fromUnits(std::get<3>(it.key()));
        m.quantity = it.value();
        m.days = RentStore::chargedDays(m.date, r.end, out.window);
        m.amount = m.quantity.times(m.dailyRent).times(Decimal::of(double(m.days)), Decimal::kMoney);
        lines << m;
    }
    out.rows = lines;
    out.balance = RentStore::balanceOf(lines);
    out.ok = RentStore::writeTable(lines, false, &out.error, QStringLiteral("zl"));
    return out;
}

int fillBalance(const QString& firm, const QString& site, const std::optional<QDate>& from, const QDate& to,
                QString* error) {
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
    if (!ok) return -1;
    struct Sums {
        Decimal returned, rented;
    };
    QMap<QStringList, Sums> groups;
    namespace R = Col::RentalLine;
    while (q.next()) {
        const QString type = Sql::text(q.value(R::movement)).trimmed();
        if (type != QStringLiteral("租") && type != QStringLiteral("还")) continue;
        Sums& s = groups[{Sql::text(q.value(R::site)), Sql::text(q.value(R::firm)),
                          Sql::text(q.value(R::name)), Sql::text(q.value(R::grade))}];
        (type == QStringLiteral("租") ? s.rented : s.returned) += Decimal::of(q.value(R::total));
    }
    if (!createScratch(
            QStringLiteral("工地名称 TEXT COLLATE NOCASE, 姓名 TEXT COLLATE NOCASE, 品名 TEXT COLLATE "
                           "NOCASE, 规格 TEXT COLLATE NOCASE, 归还数量 REAL, 租赁数量 REAL, 剩余数量 REAL"),
            error))
        return -1;
    Transaction tx;
    StoreRows::Inserter in(FindTable(),
                           {QStringLiteral("工地名称"), QStringLiteral("姓名"), QStringLiteral("品名"),
                            QStringLiteral("规格"), QStringLiteral("归还数量"), QStringLiteral("租赁数量"),
                            QStringLiteral("剩余数量")});
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QStringList& k = it.key();
        if (!in.insert({k[0], k[1], k[2], k[3], it->returned.toDouble(), it->rented.toDouble(),
                        (it->rented - it->returned).rounded(3).toDouble()},
                       error))
            return -1;
    }
    return tx.commit(error) ? int(groups.size()) : -1;
}

} // namespace RentalReportStore
