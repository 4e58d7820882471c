/*
 * Keeps a grid's texts, colours and alignments, applies changes at once and reports them to Qt's
 * views in batches. Held rows store their texts as packed blocks carved from pooled chunks, while
 * one open row may be unpacked for writing cell by cell. Rows below the held ones come from a row
 * source or count as blanks until a change needs them as held rows, which materialize() provides.
 * Changes widen a dirty range or set a structure flag and post a single flush(), which brings the
 * counts the views see into line with the real ones. Compaction moves blocks, so views of packed
 * cells are short-lived.
 */
#include "common/FlexGridModel.h"

#include "core/common/Numbers.h"
#include "core/db/TextOrder.h"

#include <QApplication>
#include <QPalette>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace {

// Zero stands for "not set", and fromRgb() judges by alpha alone, so a valid but fully transparent
// colour also reads back as unset.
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
    // Only General comes here: the text itself decides, so cells of one column may align
    // differently.
    return (Num::isNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace

// ---- packed texts ------------------------------------------------------------------------

namespace {
// The flag shares the block's first word with the cell count, so count() has to mask it off.
constexpr uint32_t kWide = 0x80000000u; // the cells' ends are 32-bit (a row of over 65,535 characters)
// The pool's chunks grow with what it holds, from a small first one (a grid of a few rows
// wastes little) to kMaxChunk; a block of over a quarter of that gets a chunk of its own.
constexpr size_t kMinChunk = 512;
constexpr size_t kMaxChunk = 64 * 1024;
// Waste below this is not worth a compaction.
constexpr size_t kWasteFloor = 4096;

// The bytes of a block's cell ends.
size_t endsBytes(int cells, bool wide) {
    return size_t(cells) * (wide ? sizeof(uint32_t) : sizeof(uint16_t));
}

// A cell's characters into its block. Most cells are a few characters: up to sixteen are copied
// as two loads and two stores of a width that covers them from both ends (the two may overlap),
// so a cell costs no loop and no call.
template <size_t W> inline void copyEnds(char16_t* to, const char16_t* from, size_t bytes) {
    // Needs W <= bytes <= 2 * W, or the two copies would leave a gap or run outside the text. Five
    // characters are 10 bytes: with W = 8 the loads cover bytes 0-7 and 2-9.
    unsigned char a[W], b[W];
    std::memcpy(a, from, W);
    std::memcpy(b, reinterpret_cast<const char*>(from) + bytes - W, W);
    std::memcpy(to, a, W);
    std::memcpy(reinterpret_cast<char*>(to) + bytes - W, b, W);
}

// n is at least 1.
inline void copyChars(char16_t* to, const char16_t* from, size_t n) {
    const size_t bytes = n * sizeof(char16_t);
    // Each step down halves the width, which keeps the byte count between W and 2 * W for
    // copyEnds(). The last branch copies one character without looking at n, which is why an empty
    // text must not get here.
    if (bytes > 32)
        std::memcpy(to, from, bytes);
    else if (bytes > 16)
        copyEnds<16>(to, from, bytes);
    else if (bytes > 8)
        copyEnds<8>(to, from, bytes);
    else if (bytes > 4)
        copyEnds<4>(to, from, bytes);
    else if (bytes > 2)
        copyEnds<2>(to, from, bytes);
    else
        *to = *from;
}

size_t blockBytes(int cells, bool wide, size_t chars) {
    const size_t bytes = sizeof(uint32_t) + endsBytes(cells, wide) + chars * sizeof(char16_t);
    // Rounded up to a multiple of four, so that the block carved next starts aligned for its
    // 32-bit count word. Three cells with four characters take 4 + 6 + 8 = 18 bytes and get 20.
    return (bytes + alignof(uint32_t) - 1) & ~(alignof(uint32_t) - 1);
}
} // namespace

// No checks here: there must be a block, and c must be below count().
uint32_t FlexGridModel::Texts::endOf(int c) const {
    const auto* ends = m_p + 1;
    return m_p[0] & kWide ? ends[c] : reinterpret_cast<const uint16_t*>(ends)[c];
}

// The size is worked out again from the block instead of being stored: the last cell's end is the
// row's character total. pack() makes no block without cells, so n - 1 is a valid index.
size_t FlexGridModel::Texts::bytes() const {
    if (!m_p) return 0;
    const int n = count();
    return blockBytes(n, m_p[0] & kWide, endOf(n - 1));
}

FlexGridModel::TextPool::~TextPool() {
    clear();
}

char* FlexGridModel::TextPool::newChunk(size_t bytes) {
    auto* c = static_cast<char*>(std::malloc(bytes));
    if (!c) throw std::bad_alloc();
    m_chunks.push_back(c);
    m_held += bytes;
    return c;
}

char* FlexGridModel::TextPool::carve(size_t bytes) {
    char* p = m_next;
    // In an empty pool both pointers are null, the room is 0, and the first block falls through to
    // a new chunk.
    if (size_t(m_end - m_next) >= bytes) {
        m_next += bytes;
    } else if (bytes > kMaxChunk / 4) {
        // m_next and m_end stay as they are, so smaller blocks go on filling the current chunk.
        p = newChunk(bytes);
    } else {
        // A chunk the size of what the pool holds, and never smaller than the block.
        const size_t size = std::max(bytes, std::clamp(m_held, kMinChunk, kMaxChunk));
        // For small blocks the chunks run 512, 512, 1024, 2048 and so on, because each new one
        // matches the total held before it.
        p = newChunk(size);
        // The old chunk's tail is out of reach once m_next moves on, so it counts as waste. This
        // comes after the allocation, so a failed one leaves the current chunk in use.
        m_waste += size_t(m_end - m_next);
        m_next = p + bytes;
        m_end = p + size;
    }
    m_live += bytes;
    return p;
}

void FlexGridModel::TextPool::drop(Texts& t) {
    // The size is read from the block itself, so it must be taken before the pointer is cleared.
    // An empty Texts gives 0 and changes no count.
    const size_t b = t.bytes();
    m_live -= b;
    m_waste += b;
    t.m_p = nullptr;
}

void FlexGridModel::TextPool::clear() {
    for (char* c : m_chunks)
        std::free(c);
    m_chunks.clear();
    m_next = m_end = nullptr;
    m_held = m_live = m_waste = 0;
}

bool FlexGridModel::TextPool::wasteful() const {
    // With 10,000 live bytes, 6,000 wasted ones pass both tests. The fixed floor keeps a small
    // pool from being copied again after every few edits.
    return m_waste > kWasteFloor && m_waste > m_live / 2;
}

template <class Each> void FlexGridModel::TextPool::compact(Each each) {
    // The first pass only measures, and the chunk is allocated before any pointer changes, so
    // running out of memory leaves the rows intact.
    size_t live = 0;
    each([&](Texts& t) { live += t.bytes(); });
    char* fresh = nullptr;
    if (live) {
        fresh = static_cast<char*>(std::malloc(live));
        if (!fresh) throw std::bad_alloc();
    }
    char* out = fresh;
    each([&](Texts& t) {
        if (const size_t b = t.bytes()) {
            std::memcpy(out, t.m_p, b);
            t.m_p = reinterpret_cast<uint32_t*>(out);
            out += b;
        }
    });
    // The old chunks may be freed only now that each visited Texts points into the new one. A
    // Texts that `each` did not visit would be left pointing at freed memory.
    clear();
    if (fresh) m_chunks.push_back(fresh);
    m_held = m_live = live;
    // The fresh chunk is exactly full, so the next block carved opens another chunk.
    m_next = m_end = out;
}

// `get` is called in two passes, to measure and to copy, and must give the same texts both times.
// Cells "ab", "", "c", "" are stored as three cells with ends 2, 2, 3 and characters "abc"; the
// trailing empty cell is not stored, since at() reads a missing cell as empty.
template <class Get> FlexGridModel::Texts FlexGridModel::TextPool::pack(int n, Get get) {
    Texts t;
    size_t chars = 0;
    int used = 0; // cells up to the last non-empty one
    for (int c = 0; c < n; ++c)
        if (const qsizetype len = get(c).size()) {
            chars += size_t(len);
            used = c + 1;
        }
    if (used == 0) return t;
    // The ends are running totals, so the row's whole length decides the width, not its longest
    // cell. A total of 65,535 still fits 16 bits.
    const bool wide = chars > 0xFFFF;
    t.m_p = reinterpret_cast<uint32_t*>(carve(blockBytes(used, wide, chars)));
    t.m_p[0] = uint32_t(used) | (wide ? kWide : 0);
    auto* ends = reinterpret_cast<char*>(t.m_p + 1);
    auto* out = reinterpret_cast<char16_t*>(ends + endsBytes(used, wide));
    // Generic over the type of the ends, so the width is chosen once per row and not tested for
    // each cell.
    const auto copy = [&](auto* cellEnds) {
        uint32_t end = 0;
        for (int c = 0; c < used; ++c) {
            const QStringView v = get(c);
            // An empty cell is skipped because copyChars() needs a character, yet its end is still
            // written, equal to the one before it.
            if (const size_t len = size_t(v.size())) {
                copyChars(out + end, v.utf16(), len);
                end += uint32_t(len);
            }
            cellEnds[c] = std::remove_reference_t<decltype(*cellEnds)>(end);
        }
    };
    if (wide)
        copy(reinterpret_cast<uint32_t*>(ends));
    else
        copy(reinterpret_cast<uint16_t*>(ends));
    return t;
}

QStringView FlexGridModel::Texts::at(int c) const {
    if (c < 0 || c >= count()) return {};
    const auto* chars = reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(m_p + 1) +
                                                          endsBytes(count(), m_p[0] & kWide));
    // A cell begins where the previous one ends. With ends 2, 2, 3, cell 1 spans 2 to 2 and is
    // empty, and cell 2 spans 2 to 3.
    const uint32_t begin = c == 0 ? 0 : endOf(c - 1);
    return QStringView(chars + begin, qsizetype(endOf(c) - begin));
}

// ---- model -------------------------------------------------------------------------------

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

FlexGridModel::~FlexGridModel() = default;

FlexGridModel::Texts FlexGridModel::packed(const QString* cells, int n) {
    return m_pool.pack(n, [&](int c) { return QStringView(cells[c]); });
}

// The row takes `texts`; its old block is given up. A compaction moves every block, so no
// view of a cell may be held across this.
void FlexGridModel::putTexts(Row& row, Texts texts) {
    // The swap puts the new block into the row before anything can compact, so compact() finds it
    // through m_rows and moves it with the others.
    std::swap(row.texts, texts);
    if (texts.empty()) return;
    m_pool.drop(texts);
    compactIfWasteful();
}

// Rows from..to-1 go, their blocks given up first. When most rows go (a grid emptied to its
// header), the blocks of the few left are copied into a fresh chunk instead, and the rest freed.
void FlexGridModel::eraseRows(int from, int to) {
    if (from >= to) return;
    const size_t going = size_t(to - from);
    // True when more than four fifths of the rows go: cutting 100,000 rows to one gives 99,999 >
    // 4. The blocks are then not dropped one by one, and the pool's counts are out of date until
    // compact() sets them anew.
    const bool most = going > 4 * (m_rows.size() - going);
    if (!most)
        for (int r = from; r < to; ++r)
            m_pool.drop(m_rows[size_t(r)].texts);
    m_rows.erase(m_rows.begin() + from, m_rows.begin() + to);
    if (most)
        compact();
    else
        compactIfWasteful();
}

void FlexGridModel::compactIfWasteful() {
    if (m_pool.wasteful()) compact();
}

// Only blocks reachable through m_rows survive. A Texts that is packed but not yet put into a row
// must not be held across this call.
void FlexGridModel::compact() {
    m_pool.compact([this](auto visit) {
        for (Row& r : m_rows)
            visit(r.texts);
    });
}

QStringView FlexGridModel::cell(int r, int c) const {
    // The open row's packed block is out of date while the row is open, so m_open has to be asked
    // first. The column is not checked on this path; callers pass a valid one.
    if (r == m_openRow) return m_open[size_t(c)];
    if (r < int(m_rows.size())) return m_rows[size_t(r)].texts.at(c);
    return {}; // a source's row is read through text()
}

// The row's texts unpacked, for writing cell by cell.
void FlexGridModel::openRow(int r) {
    if (r == m_openRow) return;
    // The row opened before must be packed first, as m_open has room for one row only.
    packOpenRow();
    m_open.resize(size_t(m_cols));
    const Texts& t = m_rows[size_t(r)].texts;
    for (int c = 0; c < m_cols; ++c)
        m_open[size_t(c)] = t.at(c).toString();
    m_openRow = r;
}

// m_openRow is a plain index, so this has to run before rows are inserted, removed or reordered;
// otherwise the unpacked texts would be written into another row.
void FlexGridModel::packOpenRow() {
    if (m_openRow < 0) return;
    if (m_openRow < int(m_rows.size())) putTexts(m_rows[size_t(m_openRow)], packed(m_open.data(), m_cols));
    m_openRow = -1;
    m_open.clear();
}

// Takes the source's rows (or the blank ones) into the model, for a change to one of them.
void FlexGridModel::materialize() {
    if (!m_source && m_blankRows == 0) return;
    packOpenRow();
    // While the rows are being copied, rows() counts them twice, once in m_rows and once in the
    // source, so the loop must not rely on it.
    const int n = m_source ? m_source->rowCount() : m_blankRows;
    m_rows.reserve(m_rows.size() + size_t(n));
    std::vector<QString> cells(static_cast<size_t>(m_cols));
    for (int i = 0; i < n; ++i) {
        Row row;
        if (m_source) {
            for (int c = 0; c < m_cols; ++c)
                cells[size_t(c)] = shown(int(m_rows.size()), c, m_source->text(i, c));
            row.texts = packed(cells.data(), m_cols);
            // The alternating colours become a colour of each row, because the source that knows
            // the painted places is let go below.
            row.back = qAlpha(m_evenBack) || qAlpha(m_oddBack) ? toRgb(alternateColour(i)) : 0;
        }
        m_rows.push_back(std::move(row));
    }
    m_source.reset();
    m_blankRows = 0;
    m_evenBack = m_oddBack = 0;
}

QColor FlexGridModel::alternateColour(int i) const {
    // Parity counts from the top of the grid, fixed rows included, as in paintAlternateRows():
    // with one fixed row, the first source row is number 1 and gets the odd colour.
    const int painted = m_fixedRows + (m_source ? m_source->paintedRow(i) : i);
    return fromRgb(painted % 2 == 0 ? m_evenBack : m_oddBack);
}

void FlexGridModel::setRowSource(std::shared_ptr<FlexGridRowSource> source) {
    packOpenRow();
    eraseRows(m_fixedRows, int(m_rows.size()));
    m_source = std::move(source);
    m_blankRows = 0;
    // The alternating colours belong to the source that was showing, so a new one starts unpainted
    // and paintAlternateRows() has to be called after this.
    m_evenBack = m_oddBack = 0;
    touchStructure();
    tell(TextChange::Kind::All);
}

void FlexGridModel::sourceChanged(bool reordered) {
    // Appended rows need no reset: touching the last row posts a flush, which finds the new ones
    // by comparing rows() with m_reportedRows.
    if (reordered)
        touchStructure();
    else if (rows() > m_fixedRows)
        touch(rows() - 1, 0);
    tell(TextChange::Kind::All);
}

void FlexGridModel::scheduleFlush() {
    // However many changes come in before the event loop runs, one queued call serves them all.
    if (m_flushPosted) return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, &FlexGridModel::flush, Qt::QueuedConnection);
}

void FlexGridModel::touch(int r, int /*c*/) {
    // There is one range, not a list: touching rows 2 and 900 reports 2 to 900. Callers use this
    // by touching just the first and last row of a block.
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
    if (n == m_fixedRows && (m_source || m_blankRows)) {
        // Back to the fixed rows: the source's rows go without being read.
        m_source.reset();
        m_blankRows = 0;
        m_evenBack = m_oddBack = 0;
    }
    materialize();
    // An open row that is about to be cut off is discarded, as packing it would be wasted work.
    if (m_openRow >= n) {
        m_openRow = -1;
        m_open.clear();
    }
    eraseRows(n, int(m_rows.size()));
    m_rows.resize(size_t(n));
    // Going from 4 rows to 10 or from 10 to 4 marks rows 4 to 9 either way; flush() clips the
    // range to the rows that exist.
    touch(std::min(old, n), 0);
    touch(std::max(old, n) - 1, 0);
    tell(TextChange::Kind::Resized);
}

void FlexGridModel::setCols(int n) {
    n = std::max(n, m_fixedCols);
    if (n == m_cols) return;
    // Must come before m_cols changes: packOpenRow() reads m_cols strings from m_open, which was
    // sized for the old width.
    packOpenRow();
    if (n < m_cols) {
        std::vector<QString> cells(static_cast<size_t>(n));
        for (Row& r : m_rows) {
            // Rows storing no more than n cells stay as they are. Widening needs no work on the
            // texts, since missing cells read as empty.
            if (r.texts.count() <= n) continue;
            for (int c = 0; c < n; ++c)
                cells[size_t(c)] = r.texts.at(c).toString();
            putTexts(r, packed(cells.data(), n));
        }
    }
    m_cols = n;
    // styleAt() and styleFor() index by column without a check, so a row's styles must be exactly
    // m_cols long.
    for (Row& r : m_rows)
        if (r.styles) r.styles->resize(size_t(n));
    m_colAlign.resize(size_t(n), Align::General);
    // Only ever cut here: a column beyond the end of m_kinds reads as text, so growing the grid
    // needs no entries.
    if (m_kinds.size() > size_t(n)) m_kinds.resize(size_t(n));
    noteMoneyCols();
    m_fixedAlign.resize(size_t(n), -1);
    touchStructure();
    tell(TextChange::Kind::All);
}

void FlexGridModel::setFixedRows(int n) {
    n = std::max(n, 0);
    if (n > rows()) setRows(n);
    if (n == m_fixedRows) return;
    // A source counts its rows from the first non-fixed one, so the boundary cannot move while
    // rows are still read from it.
    materialize();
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
    if (!valid(r, c)) return {};
    // Source texts get their money form at each read, not when they are stored. Blank rows have
    // nothing to read.
    if (r >= int(m_rows.size()))
        return m_source ? shown(r, c, m_source->text(r - int(m_rows.size()), c)) : QString();
    return cell(r, c).toString();
}

ValueKind FlexGridModel::colKind(int c) const {
    return c >= 0 && c < m_cols && size_t(c) < m_kinds.size() ? m_kinds[size_t(c)].value_or(ValueKind::Text)
                                                              : ValueKind::Text;
}

bool FlexGridModel::kindDeclared(int c) const {
    return c >= 0 && size_t(c) < m_kinds.size() && m_kinds[size_t(c)].has_value();
}

void FlexGridModel::setColKind(int c, ValueKind kind) {
    if (c < 0) return;
    // A column beyond the grid's width can be declared ahead: kindDeclared() says so at once,
    // while colKind() answers Text until the grid is wide enough.
    if (size_t(c) >= m_kinds.size()) m_kinds.resize(size_t(c) + 1);
    m_kinds[size_t(c)] = shownKind(kind);
    noteMoneyCols();
}

// Rebuilt whole in ascending order, which lets shownRow() stop at the first money column past its
// texts.
void FlexGridModel::noteMoneyCols() {
    m_moneyCols.clear();
    for (size_t c = 0; c < m_kinds.size(); ++c)
        if (m_kinds[c] == ValueKind::Money) m_moneyCols.push_back(int(c));
}

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A money cell that shows as it was written: a number that shows both places keeps its look (".50",
// as the pattern "###.00" writes it).
bool moneyAsWritten(QStringView s) {
    // Most cells come as the money lists write them, digits and both places: read in one pass.
    if (const qsizetype n = s.size();
        n >= 3 && s.at(n - 3) == u'.' && isAsciiDigit(s.at(n - 2)) && isAsciiDigit(s.at(n - 1))) {
        // "-12.50" passes the sign, and the digits run up to index 3, the point, so it stands as
        // written. "1,234.50" stops at the comma and goes on to the slower test.
        qsizetype i = s.at(0) == u'-' || s.at(0) == u'+' ? 1 : 0;
        while (i < n - 3 && isAsciiDigit(s.at(i)))
            ++i;
        if (i == n - 3) return true;
    }
    // Spaces around the number are ignored for the test only; the cell keeps them. The first point
    // must have exactly kMoney characters after it, and Num::isNumber() settles the rest.
    const QStringView t = s.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    return dot >= 0 && dot == t.size() - 1 - Num::Decimal::kMoney && Num::isNumber(t.toString());
}

// To the cent with both places.
QString moneyCell(const QString& s) {
    return moneyAsWritten(s) ? s : Num::moneyShown(s);
}

} // namespace

QString FlexGridModel::shown(int r, int c, const QString& s) const {
    // Header cells and empty cells are left alone, so a blank in a money column stays blank.
    return r >= m_fixedRows && !s.isEmpty() && isMoneyCol(c) ? moneyCell(s) : s;
}

FlexGridModel::Texts FlexGridModel::shownRow(int r, const QStringList& texts) {
    // Texts past the last column are dropped.
    const int n = std::min(int(texts.size()), m_cols);
    const QString* given = texts.constData();
    if (r < m_fixedRows) return packed(given, n);
    // Only a money cell can show other than it was written. Most rows have none to make anew and
    // are packed from the texts as given; a row that has is packed from views, its made cells'
    // pointing at the made texts.
    const auto keeps = [](const QString& s) { return s.isEmpty() || moneyAsWritten(s); };
    const size_t money = m_moneyCols.size();
    size_t first = 0; // the first money cell to make anew
    // With money columns 2 and 5 and a row of four texts, only column 2 is looked at.
    while (first < money && m_moneyCols[first] < n && keeps(given[m_moneyCols[first]]))
        ++first;
    if (first == money || m_moneyCols[first] >= n) return packed(given, n);
    QVarLengthArray<QStringView, 32> views(n);
    for (int c = 0; c < n; ++c)
        views[c] = given[c];
    QVarLengthArray<QString, 4> made; // a made text's characters stay where they are when it moves
    for (size_t i = first; i < money && m_moneyCols[i] < n; ++i)
        if (const QString& s = given[m_moneyCols[i]]; !keeps(s)) {
            made.append(Num::moneyShown(s));
            views[m_moneyCols[i]] = made.back();
        }
    // pack() copies the characters before it returns, so `views` and `made` may go out of scope
    // afterwards.
    return m_pool.pack(n, [&](int c) { return views[c]; });
}

void FlexGridModel::setText(int r, int c, const QString& text) {
    if (!valid(r, c)) return;
    if (r >= int(m_rows.size())) materialize();
    // The money form is made before comparing, so writing a number that already shows the same way
    // changes nothing and tells nobody.
    const QString s = shown(r, c, text);
    if (cell(r, c) == s) return;
    openRow(r);
    m_open[size_t(c)] = s;
    touch(r, c);
    tell(TextChange::Kind::Cell, r, c);
}

void FlexGridModel::setRowTexts(int r, const QStringList& texts) {
    if (r < 0 || r >= rows()) return;
    if (r >= int(m_rows.size())) materialize();
    // The open texts are discarded, not packed: cell() would still prefer them to the new block,
    // and packing them later would overwrite it.
    if (r == m_openRow) {
        m_openRow = -1;
        m_open.clear();
    }
    putTexts(m_rows[size_t(r)], shownRow(r, texts));
    touch(r, 0);
    tell(TextChange::Kind::Row, r);
}

void FlexGridModel::insertRow(int at, const QStringList& texts) {
    // Done first so that `at` is an index into m_rows, also when it lies among a source's rows.
    materialize();
    if (at < 0 || at > rows()) at = rows();
    packOpenRow();
    Row row;
    // Packed only after packOpenRow(), which may compact: this block is in no row yet and would be
    // lost.
    row.texts = shownRow(at, texts);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    // A row put in among those the views know shifts the ones below and needs a reset. Beyond them
    // it is plain growth, which flush() reports as rows inserted at the end.
    if (at < m_reportedRows)
        touchStructure();
    else
        touch(at, 0);
    tell(TextChange::Kind::Inserted, at);
}

void FlexGridModel::removeRow(int r) {
    // With nothing but fixed rows left no row goes, so rows() does not fall below m_fixedRows.
    if (r < 0 || r >= rows() || rows() <= m_fixedRows) return;
    materialize();
    packOpenRow();
    eraseRows(r, r + 1);
    // Rows were left below the removed one, so they have moved up. If it was the last, touching r,
    // now past the end, serves to post the flush that reports the shorter grid.
    if (r < rows())
        touchStructure();
    else
        touch(r, 0);
    tell(TextChange::Kind::Removed, r);
}

void FlexGridModel::clearAll() {
    m_openRow = -1;
    m_open.clear();
    if (m_source) {
        // The source's row count lives on as blank rows, which keeps the size without holding a
        // Row for each.
        m_blankRows = m_source->rowCount();
        m_source.reset();
    }
    m_evenBack = m_oddBack = 0;
    for (Row& r : m_rows) {
        r.texts = Texts(); // the chunks go at once below
        r.back = r.fore = 0;
        r.styles.reset();
    }
    m_pool.clear();
    if (rows() > 0) {
        touch(0, 0);
        touch(rows() - 1, 0);
    }
    tell(TextChange::Kind::All);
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
    if (r >= int(m_rows.size())) materialize();
    Row& row = m_rows[size_t(r)];
    if (!row.styles) {
        // Removing a colour from a row that has no styles needs no allocation; one coloured cell
        // allocates styles for the entire row.
        if (!create) return nullptr;
        row.styles = std::make_unique<std::vector<CellStyle>>(size_t(m_cols));
    }
    return &(*row.styles)[size_t(c)];
}

const FlexGridModel::CellStyle* FlexGridModel::styleAt(int r, int c) const {
    if (r >= int(m_rows.size())) return nullptr;
    const Row& row = m_rows[size_t(r)];
    return row.styles ? &(*row.styles)[size_t(c)] : nullptr;
}

QColor FlexGridModel::colourAt(int r, int c, QRgb CellStyle::*field, QRgb Row::*rowField) const {
    if (!valid(r, c)) return {};
    // A cell's own colour wins over the row's, and the row's applies only outside the fixed rows
    // and columns. Rows still read from a source have just the alternating background.
    if (const CellStyle* s = styleAt(r, c); s && qAlpha(s->*field)) return fromRgb(s->*field);
    if (r >= int(m_rows.size()))
        return rowField == &Row::back && c >= m_fixedCols && m_source
                   ? alternateColour(r - int(m_rows.size()))
                   : QColor();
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
    // Clearing a cell's colour uncovers the row's colour, if it has one.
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
    if (r >= int(m_rows.size())) materialize();
    Row& row = m_rows[size_t(r)];
    row.*rowField = toRgb(color);
    // Single cells' colours would win in colourAt() and hide the new row colour, so they are
    // cleared; those in the fixed columns stay.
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

void FlexGridModel::paintAlternateRows(const QColor& even, const QColor& odd) {
    if (m_source) {
        // Held by the source's rows' places, so 500,000 rows need no colour each.
        if (even.isValid()) m_evenBack = toRgb(even);
        if (odd.isValid()) m_oddBack = toRgb(odd);
        if (rows() > m_fixedRows) {
            touch(m_fixedRows, 0);
            touch(rows() - 1, 0);
        }
        return;
    }
    // Blank rows are taken in by the first setRowBack() that reaches one; rows() stays the same,
    // so the loop's bound holds.
    for (int r = m_fixedRows; r < rows(); ++r) {
        const QColor& c = r % 2 == 0 ? even : odd;
        if (c.isValid()) setRowBack(r, c);
    }
}

void FlexGridModel::setBackColor(const QColor& c) {
    m_back = c.isValid() ? c : QColor(Qt::white);
    if (rows() > 0) {
        touch(0, 0);
        touch(rows() - 1, 0);
    }
}

QColor FlexGridModel::backColorFixed() const {
    // Read from the palette at each call, so the default follows a palette change.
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
    // The source can sort only its rows as a whole. For part of them, or when it declines, the
    // rows are copied in and sorted here.
    if (m_source && first == m_fixedRows && last == rows() - 1 && m_source->sort(col, ascending)) {
        touchStructure();
        tell(TextChange::Kind::All);
        return;
    }
    materialize();
    packOpenRow();
    const int n = last - first + 1;
    // Keys are made once per row, not in each of the many comparisons.
    std::vector<TextOrder::Key> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[size_t(i)] = TextOrder::keyOf(m_rows[size_t(first + i)].texts.at(col));

    using TextOrder::less;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
    // their earlier order in both directions.
    if (ascending)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return less(keys[size_t(a)], keys[size_t(b)]); });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return less(keys[size_t(b)], keys[size_t(a)]); });

    // Moving a Row moves pointers, not texts. Nothing may compact the pool until the rows are back
    // in m_rows, where compact() looks for them.
    std::vector<Row> sorted;
    sorted.reserve(size_t(n));
    for (int i : order)
        sorted.push_back(std::move(m_rows[size_t(first + i)]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
    touch(first, 0);
    touch(last, 0);
    tell(TextChange::Kind::All);
}

void FlexGridModel::flush() {
    // Cleared first, so a change made by a listener during this flush posts another. When flush()
    // is called directly, the call already queued still arrives and normally finds nothing to do.
    m_flushPosted = false;
    const bool rowsChanged = rows() != m_reportedRows;
    if (m_structureChanged || m_cols != m_reportedCols) {
        beginResetModel();
        // rowCount() and columnCount() answer from these, so they must change between the begin
        // and end calls.
        m_reportedRows = rows();
        m_reportedCols = m_cols;
        // The pending state is cleared before the views are told, so changes they cause in
        // response are kept for the next batch.
        m_structureChanged = false;
        m_dirtyTop = m_dirtyBottom = -1;
        endResetModel();
        emit flushed();
        return;
    }
    if (!rowsChanged && m_dirtyTop < 0) return;
    if (rows() > m_reportedRows) {
        // With 10 rows reported and 13 held, rows 10 to 12 are announced. Insertions and removals
        // further up have set m_structureChanged and been dealt with above.
        beginInsertRows({}, m_reportedRows, rows() - 1);
        m_reportedRows = rows();
        endInsertRows();
    } else if (rows() < m_reportedRows) {
        beginRemoveRows({}, rows(), m_reportedRows - 1);
        m_reportedRows = rows();
        endRemoveRows();
    }
    if (m_dirtyTop >= 0) {
        // The range is taken and cleared before the signal, so a listener's change starts a new
        // one. When the touched rows are gone, top lies past bottom and no signal is sent.
        const int top = m_dirtyTop, bottom = std::min(m_dirtyBottom, m_reportedRows - 1);
        m_dirtyTop = m_dirtyBottom = -1;
        if (top <= bottom && m_cols > 0) emit dataChanged(index(top, 0), index(bottom, m_cols - 1));
    }
    emit flushed();
}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    // The reported count, not rows(): views must not see a new size before flush() has announced
    // it.
    return parent.isValid() ? 0 : m_reportedRows;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_reportedCols;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    const int r = index.row(), c = index.column();
    // Checked against the current size, which may already be smaller than the reported one, so a
    // view asking for a row removed since the last flush gets an empty value.
    if (!valid(r, c)) return {};
    const bool fixed = r < m_fixedRows || c < m_fixedCols;
    switch (role) {
    case Qt::DisplayRole:
        return text(r, c);
    case Qt::TextAlignmentRole:
        return int(toQt(fixed ? fixedAlignment(c) : m_colAlign[size_t(c)], text(r, c)));
    case Qt::BackgroundRole: {
        const QColor set = cellBack(r, c);
        return set.isValid() ? set : (fixed ? backColorFixed() : m_back);
    }
    case Qt::ForegroundRole: {
        const QColor set = cellFore(r, c);
        // Unset, the text colour is left to the view, whereas the background above always gets a
        // colour from the model.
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
