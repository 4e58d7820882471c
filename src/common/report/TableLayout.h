#pragma once

// A table laid out row group by row group: its forms measured once in a probe document (fonts,
// places, column widths), then each row group measured from its own texts.

#include "common/report/Paragraph.h"
#include "common/report/TableReader.h"

#include <QBrush>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QTextDocument;
class QTextTableCell;
class QTextTableFormat;

namespace ReportEngine {

struct CellShape {
    int row = 0, rowSpan = 1;
    double left = 0, right = 0; // the cell's box
    double padTop = 0, padBottom = 0;
    int vAlign = 0; // 0 top, 1 middle, 2 bottom
    QBrush background;
    QList<ParaShape> paras;
};

// The form of a row group: its rows' and cells' markup, texts aside.
struct RowShape {
    int rows = 1;
    QList<CellShape> cells;
};

struct RowGroup {
    int shape = 0;
    bool head = false;
    QStringList runs;
    QList<double> rowHeights; // each with the row's gap
    double height = 0;
};

struct TablePiece {
    std::unique_ptr<TableReader> reader; // while rows are still to read
    QString openTag, headHtml, sampleHtml;
    int headRows = 0;
    QHash<QString, int> shapeOf;
    bool breakBefore = false, breakAfter = false;
    QList<RowShape> shapes;
    std::vector<RowGroup> groups;
    QList<int> headGroups;
    double headHeight = 0;
    double topGap = 0, bottomGap = 0, rowGap = 0;
    double border = 0;
    QBrush borderBrush;
    // The columns fitted to what they hold: the probe's column edges, where they now stand, and
    // the type's scale when the figures alone were wider than the page.
    bool fitted = false;
    QList<double> edges, fittedEdges;
    double scale = 1;
};

// The measures of a cell of a row group.
struct CellBox {
    double top = 0, height = 0; // from the group's top
    QList<ParaText> texts;
    QList<double> heights;
    double contentHeight = 0;
};

// The row groups of the first read that give the columns their widths: the first ones and those
// with the longest texts at each place.
QList<int> sampleOf(const QList<ParsedGroup>& parsed);

// Takes in parsed row groups, probing the forms not seen before. The first time, the columns are
// fitted to the widest texts of `widest` (row groups of the same table holding the report's widest
// values) and of `parsed`: whole texts widen their columns, prose columns give way.
void addGroups(TablePiece& table, const QList<ParsedGroup>& parsed, const QString& css, double width,
               const QList<ParsedGroup>& widest = {});

// A text of a cell ready to paint: laid out, or the glyphs kept for it; neither for an empty one.
struct LaidText {
    std::unique_ptr<QTextLayout> layout;
    QList<QGlyphRun> glyphs;
};

// Where the texts measured are kept (null: each laid out anew), and the table's number among the
// report's, which tells its paragraphs from another table's.
struct Keeping {
    KeptTexts* texts = nullptr;
    quint64 table = 0;
};

// The cells' texts and heights, and the rows' heights when the group has none yet; with `laid`,
// each text ready to paint as well, cell by cell.
QList<CellBox> measureCells(const TablePiece& table, const RowGroup& g, int page, int pages,
                            std::vector<LaidText>* laid = nullptr, const Keeping& keep = {});

// A row group's rows' heights and its height.
void measure(const TablePiece& table, RowGroup& g, const Keeping& keep = {});

// Where a cell's text begins, from the top of its row group.
double contentTop(const CellShape& cell, const CellBox& box);

} // namespace ReportEngine
