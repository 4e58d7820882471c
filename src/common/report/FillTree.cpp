/*
 * Compiles a report template with {{...}} tags into a tree of nodes, and picks the rows that show
 * how wide a report's data gets. compileFill first removes the line breaks around section tags,
 * then cuts the text into literal pieces, fields and nested sections. Each name goes once through
 * resolveName, which looks it up among the columns, totals, formulas, formats and reserved words
 * and stores indexes, so filling needs no search by text. widestRows is separate: it makes a small
 * copy of the data for measuring.
 */
#include "common/report/FillTree.h"

#include "core/common/ChineseAmount.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"

#include <QRegularExpression>
#include <iterator>
#include <set>

namespace ReportEngine {

namespace {
// A position in this table is what resolveName stores as a name's format and fillFormat takes
// back. The names are matched exactly, case included.
const Format kFormats[] = {
    {"money", [](const QString& v) { return Num::moneyText(Num::Decimal::parse(v)); }},
    {"price", [](const QString& v) { return Num::priceText(Num::Decimal::parse(v)); }},
    {"amount", [](const QString& v) { return Num::format(Num::val(v), QStringLiteral("#,##0.00")); }},
    {"qty", [](const QString& v) { return Num::format(Num::val(v), QStringLiteral("0.000")); }},
    {"int", [](const QString& v) { return Num::format(Num::val(v), QStringLiteral("0")); }},
    {"words", [](const QString& v) { return AmountInWords(Num::Decimal::parse(v)); }},
    {"paid",
     [](const QString& v) { return Num::val(v) != 0 ? QStringLiteral("已付") : QStringLiteral("未付"); }},
    {"longdate",
     [](const QString& v) {
         const auto d = DateUtil::parseDate(v);
         // Text that does not parse as a date is printed unchanged.
         return d ? DateUtil::longDate(*d) : v;
     }},
};
} // namespace

const Format& fillFormat(int index) {
    // Not range checked: the index must lie from 0 to fillFormatCount() - 1.
    return kFormats[index];
}

int fillFormatCount() {
    return int(std::size(kFormats));
}

bool isFormulaName(const QString& tag) {
    static const QStringList known = {QStringLiteral("tjrq"), QStringLiteral("createperson"),
                                      QStringLiteral("slperson"), QStringLiteral("jbperson")};
    return known.contains(tag.toLower());
}

FieldName::Word wordOf(const QString& s) {
    static const QHash<QString, FieldName::Word> words = {{QStringLiteral("no"), FieldName::Word::No},
                                                          {QStringLiteral("first"), FieldName::Word::First},
                                                          {QStringLiteral("last"), FieldName::Word::Last},
                                                          {QStringLiteral("key"), FieldName::Word::Key},
                                                          {QStringLiteral("rows"), FieldName::Word::Rows},
                                                          {QStringLiteral("totals"), FieldName::Word::Totals},
                                                          {QStringLiteral("count"), FieldName::Word::Count},
                                                          {QStringLiteral("groups"), FieldName::Word::Groups},
                                                          {QStringLiteral("today"), FieldName::Word::Today},
                                                          {QStringLiteral("page"), FieldName::Word::Page},
                                                          {QStringLiteral("pages"), FieldName::Word::Pages}};
    // The match is case sensitive: "rows" is a reserved word, "Rows" gives None.
    return words.value(s, FieldName::Word::None);
}

// Records every meaning the text could have and chooses none: a name may be a column and a format
// at once, and the reader of the FieldName decides. A name that matches nothing is no error here.
FieldName resolveName(const QString& text, const FillData& data) {
    FieldName n;
    n.text = text;
    const QStringList parts = text.split(QLatin1Char('.'));
    const QString& head = parts.front();
    if (parts.size() > 1) {
        n.dotted = true;
        // "totals.amount" is valid; "x.amount" and "totals.a.b" are not. The split comes before
        // the filter is read, so a dot inside the brackets also makes the name invalid.
        n.valid = parts.size() == 2 && head == QLatin1String("totals");
    }
    n.word = wordOf(head);
    n.column = data.columnIndex.value(head, -1);
    // Formula names ignore case, and of several equal ones the last is taken.
    for (int f = 0; f < data.formulas.size(); ++f)
        if (data.formulas[f].name.compare(head, Qt::CaseInsensitive) == 0) n.formula = f;
    for (int f = 0; f < fillFormatCount(); ++f)
        if (head == QLatin1String(fillFormat(f).name)) n.format = f;
    n.known = isFormulaName(head);
    // Splits a filtered total such as "totals.amount[kind=in-out]" into the total "amount", the
    // filter column "kind", plus "in" and minus "out". Only the first hyphen divides: "a-b-c"
    // gives plus "a" and minus "b-c".
    static const QRegularExpression filtered(QStringLiteral("^(.+)\\[([^=\\]]+)=([^\\]]*)\\]$"));
    const auto m = filtered.match(parts.back());
    if (m.hasMatch() && n.dotted) {
        n.total = int(data.totalColumns.indexOf(m.captured(1).trimmed()));
        n.filterColumn = data.columnIndex.value(m.captured(2).trimmed(), -1);
        n.plus = m.captured(3).section(QLatin1Char('-'), 0, 0).trimmed();
        n.minus = m.captured(3).section(QLatin1Char('-'), 1).trimmed();
        // An unknown filter column cancels the total as well; otherwise the unfiltered sum would
        // pass for the filtered one.
        if (n.filterColumn < 0) n.total = -1;
    } else {
        n.total = int(data.totalColumns.indexOf(parts.back()));
    }
    return n;
}

// Returns false with a message in error at the first fault in the template; out may then hold the
// nodes read so far.
bool compileFill(const QString& source, const FillData& data, std::vector<FillNode>& out, QString* error) {
    // Matches a line made only of opening, inverted and closing section tags with blanks around
    // them. Such a line should leave no empty line in the result.
    static const QRegularExpression standalone(
        QStringLiteral("^[ \\t]*((\\{\\{[#^/][^{}]*\\}\\})[ \\t]*)+\\r?$"));
    QString text;
    text.reserve(source.size());
    // Runs up to and including the end of the source so that a last line without a newline is read
    // too; at then becomes size + 1 and ends the loop.
    for (qsizetype at = 0; at <= source.size();) {
        qsizetype nl = source.indexOf(QLatin1Char('\n'), at);
        const bool last = nl < 0;
        if (last) nl = source.size();
        const QStringView line = QStringView(source).mid(at, nl - at);
        if (line.contains(u"{{") && standalone.match(line).hasMatch()) {
            // Blanks go from inside the tags as well, "{{# rows }}" becoming "{{#rows}}", and no
            // newline is added.
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i] != u' ' && line[i] != u'\t' && line[i] != u'\r') text += line[i];
        } else {
            text += line;
            if (!last) text += u'\n';
        }
        at = nl + 1;
    }

    // open is the stack of lists that receive nodes, the innermost last, and sections holds the
    // nodes they belong to, so open is always one longer. The raw pointers into the vectors stay
    // valid because only the innermost list grows: a parent list gets no new node until its open
    // section is closed.
    std::vector<std::vector<FillNode>*> open{&out};
    std::vector<FillNode*> sections;
    const auto addText = [&](QStringView t) {
        if (t.isEmpty()) return;
        auto& list = *open.back();
        // Text on both sides of a skipped tag joins into one node.
        if (!list.empty() && list.back().kind == FillNode::Kind::Text)
            list.back().text += t;
        else
            list.push_back({FillNode::Kind::Text, t.toString(), {}, {}});
    };
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype tag = text.indexOf(QStringLiteral("{{"), at);
        if (tag < 0) {
            addText(QStringView(text).mid(at));
            break;
        }
        addText(QStringView(text).mid(at, tag - at));
        const bool triple = text.mid(tag + 2, 1) == QLatin1String("{");
        const QString close = triple ? QStringLiteral("}}}") : QStringLiteral("}}");
        const qsizetype inner = tag + (triple ? 3 : 2);
        const qsizetype end = text.indexOf(close, inner);
        if (end < 0) {
            *error = QStringLiteral("第 %1 个字符处的标签没有结束").arg(tag + 1);
            return false;
        }
        at = end + close.size();
        QString content = text.mid(inner, end - inner).trimmed();
        FillNode node;
        node.kind = triple ? FillNode::Kind::RawField : FillNode::Kind::Field;
        // Triple braces have no sigil: whatever stands inside is taken whole as the name of a raw
        // field.
        const QChar sigil = content.isEmpty() || triple ? QChar() : content.front();
        if (sigil == u'!' || sigil == u'>') continue; // a comment, a part not found
        if (sigil == u'=') {
            *error = QStringLiteral("不支持更换标签的括号：%1").arg(content);
            return false;
        }
        if (sigil == u'#' || sigil == u'^' || sigil == u'/' || sigil == u'&')
            content = content.mid(1).trimmed();
        if (sigil == u'/') {
            // A closing tag must repeat the text of the innermost open section exactly, so
            // sections cannot overlap.
            if (sections.empty() || sections.back()->name.text != content) {
                *error = sections.empty() ? QStringLiteral("段“%1”没有开始就结束了").arg(content)
                                          : QStringLiteral("段“%1”没有结束").arg(sections.back()->name.text);
                return false;
            }
            sections.pop_back();
            open.pop_back();
            continue;
        }
        if (sigil == u'&') node.kind = FillNode::Kind::RawField;
        if (sigil == u'#') node.kind = FillNode::Kind::Section;
        if (sigil == u'^') node.kind = FillNode::Kind::Inverted;
        node.name = resolveName(content, data);
        open.back()->push_back(std::move(node));
        if (sigil == u'#' || sigil == u'^') {
            // The node must already be in its list, since a move would change its address, and
            // this line must precede the next, after which open.back() is the child list.
            sections.push_back(&open.back()->back());
            open.push_back(&open.back()->back().children);
        }
    }
    if (!sections.empty()) {
        *error = QStringLiteral("段“%1”没有结束").arg(sections.back()->name.text);
        return false;
    }
    return true;
}

// Keeps the first row and, for each column, the rows with the longest text, the most whole digits
// and the most whole digits among negatives. Of "9.123456", "12345" and "-120" all three stay: the
// longest text, the largest number and the widest negative. On equal lengths the earlier row wins.
// Every row must have a value for every column.
std::shared_ptr<const FillData> widestRows(const std::shared_ptr<const FillData>& all) {
    // A set, so a row chosen for several columns appears once and the rows keep their order in the
    // data.
    std::set<int> chosen;
    if (!all->rows.isEmpty()) chosen.insert(0);
    for (int c = 0; c < all->columns.size(); ++c) {
        int longest = -1, largest = -1, lowest = -1;
        qsizetype length = -1, high = -1, low = -1;
        for (int r = 0; r < all->rows.size(); ++r) {
            const QString& v = all->rows[r].at(c);
            if (v.size() > length) {
                length = v.size();
                longest = r;
            }
            // Only values starting with a digit or a minus count as numbers; the others compete by
            // length alone.
            if (v.isEmpty() || !(v.front().isDigit() || v.front() == u'-')) continue;
            // A number's printed width follows its whole digits, whatever its format.
            qsizetype digits = v.indexOf(u'.');
            if (digits < 0) digits = v.size();
            if (v.front() == u'-') {
                if (digits > low) {
                    low = digits;
                    lowest = r;
                }
            } else if (digits > high) {
                high = digits;
                largest = r;
            }
        }
        for (int r : {longest, largest, lowest})
            if (r >= 0) chosen.insert(r);
    }
    auto wide = std::make_shared<FillData>(*all);
    wide->rows.clear();
    for (int r : chosen)
        wide->rows << all->rows[r];
    // Ties the copy to the full data, as sums over the few rows kept would come out too small or
    // too narrow.
    wide->sumsFrom = all;
    return wide;
}

} // namespace ReportEngine
