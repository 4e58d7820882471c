#include "common/FlexGridModel.h"

#include "common/Numbers.h"

#include <QApplication>
#include <QCollator>
#include <QPalette>
#include <algorithm>

namespace {

QRgb toRgb(const QColor& c) {
    return c.isValid() ? c.rgba() : 0;
}
QColor fromRgb(QRgb v) {
    return qAlpha(v) ? QColor::fromRgba(v) : QColor();
}

Qt::Alignment toQt(FlexGridModel::Align a, const QString& text) {
    switch (a) {
    case FlexGridModel::Align::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGridModel::Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case FlexGridModel::Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGridModel::Align::General:
        break;
    }
    return (Num::isNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The order of the header sort: blanks, then numbers by value, then texts.
struct SortKey {
    int kind = 0;   // 0 blank, 1 number, 2 text
    int script = 0; // texts: 0 Latin and the like, 1 Han, so codes come before names
    double number = 0;
    const QString* text = nullptr;
};

SortKey keyOf(const QString& s) {
    SortKey k;
    k.text = &s;
    const QString t = s.trimmed();
    if (t.isEmpty()) return k;
    if (Num::isNumber(t)) {
        k.kind = 1;
        k.number = Num::val(t);
        return k;
    }
    k.kind = 2;
    k.script = t.at(0).script() == QChar::Script_Han ? 1 : 0;
    return k;
}

} // namespace

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

FlexGridModel::~FlexGridModel() = default;

FlexGridModel::Row FlexGridModel::makeRow() const {
    Row r;
    r.cells.resize(size_t(m_cols));
    return r;
}

void FlexGridModel::scheduleFlush() {
    if (m_flushPosted) return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, &FlexGridModel::flush, Qt::QueuedConnection);
}

void FlexGridModel::touch(int r, int /*c*/) {
    if (m_dirtyTop < 0 || r < m_dirtyTop) m_dirtyTop = r;
    if (r > m_dirtyBottom) m_dirtyBottom = r;
    scheduleFlush();
}

void FlexGridModel::touchStructure() {
    m_structureChanged = true;
    scheduleFlush();
}

void FlexGridModel::setRows(int n) {
    n = std::max(n, m_fixedRows);
    const int old = rows();
    if (n == old) return;
    if (n > old) {
        m_rows.reserve(size_t(n));
        for (int i = old; i < n; ++i)
            m_rows.push_back(makeRow());
    } else {
        m_rows.resize(size_t(n));
    }
    touch(std::min(old, n), 0);
    touch(std::max(old, n) - 1, 0);
}

void FlexGridModel::setCols(int n) {
    n = std::max(n, m_fixedCols);
    if (n == m_cols) return;
    m_cols = n;
    for (Row& r : m_rows) {
        r.cells.resize(size_t(n));
        if (r.styles) r.styles->resize(size_t(n));
    }
    m_colAlign.resize(size_t(n), Align::General);
    m_fixedAlign.resize(size_t(n), -1);
    touchStructure();
}

void FlexGridModel::setFixedRows(int n) {
    n = std::max(n, 0);
    if (n > rows()) setRows(n);
    if (n == m_fixedRows) return;
    const int hi = std::max(n, m_fixedRows);
    m_fixedRows = n;
    touch(0, 0);
    touch(hi, 0);
}

void FlexGridModel::setFixedCols(int n) {
    n = std::max(n, 0);
    if (n > m_cols) setCols(n);
    if (n == m_fixedCols) return;
    m_fixedCols = n;
    if (rows() > 0) {
        touch(0, 0);
        touch(rows() - 1, 0);
    }
}

QString FlexGridModel::text(int r, int c) const {
    return valid(r, c) ? m_rows[size_t(r)].cells[size_t(c)] : QString();
}

void FlexGridModel::setText(int r, int c, const QString& s) {
    if (!valid(r, c)) return;
    QString& cell = m_rows[size_t(r)].cells[size_t(c)];
    if (cell == s) return;
    cell = s;
    touch(r, c);
}

void FlexGridModel::setRowTexts(int r, const QStringList& texts) {
    if (r < 0 || r >= rows()) return;
    auto& cells = m_rows[size_t(r)].cells;
    for (int c = 0; c < m_cols; ++c)
        cells[size_t(c)] = c < texts.size() ? texts.at(c) : QString();
    touch(r, 0);
}

void FlexGridModel::insertRow(int at, const QStringList& texts) {
    if (at < 0 || at > rows()) at = rows();
    Row row = makeRow();
    for (int c = 0; c < m_cols && c < texts.size(); ++c)
        row.cells[size_t(c)] = texts.at(c);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    if (at < m_reportedRows)
        touchStructure();
    else
        touch(at, 0);
}

void FlexGridModel::removeRow(int r) {
    if (r < 0 || r >= rows() || rows() <= m_fixedRows) return;
    m_rows.erase(m_rows.begin() + r);
    if (r < rows())
        touchStructure();
    else
        touch(r, 0);
}

void FlexGridModel::clearAll() {
    for (Row& r : m_rows) {
        for (QString& s : r.cells)
            s.clear();
        r.back = r.fore = 0;
        r.styles.reset();
    }
    if (rows() > 0) {
        touch(0, 0);
        touch(rows() - 1, 0);
    }
}

FlexGridModel::Align FlexGridModel::colAlignment(int c) const {
    return c >= 0 && c < m_cols ? m_colAlign[size_t(c)] : Align::General;
}

void FlexGridModel::setColAlignment(int c, Align a) {
    if (c < 0 || c >= m_cols || m_colAlign[size_t(c)] == a) return;
    m_colAlign[size_t(c)] = a;
    if (rows() > 0) {
        touch(0, c);
        touch(rows() - 1, c);
    }
}

FlexGridModel::Align FlexGridModel::fixedAlignment(int c) const {
    if (c < 0 || c >= m_cols) return Align::General;
    const int f = m_fixedAlign[size_t(c)];
    return f < 0 ? m_colAlign[size_t(c)] : Align(f);
}

void FlexGridModel::setFixedAlignment(int c, Align a) {
    if (c < 0 || c >= m_cols) return;
    m_fixedAlign[size_t(c)] = int(a);
    if (m_fixedRows > 0 || m_fixedCols > 0) {
        touch(0, c);
        touch(rows() - 1, c);
    }
}

FlexGridModel::CellStyle* FlexGridModel::styleFor(int r, int c, bool create) {
    Row& row = m_rows[size_t(r)];
    if (!row.styles) {
        if (!create) return nullptr;
        row.styles = std::make_unique<std::vector<CellStyle>>(size_t(m_cols));
    }
    return &(*row.styles)[size_t(c)];
}

const FlexGridModel::CellStyle* FlexGridModel::styleAt(int r, int c) const {
    const Row& row = m_rows[size_t(r)];
    return row.styles ? &(*row.styles)[size_t(c)] : nullptr;
}

QColor FlexGridModel::colourAt(int r, int c, QRgb CellStyle::*field, QRgb Row::*rowField) const {
    if (!valid(r, c)) return {};
    if (const CellStyle* s = styleAt(r, c); s && qAlpha(s->*field)) return fromRgb(s->*field);
    if (r >= m_fixedRows && c >= m_fixedCols) return fromRgb(m_rows[size_t(r)].*rowField);
    return {};
}

QColor FlexGridModel::cellBack(int r, int c) const {
    return colourAt(r, c, &CellStyle::back, &Row::back);
}

QColor FlexGridModel::cellFore(int r, int c) const {
    return colourAt(r, c, &CellStyle::fore, &Row::fore);
}

void FlexGridModel::setCellColour(int r, int c, const QColor& color, QRgb CellStyle::*field) {
    if (!valid(r, c)) return;
    if (CellStyle* s = styleFor(r, c, color.isValid())) s->*field = toRgb(color);
    touch(r, c);
}

void FlexGridModel::setCellBack(int r, int c, const QColor& color) {
    setCellColour(r, c, color, &CellStyle::back);
}

void FlexGridModel::setCellFore(int r, int c, const QColor& color) {
    setCellColour(r, c, color, &CellStyle::fore);
}

void FlexGridModel::setRowColour(int r, const QColor& color, QRgb CellStyle::*field, QRgb Row::*rowField) {
    if (r < 0 || r >= rows()) return;
    Row& row = m_rows[size_t(r)];
    row.*rowField = toRgb(color);
    if (row.styles)
        for (int c = m_fixedCols; c < m_cols; ++c)
            (*row.styles)[size_t(c)].*field = 0;
    touch(r, 0);
}

void FlexGridModel::setRowBack(int r, const QColor& color) {
    setRowColour(r, color, &CellStyle::back, &Row::back);
}

void FlexGridModel::setRowFore(int r, const QColor& color) {
    setRowColour(r, color, &CellStyle::fore, &Row::fore);
}

void FlexGridModel::setBackColor(const QColor& c) {
    m_back = c.isValid() ? c : QColor(Qt::white);
    if (rows() > 0) {
        touch(0, 0);
        touch(rows() - 1, 0);
    }
}

QColor FlexGridModel::backColorFixed() const {
    return m_backFixed.isValid() ? m_backFixed : QApplication::palette().color(QPalette::Button);
}

void FlexGridModel::setBackColorFixed(const QColor& c) {
    m_backFixed = c;
    if (rows() > 0) {
        touch(0, 0);
        touch(rows() - 1, 0);
    }
}

void FlexGridModel::sortRows(int first, int last, int col, bool ascending) {
    first = std::max(first, 0);
    last = std::min(last, rows() - 1);
    if (col < 0 || col >= m_cols || last <= first) return;
    const int n = last - first + 1;
    std::vector<SortKey> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[size_t(i)] = keyOf(m_rows[size_t(first + i)].cells[size_t(col)]);

    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    auto less = [](const SortKey& a, const SortKey& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.kind == 1) return a.number < b.number;
        if (a.kind == 2) {
            if (a.script != b.script) return a.script < b.script;
            return collator.compare(*a.text, *b.text) < 0;
        }
        return false;
    };
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    if (ascending)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return less(keys[size_t(a)], keys[size_t(b)]); });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return less(keys[size_t(b)], keys[size_t(a)]); });

    std::vector<Row> sorted;
    sorted.reserve(size_t(n));
    for (int i : order)
        sorted.push_back(std::move(m_rows[size_t(first + i)]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
    touch(first, 0);
    touch(last, 0);
}

void FlexGridModel::flush() {
    m_flushPosted = false;
    const bool rowsChanged = rows() != m_reportedRows;
    if (m_structureChanged || m_cols != m_reportedCols) {
        beginResetModel();
        m_reportedRows = rows();
        m_reportedCols = m_cols;
        m_structureChanged = false;
        m_dirtyTop = m_dirtyBottom = -1;
        endResetModel();
        emit flushed();
        return;
    }
    if (!rowsChanged && m_dirtyTop < 0) return;
    if (rows() > m_reportedRows) {
        beginInsertRows({}, m_reportedRows, rows() - 1);
        m_reportedRows = rows();
        endInsertRows();
    } else if (rows() < m_reportedRows) {
        beginRemoveRows({}, rows(), m_reportedRows - 1);
        m_reportedRows = rows();
        endRemoveRows();
    }
    if (m_dirtyTop >= 0) {
        const int top = m_dirtyTop, bottom = std::min(m_dirtyBottom, m_reportedRows - 1);
        m_dirtyTop = m_dirtyBottom = -1;
        if (top <= bottom && m_cols > 0) emit dataChanged(index(top, 0), index(bottom, m_cols - 1));
    }
    emit flushed();
}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_reportedRows;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_reportedCols;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    const int r = index.row(), c = index.column();
    if (!valid(r, c)) return {};
    const bool fixed = r < m_fixedRows || c < m_fixedCols;
    switch (role) {
    case Qt::DisplayRole:
        return m_rows[size_t(r)].cells[size_t(c)];
    case Qt::TextAlignmentRole:
        return int(
            toQt(fixed ? fixedAlignment(c) : m_colAlign[size_t(c)], m_rows[size_t(r)].cells[size_t(c)]));
    case Qt::BackgroundRole: {
        const QColor set = cellBack(r, c);
        return set.isValid() ? set : (fixed ? backColorFixed() : m_back);
    }
    case Qt::ForegroundRole: {
        const QColor set = cellFore(r, c);
        return set.isValid() ? QVariant(set) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
