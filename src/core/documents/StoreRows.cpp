/*
 * Turns field descriptions and row values into what the stores write: column values, insert
 * statements, print copies in the user's scratch table, and stock moves. A save rounds its values
 * with normalised first, so the row and the stock move built from it carry equal figures; tooLong
 * can then report a text that does not fit. The stock half reads a StockPolicy against one line,
 * either to move stock at once or to describe the move as a StockLine. Comparing the StockLines of
 * two versions of a document tells which materials a re-save has to touch.
 */
#include "core/documents/StoreRows.h"

#include "core/app/AppContext.h"
#include "core/common/Numbers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Stock.h"

#include <QSqlError>
#include <tuple>

namespace StoreRows {

QVariant stored(const DocField& f, const QVariant& v) {
    if (f.type == FieldType::Number) return Num::Decimal::of(v).toVariant();
    const QString s = v.toString();
    // A date left open (a rental not yet ended) is no date at all.
    if (f.type == FieldType::Date && s.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::QString));
    // A null QString would be bound as NULL, so it is swapped for an empty text that is not null.
    return s.isNull() ? QStringLiteral("") : s;
}

QVariant printed(const DocField& f, const QVariant& v) {
    // Each amount is rounded on its own before it is summed: 1.004 and 1.004 print as 1.00 and
    // 1.00 and total 2.00, where the unrounded sum 2.008 would show 2.01.
    return f.isMoney() ? Num::Decimal::of(v).rounded(Num::Decimal::kMoney).toVariant() : stored(f, v);
}

std::optional<PrintTable> startPrintCopy(const QString& table, const QList<DocField>& fields,
                                         QString* error) {
    // The table is still empty at this point, so the answer carries no row count; the caller
    // writes the rows.
    if (!CreateFindTable(table, FindTable(), error)) return std::nullopt;
    return printTable(fields);
}

PrintTable printTable(const QList<DocField>& fields) {
    return {FindTable(), printedKinds(fields)};
}

std::optional<PrintTable> countedPrintTable(const QList<DocField>& fields, QString* error) {
    // Call this only after the rows are written, since the count is taken from the table as it
    // stands now.
    PrintTable print = printTable(fields);
    bool ok = false;
    const QVariant n = Sql::scalar(
        QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(print.table)), {}, &ok, error);
    if (!ok) return std::nullopt;
    print.rows = n.toInt();
    return print;
}

std::optional<PrintTable> selectPrintCopy(const QString& select, const QVariantList& params,
                                          const QList<DocField>& fields, QString* error) {
    if (!CreateFindTableAs(select, params, FindTable(), error)) return std::nullopt;
    return countedPrintTable(fields, error);
}

QString scratchColumns(const QList<DocField>& fields) {
    QStringList defined;
    // Only a number field that declares exactly 0 places becomes INTEGER; one that leaves its
    // places undeclared (negative) falls through to REAL.
    for (const DocField& f : fields)
        defined << f.column + (f.type == FieldType::Date   ? QStringLiteral(" TEXT")
                               : f.type == FieldType::Text ? QStringLiteral(" TEXT COLLATE NOCASE")
                               : f.places == 0             ? QStringLiteral(" INTEGER")
                                                           : QStringLiteral(" REAL"));
    return defined.join(QStringLiteral(", "));
}

QStringList labels(const QList<DocField>& fields) {
    QStringList out;
    for (const DocField& f : fields)
        out << fieldLabel(&f, f.column);
    return out;
}

namespace {
// What the schema's currency columns keep, as the database rounds them: they hold prices as well
// as amounts, and an amount is declared money (to the cent) by its field.
constexpr int kCurrencyColumnPlaces = 4;
} // namespace

// The answers are kept for the life of the process, as they come from the schema definition and
// not from the data. The line break in the key keeps table "ab" with column "c" apart from table
// "a" with column "bc". A table or column the schema does not know gets the full scale.
int placesOf(const QString& table, const QString& column) {
    static QHash<QString, int> known;
    const QString key = table + QLatin1Char('\n') + column;
    if (const auto it = known.constFind(key); it != known.cend()) return *it;
    const TableDef* t = Schema::table(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    const int places = c && c->type == ColType::Currency ? kCurrencyColumnPlaces : Num::Decimal::kScale;
    known.insert(key, places);
    return places;
}

int placesOf(const QString& table, const DocField& f) {
    // The order decides: declared places win even for a money field, and 0 counts as declared.
    // Only a field with neither falls back to its column.
    if (f.places >= 0) return f.places;
    return f.isMoney() ? Num::Decimal::kMoney : placesOf(table, f.column);
}

namespace {

QVariant roundedTo(const QString& table, const DocField& f, const QVariant& v) {
    return Num::Decimal::of(v).rounded(placesOf(table, f)).toVariant();
}

} // namespace

// A number column missing from the values stays missing and is not filled with 0. For a money
// field 2.345 becomes 2.35 and -2.345 becomes -2.35.
QVariantMap normalised(const QString& table, const QList<DocField>& fields, QVariantMap values) {
    for (const DocField& f : fields)
        if (f.type == FieldType::Number && values.contains(f.column))
            values.insert(f.column, roundedTo(table, f, values.value(f.column)));
    return values;
}

QVariantList normalised(const QString& table, const QList<DocField>& fields, const QStringList& columns,
                        QVariantList values) {
    // Columns and values pair up by position; the loop stops at the shorter list, so surplus
    // entries on either side are left alone.
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        if (const DocField* f = fieldIn(fields, columns.at(i)); f && f->type == FieldType::Number)
            values[i] = roundedTo(table, *f, values.at(i));
    return values;
}

namespace {

QString insertSql(const QString& table, const QStringList& columns) {
    QStringList cols, marks;
    for (const QString& c : columns) {
        cols << QuotedTableName(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QuotedTableName(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

} // namespace

bool insert(const QString& table, const QStringList& columns, const QVariantList& values, QString* error) {
    return Sql::exec(insertSql(table, columns), values, error);
}

// A failed prepare is only remembered here, because a constructor has no way to return it; each
// insert then fails with the query's error text.
Inserter::Inserter(const QString& table, const QStringList& columns) : m_query(Sql::cnn()) {
    m_prepared = m_query.prepare(insertSql(table, columns));
}

bool Inserter::insert(const QVariantList& values, QString* error) {
    if (m_prepared) return Sql::execPrepared(m_query, values, error, &m_lastId);
    if (error) *error = m_query.lastError().text();
    return false;
}

QString tooLong(const QString& table, const QList<DocField>& fields, const QVariantMap& values,
                const std::function<QString(const QString&)>& label) {
    QStringList cols;
    QVariantList vals;
    cols.reserve(fields.size());
    vals.reserve(fields.size());
    for (const DocField& f : fields) {
        cols << f.column;
        // The lengths are checked on the values as they would be written, so each goes through
        // stored first; a field missing from the values counts as empty or 0.
        vals << stored(f, values.value(f.column));
    }
    // The labels only for the message: most documents have no value too long.
    if (Schema::checkLengths(table, cols, vals, {}).isEmpty()) return {};
    QStringList labels;
    for (const DocField& f : fields)
        labels << label(f.column);
    return Schema::checkLengths(table, cols, vals, labels);
}

// The column's text is trimmed before the lookup, and a text the policy does not list gets the
// policy's general effect.
StockPolicy::Effect effectOf(const StockPolicy& s, const QVariantMap& line) {
    if (s.effectColumn.isEmpty()) return s.effect;
    return s.effectByValue.value(Sql::text(line.value(s.effectColumn)).trimmed(), s.effect);
}

// None and SetCount also come out as Out, so the direction alone does not prove that a line takes
// stock; ask effectOf where that matters.
StockDirection direction(const StockPolicy& s, const QVariantMap& line) {
    switch (effectOf(s, line)) {
    case StockPolicy::Effect::Receive:
        return StockDirection::Receipt;
    case StockPolicy::Effect::AddIn:
        return StockDirection::In;
    default:
        return StockDirection::Out;
    }
}

QString categoryOf(const StockPolicy& s, const QVariantMap& line) {
    return s.categoryColumn.isEmpty() ? s.category : Sql::text(line.value(s.categoryColumn)).trimmed();
}

// Receive and AddIn both run StockOp::Receive, but only Receive hands over the line's price and
// has the stock price reweighted; AddIn raises the quantity and keeps the price. None succeeds
// without touching the stock. The switch has no default, so the closing false is reached only by
// an effect without a case of its own.
bool moveStock(const StockPolicy& s, const QVariantMap& line, StockNotes* notes,
               std::optional<Num::Decimal>* weighingPrice) {
    const QString category = categoryOf(s, line);
    const QString name = line.value(s.name).toString(), grade = line.value(s.grade).toString();
    const Num::Decimal qty = Num::Decimal::of(line.value(s.quantity));
    const QString unit = line.value(s.unit).toString();
    switch (effectOf(s, line)) {
    case StockPolicy::Effect::None:
        return true;
    case StockPolicy::Effect::Receive:
        return UpdateKc(StockOp::Receive, category, name, grade, qty, {},
                        Num::Decimal::of(line.value(s.price)), PriceFlag::Reweight, unit, notes,
                        weighingPrice);
    case StockPolicy::Effect::AddIn:
        return UpdateKc(StockOp::Receive, category, name, grade, qty, {}, {}, PriceFlag::Keep, unit, notes,
                        weighingPrice);
    case StockPolicy::Effect::TakeOut:
        return UpdateKc(StockOp::TakeOut, category, name, grade, qty, {}, {}, PriceFlag::Keep, unit, notes,
                        weighingPrice);
    case StockPolicy::Effect::SetCount:
        return UpdateKc(StockOp::SetCounted, category, name, grade, qty, {}, {}, PriceFlag::Keep, unit, notes,
                        weighingPrice);
    }
    return false;
}

StockLine stockLine(const StockPolicy& s, const QVariantMap& line) {
    StockLine l;
    l.kind = categoryOf(s, line);
    l.name = Sql::text(line.value(s.name));
    l.grade = Sql::text(line.value(s.grade));
    l.quantity = Num::Decimal::of(line.value(s.quantity));
    l.direction = direction(s, line);
    // The price is set for receipts alone, as no other effect passes one to the stock; editing the
    // price on an issue line therefore does not mark its material as changed.
    if (l.direction == StockDirection::Receipt) l.price = Num::Decimal::of(line.value(s.price));
    return l;
}

QStringList materialOf(const StockLine& line) {
    return {line.kind, line.name, line.grade};
}

// Moves are grouped by material and compared as ordered lists. Quantities 5 then 3 against 3 then
// 5 count as changed although both sum to 8, while shifting a line among lines of other materials
// changes nothing.
QSet<QStringList> changedMaterials(const QList<StockLine>& before, const QList<StockLine>& after) {
    // Each material's moves in line order, as exact decimals, with their direction.
    using Moves = QList<std::tuple<qint64, qint64, int>>;
    const auto movesOf = [](const QList<StockLine>& lines) {
        QHash<QStringList, Moves> out;
        for (const StockLine& l : lines)
            out[materialOf(l)].append({l.quantity.units(),
                                       l.direction == StockDirection::Receipt ? l.price.units() : 0,
                                       int(l.direction)});
        return out;
    };
    const QHash<QStringList, Moves> was = movesOf(before), now = movesOf(after);
    QSet<QStringList> changed;
    // Finds materials altered or gone from the new lines; for a missing key value() gives an empty
    // list, which never equals a stored one.
    for (auto it = was.cbegin(); it != was.cend(); ++it)
        if (now.value(it.key()) != it.value()) changed.insert(it.key());
    // Adds the materials found only in the new lines: with cement 10 before, and cement 10 and
    // sand 2 after, just sand is reported.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (was.value(it.key()) != it.value()) changed.insert(it.key());
    return changed;
}

// The flag belongs to the whole application, so the earlier value is kept and put back when the
// object leaves its scope, on an early return too. Nested objects restore correctly because they
// end in reverse order; the object must live as long as the stock updates it covers.
AllowNewMaterial::AllowNewMaterial(bool on) : m_was(app().allowNewMaterial) {
    app().allowNewMaterial = on;
}
AllowNewMaterial::~AllowNewMaterial() {
    app().allowNewMaterial = m_was;
}

} // namespace StoreRows
