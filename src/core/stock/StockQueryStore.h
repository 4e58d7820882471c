#pragma once

#include "core/common/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The stock query 原材料库存查询: the stock rows of 材料规格表 that match the criteria, each with
// its quantity, average price and value.
namespace StockQueryStore {

// Blank criteria (after trimming) are no condition.
struct Criteria {
    QString category;    // 类别
    QString subCategory; // 类别2
    QString name;        // 品名
    QString grade;       // 规格
    QString warehouse;   // 库房信息表.名称
};

// One grid row: 序号, 编号, 类别, 品名, 规格, 数量, 单位, warehouse name, 单位平均价格, 库存金额;
// numbers as plain decimals, 库存金额 (数量 × 单位平均价格) to the cent (a NULL quantity or price
// counts 0).
using Row = QStringList;
// The grid's columns over those rows, each with what it holds.
QList<GridColumn> columns();

// The matching rows ordered by 品名 (then 编号); a warehouse name that names no warehouse
// matches nothing. False with the reason on a database failure.
bool query(const Criteria& c, std::vector<Row>* rows, QString* error = nullptr);

} // namespace StockQueryStore
