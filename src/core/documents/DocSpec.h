#pragma once

#include "core/common/Numbers.h"
#include "core/db/Numbering.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// What a document of the DocEntryForm family is, as its store sees it. A later document form
// (issue, direct delivery, sundry receipt, plan, stocktake, rental, fine) plugs in by writing
// one DocSpec: its table and numbering, the columns its header repeats on every row and the
// columns of a line, and its policies for stock and the money ledger. DocStore does the rest.
//
//   DocSpec s;
//   s.table = QStringLiteral("材料出库表");
//   s.kind = DocKind::BulkIssue;
//   s.header = {{"编号", ...}, {"日期", FieldType::Date}, ...};
//   s.lines = {{"品名"}, {"规格"}, {"总量", FieldType::Number}, ...};
//   s.stock = {StockPolicy::Effect::TakeOut, QStringLiteral("大材"), QStringLiteral("总量")};

enum class FieldType { Text, Number, Date };

struct DocField {
    QString column; // the column of the document's table
    FieldType type = FieldType::Text;
    QString label;   // the field's name in messages; empty: the column's
    int places = -1; // the decimals a number keeps (0: a whole number); -1: its column's
};

// The field's name in messages: its label, or its column when it has none (or is unknown).
QString fieldLabel(const DocField* f, const QString& column);
// A text typed for a field as the store takes it: numbers as doubles, dates "yyyy-MM-dd" when
// they read as one, texts as they are.
QVariant fieldValue(FieldType type, const QString& text);
// Whether a number field holds money rather than a quantity or a price: its column's name ends in
// 金额 (金额, 计划金额 …). Money keeps its stored places but is shown and printed to the cent, and
// a document's total is the sum of its lines to the cent.
bool isAmount(const DocField& f);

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
    QString quantity = QStringLiteral("总量");
    QString price = QStringLiteral("单价");
    QString unit = QStringLiteral("单位");
    QString name = QStringLiteral("品名");
    QString grade = QStringLiteral("规格");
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
    QString flag = QStringLiteral("付款标志");
    QString paidValue = QStringLiteral("已付");
    QString method = QStringLiteral("付款方式");
    QString account = QStringLiteral("银行帐号");
    // A paid document whose method is not `cash` needs its bank and account (an empty column
    // name: the document keeps none of it).
    QString bank = QStringLiteral("银行");
    QString cash = QStringLiteral("现金");
    QString site = QStringLiteral("工地名称");
    QString date = QStringLiteral("日期");
    QString amount = QStringLiteral("金额");          // the line column summed into the row
    bool credit = true;                               // 贷方金额 (money paid out); false: 借方金额
    std::function<QString(const DocRecord&)> summary; // 摘要
    // The document's own touches on its row, after the policy's values (fixed texts, an amount
    // kept in the header, a re-save's summary).
    std::function<void(const DocRecord&, bool isNew, MoneyLedger::Entry&)> adjust;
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
};

// One document in the store's terms: the number, the header values and one map per line,
// each keyed by column. Texts are trimmed, numbers are doubles, dates "yyyy-MM-dd".
struct DocRecord {
    QString no;
    QVariantMap header;
    QList<QVariantMap> lines;

    QString text(const QString& column) const { return header.value(column).toString(); }
    // The sum of a number column over the lines, exact at the decimal scale.
    Num::Decimal total(const QString& column) const;
    // The document's total as printed: the sum of the lines each to the cent (the money row the
    // document writes holds it).
    Num::Decimal printedTotal(const QString& column) const;
};
