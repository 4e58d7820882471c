/*
 * Works out new column widths for a table and moves its cells to them. fitColumns measures the
 * texts of the given row groups, settles each column's wanted and least width, shares out the
 * shortage and stores the old edges, the new edges and a type scale in the table. applyFit then
 * maps a form's cells and paragraphs from the old edges to the new ones through moved. It
 * therefore needs a table that fitColumns has marked as fitted, and a form still standing at its
 * old place.
 */
#include "common/report/ColumnFit.h"

#include "common/report/Basics.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ReportEngine {

namespace {

// The column edges of the table's forms, left to right, near ones taken as one.
QList<double> edgesOf(const TablePiece& table) {
    // Distance is taken from the last edge kept: 10, 10.5 and 100 give 10 and 100, while 10, 10.6
    // and 11.2 give 10 and 11.2.
    QList<double> xs;
    for (const RowShape& shape : table.shapes)
        for (const CellShape& c : shape.cells)
            xs << c.left << c.right;
    std::sort(xs.begin(), xs.end());
    QList<double> edges;
    for (double x : xs)
        if (edges.isEmpty() || x - edges.back() > 0.75) edges << x;
    return edges;
}

// The nearest edge, the left one on a tie. The list must not be empty.
int edgeAt(const QList<double>& edges, double x) {
    int best = 0;
    for (int i = 1; i < edges.size(); ++i)
        if (std::abs(edges[i] - x) < std::abs(edges[best] - x)) best = i;
    return best;
}

// Stretches evenly between edges: with edges 0, 100, 200 fitted to 0, 150, 200, x 50 goes to 75
// and x 150 to 175. Outside the table x shifts along with the nearest end. Both lists must be
// filled and equally long.
double moved(const TablePiece& t, double x) {
    const QList<double>& e = t.edges;
    const QList<double>& f = t.fittedEdges;
    if (x <= e.front()) return f.front() + (x - e.front());
    for (int i = 0; i + 1 < e.size(); ++i)
        if (x <= e[i + 1]) {
            const double w = e[i + 1] - e[i];
            return f[i] + (w > 0 ? (x - e[i]) * (f[i + 1] - f[i]) / w : 0);
        }
    return f.back() + (x - e.back());
}

} // namespace

// Run this once per form: it reads the present positions as old ones, so a second run would move
// the cells and shrink the type again.
void applyFit(const TablePiece& table, RowShape& shape) {
    for (CellShape& c : shape.cells) {
        const double left = moved(table, c.left), right = moved(table, c.right);
        for (ParaShape& p : c.paras) {
            // The paddings come from the old edges, so c.left and c.right may change only after
            // the last paragraph. They are kept unscaled, and the text takes up the whole change.
            const double padLeft = p.x - c.left, padRight = c.right - (p.x + p.width);
            p.x = left + padLeft;
            p.width = std::max(1.0, right - left - padLeft - padRight);
            if (table.scale < 1) {
                p.font.setPointSizeF(p.font.pointSizeF() * table.scale);
                // Pieces with a point size of their own do not follow the paragraph's font and are
                // shrunk one by one.
                for (auto& piece : p.pieces)
                    if (piece.format.hasProperty(QTextFormat::FontPointSize))
                        piece.format.setFontPointSize(piece.format.fontPointSize() * table.scale);
                p.lineHeight = lineHeightOf(p.font);
            }
        }
        c.left = left;
        c.right = right;
    }
}

void fitColumns(TablePiece& table, const QList<const ParsedGroup*>& groups, double width) {
    const QList<double> edges = edgesOf(table);
    const int n = int(edges.size()) - 1;
    if (n < 1) return;
    const size_t cols = static_cast<size_t>(n);
    std::vector<double> cur(cols), whole(cols, 0), proseMin(cols, 0);
    std::vector<bool> prose(cols, false);
    for (int i = 0; i < n; ++i)
        cur[size_t(i)] = edges[i + 1] - edges[i];
    for (const ParsedGroup* g : groups) {
        const int shapeIndex = table.shapeOf.value(g->key, -1);
        if (shapeIndex < 0) continue;
        for (const CellShape& c : table.shapes[shapeIndex].cells) {
            const int a = edgeAt(edges, c.left), b = edgeAt(edges, c.right);
            if (b != a + 1) continue; // a cell over several columns fits inside them
            for (const ParaShape& p : c.paras) {
                const ParaText t = assemble(p, g->runs, 1, 1);
                if (t.text.isEmpty()) continue;
                // What the cell needs beside the text itself, with one pixel to spare so that
                // rounding does not wrap it.
                const double pads = (c.right - c.left) - p.width + 1;
                if (keepsWhole(p, t.text)) {
                    whole[size_t(a)] = std::max(whole[size_t(a)], naturalWidth(p, t) + pads);
                } else {
                    prose[size_t(a)] = true;
                    const double two =
                        QFontMetricsF(p.font, layoutDevice()).horizontalAdvance(QStringLiteral("国国"));
                    proseMin[size_t(a)] = std::max(proseMin[size_t(a)], two + pads);
                }
            }
        }
    }
    std::vector<double> next(cols), floor(cols);
    double total = 0;
    // next is the width wanted, floor the least a column may be pressed to. A column 80 wide whose
    // longest whole text needs 60 wants 80 and can give 20. One where no text was measured gives
    // nothing, and the cap at next keeps a column already under its floor from giving a negative
    // amount.
    for (size_t i = 0; i < size_t(n); ++i) {
        next[i] = std::max(cur[i], whole[i]);
        const bool known = whole[i] > 0 || prose[i];
        floor[i] = known ? std::max(whole[i], prose[i] ? proseMin[i] : 0.0) : cur[i];
        floor[i] = std::min(floor[i], next[i]);
        total += next[i];
    }
    const double room = width - edges.front();
    // The aim is the table's present width or the page's room, whichever is less, so a widened
    // column is paid for by the others before the table grows.
    double excess = total - std::min(room, edges.back() - edges.front());
    if (excess <= 0.01 && total <= room) {
        if (std::equal(next.begin(), next.end(), cur.begin())) return;
    }
    if (excess > 0.01) {
        double give = 0;
        for (size_t i = 0; i < size_t(n); ++i)
            give += next[i] - floor[i];
        // Each column gives the same share of what it can spare. Columns of 100 and 200, the first
        // needing 150 and the second prose with a floor of 30, want 350 against 300: the excess of
        // 50 over a give of 170 takes all 50 from the second, leaving 150 and 150.
        const double share = give > 0 ? std::min(1.0, excess / give) : 0;
        for (size_t i = 0; i < size_t(n); ++i)
            next[i] -= (next[i] - floor[i]) * share;
        double left = 0;
        for (double w : next)
            left += w;
        if (left > room + 0.01) {
            // Reached when every column is at its floor and the page is still too narrow: 500 in a
            // room of 400 gives 0.8. Half size is the limit.
            table.scale = std::max(0.5, room / left);
            for (double& w : next)
                w *= table.scale;
        }
    }
    table.edges = edges;
    // The first edge stays put and the rest are running sums, giving one fitted edge for each old
    // one, as moved expects.
    table.fittedEdges = {edges.front()};
    for (double w : next)
        table.fittedEdges << table.fittedEdges.back() + w;
    table.fitted = true;
}

} // namespace ReportEngine
