#include "common/Report.h"

#include "common/DialogRunner.h"
#include "common/PaperChoiceDialog.h"
#include "common/Prompt.h"
#include "common/ReportPreviewDialog.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/common/ReportTableStore.h"
#include "core/db/Sql.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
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
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <kainjow/mustache.hpp>
#include <set>

namespace mu = kainjow::mustache;

namespace {

// Layout works in pixels of 1/96 inch whatever the device; painting scales to the device.
constexpr double kLayoutDpi = 96.0;
double mmToPx(double mm) {
    return mm / 25.4 * kLayoutDpi;
}

std::string u8(const QString& s) {
    return s.toStdString();
}
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

mu::data boolData(bool b) {
    return mu::data(b ? mu::data::type::bool_true : mu::data::type::bool_false);
}
// An empty value is false in a section and renders nothing.
mu::data valueData(const QString& text) {
    return text.isEmpty() ? boolData(false) : mu::data(u8(text));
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
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("WenQuanYi Zen Hei")});
    f.setPointSizeF(10);
    return f;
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

// Text of the blocks whose top lies in [top, bottom): one line per row of blocks, cells by tabs.
struct TextItem {
    double y, x;
    QString text;
};

void collectTableHeaders(QTextFrame* frame, const QTextDocument& doc, double pageHeight,
                         std::vector<TextItem>& items, double top, double bottom) {
    for (QTextFrame* child : frame->childFrames()) {
        collectTableHeaders(child, doc, pageHeight, items, top, bottom);
        auto* table = qobject_cast<QTextTable*>(child);
        if (!table || table->format().headerRowCount() <= 0 || pageHeight <= 0) continue;
        const int headerRows = std::min(table->format().headerRowCount(), table->rows());
        // Qt paints the header rows again on every page the table continues on.
        std::vector<TextItem> header;
        double headerTop = 1e300, firstBodyTop = 1e300;
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c) continue;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock b = it.currentBlock();
                    if (!b.isValid()) continue;
                    const QRectF rect = doc.documentLayout()->blockBoundingRect(b);
                    if (r < headerRows) {
                        headerTop = std::min(headerTop, rect.top());
                        if (!b.text().trimmed().isEmpty())
                            header.push_back({rect.top(), rect.left(), b.text()});
                    } else if (rect.top() >= top && rect.top() < bottom) {
                        firstBodyTop = std::min(firstBodyTop, rect.top());
                    }
                }
            }
        }
        if (header.empty() || firstBodyTop > 1e299 ||
            std::floor(headerTop / pageHeight) >= std::floor(top / pageHeight))
            continue;
        double lastHeaderTop = -1e300;
        for (const auto& h : header)
            lastHeaderTop = std::max(lastHeaderTop, h.y);
        // Above the table's first line on this page, the header rows keeping their order.
        for (auto h : header) {
            h.y = firstBodyTop - 4.0 - (lastHeaderTop - h.y);
            items.push_back(h);
        }
    }
}

QStringList linesOf(const QTextDocument& doc, double top, double bottom, double pageHeight = 0) {
    std::vector<TextItem> items;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString t = b.text();
        t.replace(QChar::LineSeparator, QLatin1Char('\n'));
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        // An empty table cell keeps its place in the line; other empty blocks are left out.
        if (t.trimmed().isEmpty() && !QTextCursor(b).currentTable()) continue;
        const QRectF r = doc.documentLayout()->blockBoundingRect(b);
        if (r.top() >= top && r.top() < bottom) items.push_back({r.top(), r.left(), t});
    }
    collectTableHeaders(doc.rootFrame(), doc, pageHeight, items, top, bottom);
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
        for (auto it = tagRe.globalMatch(*part); it.hasNext();)
            t.tagNames.insert(it.next().captured(1).section(QLatin1Char('.'), 0, 0));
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

// Records every name that no context level answers: a misspelt field is a template error.
class CheckingContext : public mu::context<std::string> {
public:
    explicit CheckingContext(const mu::data* d) : mu::context<std::string>(d) {}
    const mu::data* get(const std::string& name) const override {
        const mu::data* v = mu::context<std::string>::get(name);
        if (!v && !name.empty()) missing.insert(name);
        return v;
    }
    mutable std::set<std::string> missing;
};

mu::data formatLambda(std::function<QString(const QString&)> f) {
    return mu::data(mu::lambda2([f](const std::string& text, const mu::renderer& render) {
        const QString v = qs(render(text)).trimmed();
        return v.isEmpty() ? std::string() : u8(f(v));
    }));
}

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

    // Laid out:
    std::unique_ptr<QTextDocument> body;
    QStringList headerHtml, footerHtml; // per page
    double contentWidth = 0, bodyHeight = 0, headerHeight = 0, footerHeight = 0;
    int pages = 0;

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

    mu::object rowObject(int r) const {
        mu::object o;
        for (int c = 0; c < columns.size(); ++c)
            o[u8(columns[c])] = valueData(r >= 0 ? rows[r].value(c) : QString());
        return o;
    }

    mu::object totals(const QList<int>& idx) const {
        mu::object o;
        for (int c = 0; c < columns.size(); ++c) {
            double sum = 0;
            for (int r : idx)
                sum += Num::val(rows[r].value(c));
            o[u8(columns[c])] = u8(Num::text15(Num::normalise15(sum)));
        }
        return o;
    }

    static void markPlace(mu::object& o, int i, int n) {
        o["no"] = u8(QString::number(i + 1));
        o["first"] = boolData(i == 0);
        o["last"] = boolData(i == n - 1);
    }

    mu::list rowList(const QList<int>& idx) const {
        mu::list l;
        l.reserve(idx.size());
        for (int i = 0; i < idx.size(); ++i) {
            mu::object o = rowObject(idx[i]);
            markPlace(o, i, int(idx.size()));
            l.emplace_back(o);
        }
        return l;
    }

    // Columns, sections and figures shared by the report and each group.
    void fillScope(mu::object& o, const QList<int>& idx, int level) const {
        o["rows"] = rowList(idx);
        o["totals"] = totals(idx);
        o["count"] = u8(QString::number(idx.size()));
        o["groups"] = groupList(idx, level);
    }

    mu::list groupList(const QList<int>& idx, int level) const {
        mu::list out;
        if (level >= tpl.groups.size()) return out;
        QList<int> keyCols;
        for (const QString& col : tpl.groups[level])
            keyCols << int(columns.indexOf(col));
        QStringList order;
        QHash<QString, QList<int>> members;
        for (int r : idx) {
            QStringList parts;
            for (int c : keyCols)
                parts << rows[r].value(c);
            const QString key = parts.join(QChar(0x1f));
            if (!members.contains(key)) order << key;
            members[key] << r;
        }
        for (int g = 0; g < order.size(); ++g) {
            const QList<int>& m = members[order[g]];
            mu::object o = rowObject(m.first());
            fillScope(o, m, level + 1);
            QStringList parts = order[g].split(QChar(0x1f));
            o["key"] = valueData(parts.join(QLatin1Char(' ')).trimmed());
            markPlace(o, g, int(order.size()));
            out.emplace_back(o);
        }
        return out;
    }

    mu::data topData() const {
        QList<int> all;
        for (int r = 0; r < rows.size(); ++r)
            all << r;
        mu::object o = rowObject(rows.isEmpty() ? -1 : 0);
        fillScope(o, all, 0);
        o["today"] = u8(DateUtil::shortDate(Clock::today()));
        for (const ReportFormula& f : formulas.items()) {
            o[u8(f.name)] = valueData(f.value);
            for (const QString& tag : tpl.tagNames)
                if (tag.compare(f.name, Qt::CaseInsensitive) == 0) o[u8(tag)] = valueData(f.value);
        }
        // The common formulas a template names but the form does not give print empty.
        for (const QString& tag : tpl.tagNames)
            if (!o.count(u8(tag)) && isFormulaName(tag)) o[u8(tag)] = boolData(false);
        o["money"] = formatLambda([](const QString& v) { return Num::moneyText(Num::Decimal::parse(v)); });
        o["amount"] = formatLambda(
            [](const QString& v) { return Num::format(Num::val(v), QStringLiteral("#,##0.00")); });
        o["qty"] =
            formatLambda([](const QString& v) { return Num::format(Num::val(v), QStringLiteral("0.000")); });
        o["int"] =
            formatLambda([](const QString& v) { return Num::format(Num::val(v), QStringLiteral("0")); });
        o["words"] = formatLambda([](const QString& v) { return AmountInWords(Num::Decimal::parse(v)); });
        o["paid"] = formatLambda([](const QString& v) {
            return Num::val(v) != 0 ? QStringLiteral("已付") : QStringLiteral("未付");
        });
        o["longdate"] = formatLambda([](const QString& v) {
            const auto d = DateUtil::parseDate(v);
            return d ? DateUtil::longDate(*d) : v;
        });
        return mu::data(o);
    }

    static bool isFormulaName(const QString& tag) {
        static const QStringList known = {QStringLiteral("tjrq"), QStringLiteral("createperson"),
                                          QStringLiteral("slperson"), QStringLiteral("jbperson")};
        return known.contains(tag.toLower());
    }

    static mu::data pageData(int page, int pageCount) {
        mu::object o;
        o["page"] = u8(QString::number(page));
        o["pages"] = u8(QString::number(pageCount));
        return mu::data(o);
    }

    // Renders a part over the report's data, and over the page's number when one is given.
    bool fill(const QString& part, const mu::data& data, const mu::data* page, QString* out) {
        mu::mustache tmpl(u8(part));
        if (!tmpl.is_valid()) return templateError(qs(tmpl.error_message()));
        CheckingContext ctx(&data);
        if (page) ctx.push(page);
        const std::string text = tmpl.render(ctx);
        if (!tmpl.is_valid()) return templateError(qs(tmpl.error_message()));
        if (!ctx.missing.empty()) {
            QStringList names;
            for (const auto& n : ctx.missing)
                names << qs(n);
            return templateError(QStringLiteral("数据中没有字段：%1").arg(names.join(QStringLiteral("、"))));
        }
        *out = qs(text);
        return true;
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
    d->body.reset();
    d->pages = 0;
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

    // The header and footer are measured once (page numbers do not change their height).
    QString headerProbe, footerProbe, bodyHtml;
    const mu::data data = d->topData();
    const mu::data probe = Private::pageData(1, 1);
    if (!d->fill(d->tpl.header, data, &probe, &headerProbe) ||
        !d->fill(d->tpl.footer, data, &probe, &footerProbe))
        return false;
    if (!d->fill(d->tpl.body, data, nullptr, &bodyHtml)) return false;
    const double gap = mmToPx(2);
    d->headerHeight =
        d->tpl.header.trimmed().isEmpty()
            ? 0
            : makeDocument(wrapHtml(d->tpl.css, headerProbe), d->contentWidth)->size().height() + gap;
    d->footerHeight =
        d->tpl.footer.trimmed().isEmpty()
            ? 0
            : makeDocument(wrapHtml(d->tpl.css, footerProbe), d->contentWidth)->size().height() + gap;
    d->bodyHeight = contentHeight - d->headerHeight - d->footerHeight;
    if (d->bodyHeight < mmToPx(10))
        return d->templateError(QStringLiteral("页眉和页脚太高，纸张上没有正文的位置"));

    d->body = makeDocument(wrapHtml(d->tpl.css, bodyHtml), d->contentWidth);
    d->body->setPageSize(QSizeF(d->contentWidth, d->bodyHeight));
    d->pages = std::max(1, d->body->pageCount());

    d->headerHtml.clear();
    d->footerHtml.clear();
    for (int p = 1; p <= d->pages; ++p) {
        QString h, f;
        const mu::data page = Private::pageData(p, d->pages);
        if (!d->fill(d->tpl.header, data, &page, &h) || !d->fill(d->tpl.footer, data, &page, &f))
            return false;
        d->headerHtml << wrapHtml(d->tpl.css, h);
        d->footerHtml << wrapHtml(d->tpl.css, f);
    }
    d->errorMessage.clear();
    d->errorReason.clear();
    return true;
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
    return d->pages;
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
    if (page < 0 || page >= d->pages) return {};
    QStringList lines;
    if (d->headerHeight > 0) lines << linesOf(*makeDocument(d->headerHtml[page], d->contentWidth), -1e9, 1e9);
    const double top = page * d->bodyHeight;
    lines << linesOf(*d->body, top, top + d->bodyHeight, d->bodyHeight);
    if (d->footerHeight > 0) lines << linesOf(*makeDocument(d->footerHtml[page], d->contentWidth), -1e9, 1e9);
    return lines.join(QLatin1Char('\n'));
}

QString Report::text() const {
    QStringList pages;
    for (int p = 0; p < d->pages; ++p)
        pages << pageText(p);
    return pages.join(QStringLiteral("\n\f\n"));
}

bool Report::paint(QPagedPaintDevice* device) const {
    if (!d->body) return false;
    QPainter painter(device);
    if (!painter.isActive()) return false;
    const double sx = device->logicalDpiX() / kLayoutDpi;
    const double sy = device->logicalDpiY() / kLayoutDpi;
    const QMarginsF m = d->tpl.margins;
    const double left = mmToPx(m.left()), top = mmToPx(m.top());
    const double pageHeight = mmToPx(d->paperMm().height());
    for (int p = 0; p < d->pages; ++p) {
        if (p > 0) device->newPage();
        painter.save();
        painter.scale(sx, sy);
        painter.translate(left, top);
        if (d->headerHeight > 0) makeDocument(d->headerHtml[p], d->contentWidth)->drawContents(&painter);

        painter.save();
        painter.translate(0, d->headerHeight - p * d->bodyHeight);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, p * d->bodyHeight, d->contentWidth, d->bodyHeight);
        painter.setClipRect(ctx.clip);
        d->body->documentLayout()->draw(&painter, ctx);
        painter.restore();

        if (d->footerHeight > 0) {
            auto footer = makeDocument(d->footerHtml[p], d->contentWidth);
            painter.translate(0, pageHeight - top - mmToPx(m.bottom()) - footer->size().height());
            footer->drawContents(&painter);
        }
        painter.restore();
    }
    return painter.end();
}

bool Report::writePdf(const QString& path) {
    QString why;
    if (!AppPaths::makeOwnerOnly(path, &why))
        return d->fail(QStringLiteral("报表“%1”无法保存为PDF文件！").arg(d->tpl.fileName), why);
    QPdfWriter writer(path);
    writer.setPageLayout(pageLayout());
    writer.setResolution(300);
    writer.setTitle(d->tpl.name);
    writer.setCreator(QStringLiteral("Corvane"));
    // An earlier file of that name must not pass for the new one.
    if (!paint(&writer) || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return d->fail(QStringLiteral("报表“%1”无法保存为PDF文件！").arg(d->tpl.fileName), path);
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
        ok = report.render();
    }
    if (!ok) {
        report.showError();
        return false;
    }
    ReportPreviewDialog preview(std::move(report), options.parentWidget());
    DialogRunner::exec(&preview);
    return true;
}
