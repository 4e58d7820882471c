#pragma once

#include "core/common/Numbers.h"
#include "core/documents/DocSpec.h"

#include <QString>
#include <QStringList>
#include <optional>

// The stocktake 库存盘点管理: one row of 盘点表 per counted line under the header's 材料类别, each
// setting its material's stock to the count (UpdateKc SetCounted, the average price untouched).
// A saved stocktake is never changed or deleted.
namespace StocktakeStore {

inline const QString kTable = QStringLiteral("盘点表");

const DocSpec& docSpec();

// The stock rows of a category (and of its 类别2 when given), as "所有所选类别" lists them.
struct Material {
    QString name, grade, unit;
    Num::Decimal quantity; // an empty 数量 counts 0
};
std::optional<QList<Material>> materialsOf(const QString& category, const QString& subCategory,
                                           QString* error = nullptr);

// The units of the material under the category, and its stock (0 when it has none).
QStringList units(const QString& category, const QString& name, const QString& grade);
Num::Decimal stock(const QString& category, const QString& name, const QString& grade);

} // namespace StocktakeStore
