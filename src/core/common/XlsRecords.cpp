#include "core/common/XlsRecords.h"

#include <QtEndian>
#include <cstring>

// A named namespace: the unity build joins this file with others that have helpers of these names.
namespace XlsBiff {

quint16 u16(const QByteArray& b, qsizetype at) {
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray& b, qsizetype at) {
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// The streams of an OLE compound file, as the .xls container holds its workbook.
class CompoundFile {
public:
    bool open(const QByteArray& file) {
        m_file = file;
        if (!file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")) || file.size() < 512) return false;
        const int shift = u16(file, 0x1E), miniShift = u16(file, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6) return false;
        m_sector = 1 << shift;
        m_mini = 1 << miniShift;
        m_cutoff = u32(file, 0x38);
        // The sectors of the allocation table: 109 named in the header, the rest in a chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            if (const quint32 s = u32(file, 0x4C + 4 * i); s < kEndOfChain - 4) fatSectors << s;
        quint32 difat = u32(file, 0x44);
        for (quint32 n = u32(file, 0x48); n > 0 && difat < kEndOfChain - 4; --n) {
            const qsizetype at = offset(difat);
            if (at + m_sector > file.size()) return false;
            // A chain that runs in a circle or past what the file could need is no workbook.
            if (fatSectors.size() > file.size() / m_sector / (m_sector / 4) + 2) return false;
            for (int i = 0; i < m_sector / 4 - 1; ++i)
                if (const quint32 s = u32(file, at + 4 * i); s < kEndOfChain - 4) fatSectors << s;
            difat = u32(file, at + m_sector - 4);
        }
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

    // The stream of that name anywhere in the directory; empty when there is none.
    QByteArray stream(const QString& name) const {
        for (qsizetype at = 0; at + 128 <= m_dir.size(); at += 128) {
            if (m_dir.at(at + 66) != 2) continue;
            const int bytes = std::min<int>(u16(m_dir, at + 64), 64);
            if (bytes < 2) continue;
            const QString n =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(m_dir.constData() + at), bytes / 2 - 1);
            if (n != name) continue;
            const quint32 start = u32(m_dir, at + 116), size = u32(m_dir, at + 120);
            QByteArray data = size < m_cutoff ? miniChain(start, size) : chain(start, size);
            return data.size() >= qsizetype(size) ? data.left(size) : QByteArray();
        }
        return {};
    }

private:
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

// A BIFF8 string: `chars` characters after a flags byte at `at` (compressed Latin-1 or UTF-16).
QString biffString(const QByteArray& b, qsizetype at, int chars) {
    const quint8 flags = at >= 0 && at < b.size() ? quint8(b.at(at)) : 0;
    qsizetype p = at + 1;
    if (flags & 0x08) p += 2; // rich text runs' count
    if (flags & 0x04) p += 4; // far-east data's size
    if (flags & 0x01) {
        const qsizetype n = std::max<qsizetype>(0, std::min<qsizetype>(chars, (b.size() - p) / 2));
        QString s(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            s[i] = QChar(u16(b, p + 2 * i));
        return s;
    }
    const qsizetype n = std::min<qsizetype>(chars, b.size() - p);
    return n > 0 ? QString::fromLatin1(b.constData() + p, n) : QString();
}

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

struct Record {
    quint16 type = 0;
    QByteArray data;
};

// The records from `at` on; false at the stream's end.
bool nextRecord(const QByteArray& s, qsizetype* at, Record* r) {
    if (*at + 4 > s.size()) return false;
    r->type = u16(s, *at);
    const quint16 len = u16(s, *at + 2);
    if (*at + 4 + len > s.size()) return false;
    r->data = s.mid(*at + 4, len);
    *at += 4 + len;
    return true;
}

} // namespace XlsBiff

using namespace XlsBiff;

bool XlsRecords::read(const QByteArray& file) {
    m_sheets.clear();
    CompoundFile cf;
    if (!cf.open(file)) return false;
    const QByteArray book = cf.stream(QStringLiteral("Workbook"));
    qsizetype at = 0;
    Record r;
    // Only BIFF8 (Excel 97 on): its BOF gives version 0x0600.
    if (!nextRecord(book, &at, &r) || r.type != 0x0809 || u16(r.data, 0) != 0x0600) return false;
    QList<std::pair<QString, quint32>> sheets;
    while (nextRecord(book, &at, &r) && r.type != 0x000A)
        if (r.type == 0x0085 && r.data.size() >= 8 && quint8(r.data.at(5)) == 0)
            sheets.append({biffString(r.data, 7, quint8(r.data.at(6))), u32(r.data, 0)});
    for (const auto& [name, start] : sheets) {
        SheetExtras extras;
        qsizetype p = start;
        if (!nextRecord(book, &p, &r) || r.type != 0x0809) continue;
        quint64 pendingText = 0;
        bool pending = false;
        while (nextRecord(book, &p, &r) && r.type != 0x000A) {
            if (r.type == 0x0006 && r.data.size() >= 20) {
                const quint64 k = key(u16(r.data, 0), u16(r.data, 2));
                Formula f;
                pending = false;
                if (u16(r.data, 12) != 0xFFFF) {
                    f.kind = Formula::Number;
                    std::memcpy(&f.number, r.data.constData() + 6, 8);
                    f.number = qFromLittleEndian(f.number);
                } else if (r.data.at(6) == 0) {
                    f.kind = Formula::Text; // its text follows in a STRING record
                    pending = true;
                    pendingText = k;
                } else if (r.data.at(6) == 1) {
                    f.kind = Formula::Boolean;
                    f.text = r.data.at(8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (r.data.at(6) == 2) {
                    f.kind = Formula::Error;
                    f.text = errorText(quint8(r.data.at(8)));
                }
                extras.formulas.insert(k, f);
            } else if (r.type == 0x0207 && pending) {
                extras.formulas[pendingText].text = biffString(r.data, 2, u16(r.data, 0));
                pending = false;
            } else if (r.type == 0x00E5) {
                const int n = u16(r.data, 0);
                for (int i = 0; i < n && 2 + 8 * (i + 1) <= r.data.size(); ++i) {
                    const qsizetype q = 2 + 8 * i;
                    extras.merged.append(
                        {u16(r.data, q), u16(r.data, q + 2), u16(r.data, q + 4), u16(r.data, q + 6)});
                }
            }
        }
        m_sheets.insert(name, extras);
    }
    return true;
}

const XlsRecords::SheetExtras* XlsRecords::sheet(const QString& name) const {
    const auto it = m_sheets.constFind(name);
    return it == m_sheets.cend() ? nullptr : &*it;
}
