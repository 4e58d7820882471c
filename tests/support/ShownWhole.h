#pragma once

// Whether a text shows whole where a user reads it: a box's text inside its frame, a grid cell's
// text inside its column and its column inside the grid's view, not scrolled out of it.

#include "common/FlexGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>

namespace ShownWhole {

// The widget painted as the screen shows it: a grid fits its columns to what it shows as it paints.
inline void paint(QWidget* window) {
    QApplication::processEvents();
    window->grab();
    QApplication::processEvents();
}

// Empty when the box shows its text whole, else what it shows of it.
inline QString box(QLineEdit* box) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const int need = box->fontMetrics().horizontalAdvance(box->text()) + 4;
    if (need <= room.width()) return {};
    return QStringLiteral("%1 \"%2\": %3 px of %4")
        .arg(box->objectName(), box->text())
        .arg(room.width())
        .arg(need);
}

// The cells of column `c` (its first 40 rows) that do not show whole, each said; `inView`: the
// column must also stand inside the grid's view as it opens, scrolled to its left.
inline QStringList column(FlexGrid* g, int c, bool inView) {
    QStringList out;
    g->sync();
    const QFontMetrics fm(g->font());
    const int right = g->columnViewportPosition(c) + g->columnWidth(c);
    for (int r = g->fixedRows(); r < std::min(g->rows(), g->fixedRows() + 40); ++r) {
        const QString t = g->textMatrix(r, c);
        if (t.isEmpty() || g->columnSpan(r, c) > 1) continue;
        if (fm.horizontalAdvance(t) + 8 > g->columnWidth(c))
            out << QStringLiteral("%1 row %2 \"%3\": %4 px of %5")
                       .arg(g->objectName())
                       .arg(r)
                       .arg(t, QString::number(g->columnWidth(c)))
                       .arg(fm.horizontalAdvance(t) + 8);
        else if (inView && c >= g->fixedCols() &&
                 (g->columnViewportPosition(c) < 0 || right > g->viewport()->width()))
            out << QStringLiteral("%1 row %2 \"%3\": out of view at %4 of %5")
                       .arg(g->objectName())
                       .arg(r)
                       .arg(t)
                       .arg(right)
                       .arg(g->viewport()->width());
    }
    return out;
}

// The column of a grid headed `caption` (its fixed row 0); -1 when none is.
inline int columnHeaded(FlexGrid* g, const QString& caption) {
    for (int c = 0; c < g->cols(); ++c)
        if (g->textMatrix(0, c).trimmed() == caption) return c;
    return -1;
}

} // namespace ShownWhole
