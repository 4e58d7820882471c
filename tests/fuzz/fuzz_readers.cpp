// Feeds the spreadsheet readers a corpus of damaged workbooks: a good .xlsx made here and the
// good .xls of the tests, mutated with a fixed seed (bytes flipped, cut short, sizes and
// lengths overwritten, the unpacked XML parts changed and packed again). Built with the
// address and undefined-behaviour sanitizers, which end the run on the first bad access; a
// reader may refuse any of these files, but must not crash, hang or read what it does not own.
#include "FuzzZip.h"
#include "core/common/SpreadsheetReader.h"
#include "core/common/ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <xlsxwriter.h>
#include <zlib.h>

namespace {

std::mt19937 rng(20140701);

int below(int n) {
    return n <= 0 ? 0 : int(rng() % unsigned(n));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

bool makeGoodXlsx(const QString& path) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "材料库表");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    const char* titles[] = {"编号", "品名", "规格", "单位", "数量", "日期", "完成"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    for (int r = 1; r <= 6; ++r) {
        worksheet_write_number(ws, lxw_row_t(r), 0, r, nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 1, r % 2 ? "螺纹钢" : "水泥", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 2, "Φ12", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 3, "吨", nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 4, 10.5 * r, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 5, 41821 + r, date);
        worksheet_write_boolean(ws, lxw_row_t(r), 6, r % 2, nullptr);
    }
    worksheet_write_string(ws, 9, 9, "远处", nullptr);
    lxw_worksheet* notes = workbook_add_worksheet(wb, "说明");
    worksheet_write_string(notes, 0, 0, "请在材料库表中填写", nullptr);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// One damage to raw bytes: flips, a cut, a 2- or 4-byte field overwritten (with a size or
// length taken from far inside or far past the file), a slice removed or repeated.
QByteArray damageBytes(QByteArray d, int from) {
    if (d.size() <= from + 8) return d;
    const int span = int(d.size()) - from;
    switch (below(6)) {
    case 0:
        for (int i = 0, n = 1 + below(8); i < n; ++i)
            d[from + below(span)] = char(d[from + below(span)] ^ (1 << below(8)));
        break;
    case 1:
        d.truncate(from + below(span));
        break;
    case 2: {
        const quint32 values[] = {
            0, 1, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF, quint32(d.size()), quint32(below(1 << 20))};
        const quint32 v = values[below(int(std::size(values)))];
        const int at = from + below(span - 4);
        const int width = below(2) ? 2 : 4;
        for (int i = 0; i < width; ++i)
            d[at + i] = char((v >> (8 * i)) & 0xFF);
        break;
    }
    case 3: {
        const int at = from + below(span);
        d.remove(at, 1 + below(64));
        break;
    }
    case 4: {
        const int at = from + below(span);
        d.insert(at, d.mid(at, 1 + below(256)));
        break;
    }
    default:
        for (int i = 0, n = 1 + below(4); i < n; ++i)
            d[from + below(span)] = char(below(256));
        break;
    }
    return d;
}

// The sizes and offsets of a zip's entry headers overwritten, as a crafted file would.
QByteArray damageZipHeaders(QByteArray d) {
    const QByteArray local("PK\x03\x04", 4), central("PK\x01\x02", 4);
    QList<qsizetype> fields;
    for (qsizetype at = d.indexOf(local); at >= 0; at = d.indexOf(local, at + 4))
        fields << at + 18 << at + 22;
    for (qsizetype at = d.indexOf(central); at >= 0; at = d.indexOf(central, at + 4))
        fields << at + 20 << at + 24 << at + 42;
    if (fields.isEmpty()) return d;
    const qsizetype at = fields.at(below(int(fields.size())));
    if (at + 4 > d.size()) return d;
    const quint32 values[] = {0, 1, 100, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
    const quint32 v = values[below(int(std::size(values)))];
    for (int i = 0; i < 4; ++i)
        d[at + i] = char((v >> (8 * i)) & 0xFF);
    return d;
}

// One damage to an XML part: a number changed (shared-string indexes, cell references,
// style numbers), a tag cut, a slice removed or repeated.
QByteArray damageXml(QByteArray x) {
    if (x.isEmpty()) return x;
    switch (below(4)) {
    case 0: {
        QList<qsizetype> digits;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (x.at(i) >= '0' && x.at(i) <= '9') digits << i;
        if (digits.isEmpty()) break;
        const qsizetype at = digits.at(below(int(digits.size())));
        const char* numbers[] = {"9", "99999", "1048577", "4294967296", "-1", "0", "XFD", "AAAA"};
        x.replace(at, 1, numbers[below(int(std::size(numbers)))]);
        break;
    }
    case 1: {
        const int at = below(int(x.size()));
        x.remove(at, 1 + below(40));
        break;
    }
    case 2: {
        const int at = below(int(x.size()));
        x.insert(at, x.mid(at, 1 + below(400)));
        break;
    }
    default:
        x[below(int(x.size()))] = "<>&\"'/ _x0"[below(10)];
        break;
    }
    return x;
}

// The parts with one or two of their XML texts damaged.
Parts damageParts(Parts parts) {
    for (int v = 0, n = 1 + below(2); v < n; ++v) {
        auto& p = parts[below(int(parts.size()))];
        if (p.first.endsWith(QLatin1String(".xml")) || p.first.endsWith(QLatin1String(".rels")))
            p.second = damageXml(p.second);
    }
    return parts;
}

// Reads every sheet of the file the way the imports do; the outcome itself does not matter.
void readAll(const QString& path, int* refused) {
    SpreadsheetReader book;
    if (!book.open(path)) {
        ++*refused;
        return;
    }
    for (const QString& sheet : book.sheetNames()) {
        Sheet rows;
        if (!book.readSheet(sheet, &rows)) ++*refused;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    const QString goodXlsx = dir.filePath(QStringLiteral("good.xlsx"));
    if (!makeGoodXlsx(goodXlsx)) {
        std::fprintf(stderr, "cannot write the good workbook\n");
        return 2;
    }
    const QString goodXls = QStringLiteral(CORVANE_SOURCE_DIR "/tests/common/data/import.xls");
    const QByteArray xlsx = readFile(goodXlsx), xls = readFile(goodXls);
    if (xlsx.isEmpty() || xls.isEmpty()) {
        std::fprintf(stderr, "cannot read the good workbooks\n");
        return 2;
    }
    int good = 0, refused = 0, files = 0;
    readAll(goodXlsx, &good);
    readAll(goodXls, &good);
    if (good) {
        std::fprintf(stderr, "a good workbook was refused\n");
        return 1;
    }

    const QString sample = dir.filePath(QStringLiteral("sample"));
    constexpr int kRounds = 150;
    Parts parts;
    if (!unpack(goodXlsx, &parts)) {
        std::fprintf(stderr, "cannot unpack the good workbook\n");
        return 2;
    }
    for (int i = 0; i < kRounds; ++i) {
        // Raw .xlsx bytes: most damage ends in a refused zip; the headers' sizes get their own turn.
        writeFile(sample, i % 3 == 0 ? damageZipHeaders(xlsx) : damageBytes(xlsx, 0));
        readAll(sample, &refused);
        // Unpacked parts changed and packed again, to reach the XML readers.
        writeFile(sample, storedZip(damageParts(parts)));
        readAll(sample, &refused);
        // .xls past its compound-file header, where the sectors and BIFF records lie.
        QByteArray d = damageBytes(xls, 512);
        if (below(2)) d = damageBytes(d, 512);
        writeFile(sample, d);
        readAll(sample, &refused);
        files += 3;
    }
    std::printf("%d damaged workbooks read, %d reads refused, no fault\n", files, refused);
    return 0;
}
