/*
 * Measures a table's row groups one at a time instead of laying out the whole table. Each distinct
 * form passes once through a probe QTextDocument, whose fonts, paddings and cell places are kept
 * in TablePiece as a RowShape, found again through shapeOf. addGroups has to run first, since it
 * fills the shapes and groups that the measuring functions index. measure then works out a group's
 * row heights, and measureCells called after it can also place the cells, which contentTop relies
 * on.
 */
#include "common/report/TableLayout.h"

#include "common/report/Basics.h"
#include "common/report/ColumnFit.h"
#include "common/report/HtmlReader.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <set>

namespace ReportEngine {

namespace {

// Per cell of a form, in order: whether the template calls it prose (class "prose").
QList<bool> proseCells(const QString& key) {
    // The flags follow the order of the opening td and th tags, so entry n belongs to the n-th
    // cell of the form; probe relies on that when it pairs them with cells.
    QList<bool> out;
    HtmlTag t;
    for (qsizetype at = 0; nextTag(key, at, t); at = t.end)
        if (!t.closing && (t.name == QLatin1String("td") || t.name == QLatin1String("th"))) {
            const QString tag = key.mid(t.start, t.end - t.start);
            // The word may stand anywhere in the attribute: class="num prose" counts,
            // class="prosaic" does not.
            static const QRegularExpression prose(
                QStringLiteral("\\bclass\\s*=\\s*[\"']?[^\"'>]*\\bprose\\b"),
                QRegularExpression::CaseInsensitiveOption);
            out << prose.match(tag).hasMatch();
        }
    return out;
}

// A padding set on the cell wins, even an explicit 0, which is why the property's presence is
// tested and not its value.
double cellPadding(const QTextTableCellFormat& cf, const QTextTableFormat& tf, QTextFormat::Property p) {
    return cf.hasProperty(p) ? cf.doubleProperty(p) : tf.cellPadding();
}

// Reads the geometry from a document already laid out at the table's width. The row is passed in
// because the cell's own row number counts from the top of the probe table, while a shape counts
// from the top of its form.
CellShape cellShape(const QTextDocument& doc, const QTextTableCell& cell, const QTextTableFormat& tf,
                    int row) {
    const QTextTableCellFormat cf = cell.format().toTableCellFormat();
    auto pad = [&](QTextFormat::Property p) { return cellPadding(cf, tf, p); };
    CellShape s;
    s.row = row;
    s.rowSpan = cell.rowSpan();
    s.padTop = pad(QTextFormat::TableCellTopPadding);
    s.padBottom = pad(QTextFormat::TableCellBottomPadding);
    const auto va = cf.verticalAlignment();
    s.vAlign = va == QTextCharFormat::AlignMiddle ? 1 : va == QTextCharFormat::AlignBottom ? 2 : 0;
    s.background = cf.background();
    auto* layout = doc.documentLayout();
    // The first block spans the inside of the cell, so adding the left and right paddings gives
    // back the cell's box.
    const QRectF first = layout->blockBoundingRect(cell.firstCursorPosition().block());
    s.left = first.left() - pad(QTextFormat::TableCellLeftPadding);
    s.right = first.right() + pad(QTextFormat::TableCellRightPadding);
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock b = it.currentBlock();
        // The iterator also stops at child frames, for which the block is invalid.
        if (!b.isValid()) continue;
        ParaShape para;
        const QRectF r = layout->blockBoundingRect(b);
        para.x = r.left();
        // Kept at 1 or more so that the text has a positive width to be broken into.
        para.width = std::max(1.0, r.width());
        para.align = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // No horizontal flag means that no alignment was set; left is stored so that later code
        // finds a definite value.
        if (!para.align) para.align = Qt::AlignLeft;
        para.margins = b.blockFormat().topMargin() + b.blockFormat().bottomMargin();
        para.nowrap = b.blockFormat().nonBreakableLines();
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            const QTextCharFormat format = frag.charFormat();
            for (const QChar ch : frag.text()) {
                const char16_t u = ch.unicode();
                // A character in the mark range stands for a text of the row, not for itself:
                // kRunMark + 3 becomes a piece with run 3, to be filled from runs[3]. Other
                // characters are literals with run -1.
                if (u >= kRunMark && u < kRunMark + kMaxRuns) {
                    para.pieces.append({int(u - kRunMark), QString(), format});
                } else if (!para.pieces.isEmpty() && para.pieces.back().run < 0 &&
                           para.pieces.back().format == format) {
                    // Neighbouring literals join only while their format is the same and no mark
                    // lies between them, so each piece has exactly one format.
                    para.pieces.back().literal += ch;
                } else {
                    para.pieces.append({-1, QString(ch), format});
                }
            }
        }
        // An empty paragraph has no pieces and takes the block's own character format, so it still
        // has a font and a line height.
        const QTextCharFormat base = para.pieces.isEmpty() ? b.charFormat() : para.pieces.front().format;
        // What the format leaves open in the font comes from the document's default font, and the
        // metrics are those of the layout device.
        para.font = QFont(base.font().resolve(doc.defaultFont()), layoutDevice());
        for (const auto& piece : para.pieces)
            para.uniform = para.uniform && piece.format == base;
        const auto props = base.properties();
        // Plain means one format throughout that sets font properties and nothing else; a text
        // colour, for example, makes the paragraph not plain.
        para.plain = para.uniform && std::all_of(props.keyBegin(), props.keyEnd(), [](int key) {
                         return key >= QTextFormat::FirstFontProperty && key <= QTextFormat::LastFontProperty;
                     });
        para.lineHeight = lineHeightOf(para.font);
        s.paras << para;
    }
    return s;
}

// Lays out the table's head, the forms with marks and the sample of real rows in one document:
// the columns take their widths from the real rows, the forms' cells tell fonts and places.
void probe(TablePiece& table, const QList<ParsedGroup>& parsed, const QList<int>& forms, const QString& css,
           double width) {
    QString html = table.openTag;
    if (!table.headHtml.isEmpty())
        html += QStringLiteral("<thead>") + table.headHtml + QStringLiteral("</thead>");
    // Rows are counted along with the markup so that each form can be found again in the grid:
    // with one head row and forms of 2 and 1 rows, the forms start at rows 1 and 3 and the sample
    // at row 4.
    int probeRow = table.headRows;
    QList<int> formRow;
    for (int i : forms) {
        formRow << probeRow;
        html += parsed[i].key;
        probeRow += parsed[i].rows;
    }
    html += table.sampleHtml + QStringLiteral("</table>");

    auto doc = makeDocument(wrapHtml(css, html), width);
    QTextTable* qt = nullptr;
    for (QTextFrame* f : doc->rootFrame()->childFrames())
        if ((qt = qobject_cast<QTextTable*>(f))) break;
    // Has to be taken before the shapes grow below, since an empty list is what marks the first
    // probe.
    const bool first = table.shapes.isEmpty();
    if (!qt) {
        // Without a table each form still gets an entry with its row count and no cells, so its
        // key has a valid index and is not probed again.
        for (int i : forms) {
            table.shapeOf.insert(parsed[i].key, int(table.shapes.size()));
            table.shapes << RowShape{parsed[i].rows, {}};
        }
        return;
    }
    const QTextTableFormat tf = qt->format();
    auto* layout = doc->documentLayout();
    // The tops start far too large and the boxes at 0 because they are narrowed by min and widened
    // by max over the cells.
    std::vector<double> rowTop(size_t(qt->rows()), 1e300), rowBox(size_t(qt->rows()), 0);
    for (int r = 0; r < qt->rows(); ++r)
        for (int c = 0; c < qt->columns(); ++c) {
            const QTextTableCell cell = qt->cellAt(r, c);
            // cellAt answers the same cell for every grid place it covers; only the place where it
            // begins counts.
            if (cell.row() != r || cell.column() != c) continue;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const double padT = cellPadding(cf, tf, QTextFormat::TableCellTopPadding);
            const double padB = cellPadding(cf, tf, QTextFormat::TableCellBottomPadding);
            const QRectF top = layout->blockBoundingRect(cell.firstCursorPosition().block());
            const QRectF bottom = layout->blockBoundingRect(cell.lastCursorPosition().block());
            rowTop[size_t(r)] = std::min(rowTop[size_t(r)], top.top() - padT);
            // A cell over several rows would make its first row look too tall, so it is left out
            // here.
            if (cell.rowSpan() == 1)
                rowBox[size_t(r)] = std::max(rowBox[size_t(r)], bottom.bottom() - top.top() + padT + padB);
        }
    // Borders, gaps and page breaks belong to the whole table and are read from the first probe
    // only; later probes add shapes alone.
    if (first) {
        const size_t n = rowTop.size();
        table.border = tf.border();
        table.borderBrush = tf.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : tf.borderBrush();
        // The distance between the first two row tops less the first row's box: tops at 10 and 32
        // with a box of 20 leave a gap of 2.
        table.rowGap = n > 1 ? std::max(0.0, rowTop[1] - rowTop[0] - rowBox[0]) : 0;
        table.topGap = n > 0 ? std::max(0.0, rowTop[0]) : 0;
        // One rowGap is taken off because measure already adds it to every row, the last one
        // included. A document 100 high whose last row starts at 70 with a box of 20 and a gap of
        // 2 leaves 8.
        table.bottomGap =
            n > 0 ? std::max(0.0, doc->size().height() - rowTop[n - 1] - rowBox[n - 1] - table.rowGap) : 0;
        table.breakBefore = (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
        table.breakAfter = (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) != 0;
    }
    for (int s = 0; s < forms.size(); ++s) {
        RowShape shape;
        shape.rows = parsed[forms[s]].rows;
        const QList<bool> prose = proseCells(parsed[forms[s]].key);
        for (int r = formRow[s]; r < formRow[s] + shape.rows && r < qt->rows(); ++r)
            for (int c = 0; c < qt->columns(); ++c) {
                const QTextTableCell cell = qt->cellAt(r, c);
                if (cell.row() != r || cell.column() != c) continue;
                shape.cells << cellShape(*doc, cell, tf, r - formRow[s]);
                // The cells were appended in the same row by row order as the tags in the key, so
                // the last index picks the flag; value() answers false beyond the list.
                if (prose.value(shape.cells.size() - 1))
                    for (ParaShape& para : shape.cells.back().paras)
                        para.prose = true;
            }
        // The index is the size before the append, so these two lines must keep their order.
        table.shapeOf.insert(parsed[forms[s]].key, int(table.shapes.size()));
        table.shapes << shape;
    }
}

} // namespace

void addGroups(TablePiece& table, const QList<ParsedGroup>& parsed, const QString& css, double width,
               const QList<ParsedGroup>& widest) {
    // Columns are fitted once, on the call that finds no shapes yet; later groups have to live
    // with those widths.
    const bool fitting = table.shapes.isEmpty();
    // The forms of the widest rows are probed with the first ones, so their texts can be measured.
    QList<ParsedGroup> all = parsed;
    if (fitting)
        for (const ParsedGroup& g : widest)
            if (!g.head) all << g;
    QList<int> fresh;
    QSet<QString> seen;
    // Each unknown form is probed once per call, however many rows share it. The indexes point
    // into `all`, not into `parsed`.
    for (int i = 0; i < all.size(); ++i)
        if (!table.shapeOf.contains(all[i].key) && !seen.contains(all[i].key)) {
            seen.insert(all[i].key);
            fresh << i;
        }
    const qsizetype before = table.shapes.size();
    if (!fresh.isEmpty()) probe(table, all, fresh, css, width);
    if (fitting) {
        // These pointers refer to elements of `all`, which must not change until fitColumns is
        // done.
        QList<const ParsedGroup*> measured;
        for (const ParsedGroup& g : all)
            measured << &g;
        fitColumns(table, measured, width);
    }
    // Shapes from earlier calls have had the fit applied already, so later calls touch only those
    // added since `before`.
    if (table.fitted)
        for (qsizetype i = fitting ? 0 : before; i < table.shapes.size(); ++i)
            applyFit(table, table.shapes[i]);
    // Only the call that brings the table's first groups can mark heads; a thead turning up later
    // is treated as body rows.
    const bool headKnown = !table.groups.empty();
    // Only `parsed` becomes groups of the table; the rows of `widest` served for measuring and are
    // not added.
    for (const ParsedGroup& g : parsed) {
        RowGroup group;
        group.shape = table.shapeOf.value(g.key);
        group.head = g.head && !headKnown;
        group.runs = g.runs;
        table.groups.push_back(std::move(group));
    }
}

QList<int> sampleOf(const QList<ParsedGroup>& parsed) {
    QList<int> body;
    for (int i = 0; i < parsed.size(); ++i)
        if (!parsed[i].head) body << i;
    if (body.size() <= kSampleGroups) return body;
    // The first quarter of the sample is simply the first rows; the rest is shared among the
    // places. With a limit of 40 and 3 places, 10 rows come first and each place adds up to 10
    // more.
    std::set<int> chosen(body.begin(), body.begin() + kSampleGroups / 4);
    // The longest texts at each place of a row decide how wide its column must be.
    int places = 0;
    for (int i : body)
        places = std::max(places, int(parsed[i].runs.size()));
    // With more places than room left, each adds one row until the sample is full, so the result
    // does not exceed kSampleGroups.
    const int perPlace = std::max(1, (kSampleGroups - int(chosen.size())) / std::max(1, places));
    for (int k = 0; k < places && int(chosen.size()) < kSampleGroups; ++k) {
        QList<std::pair<qsizetype, int>> lengths;
        for (int i : body)
            if (k < parsed[i].runs.size()) lengths.append({parsed[i].runs[k].size(), i});
        // Pairs compare by length in characters and then by index, so among equal lengths the
        // later rows are taken.
        std::partial_sort(lengths.begin(), lengths.begin() + std::min<qsizetype>(perPlace, lengths.size()),
                          lengths.end(), std::greater<>());
        for (qsizetype j = 0; j < std::min<qsizetype>(perPlace, lengths.size()); ++j)
            chosen.insert(lengths[j].second);
    }
    // The set drops rows chosen twice and gives the rest back in table order.
    return QList<int>(chosen.begin(), chosen.end());
}

// `laid` gets one entry per paragraph, empty ones included, in the order of cells and paragraphs,
// so the caller can walk both side by side.
QList<CellBox> measureCells(const TablePiece& table, const RowGroup& g, int page, int pages,
                            std::vector<LaidText>* laid, const Keeping& keep) {
    const RowShape& shape = table.shapes[g.shape];
    QList<CellBox> boxes;
    boxes.reserve(shape.cells.size());
    for (int c = 0; c < shape.cells.size(); ++c) {
        const CellShape& cell = shape.cells[c];
        CellBox box;
        for (int k = 0; k < cell.paras.size(); ++k) {
            const ParaShape& para = cell.paras[k];
            box.texts << assemble(para, g.runs, page, pages);
            const ParaText& t = box.texts.back();
            // Packs table, shape, cell and paragraph into one number: the paragraph in the low 12
            // bits, the cell in the next 16, the shape in the next 20, the table above. Places
            // stay distinct while shapes are below 1048576, cells below 65536 and paragraphs below
            // 4096.
            const quint64 place = keep.table << 48 | quint64(g.shape) << 28 | quint64(c) << 12 | quint64(k);
            const KeptTexts::Kept* kept =
                keep.texts && !t.text.isEmpty() ? keep.texts->find(para, t, place) : nullptr;
            if (laid) {
                laid->emplace_back();
                if (kept)
                    laid->back().glyphs = kept->glyphs;
                else if (!t.text.isEmpty())
                    laid->back().layout = laidOutPara(para, t);
            }
            // A kept text has two heights; the one for laid text goes with its glyphs, so painting
            // and measuring each use their own.
            if (kept)
                box.heights << (laid ? kept->laidHeight : kept->height);
            else
                box.heights << paraHeight(para, t, laid ? laid->back().layout.get() : nullptr);
            box.contentHeight += box.heights.back();
        }
        boxes << box;
    }
    // While measure is still finding the row heights there is nothing to place the cells by, and
    // top and height stay 0.
    if (!g.rowHeights.isEmpty()) {
        for (int c = 0; c < shape.cells.size(); ++c) {
            const CellShape& cell = shape.cells[c];
            double top = 0, h = 0;
            for (int r = 0; r < cell.row; ++r)
                top += g.rowHeights.value(r);
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
                h += g.rowHeights.value(r);
            boxes[c].top = top;
            // The gap after the cell's last row lies outside its box, while gaps between the rows
            // it spans lie inside: two rows of 22 with a gap of 2 give a height of 42.
            boxes[c].height = std::max(0.0, h - table.rowGap);
        }
    }
    return boxes;
}

void measure(const TablePiece& table, RowGroup& g, const Keeping& keep) {
    const RowShape& shape = table.shapes[g.shape];
    // Heights are taken as if on page 1 of 1, since the real page numbers depend on these heights.
    const QList<CellBox> boxes = measureCells(table, g, 1, 1, nullptr, keep);
    g.rowHeights = QList<double>(shape.rows, 0.0);
    for (int c = 0; c < shape.cells.size(); ++c) {
        const CellShape& cell = shape.cells[c];
        if (cell.rowSpan == 1 && cell.row < shape.rows)
            g.rowHeights[cell.row] =
                std::max(g.rowHeights[cell.row], boxes[c].contentHeight + cell.padTop + cell.padBottom);
    }
    // The gaps go in before the spanning cells are checked, because the room those cells have
    // includes the gaps between their rows.
    for (double& h : g.rowHeights)
        h += table.rowGap;
    // A cell over several rows that needs more room than they give lengthens the last of them.
    for (int c = 0; c < shape.cells.size(); ++c) {
        const CellShape& cell = shape.cells[c];
        if (cell.rowSpan == 1) continue;
        const int last = std::min(shape.rows, cell.row + cell.rowSpan) - 1;
        double have = 0;
        for (int r = cell.row; r <= last; ++r)
            have += g.rowHeights.value(r);
        // With two rows of 22, a content of 50, paddings of 4 and a gap of 2, the need is 56
        // against 44, so the last row grows by 12 to 34.
        const double need = boxes[c].contentHeight + cell.padTop + cell.padBottom + table.rowGap;
        if (need > have && last >= 0) g.rowHeights[last] += need - have;
    }
    g.height = 0;
    for (double h : g.rowHeights)
        g.height += h;
}

// The room left over is shared by the vertical alignment: a box of 40 with paddings of 2 and 2 and
// a content of 16 leaves 20, so middle moves the text down by 10 and bottom by 20. Content taller
// than its box starts at the top padding instead of above it.
double contentTop(const CellShape& cell, const CellBox& box) {
    const double free = box.height - cell.padTop - cell.padBottom - box.contentHeight;
    const double shift = cell.vAlign == 1 ? free / 2 : cell.vAlign == 2 ? free : 0;
    return box.top + cell.padTop + std::max(0.0, shift);
}

} // namespace ReportEngine
