/*
 * Fills .docx templates with field values and checks the result by reading the XML parts back out
 * of the zip. The tests run the fill, turn the parts into plain paragraphs and compare text, while
 * file digests show whether a template, a blank form or an earlier document kept its bytes. One
 * small template is written here to get fields broken over runs; the others are taken from the
 * module folder. Failures are checked by their message and by what is left in the folder.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/AppPaths.h"
#include "core/common/WordDocument.h"
#include "core/common/ZipArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The paragraphs of a part as a reader sees them: breaks as "\n", tabs as "\t".
QStringList paragraphs(const QString& docx, const QString& part = QStringLiteral("word/document.xml")) {
    ZipArchive z;
    QByteArray xml;
    // An archive or part that cannot be read becomes one marker paragraph, so a comparison fails
    // with its cause in view instead of with an empty list.
    if (!z.open(docx) || !z.read(part, &xml)) return {QStringLiteral("<unreadable>")};
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        // name() leaves out the namespace prefix, so w:p matches "p". Text, breaks and tabs are
        // added to the last paragraph, which means a part must open a paragraph before its first
        // text.
        if (x.name() == QLatin1String("p"))
            out << QString();
        else if (x.name() == QLatin1String("t"))
            out.last() += x.readElementText();
        else if (x.name() == QLatin1String("br"))
            out.last() += QLatin1Char('\n');
        else if (x.name() == QLatin1String("tab"))
            out.last() += QLatin1Char('\t');
    }
    if (x.hasError()) return {QStringLiteral("<bad xml: ") + x.errorString() + QLatin1Char('>')};
    return out;
}

// SHA-256 of the file's bytes, or an empty array when the file cannot be opened.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A template as Word leaves it after editing: fields broken into runs of their own.
void writeSplitTemplate(const QString& path) {
    // {{Htbh}} lies over three runs with a proofing mark between them, and {{Jf}} over two. The
    // next two paragraphs hold the opening and the closing half of {{Bz}}, which must not be
    // joined. The fourth has blanks inside the braces after a tab, and the last names a field the
    // tests give no value for.
    const QByteArray body =
        "<w:p><w:r><w:t "
        "xml:space=\"preserve\">合同编号：</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>{{Ht</w:t></w:r>"
        "<w:proofErr w:type=\"spellStart\"/><w:r><w:t>bh</w:t></w:r><w:r><w:t>}} 甲方：{{</w:t></w:r>"
        "<w:r><w:t>Jf}}&amp;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>{{</w:t></w:r></w:p><w:p><w:r><w:t>Bz}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">备注：</w:t><w:tab/><w:t>{{ Bz }}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>{{Other}}</w:t></w:r></w:p>";
    ZipArchive z;
    // A failed QVERIFY returns from this helper and marks the test failed, but the calling test
    // carries on with its next line.
    QVERIFY(z.open(path, ZipArchive::Create));
    z.write(QStringLiteral("[Content_Types].xml"), "<Types/>");
    z.write(QStringLiteral("word/document.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                body + "</w:body></w:document>");
    // The footer splits its field too, so that parts beside the main document are covered.
    z.write(QStringLiteral("word/footer1.xml"),
            "<?xml version=\"1.0\"?><w:ftr "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:p><w:r><w:t>第{{Ht</w:t></w:r><w:r><w:t>bh}}号</w:t></w:r></w:p></w:ftr>");
    QVERIFY2(z.commit(), qPrintable(z.error()));
}

// The order matters: fillsTheContractTemplate changes the amount by position, as entry 18 counted
// from 0, which is Htje.
const WordDocument::Fields kContractFields = {
    {"Htbh", "HT001"},          {"Jf", "砚澄建设"},     {"Dz1", "长沙市岳麓区"}, {"Yzbh1", "410000"},
    {"Dh1", "0731-8888"},       {"Fddbr1", "李四"},     {"Zw1", "经理"},         {"Yf", "宏达劳务"},
    {"Dz2", "株洲市"},          {"Yzbh2", "412000"},    {"Dh2", "13800000000"},  {"Fddbr2", "王五"},
    {"Zw2", "总经理"},          {"Gcmc", "一号楼"},     {"Sgdz", "麓谷大道"},    {"Fbxm", "钢筋工程"},
    {"Ksrq", "2014-07-01"},     {"Jsrq", "2014-12-31"}, {"Htje", "250"},         {"Zbj", "12.5"},
    {"Bz", "第一行\r\n第二行"}, {"Qdrq", "2014-06-30"},
};

} // namespace

class TstWord : public QObject {
    Q_OBJECT
private slots:
    void fillsTheContractTemplate() {
        TestEnv env;
        const QString templ = AppPaths::moduleDir() + QStringLiteral("/合同.docx");
        // Taken before the fill and compared afterwards, to show that the template itself is not
        // written to.
        const QByteArray before = digest(templ);
        const auto r = WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(),
                                          QStringLiteral("HT001"), kContractFields);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.path, QDir(AppPaths::contractDir()).filePath(QStringLiteral("HT001.docx")));
        // Joined with a bar, paragraph ends stay distinct from the line breaks inside a paragraph,
        // which read as "\n".
        const QString text = paragraphs(r.path).join(QLatin1Char('|'));
        QVERIFY2(!text.contains(QLatin1String("{{")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("合同编号：HT001")));
        QVERIFY(text.contains(QStringLiteral("合同金额：250 元")));
        QVERIFY(text.contains(QStringLiteral("开工日期：2014-07-01")));
        // The value holds "\r\n", which has to become one break and not two.
        QVERIFY(text.contains(QStringLiteral("第一行\n第二行")));
        QVERIFY(paragraphs(r.path, QStringLiteral("word/header1.xml"))
                    .join(QString())
                    .contains(QStringLiteral("HT001")));
        QCOMPARE(digest(templ), before);

        // Made again: the fresh copy replaces the earlier document.
        auto again = kContractFields;
        // Entry 18 is Htje, so the amount goes from 250 to 300 while the document name stays the
        // same.
        again[18].second = QStringLiteral("300");
        QVERIFY(WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(),
                                   QStringLiteral("HT001"), again)
                    .ok);
        QVERIFY(paragraphs(r.path).join(QString()).contains(QStringLiteral("合同金额：300 元")));
        // Hidden files are listed as well, so a leftover from either fill would show up beside the
        // one document.
        QCOMPARE(QDir(AppPaths::contractDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"HT001.docx"});
    }

    void fillsTheDiaryTemplates() {
        TestEnv env;
        // BtBz and YjBz are given as empty text: the field still has to vanish from the page,
        // which the search for "{{" below checks.
        const WordDocument::Fields fields = {
            {"Gcmc", "一号楼"},   {"Year", "2014"},
            {"Month", "7"},       {"Day", "1"},
            {"Week", "二"},       {"BtTqZk", "晴"},
            {"YjTqZk", "多云"},   {"BtFl", "3级"},
            {"YjFl", "2级"},      {"Btzgwd", "35"},
            {"Btzdwd", "28"},     {"Yjzgwd", "30"},
            {"Yjzdwd", "25"},     {"BtBz", ""},
            {"YjBz", ""},         {"ScJl", "浇筑二层楼板\n绑扎钢筋"},
            {"JsZl", "安全交底"}, {"ClJc", "水泥 20 吨"},
            {"Gcfzr", "张三"},    {"Jlr", "李四"},
        };
        const auto r = WordDocument::fill(QStringLiteral("施工日志.docx"), AppPaths::contractDir(),
                                          QStringLiteral("施工日志"), fields);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QString text = paragraphs(r.path).join(QLatin1Char('|'));
        QVERIFY2(!text.contains(QLatin1String("{{")), qPrintable(text));
        // Year, Month, Day and Week fall into one line, with month and day unpadded as they were
        // given.
        QVERIFY(text.contains(QStringLiteral("2014年7月1日    星期二")));
        QVERIFY(text.contains(QStringLiteral("浇筑二层楼板\n绑扎钢筋")));

        // The blank page and the visa have no fields: the copy is the form to fill by hand.
        for (const QString& name : {QStringLiteral("空施工日志"), QStringLiteral("签证")}) {
            // With no fields to set, the copy is compared byte for byte; a document merely equal
            // in content but packed anew could fail here.
            const auto blank = WordDocument::fill(name + QStringLiteral(".docx"), env.dir(), name, {});
            QVERIFY2(blank.ok, qPrintable(blank.error));
            QCOMPARE(digest(blank.path),
                     digest(AppPaths::moduleDir() + QLatin1Char('/') + name + QStringLiteral(".docx")));
        }
    }

    void replacesFieldsSplitOverRuns() {
        TestEnv env;
        const QString templ = env.path("split.docx");
        writeSplitTemplate(templ);
        // The values hold markup characters, a "\r\n" and a tab, so the fill has to escape the
        // first and turn the others into Word's own break and tab elements.
        const auto r = WordDocument::fillFile(templ, env.path("out.docx"),
                                              {{"Htbh", "HT<7>"}, {"Jf", "A&B"}, {"Bz", "甲\r\n乙\t丙"}});
        QVERIFY2(r.ok, qPrintable(r.error));
        // "HT<7>" and "A&B" come back unchanged once the XML is parsed. The halves of {{Bz}} in
        // separate paragraphs stay as they were, and so does {{Other}}, for which no value was
        // given.
        QCOMPARE(paragraphs(r.path), (QStringList{"合同编号：HT<7> 甲方：A&B&", "{{", "Bz}}",
                                                  "备注：\t甲\n乙\t丙", "{{Other}}"}));
        QCOMPARE(paragraphs(r.path, QStringLiteral("word/footer1.xml")), QStringList{"第HT<7>号"});
    }

    void refusesUnsafeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../HT001";
        QTest::newRow("dots") << "..";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  ";
        QTest::newRow("hidden") << ".HT001";
        QTest::newRow("line break") << "HT\n001";
    }
    void refusesUnsafeNames() {
        QFETCH(QString, name);
        TestEnv env;
        // The nested folder gives "../HT001" a real parent to land in, so both levels can be
        // checked for files that should not be there.
        QDir().mkpath(env.path("Contract/inner"));
        const auto r = WordDocument::fill(QStringLiteral("合同.docx"), env.path("Contract/inner"), name,
                                          kContractFields);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(QStringLiteral("不能用作文件名")), qPrintable(r.error));
        QCOMPARE(QDir(env.path("Contract/inner")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(env.path("Contract")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void failuresWriteNothing() {
        TestEnv env;
        const QString templ = env.path("split.docx");
        writeSplitTemplate(templ);
        const QString out = env.path("out.docx");
        // Only Htbh gets a value although the template has further fields: a field without a value
        // is allowed, and the reverse case below is the one that fails.
        QVERIFY(WordDocument::fillFile(templ, out, {{"Htbh", "HT001"}}).ok);
        const QByteArray earlier = digest(out);

        // A field the template lacks fails the document; the earlier one stays, no partial file.
        auto r = WordDocument::fillFile(templ, out, {{"Htbh", "HT002"}, {"Zbj", "5"}});
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("模板中没有字段：Zbj"));
        QCOMPARE(digest(out), earlier);
        // The search covers hidden files too and looks for names containing ".part".
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")),
                 QStringList());

        // fill takes the template by its name, fillFile by its full path. Here the name matches no
        // template.
        r = WordDocument::fill(QStringLiteral("没有.docx"), env.dir(), QStringLiteral("x"), {});
        QVERIFY(!r.ok);
        QVERIFY(r.error.startsWith(QStringLiteral("模板文件丢失")));

        QFile bad(env.path("bad.docx"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a zip");
        // Closed before the fill, so that the bytes are flushed to disk when the template is read.
        bad.close();
        r = WordDocument::fillFile(env.path("bad.docx"), env.path("x.docx"), {});
        QVERIFY(!r.ok);
        QVERIFY(r.error.startsWith(QStringLiteral("模板文件已损坏")));
        QVERIFY(!QFile::exists(env.path("x.docx")));

        // The template is sound here; it is the folder of the target that does not exist, and the
        // message has to name that cause.
        r = WordDocument::fillFile(templ, env.path("missing/x.docx"), {});
        QVERIFY(!r.ok);
        QVERIFY(r.error.startsWith(QStringLiteral("目录不存在")));
    }

    void opensThroughTheDesktop() {
        TestEnv env;
        const auto r = WordDocument::fill(QStringLiteral("签证.docx"), env.dir(), QStringLiteral("签证"), {});
        QVERIFY(r.ok);
        QVERIFY(WordDocument::open(r.path));
        // A missing file is turned down before the desktop is asked: after two calls the desktop
        // holds one address, that of the existing document.
        QVERIFY(!WordDocument::open(env.path("none.docx")));
        QCOMPARE(env.desktop.urls(), QStringList{r.path});
    }
};

CORVANE_TEST(TstWord)
#include "tst_word.moc"
