/*
 * Adds up what one site has cost, kind by kind, reading the rows through SQL and doing the money
 * arithmetic in Decimal. Most routines build on sumOf or amountsAt and join two parts with plus,
 * so one failed part fails the whole figure. costSheet runs the eight routines, and each result
 * carries its own error, so one failure does not stop the others. Both by-issue routines write the
 * table findtk, so its materials must be read before the other kind is computed.
 */
#include "core/analysis/CostStore.h"

#include "core/assets/AssetStore.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/machines/MachineRentalStore.h"
#include "core/rental/RentStore.h"
#include "core/transport/TripStore.h"

#include <QSqlQuery>

using Num::Decimal;

namespace CostStore {

namespace {

// The statement's 金额 of every row added up exactly, each to the cent as it shows (a row written
// before with more places among them); a NULL counts 0.
Figure sumOf(const QString& sql, const QVariantList& params) {
    // Starts with ok false, and Records reports success or the reason into it; the value means
    // something only while ok is true.
    Figure f;
    const QList<Decimal> amounts = Records(
        sql, params,
        [](const RowReader& r) { return r.number(QStringLiteral("金额")).rounded(Decimal::kMoney); }, &f.ok,
        &f.error);
    // Rounding comes before adding, so rows of 0.333 and 0.333 make 0.66, not the 0.67 that
    // rounding the sum would give.
    for (const Decimal& a : amounts)
        f.value += a;
    return f;
}

// The first failure wins and its error is passed on unchanged. Both operands are worked out before
// the call, so the second query runs even when the first has failed.
Figure plus(const Figure& a, const Figure& b) {
    if (!a) return a;
    if (!b) return b;
    Figure f = a;
    f.value += b.value;
    return f;
}

// 金额 of one table's rows at the site.
Figure amountsAt(const QString& table, const QString& column, const QString& site) {
    return sumOf(QStringLiteral("SELECT %1 AS 金额 FROM %2 WHERE 工地名称 = ?").arg(column, table),
                 {site.trimmed()});
}

// The names that differ between bulk and sundry materials. They are spliced into the SQL text as
// identifiers, so they must stay fixed literals; the site and the stock kind are bound as
// parameters instead.
struct MaterialKind {
    const char* stockKind;
    const char* issues;
    const char* returns;
    const char* quantity;
    const char* receipts;
    const char* direct;
};
// clang-format off
const MaterialKind kBulk{"大材", "材料出库表", "材料退库表", "总量", "材料入库表", "大材直进直出表"};
const MaterialKind kSundry{"零星材料", "零星材料出库表", "零星材料退库表", "数量", "零星材料入库表",
                           "零星材料直进直出表"};
// clang-format on

Figure costByIssue(const MaterialKind& k, const QString& site) {
    const QString s = site.trimmed();
    // One rule whatever the site holds: issued less returned, per material, at today's average
    // price (the stock row of the kind's own 类别 first when the name stands in several).
    const QString select =
        QStringLiteral(
            "SELECT 品名, 规格, 总量1, 单价, 单价 * 总量1 AS 金额 FROM ("
            "SELECT m.品名 AS 品名, m.规格 AS 规格, SUM(m.q) AS 总量1, "
            "(SELECT p.单位平均价格 FROM 材料规格表 p WHERE p.品名 = m.品名 AND p.规格 = m.规格 "
            "ORDER BY p.类别 = ? DESC LIMIT 1) AS 单价 FROM ("
            "SELECT 品名, 规格, %3 AS q FROM %1 WHERE 工地名称 = ? "
            "UNION ALL SELECT 品名, 规格, -%3 FROM %2 WHERE 工地名称 = ?) m GROUP BY m.品名, m.规格)")
            .arg(QString::fromUtf8(k.issues), QString::fromUtf8(k.returns), QString::fromUtf8(k.quantity));
    Figure f;
    // The question marks bind in text order: the 类别 of the price lookup comes first, then the site
    // for the issues and the site for the returns.
    if (!CreateFindTableAs(select, {QString::fromUtf8(k.stockKind), s, s}, QStringLiteral("findtk"),
                           &f.error))
        return f;
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 总量1, 单价 FROM findtk"), {}, &ok, &f.error);
    if (!ok) return f;
    const RowReader r(q);
    while (q.next()) {
        // Multiplies again in Decimal, to the cent per material, instead of adding the 金额 the
        // database computed. With 10 issued, 4 returned and a price of 2.50, the material adds 6 ×
        // 2.50 = 15.00; more returned than issued gives a negative amount.
        f.value += r.number(QStringLiteral("总量1")).times(r.number(QStringLiteral("单价")), Decimal::kMoney);
    }
    // Set only after the rows are read, so the early returns above leave a failed figure with its
    // error.
    f.ok = true;
    return plus(f, amountsAt(QString::fromUtf8(k.direct), QStringLiteral("金额"), s));
}

// A row counts only when its 姓名 is found among the suppliers with a nonzero 核算标志; an unknown
// supplier, or one whose mark is NULL, is left out. arg returns a new string, so one template
// serves both tables.
Figure costByReceipt(const MaterialKind& k, const QString& site) {
    const QString accounted =
        QStringLiteral(" AND 姓名 IN (SELECT 供应商名称 FROM 原材料供应商 WHERE 核算标志 <> 0)");
    const QString sql = QStringLiteral("SELECT 金额 FROM %1 WHERE 工地名称 = ?") + accounted;
    return plus(sumOf(sql.arg(QString::fromUtf8(k.receipts)), {site.trimmed()}),
                sumOf(sql.arg(QString::fromUtf8(k.direct)), {site.trimmed()}));
}

} // namespace

Figure bulkCostByIssue(const QString& site) {
    return costByIssue(kBulk, site);
}
Figure sundryCostByIssue(const QString& site) {
    return costByIssue(kSundry, site);
}
Figure bulkCostByReceipt(const QString& site) {
    return costByReceipt(kBulk, site);
}
Figure sundryCostByReceipt(const QString& site) {
    return costByReceipt(kSundry, site);
}

// Machine rent and material rent must both succeed, or the figure fails with the reason of the one
// that did not. Only the material rent is given today; the machine routine takes no date.
Figure rentalCost(const QString& site, const QDate& today) {
    Figure f;
    const auto machines = MachineRentalStore::siteRent(site, &f.error);
    if (!machines) return f;
    // The rent of rented materials is the rent routine's, settled rent included: it is all cost.
    RentStore::Request r;
    r.site = site.trimmed();
    r.end = today;
    r.withSettled = true;
    const RentStore::Result rent = RentStore::compute(r);
    if (!rent.ok) {
        f.error = rent.error;
        return f;
    }
    f.value = *machines + rent.balance;
    f.ok = true;
    return f;
}

Figure transportCost(const QString& site) {
    Figure f;
    const auto trips = TripStore::siteCost(site, {}, {}, &f.error);
    // On failure the value is a plain zero, so ok has to be tested before the value is used.
    f.ok = trips.has_value();
    f.value = trips.value_or(Decimal());
    return f;
}

Figure otherExpenseCost(const QString& site) {
    return amountsAt(QStringLiteral("其它支出表"), QStringLiteral("费用"), site);
}

// These rows are reached through the contract numbers, not through a site column. Payments of 3000
// and a settlement of 2000 give 5000. The settled amount is renamed 金额 because sumOf reads that
// name.
Figure subcontractCost(const QString& site) {
    const QString contracts =
        QStringLiteral(" WHERE 合同编号 IN (SELECT 编号 FROM 合同表 WHERE 工程名称 = ?)");
    return plus(
        sumOf(QStringLiteral("SELECT 金额 FROM 合同付款表") + contracts, {site.trimmed()}),
        sumOf(QStringLiteral("SELECT 合同结算金额 AS 金额 FROM 合同结算表") + contracts, {site.trimmed()}));
}

Figure wageCost(const QString& site) {
    return plus(amountsAt(QStringLiteral("工资表"), QStringLiteral("支取金额"), site),
                amountsAt(QStringLiteral("员工工资结算表"), QStringLiteral("结算金额"), site));
}

Figure depreciationCost(const QString& site, const QDate& today) {
    // The fixed assets keep the one rule of what a use on a site charges.
    Figure f;
    f.value = AssetStore::siteDepreciation(site.trimmed(), today, {}, &f.error);
    // The asset routine returns a bare number, so an error text is the only sign of failure; that
    // is why the error must start out empty.
    f.ok = f.error.isEmpty();
    return f;
}

Figure advancePayment(const QString& site) {
    return sumOf(QStringLiteral("SELECT 金额 FROM 入帐表 WHERE 项目 = '工程付款' AND 工地名称 = ?"),
                 {site.trimmed()});
}

std::optional<Decimal> projectBudget(const QString& site) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 预算金额 FROM 工地名称 WHERE 工地名称 = ? LIMIT 1"),
                             {site.trimmed()}, &ok);
    // A failed query also gives nullopt, so the caller cannot tell it from an unknown site.
    if (!ok || !q.next()) return std::nullopt;
    return RowReader(q).number(Col::Site::budget);
}

std::optional<Budgets> budgets(const QString& site) {
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 材料费预算, 人工费预算, 机械费预算, 其它费预算 FROM 工地名称 "
                                  "WHERE 工地名称 = ? LIMIT 1"),
                   {site.trimmed()}, &ok);
    if (!ok || !q.next()) return std::nullopt;
    namespace S = Col::Site;
    const RowReader r(q);
    // The values are assigned by position and must keep the field order of Budgets: material,
    // labour, machine, other.
    return Budgets{r.number(S::materialBudget), r.number(S::labourBudget), r.number(S::machineBudget),
                   r.number(S::otherBudget)};
}

QList<SheetFigure> costSheet(const QString& site, bool byIssue, const QDate& today) {
    const auto money = [](CostItem item, const Figure& f) {
        return SheetFigure{item, f, f ? CostStore::moneyText(f.value) : QString()};
    };
    // A braced list is evaluated from left to right, so the routines run in the order written.
    // byIssue changes only the two material figures.
    QList<SheetFigure> out{
        money(CostItem::BulkMaterial, byIssue ? bulkCostByIssue(site) : bulkCostByReceipt(site)),
        money(CostItem::SundryMaterial, byIssue ? sundryCostByIssue(site) : sundryCostByReceipt(site)),
        money(CostItem::Rental, rentalCost(site, today)),
        money(CostItem::Transport, transportCost(site)),
        money(CostItem::OtherExpense, otherExpenseCost(site)),
        money(CostItem::Subcontract, subcontractCost(site)),
        money(CostItem::Wages, wageCost(site)),
        money(CostItem::Depreciation, depreciationCost(site, today))};
    return out;
}

QString moneyText(Decimal v) {
    // The Num qualifier is needed, since the bare name would also find this very function.
    return Num::moneyText(v);
}

} // namespace CostStore
