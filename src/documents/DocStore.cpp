/*
 * Saves, loads and deletes documents stored as one row per line, with the header values repeated
 * in each row, and keeps stock and the ledger 资金流水表 in line with them. A save of an existing
 * document is a take-back followed by a fresh insert: takeBack() undoes the stored stock, rows and
 * ledger entry, then the new lines are written and moved again. Checks run before the first
 * change, and the work happens inside a transaction that is committed as the last step, so an
 * early return leaves it uncommitted. Results tell a refusal, which the user can act on, from a
 * failure of the database.
 */
#include "documents/DocStore.h"

#include "documents/StoreRows.h"

#include "common/DateUtil.h"

#include "app/AppContext.h"
#include "app/InstallSettings.h"
#include "common/Numbers.h"
#include "db/SchemaDef.h"
#include "db/ScratchTable.h"
#include "db/Sql.h"
#include "db/Stock.h"
#include "db/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

// The header is searched first, so a column declared in both places resolves to its header field.
// The pointer leads into the spec and lives as long as it does.
const DocField* DocSpec::field(const QString& column) const {
    for (const DocField& f : header)
        if (f.column == column) return &f;
    for (const DocField& f : lines)
        if (f.column == column) return &f;
    return nullptr;
}

QString DocSpec::label(const QString& column) const {
    return fieldLabel(field(column), column);
}

QString fieldLabel(const DocField* f, const QString& column) {
    return f && !f->label.isEmpty() ? f->label : column;
}

QVariant fieldValue(FieldType type, const QString& text) {
    if (type == FieldType::Number) return Num::val(text);
    if (type == FieldType::Date) {
        // A text that is no date passes through unchanged, so what was typed is not lost here.
        const QString db = DateUtil::toDbDate(text);
        return db.isEmpty() ? text : db;
    }
    return text;
}

double DocRecord::total(const QString& column) const {
    double sum = 0;
    // Normalising after each addition keeps binary residue, as in 0.1 + 0.2, from building up over
    // many lines. A line without the column counts as 0.
    for (const QVariantMap& line : lines)
        sum = Num::normalise15(sum + line.value(column).toDouble());
    return sum;
}

namespace {

const QString kLedger = QStringLiteral("资金流水表");

// Table and column names cannot be bound as parameters, so they go into the SQL text in quoted
// form, while values are bound.
QString quoted(const QString& name) {
    return QuotedTableName(name);
}

struct Row {
    QStringList columns;
    QVariantList values;
};

// Builds one table row from the header fields followed by the line fields. The column order
// depends on the spec alone, so rows built for different lines fit the same prepared column list.
Row rowOf(const DocSpec& docSpec, const DocRecord& doc, const QVariantMap& line, bool forPrint) {
    Row r;
    auto add = [&](const DocField& f, const QVariant& v) {
        r.columns << f.column;
        // The print copy keeps such a column but leaves it blank, so both tables take the same
        // columns.
        r.values << (forPrint && docSpec.notPrinted.contains(f.column) ? QVariant(QStringLiteral(""))
                                                                       : StoreRows::stored(f, v));
    };
    // The key comes from doc.no, which save() has trimmed, and not from whatever the header map
    // holds under that column.
    for (const DocField& f : docSpec.header)
        add(f, f.column == docSpec.key ? QVariant(doc.no) : doc.header.value(f.column));
    for (const DocField& f : docSpec.lines)
        add(f, line.value(f.column));
    return r;
}

bool insert(const QString& table, const Row& r, QString* error) {
    return StoreRows::insert(table, r.columns, r.values, error);
}

// The first value longer than its column allows; a line's with "第n行：" before it.
QString tooLong(const DocSpec& docSpec, const DocRecord& doc) {
    const auto label = [&docSpec](const QString& c) { return docSpec.label(c); };
    QVariantMap header = doc.header;
    // The number lives outside the header map, so it is added to a copy to have its length checked
    // with the rest.
    header.insert(docSpec.key, doc.no);
    if (const QString m = StoreRows::tooLong(docSpec.table, docSpec.header, header, label); !m.isEmpty())
        return m;
    for (int i = 0; i < doc.lines.size(); ++i)
        if (const QString m = StoreRows::tooLong(docSpec.table, docSpec.lines, doc.lines.at(i), label);
            !m.isEmpty())
            return QStringLiteral("第%1行：").arg(i + 1) + m;
    return {};
}

struct LedgerRow {
    QStringList columns = {QStringLiteral("日期"),     QStringLiteral("摘要"),     QStringLiteral("借方金额"),
                           QStringLiteral("贷方金额"), QStringLiteral("交易方式"), QStringLiteral("单据编号"),
                           QStringLiteral("银行帐号"), QStringLiteral("工地名称")};
    QVariantList values;
};

LedgerRow ledgerRow(const DocSpec& docSpec, const DocRecord& doc) {
    const LedgerPolicy& l = docSpec.ledger;
    const double amount = Num::normalise15(doc.total(l.amount));
    LedgerRow r;
    // The values match LedgerRow::columns by position, so the two lists must change together. The
    // amount lands on one side: with credit set, a total of 500 gives 借方金额 0 and 贷方金额 500,
    // otherwise the reverse.
    r.values = {doc.text(l.date),        l.summary ? l.summary(doc) : QString(),
                l.credit ? 0.0 : amount, l.credit ? amount : 0.0,
                doc.text(l.method),      doc.no,
                doc.text(l.account),     doc.text(l.site)};
    // Qt binds a null QString as SQL NULL; the replacement stores an empty text instead.
    for (QVariant& v : r.values)
        if (v.typeId() == QMetaType::QString && v.toString().isNull()) v = QStringLiteral("");
    return r;
}

bool isPaid(const DocSpec& docSpec, const QVariant& flag) {
    return flag.toString().trimmed() == docSpec.ledger.paidValue;
}

// A payment that is not in cash names the bank and the account it went through.
QString missingBank(const DocSpec& docSpec, const DocRecord& doc) {
    const LedgerPolicy& l = docSpec.ledger;
    const QString method = doc.text(l.method).trimmed();
    // Unpaid documents, cash payments and those with no method named need no bank details.
    if (!l.enabled || !isPaid(docSpec, doc.header.value(l.flag)) || method.isEmpty() || method == l.cash)
        return {};
    // A part is demanded only where the policy names a column for it.
    const bool bankMissing = !l.bank.isEmpty() && doc.text(l.bank).trimmed().isEmpty();
    const bool accountMissing = !l.account.isEmpty() && doc.text(l.account).trimmed().isEmpty();
    return bankMissing || accountMissing
               ? QStringLiteral("付款方式为%1时银行和银行帐号不能为空！").arg(method)
               : QString();
}

// Reads the document's lines back as the stock movements they caused, for takeBack() to reverse.
// *rows is -1 when the query failed and 0 when the document has no row, which an empty list alone
// could not tell apart.
QList<StockLine> storedStock(const DocSpec& docSpec, const QString& no, QString* error, int* rows) {
    const StockPolicy& s = docSpec.stock;
    bool ok = false;
    // Without a price column the quantity is selected a second time to keep four result columns;
    // the loop then ignores it and sets the price to 0.
    QSqlQuery q = Sql::query(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %7")
                                 .arg(quoted(s.name), quoted(s.grade), quoted(s.quantity),
                                      quoted(s.price.isEmpty() ? s.quantity : s.price), quoted(docSpec.table),
                                      quoted(docSpec.key),
                                      quoted(docSpec.order.isEmpty() ? docSpec.key : docSpec.order)),
                             {no}, &ok, error);
    QList<StockLine> lines;
    *rows = ok ? 0 : -1;
    if (!ok) return lines;
    const StockDirection dir = StoreRows::direction(s);
    while (q.next()) {
        ++*rows;
        StockLine l;
        l.kind = s.category;
        l.name = Sql::text(q.value(0));
        l.grade = Sql::text(q.value(1));
        l.quantity = q.value(2).toDouble();
        l.price = s.price.isEmpty() ? 0.0 : q.value(3).toDouble();
        l.direction = dir;
        lines << l;
    }
    return lines;
}

// Gives -1 on a failed query, so callers must test for a negative count before comparing with 0.
int countRows(const QString& table, const QString& column, const QString& no, QString* error) {
    bool ok = false;
    const QVariant n =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(quoted(table), quoted(column)),
                    {no}, &ok, error);
    return ok ? n.toInt() : -1;
}

QString gone(const QString& no) {
    return QStringLiteral("数据库中已经没有单据%1").arg(no);
}

// Takes the stored document back inside the open transaction: its stock, its rows and its
// ledger rows. A document with no row is a failure.
DocOutcome takeBack(const DocSpec& docSpec, const QString& no) {
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    // The stock has to be reversed before the delete, because the movements are worked out from
    // the rows about to go.
    if (docSpec.stock.effect != StockPolicy::Effect::None) {
        int rows = 0;
        const QList<StockLine> lines = storedStock(docSpec, no, &err, &rows);
        if (rows < 0) return DocOutcome::fail(err);
        if (!ReverseDocStock(lines, &err)) return DocOutcome::fail(err);
    }
    if (!Sql::exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(docSpec.table), quoted(docSpec.key)),
            {no}, &err))
        return DocOutcome::fail(err);
    // Asked directly after the delete of the document, since the ledger delete below would replace
    // the count. Finding no ledger row there is no failure: an unpaid document has none.
    if (Sql::changes() == 0) return DocOutcome::fail(gone(no));
    if (docSpec.ledger.enabled &&
        !Sql::exec(QStringLiteral("DELETE FROM 资金流水表 WHERE 单据编号 = ?"), {no}, &err))
        return DocOutcome::fail(err);
    return tx.commit(&err) ? DocOutcome::done() : DocOutcome::fail(err);
}

// The owner check of a stored document, against the maker in the database (*maker gets it).
DocOutcome checkOwner(const DocSpec& docSpec, const QString& no, QString* maker = nullptr) {
    // Without a maker column anyone passes, and the document is not looked up; a missing one then
    // shows in takeBack().
    if (docSpec.maker.isEmpty()) return DocOutcome::done();
    QString err;
    const auto stored = DocStore::storedMaker(docSpec, no, &err);
    // Both a failed query and a missing document give nullopt; an empty error text means that the
    // document is missing.
    if (!stored) return DocOutcome::fail(err.isEmpty() ? gone(no) : err);
    if (maker) *maker = *stored;
    return DocStore::mayChange(*stored) ? DocOutcome::done() : DocOutcome::refuse(DocStore::kNotOwner);
}

} // namespace

namespace DocStore {

bool mayChange(const QString& maker) {
    const QString me = app().currentUser.personName;
    // The empty name is ruled out first, otherwise a session without a user would match documents
    // whose maker is blank.
    return !me.isEmpty() && (me == settings().adminUserName || me == maker.trimmed());
}

std::optional<QString> storedMaker(const DocSpec& docSpec, const QString& no, QString* error) {
    bool ok = false;
    // With no maker column the key is selected instead, so the answer still tells whether the
    // document exists.
    QSqlQuery q = Sql::query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                 .arg(quoted(docSpec.maker.isEmpty() ? docSpec.key : docSpec.maker),
                                      quoted(docSpec.table), quoted(docSpec.key)),
                             {no}, &ok, error);
    if (!ok || !q.next()) return std::nullopt;
    return Sql::text(q.value(0));
}

std::optional<DocRecord> load(const DocSpec& docSpec, const QString& no, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                                 .arg(quoted(docSpec.table), quoted(docSpec.key),
                                      quoted(docSpec.order.isEmpty() ? docSpec.key : docSpec.order)),
                             {no}, &ok, error);
    if (!ok) return std::nullopt;
    DocRecord doc;
    doc.no = no;
    bool first = true;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        // The header values are the same in each row of a document, so the first row supplies
        // them.
        if (first) {
            for (const DocField& f : docSpec.header)
                doc.header.insert(f.column, rec.value(f.column));
            first = false;
        }
        QVariantMap line;
        for (const DocField& f : docSpec.lines)
            line.insert(f.column, rec.value(f.column));
        doc.lines << line;
    }
    // Still set after the loop means that no row was found, which counts as an error and not as an
    // empty document.
    if (first) {
        if (error) *error = gone(no);
        return std::nullopt;
    }
    return doc;
}

QString refusal(const DocSpec& docSpec, const DocRecord& doc) {
    // The quantity rule comes before the spec's own check, and zero is refused as well as negative
    // values: lines of 5, 0 and 3 give the message with number 2.
    if (!docSpec.positive.isEmpty())
        for (int i = 0; i < doc.lines.size(); ++i)
            if (doc.lines.at(i).value(docSpec.positive).toDouble() <= 0)
                return docSpec.positiveMessage.arg(i + 1);
    return docSpec.check ? docSpec.check(doc) : QString();
}

DocOutcome save(const DocSpec& docSpec, const DocRecord& given, bool isNew) {
    DocRecord doc = given;
    doc.no = doc.no.trimmed();
    if (doc.no.isEmpty()) return DocOutcome::refuse(kNoNumber);
    // A new document belongs to the current user, whatever maker the form passed in.
    if (!docSpec.maker.isEmpty() && isNew) doc.header.insert(docSpec.maker, app().currentUser.personName);

    QString err;
    if (!CreateFindTable(docSpec.table, FindTable(), &err)) return DocOutcome::fail(err);

    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));

    bool hadLedgerRow = false, storedPaid = false;
    // The number is looked up inside the transaction that later inserts it. An existing number is
    // refused and not overwritten, as a new document must not replace another.
    if (isNew) {
        const int n = countRows(docSpec.table, docSpec.key, doc.no, &err);
        if (n < 0) return DocOutcome::fail(err);
        if (n > 0)
            return DocOutcome::refuse(QStringLiteral("单据编号%1已经存在，不能重复保存！").arg(doc.no));
    } else {
        QString maker;
        if (const DocOutcome owner = checkOwner(docSpec, doc.no, &maker); !owner) return owner;
        // The stored maker is kept, so an administrator's re-save does not take the document over.
        if (!docSpec.maker.isEmpty()) doc.header.insert(docSpec.maker, maker);
        // Both facts must be read before takeBack() deletes the rows they come from. A document
        // stored as paid without a ledger row stays without one on a re-save; one that goes from
        // unpaid to paid gets its row now.
        if (docSpec.ledger.enabled) {
            const int n = countRows(kLedger, QStringLiteral("单据编号"), doc.no, &err);
            if (n < 0) return DocOutcome::fail(err);
            hadLedgerRow = n > 0;
            bool ok = false;
            storedPaid = isPaid(docSpec, Sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                                         .arg(quoted(docSpec.ledger.flag),
                                                              quoted(docSpec.table), quoted(docSpec.key)),
                                                     {doc.no}, &ok, &err));
            if (!ok) return DocOutcome::fail(err);
        }
    }

    // These refusals come before takeBack(), so a rejected document has not yet touched stock or
    // rows.
    if (const QString m = tooLong(docSpec, doc); !m.isEmpty()) return DocOutcome::refuse(m);
    if (const QString m = refusal(docSpec, doc); !m.isEmpty()) return DocOutcome::refuse(m);
    if (const QString m = missingBank(docSpec, doc); !m.isEmpty()) return DocOutcome::refuse(m);
    // The ledger row: written for a paid document, but for one the supplier settlement marked
    // paid (it has no row of its own); a re-save rewrites the row it had.
    const bool writeLedger = docSpec.ledger.enabled &&
                             isPaid(docSpec, doc.header.value(docSpec.ledger.flag)) &&
                             (isNew || hadLedgerRow || !storedPaid);
    LedgerRow ledger;
    if (writeLedger) {
        ledger = ledgerRow(docSpec, doc);
        QStringList labels = ledger.columns;
        // 摘要 and 银行帐号 get longer labels here, so a length message points at the ledger and not at
        // a field of the document. The indexes follow the order of LedgerRow::columns.
        labels[1] = QStringLiteral("资金流水的摘要");
        labels[6] = QStringLiteral("资金流水的银行帐号");
        if (const QString m = Schema::checkLengths(kLedger, ledger.columns, ledger.values, labels);
            !m.isEmpty())
            return DocOutcome::refuse(m);
    }

    // The old movements must be undone before the new ones are made: changing a quantity from 10
    // to 12 first reverses 10, then moves 12. Without this the stock would count both.
    if (!isNew) {
        if (const DocOutcome back = takeBack(docSpec, doc.no); !back) return back;
    }

    // Lives until the function returns, so it spans the moveStock() calls below.
    const StoreRows::AllowNewMaterial allow(docSpec.stock.allowNewMaterial);
    // An empty line is enough here, because just the column names are used.
    const QStringList cols = rowOf(docSpec, doc, {}, false).columns;
    StoreRows::Inserter rows(docSpec.table, cols), copies(FindTable(), cols);
    for (const QVariantMap& line : doc.lines) {
        if (!rows.insert(rowOf(docSpec, doc, line, false).values, &err)) return DocOutcome::fail(err);
        // The print copy is written along with each stored line, so a saved document can be
        // printed from FindTable().
        if (!copies.insert(rowOf(docSpec, doc, line, true).values, &err)) return DocOutcome::fail(err);
        // A refused movement ends the save with an outcome of its own, so the form can tell it
        // from a database error; the rows inserted so far remain uncommitted.
        if (!StoreRows::moveStock(docSpec.stock, line)) return DocOutcome::stockRefused();
        if (docSpec.eachLine && !docSpec.eachLine(line, &err)) return DocOutcome::fail(err);
    }
    // One ledger row covers the whole document, with the total of its lines.
    if (writeLedger) {
        Row r{ledger.columns, ledger.values};
        if (!insert(kLedger, r, &err)) return DocOutcome::fail(err);
    }
    return tx.commit(&err) ? DocOutcome::done() : DocOutcome::fail(err);
}

DocOutcome remove(const DocSpec& docSpec, const QString& given) {
    const QString no = given.trimmed();
    if (no.isEmpty()) return DocOutcome::refuse(kNoNumber);
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    // The owner is checked against the database within the same transaction as the delete, not
    // against what a form may have loaded earlier.
    if (const DocOutcome owner = checkOwner(docSpec, no); !owner) return owner;
    if (const DocOutcome back = takeBack(docSpec, no); !back) return back;
    QString err;
    return tx.commit(&err) ? DocOutcome::done() : DocOutcome::fail(err);
}

// Fills the print table from a record without touching the stored document, stock or ledger, so it
// also serves a document that is not being saved.
bool writePrintCopy(const DocSpec& docSpec, const DocRecord& doc, QString* error) {
    if (!CreateFindTable(docSpec.table, FindTable(), error)) return false;
    Transaction tx;
    if (!tx.ok()) return false;
    StoreRows::Inserter copies(FindTable(), rowOf(docSpec, doc, {}, true).columns);
    for (const QVariantMap& line : doc.lines)
        if (!copies.insert(rowOf(docSpec, doc, line, true).values, error)) return false;
    return tx.commit(error);
}

} // namespace DocStore
