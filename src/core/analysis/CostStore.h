#pragma once

#include "core/common/Numbers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The cost of one site by kind, over all its records to date: each routine answers its figure
// or the reason it could not be worked out, so that a form marks that box and says the total
// is incomplete instead of counting it as 0. The site is compared trimmed; sums over no rows
// are 0. The cost statistics, the budget comparison and the query panel's cost item share them.
//
//   const CostStore::Figure f = CostStore::transportCost(site);
//   if (f) box->setText(CostStore::moneyText(f.value)); else mark(box, f.error);
namespace CostStore {

struct Figure {
    bool ok = false;
    Num::Decimal value;
    QString error;
    explicit operator bool() const { return ok; }
};

// Materials by issue: per material (品名 + 规格) the value at its present average price of what
// the site was issued less what it returned, plus the amounts of its direct deliveries. The
// materials are left in the connection's table findtk (品名, 规格, 总量1, 单价, 金额).
Figure bulkCostByIssue(const QString& site);
Figure sundryCostByIssue(const QString& site);
// Materials by receipt: receipts and direct deliveries of the suppliers that take part in the
// cost accounting (核算标志).
Figure bulkCostByReceipt(const QString& site);
Figure sundryCostByReceipt(const QString& site);

// Machine rental plus the rent of rented materials: every rent-in up to `today` accrues
// 日租金 × 总量 a day from its date to `today`, every return stops it from its own date; rent
// the supplier settlement has paid counts too.
Figure rentalCost(const QString& site, const QDate& today);
Figure transportCost(const QString& site);
Figure otherExpenseCost(const QString& site);
// Payments and settlements of the contracts whose 工程名称 is the site.
Figure subcontractCost(const QString& site);
// Wage payments plus wage settlements.
Figure wageCost(const QString& site);
// Per asset row its fixed 折旧额, or else 数量 × 日折旧额 × the days from 进场日期 to 出场日期
// (to `today` while it is still on the site).
Figure depreciationCost(const QString& site, const QDate& today);

// Income under the item "工程付款".
Figure advancePayment(const QString& site);
// The site's 预算金额 (0 when empty); nullopt for a site not in the site table.
std::optional<Num::Decimal> projectBudget(const QString& site);

// The site's four budgets, an empty one as 0.
struct Budgets {
    Num::Decimal material, labour, machine, other;
};
std::optional<Budgets> budgets(const QString& site);

// The eight costs a sheet shows of a site.
enum class CostItem {
    BulkMaterial,
    SundryMaterial,
    Rental,
    Transport,
    OtherExpense,
    Subcontract,
    Wages,
    Depreciation
};

// The eight costs in computing order: bulk and sundry materials (by issue or by receipt), rental,
// transport, other expenses, subcontracts, wages, depreciation; each with the text its box shows
// ("###0.00", depreciation as plain text), empty when it failed.
struct SheetFigure {
    CostItem item = CostItem::BulkMaterial;
    Figure figure;
    QString text;
};
QList<SheetFigure> costSheet(const QString& site, bool byIssue, const QDate& today);

// How a cost box writes its figure: money to the cent (1000000.25, -12.50, 0.00).
QString moneyText(Num::Decimal v);

} // namespace CostStore
