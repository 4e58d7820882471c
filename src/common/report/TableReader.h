#pragma once

// Reads a table's rows out of the filled HTML a few row groups at a time (rows joined by a
// rowspan stay one group), each as its form (markup with marks for its texts) and its texts.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace ReportEngine {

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
    bool open(const QString& s, qsizetype start, More more = {});

    // The first place of the text still to be read.
    qsizetype needed() const { return m_inRow ? std::min(m_rowStart, m_pos) : m_pos; }
    // The text before `n` was dropped.
    void shift(qsizetype n);

    // Up to `count` more row groups; atEnd once the table's end is read.
    QList<ParsedGroup> read(int count);

    QString openTag;
    qsizetype end = 0;
    bool atEnd = false;

private:
    static int rowSpanOf(QStringView tag);

    void closeRow(qsizetype at, QList<ParsedGroup>& out);

    void text(qsizetype from, qsizetype to);

    const QString* m_s = nullptr;
    More m_more;
    qsizetype m_pos = 0;
    bool m_head = false, m_inRow = false, m_inCell = false;
    ParsedGroup m_group;
    int m_spanEnd = 0;
    QString m_rowKey;
    qsizetype m_rowStart = 0;
};

} // namespace ReportEngine
