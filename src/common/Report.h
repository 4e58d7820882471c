#pragma once

// The report engine: every printed document and report of the program.
//
// A form fills its rows into the user's scratch table (app().findTable) and calls
//
// clang-format off
//   const std::optional<PrintTable> print = SomeStore::fillReport(..., &err);  // rows and kinds
//   if (!print) return;
//   OpenReport(QStringLiteral("jcmx"), *print,
//              {QStringLiteral("Tjrq = '统计日期：2014-06-01至2014-06-30'")});
//   OpenReport(QStringLiteral("fkd"), *print,
//              ReportFormulas().add(QStringLiteral("JbPerson"), name),
//              ReportOptions().askPaper());                      // the paper dialog first
// clang-format on
//
// OpenReport reads the rows, fills the template, and shows the pages in a maximised preview from
// which the user prints on paper (asking CanPrint, PrintGate.h, first) or saves a PDF file; the
// preview and the PDF need no printer. A missing template, a template error or an unreadable
// table is shown as a message naming the template; the preview then does not open. Tests render
// a Report to text (pageText) or to PDF (writePdf).
//
// Testing a print (the preview's objectName is the template's name, report() its pages):
//   env.dialogs.then([&](QDialog* d) {
//       text = qobject_cast<ReportPreviewDialog*>(d)->report().text();   // "品名\t规格\t…" per line
//       return int(QDialog::Accepted);
//   });
//
// ---- Writing a template --------------------------------------------------------------------------
//
// report/NAME.html, NAME being the original template's base name; the layout for 241 mm continuous
// paper keeps "(zs)" in its name ("rkdBig(zs).html"). A template is HTML as QTextDocument reads it
// (tables, <p>, <div>, <br>, <b>, CSS in one <style> in <head>: font-size, font-weight, text-align,
// width, border-collapse, padding, page-break-before/after) with mustache tags {{...}}:
//
//   <html><head>
//   <meta name="paper" content="A4">            A4 | A4 landscape | 241 (241 x 93.1 mm continuous)
//                                               default: 241 when the name ends in "(zs)", else A4
//   <meta name="margins" content="15 12 15 12"> page margins in mm, top right bottom left (as CSS)
//   <meta name="group" content="姓名">          group level 1 by column 姓名
//   <meta name="group" content="品名,规格">     group level 2 (inside level 1) by two columns
//   <style> table { border-collapse: collapse; } td { padding: 2px; } </style>
//   </head><body>
//   <header> repeated at the top of every page </header>
//   ... the body: report header, sections, report footer ...
//   <footer> at the bottom of every page: 第 {{page}} 页 共 {{pages}} 页 </footer>
//   </body></html>
//
// A part several templates share lives in report/_NAME.html and stands in a template as {{> NAME}};
// it is put in place before anything else is read, so it may hold <meta> and <style> as well as
// fields (the heads of the documents: {{> doc_a4}}, {{> doc_241}}).
//
// Fields (values are escaped; an empty or NULL value renders nothing and is false in {{#x}}):
//   {{品名}}               a column. At the top level and in a group: the value of its first row
//   {{Tjrq}}               a formula ("Tjrq = '…'" or a name/value pair); names match without case
//   {{#rows}}…{{/rows}}    the detail section, once per row (of the report, or of the group)
//   {{no}} {{#first}} {{^last}}   in rows and groups: 1-based number, first / last of its list
//   {{count}}              number of rows (of the report, or of the group)
//   {{totals.金额}}        sum of a column (of the report, or of the group: the nearest one)
//   {{totals.金额[类别=存款]}}       the sum of the rows whose 类别 is 存款 only
//   {{totals.金额[类别=存款-取款]}}  those of 存款 less those of 取款 (a net figure)
//   {{#groups}}…{{/groups}} one section per group of the next level, in order of first appearance;
//                          inside it {{key}} (the group's column values joined by a blank),
//                          {{#rows}}, {{totals.x}}, {{count}} and {{#groups}} of the next level
//   {{page}} {{pages}}     page number and page count: only in <header> and <footer>
//   {{today}}              the printing date, yyyy-mm-dd
// A column prints as the report's data declares it (ReportData: the store's PrintTable, or the
// kinds handed over with rows) with no format: money to the cent (its totals the sum of the lines
// as shown), a price or quantity as held (with its places where the declaration gives them),
// codes and dates as they are. The stores declare from the fields of the table the rows come
// from: a document's print copy (StoreRows::startPrintCopy), a report over a source's rows
// (MaterialReports::Mode::kinds, the day books, the wage payments). A template names such a
// field bare ({{金额}}); {{#money}} stays for what a template works out itself (a formula); a
// format around a field reads
// the value as held.
// Formatting, around any field:
//   {{#money}}{{金额}}{{/money}}     two decimals            1234.5 -> 1234.50
//   {{#amount}}{{金额}}{{/amount}}   thousands, two decimals 1234.5 -> 1,234.50
//   {{#qty}}{{总量}}{{/qty}}         three decimals          2.5    -> 2.500
//   {{#int}}{{数量}}{{/int}}         no decimals
//   {{#words}}{{totals.金额}}{{/words}}  the amount in words    1234.5 -> 壹仟贰佰叁拾肆点伍元整
//   {{#longdate}}{{日期}}{{/longdate}}   2014年7月1日
//   {{#paid}}{{付款标志}}{{/paid}}       a yes/no column      1 -> 已付, 0 -> 未付
// An empty value stays empty through every format. A field that is neither a column, a formula
// nor one of the names above is a template error (so a misspelt column is never printed empty).
// Page breaks: style="page-break-before: always" on a <div>, <p> or <table>; e.g. one slip per
// row: {{#rows}}<div{{^first}} style="page-break-before: always"{{/first}}>…</div>{{/rows}}.
// A table's <thead> rows repeat at the top of each page the table runs onto. Pages break between
// a table's rows (rows joined by a rowspan stay together), each row laid out on its own; a row
// taller than a page goes on over the next pages. The columns take their widths from the table's
// head and first rows, then are fitted to the widest values of all the rows: a number, a date, a
// document number, an account, an identity number or a code (a text without blanks and
// ideographs) and any text of a `white-space: nowrap` cell never breaks, and widens its column;
// prose (a text with blanks or ideographs, or any text of a cell of class "prose") wraps and its
// column gives way. Where the figures alone are wider than the page the table's type is made
// smaller (layoutNotes() says so). Tables do not nest.
// Blanks collapse as in HTML (the ideographic blank "　" too): line things up with table cells,
// or write &nbsp;.

#include "core/common/ValueKind.h"
#include "core/db/ScratchTable.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

// One formula: its name as the template writes it, and its value.
struct ReportFormula {
    QString name;
    QString value;

    // Reads a formula text: a name, "=", and the value in single (or double) quotes, or a plain
    // number. Blanks around the name and "=" are ignored: "Tjrq= '统计日期：…'", "JbPerson = '张三'".
    static std::optional<ReportFormula> parse(const QString& text);
};

// The formulas handed to a report, in order; texts as the forms write them, or name/value pairs.
class ReportFormulas {
public:
    ReportFormulas() = default;
    ReportFormulas(const QStringList& texts);             // NOLINT: formulas are written as texts
    ReportFormulas(std::initializer_list<QString> texts); // NOLINT
    ReportFormulas& add(const QString& name, const QString& value);
    ReportFormulas& addText(const QString& text);

    const QList<ReportFormula>& items() const { return m_items; }
    // The texts that were not formulas; a report given one refuses to show.
    const QStringList& invalid() const { return m_invalid; }

private:
    QList<ReportFormula> m_items;
    QStringList m_invalid;
};

// A template filled with its rows and formulas, laid out in pages.
class Report {
public:
    enum class Paper { A4Portrait, A4Landscape, Continuous241 };

    Report();
    ~Report();
    Report(Report&&) noexcept;
    Report& operator=(Report&&) noexcept;

    // Reads report/NAME.html; the name may carry the original ".rpt" ("rkdBig(zs).rpt").
    bool load(const QString& templateName);
    // The data: the rows of a table of the database (checked against the database's own tables)
    // with what its columns hold as the store that filled it declares, or rows given directly
    // (columns: the names a template may use even when no row has them; kinds: what the columns
    // hold as their source declares it).
    bool setTable(const PrintTable& table);
    void setRows(const QList<QVariantMap>& rows, const QStringList& columns = {},
                 const QHash<QString, DeclaredKind>& kinds = {});
    void setFormulas(const ReportFormulas& formulas);
    // Fills the template and lays out the pages: start(), then layOut() until it is done.
    bool render();
    // Reads the template against the data (a misspelt field fails here), fills the header and
    // footer and begins the layout, which layOut() carries on in steps, filling the body as it
    // goes (the preview shows the first pages while the rest are filled and laid out).
    bool start();
    // Lays out pages for about `msecs` (all of them when negative); true once every page is.
    bool layOut(int msecs);
    bool laidOut() const;
    // The pages laid out so far.
    int pagesReady() const;

    // After a failure: the message naming the template, and the reason.
    QString errorMessage() const;
    QString errorReason() const;
    void showError() const;

    QString name() const; // "rkdBig(zs)"
    // The report's name as its title prints it ("银行存取款报表"), once started; else name().
    QString title() const;
    // What the layout did to keep every figure, date and code whole on the page ("字号缩小为…").
    QStringList layoutNotes() const;
    QString fileName() const; // "rkdBig(zs).html"
    Paper paper() const;
    QPageLayout pageLayout() const;
    QSizeF pageSizePx() const; // the sheet in layout pixels of 1/96 inch
    // Every page (laid out to the end first).
    int pageCount() const;

    // A page as text, line by line, the cells of a line joined by tabs; pages from 0.
    QString pageText(int page) const;
    // Every page, separated by a line holding a form feed.
    QString text() const;

    // Paints a laid-out page from the sheet's top left, in layout pixels (1/96 inch); the footer's
    // page count shows once the layout is done.
    void paintPage(QPainter& painter, int page) const;

    // Told of each page painted (page 0: still laying out); answers false to stop.
    using Progress = std::function<bool(int page, int pages)>;
    // Paints every page on a printer or PDF writer already set to pageLayout(); false when the
    // device could not be painted on or the progress stopped it.
    bool paint(QPagedPaintDevice* device, const Progress& progress = {}) const;
    // Writes the pages to a file beside `path` and renames it to `path` once complete (owner-only);
    // false after a failure (errorMessage() says it) or a cancel (errorMessage() empty).
    bool writePdf(const QString& path, const Progress& progress = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What a report is fed, with what its columns hold: the table a store filled for the print (the
// scratch table, as the store's PrintTable names it with its columns' kinds), a table of the
// database with the kinds its declaration gives, or rows handed over directly with theirs. A
// report is opened only with its data:
//   OpenReport(QStringLiteral("ylmx"), *print, formulas, ReportOptions().parent(this));
//   OpenReport(QStringLiteral("GYSmx"), PrintTable{QStringLiteral("原材料供应商"), kinds});
//   OpenReport(QStringLiteral("jkd"), ReportData(rows, columns, kinds));
class ReportData {
public:
    ReportData(const PrintTable& table) : m_table(table) {} // NOLINT: a store's print is the data
    ReportData(const QList<QVariantMap>& rows, const QStringList& columns,
               const QHash<QString, DeclaredKind>& kinds)
        : m_rows(rows), m_columns(columns), m_kinds(kinds) {}

    // The table, or nullopt for rows handed over.
    const std::optional<PrintTable>& table() const { return m_table; }
    const QList<QVariantMap>& rows() const { return m_rows; }
    const QStringList& columns() const { return m_columns; }
    const QHash<QString, DeclaredKind>& kinds() const { return m_kinds; }

private:
    std::optional<PrintTable> m_table;
    QList<QVariantMap> m_rows;
    QStringList m_columns;
    QHash<QString, DeclaredKind> m_kinds;
};

// What OpenReport asks first and where it shows:
//   ReportOptions().askPaper()     a two-layout document: the paper dialog first; "(zs)" when
//                                  PaperType is 1
//   ReportOptions().parent(this)
class ReportOptions {
public:
    ReportOptions& askPaper() {
        m_askPaper = true;
        return *this;
    }
    ReportOptions& parent(QWidget* w) {
        m_parent = w;
        return *this;
    }

    bool asksPaper() const { return m_askPaper; }
    QWidget* parentWidget() const { return m_parent; }

private:
    bool m_askPaper = false;
    QWidget* m_parent = nullptr;
};

// Shows the report of `data` in a maximised preview; false (after the engine's message) when
// nothing was shown.
bool OpenReport(const QString& templateName, const ReportData& data, const ReportFormulas& formulas = {},
                const ReportOptions& options = {});

// The layout of a two-layout document for the paper chosen: "rkdBig" or "rkdBig(zs)"; a name
// already ending in "(zs)" (a document with that one layout) stays as it is.
QString PaperTemplate(const QString& baseName);
