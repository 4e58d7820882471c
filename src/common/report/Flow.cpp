/*
 * Cuts a stream of HTML into text documents and tables and places them on pages from top to
 * bottom. After start, repeated calls of step each do some pieces of work: while no table is open
 * the next stretch of text, div or table is cut off, and while one is open its next row group is
 * placed or more rows are read. Text is pulled from the source when the scan runs out, and text
 * already used is dropped. The height used on the current page and a pending page break carry over
 * from piece to piece. The widest rows must be read before the tables they belong to are opened.
 */
#include "common/report/Flow.h"

#include "common/report/Basics.h"
#include "common/report/HtmlReader.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ReportEngine {

// The rows are filed under the table's opening tag, which is how openTable finds them again;
// tables with the same opening tag share one list.
void Flow::readWidest(const QString& html) {
    m_widest.clear();
    HtmlTag t;
    for (qsizetype at = 0; nextTag(html, at, t); at = t.end) {
        if (t.name != QLatin1String("table") || t.closing) continue;
        TableReader reader;
        if (!reader.open(html, t.start)) continue;
        m_widest[reader.openTag] << reader.read(std::numeric_limits<int>::max());
        // Goes on behind the table, so that tables nested in its cells are not read as tables of
        // their own.
        t.end = std::max(t.end, reader.end);
    }
}

void Flow::start(QString html, const QString& css, double width, double pageHeight, Source more) {
    m_html = std::move(html);
    m_more = std::move(more);
    m_css = css;
    m_width = width;
    m_pageHeight = pageHeight;
    m_pos = 0;
    // One empty page from the start, because placing writes to m_pages.back().
    m_pages.assign(1, {});
    m_y = 0;
    m_done = false;
    m_notes.clear();
}

// The deadline is a reading of the caller's clock, not a length of time for this step. At least
// one piece is done even when it has passed, so repeated calls make progress; a negative deadline
// runs to the end.
bool Flow::step(const QElapsedTimer& clock, qint64 deadline) {
    // The clock read after every piece: one piece (a slice of rows read and measured) costs far
    // more than the read, and eight of them could run a step past its deadline several times over.
    while (!m_done) {
        if (m_table >= 0)
            placeNextGroup();
        else
            cutNext();
        if (deadline >= 0 && clock.elapsed() >= deadline) break;
    }
    return m_done;
}

// True means the text may have grown, also for the last slice: the source is dropped then, and the
// next call answers false.
bool Flow::pull() {
    if (!m_more) return false;
    if (!m_more(m_html)) m_more = {};
    return true;
}

// Shifts m_pos and the reader's offsets by what is cut off the front. Other offsets into m_html
// become wrong, so it has to run before a caller takes one. While a table is open m_pos may still
// lie before the cut, hence the floor of 0.
void Flow::compact() {
    TableReader* reader = m_table >= 0 ? m_tables[size_t(m_table)].reader.get() : nullptr;
    const qsizetype keep = reader ? reader->needed() : m_pos;
    if (keep < kCompactChars) return;
    m_html.remove(0, keep);
    m_pos = std::max<qsizetype>(0, m_pos - keep);
    if (reader) reader->shift(keep);
}

void Flow::cutNext() {
    compact();
    HtmlTag t;
    // m_pos marks the start of text not yet in a document; scan runs ahead over tags that do not
    // cut it.
    qsizetype scan = m_pos;
    for (;;) {
        if (!nextTag(m_html, scan, t, !m_more)) {
            // After a pull the same place is scanned again, since a tag may have been split
            // between two slices. Once the source is dry, one last try reads what is left.
            if (pull()) continue;
            if (!nextTag(m_html, scan, t)) break;
        }
        if (t.name == QLatin1String("table") && !t.closing) {
            // The text before the table is placed first, to keep the order of the source.
            addDoc(m_pos, t.start);
            TableReader reader;
            TableReader::More more;
            if (m_more) more = [this] { return pull(); };
            if (reader.open(m_html, t.start, more)) {
                openTable(std::move(reader));
                return;
            }
            // A table this layout does not cut goes whole into a document of its own.
            qsizetype close = m_html.indexOf(QStringLiteral("</table>"), t.start, Qt::CaseInsensitive);
            while (close < 0 && pull())
                close = m_html.indexOf(QStringLiteral("</table>"), t.start, Qt::CaseInsensitive);
            // The 8 is the length of the closing tag. With no closing tag the table takes the rest
            // of the text.
            const qsizetype end = close < 0 ? m_html.size() : close + 8;
            addDoc(t.start, end);
            m_pos = end;
            return;
        }
        if (t.name == QLatin1String("div")) {
            addDoc(m_pos, t.start);
            const QStringView tag = QStringView(m_html).mid(t.start, t.end - t.start);
            if (!t.closing) {
                if (breaksPage(tag, false)) m_breakPending = true;
                // Kept for the matching closing tag, which cannot say itself whether a break
                // follows the div. A closing tag with no open div changes nothing.
                m_divBreaks.push_back(breaksPage(tag, true));
            } else if (!m_divBreaks.empty()) {
                if (m_divBreaks.back()) m_breakPending = true;
                m_divBreaks.pop_back();
            }
            m_pos = t.end;
            return;
        }
        scan = t.end;
    }
    addDoc(m_pos, m_html.size());
    m_pos = 0;
    m_html = QString();
    m_done = true;
}

// tops gets one entry more than there are blocks, the document's height, so block b reaches from
// tops[b] to tops[b + 1]. In breaks, 1 asks for a page before the block and 2 for one after it.
void Flow::addDoc(qsizetype from, qsizetype to) {
    const QString html = m_html.mid(from, to - from);
    if (html.trimmed().isEmpty()) return;
    DocPiece d;
    d.doc = makeDocument(wrapHtml(m_css, html), m_width);
    d.marks = hasPageMarks(html);
    for (QTextBlock b = d.doc->begin(); b.isValid(); b = b.next()) {
        d.tops << d.doc->documentLayout()->blockBoundingRect(b).top();
        const auto policy = b.blockFormat().pageBreakPolicy();
        d.breaks << (((policy & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0) |
                     ((policy & QTextFormat::PageBreak_AlwaysAfter) ? 2 : 0));
    }
    d.tops << d.doc->size().height();
    // A piece of blanks and empty paragraphs between two tables takes no room.
    if (d.doc->toPlainText().trimmed().isEmpty() &&
        !html.contains(QStringLiteral("<br"), Qt::CaseInsensitive))
        return;
    m_docs.push_back(std::move(d));
    placeDoc(int(m_docs.size()) - 1);
}

void Flow::newPage() {
    m_pages.emplace_back();
    m_y = 0;
}

// A break due on an empty page is dropped, so several breaks in a row, such as one after a div and
// one before the next, leave no blank page.
void Flow::takeBreak() {
    if (m_breakPending && m_pageHeight > 0 && !pageEmpty()) newPage();
    m_breakPending = false;
}

void Flow::placeDoc(int index) {
    const DocPiece& d = m_docs[size_t(index)];
    for (int b = 0; b + 1 < d.tops.size(); ++b) {
        if (d.breaks[b] & 1) m_breakPending = true;
        takeBreak();
        double from = d.tops[b];
        const double to = d.tops[b + 1];
        // A block that does not fit moves to a fresh page before any slicing. With pages of 800, a
        // block of 2000 then goes on as 800, 800 and 400; the 0.01 keeps rounding from adding a
        // sliver.
        if (!fits(to - from) && !pageEmpty()) newPage();
        // A paragraph taller than a page goes on in slices.
        while (m_pageHeight > 0 && to - from > m_pageHeight - m_y + 0.01) {
            placeDocPart(index, from, from + m_pageHeight - m_y);
            from += m_pageHeight - m_y;
            newPage();
        }
        placeDocPart(index, from, to);
        if (d.breaks[b] & 2) m_breakPending = true;
    }
}

// A part that continues the last one on the page extends it, so a run of paragraphs becomes one
// placed piece. from and to are heights within the document, y is the place on the page.
void Flow::placeDocPart(int index, double from, double to) {
    auto& page = m_pages.back();
    if (!page.empty() && page.back().kind == Placed::Kind::Doc && page.back().piece == index &&
        std::abs(page.back().to - from) < 0.01) {
        page.back().to = to;
    } else {
        page.push_back({.kind = Placed::Kind::Doc, .piece = index, .y = m_y, .from = from, .to = to});
    }
    m_y += to - from;
}

void Flow::openTable(TableReader reader) {
    m_tables.emplace_back();
    TablePiece& table = m_tables.back();
    table.reader = std::make_unique<TableReader>(std::move(reader));
    table.openTag = table.reader->openTag;
    const QList<ParsedGroup> first = table.reader->read(kFirstGroups);
    for (const ParsedGroup& g : first)
        if (g.head) {
            table.headHtml += g.html;
            table.headRows += g.rows;
        }
    for (int i : sampleOf(first))
        table.sampleHtml += first[i].html;
    // The widest rows go in with the first batch, before any row is placed; later batches are
    // added without them.
    addGroups(table, first, m_css, m_width, m_widest.value(table.openTag));
    if (table.scale < 1)
        m_notes << QStringLiteral("表格的数字、日期和编号在纸张宽度内放不下，字号缩小为%1%")
                       .arg(int(std::floor(table.scale * 100)));
    // Heads are measured now because placeNextGroup needs their height to decide whether the first
    // row group still fits.
    for (int i = 0; i < int(table.groups.size()); ++i)
        if (table.groups[size_t(i)].head) {
            measure(table, table.groups[size_t(i)], keeping(int(m_tables.size()) - 1));
            table.headGroups << i;
            table.headHeight += table.groups[size_t(i)].height;
        }
    if (table.breakBefore) m_breakPending = true;
    // From here step places row groups instead of cutting text.
    m_table = int(m_tables.size()) - 1;
    m_nextGroup = 0;
    m_segmentOpen = false;
}

// Starts the table's part on the current page by repeating its head rows, so it has to follow
// newPage, which sets m_y back to 0.
void Flow::openSegment(TablePiece& table) {
    m_y += table.topGap;
    for (int i : table.headGroups) {
        placeGroup(i);
        m_y += table.groups[size_t(i)].height;
    }
    m_segmentOpen = true;
}

// Leaves m_y alone; the callers move it. A to of 0 stands for the whole group.
void Flow::placeGroup(int index, double from, double to) {
    m_pages.back().push_back(
        {.kind = Placed::Kind::Rows, .piece = m_table, .index = index, .y = m_y, .from = from, .to = to});
}

void Flow::placeNextGroup() {
    TablePiece& table = m_tables[size_t(m_table)];
    while (m_nextGroup < table.groups.size() && table.groups[m_nextGroup].head)
        ++m_nextGroup;
    // Reading more rows is a piece of its own: it returns without placing, so that step can look
    // at the clock.
    if (m_nextGroup >= table.groups.size() && table.reader && !table.reader->atEnd) {
        compact();
        addGroups(table, table.reader->read(kMoreGroups), m_css, m_width);
        return;
    }
    if (m_nextGroup >= table.groups.size()) {
        // Taken before the reader goes, so that cutNext continues behind the table.
        if (table.reader) m_pos = table.reader->end;
        table.reader.reset();
        // No segment is open here when the table had no body rows; its head is still shown once.
        if (!m_segmentOpen) {
            takeBreak();
            openSegment(table);
        }
        m_y += table.bottomGap;
        m_table = -1;
        if (table.breakAfter) m_breakPending = true;
        return;
    }
    RowGroup& g = table.groups[m_nextGroup];
    measure(table, g, keeping(m_table));
    if (!m_segmentOpen) takeBreak();
    // With 50 left on the page, a gap of 5, a head of 30 and a group of 40, a new table needs 75
    // and moves on, while a segment already open needs 40 and stays.
    const double need = g.height + (m_segmentOpen ? 0 : table.topGap + table.headHeight);
    if (!fits(need) && !pageEmpty()) {
        newPage();
        m_segmentOpen = false;
    }
    if (!m_segmentOpen) openSegment(table);
    // A row group taller than a page goes on over the next pages, cut between its lines.
    double from = 0;
    // The last condition stops the slicing when the head leaves no room on the page; without it,
    // pages would be added without end.
    while (m_pageHeight > 0 && !fits(g.height - from) && m_pageHeight - m_y > 1) {
        double cut = cutBetweenLines(table, g, from, from + m_pageHeight - m_y);
        // When no line ends far enough below from, the cut falls at the bottom of the page,
        // through a line if need be, so that each pass moves forward.
        if (cut <= from + 0.5) cut = from + m_pageHeight - m_y;
        placeGroup(int(m_nextGroup), from, cut);
        from = cut;
        newPage();
        openSegment(table);
    }
    placeGroup(int(m_nextGroup), from, from > 0 ? g.height : 0);
    m_y += g.height - from;
    ++m_nextGroup;
}

// Finds the lowest line end within the limit that crosses no line of another cell. With lines at
// 0-10, 10-20 and 20-30 in one cell, 0-20 and 20-40 in another and a limit of 25, 10 cuts the
// second cell's first line and 20 is taken. If nothing fits, from comes back.
double Flow::cutBetweenLines(const TablePiece& table, const RowGroup& g, double from, double limit) const {
    const RowShape& shape = table.shapes[g.shape];
    std::vector<LaidText> laid;
    const QList<CellBox> boxes = measureCells(table, g, 1, 1, &laid);
    std::vector<std::pair<double, double>> lines; // top and bottom
    size_t next = 0;
    for (int c = 0; c < shape.cells.size(); ++c) {
        double top = contentTop(shape.cells[c], boxes[c]);
        // The laid texts follow cells and paragraphs in order, so next moves on even for a
        // paragraph without a layout, whose height still counts.
        for (int k = 0; k < shape.cells[c].paras.size(); ++k, ++next) {
            if (const QTextLayout* l = laid[next].layout.get())
                for (int i = 0; i < l->lineCount(); ++i)
                    lines.emplace_back(top + l->lineAt(i).y(),
                                       top + l->lineAt(i).y() + l->lineAt(i).height());
            top += boxes[c].heights[k];
        }
    }
    double best = from;
    for (const auto& [top, bottom] : lines) {
        if (bottom > limit || bottom <= best) continue;
        const bool clean = std::none_of(lines.cbegin(), lines.cend(), [b = bottom](const auto& other) {
            return other.first < b - 0.5 && other.second > b + 0.5;
        });
        if (clean) best = bottom;
    }
    return best;
}

} // namespace ReportEngine
