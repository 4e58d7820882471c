#pragma once

#include "common/FlexGrid.h"

#include <QPointF>

// The twips point in the middle of a header cell, as a press there reports it.
inline QPointF headerPoint(FlexGrid* g, int c) {
    double x = 0;
    for (int k = 0; k < c; ++k)
        x += g->colWidth(k);
    return {x + g->colWidth(c) / 2.0, g->rowHeightTwips(0) / 2.0};
}

// A press on a header cell, as the grid's header sort takes it.
inline void pressHeader(FlexGrid* g, int c) {
    const QPointF at = headerPoint(g, c);
    SortGrid(g, at.y(), at.x());
}
