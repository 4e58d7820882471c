#pragma once

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"

#include <QString>
#include <optional>

// The machine rental 租赁机械设备管理: machines and equipment a site rents from a rental firm,
// one row of 设备租赁表 per line with the header repeated; no stock moves, a paid rental is
// credited in the money ledger with the sum of its saved lines.
namespace MachineRentalStore {

inline const QString kTable = Col::MachineRental::table;

const DocSpec& docSpec();

// The rent of a line: 租赁数量 × 单价 × 计价数量, exact to the cent's hundredth. Priced by the day
// (计价方式 "天") the priced quantity is the days, by the month ("月") the months, by "台班" or
// "小时" the shifts or hours: the figure is the same product whatever the unit.
Num::Decimal rent(Num::Decimal quantity, Num::Decimal unitPrice, Num::Decimal pricedQuantity);
// The same from a line's typed cells; nullopt when one of them is no plain number.
std::optional<Num::Decimal> rent(const QString& quantity, const QString& unitPrice,
                                 const QString& pricedQuantity);

// The rent the site's rented machines cost: the sum of 金额 of its rows, paid or not, of any date;
// nullopt on a database error (the reason in *error).
std::optional<Num::Decimal> siteRent(const QString& site, QString* error = nullptr);

} // namespace MachineRentalStore
