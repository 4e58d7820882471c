#pragma once

// A table's columns fitted to the whole texts they hold, measured over the report's widest
// values, and its forms moved to where the fitted columns stand.

#include "common/report/TableLayout.h"

#include <QList>

namespace ReportEngine {

// Widens the columns to the widest whole text they hold and takes the width from the columns
// that can give it (prose down to two characters, figures down to their widest), within the
// page; where the whole texts alone are wider than the page, the table's type is made smaller.
void fitColumns(TablePiece& table, const QList<const ParsedGroup*>& groups, double width);

// A form's cells and paragraphs put where the fitted columns stand, in the fitted type.
void applyFit(const TablePiece& table, RowShape& shape);

} // namespace ReportEngine
