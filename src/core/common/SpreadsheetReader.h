#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One row of a sheet read as texts, its cells in the sheet's column order.
struct SheetRow {
    QStringList cells;

    // The text of the cell in that column (0 the first); empty past the row's last cell.
    QString at(qsizetype column) const { return cells.value(column); }
    qsizetype size() const { return cells.size(); }
    // True when the cells from that column on hold nothing but spaces.
    bool isBlank(qsizetype fromColumn = 0) const {
        return cells.mid(fromColumn).join(QString()).trimmed().isEmpty();
    }
    bool operator==(const SheetRow&) const = default;
};

// A sheet read as texts: the captions of its first row and the rows below them.
struct Sheet {
    QStringList header;
    QList<SheetRow> rows; // rows[i] is the sheet's row i + 2

    // The column captioned `caption` (exactly), -1 when the first row has no such caption.
    qsizetype column(const QString& caption) const { return header.indexOf(caption); }
    // The text of rows[row] in the column captioned `caption`; empty when there is no such
    // row or column.
    QString cell(qsizetype row, const QString& caption) const {
        const qsizetype c = column(caption);
        return c < 0 ? QString() : rows.value(row).at(c);
    }
    bool isEmpty() const { return header.isEmpty() && rows.isEmpty(); }
    bool operator==(const Sheet&) const = default;
};

// Reads the worksheets of an Excel workbook for the imports, from .xls (Excel 97-2003) or
// .xlsx, whatever the file's extension says. A sheet comes back as a Sheet: the titles of its
// first row and the rows of texts below them; cells stand where the sheet has them, empty
// cells as empty texts.
// Numbers come back as plain decimal texts (10.5, 007 only when the sheet holds it as text),
// dates as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", times as "HH:mm:ss", booleans as
// "TRUE"/"FALSE" (a boolean typed into an .xls as 1/0). Trailing empty rows and columns are dropped.
// A formula reads as the value the sheet showed when it was saved, a date as a date; an .xlsx
// formula saved without a value is refused ("第N行第M列是公式，请转换为数值后再导入"), and an .xls
// one, which a file cannot tell from an empty text, is a NoValue cell that an import refuses
// where it needs a value (readImportRows). A merged range's value stands in every row it spans.
// A sheet read as texts refuses a code column (身份证, 电话, 帐号, 编号) holding a number of more
// than 15 digits, which the spreadsheet has already changed.
//
// A workbook past the limits below is refused while it is read, before it can fill the
// memory or hold the program up: a part that declares more than kPartBytes is refused before it
// is unpacked, and any other hostile file costs at most the reading of kPartBytes (an .xls, of
// kXlsBytes), every length in it checked against what holds it. With a
// progress set, the reading runs on a worker thread while the progress is told on the caller's,
// so that the caller's interface keeps answering and can cancel.
//
//   SpreadsheetReader book;
//   Sheet sheet;
//   if (!book.open(PickedFile) || !book.readSheet(QStringLiteral("材料库表"), &sheet))
//       Prompt::failure(..., book.error());
class SpreadsheetReader {
public:
    struct Cell {
        // NoValue: an .xls formula saved without a value (or with an empty text), read as empty.
        enum Kind { Empty, Text, Number, Boolean, Date, Error, NoValue };
        Kind kind = Empty;
        QString text;
    };
    using CellRows = QList<QList<Cell>>;
    // An import's progress: told how far it is (done of total steps); false cancels the import.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    static QString cancelledMessage() { return QStringLiteral("导入已取消"); }
    // How often a reading with a progress tells it, in milliseconds.
    static constexpr int kProgressMs = 25;

    // What one read may hold.
    static constexpr qint64 kPartBytes = qint64(32) << 20; // one part of an .xlsx, unpacked
    static constexpr qint64 kXlsBytes = qint64(128) << 20; // an .xls file
    static constexpr qint64 kMaxCells = 2'000'000;         // rows × columns of the sheet read
    static constexpr int kMaxRows = 1'048'576;
    static constexpr int kMaxColumns = 16'384;
    static constexpr int kMaxTextChars = 32'767; // one cell's text, as Excel allows
    static constexpr int kMaxSharedStrings = 2'000'000;

    SpreadsheetReader();
    ~SpreadsheetReader();
    SpreadsheetReader(const SpreadsheetReader&) = delete;
    SpreadsheetReader& operator=(const SpreadsheetReader&) = delete;

    // True when the file's content is an .xls or .xlsx workbook.
    static bool isWorkbook(const QString& path);

    // Opens the workbook; false with error() for a missing, unreadable or damaged file.
    bool open(const QString& path);
    void close();
    // Told how far open() and a sheet's reading are, on this thread, every kProgressMs while a
    // worker thread reads; false cancels the reading, which fails with cancelledMessage().
    void setProgress(Progress progress);
    QStringList sheetNames() const;
    // The sheet of that name (exact, else ignoring case); false with error() when the
    // workbook has no such sheet or the sheet cannot be read.
    bool readSheet(const QString& sheet, Sheet* out);
    bool readCells(const QString& sheet, CellRows* rows);
    QString error() const { return m_error; }

    // What an import reads a column as. In a row that holds anything, an error cell (#N/A) is
    // refused in every column, and a formula that kept no value wherever a value is needed: in
    // all but an optional text, where it stays empty. A number column reads full-width digits,
    // point and signs as a number box does.
    enum class ImportColumn { Text, Required, Number, Date };
    using ImportColumns = QList<ImportColumn>;

    // An import's sheet: its titles and the rows after them, each cut or padded to one text per
    // column (an empty cell the empty text); false with *error for no path, a bad file, a missing
    // sheet or a cell refused as above, named by its place.
    static bool readImportRows(const QString& path, const QString& sheet, const ImportColumns& columns,
                               Sheet* out, QString* error, const Progress& progress = {});
    // What an import says of a sheet without a row to import: 工作表“计划表”中没有计划明细
    static QString nothingToImport(const QString& sheet, const QString& what);
    // How an import names a row of the sheet in its messages: 工作表“员工表”第3行：
    static QString rowPlace(const QString& sheet, int sheetRow);
    // Why a number cell of an import cannot be taken, naming its column `title`: not a number
    // (计划数量“abc”不是数字) or past the range Num::rangeMessage names; empty when it is fine.
    // An empty cell is fine (it counts 0).
    static QString numberRefusal(const QString& title, const QString& cell);

    class Source;
    struct Meter;

private:
    bool fail(const QString& reason);
    // One step of the reading, on a worker thread when a progress is set.
    bool run(const std::function<bool(QString*)>& step);
    // The sheet's index, -1 with error() when there is none.
    int sheetIndex(const QString& sheet);
    // The sheet's rows as texts; with import columns each cut or padded to that many, an empty
    // cell the empty text, its cells refused as readImportRows says.
    bool readTexts(const QString& sheet, const ImportColumns* columns, Sheet* out);

    std::unique_ptr<Meter> m_meter;
    std::unique_ptr<Source> m_source;
    Progress m_progress;
    QHash<QString, int> m_sheetIndex, m_foldedIndex;
    QString m_path;
    QString m_error;
};
