#pragma once

#include "core/db/Columns.h"
#include "core/documents/RegisterStore.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The loss write-off 材料报损管理: one row of 材料报损表 per loss, under its own number, taking its
// 数量 out of its material's stock (the average price untouched). Editing a loss puts the stored
// quantity back on the stored material first; deleting it puts the stored quantity back.
namespace LossStore {

inline const QString kTable = Col::Loss::table;

const RegisterSpec& docSpec();

// The twelve columns in the table's order, as the lists show them.
QStringList columns();
// The numbers of the losses (of the site unless it is blank), without repeats in order; nullopt
// when they cannot be read.
std::optional<QStringList> numbers(const QString& site);

// Saves the loss as new, or over the stored loss of its number.
DocOutcome save(const QVariantMap& row, const StockQuestion& ask = {});
DocOutcome remove(const QString& no);

// What the query tab looks for: each criterion when not blank (trimmed), dates "yyyy-MM-dd".
struct Criteria {
    QString site, no, category, name, grade, person, from, to;
};
// The losses matching, ordered by 日期, as the lists show them (dates "yyyy-MM-dd", numbers as
// plain decimals, NULL as empty); nullopt on a database error (the reason in *error).
std::optional<std::vector<QStringList>> find(const Criteria& c, QString* error = nullptr);

// The print copy of the listed losses (cells in the columns' order), with what its columns hold;
// nullopt with the reason.
std::optional<PrintTable> writePrintCopy(const std::vector<QStringList>& rows, QString* error = nullptr);

} // namespace LossStore
