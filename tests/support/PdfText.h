#pragma once

// A print read as its reader reads it: the report the preview shows written to a PDF file and
// its text taken back with pdftotext.

#include "TestEnv.h"

#include "common/ReportPreviewDialog.h"

#include <QDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

inline bool havePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text layer of a PDF file; -layout keeps a table's row on one line. Empty when it cannot
// be read.
inline QString pdfText(const QString& pdf, bool layout = true) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdf << QStringLiteral("-");
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report preview saved with its "保存为PDF" as the file at `path`: its template name and the
// PDF's text kept.
inline DialogScript::Step previewPdfRead(const QString& path, QString* name, QString* text) {
    return [path, name, text](QDialog* dlg) {
        if (auto* p = qobject_cast<ReportPreviewDialog*>(dlg)) {
            *name = p->objectName();
            ReportPreviewDialog::setPdfPathChooser([path](const QString&) { return path; });
            if (p->saveAsPdf()) *text = pdfText(path);
            ReportPreviewDialog::setPdfPathChooser({});
        }
        return int(QDialog::Accepted);
    };
}
