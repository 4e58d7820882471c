#include "common/ReportPreviewDialog.h"

#include "common/DialogRunner.h"
#include "common/PrintGate.h"
#include "common/PrintProgressDialog.h"
#include "common/Prompt.h"
#include "core/app/AppPaths.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
std::function<QString(const QString&)> g_pdfChooser;
// A step of the layout between two turns of the event loop, and the steps that lay out the first
// page, which end as soon as it is complete.
constexpr int kLayoutStepMs = 10;
constexpr int kFirstPageStepMs = 5;
// The sheets grow to the pages laid out this often while the layout runs: each growth paints the
// scroll bars again, which took half as long as the step itself.
constexpr int kGrowEveryMs = 250;
// A frame: the first page is painted before the layout takes its next step.
constexpr int kFrameMs = 16;
constexpr int kPageGap = 16;
} // namespace

// The pages one under the other, each painted only when in sight.
class ReportPageView : public QScrollArea {
public:
    explicit ReportPageView(const Report& report, QWidget* parent) : QScrollArea(parent), m_report(report) {
        setObjectName(QStringLiteral("Preview"));
        setBackgroundRole(QPalette::Dark);
        setAlignment(Qt::AlignHCenter);
        m_sheets = new Sheets(this);
        setWidget(m_sheets);
        setWidgetResizable(false);
    }

    int pages() const { return m_pages; }
    // More pages laid out: the sheets grow below, and only what comes into sight is painted (the
    // page in sight was painted again after every step of the layout, which cost more than the step).
    void setPages(int pages) {
        if (pages == m_pages) return;
        m_pages = pages;
        resizeSheets(false);
    }
    void refresh() { m_sheets->update(); }
    // The sheets are shown blank until then: the first page's texts are painted in a turn of the
    // event loop of their own, after the one that lays the page out and shows the window.
    void showContent() {
        m_content = true;
        m_sheets->update();
    }

    double zoom() const { return m_zoom; }
    void setZoom(double z) {
        const int page = currentPage();
        m_zoom = std::clamp(z, 0.1, 8.0);
        resizeSheets();
        setCurrentPage(page);
    }
    void fitToWidth() {
        const double w = viewport()->width() - 2 * kPageGap;
        setZoom(w / (m_report.pageSizePx().width() * screenScale()));
    }
    void fitInView() {
        const QSizeF s = m_report.pageSizePx() * screenScale();
        setZoom(std::min((viewport()->width() - 2 * kPageGap) / s.width(),
                         (viewport()->height() - 2 * kPageGap) / s.height()));
    }

    int currentPage() const {
        const double pitch = sheetSize().height() + kPageGap;
        const int p = int((verticalScrollBar()->value() + viewport()->height() / 3) / pitch) + 1;
        return std::clamp(p, 1, std::max(1, m_pages));
    }
    void setCurrentPage(int page) {
        page = std::clamp(page, 1, std::max(1, m_pages));
        verticalScrollBar()->setValue(int((page - 1) * (sheetSize().height() + kPageGap)));
    }

private:
    class Sheets : public QWidget {
    public:
        explicit Sheets(ReportPageView* view) : QWidget(view), m_view(view) {
            // The pages stand from the top: a resize paints only the part newly in sight.
            setAttribute(Qt::WA_StaticContents);
        }

    protected:
        void paintEvent(QPaintEvent* e) override {
            QPainter p(this);
            const QSizeF size = m_view->sheetSize();
            const double pitch = size.height() + kPageGap;
            const int first = std::max(0, int((e->rect().top() - kPageGap) / pitch));
            const int last = std::min(m_view->m_pages - 1, int(e->rect().bottom() / pitch));
            for (int page = first; page <= last; ++page) {
                const QRectF sheet(kPageGap, kPageGap + page * pitch, size.width(), size.height());
                p.fillRect(sheet, Qt::white);
                if (!m_view->m_content) continue;
                p.save();
                p.setClipRect(sheet);
                p.translate(sheet.topLeft());
                const double s = m_view->m_zoom * m_view->screenScale();
                p.scale(s, s);
                m_view->m_report.paintPage(p, page);
                p.restore();
            }
        }

    private:
        ReportPageView* m_view;
    };

    // Layout pixels to the screen's at zoom 1: the sheet at its real size.
    double screenScale() const { return logicalDpiX() / 96.0; }
    QSizeF sheetSize() const { return m_report.pageSizePx() * (m_zoom * screenScale()); }
    // The sheets' size for the pages at the zoom; `repaint` when what is in sight changes with it.
    void resizeSheets(bool repaint = true) {
        const QSizeF s = sheetSize();
        m_sheets->resize(int(s.width()) + 2 * kPageGap,
                         int(std::max(1, m_pages) * (s.height() + kPageGap)) + kPageGap);
        if (repaint) m_sheets->update();
    }

    const Report& m_report;
    Sheets* m_sheets = nullptr;
    int m_pages = 0;
    double m_zoom = 1.0;
    bool m_content = false;
};

ReportPreviewDialog::ReportPreviewDialog(Report report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)) {
    setObjectName(m_report.name());
    setWindowTitle(QStringLiteral("报表预览 - %1").arg(m_report.title()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Where nothing maximises the window (no window manager), it still opens large enough to read.
    if (const QScreen* s = screen()) resize(s->availableGeometry().size() * 0.9);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The report paints its own margins, header and footer on the whole sheet.
    m_printer.setFullPage(true);
    m_printer.setPageLayout(m_report.pageLayout());
    m_printer.setDocName(m_report.title());

    m_view = new ReportPageView(m_report, this);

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
    add(QStringLiteral("适合宽度"), [this] { m_view->fitToWidth(); });
    add(QStringLiteral("整页"), [this] { m_view->fitInView(); });
    add(QStringLiteral("放大"), [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    add(QStringLiteral("缩小"), [this] { m_view->setZoom(m_view->zoom() / 1.25); });
    bar->addSeparator();
    add(QStringLiteral("首页"), [this] { setCurrentPage(1); });
    add(QStringLiteral("上一页"), [this] { setCurrentPage(currentPage() - 1); });
    add(QStringLiteral("下一页"), [this] { setCurrentPage(currentPage() + 1); });
    add(QStringLiteral("末页"), [this] { setCurrentPage(m_view->pages()); });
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
    layout->addWidget(m_view, 1);
    // A status line under the pages: what the layout did to keep every figure whole ("…字号缩小为
    // 80%"), once it has done it; a toolbar could put so long a text out of sight.
    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("LayoutNotes"));
    m_notes->setContentsMargins(8, 4, 8, 4);
    m_notes->setWordWrap(true);
    m_notes->hide();
    layout->addWidget(m_notes);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreviewDialog::showPage);

    // The first page now, the rest in steps that leave the window answering.
    m_layout.setInterval(0);
    connect(&m_layout, &QTimer::timeout, this, &ReportPreviewDialog::layOutMore);
    while (!m_report.laidOut() && m_report.pagesReady() < 1)
        m_report.layOut(kFirstPageStepMs);
    m_view->setPages(m_report.pagesReady());
    m_grown.start();
    // The window is shown and painted in turns of their own before the layout takes its steps.
    QTimer::singleShot(0, this, [this] {
        m_view->showContent();
        QTimer::singleShot(kFrameMs, this, [this] {
            if (!m_report.laidOut()) m_layout.start();
        });
    });
    showPage();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::layOutMore() {
    const bool done = m_report.layOut(kLayoutStepMs);
    if (done || m_grown.hasExpired(kGrowEveryMs)) {
        m_view->setPages(m_report.pagesReady());
        m_grown.start();
    }
    if (done) {
        m_layout.stop();
        // The footers' page count is known now.
        m_view->refresh();
    }
    showPage();
}

int ReportPreviewDialog::currentPage() const {
    return m_view->currentPage();
}

void ReportPreviewDialog::setCurrentPage(int page) {
    m_view->setCurrentPage(page);
    showPage();
}

void ReportPreviewDialog::showPage() {
    const QString count =
        m_report.laidOut() ? QString::number(std::max(1, m_report.pagesReady())) : QStringLiteral("…");
    m_page->setText(QStringLiteral("第 %1 页 共 %2 页").arg(m_view->currentPage()).arg(count));
    const QString notes = m_report.layoutNotes().join(QStringLiteral("；"));
    if (notes != m_notes->text()) {
        m_notes->setText(notes);
        m_notes->setVisible(!notes.isEmpty());
    }
}

bool ReportPreviewDialog::printOnPaper() {
    // Paper needs a printer; the preview and a PDF file do not.
    if (!CanPrintOnPaper()) return false;
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(QStringLiteral("打印"));
    if (DialogRunner::exec(&dialog) != QDialog::Accepted) return false;
    bool cancelled = false;
    bool printed = false;
    {
        PrintProgressDialog progress(this, QStringLiteral("正在打印，请稍候……"));
        printed = m_report.paint(&m_printer, progress.step());
        cancelled = progress.wasCanceled();
    }
    // A cancelled print is the printer's to drop: nothing more is sent.
    if (cancelled) return false;
    if (!printed) {
        Prompt::failure(QStringLiteral("报表“%1”无法打印！").arg(m_report.fileName()),
                        m_printer.printerName());
        return false;
    }
    accept();
    return true;
}

QString ReportPreviewDialog::choosePdfPath() {
    // Named as the report is called, without what a file name cannot hold.
    QString base = m_report.title();
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString suggested = QDir(AppPaths::dataDir()).filePath(base + QStringLiteral(".pdf"));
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
    bool ok = false;
    {
        PrintProgressDialog progress(this, QStringLiteral("正在保存PDF文件，请稍候……"));
        ok = m_report.writePdf(path, progress.step());
    }
    if (!ok) {
        // A cancel says nothing.
        if (!m_report.errorMessage().isEmpty()) m_report.showError();
        return false;
    }
    Prompt::information(QStringLiteral("报表已保存为PDF文件：") + QDir::toNativeSeparators(path));
    return true;
}
