#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// An .xls (Excel 97-2003, BIFF8) workbook read from its own records: the compound file's
// "Workbook" stream, its shared strings, number formats and sheets, and each sheet's cells and
// merged ranges. Every length is checked against the record that holds it, so a damaged or
// crafted file is refused with a detail, never read past.
//
//   XlsRecords book;
//   if (!book.open(fileBytes, 2'000'000)) ...book.problem(), book.detail()...
//   book.readSheet(0, [&](const XlsRecords::Cell& c) { ...; return true; }, &merged, &size);
class XlsRecords {
public:
    struct Cell {
        // NoValue: a formula saved without a value, or with an empty text, which reads the same.
        enum Kind { Text, Number, Boolean, Error, NoValue };
        Kind kind = NoValue;
        int row = 0, col = 0;
        int xf = 0; // the cell's format record, which tells a date from a number
        double number = 0;
        QString text;
    };
    struct Range {
        int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    };
    // The rows and columns a sheet's dimensions record says it spans.
    struct Size {
        qint64 rows = 0, columns = 0;
    };
    enum class Problem { None, Damaged, OldVersion, Encrypted, TooManyStrings };

    // Reads the container and the workbook's own records (strings, formats, sheets); false with
    // problem() and detail() when the file is no BIFF8 workbook this reader can read whole.
    bool open(const QByteArray& file, int maxStrings);
    Problem problem() const { return m_problem; }
    QString detail() const { return m_detail; }

    QStringList sheetNames() const;
    bool date1904() const { return m_date1904; }
    // The number format of the cell format `xf`: the code the file gives it ("yyyy-mm-dd"), or
    // empty with *builtin set to the number of one of Excel's own formats.
    QString formatCode(int xf, int* builtin) const;

    // The cells of the sheet in the file's order, told one by one to `take` (false stops the
    // reading and answers false with problem() None); *merged gets its merged ranges and *size
    // what its dimensions record declares, as soon as it is read. False with problem() for a
    // damaged sheet.
    bool readSheet(int index, const std::function<bool(const Cell&)>& take, QList<Range>* merged, Size* size);

private:
    bool fail(Problem p, const QString& detail);

    struct SheetEntry {
        QString name;
        quint32 start = 0;
    };
    QByteArray m_book;
    QList<QString> m_strings;
    QList<int> m_xfFormats;
    QHash<int, QString> m_formats;
    QList<SheetEntry> m_sheets;
    bool m_date1904 = false;
    Problem m_problem = Problem::None;
    QString m_detail;
};
