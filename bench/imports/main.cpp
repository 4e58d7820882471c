// The import reader against hostile and large workbooks: how long a workbook past the limits
// takes to be refused (a part declaring too much, too many shared strings, a header that
// understates its part), how long a large sheet within the limits takes and how soon a cancel
// ends its reading, how long opening a sheet takes in a workbook of 20,000 sheets (the first
// against the last), and the longest wait between two progress calls while reading, which is
// how long an interface kept answering by the progress would not answer.
//
//   build/bench/bench_imports [sheets]

#include "core/common/SpreadsheetReader.h"
#include "core/common/ZipArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// QByteArrays, not plain literals, so that + can join them to the literals beside them.
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// An .xlsx of the given sheets (name, XML inside <sheetData>) and shared-strings part.
bool writeBook(const QString& path, const QList<QPair<QByteArray, QByteArray>>& sheets,
               const QByteArray& sharedStrings) {
    // Names and sheet XML go in unescaped, so callers must pass text that is already valid XML.
    // False means the zip couldn't be opened or committed.
    ZipArchive z;
    if (!z.open(path, ZipArchive::Create)) return false;
    QByteArray workbook =
        "<?xml version=\"1.0\"?><workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The sheet's number ties three places together: the third sheet has r:id rId3 in the
    // workbook, rId3 in the relationships, and the part sheet3.xml. If one differs, the sheet
    // can't be found.
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        z.write(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                "<?xml version=\"1.0\"?><worksheet xmlns=\"" + kMain + "\"><sheetData>" + sheets[i].second +
                    "</sheetData></worksheet>");
    }
    // With no strings, both the part and its relationship are left out, so nothing points to a
    // part that isn't there. The id rIdS can't clash with the numbered sheet ids.
    if (!sharedStrings.isEmpty()) {
        rels +=
            "<Relationship Id=\"rIdS\" Type=\"" + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        z.write(QStringLiteral("xl/sharedStrings.xml"), sharedStrings);
    }
    // The closing tags are added only here, because both texts grow with each sheet in the loop
    // above.
    z.write(QStringLiteral("xl/workbook.xml"), workbook + "</sheets></workbook>");
    z.write(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    z.write(
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"" +
            kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    return z.commit();
}

// Rows of material lines, about `bytes` of XML.
QByteArray bigSheet(qint64 bytes) {
    QByteArray xml;
    // The size is tested before a row is added, so the result passes the wanted size by less than
    // one row; the extra 4096 bytes hold that row without a new allocation.
    xml.reserve(bytes + 4096);
    for (int r = 1; xml.size() < bytes; ++r) {
        const QByteArray n = QByteArray::number(r);
        // The text is an inline string, so these books need no shared-strings part and their time
        // is that of the sheet alone.
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n +
               "\" t=\"inlineStr\"><is><t>螺纹钢HRB400Φ" + QByteArray::number(r % 97) +
               "</t></is></c><c r=\"C" + n + "\"><v>" + QByteArray::number((r * 7919) % 100003 / 8.0) +
               "</v></c></row>";
    }
    return xml;
}

// With declared set, the totals stand in the opening tag, where a reader can see them before the
// first string. Without it, the number is known only by counting.
QByteArray manyStrings(int count, bool declared) {
    QByteArray xml = "<?xml version=\"1.0\"?><sst xmlns=\"" + kMain + "\"";
    if (declared)
        xml +=
            " count=\"" + QByteArray::number(count) + "\" uniqueCount=\"" + QByteArray::number(count) + "\"";
    xml += ">";
    // One entry, <si><t>x</t></si>, is 17 bytes, so five million take 85 MB; the 200 cover the
    // head and the closing tag.
    xml.reserve(qsizetype(count) * 17 + 200);
    for (int i = 0; i < count; ++i)
        xml += "<si><t>x</t></si>";
    return xml + "</sst>";
}

// The zip with the unpacked size its central header declares for the entry set, as a hostile
// file would understate it.
QByteArray understating(QByteArray zip, const QByteArray& name, quint32 size) {
    // PK 01 02 starts an entry of the zip's central directory. The same four bytes can turn up in
    // packed data, so a hit counts only if the entry name follows at its place.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        // The name length is two bytes, low byte first: 24 and 0 give 24 for
        // xl/worksheets/sheet1.xml. The uchar casts keep a byte over 127 from turning negative.
        const qsizetype length = qsizetype(uchar(zip[at + 28])) | qsizetype(uchar(zip[at + 29])) << 8;
        // The name starts 46 bytes into the entry and the unpacked size is at 24. Four bytes
        // replace four, so all offsets in the zip stay right. The entry's local header isn't
        // touched.
        if (zip.mid(at + 46, length) == name)
            zip.replace(at + 24, 4, reinterpret_cast<const char*>(&size), 4);
    }
    return zip;
}

// Opens the book and reads its first sheet with a progress that only measures.
struct Reading {
    bool ok = false;
    // ms includes opening the book. The longest gap also counts the wait before the first progress
    // call and the one after the last.
    qint64 ms = 0, longestGapMs = 0;
    QString error;
};
// A negative cancelAfterMs means the reading is never cancelled.
Reading readFirstSheet(const QString& path, qint64 cancelAfterMs = -1) {
    Reading out;
    QElapsedTimer t, gap;
    t.start();
    gap.start();
    SpreadsheetReader book;
#ifndef BENCH_WITHOUT_PROGRESS
    // Each call ends one gap and starts the next. Returning false asks the reader to stop, so a
    // cancel can take effect only at a progress call, and the longest gap limits how late it
    // comes.
    book.setProgress([&](qint64, qint64) {
        out.longestGapMs = std::max(out.longestGapMs, gap.restart());
        return cancelAfterMs < 0 || t.elapsed() < cancelAfterMs;
    });
#endif
    Sheet rows;
    // The sheet is read only if the book opened. value(0) gives an empty name, not an access out
    // of range, when there are no sheets.
    out.ok = book.open(path) && book.readSheet(book.sheetNames().value(0), &rows);
    out.ms = t.elapsed();
    // Adds the stretch after the last progress call. If no call came at all, this makes the
    // longest gap the whole time instead of 0.
    out.longestGapMs = std::max(out.longestGapMs, gap.elapsed());
    out.error = book.error();
    return out;
}

void report(const char* what, const QString& path, qint64 cancelAfterMs = -1) {
    const Reading r = readFirstSheet(path, cancelAfterMs);
    // A failure shows only what follows the last full-width bracket （ of the message, or the whole
    // message if it has none.
    std::printf("%-46s %7.1f MB file  %6lld ms  longest wait %4lld ms  %s\n", what,
                double(QFileInfo(path).size()) / (1 << 20), static_cast<long long>(r.ms),
                static_cast<long long>(r.longestGapMs),
                r.ok ? "read" : qPrintable(r.error.section(QChar(0xff08), -1)));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // At least two sheets, so that the first and the last are different ones.
    const int sheetCount = argc > 1 ? std::max(2, atoi(argv[1])) : 20000;
    QTemporaryDir tmp;

    const QString declared = tmp.filePath(QStringLiteral("declared.xlsx"));
    if (!writeBook(declared, {{"材料库表", bigSheet(qint64(167) << 20)}}, {})) return 1;
    report("a sheet declaring 167 MB unpacked", declared);

    const QString strings = tmp.filePath(QStringLiteral("strings.xlsx"));
    // The only cell is of type s with value 0, a reference to the first shared string, so its text
    // can't be given without the strings part.
    if (!writeBook(strings, {{"材料库表", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}},
                   manyStrings(5'000'000, true)))
        return 1;
    report("5 million shared strings, count declared", strings);
    if (!writeBook(strings, {{"材料库表", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}},
                   manyStrings(5'000'000, false)))
        return 1;
    report("5 million shared strings, count not declared", strings);

    // Written here but read only at the end, where the same file serves the full reading and the
    // cancelled one.
    const QString within = tmp.filePath(QStringLiteral("within.xlsx"));
    if (!writeBook(within, {{"材料库表", bigSheet(qint64(30) << 20)}}, {})) return 1;

    // One string more than the reader's limit, each without text. The label below has its number
    // written out, so it must be changed along with kMaxSharedStrings.
    if (!writeBook(strings, {{"材料库表", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}},
                   QByteArray("<sst>") +
                       QByteArray("<si/>").repeated(SpreadsheetReader::kMaxSharedStrings + 1) + "</sst>"))
        return 1;
    report("2,000,001 empty shared strings, not declared", strings);

    const QString understated = tmp.filePath(QStringLiteral("understated.xlsx"));
    if (!writeBook(understated, {{"材料库表", bigSheet(qint64(40) << 20)}}, {})) return 1;
    QFile f(understated);
    if (!f.open(QIODevice::ReadWrite)) return 1;
    const QByteArray zip = understating(f.readAll(), "xl/worksheets/sheet1.xml", 1000);
    // readAll left the position at the end. The patched zip is as long as the old one, so writing
    // from the start replaces it all and leaves no old bytes behind.
    f.seek(0);
    f.write(zip);
    f.close();
    report("a 40 MB sheet whose header says 1000 bytes", understated);

    report("a sheet of 30 MB, within the limit", within);
    // If the whole sheet takes under 500 ms, the cancel never comes and the line says read.
    report("the same, cancelled after 500 ms", within, 500);

    QList<QPair<QByteArray, QByteArray>> sheets;
    // One small cell per sheet, so finding the sheet weighs more in the timing than reading its
    // contents.
    for (int i = 0; i < sheetCount; ++i)
        sheets.append({"表" + QByteArray::number(i + 1),
                       "<row r=\"1\"><c r=\"A1\"><v>" + QByteArray::number(i) + "</v></c></row>"});
    const QString many = tmp.filePath(QStringLiteral("sheets.xlsx"));
    if (!writeBook(many, sheets, {})) return 1;
    QElapsedTimer t;
    t.start();
    // One reader stays open for all the timings below, so they leave out the cost of opening.
    SpreadsheetReader book;
    if (!book.open(many)) return 1;
    const qint64 openMs = t.elapsed();
    // The index counts from 0 and the names from 1, so index 0 reads 表1. The result is the mean of
    // 200 readings in microseconds, or -1 if one fails.
    const auto timeSheet = [&](int index) {
        constexpr int kTimes = 200;
        Sheet rows;
        QElapsedTimer one;
        one.start();
        for (int k = 0; k < kTimes; ++k)
            if (!book.readSheet(QStringLiteral("表%1").arg(index + 1), &rows)) return -1.0;
        return double(one.nsecsElapsed()) / kTimes / 1000.0;
    };
    // Similar times mean that finding a sheet doesn't depend on its position; a much slower last
    // sheet points to a search through the list.
    const double first = timeSheet(0), last = timeSheet(sheetCount - 1);
    t.restart();
    Sheet rows;
    for (int i = 0; i < sheetCount; ++i)
        book.readSheet(QStringLiteral("表%1").arg(i + 1), &rows);
    std::printf("%d sheets: open %lld ms, first sheet %.0f us, last sheet %.0f us, every sheet %lld ms\n",
                sheetCount, static_cast<long long>(openMs), first, last, static_cast<long long>(t.elapsed()));
    return 0;
}
