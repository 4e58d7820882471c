/*
 * Takes the workbook stream out of a compound file, splits it into records and builds a new
 * compound file from them. Reading follows sector chains through the allocation table, with a
 * second table for small streams. Writing first corrects the sheet offsets, then lays out header,
 * stream, directory and table in that order. The sector numbers put into the header and directory
 * depend on that layout. Reads past the end yield harmless defaults, so damaged input gives short
 * or empty results.
 */
#include "XlsFile.h"

#include <QString>
#include <QtEndian>

namespace XlsFile {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;

// Out of range reads as the end mark, which stops the chain that asked for it.
quint32 u32(const QByteArray& b, qsizetype at) {
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : kEndOfChain;
}

quint16 u16(const QByteArray& b, qsizetype at) {
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

void put16(QByteArray& b, qsizetype at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray& b, qsizetype at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

// Joins the sectors from `s` on, `table` naming each one's successor. `offset` is where sector 0
// starts: one sector into the file, past the header, or 0 in the small-stream container. The step
// limit ends a chain that loops.
QByteArray chain(const QByteArray& source, const QList<quint32>& table, quint32 s, int size,
                 qsizetype offset) {
    QByteArray out;
    for (int steps = 0; s < quint32(table.size()) && steps <= table.size(); ++steps) {
        const qsizetype at = offset + qsizetype(s) * size;
        if (at + size > source.size()) break;
        out += source.mid(at, size);
        s = table.at(s);
    }
    return out;
}

} // namespace

QByteArray workbookStream(const QByteArray& file) {
    if (file.size() < 512 || !file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return {};
    // The header holds the sector size as a power of two: 9 gives 512.
    const int sector = 1 << u16(file, 0x1E);
    QList<quint32> fat;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(file, 0x4C + 4 * i);
        if (s >= kFatSector) continue;
        for (int k = 0; k < sector / 4; ++k)
            fat << u32(file, (qsizetype(s) + 1) * sector + 4 * k);
    }
    const QByteArray dir = chain(file, fat, u32(file, 0x30), sector, sector);
    QList<quint32> miniFat;
    const QByteArray miniFatBytes = chain(file, fat, u32(file, 0x3C), sector, sector);
    for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
        miniFat << u32(miniFatBytes, i);
    // The first directory entry is the root, whose chain holds the small streams.
    const QByteArray mini = chain(file, fat, u32(dir, 116), sector, sector);
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        // The name length counts bytes with the closing null: "Workbook" has 18, so 18 / 2 - 1 = 8
        // characters.
        const int bytes = std::min<int>(u16(dir, at + 64), 64);
        if (dir.at(at + 66) != 2 || bytes < 2) continue;
        const QString name =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + at), bytes / 2 - 1);
        if (name.compare(QStringLiteral("Workbook"), Qt::CaseInsensitive) != 0) continue;
        const quint32 size = u32(dir, at + 120);
        // Streams under 4096 bytes lie in 64-byte pieces of the container, longer ones in the
        // file's own sectors.
        const QByteArray data = size < 4096 ? chain(mini, miniFat, u32(dir, at + 116), 64, 0)
                                            : chain(file, fat, u32(dir, at + 116), sector, sector);
        return data.left(size);
    }
    return {};
}

QList<Record> records(const QByteArray& stream) {
    QList<Record> out;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 len = u16(stream, at + 2);
        if (at + 4 + len > stream.size()) break;
        out.append({u16(stream, at), stream.mid(at + 4, len)});
        at += 4 + len;
    }
    return out;
}

QByteArray write(const QList<Record>& records, bool keepPositions) {
    QList<Record> r = records;
    if (!keepPositions) {
        // Each sheet's BOF after the workbook's own records, in the order of the BOUNDSHEETs.
        QList<quint32> starts;
        // The position each record will have once written: 4 bytes of head plus its data.
        qsizetype at = 0;
        int depth = 0;
        bool globals = true;
        for (const Record& rec : r) {
            // Only a BOF at depth 0 starts a sheet; one nested inside a sheet is passed over, as
            // is the workbook's own.
            if (rec.type == kBof && depth++ == 0 && !globals) starts << quint32(at);
            if (rec.type == kEof && depth > 0 && --depth == 0) globals = false;
            at += 4 + rec.data.size();
        }
        int k = 0;
        for (Record& rec : r)
            if (rec.type == kBoundSheet && rec.data.size() >= 4 && k < starts.size())
                put32(rec.data, 0, starts.at(k++));
    }
    QByteArray stream;
    for (const Record& rec : r) {
        QByteArray head(4, '\0');
        put16(head, 0, rec.type);
        put16(head, 2, quint16(rec.data.size()));
        stream += head + rec.data;
    }
    // A stream of 4096 bytes or more lies in the file's own sectors, not in the small streams'.
    const qsizetype size = std::max<qsizetype>(stream.size(), 4096);
    // Padding fills the last sector while the directory keeps `size`: 5000 bytes take 5120, or 10
    // sectors.
    stream.resize(((size + 511) / 512) * 512, '\0');
    const quint32 streamSectors = quint32(stream.size() / 512);
    quint32 fatSectors = 1;
    // The table must also cover the directory sector and itself. With 127 stream sectors, one
    // table sector falls short (128 < 129), so it takes two.
    while (fatSectors * 128 < streamSectors + 1 + fatSectors)
        ++fatSectors;
    const quint32 dirSector = streamSectors, firstFat = streamSectors + 1;
    // Bytes of FF read as kFree, so unused entries need no further writing.
    QByteArray fat(int(fatSectors * 512), '\xFF');
    for (quint32 s = 0; s < streamSectors; ++s)
        put32(fat, 4 * s, s + 1 < streamSectors ? s + 1 : kEndOfChain);
    put32(fat, 4 * dirSector, kEndOfChain);
    for (quint32 s = 0; s < fatSectors; ++s)
        put32(fat, 4 * (firstFat + s), kFatSector);
    QByteArray dir(512, '\0');
    const auto entry = [&](int index, const QString& name, char type, quint32 start, quint32 bytes) {
        const qsizetype at = 128 * index;
        for (int i = 0; i < name.size(); ++i)
            put16(dir, at + 2 * i, name.at(i).unicode());
        put16(dir, at + 64, quint16(2 * (name.size() + 1)));
        dir[at + 66] = type;
        dir[at + 67] = 1; // black
        put32(dir, at + 68, kFree);
        put32(dir, at + 72, kFree);
        // The root points to entry 1, the workbook, as its child.
        put32(dir, at + 76, index == 0 ? 1 : kFree);
        put32(dir, at + 116, start);
        put32(dir, at + 120, bytes);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kEndOfChain, 0);
    entry(1, QStringLiteral("Workbook"), 2, 0, quint32(size));
    for (int i = 2; i < 4; ++i) {
        put32(dir, 128 * i + 68, kFree);
        put32(dir, 128 * i + 72, kFree);
        put32(dir, 128 * i + 76, kFree);
    }
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
    put16(header, 0x18, 0x3E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    // Sectors of 512 bytes and small sectors of 64, as powers of two; the 512s used above rely on
    // the first.
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, fatSectors);
    put32(header, 0x30, dirSector);
    put32(header, 0x38, 4096);
    put32(header, 0x3C, kEndOfChain);
    put32(header, 0x44, kEndOfChain);
    for (int i = 0; i < 109; ++i)
        put32(header, 0x4C + 4 * i, quint32(i) < fatSectors ? firstFat + i : kFree);
    // Stream sectors count from 0, then the directory, then the table, matching dirSector and
    // firstFat.
    return header + stream + dir + fat;
}

// Finds a cell by counting outermost BOFs. The workbook's own records are index 0, so sheet 0 is
// index 1.
qsizetype cell(const QList<Record>& records, int sheet, int row, int col) {
    int depth = 0, index = -1;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Record& r = records.at(i);
        if (r.type == kBof && depth++ == 0) ++index;
        if (r.type == kEof && depth > 0) --depth;
        // Depth 1 keeps out cells of a substream nested in the sheet; the size check guards the
        // row and column read below.
        if (index != sheet + 1 || depth != 1 || r.data.size() < 4) continue;
        const bool isCell = r.type == kFormula || r.type == kLabelSst || r.type == kNumber ||
                            r.type == kLabel || r.type == kBoolErr || r.type == kRk;
        if (isCell && u16(r.data, 0) == row && u16(r.data, 2) == col) return i;
    }
    return -1;
}

} // namespace XlsFile
