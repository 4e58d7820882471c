#pragma once

#include "core/common/Numbers.h"
#include "core/documents/RegisterStore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The two sundry-material registers: 零星材料退库登记 (returns to the store, one row of
// 零星材料退库表 per item keyed by its number, each adding its 数量 to stock) and the older
// 零星材料出库登记 (issues, rows of 零星材料出库表 keyed by their ID, sharing their "LC" numbers with
// the issue documents, each taking its 数量 out of stock). Neither touches the average price.
namespace SundryRegisterStore {

inline const QString kCategory = QStringLiteral("零星材料");

const RegisterSpec& returnSpec();
const RegisterSpec& issueSpec();

// The 单位 of the catalogue rows of a material (any 类别), and its sundry row's 类别2.
QStringList units(const QString& name, const QString& grade);
QString subCategory(const QString& name, const QString& grade);

// What an issue of the material may take at most, with the list as it stands: the stock of
// its sundry row, plus what the list's stored rows took of it (the save puts that back first),
// less what the list's other rows take (`exceptRow` is the row being entered or changed, -1
// for a new one). Nullopt when the material has no sundry stock row.
std::optional<Num::Decimal> available(const QString& name, const QString& grade,
                                      const QList<QVariantMap>& list, int exceptRow);

} // namespace SundryRegisterStore
