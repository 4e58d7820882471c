#pragma once

#include "core/db/ScratchTable.h"

#include "core/common/Numbers.h"
#include "core/documents/DocSpec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What the plan views read: a plan's lines (or the merged lines of every plan of a site and
// class) with what has arrived against each, summed afresh from the receipts and direct
// deliveries of the class ("大材": 材料入库表 and 大材直进直出表 by 总量; "零星材料": 零星材料入库表
// and 零星材料直进直出表 by 数量; any other class: nothing), and the print tables of the views.
//
//   if (auto lines = PlanQueryStore::planLines(no, kind)) for (const PlanArrival& l : *lines) ...
struct PlanArrival {
    QString name, grade, unit; // unit "无" when the plan gives none
    Num::Decimal planned, price, amount;
    Num::Decimal arrived;             // ArrivedQty
    Num::Decimal arrivedAmount;       // ArrivedAmount: 金额 of the same rows
    Num::Decimal outstanding() const; // planned − arrived
    // The average price paid, rounded to `places`; 0 when nothing arrived.
    Num::Decimal arrivedPrice(int places) const;
};

namespace PlanQueryStore {

// The plan's lines in 序号 order, each with the deliveries that name the plan and carry its
// 品名 and 规格; nullopt on a database error.
std::optional<QList<PlanArrival>> planLines(const QString& planNo, const QString& category,
                                            QString* error = nullptr);

// Every line of the site's plans of the class, grouped by 品名, 规格 and 单位: quantities and
// amounts summed, the planned price averaged; the arrivals are every delivery of the material on
// the site, whatever plan it names. Empty when the site has no plan of the class.
std::optional<QList<PlanArrival>> mergedLines(const QString& site, const QString& category,
                                              QString* error = nullptr);

// What has arrived against a line as a view's print holds it beside the plan's own columns
// (what the plan's fields declare): the quantities arrived and outstanding, the average price
// paid and the amount paid, which is money.
const QList<DocField>& arrivalFields();
// The columns of a view's print: the plan's fields and arrivalFields().
QList<DocField> printFields();

// The print table of a view, re-created and filled with `rows` (values by column), its columns
// declared as printFields() says (nullopt with the reason on a failure):
//   Execution  the columns of 采购计划表 (jhFind)
//   Single     those and 到货平均单价, 到货金额 (jhZh)
//   Merged     工地名称, 物资类别, 序号, 品名, 规格, 单位, 数量, 计划单价, 计划金额, 到货数量, 未到货数量,
//              到货平均单价, 到货金额 (jhhb)
enum class PrintLayout { Execution, Single, Merged };
std::optional<PrintTable> writePrint(PrintLayout layout, const QList<QVariantMap>& rows,
                                     QString* error = nullptr);

} // namespace PlanQueryStore
