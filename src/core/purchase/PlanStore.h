#pragma once

#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/StoreOutcome.h"
#include "core/documents/DocSpec.h"

#include <QString>
#include <optional>

// The purchase plans of 采购计划表: one row per plan line, the header repeated on each, keyed by
// (编号, 序号). Receipts and direct deliveries name the plan they fulfil in their 计划编号 and its
// materials by 品名 and 规格; a plan or a line that one of them names stays.
namespace PlanStore {

inline const QString kClassBulk = QStringLiteral("大材");
inline const QString kClassSundry = QStringLiteral("零星材料");
inline const QString kClassMachines = QStringLiteral("机械设备");
inline const QString kPlanDelivered = QStringLiteral("该张计划单已经有入库的材料不能删除！");
inline const QString kLineDelivered = QStringLiteral("该计划中该种材料已经有入库不能删除！");

// The plan as DocStore keeps it: its maker is the planner 计划人, its lines in 序号 order. Its
// print copy leaves 类别2 empty. Deleting it is refused while any receipt or direct delivery
// names it; saving it again is refused when it drops a material that one of them received.
const DocSpec& docSpec();

// Whether a receipt or direct delivery of either kind names the plan (and the material, when
// given); nullopt on a database error, with the reason in *error.
std::optional<bool> delivered(const QString& planNo, const QString& name = {}, const QString& grade = {},
                              QString* error = nullptr);

// One plan line of a workbook's sheet 计划表.
struct PlanSheetLine {
    QString subCategory, name, grade, unit;
    Num::Decimal quantity, price, amount;
};

// A material a plan holds a line of.
struct PlanMaterial {
    QString name, grade;
};

inline const QString kSheet = QStringLiteral("计划表");
inline const QString kImportFailed = QStringLiteral("数据导入失败，没有导入任何数据！");

// The plan lines of the sheet 计划表 of an .xls or .xlsx workbook: titles in its first row, then
// one line a row, its columns taken by position (序号, not read; 二级类别, 品名, 规格, 单位, 计划数量,
// 单价, 金额; the amount is the sheet's own). Rows empty from the second column on are passed over.
// Every row is checked before any is taken (a 品名, texts within their columns, numbers where
// numbers go, empty ones 0; a 品名 and 规格 neither twice in the sheet nor among `present`, the
// lines the plan holds already): all lines come back, or none, with the first bad row named.
// A sheet without a line is refused too.
StoreOutcome readPlanSheet(const QString& path, const QList<PlanMaterial>& present,
                           QList<PlanSheetLine>* lines, const SpreadsheetReader::Progress& progress = {});

} // namespace PlanStore
