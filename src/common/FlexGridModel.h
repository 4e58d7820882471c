#pragma once

#include "core/common/ValueKind.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Rows the model shows without holding them (a query's result read a page at a time). Rows
// count from 0 at the first non-fixed row.
class FlexGridRowSource {
public:
    virtual ~FlexGridRowSource() = default;
    virtual int rowCount() const = 0;
    virtual QString text(int row, int col) = 0;
    // The row's place before any sort: alternate row colours follow it, as painted colours
    // follow their rows when a held grid sorts.
    virtual int paintedRow(int row) const { return row; }
    // Reorders the rows by a column as the held grid's sort does; false when it cannot.
    virtual bool sort(int col, bool ascending) = 0;
};

// The cells behind a FlexGrid: rows of texts with optional colours, every cell (the fixed
// header rows and columns included) addressable by row and column. Forms use it through
// FlexGrid; a reader that only needs the texts (an export) can use rows()/cols()/text().
//
// Changes are stored at once and reported to the views in one batch when the event loop
// next runs (or when FlexGrid needs the views current), so filling 100,000 rows cell by
// cell costs no view work per cell. A row's texts are packed into one block (a QString per
// cell would take several times the characters), carved from chunks the model holds, so a
// fill allocates per chunk, not per row; the row being written is kept unpacked until another
// row is written, so a fill cell by cell packs each row once.
//
// With a row source the non-fixed rows are read from it; changing one of them copies the
// source's rows in first, so every call keeps working, at the cost of holding them.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How a column's texts are aligned. General: numbers right, other texts left.
    enum class Align { General, Left, Center, Right };

    explicit FlexGridModel(QObject* parent = nullptr);
    ~FlexGridModel() override;

    int rows() const { return int(m_rows.size()) + (m_source ? m_source->rowCount() : m_blankRows); }
    int cols() const { return m_cols; }
    void setRows(int n);
    void setCols(int n);

    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // Out-of-range cells read as empty text; writes to them are ignored. A money column's
    // non-fixed cell holds a number written into it to the cent with both places (isMoneyCol).
    QString text(int r, int c) const;
    void setText(int r, int c, const QString& s);
    // The cells of a row from column 0 on; missing cells read as empty.
    void setRowTexts(int r, const QStringList& texts);

    // Inserts a row before `at` (at the end when at < 0 or past it).
    void insertRow(int at, const QStringList& texts);
    void removeRow(int r);
    // Empties every cell and every colour; keeps the size.
    void clearAll();
    // The heap the rows' texts take (their pool's chunks).
    size_t textBytes() const { return m_pool.held(); }

    // Shows the source's rows below the fixed rows in place of the held ones (null: none).
    void setRowSource(std::shared_ptr<FlexGridRowSource> source);
    FlexGridRowSource* rowSource() const { return m_source.get(); }
    // The source has more rows, or its rows changed (reordered: `reordered`).
    void sourceChanged(bool reordered);

    // What each column holds, as the form declares it (shownKind: a figure as itself, anything
    // else text): no caption is read for it. A money column shows its numbers to the cent; what
    // was written before stays as it is.
    ValueKind colKind(int c) const;
    void setColKind(int c, ValueKind kind);
    bool isMoneyCol(int c) const { return colKind(c) == ValueKind::Money; }
    // Whether the form said what the column holds.
    bool kindDeclared(int c) const;

    Align colAlignment(int c) const;
    void setColAlignment(int c, Align a);
    // The alignment of a column's fixed cells; unset, they follow the column.
    Align fixedAlignment(int c) const;
    void setFixedAlignment(int c, Align a);

    // Colours. An invalid colour removes the setting. Row colours cover the non-fixed
    // cells of the row and replace what single cells of it had.
    QColor cellBack(int r, int c) const; // as set, invalid when not set
    QColor cellFore(int r, int c) const;
    void setCellBack(int r, int c, const QColor& color);
    void setCellFore(int r, int c, const QColor& color);
    void setRowBack(int r, const QColor& color);
    void setRowFore(int r, const QColor& color);
    // Every non-fixed row whose row number is even gets `even`, every odd one `odd` (an invalid
    // colour leaves those rows as they are).
    void paintAlternateRows(const QColor& even, const QColor& odd);

    // The colours cells show when nothing is set.
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor& c);
    QColor backColorFixed() const; // default: the palette's button face
    void setBackColorFixed(const QColor& c);

    // Reorders rows first..last by the texts of column `col`: blanks first, then numbers
    // by value, then other texts in Chinese collation order (Latin before Han). Stable;
    // descending is the exact reverse of ascending.
    void sortRows(int first, int last, int col, bool ascending);

    // Reports pending changes to the views now.
    void flush();

    // What changed in the texts, told at once (the views hear of it in a batch): a cell, a row's
    // cells, a row put in before `row` or taken out at it, the row count, or every row (emptied,
    // sorted, given a source).
    struct TextChange {
        enum class Kind { Cell, Row, Inserted, Removed, Resized, All };
        Kind kind = Kind::All;
        int row = -1;
        int col = -1;
    };
    // A reader that keeps values of its own beside the texts (a form's typed lines) follows them.
    std::function<void(const TextChange&)> textChanged;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After every batch of changes has been reported.
    void flushed();

private:
    struct CellStyle {
        QRgb back = 0; // alpha 0: not set
        QRgb fore = 0;
    };
    class TextPool;
    // One block: the cell count, the end of each cell's text (16 bits while the row holds fewer
    // than 65,536 characters), then the characters. No block while every cell is empty. The
    // block lives in the model's TextPool; a Texts only points at it, so moving rows moves a
    // pointer, and before the model lets go of a row it gives the block back (TextPool::drop)
    // or compacts the pool over the rows it keeps.
    class Texts {
    public:
        Texts() = default;
        Texts(Texts&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
        Texts& operator=(Texts&& o) noexcept {
            std::swap(m_p, o.m_p);
            return *this;
        }
        Texts(const Texts&) = delete;
        Texts& operator=(const Texts&) = delete;
        QStringView at(int c) const;
        int count() const { return m_p ? int(m_p[0] & 0x7FFFFFFFu) : 0; }
        bool empty() const { return !m_p; }

    private:
        friend class TextPool;
        size_t bytes() const;
        uint32_t endOf(int c) const; // where cell c's text ends among the characters
        uint32_t* m_p = nullptr;
    };
    // The chunks the rows' blocks are carved from, so filling rows allocates once per chunk,
    // not once per row. A block given up is waste until the pool is compacted: the live blocks
    // copied into one fresh chunk and the old chunks freed. The model compacts once the waste
    // passes half the live bytes, so the chunks stay within about one and a half times the live
    // blocks whatever is edited, and letting go of every row frees the chunks at once.
    class TextPool {
    public:
        TextPool() = default;
        TextPool(const TextPool&) = delete;
        TextPool& operator=(const TextPool&) = delete;
        ~TextPool();
        template <class Get> Texts pack(int n, Get get);
        // Counts t's block as waste and empties t.
        void drop(Texts& t);
        // Frees every chunk: every Texts of the pool must have been emptied first.
        void clear();
        bool wasteful() const;
        // `each(visit)` calls visit(Texts&) on every live Texts; it is called twice.
        template <class Each> void compact(Each each);
        size_t held() const { return m_held; }

    private:
        char* carve(size_t bytes);
        char* newChunk(size_t bytes);
        std::vector<char*> m_chunks;
        char* m_next = nullptr; // the free end of the current chunk
        char* m_end = nullptr;
        size_t m_held = 0;  // every chunk's bytes
        size_t m_live = 0;  // the blocks the rows point at
        size_t m_waste = 0; // blocks given up and chunks' unused tails
    };
    struct Row {
        Texts texts;
        QRgb back = 0, fore = 0;
        std::unique_ptr<std::vector<CellStyle>> styles;
    };

    QColor colourAt(int r, int c, QRgb CellStyle::*field, QRgb Row::*rowField) const;
    void setCellColour(int r, int c, const QColor& color, QRgb CellStyle::*field);
    void setRowColour(int r, const QColor& color, QRgb CellStyle::*field, QRgb Row::*rowField);
    bool valid(int r, int c) const { return r >= 0 && c >= 0 && r < rows() && c < m_cols; }
    CellStyle* styleFor(int r, int c, bool create);
    const CellStyle* styleAt(int r, int c) const;
    QStringView cell(int r, int c) const;
    QString shown(int r, int c, const QString& s) const;
    Texts shownRow(int r, const QStringList& texts);
    Texts packed(const QString* cells, int n);
    void putTexts(Row& row, Texts texts);
    void eraseRows(int from, int to);
    void compactIfWasteful();
    void noteMoneyCols();
    void compact();
    void openRow(int r);
    void packOpenRow();
    void materialize();
    QColor alternateColour(int r) const;
    void touch(int r, int c);
    void touchStructure();
    void scheduleFlush();
    void tell(TextChange::Kind kind, int row = -1, int col = -1) {
        if (textChanged) textChanged({kind, row, col});
    }

    TextPool m_pool;
    std::vector<Row> m_rows; // with a source (or blank rows) only the fixed rows
    std::shared_ptr<FlexGridRowSource> m_source;
    int m_blankRows = 0;                // rows below the fixed ones emptied while a source showed them
    QRgb m_evenBack = 0, m_oddBack = 0; // the alternate colours of source rows
    int m_openRow = -1;                 // the row whose texts are in m_open instead of packed
    std::vector<QString> m_open;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::vector<Align> m_colAlign;
    std::vector<std::optional<ValueKind>> m_kinds; // each column's, as declared; unset: text
    std::vector<int> m_moneyCols;                  // the money columns of m_kinds, in order
    std::vector<int> m_fixedAlign;                 // -1: follows the column
    QColor m_back = Qt::white;
    QColor m_backFixed;

    // What the views have been told.
    int m_reportedRows = 0;
    int m_reportedCols = 0;
    bool m_structureChanged = false; // anything but rows appended at the end
    int m_dirtyTop = -1, m_dirtyBottom = -1;
    bool m_flushPosted = false;
};
