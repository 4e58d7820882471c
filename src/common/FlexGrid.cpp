/*
 * Draws a grid with fixed rows and columns as four table views: the grid itself scrolls, and three
 * child views in its viewport margins show the fixed rows, the fixed columns and their corner. The
 * strips follow the grid's scroll bars, and their mouse events come back through eventFilter().
 * The current cell lives in m_row and m_col and may be a fixed cell; the selection of the main
 * view follows it later, by a queued call or at sync(). Column widths and row heights are kept in
 * twips and pushed to the headers as pixels, so they must be changed through the setters here. The
 * model is flushed before a view is asked about positions, sections or spans.
 */
#include "common/FlexGrid.h"

#include "common/FormSize.h"
#include "core/common/Numbers.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// The fixed rows as a model of their own, so the views that show them carry a handful of
// rows instead of every row of the grid.
class FlexGridHeadModel : public QAbstractTableModel {
public:
    // Passes changes of the source on as whole resets, begun before the change and ended after it,
    // which costs little with so few rows.
    FlexGridHeadModel(FlexGridModel* source, QObject* parent) : QAbstractTableModel(parent), m_src(source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { begin(); });
        connect(source, &QAbstractItemModel::modelReset, this, [this] { end(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int) {
                    // Rows that come in at or past the limit leave the fixed rows as they are:
                    // with a limit of 1, an insert at row 5 is ignored and one at row 0 resets.
                    if (first < m_limit) begin();
                });
        // Runs after the skipped inserts too; end() does nothing unless a reset was begun.
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { end(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int) {
                    if (first < m_limit) begin();
                });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { end(); });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& tl, const QModelIndex& br) {
                    // Cuts the change to the rows held here: with one fixed row, a change of rows
                    // 0 to 9 goes out as row 0 alone, and one of rows 3 to 9 is not sent.
                    const int bottom = std::min(br.row(), rowCount() - 1);
                    if (tl.row() <= bottom)
                        emit dataChanged(index(tl.row(), tl.column()), index(bottom, br.column()));
                });
    }

    void setLimit(int n) {
        if (n == m_limit) return;
        beginResetModel();
        m_limit = n;
        endResetModel();
    }

    int rowCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : std::min(m_limit, m_src->rowCount());
    }
    int columnCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : m_src->columnCount();
    }
    QVariant data(const QModelIndex& i, int role) const override {
        return m_src->data(m_src->index(i.row(), i.column()), role);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        return m_src->flags(m_src->index(i.row(), i.column()));
    }

private:
    // Qt wants each beginResetModel() matched by one endResetModel(); the flag keeps them paired
    // when a begin comes twice or an end comes alone.
    void begin() {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    }
    void end() {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    }

    FlexGridModel* m_src;
    int m_limit = 0;
    bool m_resetting = false;
};

namespace {

// The grid that holds the focus: set in focusInEvent(), dropped in focusOutEvent() and in the
// destructor.
QPointer<FlexGrid> g_wheelGrid;

constexpr int kDefaultColPx = 64;
constexpr int kCellPaddingPx = 8;
// Room beside the title of a column sized for the font: the cell's margins and some to spare.
constexpr int kTitlePaddingPx = 14;

// Sections and strips must be sized through this same rounding, or the fixed parts drift from the
// scrolling cells.
int toPx(int twips) {
    return int(std::lround(twips / double(FlexGrid::kTwipsPerPixel)));
}

// Whether the view draws the text cut in that cell: measured in the text area the style gives
// an item, less the margins it draws the text within.
bool textElided(const QTableView* view, const QRect& cell, const QString& text) {
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.rect = cell;
    opt.text = text;
    opt.features = QStyleOptionViewItem::HasDisplay;
    QStyle* style = view->style();
    // Qt's common style pads item text by this metric plus one pixel on each side, so a metric of
    // 2 takes 6 pixels off the text area.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, opt.fontMetrics.horizontalAdvance(line));
    return widest > area.width() - 2 * margin;
}

} // namespace

// The order counts: the main model is set first, then the strips are made, and only then may a
// reset of the model reach applyLayout().
FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this)) {
    setModel(m_model);
    m_headModel = new FlexGridHeadModel(m_model, this);

    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setAutoScroll(false); // setting the current cell must not scroll, as in the original grid
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);

    auto makeFrozen = [this](QAbstractItemModel* m) {
        auto* v = new QTableView(this);
        v->setModel(m);
        v->setFocusPolicy(Qt::NoFocus);
        v->setSelectionMode(NoSelection);
        v->setEditTriggers(NoEditTriggers);
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setFrameShape(QFrame::NoFrame);
        v->setVerticalScrollMode(ScrollPerItem);
        v->setHorizontalScrollMode(ScrollPerPixel);
        v->setWordWrap(false);
        v->setAutoScroll(false);
        v->viewport()->installEventFilter(this);
        v->hide();
        return v;
    };
    // The left strip scrolls beside the main view and needs all the rows, so it shares the full
    // model; the other two take the short one.
    m_top = makeFrozen(m_headModel);
    m_corner = makeFrozen(m_headModel);
    m_left = makeFrozen(m_model);

    const int rowPx = defaultRowPx();
    for (QTableView* v : allViews()) {
        // Without this Qt would raise small sizes to the style's minimum, and a column or row set
        // to 0 would still show.
        v->verticalHeader()->setMinimumSectionSize(0);
        v->horizontalHeader()->setMinimumSectionSize(0);
        v->verticalHeader()->setDefaultSectionSize(rowPx);
        v->horizontalHeader()->setDefaultSectionSize(kDefaultColPx);
    }

    // Connected only now, because applyLayout() works on all four views; the setRows() and
    // setFixedRows() calls below may already need it.
    connect(m_model, &QAbstractItemModel::modelReset, this, &FlexGrid::applyLayout);
    // A new grid is a list with its header row and nothing else yet.
    m_model->setRows(1);
    m_model->setFixedRows(1);
    // Texts may have changed with the flush, so the spans are worked out again; spans left over
    // after merging was turned off also come here to be cleared.
    connect(m_model, &FlexGridModel::flushed, this, [this] {
        m_spansDirty = true;
        if (m_merge != Merge::Never || !m_spans.empty()) updateSpans();
        mirrorCurrent();
    });
    // The left strip follows only the vertical bar and the top strip only the horizontal one; the
    // corner never scrolls.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        m_left->verticalScrollBar()->setValue(v);
        emit scrolled();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        m_top->horizontalScrollBar()->setValue(v);
        emit scrolled();
    });
    // Sends the grid's own current cell, not the index of the click; the press has moved that cell
    // before, through currentChanged().
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit cellClicked(m_row, m_col);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit cellDoubleClicked(m_row, m_col);
    });
}

FlexGrid::~FlexGrid() {
    // The QPointer would empty itself only later, in the base class destructor; until then
    // wheelGrid() would answer a grid half taken down.
    if (g_wheelGrid == this) g_wheelGrid = nullptr;
}

// The views share their column numbers, but the top strip and the corner hold the fixed rows only,
// so loops over data rows must not use this list.
std::vector<QTableView*> FlexGrid::allViews() const {
    return {const_cast<FlexGrid*>(this), m_top, m_left, m_corner};
}

FlexGrid* FlexGrid::wheelGrid() {
    return g_wheelGrid.data();
}

int FlexGrid::defaultRowPx() const {
    return fontMetrics().height() + 6;
}

// Does at once what otherwise waits for the event loop or the next paint. The flush comes first,
// since the spans and the selection are set on the model's flushed rows.
void FlexGrid::sync() {
    m_model->flush();
    if (m_spansDirty && (m_merge != Merge::Never || !m_spans.empty())) updateSpans();
    mirrorCurrent();
}

// ---- size -------------------------------------------------------------------------------

void FlexGrid::setRows(int n) {
    m_model->setRows(n);
    // Passing the old cell again clamps it to the new size: with 10 rows cut to 4, current row 8
    // becomes 3. A cell that still fits changes nothing and sends no signal.
    setCurrentCell(m_row, m_col);
}

void FlexGrid::setCols(int n) {
    m_model->setCols(n);
    // -1 marks a column whose width was never set, for which colWidth() answers the default; 0 is
    // a real width.
    m_colWidths.resize(size_t(m_model->cols()), -1);
    setCurrentCell(m_row, m_col);
}

void FlexGrid::setFixedRows(int n) {
    m_model->setFixedRows(n);
    m_model->flush();
    applyLayout();
}

void FlexGrid::setFixedCols(int n) {
    m_model->setFixedCols(n);
    m_colWidths.resize(size_t(cols()), -1);
    m_model->flush();
    applyLayout();
}

void FlexGrid::addItem(const QString& tabText, int index) {
    addRow(tabText.split(QLatin1Char('\t')), index);
}

void FlexGrid::addRow(const QStringList& cells, int index) {
    // Set heights are keyed by row number and must move with their rows: an insert at 3 turns the
    // height of row 5 into that of row 6 and leaves row 2 alone. A second map is filled so that no
    // entry overwrites its neighbour.
    if (index >= 0 && index < rows()) {
        std::map<int, int> shifted;
        for (const auto& [r, h] : m_rowHeights)
            shifted[r >= index ? r + 1 : r] = h;
        m_rowHeights.swap(shifted);
    }
    m_model->insertRow(index, cells);
}

bool FlexGrid::removeItem(int r) {
    // Fixed rows and the last data row stay: with one fixed row and 2 rows, 2 - 1 <= 1 refuses the
    // removal.
    if (r < fixedRows() || r >= rows() || rows() - fixedRows() <= 1) return false;
    // Sent while the rows still have their old numbers, so a slot can read or store what it needs
    // before they shift.
    emit rowsAboutToMove();
    m_model->removeRow(r);
    std::map<int, int> shifted;
    for (const auto& [row, h] : m_rowHeights)
        if (row != r) shifted[row > r ? row - 1 : row] = h;
    m_rowHeights.swap(shifted);
    setCurrentCell(m_row, m_col);
    return true;
}

void FlexGrid::clear() {
    m_model->clearAll();
}

void FlexGrid::sort(int col, bool ascending) {
    emit rowsAboutToMove();
    // Row 0 holds the titles and is left out even when the grid has no fixed rows.
    int first = std::max(fixedRows(), 1), last = rows() - 1;
    // Rows that m_sortKeeps accepts stay in place only where they stand together at the start or
    // the end of the data; one in the middle is sorted with the rest.
    while (m_sortKeeps && first <= last && m_sortKeeps(first))
        ++first;
    while (m_sortKeeps && last >= first && m_sortKeeps(last))
        --last;
    m_model->sortRows(first, last, col, ascending);
}

// ---- format string, widths, heights ----------------------------------------------------

void FlexGrid::setFormatString(const QString& format) {
    // Columns stand before the first ';' and row captions after it, both parted by '|'.
    // "<Name|>Sum;|A|B" makes two columns, left and right aligned, titled Name and Sum, and at
    // least three rows, with A and B in column 0 of rows 1 and 2.
    m_formatString = format;
    const qsizetype semi = format.indexOf(QLatin1Char(';'));
    const QString colPart = semi < 0 ? format : format.left(semi);
    const QString rowPart = semi < 0 ? QString() : format.mid(semi + 1);

    // A mark may stand after leading blanks (" ^部门"); the blanks go with it.
    auto parse = [](const QString& field, Align* align) {
        *align = Align::General;
        qsizetype at = 0;
        while (at < field.size() && field.at(at) == QLatin1Char(' '))
            ++at;
        // A field of blanks only comes back whole, so that its blanks still give the column its
        // width.
        if (at == field.size()) return field;
        switch (field.at(at).unicode()) {
        case '^':
            *align = Align::Center;
            return field.mid(at + 1);
        case '<':
            *align = Align::Left;
            return field.mid(at + 1);
        case '>':
            *align = Align::Right;
            return field.mid(at + 1);
        default:
            return field;
        }
    };

    if (!colPart.isEmpty()) {
        const QStringList fields = colPart.split(QLatin1Char('|'));
        setCols(int(fields.size()));
        if (rows() < 1) setRows(1);
        const QFontMetrics fm = fontMetrics();
        for (int c = 0; c < fields.size(); ++c) {
            Align a;
            const QString caption = parse(fields.at(c), &a);
            m_model->setColAlignment(c, a);
            m_model->setFixedAlignment(c, a);
            m_model->setText(0, c, caption);
            // Replaces a width set before, so widths of the caller's own must be set after the
            // format string. A title 40 pixels wide gives a column of 48.
            setColWidth(c, (fm.horizontalAdvance(caption) + kCellPaddingPx) * kTwipsPerPixel);
        }
    }
    if (!rowPart.isEmpty()) {
        const QStringList fields = rowPart.split(QLatin1Char('|'));
        if (cols() < 1) setCols(1);
        if (rows() < fields.size()) setRows(int(fields.size()));
        // Starts at 1 because field 0 belongs to the title row, whose text the column part sets.
        // The alignment mark is taken off the caption but not used.
        for (int r = 1; r < fields.size(); ++r) {
            Align a;
            m_model->setText(r, 0, parse(fields.at(r), &a));
        }
    }
}

int FlexGrid::colWidth(int c) const {
    if (c < 0 || c >= cols()) return 0;
    const int w = c < int(m_colWidths.size()) ? m_colWidths[size_t(c)] : -1;
    return w >= 0 ? w : kDefaultColPx * kTwipsPerPixel;
}

void FlexGrid::setColWidth(int c, int twips) {
    if (c < 0 || c >= cols()) return;
    if (m_colWidths.size() < size_t(cols())) m_colWidths.resize(size_t(cols()), -1);
    twips = std::max(twips, 0);
    m_colWidths[size_t(c)] = twips;
    m_model->flush();
    for (QTableView* v : allViews())
        if (c < v->horizontalHeader()->count()) v->horizontalHeader()->resizeSection(c, toPx(twips));
    layoutFrozen();
    // A column at or left of the rightmost key column pushes that one along, so the minimum width
    // is worked out again.
    if (!m_keyColumns.empty() && c <= *m_keyColumns.rbegin()) keepKeyColumnInView();
}

// Takes the wider of two: the given width scaled for the font, or the room the title or `widest`
// needs. If a pixel is 15 twips, 1200 twips at a scale of 1.25 make 1500, but a title of 90 pixels
// needs (90 + 14) * 15 = 1560 and wins.
void FlexGrid::setColWidthForFont(int c, int twips, const QString& widest) {
    const QFontMetrics fm = fontMetrics();
    const int textPx =
        std::max(fm.horizontalAdvance(textMatrix(0, c)), fm.horizontalAdvance(widest)) + kTitlePaddingPx;
    setColWidth(c, std::max(int(std::lround(twips * FormSize::fontScale(this))), textPx * kTwipsPerPixel));
}

void FlexGrid::setColWidthsForFont(const std::vector<int>& twips) {
    for (size_t c = 0; c < twips.size(); ++c)
        setColWidthForFont(int(c), twips[c]);
}

// Counts the frame, the vertical scroll bar whether it shows or not, and each column with one
// pixel to spare, so that the columns fit without scrolling across.
void FlexGrid::fitWidthToColumns() {
    int px = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < cols(); ++c)
        px += colWidth(c) / kTwipsPerPixel + 1;
    setMinimumWidth(px);
}

void FlexGrid::setKeyColumns(const std::set<int>& columns) {
    m_keyColumns = columns;
    keepKeyColumnInView();
}

// Makes the grid at least wide enough for the columns up to the rightmost key column; the set is
// ordered, so rbegin() is that one. Key columns 1 and 4 count columns 0 to 4. With an empty set
// the minimum width set before stays.
void FlexGrid::keepKeyColumnInView() {
    if (m_keyColumns.empty()) return;
    int px = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c <= *m_keyColumns.rbegin() && c < cols(); ++c)
        px += toPx(colWidth(c));
    setMinimumWidth(px);
}

int FlexGrid::rowHeightTwips(int r) const {
    if (r < 0 || r >= rows()) return 0;
    const auto it = m_rowHeights.find(r);
    return it != m_rowHeights.end() ? it->second : defaultRowPx() * kTwipsPerPixel;
}

void FlexGrid::setRowHeightTwips(int r, int twips) {
    if (r < 0 || r >= rows()) return;
    twips = std::max(twips, 0);
    m_rowHeights[r] = twips;
    m_model->flush();
    // The main view and the left strip hold all the rows; the other two know only the fixed ones,
    // hence the test below.
    for (QTableView* v : {static_cast<QTableView*>(this), m_left})
        v->verticalHeader()->resizeSection(r, toPx(twips));
    if (r < fixedRows())
        for (QTableView* v : {m_top, m_corner})
            v->verticalHeader()->resizeSection(r, toPx(twips));
    layoutFrozen();
}

// Adds rounded widths instead of rounding the sum, as the headers do: at 15 twips a pixel, two
// columns of 22 twips take 1 + 1 = 2 pixels, while 44 twips together would round to 3.
int FlexGrid::fixedWidthPx() const {
    int w = 0;
    for (int c = 0; c < fixedCols(); ++c)
        w += toPx(colWidth(c));
    return w;
}

int FlexGrid::fixedHeightPx() const {
    int h = 0;
    for (int r = 0; r < fixedRows(); ++r)
        h += toPx(rowHeightTwips(r));
    return h;
}

// Puts sizes, hidden sections and strips back from the grid's own figures after a model reset or a
// change of the fixed counts; sizes set straight on a header are not kept.
void FlexGrid::applyLayout() {
    const int fr = fixedRows(), fc = fixedCols();
    const int nc = m_model->columnCount(), nr = m_model->rowCount();
    m_headModel->setLimit(fr);
    for (QTableView* v : allViews()) {
        QHeaderView* h = v->horizontalHeader();
        for (int c = 0; c < nc; ++c) {
            h->resizeSection(c, toPx(colWidth(c)));
            // A column shows either in the fixed or in the scrolling views: with 2 fixed columns,
            // 0 and 1 show in the left strip and the corner, the others in the main view and the
            // top strip.
            const bool fixedPart = v == m_left || v == m_corner;
            v->setColumnHidden(c, fixedPart ? c >= fc : c < fc);
        }
    }
    // Rows: the scrolling views hide the fixed rows; every view takes the set heights.
    for (QTableView* v : {static_cast<QTableView*>(this), m_left}) {
        // The property holds how many rows this view hid last time, so only those need a change:
        // going from 3 fixed rows to 1 keeps row 0 hidden and shows rows 1 and 2 again, with no
        // pass over the data rows.
        const int before = v->property("hiddenRows").toInt();
        for (int r = 0; r < std::max(before, fr) && r < nr; ++r)
            v->setRowHidden(r, r < fr);
        v->setProperty("hiddenRows", fr);
    }
    for (const auto& [r, t] : m_rowHeights) {
        // setRows() does not drop the heights of rows cut off, so the map may name rows past the
        // end.
        if (r >= nr) continue;
        verticalHeader()->resizeSection(r, toPx(t));
        m_left->verticalHeader()->resizeSection(r, toPx(t));
        if (r < fr) {
            m_top->verticalHeader()->resizeSection(r, toPx(t));
            m_corner->verticalHeader()->resizeSection(r, toPx(t));
        }
    }
    m_spansDirty = true;
    layoutFrozen();
}

void FlexGrid::layoutFrozen() {
    if (!m_corner) return; // still inside the constructor
    const int fw = fixedWidthPx(), fh = fixedHeightPx();
    const QMargins m(fw, fh, 0, 0);
    // New margins resize the viewport, which comes back here through resizeEvent(); setting them
    // only when they differ ends that circle.
    if (viewportMargins() != m) setViewportMargins(m);
    const QRect vp = viewport()->geometry();
    // The strips lie in the margins beside the viewport: with a frame of 1, fixed columns of 80
    // pixels and fixed rows of 20, the viewport starts at (81, 21) and the corner at (1, 1).
    m_top->setGeometry(vp.left(), vp.top() - fh, vp.width(), fh);
    m_left->setGeometry(vp.left() - fw, vp.top(), fw, vp.height());
    m_corner->setGeometry(vp.left() - fw, vp.top() - fh, fw, fh);
    m_top->setVisible(fh > 0);
    m_left->setVisible(fw > 0);
    m_corner->setVisible(fh > 0 && fw > 0);
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FlexGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    layoutFrozen();
}

// Qt's own version sets the viewport margins for its headers, which are hidden here, so the room
// for the strips has to be made again after it.
void FlexGrid::updateGeometries() {
    QTableView::updateGeometries();
    layoutFrozen();
}

// ---- current cell, scrolling -----------------------------------------------------------

void FlexGrid::setCurrentCell(int r, int c) {
    // A cell out of range is moved to the nearest one, not refused, and an empty grid gives 0, 0.
    // Fixed rows and columns are allowed.
    r = std::clamp(r, 0, std::max(rows() - 1, 0));
    c = std::clamp(c, 0, std::max(cols() - 1, 0));
    if (r == m_row && c == m_col) return;
    m_row = r;
    m_col = c;
    emit currentCellChanged(r, c);
    // The view follows when the event loop next runs (or at sync()), so a form that moves the
    // current cell row by row pays nothing per move.
    if (!m_mirrorPosted) {
        // Later moves find the flag set and post nothing more; the one queued call reads whichever
        // cell is current when it runs.
        m_mirrorPosted = true;
        QMetaObject::invokeMethod(this, &FlexGrid::mirrorCurrent, Qt::QueuedConnection);
    }
}

void FlexGrid::mirrorCurrent() {
    m_mirrorPosted = false;
    if (m_mirroring || !selectionModel()) return;
    m_model->flush();
    // A current cell in a fixed row or column has no place in the main view, so its selection is
    // cleared while m_row and m_col keep the cell.
    const bool inView = m_row >= fixedRows() && m_col >= fixedCols() && m_row < m_model->rowCount() &&
                        m_col < m_model->columnCount();
    const QModelIndex want = inView ? m_model->index(m_row, m_col) : QModelIndex();
    if (want == currentIndex()) return;
    // Keeps currentChanged() from taking this move for one of the user's and sending
    // currentCellChanged a second time.
    m_mirroring = true;
    if (want.isValid())
        selectionModel()->setCurrentIndex(want, QItemSelectionModel::ClearAndSelect |
                                                    (selectionBehavior() == SelectRows
                                                         ? QItemSelectionModel::Rows
                                                         : QItemSelectionModel::NoUpdate));
    else
        selectionModel()->clear();
    m_mirroring = false;
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The way back from the view: clicks and keys set m_row and m_col here, while moves the grid
    // itself makes run under m_mirroring and are passed over.
    if (m_mirroring || !current.isValid()) return;
    if (current.row() != m_row || current.column() != m_col) {
        m_row = current.row();
        m_col = current.column();
        emit currentCellChanged(m_row, m_col);
    }
}

int FlexGrid::topRow() const {
    const int r = rowAt(0);
    return r < 0 ? fixedRows() : r;
}

// The bar counts one step per row and leaves out the hidden fixed rows: with one fixed row, row 5
// is at bar value 4.
void FlexGrid::setTopRow(int r) {
    m_model->flush();
    verticalScrollBar()->setValue(std::max(r - fixedRows(), 0));
}

void FlexGrid::scrollRows(int delta) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + delta, bar->minimum(), bar->maximum()));
}

void FlexGrid::wheelEvent(QWheelEvent* e) {
    // One row per wheel step, whatever the rotation it reports.
    const QPoint d = e->angleDelta();
    if (d.y() > 0)
        scrollRows(-1);
    else if (d.y() < 0)
        scrollRows(1);
    else if (d.x() != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        (d.x() > 0 ? 1 : -1) * horizontalScrollBar()->singleStep());
    // Accepted even when the grid is at its end, so the wheel does not go on to scroll a parent.
    e->accept();
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    // Sent before the view acts on the key, so slots still see the cell that was current when it
    // was pressed.
    emit keyPressed(e->key(), e->modifiers(), e->text());
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(e);
    // The constructor turns auto scroll off, so a cell reached by the keyboard has to be brought
    // into view here.
    if (currentIndex() != before && currentIndex().isValid()) scrollTo(currentIndex());
}

// Turns a point in one of the four viewports into twips from the top left of the whole grid, as it
// stands on screen: x = 10 in the main view beside 80 pixels of fixed columns counts as pixel 90.
// The scroll position is not added; colAtX() and rowAtY() allow for it.
QPointF FlexGrid::toTwips(QWidget* from, const QPoint& p) const {
    QPointF q;
    if (from == viewport())
        q = QPointF(p.x() + fixedWidthPx(), p.y() + fixedHeightPx());
    else if (from == m_top->viewport())
        q = QPointF(p.x() + fixedWidthPx(), p.y());
    else if (from == m_left->viewport())
        q = QPointF(p.x(), p.y() + fixedHeightPx());
    else
        q = QPointF(p);
    return q * double(kTwipsPerPixel);
}

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    const QModelIndex i = indexAt(e->position().toPoint());
    m_mouseRow = i.isValid() ? i.row() : -1;
    m_mouseCol = i.isValid() ? i.column() : -1;
    const QPointF t = toTwips(viewport(), e->position().toPoint());
    // Goes out before Qt handles the press, so a slot finds the cell pressed in m_mouseRow and
    // m_mouseCol and the earlier current cell in m_row and m_col.
    emit mouseDown(e->button(), e->modifiers(), t.x(), t.y());
    sortOnPress(e, t);
    QTableView::mousePressEvent(e);
}

void FlexGrid::handleFrozenPress(QTableView* view, QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const QModelIndex i = view->indexAt(e->position().toPoint());
    m_mouseRow = i.isValid() ? i.row() : -1;
    m_mouseCol = i.isValid() ? i.column() : -1;
    // Forgets the press before, so that a release over the left strip counts as a click only for
    // the row just pressed.
    m_leftPressRow = -1;
    const QPointF t = toTwips(view->viewport(), e->position().toPoint());
    emit mouseDown(e->button(), e->modifiers(), t.x(), t.y());
    sortOnPress(e, t);
    // A fixed cell beside a data row picks that row, as a row header does.
    if (view == m_left && i.isValid() && i.row() >= fixedRows()) {
        m_leftPressRow = i.row();
        setCurrentCell(i.row(), fixedCols() < cols() ? fixedCols() : i.column());
    }
}

void FlexGrid::sortOnPress(QMouseEvent* e, const QPointF& twips) {
    // The sort itself runs inside this test; SortGrid() answers false for a point outside the
    // title row, and it takes y before x.
    if (!m_sortOnHeaderClick || e->button() != Qt::LeftButton || !SortGrid(this, twips.y(), twips.x()))
        return;
    // The row number stays but another record may now stand under it, so the form is told as if
    // that row had been clicked.
    if (m_row >= fixedRows() && m_row < rows()) emit cellClicked(m_row, m_col);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e) {
    QTableView* view = nullptr;
    for (QTableView* v : {m_top, m_left, m_corner})
        if (watched == v->viewport()) view = v;
    if (!view) return QTableView::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        handleFrozenPress(view, static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QModelIndex i = view->indexAt(me->position().toPoint());
        // Pressing one row and letting go over another is no click.
        if (view == m_left && i.isValid() && i.row() == m_leftPressRow) emit cellClicked(m_row, m_col);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QModelIndex i = view->indexAt(me->position().toPoint());
        if (view == m_left && i.isValid() && i.row() >= fixedRows()) emit cellDoubleClicked(m_row, m_col);
        return true;
    }
    case QEvent::MouseMove:
        return true;
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent*>(e));
        return true;
    case QEvent::ToolTip:
        return showCellTip(view, static_cast<QHelpEvent*>(e));
    default:
        return false;
    }
}

bool FlexGrid::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) return showCellTip(this, static_cast<QHelpEvent*>(e));
    return QTableView::viewportEvent(e);
}

// A text cut at the cell's edge (a long 摘要) shows whole while the pointer rests on it.
bool FlexGrid::showCellTip(QTableView* view, QHelpEvent* e) {
    const QModelIndex i = view->indexAt(e->pos());
    const QString text = i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
    const QRect cell = i.isValid() ? view->visualRect(i) : QRect();
    if (text.isEmpty() || !textElided(view, cell, text)) {
        // Takes away a tip still showing from another cell when this one is empty or its text
        // fits.
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    // Given the cell's rectangle, Qt hides the tip once the pointer leaves the cell.
    QToolTip::showText(e->globalPos(), text, view->viewport(), cell);
    return true;
}

void FlexGrid::focusInEvent(QFocusEvent* e) {
    // Taking the focus moves no current cell: a view with no current item would make its first
    // cell current, and a form would then act on a row the user never chose.
    m_mirroring = true;
    QTableView::focusInEvent(e);
    m_mirroring = false;
    // Puts back the grid's own cell if Qt made another one current while the flag was up.
    mirrorCurrent();
    g_wheelGrid = this;
    emit focusEntered();
}

void FlexGrid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    if (g_wheelGrid == this) g_wheelGrid = nullptr;
    emit focusLeft();
}

void FlexGrid::paintEvent(QPaintEvent* e) {
    // setMergeRow() and setMergeCol() only mark the spans and ask for a repaint, so a series of
    // such calls costs a single rebuild here.
    if (m_spansDirty && m_merge != Merge::Never) updateSpans();
    widenCutNumbers();
    QTableView::paintEvent(e);
}

namespace {

// A code read character by character (a document, asset or account number, a date): ASCII letters
// and digits with - / . _ : between them, a digit among them. Cut, it reads as another code.
bool isCode(QStringView t) {
    bool digit = false;
    for (const QChar ch : t) {
        const char16_t u = ch.unicode();
        if (u >= u'0' && u <= u'9')
            digit = true;
        else if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-' || u == u'/' ||
                   u == u'.' || u == u'_' || u == u':'))
            return false;
    }
    // "A-12" and "2024/05" pass; "ABC" has no digit, and "12 34" fails at the blank.
    return digit;
}

} // namespace

// A number, a code or a key column's text is never shown cut: a column whose shown rows hold one
// wider than it widens to the widest of them. Other texts stay cut, with the whole text as a tooltip.
void FlexGrid::widenCutNumbers() {
    const int first = std::max(rowAt(0), fixedRows());
    if (rowAt(0) < 0 || first >= rows()) return;
    // -1 means the rows end above the bottom edge, so the measuring goes to the last row.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = rows() - 1;
    const QFontMetrics fm(font());
    for (int c = fixedCols(); c < cols(); ++c) {
        if (isColumnHidden(c)) continue;
        int need = 0;
        for (int r = first; r <= last; ++r) {
            QString t = m_model->text(r, c);
            // A cell merged across columns has more room than its own column, so its text must not
            // widen that one.
            if (t.isEmpty() || columnSpan(r, c) > 1) continue;
            // The bare form serves only the number test: "1,234.50元" is tested as "1234.50", while
            // the width is measured on the text as shown.
            QString bare = t;
            if (bare.endsWith(QStringLiteral("元"))) bare.chop(1);
            bare.remove(QLatin1Char(','));
            if (m_keyColumns.count(c) || Num::isNumber(bare) || isCode(QStringView(t).trimmed()))
                need = std::max(need, fm.horizontalAdvance(t));
        }
        // Only ever widens. Text of 70 pixels needs 78, so a column of 64 grows to 78 and one of
        // 100 stays. The next paint finds 78 not above 78, so widening does not set off paint
        // after paint.
        if (need > 0 && need + kCellPaddingPx > columnWidth(c))
            setColWidth(c, (need + kCellPaddingPx) * kTwipsPerPixel);
    }
}

// ---- hit testing ------------------------------------------------------------------------

int FlexGrid::colAtX(double xTwips) {
    m_model->flush();
    // Floor, not a cast, so that a point just left of the grid (-0.5) gives -1 and not 0. The
    // fixed columns are walked first and the rest goes to the scrolled view: beside 80 fixed
    // pixels, pixel 95 asks columnAt(15).
    const int px = int(std::floor(xTwips / kTwipsPerPixel));
    if (px < 0) return -1;
    int sum = 0;
    for (int c = 0; c < fixedCols(); ++c) {
        sum += toPx(colWidth(c));
        if (px < sum) return c;
    }
    return columnAt(px - sum);
}

int FlexGrid::rowAtY(double yTwips) {
    m_model->flush();
    const int px = int(std::floor(yTwips / kTwipsPerPixel));
    if (px < 0) return -1;
    int sum = 0;
    for (int r = 0; r < fixedRows(); ++r) {
        sum += toPx(rowHeightTwips(r));
        if (px < sum) return r;
    }
    return rowAt(px - sum);
}

QRect FlexGrid::cellRect(int r, int c) {
    sync();
    if (r < 0 || c < 0 || r >= rows() || c >= cols()) return {};
    QTableView* v = r < fixedRows() ? (c < fixedCols() ? m_corner : m_top)
                                    : (c < fixedCols() ? m_left : static_cast<QTableView*>(this));
    const QAbstractItemModel* m = v->model();
    const QRect local = v->visualRect(m->index(r, c));
    // A cell scrolled out of sight or of no size gives an empty rectangle; one partly in view
    // gives its full size, which may reach past the viewport.
    if (local.isEmpty() || !local.intersects(v->viewport()->rect())) return {};
    return QRect(v->viewport()->mapTo(this, local.topLeft()), local.size());
}

// ---- colours ----------------------------------------------------------------------------

QColor FlexGrid::cellBackColor(int r, int c) const {
    if (r < 0 || c < 0 || r >= rows() || c >= cols()) return {};
    const QColor set = m_model->cellBack(r, c);
    if (set.isValid()) return set;
    return r < fixedRows() || c < fixedCols() ? m_model->backColorFixed() : m_model->backColor();
}

QColor FlexGrid::cellForeColor(int r, int c) const {
    if (r < 0 || c < 0 || r >= rows() || c >= cols()) return {};
    const QColor set = m_model->cellFore(r, c);
    return set.isValid() ? set : palette().color(QPalette::Text);
}

void FlexGrid::setBackColorBkg(const QColor& color) {
    for (QTableView* v : {static_cast<QTableView*>(this), m_left}) {
        QPalette p = v->viewport()->palette();
        p.setColor(QPalette::Base, color);
        v->viewport()->setPalette(p);
    }
}

void FlexGrid::setGridLineColor(const QColor& color) {
    const QString css = QStringLiteral("QTableView { gridline-color: %1; }").arg(color.name());
    for (QTableView* v : allViews())
        v->setStyleSheet(css);
}

void FlexGrid::setSelectionColors(const QColor& back, const QColor& fore) {
    QPalette p = palette();
    p.setColor(QPalette::Highlight, back);
    p.setColor(QPalette::HighlightedText, fore);
    setPalette(p);
}

void FlexGrid::setSelection(Selection s) {
    setSelectionBehavior(s == Selection::Row ? SelectRows : SelectItems);
    m_model->flush();
    // A new selection behaviour leaves the present selection as it was, so the current cell is
    // selected again, alone or with its row.
    const QModelIndex cur = currentIndex();
    if (cur.isValid()) {
        m_mirroring = true;
        selectionModel()->setCurrentIndex(
            cur, QItemSelectionModel::ClearAndSelect |
                     (s == Selection::Row ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
        m_mirroring = false;
    }
}

// ---- merged cells -----------------------------------------------------------------------

void FlexGrid::setMergeCells(Merge m) {
    m_merge = m;
    m_spansDirty = true;
    sync();
    updateSpans();
}

// Takes effect only while the merge mode is not Never.
void FlexGrid::setMergeRow(int r, bool on) {
    if (on)
        m_mergeRows.insert(r);
    else
        m_mergeRows.erase(r);
    m_spansDirty = true;
    update();
}

void FlexGrid::setMergeCol(int c, bool on) {
    if (on)
        m_mergeCols.insert(c);
    else
        m_mergeCols.erase(c);
    m_spansDirty = true;
    update();
}

// Finds runs of equal texts across the merge rows, joins like runs down the merge columns, then
// places the runs left over. If rows 1 and 2 are merge rows with "A" in columns 0 and 1, and
// column 0 merges too, they become one block of 2 by 2; were row 2 no merge row, row 1 alone would
// get a span of 1 by 2.
void FlexGrid::updateSpans() {
    m_spansDirty = false;
    for (QTableView* v : allViews())
        v->clearSpans();
    m_spans.clear();
    if (m_merge == Merge::Never) return;
    const int nr = std::min(rows(), m_model->rowCount()), nc = std::min(cols(), m_model->columnCount());
    const int fr = fixedRows(), fc = fixedCols();

    // Runs across the columns of the merge rows; a run never crosses into the fixed columns.
    std::map<int, std::vector<std::pair<int, int>>> across; // row -> per column (start, length)
    for (int r : m_mergeRows) {
        if (r < 0 || r >= nr) continue;
        auto& runs = across[r];
        runs.assign(size_t(nc), {0, 1});
        for (int c = 0; c < nc;) {
            int e = c + 1;
            // Neighbouring empty cells count as equal and merge as well.
            while (e < nc && (e < fc) == (c < fc) && m_model->text(r, e) == m_model->text(r, c))
                ++e;
            // Each cell of a run stores the whole run, so it can be looked up from any of them:
            // equal texts in columns 2 to 4 store (2, 3) three times.
            for (int k = c; k < e; ++k)
                runs[size_t(k)] = {c, e - c};
            c = e;
        }
    }
    // A cell outside the merge rows counts as a run of its own, one column wide.
    auto runOf = [&](int r, int c) -> std::pair<int, int> {
        const auto it = across.find(r);
        return it == across.end() ? std::pair<int, int>{c, 1} : it->second[size_t(c)];
    };

    std::set<std::pair<int, int>> covered; // top-left cells of runs taken into a rectangle
    auto place = [&](int r, int c, int h, int w) {
        if (h * w <= 1) return;
        QTableView* v =
            r < fr ? (c < fc ? m_corner : m_top) : (c < fc ? m_left : static_cast<QTableView*>(this));
        v->setSpan(r, c, h, w);
        // Columns are x and rows are y; mergedRange() and its callers read the rectangles that way
        // round.
        m_spans.push_back(QRect(c, r, w, h));
    };

    // Down the merge columns: equal texts whose runs across are alike join into one rectangle.
    for (int c : m_mergeCols) {
        if (c < 0 || c >= nc) continue;
        for (int r = 0; r < nr;) {
            const auto run = runOf(r, c);
            if (run.first != c) { // inside a run that starts further left
                ++r;
                continue;
            }
            int e = r + 1;
            // The runs must match in start and length, or the block would not be a rectangle. The
            // test against fr stops it between fixed and scrolling rows, which different views
            // draw.
            while (e < nr && (e < fr) == (r < fr) && runOf(e, c) == run &&
                   m_model->text(e, c) == m_model->text(r, c))
                ++e;
            // A block of one row is left to the last loop, which places its run if the row is a
            // merge row.
            if (e - r > 1) {
                place(r, c, e - r, run.second);
                for (int k = r; k < e; ++k)
                    covered.insert({k, c});
            }
            r = e;
        }
    }
    // Steps by the length of each run and so lands on first cells only, the same cells `covered`
    // holds; a run already in a block is not given a second span.
    for (const auto& [r, runs] : across)
        for (int c = 0; c < nc; c += runs[size_t(c)].second)
            if (!covered.count({r, c})) place(r, c, 1, runs[size_t(c)].second);
}

QRect FlexGrid::mergedRange(int r, int c) {
    sync();
    if (m_spansDirty) updateSpans();
    for (const QRect& s : m_spans)
        if (s.contains(c, r)) return s;
    // A cell that is not merged answers itself, one by one.
    return QRect(c, r, 1, 1);
}

std::vector<QRect> FlexGrid::mergedRanges() {
    sync();
    if (m_spansDirty) updateSpans();
    return m_spans;
}

ValueKind FlexGrid::colKind(int c) const {
    return m_model->colKind(c);
}

void FlexGrid::setColKind(int c, ValueKind kind) {
    // What the form says it holds, whatever its caption names.
    m_model->setColKind(c, kind);
}

// Columns past the end of the list are declared as Text, not left undeclared: with 5 columns and 3
// kinds, columns 3 and 4 become Text.
void FlexGrid::declareColKinds(const QList<ValueKind>& kinds) {
    for (int c = 0; c < std::max(cols(), int(kinds.size())); ++c) {
        const ValueKind kind = kinds.value(c, ValueKind::Text);
        setColKind(c, kind);
    }
}

bool FlexGrid::kindsDeclared() const {
    for (int c = 0; c < cols(); ++c)
        if (!m_model->kindDeclared(c)) return false;
    return true;
}

bool FlexGrid::colKindDeclared(int c) const {
    return m_model->kindDeclared(c);
}

void FlexGrid::setNumberCols(std::initializer_list<int> cols) {
    for (int c : cols)
        setColKind(c, ValueKind::Number);
}

void FlexGrid::setMoneyCols(std::initializer_list<int> cols) {
    for (int c : cols)
        setColKind(c, ValueKind::Money);
}

// ---- helpers ----------------------------------------------------------------------------

namespace {

void paintRows(FlexGrid* g, bool oddRowsToo) {
    if (!g || g->rows() <= g->fixedRows()) return;
    g->gridModel()->paintAlternateRows(QApplication::palette().color(QPalette::Button),
                                       oddRowsToo ? QColor(Qt::white) : QColor());
    // Colouring also moves the current cell to the last row and column, which sends
    // currentCellChanged; a caller that needs the old cell must store it first.
    const int lastCol = g->cols() > g->fixedCols() ? g->cols() - 1 : g->col();
    g->setCurrentCell(g->rows() - 1, lastCol);
}

} // namespace

void SetGridColor(FlexGrid* grid) {
    paintRows(grid, true);
}

void SetGridEvenColor(FlexGrid* grid) {
    paintRows(grid, false);
}

void SetGridRowRed(int row, FlexGrid* grid) {
    if (!grid || row < 0 || row >= grid->rows()) return;
    grid->setRowBackColor(row, QColor(255, 0, 0));
    // White on the red, so that the row reads as well as the others.
    grid->setRowForeColor(row, QColor(255, 255, 255));
    // Here too the current cell moves, to the end of the coloured row.
    grid->setCurrentCell(row, grid->cols() > grid->fixedCols() ? grid->cols() - 1 : grid->col());
}

bool SortGrid(FlexGrid* grid, double y, double x) {
    if (!grid || grid->rows() < 1 || grid->cols() < 1) return false;
    // Only row 0 sorts; a press on a second fixed row is answered with false.
    if (y >= grid->rowHeightTwips(0)) return false;
    const int col = grid->colAtX(x);
    if (col < 0) return false;
    static const QChar down(0x2193), up(0x2191);
    // The down arrow marks an ascending column, so a click on it turns to descending and the up
    // arrow; any other title starts ascending. This is read before the loop below takes the arrows
    // off.
    const bool ascending = !grid->textMatrix(0, col).startsWith(down);
    // Clears the arrows of all the titles, so that only the column sorted now carries one and
    // arrows do not pile up in its text.
    for (int c = 0; c < grid->cols(); ++c) {
        const QString t = grid->textMatrix(0, c);
        if (t.startsWith(down) || t.startsWith(up)) grid->setTextMatrix(0, c, t.mid(1));
    }
    grid->setCol(col);
    grid->sort(col, ascending);
    grid->setTextMatrix(0, col, (ascending ? down : up) + grid->textMatrix(0, col));
    return true;
}
