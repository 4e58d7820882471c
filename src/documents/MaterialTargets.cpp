/*
 * Builds the callbacks that carry picked materials into a form, either line by line into a grid or
 * as one material into single fields, and answer how many were taken.
 */
#include "documents/MaterialTargets.h"

#include "common/FlexGrid.h"
#include "dialogs/FieldAccess.h"

namespace MaterialTargets {

MaterialPicker::Sink intoGrid(FlexGrid* grid, int keyColumn, QList<Column> columns) {
    return [grid, keyColumn, columns](const QList<PickedMaterial>& items) {
        int taken = 0;
        if (!grid) return taken;
        for (const PickedMaterial& m : items) {
            int free = -1;
            // The scan restarts at the top for every material, so it relies on the previous one
            // having filled its key cell: keyColumn must be among the columns written.
            for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
                if (grid->textMatrix(r, keyColumn).isEmpty()) {
                    free = r;
                    break;
                }
            }
            if (free < 0) break;
            for (const Column& c : columns)
                grid->setTextMatrix(free, c.column, m.value(c.value));
            ++taken;
        }
        return taken;
    };
}

MaterialPicker::Sink intoFields(QList<Field> fields) {
    return [fields](const QList<PickedMaterial>& items) {
        if (items.isEmpty()) return 0;
        for (const Field& f : fields)
            FieldAccess::setText(f.field, items.first().value(f.value));
        return 1;
    };
}

} // namespace MaterialTargets
