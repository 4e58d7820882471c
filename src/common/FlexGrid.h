#pragma once

#include "common/FlexGridModel.h"
#include "core/common/ValueKind.h"

#include <QList>
#include <QTableView>
#include <functional>
#include <map>
#include <set>
#include <vector>

class QHelpEvent;
class QKeyEvent;
class FlexGridHeadModel;

// The grid of every form: rows and columns of text cells, the first rows and columns fixed
// (they look like headers and do not scroll, yet are ordinary cells: row 0 holds the column
// titles that forms read and write). Sizes are in twips, 15 to a pixel, as the forms give them.
//
//   auto* g = new FlexGrid(this);
//   g->setObjectName("MSF");
//   g->setFixedRows(1);
//   g->setFormatString("^序号|^入库单号|备注");      // columns, titles, alignments
//   g->setColWidth(0, 1000);
//   g->setRows(1);
//   g->addItem("1\tDR140701001\t");                   // one row, cells split by tabs
//   g->setSortOnHeaderClick(true);                    // SortGrid on a press in row 0
//   SetGridColor(g);
//   connect(g, &FlexGrid::cellDoubleClicked, this, &Form::loadRow);
//
// Readers that only need the texts use rows(), cols() and textMatrix(r, c). A number, or a code
// such as a document number or a date, is never cut: its column widens to the widest one it
// shows. A cell too narrow for its other text shows the whole text as a tooltip.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    using Align = FlexGridModel::Align;
    enum class Merge { Never, Free }; // Free: equal neighbours merge where rows/columns allow it
    enum class Selection { Cell, Row };
    static constexpr int kTwipsPerPixel = 15;

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    FlexGridModel* gridModel() const { return m_model; }

    // Size. A new grid has one row, its fixed header row, and no columns. Rows never drop
    // below the fixed rows; more fixed rows or columns than there are add them.
    int rows() const { return m_model->rows(); }
    int cols() const { return m_model->cols(); }
    void setRows(int n);
    void setCols(int n);
    int fixedRows() const { return m_model->fixedRows(); }
    int fixedCols() const { return m_model->fixedCols(); }
    void setFixedRows(int n);
    void setFixedCols(int n);

    QString textMatrix(int r, int c) const { return m_model->text(r, c); }
    void setTextMatrix(int r, int c, const QString& text) { m_model->setText(r, c, text); }

    // "^" centre, "<" left, ">" right, no mark: numbers right and texts left; "|" between
    // columns. Sets the columns, their alignments and widths and the texts of row 0; after
    // a ";" come the texts of column 0 for rows 1, 2 …
    void setFormatString(const QString& format);
    QString formatString() const { return m_formatString; }

    int colWidth(int c) const; // twips
    void setColWidth(int c, int twips);
    // A width in twips as a form gives it for a 9-point font: as much wider as the grid's font is
    // larger, and never narrower than the column's title in row 0 (nor than `widest`, a text the
    // column must show whole).
    void setColWidthForFont(int c, int twips, const QString& widest = {});
    void setColWidthsForFont(const std::vector<int>& twips); // columns 0, 1 … in turn
    // The grid no narrower than its columns with a vertical scroll bar beside them.
    void fitWidthToColumns();
    // The columns that say what a row is (the names of a side list, a day book's summary and
    // document number): their texts are never cut, and the grid is never narrower than the
    // columns up to the last of them, so that they show without scrolling.
    void setKeyColumns(const std::set<int>& columns);
    const std::set<int>& keyColumns() const { return m_keyColumns; }
    int rowHeightTwips(int r) const;
    void setRowHeightTwips(int r, int twips);

    Align colAlignment(int c) const { return m_model->colAlignment(c); }
    void setColAlignment(int c, Align a) { m_model->setColAlignment(c, a); }
    // The alignment of a column's fixed cells (by default the column's own).
    Align fixedAlignment(int c) const { return m_model->fixedAlignment(c); }
    void setFixedAlignment(int c, Align a) { m_model->setFixedAlignment(c, a); }

    // The current cell. Setting it does not scroll.
    int row() const { return m_row; }
    int col() const { return m_col; }
    void setRow(int r) { setCurrentCell(r, m_col); }
    void setCol(int c) { setCurrentCell(m_row, c); }
    void setCurrentCell(int r, int c);
    // The first non-fixed row shown at the top.
    int topRow() const;
    void setTopRow(int r);
    // The cell under the last mouse press (-1 outside the cells).
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }

    // Appends a row (or inserts it before `index`) from one text whose cells are split by tabs.
    void addItem(const QString& tabText, int index = -1);
    void addRow(const QStringList& cells, int index = -1);
    // Removes a non-fixed row; the last non-fixed row stays (false).
    bool removeItem(int r);
    // Empties every cell (fixed ones too) and every colour; the size stays.
    void clear();
    // Sorts the non-fixed rows by a column (numbers as numbers, other texts as text).
    void sort(int col, bool ascending);
    // Rows at the top or bottom that `keep` names (an opening row, a 合计 row) stay where they
    // are when the grid sorts; the rows between them are sorted.
    void setSortKeeps(std::function<bool(int row)> keep) { m_sortKeeps = std::move(keep); }

    // Colours. The getters answer what the cell shows.
    QColor cellBackColor(int r, int c) const;
    QColor cellForeColor(int r, int c) const;
    void setCellBackColor(int r, int c, const QColor& color) { m_model->setCellBack(r, c, color); }
    void setCellForeColor(int r, int c, const QColor& color) { m_model->setCellFore(r, c, color); }
    // A whole row's non-fixed cells; an invalid colour goes back to the normal one.
    void setRowBackColor(int r, const QColor& color) { m_model->setRowBack(r, color); }
    void setRowForeColor(int r, const QColor& color) { m_model->setRowFore(r, color); }
    void setBackColor(const QColor& color) { m_model->setBackColor(color); }
    void setBackColorFixed(const QColor& color) { m_model->setBackColorFixed(color); }
    void setBackColorBkg(const QColor& color); // the area below the last row
    void setGridLineColor(const QColor& color);
    void setSelectionColors(const QColor& back, const QColor& fore);
    void setSelection(Selection s);

    // Merged cells: in a merge row equal neighbours join across columns, in a merge column
    // down the rows; fixed and scrolling parts never join each other.
    void setMergeCells(Merge m);
    Merge mergeCells() const { return m_merge; }
    void setMergeRow(int r, bool on);
    void setMergeCol(int c, bool on);
    // The cells shown as one with (r, c): a 1×1 rectangle when it is not merged.
    QRect mergedRange(int r, int c);

    // Every merged rectangle (x column, y row, at least two cells each), as shown now.
    std::vector<QRect> mergedRanges();

    // What a column holds, for the screen and the export: Text unless the form declares otherwise;
    // no caption is read for it. A money column shows its numbers to the cent with both places as
    // they are written; set it before the rows are filled.
    ValueKind colKind(int c) const;
    void setColKind(int c, ValueKind kind);
    // Every column's kind, those past the list text.
    void declareColKinds(const QList<ValueKind>& kinds);
    // Whether the form declared what every column holds, and one column.
    bool kindsDeclared() const;
    bool colKindDeclared(int c) const;
    void setNumberCols(std::initializer_list<int> cols);
    void setMoneyCols(std::initializer_list<int> cols);

    // A press in row 0 runs SortGrid, and the click that follows it is the current cell's: the
    // current row holds another record after the sort, so a list that shows its current row's
    // record shows the one now there.
    void setSortOnHeaderClick(bool on) { m_sortOnHeaderClick = on; }

    // Where a cell stands, in this widget's coordinates (empty when it is not shown).
    QRect cellRect(int r, int c);
    // The cell under a point given in twips from the top-left of the cells (as mouseDown
    // reports it); -1 outside. Scrolled columns and rows are taken into account.
    int colAtX(double xTwips);
    int rowAtY(double yTwips);

    // The grid that has the focus (the one the wheel scrolled in the original), or null.
    static FlexGrid* wheelGrid();

    // Makes the views show every pending change now.
    void sync();

signals:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void currentCellChanged(int row, int col);
    // Every press, fixed cells included, with the point in twips from the top-left of the cells.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double xTwips, double yTwips);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void scrolled();
    // Before a sort or a removal moves rows under an open cell editor.
    void rowsAboutToMove();
    void focusEntered();
    void focusLeft();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* e) override;
    void updateGeometries() override;

private:
    void applyLayout();
    void layoutFrozen();
    void updateSpans();
    void widenCutNumbers();
    void keepKeyColumnInView();
    void mirrorCurrent();
    int fixedWidthPx() const;
    int fixedHeightPx() const;
    int defaultRowPx() const;
    QPointF toTwips(QWidget* from, const QPoint& p) const;
    void scrollRows(int delta);
    void handleFrozenPress(QTableView* view, QMouseEvent* e);
    void sortOnPress(QMouseEvent* e, const QPointF& twips);
    bool showCellTip(QTableView* view, QHelpEvent* e);
    std::vector<QTableView*> allViews() const;

    FlexGridModel* m_model;
    FlexGridHeadModel* m_headModel = nullptr;
    QTableView* m_top = nullptr;    // fixed rows over the scrolling columns
    QTableView* m_left = nullptr;   // fixed columns beside the scrolling rows
    QTableView* m_corner = nullptr; // fixed rows × fixed columns

    QString m_formatString;
    std::vector<int> m_colWidths;    // twips, -1 default
    std::map<int, int> m_rowHeights; // twips
    int m_row = 0, m_col = 0;
    int m_mouseRow = -1, m_mouseCol = -1;
    int m_leftPressRow = -1;
    bool m_mirroring = false;
    bool m_mirrorPosted = false;
    bool m_sortOnHeaderClick = false;
    std::function<bool(int row)> m_sortKeeps;
    Merge m_merge = Merge::Never;
    std::set<int> m_mergeRows, m_mergeCols;
    bool m_spansDirty = false;
    std::vector<QRect> m_spans; // merged rectangles, x = column, y = row
    std::set<int> m_keyColumns;
};

// Paints the non-fixed cells: rows counted from 0, odd rows white, even rows the button
// face. Leaves the current cell on the last cell painted.
void SetGridColor(FlexGrid* grid);
// Paints only the even rows with the button face.
void SetGridEvenColor(FlexGrid* grid);
// Paints the non-fixed cells of one row pure red; the current cell ends on its last column.
void SetGridRowRed(int row, FlexGrid* grid);
// The header sort of a mouse press at (x, y) twips: only a press in row 0 sorts, by the column
// under the pointer; "↓" marks ascending, "↑" descending, a second press reverses, and the
// mark leaves the other columns. True when it sorted.
bool SortGrid(FlexGrid* grid, double y, double x);
