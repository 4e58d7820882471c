#pragma once

// What a column holds. For the spreadsheet export a quantity, price, amount or count goes into
// the workbook as a number (its unit left out of the cell), anything else as the text it shows;
// a money column also shows its numbers to the cent.
enum class ColumnKind { Text, Number, Money };
