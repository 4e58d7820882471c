/*
 * Turns the bytes of an .xls file into cells. The container's sector chains are first joined into
 * one workbook stream, which is then walked record by record, with strings that overflow a record
 * read across its CONTINUE records. Opening gathers what all sheets share: strings, cell formats,
 * number formats and sheet positions. Reading a sheet jumps to its position in the kept stream and
 * resolves string numbers against that shared state, so a successful open() must come first. Cells
 * are handed on one at a time, not collected. A record too short for its fields ends the reading
 * with a problem.
 */
#include "core/common/XlsRecords.h"

#include <QtEndian>
#include <cstring>

// A named namespace: the unity build joins this file with others that have helpers of these names.
namespace XlsBiff {

// Out of range reads as 0 instead of failing, so callers for whom 0 would be a believable value
// check the size first.
quint16 u16(QByteArrayView b, qsizetype at) {
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(QByteArrayView b, qsizetype at) {
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// The streams of an OLE compound file, as the .xls container holds its workbook.
class CompoundFile {
public:
    // The order matters: chain() follows m_fat, so the allocation table must be complete before
    // the directory, the small streams' table and their container are read through it.
    bool open(const QByteArray& file) {
        m_file = file;
        if (!file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")) || file.size() < 512) return false;
        // Sector sizes are stored as powers of two: 9 gives 512 bytes, 12 gives 4096, and the
        // small sectors' 6 gives 64. Other values are refused, as all later offsets are computed
        // from these.
        const int shift = u16(file, 0x1E), miniShift = u16(file, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6) return false;
        m_sector = 1 << shift;
        m_mini = 1 << miniShift;
        m_cutoff = u32(file, 0x38);
        // The sectors of the allocation table: 109 named in the header, the rest in a chain.
        QList<quint32> fatSectors;
        // Numbers from 0xFFFFFFFA up are markers such as free or end of chain, not sectors, so
        // unused header slots drop out here.
        for (int i = 0; i < 109; ++i)
            if (const quint32 s = u32(file, 0x4C + 4 * i); s < kEndOfChain - 4) fatSectors << s;
        quint32 difat = u32(file, 0x44);
        for (quint32 n = u32(file, 0x48); n > 0 && difat < kEndOfChain - 4; --n) {
            const qsizetype at = offset(difat);
            if (at + m_sector > file.size()) return false;
            // A chain that runs in a circle or past what the file could need is no workbook.
            if (fatSectors.size() > file.size() / m_sector / (m_sector / 4) + 2) return false;
            // The last four bytes of such a sector are the link to the next one, not a table
            // entry: a 512-byte sector names 127 table sectors and its link stands at byte 508.
            for (int i = 0; i < m_sector / 4 - 1; ++i)
                if (const quint32 s = u32(file, at + 4 * i); s < kEndOfChain - 4) fatSectors << s;
            difat = u32(file, at + m_sector - 4);
        }
        // Table sectors are appended in their listed order, because an entry's position in m_fat
        // is the number of the sector it describes and its value is the next sector of the chain.
        for (const quint32 s : fatSectors) {
            const qsizetype at = offset(s);
            if (at + m_sector > file.size()) return false;
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat << u32(file, at + 4 * i);
        }
        m_dir = chain(u32(file, 0x30));
        if (m_dir.size() < 128) return false;
        const QByteArray miniFat = chain(u32(file, 0x3C));
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat << u32(miniFat, i);
        // The root entry's stream holds the small streams.
        m_miniStream = chain(u32(m_dir, 116));
        return true;
    }

    // The stream of that name (in any case) anywhere in the directory; empty when there is none
    // or it is not there whole.
    QByteArray stream(const QString& name) const {
        // Directory entries are 128 bytes each: the name at 0, its length at 64, the kind at 66,
        // the first sector at 116 and the size at 120. Kind 2 is a stream; storages, the root and
        // free entries are passed over.
        for (qsizetype at = 0; at + 128 <= m_dir.size(); at += 128) {
            if (m_dir.at(at + 66) != 2) continue;
            // The length counts bytes with the closing null: "Workbook" has 18, and 18 / 2 - 1
            // gives its 8 characters. It is capped at the 64 bytes of the name field.
            const int bytes = std::min<int>(u16(m_dir, at + 64), 64);
            if (bytes < 2) continue;
            const QString n =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(m_dir.constData() + at), bytes / 2 - 1);
            if (n.compare(name, Qt::CaseInsensitive) != 0) continue;
            const quint32 start = u32(m_dir, at + 116), size = u32(m_dir, at + 120);
            // No stream is longer than the file that holds it.
            if (size > m_file.size()) return {};
            // Streams below the cutoff lie in small sectors inside the root entry's stream, so the
            // same start number means a different place depending on the size.
            QByteArray data = size < m_cutoff ? miniChain(start, size) : chain(start, size);
            // Chains yield whole sectors, so the tail is cut off: 5000 bytes in 512-byte sectors
            // arrive as 5120. A chain that broke off early gives fewer than asked and counts as no
            // stream.
            return data.size() >= qsizetype(size) ? data.left(size) : QByteArray();
        }
        return {};
    }

private:
    // The header takes up the room of one sector before sector 0, so with 512-byte sectors sector
    // 0 starts at 512 and sector 3 at 2048.
    qsizetype offset(quint32 sector) const { return (qsizetype(sector) + 1) * m_sector; }

    // The sectors of a chain, at most `limit` bytes (a chain in a circle stops there).
    QByteArray chain(quint32 s, qsizetype limit = -1) const {
        if (limit < 0) limit = m_file.size();
        QByteArray out;
        for (qsizetype steps = 0; s < quint32(m_fat.size()) && steps <= m_fat.size() && out.size() < limit;
             ++steps) {
            const qsizetype at = offset(s);
            if (at + m_sector > m_file.size()) break;
            out.append(m_file.constData() + at, m_sector);
            s = m_fat.at(s);
        }
        return out;
    }

    // Works like chain(), but its offsets count from the start of m_miniStream with no header
    // before them: small sector 3 starts at 192.
    QByteArray miniChain(quint32 s, qsizetype limit) const {
        QByteArray out;
        for (qsizetype steps = 0;
             s < quint32(m_miniFat.size()) && steps <= m_miniFat.size() && out.size() < limit; ++steps) {
            const qsizetype at = qsizetype(s) * m_mini;
            if (at + m_mini > m_miniStream.size()) break;
            out.append(m_miniStream.constData() + at, m_mini);
            s = m_miniFat.at(s);
        }
        return out;
    }

    QByteArray m_file, m_dir, m_miniStream;
    QList<quint32> m_fat, m_miniFat;
    int m_sector = 512, m_mini = 64;
    quint32 m_cutoff = 4096;
};

// Bytes that run on from one record into the CONTINUE records after it: a string's characters
// cut by a record's end go on after a flags byte of their own, everything else runs straight on.
class Pieces {
public:
    void add(QByteArrayView piece) { m_pieces.append(piece); }

    // Steps over used-up and empty pieces before reading, so a number split between two records is
    // put together without the caller noticing.
    bool byte(quint8* out) {
        while (m_i < m_pieces.size() && m_at >= m_pieces.at(m_i).size()) {
            ++m_i;
            m_at = 0;
        }
        if (m_i >= m_pieces.size()) return false;
        *out = quint8(m_pieces.at(m_i).at(m_at++));
        return true;
    }
    bool u16(quint16* out) {
        quint8 a = 0, b = 0;
        if (!byte(&a) || !byte(&b)) return false;
        *out = quint16(a | (b << 8));
        return true;
    }
    bool u32(quint32* out) {
        quint16 a = 0, b = 0;
        if (!u16(&a) || !u16(&b)) return false;
        *out = a | (quint32(b) << 16);
        return true;
    }
    // May stop exactly at a piece's end without entering the next one; the next byte() makes that
    // step.
    bool skip(qint64 n) {
        while (n > 0) {
            if (m_i >= m_pieces.size()) return false;
            const qint64 left = m_pieces.at(m_i).size() - m_at;
            if (n <= left) {
                m_at += n;
                return true;
            }
            n -= left;
            ++m_i;
            m_at = 0;
        }
        return true;
    }

    // A string's header and characters (XLUnicodeString, with the rich-text runs and far-east
    // data of a shared string passed over when its flags say they follow).
    bool string(QString* out, bool shortCount = false) {
        quint16 chars = 0;
        quint8 flags = 0;
        if (shortCount) {
            quint8 n = 0;
            if (!byte(&n)) return false;
            chars = n;
        } else if (!u16(&chars)) {
            return false;
        }
        if (!byte(&flags)) return false;
        quint16 runs = 0;
        quint32 farEast = 0;
        // The two optional counts come before the characters, but the data they count comes after
        // them, 4 bytes for each run. Both must be skipped, or the next shared string would start
        // in the middle of this one's formatting.
        if ((flags & 0x08) && !u16(&runs)) return false;
        if ((flags & 0x04) && !u32(&farEast)) return false;
        if (!characters(chars, flags & 0x01, out)) return false;
        return skip(qint64(runs) * 4) && skip(farEast);
    }

private:
    bool characters(int n, bool wide, QString* out) {
        out->clear();
        out->reserve(n);
        while (n > 0) {
            if (m_i >= m_pieces.size()) return false;
            // The new flags byte can change the width midway: of 10 two-byte characters 6 may end
            // one record, and the other 4 follow as single bytes in the next. Reading that flags
            // byte as text would shift all that follows.
            if (m_at >= m_pieces.at(m_i).size()) {
                // The characters go on in the next record, after a flags byte of their own.
                ++m_i;
                m_at = 0;
                if (m_i >= m_pieces.size() || m_pieces.at(m_i).isEmpty()) return false;
                wide = quint8(m_pieces.at(m_i).at(0)) & 0x01;
                m_at = 1;
                continue;
            }
            const QByteArrayView p = m_pieces.at(m_i);
            // Counts whole characters only: 7 bytes left hold 3 wide ones, and if more are due the
            // odd byte makes the next round fail.
            const qsizetype fit = (p.size() - m_at) / (wide ? 2 : 1);
            if (fit == 0) return false; // half a character before the record's end
            const qsizetype take = std::min<qsizetype>(n, fit);
            // A one-byte character is the low half of a UTF-16 unit whose high half is 0, so it
            // needs no code page.
            for (qsizetype k = 0; k < take; ++k)
                out->append(wide ? QChar(XlsBiff::u16(p, m_at + 2 * k)) : QChar(quint8(p.at(m_at + k))));
            m_at += take * (wide ? 2 : 1);
            n -= int(take);
        }
        return true;
    }

    QList<QByteArrayView> m_pieces;
    qsizetype m_i = 0, m_at = 0;
};

QString errorText(quint8 code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// An RK number: 30 bits of an integer or of a double's top, maybe hundredths.
double rkNumber(quint32 rk) {
    double v = 0;
    if (rk & 0x02) {
        // The shift is done on the signed value so that negative integers keep their sign.
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// Does no range check of its own: the caller must have made sure that 8 bytes stand at `at`.
double doubleAt(QByteArrayView b, qsizetype at) {
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | quint8(b.at(at + i));
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The data is a view into the stream handed to nextRecord(), valid only while that stream is
// unchanged.
struct Record {
    quint16 type = 0;
    QByteArrayView data;
};

enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kDateMode = 0x0022,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The record at *at, which then moves past it; false at the stream's end or for a record
// that runs past it.
bool nextRecord(const QByteArray& s, qsizetype* at, Record* r) {
    if (*at + 4 > s.size()) return false;
    r->type = u16(s, *at);
    const quint16 len = u16(s, *at + 2);
    if (*at + 4 + len > s.size()) return false;
    r->data = QByteArrayView(s.constData() + *at + 4, len);
    *at += 4 + len;
    return true;
}

// The record and the CONTINUE records right after it, as one run of bytes.
Pieces withContinues(const QByteArray& s, qsizetype* at, QByteArrayView first) {
    Pieces p;
    p.add(first);
    Record next;
    for (qsizetype look = *at; nextRecord(s, &look, &next) && next.type == kContinue; look = *at) {
        p.add(next.data);
        *at = look;
    }
    return p;
}

} // namespace XlsBiff

using namespace XlsBiff;

bool XlsRecords::fail(Problem p, const QString& detail) {
    m_problem = p;
    m_detail = detail;
    return false;
}

bool XlsRecords::open(const QByteArray& file, int maxStrings) {
    *this = {};
    CompoundFile cf;
    if (!cf.open(file)) return fail(Problem::Damaged, QStringLiteral("文件结构"));
    m_book = cf.stream(QStringLiteral("Workbook"));
    if (m_book.isEmpty()) {
        // A container with only a "Book" stream holds a workbook from before BIFF8, which gets its
        // own answer instead of being called damaged.
        if (!cf.stream(QStringLiteral("Book")).isEmpty()) return fail(Problem::OldVersion, {});
        return fail(Problem::Damaged, QStringLiteral("没有工作簿数据"));
    }
    qsizetype at = 0;
    Record r;
    // Only BIFF8 (Excel 97 on): its BOF gives version 0x0600.
    if (!nextRecord(m_book, &at, &r) || r.type != kBof || r.data.size() < 4)
        return fail(Problem::Damaged, QStringLiteral("没有工作簿数据"));
    if (u16(r.data, 0) != 0x0600) return fail(Problem::OldVersion, {});
    const QString globals = QStringLiteral("工作簿记录");
    bool ended = false;
    while (nextRecord(m_book, &at, &r)) {
        const QByteArrayView d = r.data;
        if (r.type == kEof) {
            ended = true;
            break;
        }
        switch (r.type) {
        // Stops at once, since the contents of the records after this one are encrypted and would
        // be read as nonsense.
        case kFilePass:
            return fail(Problem::Encrypted, {});
        case kDateMode:
            m_date1904 = d.size() >= 2 && u16(d, 0) == 1;
            break;
        case kFormat: {
            if (d.size() < 2) return fail(Problem::Damaged, globals);
            Pieces p;
            p.add(d.sliced(2));
            QString code;
            if (!p.string(&code)) return fail(Problem::Damaged, globals);
            m_formats.insert(u16(d, 0), code);
            break;
        }
        // A cell names its format by position in this list, so a record too short is an error:
        // skipping it would give all later formats the wrong number.
        case kXf:
            if (d.size() < 4) return fail(Problem::Damaged, globals);
            m_xfFormats.append(u16(d, 2));
            break;
        // The first four bytes are where the sheet's own BOF stands in the stream, byte 5 is the
        // sheet's kind, and the name starts at 6 with a one-byte count.
        case kBoundSheet: {
            if (d.size() < 8) return fail(Problem::Damaged, globals);
            Pieces p;
            p.add(d.sliced(6));
            QString name;
            if (!p.string(&name, true)) return fail(Problem::Damaged, globals);
            // Worksheets only: charts and macro sheets hold no rows to import.
            if (quint8(d.at(5)) == 0) m_sheets.append({name, u32(d, 0)});
            break;
        }
        case kSst: {
            if (d.size() < 8) return fail(Problem::Damaged, QStringLiteral("共享字符串"));
            const quint32 unique = u32(d, 4);
            // Compared before anything is reserved or read, so a huge count costs no memory.
            if (unique > quint32(maxStrings)) return fail(Problem::TooManyStrings, {});
            Pieces p = withContinues(m_book, &at, d.sliced(8));
            // The declared count is not believed for the reservation: 1,500,000 strings claimed by
            // a 100-byte record reserve room for 8324 at first, and the list grows if they really
            // come.
            m_strings.reserve(qsizetype(std::min<quint32>(unique, quint32(d.size() + 8224))));
            // Cells refer to these strings by index, so one unreadable string fails the whole file
            // rather than leaving a gap.
            for (quint32 i = 0; i < unique; ++i) {
                QString s;
                if (!p.string(&s)) return fail(Problem::Damaged, QStringLiteral("共享字符串"));
                m_strings.append(s);
            }
            break;
        }
        default:
            break;
        }
    }
    // Without the closing EOF record the stream was cut short, and formats or sheets may be
    // lacking even though each record read was whole.
    if (!ended) return fail(Problem::Damaged, globals);
    return true;
}

// The position in this list is the index readSheet() takes. Charts are not counted: with the tabs
// sheet, chart, sheet the last one is index 1.
QStringList XlsRecords::sheetNames() const {
    QStringList out;
    for (const SheetEntry& s : m_sheets)
        out << s.name;
    return out;
}

QString XlsRecords::formatCode(int xf, int* builtin) const {
    *builtin = 0;
    if (xf < 0 || xf >= m_xfFormats.size()) return {};
    const int id = m_xfFormats.at(xf);
    // A code stored in the file wins over Excel's own format of the same number. An xf out of
    // range ends above with an empty code and number 0.
    if (const auto it = m_formats.constFind(id); it != m_formats.cend()) return *it;
    *builtin = id;
    return {};
}

bool XlsRecords::readSheet(int index, const std::function<bool(const Cell&)>& take, QList<Range>* merged,
                           Size* size) {
    // Cleared first, so that after a false answer None can only mean that `take` asked to stop.
    m_problem = Problem::None;
    m_detail.clear();
    merged->clear();
    *size = {};
    if (index < 0 || index >= m_sheets.size()) return fail(Problem::Damaged, {});
    const QString where = QStringLiteral("工作表“%1”").arg(m_sheets.at(index).name);
    qsizetype at = m_sheets.at(index).start;
    Record r;
    if (!nextRecord(m_book, &at, &r) || r.type != kBof) return fail(Problem::Damaged, where);
    // A formula showing a text is followed by a STRING record holding it.
    bool pending = false;
    Cell formula;
    // Delivers a formula whose text never came. Cell records call it before handing on their own
    // cell, which keeps the file's order; with nothing waiting it just answers true.
    const auto flush = [&] {
        if (!pending) return true;
        pending = false;
        formula.kind = Cell::NoValue;
        return take(formula);
    };
    int depth = 1; // an embedded chart has its own BOF … EOF inside the sheet's
    while (nextRecord(m_book, &at, &r)) {
        const QByteArrayView d = r.data;
        if (r.type == kBof) {
            ++depth;
            continue;
        }
        // The sheet's own EOF also releases a formula still waiting. An embedded chart's EOF only
        // lowers the depth.
        if (r.type == kEof && --depth == 0) return flush();
        // Records inside an embedded chart can have the same types as cells and would otherwise be
        // taken for cells of the sheet.
        if (depth > 1) continue;
        Cell c;
        // Cell records share their first six bytes: row, column and format. `need` is the size up
        // to the end of the fields the case reads by offset, such as 14 for a double at 6.
        const auto place = [&](int need) {
            if (d.size() < need) return false;
            c = {};
            c.row = u16(d, 0);
            c.col = u16(d, 2);
            c.xf = u16(d, 4);
            return true;
        };
        switch (r.type) {
        case kDimensions:
            // The ends stored here are one past the last row and column, so they serve as counts
            // from the sheet's first cell: A1:C10 gives 10 and 3.
            if (d.size() < 12) return fail(Problem::Damaged, where);
            *size = {qint64(u32(d, 4)), qint64(u16(d, 10))};
            break;
        case kLabelSst: {
            if (!flush()) return false;
            if (!place(10)) return fail(Problem::Damaged, where);
            const quint32 i = u32(d, 6);
            if (i >= quint32(m_strings.size())) return fail(Problem::Damaged, where);
            c.kind = Cell::Text;
            c.text = m_strings.at(i);
            if (!take(c)) return false;
            break;
        }
        // These carry their text in the record itself, after the six common bytes, instead of an
        // index into the shared strings.
        case kLabel:
        case kRString: {
            if (!flush()) return false;
            if (!place(8)) return fail(Problem::Damaged, where);
            Pieces p;
            p.add(d.sliced(6));
            if (!p.string(&c.text)) return fail(Problem::Damaged, where);
            c.kind = Cell::Text;
            if (!take(c)) return false;
            break;
        }
        case kNumber:
            if (!flush()) return false;
            if (!place(14)) return fail(Problem::Damaged, where);
            c.kind = Cell::Number;
            c.number = doubleAt(d, 6);
            if (!take(c)) return false;
            break;
        case kRk:
            if (!flush()) return false;
            if (!place(10)) return fail(Problem::Damaged, where);
            c.kind = Cell::Number;
            c.number = rkNumber(u32(d, 6));
            if (!take(c)) return false;
            break;
        case kMulRk: {
            if (!flush()) return false;
            if (d.size() < 6 || (d.size() - 6) % 6 != 0) return fail(Problem::Damaged, where);
            const int row = u16(d, 0), first = u16(d, 2);
            const int n = int(d.size() - 6) / 6;
            // The record is row, first column, 6 bytes for each cell and last column. Columns 2 to
            // 4 take 24 bytes, so n is 3 and the last column must be 2 + 3 - 1 = 4; a mismatch
            // means the cells can't be placed.
            if (u16(d, d.size() - 2) != first + n - 1) return fail(Problem::Damaged, where);
            for (int k = 0; k < n; ++k) {
                c = {};
                c.row = row;
                c.col = first + k;
                c.xf = u16(d, 4 + 6 * k);
                c.kind = Cell::Number;
                c.number = rkNumber(u32(d, 6 + 6 * k));
                if (!take(c)) return false;
            }
            break;
        }
        case kBoolErr:
            if (!flush()) return false;
            if (!place(8)) return fail(Problem::Damaged, where);
            if (d.at(7) == 0) {
                // A boolean typed into an .xls reads as 1 or 0, as the imports have always read it.
                c.kind = Cell::Boolean;
                c.text = d.at(6) ? QStringLiteral("1") : QStringLiteral("0");
            } else {
                c.kind = Cell::Error;
                c.text = errorText(quint8(d.at(6)));
            }
            if (!take(c)) return false;
            break;
        case kFormula: {
            if (!flush()) return false;
            if (!place(20)) return fail(Problem::Damaged, where);
            // The 8 result bytes are a double unless the top two are 0xFFFF, which no ordinary
            // number has. Then byte 6 tells the kind of result and byte 8 holds a boolean or error
            // code.
            if (u16(d, 12) != 0xFFFF) {
                c.number = doubleAt(d, 6);
                c.kind = std::isfinite(c.number) ? Cell::Number : Cell::NoValue;
            } else {
                switch (quint8(d.at(6))) {
                case 0: // its text follows in a STRING record
                    formula = c;
                    pending = true;
                    // Goes on to the next record; a break would only leave the inner switch and
                    // hand on the cell without its text.
                    continue;
                case 1:
                    c.kind = Cell::Boolean;
                    c.text = d.at(8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    break;
                case 2:
                    c.kind = Cell::Error;
                    c.text = errorText(quint8(d.at(8)));
                    break;
                default: // 3, an empty text, is also what a writer that computes nothing saves
                    c.kind = Cell::NoValue;
                    break;
                }
            }
            if (!take(c)) return false;
            break;
        }
        case kString: {
            // Only a waiting formula gives this text a place. Other records may stand between the
            // two, as those not handled here leave `pending` alone.
            if (!pending) break;
            pending = false;
            Pieces p = withContinues(m_book, &at, d);
            if (!p.string(&formula.text)) return fail(Problem::Damaged, where);
            formula.kind = formula.text.isEmpty() ? Cell::NoValue : Cell::Text;
            if (!take(formula)) return false;
            break;
        }
        case kMergedCells: {
            if (d.size() < 2) return fail(Problem::Damaged, where);
            const int n = u16(d, 0);
            // Each range takes 8 bytes after the 2-byte count, so 3 ranges need 26. Ranges are
            // appended, since a sheet can spread them over several of these records.
            if (2 + 8 * qsizetype(n) > d.size()) return fail(Problem::Damaged, where);
            for (int k = 0; k < n; ++k) {
                const qsizetype q = 2 + 8 * k;
                merged->append({u16(d, q), u16(d, q + 2), u16(d, q + 4), u16(d, q + 6)});
            }
            break;
        }
        default:
            break;
        }
    }
    // The stream ended before the sheet did.
    return fail(Problem::Damaged, where);
}
