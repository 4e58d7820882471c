#include "common/report/Filler.h"

#include "common/report/Basics.h"
#include "core/common/Numbers.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace ReportEngine {

// The first frame points at the member m_nodes, so a Filler has to stay at its address once built.
// The page scope lies above the top one and is therefore asked first.
Filler::Filler(std::shared_ptr<const FillData> data, std::vector<FillNode> nodes, bool pageMarks)
    : m_data(std::move(data)), m_nodes(std::move(nodes)) {
    FillScope top;
    top.kind = FillScope::Kind::Top;
    // Row -1 stands for no row: cell() answers an empty text for it, so fields outside the
    // sections print nothing over empty data.
    top.row = m_data->rows.isEmpty() ? -1 : 0;
    top.members.reserve(m_data->rows.size());
    for (int r = 0; r < m_data->rows.size(); ++r)
        top.members << r;
    m_scopes.push_back(std::move(top));
    if (pageMarks) m_scopes.push_back(FillScope::of(FillScope::Kind::Page));
    m_frames.push_back({&m_nodes, 0, Frame::Kind::Plain});
}

// The limit counts what this call appends, not the length of out: with 40 characters already there
// and chars 100, it stops at the first node boundary at or past 140.
bool Filler::fill(QString& out, qsizetype chars) {
    const qsizetype start = out.size();
    while (!m_frames.empty()) {
        // Text inside an open format sits in a capture and not yet in out, so a slice does not end
        // there; it may overrun by the whole formatted text.
        if (chars >= 0 && m_captures.empty() && out.size() - start >= chars) break;
        Frame& f = m_frames.back();
        if (f.pos >= f.nodes->size()) {
            endFrame(out);
            continue;
        }
        // The position moves on before the node is handled: entering a section pushes a frame,
        // which can reallocate m_frames and leave f dangling, and the walk must later resume
        // behind the section.
        const FillNode& n = (*f.nodes)[f.pos++];
        QString& to = m_captures.empty() ? out : m_captures.back();
        switch (n.kind) {
        case FillNode::Kind::Text:
            to += n.text;
            break;
        case FillNode::Kind::Field:
        case FillNode::Kind::RawField: {
            const FillValue v = lookup(n.name);
            // An empty cell comes as False and a list as Rows or Groups; as plain fields they
            // print nothing.
            if (v.kind != FillValue::Kind::Text) break;
            if (n.kind == FillNode::Kind::RawField)
                to += v.text;
            else
                escapeInto(to, v.text);
            break;
        }
        case FillNode::Kind::Section:
            enter(n, lookup(n.name));
            break;
        case FillNode::Kind::Inverted: {
            const FillValue v = lookup(n.name);
            // The children of an inverted section run without a scope of their own, so names in
            // them mean what they mean around it. A name nothing answers counts as false and shows
            // them.
            if (!truthy(v)) m_frames.push_back({&n.children, 0, Frame::Kind::Plain});
            break;
        }
        }
    }
    return !m_frames.empty();
}

// One pass over the characters, so the ampersand of an entity just written is not escaped again:
// a<b becomes a&lt;b.
void Filler::escapeInto(QString& to, const QString& s) {
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&':
            to += QStringLiteral("&amp;");
            break;
        case u'<':
            to += QStringLiteral("&lt;");
            break;
        case u'>':
            to += QStringLiteral("&gt;");
            break;
        case u'"':
            to += QStringLiteral("&quot;");
            break;
        case u'\'':
            to += QStringLiteral("&apos;");
            break;
        default:
            to += c;
        }
    }
}

// Text is true whatever it says, "0" included; an empty cell is already False through textValue.
// Lists are true when they hold something, which for groups means building them here.
bool Filler::truthy(const FillValue& v) {
    switch (v.kind) {
    case FillValue::Kind::None:
    case FillValue::Kind::False:
        return false;
    case FillValue::Kind::Rows:
        return !m_scopes[size_t(v.scope)].members.isEmpty();
    case FillValue::Kind::Groups:
        return !groupsOf(v.scope).empty();
    default:
        return true;
    }
}

void Filler::enter(const FillNode& n, const FillValue& v) {
    switch (v.kind) {
    case FillValue::Kind::None:
    case FillValue::Kind::False:
        return;
    case FillValue::Kind::Format:
        // A format adds no scope, only a capture and a frame; endFrame takes both away together.
        m_captures.emplace_back();
        m_frames.push_back({&n.children, 0, Frame::Kind::Format, -1, 0, 0, v.format});
        return;
    case FillValue::Kind::Rows:
    case FillValue::Kind::Groups: {
        const bool rows = v.kind == FillValue::Kind::Rows;
        const int count =
            rows ? int(m_scopes[size_t(v.scope)].members.size()) : int(groupsOf(v.scope).size());
        if (count == 0) return;
        // The frame goes on before its first item because pushItem reads the list's owner and
        // position from it. An empty list has returned above, so an item with index 0 exists.
        m_frames.push_back(
            {&n.children, 0, rows ? Frame::Kind::Rows : Frame::Kind::Groups, v.scope, 0, count});
        pushItem(m_frames.back());
        return;
    }
    case FillValue::Kind::Totals: {
        FillScope s;
        s.kind = FillScope::Kind::Totals;
        // The totals scope has no rows of its own; it remembers by index whose rows are summed.
        s.owner = v.scope;
        m_scopes.push_back(std::move(s));
        break;
    }
    default:
        // A plain true value or a text opens a scope that answers nothing, so names inside fall
        // through to the scopes around it.
        m_scopes.push_back(FillScope::of(FillScope::Kind::Opaque));
    }
    m_frames.push_back({&n.children, 0, Frame::Kind::Scoped});
}

// Makes the scope of the frame's current item. It changes m_scopes but not m_frames, so callers
// may pass a reference into m_frames.
void Filler::pushItem(const Frame& f) {
    FillScope s;
    s.no = f.item;
    s.count = f.count;
    if (f.kind == Frame::Kind::Rows) {
        s.kind = FillScope::Kind::Row;
        s.row = m_scopes[size_t(f.owner)].members[f.item];
    } else {
        const FillGroup& g = groupsOf(f.owner)[size_t(f.item)];
        s.kind = FillScope::Kind::Group;
        // One level deeper, so groups named inside this group split its rows by the next entry of
        // groupColumns.
        s.level = m_scopes[size_t(f.owner)].level + 1;
        s.members = g.members;
        // A field named directly in a group shows the value of the group's first row.
        s.row = g.members.isEmpty() ? -1 : g.members.front();
        s.key = g.key;
    }
    m_scopes.push_back(std::move(s));
}

void Filler::endFrame(QString& out) {
    Frame& f = m_frames.back();
    switch (f.kind) {
    case Frame::Kind::Plain:
        break;
    case Frame::Kind::Scoped:
        m_scopes.pop_back();
        break;
    case Frame::Kind::Rows:
    case Frame::Kind::Groups:
        // The finished item's scope goes before the next is pushed. With a count of 3 the children
        // run for items 0, 1 and 2, the frame rewinding to its first node twice, and then the
        // frame itself goes.
        m_scopes.pop_back();
        if (++f.item < f.count) {
            f.pos = 0;
            pushItem(f);
            return;
        }
        break;
    case Frame::Kind::Format: {
        const QString v = m_captures.back().trimmed();
        // The capture is popped before its result is appended, so the text of a nested format
        // lands in the capture of the format around it. Blank text skips the format and stays
        // empty.
        m_captures.pop_back();
        (m_captures.empty() ? out : m_captures.back()) +=
            v.isEmpty() ? QString() : fillFormat(f.format).apply(v);
        break;
    }
    }
    m_frames.pop_back();
}

// Rows with the keys A, A, B, A give two groups, A with rows 0, 1 and 3 and B with row 2: a key
// that comes back later joins its earlier group.
const std::vector<FillGroup>& Filler::groupsOf(int scope) {
    FillScope& s = m_scopes[size_t(scope)];
    if (s.groups) return *s.groups;
    // Stored before the level is tested, so that a scope below the last group level also remembers
    // its empty answer.
    s.groups = std::make_shared<std::vector<FillGroup>>();
    if (s.level >= m_data->groupColumns.size()) return *s.groups;
    const QList<int>& cols = m_data->groupColumns[s.level];
    // A row's key is its group's texts; the rows of a group mostly follow each other, so a row
    // of the group before is told by its key alone, and a group's name is made once.
    const auto keyOf = [&](int r) {
        if (cols.size() == 1) return m_data->cell(r, cols.front());
        QString key;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            // The separator keeps keys of several columns apart: "ab" with "c" and "a" with "bc"
            // would otherwise both read "abc".
            if (i > 0) key += QChar(0x1f);
            key += m_data->cell(r, cols.at(i));
        }
        return key;
    };
    QHash<QString, int> index;
    QString lastKey;
    int last = -1;
    for (int r : s.members) {
        const QString key = keyOf(r);
        // The test on last is needed for the first row: lastKey is still null then and compares
        // equal to an empty key.
        if (last < 0 || key != lastKey) {
            auto it = index.find(key);
            if (it == index.end()) {
                QStringList parts;
                for (int c : cols)
                    parts << m_data->cell(r, c);
                it = index.insert(key, int(s.groups->size()));
                // The joined texts are only the name shown. Two groups may show the same name and
                // still be separate, as the index goes by the key.
                s.groups->push_back({{}, parts.join(QLatin1Char(' ')).trimmed()});
            }
            last = *it;
            lastKey = key;
        }
        (*s.groups)[size_t(last)].members << r;
    }
    return *s.groups;
}

// The sum is cached as bare text and dressed by shownAs on the way out, because the same slot can
// serve a field inside a format and one outside it.
QString Filler::sumOf(int scope, const FieldName& n) {
    FillScope& s = m_scopes[size_t(scope)];
    const int total = n.total;
    const size_t columns = size_t(m_data->totalColumns.size());
    // Two slots for a column, the plain sum and the one to the cent: with 3 summed columns, column
    // 1 uses slots 1 and 4.
    if (s.sums.empty()) s.sums.resize(2 * columns);
    const FillData& data = m_data->sumsFrom ? *m_data->sumsFrom : *m_data;
    // A declared money column's total prints to the cent with no format around it.
    const DeclaredKind kind =
        inFormat() ? DeclaredKind{} : data.kind(int(data.columnIndex.value(data.totalColumns[total], -1)));
    const bool cents = inCentFormat() || kind.kind == ValueKind::Money;
    const std::vector<double>& values = data.totalValues(total);
    const auto add = [&](const auto& each) {
        if (m_data->sumsFrom)
            for (int r = 0; r < data.rows.size(); ++r)
                each(r);
        else
            for (int r : s.members)
                each(r);
    };
    // A row's sign in the sum: a filtered total takes only the rows it names.
    const auto sign = [&](int r) {
        // With 存款 added and 取款 taken away, rows of 100 存款, 30 取款 and 5 of another kind give 70. An
        // empty minus takes nothing away, so blank cells do not count against the sum.
        if (n.filterColumn < 0) return 1;
        const QString& v = data.rows[r].at(n.filterColumn);
        return v == n.plus ? 1 : (!n.minus.isEmpty() && v == n.minus) ? -1 : 0;
    };
    const auto compute = [&] {
        // Rounding comes before adding: three values of 1.004 give 3.00, as the lines show, where
        // the plain sum 3.012 would print 3.01.
        if (cents) {
            Num::Decimal exact;
            add([&](int r) {
                if (const int k = sign(r)) {
                    const Num::Decimal v = Num::Decimal::of(values[size_t(r)]).rounded(Num::Decimal::kMoney);
                    exact += k > 0 ? v : -v;
                }
            });
            return exact.text();
        }
        double raw = 0;
        add([&](int r) { raw += sign(r) * values[size_t(r)]; });
        return Num::text15(Num::normalise15(raw));
    };
    // A filtered total is computed anew, since the slots are told apart by column and rounding but
    // not by filter.
    if (n.filterColumn >= 0) return shownAs(kind, compute());
    // A sample's totals are those of all the rows, the same in every scope: summed once.
    if (m_data->sumsFrom && m_allSums.empty()) m_allSums.resize(2 * columns);
    QString& sum = m_data->sumsFrom ? m_allSums[size_t(total) + (cents ? columns : 0)]
                                    : s.sums[size_t(total) + (cents ? columns : 0)];
    // A null text marks a slot not summed yet.
    if (sum.isNull()) sum = compute();
    return shownAs(kind, sum);
}

bool Filler::inFormat() const {
    return std::any_of(m_frames.cbegin(), m_frames.cend(),
                       [](const Frame& f) { return f.kind == Frame::Kind::Format; });
}

// The innermost format alone decides; a money format further out does not make a sum round when
// another format stands between.
bool Filler::inCentFormat() const {
    for (auto f = m_frames.crbegin(); f != m_frames.crend(); ++f)
        if (f->kind == Frame::Kind::Format) {
            const QLatin1String name(fillFormat(f->format).name);
            return name == QLatin1String("money") || name == QLatin1String("amount") ||
                   name == QLatin1String("words");
        }
    return false;
}

// An answer of kind None sends the search outwards, while False ends it: an empty cell in a row
// hides the same name further out.
FillValue Filler::answer(int scope, const FieldName& n) {
    const FillScope& s = m_scopes[size_t(scope)];
    using W = FieldName::Word;
    // Places count from 0 inside and from 1 in print: in a list of 3 the last item has no 2 and
    // prints 3.
    const auto place = [&]() -> FillValue {
        if (n.word == W::No) return {FillValue::Kind::Text, QString::number(s.no + 1), -1, -1};
        if (n.word == W::First) return boolValue(s.no == 0);
        if (n.word == W::Last) return boolValue(s.no == s.count - 1);
        return {};
    };
    // These answers carry the index of the scope, not its rows; whoever uses them reads the list
    // or sum from that scope.
    const auto lists = [&]() -> FillValue {
        switch (n.word) {
        case W::Rows:
            return {FillValue::Kind::Rows, {}, scope, -1};
        case W::Groups:
            return {FillValue::Kind::Groups, {}, scope, -1};
        case W::Totals:
            return {FillValue::Kind::Totals, {}, scope, -1};
        case W::Count:
            return {FillValue::Kind::Text, QString::number(s.members.size()), -1, -1};
        default:
            return {};
        }
    };
    FillValue v;
    switch (s.kind) {
    case FillScope::Kind::Row:
        v = place();
        break;
    case FillScope::Kind::Group:
        v = place();
        if (!v.found() && n.word == W::Key) v = textValue(s.key);
        if (!v.found()) v = lists();
        break;
    case FillScope::Kind::Top:
        // Formats and formulas are answered here, at the outermost scope, so inside a row a column
        // of the same name wins, while outside the rows they come before the column.
        if (n.format >= 0) return {FillValue::Kind::Format, {}, -1, n.format};
        if (n.formula >= 0) return textValue(m_data->formulas[n.formula].value);
        if (n.word == W::Today) return textValue(m_data->today);
        v = lists();
        // A common formula that was not given counts as found but empty, so check does not report
        // it.
        if (!v.found() && n.column < 0 && n.known) v = boolValue(false);
        break;
    case FillScope::Kind::Totals:
        if (!n.dotted && n.total >= 0) return {FillValue::Kind::Text, sumOf(s.owner, n), -1, -1};
        return {};
    case FillScope::Kind::Page:
        if (n.word == W::Page) return {FillValue::Kind::Text, QString(QChar(kPageMark)), -1, -1};
        if (n.word == W::Pages) return {FillValue::Kind::Text, QString(QChar(kPagesMark)), -1, -1};
        return {};
    case FillScope::Kind::Opaque:
        return {};
    }
    // A field shows as its column's declaration says, unless a format the template put around it
    // reads the value as held.
    if (!v.found() && n.column >= 0)
        v = textValue(inFormat() ? m_data->cell(s.row, n.column)
                                 : shownAs(m_data->kind(n.column), m_data->cell(s.row, n.column)));
    return v;
}

// For a dotted name the search passes over scopes that do not list totals. Inside a row of a
// group, "totals.x" therefore reaches the group and sums that group's rows.
FillValue Filler::lookup(const FieldName& n) {
    if (!n.valid) return {};
    for (int i = int(m_scopes.size()) - 1; i >= 0; --i) {
        FillValue v = answer(i, n);
        if (!v.found()) continue;
        if (!n.dotted) return v;
        if (v.kind == FillValue::Kind::Totals && n.total >= 0)
            return {FillValue::Kind::Text, sumOf(v.scope, n), -1, -1};
    }
    return {};
}

// Children are visited whether or not the data would show them. Pushes and pops balance, so the
// scope stack is left as it was found.
void Filler::checkNodes(const std::vector<FillNode>& nodes, std::set<QString>& missing, QString* misused) {
    for (const FillNode& n : nodes) {
        if (n.kind == FillNode::Kind::Text) continue;
        const FillValue v = lookup(n.name);
        if (!v.found()) missing.insert(n.name.text);
        if (n.kind == FillNode::Kind::Field || n.kind == FillNode::Kind::RawField) {
            // Only the first misuse is kept, so the caller's text has to be empty at the start.
            if (v.kind == FillValue::Kind::Format && misused->isEmpty()) *misused = n.name.text;
            continue;
        }
        // Each section is entered once over an empty scope of its kind.
        size_t pushed = 0;
        // A name nothing answers still gets an opaque scope, so the names within it are checked
        // too. Formats and inverted sections push none, as in filling.
        if (n.kind == FillNode::Kind::Section && v.kind != FillValue::Kind::Format) {
            FillScope s;
            if (v.kind == FillValue::Kind::Rows) {
                s.kind = FillScope::Kind::Row;
            } else if (v.kind == FillValue::Kind::Groups) {
                s.kind = FillScope::Kind::Group;
                // The same step down as in pushItem. The row stays -1, yet a column name is still
                // found, because an empty cell answers False and not None.
                s.level = m_scopes[size_t(v.scope)].level + 1;
            } else if (v.kind == FillValue::Kind::Totals) {
                s.kind = FillScope::Kind::Totals;
                s.owner = v.scope;
            }
            m_scopes.push_back(std::move(s));
            pushed = 1;
        }
        checkNodes(n.children, missing, misused);
        if (pushed) m_scopes.pop_back();
    }
}

} // namespace ReportEngine
