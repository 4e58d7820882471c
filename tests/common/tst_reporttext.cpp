#include "TestEnv.h"
#include "TestRegistry.h"
#include "tst_reportsupport.h"

#include "common/Report.h"
#include "common/ReportFonts.h"
#include "core/assets/AssetStore.h"
#include "core/contracts/ContractStore.h"
#include "core/finance/BankStore.h"
#include "core/finance/DayBookStore.h"
#include "core/finance/LoanStore.h"
#include "core/finance/MoneyRecordStore.h"
#include "core/materials/BulkIssueStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/BulkReturnStore.h"
#include "core/purchase/PlanQueryStore.h"
#include "core/purchase/PlanStore.h"
#include "core/rental/RentStore.h"
#include "core/reports/MaterialReportDefs.h"
#include "core/staff/FineStore.h"
#include "core/staff/StaffStore.h"
#include "core/staff/WageStore.h"
#include "core/stock/LossStore.h"
#include "core/stock/SiteSummaryStore.h"
#include "core/stock/StocktakeStore.h"
#include "core/sundry/SundryIssueStore.h"
#include "core/sundry/SundryReceiptStore.h"
#include "core/sundry/SundryRegisterStore.h"
#include "core/suppliers/SupplierDueStore.h"
#include "core/suppliers/SupplierStore.h"
#include "core/transport/TripStore.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

// A report's PDF reads back, through pdftotext, exactly the text its pages show: every character
// the templates print, Latin letters and digits inside codes, and every value of every template.

namespace {

QString pdftotext() {
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// The text layer of a PDF file; -layout keeps a table's row on one line.
QString pdfText(const QString& pdf, bool layout) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdf << QStringLiteral("-");
    p.start(pdftotext(), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString withoutBlanks(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The program's templates, read where the tests' program folder takes them from.
QDir templateDir() {
    return QDir(sourceDir() + QStringLiteral("/report"));
}

QStringList templateFiles() {
    return templateDir().entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// Signs that site records hold beside letters and digits.
const QString kSiteSigns = QStringLiteral("℃㎡㎥°‰ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩΦφ×÷±≤≥√①②③№−•");

// Every distinct character of the templates, with those of the amount in words and the formats,
// sorted.
QString templateCharacters() {
    QSet<QChar> seen;
    QString chars;
    auto take = [&](const QString& s) {
        for (const QChar c : s)
            if (!c.isSpace() && !c.isSurrogate() && !seen.contains(c)) {
                seen.insert(c);
                chars += c;
            }
    };
    for (const QString& file : templateFiles())
        take(readAll(templateDir().filePath(file)));
    take(QStringLiteral("零壹贰叁肆伍陆柒捌玖拾佰仟万亿元角分整负点已付未付年月日"));
    std::sort(chars.begin(), chars.end());
    return chars;
}

// A template with its shared parts put in place, as the engine reads it.
QString expandedTemplate(const QString& name) {
    static const QRegularExpression partial(QStringLiteral("\\{\\{>\\s*([^}\\s]+)\\s*\\}\\}"));
    QString html = readAll(templateDir().filePath(name + QStringLiteral(".html")));
    for (int depth = 0; depth < 5 && html.contains(partial); ++depth) {
        QString out;
        qsizetype at = 0;
        for (auto it = partial.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            out += html.mid(at, m.capturedStart() - at);
            out += readAll(
                templateDir().filePath(QStringLiteral("_") + m.captured(1) + QStringLiteral(".html")));
            at = m.capturedEnd();
        }
        html = out + html.mid(at);
    }
    return html;
}

// Paragraphs of text through a template of the test's own: once plain, once bold.
QString pdfOfParagraphs(const TestEnv& env, const QStringList& paragraphs) {
    TemplateFolder folder(env);
    folder.write(
        QStringLiteral("text"),
        QStringLiteral("<html><body>{{#rows}}<p>{{t}}</p><p><b>{{t}}</b></p>{{/rows}}</body></html>"));
    QList<QVariantMap> rows;
    for (const QString& p : paragraphs)
        rows << QVariantMap{{QStringLiteral("t"), p}};
    Report r = renderedReport(QStringLiteral("text"), rows);
    const QString pdf = env.path(QStringLiteral("text.pdf"));
    if (!r.errorMessage().isEmpty() || !r.writePdf(pdf)) return QString();
    return pdf;
}

// ---- The values a template prints ---------------------------------------------------------------

enum class Kind { Text, Number, Date, Flag };

const QStringList kFormats = {QStringLiteral("money"), QStringLiteral("price"),   QStringLiteral("amount"),
                              QStringLiteral("qty"),   QStringLiteral("int"),     QStringLiteral("words"),
                              QStringLiteral("paid"),  QStringLiteral("longdate")};
const QStringList kSections = {QStringLiteral("rows"), QStringLiteral("groups"), QStringLiteral("first"),
                               QStringLiteral("last")};
const QStringList kFigures = {QStringLiteral("no"),   QStringLiteral("count"), QStringLiteral("key"),
                              QStringLiteral("page"), QStringLiteral("pages"), QStringLiteral("today")};

// One printed field: its column (or the column a total sums), the format around it, and whether it
// prints for every row (in a row or group section) or once for the report.
struct Use {
    QString column;
    QString format;
    bool total = false;
    bool perRow = false;
};

struct Fields {
    QStringList columns; // in order of first appearance
    QHash<QString, Kind> kinds;
    QHash<QString, DeclaredKind> declared; // what the template's source declares of its columns
    QList<Use> uses;
    QStringList groupColumns;
    bool printsKey = false;
};

// A field the source declares money prints as {{#money}} would print it: it counts as money.
Fields readFields(const QString& html, const QHash<QString, DeclaredKind>& declared = {}) {
    Fields f;
    f.declared = declared;
    auto addColumn = [&f](const QString& c, Kind k) {
        if (!f.columns.contains(c)) f.columns << c;
        const Kind old = f.kinds.value(c, Kind::Text);
        if (k != Kind::Text && (old == Kind::Text || k == Kind::Number)) f.kinds[c] = k;
        if (!f.kinds.contains(c)) f.kinds[c] = k;
    };
    static const QRegularExpression group(QStringLiteral("<meta\\s+name=\"group\"\\s+content=\"([^\"]*)\""));
    for (auto it = group.globalMatch(html); it.hasNext();)
        for (const QString& c : it.next().captured(1).split(QLatin1Char(','))) {
            f.groupColumns << c.trimmed();
            addColumn(c.trimmed(), Kind::Text);
        }
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\s*([#^/&]?)\\s*([^{}]*?)\\s*\\}\\}"));
    QStringList stack;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString sigil = m.captured(1), name = m.captured(2);
        if (sigil == QLatin1String("/")) {
            if (!stack.isEmpty()) stack.removeLast();
            continue;
        }
        if (sigil == QLatin1String("#") || sigil == QLatin1String("^")) {
            stack << name;
            if (!kFormats.contains(name) && !kSections.contains(name) && !name.startsWith(u"totals."))
                addColumn(name, Kind::Text);
            continue;
        }
        if (name == QLatin1String("key")) f.printsKey = true;
        if (kFigures.contains(name)) continue;
        // A total of some rows only (totals.金额[类别=存款]) depends on their kinds: read on its own.
        if (name.contains(QLatin1Char('['))) continue;
        Use use;
        use.total = name.startsWith(u"totals.");
        use.column = use.total ? name.mid(7) : name;
        for (const QString& s : stack)
            if (kFormats.contains(s)) use.format = s;
        if (use.format.isEmpty() && declared.value(use.column).kind == ValueKind::Money)
            use.format = QStringLiteral("money");
        use.perRow = use.total
                         ? stack.contains(QStringLiteral("groups"))
                         : stack.contains(QStringLiteral("rows")) || stack.contains(QStringLiteral("groups"));
        Kind kind = Kind::Text;
        if (use.total || QStringList{"money", "price", "amount", "qty", "int", "words"}.contains(use.format))
            kind = Kind::Number;
        else if (use.format == QLatin1String("paid"))
            kind = Kind::Flag;
        else if (use.format == QLatin1String("longdate") || use.column.contains(QStringLiteral("日期")))
            kind = Kind::Date;
        addColumn(use.column, kind);
        f.uses << use;
    }
    return f;
}

// What the source of a template declares its columns to hold, by template, read from the
// source's own declaration (the one the report is handed): a template prints a declared money
// column bare, so the checks take the column's kind from here. One template a line.
QHash<QString, QHash<QString, DeclaredKind>> declaredKinds() {
    using Loans::DocKind;
    using MoneyRecords::Kind;
    QHash<QString, QHash<QString, DeclaredKind>> kinds{
        {QStringLiteral("jkmx"), printedKinds(Loans::fields(DocKind::Loan))},
        {QStringLiteral("jkd"), printedKinds(Loans::fields(DocKind::Loan))},
        {QStringLiteral("jkd(zs)"), printedKinds(Loans::fields(DocKind::Loan))},
        {QStringLiteral("hkmx"), printedKinds(Loans::fields(DocKind::Repayment))},
        {QStringLiteral("hkd"), printedKinds(Loans::fields(DocKind::Repayment))},
        {QStringLiteral("hkd(zs)"), printedKinds(Loans::fields(DocKind::Repayment))},
        {QStringLiteral("rzMx"), printedKinds(MoneyRecords::registerSpec(Kind::Income).columns)},
        {QStringLiteral("qtzcMx"), printedKinds(MoneyRecords::registerSpec(Kind::Expense).columns)},
        {QStringLiteral("BankBB"), printedKinds(BankStore::movementFields())},
        {QStringLiteral("YGmx"), printedKinds(StaffStore::fields())},
        {QStringLiteral("ygjs"), printedKinds(WageStore::settlementSpec().columns)},
        {QStringLiteral("yggzjsmx"), printedKinds(WageStore::settlementSpec().columns)},
        {QStringLiteral("FakMx"), FineStore::docSpec().printedKinds()},
        {QStringLiteral("rptHtJs"), ContractStore::printedKindsOf(QStringLiteral("合同结算表"))},
        {QStringLiteral("ylmx"), printedKinds(TripStore::registerSpec().columns)},
        {QStringLiteral("gysfkmx"), printedKinds(SupplierStore::paymentFields())},
        {QStringLiteral("gysfkmx01"), printedKinds(SupplierStore::paymentFields())},
        {QStringLiteral("fkd"), printedKinds(SupplierStore::paymentFields())},
        {QStringLiteral("fkd(zs)"), printedKinds(SupplierStore::paymentFields())},
        {QStringLiteral("gysjsmx"), printedKinds(SupplierDue::settlementFields())},
        {QStringLiteral("Gysjs"), printedKinds(SupplierDue::settlementFields())},
        {QStringLiteral("dcgysrkmx"), printedKinds(SupplierDue::unpaidFields())},
        {QStringLiteral("jh"), PlanStore::docSpec().printedKinds()},
        {QStringLiteral("jhFind"), printedKinds(PlanQueryStore::printFields())},
        {QStringLiteral("jhZh"), printedKinds(PlanQueryStore::printFields())},
        {QStringLiteral("jhhb"), printedKinds(PlanQueryStore::printFields())},
        {QStringLiteral("GdClZh"), printedKinds(SiteSummaryStore::reportFields())},
        {QStringLiteral("zlclmx"), printedKinds(RentStore::tableFields())},
        {QStringLiteral("zlcltj"), printedKinds(RentStore::tableFields(QStringLiteral("zl")))},
        {QStringLiteral("gzmx"), printedKinds(WageStore::paymentSpec().columns)},
        {QStringLiteral("fkdgz"), printedKinds(WageStore::paymentSpec().columns)},
        {QStringLiteral("fkdgz(zs)"), printedKinds(WageStore::paymentSpec().columns)},
        {QStringLiteral("rkdBig"), BulkReceiptStore::docSpec().printedKinds()},
        {QStringLiteral("rkdBig(zs)"), BulkReceiptStore::docSpec().printedKinds()},
        {QStringLiteral("DcCkdBig"), BulkIssueStore::docSpec().printedKinds()},
        {QStringLiteral("DcCkdBig(zs)"), BulkIssueStore::docSpec().printedKinds()},
        {QStringLiteral("LxrkBig"), SundryReceiptStore::docSpec().printedKinds()},
        {QStringLiteral("LxrkBig(zs)"), SundryReceiptStore::docSpec().printedKinds()},
        {QStringLiteral("LxCkdBig"), SundryIssueStore::docSpec().printedKinds()},
        {QStringLiteral("LxCkdBig(zs)"), SundryIssueStore::docSpec().printedKinds()},
        {QStringLiteral("PDD"), StocktakeStore::docSpec().printedKinds()},
        {QStringLiteral("BSD"), printedKinds(LossStore::docSpec().columns)},
        {QStringLiteral("BSD(zs)"), printedKinds(LossStore::docSpec().columns)},
        {QStringLiteral("BSMX"), printedKinds(LossStore::docSpec().columns)},
        {QStringLiteral("tkd"), printedKinds(BulkReturnStore::docSpec().columns)},
        {QStringLiteral("tkd(zs)"), printedKinds(BulkReturnStore::docSpec().columns)},
        {QStringLiteral("Lxtk"), printedKinds(SundryRegisterStore::returnSpec().columns)},
        {QStringLiteral("Lxtk(zs)"), printedKinds(SundryRegisterStore::returnSpec().columns)},
        {QStringLiteral("Lxck"), printedKinds(SundryRegisterStore::issueSpec().columns)},
        {QStringLiteral("Lxck(zs)"), printedKinds(SundryRegisterStore::issueSpec().columns)},
        {QStringLiteral("YShDj"), printedKinds(TripStore::registerSpec().columns)},
        {QStringLiteral("YShDj(zs)"), printedKinds(TripStore::registerSpec().columns)},
        {QStringLiteral("gdzcdj(zs)"), printedKinds(AssetStore::fields())},
        {QStringLiteral("Zjdj(zs)"), printedKinds(AssetStore::fields())},
    };
    // The day books: every list of a book prints its money columns as the book declares them.
    for (const char* book : {"xjrtj", "xjrtjMx", "Bankrtj", "BankrtjMx", "XjrjzMx", "YhrjzMx"})
        kinds.insert(QString::fromLatin1(book), printedKinds(DayBook::fields()));
    // The material reports: each view's template as its mode's source declares it.
    for (const MaterialReports::Definition& d : MaterialReports::all())
        for (const MaterialReports::Mode& m : d.modes)
            for (const MaterialReports::View& v : m.views)
                kinds.insert(v.templateName, m.kinds);
    return kinds;
}

// A template's fields, with what its source declares.
Fields templateFields(const QString& name) {
    return readFields(expandedTemplate(name), declaredKinds().value(name));
}

constexpr int kRows = 2;

// Distinctive values: codes of letters and digits, short Chinese names, a long identity number.
QString textValue(const QString& column, int k, int row) {
    static const QStringList names = {QStringLiteral("宏达"), QStringLiteral("城南"), QStringLiteral("鑫源"),
                                      QStringLiteral("华建"), QStringLiteral("恒通"), QStringLiteral("金鼎")};
    if (column.contains(QStringLiteral("身份证")))
        return QStringLiteral("3301021980010112%1%2X").arg(k % 10).arg(row);
    switch (k % 4) {
    case 0:
        return QStringLiteral("HK%1").arg(100 * row + k, 3, 10, QLatin1Char('0'));
    case 1:
        return names[(k / 4) % names.size()] + (row == 0 ? QStringLiteral("甲") : QStringLiteral("乙"));
    case 2:
        return QStringLiteral("HRB%1Φ%2mm").arg(400 + k).arg(12 + row);
    default:
        return QStringLiteral("C%1P%2").arg(30 + k).arg(6 + row);
    }
}

// A number as cents: row 0 above a thousand (the thousands separator shows), row 1 a few units.
qint64 centsOf(int k, int row) {
    return row == 0 ? (1000 + 11 * k) * 100 + 56 : (2 + k) * 100 + 25;
}

QString numberText(qint64 cents, const QString& format) {
    const qint64 units = cents / 100, frac = cents % 100;
    const QString two = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
    // A price of cents shows as money does: both places.
    if (format == QLatin1String("money") || format == QLatin1String("price"))
        return QStringLiteral("%1.%2").arg(units).arg(two);
    if (format == QLatin1String("qty")) return QStringLiteral("%1.%20").arg(units).arg(two);
    if (format == QLatin1String("int")) return QString::number(units + (frac >= 50 ? 1 : 0));
    if (format == QLatin1String("amount")) {
        const QString whole =
            units >= 1000
                ? QStringLiteral("%1,%2").arg(units / 1000).arg(units % 1000, 3, 10, QLatin1Char('0'))
                : QString::number(units);
        return whole + QLatin1Char('.') + two;
    }
    // Plain: the decimal text without trailing zeros.
    QString s = QStringLiteral("%1.%2").arg(units).arg(two);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// A word of pdftotext -layout output and the columns it spans.
struct Word {
    QString text;
    qsizetype from, to;
};

QList<QList<Word>> layoutWords(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QList<QList<Word>> lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QList<Word> words;
        for (auto it = word.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            words << Word{m.captured(), m.capturedStart(), m.capturedEnd()};
        }
        lines << words;
    }
    return lines;
}

// The rest of a value a narrow cell wrapped: it goes on under the part above it.
bool continuesBelow(const QList<QList<Word>>& lines, qsizetype line, qsizetype from, qsizetype to,
                    const QString& rest, int depth) {
    if (line >= lines.size() || depth > 4) return false;
    for (const Word& w : lines[line]) {
        if (w.to < from - 3 || w.from > to + 3) continue;
        if (w.text.startsWith(rest)) return true;
        if (rest.startsWith(w.text) &&
            continuesBelow(lines, line + 1, w.from, w.to, rest.mid(w.text.size()), depth + 1))
            return true;
    }
    return false;
}

// A value read back on one line, or over the lines of a cell too narrow for it.
bool readsBack(const QString& text, const QList<QList<Word>>& lines, const QString& value) {
    if (text.contains(value)) return true;
    for (qsizetype l = 0; l + 1 < lines.size(); ++l)
        for (const Word& w : lines[l])
            for (qsizetype n = 1; n < value.size(); ++n)
                if (w.text.endsWith(value.left(n)) &&
                    continuesBelow(lines, l + 1, w.from, w.to, value.mid(n), 1))
                    return true;
    return false;
}

QString dateValue(int row) {
    return row == 0 ? QStringLiteral("2014-07-01") : QStringLiteral("2014-12-31");
}

// Rows holding a distinctive value in every column the template names.
QList<QVariantMap> filledRows(const Fields& fields) {
    QList<QVariantMap> rows;
    for (int row = 0; row < kRows; ++row) {
        QVariantMap m;
        for (int k = 0; k < fields.columns.size(); ++k) {
            const QString& c = fields.columns[k];
            switch (fields.kinds.value(c)) {
            case Kind::Number:
                m[c] = numberText(centsOf(k, row), QString());
                break;
            case Kind::Date:
                m[c] = dateValue(row);
                break;
            case Kind::Flag:
                m[c] = row == 0 ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case Kind::Text:
                m[c] = textValue(c, k, row);
                break;
            }
        }
        rows << m;
    }
    return rows;
}

// A report over rows written to a PDF file; empty when it could not be.
QString reportPdf(const TestEnv& env, const QString& name, const QList<QVariantMap>& rows,
                  const Fields& fields) {
    Report r;
    if (!r.load(name)) return QString();
    r.setRows(rows, fields.columns, fields.declared);
    const QString pdf = env.path(QStringLiteral("report.pdf"));
    if (!r.render() || !r.writePdf(pdf)) {
        qWarning().noquote() << r.errorMessage() << r.errorReason();
        return QString();
    }
    return pdf;
}

// A word of a PDF page and its left and right edges in points (pdftotext -bbox).
struct PlacedWord {
    QString text;
    double left, right;
};

QList<PlacedWord> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(pdftotext(), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<PlacedWord> words;
    for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        words << PlacedWord{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return words;
}

// The lines of a PDF as pdftotext -raw reads them, in the order they were drawn: a value a cell
// wrapped stands in two lines.
QStringList rawLines(const QString& pdf, int page = 0) {
    QProcess p;
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << pdf << QStringLiteral("-");
    p.start(pdftotext(), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// What kind of value a text column holds, by its name: a code that must stay whole, or prose.
bool holdsCode(const QString& column) {
    static const QRegularExpression code(
        QStringLiteral("编号|单号|帐号|账号|身份证|规格|型号|代码|号码|车号|电话|编码|No|no$"));
    return code.match(column).hasMatch();
}

// Realistic rows: short texts, or texts at their column limits (long names and remarks, the
// longest codes and accounts), with five- and six-digit amounts and a negative quantity.
QList<QVariantMap> realisticRows(const Fields& fields, bool atLimit, QStringList& whole) {
    const QStringList amounts =
        atLimit ? QStringList{"123456.78", "48800", "-3.25"} : QStringList{"48800", "49598.83", "-3.25"};
    const QStringList dates = {"2014-07-01", "2026-12-17", "2014-12-31"};
    QList<QVariantMap> rows;
    for (int row = 0; row < 3; ++row) {
        QVariantMap m;
        for (int k = 0; k < fields.columns.size(); ++k) {
            const QString& c = fields.columns[k];
            QString v;
            switch (fields.kinds.value(c)) {
            case Kind::Number:
                v = amounts[row];
                break;
            case Kind::Date:
                v = dates[row];
                break;
            case Kind::Flag:
                v = row == 0 ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case Kind::Text:
                if (c.contains(QStringLiteral("身份证")))
                    v = QStringLiteral("33010219800101123%1").arg(row);
                else if (c.contains(QStringLiteral("帐号")) || c.contains(QStringLiteral("账号")))
                    v = QStringLiteral("622202120200123456%1").arg(row);
                else if (c.contains(QStringLiteral("规格")) || c.contains(QStringLiteral("型号")))
                    v = atLimit ? QStringLiteral("HRB400Φ1%1mm").arg(row) : QStringLiteral("C3%1").arg(row);
                else if (holdsCode(c))
                    v = QStringLiteral("DR26121600%1").arg(row + 1);
                else
                    v = atLimit
                            ? QStringLiteral("城南建设项目部第二工区钢筋加工场东侧临时堆场及材料仓库备用区")
                            : QStringLiteral("宏达");
                break;
            }
            m[c] = v;
        }
        rows << m;
    }
    // The values that must read back whole, each on one line.
    for (const Use& u : fields.uses) {
        const Kind kind = fields.kinds.value(u.column);
        if (u.format == QLatin1String("words") || u.format == QLatin1String("paid") || u.total) continue;
        for (qsizetype row = 0; row < (u.perRow ? rows.size() : 1); ++row) {
            const QString v = rows[row].value(u.column).toString();
            if (kind == Kind::Number && u.format.isEmpty()) whole << v;
            if (kind == Kind::Number &&
                (u.format == QLatin1String("money") || u.format == QLatin1String("price")))
                whole << QString::number(v.toDouble(), 'f', 2);
            if (kind == Kind::Date && u.format.isEmpty()) whole << v;
            if (kind == Kind::Text && (holdsCode(u.column) || u.column.contains(QStringLiteral("身份证"))))
                whole << v;
        }
    }
    whole.removeDuplicates();
    return rows;
}

} // namespace

class TstReportText : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (pdftotext().isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    }

    // The report font is the one installed, not a fallback that reads back wrong.
    void reportFontInstalled() {
        const QFont f = ReportFonts::font(10);
        QCOMPARE(QFontInfo(f).family(), ReportFonts::families().first());
    }

    // What a report prints has a visible glyph in the font that draws it: the templates' own
    // characters and the signs site records use (℃, ㎡, Ⅴ, Φ …).
    void printedCharactersHaveGlyphs() {
        QList<QRawFont> fonts;
        for (const QString& family : ReportFonts::families()) {
            QFont f(family);
            f.setPointSize(10);
            fonts << QRawFont::fromFont(f);
        }
        QString empty, missing;
        const QString chars = templateCharacters() + kSiteSigns;
        for (const QChar c : chars) {
            const auto font = std::find_if(fonts.cbegin(), fonts.cend(),
                                           [c](const QRawFont& f) { return f.supportsCharacter(c); });
            if (font == fonts.cend()) {
                missing += c;
                continue;
            }
            const auto glyphs = font->glyphIndexesForString(QString(c));
            if (glyphs.isEmpty() || font->pathForGlyph(glyphs.first()).isEmpty()) empty += c;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no glyph: ") + missing));
        QVERIFY2(empty.isEmpty(), qPrintable(QStringLiteral("empty glyph: ") + empty));
    }

    // Every character any template prints (titles, captions, the amount in words) and the site
    // signs read back as themselves, plain and bold: no Kangxi radical for its ideograph, nothing dropped.
    void templateCharactersReadBack() {
        TestEnv env;
        const QString chars = templateCharacters() + kSiteSigns;
        QStringList paragraphs;
        for (qsizetype i = 0; i < chars.size(); i += 30)
            paragraphs << chars.mid(i, 30);
        const QString pdf = pdfOfParagraphs(env, paragraphs);
        QVERIFY(!pdf.isEmpty());
        const QString back = withoutBlanks(pdfText(pdf, false));
        QString expected;
        for (const QString& p : paragraphs)
            expected += withoutBlanks(p) + withoutBlanks(p);
        qsizetype at = 0;
        while (at < back.size() && at < expected.size() && back[at] == expected[at])
            ++at;
        QVERIFY2(back == expected,
                 qPrintable(
                     QStringLiteral("printed %1, read back %2").arg(expected.mid(at, 12), back.mid(at, 12))));
    }

    // Codes, numbers and dates mixing letters, digits and ideographs read back literally.
    void valuesReadBack_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("code") << "HK001";
        QTest::newRow("rebar") << "HRB400Φ12mm";
        QTest::newRow("identity number") << "33010219800101123X";
        QTest::newRow("amount") << "1,234.50";
        QTest::newRow("date") << "2014-07-01";
        QTest::newRow("ideographs") << "日期 工资 大材 金额 入库";
        QTest::newRow("mixed") << "宏达HK001砂石No.5场";
        QTest::newRow("ligature letters") << "office fifty ffl";
        QTest::newRow("full width") << "（１２）Ｃ３０";
    }
    void valuesReadBack() {
        QFETCH(QString, value);
        TestEnv env;
        const QString pdf = pdfOfParagraphs(env, {value});
        QVERIFY(!pdf.isEmpty());
        const QStringList lines = pdfText(pdf, true).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0).trimmed(), value);
        QCOMPARE(lines.value(2).trimmed(), value);
    }

    // Each template filled with rows of distinctive values in every column it names: pdftotext of
    // its PDF holds each value as the page prints it.
    void everyTemplateReadsBack_data() {
        QTest::addColumn<QString>("name");
        for (const QString& file : templateFiles())
            if (!file.startsWith(QLatin1Char('_'))) {
                const QString name = file.chopped(5);
                QTest::newRow(qPrintable(name)) << name;
            }
    }
    void everyTemplateReadsBack() {
        QFETCH(QString, name);
        TestEnv env;
        const Fields fields = templateFields(name);
        const QList<QVariantMap> rows = filledRows(fields);
        const QString pdf = reportPdf(env, name, rows, fields);
        QVERIFY(!pdf.isEmpty());
        const QString back = pdfText(pdf, true);
        QVERIFY(!back.isEmpty());

        QStringList expected;
        auto expect = [&expected](const QString& s) {
            if (!s.isEmpty() && !expected.contains(s)) expected << s;
        };
        for (const Use& u : fields.uses) {
            const int k = int(fields.columns.indexOf(u.column));
            const Kind kind = fields.kinds.value(u.column);
            if (u.format == QLatin1String("words")) continue; // its characters are checked above
            QList<int> which;
            if (u.perRow || !u.total)
                for (int row = 0; row < (u.perRow ? kRows : 1); ++row)
                    which << row;
            if (u.total && !u.perRow) {
                expect(numberText(centsOf(k, 0) + centsOf(k, 1), u.format));
                continue;
            }
            for (int row : which) {
                if (u.format == QLatin1String("paid"))
                    expect(row == 0 ? QStringLiteral("已付") : QStringLiteral("未付"));
                else if (kind == Kind::Number)
                    expect(numberText(centsOf(k, row), u.format));
                else if (u.format == QLatin1String("longdate"))
                    expect(row == 0 ? QStringLiteral("2014年7月1日") : QStringLiteral("2014年12月31日"));
                else
                    expect(rows[row].value(u.column).toString());
            }
        }
        if (fields.printsKey)
            for (const QString& c : fields.groupColumns)
                for (int row = 0; row < kRows; ++row)
                    expect(rows[row].value(c).toString());
        QVERIFY(!expected.isEmpty());
        const auto words = layoutWords(back);
        QStringList missing;
        for (const QString& s : expected)
            if (!readsBack(back, words, s)) missing << s;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not read back: ") + missing.join(QStringLiteral(" | ")) +
                            QStringLiteral("\n") + back.left(3000)));
    }

    // No figure, date, document number, account, identity number or 规格 is split over
    // two lines, in any template, with short texts or with texts at their column limits.
    void wholeValuesStayOnOneLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("atLimit");
        for (const QString& file : templateFiles())
            if (!file.startsWith(QLatin1Char('_')))
                for (const bool atLimit : {false, true})
                    QTest::newRow(qPrintable(file.chopped(5) + (atLimit ? QStringLiteral(" at limits")
                                                                        : QStringLiteral(" short"))))
                        << file.chopped(5) << atLimit;
    }
    void wholeValuesStayOnOneLine() {
        QFETCH(QString, name);
        QFETCH(bool, atLimit);
        TestEnv env;
        const Fields fields = templateFields(name);
        QStringList whole;
        const QList<QVariantMap> rows = realisticRows(fields, atLimit, whole);
        const QString pdf = reportPdf(env, name, rows, fields);
        QVERIFY(!pdf.isEmpty());
        const QStringList lines = rawLines(pdf);
        QStringList broken;
        for (const QString& v : whole) {
            const bool found =
                std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(v); });
            if (!found) broken << v;
        }
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QStringLiteral("split or lost: ") + broken.join(QStringLiteral(" | ")) +
                            QStringLiteral("\n") + lines.join(QLatin1Char('\n')).left(3000)));
    }

    // The bank report prints what was deposited and what was withdrawn apart, and the net.
    void bankReportTotalsDepositsAndWithdrawalsApart() {
        TestEnv env;
        const Fields fields = templateFields(QStringLiteral("BankBB"));
        QList<QVariantMap> rows = filledRows(fields);
        rows[0][QStringLiteral("类别")] = QStringLiteral("存款");
        rows[0][QStringLiteral("金额")] = QStringLiteral("50000");
        rows[1][QStringLiteral("类别")] = QStringLiteral("取款");
        rows[1][QStringLiteral("金额")] = QStringLiteral("20000");
        const QString pdf = reportPdf(env, QStringLiteral("BankBB"), rows, fields);
        QVERIFY(!pdf.isEmpty());
        const QString back = pdfText(pdf, true);
        const QRegularExpression deposits(QStringLiteral("存款合计\\s+50000\\.00")),
            withdrawals(QStringLiteral("取款合计\\s+20000\\.00")), net(QStringLiteral("净额.*\\s30000\\.00"));
        QVERIFY2(back.contains(deposits), qPrintable(back));
        QVERIFY2(back.contains(withdrawals), qPrintable(back));
        QVERIFY2(back.contains(net), qPrintable(back));
        QVERIFY2(!back.contains(QStringLiteral("70000.00")), qPrintable(back));
    }

    // The monthly attendance sheet shows every column within the page, its 合计 whole.
    void attendanceSheetShowsEveryColumn() {
        TestEnv env;
        QVariantMap row;
        row[QStringLiteral("部门")] = QStringLiteral("钢筋班组");
        row[QStringLiteral("姓名")] = QStringLiteral("欧阳建国");
        for (int day = 1; day <= 31; ++day)
            row[QString::number(day)] = day % 2 ? QStringLiteral("1.5") : QStringLiteral("0.5");
        row[QStringLiteral("合计")] = QStringLiteral("1015.5");
        QStringList columns{QStringLiteral("部门"), QStringLiteral("姓名")};
        for (int day = 1; day <= 31; ++day)
            columns << QString::number(day);
        columns << QStringLiteral("合计");
        Report r;
        QVERIFY(r.load(QStringLiteral("kqhz")));
        r.setRows({row}, columns);
        r.setFormulas(
            ReportFormulas().add(QStringLiteral("TitleName"), QStringLiteral("2026年12月考勤汇总表")));
        const QString pdf = env.path(QStringLiteral("kqhz.pdf"));
        QVERIFY(r.render() && r.writePdf(pdf));
        QCOMPARE(r.title(), QStringLiteral("2026年12月考勤汇总表"));
        const double pageWidth = pdfPageSize(pdf).width();
        bool total = false, head = false;
        for (const PlacedWord& w : pdfWords(pdf)) {
            QVERIFY2(w.right <= pageWidth - 5, qPrintable(w.text + QStringLiteral(" past the page edge")));
            total = total || w.text == QLatin1String("1015.5");
            head = head || w.text == QStringLiteral("合计");
        }
        QVERIFY(total);
        QVERIFY(head);
    }

    // A row taller than a page goes on over the next pages: nothing of it is cut.
    void rowTallerThanAPageContinues() {
        TestEnv env;
        TemplateFolder folder(env);
        folder.write(QStringLiteral("tall"),
                     QStringLiteral("<html><body><table border=\"1\" width=\"100%\">"
                                    "<thead><tr><th>编号</th><th>备注</th></tr></thead>"
                                    "{{#rows}}<tr><td>{{编号}}</td><td>{{备注}}</td></tr>{{/rows}}"
                                    "</table></body></html>"));
        QString remark;
        for (int i = 0; i < 6000; ++i)
            remark += QChar(u'甲' + (i % 40));
        remark += QStringLiteral("终了");
        const QList<QVariantMap> rows{
            rowOf({{"编号", QStringLiteral("DR261216001")}, {"备注", remark}}),
            rowOf({{"编号", QStringLiteral("DR261216002")}, {"备注", QStringLiteral("短")}})};
        Report r = renderedReport(QStringLiteral("tall"), rows);
        const QString pdf = env.path(QStringLiteral("tall.pdf"));
        QVERIFY(r.writePdf(pdf));
        const int pages = pdfPageCount(pdf);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QString all;
        for (int p = 1; p <= pages; ++p)
            all += rawLines(pdf, p).join(QString());
        QVERIFY(all.contains(QStringLiteral("DR261216002")));
        // The head repeats on each page the row runs onto; the next row follows on the last.
        for (const QString& other : {QStringLiteral("编号"), QStringLiteral("备注"),
                                     QStringLiteral("DR261216002"), QStringLiteral("短")})
            all.remove(other);
        QVERIFY2(withoutBlanks(all).contains(remark), qPrintable(all.right(200)));
    }

    // A money total adds its lines as they print: amounts past the cent (12 × 4066.667 = 48800.004,
    // 0.5 × 4066.667 = 2033.3335) print 48800.00 and 2033.33 above 50833.33, never the raw sum's
    // 50833.34, and the words under a total spell that total.
    void moneyTotalsAddThePrintedLines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column");
        for (const QString& file : templateFiles()) {
            if (file.startsWith(QLatin1Char('_'))) continue;
            const QString name = file.chopped(5);
            const Fields fields = templateFields(name);
            for (const Use& total : fields.uses) {
                if (!total.total || total.format != QLatin1String("money")) continue;
                // Captured as texts: a lambda holding a Use would be a type of this file only.
                const QString column = total.column, format = total.format;
                const bool linesAsMoney =
                    std::any_of(fields.uses.cbegin(), fields.uses.cend(), [column, format](const Use& u) {
                        return !u.total && u.perRow && u.column == column && u.format == format;
                    });
                if (linesAsMoney) {
                    QTest::newRow(qPrintable(name + QLatin1Char(' ') + total.column)) << name << total.column;
                    break;
                }
            }
        }
    }
    void moneyTotalsAddThePrintedLines() {
        QFETCH(QString, name);
        QFETCH(QString, column);
        TestEnv env;
        const Fields fields = templateFields(name);
        QList<QVariantMap> rows = filledRows(fields);
        rows[0][column] = QStringLiteral("48800.004");
        rows[1][column] = QStringLiteral("2033.3335");
        const QString pdf = reportPdf(env, name, rows, fields);
        QVERIFY(!pdf.isEmpty());
        const QString back = pdfText(pdf, true);
        for (const QString& shown :
             {QStringLiteral("48800.00"), QStringLiteral("2033.33"), QStringLiteral("50833.33")})
            QVERIFY2(back.contains(shown), qPrintable(shown + QStringLiteral(" not in\n") + back));
        QVERIFY2(!back.contains(QStringLiteral("50833.34")), qPrintable(back));
        const bool spelt = std::any_of(fields.uses.cbegin(), fields.uses.cend(), [&](const Use& u) {
            return u.total && u.column == column && u.format == QLatin1String("words");
        });
        if (spelt)
            QVERIFY2(withoutBlanks(back).contains(QStringLiteral("伍万零捌佰叁拾叁元叁角叁分")),
                     qPrintable(back));
    }

    // 车数 stands right-aligned among the other figures of the material reports: two counts of
    // different widths end at the same edge.
    void truckCountRightAligned_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"jcmx", "jcmxbz", "Jctj", "Jctjbz", "Dczjzcmx", "Dczjzcmxbz", "DczjzcTj", "DczjzcTjbz"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void truckCountRightAligned() {
        QFETCH(QString, name);
        TestEnv env;
        const Fields fields = templateFields(name);
        QList<QVariantMap> rows = filledRows(fields);
        rows[0][QStringLiteral("数量")] = QStringLiteral("71");
        rows[1][QStringLiteral("数量")] = QStringLiteral("8642.5");
        const QString pdf = reportPdf(env, name, rows, fields);
        QVERIFY(!pdf.isEmpty());
        // The group subtotals print the same counts in the same column.
        QList<double> rights;
        double narrowLeft = 0, wideLeft = 0;
        for (const PlacedWord& w : pdfWords(pdf))
            if (w.text == QLatin1String("71") || w.text == QLatin1String("8642.5")) {
                rights << w.right;
                (w.text.size() == 2 ? narrowLeft : wideLeft) = w.left;
            }
        QVERIFY(rights.size() >= 2);
        const auto [low, high] = std::minmax_element(rights.cbegin(), rights.cend());
        QVERIFY2(*high - *low < 0.5,
                 qPrintable(QStringLiteral("right edges from %1 to %2").arg(*low).arg(*high)));
        QVERIFY(wideLeft < narrowLeft - 5);
    }
};

CORVANE_TEST(TstReportText)
#include "tst_reporttext.moc"
