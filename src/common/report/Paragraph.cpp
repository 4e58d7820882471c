#include "common/report/Paragraph.h"

#include "common/report/Basics.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>

namespace ReportEngine {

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

bool keepsWhole(const ParaShape& s, QStringView text) {
    if (s.prose) return false;
    if (s.nowrap) return true;
    if (text.size() > 48) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Blanks, ideographs, kana, CJK signs and full-width forms mark prose.
        if (c.isSpace() || (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate())
            return false;
    }
    return true;
}

namespace {

// A whole text goes on one line, in a smaller type where it would not fit its cell; prose wraps
// at its word boundaries, and inside a word only when one is longer than the line.
void layOutLines(QTextLayout& l, const ParaShape& s, QTextOption::WrapMode mode) {
    QTextOption o(s.align);
    o.setWrapMode(mode);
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

bool overflows(const QTextLayout& l, double width) {
    for (int i = 0; i < l.lineCount(); ++i)
        if (l.lineAt(i).naturalTextWidth() > width + 0.5) return true;
    return false;
}

QTextCharFormat scaled(QTextCharFormat f, double by) {
    if (f.hasProperty(QTextFormat::FontPointSize)) f.setFontPointSize(f.fontPointSize() * by);
    if (f.hasProperty(QTextFormat::FontPixelSize))
        f.setProperty(QTextFormat::FontPixelSize,
                      std::max(1, int(f.intProperty(QTextFormat::FontPixelSize) * by)));
    return f;
}

} // namespace

double naturalWidth(const ParaShape& s, const ParaText& t) {
    if (s.plain || (s.uniform && t.ranges.size() <= 1))
        return QFontMetricsF(s.font, layoutDevice()).horizontalAdvance(t.text);
    QTextLayout l(t.text, s.font, layoutDevice());
    l.setFormats(t.ranges);
    l.beginLayout();
    QTextLine line = l.createLine();
    line.setLineWidth(1e6);
    l.endLayout();
    return line.naturalTextWidth();
}

// A paragraph's text laid out in its width; a plain one takes its font from the layout, which
// keeps the font resolved instead of resolving each format again.
std::unique_ptr<QTextLayout> laidOutPara(const ParaShape& s, const ParaText& t) {
    if (keepsWhole(s, t.text)) {
        auto l = std::make_unique<QTextLayout>(t.text, s.font, layoutDevice());
        if (!s.plain) l->setFormats(t.ranges);
        layOutLines(*l, s, QTextOption::NoWrap);
        const double natural = l->lineCount() > 0 ? l->lineAt(0).naturalTextWidth() : 0;
        if (natural <= s.width + 0.5) return l;
        // Too wide for its cell even so: a smaller type, never a break.
        const double by = std::max(0.4, s.width / natural * 0.995);
        QFont font = s.font;
        font.setPointSizeF(font.pointSizeF() * by);
        l = std::make_unique<QTextLayout>(t.text, font, layoutDevice());
        if (!s.plain) {
            QList<QTextLayout::FormatRange> ranges = t.ranges;
            for (auto& r : ranges)
                r.format = scaled(r.format, by);
            l->setFormats(ranges);
        }
        layOutLines(*l, s, QTextOption::NoWrap);
        return l;
    }
    // Broken where a word allows; inside a word only where one is longer than the line.
    auto l = std::make_unique<QTextLayout>(t.text, s.font, layoutDevice());
    if (!s.plain) l->setFormats(t.ranges);
    layOutLines(*l, s, QTextOption::WordWrap);
    if (overflows(*l, s.width)) {
        l->clearLayout();
        layOutLines(*l, s, QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    return l;
}

// A line that fits stands at the font's line height; a wrapped text as laid out (by `laid`, when
// the caller has laid it out already).
double paraHeight(const ParaShape& s, const ParaText& t, const QTextLayout* laid) {
    if (t.text.isEmpty() || keepsWhole(s, t.text)) return s.lineHeight + s.margins;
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

const KeptTexts::Kept* KeptTexts::find(const ParaShape& s, const ParaText& t, quint64 place) {
    if (!s.plain || s.font.underline() || s.font.overline() || s.font.strikeOut()) return nullptr;
    Key key{place, t.text};
    auto it = m_kept.find(key);
    if (it == m_kept.end()) {
        if (m_kept.size() >= kKept) m_kept.clear();
        const std::unique_ptr<QTextLayout> l = laidOutPara(s, t);
        // A text in more than one font (a sign the font lacks) comes as a run per font, which
        // would put its glyphs in another order than the layout draws them: it keeps its layout.
        QList<QGlyphRun> runs = l->glyphRuns();
        if (runs.size() > 1) runs.clear();
        Kept kept{std::move(runs), paraHeight(s, t), paraHeight(s, t, l.get())};
        it = m_kept.emplace(std::move(key), std::move(kept)).first;
    }
    return it->second.glyphs.isEmpty() ? nullptr : &it->second;
}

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

} // namespace ReportEngine
