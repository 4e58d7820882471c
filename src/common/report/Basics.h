#pragma once

// What every part of the report engine measures with: the layout's resolution and device, the
// report font, a cell's text, and the marks that stand for page numbers and row texts.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>

class QFont;
class QPaintDevice;
class QTextDocument;

namespace ReportEngine {

// Layout works in pixels of 1/96 inch whatever the device; painting scales to the device.
constexpr double kLayoutDpi = 96.0;
double mmToPx(double mm);

// A value of the data as the report prints it.
QString cellText(const QVariant& v);

// The layout device: a fixed resolution, so text and PDF paginate alike on any screen.
QPaintDevice* layoutDevice();
QFont reportFont();
std::unique_ptr<QTextDocument> makeDocument(const QString& html, double width);
QString wrapHtml(const QString& css, const QString& fragment);

// The filled HTML is cut into pieces: the text between tables (one small document each, broken
// between its paragraphs) and each table, cut into its row groups (rows joined by a rowspan).
// A table is measured once in a probe document holding its head, one row group of each form
// (its texts replaced by marks, which tell each text's format and place) and a sample of its
// real rows (which give the columns their widths); every row group is then measured and painted
// from its texts with the fonts of its form, so the cost grows with the rows, not faster.

// The page number and count stand in the filled text as these until a page is read or painted,
// so the header and footer are laid out once and the count may be known last.
constexpr char16_t kPageMark = 0xE100;
constexpr char16_t kPagesMark = 0xE101;
// A text of a table row stands as one of these in the table's probe.
constexpr char16_t kRunMark = 0xE000;
constexpr int kMaxRuns = 256;
// Real row groups a probe holds at most beside the forms.
constexpr int kSampleGroups = 40;
// Row groups read when a table begins (its sample taken from them), and at a time after.
constexpr int kFirstGroups = 200;
constexpr int kMoreGroups = 32;
// The filled text handed to the layout at a time, and the read text dropped at a time (chars).
constexpr qsizetype kFillSlice = 16 * 1024;
constexpr qsizetype kCompactChars = 64 * 1024;

bool hasPageMarks(QStringView s);

// pages 0: not known yet.
QString numbered(QString s, int page, int pages);

} // namespace ReportEngine
