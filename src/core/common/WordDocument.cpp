/*
 * Fills the {{name}} fields of a Word template and leaves the result as a new .docx. The template
 * is copied to a partial file, the XML parts that can hold fields are rewritten inside that copy,
 * and the finished copy is then moved to the target path. Word may split one field over several
 * text elements, so a paragraph's texts are joined for the search and the result is dealt back to
 * the elements. A requested field that no part contains fails the whole fill before the archive is
 * committed.
 */
#include "core/common/WordDocument.h"

#include "core/app/AppPaths.h"
#include "core/common/Desktop.h"
#include "core/common/FileCommit.h"
#include "core/common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Offsets point into the XML as it was read, which is not edited in place, so they hold until the
// output is assembled.
struct TextNode {
    qsizetype start = 0, end = 0; // the whole <w:t …>…</w:t> element in the part's XML
    int paragraph = 0;
    QString text; // decoded
    bool changed = false;
};

// Works in one pass, so "&amp;lt;" gives the text "&lt;" and not "<".
QString decodeXml(QStringView s) {
    if (!s.contains(QLatin1Char('&'))) return s.toString();
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('&')) {
            out += s.at(i);
            continue;
        }
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        // Without a closing semicolon the entity is empty, matches no branch and leaves the code
        // 0.
        const QStringView entity = semi < 0 ? QStringView() : s.mid(i + 1, semi - i - 1);
        char32_t code = 0;
        if (entity == u"lt")
            code = '<';
        else if (entity == u"gt")
            code = '>';
        else if (entity == u"amp")
            code = '&';
        else if (entity == u"quot")
            code = '"';
        else if (entity == u"apos")
            code = '\'';
        else if (entity.startsWith(u"#x"))
            code = entity.mid(2).toUInt(nullptr, 16);
        else if (entity.startsWith(u"#"))
            code = entity.mid(1).toUInt(nullptr, 10);
        // An unknown or malformed entity keeps its "&", and the characters after it are then
        // copied as ordinary text.
        if (code == 0) {
            out += s.at(i);
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semi;
    }
    return out;
}

// Quotes stay as they are because the result goes only into element text, not into attributes.
QString escapeXml(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else
            out += c;
    }
    return out;
}

// A value as Word text: breaks and tabs become their own elements inside the run.
QString runText(const QString& text) {
    // Without xml:space="preserve" Word would drop spaces at either end of the text.
    static const QString open = QStringLiteral("<w:t xml:space=\"preserve\">");
    QString out = open;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QLatin1String("</w:t><w:br/>") + open;
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("</w:t><w:tab/>") + open;
        else if (c.unicode() < 0x20)
            continue; // XML cannot hold other control characters
        else
            out += escapeXml(QString(c));
    }
    return out + QLatin1String("</w:t>");
}

// The pair goes first; otherwise "\r\n" would become two line breaks.
QString normaliseValue(QString v) {
    v.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return v;
}

// Replaces the fields of one part; `found` collects the names replaced.
QString fillPart(const QString& xml, const QHash<QString, QString>& values, QSet<QString>* found) {
    // The lookaheads keep longer names such as w:pPr, w:tab and w:tbl from matching.
    static const QRegularExpression tokens(QStringLiteral(
        "<w:p(?=[\\s>/])[^>]*>|</w:p>|<w:t(?=[\\s>/])[^>]*?/>|<w:t(?=[\\s>])[^>]*>([^<]*)</w:t>"));
    static const QRegularExpression field(QStringLiteral("\\{\\{\\s*([^{}\\s]+)\\s*\\}\\}"));

    QList<TextNode> nodes;
    int paragraph = 0;
    auto it = tokens.globalMatch(xml);
    while (it.hasNext()) {
        const auto m = it.next();
        const QStringView tag = m.capturedView(0);
        if (!tag.startsWith(u"<w:t")) {
            // Opening and closing tags both count, so the number only tells paragraphs apart. Text
            // before and after a nested paragraph gets different numbers too.
            ++paragraph; // a field never runs from one paragraph into the next
            continue;
        }
        TextNode n;
        n.start = m.capturedStart(0);
        n.end = m.capturedEnd(0);
        n.paragraph = paragraph;
        n.text = decodeXml(m.capturedView(1));
        nodes.append(n);
    }

    // Numbers never fall along the list, so the nodes of one paragraph stand next to each other.
    for (qsizetype first = 0; first < nodes.size();) {
        qsizetype last = first;
        while (last < nodes.size() && nodes.at(last).paragraph == nodes.at(first).paragraph)
            ++last;
        // The paragraph's text, with the node that owns each character.
        QString text;
        // Kept as long as the text throughout: nodes "{{na" and "me}}" give 0,0,0,0,1,1,1,1.
        QList<qsizetype> owner;
        for (qsizetype i = first; i < last; ++i) {
            text += nodes.at(i).text;
            owner.append(QList<qsizetype>(nodes.at(i).text.size(), i));
        }
        // Fields without a value stay in the document as written. Matches are collected before the
        // first replacement, so a value that itself contains {{x}} is not expanded.
        QList<QRegularExpressionMatch> matches;
        auto fm = field.globalMatch(text);
        while (fm.hasNext()) {
            const auto m = fm.next();
            if (values.contains(m.captured(1))) matches.append(m);
        }
        // From the right, so the offsets of the earlier matches stay true.
        for (qsizetype k = matches.size() - 1; k >= 0; --k) {
            const auto& m = matches.at(k);
            // For "A{{n}}B" s is 1 and e is 6; the value "xyz" makes it "AxyzB", with the three
            // new characters owned by the keeper.
            const qsizetype s = m.capturedStart(0), e = m.capturedEnd(0);
            const QString value = values.value(m.captured(1));
            // Each node holding a piece of the field must be rewritten, even one left empty, or
            // its piece would survive in the output.
            for (qsizetype i = s; i < e; ++i)
                nodes[owner.at(i)].changed = true;
            // The node with the first brace takes the whole value, which therefore shows in that
            // run's formatting.
            const qsizetype keeper = owner.at(s);
            text = text.left(s) + value + text.mid(e);
            owner = owner.mid(0, s) + QList<qsizetype>(value.size(), keeper) + owner.mid(e);
            found->insert(m.captured(1));
        }
        // Nodes no field touched get their own text back and stay unmarked.
        if (!matches.isEmpty()) {
            for (qsizetype i = first; i < last; ++i)
                nodes[i].text.clear();
            for (qsizetype i = 0; i < text.size(); ++i)
                nodes[owner.at(i)].text += text.at(i);
        }
        first = last;
    }

    QString out;
    out.reserve(xml.size());
    qsizetype pos = 0;
    for (const auto& n : nodes) {
        // An unmarked element is copied through with the markup around it, its attributes and
        // entities as they were.
        if (!n.changed) continue;
        out += QStringView(xml).mid(pos, n.start - pos);
        out += runText(n.text);
        pos = n.end;
    }
    out += QStringView(xml).mid(pos);
    return out;
}

// The body, headers, footers and notes; fields elsewhere in the archive are not looked for.
bool isFilledPart(const QString& name) {
    static const QRegularExpression re(
        QStringLiteral("^word/(document|header\\d*|footer\\d*|footnotes|endnotes)\\.xml$"));
    return re.match(name).hasMatch();
}

WordDocument::Result failure(const QString& reason) {
    WordDocument::Result r;
    r.error = reason;
    return r;
}

} // namespace

namespace WordDocument {

// Refuses ".." anywhere, so "a..b" fails as well. The length limit counts the name before an
// extension is added.
bool isSafeName(const QString& name) {
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20) return false;
    return name.size() <= 200;
}

// The template name must bring its own extension, while the document name gets .docx appended.
Result fill(const QString& templateName, const QString& targetDir, const QString& documentName,
            const Fields& fields) {
    if (!isSafeName(documentName)) return failure(QStringLiteral("不能用作文件名：") + documentName);
    if (!isSafeName(templateName)) return failure(QStringLiteral("模板名称不正确：") + templateName);
    return fillFile(QDir(AppPaths::moduleDir()).filePath(templateName),
                    QDir(targetDir).filePath(documentName + QStringLiteral(".docx")), fields);
}

// The target's directory must already exist; it is not created here.
Result fillFile(const QString& templatePath, const QString& targetPath, const Fields& fields) {
    if (!QFileInfo(templatePath).isFile())
        return failure(QStringLiteral("模板文件丢失：") + QDir::toNativeSeparators(templatePath));
    const QFileInfo target(targetPath);
    if (!QFileInfo(target.absolutePath()).isDir())
        return failure(QStringLiteral("目录不存在：") + QDir::toNativeSeparators(target.absolutePath()));
    if (target.isDir())
        return failure(QStringLiteral("目标是一个目录：") + QDir::toNativeSeparators(targetPath));

    // When a name occurs twice in the fields, the later value wins.
    QHash<QString, QString> values;
    for (const auto& [name, value] : fields)
        values.insert(name, normaliseValue(value));

    // Filled beside the target and moved over it when complete.
    const QString partial = FileCommit::partialPath(targetPath);
    // Clears what an interrupted earlier fill may have left under this name.
    QFile::remove(partial);
    // Owner-only from its first byte (the archive keeps the mode when it is rewritten).
    QString copyError;
    if (!AppPaths::copyOwnerOnly(templatePath, partial, &copyError))
        return failure(QStringLiteral("无法写入：") + copyError);

    auto abandon = [&](const QString& reason) {
        QFile::remove(partial);
        return failure(reason);
    };
    QSet<QString> found;
    {
        // The inner block ends the archive's lifetime before the file is moved.
        ZipArchive z;
        if (!z.open(partial, ZipArchive::Modify))
            return abandon(QStringLiteral("模板文件已损坏：") + z.error());
        bool sawDocument = false;
        for (const QString& name : z.names()) {
            if (!isFilledPart(name)) continue;
            sawDocument = sawDocument || name == QLatin1String("word/document.xml");
            QByteArray data;
            if (!z.read(name, &data)) return abandon(QStringLiteral("模板文件已损坏：") + z.error());
            const QString xml = QString::fromUtf8(data);
            const QString filled = fillPart(xml, values, &found);
            // A part in which nothing was replaced is not written back.
            if (filled != xml && !z.write(name, filled.toUtf8())) return abandon(z.error());
        }
        if (!sawDocument) return abandon(QStringLiteral("模板文件已损坏：缺少 word/document.xml"));
        // Checked only after all parts are done, since a field may stand in a header or footnote
        // alone.
        for (const auto& f : fields)
            if (!found.contains(f.first)) return abandon(QStringLiteral("模板中没有字段：") + f.first);
        if (!z.commit()) return abandon(z.error());
    }
    QString why;
    if (!FileCommit::moveIntoPlace(partial, targetPath, &why)) return failure(why);
    Result r;
    r.ok = true;
    r.path = target.absoluteFilePath();
    return r;
}

// A directory or a missing file gives false without asking the desktop.
bool open(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    return Desktop::openFile(QFileInfo(path).absoluteFilePath());
}

} // namespace WordDocument
