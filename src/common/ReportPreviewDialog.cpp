#include "common/ReportPreviewDialog.h"

#include "common/DialogRunner.h"
#include "common/PrintGate.h"
#include "common/Prompt.h"
#include "core/app/AppPaths.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
std::function<QString(const QString&)> g_pdfChooser;
}

ReportPreviewDialog::ReportPreviewDialog(Report report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)) {
    setObjectName(m_report.name());
    setWindowTitle(QStringLiteral("报表预览 - %1").arg(m_report.name()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Where nothing maximises the window (no window manager), it still opens large enough to read.
    if (const QScreen* s = screen()) resize(s->availableGeometry().size() * 0.9);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The report paints its own margins, header and footer on the whole sheet.
    m_printer.setFullPage(true);
    m_printer.setPageLayout(m_report.pageLayout());
    m_printer.setDocName(m_report.name());

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* p) { m_report.paint(p); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::showPage);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, bar](const QString& caption, auto slot) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(caption);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("打印"), [this] { printOnPaper(); })->setShortcut(QKeySequence::Print);
    add(QStringLiteral("保存为PDF"), [this] { saveAsPdf(); });
    bar->addSeparator();
    add(QStringLiteral("适合宽度"), [this] { m_preview->fitToWidth(); });
    add(QStringLiteral("整页"), [this] { m_preview->fitInView(); });
    add(QStringLiteral("放大"), [this] { m_preview->zoomIn(); });
    add(QStringLiteral("缩小"), [this] { m_preview->zoomOut(); });
    bar->addSeparator();
    add(QStringLiteral("首页"), [this] { m_preview->setCurrentPage(1); });
    add(QStringLiteral("上一页"), [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    add(QStringLiteral("下一页"), [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    add(QStringLiteral("末页"), [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    m_page = new QLabel(bar);
    m_page->setObjectName(QStringLiteral("PageNo"));
    m_page->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_page);
    bar->addSeparator();
    add(QStringLiteral("关闭"), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    showPage();
}

void ReportPreviewDialog::showPage() {
    m_page->setText(QStringLiteral("第 %1 页 共 %2 页")
                        .arg(std::max(1, m_preview->currentPage()))
                        .arg(std::max(1, m_report.pageCount())));
}

bool ReportPreviewDialog::printOnPaper() {
    // Paper needs a printer; the preview and a PDF file do not.
    if (!CanPrintOnPaper()) return false;
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(QStringLiteral("打印"));
    if (DialogRunner::exec(&dialog) != QDialog::Accepted) return false;
    if (!m_report.paint(&m_printer)) {
        Prompt::failure(QStringLiteral("报表“%1”无法打印！").arg(m_report.fileName()),
                        m_printer.printerName());
        return false;
    }
    accept();
    return true;
}

QString ReportPreviewDialog::choosePdfPath() {
    const QString suggested = QDir(AppPaths::dataDir()).filePath(m_report.name() + QStringLiteral(".pdf"));
    if (g_pdfChooser) return g_pdfChooser(suggested);
    return DialogRunner::savePath(this, QStringLiteral("保存为PDF文件"), suggested,
                                  QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"));
}

void ReportPreviewDialog::setPdfPathChooser(std::function<QString(const QString&)> chooser) {
    g_pdfChooser = std::move(chooser);
}

bool ReportPreviewDialog::saveAsPdf() {
    const QString path = choosePdfPath();
    if (path.isEmpty()) return false;
    if (!m_report.writePdf(path)) {
        m_report.showError();
        return false;
    }
    Prompt::information(QStringLiteral("报表已保存为PDF文件：") + QDir::toNativeSeparators(path));
    return true;
}
