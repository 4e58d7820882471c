#pragma once

// The little of HTML the layout reads itself: tags, entities and blanks, page breaks, and whether
// the tables of a filled text can nest.

#include <QString>
#include <QStringView>

namespace ReportEngine {

// True when no table of the filled text can hold another: the tables of the template do not nest
// and every section opens as many as it closes.
bool tablesNestless(const QString& part);

struct HtmlTag {
    qsizetype start = 0, end = 0; // [start, end) in the text
    QString name;                 // lower case; "!" for a comment
    bool closing = false;
};

// `whole`: the text is complete, so a comment without its end runs to the end; else the comment
// waits for the rest of the text.
bool nextTag(const QString& s, qsizetype from, HtmlTag& t, bool whole = true);

// A page break a tag's style asks for: before it, or after it.
bool breaksPage(QStringView tag, bool after);

// An HTML text as the document shows it: entities decoded, blanks collapsed.
QString decodeRun(QStringView raw);

} // namespace ReportEngine
