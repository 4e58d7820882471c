#pragma once

// What a column holds, for the spreadsheet export: a quantity, price, amount or count goes into
// the workbook as a number (its unit left out of the cell), anything else as the text it shows.
enum class ColumnKind { Text, Number };
