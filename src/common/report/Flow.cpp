#include "common/report/Flow.h"

#include "common/report/Basics.h"
#include "common/report/HtmlReader.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace ReportEngine {

void Flow::start(QString html, const QString& css, double width, double pageHeight, Source more) {
    m_html = std::move(html);
    m_more = std::move(more);
    m_css = css;
    m_width = width;
    m_pageHeight = pageHeight;
    m_pos = 0;
    m_pages.assign(1, {});
    m_y = 0;
    m_done = false;
}

bool Flow::step(const QElapsedTimer& clock, qint64 deadline) {
    int n = 0;
    while (!m_done) {
        if (m_table >= 0)
            placeNextGroup();
        else
            cutNext();
        if ((++n & 7) == 0 && deadline >= 0 && clock.elapsed() >= deadline) break;
    }
    return m_done;
}

bool Flow::pull() {
    if (!m_more) return false;
    if (!m_more(m_html)) m_more = {};
    return true;
}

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
    qsizetype scan = m_pos;
    for (;;) {
        if (!nextTag(m_html, scan, t, !m_more)) {
            if (pull()) continue;
            if (!nextTag(m_html, scan, t)) break;
        }
        if (t.name == QLatin1String("table") && !t.closing) {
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

void Flow::placeDocPart(int index, double from, double to) {
    auto& page = m_pages.back();
    if (!page.empty() && page.back().kind == Placed::Kind::Doc && page.back().piece == index &&
        std::abs(page.back().to - from) < 0.01) {
        page.back().to = to;
    } else {
        Placed p;
        p.kind = Placed::Kind::Doc;
        p.piece = index;
        p.y = m_y;
        p.from = from;
        p.to = to;
        page.push_back(p);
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
    addGroups(table, first, m_css, m_width);
    for (int i = 0; i < int(table.groups.size()); ++i)
        if (table.groups[size_t(i)].head) {
            measure(table, table.groups[size_t(i)]);
            table.headGroups << i;
            table.headHeight += table.groups[size_t(i)].height;
        }
    if (table.breakBefore) m_breakPending = true;
    m_table = int(m_tables.size()) - 1;
    m_nextGroup = 0;
    m_segmentOpen = false;
}

void Flow::openSegment(TablePiece& table) {
    m_y += table.topGap;
    for (int i : table.headGroups) {
        placeGroup(i);
        m_y += table.groups[size_t(i)].height;
    }
    m_segmentOpen = true;
}

void Flow::placeGroup(int index) {
    Placed p;
    p.kind = Placed::Kind::Rows;
    p.piece = m_table;
    p.index = index;
    p.y = m_y;
    m_pages.back().push_back(p);
}

void Flow::placeNextGroup() {
    TablePiece& table = m_tables[size_t(m_table)];
    while (m_nextGroup < table.groups.size() && table.groups[m_nextGroup].head)
        ++m_nextGroup;
    if (m_nextGroup >= table.groups.size() && table.reader && !table.reader->atEnd) {
        compact();
        addGroups(table, table.reader->read(kMoreGroups), m_css, m_width);
        return;
    }
    if (m_nextGroup >= table.groups.size()) {
        if (table.reader) m_pos = table.reader->end;
        table.reader.reset();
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
    measure(table, g);
    if (!m_segmentOpen) takeBreak();
    const double need = g.height + (m_segmentOpen ? 0 : table.topGap + table.headHeight);
    if (!fits(need) && !pageEmpty()) {
        newPage();
        m_segmentOpen = false;
    }
    if (!m_segmentOpen) openSegment(table);
    placeGroup(int(m_nextGroup));
    m_y += g.height;
    ++m_nextGroup;
}

} // namespace ReportEngine
