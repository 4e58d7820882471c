#pragma once

#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"
#include "core/materials/DirectDeliveryStore.h"

#include <QString>

// The sundry-material direct delivery 零星材料直进直出管理: sundry goods bought from a supplier
// and taken straight to a site's department, one row of 零星材料直进直出表 per line (the sundry
// receipt's document with the issue side added); no stock moves, a paid delivery is credited in
// the money ledger, and a material the catalogue lacks may be created (after asking) with the
// line's price and no stock.
namespace SundryDirectStore {

inline const QString kTable = Col::SundryDirect::table;
inline const QString kCategory = QStringLiteral("零星材料");

DocSpec docSpec(DirectDeliveryStore::AskCreate ask);

} // namespace SundryDirectStore
