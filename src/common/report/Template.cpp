/*
 * Splits a report template into page setup, CSS, header, footer, body and the names its
 * placeholders use, and replaces partial tags by the contents of their files. parseTemplate cuts
 * the elements out of a working copy one after another, so each cut sees only what the earlier
 * ones left. It does not collect names from partial tags, so partials have to be expanded
 * beforehand for their placeholders to count. Both steps answer false and set the error text when
 * the template cannot be used.
 */
#include "common/report/Template.h"

#include "core/app/AppPaths.h"
#include "core/common/Numbers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace ReportEngine {

// The endings are tried once each, in this order: "a.html.rpt" becomes "a", while "a.rpt.html"
// becomes "a.rpt".
QString normaliseName(QString name) {
    name = name.trimmed();
    for (const auto& ext : {QStringLiteral(".rpt"), QStringLiteral(".html")})
        if (name.endsWith(ext, Qt::CaseInsensitive)) name.chop(ext.size());
    return name;
}

// The value must stand in single or double quotes; otherwise the answer is null, as for a missing
// attribute. `attr` goes into the pattern unescaped, so it must hold no special characters.
QString metaAttribute(const QString& tag, const QString& attr) {
    const QRegularExpression re(attr + QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tag);
    if (!m.hasMatch()) return {};
    return m.captured(2).isNull() ? m.captured(3) : m.captured(2);
}

// Cuts <tag>…</tag> out of the text; answers its inner text (null when absent).
QString takeElement(QString& text, const QString& tag) {
    // The name must be followed by a blank or the closing bracket, so "head" does not take
    // "header". The match runs to the first closing tag, across line breaks.
    const QRegularExpression re(QStringLiteral("<%1(\\s[^>]*)?>(.*?)</%1\\s*>").arg(tag),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    // An empty element must answer an empty string that is not null, since callers read null as
    // absent.
    const QString inner = m.captured(2).isNull() ? QStringLiteral("") : m.captured(2);
    text.remove(m.capturedStart(0), m.capturedLength(0));
    return inner;
}

// The name in `t` must be set beforehand, as the default paper depends on it. On failure `t` may
// already hold the settings read up to that point.
bool parseTemplate(const QString& source, Template& t, QString* error) {
    QString text = source;
    const QRegularExpression metaRe(QStringLiteral("<meta\\b[^>]*>"),
                                    QRegularExpression::CaseInsensitiveOption);
    // Remember what the template set itself, so the defaults can wait until all meta tags are
    // read, in whatever order they come.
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
            // QMarginsF takes left, top, right, bottom, unlike the order in the template: "10 20"
            // gives 10 at top and bottom and 20 at right and left.
            t.margins = QMarginsF(left, top, right, bottom);
            marginsSet = true;
        } else if (name == QLatin1String("group")) {
            QStringList cols;
            // Blank entries are skipped, so "a, ,b" names two columns; a list with nothing else in
            // it is an error.
            for (const QString& c : content.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!c.trimmed().isEmpty()) cols << c.trimmed();
            if (cols.isEmpty()) {
                *error = QStringLiteral("分组没有指定列");
                return false;
            }
            // Each group tag adds one entry, in the order of the tags in the template.
            t.groups << cols;
        }
    }
    if (!paperSet)
        t.paper =
            t.name.endsWith(QLatin1String("(zs)")) ? Report::Paper::Continuous241 : Report::Paper::A4Portrait;
    // Has to follow the choice of paper, because the default margins differ between continuous and
    // A4 paper.
    if (!marginsSet)
        t.margins =
            t.paper == Report::Paper::Continuous241 ? QMarginsF(8, 5, 8, 5) : QMarginsF(12, 15, 12, 15);

    QString css;
    // Every style element is taken, wherever it stands, until none is left. This comes before the
    // head is dropped below, which would take its styles with it.
    for (QString s; !(s = takeElement(text, QStringLiteral("style"))).isNull();)
        css += s + QLatin1Char('\n');
    t.css = css;
    // Header and footer are cut before the body, so they are not left in it when they were written
    // inside.
    t.header = takeElement(text, QStringLiteral("header"));
    t.footer = takeElement(text, QStringLiteral("footer"));
    QString body = takeElement(text, QStringLiteral("body"));
    if (body.isNull()) {
        // Without a body element, what remains is the body, less the head and the html tags
        // themselves.
        body = text;
        takeElement(body, QStringLiteral("head"));
        body.remove(
            QRegularExpression(QStringLiteral("</?html[^>]*>"), QRegularExpression::CaseInsensitiveOption));
    }
    t.body = body;

    // Matches double and triple braces with an optional section, inverted, closing or unescaped
    // sign before the name; comments and partials are left out because the name cannot begin with
    // their signs.
    const QRegularExpression tagRe(
        QStringLiteral("\\{\\{\\{?\\s*[#^/&]?\\s*([^{}!>\\s][^{}]*?)\\s*\\}?\\}\\}"));
    for (const QString* part : {&t.header, &t.body, &t.footer})
        for (auto it = tagRe.globalMatch(*part); it.hasNext();) {
            const QString name = it.next().captured(1);
            // Only the part before the first dot is kept: "rows.price" is noted as "rows".
            t.tagNames.insert(name.section(QLatin1Char('.'), 0, 0));
            if (name.startsWith(QLatin1String("totals.")))
                t.totalColumns.insert(name.mid(7).section(QLatin1Char('['), 0, 0).trimmed());
        }
    return true;
}

bool expandPartials(QString& text, QString* error, int depth) {
    static const QRegularExpression re(QStringLiteral("\\{\\{>\\s*([^{}\\s]+)\\s*\\}\\}"));
    // The result is built apart and assigned only at the end, so `text` stays as it was when a
    // partial fails.
    QString out;
    qsizetype at = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1);
        const QString file = QStringLiteral("_%1.html").arg(name);
        // Partials that include each other would recurse without end; this limit turns that into
        // an error.
        if (depth >= 8) {
            *error = QStringLiteral("部分模板“%1”套用太深（是否互相套用？）").arg(file);
            return false;
        }
        QFile f(QDir(AppPaths::reportDir()).filePath(file));
        // A name with a slash is treated like a missing file and gives the same message.
        if (name.contains(QLatin1Char('/')) || !f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("找不到部分模板“%1”").arg(file);
            return false;
        }
        QString part = QString::fromUtf8(f.readAll());
        // One line break at the end of the file is dropped, so a partial can stand in the middle
        // of a line.
        if (part.endsWith(QLatin1Char('\n'))) part.chop(1);
        // The partial's own partials are expanded before it is inserted, so the loop here need not
        // look at the inserted text again.
        if (!expandPartials(part, error, depth + 1)) return false;
        out += text.mid(at, m.capturedStart(0) - at) + part;
        at = m.capturedEnd(0);
    }
    text = out + text.mid(at);
    return true;
}

} // namespace ReportEngine
