#include "core/documents/DocStore.h"

#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"

#include "core/common/DateUtil.h"

#include "core/app/AppContext.h"
#include "core/app/InstallSettings.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/db/ReceiptAverages.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Stock.h"
#include "core/db/Transaction.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

const DocField* fieldIn(const QList<DocField>& fields, const QString& column) {
    for (const DocField& f : fields)
        if (f.column == column) return &f;
    return nullptr;
}

const DocField* DocSpec::field(const QString& column) const {
    const DocField* f = fieldIn(header, column);
    return f ? f : fieldIn(lines, column);
}

QString DocSpec::label(const QString& column) const {
    return fieldLabel(field(column), column);
}

QString fieldLabel(const DocField* f, const QString& column) {
    return f && !f->label.isEmpty() ? f->label : column;
}

QHash<QString, DeclaredKind> printedKinds(const QList<DocField>& fields) {
    QHash<QString, DeclaredKind> kinds;
    for (const DocField& f : fields)
        kinds.insert(f.column, f.printedKind());
    return kinds;
}

QStringList columnsOf(const QList<DocField>& fields) {
    QStringList columns;
    for (const DocField& f : fields)
        columns << f.column;
    return columns;
}

ValueKind DocField::kind() const {
    if (declaredKind) return *declaredKind;
    return type == FieldType::Number ? ValueKind::Number
           : type == FieldType::Date ? ValueKind::Date
                                     : ValueKind::Text;
}

QVariant fieldValue(FieldType type, const QString& text) {
    if (type == FieldType::Number) return Num::Decimal::parse(text).toVariant();
    if (type == FieldType::Date) {
        const QString db = DateUtil::toDbDate(text);
        return db.isEmpty() ? text : db;
    }
    return text;
}

Num::Decimal DocRecord::total(const QString& column) const {
    Num::Decimal sum;
    for (const QVariantMap& line : lines)
        sum += Num::Decimal::of(line.value(column));
    return sum;
}

namespace {

QString quoted(const QString& name) {
    return QuotedTableName(name);
}

struct Row {
    QStringList columns;
    QVariantList values;
};

// A field's value as its row holds it: stored, or on the print copy as printed.
QVariant cellOf(const DocSpec& docSpec, const DocField& f, const QVariant& v, bool forPrint) {
    if (forPrint && docSpec.notPrinted.contains(f.column)) return QVariant(QStringLiteral(""));
    return forPrint ? StoreRows::printed(f, v) : StoreRows::stored(f, v);
}

Row rowOf(const DocSpec& docSpec, const DocRecord& doc, const QVariantMap& line, bool forPrint) {
    Row r;
    auto add = [&](const DocField& f, const QVariant& v) {
        r.columns << f.column;
        r.values << cellOf(docSpec, f, v, forPrint);
    };
    for (const DocField& f : docSpec.header)
        add(f, f.column == docSpec.key ? QVariant(doc.no) : doc.header.value(f.column));
    for (const DocField& f : docSpec.lines)
        add(f, line.value(f.column));
    for (const QString& c : docSpec.keptOnResave)
        if (doc.header.contains(c)) {
            r.columns << c;
            r.values << doc.header.value(c);
        }
    return r;
}

// The values of each line's row, in rowOf's order: the header's made once for the document, the
// line's own in their places (a save made them again for every line, twice).
class LineRows {
public:
    LineRows(const DocSpec& docSpec, const DocRecord& doc, bool forPrint)
        : m_spec(docSpec), m_print(forPrint), m_base(rowOf(docSpec, doc, {}, forPrint).values) {}
    QVariantList of(const QVariantMap& line) const {
        QVariantList v = m_base;
        const qsizetype at = m_spec.header.size();
        for (qsizetype i = 0; i < m_spec.lines.size(); ++i) {
            const DocField& f = m_spec.lines.at(i);
            v[at + i] = cellOf(m_spec, f, line.value(f.column), m_print);
        }
        return v;
    }

private:
    const DocSpec& m_spec;
    bool m_print;
    QVariantList m_base;
};

// The first value longer than its column allows; a line's with "第n行：" before it.
QString tooLong(const DocSpec& docSpec, const DocRecord& doc) {
    const auto label = [&docSpec](const QString& c) { return docSpec.label(c); };
    QVariantMap header = doc.header;
    header.insert(docSpec.key, doc.no);
    if (const QString m = StoreRows::tooLong(docSpec.table, docSpec.header, header, label); !m.isEmpty())
        return m;
    for (int i = 0; i < doc.lines.size(); ++i)
        if (const QString m = StoreRows::tooLong(docSpec.table, docSpec.lines, doc.lines.at(i), label);
            !m.isEmpty())
            return QStringLiteral("第%1行：").arg(i + 1) + m;
    return {};
}

// The document's total of a money column (its ledger row's amount among them) past the range,
// as the message naming it; empty when every total is in range or the lines keep no money.
QString totalOutOfRange(const DocSpec& docSpec, const DocRecord& doc) {
    for (const DocField& f : docSpec.lines)
        if (f.isMoney())
            if (const Num::Decimal total = doc.total(f.column); !total.inRange())
                return Num::rangeMessage(docSpec.label(f.column) + QStringLiteral("合计"), total);
    return {};
}

MoneyLedger::Entry ledgerEntry(const DocSpec& docSpec, const DocRecord& doc, bool isNew) {
    const LedgerPolicy& l = docSpec.ledger;
    MoneyLedger::Entry e;
    e.date = doc.text(l.date);
    e.summary = l.summary ? l.summary(doc) : QString();
    (l.credit ? e.credit : e.debit) = doc.total(l.amount);
    e.method = doc.text(l.method);
    e.no = doc.no;
    e.account = doc.text(l.account);
    e.site = doc.text(l.site);
    if (l.adjust) l.adjust(doc, isNew, e);
    return e;
}

bool isPaid(const DocSpec& docSpec, const QVariant& flag) {
    return flag.toString().trimmed() == docSpec.ledger.paidValue;
}

// A payment that is not in cash names the bank and the account it went through.
QString missingBank(const DocSpec& docSpec, const DocRecord& doc) {
    const LedgerPolicy& l = docSpec.ledger;
    if (!l.enabled || !isPaid(docSpec, doc.header.value(l.flag))) return {};
    return MoneyLedger::missingBank(doc.text(l.method), l.bank.isEmpty() ? QString() : doc.text(l.bank),
                                    l.account.isEmpty() ? QStringLiteral("-") : doc.text(l.account),
                                    !l.bank.isEmpty(), l.cash);
}

// The counter column under which a receiving document's lines keep the average they met; empty
// for a document that does not re-weight the price.
QString rowIdOf(const DocSpec& docSpec) {
    static const QString id = QStringLiteral("ID");
    const TableDef* t = Schema::table(docSpec.table);
    return docSpec.stock.effect == StockPolicy::Effect::Receive && t && t->column(id) ? id : QString();
}

// The stored lines as their stock sees them, and (*before, by line) the average each receipt
// line met when it was saved.
QList<StockLine> storedStock(const DocSpec& docSpec, const QString& no, QString* error, int* rows,
                             QList<std::optional<Num::Decimal>>* before, QVariantList* saved) {
    const StockPolicy& s = docSpec.stock;
    const QString table = quoted(docSpec.table), rowId = rowIdOf(docSpec);
    const auto ofPrior = [&](const QString& column) {
        return rowId.isEmpty() ? QStringLiteral("NULL")
                               : QStringLiteral("(SELECT a.%1 FROM %2 a WHERE a.表名 = ? AND a.行ID = %3.%4)")
                                     .arg(column, quoted(PriorAverageTable()), table, quoted(rowId));
    };
    const QString order = quoted(docSpec.order.isEmpty() ? docSpec.key : docSpec.order) +
                          (rowId.isEmpty() ? QString() : QStringLiteral(", ") + quoted(rowId));
    QVariantList params;
    if (!rowId.isEmpty()) params << docSpec.table << docSpec.table;
    params << no;
    // The columns the stock policy reads, and the prior average under a name of its own.
    QStringList columns{s.name, s.grade, s.quantity};
    for (const QString& c : {s.price, s.categoryColumn, s.effectColumn})
        if (!c.isEmpty()) columns << c;
    columns.removeDuplicates();
    QStringList selected;
    for (const QString& c : columns)
        selected << quoted(c);
    const QString prior = QStringLiteral("prior_average"), place = QStringLiteral("prior_place");
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT %1, %2 AS %3, %4 AS %5 FROM %6 WHERE %7 = ? ORDER BY %8")
                       .arg(selected.join(QStringLiteral(", ")), ofPrior(QStringLiteral("均价")), prior,
                            ofPrior(QStringLiteral("rowid")), place, table, quoted(docSpec.key), order),
                   params, &ok, error);
    QList<StockLine> lines;
    *rows = ok ? 0 : -1;
    if (!ok) return lines;
    while (q.next()) {
        ++*rows;
        QVariantMap line;
        for (const QString& c : columns)
            line.insert(c, q.value(c));
        lines << StoreRows::stockLine(s, line);
        const QVariant met = q.value(prior);
        before->append(met.isNull() ? std::nullopt : std::optional(Num::Decimal::of(met)));
        saved->append(q.value(place));
    }
    return lines;
}

// Which receipt lines of the document were followed by a receipt line of the same material in
// another document: the averages before are recorded in the order of the saves, so such a line was
// saved after the average before was recorded at the line's place. One statement asks this of a
// run of up to kSinceRun lines, each compared as it was read (`StoreRows::stockLine`); the last
// run is filled up with lines that have no place and so match nothing.
constexpr int kSinceRun = 32;
// The saves after the earliest line are read at once while they number at most this many a line:
// the question of each line reads every receipt line of its material, dozens in a long-used book.
constexpr int kSinceFew = 64;

bool savedSince(const DocSpec& docSpec, const QString& no, const QList<StockLine>& lines,
                const QVariantList& places, QList<bool>* since, QString* error) {
    *since = QList<bool>(lines.size(), false);
    QList<qsizetype> asked; // the receipt lines with a place
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).direction == StockDirection::Receipt && !places.at(i).isNull()) asked << i;
    if (asked.isEmpty()) return true;
    const StockPolicy& s = docSpec.stock;
    // A save's average before takes the next row id. While few saves came after the earliest of
    // the lines, one read of them tells whether any is another document's line of this table; if
    // none is, no line was followed (a receipt saved again soon after its save).
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const qsizetype i : asked)
        earliest = std::min(earliest, places.at(i).toLongLong());
    bool ok = false;
    const qint64 last =
        Sql::scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(PriorAverageTable())), {}, &ok,
                    error)
            .toLongLong();
    if (!ok) return false;
    if (last - earliest <= kSinceFew * asked.size()) {
        // "+" keeps the read on the row ids since the earliest, not on all of the table's averages.
        const QVariant any = Sql::scalar(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 a JOIN %2 t ON t.%3 = a.行ID WHERE a.rowid > ? "
                           "AND +a.表名 = ? AND t.%4 <> ?)")
                .arg(quoted(PriorAverageTable()), quoted(docSpec.table), quoted(rowIdOf(docSpec)),
                     quoted(docSpec.key)),
            {earliest, docSpec.table, no}, &ok, error);
        if (!ok) return false;
        if (any.toInt() == 0) return true;
    }
    const bool byKind = !s.categoryColumn.isEmpty() && Schema::table(docSpec.table)->column(s.categoryColumn);
    const QString one = byKind ? QStringLiteral("(?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?, NULL)");
    QStringList run;
    for (int k = 0; k < kSinceRun; ++k)
        run << one;
    const QString sql =
        QStringLiteral("WITH l (i, place, name, grade, kind) AS (VALUES %1) "
                       "SELECT coalesce(sum(1 << l.i), 0) FROM l WHERE EXISTS (SELECT 1 FROM %2 a "
                       "JOIN %3 t ON t.%4 = a.行ID WHERE a.表名 = ? AND a.rowid > l.place "
                       "AND t.%5 = l.name AND t.%6 = l.grade AND t.%7 <> ?")
            .arg(run.join(QStringLiteral(", ")), quoted(PriorAverageTable()), quoted(docSpec.table),
                 quoted(rowIdOf(docSpec)), quoted(s.name), quoted(s.grade), quoted(docSpec.key)) +
        (byKind ? QStringLiteral(" AND t.%1 = l.kind)").arg(quoted(s.categoryColumn)) : QStringLiteral(")"));
    for (qsizetype from = 0; from < asked.size(); from += kSinceRun) {
        QVariantList params;
        for (int k = 0; k < kSinceRun; ++k) {
            params << k;
            if (from + k < asked.size()) {
                const qsizetype i = asked.at(from + k);
                const StockLine& line = lines.at(i);
                params << places.at(i) << line.name << line.grade;
                if (byKind) params << line.kind;
            } else {
                params << QVariant() << QVariant() << QVariant();
                if (byKind) params << QVariant();
            }
        }
        params << docSpec.table << no;
        const qint64 found = Sql::scalar(sql, params, &ok, error).toLongLong();
        if (!ok) return false;
        for (int k = 0; k < kSinceRun && from + k < asked.size(); ++k)
            (*since)[asked.at(from + k)] = (found >> k) & 1;
    }
    return true;
}

// The prices of the material's receipt lines stored in the document's table besides its own.
OtherReceiptPrices otherReceipts(const DocSpec& docSpec, const QString& no) {
    const StockPolicy& s = docSpec.stock;
    if (rowIdOf(docSpec).isEmpty()) return {};
    return [&docSpec, &s, no](const StockLine& line, std::optional<PriceRange>* range, QString* error) {
        range->reset();
        bool ok = false;
        const auto row =
            Sql::firstRow(QStringLiteral("SELECT min(%1), max(%1) FROM %2 WHERE %3 = ? AND %4 = ? "
                                         "AND %5 <> ? AND %1 > 0")
                              .arg(quoted(s.price), quoted(docSpec.table), quoted(s.name), quoted(s.grade),
                                   quoted(docSpec.key)),
                          {line.name, line.grade, no}, &ok, error);
        if (!ok) return false;
        if (row && !row->at(0).isNull())
            *range = PriceRange{Num::Decimal::of(row->at(0)), Num::Decimal::of(row->at(1))};
        return true;
    };
}

// Each receipt line's average before, kept under the row it was saved as.
// A line written again unchanged keeps its place among the saves (`place`, empty for a new one).
bool keepBefore(const DocSpec& docSpec, const QVariant& rowId, const std::optional<Num::Decimal>& before,
                const QVariant& place, QString* error) {
    if (!before) return true;
    static const QString insert =
        QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, 表名, 行ID, 均价) VALUES (?, ?, ?, ?)")
            .arg(quoted(PriorAverageTable()));
    return Sql::exec(insert, {place, docSpec.table, rowId, before->toVariant()}, error);
}

int countRows(const QString& table, const QString& column, const QString& no, QString* error) {
    bool ok = false;
    const QVariant n =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(quoted(table), quoted(column)),
                    {no}, &ok, error);
    return ok ? n.toInt() : -1;
}

// A line as its stock sees it: with the document's 类别 and the column choosing its effect
// where the header holds them.
QVariantMap stockInput(const DocSpec& docSpec, const DocRecord& doc, const QVariantMap& line) {
    QVariantMap withHeader = line;
    for (const QString& c : {docSpec.stock.categoryColumn, docSpec.stock.effectColumn})
        if (!c.isEmpty() && !line.contains(c)) withHeader.insert(c, doc.header.value(c));
    return withHeader;
}

// A count set the stock without keeping what it was: nothing can take it back.
bool countedOnce(const DocSpec& docSpec) {
    return docSpec.stock.effect == StockPolicy::Effect::SetCount;
}
const QString kCountedOnce = QStringLiteral("已经保存的盘点单不能修改或删除！");

QString gone(const QString& no) {
    return QStringLiteral("数据库中已经没有单据%1").arg(no);
}

// Takes the stored document back inside the open transaction: the stock effect of its stored
// lines (only of the materials `materials` picks from them, when given), its rows and its
// ledger rows. A document with no row is a failure.
using Befores = QList<std::optional<Num::Decimal>>;
DocOutcome takeBack(const DocSpec& docSpec, const QString& no,
                    const std::function<QSet<QStringList>(const QList<StockLine>&, const Befores&,
                                                          const QVariantList&)>& materials = {}) {
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    QString err;
    if (docSpec.stock.effect != StockPolicy::Effect::None) {
        int rows = 0;
        Befores before;
        QVariantList places;
        QList<StockLine> lines = storedStock(docSpec, no, &err, &rows, &before, &places);
        if (rows < 0) return DocOutcome::fail(err);
        if (materials) {
            const QSet<QStringList> changed = materials(lines, before, places);
            QList<StockLine> kept;
            Befores keptBefore;
            QVariantList keptPlaces;
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (changed.contains(StoreRows::materialOf(lines.at(i)))) {
                    kept << lines.at(i);
                    keptBefore << before.at(i);
                    keptPlaces << places.at(i);
                }
            lines = kept;
            before = keptBefore;
            places = keptPlaces;
        }
        // The average before is the undo only while no later receipt moved the price since.
        QList<bool> moved;
        if (!savedSince(docSpec, no, lines, places, &moved, &err)) return DocOutcome::fail(err);
        if (!ReverseReceiptStock(lines, before, otherReceipts(docSpec, no), &err, moved))
            return DocOutcome::fail(err);
    }
    if (docSpec.takenBack && !docSpec.takenBack(no, &err)) return DocOutcome::fail(err);
    if (const QString rowId = rowIdOf(docSpec);
        !rowId.isEmpty() &&
        !Sql::exec(
            QStringLiteral("DELETE FROM %1 WHERE 表名 = ? AND 行ID IN (SELECT %2 FROM %3 WHERE %4 = ?)")
                .arg(quoted(PriorAverageTable()), quoted(rowId), quoted(docSpec.table), quoted(docSpec.key)),
            {docSpec.table, no}, &err))
        return DocOutcome::fail(err);
    if (!Sql::exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(docSpec.table), quoted(docSpec.key)),
            {no}, &err))
        return DocOutcome::fail(err);
    if (Sql::changes() == 0) return DocOutcome::fail(gone(no));
    if (docSpec.ledger.enabled && !MoneyLedger::removeFor(no, &err)) return DocOutcome::fail(err);
    return tx.commit(&err) ? DocOutcome::done() : DocOutcome::fail(err);
}

// The owner check of a stored document, against the maker in the database (*maker gets it).
DocOutcome checkOwner(const DocSpec& docSpec, const QString& no, QString* maker = nullptr) {
    if (docSpec.maker.isEmpty()) return DocOutcome::done();
    QString err;
    const auto stored = DocStore::storedMaker(docSpec, no, &err);
    if (!stored) return DocOutcome::fail(err.isEmpty() ? gone(no) : err);
    if (maker) *maker = *stored;
    return DocStore::mayChange(*stored) ? DocOutcome::done() : DocOutcome::refuse(DocStore::kNotOwner);
}

} // namespace

namespace DocStore {

bool mayChange(const QString& maker) {
    const QString me = app().currentUser.personName;
    return !me.isEmpty() && (me == settings().adminUserName || me == maker.trimmed());
}

std::optional<QString> storedMaker(const DocSpec& docSpec, const QString& no, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                 .arg(quoted(docSpec.maker.isEmpty() ? docSpec.key : docSpec.maker),
                                      quoted(docSpec.table), quoted(docSpec.key)),
                             {no}, &ok, error);
    if (!ok || !q.next()) return std::nullopt;
    return Sql::text(q.value(docSpec.maker.isEmpty() ? docSpec.key : docSpec.maker));
}

std::optional<DocRecord> load(const DocSpec& docSpec, const QString& no, QString* error) {
    bool ok = false;
    // In the order the lines were saved, as the stock reads them back.
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3%4")
            .arg(quoted(docSpec.table), quoted(docSpec.key),
                 quoted(docSpec.order.isEmpty() ? docSpec.key : docSpec.order),
                 rowIdOf(docSpec).isEmpty() ? QString() : QStringLiteral(", ") + quoted(rowIdOf(docSpec))),
        {no}, &ok, error);
    if (!ok) return std::nullopt;
    DocRecord doc;
    doc.no = no;
    bool first = true;
    while (q.next()) {
        const QSqlRecord rec = q.record();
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
    if (first) {
        if (error) *error = gone(no);
        return std::nullopt;
    }
    return doc;
}

QString refusal(const DocSpec& docSpec, const DocRecord& doc) {
    if (!docSpec.positive.isEmpty())
        for (int i = 0; i < doc.lines.size(); ++i)
            if (Num::Decimal::of(doc.lines.at(i).value(docSpec.positive)).sign() <= 0)
                return docSpec.positiveMessage.arg(i + 1);
    return docSpec.check ? docSpec.check(doc) : QString();
}

DocOutcome save(const DocSpec& docSpec, const DocRecord& given, bool isNew, const StockQuestion& ask) {
    DocRecord doc = given;
    doc.no = doc.no.trimmed();
    if (doc.no.isEmpty()) return DocOutcome::refuse(kNoNumber);
    if (!isNew && countedOnce(docSpec)) return DocOutcome::refuse(kCountedOnce);
    if (!docSpec.maker.isEmpty() && isNew) doc.header.insert(docSpec.maker, app().currentUser.personName);
    doc.header = StoreRows::normalised(docSpec.table, docSpec.header, doc.header);
    for (QVariantMap& line : doc.lines)
        line = StoreRows::normalised(docSpec.table, docSpec.lines, line);
    if (!docSpec.wordsColumn.isEmpty())
        doc.header.insert(docSpec.wordsColumn,
                          AmountInWords(Num::Decimal::of(doc.header.value(docSpec.wordsAmount))));

    QString err;
    const std::optional<PrintTable> copy = StoreRows::startPrintCopy(docSpec.table, docSpec.fields(), &err);
    if (!copy) return DocOutcome::fail(err);

    // The checks read only; the transaction opens once the questions have been answered.
    bool hadLedgerRow = false, storedPaid = false;
    if (isNew) {
        const int n = countRows(docSpec.table, docSpec.key, doc.no, &err);
        if (n < 0) return DocOutcome::fail(err);
        if (n > 0)
            return DocOutcome::refuse(QStringLiteral("单据编号%1已经存在，不能重复保存！").arg(doc.no));
    } else {
        QString maker;
        if (const DocOutcome owner = checkOwner(docSpec, doc.no, &maker); !owner) return owner;
        if (!docSpec.maker.isEmpty()) doc.header.insert(docSpec.maker, maker);
        for (const QString& c : docSpec.keptOnResave) {
            bool ok = false;
            const QVariant v = Sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                               .arg(quoted(c), quoted(docSpec.table), quoted(docSpec.key)),
                                           {doc.no}, &ok, &err);
            if (!ok) return DocOutcome::fail(err);
            doc.header.insert(c, v);
        }
        if (docSpec.ledger.enabled) {
            const int n = MoneyLedger::countFor(doc.no, &err);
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

    if (const QString m = tooLong(docSpec, doc); !m.isEmpty()) return DocOutcome::refuse(m);
    if (const QString m = totalOutOfRange(docSpec, doc); !m.isEmpty()) return DocOutcome::refuse(m);
    if (const QString m = refusal(docSpec, doc); !m.isEmpty()) return DocOutcome::refuse(m);
    if (const QString m = missingBank(docSpec, doc); !m.isEmpty()) return DocOutcome::refuse(m);
    // The ledger row: written for a paid document, but for one the supplier settlement marked
    // paid (it has no row of its own); a re-save rewrites the row it had.
    const bool writeLedger = docSpec.ledger.enabled &&
                             isPaid(docSpec, doc.header.value(docSpec.ledger.flag)) &&
                             (isNew || hadLedgerRow || !storedPaid);
    MoneyLedger::Entry ledger;
    if (writeLedger) {
        ledger = ledgerEntry(docSpec, doc, isNew);
        if (const QString m = MoneyLedger::tooLong(ledger); !m.isEmpty()) return DocOutcome::refuse(m);
    }

    const bool movesStock = docSpec.stock.effect != StockPolicy::Effect::None;
    QList<StockLine> stock;
    if (movesStock)
        for (const QVariantMap& line : doc.lines)
            stock << StoreRows::stockLine(docSpec.stock, stockInput(docSpec, doc, line));
    StockNotes notes;
    if (movesStock && !AskMissingMaterials(stock, docSpec.stock.allowNewMaterial, ask, &notes))
        return DocOutcome::stockRefused(notes);

    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    // Decision 15: a re-save moves only the materials whose lines changed; an unchanged one
    // leaves every quantity and price exactly as they were.
    std::optional<QSet<QStringList>> changed;
    // The averages before of the receipt lines of materials left unchanged, in line order: the
    // lines are written again as they were and keep them.
    QHash<QStringList, QList<std::pair<std::optional<Num::Decimal>, QVariant>>> keptBefore;
    if (!isNew) {
        const auto compare = [&](const QList<StockLine>& stored, const Befores& before,
                                 const QVariantList& places) {
            changed = StoreRows::changedMaterials(stored, stock);
            for (qsizetype i = 0; i < stored.size(); ++i)
                if (!changed->contains(StoreRows::materialOf(stored.at(i))))
                    keptBefore[StoreRows::materialOf(stored.at(i))] << std::pair(before.at(i), places.at(i));
            return *changed;
        };
        if (const DocOutcome back = takeBack(docSpec, doc.no, compare); !back) return back;
    }
    const bool keepsBefore = movesStock && !rowIdOf(docSpec).isEmpty();

    const StoreRows::AllowNewMaterial allow(docSpec.stock.allowNewMaterial);
    const QStringList cols = rowOf(docSpec, doc, {}, false).columns;
    StoreRows::Inserter rows(docSpec.table, cols), copies(copy->table, cols);
    const LineRows stored(docSpec, doc, false), printed(docSpec, doc, true);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const QVariantMap& line = doc.lines.at(i);
        if (!rows.insert(stored.of(line), &err)) return DocOutcome::fail(err);
        const QVariant rowId = keepsBefore ? rows.lastId() : QVariant();
        if (!copies.insert(printed.of(line), &err)) return DocOutcome::fail(err);
        const bool moves = movesStock && (!changed || changed->contains(StoreRows::materialOf(stock.at(i))));
        const bool keeps = keepsBefore && stock.at(i).direction == StockDirection::Receipt;
        // The average a receipt line weighed in comes from the stock row its move reads.
        std::optional<Num::Decimal> before;
        if (moves && !StoreRows::moveStock(docSpec.stock, stockInput(docSpec, doc, line), &notes,
                                           keeps ? &before : nullptr))
            return DocOutcome::stockRefused(notes);
        if (keeps) {
            QVariant place;
            if (!moves)
                if (auto& kept = keptBefore[StoreRows::materialOf(stock.at(i))]; !kept.isEmpty())
                    std::tie(before, place) = kept.takeFirst();
            if (!keepBefore(docSpec, rowId, before, place, &err)) return DocOutcome::fail(err);
        }
        if (docSpec.eachLine && !docSpec.eachLine(line, &err)) return DocOutcome::fail(err);
    }
    if (docSpec.saved && !docSpec.saved(doc, &err)) return DocOutcome::fail(err);
    if (writeLedger && !MoneyLedger::append(ledger, &err)) return DocOutcome::fail(err);
    return tx.commit(&err) ? DocOutcome::done(notes).withPrint(copy) : DocOutcome::fail(err);
}

DocOutcome remove(const DocSpec& docSpec, const QString& given) {
    const QString no = given.trimmed();
    if (no.isEmpty()) return DocOutcome::refuse(kNoNumber);
    if (countedOnce(docSpec)) return DocOutcome::refuse(kCountedOnce);
    Transaction tx;
    if (!tx.ok()) return DocOutcome::fail(QStringLiteral("无法开始事务"));
    if (const DocOutcome owner = checkOwner(docSpec, no); !owner) return owner;
    QString err;
    if (docSpec.removable) {
        const QString why = docSpec.removable(no, &err);
        if (!err.isEmpty()) return DocOutcome::fail(err);
        if (!why.isEmpty()) return DocOutcome::refuse(why);
    }
    if (const DocOutcome back = takeBack(docSpec, no); !back) return back;
    return tx.commit(&err) ? DocOutcome::done() : DocOutcome::fail(err);
}

std::optional<PrintTable> writePrintCopy(const DocSpec& docSpec, const DocRecord& doc, QString* error) {
    std::optional<PrintTable> copy = StoreRows::startPrintCopy(docSpec.table, docSpec.fields(), error);
    if (!copy) return std::nullopt;
    Transaction tx;
    if (!tx.ok()) return std::nullopt;
    StoreRows::Inserter copies(copy->table, rowOf(docSpec, doc, {}, true).columns);
    const LineRows printed(docSpec, doc, true);
    for (const QVariantMap& line : doc.lines)
        if (!copies.insert(printed.of(line), error)) return std::nullopt;
    if (!tx.commit(error)) return std::nullopt;
    return copy;
}

} // namespace DocStore
