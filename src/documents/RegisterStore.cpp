/*
 * Saves, loads and removes register rows, each a record found by its key column, and moves stock
 * along with them. New and changed rows share one save(), which checks all lengths first, then
 * takes each row through lookup, write, print copy and stock movement inside a single transaction.
 * A refusal or failure on the way returns before the commit. Column names and values are both
 * built from the columns of the spec, so their positions match.
 */
#include "documents/RegisterStore.h"

#include "db/ScratchTable.h"
#include "db/Sql.h"
#include "db/Stock.h"
#include "db/Transaction.h"
#include "documents/StoreRows.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString RegisterSpec::label(const QString& column) const {
    for (const DocField& f : columns)
        if (f.column == column) return fieldLabel(&f, column);
    return column;
}

namespace {

QString quoted(const QString& name) {
    return QuotedTableName(name);
}

// The text doubles as a signal: load reports a missing record with it and save compares against
// it, so both must build it here.
QString gone(const QString& key) {
    return QStringLiteral("数据库中已经没有编号为%1的记录").arg(key);
}

// Yields one value per declared column, in the order columnsOf gives the names. For a print copy a
// column in notPrinted still takes its place, without its content, or the later values would
// shift.
QVariantList valuesOf(const RegisterSpec& docSpec, const QVariantMap& row, bool forPrint) {
    QVariantList values;
    for (const DocField& f : docSpec.columns)
        values << (forPrint && docSpec.notPrinted.contains(f.column)
                       ? QVariant(QStringLiteral(""))
                       : StoreRows::stored(f, row.value(f.column)));
    return values;
}

QStringList columnsOf(const RegisterSpec& docSpec) {
    QStringList cols;
    for (const DocField& f : docSpec.columns)
        cols << f.column;
    return cols;
}

// Every row's lengths, before anything is written.
QString tooLong(const RegisterSpec& docSpec, const QList<QVariantMap>& rows) {
    const auto label = [&docSpec](const QString& c) { return docSpec.label(c); };
    for (int i = 0; i < rows.size(); ++i)
        if (const QString m = StoreRows::tooLong(docSpec.table, docSpec.columns, rows.at(i), label);
            !m.isEmpty())
            return QStringLiteral("第%1行：").arg(i + 1) + m;
    return {};
}

StockLine stockLineOf(const RegisterSpec& docSpec, const QVariantMap& row) {
    const StockPolicy& s = docSpec.stock;
    StockLine l;
    l.kind = s.category;
    l.name = Sql::text(row.value(s.name));
    l.grade = Sql::text(row.value(s.grade));
    l.quantity = row.value(s.quantity).toDouble();
    l.direction = StoreRows::direction(s);
    return l;
}

DocOutcome save(const RegisterSpec& docSpec, const QList<QVariantMap>& rows, bool isNew) {
    if (const QString m = tooLong(docSpec, rows); !m.isEmpty()) return DocOutcome::refuse(m);
    QString err;
    if (!CreateFindTable(docSpec.table, FindTable(), &err)) return DocOutcome::fail(err);
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    const QStringList cols = columnsOf(docSpec);
    QStringList sets;
    for (const QString& c : cols)
        sets << quoted(c) + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                               .arg(quoted(docSpec.table), sets.join(QLatin1Char(',')), quoted(docSpec.key));
    StoreRows::Inserter inserts(docSpec.table, cols), copies(FindTable(), cols);
    for (const QVariantMap& row : rows) {
        const QString key = row.value(docSpec.key).toString().trimmed();
        if (key.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
        QString missing;
        const auto stored = RegisterStore::load(docSpec, key, &missing);
        if (isNew) {
            if (stored) return DocOutcome::refuse(QStringLiteral("编号%1已经存在，不能重复保存！").arg(key));
            // For a new row a failed lookup is the good case, but only when the record is truly
            // absent; any other text is a query error and stops the save.
            if (missing != gone(key)) return DocOutcome::fail(missing);
            if (!inserts.insert(valuesOf(docSpec, row, false), &err)) return DocOutcome::fail(err);
        } else {
            if (!stored) return DocOutcome::fail(missing);
            // The reversal uses the row as loaded, not as edited, since material and quantity may
            // both have changed. A row going from 10 to 12 has its 10 reversed here, and moveStock
            // below then moves the full 12, not the difference.
            if (docSpec.stock.effect != StockPolicy::Effect::None &&
                !ReverseDocStock({stockLineOf(docSpec, *stored)}, &err))
                return DocOutcome::fail(err);
            // The key is appended last because its placeholder stands in the WHERE clause, after
            // those of SET.
            if (!Sql::exec(update, valuesOf(docSpec, row, false) << key, &err)) return DocOutcome::fail(err);
            if (Sql::changes() != 1) return DocOutcome::fail(gone(key));
        }
        if (!copies.insert(valuesOf(docSpec, row, true), &err)) return DocOutcome::fail(err);
        if (!StoreRows::moveStock(docSpec.stock, row)) return DocOutcome::stockRefused();
    }
    return tx.commit(&err) ? DocOutcome::done() : DocOutcome::fail(err);
}

} // namespace

namespace RegisterStore {

std::optional<QVariantMap> load(const RegisterSpec& docSpec, const QString& key, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quoted(docSpec.table), quoted(docSpec.key)),
        {key}, &ok, error);
    if (!ok) return std::nullopt;
    if (!q.next()) {
        if (error) *error = gone(key);
        return std::nullopt;
    }
    QVariantMap row;
    const QSqlRecord rec = q.record();
    // Only declared columns reach the map, so the stock policy's columns must be among them for a
    // reversal to find the material and quantity.
    for (const DocField& f : docSpec.columns)
        row.insert(f.column, rec.value(f.column));
    return row;
}

DocOutcome saveNew(const RegisterSpec& docSpec, const QList<QVariantMap>& rows) {
    return save(docSpec, rows, true);
}

DocOutcome saveShown(const RegisterSpec& docSpec, const QList<QVariantMap>& rows) {
    return save(docSpec, rows, false);
}

DocOutcome remove(const RegisterSpec& docSpec, const QString& given) {
    const QString key = given.trimmed();
    if (key.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    // Loaded before the delete, because the stock movement to undo is known only from the stored
    // row.
    const auto stored = load(docSpec, key, &err);
    if (!stored) return DocOutcome::fail(err);
    if (docSpec.stock.effect != StockPolicy::Effect::None) {
        // What the stored row added is taken out again (and what it took put back), with the
        // stock update's own warnings.
        StockPolicy back = docSpec.stock;
        // Receive and AddIn both turn into TakeOut, so a received 5 is taken out as 5, while a
        // TakeOut of 5 returns as AddIn. Neither opposite hands on the row's price.
        back.effect = docSpec.stock.effect == StockPolicy::Effect::TakeOut ? StockPolicy::Effect::AddIn
                                                                           : StockPolicy::Effect::TakeOut;
        if (!StoreRows::moveStock(back, *stored)) return DocOutcome::stockRefused();
    }
    if (!Sql::exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(docSpec.table), quoted(docSpec.key)),
            {key}, &err))
        return DocOutcome::fail(err);
    // One key must match exactly one record; any other count leaves without a commit.
    if (Sql::changes() != 1) return DocOutcome::fail(gone(key));
    return tx.commit(&err) ? DocOutcome::done() : DocOutcome::fail(err);
}

// Fills the find table from the rows as given, without reading the register or moving stock, so
// the rows need not have been saved.
bool writePrintCopy(const RegisterSpec& docSpec, const QList<QVariantMap>& rows, QString* error) {
    if (!CreateFindTable(docSpec.table, FindTable(), error)) return false;
    Transaction tx;
    if (!tx.ok()) return false;
    StoreRows::Inserter copies(FindTable(), columnsOf(docSpec));
    for (const QVariantMap& row : rows)
        if (!copies.insert(valuesOf(docSpec, row, true), error)) return false;
    return tx.commit(error);
}

} // namespace RegisterStore
