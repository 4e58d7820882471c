#pragma once

#include "core/common/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the business owes and has paid one counterparty, as the rows of the dealings grid: a
// supplier's unpaid deliveries and open payments per site, a subcontract's whole record, a staff
// member's money records. Names, sites and numbers are compared trimmed.
namespace DealingsStore {

// A row below the grid's header: a section's title, its headings (painted grey), a record with
// its number first, or the totals.
struct Row {
    enum Kind { Title, Headings, Record, Total };
    Kind kind = Record;
    QStringList cells;
    // What a record's cells hold, where its section's columns differ from the grid's; empty: the
    // grid's columns'.
    QList<ValueKind> kinds = {};
};

struct Listing {
    QList<GridColumn> columns; // the grid's header row; a count or amount throughout is marked
    QStringList header;        // when not empty, the header row's texts in place of the captions
    QList<Row> rows;           // the rows below the header
    bool found = true;         // the dossier: the contract exists
    bool ok = true;
    QString error;
};

// Per supplier and site: 应付款 (unpaid deliveries less settlement payments), 已付 (payments no
// settlement has closed) and 未付, then the totals row "合计：". Empty conditions are no condition.
Listing supplierDealings(const QString& supplier, const QString& site);
// The contract with its variations, claims, rewards, payments and settlement.
Listing contractDossier(const QString& contractNo);
// Loans, repayments, fines, wage payments and settlements of a person (at one site when given).
Listing staffDealings(const QString& name, const QString& site);

// The names the unit-name list offers for a unit type ("分包商", "供应商", "员工"); none for
// another type.
QStringList unitNames(const QString& type);
// The numbers of the contracts whose second party is the named subcontractor.
QStringList contractNumbers(const QString& party);

} // namespace DealingsStore
