#pragma once

#include "core/db/StoreOutcome.h"
#include "core/documents/DocSpec.h"

#include <QString>
#include <optional>

// What a save or a delete of a document answers: the outcome every store gives.
using DocOutcome = StoreOutcome;

// The store of every document of the DocEntryForm family, driven by its DocSpec. A save and a
// delete are one Transaction each (nesting: a delete run inside a save is part of it).
//
//   DocOutcome r = DocStore::save(docSpec, record, isNew);
//   if (!r) ... show r.message
namespace DocStore {

inline const QString kStockFailed = QStringLiteral("更新库存失败，请稍后再试！");
inline const QString kNotOwner = QStringLiteral("用户只能修改或删除自己所填写的单据！");
inline const QString kNoNumber = QStringLiteral("单据编号不能为空！");

// DocOwnerRule: the signed-in user may change a document made by `maker` (blanks around the
// stored name ignored) when he made it or is the administrator.
bool mayChange(const QString& maker);

// The document's own refusal (the positive line rule, then the DocSpec's check): the message,
// or empty. The save asks it; a form asks it before its questions.
QString refusal(const DocSpec& docSpec, const DocRecord& doc);

// The maker stored with the document; nullopt when no row carries the number (or on a
// database error, with the reason in *error).
std::optional<QString> storedMaker(const DocSpec& docSpec, const QString& no, QString* error = nullptr);

// Header and lines read from the document's own rows (the header from its first row);
// nullopt when it has no row or on a database error (*error says which).
std::optional<DocRecord> load(const DocSpec& docSpec, const QString& no, QString* error = nullptr);

// Stores the document: a new one is refused when its number exists; a re-save checks the
// stored maker, takes the stored document back (its ledger row included) and writes it again
// under the stored number and maker. Numbers are rounded to their columns' places first. A
// re-save compares the lines with the stored ones, material by material: only the materials
// whose lines changed are reversed and moved again, so an unchanged save moves no stock. The
// questions about missing materials go through `ask` before the transaction opens (no `ask`:
// every answer is "No"). The print copy of the saved lines is left in the user's scratch table.
DocOutcome save(const DocSpec& docSpec, const DocRecord& doc, bool isNew, const StockQuestion& ask = {});

// Deletes the stored document, taking back its stock and removing its ledger rows.
DocOutcome remove(const DocSpec& docSpec, const QString& no);

// The print copy of a document as shown: the scratch table re-created empty with the columns
// of the document's table, one row per line, with what its columns hold; nullopt with the reason.
std::optional<PrintTable> writePrintCopy(const DocSpec& docSpec, const DocRecord& doc,
                                         QString* error = nullptr);

} // namespace DocStore
