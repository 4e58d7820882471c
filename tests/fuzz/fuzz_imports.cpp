// Feeds the four imports (材料库表, 员工表, 员工考勤表, 计划表) on a real database workbooks that
// LibreOffice wrote, changed by their structure: an .xls record by record (shared strings' flags
// and lengths, CONTINUE splits, merged ranges by the thousand and overlapping, formula results
// and formats, cell places, cuts), an .xlsx part by part (merged ranges, formulas without values
// or with errors, styles, shared strings, cuts). Built under the address and undefined-behaviour
// sanitizers by scripts/fuzz-imports.sh, which runs it for a given time: any bad access ends the
// run with the case in the findings folder; a case that takes longer than a second is kept there.
//
//   fuzz_imports SECONDS [SEED] [FINDINGS]
//   fuzz_imports --hostile FOLDER   (writes crafted hostile cases — overlapping merges, lying string
//                                  flags, split strings — and times each import)
//   fuzz_imports --time KIND FILE…  (times the import KIND — catalogue, staff, attendance, plan — of each
//   file)
#include "CoreEnv.h"
#include "FuzzZip.h"
#include "XlsFile.h"

#include "core/db/Transaction.h"
#include "core/masterdata/CatalogueImport.h"
#include "core/purchase/PlanStore.h"
#include "core/staff/AttendanceStore.h"
#include "core/staff/StaffStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

std::mt19937_64 rng;

int below(qsizetype n) {
    return n <= 0 ? 0 : int(rng() % quint64(n));
}

template <typename T, std::size_t N> T any(const T (&values)[N]) {
    return values[below(qsizetype(N))];
}

void put16(QByteArray& d, qsizetype at, quint16 v) {
    if (at >= 0 && at + 2 <= d.size()) qToLittleEndian(v, d.data() + at);
}

void put32(QByteArray& d, qsizetype at, quint32 v) {
    if (at >= 0 && at + 4 <= d.size()) qToLittleEndian(v, d.data() + at);
}

quint16 get16(const QByteArray& d, qsizetype at) {
    return at >= 0 && at + 2 <= d.size() ? qFromLittleEndian<quint16>(d.constData() + at) : 0;
}

using Records = QList<XlsFile::Record>;

// The indexes of the records of that type; -1 when there is none.
qsizetype oneOf(const Records& r, std::initializer_list<quint16> types) {
    QList<qsizetype> found;
    for (qsizetype i = 0; i < r.size(); ++i)
        if (std::find(types.begin(), types.end(), r.at(i).type) != types.end()) found << i;
    return found.isEmpty() ? -1 : found.at(below(found.size()));
}

// Where each string of a shared-string record starts (its count), as a well-formed one holds them.
QList<qsizetype> stringStarts(const QByteArray& d) {
    QList<qsizetype> out;
    for (qsizetype at = 8; at + 3 <= d.size();) {
        out << at;
        const quint8 flags = quint8(d.at(at + 2));
        qsizetype next = at + 3 + get16(d, at) * ((flags & 1) ? 2 : 1);
        if (flags & 0x08) next += 2 + 4 * get16(d, at + 3);
        if (flags & 0x04) break; // far-east data's size comes before the characters; no seed has it
        at = next;
    }
    return out;
}

// One change to an .xls's records, chosen by structure.
void changeRecords(Records& r, bool* keepPositions) {
    const qsizetype sst = oneOf(r, {XlsFile::kSst});
    switch (below(12)) {
    case 0: { // a shared string's flags
        if (sst < 0) break;
        const QList<qsizetype> s = stringStarts(r.at(sst).data);
        if (s.isEmpty()) break;
        const quint8 flags[] = {0x00, 0x01, 0x04, 0x05, 0x08, 0x09, 0x0C, 0x0D, 0xFF};
        r[sst].data[s.at(below(s.size())) + 2] = char(any(flags));
        break;
    }
    case 1: { // a shared string's length, or the table's count
        if (sst < 0) break;
        const QList<qsizetype> s = stringStarts(r.at(sst).data);
        if (!s.isEmpty() && below(2)) {
            const qsizetype at = s.at(below(s.size()));
            const quint16 n = get16(r.at(sst).data, at);
            const quint16 lengths[] = {0, 1, 0xFFFF, quint16(n + 1), quint16(n * 2 + 7), 0x7FFF};
            put16(r[sst].data, at, any(lengths));
        } else {
            const quint32 counts[] = {0, 1, quint32(s.size() + 1), 0x7FFFFFFF, 0xFFFFFFFF, 2000001};
            put32(r[sst].data, below(2) ? 4 : 0, any(counts));
        }
        break;
    }
    case 2: { // the shared strings, or a formula's text, cut into CONTINUE records
        const qsizetype at = oneOf(r, {XlsFile::kSst, XlsFile::kString, XlsFile::kLabel});
        if (at < 0 || r.at(at).data.size() < 4) break;
        QByteArray rest = r.at(at).data;
        Records pieces;
        for (int k = 0, n = 1 + below(20); k < n && rest.size() > 2; ++k) {
            const qsizetype cut = 1 + below(rest.size() - 1);
            // Excel starts the characters' rest with a flags byte; a crafted file may not.
            const QByteArray flag = below(2) ? QByteArray(1, char(below(2) ? 0x01 : 0x00)) : QByteArray();
            pieces.prepend({XlsFile::kContinue, flag + rest.mid(cut)});
            rest.truncate(cut);
        }
        r[at].data = rest;
        for (qsizetype k = 0; k < pieces.size(); ++k)
            r.insert(at + 1 + k, pieces.at(k));
        break;
    }
    case 3: { // merged ranges by the thousand, overlapping, their count lying or not
        qsizetype eof = oneOf(r, {XlsFile::kEof});
        if (eof <= 0) break;
        const int n = any({1, 8, 1024});
        QByteArray d(2, '\0');
        const quint16 lies[] = {quint16(n), quint16(n), quint16(n + 5), 0xFFFF, 0};
        put16(d, 0, any(lies));
        for (int k = 0; k < n; ++k) {
            QByteArray range(8, '\0');
            const quint16 first = quint16(below(4));
            const quint16 lasts[] = {first, 64000, 65535, 10, quint16(first - 1)};
            put16(range, 0, first);
            put16(range, 2, any(lasts));
            const quint16 col = quint16(below(9));
            put16(range, 4, col);
            put16(range, 6, quint16(col + below(250)));
            d += range;
        }
        for (int k = 0, records = any({1, 2, 64}); k < records; ++k)
            r.insert(eof, {XlsFile::kMergedCells, d});
        break;
    }
    case 4: { // a formula's result, and its format
        const qsizetype at = oneOf(r, {XlsFile::kFormula});
        if (at < 0 || r.at(at).data.size() < 20) break;
        QByteArray& d = r[at].data;
        const char* results[] = {"030000000000ffff", "000000000000ffff", "010001000000ffff",
                                 "02002a000000ffff", "02000700000000ff", "000000000000f87f",
                                 "000000000000f07f", "00000000406be440", "ffffffffffffffff"};
        d.replace(6, 8, QByteArray::fromHex(any(results)));
        if (below(2)) put16(d, 4, quint16(any({0, 15, 16, 21, 22, 62, 200, 0xFFFF})));
        if (below(3) == 0 && at + 1 < r.size() && r.at(at + 1).type == XlsFile::kString) r.removeAt(at + 1);
        break;
    }
    case 5: { // the number formats
        const qsizetype at = oneOf(r, {0x00E0, 0x041E});
        if (at < 0) break;
        QByteArray& d = r[at].data;
        if (r.at(at).type == 0x00E0)
            put16(d, 2, quint16(any({14, 22, 45, 164, 165, 0xFFFF, 3})));
        else
            put16(d, 2, quint16(any({0, 1, 0xFFFF, 200})));
        break;
    }
    case 6: { // a record cut short, or the stream cut after one
        const qsizetype at = below(r.size());
        if (below(2))
            r[at].data.truncate(below(r.at(at).data.size() + 1));
        else
            r.resize(at + 1);
        break;
    }
    case 7: { // a cell moved far, or pointing past the strings
        const qsizetype at = oneOf(r, {XlsFile::kLabelSst, XlsFile::kNumber, XlsFile::kRk, XlsFile::kFormula,
                                       XlsFile::kLabel, XlsFile::kBoolErr, 0x00BD});
        if (at < 0) break;
        QByteArray& d = r[at].data;
        const int field = below(3);
        if (field == 2 && r.at(at).type == XlsFile::kLabelSst)
            put32(d, 6, any({0xFFFFFFFFu, 5000u, 100u}));
        else
            put16(d, 2 * field, quint16(any({65535, 255, 16383, 16384, 1000})));
        break;
    }
    case 8: { // a sheet's place in the stream, or its kind
        const qsizetype at = oneOf(r, {XlsFile::kBoundSheet});
        if (at < 0) break;
        *keepPositions = true;
        if (below(2))
            put32(r[at].data, 0, any({0u, 1u, 0x7FFFFFFFu, quint32(below(20000))}));
        else
            r[at].data[5] = char(any({0, 1, 2, 6}));
        break;
    }
    case 9: { // a record repeated or dropped
        const qsizetype at = below(r.size());
        if (below(2))
            r.insert(at, r.at(at));
        else
            r.removeAt(at);
        break;
    }
    case 10: { // a record of junk among the cells
        const qsizetype at = below(r.size());
        QByteArray d;
        for (int k = 0, n = below(40); k < n; ++k)
            d += char(below(256));
        const quint16 types[] = {XlsFile::kLabelSst,
                                 XlsFile::kFormula,
                                 XlsFile::kString,
                                 XlsFile::kMergedCells,
                                 0x00BD,
                                 XlsFile::kRk,
                                 XlsFile::kBof,
                                 XlsFile::kEof,
                                 0x0200};
        r.insert(at, {any(types), d});
        break;
    }
    default: { // bytes of a record changed
        const qsizetype at = below(r.size());
        QByteArray& d = r[at].data;
        for (int k = 0, n = 1 + below(4); k < n && !d.isEmpty(); ++k)
            d[below(d.size())] = char(below(256));
        break;
    }
    }
}

QByteArray changedXls(const QByteArray& seed) {
    Records r = XlsFile::records(XlsFile::workbookStream(seed));
    bool keep = false;
    for (int k = 0, n = 1 + below(3); k < n && !r.isEmpty(); ++k)
        changeRecords(r, &keep);
    QByteArray out = XlsFile::write(r, keep);
    if (below(10) == 0) out.truncate(512 + below(out.size() - 512));
    return out;
}

// One change to an .xlsx's parts, chosen by structure.
void changeParts(Parts& parts) {
    const auto part = [&](const QString& name) -> QByteArray* {
        for (auto& p : parts)
            if (p.first == name) return &p.second;
        return nullptr;
    };
    QByteArray* sheet = part(QStringLiteral("xl/worksheets/sheet1.xml"));
    QByteArray* strings = part(QStringLiteral("xl/sharedStrings.xml"));
    QByteArray* styles = part(QStringLiteral("xl/styles.xml"));
    if (!sheet) return;
    switch (below(7)) {
    case 0: { // merged ranges by the thousand, overlapping
        QByteArray m = "<mergeCells>";
        const char* refs[] = {"A1:H64000", "A2:A1048576", "B2:C9", "A1:XFD1048576", "C3:A1", "A2:H64000"};
        for (int k = 0, n = any({1, 100, 10000}); k < n; ++k)
            m += QByteArray("<mergeCell ref=\"") + any(refs) + "\"/>";
        m += "</mergeCells>";
        const qsizetype at = sheet->indexOf("</sheetData>");
        if (at >= 0) sheet->insert(at + 12, m);
        break;
    }
    case 1: { // a formula's value taken away, or an error in its place
        static const QRegularExpression value(QStringLiteral("<v>[^<]*</v>"));
        QString x = QString::fromUtf8(*sheet);
        QList<QRegularExpressionMatch> found;
        for (auto it = value.globalMatch(x); it.hasNext();)
            found << it.next();
        if (found.isEmpty()) break;
        const QRegularExpressionMatch m = found.at(below(found.size()));
        const char* instead[] = {"", "<f>1+1</f>", "<f>NA()</f><v>#N/A</v>", "<v></v>", "<v>1e400</v>"};
        x.replace(m.capturedStart(), m.capturedLength(), QString::fromLatin1(any(instead)));
        if (below(2)) x.replace(QStringLiteral("t=\"s\""), QStringLiteral("t=\"e\""));
        *sheet = x.toUtf8();
        break;
    }
    case 2: { // a cell's style, pointing at a date or past the styles
        const qsizetype at = sheet->indexOf("<c r=", below(sheet->size()));
        if (at >= 0) sheet->insert(at + 2, QByteArray("s=\"") + any({"1", "2", "99999", "-1"}) + "\" ");
        if (styles && below(2))
            styles->replace("numFmtId=\"0\"", any({"numFmtId=\"14\"", "numFmtId=\"164\""}));
        break;
    }
    case 3: // the shared strings' counts, or a string taken out
        if (!strings) break;
        if (below(2))
            strings->replace("count=\"", QByteArray("count=\"") + any({"9999999", "0", "-"}));
        else if (const qsizetype at = strings->indexOf("<si>", below(strings->size())); at >= 0)
            strings->remove(at, 4 + below(30));
        break;
    case 4: { // a part cut short
        auto& p = parts[below(parts.size())];
        p.second.truncate(below(p.second.size() + 1));
        break;
    }
    case 5: // a cell far away
        sheet->replace("<c r=\"A", any({"<c r=\"XFD", "<c r=\"A1048576", "<c r=\"AAAA"}));
        break;
    default: { // bytes changed in a part
        auto& p = parts[below(parts.size())];
        for (int k = 0, n = 1 + below(4); k < n && !p.second.isEmpty(); ++k)
            p.second[below(p.second.size())] = any({'<', '>', '"', '0', '9', '&', 'x'});
        break;
    }
    }
}

QByteArray changedXlsx(const Parts& seed) {
    Parts parts = seed;
    for (int k = 0, n = 1 + below(2); k < n; ++k)
        changeParts(parts);
    return storedZip(parts);
}

struct Seed {
    QString kind, path;
    QByteArray bytes;
    Parts parts;
};

// The import the workbook is made for, in a transaction rolled back after it.
void runImport(const QString& kind, const QString& path) {
    Transaction tx;
    if (kind == QLatin1String("catalogue")) {
        CatalogueImport::importWorkbook(path);
    } else if (kind == QLatin1String("staff")) {
        StaffStore::importWorkbook(path);
    } else if (kind == QLatin1String("attendance")) {
        AttendanceStore::importWorkbook(path);
    } else {
        QList<PlanStore::PlanSheetLine> lines;
        PlanStore::readPlanSheet(path, {}, &lines);
    }
}

// Overlapping merged ranges by the thousand and lying shared strings, as a crafted file holds them;
// each written into `folder` and imported, its time printed.
int timeHostileCases(const QString& folder, const QString& data) {
    QDir().mkpath(folder);
    QList<std::pair<QString, QByteArray>> cases;
    const Records book =
        XlsFile::records(XlsFile::workbookStream(fileBytes(data + QStringLiteral("imports/catalogue.xls"))));
    {
        // 64 records of 1,024 ranges like A2:H64000.
        Records r = book;
        QByteArray ranges(2, '\0');
        put16(ranges, 0, 1024);
        for (int k = 0; k < 1024; ++k) {
            QByteArray range(8, '\0');
            put16(range, 0, 1);
            put16(range, 2, 64000);
            put16(range, 4, quint16(k % 8));
            put16(range, 6, 7);
            ranges += range;
        }
        qsizetype eof = r.size() - 1;
        while (eof > 0 && r.at(eof).type != XlsFile::kEof)
            --eof;
        for (int n = 0; n < 64; ++n)
            r.insert(eof, {XlsFile::kMergedCells, ranges});
        cases.append({QStringLiteral("catalogue-merges.xls"), XlsFile::write(r)});
    }
    const qsizetype sst = oneOf(book, {XlsFile::kSst});
    const QList<qsizetype> starts = sst < 0 ? QList<qsizetype>() : stringStarts(book.at(sst).data);
    for (const char flags : {'\x04', '\x08'}) {
        if (starts.size() < 4) break;
        Records r = book;
        r[sst].data[starts.at(3) + 2] = flags;
        cases.append({QStringLiteral("catalogue-flags%1.xls").arg(int(flags)), XlsFile::write(r)});
    }
    {
        // The shared strings in 20 pieces, none starting with a flags byte.
        Records r = book;
        QByteArray rest = r.at(sst).data;
        Records pieces;
        for (int k = 0; k < 20 && rest.size() > 40; ++k) {
            pieces.prepend({XlsFile::kContinue, rest.mid(rest.size() - rest.size() / 20)});
            rest.truncate(rest.size() - rest.size() / 20);
        }
        r[sst].data = rest;
        for (qsizetype k = 0; k < pieces.size(); ++k)
            r.insert(sst + 1 + k, pieces.at(k));
        cases.append({QStringLiteral("catalogue-split.xls"), XlsFile::write(r)});
    }
    {
        // A small .xlsx with 10,000 <mergeCell ref="A1:H64000"/>.
        Parts parts;
        if (!unpack(data + QStringLiteral("imports/catalogue.xlsx"), &parts)) return 2;
        QByteArray m = "<mergeCells count=\"10000\">";
        for (int k = 0; k < 10000; ++k)
            m += "<mergeCell ref=\"A1:H64000\"/>";
        m += "</mergeCells>";
        for (auto& [name, xml] : parts)
            if (name == QLatin1String("xl/worksheets/sheet1.xml"))
                xml.insert(xml.indexOf("</sheetData>") + 12, m);
        cases.append({QStringLiteral("catalogue-merges.xlsx"), storedZip(parts)});
    }
    qint64 longest = 0;
    for (const auto& [name, bytes] : cases) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!writeFileBytes(path, bytes)) return 2;
        QElapsedTimer t;
        t.start();
        Transaction tx;
        const StoreOutcome r = CatalogueImport::importWorkbook(path);
        const qint64 ms = t.elapsed();
        longest = std::max(longest, ms);
        std::printf("%-28s %6lld ms  %s\n", qPrintable(name), ms,
                    qPrintable(r.ok ? QStringLiteral("imported") : r.message));
    }
    std::printf("longest: %lld ms\n", longest);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--hostile") == 0) {
        CoreEnv env;
        return timeHostileCases(QString::fromLocal8Bit(argv[2]),
                                QStringLiteral(CORVANE_SOURCE_DIR "/tests/common/data/"));
    }
    if (argc > 3 && qstrcmp(argv[1], "--time") == 0) {
        CoreEnv env;
        for (int i = 3; i < argc; ++i) {
            QElapsedTimer t;
            t.start();
            runImport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[i]));
            std::printf("%s %lld ms\n", argv[i], t.elapsed());
        }
        return 0;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    rng.seed(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20140701);
    const QString findings = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("fuzz-findings");
    QDir().mkpath(findings);
    CoreEnv env;
    const QString data = QStringLiteral(CORVANE_SOURCE_DIR "/tests/common/data/");
    QList<Seed> seeds;
    for (const char* kind : {"catalogue", "staff", "attendance", "plan"})
        for (const char* ext : {".xls", ".xlsx"})
            seeds.append({QString::fromLatin1(kind),
                          data + QStringLiteral("imports/") + QLatin1String(kind) + QLatin1String(ext),
                          {},
                          {}});
    seeds.append({QStringLiteral("catalogue"), data + QStringLiteral("import.xls"), {}, {}});
    seeds.append({QStringLiteral("plan"), data + QStringLiteral("formulas.xls"), {}, {}});
    for (Seed& s : seeds) {
        QFile f(s.path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read the seed %s\n", qPrintable(s.path));
            return 2;
        }
        s.bytes = f.readAll();
        if (s.path.endsWith(QLatin1String(".xlsx")) && !unpack(s.path, &s.parts)) return 2;
    }
    QElapsedTimer total;
    total.start();
    qint64 cases = 0, longest = 0, slow = 0;
    QString longestCase;
    while (total.elapsed() < qint64(seconds) * 1000) {
        const Seed& s = seeds.at(below(seeds.size()));
        const bool xlsx = !s.parts.isEmpty();
        // The case is on the disk before it runs: a crash leaves it there.
        const QString current = findings + QStringLiteral("/current") + (xlsx ? ".xlsx" : ".xls");
        const QByteArray bytes = xlsx ? changedXlsx(s.parts) : changedXls(s.bytes);
        QFile out(current);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return 2;
        out.close();
        QElapsedTimer one;
        one.start();
        runImport(s.kind, current);
        const qint64 ms = one.elapsed();
        ++cases;
        if (ms > longest) {
            longest = ms;
            longestCase = QStringLiteral("%1 (%2)").arg(cases).arg(QFileInfo(s.path).fileName());
            QFile::remove(findings + QStringLiteral("/longest") + (xlsx ? ".xlsx" : ".xls"));
            QFile::copy(current, findings + QStringLiteral("/longest") + (xlsx ? ".xlsx" : ".xls"));
        }
        if (ms > 1000) {
            ++slow;
            QFile::copy(current,
                        findings + QStringLiteral("/slow-%1").arg(cases) + (xlsx ? ".xlsx" : ".xls"));
        }
    }
    std::printf(
        "%lld cases run, no fault; the longest took %lld ms (case %s), %lld took more than a second\n", cases,
        longest, qPrintable(longestCase), slow);
    return slow == 0 ? 0 : 1;
}
