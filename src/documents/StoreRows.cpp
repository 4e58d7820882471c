/*
 * Turns document rows into database values and stock movements. Values take one stored form, and
 * the length check runs on that same form, so what is checked is what gets written. Inserts go out
 * one at a time or through a statement prepared once for many rows. Stock follows the policy of
 * the document, which picks the operation and names the columns to read.
 */
#include "documents/StoreRows.h"

#include "app/AppContext.h"
#include "common/Numbers.h"
#include "db/SchemaDef.h"
#include "db/ScratchTable.h"
#include "db/Sql.h"
#include "db/Stock.h"

#include <QSqlError>

namespace StoreRows {

// A missing or null number becomes 0.0, and a null text is replaced because Qt would bind a null
// string as SQL NULL.
QVariant stored(const DocField& f, const QVariant& v) {
    if (f.type == FieldType::Number) return v.isValid() && !v.isNull() ? Num::normalise15(v.toDouble()) : 0.0;
    const QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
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

Inserter::Inserter(const QString& table, const QStringList& columns) : m_query(Sql::cnn()) {
    // A failed prepare is only remembered here; insert then skips the execution and reports the
    // query's last error.
    m_prepared = m_query.prepare(insertSql(table, columns));
}

// Values bind by position, so the caller gives one per column, in the order passed to the
// constructor.
bool Inserter::insert(const QVariantList& values, QString* error) {
    if (m_prepared) {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (m_query.exec()) return true;
    }
    if (error) *error = m_query.lastError().text();
    return false;
}

QString tooLong(const QString& table, const QList<DocField>& fields, const QVariantMap& values,
                const std::function<QString(const QString&)>& label) {
    QStringList cols, labels;
    QVariantList vals;
    for (const DocField& f : fields) {
        cols << f.column;
        labels << label(f.column);
        vals << stored(f, values.value(f.column));
    }
    return Schema::checkLengths(table, cols, vals, labels);
}

StockDirection direction(const StockPolicy& s) {
    switch (s.effect) {
    case StockPolicy::Effect::Receive:
        return StockDirection::Receipt;
    case StockPolicy::Effect::AddIn:
        return StockDirection::In;
    // TakeOut and None both land here. None has no direction of its own, so test for it before
    // asking.
    default:
        return StockDirection::Out;
    }
}

bool moveStock(const StockPolicy& s, const QVariantMap& line) {
    const QString name = line.value(s.name).toString(), grade = line.value(s.grade).toString();
    const double qty = line.value(s.quantity).toDouble();
    const QString unit = line.value(s.unit).toString();
    switch (s.effect) {
    case StockPolicy::Effect::None:
        // No stock effect counts as success, so the caller carries on with its save.
        return true;
    case StockPolicy::Effect::Receive:
        // Only a receipt hands over the line's price and asks for Reweight; the other two pass 0
        // with Keep.
        return UpdateKc(StockOp::Receive, s.category, name, grade, qty, 0, line.value(s.price).toDouble(),
                        PriceFlag::Reweight, unit);
    case StockPolicy::Effect::AddIn:
        return UpdateKc(StockOp::Receive, s.category, name, grade, qty, 0, 0, PriceFlag::Keep, unit);
    case StockPolicy::Effect::TakeOut:
        return UpdateKc(StockOp::TakeOut, s.category, name, grade, qty, 0, 0, PriceFlag::Keep, unit);
    }
    return false;
}

AllowNewMaterial::AllowNewMaterial(bool on) : m_was(app().allowNewMaterial) {
    app().allowNewMaterial = on;
}
AllowNewMaterial::~AllowNewMaterial() {
    // Puts back the value found at construction rather than a fixed one, so nested guards unwind
    // correctly: an inner false inside an outer true returns to true.
    app().allowNewMaterial = m_was;
}

} // namespace StoreRows
