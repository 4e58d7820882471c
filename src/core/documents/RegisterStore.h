#pragma once

#include "core/common/Numbers.h"
#include "core/documents/DocStore.h"
#include "core/documents/MoneyLedgerStore.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// What a register of the ListEntryForm family stores: one row of its table per list row, keyed
// by its own number. A later register (the sundry return, the older sundry issue register, wages,
// income and expenses, transport, rentals, tool lending) plugs in with a RegisterSpec: its table,
// numbering, columns and what a row does to stock.
struct RegisterSpec {
    QString table;
    DocKind kind = DocKind::BulkReturn; // the numbering of new rows
    QString key = QStringLiteral("编号");
    // The column the numbering fills. When it is not the key, the key is a counter the database
    // gives (ID): a new row is inserted without it, a found row is addressed by it, and several
    // stored rows may share one number.
    QString number = QStringLiteral("编号");
    QList<DocField> columns; // the key among them
    QStringList notPrinted;  // columns left empty in the print copy
    QVariantMap printedAs;   // columns the print copy always gives this value
    StockPolicy stock;
    // Whole numbers (one more than the highest stored) in place of the dated numbers of `kind`.
    bool wholeNumbers = false;
    // A register that moves money owns one ledger row per record: its 单据编号 made from the
    // record's number, and the row as the record's values make it. Empty: no ledger row.
    std::function<QString(const QString& key)> ledgerNo;
    std::function<MoneyLedger::Entry(const QVariantMap& row)> ledgerRow;
    // The register's own refusal of a row before anything is written: the message, or empty.
    std::function<QString(const QVariantMap& row)> check;
    // A deletion takes the stored row's stock effect back as a document's deletion does
    // (ReverseDocStock: a material without a stock row changes nothing), not through UpdateKc.
    bool deleteReversesDirectly = false;
    // A yes/no column that the list shows in two words (付款标志 "已付" / "未付"): stored 1 or 0;
    // a row holding neither word is refused with `refused`. Empty `column`: none.
    struct YesNo {
        QString column;
        QString yes;
        QString no;
        QString refused;
    } yesNo;
    // With `yesNo` set: a record keeps its ledger row only while its flag says yes, and one the
    // supplier settlement marked paid (stored yes, no row of its own) is given none on a re-save.
    bool ledgerWhenYes = false;

    QString label(const QString& column) const;
    const DocField* field(const QString& column) const; // nullptr when it declares none
    bool counterKey() const { return key != number; }
};

// The store of the registers. Every save is one Transaction; 保存 inserts (a new list) or
// updates (a list found in the table) and never deletes; only remove() deletes.
namespace RegisterStore {

// A new list: each row inserted, its stock moved; a number already stored is refused. Numbers
// are rounded to their columns' places first; the questions about missing materials go
// through `ask` before the transaction opens.
DocOutcome saveNew(const RegisterSpec& docSpec, const QList<QVariantMap>& rows,
                   const StockQuestion& ask = {});
// A found list: each row replaces the stored row of its number; where its material or quantity
// changed, its old stock effect is taken back and the new one made (an unchanged row moves
// nothing). A number no longer stored is a failure.
DocOutcome saveShown(const RegisterSpec& docSpec, const QList<QVariantMap>& rows,
                     const StockQuestion& ask = {});
// Deletes the stored row, taking back the quantity it stored (not the one shown).
DocOutcome remove(const RegisterSpec& docSpec, const QString& key);

std::optional<QVariantMap> load(const RegisterSpec& docSpec, const QString& key, QString* error = nullptr);

// The next whole number of a register of `wholeNumbers`: the highest stored + 1, 1 for an empty
// table; nullopt on a failure.
std::optional<qint64> nextWholeNo(const RegisterSpec& docSpec, QString* error = nullptr);

// What a list that takes its material out of stock may take of a material at most: the stock
// of its row of the register's 类别, plus what the list's stored rows took of it (their save puts
// that back first), less what the list's other rows take (`exceptRow`: the row being entered
// or changed, -1 for a new one). `stored`: the list's rows are stored records, found by their
// keys. Nullopt when the material has no stock row of that 类别.
std::optional<Num::Decimal> available(const RegisterSpec& docSpec, const QString& name, const QString& grade,
                                      const QList<QVariantMap>& list, int exceptRow, bool stored);

// The print copy: the scratch table re-created empty with the table's columns, a row per list row,
// with what its columns hold; nullopt with the reason.
std::optional<PrintTable> writePrintCopy(const RegisterSpec& docSpec, const QList<QVariantMap>& rows,
                                         QString* error = nullptr);

} // namespace RegisterStore
