/*
 * Reads a zip's entries into a list of name and content pairs, and builds a zip in memory from
 * such a list. The fuzzers unpack a good workbook once, then change and pack a copy for each
 * sample. Checksums and sizes are computed while packing, so a changed part still matches its
 * headers.
 */
#pragma once

// The parts of an .xlsx taken out of its zip and packed again, for the fuzzers.
#include "core/common/ZipArchive.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <zlib.h>

using Parts = QList<QPair<QString, QByteArray>>;

// Appends to parts without clearing it; on a failed read, the entries read before it stay there.
inline bool unpack(const QString& path, Parts* parts) {
    ZipArchive in;
    if (!in.open(path)) return false;
    for (const QString& n : in.names()) {
        QByteArray data;
        if (!in.read(n, &data)) return false;
        parts->append(qMakePair(n, data));
    }
    return true;
}

// Lowest byte first: 0x0800 at width 2 gives 00 08.
inline void putLe(QByteArray& out, quint32 v, int width) {
    for (int i = 0; i < width; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A zip of stored (unpacked) entries, written here so that each sample costs one file write.
inline QByteArray storedZip(const Parts& parts) {
    QByteArray out, directory;
    for (const auto& p : parts) {
        const QByteArray name = p.first.toUtf8();
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(p.second.constData()), uInt(p.second.size())));
        // Taken before the local header is appended, because the directory entry must point at
        // that header's first byte.
        const quint32 offset = quint32(out.size()), size = quint32(p.second.size());
        putLe(out, 0x04034b50, 4);
        putLe(out, 20, 2);
        putLe(out, 0x0800, 2); // names in UTF-8
        putLe(out, 0, 2);      // stored
        putLe(out, 0, 4);      // time and date
        putLe(out, crc, 4);
        // Packed and unpacked size, equal because the entry is stored.
        putLe(out, size, 4);
        putLe(out, size, 4);
        putLe(out, quint32(name.size()), 2);
        putLe(out, 0, 2);
        out += name + p.second;
        putLe(directory, 0x02014b50, 4);
        putLe(directory, 20, 2);
        putLe(directory, 20, 2);
        putLe(directory, 0x0800, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 4);
        putLe(directory, crc, 4);
        putLe(directory, size, 4);
        putLe(directory, size, 4);
        putLe(directory, quint32(name.size()), 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 4);
        putLe(directory, offset, 4);
        directory += name;
    }
    // Where the directory starts, so it must be read before the directory is appended.
    const quint32 at = quint32(out.size());
    out += directory;
    putLe(out, 0x06054b50, 4);
    putLe(out, 0, 4);
    // Only 16 bits are kept: 65536 parts would be written as 0.
    putLe(out, quint32(parts.size()), 2);
    putLe(out, quint32(parts.size()), 2);
    putLe(out, quint32(directory.size()), 4);
    putLe(out, at, 4);
    putLe(out, 0, 2);
    return out;
}
