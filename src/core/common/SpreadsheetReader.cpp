/*
 * Reads .xls and .xlsx workbooks into rows of cells, or into texts for an import. open() tells the
 * format from the first bytes and builds one of two sources behind a common interface; sheets are
 * then found by name and read through that source. Both sources put their cells into a SheetCells
 * grid, which holds the size limit, fills merged ranges down and evens out the rows. Opening and
 * reading are steps passed to run(), which uses a worker thread when a progress callback is set,
 * with the meter as the state shared between the two threads.
 */
#include "core/common/SpreadsheetReader.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/common/XlsRecords.h"
#include "core/common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QXmlStreamReader>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

namespace {

using Cell = SpreadsheetReader::Cell;
using CellRows = SpreadsheetReader::CellRows;

constexpr qint64 kMaxCells = SpreadsheetReader::kMaxCells;
constexpr int kMaxRows = SpreadsheetReader::kMaxRows;
constexpr int kMaxColumns = SpreadsheetReader::kMaxColumns;
constexpr int kMaxTextChars = SpreadsheetReader::kMaxTextChars;
// Every so many elements a reading says how far it is and looks whether it is to stop.
constexpr qint64 kTickMask = 1023;

enum class Format { Unknown, Xls, Xlsx };

// Goes by the first 8 bytes, not by the file's extension, so a workbook under another name is
// still recognised. A zip of other content also counts as Xlsx here. A file that cannot be opened
// gives Unknown, the same as one of another kind.
Format detect(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Format::Unknown;
    const QByteArray head = f.read(8);
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return Format::Xls;
    if (head.startsWith("PK\x03\x04")) return Format::Xlsx;
    return Format::Unknown;
}

QString damaged(const QString& path, const QString& detail) {
    QString s = QStringLiteral("Excel文件已损坏，无法读取：") + QDir::toNativeSeparators(path);
    if (!detail.isEmpty()) s += QStringLiteral("（") + detail + QStringLiteral("）");
    return s;
}

// For a file that may be sound but passes one of the reader's limits, so the user is not told that
// it is damaged.
QString tooLarge(const QString& path, const QString& detail) {
    return QStringLiteral("Excel文件超出可读取的范围，无法读取：") + QDir::toNativeSeparators(path) +
           QStringLiteral("（") + detail + QStringLiteral("）");
}

QString cellsLimit() {
    return QStringLiteral("工作表超过%1个单元格").arg(kMaxCells);
}

// row and col count from 0 in the code and from 1 in the message: row 0, column 2 is shown as row
// 1, column 3.
QString formulaWithoutValue(int row, int col) {
    return QStringLiteral("第%1行第%2列是公式，请转换为数值后再导入").arg(row + 1).arg(col + 1);
}

QString textLimit() {
    return QStringLiteral("单元格文本超过%1个字符").arg(kMaxTextChars);
}

// The cells of the sheet being read. A cell is placed only when it holds something, and the
// sheet it spans (its rows × its widest row) is held to kMaxCells as it grows, so one far cell
// is refused before the rows up to it are made.
class SheetCells {
public:
    explicit SheetCells(CellRows& rows) : m_rows(rows) {}

    // False means the grid would grow past kMaxCells, and the cell is then not stored. A cell
    // without text is skipped as a success, so trailing blanks do not widen the sheet; NoValue is
    // kept though it has no text. A lone cell at row 999, column 99 (from 0) counts as 1000 × 100
    // = 100000 cells, worked out in 64 bits before a row is made.
    bool place(int row, int col, Cell cell) {
        if (cell.kind == Cell::Empty || (cell.text.isEmpty() && cell.kind != Cell::NoValue)) return true;
        const qint64 height = std::max<qint64>(m_rows.size(), qint64(row) + 1);
        const qint64 width = std::max<qint64>(m_width, qint64(col) + 1);
        if (height * width > kMaxCells) return false;
        m_width = width;
        // The grid grows just far enough for this cell, so rows differ in length until squareUp().
        // A cell placed twice keeps the later value.
        if (m_rows.size() <= row) m_rows.resize(row + 1);
        QList<Cell>& r = m_rows[row];
        if (r.size() <= col) r.resize(col + 1);
        r[col] = std::move(cell);
        return true;
    }

    // A merged range's value stands in each row it spans (the sheet shows it beside every one).
    // Each cell is filled once, by the first range over it: ranges that overlap (which Excel never
    // writes) cost no more than the area they cover together.
    bool fillMerged(const QList<XlsRecords::Range>& ranges) {
        // Fills the first column of a range, from the row below its top; its further columns stay
        // as they were read. Filled rows are kept per column as runs that neither overlap nor
        // touch. With rows 1 to 3 filled, a range over rows 2 to 5 starts at 3, moves on to 4,
        // fills 4 and 5 and leaves one run from 1 to 5.
        QHash<int, std::map<int, int>> filled; // per column: first row -> last row, apart
        for (const XlsRecords::Range& m : ranges) {
            // A range whose top left cell was not placed has nothing to copy. The bounds are
            // tested first because rows are still uneven here.
            if (m.firstRow >= m_rows.size() || m.firstCol >= m_rows.at(m.firstRow).size()) continue;
            // Held by value: place() may resize the rows and move the cell that a reference would
            // point to.
            const Cell top = m_rows.at(m.firstRow).at(m.firstCol);
            if (top.kind == Cell::Empty) continue;
            // The top row already has its value, so a range one row high leaves nothing to fill.
            int from = m.firstRow + 1;
            const int to = std::min(m.lastRow, kMaxRows - 1);
            if (from > to) continue;
            std::map<int, int>& runs = filled[m.firstCol];
            // The runs already filled that touch [from, to] are joined into one, the gaps filled.
            auto it = runs.upper_bound(from);
            // upper_bound() gives the first run that starts after from. The run before it may
            // still cover from or end just above it, and joining then begins there.
            if (it != runs.begin() && std::prev(it)->second >= from - 1) --it;
            int first = from, last = to;
            while (it != runs.end() && it->first <= to + 1) {
                for (int r = from; r < it->first && r <= to; ++r)
                    if (!place(r, m.firstCol, top)) return false;
                // Rows this run covers are passed over, so they keep what the earlier range put
                // there.
                from = std::max(from, it->second + 1);
                first = std::min(first, it->first);
                last = std::max(last, it->second);
                it = runs.erase(it);
            }
            for (int r = from; r <= to; ++r)
                if (!place(r, m.firstCol, top)) return false;
            runs[first] = last;
        }
        return true;
    }

    // Every row as wide as the widest, so a caller can index columns by position.
    void squareUp() {
        // Pads short and missing rows with default cells up to m_width. Both sources call this
        // last, after fillMerged(), which can still add rows.
        for (auto& r : m_rows)
            r.resize(qsizetype(m_width));
    }

private:
    CellRows& m_rows;
    // The widest row so far, in cells, kept so that place() need not scan the rows.
    qint64 m_width = 0;
};

// Excel's day number (1900 or 1904 system) as the program's date text.
QString serialText(double serial, bool date1904, bool timeOnly) {
    // Rounded to whole seconds before days and time are split, so a small floating error cannot
    // turn 12:00:00 into 11:59:59. In the 1900 system 45292.5 becomes 45292 days and 43200
    // seconds, noon on 1 January 2024. Both callers keep negative numbers out.
    const qint64 totalSeconds = qint64(std::llround(serial * 86400.0));
    qint64 days = totalSeconds / 86400;
    const int seconds = int(totalSeconds % 86400);
    const QTime time = QTime(0, 0).addSecs(seconds);
    // A time format drops the date when the day part is 0: 0.25 gives the time 6:00 alone, while
    // 1.25 goes on and keeps its date.
    if (timeOnly && days == 0) return DateUtil::timeText(time);
    QDate base;
    if (date1904)
        base = QDate(1904, 1, 1);
    else
        // Day 60 is the 29 February 1900 that never was; days before it start a day later.
        base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // In the 1900 system 59 counts from 31 December and gives 28 February 1900, and 61 counts from
    // 30 December and gives 1 March. 60 gives 28 February again, as its own day does not exist.
    const QDate d = base.addDays(days);
    if (seconds == 0) return DateUtil::shortDate(d);
    return DateUtil::dateTimeText(QDateTime(d, time));
}

} // namespace

// How far a reading is and whether it is to stop, shared with the thread that waits for it.
struct SpreadsheetReader::Meter {
    // During a run the worker writes done and total and the waiting thread writes cancel. The unit
    // depends on the source (rows for .xls, unpacked bytes for .xlsx sheets), so a caller can use
    // the ratio but not the numbers themselves.
    std::atomic<qint64> done{0}, total{0};
    std::atomic<bool> cancel{false};
};

// What the reader needs from a format. Sheets are addressed by their position in sheetNames(), and
// readCells() either fills *rows or returns false with *error set.
class SpreadsheetReader::Source {
public:
    explicit Source(Meter* meter) : m_meter(meter) {}
    virtual ~Source() = default;
    virtual QStringList sheetNames() const = 0;
    virtual bool readCells(int sheet, CellRows* rows, QString* error) = 0;

protected:
    // Tells how far the reading is; false once it is to stop.
    bool going(qint64 done, qint64 total) {
        // Relaxed order is enough, as these numbers guard no other data; results reach the waiting
        // thread through the end of the worker.
        m_meter->done.store(done, std::memory_order_relaxed);
        m_meter->total.store(total, std::memory_order_relaxed);
        return !m_meter->cancel.load(std::memory_order_relaxed);
    }
    static bool cancelled(QString* error) {
        *error = SpreadsheetReader::cancelledMessage();
        return false;
    }

private:
    Meter* m_meter;
};

namespace {

// OOXML escapes characters XML cannot hold as _xHHHH_.
QString unescapeOoxml(const QString& s) {
    if (!s.contains(QLatin1String("_x"))) return s;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Replaced text is not looked at again: _x000D_ becomes a carriage return, while _x005F_x000D_
    // becomes the plain text _x000D_, because _x005F_ is the escaped underscore.
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += s.mid(last);
    return out;
}

// Appends the text inside the current element (its children's too) and leaves the reader on
// its end; false once the text passes kMaxTextChars (*tooLong set) or on an XML error.
bool appendText(QXmlStreamReader& x, QString* text, bool* tooLong) {
    // Counts open elements, starting with the one the reader stands on, so the end tag that brings
    // it to 0 is that element's own. Falling out of the loop means the XML stopped before that
    // tag.
    int depth = 1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isCharacters()) {
            // Tested before the piece is added. Passing the same text for several elements gives
            // them one limit together. It counts the text before unescaping, so _x000D_ takes 7
            // characters.
            if (text->size() + x.text().size() > kMaxTextChars) {
                *tooLong = true;
                return false;
            }
            text->append(x.text());
        } else if (x.isStartElement()) {
            ++depth;
        } else if (x.isEndElement() && --depth == 0) {
            return true;
        }
    }
    return false;
}

// The text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
bool readStringItem(QXmlStreamReader& x, QString* out, bool* tooLong) {
    // The end tag is matched against the name found at the start, which makes this work for both
    // elements. The pieces of rich text are joined in order and unescaped once at the end; an item
    // without a <t> gives the empty text.
    const QString end = x.name().toString();
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0) {
                if (!appendText(x, &text, tooLong)) return false;
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    if (x.hasError()) return false;
    *out = unescapeOoxml(text);
    return true;
}

// Whether a number format shows a date or time: 0 no, 1 a date (maybe with its time), 2 a time
// of day. Letters count outside quotes and brackets; "m" beside "h" or "s" means minutes.
int dateFormatKind(const QString& code) {
    // The letters are gathered first and judged at the end, since m is a month or minutes
    // depending on the others: yyyy-mm-dd gives 1, h:mm gives 2, yyyy-m-d h:mm gives 1 and 0.00
    // gives 0.
    bool y = false, d = false, m = false, h = false, s = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == QLatin1Char('"')) {
            // Jumps to the closing quote; if there is none, the scan ends and the letters found so
            // far decide.
            i = code.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0) break;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three use the next character as a literal, as padding or as fill, so a d or m
            // after them is no date field.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0) break;
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            // Elapsed time: [h], [mm], [ss]; colours and locales are skipped.
            if (!inner.isEmpty() && QStringLiteral("hms").contains(inner.at(0)))
                (inner.at(0) == QLatin1Char('h') ? h : s) = true;
            // Goes on after the bracket, so [Red]0.00 is not taken for a date because of the d in
            // Red.
            i = close;
        } else if (c == QLatin1Char('y')) {
            y = true;
        } else if (c == QLatin1Char('d')) {
            d = true;
        } else if (c == QLatin1Char('m')) {
            m = true;
        } else if (c == QLatin1Char('h')) {
            h = true;
        } else if (c == QLatin1Char('s')) {
            s = true;
        }
    }
    if (y || d || (m && !h && !s)) return 1;
    return (h || s) ? 2 : 0;
}

// For formats known by id alone, with the same results as dateFormatKind(): id 14 gives 1, id 20
// gives 2 and id 0 gives 0. XlsSource asks it when a format has no code, readStyles() when the
// file defines no format with that id.
int builtinDateKind(int id) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58))
        return 1;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47)) return 2;
    return 0;
}

// "AB12" -> column 27 (from 0), row 11 (from 0).
bool parseRef(QStringView ref, int* row, int* col, bool needRow) {
    // Letters act as base 26 digits from 1 to 26: A gives 1, B makes it 1 × 26 + 2 = 28, and
    // taking 1 off gives column 27. *col may already be written when the result is false, so a
    // caller must then drop it.
    int c = 0, letters = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t ch = QChar(ref.at(i)).toUpper().unicode();
        if (ch < u'A' || ch > u'Z') return false;
        c = c * 26 + (ch - u'A' + 1);
        // Three letters at most, which also keeps c small: ZZZ is 18278.
        if (++letters > 3) return false;
    }
    if (letters == 0) return false;
    *col = c - 1;
    // Letters alone name a column; the row is left untouched and needRow decides whether that will
    // do.
    if (i == ref.size()) return !needRow;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows) return false;
    *row = r - 1;
    return *col < kMaxColumns;
}

// Gives the name as the zip lists it: from xl, worksheets/sheet1.xml becomes
// xl/worksheets/sheet1.xml and ../docProps/app.xml becomes docProps/app.xml. A target with a
// leading slash counts from the root of the package and ignores baseDir.
QString resolveTarget(const QString& baseDir, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(baseDir.isEmpty() ? target : baseDir + QLatin1Char('/') + target);
}

// An .xls read by the program's own record reader: one reader sees the whole file, and every
// length it reads is checked against its record.
class XlsSource : public SpreadsheetReader::Source {
public:
    using Source::Source;

    bool open(const QString& path, QString* error) {
        m_path = path;
        QFile file(path);
        // Checked before readAll(), which takes the whole file into memory.
        if (file.size() > SpreadsheetReader::kXlsBytes) {
            *error = tooLarge(path, QStringLiteral("文件超过%1MB").arg(SpreadsheetReader::kXlsBytes >> 20));
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path);
            return false;
        }
        if (!m_book.open(file.readAll(), SpreadsheetReader::kMaxSharedStrings)) {
            // Problems the user can act on get their own message; the rest are reported as damage
            // with the record reader's detail.
            switch (m_book.problem()) {
            case XlsRecords::Problem::OldVersion:
                *error = QStringLiteral("Excel文件的版本太旧，无法读取：") + QDir::toNativeSeparators(path) +
                         QStringLiteral("（请在Excel中另存为Excel 97-2003工作簿或.xlsx后再导入）");
                break;
            case XlsRecords::Problem::Encrypted:
                *error = QStringLiteral("Excel文件设有打开密码，无法读取：") + QDir::toNativeSeparators(path);
                break;
            case XlsRecords::Problem::TooManyStrings:
                *error = tooLarge(
                    path, QStringLiteral("共享字符串超过%1个").arg(SpreadsheetReader::kMaxSharedStrings));
                break;
            default:
                *error = damaged(path, m_book.detail());
                break;
            }
            return false;
        }
        return true;
    }

    QStringList sheetNames() const override { return m_book.sheetNames(); }

    bool readCells(int sheet, CellRows* rows, QString* error) override {
        // The record reader drives this by calling back with cells, and the callback's false asks
        // it to stop. stop keeps the reason, so a failure with an empty stop came from the record
        // reader itself.
        SheetCells cells(*rows);
        QList<XlsRecords::Range> merged;
        XlsRecords::Size size;
        QString stop;
        qint64 seen = 0;
        const auto refuse = [&](const QString& why) {
            stop = why;
            return false;
        };
        const bool read = m_book.readSheet(
            sheet,
            [&](const XlsRecords::Cell& c) {
                // Asked at the cells so that a sheet stated too large ends early. The same test
                // after the read covers a sheet that gave no cells at all.
                if (size.rows * size.columns > kMaxCells) return refuse(tooLarge(m_path, cellsLimit()));
                // True at cells 1024, 2048 and so on; progress is counted in rows here.
                if ((++seen & kTickMask) == 0 && !going(c.row, size.rows))
                    return refuse(SpreadsheetReader::cancelledMessage());
                // Tested before place(), so a column out of range is reported as damage and not as
                // a sheet that is too large.
                if (c.col >= kMaxColumns) return refuse(damaged(m_path, QStringLiteral("列号")));
                Cell one = cellOf(c);
                if (one.text.size() > kMaxTextChars) return refuse(tooLarge(m_path, textLimit()));
                if (!cells.place(c.row, c.col, std::move(one))) return refuse(tooLarge(m_path, cellsLimit()));
                return true;
            },
            &merged, &size);
        if (!read) {
            *error = stop.isEmpty() ? damaged(m_path, m_book.detail()) : stop;
            return false;
        }
        // A sheet that says it is larger than the limits is refused, whatever it holds.
        if (size.rows * size.columns > kMaxCells || !cells.fillMerged(merged)) {
            *error = tooLarge(m_path, cellsLimit());
            return false;
        }
        cells.squareUp();
        return true;
    }

private:
    Cell cellOf(const XlsRecords::Cell& c) const {
        switch (c.kind) {
        case XlsRecords::Cell::Number: {
            int builtin = 0;
            // Nothing but its format tells a date from a number. An empty code leaves the built-in
            // id to decide.
            const QString code = m_book.formatCode(c.xf, &builtin);
            const int kind = code.isEmpty() ? builtinDateKind(builtin) : dateFormatKind(code);
            // A number outside this range stays a number even under a date format, so -1 comes out
            // as -1. NaN and the infinities fail the test as well and go on to the #NUM! line.
            if (kind != 0 && c.number >= 0 && c.number < 2958466)
                return {Cell::Date, serialText(c.number, m_book.date1904(), kind == 2)};
            if (!std::isfinite(c.number)) return {Cell::Error, QStringLiteral("#NUM!")};
            return {Cell::Number, Num::text15(c.number)};
        }
        case XlsRecords::Cell::Text:
            return {Cell::Text, c.text};
        case XlsRecords::Cell::Boolean:
            return {Cell::Boolean, c.text};
        case XlsRecords::Cell::Error:
            return {Cell::Error, c.text};
        case XlsRecords::Cell::NoValue:
            break;
        }
        // The kind is kept so that importRefusal() can tell a formula without a value from an
        // empty cell.
        return {Cell::NoValue, QString()};
    }

    QString m_path;
    XlsRecords m_book;
};

// An .xlsx is a zip of XML parts that point to one another through relationship parts. open()
// follows these and loads the sheet list, the shared strings and the styles, which readCells()
// needs later; the sheets themselves are unpacked at the time they are read.
class XlsxSource : public SpreadsheetReader::Source {
public:
    using Source::Source;
    bool open(const QString& path, QString* error) {
        m_path = path;
        if (!m_zip.open(path)) {
            *error = damaged(path, m_zip.error());
            return false;
        }
        // The usual place, used when the package relationships are absent or name no workbook.
        QString workbook = QStringLiteral("xl/workbook.xml");
        QByteArray data;
        if (m_zip.contains(QStringLiteral("_rels/.rels"))) {
            if (!readPart(QStringLiteral("_rels/.rels"), &data, error)) return false;
            // Package relationships count from the root, hence the empty base. Just the end of the
            // type is compared, as its beginning differs between the transitional and strict forms
            // of the standard.
            for (const auto& rel : relationships(data, {}))
                if (rel.type.endsWith(QLatin1String("/officeDocument"))) workbook = rel.target;
        }
        if (!readPart(workbook, &data, error)) return false;
        const qsizetype slash = workbook.lastIndexOf(QLatin1Char('/'));
        const QString dir = slash < 0 ? QString() : workbook.left(slash);
        // The relationships of a part sit in a _rels folder beside it: xl/workbook.xml gives
        // xl/_rels/workbook.xml.rels.
        const QString relsName = (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) +
                                 QStringLiteral("_rels/") + workbook.mid(slash + 1) + QStringLiteral(".rels");
        QHash<QString, QString> targets;
        QString sharedStrings, styles;
        // A buffer of its own, because data still holds the workbook until readWorkbook() has
        // parsed it.
        QByteArray relsData;
        if (!readPart(relsName, &relsData, error)) return false;
        for (const auto& rel : relationships(relsData, dir)) {
            targets.insert(rel.id, rel.target);
            if (rel.type.endsWith(QLatin1String("/sharedStrings")))
                sharedStrings = rel.target;
            else if (rel.type.endsWith(QLatin1String("/styles")))
                styles = rel.target;
        }
        if (!readWorkbook(data, targets, error)) return false;
        // Strings and styles may both be absent. Without strings, a cell that refers to one fails
        // in readCell(); without styles, plain numbers are not taken for dates.
        if (!sharedStrings.isEmpty() && m_zip.contains(sharedStrings) &&
            !readSharedStrings(sharedStrings, error))
            return false;
        if (!styles.isEmpty() && m_zip.contains(styles)) {
            if (!readPart(styles, &data, error)) return false;
            if (!readStyles(data)) return failed(error, styles);
        }
        return true;
    }

    QStringList sheetNames() const override {
        QStringList out;
        for (const auto& s : m_sheets)
            out << s.name;
        return out;
    }

    bool readCells(int sheet, CellRows* rows, QString* error) override {
        const QString part = m_sheets.at(sheet).part;
        // Declared before the XML reader that reads from it, so it is destroyed after that reader.
        // sheet must be a valid position, as sheetIndex() gives it.
        const std::unique_ptr<QIODevice> entry = m_zip.openEntry(part, SpreadsheetReader::kPartBytes);
        if (!entry) return fail(error);
        const qint64 total = m_zip.declaredSize(part);
        QXmlStreamReader x(entry.get());
        SheetCells cells(*rows);
        QList<XlsRecords::Range> merged;
        int row = -1, col = -1;
        qint64 seen = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if ((++seen & kTickMask) == 0 && !going(ZipArchive::unpacked(entry.get()), total))
                return cancelled(error);
            if (x.name() == QLatin1String("row")) {
                // A row's number may be left out, and the row then follows the last one. With it,
                // r="5" gives index 4.
                const QString r = x.attributes().value(QLatin1String("r")).toString();
                bool ok = true;
                row = r.isEmpty() ? row + 1 : r.toInt(&ok) - 1;
                if (!ok || row < 0 || row >= kMaxRows) return failed(error, QStringLiteral("行号"));
                col = -1;
            } else if (x.name() == QLatin1String("c")) {
                // A copy: a view of the reader's text would not outlive the cell's reading.
                const QString ref = x.attributes().value(QLatin1String("r")).toString();
                // A cell without a reference takes the next column: after B2 (column 1) comes C2
                // (column 2). With a reference, parseRef() sets the row too, so the cell's own row
                // wins over that of its <row>.
                if (ref.isEmpty()) {
                    ++col;
                } else if (!parseRef(ref, &row, &col, true)) {
                    return failed(error, ref);
                }
                // For a cell without a reference that comes before any row.
                if (row < 0) row = 0;
                // Needed for counted columns; parseRef() has already tested the others.
                if (col >= kMaxColumns) return failed(error, QStringLiteral("列号"));
                Cell c;
                bool tooLong = false, noValue = false;
                if (!readCell(x, &c, &tooLong, &noValue)) {
                    // The order picks the message: a part over its limit first, then a text over
                    // its limit, and what remains is damage.
                    if (ZipArchive::overLimit(entry.get())) return partTooLarge(error, part);
                    if (tooLong) return refused(error, textLimit());
                    return failed(error, x.hasError() ? x.errorString() : ref);
                }
                // A formula saved without its value (by a program that does not compute) shows
                // nothing we could read: it is never taken for 0.
                if (noValue) {
                    *error = formulaWithoutValue(row, col);
                    // An .xlsx sheet is refused whole at such a cell, whichever column it is in.
                    // In an .xls the cell is placed as NoValue and left to importRefusal().
                    return false;
                }
                if (!cells.place(row, col, std::move(c))) return refused(error, cellsLimit());
            } else if (x.name() == QLatin1String("mergeCell")) {
                // Ranges are gathered here and filled after the loop, when their top left cells
                // have been placed. A reference that is not two cells, such as A1 alone, is passed
                // over without failing the read.
                const QStringList ends =
                    x.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
                XlsRecords::Range m;
                if (ends.size() == 2 && parseRef(ends.at(0), &m.firstRow, &m.firstCol, true) &&
                    parseRef(ends.at(1), &m.lastRow, &m.lastCol, true))
                    merged.append(m);
            }
        }
        // Asked before the XML error, so a part over kPartBytes is not reported as broken XML.
        if (ZipArchive::overLimit(entry.get())) return partTooLarge(error, part);
        if (x.hasError()) return failed(error, x.errorString());
        if (!cells.fillMerged(merged)) return refused(error, cellsLimit());
        cells.squareUp();
        return true;
    }

private:
    struct Rel {
        QString id, type, target;
    };
    // part is the sheet's name inside the zip. The list keeps the workbook's order, and
    // readCells() is given a position in it.
    struct SheetPart {
        QString name, part;
    };

    // This helper and the three after it set *error and return false, so a caller can end with a
    // single return. This one passes on the zip's own error text.
    bool fail(QString* error) {
        *error = damaged(m_path, m_zip.error());
        return false;
    }
    bool failed(QString* error, const QString& detail) {
        *error = damaged(m_path, detail);
        return false;
    }
    bool refused(QString* error, const QString& detail) {
        *error = tooLarge(m_path, detail);
        return false;
    }
    bool partTooLarge(QString* error, const QString& part) {
        return refused(error,
                       part + QStringLiteral("解压后超过%1MB").arg(SpreadsheetReader::kPartBytes >> 20));
    }
    // A whole part, held to kPartBytes as it is unpacked.
    bool readPart(const QString& part, QByteArray* data, QString* error) {
        const std::unique_ptr<QIODevice> entry = m_zip.openEntry(part, SpreadsheetReader::kPartBytes);
        if (!entry) return fail(error);
        *data = entry->readAll();
        if (ZipArchive::overLimit(entry.get())) return partTooLarge(error, part);
        // readAll() itself gives no sign of a failure, so the entry is asked; otherwise a part cut
        // short would be parsed as if it were complete.
        const QString why = ZipArchive::readFailure(entry.get());
        if (!why.isEmpty()) return failed(error, part + QStringLiteral("：") + why);
        return true;
    }

    static QList<Rel> relationships(const QByteArray& data, const QString& baseDir) {
        QList<Rel> out;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
                const auto a = x.attributes();
                // An external target lies outside the zip, so there is no part to open for it.
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
                out.append({a.value(QLatin1String("Id")).toString(),
                            a.value(QLatin1String("Type")).toString(),
                            resolveTarget(baseDir, a.value(QLatin1String("Target")).toString())});
            }
        }
        return out;
    }

    bool readWorkbook(const QByteArray& data, const QHash<QString, QString>& targets, QString* error) {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("workbookPr")) {
                const auto v = a.value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet")) {
                QString id;
                // The id is taken by its local name within a namespace, so the prefix need not be
                // r. The plain sheetId attribute is something else and does not match.
                for (const auto& attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                        id = attr.value().toString();
                // One sheet without a known part fails the whole workbook, with the sheet's name
                // as the detail.
                const QString part = targets.value(id);
                if (part.isEmpty()) return failed(error, a.value(QLatin1String("name")).toString());
                m_sheets.append({a.value(QLatin1String("name")).toString(), part});
            }
        }
        if (x.hasError()) return failed(error, x.errorString());
        return true;
    }

    bool readSharedStrings(const QString& part, QString* error) {
        const std::unique_ptr<QIODevice> entry = m_zip.openEntry(part, SpreadsheetReader::kPartBytes);
        if (!entry) return fail(error);
        const qint64 total = m_zip.declaredSize(part);
        const QString tooMany =
            QStringLiteral("共享字符串超过%1个").arg(SpreadsheetReader::kMaxSharedStrings);
        QXmlStreamReader x(entry.get());
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("sst")) {
                // The count the part declares refuses it before its strings are read.
                bool ok = false;
                // An absent or unreadable count leaves ok false, and the strings are then counted
                // as they are read.
                const qint64 unique = x.attributes().value(QLatin1String("uniqueCount")).toLongLong(&ok);
                if (ok && unique > SpreadsheetReader::kMaxSharedStrings) return refused(error, tooMany);
                continue;
            }
            if (x.name() != QLatin1String("si")) continue;
            // Also true at 0, so a cancel is noticed before the first string, then at 1024, 2048
            // and so on.
            if ((m_strings.size() & kTickMask) == 0 && !going(ZipArchive::unpacked(entry.get()), total))
                return cancelled(error);
            if (m_strings.size() >= SpreadsheetReader::kMaxSharedStrings) return refused(error, tooMany);
            QString text;
            bool tooLong = false;
            if (!readStringItem(x, &text, &tooLong)) {
                if (ZipArchive::overLimit(entry.get())) return partTooLarge(error, part);
                if (tooLong) return refused(error, textLimit());
                return failed(error, part);
            }
            // Cells refer to strings by position, so the list keeps the file's order and an empty
            // item still takes its place.
            m_strings.append(text);
        }
        if (ZipArchive::overLimit(entry.get())) return partTooLarge(error, part);
        if (x.hasError()) return failed(error, part + QStringLiteral("：") + x.errorString());
        return true;
    }

    bool readStyles(const QByteArray& data) {
        // Custom formats stand before cellXfs in the part, so an <xf> can be resolved as soon as
        // it is met.
        QHash<int, int> customKinds;
        QXmlStreamReader x(data);
        // Other lists, such as cellStyleXfs, hold <xf> elements too; counting those would shift
        // the positions that cells refer to.
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto a = x.attributes();
                if (x.name() == QLatin1String("numFmt"))
                    customKinds.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                       dateFormatKind(a.value(QLatin1String("formatCode")).toString()));
                else if (x.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    // A cell's s attribute is a position in this list. If the third <xf> has
                    // numFmtId 14 and the file defines no format 14, m_xfDateKind[2] is 1 and a
                    // cell with s="2" is a date. A format defined in the file wins over the
                    // built-in one.
                    m_xfDateKind.append(customKinds.contains(id) ? customKinds.value(id)
                                                                 : builtinDateKind(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        return !x.hasError();
    }

    // *noValue: the cell is a formula that holds no value.
    bool readCell(QXmlStreamReader& x, Cell* c, bool* tooLong, bool* noValue) {
        // Reads up to the cell's end tag. False means the cell cannot be read, while true with *c
        // untouched means it is empty or, with *noValue set, a formula without a value. A missing
        // s counts as style 0.
        const auto a = x.attributes();
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        bool haveValue = false, inlineText = false, formula = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("f")) {
                    formula = true;
                    x.skipCurrentElement();
                } else if (x.name() == QLatin1String("v")) {
                    value.clear();
                    if (!appendText(x, &value, tooLong)) return false;
                    haveValue = true;
                } else if (x.name() == QLatin1String("is")) {
                    // Comes back already unescaped, unlike a <v>. A second pass would turn the
                    // literal _x000D_, written as _x005F_x000D_, into a carriage return.
                    if (!readStringItem(x, &value, tooLong)) return false;
                    haveValue = inlineText = true;
                } else {
                    x.skipCurrentElement();
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                break;
            }
        }
        if (x.hasError()) return false;
        // For these types an empty value is a real one: a formula with t="str" and an empty <v> is
        // an empty text, while a formula of another type with an empty <v> counts as having no
        // value.
        const bool text = type == QLatin1String("s") || type == QLatin1String("str") ||
                          type == QLatin1String("inlineStr") || inlineText;
        if (formula && (!haveValue || (!text && value.trimmed().isEmpty()))) {
            *noValue = true;
            return true;
        }
        if (!haveValue) return true;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            // The value is a position in the shared strings; one outside the list makes the cell
            // unreadable.
            if (!ok || index < 0 || index >= m_strings.size()) return false;
            *c = {Cell::Text, m_strings.at(index)};
        } else if (type == QLatin1String("inlineStr") || inlineText) {
            *c = {Cell::Text, value};
        } else if (type == QLatin1String("str")) {
            *c = {Cell::Text, unescapeOoxml(value)};
        } else if (type == QLatin1String("b")) {
            *c = {Cell::Boolean,
                  value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
        } else if (type == QLatin1String("e")) {
            *c = {Cell::Error, value};
        } else if (type == QLatin1String("d")) {
            // Tried as a date with a time, then as a date alone, which stands for midnight.
            // Midnight is written as a short date, so 2024-03-05T00:00:00 and 2024-03-05 give the
            // same text.
            QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!dt.isValid()) dt = QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
            if (!dt.isValid()) return false;
            *c = {Cell::Date,
                  dt.time() == QTime(0, 0) ? DateUtil::shortDate(dt.date()) : DateUtil::dateTimeText(dt)};
        } else {
            // Without a formula, a blank <v> is an empty cell and not an error.
            if (value.trimmed().isEmpty()) return true;
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v)) return false;
            // A style outside the list leaves the value a plain number.
            const int kind = style >= 0 && style < m_xfDateKind.size() ? m_xfDateKind.at(style) : 0;
            // The same range as in XlsSource::cellOf(), so both formats treat a number under a
            // date format alike.
            if (kind != 0 && v >= 0 && v < 2958466)
                *c = {Cell::Date, serialText(v, m_date1904, kind == 2)};
            else
                *c = {Cell::Number, Num::text15(v)};
        }
        return true;
    }

    ZipArchive m_zip;
    QString m_path;
    QList<SheetPart> m_sheets;
    QStringList m_strings;
    // The dateFormatKind() result for each cell style, by the style's position in cellXfs.
    QList<int> m_xfDateKind;
    bool m_date1904 = false;
};

} // namespace

namespace {

// A code (an identity, phone or account number) typed into a sheet as a number keeps only 15
// digits there: a longer one arrives already changed, and is refused rather than stored so.
QString lostCode(const CellRows& cells) {
    static const QStringList codes = {QStringLiteral("身份证"), QStringLiteral("电话"),
                                      QStringLiteral("帐号"), QStringLiteral("账号"), QStringLiteral("编号")};
    // cells must not be empty; readTexts() returns before this for an empty sheet. The first row
    // names the columns, so the check starts at the second.
    const QList<Cell>& header = cells.first();
    for (qsizetype r = 1; r < cells.size(); ++r)
        for (qsizetype c = 0; c < std::min(header.size(), cells.at(r).size()); ++c) {
            const Cell& cell = cells.at(r).at(c);
            if (cell.kind != Cell::Number) continue;
            // The whole part without its sign: -12.5 gives 12, which is 2 digits. A number of 15
            // digits passes, one of 16 is looked at further.
            const QString digits = cell.text.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-'));
            if (digits.size() <= 15) continue;
            // The title decides by containing one of the words: 联系电话 counts as a phone column,
            // while a long number under a title with none of them passes.
            const QString title = header.at(c).text.trimmed();
            if (std::none_of(codes.begin(), codes.end(), [&](const QString& k) { return title.contains(k); }))
                continue;
            return QStringLiteral("第%1行第%2列（%3）是超过15位的数字，Excel只保留数字的前15位，"
                                  "请将该列设为文本格式，重新输入后再导入")
                .arg(r + 1)
                .arg(c + 1)
                .arg(title);
        }
    return {};
}

QString errorValue(int row, int col, const QString& text) {
    return QStringLiteral("第%1行第%2列是错误值“%3”，请改正后再导入").arg(row + 1).arg(col + 1).arg(text);
}

// The first cell of an import's rows that it cannot take: an error, or a formula that kept no
// value where the column needs one. A row of nothing but such formulas is a blank row.
QString importRefusal(const CellRows& cells, const SpreadsheetReader::ImportColumns& columns) {
    // Row 0 is the header. Cells are matched to columns by position, and those beyond the import's
    // columns are not looked at.
    for (qsizetype r = 1; r < cells.size(); ++r) {
        const QList<Cell>& row = cells.at(r);
        const qsizetype width = std::min(row.size(), columns.size());
        bool holds = false;
        for (qsizetype c = 0; c < width && !holds; ++c)
            holds = row.at(c).kind == Cell::Error || !row.at(c).text.trimmed().isEmpty();
        // Skips a blank row before the second loop could refuse its formulas. With a Text and a
        // Number column, a text followed by a formula without a value is refused, while two such
        // formulas make a blank row.
        if (!holds) continue;
        for (qsizetype c = 0; c < width; ++c) {
            const Cell& cell = row.at(c);
            if (cell.kind == Cell::Error) return errorValue(int(r), int(c), cell.text);
            // In a Text column such a formula is let through and becomes the empty text in
            // readTexts().
            if (cell.kind == Cell::NoValue && columns.at(c) != SpreadsheetReader::ImportColumn::Text)
                return formulaWithoutValue(int(r), int(c));
        }
    }
    return {};
}

} // namespace

// The meter lives as long as the reader, because sources keep a bare pointer to it.
SpreadsheetReader::SpreadsheetReader() : m_meter(std::make_unique<Meter>()) {}
SpreadsheetReader::~SpreadsheetReader() = default;

// An .xls is judged by its first bytes alone. A zip must also hold xl/workbook.xml, since other
// formats, such as .docx, are zips too.
bool SpreadsheetReader::isWorkbook(const QString& path) {
    switch (detect(path)) {
    case Format::Xls:
        return true;
    case Format::Xlsx: {
        ZipArchive z;
        return z.open(path) && z.contains(QStringLiteral("xl/workbook.xml"));
    }
    case Format::Unknown:
        break;
    }
    return false;
}

// Returns false so that a failing path can record its reason and return in one statement.
bool SpreadsheetReader::fail(const QString& reason) {
    m_error = reason;
    return false;
}

// m_error is left alone here; open() clears it itself.
void SpreadsheetReader::close() {
    m_source.reset();
    m_path.clear();
    m_sheetIndex.clear();
    m_foldedIndex.clear();
}

// The callback gets done and total on the thread that called open() or a read, and cancels by
// returning false.
void SpreadsheetReader::setProgress(Progress progress) {
    m_progress = std::move(progress);
}

bool SpreadsheetReader::run(const std::function<bool(QString*)>& step) {
    QString error;
    // Without a callback the step runs on the calling thread and no worker is made.
    if (!m_progress) return step(&error) || fail(error);
    // The meter is kept between runs, so old counts and an old cancel are cleared before the
    // worker starts.
    m_meter->done = 0;
    m_meter->total = 0;
    m_meter->cancel = false;
    // Asked once before the thread exists, so a cancel here costs no work. The total is 0 at this
    // point, and a callback must not divide by it.
    if (!m_progress(0, 0)) return fail(cancelledMessage());
    bool ok = false;
    // ok and error are shared by reference without a lock, which holds because they are read after
    // wait() has seen the worker end.
    const std::unique_ptr<QThread> worker(QThread::create([&] { ok = step(&error); }));
    worker->start();
    bool cancelled = false;
    // The progress is told on this thread while it waits, and still after a cancel until
    // the step has stopped, so that an interface it keeps answering never freezes.
    while (!worker->wait(QDeadlineTimer(kProgressMs)))
        if (!m_progress(m_meter->done, m_meter->total) && !cancelled) {
            // Set once. The loop goes on until the step notices it in going(), and what the
            // callback returns from then on no longer matters.
            cancelled = true;
            m_meter->cancel = true;
        }
    // A cancel wins even if the step finished in the meantime, so callers must drop what the step
    // produced.
    if (cancelled) return fail(cancelledMessage());
    return ok || fail(error);
}

bool SpreadsheetReader::open(const QString& path) {
    // Closed first, so that a failed open() leaves no workbook rather than the previous one.
    close();
    m_error.clear();
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return fail(QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path));
    if (!fi.isFile() || !fi.isReadable())
        return fail(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path));
    const Format format = detect(path);
    if (format == Format::Unknown)
        return fail(QStringLiteral("不是Excel工作簿：") + QDir::toNativeSeparators(path));
    // Filled by the step and moved to m_source after success; a failed or cancelled open drops it
    // here.
    std::unique_ptr<Source> source;
    const bool opened = run([&](QString* error) {
        if (format == Format::Xls) {
            auto s = std::make_unique<XlsSource>(m_meter.get());
            if (!s->open(path, error)) return false;
            source = std::move(s);
        } else {
            auto s = std::make_unique<XlsxSource>(m_meter.get());
            if (!s->open(path, error)) return false;
            source = std::move(s);
        }
        return true;
    });
    if (!opened) return false;
    m_source = std::move(source);
    const QStringList names = m_source->sheetNames();
    // The first of equal names is the one found, whatever the number of sheets.
    for (int i = 0; i < names.size(); ++i) {
        if (!m_sheetIndex.contains(names.at(i))) m_sheetIndex.insert(names.at(i), i);
        const QString folded = names.at(i).toCaseFolded();
        if (!m_foldedIndex.contains(folded)) m_foldedIndex.insert(folded, i);
    }
    m_path = path;
    return true;
}

QStringList SpreadsheetReader::sheetNames() const {
    return m_source ? m_source->sheetNames() : QStringList();
}

int SpreadsheetReader::sheetIndex(const QString& sheet) {
    if (!m_source) {
        // After a failed open() its reason is given again, as it says more than that no workbook
        // is open.
        fail(m_error.isEmpty() ? QStringLiteral("工作簿未打开") : m_error);
        return -1;
    }
    // The exact name is tried first, then the name without regard to case: with sheets Data and
    // DATA, DATA finds the second and data the first.
    int index = m_sheetIndex.value(sheet, -1);
    if (index < 0) index = m_foldedIndex.value(sheet.toCaseFolded(), -1);
    if (index < 0) fail(QStringLiteral("工作簿中没有工作表：") + sheet);
    return index;
}

bool SpreadsheetReader::readCells(const QString& sheet, CellRows* rows) {
    rows->clear();
    const int index = sheetIndex(sheet);
    if (index < 0) return false;
    if (!run([&](QString* error) { return m_source->readCells(index, rows, error); })) {
        // The step may have placed part of the sheet, or all of it before a cancel took effect.
        rows->clear();
        return false;
    }
    return true;
}

bool SpreadsheetReader::readTexts(const QString& sheet, const ImportColumns* columns, Sheet* out) {
    *out = {};
    const int index = sheetIndex(sheet);
    if (index < 0) return false;
    // The texts are made on the worker too: for a large sheet they take as long as a read.
    const bool ok = run([&](QString* error) {
        CellRows cells;
        if (!m_source->readCells(index, &cells, error)) return false;
        // readSheet() passes no columns and gets rows as wide as the sheet. With columns, a row is
        // cut or padded to their number, and importRefusal() is applied too.
        const qsizetype width = columns ? columns->size() : -1;
        const auto textsOf = [&](QList<Cell>&& r) {
            const qsizetype n = width < 0 ? r.size() : width;
            QStringList texts;
            texts.reserve(n);
            for (qsizetype c = 0; c < n; ++c) {
                QString t = c < r.size() ? r.at(c).text : QString();
                if (width >= 0 && columns->at(c) == ImportColumn::Number) t = Num::halfWidth(t);
                // An empty cell is the empty text in an import's row.
                if (width >= 0 && t.isNull()) t = QStringLiteral("");
                texts << t;
            }
            return texts;
        };
        // An empty sheet is a success without header or rows; lostCode() below needs a first row.
        if (cells.isEmpty()) return true;
        if (const QString lost = lostCode(cells); !lost.isEmpty()) {
            *error = lost;
            return false;
        }
        if (columns)
            if (const QString bad = importRefusal(cells, *columns); !bad.isEmpty()) {
                *error = bad;
                return false;
            }
        // Row 0 becomes the header, so out->rows[0] is row 2 of the sheet. This comes after the
        // checks, so a refused sheet is not turned into texts.
        out->header = textsOf(std::move(cells[0]));
        out->rows.reserve(cells.size() - 1);
        for (qsizetype i = 1; i < cells.size(); ++i)
            out->rows.append(SheetRow{textsOf(std::move(cells[i]))});
        return true;
    });
    // Needed for a cancel that comes when the step has already filled *out.
    if (!ok) *out = {};
    return ok;
}

bool SpreadsheetReader::readSheet(const QString& sheet, Sheet* out) {
    return readTexts(sheet, nullptr, out);
}

bool SpreadsheetReader::readImportRows(const QString& path, const QString& sheet,
                                       const ImportColumns& columns, Sheet* out, QString* error,
                                       const Progress& progress) {
    *out = {};
    if (path.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("没有选择要导入的文件");
        return false;
    }
    SpreadsheetReader book;
    // Opening and reading are two runs, so the callback starts over at (0, 0) for the second.
    book.setProgress(progress);
    if (!book.open(path) || !book.readTexts(sheet, &columns, out)) {
        if (error) *error = book.error();
        return false;
    }
    return true;
}

QString SpreadsheetReader::nothingToImport(const QString& sheet, const QString& what) {
    return QStringLiteral("工作表“%1”中没有%2").arg(sheet, what);
}

// sheetRow is printed as given, with nothing added, so a caller passes the number Excel shows:
// Sheet::rows[0] is row 2.
QString SpreadsheetReader::rowPlace(const QString& sheet, int sheetRow) {
    return QStringLiteral("工作表“%1”第%2行：").arg(sheet).arg(sheetRow);
}

// An empty result means the cell is accepted. A blank cell is accepted too, so a caller that
// requires a number must check for that itself.
QString SpreadsheetReader::numberRefusal(const QString& title, const QString& cell) {
    if (cell.trimmed().isEmpty()) return {};
    // A unit after the number ("12吨", "150元") is read past; anything else makes it no number.
    const std::optional<QString> number = Num::numberBeforeUnit(cell);
    if (!number) return Num::notNumberMessage(title, cell);
    // The range is tested on the number without its unit: 12吨 is judged as 12.
    const double v = Num::val(*number);
    return Num::inRange(v) ? QString() : Num::rangeMessage(title, v);
}
