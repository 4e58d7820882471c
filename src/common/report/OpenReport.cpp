#include "common/Report.h"

#include "common/DialogRunner.h"
#include "common/PaperChoiceDialog.h"
#include "common/ReportPreviewDialog.h"
#include "common/report/Template.h"
#include "core/app/AppContext.h"

// A report shown in the preview, from the paper's choice to the dialog.

using namespace ReportEngine;

QString PaperTemplate(const QString& baseName) {
    const QString base = normaliseName(baseName);
    // A document laid out only for continuous paper prints that layout on either paper.
    if (base.endsWith(QStringLiteral("(zs)"))) return base;
    return app().paperType == 1 ? base + QStringLiteral("(zs)") : base;
}

bool OpenReport(const QString& templateName, const ReportData& data, const ReportFormulas& formulas,
                const ReportOptions& options) {
    QString name = templateName;
    if (options.asksPaper()) {
        PaperChoiceDialog::ask(options.parentWidget());
        name = PaperTemplate(templateName);
    }
    Report report;
    bool ok = report.load(name);
    if (ok) {
        if (data.table())
            ok = report.setTable(*data.table());
        else
            report.setRows(data.rows(), data.columns(), data.kinds());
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
