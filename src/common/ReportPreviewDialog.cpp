#include "common/ReportPreviewDialog.h"

#include <QPrinter>

ReportPreviewDialog::ReportPreviewDialog(Report report, QWidget* parent)
    : QPrintPreviewDialog(parent), m_report(std::move(report)) {
    setObjectName(m_report.name());
    setWindowTitle(QStringLiteral("报表预览 - %1").arg(m_report.name()));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The report paints its own margins, header and footer on the whole sheet.
    printer()->setFullPage(true);
    printer()->setPageLayout(m_report.pageLayout());
    printer()->setDocName(m_report.name());
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { m_report.paint(p); });
}
