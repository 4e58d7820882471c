/*
 * Lists the stock rows that match the criteria as ready-made grid text. query turns the non-blank
 * criteria into one bound statement, reads it row by row and works out each row's value; columns
 * describes the same ten cells for the grid. The two are tied by position alone, so a change to
 * one needs the same change in the other.
 */
#include "core/stock/StockQueryStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"
#include "core/db/SqliteStatement.h"

#include <QVariantList>

namespace StockQueryStore {

QList<GridColumn> columns() {
    using K = ValueKind;
    return {{QStringLiteral("^序号"), 900, K::Number},
            {QStringLiteral("^编号"), 900, K::Number},
            {QStringLiteral("^材料类别"), 2400},
            {QStringLiteral("^材料名称"), 2000},
            {QStringLiteral("^材料规格"), 2500},
            {QStringLiteral("^库存数量"), 2000, K::Number},
            {QStringLiteral("^单位"), 1300},
            {QStringLiteral("^所属库房"), 1600},
            {QStringLiteral("^单位平均价格"), 1700, K::Number},
            {QStringLiteral("^库存金额"), 1700, K::Money}};
}

bool query(const Criteria& c, std::vector<Row>* rows, QString* error) {
    rows->clear();
    QStringList where;
    QVariantList params;
    // Condition and value are added together, so the placeholders and parameters stay in step.
    auto add = [&](const QString& value, const char* condition) {
        if (value.trimmed().isEmpty()) return;
        where << QString::fromUtf8(condition);
        params << value.trimmed();
    };
    add(c.category, "s.类别 = ?");
    add(c.subCategory, "s.类别2 = ?");
    add(c.name, "s.品名 = ?");
    add(c.grade, "s.规格 = ?");
    // The first warehouse of that name; none of that name leaves no row to list.
    add(c.warehouse, "s.库房编号 = (SELECT 编号 FROM 库房信息表 WHERE 名称 = ? ORDER BY 编号 LIMIT 1)");
    // The test for 库房编号 0 belongs to the join: such a stock row stays in the list with an empty
    // warehouse name, where a WHERE would remove it.
    const QString sql =
        QStringLiteral(
            "SELECT s.编号, s.类别, s.品名, s.规格, s.数量, s.单位, w.名称, s.单位平均价格 "
            "FROM 材料规格表 s LEFT JOIN 库房信息表 w ON w.编号 = s.库房编号 AND s.库房编号 <> 0") +
        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
        QStringLiteral(" ORDER BY s.品名, s.编号");
    // Read on SQLite itself: the driver's copy of each row cost as much as the query.
    SqliteStatement q(Sql::handle(), sql, params);
    int serial = 0;
    namespace S = Col::CatalogueItem;
    // The positions are looked up by name once, before the loop, so the rows are read by index.
    const int no = q.column(S::no), kind = q.column(S::kind), name = q.column(S::name),
              grade = q.column(S::grade), quantity = q.column(S::quantity), unit = q.column(S::unit),
              price = q.column(S::price), warehouse = q.column(Col::Warehouse::name);
    while (q.next()) {
        const double qty = q.number(quantity);
        const double avg = q.number(price);
        // The value is multiplied as decimals and rounded to the cent: 12.5 at 3.2 gives 40.00.
        rows->push_back(
            {Num::text15(++serial), q.text(no), q.text(kind), q.text(name), q.text(grade), Num::text15(qty),
             q.text(unit), q.text(warehouse), Num::text15(avg),
             Num::moneyText(Num::Decimal::of(qty).times(Num::Decimal::of(avg), Num::Decimal::kMoney))});
    }
    // next() ends the loop on a failure as well as after the last row; the rows read so far are
    // cleared so that a broken read cannot pass for a short list.
    if (q.failed()) {
        rows->clear();
        if (error) *error = q.error();
        return false;
    }
    return true;
}

} // namespace StockQueryStore
