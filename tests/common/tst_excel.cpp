/*
 * Checks exporting grids to .xlsx and reading .xlsx and .xls workbooks, mainly by round trips
 * through real files in the directory of a TestEnv. A book comes from ExportExcel, from
 * libxlsxwriter, from hand-written XML parts or from a fixture with a few bytes or records
 * changed, and is then read with SpreadsheetReader or through a store's import, or its zip parts
 * are searched directly. Table-driven tests pair a _data slot with the slot of the same name, and
 * QFETCH finds the columns by name and type, so the two must change together. Messages are
 * compared as literal text, places in them counted from 1, while rows and columns in the code
 * count from 0.
 */
#include "ProgressWatch.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "TestRows.h"
#include "XlsFile.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "core/common/SpreadsheetReader.h"
#include "core/common/ZipArchive.h"
#include "core/masterdata/CatalogueImport.h"
#include "core/purchase/PlanStore.h"
#include "core/staff/AttendanceStore.h"
#include "core/staff/StaffStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <sys/stat.h>
#include <xlsxwriter.h>

using Kind = SpreadsheetReader::Cell::Kind;

namespace {

// Points into the source tree, not the build directory. The files there are shared by all tests,
// so a test that changes a workbook reads it from here and writes the changed copy into its
// TestEnv.
QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/common/data/") + name;
}

// Replaces whatever the path held. A failing QVERIFY returns from this helper only: the test is
// marked as failed, but its caller goes on with the next line.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so a comparison of
// before and after means something only when the file had content at first.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A hand-made .xlsx: the given sheet XML under the name 计划表, with shared strings and styles.
void writeRawXlsx(const QString& path, const QByteArray& sheetXml, const QByteArray& sharedXml,
                  const QByteArray& stylesXml, const QByteArray& sstAttributes = {}) {
    // Nothing is checked about the XML passed in, which is what lets the tests build broken and
    // oversized books. Each argument is the inside of its root element, not a whole part.
    ZipArchive z;
    QVERIFY(z.open(path, ZipArchive::Create));
    // No part is listed with its type here. The tests that read these books expect them to open
    // all the same, with the parts found through the relationships below.
    z.write(QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>");
    z.write(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/>"
            "</Relationships>");
    // The r:id has to equal the Id of the worksheet relationship in workbook.xml.rels; the sheet
    // name is the one the reading tests ask for.
    z.write(QStringLiteral("xl/workbook.xml"),
            "<?xml version=\"1.0\"?><workbook "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            "<sheet name=\"计划表\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The targets are written in both forms on purpose: worksheets/sheet1.xml counts from the xl
    // folder, while /xl/sharedStrings.xml starts at the root of the package. A reader that handles
    // one form only loses the sheet or its texts.
    z.write(QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"/xl/sharedStrings.xml\"/>"
            "<Relationship Id=\"rId3\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/>"
            "</Relationships>");
    // The rows are pasted in between the sheetData tags as they are. A caller may therefore close
    // sheetData itself, add elements after it and open another, as the merged range row of
    // xlsxFormulasAndMergedCells_data does.
    z.write(QStringLiteral("xl/worksheets/sheet1.xml"),
            "<?xml version=\"1.0\"?><worksheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                sheetXml + "</sheetData></worksheet>");
    // The attributes follow straight after the closing quote of the namespace, so a non-empty
    // sstAttributes has to start with a blank or the XML is not well-formed.
    z.write(
        QStringLiteral("xl/sharedStrings.xml"),
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"" +
            sstAttributes + ">" + sharedXml + "</sst>");
    // With an empty stylesXml there is no cellXfs list, so the cells of such a book must carry no
    // s attribute that counts on one.
    z.write(QStringLiteral("xl/styles.xml"),
            "<?xml version=\"1.0\"?><styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                stylesXml + "</styleSheet>");
    // The results of the single writes are not looked at; the commit is where a failure shows,
    // with the archive's own message.
    QVERIFY2(z.commit(), qPrintable(z.error()));
}

// The zip with the unpacked size that its local and central headers declare for the entry set.
QByteArray declaringSize(QByteArray zip, const QByteArray& name, quint32 size) {
    // Zip headers hold their numbers low byte first. The bytes go through uchar because a plain
    // char may be signed, and a byte of 0x80 or more would then turn the sum negative.
    const auto u16 = [&](qsizetype at) {
        return qsizetype(uchar(zip[at])) | qsizetype(uchar(zip[at + 1])) << 8;
    };
    // Stores the size low byte first over the four bytes there. 167 << 20 is 0x0A700000, so the
    // bytes become 00 00 70 0A.
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // In a local header the name's length is at 26, the name itself at 30 and the unpacked size at
    // 22. The name is compared so that the other entries keep their true sizes.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        if (zip.mid(at + 30, u16(at + 26)) == name) put(at + 22);
    // The central directory repeats the size with other offsets: length of the name at 28, name at
    // 46, size at 24. Both copies are changed so that it does not matter which one a reader
    // consults.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        if (zip.mid(at + 46, u16(at + 28)) == name) put(at + 24);
    return zip;
}

// A workbook of the imports' fixtures (written by LibreOffice) with one cell changed as a
// writer other than Excel leaves it: "novalue" a formula saved without a value (xlwt's result
// bytes 03 00 00 00 00 00 ff ff; an .xlsx <f> without <v>), "error" the error #N/A.
void writeChanged(const QString& from, const QString& to, int row, int col, const QString& change) {
    // Row and col count from 0 and address the first sheet. An .xls is changed as a list of BIFF
    // records, an .xlsx as text in its sheet part; with an empty change the book is copied byte
    // for byte and row and col are not used.
    const QByteArray book = readFile(from);
    if (change.isEmpty()) {
        writeFile(to, book);
        return;
    }
    if (from.endsWith(QLatin1String(".xls"))) {
        // Works on the records of the unpacked workbook stream, so that replacing one by a record
        // of another length needs no offsets adjusted here; XlsFile::write builds the file again
        // from the list.
        QList<XlsFile::Record> r = XlsFile::records(XlsFile::workbookStream(book));
        const qsizetype at = XlsFile::cell(r, 0, row, col);
        // A position without a cell record fails here, before the index is used.
        QVERIFY(at >= 0);
        // The first six bytes of a BIFF8 cell record are its row, its column and its format.
        // Keeping them leaves the new record in the same place with the same format, so a date
        // column still looks like one.
        QByteArray place = r.at(at).data.left(6);
        if (change == QLatin1String("novalue")) {
            r[at] = {XlsFile::kFormula,
                     place + QByteArray::fromHex("030000000000ffff") + QByteArray(8, '\0')};
        } else {
            r[at] = {XlsFile::kBoolErr, place + QByteArray::fromHex("2a01")};
        }
        // A text formula's STRING record goes with it.
        if (at + 1 < r.size() && r.at(at + 1).type == XlsFile::kString) r.removeAt(at + 1);
        writeFile(to, XlsFile::write(r));
        return;
    }
    // All parts are read into memory in their order, because the result is a new archive and not a
    // change within the old one.
    QList<QPair<QString, QByteArray>> parts;
    {
        // The block closes the source archive before the output is opened.
        ZipArchive in;
        QVERIFY(in.open(from));
        for (const QString& n : in.names()) {
            QByteArray data;
            QVERIFY(in.read(n, &data));
            parts.append({n, data});
        }
    }
    // One letter is enough for the fixtures, and it limits col to 0 to 25. Row 2 and col 3 give
    // D3, the cell a message calls 第3行第4列.
    QString ref = QChar(u'A' + col) + QString::number(row + 1);
    // The quote after the reference keeps D3 from matching D30. The attributes are matched lazily
    // so that a self-closing cell ends at its own slash; a greedy match would swallow the slash
    // and run on to the closing tag of the next cell.
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"[^>]*?(/>|>.*?</c>)").arg(ref));
    // The new cell carries no style, so what is tested is the formula or the error alone. NA() has
    // the cached value #N/A, the text that the refusal has to quote.
    const QString cellXml = change == QLatin1String("novalue")
                                ? QStringLiteral("<c r=\"%1\"><f>1+1</f></c>").arg(ref)
                                : QStringLiteral("<c r=\"%1\" t=\"e\"><f>NA()</f><v>#N/A</v></c>").arg(ref);
    // Shows that the sheet part was met at all. Without this check a book with another part name
    // would be copied unchanged and the test would judge the wrong input.
    bool changed = false;
    for (auto& [name, data] : parts)
        if (name == QLatin1String("xl/worksheets/sheet1.xml")) {
            // The match gives positions in UTF-16 units, so matching and replacing are both done
            // on the decoded string; the same positions in the UTF-8 bytes would be off after the
            // first Chinese character.
            QString xml = QString::fromUtf8(data);
            const QRegularExpressionMatch m = cell.match(xml);
            QVERIFY2(m.hasMatch(), qPrintable(ref));
            xml.replace(m.capturedStart(), m.capturedLength(), cellXml);
            data = xml.toUtf8();
            changed = true;
        }
    QVERIFY(changed);
    ZipArchive out;
    // Each part goes back under its old name and in its old order, and only the sheet part
    // differs.
    QVERIFY(out.open(to, ZipArchive::Create));
    for (const auto& [name, data] : parts)
        out.write(name, data);
    QVERIFY(out.commit());
}

// Runs the import its fixture is made for; its message, or what it stored when it succeeded.
QString runImport(const QString& path, QString* stored) {
    // The base name chooses the import, so a changed copy has to keep its fixture's name. Any name
    // other than the three tested here is read as a plan sheet.
    const QString name = QFileInfo(path).completeBaseName();
    // Starts as a success, but one of the four branches below always replaces it.
    StoreOutcome outcome = StoreOutcome::success();
    // Filled by the plan branch alone. The other imports leave it empty, so the loop near the end
    // adds nothing to their rows.
    QList<PlanStore::PlanSheetLine> lines;
    if (name == QLatin1String("catalogue"))
        outcome = CatalogueImport::importWorkbook(path);
    else if (name == QLatin1String("staff"))
        outcome = StaffStore::importWorkbook(path);
    else if (name == QLatin1String("attendance"))
        outcome = AttendanceStore::importWorkbook(path);
    else
        outcome = PlanStore::readPlanSheet(path, {}, &lines);
    // Returning here leaves stored as the caller passed it, which lets a test expect an empty text
    // for a refused import.
    if (!outcome.ok) return outcome.message;
    QStringList rows;
    // Catalogue and staff rows are read back from the database, to compare what was stored and not
    // merely what was parsed. The catalogue query takes numbers above 100 that have a name; the
    // fixture's own numbers start at 101. An attendance import that succeeds reports no rows.
    if (name == QLatin1String("catalogue"))
        rows = TestRows::queryRows(
            QStringLiteral("SELECT 编号, 类别, 品名, 规格, 数量, 单位平均价格 FROM 材料规格表 "
                           "WHERE 编号 > 100 AND 品名 <> '' ORDER BY 编号"));
    else if (name == QLatin1String("staff"))
        rows = TestRows::queryRows(
            QStringLiteral("SELECT 编号, 姓名, 到岗日期, 基本工资 FROM 员工表 ORDER BY 编号"));
    for (const PlanStore::PlanSheetLine& l : lines)
        rows << QStringList{l.subCategory, l.name, l.grade, l.quantity.text(), l.amount.text()}.join(
            QLatin1Char('|'));
    *stored = rows.join(QLatin1Char('\n'));
    // A null string compares equal to the empty message that the success rows of the tables hold.
    return {};
}

// Turns the kinds into words so that a failed comparison of lists can be read in the test's
// output.
QStringList kindsOf(const QList<SpreadsheetReader::Cell>& row) {
    // Indexed by the value of Kind, so the words must stand in the order of that enum. An
    // enumerator added in the middle shifts every word after it and needs one here too.
    static const char* names[] = {"empty", "text", "number", "boolean", "date", "error", "no value"};
    QStringList out;
    for (const auto& c : row)
        out << QString::fromLatin1(names[c.kind]);
    return out;
}

} // namespace

// Qt Test runs the private slots one after the other, a slot with a _data partner once for each
// row. Nearly every slot makes its own TestEnv, so files and prompts do not carry over from one
// row to the next.
class TstExcel : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test, also after one that a failed check ended early. The choosers set below
    // capture locals of their test by reference, so one left in place could be called after those
    // locals are gone.
    void cleanup() { Excel::setExportPathChooser({}); }

    // In a number column: a plain decimal, a unit after it or not, goes in as that number.
    void numberColumnCells_data() {
        // For rows that expect false, value and decimals only fill the table; the test does not
        // compare them.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::newRow("integer") << "250" << true << 250.0 << 0;
        // The decimals are those typed, not those the value needs: 12.50 is 12.5 as a number but
        // reports 2, so that the cell can be shown as it was.
        QTest::newRow("decimals") << "12.50" << true << 12.5 << 2;
        QTest::newRow("fraction below one") << "0.5" << true << 0.5 << 1;
        QTest::newRow("negative") << "-3.25" << true << -3.25 << 2;
        QTest::newRow("amount with 元") << "150元" << true << 150.0 << 0;
        QTest::newRow("quantity with 吨") << "12.5 吨" << true << 12.5 << 1;
        // Without a digit there is no number to store. Such a cell stays text and is not turned
        // into 0.
        QTest::newRow("元 alone (a null amount)") << "元" << false << 0.0 << 0;
        QTest::newRow("blanks around") << " 12 " << true << 12.0 << 0;
        // Fifteen significant digits survive the trip through a double, and Excel keeps no more.
        // This is the longest number accepted, and the row after it, one digit longer, stays text.
        QTest::newRow("15 digits") << "123456789012345" << true << 123456789012345.0 << 0;
        QTest::newRow("16 digits") << "6222021234567890" << false << 0.0 << 0;
        // A double parser would accept this one. It is refused because only plain decimals count,
        // so a code such as 1e5 is not turned into 100000.
        QTest::newRow("exponent") << "1e5" << false << 0.0 << 0;
        QTest::newRow("thousands separator") << "1,234" << false << 0.0 << 0;
        QTest::newRow("percent") << "5%" << false << 0.0 << 0;
        QTest::newRow("a date") << "2014-07-01" << false << 0.0 << 0;
        // A unit may follow the number, but a further digit after it means the text is more than
        // one amount.
        QTest::newRow("two numbers") << "3天2小时" << false << 0.0 << 0;
        QTest::newRow("a label") << "合计" << false << 0.0 << 0;
        // The export leaves full-width digits as text. The imports are more lenient and read them
        // as digits in a number column.
        QTest::newRow("full-width digits") << "１２" << false << 0.0 << 0;
        QTest::newRow("empty") << "" << false << 0.0 << 0;
    }
    void numberColumnCells() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        QFETCH(int, decimals);
        // No row expects -1 for either output, so one that numberCell does not set on success
        // fails the comparison.
        double v = -1;
        int d = -1;
        QCOMPARE(Excel::numberCell(text, &v, &d), number);
        if (number) {
            QCOMPARE(v, value);
            QCOMPARE(d, decimals);
        }
    }

    // A cell's type follows its column's kind: numbers, amounts with their unit left out, and
    // codes of many digits that stay text however they look; line breaks as Excel writes them.
    void exportReadsBack() {
        TestEnv env;
        // Row 0 holds the titles. The rows below bring together the hard cases: a trailing zero,
        // leading zeros, a code of 16 digits, one of 18, a trailing blank, and line breaks as CR
        // LF and as a lone CR.
        const QList<QStringList> grid = {
            {"序号", "品名", "数量", "电话", "帐号", "身份证", "编码", "支取金额"},
            {"1", "螺纹钢", "12.50", "13800000000", "622202123456", "330102800101123", "007", "150元"},
            {"2", "水泥 ", "-3", "01087654321", "6222021234567890", "330102198001011234", "0.5", "80.5元"},
            {"3", "多行\r\n备注", "0", "", "", "", "旧\r行", "元"},
        };
        // The kind belongs to the column and not to the look of a cell: 0.5 in 编码 is text because
        // its column is T, while 150元 in 支取金额 becomes a number because its column is N.
        const auto N = ValueKind::Number, T = ValueKind::Text;
        const Excel::Layout layout{{N, T, N, T, T, T, T, N}, 1, {}, {}};
        const QString path = env.path("结果.xlsx");
        QString why;
        QVERIFY2(ExportExcel(grid, path, layout, &why), qPrintable(why));

        SpreadsheetReader book;
        QVERIFY2(book.open(path), qPrintable(book.error()));
        // The export adds three further sheets after the one with the data, and they are part of
        // what it promises.
        QCOMPARE(book.sheetNames(), (QStringList{"结果", "Sheet1", "Sheet2", "Sheet3"}));
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.readCells(QStringLiteral("结果"), &cells));
        // readCells counts the title row, giving 4 rows; readSheet takes it out as the header,
        // giving 3. Row r of cells is therefore row r - 1 of texts.rows.
        QCOMPARE(cells.size(), 4);
        Sheet texts;
        QVERIFY(book.readSheet(QStringLiteral("结果"), &texts));
        QCOMPARE(texts.header, grid.at(0));
        QCOMPARE(texts.rows.size(), 3);
        // 12.50 comes back as 12.5 and 150元 as 150: the cell holds the bare number, and the typed
        // decimals and the unit live in its format only.
        QCOMPARE(texts.rows.at(0).cells, (QStringList{"1", "螺纹钢", "12.5", "13800000000", "622202123456",
                                                      "330102800101123", "007", "150"}));
        // The codes keep their leading zero and all of their digits because they were never
        // numbers, and the blank after 水泥 is kept as well.
        QCOMPARE(texts.rows.at(1).cells, (QStringList{"2", "水泥 ", "-3", "01087654321", "6222021234567890",
                                                      "330102198001011234", "0.5", "80.5"}));
        // CR LF and a lone CR both come back as one LF. The 元 without a number keeps its text,
        // though its column is a number column.
        QCOMPARE(texts.rows.at(2).cells, (QStringList{"3", "多行\n备注", "0", "", "", "", "旧\n行", "元"}));
        QCOMPARE(kindsOf(cells.at(0)), QStringList(8, QStringLiteral("text")));
        for (int r : {1, 2})
            QCOMPARE(kindsOf(cells.at(r)),
                     (QStringList{"number", "text", "number", "text", "text", "text", "text", "number"}));
        // An empty text gives an empty cell also in a text column, and 元 stays a text cell between
        // the numbers of its column.
        QCOMPARE(kindsOf(cells.at(3)),
                 (QStringList{"number", "text", "number", "empty", "empty", "empty", "text", "text"}));

        // The cells with a line break wrap; no carriage return is left to come back as _x000D_.
        ZipArchive z;
        // The parts are searched as bytes because the reader decodes escapes and hides formats, so
        // a stray carriage return or a lost wrap would not be certain to show in what it returns.
        QByteArray sheet, styles;
        QVERIFY(z.open(path) && z.read(QStringLiteral("xl/worksheets/sheet1.xml"), &sheet) &&
                z.read(QStringLiteral("xl/styles.xml"), &styles));
        // The writer would turn a carriage return in a text into the escape _x000D_, so both the
        // escape and the raw byte have to be absent.
        QVERIFY(!sheet.contains("_x000D_") && !sheet.contains('\r'));
        QVERIFY(styles.contains("wrapText=\"1\""));
        // An amount shows its unit after the number, as the grid showed it.
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"0&quot;元&quot;\"").toUtf8()));
        // The number of decimals comes from each cell: 150元 has none and gets 0"元", while 80.5元
        // has one and gets 0.0"元". In the XML the quotes appear as &quot;.
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"0.0&quot;元&quot;\"").toUtf8()));

        // Sheet names match as Excel matches them, without regard to case.
        Sheet other;
        QVERIFY(book.readSheet(QStringLiteral("sheet1"), &other));
        // Besides finding the sheet, this shows that the added sheets hold nothing.
        QVERIFY(other.isEmpty());
    }

    // A text that only looks like a number, or starts with a byte-order mark, comes back as the
    // same text; one XML cannot hold is not cut short or changed: the export fails and says where.
    void textsComeBackExactly() {
        TestEnv env;
        // U+20000 lies outside the basic plane and is a proper pair of surrogates, so it has to
        // pass, unlike the lone surrogate in the tests of characters that XML cannot hold.
        const QStringList texts{"+1", "1e5", " 1", ".5", "\uFEFFplain", "\U00020000", "-0.5"};
        const QString path = env.path("texts.xlsx");
        QString why;
        // With this mask a newly made file would be readable by group and others. Setting it makes
        // the permission check below depend on what the export does and not on the mask the tests
        // were started with.
        const mode_t umaskBefore = ::umask(022);
        Excel::Layout layout;
        // Six text columns and then one number column: -0.5 is the only entry that may become a
        // number, while +1, 1e5 and .5 must not.
        layout.kinds = QList<ValueKind>(6, ValueKind::Text) << ValueKind::Number;
        // The result is kept and checked later, since a failing QVERIFY2 here would return with
        // the changed mask still set for the whole process.
        const bool done = ExportExcel({texts}, path, layout, &why);
        ::umask(umaskBefore);
        QVERIFY2(done, qPrintable(why));
        // Owner-only like everything else the program writes.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        SpreadsheetReader book;
        QVERIFY2(book.open(path), qPrintable(book.error()));
        Sheet back;
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.readSheet(QStringLiteral("结果"), &back) &&
                book.readCells(QStringLiteral("结果"), &cells));
        // The single row exported is the first row of the sheet, so readSheet returns it as the
        // header.
        QCOMPARE(back.header, texts);
        QCOMPARE(kindsOf(cells.at(0)),
                 (QStringList{"text", "text", "text", "text", "text", "text", "number"}));
    }

    // A merged range is one cell holding its text once, across and down; the columns are wide
    // enough for their texts, and a merged title widens none of them.
    void mergedCellsWrittenOnce() {
        TestEnv env;
        // The grid reads, row by row: 名称, 结算单, 结算单; 名称, 金额, 金额; one long title three times; 登记日期
        // with a date and an empty cell. Equal neighbours are what the merging joins.
        FlexGrid grid;
        grid.setFixedRows(2);
        grid.setFixedCols(0);
        grid.setFormatString(QStringLiteral("^名称|^结算单|^结算单"));
        grid.setRows(4);
        for (int c : {1, 2})
            grid.setTextMatrix(1, c, QStringLiteral("金额"));
        grid.setTextMatrix(1, 0, QStringLiteral("名称"));
        for (int c : {0, 1, 2})
            grid.setTextMatrix(2, c, QStringLiteral("合同结算单一二三四五六七八九十"));
        grid.setTextMatrix(3, 0, QStringLiteral("登记日期"));
        grid.setTextMatrix(3, 1, QStringLiteral("2014-07-01 09:30:00"));
        grid.setMergeCells(FlexGrid::Merge::Free);
        // Row 3 is left out, so its cells stay apart. The three rows named here join equal texts
        // from left to right.
        for (int r : {0, 1, 2})
            grid.setMergeRow(r, true);
        // Column 0 also joins downwards, which makes one cell of the two 名称. The title below has
        // another text and ends the range, so it is A1:A2.
        grid.setMergeCol(0, true);
        // Makes the date's column a number column. A date is not a plain decimal, so it must still
        // go in as text.
        grid.setNumberCols({1});
        const QString path = env.path("merged.xlsx");
        QString why;
        QVERIFY2(ExportExcel(grid, path, &why), qPrintable(why));

        ZipArchive z;
        QByteArray sheet;
        QVERIFY(z.open(path) && z.read(QStringLiteral("xl/worksheets/sheet1.xml"), &sheet));
        // Row 0 joins its two 结算单 into B1:C1. On a mismatch the whole sheet part is printed, since
        // a wrong range is hard to guess from a bare failure.
        QVERIFY2(sheet.contains("<mergeCell ref=\"B1:C1\"/>"), sheet.constData());
        QVERIFY(sheet.contains("<mergeCell ref=\"A1:A2\"/>"));
        QVERIFY(sheet.contains("<mergeCell ref=\"B2:C2\"/>"));
        QVERIFY(sheet.contains("<mergeCell ref=\"A3:C3\"/>"));
        // The texts stand in the sheet part itself, so counting them there shows that the covered
        // cells were left without a copy of the text.
        QCOMPARE(sheet.count("结算单一二三"), 1);
        QCOMPARE(sheet.count(">金额<"), 1);
        QCOMPARE(sheet.count(">名称<"), 1);
        // The date's column is wide enough to show it whole (19 characters and a margin).
        const QRegularExpression col(QStringLiteral("<col min=\"2\" max=\"2\" width=\"([0-9.]+)\""));
        const QRegularExpressionMatch m = col.match(QString::fromUtf8(sheet));
        QVERIFY2(m.hasMatch(), sheet.constData());
        // The lower bound lets the 19 characters of the date fit. The upper one catches the merged
        // title being counted in: its 15 Chinese characters take about two widths each, some 30 in
        // all.
        QVERIFY(m.captured(1).toDouble() >= 19 && m.captured(1).toDouble() < 30);

        SpreadsheetReader book;
        Sheet texts;
        QVERIFY(book.open(path) && book.readSheet(QStringLiteral("结果"), &texts));
        // The text of a range merged across is returned for its first column only. Column C then
        // holds nothing in any row, and the header ends after two entries.
        QCOMPARE(texts.header, (QStringList{"名称", "结算单"}));
        // The header merged over two rows stands in both.
        QCOMPARE(texts.rows.at(0).cells, (QStringList{"名称", "金额"}));
        QCOMPARE(texts.rows.at(1).at(0), QStringLiteral("合同结算单一二三四五六七八九十"));
        // The merged title fills the first column and must not be repeated beside it. Joining the
        // rest makes the check independent of how many empty cells follow.
        QCOMPARE(texts.rows.at(1).cells.mid(1).join(QString()), QString());
        QCOMPARE(texts.rows.at(2).cells, (QStringList{"登记日期", "2014-07-01 09:30:00"}));
    }

    // The forms' export: written on a worker while the rows are read on this thread; a cancel,
    // at the start or with rows written, leaves no file and an earlier one as it was.
    void exportWithProgressAndCancel_data() {
        QTest::addColumn<int>("cancel"); // 0 none, 1 at the start, 2 once rows went to the writer
        QTest::newRow("runs through") << 0;
        QTest::newRow("cancelled at the start") << 1;
        QTest::newRow("cancelled midway") << 2;
    }
    void exportWithProgressAndCancel() {
        QFETCH(int, cancel);
        TestEnv env;
        // Large enough that a cancel arrives while rows are still unread, which the check of read
        // against count relies on.
        const int count = 20000;
        int read = 0;
        bool elsewhere = false;
        // The callback hands out rows one at a time, so counting its calls shows how far the
        // export got.
        const Excel::Rows rows{count, [&](int r) {
                                   ++read;
                                   // thread() is the thread the test object lives in. Rows come
                                   // from a grid in the program, and widgets may be touched on
                                   // their own thread only, so one call from the worker is enough
                                   // to fail.
                                   elsewhere = elsewhere || QThread::currentThread() != thread();
                                   return QStringList{QString::number(r), QStringLiteral("水泥%1").arg(r)};
                               }};
        // Returning true cancels. The first case asks for it at step 1; the second waits until a
        // row has been read, so that the cancel meets an export already under way.
        ProgressWatch watch([&](ImportProgressDialog*, int step) {
            return (cancel == 1 && step == 1) || (cancel == 2 && read > 0);
        });
        const QString path = env.path("导出.xlsx");
        // Puts a finished file in the way, so that the cancelled cases can show it unharmed and
        // the full run has to replace it.
        QVERIFY(ExportExcel({{"earlier"}}, path));
        const QByteArray before = readFile(path);
        QString why;
        const Excel::Outcome outcome = Excel::exportWithProgress(
            rows, {{ValueKind::Number, ValueKind::Text}, 0, {}, {}}, path, nullptr, &why);
        QVERIFY(!elsewhere);
        QVERIFY(watch.steps >= 1);
        QCOMPARE(watch.names, QStringList{QStringLiteral("导出进度")});
        // Hidden files are listed as well, because a partial file may be hidden. The check comes
        // before the branch on cancel, so a finished export must have cleaned up too.
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("part")),
                 QStringList());
        if (cancel) {
            QCOMPARE(outcome, Excel::Outcome::Cancelled);
            QCOMPARE(readFile(path), before);
            // Shows that the cancel stopped the reading early and did not merely throw away a
            // complete result.
            QVERIFY(read < count);
            return;
        }
        QCOMPARE(outcome, Excel::Outcome::Written);
        SpreadsheetReader book;
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.open(path) && book.readCells(QStringLiteral("结果"), &cells));
        QCOMPARE(cells.size(), count);
        // Rows count from 0, so the last of the 20000 holds 19999. Checking the last row and the
        // size together shows that none was dropped on the way to the worker.
        QCOMPARE(cells.last().at(0).text, QString::number(count - 1));
        QCOMPARE(cells.last().at(0).kind, Kind::Number);
        QCOMPARE(cells.last().at(1).text, QStringLiteral("水泥%1").arg(count - 1));
    }

    void charactersXmlCannotHoldFailTheExport_data() {
        QTest::addColumn<QString>("text");
        // XML 1.0 has no way to write these characters, not even as a numeric reference, so the
        // export has to refuse them. Leaving them out or cutting the text at the NUL would change
        // the data unnoticed.
        QTest::newRow("NUL") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        QTest::newRow("control character") << QStringLiteral("a\u0002");
        // A low surrogate with no high one before it is no character and has no UTF-8 form.
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) + QLatin1Char('x');
    }
    void charactersXmlCannotHoldFailTheExport() {
        QFETCH(QString, text);
        TestEnv env;
        const QString path = env.path("bad.xlsx");
        QString why;
        QVERIFY(!ExportExcel({{"品名"}, {"一", text}}, path, &why));
        // The bad text is at row 1 and column 1 counted from 0, so the message has to say 第2行第2列,
        // as Excel's user counts.
        QVERIFY2(why.startsWith(QStringLiteral("第2行第2列含有Excel不能保存的字符")), qPrintable(why));
        QVERIFY(!QFile::exists(path));
    }

    // A grid with its fixed row and no data rows gives the titles in row 1.
    void exportHeaderOnly() {
        TestEnv env;
        FlexGrid grid;
        grid.setFixedRows(1);
        grid.setFormatString(QStringLiteral("^工地名称|>金额"));
        // Leaves the fixed row alone, so the export has no data row to work from and still has to
        // write the titles.
        grid.setRows(1);
        const QString path = env.path("header.xlsx");
        QVERIFY(ExportExcel(grid, path));
        SpreadsheetReader book;
        Sheet sheet;
        QVERIFY(book.open(path) && book.readSheet(QStringLiteral("结果"), &sheet));
        // The alignment signs ^ and > belong to the format string and must not reach the file.
        QCOMPARE(sheet.header, (QStringList{"工地名称", "金额"}));
        QVERIFY(sheet.rows.isEmpty());
    }

    // The titles go in without the blanks their format pads them with; the cells below as typed.
    void exportHeaderWithoutPadding() {
        TestEnv env;
        FlexGrid grid;
        grid.setFixedRows(1);
        // The blanks pad one title in front and the other behind, so trimming on one side only
        // would be noticed.
        grid.setFormatString(QStringLiteral(" 序号|^工地名称 "));
        grid.setRows(2);
        grid.setTextMatrix(1, 0, QStringLiteral("1"));
        grid.setTextMatrix(1, 1, QStringLiteral(" 一号工地 "));
        const QString path = env.path("padded.xlsx");
        QVERIFY(ExportExcel(grid, path));
        SpreadsheetReader book;
        Sheet sheet;
        QVERIFY(book.open(path) && book.readSheet(QStringLiteral("结果"), &sheet));
        QCOMPARE(sheet.header, (QStringList{"序号", "工地名称"}));
        // The same kind of blanks in a data cell is the user's own text and is kept.
        QCOMPARE(sheet.rows.value(0).at(1), QStringLiteral(" 一号工地 "));
    }

    void exportFailures() {
        TestEnv env;
        QString why;
        QVERIFY(!ExportExcel({{"a"}}, env.path("no such folder/x.xlsx"), &why));
        QVERIFY2(why.contains(QStringLiteral("目录不存在")), qPrintable(why));
        // The export must not create the folder it did not find, so a mistyped path leaves nothing
        // behind.
        QVERIFY(!QFile::exists(env.path("no such folder")));

        // The target is an existing directory. The check asks for some reason and leaves its
        // wording open.
        QVERIFY(!ExportExcel({{"a"}}, env.dir(), &why));
        QVERIFY(!why.isEmpty());

        // A failure half-way leaves the earlier file of that name as it was, and no partial file.
        const QString path = env.path("earlier.xlsx");
        QVERIFY(ExportExcel({{"earlier"}}, path));
        const QByteArray before = readFile(path);
        // Excel allows 32,767 characters in a cell. The first row is accepted and the second, with
        // 40,000, is refused, so the failure comes after writing has begun.
        QVERIFY(!ExportExcel({{"ok"}, {QString(40000, QLatin1Char('x'))}}, path, &why));
        QVERIFY2(why.contains(QStringLiteral("第2行第1列")), qPrintable(why));
        QCOMPARE(readFile(path), before);
        // The partial file has to be gone after a failure as well as after a cancel.
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("part")),
                 QStringList());
    }

    void dialogSaveTellsTheOutcome() {
        TestEnv env;
        const QString path = env.path("导出.xlsx");
        // Takes the place of the file dialog, which would wait for a user.
        Excel::setExportPathChooser([&](QWidget*) { return path; });
        QVERIFY(Excel::dialogSave({{"品名"}, {"砂"}}, nullptr));
        // The whole list is compared, so one success message is expected and a second prompt would
        // fail the test.
        QCOMPARE(env.prompts.texts(), QStringList{Excel::kExportDone});
        QVERIFY(QFile::exists(path));

        // The recorded prompts pile up, so they are cleared before each further case for its count
        // to start at 0.
        env.prompts.clear();
        Excel::setExportPathChooser([&](QWidget*) { return env.path("missing/导出.xlsx"); });
        QVERIFY(!Excel::dialogSave({{"品名"}}, nullptr));
        QCOMPARE(env.prompts.shown.size(), 1);
        // A failure is told in one prompt of two lines: the fixed heading first, then the reason
        // given by the export.
        const QStringList lines = env.prompts.last().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), Excel::kExportFailed);
        QVERIFY(lines.at(1).contains(QStringLiteral("目录不存在")));

        env.prompts.clear();
        // An empty path is how the chooser reports that the user backed out. That is no failure,
        // so the result is false and nothing is shown.
        Excel::setExportPathChooser([](QWidget*) { return QString(); });
        QVERIFY(!Excel::dialogSave({{"品名"}}, nullptr));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // The registers' export reads its rows as they are written, after the progress shows: a cancel
    // at the start reads next to none of them, hides the status and leaves no file.
    void exportWithStatusCancelled() {
        TestEnv env;
        const QString path = env.path("登记.xlsx");
        Excel::setExportPathChooser([&](QWidget*) { return path; });
        const int count = 20000;
        int read = 0;
        const Excel::Rows rows{count, [&](int r) {
                                   ++read;
                                   return QStringList{QString::number(r), QStringLiteral("水泥")};
                               }};
        FlexGrid grid;
        QPushButton* status = Excel::statusButton(&grid);
        // A child is visible only while its parents are shown. Without this line the later check
        // that the status is hidden would pass whatever the export did.
        grid.show();
        ProgressWatch watch(ProgressWatch::atTheStart);
        // A cancel counts as not exported, so the result is false, yet no prompt may follow, since
        // the user asked for it.
        QVERIFY(!Excel::exportWithStatus(rows, {}, status, nullptr));
        Excel::setExportPathChooser({});
        QVERIFY(read < count);
        QVERIFY(!status->isVisible());
        QVERIFY(env.prompts.shown.isEmpty());
        // The filter is the name of the export itself, so it catches a finished file and also a
        // partial one named after it.
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("登记")),
                 QStringList());
    }

    void openExcel() {
        TestEnv env;
        const QString path = env.path("book.xlsx");
        QVERIFY(ExportExcel({{"x"}}, path));
        QVERIFY(OpenExcel(path));
        // TestEnv records what would be handed to the desktop, so no real program is started.
        QCOMPARE(env.desktop.urls(), QStringList{path});

        // A file that exists but is not a workbook, to show that OpenExcel looks at more than
        // whether the path is there.
        writeFile(env.path("Corvane2014-07-01.db"), "SQLite format 3");
        QVERIFY(!OpenExcel(env.path("Corvane2014-07-01.db")));
        QVERIFY(!OpenExcel(env.path("none.xlsx")));
        // Still 1: neither of the two refused calls reached the desktop.
        QCOMPARE(env.desktop.urls().size(), 1);
    }

    // A workbook made elsewhere (shared strings, a date, a boolean, gaps between cells).
    void readsXlsxWithSharedStrings() {
        TestEnv env;
        const QString path = env.path("员工.xlsx");
        // The library takes a C path, so the Chinese file name is encoded the way the file system
        // expects it.
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* notes = workbook_add_worksheet(wb, "说明");
        worksheet_write_string(notes, 0, 0, "填写说明", nullptr);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "员工表");
        lxw_format* dateFormat = workbook_add_format(wb);
        // The quoted characters are literal text in the format. The reader has to recognise the
        // date by the letters y, m and d outside the quotes.
        format_set_num_format(dateFormat, "yyyy\"年\"m\"月\"d\"日\"");
        lxw_format* dateTime = workbook_add_format(wb);
        format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
        lxw_format* money = workbook_add_format(wb);
        // A format with separators and decimals but no date letters, so 3500.5 must stay a number
        // and come back without the format's look.
        format_set_num_format(money, "#,##0.00");
        worksheet_write_string(ws, 0, 0, "编号", nullptr);
        worksheet_write_string(ws, 0, 1, "姓名", nullptr);
        worksheet_write_string(ws, 0, 2, "到岗日期", nullptr);
        worksheet_write_string(ws, 0, 3, "基本工资", nullptr);
        worksheet_write_string(ws, 1, 0, "007", nullptr);
        worksheet_write_string(ws, 1, 1, "张三", nullptr);
        // Excel counts days, and 41821 is 2014-07-01. Only the format tells this cell from a plain
        // number.
        worksheet_write_number(ws, 1, 2, 41821, dateFormat);
        worksheet_write_number(ws, 1, 3, 3500.5, money);
        // Row index 3 leaves index 2 without any cell. The reader has to return that gap as a row
        // of empty texts, or all later rows would move up by one.
        worksheet_write_number(ws, 3, 0, 8, nullptr);
        worksheet_write_boolean(ws, 3, 1, 1, nullptr);
        // The fraction is the part of the day: 0.375 times 24 hours is 9, so the text ends in
        // 09:00:00. The whole number above gets no time at all.
        worksheet_write_number(ws, 3, 2, 41821.375, dateTime);
        // Closing is what writes the file and frees the workbook, so the book can be opened only
        // after this line and ws must not be used again.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        SpreadsheetReader book;
        QVERIFY2(book.open(path), qPrintable(book.error()));
        QCOMPARE(book.sheetNames(), (QStringList{"说明", "员工表"}));
        Sheet sheet;
        QVERIFY(book.readSheet(QStringLiteral("员工表"), &sheet));
        QCOMPARE(sheet.header, (QStringList{"编号", "姓名", "到岗日期", "基本工资"}));
        // Short rows are filled up to the width of the sheet: the last row has no wage and still
        // has four texts.
        QCOMPARE(sheet.rows, (QList<SheetRow>{{{"007", "张三", "2014-07-01", "3500.5"}},
                                              {{"", "", "", ""}},
                                              {{"8", "TRUE", "2014-07-01 09:00:00", ""}}}));
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.readCells(QStringLiteral("员工表"), &cells));
        QCOMPARE(kindsOf(cells.at(1)), (QStringList{"text", "text", "date", "number"}));
        QCOMPARE(kindsOf(cells.at(3)), (QStringList{"number", "boolean", "date", "empty"}));
    }

    // Cells without references, rich text, phonetic runs, escapes, an error and a custom time format.
    void readsHandWrittenXlsx() {
        TestEnv env;
        const QString path = env.path("plan.xlsx");
        // The second row has no number and so follows row 1, and its cell after B2 has no
        // reference and so is C2. F2 has a style but no value and must not widen the sheet to six
        // columns. The phonetic run ギ is no part of the text 规格.
        writeRawXlsx(
            path,
            "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c "
            "t=\"inlineStr\"><is><t>单价</t></is></c></row>"
            "<row><c r=\"B2\" t=\"str\"><f>A1</f><v>行_x000D_尾</v></c><c s=\"1\"><v>0.5</v></c>"
            "<c r=\"E2\" t=\"e\"><v>#N/A</v></c><c r=\"F2\" s=\"2\"/></row>",
            "<si><t>品名</t></si><si><r><t>规</t></r><r><rPr><b/></rPr><t>格</t></r>"
            "<rPh sb=\"0\" eb=\"1\"><t>ギ</t></rPh></si>",
            "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[h]:mm&quot;时&quot;\"/></numFmts>"
            "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
            "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>");
        SpreadsheetReader book;
        QVERIFY2(book.open(path), qPrintable(book.error()));
        Sheet sheet;
        QVERIFY2(book.readSheet(QStringLiteral("计划表"), &sheet), qPrintable(book.error()));
        QCOMPARE(sheet.header, (QStringList{"品名", "规格", "单价", "", ""}));
        // C2 is half a day in the format [h]:mm, hence 12:00:00. Its s=1 counts within cellXfs
        // only; if the cellStyleXfs entry were counted too, index 1 would be the general format
        // and the result 0.5. The escape _x000D_ comes back as a real carriage return.
        QCOMPARE(sheet.rows, (QList<SheetRow>{{{"", "行\r尾", "12:00:00", "", "#N/A"}}}));
    }

    void readsXls() {
        TestEnv env;
        SpreadsheetReader book;
        QVERIFY2(book.open(fixture("import.xls")), qPrintable(book.error()));
        QCOMPARE(book.sheetNames(), (QStringList{"材料库表", "说明"}));
        Sheet sheet;
        QVERIFY(book.readSheet(QStringLiteral("材料库表"), &sheet));
        QCOMPARE(sheet.rows.size(), 3);
        // The header takes in all nine captions, and every row below has as many cells, with an
        // empty text for a value not given.
        QCOMPARE(sheet.header, (QStringList{"编号", "类别", "类别2", "品名", "规格", "单位", "数量",
                                            "库房编号", "单位平均价格"}));
        QCOMPARE(sheet.rows.at(0).cells,
                 (QStringList{"1", "钢材", "螺纹钢", "螺纹钢", "Φ12", "吨", "10.5", "1", "4200.125"}));
        QCOMPARE(sheet.rows.at(1).cells,
                 (QStringList{"2", "水泥", "普通", "硅酸盐水泥", "007", "袋", "", "2", "0.5"}));
        // The blanks around 方木 are kept. The same column holds the text 007 in the row before and
        // a real date here, so kinds are decided cell by cell.
        QCOMPARE(sheet.rows.at(2).cells, (QStringList{"3", "木材", " 方木 ", "松木", "2014-07-01", "方", "1",
                                                      "1", "1234567890123.25"}));
        // A cell by its column's caption; none for a caption or a row the sheet does not have.
        QCOMPARE(sheet.cell(1, QStringLiteral("品名")), QStringLiteral("硅酸盐水泥"));
        // The row counts from 0 below the header, so 2 is the third data row.
        QCOMPARE(sheet.cell(2, QStringLiteral("单位平均价格")), QStringLiteral("1234567890123.25"));
        QCOMPARE(sheet.column(QStringLiteral("库房编号")), 7);
        // Captions are compared exactly: a blank inside makes another caption, reported as -1 by
        // column() and as an empty text by cell().
        QCOMPARE(sheet.column(QStringLiteral("品 名")), -1);
        QCOMPARE(sheet.cell(1, QStringLiteral("品 名")), QString());
        // There are three data rows, so index 3 is just past the end and must give an empty text.
        QCOMPARE(sheet.cell(3, QStringLiteral("品名")), QString());
        SpreadsheetReader::CellRows cells;
        QVERIFY(book.readCells(QStringLiteral("材料库表"), &cells));
        // Here the header is row 0, so row 2 is the second data row, whose grade 007 has to be
        // text to keep its zeros.
        QCOMPARE(cells.at(2).at(4).kind, Kind::Text);
        QCOMPARE(cells.at(3).at(4).kind, Kind::Date);
        QCOMPARE(cells.at(1).at(8).kind, Kind::Number);
        // The same Sheet object is used again, so a read has to replace its old header and rows
        // and not add to them.
        QVERIFY(book.readSheet(QStringLiteral("说明"), &sheet));
        QCOMPARE(sheet.header, QStringList{"请在材料库表中填写"});
        QVERIFY(sheet.rows.isEmpty());
    }

    // A workbook saved by LibreOffice: each formula as the value the sheet showed (a number, a
    // text), a cell merged over two rows in both rows.
    void readsFormulasAndMergedCellsOfAnXls() {
        TestEnv env;
        SpreadsheetReader book;
        QVERIFY2(book.open(fixture("formulas.xls")), qPrintable(book.error()));
        Sheet sheet;
        QVERIFY2(book.readSheet(QStringLiteral("计划表"), &sheet), qPrintable(book.error()));
        // The amounts are the products of quantity and price in their row: 300 times 85 gives
        // 25500, and 4880.004 times 100 gives 488000.4, without the trailing digits of binary
        // arithmetic.
        QCOMPARE(sheet.rows,
                 (QList<SheetRow>{{{"1", "地材", "黄砂", "中砂", "吨", "300", "85", "25500"}},
                                  {{"2", "地材", "碎石", "5-25", "吨", "4880.004", "100", "488000.4"}},
                                  {{"3", "钢材", "螺纹钢", "Φ16", "吨", "1", "4150", "4150"}}}));
    }

    // An .xlsx formula is read from its cached value; one saved without a value is refused by its
    // place, never read as 0; a range merged over two rows stands in both.
    void xlsxFormulasAndMergedCells_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("second"); // the sheet's row 3; empty: refused
        QTest::addColumn<QString>("error");
        // Shared by the three cases: the captions 类别 and 金额 in row 1, then 钢材 and 4 in row 2. Each
        // case adds a row 3.
        const QByteArray head = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>类别</t></is></c>"
                                "<c r=\"B1\" t=\"inlineStr\"><is><t>金额</t></is></c></row>"
                                "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>钢材</t></is></c>"
                                "<c r=\"B2\"><v>4</v></c></row>";
        // A3 is absent and gives an empty text. The 8 is read from the saved value; the reader
        // does not work out B2*2 itself.
        QTest::newRow("cached value")
            << head + "<row r=\"3\"><c r=\"B3\"><f>B2*2</f><v>8</v></c></row>" << QStringList{"", "8"} << "";
        // The reason names the place counted from 1: B3 is row 3, column 2.
        QTest::newRow("no cached value") << head + "<row r=\"3\"><c r=\"B3\"><f>B2*2</f></c></row>"
                                         << QStringList{} << "第3行第2列是公式，请转换为数值后再导入";
        // mergeCells must follow sheetData, so the text closes the template's element and opens an
        // empty one for the template to close. A3 then takes 钢材 from A2.
        QTest::newRow("merged over two rows")
            << head + "<row r=\"3\"><c r=\"B3\"><v>5</v></c></row></sheetData>"
                      "<mergeCells count=\"1\"><mergeCell ref=\"A2:A3\"/></mergeCells><sheetData>"
            << QStringList{"钢材", "5"} << "";
    }
    void xlsxFormulasAndMergedCells() {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, second);
        QFETCH(QString, error);
        TestEnv env;
        const QString path = env.path("book.xlsx");
        writeRawXlsx(path, rows, {}, {});
        SpreadsheetReader book;
        QVERIFY2(book.open(path), qPrintable(book.error()));
        Sheet sheet;
        // An empty second row in the table stands for a refusal, so the result of the read has to
        // agree with it.
        QCOMPARE(book.readSheet(QStringLiteral("计划表"), &sheet), second.size() > 0);
        if (second.isEmpty())
            QCOMPARE(book.error(), error);
        else
            QCOMPARE(sheet.rows.value(1).cells, second);
    }

    // Each import reads a cell as the sheet shows it: a formula by the value it was saved with (a
    // date as a date), full-width digits in a number column as digits, a merged range in every row.
    // A formula saved without a value is refused wherever a value is needed, an error cell in every
    // column, each by its place, in .xls and .xlsx alike.
    void importsReadCellsAsTheSheetShows_data() {
        QTest::addColumn<QString>("file");
        // The messages in the same rows count from 1: row 2 and col 3 go with 第3行第4列.
        QTest::addColumn<int>("row"); // of the cell changed, from 0
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // One line for each row stored, with the columns in the order of the query in runImport.
        // 松木 has no grade, hence the two bars with nothing between.
        const QString catalogue = QStringLiteral(
            "101|钢材|螺纹钢|Φ12|10.5|4200.125\n102|水泥|硅酸盐水泥|42.5|12.5|0.5\n103|木材|松木||12|1.5\n"
            "104|木材|杉木||1|800");
        const QString staff = QStringLiteral("YG001|张三|2014-07-01|12.5\nYG002|李四|2014-05-01|120");
        const QString plan = QStringLiteral("地材|黄砂|中砂|300|25500\n地材|碎石|5-25|4880.004|488000.4\n"
                                            "钢材|螺纹钢|Φ16|1|4150");
        // Both formats go through the same cases with the same expected texts, so a difference
        // between the .xls and the .xlsx reader shows as a failure of one of them.
        for (const char* ext : {"xls", "xlsx"}) {
            const QString x = QString::fromLatin1(ext);
            // The format goes in front of the name, so the rows of the two formats stay apart in
            // the output.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(x + QLatin1Char(' ') + QLatin1String(name)));
            };
            // An empty change copies the fixture as it is, so the two zeros for row and col mean
            // nothing here.
            row("catalogue as saved") << "catalogue." + x << 0 << 0 << ""
                                      << "" << catalogue;
            row("staff with a date formula") << "staff." + x << 0 << 0 << ""
                                             << "" << staff;
            row("plan with formulas and a merged range") << "plan." + x << 0 << 0 << ""
                                                         << "" << plan;
            // The name is a text column, but one the import needs a value in, so the formula is
            // refused there just as in a number column.
            row("catalogue name without a value") << "catalogue." + x << 2 << 3 << "novalue"
                                                  << "第3行第4列是公式，请转换为数值后再导入"
                                                  << "";
            row("catalogue stock without a value") << "catalogue." + x << 2 << 6 << "novalue"
                                                   << "第3行第7列是公式，请转换为数值后再导入"
                                                   << "";
            row("staff wage without a value") << "staff." + x << 1 << 8 << "novalue"
                                              << "第2行第9列是公式，请转换为数值后再导入"
                                              << "";
            // A date column goes by the same rule: without a saved value there is no day to store,
            // and none may be made up.
            row("staff start date without a value") << "staff." + x << 1 << 6 << "novalue"
                                                    << "第2行第7列是公式，请转换为数值后再导入"
                                                    << "";
            row("attendance date without a value") << "attendance." + x << 2 << 0 << "novalue"
                                                   << "第3行第1列是公式，请转换为数值后再导入"
                                                   << "";
            row("plan amount without a value") << "plan." + x << 2 << 7 << "novalue"
                                               << "第3行第8列是公式，请转换为数值后再导入"
                                               << "";
            row("#N/A as a catalogue name") << "catalogue." + x << 2 << 3 << "error"
                                            << "第3行第4列是错误值“#N/A”，请改正后再导入"
                                            << "";
            row("#N/A as a staff name") << "staff." + x << 1 << 1 << "error"
                                        << "第2行第2列是错误值“#N/A”，请改正后再导入"
                                        << "";
            row("#N/A as an attendance trade") << "attendance." + x << 1 << 5 << "error"
                                               << "第2行第6列是错误值“#N/A”，请改正后再导入"
                                               << "";
            // The grade is optional text, where an empty cell would pass. An error is still
            // refused, so that #N/A is not stored as if it were a grade.
            row("#N/A as a plan grade") << "plan." + x << 1 << 3 << "error"
                                        << "第2行第4列是错误值“#N/A”，请改正后再导入"
                                        << "";
            row("#N/A as a plan amount") << "plan." + x << 3 << 7 << "error"
                                         << "第4行第8列是错误值“#N/A”，请改正后再导入"
                                         << "";
        }
        // An .xls cannot tell a formula saved without a value from one that shows an empty text:
        // in an optional text column it stays empty.
        QTest::newRow("xls catalogue grade without a value")
            << "catalogue.xls" << 2 << 4 << "novalue"
            << ""
            << QString(catalogue).replace(QStringLiteral("|硅酸盐水泥|42.5|"),
                                          QStringLiteral("|硅酸盐水泥||"));
    }
    void importsReadCellsAsTheSheetShows() {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TestEnv env;
        const QString path = env.path(file);
        // The copy keeps the fixture's file name, since runImport chooses the import by it.
        writeChanged(fixture(QStringLiteral("imports/") + file), path, row, col, change);
        QString got;
        QCOMPARE(runImport(path, &got), message);
        // For a refused import both sides are empty, as runImport leaves got untouched. For the
        // others this compares the rows in full.
        QCOMPARE(got, stored);
    }

    // Shared strings and merged ranges that lie: each is refused or read, never read past its
    // record, and overlapping ranges cost the area they cover once.
    void lyingXlsRecords_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The %1 stays open until the test knows the path of its file, because the message names
        // it.
        const QString damagedStrings = QStringLiteral("Excel文件已损坏，无法读取：%1（共享字符串）");
        QTest::newRow("a shared string saying far-east data follows") << "farEast" << damagedStrings;
        QTest::newRow("a shared string saying rich-text runs follow") << "richText" << damagedStrings;
        QTest::newRow("shared strings split without their flags bytes")
            << "splitWithoutFlags" << damagedStrings;
        // The counterpart of the case before: the same cuts with the flags bytes in place are
        // proper BIFF8 and must read as if nothing had been split.
        QTest::newRow("shared strings split as Excel splits them") << "split"
                                                                   << "";
        // The import fails for an ordinary reason: the ranges start in row 2 and spread its number
        // 101 down column A, so row 3 repeats it. Getting as far as this message shows that the
        // ranges were worked through.
        QTest::newRow("64 records of 1,024 overlapping merged ranges")
            << "overlappingMerges"
            << "工作表“材料库表”第3行：编号101在表中重复";
    }
    void lyingXlsRecords() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestEnv env;
        QList<XlsFile::Record> r =
            XlsFile::records(XlsFile::workbookStream(readFile(fixture("imports/catalogue.xls"))));
        // The index equals r.size() when no shared string table is found, which the next check
        // turns into a failure.
        const qsizetype sst = std::find_if(r.begin(), r.end(),
                                           [](const XlsFile::Record& x) { return x.type == XlsFile::kSst; }) -
                              r.begin();
        QVERIFY(sst < r.size());
        // The strings' places in the table: a count, a flags byte, maybe a count of rich-text runs,
        // the characters and the runs.
        struct Place {
            // Offsets into the table's data: the flags byte and the first character. The count is
            // in characters, so a wide string takes twice as many bytes.
            qsizetype flags, chars;
            int count;
            bool wide;
        };
        QList<Place> strings;
        const QByteArray& d = r.at(sst).data;
        const auto u16 = [&](qsizetype at) { return int(uchar(d[at]) | uchar(d[at + 1]) << 8); };
        // The strings start after the table's two counts of four bytes each. The loop stops when
        // fewer than the three bytes of a string's length and flags are left.
        for (qsizetype at = 8; at + 3 <= d.size();) {
            const char f = d[at + 2];
            const bool rich = f & 0x08, wide = f & 0x01;
            // A string with runs has their count in two bytes between the flags and the
            // characters. For two wide characters and one run at 8, chars is 13, and the next
            // string starts at 13 + 4 + 4 = 21.
            const Place p{at + 2, at + 3 + (rich ? 2 : 0), u16(at), wide};
            strings << p;
            at = p.chars + p.count * (wide ? 2 : 1) + (rich ? 4 * u16(at + 3) : 0);
        }
        // The damage below goes to the string at index 3, so the table has to hold enough of them.
        QVERIFY(strings.size() > 8);
        if (kind == QLatin1String("farEast") || kind == QLatin1String("richText")) {
            // The flags now promise data after the characters, but no size for it was added. A
            // reader takes the string's own characters for that size and, unless it checks, runs
            // past the end of the record.
            r[sst].data[strings.at(3).flags] = kind == QLatin1String("farEast") ? '\x04' : '\x08';
        } else if (kind.startsWith(QLatin1String("split"))) {
            // Cut into pieces inside the characters of every string of more than one, CONTINUE
            // records after it; Excel starts each piece with a flags byte.
            QByteArray rest = r.at(sst).data;
            QList<XlsFile::Record> pieces;
            // Goes from the last string to the first. Each cut shortens the rest at its end, so
            // the offsets of the strings before it stay valid. String 0 is never cut.
            for (qsizetype k = strings.size() - 1; k > 0; --k) {
                const Place& p = strings.at(k);
                // A cut comes after the first character and needs at least one more behind it.
                if (p.count < 2) continue;
                const qsizetype cut = p.chars + (p.wide ? 2 : 1);
                // With split the piece begins with a flags byte that repeats the width of the
                // string it continues. Without it the reader would take a character for that byte.
                const QByteArray flag =
                    kind == QLatin1String("split") ? QByteArray(1, p.wide ? '\x01' : '\x00') : QByteArray();
                // The pieces are found from back to front, so each is put before the others to end
                // up in the order of the file.
                pieces.prepend({XlsFile::kContinue, flag + rest.mid(cut)});
                rest.truncate(cut);
            }
            r[sst].data = rest;
            for (qsizetype k = 0; k < pieces.size(); ++k)
                r.insert(sst + 1 + k, pieces.at(k));
        } else {
            // A2:H64000 and the like, over and over: column A is filled once.
            QByteArray ranges = QByteArray::fromHex("0004");
            // All the ranges end in the same row and column, and k % 3 moves their left edge
            // through columns A, B and C. They are therefore not all the same and yet lie almost
            // wholly on top of one another.
            for (int k = 0; k < 1024; ++k)
                ranges += QByteArray::fromHex("0100") + QByteArray::fromHex("00fa") +
                          QByteArray(1, char(k % 3)) + QByteArray(1, '\0') + QByteArray::fromHex("0700");
            // Looks from the end for the EOF record that closes the last sheet. Merged ranges put
            // in at its index still belong to that sheet; after it they would belong to none.
            qsizetype eof = r.size() - 1;
            while (r.at(eof).type != XlsFile::kEof)
                --eof;
            // 64 records of 1,024 ranges make 65,536. Filling each over its full area would take
            // very long, so a reader has to skip what is filled already.
            for (int n = 0; n < 64; ++n)
                r.insert(eof, {XlsFile::kMergedCells, ranges});
        }
        const QString path = env.path("catalogue.xls");
        // The name catalogue.xls is needed for runImport to choose the catalogue import.
        writeFile(path, XlsFile::write(r));
        QString got;
        QCOMPARE(runImport(path, &got), message.arg(QDir::toNativeSeparators(path)));
        // For the proper split it is not enough that no message came: the first row has to show
        // its texts whole, as they were before the cuts.
        if (message.isEmpty()) QVERIFY(got.startsWith(QStringLiteral("101|钢材|螺纹钢|Φ12|10.5|4200.125")));
    }

    // A code typed as a number of more than 15 digits has lost its last digits in the sheet: it is
    // refused by its place and column; a long number elsewhere, or a short code, is read.
    void longNumbersInCodeColumns_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("error");
        // The number has 18 digits and a double keeps about 15 of them. What the file holds may no
        // longer be the code that was typed, so the import must not store it.
        QTest::newRow("identity card")
            << "身份证号码"
            << "330102198001011234"
            << "第2行第1列（身份证号码）是超过15位的数字，Excel只保留数字的前15位，"
               "请将该列设为文本格式，重新输入后再导入";
        QTest::newRow("account") << "银行帐号"
                                 << "6222021234567890123"
                                 << "第2行第1列（银行帐号）是超过15位的数字，Excel只保留数字的前15位，"
                                    "请将该列设为文本格式，重新输入后再导入";
        QTest::newRow("a short code") << "电话"
                                      << "13800000000"
                                      << "";
        // Longer than the codes above and still accepted: it is the caption that makes a column
        // one of codes, and for an amount the last digits may be lost.
        QTest::newRow("an amount") << "金额"
                                   << "1234567890123456789"
                                   << "";
    }
    void longNumbersInCodeColumns() {
        QFETCH(QString, caption);
        QFETCH(QString, number);
        QFETCH(QString, error);
        TestEnv env;
        const QString path = env.path("codes.xlsx");
        // The value has no t attribute, so the cell is a real number, as when a user types the
        // digits into a column not set to text.
        writeRawXlsx(path,
                     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + caption.toUtf8() +
                         "</t></is></c></row><row r=\"2\"><c r=\"A2\"><v>" + number.toUtf8() +
                         "</v></c></row>",
                     {}, {});
        Sheet sheet;
        QString why;
        // All cases ask for a Text column, so the difference between them comes from the caption
        // and the length of the number alone.
        QCOMPARE(SpreadsheetReader::readImportRows(path, QStringLiteral("计划表"),
                                                   {SpreadsheetReader::ImportColumn::Text}, &sheet, &why),
                 error.isEmpty());
        // On success why must still be empty, as no reason was given.
        QCOMPARE(why, error);
    }

    void readFailures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("message");
        // The expected texts are only the beginnings of the messages; what follows, such as a
        // path, is not compared.
        QTest::newRow("missing file") << "none.xlsx"
                                      << "材料库表"
                                      << "文件不存在";
        QTest::newRow("plain text") << "text.xls"
                                    << "材料库表"
                                    << "不是Excel工作簿";
        QTest::newRow("truncated xlsx") << "truncated.xlsx"
                                        << "材料库表"
                                        << "Excel文件已损坏";
        QTest::newRow("zip without workbook") << "other.xlsx"
                                              << "材料库表"
                                              << "Excel文件已损坏";
        QTest::newRow("damaged xls") << "damaged.xls"
                                     << "材料库表"
                                     << "Excel文件已损坏";
        // Here the sheet's XML is well-formed, but its cell names a shared string that the book
        // does not have.
        QTest::newRow("broken sheet xml") << "badsheet.xlsx"
                                          << "计划表"
                                          << "Excel文件已损坏";
        QTest::newRow("missing sheet xlsx") << "good.xlsx"
                                            << "材料库表"
                                            << "工作簿中没有工作表：材料库表";
        QTest::newRow("missing sheet xls") << "good.xls"
                                           << "员工表"
                                           << "工作簿中没有工作表：员工表";
    }
    void readFailures() {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, message);
        TestEnv env;
        // Every row of the table makes all the files and opens one of them, which keeps the cases
        // free of any order among themselves.
        writeFile(env.path("text.xls"), "编号,品名\n1,砂\n");
        QVERIFY(ExportExcel({{"a", "b"}, {"1", "2"}}, env.path("good.xlsx")));
        const QByteArray good = readFile(env.path("good.xlsx"));
        // A zip keeps its central directory at the end, so half the file has lost the list of its
        // entries though it starts like a proper .xlsx.
        writeFile(env.path("truncated.xlsx"), good.left(good.size() / 2));
        {
            ZipArchive z;
            QVERIFY(z.open(env.path("other.xlsx"), ZipArchive::Create));
            // A complete archive without xl/workbook.xml, so the failure lies in the contents and
            // not in the zip.
            z.write(QStringLiteral("word/document.xml"), "<w:document/>");
            QVERIFY(z.commit());
        }
        const QByteArray xls = readFile(fixture("import.xls"));
        QFile::copy(fixture("import.xls"), env.path("good.xls"));
        // The first 512 bytes are the header of the compound file. Keeping them lets the file pass
        // for an .xls at first sight, and the rubbish after them has to be noticed later.
        writeFile(env.path("damaged.xls"), xls.left(512) + QByteArray(xls.size() - 512, '\x5a'));
        writeRawXlsx(env.path("badsheet.xlsx"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>", "",
                     "");

        SpreadsheetReader book;
        Sheet rows;
        // Some of the files are refused on opening and others only when the sheet is read. The
        // table does not say which, so both steps count as one.
        const bool ok = book.open(env.path(file)) && book.readSheet(sheet, &rows);
        QVERIFY(!ok);
        QVERIFY2(book.error().startsWith(message), qPrintable(book.error()));
        // After a failure the caller's sheet must hold no rows, so that nobody takes a part of a
        // table for the whole.
        QVERIFY(rows.isEmpty());
    }

    // Workbooks made to exhaust the memory or the time are refused while they are read.
    void hostileWorkbooksRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString limits = QStringLiteral("Excel文件超出可读取的范围，无法读取");
        QTest::newRow("a far-right cell in each of 20,000 rows") << "farRight" << limits;
        QTest::newRow("a sparse sheet spanning A1:XFD1048576") << "sparse" << limits;
        QTest::newRow("a sheet part unpacking past its limit") << "bomb" << limits;
        QTest::newRow("a zip bomb whose header gives a small size") << "lyingBomb"
                                                                    << "Excel文件";
        QTest::newRow("a sheet part declaring 167 MB, never unpacked") << "declared" << limits;
        QTest::newRow("too many shared strings") << "sharedStrings" << limits;
        QTest::newRow("too many shared strings declared") << "declaredStrings" << limits;
        QTest::newRow("a cell text past Excel's limit") << "longText" << limits;
        QTest::newRow("a shared string past Excel's limit") << "longShared" << limits;
        QTest::newRow("an .xls sheet of 65536 rows by 256 columns") << "xlsDimension" << limits;
    }
    void hostileWorkbooksRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestEnv env;
        // The ending follows the contents, since one case is a BIFF book and the others are zips.
        const QString path = env.path(kind == QLatin1String("xlsDimension") ? "hostile.xls" : "hostile.xlsx");
        const QByteArray farCell = "<c r=\"XFD%1\" t=\"inlineStr\"><is><t>x</t></is></c>";
        if (kind == QLatin1String("farRight")) {
            QByteArray xml;
            // XFD is column 16,384. Each row has one cell, but filled up to it 20,000 rows would
            // take over 327 million cells.
            for (int r = 1; r <= 20000; ++r)
                xml += "<row r=\"" + QByteArray::number(r) + "\">" +
                       QByteArray(farCell).replace("%1", QByteArray::number(r)) + "</row>";
            writeRawXlsx(path, xml, "", "");
        } else if (kind == QLatin1String("sparse")) {
            // Two cells at opposite corners. The file is tiny, while a full table between them
            // would have about 17 billion cells, so the limit has to apply to the area and not to
            // the cells found.
            writeRawXlsx(path,
                         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"
                         "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>z</t></is></c></row>",
                         "", "");
        } else if (kind == QLatin1String("bomb") || kind == QLatin1String("lyingBomb")) {
            // Blanks between the rows: nothing to place, only bytes to unpack.
            const qint64 size = SpreadsheetReader::kPartBytes + (qint64(1) << 20);
            // Blanks compress to almost nothing, so the file is small while its sheet part unpacks
            // to more than a mebibyte past the limit.
            writeRawXlsx(path, QByteArray(qsizetype(size), ' '), "", "");
            if (kind == QLatin1String("lyingBomb")) {
                QByteArray zip = readFile(path);
                const QByteArray real = QByteArray::fromRawData(reinterpret_cast<const char*>(&size), 4);
                // Every header that gives the sheet's size (local at 22, central at 24) says 1000.
                const quint32 small = 1000;
                for (qsizetype at = zip.indexOf(real); at >= 0; at = zip.indexOf(real, at + 4))
                    zip.replace(at, 4, QByteArray(reinterpret_cast<const char*>(&small), 4));
                writeFile(path, zip);
            }
        } else if (kind == QLatin1String("declared")) {
            // A small sheet that would read: only the size its headers declare refuses it.
            writeRawXlsx(path, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "", "");
            // The sizes declared for the sheet become 175,112,192 bytes. As the true contents are
            // harmless, a refusal can only come from looking at the declared size before
            // unpacking.
            writeFile(path, declaringSize(readFile(path), "xl/worksheets/sheet1.xml", 167u << 20));
        } else if (kind == QLatin1String("declaredStrings")) {
            // The table holds one string but declares one more than allowed, so a reader that sets
            // aside room by the declared count is caught before it does.
            const QByteArray count = QByteArray::number(SpreadsheetReader::kMaxSharedStrings + 1);
            writeRawXlsx(path, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<si><t>a</t></si>", "",
                         " count=\"" + count + "\" uniqueCount=\"" + count + "\"");
        } else if (kind == QLatin1String("sharedStrings")) {
            QByteArray si;
            // Each empty item is five bytes long. Reserving them at once avoids growing the array
            // over and over.
            si.reserve((SpreadsheetReader::kMaxSharedStrings + 1) * 5);
            // The loop includes its upper bound and so makes one item more than the limit allows.
            // This time the count is not declared and has to be noticed while reading.
            for (int i = 0; i <= SpreadsheetReader::kMaxSharedStrings; ++i)
                si += "<si/>";
            writeRawXlsx(path, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", si, "");
        } else if (kind == QLatin1String("longText")) {
            // One character past the limit, all in one cell. workbookAtTheLimitsReads shows that
            // one fewer is read.
            writeRawXlsx(path,
                         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                             QByteArray(SpreadsheetReader::kMaxTextChars + 1, 'x') + "</t></is></c></row>",
                         "", "");
        } else if (kind == QLatin1String("longShared")) {
            // Each of the two texts is well under the limit, and only together are they past it,
            // so the length has to be checked for the whole string and not piece by piece.
            writeRawXlsx(path, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                         "<si><t>" + QByteArray(SpreadsheetReader::kMaxTextChars / 2 + 1, 'x') + "</t><t>" +
                             QByteArray(SpreadsheetReader::kMaxTextChars / 2 + 1, 'y') + "</t></si>",
                         "");
        } else {
            // The good .xls with its first sheet's dimensions record grown to a full BIFF8 sheet.
            QByteArray xls = readFile(fixture("import.xls"));
            // The length 4 is given because the pattern contains zero bytes, which would otherwise
            // end it early. The first match is taken for the first sheet's record.
            const qsizetype at = xls.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
            QVERIFY(at >= 0);
            const quint32 rowsEnd = 65536;
            const quint16 colsEnd = 256;
            // Offsets count from the record's header of four bytes: the end row is at 8 and the
            // end column at 14. The sheet then claims 65,536 by 256, about 16.8 million cells,
            // while its real cells stay as few as before.
            xls.replace(at + 8, 4, QByteArray(reinterpret_cast<const char*>(&rowsEnd), 4));
            xls.replace(at + 14, 2, QByteArray(reinterpret_cast<const char*>(&colsEnd), 2));
            writeFile(path, xls);
        }

        SpreadsheetReader book;
        Sheet rows;
        const bool ok = book.open(path) && book.readSheet(book.sheetNames().value(0), &rows);
        QVERIFY(!ok);
        QVERIFY2(book.error().startsWith(message), qPrintable(book.error()));
        // Rows read before a limit was reached must be thrown away too.
        QVERIFY(rows.isEmpty());
    }

    // With a progress the reading runs on a worker thread and reads the same, the progress being
    // told on the caller's thread; its false cancels.
    void readingWithAProgress_data() {
        QTest::addColumn<QString>("file"); // empty: an .xlsx made here
        QTest::addColumn<bool>("cancel");
        // A file name from the fixtures is opened where it is, since reading does not change it.
        QTest::newRow("xls") << fixture("import.xls") << false;
        QTest::newRow("xlsx") << QString() << false;
        QTest::newRow("xls cancelled") << fixture("import.xls") << true;
        QTest::newRow("xlsx cancelled") << QString() << true;
    }
    void readingWithAProgress() {
        QFETCH(QString, file);
        QFETCH(bool, cancel);
        TestEnv env;
        if (file.isEmpty()) {
            file = env.path("progress.xlsx");
            // The cells leave gaps, A3 and the whole of row 2, so the comparison also covers how
            // empty cells are filled in on the worker.
            writeRawXlsx(file,
                         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>2.5</v></c></row>"
                         "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>1</v></c></row>",
                         "<si><t>品名</t></si><si><t>水泥</t></si>", "");
        }
        // The same file is read first without a progress, and that result is the measure for the
        // read on the worker.
        Sheet expected;
        SpreadsheetReader plain;
        QVERIFY(plain.open(file));
        const QString sheet = plain.sheetNames().value(0);
        QVERIFY(plain.readSheet(sheet, &expected));

        SpreadsheetReader book;
        int calls = 0;
        bool elsewhere = false;
        // Called both on opening and on reading as the table needs it; the result false asks the
        // reader to stop, so the cancelled rows stop at the first call.
        book.setProgress([&](qint64, qint64) {
            ++calls;
            elsewhere = elsewhere || QThread::currentThread() != thread();
            return !cancel;
        });
        Sheet rows;
        const bool ok = book.open(file) && book.readSheet(sheet, &rows);
        // A read that runs through has to report at least twice. A cancelled one may end after the
        // first call.
        QVERIFY(calls >= (cancel ? 1 : 2));
        QVERIFY(!elsewhere);
        if (cancel) {
            QVERIFY(!ok);
            // Cancelling has a message of its own, so that a caller can tell it from a damaged
            // file.
            QCOMPARE(book.error(), SpreadsheetReader::cancelledMessage());
            QVERIFY(rows.isEmpty());
        } else {
            QVERIFY2(ok, qPrintable(book.error()));
            QCOMPARE(rows, expected);
        }
    }

    // Right at the limits a workbook still reads.
    void workbookAtTheLimitsReads() {
        TestEnv env;
        const QString path = env.path("limits.xlsx");
        // Exactly the longest text allowed, as the counterpart to the cases one past it.
        const QByteArray text(SpreadsheetReader::kMaxTextChars, 'x');
        // The text comes once as a shared string in two pieces, 10 characters and the rest, and
        // once inline. A check that counts one too many, or counts the pieces wrongly, would
        // refuse it. CV20 is column 100 in row 20.
        writeRawXlsx(path,
                     "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                     "<c r=\"B1\" t=\"inlineStr\"><is><t>" +
                         text + "</t></is></c></row><row r=\"20\"><c r=\"CV20\"><v>7</v></c></row>",
                     "<si><t>" + text.left(10) + "</t><t>" + text.mid(10) + "</t></si>", "");
        SpreadsheetReader book;
        SpreadsheetReader::CellRows cells;
        QVERIFY2(book.open(path) && book.readCells(QStringLiteral("计划表"), &cells),
                 qPrintable(book.error()));
        QCOMPARE(cells.size(), 20);
        // The far cell CV20 sets the width, so the first row is filled up to 100 cells though it
        // has two.
        QCOMPARE(cells.at(0).size(), 100);
        QCOMPARE(cells.at(0).at(0).text, QString::fromLatin1(text));
        QCOMPARE(cells.at(0).at(1).text, QString::fromLatin1(text));
        // Row 20 and column 100 counted from 0, so the rows left out in between did not shift the
        // cell.
        QCOMPARE(cells.at(19).at(99).text, QStringLiteral("7"));
    }

    // A cell that cannot be read names its reference, read after the reader moved past it.
    void unreadableCellNamesItsReference() {
        TestEnv env;
        const QString path = env.path("index.xlsx");
        // The second cell asks for string 12345 of a table with one. Its reference QZ77 does not
        // fit the row it stands in, so the message can only have it from the cell's own attribute
        // and not from a count of rows and columns.
        writeRawXlsx(path,
                     "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                     "<c r=\"QZ77\" t=\"s\"><v>12345</v></c></row>",
                     "<si><t>甲</t></si>", "");
        SpreadsheetReader book;
        Sheet rows;
        QVERIFY(book.open(path));
        QVERIFY(!book.readSheet(QStringLiteral("计划表"), &rows));
        // Only the end of the message is compared, as the text before it is not what this test is
        // about.
        QVERIFY2(book.error().endsWith(QStringLiteral("（QZ77）")), qPrintable(book.error()));
    }
};

// The class has Q_OBJECT and is declared in a .cpp, so the generated .moc has to be included below
// it; without that include its meta-object code is missing when linking.
CORVANE_TEST(TstExcel)
#include "tst_excel.moc"
