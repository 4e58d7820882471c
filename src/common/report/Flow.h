#pragma once

// The page flow: a part of the report (its body, header or footer) cut into pieces (the text
// between tables, each table's row groups) and placed on pages, in steps; and its pages painted
// and read as text.

#include "common/report/Paragraph.h"
#include "common/report/TableLayout.h"

#include <QBrush>
#include <QHash>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class QElapsedTimer;
class QPainter;
class QTextDocument;

namespace ReportEngine {

// A piece of non-table text: a small document, broken between its paragraphs.
struct DocPiece {
    std::unique_ptr<QTextDocument> doc;
    QList<double> tops; // each paragraph's top, and the end
    QList<int> breaks;  // 1: a page break before the paragraph, 2: after it
    bool marks = false;
};

// Where a part of a piece stands on a page.
struct Placed {
    enum class Kind : std::uint8_t { Doc, Rows };
    Kind kind = Kind::Doc;
    int piece = 0;
    int index = 0;           // Rows: the row group
    double y = 0;            // on the page, from the top of its area
    double from = 0, to = 0; // Doc: the part of the document; Rows: of a group taller than a page
    bool part() const { return to > from; }
};

// A part of the report (its body, header or footer) laid out in pages of one height, or in one
// page of any height (pageHeight 0), piece by piece so the layout may run in steps.
class Flow {
public:
    // Appends the next slice of the text; false once there is no more.
    using Source = std::function<bool(QString&)>;

    // The text, or its first part and where the rest comes from as the layout reads it.
    void start(QString html, const QString& css, double width, double pageHeight, Source more = {});

    // The body filled over the rows with the widest values (widestRows): the tables' columns are
    // fitted to the row groups of the same table in it. Before start().
    void readWidest(const QString& html);
    // What the layout had to do to keep every figure whole (the type made smaller).
    const QStringList& notes() const { return m_notes; }

    bool done() const { return m_done; }
    // Pages complete so far: all of them once done.
    int pages() const { return m_done ? int(m_pages.size()) : int(m_pages.size()) - 1; }
    double height() const { return m_y; }
    bool empty() const { return m_pages.size() == 1 && m_pages.front().empty(); }

    // Lays out until the deadline; true when done.
    bool step(const QElapsedTimer& clock, qint64 deadline);

    void paint(QPainter& p, int page, int pageNo, int pageCount) const;

    void text(int page, int pageNo, int pageCount, std::vector<TextItem>& items) const;

private:
    // ---- cutting the text into pieces

    // Takes the next slice of the text; false once there is no more.
    bool pull();

    // Drops the text read, keeping what the table being read still needs.
    void compact();

    void cutNext();

    void addDoc(qsizetype from, qsizetype to);

    // ---- pages

    bool fits(double h) const { return m_pageHeight <= 0 || m_y + h <= m_pageHeight + 0.01; }
    bool pageEmpty() const { return m_pages.back().empty(); }
    void newPage();
    void takeBreak();

    void placeDoc(int index);

    void placeDocPart(int index, double from, double to);

    // ---- tables

    // A table's first row groups: its head, its probe and its gaps.
    void openTable(TableReader reader);

    void openSegment(TablePiece& table);

    void placeGroup(int index, double from = 0, double to = 0);
    // Where a row group taller than the room left may be cut: the lowest line end of its cells
    // within `limit` that cuts no other line, from the group's top.
    double cutBetweenLines(const TablePiece& table, const RowGroup& g, double from, double limit) const;

    void placeNextGroup();

    // ---- painting

    // A page's table rows laid out for painting. The pages painted last keep theirs, so that the
    // preview's repaints draw the same texts again without laying them out.
    struct RowsDrawing {
        int page = 0, pageNo = 0, pageCount = 0;
        std::vector<std::pair<QRectF, QBrush>> fills;
        std::vector<std::pair<QPen, QList<QRectF>>> borders; // runs of one pen
        // In the order they are drawn, which is the order a PDF's text reads in.
        std::vector<std::pair<LaidText, QPointF>> texts;
        // The lines of a part of a row group taller than a page that fall on this page.
        struct Lines {
            std::unique_ptr<QTextLayout> layout;
            QPointF at;
            QList<int> lines;
        };
        std::vector<Lines> partTexts;
    };
    static constexpr size_t kDrawingsKept = 8;

    const RowsDrawing& rowsDrawing(int page, int pageNo, int pageCount) const;
    static void joinGlyphs(RowsDrawing& d);

    void drawGroup(RowsDrawing& out, const TablePiece& table, const Placed& at, int page, int pages) const;

    // The text of a part of a row group taller than a page, line by line.
    void partText(const TablePiece& table, const Placed& at, int page, int pages,
                  std::vector<TextItem>& items) const;

    static void paintDoc(QPainter& p, const DocPiece& d, const Placed& at, int page, int pages);

    QString m_html, m_css;
    Source m_more;
    double m_width = 0, m_pageHeight = 0;
    qsizetype m_pos = 0;
    bool m_done = false;
    std::vector<DocPiece> m_docs;
    std::vector<TablePiece> m_tables;
    std::vector<std::vector<Placed>> m_pages;
    double m_y = 0;
    bool m_breakPending = false;
    std::vector<bool> m_divBreaks;
    int m_table = -1; // the table being placed
    size_t m_nextGroup = 0;
    bool m_segmentOpen = false;
    Keeping keeping(int table) const { return {&m_kept, quint64(table)}; }

    mutable std::list<RowsDrawing> m_drawn; // the latest first
    mutable KeptTexts m_kept;
    QHash<QString, QList<ParsedGroup>> m_widest; // by the table's opening tag
    QStringList m_notes;
};

} // namespace ReportEngine
