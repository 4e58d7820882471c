#pragma once

#include "core/common/SpreadsheetReader.h"
#include "core/db/StoreOutcome.h"

#include <QString>

// The import of material items from the worksheet 材料库表 of an .xls or .xlsx workbook: the
// first row holds titles, every further row one item, its nine columns taken by position
// (编号, 类别, 类别2, 品名, 规格, 单位, 数量, 库房编号, 单位平均价格). Every row is checked
// first (a whole 编号 not yet used, texts within their columns, numbers where numbers go, a
// registered warehouse, a 类别 + 品名 + 规格 neither in the catalogue nor twice in the sheet);
// then all rows go in, each with its product name when 材料品名表 lacks it, in one
// transaction, or none does. A failure names the first bad row. Blank rows are passed over; a
// sheet with none but blank rows is refused.
//
//   int n = 0;
//   if (const StoreOutcome r = CatalogueImport::importWorkbook(path, &n); !r) ...
namespace CatalogueImport {

inline const QString kSheet = QStringLiteral("材料库表");
inline const QString kFailed = QStringLiteral("数据导入失败，没有导入任何数据！");

// `progress` is told of the workbook's reading, then of each row checked and each row stored;
// when it answers false the import stops and stores nothing.
StoreOutcome importWorkbook(const QString& path, int* imported = nullptr,
                            const SpreadsheetReader::Progress& progress = {});

} // namespace CatalogueImport
