#pragma once

// What a Report holds: its template and data, and its header, body and footer as they are laid
// out. Shared by the facade (Report.cpp) and the painting and writing of its pages
// (ReportPages.cpp).

#include "common/Report.h"
#include "common/report/Filler.h"
#include "common/report/Flow.h"
#include "common/report/Template.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <set>

struct Report::Private {
    ReportEngine::Template tpl;
    bool loaded = false;
    QStringList columns;
    QList<QStringList> rows;            // texts, in the order of columns
    QHash<QString, DeclaredKind> kinds; // what the writer of the rows declared of their columns
    ReportFormulas formulas;

    QString errorMessage, errorReason;
    QString title;

    // Laid out: the header and footer once, the body in steps.
    bool started = false;
    ReportEngine::Flow header, body, footer;
    std::unique_ptr<ReportEngine::Filler> bodyFill; // the body's text not yet handed to the layout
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
    std::shared_ptr<const ReportEngine::FillData> fillData() const;
    // The report's own name, as its title prints it (the first element of class "title").
    QString titleOf(const std::shared_ptr<const ReportEngine::FillData>& data);
    // Reads a part into a filler over the data; a tag error or a field nothing answers fails.
    std::unique_ptr<ReportEngine::Filler> filler(const QString& part,
                                                 const std::shared_ptr<const ReportEngine::FillData>& data,
                                                 bool pageMarks, std::set<QString>& missing);
};
