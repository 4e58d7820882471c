/*
 * Stores loans and repayments of money and keeps two other places in step with them: the person's
 * running debt and the money ledger. Both kinds run through the same code, with columnsOf() and
 * table() choosing the names each needs. A save goes through check(), trimmed() and tooLong()
 * before a transaction opens, then undoes the stored record if there is one, inserts the new row,
 * and applies its debt and ledger entry. Deleting runs the undo half alone. The queries at the end
 * read the same tables and add what wages took back of a person's loans.
 */
#include "core/finance/LoanStore.h"

#include "core/common/ChineseAmount.h"
#include "core/db/Columns.h"
#include "core/db/Numbering.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/db/StaffBalance.h"
#include "core/db/Transaction.h"
#include "core/documents/MoneyLedgerStore.h"
#include "core/documents/StoreRows.h"

#include <QSqlQuery>

namespace Loans {
namespace {

// The columns a record's members are kept in, by the kind's table.
struct RecordColumns {
    // Same order as Record's members; the two tables in columnsOf() are filled by position, so a
    // member moved here must move there too.
    QString no, date, kind, person, amount, words, method, handler, site, note, bank, account;
};
// Both sets are built once and live as long as the program, so the reference may be kept, as the
// row readers below do in their lambdas.
const RecordColumns& columnsOf(DocKind d) {
    namespace L = Col::Loan;
    namespace P = Col::Repayment;
    static const RecordColumns loan{L::no,     L::date,    L::kind, L::person, L::amount, L::words,
                                    L::method, L::handler, L::site, L::note,   L::bank,   L::account};
    static const RecordColumns repayment{P::no,     P::date,    P::kind, P::person, P::amount, P::words,
                                         P::method, P::handler, P::site, P::note,   P::bank,   P::account};
    return d == DocKind::Loan ? loan : repayment;
}

// The record's columns in Record's order.
QString columns(DocKind d) {
    // The order here is also the order of the values bound in save(), so the two must change
    // together.
    const RecordColumns& c = columnsOf(d);
    return QStringList{c.no,     c.date,    c.kind, c.person, c.amount, c.words,
                       c.method, c.handler, c.site, c.note,   c.bank,   c.account}
        .join(QStringLiteral(", "));
}

// The two kinds of document share no word, so a loan marked 收入 or a repayment marked 借出 is
// refused.
bool validKind(DocKind d, const QString& kind) {
    return d == DocKind::Loan ? (kind == QStringLiteral("借出") || kind == QStringLiteral("借入"))
                              : (kind == QStringLiteral("收入") || kind == QStringLiteral("付款"));
}

// Builds the ledger row of a record. Money leaving (借出, 付款) goes to credit and money arriving (借入,
// 收入) to debit; the other side keeps its default. A loan lent in cash reads as the person followed
// by 借款(现金), a repayment paid out as 还, the person and (现金). The record's number goes along as the
// key by which removeFor() finds the row again.
MoneyLedger::Entry ledgerEntry(DocKind d, const Record& r) {
    MoneyLedger::Entry e;
    e.date = r.date;
    const QString how = QLatin1Char('(') + r.method + QLatin1Char(')');
    const Num::Decimal amount = r.amount;
    if (d == DocKind::Loan) {
        e.summary = r.person + QStringLiteral("借款") + how;
        (r.kind == QStringLiteral("借出") ? e.credit : e.debit) = amount;
    } else if (r.kind == QStringLiteral("收入")) {
        e.summary = r.person + QStringLiteral("还款") + how;
        e.debit = amount;
    } else {
        e.summary = QStringLiteral("还") + r.person + how;
        e.credit = amount;
    }
    e.method = r.method;
    e.no = r.no;
    e.account = r.account;
    e.site = r.site;
    return e;
}

// The stored record's effect undone (or a new one's applied, sign +1).
bool applyDebt(DocKind d, const Record& r, int sign, QString* error) {
    // The change is signed already, so undoing just negates it: a received repayment of 200 gives
    // -200 when applied and +200 when undone. 借入 and 付款 give zero and return here without touching
    // any staff balance, so their person need not be on the staff.
    const Num::Decimal change = debtChange(d, r.kind, r.amount);
    if (change.isZero()) return true;
    return AddStaffDebt(r.person, sign > 0 ? change : -change, error);
}

// Brings a record into the form that is stored. The date is left as given. The amount is rounded
// before the words are made from it, so figure and words cannot differ.
Record trimmed(Record r) {
    for (QString* s :
         {&r.no, &r.kind, &r.person, &r.words, &r.method, &r.handler, &r.site, &r.note, &r.bank, &r.account})
        *s = s->trimmed();
    r.amount = r.amount.rounded(Num::Decimal::kMoney);
    // the words always tell the amount saved, whatever the field showed
    r.words = AmountInWords(r.amount);
    return r;
}

// The first text too long for its column (the record's or its ledger row's), as the message
// naming the field; empty when all fit.
QString tooLong(DocKind d, const Record& r) {
    const RecordColumns& c = columnsOf(d);
    // Holds the text columns only, matching the filter on FieldType::Text below; a text column
    // added to fields() needs its value here as well.
    const QVariantMap row{{c.no, r.no},          {c.kind, r.kind},     {c.person, r.person},
                          {c.words, r.words},    {c.method, r.method}, {c.handler, r.handler},
                          {c.site, r.site},      {c.note, r.note},     {c.bank, r.bank},
                          {c.account, r.account}};
    QList<DocField> texts;
    for (const DocField& f : fields(d))
        if (f.type == FieldType::Text) texts << f;
    const QString m = StoreRows::tooLong(table(d), texts, row, [](const QString& c) { return c; });
    // The ledger is asked only once the record itself fits. Its summary joins the person, the
    // method and fixed words, so it can be too long even where each part fits its own column.
    return m.isEmpty() ? MoneyLedger::tooLong(ledgerEntry(d, r)) : m;
}

} // namespace

// Both lists are made once, on the first call for either kind, and the reference stays valid
// afterwards.
const QList<DocField>& fields(DocKind d) {
    const auto make = [](const RecordColumns& c) {
        using F = DocField;
        return QList<DocField>{F::text(c.no),      {c.date, FieldType::Date, {}},
                               F::text(c.kind),    F::text(c.person),
                               F::money(c.amount), F::text(c.words),
                               F::text(c.method),  F::text(c.handler),
                               F::text(c.site),    F::text(c.note),
                               F::text(c.bank),    F::text(c.account)};
    };
    static const QList<DocField> loan = make(columnsOf(DocKind::Loan)),
                                 repayment = make(columnsOf(DocKind::Repayment));
    return d == DocKind::Loan ? loan : repayment;
}

QString table(DocKind d) {
    return d == DocKind::Loan ? QStringLiteral("借款表") : QStringLiteral("还款表");
}
QString prefix(DocKind d) {
    return d == DocKind::Loan ? QStringLiteral("JK") : QStringLiteral("HK");
}

std::optional<QString> newNo(DocKind d, QString* error) {
    return GetNewNo(table(d), prefix(d), error);
}

// Lending out 500 gives +500 and receiving 200 back gives -200, leaving a debt of 300. save() and
// remove() both take the figure from here through applyDebt(), so what is undone matches what was
// applied as long as this rule stays the same for stored records.
Num::Decimal debtChange(DocKind d, const QString& kind, Num::Decimal amount) {
    if (d == DocKind::Loan && kind == QStringLiteral("借出")) return amount;
    if (d == DocKind::Repayment && kind == QStringLiteral("收入")) return -amount;
    return {};
}

// Tests run in order and the first that fails gives the message. Texts are trimmed for the tests
// for blanks, so spaces alone count as empty.
QString check(DocKind d, const Record& r) {
    if (r.no.trimmed().isEmpty()) return QStringLiteral("编号不能为空！");
    if (!validKind(d, r.kind.trimmed()))
        return d == DocKind::Loan ? QStringLiteral("请选择借款类别") : QStringLiteral("请选择还款类别");
    // The amount is rounded as it will be stored, so one that rounds to zero counts as not filled
    // in. A negative one that survives rounding is caught by the sign test below.
    if (r.amount.rounded(Num::Decimal::kMoney).isZero() || r.person.trimmed().isEmpty() ||
        r.method.trimmed().isEmpty() || r.handler.trimmed().isEmpty() || r.site.trimmed().isEmpty())
        return QStringLiteral("填写项目不能为空！");
    if (r.amount.sign() < 0) return QStringLiteral("金额必须大于0！");
    return MoneyLedger::missingBank(r.method, r.bank, r.account);
}

// Rewriting is a delete followed by an insert, so one path writes new and changed records alike.
// Changing a loan lent out from 500 to 300 first takes 500 off the stored person's debt, then adds
// 300 to the new person's, which also comes out right when the person was changed.
bool save(DocKind d, const Record& input, bool isNew, QString* error) {
    const QString why = check(d, input);
    if (!why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    const Record r = trimmed(input);
    if (const QString m = tooLong(d, r); !m.isEmpty()) {
        if (error) *error = m;
        return false;
    }
    Transaction tx;
    if (!tx.ok()) return false;
    // the stored row, read inside the transaction, is what gets undone
    const std::optional<Record> old = load(d, r.no, error);
    // A new record must not take a stored number: the number is the key of the row and of its
    // ledger entry.
    if (isNew && old) {
        if (error) *error = QStringLiteral("编号%1已经存在！").arg(r.no);
        return false;
    }
    bool flag = false; // a loan's 标志 outlives its changes
    if (!isNew) {
        if (!old) {
            // A message already in the string, such as one left by load(), is kept; callers should
            // therefore pass an empty string if they want to see this one.
            if (error && error->isEmpty()) *error = QStringLiteral("编号%1的记录已不存在！").arg(r.no);
            return false;
        }
        // Has to be read before the DELETE below, which removes the row holding it; the INSERT
        // then writes it back. Only loans carry the column here.
        if (d == DocKind::Loan)
            flag = Sql::scalar(QStringLiteral("SELECT 标志 FROM 借款表 WHERE 编号 = ?"), {r.no}).toInt() != 0;
        // Uses the stored person, kind and amount, not the new ones, since those are what the debt
        // was changed by.
        if (!applyDebt(d, *old, -1, error)) return false;
        if (!MoneyLedger::removeFor(old->no, error)) return false;
        if (!Sql::exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?").arg(table(d)), {r.no}, error))
            return false;
    }
    // Twelve values in the order of columns(), with one mark for each; a loan's 标志 follows as the
    // thirteenth in all three lists.
    QVariantList values{r.no,   r.date, r.kind, r.person, r.amount.toDouble(), r.words, r.method, r.handler,
                        r.site, r.note, r.bank, r.account};
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    QString cols = columns(d);
    if (d == DocKind::Loan) {
        cols += QStringLiteral(", 标志");
        marks += QStringLiteral(", ?");
        values << flag;
    }
    if (!Sql::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(d), cols, marks), values,
                   error))
        return false;
    if (!applyDebt(d, r, +1, error)) return false;
    if (!MoneyLedger::append(ledgerEntry(d, r), error)) return false;
    // The record, the debt and the ledger row take effect together here; each earlier return
    // leaves without committing.
    return tx.commit(error);
}

// Reverses a stored record: its debt, its row and its ledger entry go in one transaction, all
// worked out from the row as read inside it.
bool remove(DocKind d, const QString& no, QString* error) {
    Transaction tx;
    if (!tx.ok()) return false;
    // A string of its own, so that an empty one surely means the record was not found, whatever
    // the caller's string held before.
    QString err;
    const std::optional<Record> old = load(d, no.trimmed(), &err);
    if (!old) {
        if (error) *error = err.isEmpty() ? QStringLiteral("编号%1的记录已不存在！").arg(no.trimmed()) : err;
        return false;
    }
    if (!applyDebt(d, *old, -1, error)) return false;
    if (!Sql::exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ?").arg(table(d)), {old->no}, error))
        return false;
    if (!MoneyLedger::removeFor(old->no, error)) return false;
    return tx.commit(error);
}

// The number is matched exactly as passed, so callers trim it first. nullopt stands for a missing
// record as well as for a failed read; the error text tells the two apart.
std::optional<Record> load(DocKind d, const QString& no, QString* error) {
    const RecordColumns& c = columnsOf(d);
    const QList<Record> found = Records(
        QStringLiteral("SELECT %1 FROM %2 WHERE 编号 = ?").arg(columns(d), table(d)), {no},
        [&c](const RowReader& q) {
            // Filled by position, so the order must follow the members of Record; most are
            // strings, and the compiler would not notice two of them swapped.
            return Record{q.text(c.no),
                          q.day(c.date),
                          q.text(c.kind),
                          q.text(c.person),
                          Num::Decimal::of(q.value(c.amount).toDouble()),
                          q.text(c.words),
                          q.text(c.method),
                          q.text(c.handler),
                          q.text(c.site),
                          q.text(c.note),
                          q.text(c.bank),
                          q.text(c.account)};
        },
        nullptr, error);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

// A column absent from the map gives an empty text. Nothing is trimmed or rounded yet; save() does
// that.
Record recordOf(DocKind d, const QVariantMap& byColumn) {
    const RecordColumns& c = columnsOf(d);
    const auto v = [&byColumn](const QString& column) { return byColumn.value(column).toString(); };
    return Record{v(c.no),    v(c.date),   v(c.kind),    v(c.person), Num::Decimal::parse(v(c.amount)),
                  v(c.words), v(c.method), v(c.handler), v(c.site),   v(c.note),
                  v(c.bank),  v(c.account)};
}

namespace {

// A row without number or date, used for headings and totals; without an amount it is a heading
// only.
QueryRow labelRow(const QString& label, std::optional<Num::Decimal> amount = std::nullopt) {
    QueryRow r;
    r.place = label;
    r.amount = amount;
    return r;
}

// Fills one grid from one table. `out` should come in empty and `sum` at zero, because the
// numbering starts from the size of the list and the total is added onto what `sum` holds.
bool fillGrid(DocKind d, const QueryFilter& f, std::vector<QueryRow>* out, Num::Decimal* sum,
              QString* error) {
    const RecordColumns& c = columnsOf(d);
    QStringList where;
    QVariantList params;
    // Adds a condition and its value together, which keeps the question marks and the parameters
    // in the same order. A blank value adds neither.
    const auto add = [&](const QString& cond, const QString& value) {
        if (value.trimmed().isEmpty()) return;
        where << cond;
        params << value.trimmed();
    };
    // The same filter is run on both tables. Since save() accepts no kind that the two share,
    // choosing 借出 leaves the repayments without a match.
    add(c.kind + QStringLiteral(" = ?"), f.kind);
    add(c.no + QStringLiteral(" = ?"), f.no);
    add(c.person + QStringLiteral(" = ?"), f.person);
    add(c.site + QStringLiteral(" = ?"), f.site);
    // Only the first ten characters are compared, so both end days count in full. A date stored
    // with a time, such as 2014-03-05 08:00:00, would otherwise sort after 2014-03-05 and drop out
    // of a range ending that day.
    add(QStringLiteral("substr(日期, 1, 10) >= ?"), f.from);
    add(QStringLiteral("substr(日期, 1, 10) <= ?"), f.to);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2")
            .arg(QStringList{c.no, c.date, c.kind, c.person, c.amount, c.method, c.handler, c.site, c.note}
                     .join(QStringLiteral(", ")),
                 table(d));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY 日期, 编号");
    bool ok = false;
    const QList<QueryRow> rows = Records(
        sql, params,
        [&c](const RowReader& q) {
            QueryRow r;
            r.no = q.text(c.no);
            r.date = q.day(c.date);
            r.kind = q.text(c.kind);
            r.person = q.text(c.person);
            // An amount stored as NULL stays without a value, which the summing below passes over,
            // rather than showing as 0.
            if (!q.value(c.amount).isNull()) r.amount = Num::Decimal::of(q.value(c.amount).toDouble());
            r.method = q.text(c.method);
            r.handler = q.text(c.handler);
            r.site = q.text(c.site);
            r.note = q.text(c.note);
            return r;
        },
        &ok, error);
    // Tells a failed read from a search that found nothing; the latter leaves the grid empty,
    // without a total row.
    if (!ok) return false;
    for (QueryRow r : rows) {
        r.place = QString::number(out->size() + 1);
        if (r.amount) *sum = *sum + *r.amount;
        out->push_back(r);
    }
    if (!out->empty()) out->push_back(labelRow(QStringLiteral("合计:"), *sum));
    return true;
}

} // namespace

// Fills both grids, then, when a person is given, appends the wage deductions. With repayments of
// 1000 and deductions of 200 the second grid ends in the totals 1000, 200 and 1200.
std::optional<QueryGrids> query(const QueryFilter& f, QString* error) {
    QueryGrids g;
    Num::Decimal lent, repaid;
    if (!fillGrid(DocKind::Loan, f, &g.loans, &lent, error)) return std::nullopt;
    if (!fillGrid(DocKind::Repayment, f, &g.repayments, &repaid, error)) return std::nullopt;
    if (f.person.trimmed().isEmpty()) return g;
    // what the wage payments took back of the person's loans, whatever the other conditions
    namespace W = Col::Wage;
    bool ok = false;
    const QList<QueryRow> wages = Records(
        QStringLiteral(
            "SELECT 工资编号, 日期, 借款归还, 工地名称 FROM 工资表 WHERE 姓名 = ? ORDER BY 日期, 工资编号"),
        {f.person.trimmed()},
        [](const RowReader& q) {
            QueryRow r;
            r.no = q.text(W::no);
            r.date = q.day(W::date);
            r.amount = Num::Decimal::of(q.value(W::repaid).toDouble());
            r.site = q.text(W::site);
            return r;
        },
        &ok, error);
    if (!ok) return std::nullopt;
    // Without any wage rows the heading and the two further totals are left out.
    if (wages.isEmpty()) return g;
    // Counts the repayments already listed, without their total row, so the deductions carry on
    // the numbering: after three repayments the first deduction is number 4.
    int listed = 0;
    for (const QueryRow& r : g.repayments)
        if (r.place != QStringLiteral("合计:")) ++listed;
    g.repayments.push_back(labelRow(QStringLiteral("工资单扣除借款")));
    Num::Decimal deducted;
    for (QueryRow r : wages) {
        // The reader above sets an amount on each row, so it can be dereferenced. Wages that took
        // nothing back are skipped before they use up a number.
        if (r.amount->isZero()) continue;
        r.place = QString::number(++listed);
        deducted = deducted + *r.amount;
        g.repayments.push_back(r);
    }
    g.repayments.push_back(labelRow(QStringLiteral("合计:"), deducted));
    g.repayments.push_back(labelRow(QStringLiteral("总合计:"), repaid + deducted));
    return g;
}

std::optional<QStringList> numbers(DocKind d) {
    return ColumnTexts(QStringLiteral("SELECT 编号 FROM %1 ORDER BY 编号").arg(table(d)));
}

// Loans of both kinds are read, so the people money was borrowed from are listed too.
std::optional<QStringList> borrowers() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 借款人 FROM 借款表 ORDER BY 借款人"));
}

std::vector<ListRow> listRows(DocKind d) {
    const RecordColumns& c = columnsOf(d);
    // a repayment is never marked
    const QString marked = d == DocKind::Loan ? QString(Col::Loan::marked) : QStringLiteral("0");
    // The alias gives both kinds a column of the same name, so the reader can ask for the mark
    // without knowing which table it came from.
    const QList<ListRow> rows = Records(
        QStringLiteral("SELECT %1, %2 AS 标志 FROM %3 ORDER BY 日期, 编号").arg(columns(d), marked, table(d)),
        {}, [&c](const RowReader& q) {
            ListRow r;
            // The cells follow the order of columns(), with the amount turned into text.
            r.cells << q.text(c.no) << q.day(c.date) << q.text(c.kind) << q.text(c.person)
                    << Num::Decimal::of(q.value(c.amount).toDouble()).text() << q.text(c.words)
                    << q.text(c.method) << q.text(c.handler) << q.text(c.site) << q.text(c.note)
                    << q.text(c.bank) << q.text(c.account);
            r.marked = q.flag(Col::Loan::marked);
            return r;
        });
    return std::vector<ListRow>(rows.begin(), rows.end());
}

} // namespace Loans
