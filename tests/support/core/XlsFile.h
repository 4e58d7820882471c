#pragma once

#include <QByteArray>
#include <QList>

// The records of an .xls workbook taken out of its compound file and written back into one of
// their own, so that a test or the fuzzer changes a record (a shared string's flags, a formula's
// result, a merged range) and reads the workbook again.
//
//   QList<XlsFile::Record> r = XlsFile::records(XlsFile::workbookStream(fileBytes("plan.xls")));
//   r[XlsFile::cell(r, 0, 2, 7)].data.replace(6, 8, QByteArray::fromHex("030000000000ffff"));
//   writeFileBytes(path, XlsFile::write(r));
namespace XlsFile {

struct Record {
    quint16 type = 0;
    QByteArray data;
};

enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kBof = 0x0809,
};

// The "Workbook" stream of a compound file; empty when the file has none.
QByteArray workbookStream(const QByteArray& file);
// The stream's records in order (a record cut short at the end is left out).
QList<Record> records(const QByteArray& stream);
// The records as a stream in a compound file of their own, each BOUNDSHEET record pointing at
// its sheet's BOF unless `keepPositions`.
QByteArray write(const QList<Record>& records, bool keepPositions = false);
// The index of the cell record at (row, col) of the sheet `sheet` (0 the first), -1 when none.
qsizetype cell(const QList<Record>& records, int sheet, int row, int col);

} // namespace XlsFile
