#pragma once

#include "core/common/Numbers.h"
#include "core/documents/DocSpec.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

class FlexGridModel;

// An amount as a document form shows it: never past the cent (48800.004 -> "48800.00"), a value
// that needs no more places as it is (150, 202.5).
QString shownMoney(Num::Decimal v);

// The lines of a document form held typed beside the grid that shows them: each cell as its
// column declares it, a number as an exact decimal at the column's places, a date as a day, any
// other cell as its text. Every write into the grid (an editor, a pick, a row put in or taken
// out) is followed at once; a typed write holds the value itself and shows it. What a save
// stores is read from here, so totals and rules never parse the grid's texts again.
//
//   DocLines lines(grid->gridModel(), {DocField::text("品名"), DocField::number("总量", {}, 6)});
//   lines.setNumber(1, 1, Num::Decimal::parse("0.1"));
//   lines.total(1, 3);   // the sum of column 1 over rows 1..3, exact
class DocLines {
public:
    // A column as its field declares it: the stored column (empty: a cell the store never
    // takes), its type, its places (the decimal's scale where it gives none) and whether it is
    // money (an amount, not a price: held at its places as it is stored, shown to the cent and
    // totalled as shown).
    using Column = DocField;

    DocLines(FlexGridModel* grid, QList<Column> columns);
    ~DocLines();
    DocLines(const DocLines&) = delete;
    DocLines& operator=(const DocLines&) = delete;

    bool isEmpty(int row, int col) const;
    // The cell's number (what a typed text reads as, at the column's places); nullopt when it is
    // empty or the column holds no numbers.
    std::optional<Num::Decimal> number(int row, int col) const;
    // The cell's day; nullopt when it is empty, no day, or the column holds no dates.
    std::optional<QDate> date(int row, int col) const;
    // The sum of a number column over the rows first..last (of a money column, of its cells
    // as they show).
    Num::Decimal total(int col, int first, int last) const;

    // Holds the value and shows it (the pattern's form when one is given, the value as it is
    // shown then; a money column's to the cent); nullopt empties the cell.
    void setNumber(int row, int col, std::optional<Num::Decimal> value, const QString& pattern = {});
    // Holds a stored value as the column's type reads it, shown as `shown` (a money column's
    // value to the cent).
    void put(int row, int col, const QVariant& stored, const QString& shown);

    // Whether a text may stand in the column: a date column takes a day or nothing.
    bool accepts(int col, const QString& text) const;
    // The first of rows first..last holding a date cell that is no day (written into the grid
    // as it stands); 0 when there is none.
    int rowWithBadDate(int first, int last) const;
    // The first cell of rows first..last whose column is of that type and whose text it cannot
    // read (a date that is no day, a number cell that holds no plain number), as (row, col).
    std::optional<std::pair<int, int>> badCell(int first, int last, FieldType type) const;
    // What such a cell holds; empty for a cell that is read.
    QString badText(int row, int col) const;

    // The row as the store takes it, by column: numbers as exact decimals (0 when empty), days
    // "yyyy-MM-dd" (empty text when empty), texts trimmed.
    QVariantMap values(int row) const;

private:
    struct Cell {
        bool filled = false;
        bool bad = false; // a date column's text that is no day, a number column's no number
        Num::Decimal number;
        QDate day;
        QString text; // texts and bad cells
    };
    void follow(int kind, int row, int col);
    void readRow(int row);
    void readAll();
    Cell read(int col, const QString& text) const;
    const Cell* at(int row, int col) const;
    const Column* columnOf(int col) const;

    FlexGridModel* m_grid;
    QList<Column> m_columns;
    std::vector<std::vector<Cell>> m_rows; // by grid row, then by column
    bool m_writing = false;                // our own write into the grid: already held
};
