#pragma once

#include "core/common/ValueKind.h"

#include <QString>

// One column of the grid a store's rows go into, declared once: its caption led by the grid's
// alignment mark ("^" centred, ">" right, none left), its width in twips (kGridWidth: the grid's
// default) and what it holds.
//
//   {QStringLiteral("^应付款"), 3000, ValueKind::Money}
struct GridColumn {
    static constexpr int kGridWidth = -1;
    QString caption;
    int width = kGridWidth;
    ValueKind kind = ValueKind::Text;
};
