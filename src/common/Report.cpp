#include "common/Report.h"

#include "common/DialogRunner.h"
#include "common/PaperChoiceDialog.h"
#include "common/Prompt.h"
#include "common/ReportFonts.h"
#include "common/ReportPreviewDialog.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/FileCommit.h"
#include "core/common/Numbers.h"
#include "core/db/Sql.h"
#include "core/reports/ReportTableStore.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <deque>
#include <list>
#include <set>

namespace {

// Layout works in pixels of 1/96 inch whatever the device; painting scales to the device.
constexpr double kLayoutDpi = 96.0;
double mmToPx(double mm) {
    return mm / 25.4 * kLayoutDpi;
}

QString cellText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Num::text15(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return DateUtil::shortDate(v.toDate());
    case QMetaType::QDateTime:
        return DateUtil::dateTimeText(v.toDateTime());
    default:
        return v.toString();
    }
}

// The layout device: a fixed resolution, so text and PDF paginate alike on any screen.
QPaintDevice* layoutDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = int(std::lround(kLayoutDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

QFont reportFont() {
    return ReportFonts::font(10);
}

std::unique_ptr<QTextDocument> makeDocument(const QString& html, double width) {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setDefaultFont(reportFont());
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
}

// The parts of a template file.
struct Template {
    QString name;
    QString fileName;
    QString css;
    QString header, body, footer;
    Report::Paper paper = Report::Paper::A4Portrait;
    QMarginsF margins; // mm: left, top, right, bottom
    QList<QStringList> groups;
    std::set<QString> tagNames;
    std::set<QString> totalColumns; // the columns {{totals.x}} sums
};

QString normaliseName(QString name) {
    name = name.trimmed();
    for (const auto& ext : {QStringLiteral(".rpt"), QStringLiteral(".html")})
        if (name.endsWith(ext, Qt::CaseInsensitive)) name.chop(ext.size());
    return name;
}

QString metaAttribute(const QString& tag, const QString& attr) {
    const QRegularExpression re(attr + QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tag);
    if (!m.hasMatch()) return {};
    return m.captured(2).isNull() ? m.captured(3) : m.captured(2);
}

// Cuts <tag>…</tag> out of the text; answers its inner text (null when absent).
QString takeElement(QString& text, const QString& tag) {
    const QRegularExpression re(QStringLiteral("<%1(\\s[^>]*)?>(.*?)</%1\\s*>").arg(tag),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    const QString inner = m.captured(2).isNull() ? QStringLiteral("") : m.captured(2);
    text.remove(m.capturedStart(0), m.capturedLength(0));
    return inner;
}

bool parseTemplate(const QString& source, Template& t, QString* error) {
    QString text = source;
    const QRegularExpression metaRe(QStringLiteral("<meta\\b[^>]*>"),
                                    QRegularExpression::CaseInsensitiveOption);
    bool paperSet = false, marginsSet = false;
    for (auto it = metaRe.globalMatch(text); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QString name = metaAttribute(tag, QStringLiteral("name")).trimmed().toLower();
        const QString content = metaAttribute(tag, QStringLiteral("content")).simplified();
        if (name == QLatin1String("paper")) {
            const QString p = content.toLower();
            if (p == QLatin1String("a4") || p == QLatin1String("a4 portrait"))
                t.paper = Report::Paper::A4Portrait;
            else if (p == QLatin1String("a4 landscape"))
                t.paper = Report::Paper::A4Landscape;
            else if (p == QLatin1String("241"))
                t.paper = Report::Paper::Continuous241;
            else {
                *error = QStringLiteral("纸张“%1”不可用，可用：A4、A4 landscape、241").arg(content);
                return false;
            }
            paperSet = true;
        } else if (name == QLatin1String("margins")) {
            QList<double> v;
            for (const QString& part : content.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!Num::isNumber(part)) {
                    *error = QStringLiteral("页边距“%1”不是以毫米计的数字").arg(content);
                    return false;
                }
                v << Num::val(part);
            }
            if (v.isEmpty() || v.size() > 4) {
                *error = QStringLiteral("页边距“%1”应为一至四个数字").arg(content);
                return false;
            }
            // As CSS: top, right, bottom, left, the missing ones taken from the opposite side.
            const double top = v[0], right = v.value(1, top), bottom = v.value(2, top),
                         left = v.value(3, right);
            t.margins = QMarginsF(left, top, right, bottom);
            marginsSet = true;
        } else if (name == QLatin1String("group")) {
            QStringList cols;
            for (const QString& c : content.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!c.trimmed().isEmpty()) cols << c.trimmed();
            if (cols.isEmpty()) {
                *error = QStringLiteral("分组没有指定列");
                return false;
            }
            t.groups << cols;
        }
    }
    if (!paperSet)
        t.paper =
            t.name.endsWith(QLatin1String("(zs)")) ? Report::Paper::Continuous241 : Report::Paper::A4Portrait;
    if (!marginsSet)
        t.margins =
            t.paper == Report::Paper::Continuous241 ? QMarginsF(8, 5, 8, 5) : QMarginsF(12, 15, 12, 15);

    QString css;
    for (QString s; !(s = takeElement(text, QStringLiteral("style"))).isNull();)
        css += s + QLatin1Char('\n');
    t.css = css;
    t.header = takeElement(text, QStringLiteral("header"));
    t.footer = takeElement(text, QStringLiteral("footer"));
    QString body = takeElement(text, QStringLiteral("body"));
    if (body.isNull()) {
        body = text;
        takeElement(body, QStringLiteral("head"));
        body.remove(
            QRegularExpression(QStringLiteral("</?html[^>]*>"), QRegularExpression::CaseInsensitiveOption));
    }
    t.body = body;

    const QRegularExpression tagRe(
        QStringLiteral("\\{\\{\\{?\\s*[#^/&]?\\s*([^{}!>\\s][^{}]*?)\\s*\\}?\\}\\}"));
    for (const QString* part : {&t.header, &t.body, &t.footer})
        for (auto it = tagRe.globalMatch(*part); it.hasNext();) {
            const QString name = it.next().captured(1);
            t.tagNames.insert(name.section(QLatin1Char('.'), 0, 0));
            if (name.startsWith(QLatin1String("totals."))) t.totalColumns.insert(name.mid(7));
        }
    return true;
}

// Puts the text of report/_NAME.html in place of each {{> NAME}}, partials inside partials too,
// before the template is read: a shared head may carry the <meta> and <style> of a family.
bool expandPartials(QString& text, QString* error, int depth = 0) {
    static const QRegularExpression re(QStringLiteral("\\{\\{>\\s*([^{}\\s]+)\\s*\\}\\}"));
    QString out;
    qsizetype at = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1);
        const QString file = QStringLiteral("_%1.html").arg(name);
        if (depth >= 8) {
            *error = QStringLiteral("部分模板“%1”套用太深（是否互相套用？）").arg(file);
            return false;
        }
        QFile f(QDir(AppPaths::reportDir()).filePath(file));
        if (name.contains(QLatin1Char('/')) || !f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("找不到部分模板“%1”").arg(file);
            return false;
        }
        QString part = QString::fromUtf8(f.readAll());
        if (part.endsWith(QLatin1Char('\n'))) part.chop(1);
        if (!expandPartials(part, error, depth + 1)) return false;
        out += text.mid(at, m.capturedStart(0) - at) + part;
        at = m.capturedEnd(0);
    }
    text = out + text.mid(at);
    return true;
}

QString wrapHtml(const QString& css, const QString& fragment) {
    return QStringLiteral(
               "<html><head><meta charset=\"utf-8\"><style>%1</style></head><body>%2</body></html>")
        .arg(css, fragment);
}

// ---- laying out --------------------------------------------------------------------------------
//
// The filled HTML is cut into pieces: the text between tables (one small document each, broken
// between its paragraphs) and each table, cut into its row groups (rows joined by a rowspan).
// A table is measured once in a probe document holding its head, one row group of each form
// (its texts replaced by marks, which tell each text's format and place) and a sample of its
// real rows (which give the columns their widths); every row group is then measured and painted
// from its texts with the fonts of its form, so the cost grows with the rows, not faster.

// The page number and count stand in the filled text as these until a page is read or painted,
// so the header and footer are laid out once and the count may be known last.
constexpr char16_t kPageMark = 0xE100;
constexpr char16_t kPagesMark = 0xE101;
// A text of a table row stands as one of these in the table's probe.
constexpr char16_t kRunMark = 0xE000;
constexpr int kMaxRuns = 256;
// Real row groups a probe holds at most beside the forms.
constexpr int kSampleGroups = 40;
// Row groups read when a table begins (its sample taken from them), and at a time after.
constexpr int kFirstGroups = 200;
constexpr int kMoreGroups = 32;
// The filled text handed to the layout at a time, and the read text dropped at a time (chars).
constexpr qsizetype kFillSlice = 16 * 1024;
constexpr qsizetype kCompactChars = 64 * 1024;

bool hasPageMarks(QStringView s) {
    return s.contains(QChar(kPageMark)) || s.contains(QChar(kPagesMark));
}

// pages 0: not known yet.
QString numbered(QString s, int page, int pages) {
    if (s.contains(QChar(kPageMark))) s.replace(QChar(kPageMark), QString::number(page));
    if (s.contains(QChar(kPagesMark)))
        s.replace(QChar(kPagesMark), pages > 0 ? QString::number(pages) : QStringLiteral("…"));
    return s;
}

// ---- filling a template ------------------------------------------------------------------------
//
// A template's tags are read once into a tree; the tree is filled over the rows by a small
// machine that can stop after any amount of text and go on later, so the body reaches the layout
// in slices and only the text not yet laid out is held. Groups share the rows by their numbers.

// The data a template is filled over, shared by the report's parts.
struct FillData {
    QStringList columns;
    QHash<QString, int> columnIndex;
    QList<QStringList> rows; // texts, in the order of columns
    QList<ReportFormula> formulas;
    QList<QList<int>> groupColumns; // per group level
    QStringList totalColumns;       // the columns {{totals.x}} sums
    QString today;

    // A summed column's values, each read as a number once, when first summed.
    const std::vector<double>& totalValues(int total) const {
        if (m_totalValues.empty()) m_totalValues.resize(size_t(totalColumns.size()));
        std::vector<double>& values = m_totalValues[size_t(total)];
        if (values.empty() && !rows.isEmpty()) {
            const int c = columnIndex.value(totalColumns[total]);
            values.reserve(size_t(rows.size()));
            for (const QStringList& row : rows)
                values.push_back(Num::val(row.value(c)));
        }
        return values;
    }

    QString cell(int row, int column) const {
        return row >= 0 && column >= 0 ? rows[row].value(column) : QString();
    }

private:
    mutable std::vector<std::vector<double>> m_totalValues;
};

// The formats a template may put around a field.
struct Format {
    const char* name;
    QString (*apply)(const QString&);
};
const Format kFormats[] = {
    {"money", [](const QString& v) { return Num::moneyText(Num::Decimal::parse(v)); }},
    {"amount", [](const QString& v) { return Num::format(Num::val(v), QStringLiteral("#,##0.00")); }},
    {"qty", [](const QString& v) { return Num::format(Num::val(v), QStringLiteral("0.000")); }},
    {"int", [](const QString& v) { return Num::format(Num::val(v), QStringLiteral("0")); }},
    {"words", [](const QString& v) { return AmountInWords(Num::Decimal::parse(v)); }},
    {"paid",
     [](const QString& v) { return Num::val(v) != 0 ? QStringLiteral("已付") : QStringLiteral("未付"); }},
    {"longdate",
     [](const QString& v) {
         const auto d = DateUtil::parseDate(v);
         return d ? DateUtil::longDate(*d) : v;
     }},
};

bool isFormulaName(const QString& tag) {
    static const QStringList known = {QStringLiteral("tjrq"), QStringLiteral("createperson"),
                                      QStringLiteral("slperson"), QStringLiteral("jbperson")};
    return known.contains(tag.toLower());
}

// A name of a tag, resolved against the data once: what each kind of scope answers to it.
struct FieldName {
    enum class Word : std::uint8_t {
        None,
        No,
        First,
        Last,
        Key,
        Rows,
        Totals,
        Count,
        Groups,
        Today,
        Page,
        Pages
    };
    QString text;
    Word word = Word::None;
    int column = -1;
    int formula = -1;
    int format = -1;
    int total = -1;      // the last part as a summed column
    bool known = false;  // a common formula, empty unless given
    bool dotted = false; // "totals.金额": the first part names the sums
    bool valid = true;   // a dotted name of any other form answers nothing
};

struct FillNode {
    enum class Kind : std::uint8_t { Text, Field, RawField, Section, Inverted };
    Kind kind = Kind::Text;
    QString text;
    FieldName name;
    std::vector<FillNode> children;
};

FieldName::Word wordOf(const QString& s) {
    static const QHash<QString, FieldName::Word> words = {{QStringLiteral("no"), FieldName::Word::No},
                                                          {QStringLiteral("first"), FieldName::Word::First},
                                                          {QStringLiteral("last"), FieldName::Word::Last},
                                                          {QStringLiteral("key"), FieldName::Word::Key},
                                                          {QStringLiteral("rows"), FieldName::Word::Rows},
                                                          {QStringLiteral("totals"), FieldName::Word::Totals},
                                                          {QStringLiteral("count"), FieldName::Word::Count},
                                                          {QStringLiteral("groups"), FieldName::Word::Groups},
                                                          {QStringLiteral("today"), FieldName::Word::Today},
                                                          {QStringLiteral("page"), FieldName::Word::Page},
                                                          {QStringLiteral("pages"), FieldName::Word::Pages}};
    return words.value(s, FieldName::Word::None);
}

FieldName resolveName(const QString& text, const FillData& data) {
    FieldName n;
    n.text = text;
    const QStringList parts = text.split(QLatin1Char('.'));
    const QString& head = parts.front();
    if (parts.size() > 1) {
        n.dotted = true;
        n.valid = parts.size() == 2 && head == QLatin1String("totals");
    }
    n.word = wordOf(head);
    n.column = data.columnIndex.value(head, -1);
    for (int f = 0; f < data.formulas.size(); ++f)
        if (data.formulas[f].name.compare(head, Qt::CaseInsensitive) == 0) n.formula = f;
    for (int f = 0; f < int(std::size(kFormats)); ++f)
        if (head == QLatin1String(kFormats[f].name)) n.format = f;
    n.known = isFormulaName(head);
    n.total = int(data.totalColumns.indexOf(parts.back()));
    return n;
}

// Reads a template's tags into a tree. A line holding nothing but section tags leaves no line
// behind, as in the output of any mustache template.
bool compileFill(const QString& source, const FillData& data, std::vector<FillNode>& out, QString* error) {
    static const QRegularExpression standalone(
        QStringLiteral("^[ \\t]*((\\{\\{[#^/][^{}]*\\}\\})[ \\t]*)+\\r?$"));
    QString text;
    text.reserve(source.size());
    for (qsizetype at = 0; at <= source.size();) {
        qsizetype nl = source.indexOf(QLatin1Char('\n'), at);
        const bool last = nl < 0;
        if (last) nl = source.size();
        const QStringView line = QStringView(source).mid(at, nl - at);
        if (line.contains(u"{{") && standalone.match(line).hasMatch()) {
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i] != u' ' && line[i] != u'\t' && line[i] != u'\r') text += line[i];
        } else {
            text += line;
            if (!last) text += u'\n';
        }
        at = nl + 1;
    }

    std::vector<std::vector<FillNode>*> open{&out};
    std::vector<FillNode*> sections;
    const auto addText = [&](QStringView t) {
        if (t.isEmpty()) return;
        auto& list = *open.back();
        if (!list.empty() && list.back().kind == FillNode::Kind::Text)
            list.back().text += t;
        else
            list.push_back({FillNode::Kind::Text, t.toString(), {}, {}});
    };
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype tag = text.indexOf(QStringLiteral("{{"), at);
        if (tag < 0) {
            addText(QStringView(text).mid(at));
            break;
        }
        addText(QStringView(text).mid(at, tag - at));
        const bool triple = text.mid(tag + 2, 1) == QLatin1String("{");
        const QString close = triple ? QStringLiteral("}}}") : QStringLiteral("}}");
        const qsizetype inner = tag + (triple ? 3 : 2);
        const qsizetype end = text.indexOf(close, inner);
        if (end < 0) {
            *error = QStringLiteral("第 %1 个字符处的标签没有结束").arg(tag + 1);
            return false;
        }
        at = end + close.size();
        QString content = text.mid(inner, end - inner).trimmed();
        FillNode node;
        node.kind = triple ? FillNode::Kind::RawField : FillNode::Kind::Field;
        const QChar sigil = content.isEmpty() || triple ? QChar() : content.front();
        if (sigil == u'!' || sigil == u'>') continue; // a comment, a part not found
        if (sigil == u'=') {
            *error = QStringLiteral("不支持更换标签的括号：%1").arg(content);
            return false;
        }
        if (sigil == u'#' || sigil == u'^' || sigil == u'/' || sigil == u'&')
            content = content.mid(1).trimmed();
        if (sigil == u'/') {
            if (sections.empty() || sections.back()->name.text != content) {
                *error = sections.empty() ? QStringLiteral("段“%1”没有开始就结束了").arg(content)
                                          : QStringLiteral("段“%1”没有结束").arg(sections.back()->name.text);
                return false;
            }
            sections.pop_back();
            open.pop_back();
            continue;
        }
        if (sigil == u'&') node.kind = FillNode::Kind::RawField;
        if (sigil == u'#') node.kind = FillNode::Kind::Section;
        if (sigil == u'^') node.kind = FillNode::Kind::Inverted;
        node.name = resolveName(content, data);
        open.back()->push_back(std::move(node));
        if (sigil == u'#' || sigil == u'^') {
            sections.push_back(&open.back()->back());
            open.push_back(&open.back()->back().children);
        }
    }
    if (!sections.empty()) {
        *error = QStringLiteral("段“%1”没有结束").arg(sections.back()->name.text);
        return false;
    }
    return true;
}

// What a scope answers to a name.
struct FillValue {
    enum class Kind : std::uint8_t { None, False, True, Text, Rows, Groups, Totals, Format };
    Kind kind = Kind::None;
    QString text;
    int scope = -1;  // Rows, Groups, Totals: the scope whose lists or sums they are
    int format = -1; // Format

    bool found() const { return kind != Kind::None; }
};

FillValue textValue(const QString& s) {
    return s.isEmpty() ? FillValue{FillValue::Kind::False, {}, -1, -1}
                       : FillValue{FillValue::Kind::Text, s, -1, -1};
}
FillValue boolValue(bool b) {
    return {b ? FillValue::Kind::True : FillValue::Kind::False, {}, -1, -1};
}

struct FillGroup {
    QList<int> members;
    QString key;
};

struct FillScope {
    enum class Kind : std::uint8_t { Top, Group, Row, Totals, Page, Opaque };
    Kind kind = Kind::Opaque;
    int row = -1;          // Row: its row; Top and Group: their first row
    int no = 0, count = 0; // Row and Group: the place in their list
    int level = 0;         // Top and Group: the group level {{#groups}} lists
    int owner = -1;        // Totals: the scope summed
    QList<int> members;    // Top and Group
    QString key;
    std::shared_ptr<std::vector<FillGroup>> groups; // made when first named
    std::vector<QString> sums;                      // made when first named

    static FillScope of(Kind kind) {
        FillScope s;
        s.kind = kind;
        return s;
    }
};

// Fills a tree over the data, all at once or a slice at a time.
class Filler {
public:
    Filler(std::shared_ptr<const FillData> data, std::vector<FillNode> nodes, bool pageMarks)
        : m_data(std::move(data)), m_nodes(std::move(nodes)) {
        FillScope top;
        top.kind = FillScope::Kind::Top;
        top.row = m_data->rows.isEmpty() ? -1 : 0;
        top.members.reserve(m_data->rows.size());
        for (int r = 0; r < m_data->rows.size(); ++r)
            top.members << r;
        m_scopes.push_back(std::move(top));
        if (pageMarks) m_scopes.push_back(FillScope::of(FillScope::Kind::Page));
        m_frames.push_back({&m_nodes, 0, Frame::Kind::Plain});
    }

    bool done() const { return m_frames.empty(); }

    // The names no scope answers, anywhere in the tree (a misspelt field is an error even in a
    // section these rows leave out); a format used as a field is one too.
    void check(std::set<QString>& missing, QString* misused) { checkNodes(m_nodes, missing, misused); }

    // Appends at least `chars` characters of the filled text (all of it when negative); false
    // once there is no more.
    bool fill(QString& out, qsizetype chars) {
        const qsizetype start = out.size();
        while (!m_frames.empty()) {
            if (chars >= 0 && m_captures.empty() && out.size() - start >= chars) break;
            Frame& f = m_frames.back();
            if (f.pos >= f.nodes->size()) {
                endFrame(out);
                continue;
            }
            const FillNode& n = (*f.nodes)[f.pos++];
            QString& to = m_captures.empty() ? out : m_captures.back();
            switch (n.kind) {
            case FillNode::Kind::Text:
                to += n.text;
                break;
            case FillNode::Kind::Field:
            case FillNode::Kind::RawField: {
                const FillValue v = lookup(n.name);
                if (v.kind != FillValue::Kind::Text) break;
                if (n.kind == FillNode::Kind::RawField)
                    to += v.text;
                else
                    escapeInto(to, v.text);
                break;
            }
            case FillNode::Kind::Section:
                enter(n, lookup(n.name));
                break;
            case FillNode::Kind::Inverted: {
                const FillValue v = lookup(n.name);
                if (!truthy(v)) m_frames.push_back({&n.children, 0, Frame::Kind::Plain});
                break;
            }
            }
        }
        return !m_frames.empty();
    }

private:
    struct Frame {
        enum class Kind : std::uint8_t { Plain, Scoped, Rows, Groups, Format };
        const std::vector<FillNode>* nodes;
        size_t pos = 0;
        Kind kind = Kind::Plain;
        int owner = -1; // Rows and Groups: the scope listing them
        int item = 0, count = 0;
        int format = -1;
    };

    static void escapeInto(QString& to, const QString& s) {
        for (const QChar c : s) {
            switch (c.unicode()) {
            case u'&':
                to += QStringLiteral("&amp;");
                break;
            case u'<':
                to += QStringLiteral("&lt;");
                break;
            case u'>':
                to += QStringLiteral("&gt;");
                break;
            case u'"':
                to += QStringLiteral("&quot;");
                break;
            case u'\'':
                to += QStringLiteral("&apos;");
                break;
            default:
                to += c;
            }
        }
    }

    bool truthy(const FillValue& v) {
        switch (v.kind) {
        case FillValue::Kind::None:
        case FillValue::Kind::False:
            return false;
        case FillValue::Kind::Rows:
            return !m_scopes[size_t(v.scope)].members.isEmpty();
        case FillValue::Kind::Groups:
            return !groupsOf(v.scope).empty();
        default:
            return true;
        }
    }

    void enter(const FillNode& n, const FillValue& v) {
        switch (v.kind) {
        case FillValue::Kind::None:
        case FillValue::Kind::False:
            return;
        case FillValue::Kind::Format:
            m_captures.emplace_back();
            m_frames.push_back({&n.children, 0, Frame::Kind::Format, -1, 0, 0, v.format});
            return;
        case FillValue::Kind::Rows:
        case FillValue::Kind::Groups: {
            const bool rows = v.kind == FillValue::Kind::Rows;
            const int count =
                rows ? int(m_scopes[size_t(v.scope)].members.size()) : int(groupsOf(v.scope).size());
            if (count == 0) return;
            m_frames.push_back(
                {&n.children, 0, rows ? Frame::Kind::Rows : Frame::Kind::Groups, v.scope, 0, count});
            pushItem(m_frames.back());
            return;
        }
        case FillValue::Kind::Totals: {
            FillScope s;
            s.kind = FillScope::Kind::Totals;
            s.owner = v.scope;
            m_scopes.push_back(std::move(s));
            break;
        }
        default:
            m_scopes.push_back(FillScope::of(FillScope::Kind::Opaque));
        }
        m_frames.push_back({&n.children, 0, Frame::Kind::Scoped});
    }

    void pushItem(const Frame& f) {
        FillScope s;
        s.no = f.item;
        s.count = f.count;
        if (f.kind == Frame::Kind::Rows) {
            s.kind = FillScope::Kind::Row;
            s.row = m_scopes[size_t(f.owner)].members[f.item];
        } else {
            const FillGroup& g = groupsOf(f.owner)[size_t(f.item)];
            s.kind = FillScope::Kind::Group;
            s.level = m_scopes[size_t(f.owner)].level + 1;
            s.members = g.members;
            s.row = g.members.isEmpty() ? -1 : g.members.front();
            s.key = g.key;
        }
        m_scopes.push_back(std::move(s));
    }

    void endFrame(QString& out) {
        Frame& f = m_frames.back();
        switch (f.kind) {
        case Frame::Kind::Plain:
            break;
        case Frame::Kind::Scoped:
            m_scopes.pop_back();
            break;
        case Frame::Kind::Rows:
        case Frame::Kind::Groups:
            m_scopes.pop_back();
            if (++f.item < f.count) {
                f.pos = 0;
                pushItem(f);
                return;
            }
            break;
        case Frame::Kind::Format: {
            const QString v = m_captures.back().trimmed();
            m_captures.pop_back();
            (m_captures.empty() ? out : m_captures.back()) +=
                v.isEmpty() ? QString() : kFormats[f.format].apply(v);
            break;
        }
        }
        m_frames.pop_back();
    }

    // The groups of the next level within a scope, in order of first appearance.
    const std::vector<FillGroup>& groupsOf(int scope) {
        FillScope& s = m_scopes[size_t(scope)];
        if (s.groups) return *s.groups;
        s.groups = std::make_shared<std::vector<FillGroup>>();
        if (s.level >= m_data->groupColumns.size()) return *s.groups;
        const QList<int>& cols = m_data->groupColumns[s.level];
        QHash<QString, int> index;
        for (int r : s.members) {
            QStringList parts;
            for (int c : cols)
                parts << m_data->cell(r, c);
            const QString key = parts.join(QChar(0x1f));
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.insert(key, int(s.groups->size()));
                s.groups->push_back({{}, parts.join(QLatin1Char(' ')).trimmed()});
            }
            (*s.groups)[size_t(*it)].members << r;
        }
        return *s.groups;
    }

    // A total printed as money adds its lines as they print, each to the cent, so that it is the
    // sum of the figures shown above it; any other total adds the values themselves.
    QString sumOf(int scope, int total) {
        FillScope& s = m_scopes[size_t(scope)];
        const size_t columns = size_t(m_data->totalColumns.size());
        if (s.sums.empty()) s.sums.resize(2 * columns);
        const bool cents = inCentFormat();
        QString& sum = s.sums[size_t(total) + (cents ? columns : 0)];
        if (sum.isNull()) {
            const std::vector<double>& values = m_data->totalValues(total);
            if (cents) {
                Num::Decimal exact;
                for (int r : s.members)
                    exact += Num::Decimal::of(values[size_t(r)]).rounded(Num::kCent);
                sum = exact.text();
            } else {
                double raw = 0;
                for (int r : s.members)
                    raw += values[size_t(r)];
                sum = Num::text15(Num::normalise15(raw));
            }
        }
        return sum;
    }

    // Whether the field being filled stands inside a format that shows it to the cent.
    bool inCentFormat() const {
        for (auto f = m_frames.crbegin(); f != m_frames.crend(); ++f)
            if (f->kind == Frame::Kind::Format) {
                const QLatin1String name(kFormats[f->format].name);
                return name == QLatin1String("money") || name == QLatin1String("amount") ||
                       name == QLatin1String("words");
            }
        return false;
    }

    // What one scope answers to a name's first part.
    FillValue answer(int scope, const FieldName& n) {
        const FillScope& s = m_scopes[size_t(scope)];
        using W = FieldName::Word;
        const auto place = [&]() -> FillValue {
            if (n.word == W::No) return {FillValue::Kind::Text, QString::number(s.no + 1), -1, -1};
            if (n.word == W::First) return boolValue(s.no == 0);
            if (n.word == W::Last) return boolValue(s.no == s.count - 1);
            return {};
        };
        const auto lists = [&]() -> FillValue {
            switch (n.word) {
            case W::Rows:
                return {FillValue::Kind::Rows, {}, scope, -1};
            case W::Groups:
                return {FillValue::Kind::Groups, {}, scope, -1};
            case W::Totals:
                return {FillValue::Kind::Totals, {}, scope, -1};
            case W::Count:
                return {FillValue::Kind::Text, QString::number(s.members.size()), -1, -1};
            default:
                return {};
            }
        };
        FillValue v;
        switch (s.kind) {
        case FillScope::Kind::Row:
            v = place();
            break;
        case FillScope::Kind::Group:
            v = place();
            if (!v.found() && n.word == W::Key) v = textValue(s.key);
            if (!v.found()) v = lists();
            break;
        case FillScope::Kind::Top:
            if (n.format >= 0) return {FillValue::Kind::Format, {}, -1, n.format};
            if (n.formula >= 0) return textValue(m_data->formulas[n.formula].value);
            if (n.word == W::Today) return textValue(m_data->today);
            v = lists();
            if (!v.found() && n.column < 0 && n.known) v = boolValue(false);
            break;
        case FillScope::Kind::Totals:
            if (!n.dotted && n.total >= 0) return {FillValue::Kind::Text, sumOf(s.owner, n.total), -1, -1};
            return {};
        case FillScope::Kind::Page:
            if (n.word == W::Page) return {FillValue::Kind::Text, QString(QChar(kPageMark)), -1, -1};
            if (n.word == W::Pages) return {FillValue::Kind::Text, QString(QChar(kPagesMark)), -1, -1};
            return {};
        case FillScope::Kind::Opaque:
            return {};
        }
        if (!v.found() && n.column >= 0) v = textValue(m_data->cell(s.row, n.column));
        return v;
    }

    // The nearest scope that answers the whole name.
    FillValue lookup(const FieldName& n) {
        if (!n.valid) return {};
        for (int i = int(m_scopes.size()) - 1; i >= 0; --i) {
            FillValue v = answer(i, n);
            if (!v.found()) continue;
            if (!n.dotted) return v;
            if (v.kind == FillValue::Kind::Totals && n.total >= 0)
                return {FillValue::Kind::Text, sumOf(v.scope, n.total), -1, -1};
        }
        return {};
    }

    void checkNodes(const std::vector<FillNode>& nodes, std::set<QString>& missing, QString* misused) {
        for (const FillNode& n : nodes) {
            if (n.kind == FillNode::Kind::Text) continue;
            const FillValue v = lookup(n.name);
            if (!v.found()) missing.insert(n.name.text);
            if (n.kind == FillNode::Kind::Field || n.kind == FillNode::Kind::RawField) {
                if (v.kind == FillValue::Kind::Format && misused->isEmpty()) *misused = n.name.text;
                continue;
            }
            // Each section is entered once over an empty scope of its kind.
            size_t pushed = 0;
            if (n.kind == FillNode::Kind::Section && v.kind != FillValue::Kind::Format) {
                FillScope s;
                if (v.kind == FillValue::Kind::Rows) {
                    s.kind = FillScope::Kind::Row;
                } else if (v.kind == FillValue::Kind::Groups) {
                    s.kind = FillScope::Kind::Group;
                    s.level = m_scopes[size_t(v.scope)].level + 1;
                } else if (v.kind == FillValue::Kind::Totals) {
                    s.kind = FillScope::Kind::Totals;
                    s.owner = v.scope;
                }
                m_scopes.push_back(std::move(s));
                pushed = 1;
            }
            checkNodes(n.children, missing, misused);
            if (pushed) m_scopes.pop_back();
        }
    }

    std::shared_ptr<const FillData> m_data;
    std::vector<FillNode> m_nodes;
    std::deque<FillScope> m_scopes;
    std::vector<Frame> m_frames;
    std::vector<QString> m_captures; // the text of the formats open
};

// True when no table of the filled text can hold another: the tables of the template do not nest
// and every section opens as many as it closes.
bool tablesNestless(const QString& part) {
    static const QRegularExpression re(QStringLiteral("<(/?)table\\b|\\{\\{\\s*([#^/])"),
                                       QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    std::vector<int> sections;
    for (auto it = re.globalMatch(part); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedLength(2) == 0) {
            depth += m.capturedLength(1) ? -1 : 1;
            if (depth < 0 || depth > 1) return false;
        } else if (m.captured(2) != QLatin1String("/")) {
            sections.push_back(depth);
        } else {
            if (sections.empty() || sections.back() != depth) return false;
            sections.pop_back();
        }
    }
    return true;
}

struct HtmlTag {
    qsizetype start = 0, end = 0; // [start, end) in the text
    QString name;                 // lower case; "!" for a comment
    bool closing = false;
};

// `whole`: the text is complete, so a comment without its end runs to the end; else the comment
// waits for the rest of the text.
bool nextTag(const QString& s, qsizetype from, HtmlTag& t, bool whole = true) {
    for (qsizetype lt = s.indexOf(QLatin1Char('<'), from); lt >= 0;
         lt = s.indexOf(QLatin1Char('<'), lt + 1)) {
        if (QStringView(s).mid(lt, 4) == u"<!--") {
            const qsizetype e = s.indexOf(QStringLiteral("-->"), lt + 4);
            if (e < 0 && !whole) return false;
            t = {lt, e < 0 ? s.size() : e + 3, QStringLiteral("!"), false};
            return true;
        }
        qsizetype i = lt + 1;
        const bool closing = i < s.size() && s[i] == u'/';
        if (closing) ++i;
        const qsizetype n0 = i;
        while (i < s.size() && s[i].unicode() < 128 && s[i].isLetterOrNumber())
            ++i;
        if (i == n0) continue;
        const qsizetype gt = s.indexOf(QLatin1Char('>'), i);
        if (gt < 0) return false;
        t = {lt, gt + 1, s.mid(n0, i - n0).toLower(), closing};
        return true;
    }
    return false;
}

// A page break a tag's style asks for: before it, or after it.
bool breaksPage(QStringView tag, bool after) {
    static const QRegularExpression before(QStringLiteral("page-break-before\\s*:\\s*always"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression behind(QStringLiteral("page-break-after\\s*:\\s*always"),
                                           QRegularExpression::CaseInsensitiveOption);
    return tag.contains(QLatin1String("page-break"), Qt::CaseInsensitive) &&
           (after ? behind : before).match(tag).hasMatch();
}

// An HTML text as the document shows it: entities decoded, blanks collapsed.
QString decodeRun(QStringView raw) {
    QString out;
    out.reserve(raw.size());
    bool blank = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'&') {
            const qsizetype semi = raw.indexOf(u';', i + 1);
            if (semi > i + 1 && semi - i <= 10) {
                const QStringView name = raw.mid(i + 1, semi - i - 1);
                char32_t code = 0;
                bool ok = true;
                if (name.startsWith(u'#'))
                    code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                               ? name.mid(2).toUInt(&ok, 16)
                               : name.mid(1).toUInt(&ok, 10);
                else if (name == u"amp")
                    code = '&';
                else if (name == u"lt")
                    code = '<';
                else if (name == u"gt")
                    code = '>';
                else if (name == u"quot")
                    code = '"';
                else if (name == u"apos")
                    code = '\'';
                else if (name == u"nbsp")
                    code = 0xA0;
                if (ok && code) {
                    out += QString::fromUcs4(&code, 1);
                    blank = false;
                    i = semi;
                    continue;
                }
            }
        }
        if (c.isSpace() && c != QChar::Nbsp) {
            if (!blank) out += u' ';
            blank = true;
            continue;
        }
        out += c;
        blank = false;
    }
    return out;
}

// The layout device's font metrics, kept per font.
double lineHeightOf(const QFont& font) {
    static QHash<QString, double> heights;
    const QString key = font.key();
    const auto it = heights.constFind(key);
    if (it != heights.cend()) return *it;
    QTextLayout l(QStringLiteral("国"), font, layoutDevice());
    l.beginLayout();
    QTextLine line = l.createLine();
    line.setLineWidth(1e6);
    l.endLayout();
    return heights[key] = line.height();
}

// One paragraph of a cell as its form gives it: texts of the row (run) and the form's own (literal).
struct ParaShape {
    struct Piece {
        int run = -1;
        QString literal;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    double x = 0, width = 0, margins = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QFont font; // of the first piece, at the layout's resolution
    double lineHeight = 0;
    bool uniform = true; // one format throughout
    bool plain = false;  // uniform, and the format holds nothing but the font
};

struct ParaText {
    QString text;
    QList<QTextLayout::FormatRange> ranges;
};

ParaText assemble(const ParaShape& s, const QStringList& runs, int page, int pages) {
    ParaText t;
    for (const auto& piece : s.pieces) {
        QString part = piece.run >= 0 ? runs.value(piece.run) : piece.literal;
        if (hasPageMarks(part)) part = numbered(part, page, pages);
        // Blanks collapse across the texts, and none begins a line.
        if (!part.isEmpty() && part.front() == u' ' &&
            (t.text.isEmpty() || t.text.back() == u' ' || t.text.back() == QChar::LineSeparator))
            part.remove(0, 1);
        if (part.isEmpty()) continue;
        if (!t.ranges.isEmpty() && t.ranges.back().format == piece.format)
            t.ranges.back().length += int(part.size());
        else
            t.ranges.append({int(t.text.size()), int(part.size()), piece.format});
        t.text += part;
    }
    while (!t.text.isEmpty() && t.text.back() == u' ') {
        t.text.chop(1);
        if (--t.ranges.back().length == 0) t.ranges.removeLast();
    }
    return t;
}

void layOutPara(QTextLayout& l, const ParaShape& s) {
    QTextOption o(s.align);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(o);
    l.beginLayout();
    double y = 0;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(s.width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    l.endLayout();
}

// A paragraph's text laid out in its width; a plain one takes its font from the layout, which
// keeps the font resolved instead of resolving each format again.
std::unique_ptr<QTextLayout> laidOutPara(const ParaShape& s, const ParaText& t) {
    auto l = std::make_unique<QTextLayout>(t.text, s.font, layoutDevice());
    if (!s.plain) l->setFormats(t.ranges);
    layOutPara(*l, s);
    return l;
}

// A line that fits stands at the font's line height; a wrapped text as laid out (by `laid`, when
// the caller has laid it out already).
double paraHeight(const ParaShape& s, const ParaText& t, const QTextLayout* laid = nullptr) {
    if (t.text.isEmpty()) return s.lineHeight + s.margins;
    if (t.ranges.size() <= 1 && s.uniform && !t.text.contains(QChar::LineSeparator)) {
        // A text laid out in one line measures as its line; the font's advance decides otherwise.
        const bool fits = laid && laid->lineCount() == 1
                              ? laid->lineAt(0).naturalTextWidth() <= s.width
                              : QFontMetricsF(s.font, layoutDevice()).horizontalAdvance(t.text) <= s.width;
        if (fits) return s.lineHeight + s.margins;
    }
    if (laid) return laid->boundingRect().height() + s.margins;
    return laidOutPara(s, t)->boundingRect().height() + s.margins;
}

// Text of a laid-out page: one item per paragraph, joined into lines by their height.
struct TextItem {
    double y, x;
    QString text;
};

QStringList linesOf(std::vector<TextItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const TextItem& a, const TextItem& b) { return a.y < b.y; });
    QStringList lines;
    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        std::vector<TextItem> line;
        while (j < items.size() && items[j].y - items[i].y < 3.0)
            line.push_back(items[j++]);
        std::stable_sort(line.begin(), line.end(),
                         [](const TextItem& a, const TextItem& b) { return a.x < b.x; });
        QStringList cells;
        bool blank = true;
        for (const auto& it : line) {
            cells << it.text;
            blank = blank && it.text.trimmed().isEmpty();
        }
        if (!blank) lines << cells.join(QLatin1Char('\t'));
        i = j;
    }
    return lines;
}

QString shownText(QString t) {
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

struct CellShape {
    int row = 0, rowSpan = 1;
    double left = 0, right = 0; // the cell's box
    double padTop = 0, padBottom = 0;
    int vAlign = 0; // 0 top, 1 middle, 2 bottom
    QBrush background;
    QList<ParaShape> paras;
};

// The form of a row group: its rows' and cells' markup, texts aside.
struct RowShape {
    int rows = 1;
    QList<CellShape> cells;
};

struct RowGroup {
    int shape = 0;
    bool head = false;
    QStringList runs;
    QList<double> rowHeights; // each with the row's gap
    double height = 0;
};

// The row groups of a table as read from its markup.
struct ParsedGroup {
    QString key;      // the markup with marks for the texts: the form
    QString html;     // the real rows
    QStringList runs; // the texts, decoded
    int rows = 0;
    bool head = false;
};

// Reads the row groups of <table …>…</table> a few at a time.
class TableReader {
public:
    // Asks for more of the text when the table's rows run past what is there; false once there is
    // no more.
    using More = std::function<bool()>;

    // False when the table is not one this layout cuts (a table inside it, no end). While more
    // text is to come the end may not be there yet: such text holds no table inside a table.
    bool open(const QString& s, qsizetype start, More more = {}) {
        m_s = &s;
        m_more = std::move(more);
        HtmlTag t;
        if (!nextTag(s, start, t)) return false;
        openTag = s.mid(t.start, t.end - t.start);
        m_pos = t.end;
        const qsizetype close = s.indexOf(QStringLiteral("</table"), m_pos, Qt::CaseInsensitive);
        const qsizetype inner = s.indexOf(QStringLiteral("<table"), m_pos, Qt::CaseInsensitive);
        if (close < 0 && m_more) return inner < 0;
        return close >= 0 && (inner < 0 || inner > close);
    }

    // The first place of the text still to be read.
    qsizetype needed() const { return m_inRow ? std::min(m_rowStart, m_pos) : m_pos; }
    // The text before `n` was dropped.
    void shift(qsizetype n) {
        m_pos -= n;
        m_rowStart = std::max<qsizetype>(0, m_rowStart - n);
        end = std::max<qsizetype>(0, end - n);
    }

    // Up to `count` more row groups; atEnd once the table's end is read.
    QList<ParsedGroup> read(int count) {
        QList<ParsedGroup> out;
        HtmlTag t;
        const QString& s = *m_s;
        while (!atEnd && out.size() < count) {
            if (!nextTag(s, m_pos, t, !m_more)) {
                if (m_more && m_more()) continue;
                m_more = {};
                if (!nextTag(s, m_pos, t)) break;
            }
            text(m_pos, t.start);
            m_pos = t.end;
            const QStringView tag = QStringView(s).mid(t.start, t.end - t.start);
            if (t.name == QLatin1String("table")) {
                closeRow(t.start, out);
                if (!m_group.key.isEmpty()) out.append(std::exchange(m_group, ParsedGroup()));
                end = t.end;
                atEnd = true;
            } else if (t.name == QLatin1String("thead")) {
                closeRow(t.start, out);
                m_head = !t.closing;
            } else if (t.name == QLatin1String("tr") || t.name == QLatin1String("tbody") ||
                       t.name == QLatin1String("tfoot")) {
                closeRow(t.start, out);
                if (t.name == QLatin1String("tr") && !t.closing) {
                    m_inRow = true;
                    m_rowStart = t.start;
                    m_rowKey = tag.toString();
                    if (m_group.rows == 0) m_group.head = m_head;
                }
            } else if (t.name == QLatin1String("td") || t.name == QLatin1String("th")) {
                if (!m_inRow) continue;
                m_inCell = !t.closing;
                m_rowKey += tag;
                if (!t.closing) m_spanEnd = std::max(m_spanEnd, m_group.rows + rowSpanOf(tag));
            } else if (m_inCell) {
                m_rowKey += tag;
            }
        }
        if (!atEnd && out.size() < count) {
            end = s.size();
            atEnd = true;
        }
        return out;
    }

    QString openTag;
    qsizetype end = 0;
    bool atEnd = false;

private:
    static int rowSpanOf(QStringView tag) {
        static const QRegularExpression re(QStringLiteral("\\browspan\\s*=\\s*[\"']?\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
        if (!tag.contains(QLatin1String("rowspan"), Qt::CaseInsensitive)) return 1;
        const auto m = re.match(tag);
        return m.hasMatch() ? std::max(1, m.captured(1).toInt()) : 1;
    }

    void closeRow(qsizetype at, QList<ParsedGroup>& out) {
        if (!m_inRow) return;
        m_inRow = m_inCell = false;
        m_group.key += m_rowKey + QStringLiteral("</tr>");
        m_group.html +=
            QStringView(*m_s).mid(m_rowStart, at - m_rowStart).toString() + QStringLiteral("</tr>");
        ++m_group.rows;
        if (m_group.rows >= m_spanEnd) {
            out.append(std::exchange(m_group, ParsedGroup()));
            m_spanEnd = 0;
        }
    }

    void text(qsizetype from, qsizetype to) {
        if (!m_inCell || to <= from) return;
        const QStringView raw = QStringView(*m_s).mid(from, to - from);
        const QString decoded = decodeRun(raw);
        // Blanks between tags are the markup's; so is text past the marks a row can hold.
        if (decoded.isEmpty() || decoded == QLatin1String(" ") || m_group.runs.size() >= kMaxRuns) {
            m_rowKey += raw;
            return;
        }
        m_rowKey += QChar(char16_t(kRunMark + m_group.runs.size()));
        m_group.runs << decoded;
    }

    const QString* m_s = nullptr;
    More m_more;
    qsizetype m_pos = 0;
    bool m_head = false, m_inRow = false, m_inCell = false;
    ParsedGroup m_group;
    int m_spanEnd = 0;
    QString m_rowKey;
    qsizetype m_rowStart = 0;
};

// A piece of non-table text: a small document, broken between its paragraphs.
struct DocPiece {
    std::unique_ptr<QTextDocument> doc;
    QList<double> tops; // each paragraph's top, and the end
    QList<int> breaks;  // 1: a page break before the paragraph, 2: after it
    bool marks = false;
};

struct TablePiece {
    std::unique_ptr<TableReader> reader; // while rows are still to read
    QString openTag, headHtml, sampleHtml;
    int headRows = 0;
    QHash<QString, int> shapeOf;
    bool breakBefore = false, breakAfter = false;
    QList<RowShape> shapes;
    std::vector<RowGroup> groups;
    QList<int> headGroups;
    double headHeight = 0;
    double topGap = 0, bottomGap = 0, rowGap = 0;
    double border = 0;
    QBrush borderBrush;
};

// Where a part of a piece stands on a page.
struct Placed {
    enum class Kind : std::uint8_t { Doc, Rows };
    Kind kind = Kind::Doc;
    int piece = 0;
    int index = 0;           // Rows: the row group
    double y = 0;            // on the page, from the top of its area
    double from = 0, to = 0; // Doc: the part of the document
};

// The measures of a cell of a row group.
struct CellBox {
    double top = 0, height = 0; // from the group's top
    QList<ParaText> texts;
    QList<double> heights;
    double contentHeight = 0;
};

// A part of the report (its body, header or footer) laid out in pages of one height, or in one
// page of any height (pageHeight 0), piece by piece so the layout may run in steps.
class Flow {
public:
    // Appends the next slice of the text; false once there is no more.
    using Source = std::function<bool(QString&)>;

    // The text, or its first part and where the rest comes from as the layout reads it.
    void start(QString html, const QString& css, double width, double pageHeight, Source more = {}) {
        m_html = std::move(html);
        m_more = std::move(more);
        m_css = css;
        m_width = width;
        m_pageHeight = pageHeight;
        m_pos = 0;
        m_pages.assign(1, {});
        m_y = 0;
        m_done = false;
    }

    bool done() const { return m_done; }
    // Pages complete so far: all of them once done.
    int pages() const { return m_done ? int(m_pages.size()) : int(m_pages.size()) - 1; }
    double height() const { return m_y; }
    bool empty() const { return m_pages.size() == 1 && m_pages.front().empty(); }

    // Lays out until the deadline; true when done.
    bool step(const QElapsedTimer& clock, qint64 deadline) {
        int n = 0;
        while (!m_done) {
            if (m_table >= 0)
                placeNextGroup();
            else
                cutNext();
            if ((++n & 7) == 0 && deadline >= 0 && clock.elapsed() >= deadline) break;
        }
        return m_done;
    }

    void paint(QPainter& p, int page, int pageNo, int pageCount) const {
        if (page < 0 || page >= int(m_pages.size())) return;
        for (const Placed& at : m_pages[size_t(page)])
            if (at.kind == Placed::Kind::Doc) paintDoc(p, m_docs[size_t(at.piece)], at, pageNo, pageCount);
        // The rows' backgrounds, the borders over them, then the texts: each pen and brush is set
        // once a page, not once a cell.
        const RowsDrawing& rows = rowsDrawing(page, pageNo, pageCount);
        p.setPen(Qt::NoPen);
        for (const auto& [rect, brush] : rows.fills)
            p.fillRect(rect, brush);
        p.setBrush(Qt::NoBrush);
        for (const auto& [pen, rects] : rows.borders) {
            p.setPen(pen);
            p.drawRects(rects.constData(), int(rects.size()));
        }
        p.setPen(Qt::black);
        for (const auto& [layout, at] : rows.texts)
            layout->draw(&p, at);
    }

    void text(int page, int pageNo, int pageCount, std::vector<TextItem>& items) const {
        if (page < 0 || page >= int(m_pages.size())) return;
        for (const Placed& at : m_pages[size_t(page)]) {
            if (at.kind == Placed::Kind::Doc) {
                const DocPiece& d = m_docs[size_t(at.piece)];
                for (QTextBlock b = d.doc->begin(); b.isValid(); b = b.next()) {
                    const QRectF r = d.doc->documentLayout()->blockBoundingRect(b);
                    if (r.top() < at.from - 0.5 || r.top() >= at.to - 0.5) continue;
                    const QString t = shownText(numbered(b.text(), pageNo, pageCount));
                    if (t.trimmed().isEmpty()) continue;
                    items.push_back({at.y + r.top() - at.from, r.left(), t});
                }
            } else {
                const TablePiece& table = m_tables[size_t(at.piece)];
                const RowGroup& g = table.groups[size_t(at.index)];
                const RowShape& shape = table.shapes[g.shape];
                const QList<CellBox> boxes = measureCells(table, g, pageNo, pageCount);
                for (int c = 0; c < shape.cells.size(); ++c) {
                    const CellShape& cell = shape.cells[c];
                    double y = at.y + contentTop(cell, boxes[c]);
                    for (int k = 0; k < cell.paras.size(); ++k) {
                        items.push_back({y, cell.paras[k].x, shownText(boxes[c].texts[k].text)});
                        y += boxes[c].heights[k];
                    }
                }
            }
        }
    }

private:
    // ---- cutting the text into pieces

    // Takes the next slice of the text; false once there is no more.
    bool pull() {
        if (!m_more) return false;
        if (!m_more(m_html)) m_more = {};
        return true;
    }

    // Drops the text read, keeping what the table being read still needs.
    void compact() {
        TableReader* reader = m_table >= 0 ? m_tables[size_t(m_table)].reader.get() : nullptr;
        const qsizetype keep = reader ? reader->needed() : m_pos;
        if (keep < kCompactChars) return;
        m_html.remove(0, keep);
        m_pos = std::max<qsizetype>(0, m_pos - keep);
        if (reader) reader->shift(keep);
    }

    void cutNext() {
        compact();
        HtmlTag t;
        qsizetype scan = m_pos;
        for (;;) {
            if (!nextTag(m_html, scan, t, !m_more)) {
                if (pull()) continue;
                if (!nextTag(m_html, scan, t)) break;
            }
            if (t.name == QLatin1String("table") && !t.closing) {
                addDoc(m_pos, t.start);
                TableReader reader;
                TableReader::More more;
                if (m_more) more = [this] { return pull(); };
                if (reader.open(m_html, t.start, more)) {
                    openTable(std::move(reader));
                    return;
                }
                // A table this layout does not cut goes whole into a document of its own.
                qsizetype close = m_html.indexOf(QStringLiteral("</table>"), t.start, Qt::CaseInsensitive);
                while (close < 0 && pull())
                    close = m_html.indexOf(QStringLiteral("</table>"), t.start, Qt::CaseInsensitive);
                const qsizetype end = close < 0 ? m_html.size() : close + 8;
                addDoc(t.start, end);
                m_pos = end;
                return;
            }
            if (t.name == QLatin1String("div")) {
                addDoc(m_pos, t.start);
                const QStringView tag = QStringView(m_html).mid(t.start, t.end - t.start);
                if (!t.closing) {
                    if (breaksPage(tag, false)) m_breakPending = true;
                    m_divBreaks.push_back(breaksPage(tag, true));
                } else if (!m_divBreaks.empty()) {
                    if (m_divBreaks.back()) m_breakPending = true;
                    m_divBreaks.pop_back();
                }
                m_pos = t.end;
                return;
            }
            scan = t.end;
        }
        addDoc(m_pos, m_html.size());
        m_pos = 0;
        m_html = QString();
        m_done = true;
    }

    void addDoc(qsizetype from, qsizetype to) {
        const QString html = m_html.mid(from, to - from);
        if (html.trimmed().isEmpty()) return;
        DocPiece d;
        d.doc = makeDocument(wrapHtml(m_css, html), m_width);
        d.marks = hasPageMarks(html);
        for (QTextBlock b = d.doc->begin(); b.isValid(); b = b.next()) {
            d.tops << d.doc->documentLayout()->blockBoundingRect(b).top();
            const auto policy = b.blockFormat().pageBreakPolicy();
            d.breaks << (((policy & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0) |
                         ((policy & QTextFormat::PageBreak_AlwaysAfter) ? 2 : 0));
        }
        d.tops << d.doc->size().height();
        // A piece of blanks and empty paragraphs between two tables takes no room.
        if (d.doc->toPlainText().trimmed().isEmpty() &&
            !html.contains(QStringLiteral("<br"), Qt::CaseInsensitive))
            return;
        m_docs.push_back(std::move(d));
        placeDoc(int(m_docs.size()) - 1);
    }

    // ---- pages

    bool fits(double h) const { return m_pageHeight <= 0 || m_y + h <= m_pageHeight + 0.01; }
    bool pageEmpty() const { return m_pages.back().empty(); }
    void newPage() {
        m_pages.emplace_back();
        m_y = 0;
    }
    void takeBreak() {
        if (m_breakPending && m_pageHeight > 0 && !pageEmpty()) newPage();
        m_breakPending = false;
    }

    void placeDoc(int index) {
        const DocPiece& d = m_docs[size_t(index)];
        for (int b = 0; b + 1 < d.tops.size(); ++b) {
            if (d.breaks[b] & 1) m_breakPending = true;
            takeBreak();
            double from = d.tops[b];
            const double to = d.tops[b + 1];
            if (!fits(to - from) && !pageEmpty()) newPage();
            // A paragraph taller than a page goes on in slices.
            while (m_pageHeight > 0 && to - from > m_pageHeight - m_y + 0.01) {
                placeDocPart(index, from, from + m_pageHeight - m_y);
                from += m_pageHeight - m_y;
                newPage();
            }
            placeDocPart(index, from, to);
            if (d.breaks[b] & 2) m_breakPending = true;
        }
    }

    void placeDocPart(int index, double from, double to) {
        auto& page = m_pages.back();
        if (!page.empty() && page.back().kind == Placed::Kind::Doc && page.back().piece == index &&
            std::abs(page.back().to - from) < 0.01) {
            page.back().to = to;
        } else {
            Placed p;
            p.kind = Placed::Kind::Doc;
            p.piece = index;
            p.y = m_y;
            p.from = from;
            p.to = to;
            page.push_back(p);
        }
        m_y += to - from;
    }

    // ---- tables

    // A table's first row groups: its head, its probe and its gaps.
    void openTable(TableReader reader) {
        m_tables.emplace_back();
        TablePiece& table = m_tables.back();
        table.reader = std::make_unique<TableReader>(std::move(reader));
        table.openTag = table.reader->openTag;
        const QList<ParsedGroup> first = table.reader->read(kFirstGroups);
        for (const ParsedGroup& g : first)
            if (g.head) {
                table.headHtml += g.html;
                table.headRows += g.rows;
            }
        for (int i : sampleOf(first))
            table.sampleHtml += first[i].html;
        addGroups(table, first);
        for (int i = 0; i < int(table.groups.size()); ++i)
            if (table.groups[size_t(i)].head) {
                measure(table, table.groups[size_t(i)]);
                table.headGroups << i;
                table.headHeight += table.groups[size_t(i)].height;
            }
        if (table.breakBefore) m_breakPending = true;
        m_table = int(m_tables.size()) - 1;
        m_nextGroup = 0;
        m_segmentOpen = false;
    }

    // Takes in parsed row groups, probing the forms not seen before.
    void addGroups(TablePiece& table, const QList<ParsedGroup>& parsed) {
        QList<int> fresh;
        QSet<QString> seen;
        for (int i = 0; i < parsed.size(); ++i)
            if (!table.shapeOf.contains(parsed[i].key) && !seen.contains(parsed[i].key)) {
                seen.insert(parsed[i].key);
                fresh << i;
            }
        if (!fresh.isEmpty()) probe(table, parsed, fresh);
        const bool headKnown = !table.groups.empty();
        for (const ParsedGroup& g : parsed) {
            RowGroup group;
            group.shape = table.shapeOf.value(g.key);
            group.head = g.head && !headKnown;
            group.runs = g.runs;
            table.groups.push_back(std::move(group));
        }
    }

    // Lays out the table's head, the forms with marks and the sample of real rows in one document:
    // the columns take their widths from the real rows, the forms' cells tell fonts and places.
    void probe(TablePiece& table, const QList<ParsedGroup>& parsed, const QList<int>& forms) {
        QString html = table.openTag;
        if (!table.headHtml.isEmpty())
            html += QStringLiteral("<thead>") + table.headHtml + QStringLiteral("</thead>");
        int probeRow = table.headRows;
        QList<int> formRow;
        for (int i : forms) {
            formRow << probeRow;
            html += parsed[i].key;
            probeRow += parsed[i].rows;
        }
        html += table.sampleHtml + QStringLiteral("</table>");

        auto doc = makeDocument(wrapHtml(m_css, html), m_width);
        QTextTable* qt = nullptr;
        for (QTextFrame* f : doc->rootFrame()->childFrames())
            if ((qt = qobject_cast<QTextTable*>(f))) break;
        const bool first = table.shapes.isEmpty();
        if (!qt) {
            for (int i : forms) {
                table.shapeOf.insert(parsed[i].key, int(table.shapes.size()));
                table.shapes << RowShape{parsed[i].rows, {}};
            }
            return;
        }
        const QTextTableFormat tf = qt->format();
        auto* layout = doc->documentLayout();
        std::vector<double> rowTop(size_t(qt->rows()), 1e300), rowBox(size_t(qt->rows()), 0);
        for (int r = 0; r < qt->rows(); ++r)
            for (int c = 0; c < qt->columns(); ++c) {
                const QTextTableCell cell = qt->cellAt(r, c);
                if (cell.row() != r || cell.column() != c) continue;
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const double padT = cellPadding(cf, tf, QTextFormat::TableCellTopPadding);
                const double padB = cellPadding(cf, tf, QTextFormat::TableCellBottomPadding);
                const QRectF top = layout->blockBoundingRect(cell.firstCursorPosition().block());
                const QRectF bottom = layout->blockBoundingRect(cell.lastCursorPosition().block());
                rowTop[size_t(r)] = std::min(rowTop[size_t(r)], top.top() - padT);
                if (cell.rowSpan() == 1)
                    rowBox[size_t(r)] =
                        std::max(rowBox[size_t(r)], bottom.bottom() - top.top() + padT + padB);
            }
        if (first) {
            const size_t n = rowTop.size();
            table.border = tf.border();
            table.borderBrush =
                tf.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : tf.borderBrush();
            table.rowGap = n > 1 ? std::max(0.0, rowTop[1] - rowTop[0] - rowBox[0]) : 0;
            table.topGap = n > 0 ? std::max(0.0, rowTop[0]) : 0;
            table.bottomGap =
                n > 0 ? std::max(0.0, doc->size().height() - rowTop[n - 1] - rowBox[n - 1] - table.rowGap)
                      : 0;
            table.breakBefore = (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
            table.breakAfter = (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) != 0;
        }
        for (int s = 0; s < forms.size(); ++s) {
            RowShape shape;
            shape.rows = parsed[forms[s]].rows;
            for (int r = formRow[s]; r < formRow[s] + shape.rows && r < qt->rows(); ++r)
                for (int c = 0; c < qt->columns(); ++c) {
                    const QTextTableCell cell = qt->cellAt(r, c);
                    if (cell.row() != r || cell.column() != c) continue;
                    shape.cells << cellShape(*doc, cell, tf, r - formRow[s]);
                }
            table.shapeOf.insert(parsed[forms[s]].key, int(table.shapes.size()));
            table.shapes << shape;
        }
    }

    static double cellPadding(const QTextTableCellFormat& cf, const QTextTableFormat& tf,
                              QTextFormat::Property p) {
        return cf.hasProperty(p) ? cf.doubleProperty(p) : tf.cellPadding();
    }

    static QList<int> sampleOf(const QList<ParsedGroup>& parsed) {
        QList<int> body;
        for (int i = 0; i < parsed.size(); ++i)
            if (!parsed[i].head) body << i;
        if (body.size() <= kSampleGroups) return body;
        std::set<int> chosen(body.begin(), body.begin() + kSampleGroups / 4);
        // The longest texts at each place of a row decide how wide its column must be.
        int places = 0;
        for (int i : body)
            places = std::max(places, int(parsed[i].runs.size()));
        const int perPlace = std::max(1, (kSampleGroups - int(chosen.size())) / std::max(1, places));
        for (int k = 0; k < places && int(chosen.size()) < kSampleGroups; ++k) {
            QList<std::pair<qsizetype, int>> lengths;
            for (int i : body)
                if (k < parsed[i].runs.size()) lengths.append({parsed[i].runs[k].size(), i});
            std::partial_sort(lengths.begin(),
                              lengths.begin() + std::min<qsizetype>(perPlace, lengths.size()), lengths.end(),
                              std::greater<>());
            for (qsizetype j = 0; j < std::min<qsizetype>(perPlace, lengths.size()); ++j)
                chosen.insert(lengths[j].second);
        }
        return QList<int>(chosen.begin(), chosen.end());
    }

    static CellShape cellShape(const QTextDocument& doc, const QTextTableCell& cell,
                               const QTextTableFormat& tf, int row) {
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        auto pad = [&](QTextFormat::Property p) { return cellPadding(cf, tf, p); };
        CellShape s;
        s.row = row;
        s.rowSpan = cell.rowSpan();
        s.padTop = pad(QTextFormat::TableCellTopPadding);
        s.padBottom = pad(QTextFormat::TableCellBottomPadding);
        const auto va = cf.verticalAlignment();
        s.vAlign = va == QTextCharFormat::AlignMiddle ? 1 : va == QTextCharFormat::AlignBottom ? 2 : 0;
        s.background = cf.background();
        auto* layout = doc.documentLayout();
        const QRectF first = layout->blockBoundingRect(cell.firstCursorPosition().block());
        s.left = first.left() - pad(QTextFormat::TableCellLeftPadding);
        s.right = first.right() + pad(QTextFormat::TableCellRightPadding);
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock b = it.currentBlock();
            if (!b.isValid()) continue;
            ParaShape para;
            const QRectF r = layout->blockBoundingRect(b);
            para.x = r.left();
            para.width = std::max(1.0, r.width());
            para.align = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            if (!para.align) para.align = Qt::AlignLeft;
            para.margins = b.blockFormat().topMargin() + b.blockFormat().bottomMargin();
            for (auto f = b.begin(); !f.atEnd(); ++f) {
                const QTextFragment frag = f.fragment();
                const QTextCharFormat format = frag.charFormat();
                for (const QChar ch : frag.text()) {
                    const char16_t u = ch.unicode();
                    if (u >= kRunMark && u < kRunMark + kMaxRuns) {
                        para.pieces.append({int(u - kRunMark), QString(), format});
                    } else if (!para.pieces.isEmpty() && para.pieces.back().run < 0 &&
                               para.pieces.back().format == format) {
                        para.pieces.back().literal += ch;
                    } else {
                        para.pieces.append({-1, QString(ch), format});
                    }
                }
            }
            const QTextCharFormat base = para.pieces.isEmpty() ? b.charFormat() : para.pieces.front().format;
            para.font = QFont(base.font().resolve(doc.defaultFont()), layoutDevice());
            for (const auto& piece : para.pieces)
                para.uniform = para.uniform && piece.format == base;
            const auto props = base.properties();
            para.plain =
                para.uniform && std::all_of(props.keyBegin(), props.keyEnd(), [](int key) {
                    return key >= QTextFormat::FirstFontProperty && key <= QTextFormat::LastFontProperty;
                });
            para.lineHeight = lineHeightOf(para.font);
            s.paras << para;
        }
        return s;
    }

    // The cells' texts and heights, and the rows' heights when the group has none yet; with `laid`,
    // each text laid out for painting as well, cell by cell (null for an empty one).
    QList<CellBox> measureCells(const TablePiece& table, const RowGroup& g, int page, int pages,
                                std::vector<std::unique_ptr<QTextLayout>>* laid = nullptr) const {
        const RowShape& shape = table.shapes[g.shape];
        QList<CellBox> boxes;
        boxes.reserve(shape.cells.size());
        for (const CellShape& cell : shape.cells) {
            CellBox box;
            for (const ParaShape& para : cell.paras) {
                box.texts << assemble(para, g.runs, page, pages);
                if (laid)
                    laid->push_back(box.texts.back().text.isEmpty() ? nullptr
                                                                    : laidOutPara(para, box.texts.back()));
                box.heights << paraHeight(para, box.texts.back(), laid ? laid->back().get() : nullptr);
                box.contentHeight += box.heights.back();
            }
            boxes << box;
        }
        if (!g.rowHeights.isEmpty()) {
            for (int c = 0; c < shape.cells.size(); ++c) {
                const CellShape& cell = shape.cells[c];
                double top = 0, h = 0;
                for (int r = 0; r < cell.row; ++r)
                    top += g.rowHeights.value(r);
                for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
                    h += g.rowHeights.value(r);
                boxes[c].top = top;
                boxes[c].height = std::max(0.0, h - table.rowGap);
            }
        }
        return boxes;
    }

    void measure(const TablePiece& table, RowGroup& g) const {
        const RowShape& shape = table.shapes[g.shape];
        const QList<CellBox> boxes = measureCells(table, g, 1, 1);
        g.rowHeights = QList<double>(shape.rows, 0.0);
        for (int c = 0; c < shape.cells.size(); ++c) {
            const CellShape& cell = shape.cells[c];
            if (cell.rowSpan == 1 && cell.row < shape.rows)
                g.rowHeights[cell.row] =
                    std::max(g.rowHeights[cell.row], boxes[c].contentHeight + cell.padTop + cell.padBottom);
        }
        for (double& h : g.rowHeights)
            h += table.rowGap;
        // A cell over several rows that needs more room than they give lengthens the last of them.
        for (int c = 0; c < shape.cells.size(); ++c) {
            const CellShape& cell = shape.cells[c];
            if (cell.rowSpan == 1) continue;
            const int last = std::min(shape.rows, cell.row + cell.rowSpan) - 1;
            double have = 0;
            for (int r = cell.row; r <= last; ++r)
                have += g.rowHeights.value(r);
            const double need = boxes[c].contentHeight + cell.padTop + cell.padBottom + table.rowGap;
            if (need > have && last >= 0) g.rowHeights[last] += need - have;
        }
        g.height = 0;
        for (double h : g.rowHeights)
            g.height += h;
    }

    void openSegment(TablePiece& table) {
        m_y += table.topGap;
        for (int i : table.headGroups) {
            placeGroup(i);
            m_y += table.groups[size_t(i)].height;
        }
        m_segmentOpen = true;
    }

    void placeGroup(int index) {
        Placed p;
        p.kind = Placed::Kind::Rows;
        p.piece = m_table;
        p.index = index;
        p.y = m_y;
        m_pages.back().push_back(p);
    }

    void placeNextGroup() {
        TablePiece& table = m_tables[size_t(m_table)];
        while (m_nextGroup < table.groups.size() && table.groups[m_nextGroup].head)
            ++m_nextGroup;
        if (m_nextGroup >= table.groups.size() && table.reader && !table.reader->atEnd) {
            compact();
            addGroups(table, table.reader->read(kMoreGroups));
            return;
        }
        if (m_nextGroup >= table.groups.size()) {
            if (table.reader) m_pos = table.reader->end;
            table.reader.reset();
            if (!m_segmentOpen) {
                takeBreak();
                openSegment(table);
            }
            m_y += table.bottomGap;
            m_table = -1;
            if (table.breakAfter) m_breakPending = true;
            return;
        }
        RowGroup& g = table.groups[m_nextGroup];
        measure(table, g);
        if (!m_segmentOpen) takeBreak();
        const double need = g.height + (m_segmentOpen ? 0 : table.topGap + table.headHeight);
        if (!fits(need) && !pageEmpty()) {
            newPage();
            m_segmentOpen = false;
        }
        if (!m_segmentOpen) openSegment(table);
        placeGroup(int(m_nextGroup));
        m_y += g.height;
        ++m_nextGroup;
    }

    // ---- painting

    static double contentTop(const CellShape& cell, const CellBox& box) {
        const double free = box.height - cell.padTop - cell.padBottom - box.contentHeight;
        const double shift = cell.vAlign == 1 ? free / 2 : cell.vAlign == 2 ? free : 0;
        return box.top + cell.padTop + std::max(0.0, shift);
    }

    // A page's table rows laid out for painting. The pages painted last keep theirs, so that the
    // preview's repaints draw the same texts again without laying them out.
    struct RowsDrawing {
        int page = 0, pageNo = 0, pageCount = 0;
        std::vector<std::pair<QRectF, QBrush>> fills;
        std::vector<std::pair<QPen, QList<QRectF>>> borders; // runs of one pen
        std::vector<std::pair<std::unique_ptr<QTextLayout>, QPointF>> texts;
    };
    static constexpr size_t kDrawingsKept = 8;

    const RowsDrawing& rowsDrawing(int page, int pageNo, int pageCount) const {
        for (auto it = m_drawn.begin(); it != m_drawn.end(); ++it)
            if (it->page == page && it->pageNo == pageNo && it->pageCount == pageCount) {
                m_drawn.splice(m_drawn.begin(), m_drawn, it);
                return m_drawn.front();
            }
        RowsDrawing d;
        d.page = page;
        d.pageNo = pageNo;
        d.pageCount = pageCount;
        for (const Placed& at : m_pages[size_t(page)])
            if (at.kind == Placed::Kind::Rows)
                drawGroup(d, m_tables[size_t(at.piece)], at.index, at.y, pageNo, pageCount);
        m_drawn.push_front(std::move(d));
        if (m_drawn.size() > kDrawingsKept) m_drawn.pop_back();
        return m_drawn.front();
    }

    void drawGroup(RowsDrawing& out, const TablePiece& table, int index, double y, int page,
                   int pages) const {
        const RowGroup& g = table.groups[size_t(index)];
        const RowShape& shape = table.shapes[g.shape];
        std::vector<std::unique_ptr<QTextLayout>> laid;
        const QList<CellBox> boxes = measureCells(table, g, page, pages, &laid);
        const QPen pen(table.borderBrush, table.border);
        size_t next = 0;
        for (int c = 0; c < shape.cells.size(); ++c) {
            const CellShape& cell = shape.cells[c];
            const CellBox& box = boxes[c];
            const QRectF rect(cell.left, y + box.top, cell.right - cell.left, box.height);
            if (cell.background.style() != Qt::NoBrush) out.fills.emplace_back(rect, cell.background);
            if (table.border > 0) {
                if (out.borders.empty() || out.borders.back().first != pen)
                    out.borders.emplace_back(pen, QList<QRectF>());
                const double half = table.rowGap / 2;
                out.borders.back().second << rect.adjusted(-table.border / 2, -half, table.border / 2, half);
            }
            double top = y + contentTop(cell, box);
            for (int k = 0; k < cell.paras.size(); ++k, ++next) {
                if (laid[next]) out.texts.emplace_back(std::move(laid[next]), QPointF(cell.paras[k].x, top));
                top += box.heights[k];
            }
        }
    }

    static void paintDoc(QPainter& p, const DocPiece& d, const Placed& at, int page, int pages) {
        p.save();
        p.translate(0, at.y - at.from);
        const QRectF clip(0, at.from, d.doc->textWidth(), at.to - at.from);
        p.setClipRect(clip, Qt::IntersectClip);
        if (!d.marks) {
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = clip;
            d.doc->documentLayout()->draw(&p, ctx);
        } else {
            // Paragraphs with the page number are laid out again with it.
            for (QTextBlock b = d.doc->begin(); b.isValid(); b = b.next()) {
                const QRectF r = d.doc->documentLayout()->blockBoundingRect(b);
                if (r.bottom() < at.from || r.top() >= at.to) continue;
                if (!hasPageMarks(b.text())) {
                    b.layout()->draw(&p, QPointF());
                    continue;
                }
                // The numbers change the lengths: the format of the paragraph's first text holds.
                QTextLayout l(numbered(b.text(), page, pages), d.doc->defaultFont(), layoutDevice());
                if (b.begin() != b.end())
                    l.setFormats({{0, int(l.text().size()), b.begin().fragment().charFormat()}});
                QTextOption o(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
                o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                l.setTextOption(o);
                const QTextLayout* was = b.layout();
                const QTextLine first = was->lineCount() > 0 ? was->lineAt(0) : QTextLine();
                const double width = first.isValid() ? first.width() : r.width();
                l.setPosition(was->position());
                l.beginLayout();
                double y = first.isValid() ? first.y() : 0;
                for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
                    line.setLineWidth(width);
                    line.setPosition(QPointF(first.isValid() ? first.x() : 0, y));
                    y += line.height();
                }
                l.endLayout();
                l.draw(&p, QPointF());
            }
        }
        p.restore();
    }

    QString m_html, m_css;
    Source m_more;
    double m_width = 0, m_pageHeight = 0;
    qsizetype m_pos = 0;
    bool m_done = false;
    std::vector<DocPiece> m_docs;
    std::vector<TablePiece> m_tables;
    std::vector<std::vector<Placed>> m_pages;
    double m_y = 0;
    bool m_breakPending = false;
    std::vector<bool> m_divBreaks;
    int m_table = -1; // the table being placed
    size_t m_nextGroup = 0;
    bool m_segmentOpen = false;
    mutable std::list<RowsDrawing> m_drawn; // the latest first
};

} // namespace

// ---- formulas --------------------------------------------------------------------------------

std::optional<ReportFormula> ReportFormula::parse(const QString& text) {
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0) return std::nullopt;
    ReportFormula f;
    f.name = text.left(eq).trimmed();
    if (f.name.isEmpty() || f.name.contains(QLatin1Char(' '))) return std::nullopt;
    const QString rest = text.mid(eq + 1).trimmed();
    if (!rest.isEmpty() && (rest.front() == QLatin1Char('\'') || rest.front() == QLatin1Char('"'))) {
        // The forms put the value between quotes as it is, so the text between the first and the
        // last quote is the value, quotes inside it included.
        if (rest.size() < 2 || rest.back() != rest.front()) return std::nullopt;
        f.value = rest.mid(1, rest.size() - 2);
    } else {
        f.value = rest;
    }
    return f;
}

ReportFormulas::ReportFormulas(const QStringList& texts) {
    for (const QString& t : texts)
        addText(t);
}

ReportFormulas::ReportFormulas(std::initializer_list<QString> texts) {
    for (const QString& t : texts)
        addText(t);
}

ReportFormulas& ReportFormulas::add(const QString& name, const QString& value) {
    m_items.append({name.trimmed(), value});
    return *this;
}

ReportFormulas& ReportFormulas::addText(const QString& text) {
    if (const auto f = ReportFormula::parse(text))
        m_items.append(*f);
    else
        m_invalid << text;
    return *this;
}

// ---- the report ------------------------------------------------------------------------------

struct Report::Private {
    Template tpl;
    bool loaded = false;
    QStringList columns;
    QList<QStringList> rows; // texts, in the order of columns
    ReportFormulas formulas;

    QString errorMessage, errorReason;

    // Laid out: the header and footer once, the body in steps.
    bool started = false;
    Flow header, body, footer;
    std::unique_ptr<Filler> bodyFill; // the body's text not yet handed to the layout
    double contentWidth = 0, bodyHeight = 0, headerHeight = 0, footerHeight = 0;

    // The pages known so far; every page once the layout is done.
    int pages() const { return body.done() ? std::max(1, body.pages()) : body.pages(); }
    // Lays out the body for about `msecs` (to the end when negative); true once it is all laid out.
    bool layOut(int msecs) {
        if (!started) return false;
        QElapsedTimer clock;
        clock.start();
        return body.step(clock, msecs);
    }
    void finish() { layOut(-1); }

    bool fail(const QString& message, const QString& reason) {
        errorMessage = message;
        errorReason = reason;
        return false;
    }
    bool templateError(const QString& reason) {
        return fail(QStringLiteral("报表模板“%1”有错误，不能显示报表！").arg(tpl.fileName), reason);
    }

    QSizeF paperMm() const {
        switch (tpl.paper) {
        case Paper::A4Landscape:
            return {297, 210};
        case Paper::Continuous241:
            return {241, 93.1};
        case Paper::A4Portrait:
            break;
        }
        return {210, 297};
    }

    // The data the parts are filled over: the rows shared, each summed column read once.
    std::shared_ptr<const FillData> fillData() const {
        auto data = std::make_shared<FillData>();
        data->columns = columns;
        for (int c = 0; c < columns.size(); ++c)
            data->columnIndex.insert(columns[c], c);
        data->rows = rows;
        data->formulas = formulas.items();
        for (const QStringList& level : tpl.groups) {
            QList<int> cols;
            for (const QString& col : level)
                cols << int(columns.indexOf(col));
            data->groupColumns << cols;
        }
        for (const QString& name : tpl.totalColumns)
            if (columns.contains(name)) data->totalColumns << name;
        data->today = DateUtil::shortDate(Clock::today());
        return data;
    }

    // Reads a part into a filler over the data; a tag error or a field nothing answers fails.
    std::unique_ptr<Filler> filler(const QString& part, const std::shared_ptr<const FillData>& data,
                                   bool pageMarks, std::set<QString>& missing) {
        std::vector<FillNode> nodes;
        QString error;
        if (!compileFill(part, *data, nodes, &error)) {
            templateError(error);
            return nullptr;
        }
        auto f = std::make_unique<Filler>(data, std::move(nodes), pageMarks);
        QString misused;
        f->check(missing, &misused);
        if (!misused.isEmpty()) {
            templateError(QStringLiteral("格式“%1”只能包住字段：{{#%1}}…{{/%1}}").arg(misused));
            return nullptr;
        }
        return f;
    }
};

Report::Report() : d(std::make_unique<Private>()) {}
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

bool Report::load(const QString& templateName) {
    d->loaded = false;
    Template t;
    t.name = normaliseName(templateName);
    t.fileName = t.name + QStringLiteral(".html");
    d->tpl = t;
    const QString path = QDir(AppPaths::reportDir()).filePath(t.fileName);
    QFile f(path);
    if (t.name.isEmpty() || t.name.contains(QLatin1Char('/')) || !f.exists())
        return d->fail(QStringLiteral("找不到报表模板“%1”，不能显示报表！").arg(t.fileName), path);
    if (!f.open(QIODevice::ReadOnly))
        return d->fail(QStringLiteral("找不到报表模板“%1”，不能显示报表！").arg(t.fileName), f.errorString());
    QString error;
    QString source = QString::fromUtf8(f.readAll());
    if (!expandPartials(source, &error) || !parseTemplate(source, t, &error)) {
        d->tpl = t;
        return d->templateError(error);
    }
    d->tpl = t;
    d->loaded = true;
    return true;
}

bool Report::setTable(const QString& table) {
    d->columns.clear();
    d->rows.clear();
    QString error;
    auto read = ReportTableStore::read(table, cellText, &error);
    if (!read)
        return d->fail(
            QStringLiteral("报表“%1”的数据表“%2”无法读取，不能显示报表！").arg(d->tpl.fileName, table),
            error);
    d->columns = std::move(read->columns);
    d->rows = std::move(read->rows);
    return true;
}

void Report::setRows(const QList<QVariantMap>& rows, const QStringList& columns) {
    d->columns = columns;
    for (const QVariantMap& r : rows)
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (!d->columns.contains(it.key())) d->columns << it.key();
    d->rows.clear();
    for (const QVariantMap& r : rows) {
        QStringList row;
        for (const QString& c : d->columns)
            row << cellText(r.value(c));
        d->rows << row;
    }
}

void Report::setFormulas(const ReportFormulas& formulas) {
    d->formulas = formulas;
}

bool Report::render() {
    return start() && layOut(-1);
}

bool Report::start() {
    d->started = false;
    d->bodyFill.reset();
    d->body = Flow();
    d->header = Flow();
    d->footer = Flow();
    if (!d->loaded)
        return d->errorMessage.isEmpty() ? d->fail(QStringLiteral("没有报表模板，不能显示报表！"), {})
                                         : false;
    if (!d->formulas.invalid().isEmpty())
        return d->templateError(
            QStringLiteral("公式格式不正确：%1").arg(d->formulas.invalid().join(QStringLiteral("；"))));
    for (const QStringList& level : d->tpl.groups)
        for (const QString& col : level)
            if (!d->columns.contains(col))
                return d->templateError(QStringLiteral("分组列“%1”不在数据中").arg(col));

    const QSizeF paper = d->paperMm();
    const QMarginsF m = d->tpl.margins;
    d->contentWidth = mmToPx(paper.width() - m.left() - m.right());
    const double contentHeight = mmToPx(paper.height() - m.top() - m.bottom());
    if (d->contentWidth < mmToPx(10))
        return d->templateError(QStringLiteral("页边距太宽，纸张上没有正文的位置"));

    const auto data = d->fillData();
    std::set<QString> missing;
    auto headerFill = d->filler(d->tpl.header, data, true, missing);
    if (!headerFill) return false;
    auto footerFill = d->filler(d->tpl.footer, data, true, missing);
    if (!footerFill) return false;
    auto bodyFill = d->filler(d->tpl.body, data, false, missing);
    if (!bodyFill) return false;
    if (!missing.empty())
        return d->templateError(
            QStringLiteral("数据中没有字段：%1")
                .arg(QStringList(missing.begin(), missing.end()).join(QStringLiteral("、"))));
    QString headerHtml, footerHtml;
    headerFill->fill(headerHtml, -1);
    footerFill->fill(footerHtml, -1);
    const double gap = mmToPx(2);
    QElapsedTimer clock;
    clock.start();
    d->headerHeight = d->footerHeight = 0;
    if (!d->tpl.header.trimmed().isEmpty()) {
        d->header.start(headerHtml, d->tpl.css, d->contentWidth, 0);
        d->header.step(clock, -1);
        d->headerHeight = d->header.height() + gap;
    }
    if (!d->tpl.footer.trimmed().isEmpty()) {
        d->footer.start(footerHtml, d->tpl.css, d->contentWidth, 0);
        d->footer.step(clock, -1);
        d->footerHeight = d->footer.height() + gap;
    }
    d->bodyHeight = contentHeight - d->headerHeight - d->footerHeight;
    if (d->bodyHeight < mmToPx(10))
        return d->templateError(QStringLiteral("页眉和页脚太高，纸张上没有正文的位置"));
    // The body is filled as the layout reads it, a slice at a time; a template whose tables could
    // nest is filled whole first, since a table is cut only once its end is known to be its own.
    d->bodyFill = std::move(bodyFill);
    Filler* fill = d->bodyFill.get();
    QString bodyHtml;
    const bool streamed = tablesNestless(d->tpl.body);
    if (!streamed) fill->fill(bodyHtml, -1);
    d->body.start(std::move(bodyHtml), d->tpl.css, d->contentWidth, d->bodyHeight,
                  [fill](QString& out) { return fill->fill(out, kFillSlice); });
    d->started = true;
    d->errorMessage.clear();
    d->errorReason.clear();
    return true;
}

bool Report::layOut(int msecs) {
    return d->layOut(msecs);
}

bool Report::laidOut() const {
    return d->started && d->body.done();
}

int Report::pagesReady() const {
    return d->started ? d->pages() : 0;
}

QString Report::errorMessage() const {
    return d->errorMessage;
}
QString Report::errorReason() const {
    return d->errorReason;
}
void Report::showError() const {
    Prompt::failure(d->errorMessage, d->errorReason);
}

QString Report::name() const {
    return d->tpl.name;
}
QString Report::fileName() const {
    return d->tpl.fileName;
}
Report::Paper Report::paper() const {
    return d->tpl.paper;
}
int Report::pageCount() const {
    d->finish();
    return d->started ? d->pages() : 0;
}

QSizeF Report::pageSizePx() const {
    const QSizeF mm = d->paperMm();
    return {mmToPx(mm.width()), mmToPx(mm.height())};
}

QPageLayout Report::pageLayout() const {
    const QSizeF mm = d->paperMm();
    if (d->tpl.paper == Paper::Continuous241)
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QStringLiteral("241 x 93.1 mm")),
                           QPageLayout::Portrait, QMarginsF());
    return QPageLayout(QPageSize(QPageSize::A4),
                       d->tpl.paper == Paper::A4Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

QString Report::pageText(int page) const {
    const int pages = pageCount();
    if (page < 0 || page >= pages) return {};
    QStringList lines;
    std::vector<TextItem> items;
    if (d->headerHeight > 0) {
        d->header.text(0, page + 1, pages, items);
        lines << linesOf(items);
    }
    items.clear();
    d->body.text(page, page + 1, pages, items);
    lines << linesOf(items);
    if (d->footerHeight > 0) {
        items.clear();
        d->footer.text(0, page + 1, pages, items);
        lines << linesOf(items);
    }
    return lines.join(QLatin1Char('\n'));
}

QString Report::text() const {
    QStringList pages;
    for (int p = 0; p < pageCount(); ++p)
        pages << pageText(p);
    return pages.join(QStringLiteral("\n\f\n"));
}

void Report::paintPage(QPainter& painter, int page) const {
    if (!d->started || page < 0 || page >= d->pages()) return;
    // While the layout goes on the count is not known yet: the footer shows it once it is.
    const int pages = laidOut() ? d->pages() : 0;
    const QMarginsF m = d->tpl.margins;
    const double left = mmToPx(m.left()), top = mmToPx(m.top());
    painter.save();
    painter.translate(left, top);
    if (d->headerHeight > 0) d->header.paint(painter, 0, page + 1, pages);
    painter.save();
    painter.translate(0, d->headerHeight);
    painter.setClipRect(QRectF(0, 0, d->contentWidth, d->bodyHeight), Qt::IntersectClip);
    d->body.paint(painter, page, page + 1, pages);
    painter.restore();
    if (d->footerHeight > 0) {
        painter.translate(0, mmToPx(d->paperMm().height()) - top - mmToPx(m.bottom()) - d->footer.height());
        d->footer.paint(painter, 0, page + 1, pages);
    }
    painter.restore();
}

bool Report::paint(QPagedPaintDevice* device, const Progress& progress) const {
    if (!d->started) return false;
    // What is not laid out yet is laid out in steps that leave the progress its turn.
    while (!d->body.done()) {
        d->layOut(50);
        if (progress && !progress(0, 0)) return false;
    }
    QPainter painter(device);
    if (!painter.isActive()) return false;
    const double sx = device->logicalDpiX() / kLayoutDpi;
    const double sy = device->logicalDpiY() / kLayoutDpi;
    const int pages = d->pages();
    for (int p = 0; p < pages; ++p) {
        if (p > 0) device->newPage();
        painter.save();
        painter.scale(sx, sy);
        paintPage(painter, p);
        painter.restore();
        if (progress && !progress(p + 1, pages)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool Report::writePdf(const QString& path, const Progress& progress) {
    const QString failed = QStringLiteral("报表“%1”无法保存为PDF文件！").arg(d->tpl.fileName);
    // Written beside the chosen name and moved into place when complete: a cancelled or failed
    // PDF leaves nothing under that name, and an earlier file of it stays as it was.
    const QString partial = FileCommit::partialPath(path);
    QFile::remove(partial);
    QString why;
    if (!AppPaths::makeOwnerOnly(partial, &why)) return d->fail(failed, why + QStringLiteral("：") + path);
    bool cancelled = false;
    bool painted = false;
    {
        QPdfWriter writer(partial);
        writer.setPageLayout(pageLayout());
        writer.setResolution(300);
        writer.setTitle(d->tpl.name);
        writer.setCreator(QStringLiteral("Corvane"));
        painted = paint(&writer, [&](int page, int pages) {
            cancelled = progress && !progress(page, pages);
            return !cancelled;
        });
    }
    if (cancelled || !painted || QFileInfo(partial).size() == 0) {
        QFile::remove(partial);
        if (!cancelled) return d->fail(failed, path);
        d->errorMessage.clear();
        d->errorReason.clear();
        return false;
    }
    if (!FileCommit::moveIntoPlace(partial, path, &why))
        return d->fail(failed, why + QStringLiteral("：") + path);
    return true;
}

// ---- OpenReport ------------------------------------------------------------------------------

QString PaperTemplate(const QString& baseName) {
    const QString base = normaliseName(baseName);
    // A document laid out only for continuous paper prints that layout on either paper.
    if (base.endsWith(QStringLiteral("(zs)"))) return base;
    return app().paperType == 1 ? base + QStringLiteral("(zs)") : base;
}

bool OpenReport(const QString& templateName, const ReportFormulas& formulas, const ReportOptions& options) {
    QString name = templateName;
    if (options.asksPaper()) {
        PaperChoiceDialog::ask(options.parentWidget());
        name = PaperTemplate(templateName);
    }
    Report report;
    bool ok = report.load(name);
    if (ok) {
        if (options.givenRows())
            report.setRows(*options.givenRows(), options.columns());
        else
            ok = report.setTable(options.tableName().isEmpty() ? app().findTable : options.tableName());
    }
    if (ok) {
        report.setFormulas(formulas);
        // The preview lays the pages out while it shows the first ones.
        ok = report.start();
    }
    if (!ok) {
        report.showError();
        return false;
    }
    ReportPreviewDialog preview(std::move(report), options.parentWidget());
    DialogRunner::exec(&preview);
    return true;
}
