#pragma once

#include "core/common/ValueKind.h"

// What a column holds. For the spreadsheet export a quantity, price, amount or count goes into
// the workbook as a number (its unit left out of the cell), anything else as the text it shows;
// a money column also shows its numbers to the cent.
enum class ColumnKind { Text, Number, Money };

// A declared column's kind as a grid and an export read it: money and numbers as themselves, a code,
// a date or a text as text.
constexpr ColumnKind columnKind(ValueKind kind) {
    return kind == ValueKind::Money    ? ColumnKind::Money
           : kind == ValueKind::Number ? ColumnKind::Number
                                       : ColumnKind::Text;
}

// The same column as a print reads it: money to the cent, a number as held, a text as it is.
constexpr DeclaredKind declaredKind(ColumnKind kind) {
    return {kind == ColumnKind::Money    ? ValueKind::Money
            : kind == ColumnKind::Number ? ValueKind::Number
                                         : ValueKind::Text,
            -1};
}
