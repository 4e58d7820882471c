#pragma once

#include "core/db/Columns.h"
#include "core/documents/DocSpec.h"

#include <QString>
#include <functional>

// The bulk-material direct delivery 大材直进直出管理: bought from a supplier and delivered
// straight to a site's department, one row of 大材直进直出表 per line; no stock moves, a paid
// delivery is credited in the money ledger, and a material the catalogue lacks may be created
// (after asking) with the line's price and no stock.
//
//   static const DocSpec docSpec = DirectDeliveryStore::docSpec([](const QString& q) { return
//   Prompt::question(q); });
namespace DirectDeliveryStore {

inline const QString kTable = Col::DirectDelivery::table;
inline const QString kCategory = QStringLiteral("大材");

// Asked, inside the save, whether to create a missing material; true creates it.
using AskCreate = std::function<bool(const QString& question)>;

DocSpec docSpec(AskCreate ask);

// A direct delivery made of a receipt's document: its header with the issue side added (施工单位
// 领料部门, 领料人, 进度标志), under its own table and numbering, moving no stock, a material of
// `category` the catalogue lacks created after asking. 零星材料直进直出管理 is the other one.
DocSpec deliveryOf(DocSpec receipt, const QString& table, DocKind kind, const QString& category,
                   AskCreate ask);

// The question asked for a material missing from the catalogue.
QString missingMaterialQuestion(const QString& name, const QString& grade);

// Inside the caller's transaction: when the catalogue has no material of `category` with the
// line's 品名 and 规格 and `ask` agrees, creates it (材料规格表, and 材料品名表 for a new name)
// with the line's 单价 as its average price and no stock. False with the reason on a database
// error.
bool createMissingMaterial(const QString& category, const QVariantMap& line, const AskCreate& ask,
                           QString* error);

} // namespace DirectDeliveryStore
