#include "common/report/HtmlReader.h"

#include <QRegularExpression>
#include <vector>

namespace ReportEngine {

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

// `whole`: the text is complete, so a comment without its end runs to the end; else the comment
// waits for the rest of the text.
bool nextTag(const QString& s, qsizetype from, HtmlTag& t, bool whole) {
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

} // namespace ReportEngine
