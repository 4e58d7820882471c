/*
 * Keeps a typed copy of the grid's cells in step with the texts the grid shows. The constructor
 * reads the whole grid and hooks its textChanged, and from then on follow() re-reads or shifts
 * whatever a change touched. Typed writes go the other way: setNumber() and put() store the value
 * first, then show it with m_writing raised so that the shown text is not read back over it.
 * Lookups pass through at(), which answers a position outside the rows or columns with null, so
 * the readers need no range checks of their own.
 */
#include "documents/DocLines.h"

#include "common/FlexGridModel.h"
#include "core/common/DateUtil.h"

#include <algorithm>

QString shownMoney(Num::Decimal v) {
    return v.rounded(Num::Decimal::kMoney) == v ? v.text() : Num::moneyText(v);
}

DocLines::DocLines(FlexGridModel* grid, QList<Column> columns) : m_grid(grid), m_columns(std::move(columns)) {
    // The copy must have the grid's shape before the hook is set, because follow() adjusts the
    // rows it already holds.
    readAll();
    m_grid->textChanged = [this](const FlexGridModel::TextChange& c) { follow(int(c.kind), c.row, c.col); };
}

DocLines::~DocLines() {
    // The hook captures this, so it must not outlive the object; the grid model in turn has to be
    // alive here.
    m_grid->textChanged = nullptr;
}

const DocLines::Column* DocLines::columnOf(int col) const {
    return col >= 0 && col < m_columns.size() ? &m_columns.at(col) : nullptr;
}

// The pointer leads into m_rows and holds only until rows are next inserted, removed or resized.
const DocLines::Cell* DocLines::at(int row, int col) const {
    if (row < 0 || row >= int(m_rows.size()) || !columnOf(col)) return nullptr;
    return &m_rows[size_t(row)][size_t(col)];
}

// The column must exist, since columnOf() is dereferenced unchecked. A text that cannot be read
// leaves the cell filled and bad, with its number or day at the default and the trimmed text kept
// for badText().
DocLines::Cell DocLines::read(int col, const QString& text) const {
    Cell c;
    const QString t = text.trimmed();
    c.filled = !t.isEmpty();
    switch (columnOf(col)->type) {
    case FieldType::Number:
        if (!c.filled) break;
        if (const std::optional<QString> plain = Num::plainNumber(t))
            c.number = Num::Decimal::parse(*plain).rounded(columnOf(col)->places);
        else {
            c.bad = true;
            c.text = t;
        }
        break;
    case FieldType::Date:
        if (!c.filled) break;
        if (const auto d = DateUtil::parseDate(t))
            c.day = *d;
        else {
            c.bad = true;
            c.text = t;
        }
        break;
    case FieldType::Text:
        c.text = text;
        break;
    }
    return c;
}

void DocLines::readRow(int row) {
    std::vector<Cell>& cells = m_rows[size_t(row)];
    // Title rows get a full set of empty cells too, so at() can index any held row by column.
    cells.assign(size_t(m_columns.size()), {});
    // The fixed rows hold the titles, no values.
    if (row < m_grid->fixedRows()) return;
    for (int c = 0; c < m_columns.size(); ++c)
        cells[size_t(c)] = read(c, m_grid->text(row, c));
}

void DocLines::readAll() {
    m_rows.assign(size_t(m_grid->rows()), {});
    for (int r = 0; r < m_grid->rows(); ++r)
        readRow(r);
}

void DocLines::follow(int kind, int row, int col) {
    using K = FlexGridModel::TextChange::Kind;
    // Our own write: the cell already holds a value that may be more exact than its text.
    if (m_writing) return;
    switch (K(kind)) {
    case K::Cell:
        if (columnOf(col) && row >= m_grid->fixedRows() && row < int(m_rows.size()))
            m_rows[size_t(row)][size_t(col)] = read(col, m_grid->text(row, col));
        break;
    case K::Row:
        if (row < int(m_rows.size())) readRow(row);
        break;
    case K::Inserted:
        // A position past the end is appended: with 5 rows held, an insert at 7 lands at 5, and
        // the next line reads row 5. That read also gives the new row its cells, which at() relies
        // on.
        m_rows.insert(m_rows.begin() + std::min(row, int(m_rows.size())), std::vector<Cell>{});
        readRow(std::min(row, int(m_rows.size()) - 1));
        break;
    case K::Removed:
        // The rows below shift with their values and are not re-read, so amounts held beyond the
        // cent survive the move.
        if (row < int(m_rows.size())) m_rows.erase(m_rows.begin() + row);
        break;
    case K::Resized: {
        // Rows added are empty; rows cut go with their values.
        const size_t old = m_rows.size();
        m_rows.resize(size_t(m_grid->rows()));
        for (size_t r = old; r < m_rows.size(); ++r)
            readRow(int(r));
        break;
    }
    case K::All:
        // Everything is read from the texts again, so a number held more exactly than it was shown
        // becomes the shown one.
        readAll();
        break;
    }
}

bool DocLines::isEmpty(int row, int col) const {
    const Cell* c = at(row, col);
    return !c || !c->filled;
}

// A number cell with unreadable text is filled, so it answers with the default number and not
// nullopt; badCell() tells it apart.
std::optional<Num::Decimal> DocLines::number(int row, int col) const {
    const Cell* c = at(row, col);
    if (!c || !c->filled || columnOf(col)->type != FieldType::Number) return std::nullopt;
    return c->number;
}

std::optional<QDate> DocLines::date(int row, int col) const {
    const Cell* c = at(row, col);
    if (!c || !c->filled || c->bad || columnOf(col)->type != FieldType::Date) return std::nullopt;
    return c->day;
}

Num::Decimal DocLines::total(int col, int first, int last) const {
    Num::Decimal sum;
    const Column* column = columnOf(col);
    for (int r = first; r <= last; ++r) {
        const Num::Decimal v = number(r, col).value_or(Num::Decimal());
        // Money is rounded cell by cell to match what is on screen: two cells of 0.004 add up to
        // 0.00, not 0.008.
        sum += column && column->money ? v.rounded(Num::Decimal::kMoney) : v;
    }
    return sum;
}

void DocLines::setNumber(int row, int col, std::optional<Num::Decimal> value, const QString& pattern) {
    const Column* column = columnOf(col);
    if (!column || column->type != FieldType::Number || row < m_grid->fixedRows() ||
        row >= int(m_rows.size()))
        return;
    Cell c;
    QString shown;
    // Without a value the cell stays unfilled and the text empty, which clears both the copy and
    // the grid. With a pattern of two places, 2.678 shows as 2.68 and 2.68 is also what is held.
    if (value) {
        // An overflowed value shows as such under any pattern, and the save refuses it.
        shown = value->overflowed()  ? value->text()
                : !pattern.isEmpty() ? Num::format(value->toDouble(), pattern)
                : column->money      ? shownMoney(*value)
                                     : value->text();
        // What the cell shows is what it holds: a pattern with fewer places rounds the value.
        c.filled = true;
        // A money cell is the exception: it keeps the amount that is stored.
        c.number = (pattern.isEmpty() ? *value : Num::Decimal::parse(shown)).rounded(column->places);
    }
    m_rows[size_t(row)][size_t(col)] = c;
    // setText() comes back through follow() before it returns, so the flag has to be up around the
    // call.
    m_writing = true;
    m_grid->setText(row, col, shown);
    m_writing = false;
}

void DocLines::put(int row, int col, const QVariant& stored, const QString& shown) {
    const Column* column = columnOf(col);
    if (!column || row < m_grid->fixedRows() || row >= int(m_rows.size())) return;
    // The shown text decides whether the cell is filled; for a number the stored value then
    // replaces the parsed one, so digits the text leaves out are kept.
    Cell c = read(col, shown);
    if (column->type == FieldType::Number && c.filled)
        c.number = Num::Decimal::of(stored).rounded(column->places);
    m_rows[size_t(row)][size_t(col)] = c;
    m_writing = true;
    m_grid->setText(row, col, column->money && c.filled ? shownMoney(c.number) : shown);
    m_writing = false;
}

bool DocLines::accepts(int col, const QString& text) const {
    const Column* column = columnOf(col);
    return !column || column->type != FieldType::Date || text.trimmed().isEmpty() || DateUtil::isDate(text);
}

int DocLines::rowWithBadDate(int first, int last) const {
    const std::optional<std::pair<int, int>> bad = badCell(first, last, FieldType::Date);
    return bad ? bad->first : 0;
}

std::optional<std::pair<int, int>> DocLines::badCell(int first, int last, FieldType type) const {
    // Rows outside the grid yield null cells and are passed over; the topmost row wins, then its
    // leftmost column.
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < m_columns.size(); ++c)
            if (const Cell* cell = at(r, c); cell && cell->bad && m_columns.at(c).type == type)
                return {{r, c}};
    return std::nullopt;
}

QString DocLines::badText(int row, int col) const {
    const Cell* c = at(row, col);
    return c && c->bad ? c->text : QString();
}

QVariantMap DocLines::values(int row) const {
    QVariantMap out;
    for (int col = 0; col < m_columns.size(); ++col) {
        const Column& column = m_columns.at(col);
        if (column.column.isEmpty()) continue;
        const Cell* c = at(row, col);
        // Stands in for a row that does not exist, which therefore gives zeros and empty texts.
        const Cell none;
        if (!c) c = &none;
        switch (column.type) {
        case FieldType::Number:
            out.insert(column.column, (c->filled ? c->number : Num::Decimal()).toVariant());
            break;
        case FieldType::Date:
            out.insert(column.column, c->bad ? c->text : c->filled ? DateUtil::shortDate(c->day) : QString());
            break;
        case FieldType::Text:
            out.insert(column.column, c->text.trimmed());
            break;
        }
    }
    return out;
}
