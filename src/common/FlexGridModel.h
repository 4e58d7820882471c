#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

// The cells behind a FlexGrid: rows of texts with optional colours, every cell (the fixed
// header rows and columns included) addressable by row and column. Forms use it through
// FlexGrid; a reader that only needs the texts (an export) can use rows()/cols()/text().
//
// Changes are stored at once and reported to the views in one batch when the event loop
// next runs (or when FlexGrid needs the views current), so filling 100,000 rows cell by
// cell costs no view work per cell.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How a column's texts are aligned. General: numbers right, other texts left.
    enum class Align { General, Left, Center, Right };

    explicit FlexGridModel(QObject* parent = nullptr);
    ~FlexGridModel() override;

    int rows() const { return int(m_rows.size()); }
    int cols() const { return m_cols; }
    void setRows(int n);
    void setCols(int n);

    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // Out-of-range cells read as empty text; writes to them are ignored.
    QString text(int r, int c) const;
    void setText(int r, int c, const QString& s);
    // The cells of a row from column 0 on; missing cells read as empty.
    void setRowTexts(int r, const QStringList& texts);

    // Inserts a row before `at` (at the end when at < 0 or past it).
    void insertRow(int at, const QStringList& texts);
    void removeRow(int r);
    // Empties every cell and every colour; keeps the size.
    void clearAll();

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
    struct Row {
        std::vector<QString> cells;
        QRgb back = 0, fore = 0;
        std::unique_ptr<std::vector<CellStyle>> styles;
    };

    QColor colourAt(int r, int c, QRgb CellStyle::*field, QRgb Row::*rowField) const;
    void setCellColour(int r, int c, const QColor& color, QRgb CellStyle::*field);
    void setRowColour(int r, const QColor& color, QRgb CellStyle::*field, QRgb Row::*rowField);
    bool valid(int r, int c) const { return r >= 0 && c >= 0 && r < rows() && c < m_cols; }
    CellStyle* styleFor(int r, int c, bool create);
    const CellStyle* styleAt(int r, int c) const;
    Row makeRow() const;
    void touch(int r, int c);
    void touchStructure();
    void scheduleFlush();

    std::vector<Row> m_rows;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::vector<Align> m_colAlign;
    std::vector<int> m_fixedAlign; // -1: follows the column
    QColor m_back = Qt::white;
    QColor m_backFixed;

    // What the views have been told.
    int m_reportedRows = 0;
    int m_reportedCols = 0;
    bool m_structureChanged = false; // anything but rows appended at the end
    int m_dirtyTop = -1, m_dirtyBottom = -1;
    bool m_flushPosted = false;
};
