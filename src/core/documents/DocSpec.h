#pragma once

#include "core/common/Numbers.h"
#include "core/common/ValueKind.h"
#include "core/db/Numbering.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// What a document of the DocEntryForm family is, as its store sees it. A later document form
// (issue, direct delivery, sundry receipt, plan, stocktake, rental, fine) plugs in by writing
// one DocSpec: its table and numbering, the columns its header repeats on every row and the
// columns of a line, and its policies for stock and the money ledger. DocStore does the rest.
//
//   DocSpec s;
//   s.table = QStringLiteral("材料出库表");
//   s.kind = DocKind::BulkIssue;
//   s.header = {{"编号", ...}, {"日期", FieldType::Date}, ...};
//   s.lines = {{C::name}, {C::grade}, {C::total, FieldType::Number}, DocField::money(C::amount)};
//   s.stock.effect = StockPolicy::Effect::TakeOut;
//   s.stock.setColumns(C::name, C::grade, C::unit, C::total);

enum class FieldType { Text, Number, Date };

// A document's column, declared once: its column of the document's table (a Col:: name), how it
// is stored, its label, its places and what it holds. The grid, the store and the print copy
// read all of it from here.
struct DocField {
    QString column; // the column of the document's table
    FieldType type = FieldType::Text;
    QString label;   // the field's name in messages and the grid's caption; empty: the column's
    int places = -1; // the decimals a number keeps (0: a whole number); -1: its column's
    // Money or a code; unset: what the type says (the schema's currency columns hold prices
    // too, so that money is money is said here).
    std::optional<ValueKind> declaredKind{};

    ValueKind kind() const;
    bool isMoney() const { return kind() == ValueKind::Money; }
    // What a print of the field shows: its kind with its places.
    DeclaredKind printedKind() const { return {kind(), places}; }

    static DocField text(const QString& column, const QString& label = {}) {
        return {column, FieldType::Text, label};
    }
    static DocField number(const QString& column, const QString& label = {}, int places = -1) {
        return {column, FieldType::Number, label, places};
    }
    static DocField money(const QString& column, const QString& label = {}, int places = -1) {
        return {column, FieldType::Number, label, places, ValueKind::Money};
    }
};

// The field declared for a column among `fields`, or null when none is.
const DocField* fieldIn(const QList<DocField>& fields, const QString& column);
// The field's name in messages: its label, or its column when it has none (or is unknown).
QString fieldLabel(const DocField* f, const QString& column);
// What a print shows of each field's column, by column: its kind with its places (the print
// copy's declaration, and a report's over the fields' table).
QHash<QString, DeclaredKind> printedKinds(const QList<DocField>& fields);
// The fields' columns, in their order.
QStringList columnsOf(const QList<DocField>& fields);
// A text typed for a field as the store takes it: numbers as exact decimals (Decimal::toVariant),
// dates "yyyy-MM-dd" when they read as one, texts as they are.
QVariant fieldValue(FieldType type, const QString& text);

// What a saved line does to its material's stock.
struct StockPolicy {
    enum class Effect {
        None,     // the document moves no stock (direct deliveries, plans)
        Receive,  // UpdateKc Receive with the price re-weighted (receipts)
        AddIn,    // added without touching the price
        TakeOut,  // taken out (issues)
        SetCount, // set to the line's counted quantity (stocktakes): never taken back
    };
    Effect effect = Effect::None;
    QString category; // 类别 of the stock rows: "大材", "零星材料" …
    // The column holding each row's 类别 (a header column of a document, repeated on its rows);
    // empty: `category` for every row.
    QString categoryColumn;
    // The line columns the stock reads, each a Col:: name of the document's table (setColumns);
    // an empty price: the lines carry none.
    QString quantity, price, unit, name, grade;
    void setColumns(const QString& nameColumn, const QString& gradeColumn, const QString& unitColumn,
                    const QString& quantityColumn, const QString& priceColumn = {}) {
        name = nameColumn;
        grade = gradeColumn;
        unit = unitColumn;
        quantity = quantityColumn;
        price = priceColumn;
    }
    bool allowNewMaterial = false; // a missing material may be created (after asking)
    // The effect chosen by each row's value of a column (rentals: 业务类型 "租" adds, any other
    // takes out): a value listed has its effect, any other `effect`. Empty: `effect` for every row.
    QString effectColumn;
    QHash<QString, Effect> effectByValue;
};

struct DocRecord;
namespace MoneyLedger {
struct Entry;
}

// The document's row in the money ledger 资金流水表, keyed by its number.
struct LedgerPolicy {
    bool enabled = false;
    // The columns the row is made of, each a Col:: name of the document's table (setColumns).
    QString flag;
    QString paidValue = QStringLiteral("已付");
    QString method;
    QString account;
    // A paid document whose method is not `cash` needs its bank and account (an empty column
    // name: the document keeps none of it).
    QString bank;
    QString cash = QStringLiteral("现金");
    QString site;
    QString date;
    QString amount;                                   // the line column summed into the row
    bool credit = true;                               // 贷方金额 (money paid out); false: 借方金额
    std::function<QString(const DocRecord&)> summary; // 摘要
    // The document's own touches on its row, after the policy's values (fixed texts, an amount
    // kept in the header, a re-save's summary).
    std::function<void(const DocRecord&, bool isNew, MoneyLedger::Entry&)> adjust;

    void setColumns(const QString& flagColumn, const QString& methodColumn, const QString& bankColumn,
                    const QString& accountColumn, const QString& siteColumn, const QString& dateColumn,
                    const QString& amountColumn) {
        flag = flagColumn;
        method = methodColumn;
        bank = bankColumn;
        account = accountColumn;
        site = siteColumn;
        date = dateColumn;
        amount = amountColumn;
    }
};

struct DocSpec {
    QString table;
    DocKind kind = DocKind::BulkReceipt; // the numbering of new documents
    QString key = QStringLiteral("编号");
    QString maker = QStringLiteral("制单人"); // DocOwnerRule; empty: anyone may change
    QString order = QStringLiteral("ID");     // the order of the lines on loading
    QList<DocField> header;                   // repeated on every row
    QList<DocField> lines;
    // A header column holding another's amount in words (大写 of 金额): the store writes it from
    // the amount it keeps, whatever the form sent. Empty: none.
    QString wordsColumn;
    QString wordsAmount;
    // Columns left empty in the print copy of a line (the scratch table).
    QStringList notPrinted;
    // Columns no form writes that a re-save carries over from the stored document's first row
    // to every row it writes again (the supplier settlement's marks on rentals).
    QStringList keptOnResave;
    StockPolicy stock;
    LedgerPolicy ledger;
    // A line whose `positive` number column is 0 or below is refused with `positiveMessage`
    // (%1: the line's place); empty: no such rule.
    QString positive;
    QString positiveMessage;
    // The document's own refusal, asked before anything is written: the message, or empty.
    std::function<QString(const DocRecord&)> check;
    // The document's own step for each saved line, inside the save's transaction after the
    // line's rows and stock; false (the reason in *error) fails the save.
    std::function<bool(const QVariantMap& line, QString* error)> eachLine;
    // The document's own step once all its rows are written, inside the save's transaction;
    // false (the reason in *error) fails the save.
    std::function<bool(const DocRecord& doc, QString* error)> saved;
    // The document's own step when its stored rows are taken back (a re-save or a delete),
    // inside that transaction before they go: it reads what is stored, not what a form shows.
    std::function<bool(const QString& no, QString* error)> takenBack;
    // Why the stored document `no` may not be deleted (other rows name it), asked inside the
    // deletion's transaction: the message, or empty. An unset one lets every deletion through.
    std::function<QString(const QString& no, QString* error)> removable;

    const DocField* field(const QString& column) const;
    QString label(const QString& column) const;
    // Its header's fields, then its lines'.
    QList<DocField> fields() const { return header + lines; }
    // What a print of the document's rows shows of each column (printedKinds of its fields).
    QHash<QString, DeclaredKind> printedKinds() const { return ::printedKinds(fields()); }
};

// One document in the store's terms: the number, the header values and one map per line,
// each keyed by column. Texts are trimmed, numbers exact decimals (Num::Decimal in the variant,
// a double only where a statement binds it), dates "yyyy-MM-dd".
struct DocRecord {
    QString no;
    QVariantMap header;
    QList<QVariantMap> lines;

    QString text(const QString& column) const { return header.value(column).toString(); }
    // The sum of a number column over the lines, exact at the decimal scale: of a money column (each
    // line to the cent as saved) the total printed and booked.
    Num::Decimal total(const QString& column) const;
};
