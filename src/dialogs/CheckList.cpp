/*
 * Holds a flat table of texts with one tick per row and shows it in a tree view that creates the
 * model as its child. Filling and sorting replace the rows inside a model reset, which also sends
 * the view back to the top, while a single text or tick announces just its own cell. The view does
 * not sort by itself: it passes header clicks on, and whoever listens supplies the keys for the
 * sort.
 */
#include "dialogs/CheckList.h"

#include "common/FormSize.h"

#include <QHeaderView>
#include <algorithm>
#include <numeric>

CheckListModel::CheckListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CheckListModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    m_headers = headers;
    endResetModel();
}

void CheckListModel::setRows(std::vector<QStringList> rows) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (QStringList& r : rows)
        m_rows.push_back({std::move(r), false});
    endResetModel();
}

// Rows may hold fewer cells than there are headers; a missing cell or a row out of range reads as
// an empty text.
QString CheckListModel::text(int row, int col) const {
    if (row < 0 || row >= count()) return {};
    const QStringList& c = m_rows[size_t(row)].cells;
    return col >= 0 && col < c.size() ? c.at(col) : QString();
}

void CheckListModel::setText(int row, int col, const QString& text) {
    if (row < 0 || row >= count() || col < 0) return;
    QStringList& c = m_rows[size_t(row)].cells;
    // A short row is padded first: writing column 4 of a row with 2 cells grows it to 5, the gap
    // filled with empty texts.
    while (c.size() <= col)
        c << QString();
    c[col] = text;
    emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
}

// Setting the state a row already has emits nothing, so a listener that sets the tick again does
// not set off another round of signals.
void CheckListModel::setChecked(int row, bool checked) {
    if (row < 0 || row >= count() || m_rows[size_t(row)].checked == checked) return;
    m_rows[size_t(row)].checked = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

std::vector<int> CheckListModel::checkedRows() const {
    std::vector<int> out;
    for (int r = 0; r < count(); ++r)
        if (m_rows[size_t(r)].checked) out.push_back(r);
    return out;
}

// Sorts row numbers instead of rows, because the keys are indexed by the order before the sort;
// there must be at least as many keys as rows. Descending flips the comparison rather than
// reversing the result, so equal keys keep their order both ways: keys b, a, b give rows 1, 0, 2
// ascending and 0, 2, 1 descending.
void CheckListModel::sortByKeys(const std::vector<QString>& keys, bool descending) {
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = QString::compare(keys[a], keys[b]);
        return descending ? c > 0 : c < 0;
    });
    beginResetModel();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    // Whole rows are moved, so each tick travels with its texts.
    for (size_t i : order)
        sorted.push_back(std::move(m_rows[i]));
    m_rows = std::move(sorted);
    endResetModel();
}

// A valid parent is a row, and rows have no children; without this test the tree view would find
// the whole list again under each row.
int CheckListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int CheckListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_rows[size_t(index.row())].checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

// Accepts only the tick of the first column, the path a click on the check box takes; texts change
// through setText alone.
bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant CheckListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return {};
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

CheckListView::CheckListView(QWidget* parent) : QTreeView(parent), m_model(new CheckListModel(this)) {
    setModel(m_model);
    setRootIsDecorated(false);
    // Lets the view take one row's height for all instead of measuring each, which matters with
    // very long lists.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The header emits sectionClicked only while its sections are clickable, so the sort clicks
    // depend on this.
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CheckListView::headerClicked);
    // A refilled or re-sorted list would keep the old scroll position, in the middle of rows
    // it no longer shows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &QAbstractItemView::scrollToTop);
}

void CheckListView::setColumnWidthsTwips(int twips) {
    const int px = FormSize::scaledPixels(this, twips);
    // Only columns that exist now are sized, so the headers must be set before this is called.
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, std::max(px, header()->sectionSizeHint(c)));
}

int CheckListView::columnsWidth() const {
    int w = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        w += columnWidth(c);
    return w;
}
