/*
 * Reads the sheets of .xls and .xlsx workbooks as rows of typed cells or as plain texts. open()
 * picks a Source by the file's signature, XlsSource over FreeXL or XlsxSource over the zipped XML,
 * and keeps it only when it opened completely. readCells() turns a sheet name into the source's
 * index, lets the source place its cells, then squares the rows to one width; readSheet() keeps
 * just the texts of that result. A successful open() has to come before either read, and a failure
 * leaves its reason in m_error and the rows empty.
 */
#include "common/SpreadsheetReader.h"

#include "common/DateUtil.h"
#include "common/Numbers.h"
#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>

namespace {

using Cell = SpreadsheetReader::Cell;
using CellRows = SpreadsheetReader::CellRows;

// Beyond this many cells a sheet is refused instead of filling the memory.
constexpr qint64 kMaxCells = 20'000'000;
// The limits of the sheet's grid, as counts: indexes here start at 0, so the last row is 1048575
// and the last column 16383.
constexpr int kMaxRows = 1'048'576;
constexpr int kMaxColumns = 16'384;

enum class Format { Unknown, Xls, Xlsx };

// The content decides, not the file's extension. A file that cannot be opened or is shorter than
// the signature ends up Unknown, the same as a foreign format.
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

// Places a cell, growing the rows only for cells that hold something.
void place(CellRows& rows, int row, int col, Cell cell) {
    // An empty text is dropped whatever its kind, so a text cell holding "" reads back as Empty,
    // and trailing blank cells do not widen the sheet.
    if (cell.kind == Cell::Empty || cell.text.isEmpty()) return;
    // Skipped rows are added as empty lists so that the list index stays the sheet's row. A first
    // cell at row 4, column 2 gives five rows, four of them empty and the last three cells wide.
    while (rows.size() <= row)
        rows.append(QList<Cell>());
    QList<Cell>& r = rows[row];
    while (r.size() <= col)
        r.append(Cell());
    // A position given twice keeps the later cell that holds something.
    r[col] = std::move(cell);
}

// Every row as wide as the widest, so a caller can index columns by position.
bool squareUp(CellRows& rows, QString* error) {
    qsizetype width = 0;
    for (const auto& r : rows)
        width = std::max(width, r.size());
    // Tested before any padding, since the padding is what takes the memory: one far cell widens
    // every row. The product is taken in 64 bits. With 1048576 rows, 19 columns make 19922944
    // cells and pass, while 20 make 20971520 and are refused.
    if (qint64(width) * rows.size() > kMaxCells) {
        *error = QStringLiteral("工作表过大，无法读取");
        return false;
    }
    for (auto& r : rows)
        while (r.size() < width)
            r.append(Cell());
    return true;
}

// Excel's day number (1900 or 1904 system) as the program's date text.
QString serialText(double serial, bool date1904, bool timeOnly) {
    // Rounded to whole seconds first, so that a fraction just short of a second does not lose it,
    // and a time rounding up to midnight moves on to the next day. 45292.5 gives day 45292 and
    // 43200 seconds, 12:00 on 1 January 2024 in the 1900 system. The serial must not be negative,
    // or the remainder would be too; readCell sees to that.
    const qint64 totalSeconds = qint64(std::llround(serial * 86400.0));
    qint64 days = totalSeconds / 86400;
    const int seconds = int(totalSeconds % 86400);
    const QTime time = QTime(0, 0).addSecs(seconds);
    // A time format on a serial of a day or more still gets its date: 0.5 becomes a time alone,
    // 1.5 becomes 1 January 1900 with 12:00.
    if (timeOnly && days == 0) return DateUtil::timeText(time);
    QDate base;
    if (date1904)
        base = QDate(1904, 1, 1);
    else
        // Day 60 is the 29 February 1900 that never was; days before it start a day later.
        base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // In the 1900 system day 59 counts from 31 December 1899 and day 61 from 30 December, giving
    // 28 February and 1 March 1900. Day 0 of the 1904 system is 1 January 1904 itself.
    const QDate d = base.addDays(days);
    if (seconds == 0) return DateUtil::shortDate(d);
    return DateUtil::dateTimeText(QDateTime(d, time));
}

} // namespace

// What a file format has to provide. The sheet index is a position in sheetNames(), so both must
// keep the same order. readCells() appends to rows handed in empty and may leave them ragged, or
// half filled when it fails: SpreadsheetReader::readCells squares or clears them.
class SpreadsheetReader::Source {
public:
    virtual ~Source() = default;
    virtual QStringList sheetNames() const = 0;
    virtual bool readCells(int sheet, CellRows* rows, QString* error) = 0;
};

namespace {

// Reads .xls through FreeXL. It owns the library's handle from open() until it is destroyed, and
// the names are collected in FreeXL's own sheet order, so an index into m_names also selects the
// worksheet.
class XlsSource : public SpreadsheetReader::Source {
public:
    ~XlsSource() override {
        if (m_handle) freexl_close(m_handle);
    }

    bool open(const QString& path, QString* error) {
        const void* handle = nullptr;
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
        // Stored before the result is looked at, so the destructor closes a handle that came with
        // an error too.
        m_handle = handle;
        if (rc != FREEXL_OK) {
            *error = damaged(path, QStringLiteral("FreeXL %1").arg(rc));
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            *error = damaged(path, {});
            return false;
        }
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK ||
                !name) {
                *error = damaged(path, {});
                return false;
            }
            m_names << QString::fromUtf8(name);
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool readCells(int sheet, CellRows* rows, QString* error) override {
        unsigned int nRows = 0;
        unsigned short nCols = 0;
        // FreeXL reads cells from its active worksheet, so the sheet must be selected before its
        // dimensions and cells are asked for.
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet)) != FREEXL_OK ||
            freexl_worksheet_dimensions(m_handle, &nRows, &nCols) != FREEXL_OK) {
            *error = QStringLiteral("无法读取工作表：") + m_names.value(sheet);
            return false;
        }
        // The declared size is tested before the loops, which visit every position in it, blank or
        // not.
        if (qint64(nRows) * nCols > kMaxCells) {
            *error = QStringLiteral("工作表过大，无法读取");
            return false;
        }
        for (unsigned int r = 0; r < nRows; ++r) {
            for (unsigned short c = 0; c < nCols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK) {
                    *error = QStringLiteral("无法读取工作表：") + m_names.value(sheet);
                    return false;
                }
                place(*rows, int(r), int(c), cell(v));
            }
        }
        return true;
    }

private:
    // Turns a FreeXL value into a cell. The texts are copied into QStrings, so the cell does not
    // depend on the library's buffers. Dates and times already come as text and need no
    // serialText(). Other types give an empty cell, which place() drops.
    static Cell cell(const FreeXL_CellValue& v) {
        switch (v.type) {
        case FREEXL_CELL_INT:
            return {Cell::Number, QString::number(v.value.int_value)};
        case FREEXL_CELL_DOUBLE:
            return {Cell::Number, Num::text15(v.value.double_value)};
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return {Cell::Text, QString::fromUtf8(v.value.text_value)};
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return {Cell::Date, QString::fromUtf8(v.value.text_value)};
        default:
            return {};
        }
    }

    const void* m_handle = nullptr;
    QStringList m_names;
};

// OOXML escapes characters XML cannot hold as _xHHHH_.
QString unescapeOoxml(const QString& s) {
    // Most strings hold no escape, and this spares them the regular expression.
    if (!s.contains(QLatin1String("_x"))) return s;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Matches do not overlap, which is what makes an escaped underscore work: in "_x005F_x000D_"
    // the first seven characters become "_" and the remaining "x000D_" no longer matches, so the
    // result is the literal text "_x000D_". Each escape gives one UTF-16 unit.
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

// The text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader& x) {
    // The reader must stand on the item's start element. Its name is copied because the view that
    // name() returns does not outlast the next readNext().
    const QString end = x.name().toString();
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    // Rich text is split into several runs, each with its own <t>, so the escapes are replaced
    // once the runs are joined. A broken XML returns the text so far; the callers check the
    // reader's error.
    return unescapeOoxml(text);
}

// Whether a number format shows a date or time: 0 no, 1 a date (maybe with its time), 2 a time
// of day. Letters count outside quotes and brackets; "m" beside "h" or "s" means minutes.
int dateFormatKind(const QString& code) {
    // Flags for the letters found; the decision waits for the end because an "m" can only be read
    // once it is known whether an "h" or "s" stands anywhere in the code. "yyyy-mm-dd hh:mm" gives
    // 1, "mmm" 1, "h:mm" 2 and "0.00" 0.
    bool y = false, d = false, m = false, h = false, s = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == QLatin1Char('"')) {
            i = code.indexOf(QLatin1Char('"'), i + 1);
            // Without the break an unclosed quote would set i to -1 and the loop would start over
            // for ever.
            if (i < 0) break;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three take the next character as a literal, a width or a fill, so it must not
            // count as a date letter.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0) break;
            // Elapsed minutes are noted as s, not m, because a lone m means a month: "[mm]" must
            // come out as 2. In "[Red]0" the first letter is none of the three, so the bracket is
            // passed over and the d in it does not make a date.
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            // Elapsed time: [h], [mm], [ss]; colours and locales are skipped.
            if (!inner.isEmpty() && QStringLiteral("hms").contains(inner.at(0)))
                (inner.at(0) == QLatin1Char('h') ? h : s) = true;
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

// Built-in formats are known by their id alone, without a format code to examine. The results are
// those of dateFormatKind(), as readStyles() stores both in one list: id 14 gives 1, 20 gives 2
// and 0 gives 0.
int builtinDateKind(int id) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58))
        return 1;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47)) return 2;
    return 0;
}

// "AB12" -> column 27 (from 0), row 11 (from 0).
bool parseRef(QStringView ref, int* row, int* col, bool needRow) {
    int c = 0, letters = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t ch = QChar(ref.at(i)).toUpper().unicode();
        if (ch < u'A' || ch > u'Z') return false;
        // Base 26 with A as 1, not 0: "AB" is 1 * 26 + 2 = 28, column 27 from 0. "XFD" comes to
        // 16384, the last column allowed. Stopping at three letters also keeps c from overflowing.
        c = c * 26 + (ch - u'A' + 1);
        if (++letters > 3) return false;
    }
    if (letters == 0) return false;
    *col = c - 1;
    // A reference of letters alone passes only when no row is needed, and then leaves *row as it
    // was. On false the outputs may already be changed, so the caller must not use them.
    if (i == ref.size()) return !needRow;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows) return false;
    *row = r - 1;
    return *col < kMaxColumns;
}

// Turns a relationship's target into the name of a zip entry, which has no leading slash.
// "worksheets/sheet1.xml" seen from "xl" becomes "xl/worksheets/sheet1.xml"; "/xl/styles.xml"
// starts from the archive's root and becomes "xl/styles.xml".
QString resolveTarget(const QString& baseDir, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(baseDir.isEmpty() ? target : baseDir + QLatin1Char('/') + target);
}

// Reads .xlsx from its zipped XML parts. open() loads what all sheets share, namely names, shared
// strings, date styles and the date system; a sheet's own part is unpacked and parsed only in
// readCells(), each time it is asked for.
class XlsxSource : public SpreadsheetReader::Source {
public:
    bool open(const QString& path, QString* error) {
        m_path = path;
        if (!m_zip.open(path)) {
            *error = damaged(path, m_zip.error());
            return false;
        }
        // The usual place of the workbook part, used unless the archive's root relationships name
        // another.
        QString workbook = QStringLiteral("xl/workbook.xml");
        QByteArray data;
        if (m_zip.contains(QStringLiteral("_rels/.rels"))) {
            if (!m_zip.read(QStringLiteral("_rels/.rels"), &data)) return fail(error);
            for (const auto& rel : relationships(data, {}))
                if (rel.type.endsWith(QLatin1String("/officeDocument"))) workbook = rel.target;
        }
        if (!m_zip.read(workbook, &data)) return fail(error);
        const qsizetype slash = workbook.lastIndexOf(QLatin1Char('/'));
        const QString dir = slash < 0 ? QString() : workbook.left(slash);
        // A part's relationships lie in a _rels folder beside it: "xl/workbook.xml" has
        // "xl/_rels/workbook.xml.rels". With no slash in the name, slash + 1 is 0 and the whole
        // name is used.
        const QString relsName = (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) +
                                 QStringLiteral("_rels/") + workbook.mid(slash + 1) + QStringLiteral(".rels");
        QHash<QString, QString> targets;
        QString sharedStrings, styles;
        QByteArray relsData;
        if (!m_zip.read(relsName, &relsData)) return fail(error);
        for (const auto& rel : relationships(relsData, dir)) {
            targets.insert(rel.id, rel.target);
            if (rel.type.endsWith(QLatin1String("/sharedStrings")))
                sharedStrings = rel.target;
            else if (rel.type.endsWith(QLatin1String("/styles")))
                styles = rel.target;
        }
        // Must run before the shared strings and styles are read, as those reuse data, which still
        // holds the workbook's XML here. Both of those parts are optional.
        if (!readWorkbook(data, targets, error)) return false;
        if (!sharedStrings.isEmpty() && m_zip.contains(sharedStrings)) {
            if (!m_zip.read(sharedStrings, &data) || !readSharedStrings(data)) return fail(error);
        }
        if (!styles.isEmpty() && m_zip.contains(styles)) {
            if (!m_zip.read(styles, &data) || !readStyles(data)) return fail(error);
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
        QByteArray data;
        if (!m_zip.read(m_sheets.at(sheet).part, &data)) return fail(error);
        QXmlStreamReader x(data);
        // Row and column numbers may be left out of the XML, so the position is carried along: a
        // row without one follows the row before it, and a cell without one follows the cell to
        // its left. Starting at -1 makes the first of each 0.
        int row = -1, col = -1;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("row")) {
                const auto r = x.attributes().value(QLatin1String("r"));
                bool ok = true;
                row = r.isEmpty() ? row + 1 : r.toInt(&ok) - 1;
                if (!ok || row < 0 || row >= kMaxRows) return failed(error, QStringLiteral("行号"));
                col = -1;
            } else if (x.name() == QLatin1String("c")) {
                const auto ref = x.attributes().value(QLatin1String("r"));
                if (ref.isEmpty()) {
                    ++col;
                } else if (!parseRef(ref, &row, &col, true)) {
                    return failed(error, ref.toString());
                }
                if (row < 0) row = 0;
                // parseRef() has already held written references to this limit; this catches
                // columns that were counted.
                if (col >= kMaxColumns) return failed(error, QStringLiteral("列号"));
                Cell c;
                if (!readCell(x, &c)) return failed(error, x.hasError() ? x.errorString() : ref.toString());
                place(*rows, row, col, std::move(c));
            }
        }
        // atEnd() is also true after a parse error, so without this test a truncated sheet would
        // pass for a short one.
        if (x.hasError()) return failed(error, x.errorString());
        return true;
    }

private:
    struct Rel {
        QString id, type, target;
    };
    struct Sheet {
        QString name, part;
    };

    // Both helpers return false so a caller can return them directly; fail() takes the detail from
    // the archive, failed() from its caller.
    bool fail(QString* error) {
        *error = damaged(m_path, m_zip.error());
        return false;
    }
    bool failed(QString* error, const QString& detail) {
        *error = damaged(m_path, detail);
        return false;
    }

    static QList<Rel> relationships(const QByteArray& data, const QString& baseDir) {
        QList<Rel> out;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
                const auto a = x.attributes();
                // An external target lies outside the archive, so it cannot name one of its parts.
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
                // The sheet's link to its part is the id attribute with a namespace, usually
                // written r:id. Testing only that there is a namespace accepts whichever URI the
                // file declares for it.
                QString id;
                for (const auto& attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                        id = attr.value().toString();
                const QString part = targets.value(id);
                // One sheet without a part fails the whole open, so every entry of m_sheets names
                // a part.
                if (part.isEmpty()) return failed(error, a.value(QLatin1String("name")).toString());
                m_sheets.append({a.value(QLatin1String("name")).toString(), part});
            }
        }
        if (x.hasError()) return failed(error, x.errorString());
        return true;
    }

    bool readSharedStrings(const QByteArray& data) {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            // Every item is appended, empty ones too, because cells refer to the strings by
            // position.
            if (x.isStartElement() && x.name() == QLatin1String("si")) m_strings.append(readStringItem(x));
        }
        return !x.hasError();
    }

    bool readStyles(const QByteArray& data) {
        QHash<int, int> customKinds;
        QXmlStreamReader x(data);
        // Other lists in the styles part hold <xf> elements as well, but a cell's style number
        // counts only those inside cellXfs.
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
                    // One entry per xf, 0 included, keeps the list in step with the style numbers.
                    // A format code in the file takes precedence over the built-in meaning of its
                    // id; numFmt elements come before cellXfs, so their kinds are known by now.
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    m_xfDateKind.append(customKinds.contains(id) ? customKinds.value(id)
                                                                 : builtinDateKind(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        return !x.hasError();
    }

    // Reads from <c> to its end tag, so the caller's loop goes on after the cell. True with *c
    // untouched means an empty cell; false means the XML or the value is damaged, and the whole
    // sheet is then refused.
    bool readCell(QXmlStreamReader& x, Cell* c) {
        // Taken before the loop, as readNext() replaces the current attributes. A missing style
        // number reads as 0, the first style.
        const auto a = x.attributes();
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        bool haveValue = false, inlineText = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                    haveValue = true;
                } else if (x.name() == QLatin1String("is")) {
                    value = readStringItem(x);
                    haveValue = inlineText = true;
                } else {
                    // Chiefly the formula: its text is passed over and the stored result in <v> is
                    // used.
                    x.skipCurrentElement();
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                break;
            }
        }
        if (x.hasError()) return false;
        if (!haveValue) return true;
        if (type == QLatin1String("s")) {
            bool ok = false;
            // The value is a position in the shared strings, not text. One outside the list is an
            // error, since the cell's real text cannot be known.
            const int index = value.trimmed().toInt(&ok);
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
            QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            // A date without a time is taken as midnight, and midnight is shown as a date alone,
            // as serialText() does.
            if (!dt.isValid()) dt = QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
            if (!dt.isValid()) return false;
            *c = {Cell::Date,
                  dt.time() == QTime(0, 0) ? DateUtil::shortDate(dt.date()) : DateUtil::dateTimeText(dt)};
        } else {
            if (value.trimmed().isEmpty()) return true;
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v)) return false;
            // A style number outside the list, or a workbook without styles, leaves the cell a
            // plain number.
            const int kind = style >= 0 && style < m_xfDateKind.size() ? m_xfDateKind.at(style) : 0;
            // The bound is one past 2958465, 31 December 9999 in the 1900 system. A negative or
            // larger value keeps its number even under a date format.
            if (kind != 0 && v >= 0 && v < 2958466)
                *c = {Cell::Date, serialText(v, m_date1904, kind == 2)};
            else
                *c = {Cell::Number, Num::text15(v)};
        }
        return true;
    }

    ZipArchive m_zip;
    QString m_path;
    // In the workbook's order, which is the index that readCells() takes.
    QList<Sheet> m_sheets;
    QStringList m_strings;
    // For each cellXfs entry, by style number, the kind dateFormatKind() or builtinDateKind() gave
    // it.
    QList<int> m_xfDateKind;
    bool m_date1904 = false;
};

} // namespace

SpreadsheetReader::SpreadsheetReader() = default;
SpreadsheetReader::~SpreadsheetReader() = default;

bool SpreadsheetReader::isWorkbook(const QString& path) {
    switch (detect(path)) {
    case Format::Xls:
        return true;
    case Format::Xlsx: {
        ZipArchive z;
        // Other formats are zip files too, so the signature alone is not enough here.
        return z.open(path) && z.contains(QStringLiteral("xl/workbook.xml"));
    }
    case Format::Unknown:
        break;
    }
    return false;
}

bool SpreadsheetReader::fail(const QString& reason) {
    m_error = reason;
    return false;
}

// Leaves m_error alone: open() clears it itself.
void SpreadsheetReader::close() {
    m_source.reset();
    m_path.clear();
}

bool SpreadsheetReader::open(const QString& path) {
    // The previous workbook goes first, so after a failed open nothing is left to read from.
    close();
    m_error.clear();
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return fail(QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path));
    if (!fi.isFile() || !fi.isReadable())
        return fail(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path));
    QString error;
    switch (detect(path)) {
    case Format::Xls: {
        auto s = std::make_unique<XlsSource>();
        // On failure s is destroyed with whatever it had opened, and m_source stays null.
        if (!s->open(path, &error)) return fail(error);
        m_source = std::move(s);
        break;
    }
    case Format::Xlsx: {
        auto s = std::make_unique<XlsxSource>();
        if (!s->open(path, &error)) return fail(error);
        m_source = std::move(s);
        break;
    }
    case Format::Unknown:
        return fail(QStringLiteral("不是Excel工作簿：") + QDir::toNativeSeparators(path));
    }
    m_path = path;
    return true;
}

QStringList SpreadsheetReader::sheetNames() const {
    return m_source ? m_source->sheetNames() : QStringList();
}

bool SpreadsheetReader::readCells(const QString& sheet, CellRows* rows) {
    rows->clear();
    // After a failed open its reason is given again rather than the bare "not open".
    if (!m_source) return fail(m_error.isEmpty() ? QStringLiteral("工作簿未打开") : m_error);
    const QStringList names = m_source->sheetNames();
    // The exact name wins; only without one does the first name that differs just in case count.
    // With sheets "data" and "Data", asking for "Data" finds the second.
    qsizetype index = names.indexOf(sheet);
    if (index < 0)
        for (qsizetype i = 0; i < names.size() && index < 0; ++i)
            if (names.at(i).compare(sheet, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) return fail(QStringLiteral("工作簿中没有工作表：") + sheet);
    QString error;
    // squareUp() runs only on a complete read, and on either failure the rows are cleared so no
    // caller works with part of a sheet.
    if (!m_source->readCells(int(index), rows, &error) || !squareUp(*rows, &error)) {
        rows->clear();
        return fail(error);
    }
    return true;
}

// The kinds are lost here: a number, a date and a text that look alike become equal strings, and
// blank cells become empty ones. The rows are all of one length because readCells() squared them.
bool SpreadsheetReader::readSheet(const QString& sheet, QList<QStringList>* rows) {
    rows->clear();
    CellRows cells;
    if (!readCells(sheet, &cells)) return false;
    rows->reserve(cells.size());
    for (const auto& r : cells) {
        QStringList texts;
        texts.reserve(r.size());
        for (const auto& c : r)
            texts << c.text;
        rows->append(texts);
    }
    return true;
}
