#pragma once

#include "core/db/Columns.h"
#include "core/documents/RegisterStore.h"

#include <QStringList>

// The bulk return register 建材退库登记: bulk materials a site's departments hand back to the
// store, one row of 材料退库表 per returned item, each adding its 总量 to stock (no price).
namespace BulkReturnStore {

inline const QString kTable = Col::BulkReturn::table;
inline const QString kCategory = QStringLiteral("大材");

const RegisterSpec& docSpec();

// The units of the bulk stock row, and its second-level class.
QStringList units(const QString& name, const QString& grade);
QString subCategory(const QString& name, const QString& grade);

} // namespace BulkReturnStore
