/*
 * Gives the report code its common measures and texts. Data values become strings through
 * cellText, wrapHtml puts a fragment and its style into a page, and makeDocument lays such HTML
 * out at a given width on the shared device from layoutDevice. Page numbers are filled in later:
 * hasPageMarks tells whether a text needs it and numbered puts the figures in place of the marks.
 */
#include "common/report/Basics.h"

#include "common/ReportFonts.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QTextDocument>
#include <cmath>

namespace ReportEngine {

double mmToPx(double mm) {
    // 25.4 mm make an inch, so a width of 210 mm gives about 793.7 pixels.
    return mm / 25.4 * kLayoutDpi;
}

QString cellText(const QVariant& v) {
    // A database NULL prints as nothing, not as 0 or a date.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Num::text15(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return DateUtil::shortDate(v.toDate());
    case QMetaType::QDateTime:
        return DateUtil::dateTimeText(v.toDateTime());
    default:
        return v.toString();
    }
}

QPaintDevice* layoutDevice() {
    // Made on the first call and kept for the whole run, so the pointer handed out stays valid.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // QImage takes its resolution per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
        const int dpm = int(std::lround(kLayoutDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

QFont reportFont() {
    return ReportFonts::font(10);
}

std::unique_ptr<QTextDocument> makeDocument(const QString& html, double width) {
    auto doc = std::make_unique<QTextDocument>();
    // Set before any content arrives, so fonts are measured at the layout's resolution and not the
    // screen's.
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setDefaultFont(reportFont());
    doc->setDocumentMargin(0);
    // The width first: the text is laid out once, at it (set after, the layout made at the
    // document's own width was made again).
    doc->setTextWidth(width);
    doc->setHtml(html);
    return doc;
}

QString wrapHtml(const QString& css, const QString& fragment) {
    // Both texts go in with one arg call: a "%2" inside the style is then left as it is, where
    // chained calls would replace it.
    return QStringLiteral(
               "<html><head><meta charset=\"utf-8\"><style>%1</style></head><body>%2</body></html>")
        .arg(css, fragment);
}

bool hasPageMarks(QStringView s) {
    return s.contains(QChar(kPageMark)) || s.contains(QChar(kPagesMark));
}

// pages 0: not known yet.
QString numbered(QString s, int page, int pages) {
    // With page 2 and pages 0 the marks become "2" and "…".
    if (s.contains(QChar(kPageMark))) s.replace(QChar(kPageMark), QString::number(page));
    if (s.contains(QChar(kPagesMark)))
        s.replace(QChar(kPagesMark), pages > 0 ? QString::number(pages) : QStringLiteral("…"));
    return s;
}

} // namespace ReportEngine
