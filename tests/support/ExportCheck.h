#pragma once

#include "Workbooks.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "core/common/Numbers.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

// A form's export read back against the grid it was written from, cell by cell: a cell of a
// column the test names as numbers that shows a plain number is a number of that value; every
// other cell is text as the grid shows it (a code "00010", a date as the list writes it).
struct ExportCheck {
    int cells = 0;      // data cells compared
    QStringList wrong;  // "row,column: shown → read" of each cell written otherwise
    QList<int> columns; // the grid column of each column of the book (hidden ones are left out)

    // The numbers of a grid column in the book, added over the data rows (titles and "合计"
    // rows hold none), as a sheet's =SUM gives them.
    Num::Decimal sum(int gridColumn) const {
        Num::Decimal total;
        const qsizetype c = columns.indexOf(gridColumn);
        for (qsizetype r = 1; r < book.size(); ++r)
            if (book[r].value(c).kind == SpreadsheetReader::Cell::Number)
                total += Num::Decimal::parse(book[r][c].text);
        return total;
    }

    // The text of a book's cell in a grid column.
    QString text(int row, int gridColumn) const {
        return book.value(row).value(columns.indexOf(gridColumn)).text;
    }

    SpreadsheetReader::CellRows book;
};

// The form's export run by `press`, its save dialog answered with `path`.
inline void exportTo(const QString& path, const std::function<void()>& press) {
    Excel::setExportPathChooser([path](QWidget*) { return path; });
    press();
    Excel::setExportPathChooser({});
}

// A copy of an export to be read by hand with other programs, in the folder that
// CORVANE_KEPT_EXPORTS names (none: no copy), named by the form and the test's case.
inline void keepForReading(const QString& path, const QString& form) {
    const QString kept = qEnvironmentVariable("CORVANE_KEPT_EXPORTS");
    if (kept.isEmpty()) return;
    const QString name = QStringLiteral("%1-%2.xlsx")
                             .arg(form, QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_'));
    QFile::remove(QDir(kept).filePath(name));
    QFile::copy(path, QDir(kept).filePath(name));
}

// The workbook at `path` read against `grid`'s cells below its fixed rows; `number`: whether a
// grid cell that shows a plain number must be a number, `hidden`: grid columns the export leaves out.
inline ExportCheck checkExport(const QString& path, const FlexGrid& grid,
                               const std::function<bool(int row, int column)>& number,
                               const QSet<int>& hidden = {}) {
    static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    ExportCheck out;
    out.book = readBookCells(path);
    keepForReading(path, grid.window()->windowTitle());
    for (int c = 0; c < grid.cols(); ++c)
        if (!hidden.contains(c)) out.columns << c;
    if (out.book.size() != grid.rows())
        out.wrong << QStringLiteral("rows: %1 → %2").arg(grid.rows()).arg(out.book.size());
    for (int r = grid.fixedRows(); r < std::min<int>(grid.rows(), int(out.book.size())); ++r)
        for (qsizetype b = 0; b < out.columns.size(); ++b) {
            const int c = out.columns.at(b);
            const QString shown = grid.textMatrix(r, c);
            const SpreadsheetReader::Cell cell = out.book[r].value(b);
            ++out.cells;
            bool right = false;
            if (shown.isEmpty())
                right = cell.kind == SpreadsheetReader::Cell::Empty || cell.text.isEmpty();
            else if (number(r, c) && plain.match(shown).hasMatch())
                right = cell.kind == SpreadsheetReader::Cell::Number &&
                        Num::Decimal::parse(cell.text) == Num::Decimal::parse(shown);
            else
                right = cell.kind == SpreadsheetReader::Cell::Text && cell.text == shown;
            if (!right)
                out.wrong << QStringLiteral("%1,%2: %3 → %4%5")
                                 .arg(r)
                                 .arg(c)
                                 .arg(shown,
                                      cell.kind == SpreadsheetReader::Cell::Number ? QStringLiteral("N ")
                                                                                   : QStringLiteral("T "),
                                      cell.text);
        }
    return out;
}

// The same with the grid columns whose plain numbers must be numbers, on every row.
inline ExportCheck checkExport(const QString& path, const FlexGrid& grid, const QSet<int>& numbers,
                               const QSet<int>& hidden = {}) {
    return checkExport(
        path, grid, [&numbers](int, int c) { return numbers.contains(c); }, hidden);
}

// The grid column whose caption (row 0, its alignment mark left out) is `caption`; -1: none.
inline int gridColumn(const FlexGrid& grid, const QString& caption) {
    for (int c = 0; c < grid.cols(); ++c)
        if (grid.textMatrix(0, c) == caption) return c;
    return -1;
}

// The grid columns of these captions.
inline QSet<int> gridColumns(const FlexGrid& grid, const QStringList& captions) {
    QSet<int> out;
    for (const QString& caption : captions)
        out.insert(gridColumn(grid, caption));
    return out;
}

// What a column shows added over the data rows, each cell as it is shown.
inline Num::Decimal shownSum(const FlexGrid& grid, int column) {
    Num::Decimal total;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        total += Num::Decimal::parse(grid.textMatrix(r, column));
    return total;
}

// A list's export read back as it must read: no cell written otherwise than the grid shows it
// (the plain numbers under the `numbers` captions numbers, the rest text), and the numbers under
// each `summed` caption adding up in the workbook to what the grid shows there.
inline ExportCheck expectExport(const QString& path, const FlexGrid& grid, const QStringList& numbers,
                                const QStringList& summed) {
    const ExportCheck read = checkExport(path, grid, gridColumns(grid, numbers));
    [&] { QCOMPARE(read.wrong, QStringList()); }();
    for (const QString& caption : summed) {
        const int c = gridColumn(grid, caption);
        [&] {
            QVERIFY2(c >= 0, qPrintable(caption));
            QCOMPARE(read.sum(c), shownSum(grid, c));
        }();
    }
    return read;
}
