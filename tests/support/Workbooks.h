#pragma once

#include "core/common/SpreadsheetReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <xlsxwriter.h>

// A workbook with one sheet for the import tests; below the titles a cell that reads as a plain
// number is written as a number. Answers the path, or empty when it could not be written.
inline QString writeBook(const QString& path, const QString& sheetName, const QList<QStringList>& rows) {
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& t = rows[r][c];
            bool number = false;
            const double v = t.toDouble(&number);
            if (t.isEmpty()) continue;
            if (number && r > 0)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v, nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), t.toUtf8().constData(), nullptr);
        }
    return workbook_close(book) == LXW_NO_ERROR ? path : QString();
}

// Every cell of a sheet with what it holds (a number, a text …), read with the program's own
// reader; empty when the workbook or the sheet cannot be read.
inline SpreadsheetReader::CellRows readBookCells(const QString& path,
                                                 const QString& sheetName = QStringLiteral("结果")) {
    SpreadsheetReader book;
    SpreadsheetReader::CellRows cells;
    if (!book.open(path) || !book.readCells(sheetName, &cells)) return {};
    return cells;
}
