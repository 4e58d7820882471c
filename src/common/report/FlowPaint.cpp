/*
 * Turns the placements the layout left in m_pages into painted pages, or into text items with
 * positions. Both ways walk one page's placements: document pieces are painted or read directly,
 * while table rows are measured again. For painting, the rows are first gathered into one drawing
 * for the page, their glyph runs are joined, and the result is kept for the next repaint. That
 * store changes inside const methods, so two threads must not paint one Flow at the same time.
 */
#include "common/report/Flow.h"

#include "common/report/Basics.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace ReportEngine {

// `page` is the index into m_pages, while `pageNo` and `pageCount` are the numbers shown in the
// text. An index out of range paints nothing. The painter's pen and brush are not restored: it is
// left with a black pen and no brush.
void Flow::paint(QPainter& p, int page, int pageNo, int pageCount) const {
    if (page < 0 || page >= int(m_pages.size())) return;
    for (const Placed& at : m_pages[size_t(page)])
        if (at.kind == Placed::Kind::Doc) paintDoc(p, m_docs[size_t(at.piece)], at, pageNo, pageCount);
    // The rows' backgrounds, the borders over them, then the texts: each pen and brush is set
    // once a page, not once a cell.
    const RowsDrawing& rows = rowsDrawing(page, pageNo, pageCount);
    p.setPen(Qt::NoPen);
    for (const auto& [rect, brush] : rows.fills)
        p.fillRect(rect, brush);
    // drawRects also fills with the current brush, so a brush left on the painter would cover the
    // backgrounds just drawn.
    p.setBrush(Qt::NoBrush);
    for (const auto& [pen, rects] : rows.borders) {
        p.setPen(pen);
        p.drawRects(rects.constData(), int(rects.size()));
    }
    // Glyph runs take the painter's pen, which still has the last border's colour here.
    p.setPen(Qt::black);
    for (const auto& [text, at] : rows.texts) {
        if (text.layout) text.layout->draw(&p, at);
        for (const QGlyphRun& run : text.glyphs)
            p.drawGlyphRun(at, run);
    }
    // Drawn line by line because the same layout also holds lines that belong to other pages.
    for (const auto& part : rows.partTexts)
        for (int line : part.lines)
            part.layout->lineAt(line).draw(&p, part.at);
}

// Gives the same places as paint() without drawing: y from the top of the page's area, x from its
// left. A whole row group gives one item for each paragraph, even a wrapped one; a part of a group
// gives one for each line.
void Flow::text(int page, int pageNo, int pageCount, std::vector<TextItem>& items) const {
    if (page < 0 || page >= int(m_pages.size())) return;
    for (const Placed& at : m_pages[size_t(page)]) {
        if (at.kind == Placed::Kind::Doc) {
            const DocPiece& d = m_docs[size_t(at.piece)];
            for (QTextBlock b = d.doc->begin(); b.isValid(); b = b.next()) {
                const QRectF r = d.doc->documentLayout()->blockBoundingRect(b);
                // A paragraph belongs to the part its top falls in, with half a unit of tolerance
                // for rounding. With parts 0 to 100 and 100 to 200, a top at 99.6 is left out of
                // the first and taken by the second, so it is read once.
                if (r.top() < at.from - 0.5 || r.top() >= at.to - 0.5) continue;
                const QString t = shownText(numbered(b.text(), pageNo, pageCount));
                if (t.trimmed().isEmpty()) continue;
                items.push_back({at.y + r.top() - at.from, r.left(), t});
            }
        } else {
            const TablePiece& table = m_tables[size_t(at.piece)];
            const RowGroup& g = table.groups[size_t(at.index)];
            const RowShape& shape = table.shapes[g.shape];
            if (at.part()) {
                partText(table, at, pageNo, pageCount, items);
                continue;
            }
            const QList<CellBox> boxes =
                measureCells(table, g, pageNo, pageCount, nullptr, keeping(at.piece));
            for (int c = 0; c < shape.cells.size(); ++c) {
                const CellShape& cell = shape.cells[c];
                double y = at.y + contentTop(cell, boxes[c]);
                for (int k = 0; k < cell.paras.size(); ++k) {
                    items.push_back({y, cell.paras[k].x, shownText(boxes[c].texts[k].text)});
                    y += boxes[c].heights[k];
                }
            }
        }
    }
}

// Keeps the drawings in order of last use. The shown numbers are part of the key because the
// laid-out texts may contain them: page 3 of 10 and page 3 of 12 are two entries. The returned
// reference holds only until its entry is dropped from the list.
const Flow::RowsDrawing& Flow::rowsDrawing(int page, int pageNo, int pageCount) const {
    for (auto it = m_drawn.begin(); it != m_drawn.end(); ++it)
        if (it->page == page && it->pageNo == pageNo && it->pageCount == pageCount) {
            // splice moves the node itself, so no texts are copied and references to the drawing
            // stay valid.
            m_drawn.splice(m_drawn.begin(), m_drawn, it);
            return m_drawn.front();
        }
    RowsDrawing d;
    d.page = page;
    d.pageNo = pageNo;
    d.pageCount = pageCount;
    for (const Placed& at : m_pages[size_t(page)])
        if (at.kind == Placed::Kind::Rows) drawGroup(d, m_tables[size_t(at.piece)], at, pageNo, pageCount);
    joinGlyphs(d);
    m_drawn.push_front(std::move(d));
    // One entry is added at a time, so dropping one is enough; the last is the one unused for
    // longest.
    if (m_drawn.size() > kDrawingsKept) m_drawn.pop_back();
    return m_drawn.front();
}

// Texts drawn one after the other in one font are drawn as one run of glyphs: a PDF writes the
// font, the colour and the text's frame once for the run, not once for each cell.
void Flow::joinGlyphs(RowsDrawing& d) {
    // Rebuilt in the original order, since that is the order the text reads in.
    std::vector<std::pair<LaidText, QPointF>> joined;
    joined.reserve(d.texts.size());
    // The run being joined, its glyphs placed from the page's origin.
    QGlyphRun run;
    // Parallel lists: each glyph index needs its position at the same place in the other.
    QList<quint32> indexes;
    QList<QPointF> positions;
    // Closes the run being joined, if it has glyphs. Its bounding rectangle was copied from the
    // first text alone; an empty one makes Qt work it out from all the glyphs. The positions
    // already include each text's origin, so the run is placed at zero.
    auto flush = [&] {
        if (indexes.isEmpty()) return;
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        run.setBoundingRect(QRectF());
        joined.emplace_back(LaidText{nullptr, {run}}, QPointF());
        indexes.clear();
        positions.clear();
    };
    for (auto& [text, at] : d.texts) {
        // A text with its own layout, or without exactly one run, passes through unchanged. The
        // open run is flushed first so that it stays ahead of this text.
        if (text.layout || text.glyphs.size() != 1) {
            flush();
            joined.emplace_back(std::move(text), at);
            continue;
        }
        const QGlyphRun& from = text.glyphs.front();
        // Only font and flags are compared, because paint() draws all these runs with one pen.
        // Runs of different colours would need the colour compared too.
        if (!indexes.isEmpty() && (run.rawFont() != from.rawFont() || run.flags() != from.flags())) flush();
        if (indexes.isEmpty()) run = from;
        indexes << from.glyphIndexes();
        // A glyph at (2, 10) in a text standing at (100, 50) is stored at (102, 60).
        for (const QPointF& p : from.positions())
            positions << p + at;
    }
    flush();
    d.texts = std::move(joined);
}

namespace {

// Whether a line of a row group (from the group's top) stands in a part of it: the part that
// holds the line's end.
bool inPart(const Placed& at, double top, double bottom) {
    // A whole group takes all its lines. Otherwise a point half a unit above the line's bottom
    // decides: with a cut at 100, a line from 90 to 104 gives 103.5 and goes to the part that
    // starts there. The maximum keeps that point below the top of a very thin line.
    if (!at.part()) return true;
    const double end = std::max(top + 0.5, bottom - 0.5);
    return end > at.from && end <= at.to + 0.5;
}

} // namespace

void Flow::drawGroup(RowsDrawing& out, const TablePiece& table, const Placed& at, int page, int pages) const {
    const RowGroup& g = table.groups[size_t(at.index)];
    const RowShape& shape = table.shapes[g.shape];
    // Flat list, one entry for each paragraph, cell after cell. `next` follows it and must advance
    // for skipped paragraphs too, which is why it is increased in the loop header.
    std::vector<LaidText> laid;
    // A part of a group taller than a page is drawn line by line, from its texts' layouts.
    const QList<CellBox> boxes =
        measureCells(table, g, page, pages, &laid, at.part() ? Keeping() : keeping(at.piece));
    const QPen pen(table.borderBrush, table.border);
    // A part of a group taller than a page: the group stands above the page's top, seen through
    // the part's window.
    const double y = at.y - at.from;
    // Wide enough that only the height cuts. For a part from 300 to 700 placed at 0, the group's
    // top is at -300, and a cell 900 high, reaching from -300 to 600, is cut to 0 to 400.
    const QRectF window(-1e6, at.y, 2e6, at.part() ? at.to - at.from : 1e9);
    size_t next = 0;
    for (int c = 0; c < shape.cells.size(); ++c) {
        const CellShape& cell = shape.cells[c];
        const CellBox& box = boxes[c];
        QRectF rect(cell.left, y + box.top, cell.right - cell.left, box.height);
        if (at.part()) rect = rect.intersected(window);
        if (cell.background.style() != Qt::NoBrush) out.fills.emplace_back(rect, cell.background);
        // A cell wholly outside the window has an empty rectangle after the cut and gets no
        // border.
        if (table.border > 0 && !rect.isEmpty()) {
            if (out.borders.empty() || out.borders.back().first != pen)
                out.borders.emplace_back(pen, QList<QRectF>());
            const double half = table.rowGap / 2;
            // Grown by half the row gap above and below, so rows one gap apart draw their common
            // border at the same height. The rectangle is already cut to the window, so a part of
            // a cell gets a closed frame on its page.
            out.borders.back().second << rect.adjusted(-table.border / 2, -half, table.border / 2, half);
        }
        double top = contentTop(cell, box);
        for (int k = 0; k < cell.paras.size(); ++k, ++next) {
            const QPointF origin(cell.paras[k].x, y + top);
            top += box.heights[k];
            if (!at.part()) {
                if (laid[next].layout || !laid[next].glyphs.isEmpty())
                    out.texts.emplace_back(std::move(laid[next]), origin);
                continue;
            }
            if (!laid[next].layout) continue;
            // The layout moves into the drawing, which must own it for later repaints; if no line
            // falls on this page, it is freed at the end of this round.
            RowsDrawing::Lines part{std::move(laid[next].layout), origin, {}};
            for (int i = 0; i < part.layout->lineCount(); ++i) {
                const QTextLine line = part.layout->lineAt(i);
                // Taking `y` off again gives the distance from the group's top, which is what
                // inPart() compares with the part's bounds.
                const double lineTop = origin.y() - y + line.y();
                if (inPart(at, lineTop, lineTop + line.height())) part.lines << i;
            }
            if (!part.lines.isEmpty()) out.partTexts.push_back(std::move(part));
        }
    }
}

void Flow::partText(const TablePiece& table, const Placed& at, int page, int pages,
                    std::vector<TextItem>& items) const {
    const RowGroup& g = table.groups[size_t(at.index)];
    const RowShape& shape = table.shapes[g.shape];
    std::vector<LaidText> laid;
    const QList<CellBox> boxes = measureCells(table, g, page, pages, &laid);
    size_t next = 0;
    for (int c = 0; c < shape.cells.size(); ++c) {
        double top = contentTop(shape.cells[c], boxes[c]);
        for (int k = 0; k < shape.cells[c].paras.size(); ++k, ++next) {
            if (const QTextLayout* l = laid[next].layout.get())
                for (int i = 0; i < l->lineCount(); ++i) {
                    const QTextLine line = l->lineAt(i);
                    const double lineTop = top + line.y();
                    if (!inPart(at, lineTop, lineTop + line.height())) continue;
                    items.push_back({at.y - at.from + lineTop, shape.cells[c].paras[k].x,
                                     shownText(l->text().mid(line.textStart(), line.textLength()))});
                }
            top += boxes[c].heights[k];
        }
    }
}

void Flow::paintDoc(QPainter& p, const DocPiece& d, const Placed& at, int page, int pages) {
    p.save();
    // Moves the document so that `from` lands on the placement's top: with from 500 and y 20 the
    // shift is -480. The clip set next is therefore in document coordinates, and it narrows any
    // clip the caller has set.
    p.translate(0, at.y - at.from);
    const QRectF clip(0, at.from, d.doc->textWidth(), at.to - at.from);
    p.setClipRect(clip, Qt::IntersectClip);
    if (!d.marks) {
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        d.doc->documentLayout()->draw(&p, ctx);
    } else {
        // Paragraphs with the page number are laid out again with it.
        for (QTextBlock b = d.doc->begin(); b.isValid(); b = b.next()) {
            const QRectF r = d.doc->documentLayout()->blockBoundingRect(b);
            // A paragraph that crosses a bound is drawn for both parts, and the clip shows each
            // its own share.
            if (r.bottom() < at.from || r.top() >= at.to) continue;
            if (!hasPageMarks(b.text())) {
                b.layout()->draw(&p, QPointF());
                continue;
            }
            // The numbers change the lengths: the format of the paragraph's first text holds.
            QTextLayout l(numbered(b.text(), page, pages), d.doc->defaultFont(), layoutDevice());
            // An empty paragraph has no fragment to take a format from.
            if (b.begin() != b.end())
                l.setFormats({{0, int(l.text().size()), b.begin().fragment().charFormat()}});
            QTextOption o(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
            o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            l.setTextOption(o);
            const QTextLayout* was = b.layout();
            // The new lines take the old first line's left edge, top and width, so indents and
            // margins carry over. A paragraph without lines falls back to its block's width.
            const QTextLine first = was->lineCount() > 0 ? was->lineAt(0) : QTextLine();
            const double width = first.isValid() ? first.width() : r.width();
            // Block layouts hold their place in the document, so both kinds of paragraph are drawn
            // at a zero offset.
            l.setPosition(was->position());
            l.beginLayout();
            double y = first.isValid() ? first.y() : 0;
            for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(first.isValid() ? first.x() : 0, y));
                y += line.height();
            }
            l.endLayout();
            l.draw(&p, QPointF());
        }
    }
    p.restore();
}

} // namespace ReportEngine
