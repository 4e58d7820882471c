#pragma once

#include "core/common/Numbers.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the line grids of the material documents look up in the catalogue 材料规格表 for a
// material: the first row of its 品名 and 规格, whatever its 类别.
namespace MaterialLookup {

// The row's stock 数量 and its 单位平均价格; nullopt when there is no row or the value is empty.
std::optional<Num::Decimal> stock(const QString& name, const QString& grade);
std::optional<Num::Decimal> averagePrice(const QString& name, const QString& grade);

// The stock row of the material under its 类别 (stocktakes and losses look within the category):
// its unit and its figures, each empty when the row has none; nullopt when there is no row.
struct StockRowFigures {
    QString unit;
    std::optional<Num::Decimal> quantity, price;
};
std::optional<StockRowFigures> stockRow(const QString& kind, const QString& name, const QString& grade);
// The 单位 of the material's rows of `category` (of any 类别 when it is empty), and the 类别2 of
// its first row of `category`: what a register's entry takes when its 规格 is chosen.
QStringList units(const QString& name, const QString& grade, const QString& category = {});
QString subCategory(const QString& name, const QString& grade, const QString& category);

} // namespace MaterialLookup
