#pragma once

// A template file read into its parts: paper, margins, groups, style, header, body and footer,
// with the shared parts (report/_NAME.html) put in place first.

#include "common/Report.h"

#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <set>

namespace ReportEngine {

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

// A template name without ".rpt" or ".html".
QString normaliseName(QString name);

bool parseTemplate(const QString& source, Template& t, QString* error);

// Puts the text of report/_NAME.html in place of each {{> NAME}}, partials inside partials too,
// before the template is read: a shared head may carry the <meta> and <style> of a family.
bool expandPartials(QString& text, QString* error, int depth = 0);

} // namespace ReportEngine
