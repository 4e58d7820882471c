#pragma once

#include "dialogs/MaterialPicker.h"

#include <QList>

class FlexGrid;
class QWidget;

// Where a form puts the materials the picker hands it: grid columns or fields, each named with
// the value it takes. The frameworks build these from their declarations; a form without one
// hands them itself:
//
//   MaterialPicker::pick(PickFor::StockQuery, request, this,
//                        MaterialTargets::intoFields({{box(1), MaterialValue::Name}, {box(2),
//                        MaterialValue::Grade}}));
namespace MaterialTargets {

struct Column {
    int column;
    MaterialValue value;
};

using Field = MaterialField;

// Grid codes: each material into the first line whose key cell is empty (a line with values
// elsewhere but none in its key cell counts as free); only the columns are written. Answers
// how many found a line.
MaterialPicker::Sink intoGrid(FlexGrid* grid, int keyColumn, QList<Column> columns);

// Single codes: the material's values into the fields, in the order given (a combo box as if
// typed, a list-only one selecting the item). Takes it (1) when there is a material to take.
MaterialPicker::Sink intoFields(QList<Field> fields);

} // namespace MaterialTargets
