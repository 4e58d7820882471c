/*
 * Walks the markup of one table tag by tag and hands out its rows in groups, each with a form key,
 * the real markup and the decoded texts. open must succeed before read is called, and the string
 * given to it must outlive the reader, which keeps only a pointer. The text may grow through the
 * More callback and lose its beginning, provided shift is told how much was dropped.
 */
#include "common/report/TableReader.h"

#include "common/report/Basics.h"
#include "common/report/HtmlReader.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace ReportEngine {

bool TableReader::open(const QString& s, qsizetype start, More more) {
    m_s = &s;
    m_more = std::move(more);
    HtmlTag t;
    if (!nextTag(s, start, t)) return false;
    openTag = s.mid(t.start, t.end - t.start);
    m_pos = t.end;
    const qsizetype close = s.indexOf(QStringLiteral("</table"), m_pos, Qt::CaseInsensitive);
    const qsizetype inner = s.indexOf(QStringLiteral("<table"), m_pos, Qt::CaseInsensitive);
    // With more text to come, a missing end is no reason to refuse; only a table already seen
    // inside is.
    if (close < 0 && m_more) return inner < 0;
    return close >= 0 && (inner < 0 || inner > close);
}

void TableReader::shift(qsizetype n) {
    m_pos -= n;
    // The row start and the end may be left over from text already dropped, so they stop at 0
    // instead of going negative.
    m_rowStart = std::max<qsizetype>(0, m_rowStart - n);
    end = std::max<qsizetype>(0, end - n);
}

QList<ParsedGroup> TableReader::read(int count) {
    QList<ParsedGroup> out;
    HtmlTag t;
    const QString& s = *m_s;
    while (!atEnd && out.size() < count) {
        if (!nextTag(s, m_pos, t, !m_more)) {
            // After more text has arrived the scan resumes at m_pos, and `s` refers to the
            // caller's string, so it shows the new text. Once there is no more, the callback is
            // cleared and the tag is tried a last time against the text as it stands.
            if (m_more && m_more()) continue;
            m_more = {};
            if (!nextTag(s, m_pos, t)) break;
        }
        text(m_pos, t.start);
        m_pos = t.end;
        const QStringView tag = QStringView(s).mid(t.start, t.end - t.start);
        if (t.name == QLatin1String("table")) {
            closeRow(t.start, out);
            // A rowspan reaching past the table's last row leaves a group open; it is handed out
            // here.
            if (!m_group.key.isEmpty()) out.append(std::exchange(m_group, ParsedGroup()));
            end = t.end;
            atEnd = true;
        } else if (t.name == QLatin1String("thead")) {
            closeRow(t.start, out);
            m_head = !t.closing;
        } else if (t.name == QLatin1String("tr") || t.name == QLatin1String("tbody") ||
                   t.name == QLatin1String("tfoot")) {
            // An opening tr or a section tag ends the row too, so rows without a closing tag are
            // read the same way.
            closeRow(t.start, out);
            if (t.name == QLatin1String("tr") && !t.closing) {
                m_inRow = true;
                m_rowStart = t.start;
                m_rowKey = tag.toString();
                // The first row of a group decides whether the group is head.
                if (m_group.rows == 0) m_group.head = m_head;
            }
        } else if (t.name == QLatin1String("td") || t.name == QLatin1String("th")) {
            if (!m_inRow) continue;
            m_inCell = !t.closing;
            m_rowKey += tag;
            // The row count at which the group may close: a rowspan of 3 in its first row gives 3,
            // one of 2 in its second row also gives 3.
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

int TableReader::rowSpanOf(QStringView tag) {
    static const QRegularExpression re(QStringLiteral("\\browspan\\s*=\\s*[\"']?\\s*(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The plain search spares most cells the regular expression. A span of 0, or a number too
    // large for int, counts as 1.
    if (!tag.contains(QLatin1String("rowspan"), Qt::CaseInsensitive)) return 1;
    const auto m = re.match(tag);
    return m.hasMatch() ? std::max(1, m.captured(1).toInt()) : 1;
}

void TableReader::closeRow(qsizetype at, QList<ParsedGroup>& out) {
    if (!m_inRow) return;
    m_inRow = m_inCell = false;
    // The closing tag is written here and not copied, as `at` is where the ending tag starts; rows
    // with and without their own closing tag thus share one form.
    m_group.key += m_rowKey + QStringLiteral("</tr>");
    m_group.html += QStringView(*m_s).mid(m_rowStart, at - m_rowStart).toString() + QStringLiteral("</tr>");
    ++m_group.rows;
    if (m_group.rows >= m_spanEnd) {
        out.append(std::exchange(m_group, ParsedGroup()));
        m_spanEnd = 0;
    }
}

void TableReader::text(qsizetype from, qsizetype to) {
    if (!m_inCell || to <= from) return;
    const QStringView raw = QStringView(*m_s).mid(from, to - from);
    const QString decoded = decodeRun(raw);
    // Blanks between tags are the markup's; so is text past the marks a row can hold.
    if (decoded.isEmpty() || decoded == QLatin1String(" ") || m_group.runs.size() >= kMaxRuns) {
        // Such text stays in the key as it is, so rows that differ in it have different forms.
        m_rowKey += raw;
        return;
    }
    // Marks are numbered through the whole group, not per cell, so the offset is the text's index
    // in runs.
    m_rowKey += QChar(char16_t(kRunMark + m_group.runs.size()));
    m_group.runs << decoded;
}

} // namespace ReportEngine
