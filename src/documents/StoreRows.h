#pragma once

#include "db/Stock.h"
#include "documents/DocSpec.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The row-level steps shared by the document and register stores.
namespace StoreRows {

// A value as its column stores it: texts never NULL, numbers 0 when missing.
QVariant stored(const DocField& f, const QVariant& v);

bool insert(const QString& table, const QStringList& columns, const QVariantList& values, QString* error);

// One insert statement prepared once and run for row after row.
class Inserter {
public:
    Inserter(const QString& table, const QStringList& columns);
    bool insert(const QVariantList& values, QString* error);

private:
    QSqlQuery m_query;
    bool m_prepared = false;
};

// The first value of `values` (by column) longer than its column allows, as the message that
// names the field; empty when all fit.
QString tooLong(const QString& table, const QList<DocField>& fields, const QVariantMap& values,
                const std::function<QString(const QString&)>& label);

// What a saved line does to its material's stock (UpdateKc), and how that is taken back.
bool moveStock(const StockPolicy& s, const QVariantMap& line);
StockDirection direction(const StockPolicy& s);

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
