#pragma once

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"
#include "core/materials/PlanReceiving.h"

#include <QString>
#include <QStringList>
#include <optional>

// The bulk-material receipt 建材入库登记: one row of 材料入库表 per line, the stock of each
// line's material raised with its average price re-weighted, a paid receipt credited in the
// money ledger.
namespace BulkReceiptStore {

inline const QString kTable = Col::BulkReceipt::table;
inline const QString kCategory = QStringLiteral("大材");

const DocSpec& docSpec();
const PlanCounting& planCounting();

// The price of a line: the supplier's price list (a price of 0 included), else the material's
// average price (MaterialLookup::averagePrice), else nothing.
std::optional<Num::Decimal> supplierPrice(const QString& supplier, const QString& name, const QString& grade);
Num::Decimal linePrice(const QString& supplier, const QString& name, const QString& grade);

// The 单价 the material was last received at in the receipts of `table`, on or before `date`
// ("yyyy-MM-dd"); nullopt when there is none or the date is no date.
std::optional<Num::Decimal> lastPrice(const QString& table, const QString& name, const QString& grade,
                                      const QString& date);

// 标准货载 of the truck (whichever supplier it belongs to); nullopt when it has none.
std::optional<Num::Decimal> truckLoad(const QString& plate);
// Whether any supplier has a vehicle of that plate.
bool truckKnown(const QString& plate);
// The plates of the supplier's vehicles.
QStringList supplierPlates(const QString& supplier);

// The unit and second-level class of the stock row (类别 any); empty when there is none.
QStringList units(const QString& name, const QString& grade);
QString subCategory(const QString& name, const QString& grade);

} // namespace BulkReceiptStore
