#pragma once

#include "core/db/ScratchTable.h"
#include "core/db/Stock.h"
#include "core/documents/DocSpec.h"

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// The row-level steps shared by the document and register stores.
namespace StoreRows {

// A value as its column stores it: texts never NULL, numbers exact decimals, 0 when missing (at
// six places), an empty date NULL.
QVariant stored(const DocField& f, const QVariant& v);
// The value as the print copy holds it: stored, but money (DocField::isMoney) to the cent, so that a
// printed total adds up exactly the figures printed above it.
QVariant printed(const DocField& f, const QVariant& v);

// Makes the user's scratch table empty for the print copy of `table`'s rows; the print table it
// answers says what each of its columns holds as the fields say, so that the print shows money to
// the cent and a price with its places whatever the template writes around them. nullopt with
// the reason in *error.
std::optional<PrintTable> startPrintCopy(const QString& table, const QList<DocField>& fields, QString* error);
// The user's scratch table with what its columns hold as the fields say (a print copy made by a
// select of its own).
PrintTable printTable(const QList<DocField>& fields);
// The same with the rows written to it counted; nullopt with the reason when they cannot be.
std::optional<PrintTable> countedPrintTable(const QList<DocField>& fields, QString* error);
// The scratch table made to hold the rows of `select` (its values bound in order), counted, with
// what its columns hold as the fields say; nullopt with the reason.
std::optional<PrintTable> selectPrintCopy(const QString& select, const QVariantList& params,
                                          const QList<DocField>& fields, QString* error);
// The fields as the columns of a scratch table: texts match without case as the rows they come
// from do, a date is its text, a count an integer and any other figure a real.
QString scratchColumns(const QList<DocField>& fields);

// The fields' names in messages (fieldLabel), in order, for the length checks of a statement
// written over their columns (columnsOf).
QStringList labels(const QList<DocField>& fields);

// The places a number column of `table` keeps: four for a currency column (the database rounds it
// so), else six.
int placesOf(const QString& table, const QString& column);
// The places a number field of `table` keeps: its own when declared, the cent for a field declared
// money (whatever column holds it), else its column's.
int placesOf(const QString& table, const DocField& f);
// The values with every number field rounded, half away from zero, to its places (above):
// the one rounding an entered value gets, done once as a save starts, so that its rows, its
// stock and its ledger row all see the same numbers.
QVariantMap normalised(const QString& table, const QList<DocField>& fields, QVariantMap values);
// The same for a row of values of `columns` (a column no field declares keeps its value).
QVariantList normalised(const QString& table, const QList<DocField>& fields, const QStringList& columns,
                        QVariantList values);

bool insert(const QString& table, const QStringList& columns, const QVariantList& values, QString* error);

// One insert statement prepared once and run for row after row.
class Inserter {
public:
    Inserter(const QString& table, const QStringList& columns);
    bool insert(const QVariantList& values, QString* error);
    // The row id of the row inserted last.
    QVariant lastId() const { return m_lastId; }

private:
    QSqlQuery m_query;
    bool m_prepared = false;
    QVariant m_lastId;
};

// The first value of `values` (by column) longer than its column allows, as the message that
// names the field; empty when all fit.
QString tooLong(const QString& table, const QList<DocField>& fields, const QVariantMap& values,
                const std::function<QString(const QString&)>& label);

// What a saved line does to its material's stock (UpdateKc, its messages added to *notes), and
// how that is taken back; *weighingPrice as UpdateKc gives it.
bool moveStock(const StockPolicy& s, const QVariantMap& line, StockNotes* notes,
               std::optional<Num::Decimal>* weighingPrice = nullptr);
// The 类别 of the row's stock: its category column's value, or the policy's category.
QString categoryOf(const StockPolicy& s, const QVariantMap& line);
// The effect of one row: by its effect column's value, or the policy's.
StockPolicy::Effect effectOf(const StockPolicy& s, const QVariantMap& line);
StockDirection direction(const StockPolicy& s, const QVariantMap& line = {});
StockLine stockLine(const StockPolicy& s, const QVariantMap& line);

// The materials (类别, 品名, 规格) whose lines move stock differently in `after` than in `before`:
// a different count, order, quantity or (for receipts) price. A re-save reverses and applies
// only these; every other material keeps its stock and price exactly.
QSet<QStringList> changedMaterials(const QList<StockLine>& before, const QList<StockLine>& after);
QStringList materialOf(const StockLine& line);

// While a save runs its stock updates, a missing material may be created when the form allows it.
class AllowNewMaterial {
public:
    explicit AllowNewMaterial(bool on);
    ~AllowNewMaterial();
    AllowNewMaterial(const AllowNewMaterial&) = delete;
    AllowNewMaterial& operator=(const AllowNewMaterial&) = delete;

private:
    bool m_was;
};

} // namespace StoreRows
