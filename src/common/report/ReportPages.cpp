#include "common/Report.h"

#include "common/report/Basics.h"
#include "common/report/Paragraph.h"
#include "common/report/ReportPrivate.h"
#include "core/app/AppPaths.h"
#include "core/common/FileCommit.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// A report's pages: read as text, painted, printed and written as a PDF file.

using namespace ReportEngine;

QSizeF Report::pageSizePx() const {
    const QSizeF mm = d->paperMm();
    return {mmToPx(mm.width()), mmToPx(mm.height())};
}

QPageLayout Report::pageLayout() const {
    const QSizeF mm = d->paperMm();
    if (d->tpl.paper == Paper::Continuous241)
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QStringLiteral("241 x 93.1 mm")),
                           QPageLayout::Portrait, QMarginsF());
    return QPageLayout(QPageSize(QPageSize::A4),
                       d->tpl.paper == Paper::A4Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

QString Report::pageText(int page) const {
    const int pages = pageCount();
    if (page < 0 || page >= pages) return {};
    QStringList lines;
    std::vector<TextItem> items;
    if (d->headerHeight > 0) {
        d->header.text(0, page + 1, pages, items);
        lines << linesOf(items);
    }
    items.clear();
    d->body.text(page, page + 1, pages, items);
    lines << linesOf(items);
    if (d->footerHeight > 0) {
        items.clear();
        d->footer.text(0, page + 1, pages, items);
        lines << linesOf(items);
    }
    return lines.join(QLatin1Char('\n'));
}

QString Report::text() const {
    QStringList pages;
    for (int p = 0; p < pageCount(); ++p)
        pages << pageText(p);
    return pages.join(QStringLiteral("\n\f\n"));
}

void Report::paintPage(QPainter& painter, int page) const {
    if (!d->started || page < 0 || page >= d->pages()) return;
    // While the layout goes on the count is not known yet: the footer shows it once it is.
    const int pages = laidOut() ? d->pages() : 0;
    const QMarginsF m = d->tpl.margins;
    const double left = mmToPx(m.left()), top = mmToPx(m.top());
    painter.save();
    painter.translate(left, top);
    if (d->headerHeight > 0) d->header.paint(painter, 0, page + 1, pages);
    painter.save();
    painter.translate(0, d->headerHeight);
    painter.setClipRect(QRectF(0, 0, d->contentWidth, d->bodyHeight), Qt::IntersectClip);
    d->body.paint(painter, page, page + 1, pages);
    painter.restore();
    if (d->footerHeight > 0) {
        painter.translate(0, mmToPx(d->paperMm().height()) - top - mmToPx(m.bottom()) - d->footer.height());
        d->footer.paint(painter, 0, page + 1, pages);
    }
    painter.restore();
}

namespace {

// Qt's PDF writer (a PDF file, and a print job through CUPS) compresses each page through two
// buffers of 10 MB. glibc hands blocks that large back to the system when they are freed and maps
// them in again for the next page, which took longer than drawing the page; kept in the heap,
// they are reused. Set once for the process, before its first page.
void keepPageBuffers() {
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

} // namespace

bool Report::paint(QPagedPaintDevice* device, const Progress& progress) const {
    if (!d->started) return false;
    keepPageBuffers();
    // What is not laid out yet is laid out in steps that leave the progress its turn.
    while (!d->body.done()) {
        d->layOut(50);
        if (progress && !progress(0, 0)) return false;
    }
    QPainter painter(device);
    if (!painter.isActive()) return false;
    const double sx = device->logicalDpiX() / kLayoutDpi;
    const double sy = device->logicalDpiY() / kLayoutDpi;
    const int pages = d->pages();
    for (int p = 0; p < pages; ++p) {
        if (p > 0) device->newPage();
        painter.save();
        painter.scale(sx, sy);
        paintPage(painter, p);
        painter.restore();
        if (progress && !progress(p + 1, pages)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool Report::writePdf(const QString& path, const Progress& progress) {
    const QString failed = QStringLiteral("报表“%1”无法保存为PDF文件！").arg(d->tpl.fileName);
    // Written beside the chosen name and moved into place when complete: a cancelled or failed
    // PDF leaves nothing under that name, and an earlier file of it stays as it was.
    const QString partial = FileCommit::partialPath(path);
    QFile::remove(partial);
    QString why;
    if (!AppPaths::makeOwnerOnly(partial, &why)) return d->fail(failed, why + QStringLiteral("：") + path);
    bool cancelled = false;
    bool painted = false;
    {
        QPdfWriter writer(partial);
        writer.setPageLayout(pageLayout());
        writer.setResolution(300);
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("Corvane"));
        painted = paint(&writer, [&](int page, int pages) {
            cancelled = progress && !progress(page, pages);
            return !cancelled;
        });
    }
    if (cancelled || !painted || QFileInfo(partial).size() == 0) {
        QFile::remove(partial);
        if (!cancelled) return d->fail(failed, path);
        d->errorMessage.clear();
        d->errorReason.clear();
        return false;
    }
    if (!FileCommit::moveIntoPlace(partial, path, &why))
        return d->fail(failed, why + QStringLiteral("：") + path);
    return true;
}
