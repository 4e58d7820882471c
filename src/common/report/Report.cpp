/*
 * Turns a named HTML template plus rows of data into a report laid out on pages. load() reads the
 * template, setTable() or setRows() and setFormulas() supply what its tags are filled from, and
 * start() checks it all, lays out the header and footer and prepares the body. Data and formulas
 * must be in place before start(), which copies them into one FillData that the fillers share.
 * layOut() then advances the body in timed steps, and pageCount() runs it to the end. Failing
 * steps return false and leave a message and reason in the private state for showError().
 */
#include "common/Report.h"

#include "common/report/ReportPrivate.h"

#include "common/Prompt.h"
#include "common/report/Basics.h"
#include "common/report/FillTree.h"
#include "common/report/Filler.h"
#include "common/report/Flow.h"
#include "common/report/HtmlReader.h"
#include "common/report/Paragraph.h"
#include "common/report/Template.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/reports/ReportTableStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <set>

// The facade over the engine's parts: a template loaded, its data, the header, body and footer
// filled and laid out (its pages read, painted and written in ReportPages.cpp).

using namespace ReportEngine;

// Group columns become indexes here, and indexOf() gives -1 for an unknown name, so start()
// rejects such templates before it calls this. A total column the data lacks is just left out.
std::shared_ptr<const FillData> Report::Private::fillData() const {
    auto data = std::make_shared<FillData>();
    data->columns = columns;
    for (int c = 0; c < columns.size(); ++c)
        data->columnIndex.insert(columns[c], c);
    data->rows = rows;
    // Kinds run parallel to the columns, with a default value for an undeclared one; with nothing
    // declared the list stays empty.
    if (!kinds.isEmpty())
        for (const QString& c : columns)
            data->kinds.push_back(kinds.value(c));
    data->formulas = formulas.items();
    for (const QStringList& level : tpl.groups) {
        QList<int> cols;
        for (const QString& col : level)
            cols << int(columns.indexOf(col));
        data->groupColumns << cols;
    }
    for (const QString& name : tpl.totalColumns)
        if (columns.contains(name)) data->totalColumns << name;
    data->today = DateUtil::shortDate(Clock::today());
    return data;
}

// Looks in the header, then the body, and takes the first match in each whose text is not blank
// once filled. The word must stand alone in the class: "big title" matches, "subtitle" does not.
// An empty result makes title() fall back on the template's name.
QString Report::Private::titleOf(const std::shared_ptr<const FillData>& data) {
    static const QRegularExpression re(
        QStringLiteral("<(\\w+)[^>]*\\bclass\\s*=\\s*\"[^\"]*\\btitle\\b[^\"]*\"[^>]*>(.*?)</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString* part : {&tpl.header, &tpl.body}) {
        const auto m = re.match(*part);
        if (!m.hasMatch()) continue;
        std::set<QString> missing;
        // filler() records an error when it fails, but a title that cannot be read must not fail
        // the report, so the earlier error is put back.
        const QString saved = errorMessage, savedReason = errorReason;
        auto f = filler(m.captured(2), data, true, missing);
        errorMessage = saved;
        errorReason = savedReason;
        if (!f || !missing.empty()) continue;
        QString html;
        f->fill(html, -1);
        html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // A title belongs to no page, so the marks standing for page numbers are dropped.
        html.remove(QChar(kPageMark));
        html.remove(QChar(kPagesMark));
        const QString text = decodeRun(html).simplified();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// Null means a tag error or a misused format, already recorded through templateError(). Unknown
// fields do not fail here: they are added to `missing`, which is not cleared, so start() can pass
// one set through three parts and name them all in a single message.
std::unique_ptr<Filler> Report::Private::filler(const QString& part,
                                                const std::shared_ptr<const FillData>& data, bool pageMarks,
                                                std::set<QString>& missing) {
    std::vector<FillNode> nodes;
    QString error;
    if (!compileFill(part, *data, nodes, &error)) {
        templateError(error);
        return nullptr;
    }
    auto f = std::make_unique<Filler>(data, std::move(nodes), pageMarks);
    QString misused;
    f->check(missing, &misused);
    if (!misused.isEmpty()) {
        templateError(QStringLiteral("格式“%1”只能包住字段：{{#%1}}…{{/%1}}").arg(misused));
        return nullptr;
    }
    return f;
}

Report::Report() : d(std::make_unique<Private>()) {}
// Defined here, where Private is a complete type, as destroying it requires.
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

bool Report::load(const QString& templateName) {
    d->loaded = false;
    Template t;
    t.name = normaliseName(templateName);
    t.fileName = t.name + QStringLiteral(".html");
    // Stored before the checks, so that the error messages and fileName() can name a template that
    // fails to load.
    d->tpl = t;
    const QString path = QDir(AppPaths::reportDir()).filePath(t.fileName);
    QFile f(path);
    // A slash is refused so that the name stays a plain file of the report directory.
    if (t.name.isEmpty() || t.name.contains(QLatin1Char('/')) || !f.exists())
        return d->fail(QStringLiteral("找不到报表模板“%1”，不能显示报表！").arg(t.fileName), path);
    if (!f.open(QIODevice::ReadOnly))
        return d->fail(QStringLiteral("找不到报表模板“%1”，不能显示报表！").arg(t.fileName), f.errorString());
    QString error;
    QString source = QString::fromUtf8(f.readAll());
    if (!expandPartials(source, &error) || !parseTemplate(source, t, &error)) {
        d->tpl = t;
        return d->templateError(error);
    }
    d->tpl = t;
    d->loaded = true;
    return true;
}

// The old data goes first: after a failed read the report holds no rows rather than those of an
// earlier table.
bool Report::setTable(const PrintTable& table) {
    d->columns.clear();
    d->rows.clear();
    d->kinds.clear();
    QString error;
    auto read = ReportTableStore::read(table.table, cellText, &error);
    if (!read)
        return d->fail(
            QStringLiteral("报表“%1”的数据表“%2”无法读取，不能显示报表！").arg(d->tpl.fileName, table.table),
            error);
    d->columns = std::move(read->columns);
    d->rows = std::move(read->rows);
    d->kinds = table.kinds;
    return true;
}

void Report::setRows(const QList<QVariantMap>& rows, const QStringList& columns,
                     const QHash<QString, DeclaredKind>& kinds) {
    d->columns = columns;
    d->kinds = kinds;
    // Keys not among the given columns are appended as they are met, in the map's sorted order:
    // columns {b} and a row with a, b, c give b, a, c. This pass ends before any row is built, so
    // that all rows have the same width.
    for (const QVariantMap& r : rows)
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (!d->columns.contains(it.key())) d->columns << it.key();
    d->rows.clear();
    for (const QVariantMap& r : rows) {
        QStringList row;
        for (const QString& c : d->columns)
            row << cellText(r.value(c));
        d->rows << row;
    }
}

void Report::setFormulas(const ReportFormulas& formulas) {
    d->formulas = formulas;
}

bool Report::render() {
    return start() && layOut(-1);
}

bool Report::start() {
    d->started = false;
    d->bodyFill.reset();
    d->body = Flow();
    d->header = Flow();
    d->footer = Flow();
    // A message left by a failed load() is kept, since it says more than this general one.
    if (!d->loaded)
        return d->errorMessage.isEmpty() ? d->fail(QStringLiteral("没有报表模板，不能显示报表！"), {})
                                         : false;
    if (!d->formulas.invalid().isEmpty())
        return d->templateError(
            QStringLiteral("公式格式不正确：%1").arg(d->formulas.invalid().join(QStringLiteral("；"))));
    for (const QStringList& level : d->tpl.groups)
        for (const QString& col : level)
            if (!d->columns.contains(col))
                return d->templateError(QStringLiteral("分组列“%1”不在数据中").arg(col));

    const QSizeF paper = d->paperMm();
    const QMarginsF m = d->tpl.margins;
    d->contentWidth = mmToPx(paper.width() - m.left() - m.right());
    const double contentHeight = mmToPx(paper.height() - m.top() - m.bottom());
    if (d->contentWidth < mmToPx(10))
        return d->templateError(QStringLiteral("页边距太宽，纸张上没有正文的位置"));

    const auto data = d->fillData();
    std::set<QString> missing;
    auto headerFill = d->filler(d->tpl.header, data, true, missing);
    if (!headerFill) return false;
    auto footerFill = d->filler(d->tpl.footer, data, true, missing);
    if (!footerFill) return false;
    auto bodyFill = d->filler(d->tpl.body, data, false, missing);
    if (!bodyFill) return false;
    if (!missing.empty())
        return d->templateError(
            QStringLiteral("数据中没有字段：%1")
                .arg(QStringList(missing.begin(), missing.end()).join(QStringLiteral("、"))));
    QString headerHtml, footerHtml;
    headerFill->fill(headerHtml, -1);
    footerFill->fill(footerHtml, -1);
    const double gap = mmToPx(2);
    QElapsedTimer clock;
    clock.start();
    // A height of 0 marks a blank part, which painting and text reading then skip.
    d->headerHeight = d->footerHeight = 0;
    if (!d->tpl.header.trimmed().isEmpty()) {
        d->header.start(headerHtml, d->tpl.css, d->contentWidth, 0);
        d->header.step(clock, -1);
        d->headerHeight = d->header.height() + gap;
    }
    if (!d->tpl.footer.trimmed().isEmpty()) {
        d->footer.start(footerHtml, d->tpl.css, d->contentWidth, 0);
        d->footer.step(clock, -1);
        d->footerHeight = d->footer.height() + gap;
    }
    // With 277 mm between the margins, a 20 mm header and an 8 mm footer, each with its 2 mm gap,
    // the body gets 277 - 22 - 10 = 245 mm.
    d->bodyHeight = contentHeight - d->headerHeight - d->footerHeight;
    if (d->bodyHeight < mmToPx(10))
        return d->templateError(QStringLiteral("页眉和页脚太高，纸张上没有正文的位置"));
    // The body is filled as the layout reads it, a slice at a time; a template whose tables could
    // nest is filled whole first, since a table is cut only once its end is known to be its own.
    // The columns of the body's tables are fitted to the widest values of the report's rows.
    std::set<QString> unused;
    if (auto wide = d->filler(d->tpl.body, widestRows(data), false, unused)) {
        QString wideHtml;
        wide->fill(wideHtml, -1);
        d->body.readWidest(wideHtml);
    }
    d->title = d->titleOf(data);
    d->bodyFill = std::move(bodyFill);
    // The layout's callback holds this bare pointer, so bodyFill must outlive the body's reading.
    // Moving the Report is harmless to it, as the filler stays where it is on the heap.
    Filler* fill = d->bodyFill.get();
    QString bodyHtml;
    const bool streamed = tablesNestless(d->tpl.body);
    if (!streamed) fill->fill(bodyHtml, -1);
    d->body.start(std::move(bodyHtml), d->tpl.css, d->contentWidth, d->bodyHeight,
                  [fill](QString& out) { return fill->fill(out, kFillSlice); });
    // Set last, so that after a failed start() there are no pages and layOut() does nothing.
    d->started = true;
    d->errorMessage.clear();
    d->errorReason.clear();
    return true;
}

// False means either time ran out or start() has not succeeded; a loop waiting for true must check
// start() first.
bool Report::layOut(int msecs) {
    return d->layOut(msecs);
}

bool Report::laidOut() const {
    return d->started && d->body.done();
}

// Grows while the layout goes on; a finished body counts as at least one page, even when empty.
int Report::pagesReady() const {
    return d->started ? d->pages() : 0;
}

QString Report::errorMessage() const {
    return d->errorMessage;
}
QString Report::errorReason() const {
    return d->errorReason;
}
void Report::showError() const {
    Prompt::failure(d->errorMessage, d->errorReason);
}

QString Report::name() const {
    return d->tpl.name;
}
QString Report::title() const {
    return d->title.isEmpty() ? d->tpl.name : d->title;
}
QStringList Report::layoutNotes() const {
    return d->body.notes();
}
QString Report::fileName() const {
    return d->tpl.fileName;
}
Report::Paper Report::paper() const {
    return d->tpl.paper;
}
// Unlike pagesReady(), this blocks until the whole body is laid out.
int Report::pageCount() const {
    d->finish();
    return d->started ? d->pages() : 0;
}
