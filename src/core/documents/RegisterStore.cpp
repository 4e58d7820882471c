/*
 * Stores, loads and deletes the records of a register, one table row each, as its RegisterSpec
 * describes. saveNew and saveShown share one save: rows are normalised and checked, the print copy
 * is started and the questions about materials are asked, and only then does a transaction open in
 * which records, print rows, ledger rows and stock change together. remove takes back the stock,
 * the record and its ledger row in one transaction too. Any failure on the way returns before the
 * commit, so a list is saved whole or not at all.
 */
#include "core/documents/RegisterStore.h"

#include "core/db/Columns.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Stock.h"
#include "core/db/Transaction.h"
#include "core/documents/StoreRows.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

QString RegisterSpec::label(const QString& column) const {
    return fieldLabel(field(column), column);
}

const DocField* RegisterSpec::field(const QString& column) const {
    return fieldIn(columns, column);
}

namespace {

QString quotedIdent(const QString& name) {
    return QuotedTableName(name);
}

QString goneRecord(const QString& key) {
    return QStringLiteral("数据库中已经没有编号为%1的记录").arg(key);
}

// What a row says of its stored record in a message: its number.
QString goneRow(const RegisterSpec& docSpec, const QVariantMap& row) {
    return goneRecord(row.value(docSpec.number).toString().trimmed());
}

// The columns a statement writes: a counter key is the database's to give.
bool written(const RegisterSpec& docSpec, const DocField& f) {
    return !(docSpec.counterKey() && f.column == docSpec.key);
}

// The values are bound by position, so their order and number must match writtenColumns: both
// follow docSpec.columns and leave out a counter key. For print, a column in notPrinted is blank
// even if printedAs also names it, and printedAs wins over the row's own value.
QVariantList valuesOf(const RegisterSpec& docSpec, const QVariantMap& row, bool forPrint) {
    QVariantList values;
    for (const DocField& f : docSpec.columns)
        if (written(docSpec, f))
            values << (forPrint && docSpec.notPrinted.contains(f.column)  ? QVariant(QStringLiteral(""))
                       : forPrint && docSpec.printedAs.contains(f.column) ? docSpec.printedAs.value(f.column)
                       : forPrint ? StoreRows::printed(f, row.value(f.column))
                                  : StoreRows::stored(f, row.value(f.column)));
    return values;
}

QStringList writtenColumns(const RegisterSpec& docSpec) {
    QStringList cols = columnsOf(docSpec.columns);
    if (docSpec.counterKey()) cols.removeAll(docSpec.key);
    return cols;
}

// Whether a number is stored already (a counter-keyed table may hold it on several rows).
std::optional<bool> numberStored(const RegisterSpec& docSpec, const QString& no, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                 .arg(quotedIdent(docSpec.table), quotedIdent(docSpec.number)),
                             {no}, &ok, error);
    // nullopt means that the look-up failed, which a caller must not take for "not stored".
    if (!ok) return std::nullopt;
    return q.next();
}

bool wholeNumber(const QString& key) {
    // One to nine digits keep the value within an int (at most 999999999). A sign, a decimal point
    // or an empty key is refused; leading zeros pass.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(key).hasMatch();
}

// The yes/no column's word as the column stores it (1 / 0); a word that is neither gives 0 and
// the refusal.
QString storeYesNo(const RegisterSpec& docSpec, QVariantMap* row) {
    // Run this once per row: afterwards the cell holds 1 or 0 and no longer the word, so a second
    // run would compare the number with the words. The cell is overwritten even when the word is
    // refused.
    const RegisterSpec::YesNo& f = docSpec.yesNo;
    if (f.column.isEmpty()) return {};
    const QString word = row->value(f.column).toString().trimmed();
    row->insert(f.column, word == f.yes ? 1 : 0);
    return word == f.yes || word == f.no ? QString() : f.refused;
}

// Whether the record (as stored, its flag 1 / 0) keeps a ledger row.
bool keepsLedger(const RegisterSpec& docSpec, const QVariantMap& row) {
    // The flag is read as a number, so the row must come from the database or have been through
    // storeYesNo; a word would count as 0 and lose the record its ledger row.
    if (!docSpec.ledgerRow) return false;
    return !docSpec.ledgerWhenYes || row.value(docSpec.yesNo.column).toInt() != 0;
}

// Every row's own rules and lengths (its ledger row's too), before anything is written; its
// yes/no word becomes what the column stores.
QString rowsTooLong(const RegisterSpec& docSpec, QList<QVariantMap>& rows) {
    const auto label = [&docSpec](const QString& c) { return docSpec.label(c); };
    for (int i = 0; i < rows.size(); ++i) {
        // A reference, so that the converted yes/no flag stays in the caller's rows for the later
        // steps.
        QVariantMap& row = rows[i];
        // The first message wins and skips the remaining checks. The conversion has to come first,
        // because docSpec.check and keepsLedger then see the flag as 1 or 0.
        QString m = storeYesNo(docSpec, &row);
        if (m.isEmpty() && docSpec.wholeNumbers && !wholeNumber(row.value(docSpec.key).toString().trimmed()))
            m = QStringLiteral("编号必须是整数！");
        if (m.isEmpty() && docSpec.check) m = docSpec.check(row);
        if (m.isEmpty()) m = StoreRows::tooLong(docSpec.table, docSpec.columns, row, label);
        if (m.isEmpty() && keepsLedger(docSpec, row)) m = MoneyLedger::tooLong(docSpec.ledgerRow(row));
        if (!m.isEmpty()) return QStringLiteral("第%1行：").arg(i + 1) + m;
    }
    return {};
}

// The record's ledger row written afresh: whatever it had is replaced by the row its values make.
// A record saved again that was paid without a row of its own (by the supplier settlement) keeps
// having none.
bool rewriteLedger(const RegisterSpec& docSpec, const QString& key, const QVariantMap& row,
                   const QVariantMap* stored, QString* error) {
    if (!docSpec.ledgerRow) return true;
    int had = 0;
    // The delete also reports how many rows there were, which the test for a record without a
    // ledger row needs below.
    if (!MoneyLedger::removeFor(docSpec.ledgerNo(key), error, &had)) return false;
    if (!keepsLedger(docSpec, row)) return true;
    // A record whose stored flag was already 1 but which had no ledger row gets none now. One
    // whose flag goes from 0 to 1 is not caught here and gets its row from the append.
    if (docSpec.ledgerWhenYes && stored && had == 0 && keepsLedger(docSpec, *stored)) return true;
    return MoneyLedger::append(docSpec.ledgerRow(row), error);
}

DocOutcome save(const RegisterSpec& docSpec, const QList<QVariantMap>& given, bool isNew,
                const StockQuestion& ask) {
    // The work is done on normalised copies; the caller's list stays as it was.
    QList<QVariantMap> rows;
    for (const QVariantMap& row : given)
        rows << StoreRows::normalised(docSpec.table, docSpec.columns, row);
    if (const QString m = rowsTooLong(docSpec, rows); !m.isEmpty()) return DocOutcome::refuse(m);
    QString err;
    // The scratch table is prepared before the transaction, but its rows are inserted inside it,
    // so they are committed together with the records.
    const std::optional<PrintTable> copy = StoreRows::startPrintCopy(docSpec.table, docSpec.columns, &err);
    if (!copy) return DocOutcome::fail(err);
    const bool movesStock = docSpec.stock.effect != StockPolicy::Effect::None;
    StockNotes notes;
    if (movesStock) {
        QList<StockLine> stock;
        for (const QVariantMap& row : rows)
            stock << StoreRows::stockLine(docSpec.stock, row);
        // All rows are asked about in one go and before the transaction opens, so none is held
        // open while the user answers. A refusal here has changed no record and no stock.
        if (!AskMissingMaterials(stock, docSpec.stock.allowNewMaterial, ask, &notes))
            return DocOutcome::stockRefused(notes);
    }
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    const QStringList cols = writtenColumns(docSpec);
    QStringList sets;
    for (const QString& c : cols)
        sets << quotedIdent(c) + QStringLiteral(" = ?");
    // The SET values are bound in the order of cols and the key comes last, as valuesOf(...) <<
    // key does below: three columns take four values.
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(quotedIdent(docSpec.table), sets.join(QLatin1Char(',')), quotedIdent(docSpec.key));
    StoreRows::Inserter inserts(docSpec.table, cols), copies(copy->table, cols);
    for (const QVariantMap& row : rows) {
        const QString no = row.value(docSpec.number).toString().trimmed();
        const QString key = row.value(docSpec.key).toString().trimmed();
        if (no.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
        if (isNew) {
            // Looked up inside the transaction, after the inserts of the rows before it, so a
            // number that stands twice in the given list is refused at its second row.
            const auto taken = numberStored(docSpec, no, &err);
            if (!taken) return DocOutcome::fail(err);
            if (*taken) return DocOutcome::refuse(QStringLiteral("编号%1已经存在，不能重复保存！").arg(no));
            if (!inserts.insert(valuesOf(docSpec, row, false), &err)) return DocOutcome::fail(err);
        }
        // A row saved again unchanged in its material and quantity moves no stock.
        bool moves = movesStock;
        std::optional<QVariantMap> stored;
        if (!isNew) {
            // This message serves a row without a key, where load is not called; otherwise load
            // replaces it with its own reason.
            QString missing = goneRow(docSpec, row);
            stored = key.isEmpty() ? std::nullopt : RegisterStore::load(docSpec, key, &missing);
            if (!stored) return DocOutcome::fail(missing);
            // The old movement is built from the stored row, not from the given one. If 10 were
            // issued and the row now says 12, the 10 are put back here and the 12 taken out at the
            // end of the loop, a net 2. If nothing changed in the material, both steps are
            // skipped.
            const StockLine was = StoreRows::stockLine(docSpec.stock, *stored);
            moves = movesStock &&
                    !StoreRows::changedMaterials({was}, {StoreRows::stockLine(docSpec.stock, row)}).isEmpty();
            if (moves && !ReverseDocStock({was}, &err)) return DocOutcome::fail(err);
            if (!Sql::exec(update, valuesOf(docSpec, row, false) << key, &err)) return DocOutcome::fail(err);
            // Must be asked right after the UPDATE, since the next statement replaces the count.
            // Anything but 1 means that the key did not match exactly one record.
            if (Sql::changes() != 1) return DocOutcome::fail(goneRow(docSpec, row));
        }
        if (!copies.insert(valuesOf(docSpec, row, true), &err)) return DocOutcome::fail(err);
        // stored is null for a new record, so the exception for records without a ledger row
        // applies only to a re-save.
        if (!rewriteLedger(docSpec, key, row, stored ? &*stored : nullptr, &err))
            return DocOutcome::fail(err);
        // The stock moves last in each turn. A refusal leaves without a commit, which also drops
        // the rows written before it; notes gathers the remarks of all rows for the outcome.
        if (moves && !StoreRows::moveStock(docSpec.stock, row, &notes))
            return DocOutcome::stockRefused(notes);
    }
    return tx.commit(&err) ? DocOutcome::done(notes).withPrint(copy) : DocOutcome::fail(err);
}

} // namespace

namespace RegisterStore {

std::optional<QVariantMap> load(const RegisterSpec& docSpec, const QString& key, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                 .arg(quotedIdent(docSpec.table), quotedIdent(docSpec.key)),
                             {key}, &ok, error);
    if (!ok) return std::nullopt;
    // An absent record also counts as an error here, with its own message, so callers can pass
    // *error on without telling the two cases apart.
    if (!q.next()) {
        if (error) *error = goneRecord(key);
        return std::nullopt;
    }
    QVariantMap row;
    const QSqlRecord rec = q.record();
    // Only the columns of the spec are taken over, under their own names, so that the map can go
    // through the same StoreRows helpers as a row from a form.
    for (const DocField& f : docSpec.columns)
        row.insert(f.column, rec.value(f.column));
    return row;
}

DocOutcome saveNew(const RegisterSpec& docSpec, const QList<QVariantMap>& rows, const StockQuestion& ask) {
    return save(docSpec, rows, true, ask);
}

// The rows must carry the key of a stored record; one without it, or whose record is gone, fails
// the whole save.
DocOutcome saveShown(const RegisterSpec& docSpec, const QList<QVariantMap>& rows, const StockQuestion& ask) {
    return save(docSpec, rows, false, ask);
}

DocOutcome remove(const RegisterSpec& docSpec, const QString& given) {
    const QString key = given.trimmed();
    // A row never saved has no counter key: there is nothing stored to delete.
    if (key.isEmpty() && docSpec.counterKey())
        return DocOutcome::fail(QStringLiteral("数据库中已经没有这条记录"));
    if (key.isEmpty()) return DocOutcome::refuse(DocStore::kNoNumber);
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    // Read inside the transaction: the stock is taken back from what is stored now, not from what
    // a form shows.
    const auto stored = load(docSpec, key, &err);
    if (!stored)
        return DocOutcome::fail(docSpec.counterKey() ? QStringLiteral("数据库中已经没有这条记录") : err);
    StockNotes notes;
    // Two ways of undoing the stock: a direct reversal of the stored line, or an ordinary movement
    // in the opposite direction, which can be refused and can leave notes.
    if (docSpec.stock.effect != StockPolicy::Effect::None && docSpec.deleteReversesDirectly) {
        if (!ReverseDocStock({StoreRows::stockLine(docSpec.stock, *stored)}, &err))
            return DocOutcome::fail(err);
    } else if (docSpec.stock.effect != StockPolicy::Effect::None) {
        // What the stored row added is taken out again (and what it took put back), with the
        // stock update's own warnings.
        StockPolicy back = docSpec.stock;
        // effectOf gives the direction of this very row. If it took 5 out, back adds 5 in;
        // otherwise back takes the quantity out.
        back.effect = StoreRows::effectOf(docSpec.stock, *stored) == StockPolicy::Effect::TakeOut
                          ? StockPolicy::Effect::AddIn
                          : StockPolicy::Effect::TakeOut;
        // back.effect is already the opposite of the row's own direction, so no column may decide
        // it again.
        back.effectColumn.clear();
        if (!StoreRows::moveStock(back, *stored, &notes)) return DocOutcome::stockRefused(notes);
    }
    if (!Sql::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                       .arg(quotedIdent(docSpec.table), quotedIdent(docSpec.key)),
                   {key}, &err))
        return DocOutcome::fail(err);
    // Checked before the ledger rows go, because their DELETE would overwrite the count.
    if (Sql::changes() != 1) return DocOutcome::fail(goneRecord(stored->value(docSpec.number).toString()));
    // Depends on ledgerNo alone and not on the yes/no flag, so a ledger row is removed even if the
    // stored flag is 0.
    if (docSpec.ledgerNo && !MoneyLedger::removeFor(docSpec.ledgerNo(key), &err))
        return DocOutcome::fail(err);
    return tx.commit(&err) ? DocOutcome::done(notes) : DocOutcome::fail(err);
}

std::optional<qint64> nextWholeNo(const RegisterSpec& docSpec, QString* error) {
    bool ok = false;
    // The cast makes max compare numbers: as texts "9" would come after "10" and 10 would be given
    // again, while here the answer is 11. An empty table gives NULL and so 1. Nothing is reserved;
    // the number is taken only when a record is saved with it.
    const QVariant v = Sql::scalar(QStringLiteral("SELECT max(CAST(%1 AS INTEGER)) FROM %2")
                                       .arg(quotedIdent(docSpec.key), quotedIdent(docSpec.table)),
                                   {}, &ok, error);
    if (!ok) return std::nullopt;
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

// What row exceptRow may still take: the stock, plus what the listed records already took when
// stored is set, less what the other rows ask for. With 20 in stock, a stored row of 5 being
// edited and a new row of 3, the answer is 20 + 5 - 3 = 22.
std::optional<Num::Decimal> available(const RegisterSpec& docSpec, const QString& name, const QString& grade,
                                      const QList<QVariantMap>& list, int exceptRow, bool stored) {
    const StockPolicy& s = docSpec.stock;
    const QString n = name.trimmed(), g = grade.trimmed();
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT coalesce(数量, 0) AS 数量 FROM 材料规格表 WHERE 类别 = ? "
                                            "AND 品名 = ? AND 规格 = ? LIMIT 1"),
                             {s.category, n, g}, &ok);
    // No such material and a failed query both give nullopt; a material with an empty 数量 gives 0
    // as its starting figure.
    if (!ok || !q.next()) return std::nullopt;
    Num::Decimal free = Num::Decimal::of(q.value(Col::CatalogueItem::quantity));
    // Blanks at the ends and upper or lower case make no difference when rows are compared with
    // the wanted material.
    const auto same = [&](const QVariant& rn, const QVariant& rg) {
        return rn.toString().trimmed().compare(n, Qt::CaseInsensitive) == 0 &&
               rg.toString().trimmed().compare(g, Qt::CaseInsensitive) == 0;
    };
    const QString storedRow = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                  .arg(quotedIdent(s.name), quotedIdent(s.grade), quotedIdent(s.quantity),
                                       quotedIdent(docSpec.table), quotedIdent(docSpec.key));
    for (int i = 0; i < list.size(); ++i) {
        const QVariantMap& row = list.at(i);
        const QString key = row.value(docSpec.key).toString().trimmed();
        // The quantity given back is read from the database, since the listed row may have been
        // edited. If its material was changed, the stored one decides whether anything is added.
        if (stored && !key.isEmpty()) {
            QSqlQuery r = Sql::query(storedRow, {key});
            if (r.next() && same(r.value(s.name), r.value(s.grade)))
                free += Num::Decimal::of(r.value(s.quantity));
        }
        // The row being edited is left out, so its own quantity does not reduce what it may take.
        if (i != exceptRow && same(row.value(s.name), row.value(s.grade)))
            free -= Num::Decimal::of(row.value(s.quantity));
    }
    return free;
}

std::optional<PrintTable> writePrintCopy(const RegisterSpec& docSpec, const QList<QVariantMap>& rows,
                                         QString* error) {
    std::optional<PrintTable> copy = StoreRows::startPrintCopy(docSpec.table, docSpec.columns, error);
    if (!copy) return std::nullopt;
    Transaction tx;
    if (!tx.ok()) return std::nullopt;
    StoreRows::Inserter copies(copy->table, writtenColumns(docSpec));
    // Each row is a copy, so converting the yes/no word leaves the caller's list alone. Its
    // refusal is ignored: a copy prints what is shown, with an unknown word as 0, and none of the
    // checks of a save apply.
    for (QVariantMap row : rows) {
        storeYesNo(docSpec, &row);
        if (!copies.insert(valuesOf(docSpec, row, true), error)) return std::nullopt;
    }
    if (!tx.commit(error)) return std::nullopt;
    return copy;
}

} // namespace RegisterStore
