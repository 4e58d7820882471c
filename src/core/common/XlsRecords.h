#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// What FreeXL leaves out of an .xls (Excel 97-2003) workbook, read from the file's own records:
// the value a formula cell showed when the file was saved (its FORMULA record's cached result),
// and the merged ranges of each sheet. Read from the compound file's "Workbook" stream; a file
// this reader cannot follow (another BIFF version, a damaged container) gives nothing, and the
// caller keeps what FreeXL read.
//
//   XlsRecords extra;
//   if (extra.read(fileBytes)) {
//       const XlsRecords::SheetExtras* s = extra.sheet(QStringLiteral("计划表"));
//       ...s->formulas.value(XlsRecords::key(row, col))...
//   }
class XlsRecords {
public:
    struct Formula {
        enum Kind { Number, Text, Boolean, Error, Empty };
        Kind kind = Empty;
        double number = 0;
        QString text;
    };
    struct Range {
        int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    };
    struct SheetExtras {
        QHash<quint64, Formula> formulas; // by key(row, col)
        QList<Range> merged;
    };

    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 16) | quint16(col); }

    // Reads the workbook's records; false when the file is no BIFF8 workbook this reader follows.
    bool read(const QByteArray& file);
    // The extras of the worksheet of that name; nullptr when it has none.
    const SheetExtras* sheet(const QString& name) const;

private:
    QHash<QString, SheetExtras> m_sheets;
};
