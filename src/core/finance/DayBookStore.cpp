/*
 * Computes running balances for a cash book, keyed by site, or a bank book, keyed by account
 * number, from the ledger rows. The balance before a day is the opening balance plus all earlier
 * debits minus credits; listings by month, day or entry start from it and carry it on line by
 * line. Statistics combines these: the months, then the days of the first listed month, then the
 * entries of its first day. The two fill functions put rows for printing into the scratch table.
 */
#include "core/finance/DayBookStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/StoreRows.h"

#include <QSqlQuery>

namespace DayBook {
namespace {

using Num::Decimal;

// The single placeholder takes the key, so callers must bind k.key first. Rows with an empty
// method belong to neither book, and neither do rows where it is NULL, since NOT IN is not true
// for NULL.
QString bookWhere(Book b) {
    return b == Book::Cash ? QStringLiteral("交易方式 = '现金' AND 工地名称 = ?")
                           : QStringLiteral("交易方式 NOT IN ('', '现金') AND 银行帐号 = ?");
}

QString iso(const QDate& d) {
    return DateUtil::shortDate(d);
}

// sum() over no rows gives NULL, which stands for zero here.
Decimal money(const QVariant& v) {
    return v.isNull() ? Decimal() : Decimal::of(v.toDouble());
}

struct Sums {
    Decimal debit, credit;
};

// What came in and went out in [from, to); an invalid `from` sets no lower bound.
std::optional<Sums> sums(const Key& k, const QDate& from, const QDate& to, QString* error) {
    QString sql =
        QStringLiteral("SELECT sum(借方金额) AS 借方金额, sum(贷方金额) AS 贷方金额 FROM 资金流水表 WHERE ") +
        bookWhere(k.book) + QStringLiteral(" AND date(日期) < ?");
    // The upper day is bound before the lower one because its clause comes first in the text. The
    // upper day itself is excluded, so adjoining periods share no row.
    QVariantList params{k.key, iso(to)};
    if (from.isValid()) {
        sql += QStringLiteral(" AND date(日期) >= ?");
        params << iso(from);
    }
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok, error);
    if (!ok) return std::nullopt;
    Sums s;
    if (q.next()) {
        const RowReader r(q);
        s = {money(r.value(Col::Ledger::debit)), money(r.value(Col::Ledger::credit))};
    }
    return s;
}

// Appends a line whose balance follows from the line before, or from l.start for the first, so
// start must be set before the first call and lines must come in date order. From a start of 100,
// a line with debit 50 and credit 20 gives 130, and the next one goes on from there.
void run(Listing& l, const QString& label, Decimal debit, Decimal credit, const QString& no = {}) {
    const Decimal before = l.lines.isEmpty() ? l.start : l.lines.last().balance;
    l.lines.append({label, debit, credit, before + debit - credit, no});
    l.debit += debit;
    l.credit += credit;
}

// The excluded end of a month's range; addMonths also carries over the year, so month 12 of 2023
// gives 2024-01-01.
QDate nextMonth(int year, int month) {
    return QDate(year, month, 1).addMonths(1);
}

} // namespace

// A null balance counts as zero, so nullopt is left to mean a failed query. When several rows
// match, the one with the lowest rowid decides.
std::optional<Decimal> opening(const Key& k, QString* error) {
    const QString sql =
        k.book == Book::Cash
            ? QStringLiteral("SELECT 现金余额 FROM 期初金额表 WHERE 工地名称 = ? ORDER BY rowid LIMIT 1")
            : QStringLiteral("SELECT 帐户余额 FROM 银行帐户 WHERE 帐户 = ? ORDER BY rowid LIMIT 1");
    bool ok = false;
    const QVariant v = Sql::scalar(sql, {k.key}, &ok, error);
    if (!ok) return std::nullopt;
    return money(v);
}

std::optional<Decimal> balanceBefore(const Key& k, const QDate& day, QString* error) {
    const auto o = opening(k, error);
    // The invalid QDate lifts the lower bound, so everything before `day` is summed. With an
    // opening of 1000, debits of 300 and credits of 200 the result is 1100. If the opening failed,
    // the sums are not queried and its error stays in place.
    const auto s = o ? sums(k, QDate(), day, error) : std::nullopt;
    if (!s) return std::nullopt;
    return *o + s->debit - s->credit;
}

std::optional<Listing> monthDays(const Key& k, int year, int month, QString* error) {
    const QDate from(year, month, 1);
    if (!from.isValid()) {
        if (error) *error = QStringLiteral("月份不正确");
        return std::nullopt;
    }
    const auto start = balanceBefore(k, from, error);
    if (!start) return std::nullopt;
    bool ok = false;
    // Grouping gives one line for each day that has ledger rows; days without any do not appear.
    // The order by day is needed for the running balance.
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT date(日期) AS 日期, sum(借方金额) AS 借方金额, sum(贷方金额) AS 贷方金额 "
                       "FROM 资金流水表 WHERE ") +
            bookWhere(k.book) +
            QStringLiteral(" AND date(日期) >= ? AND date(日期) < ? GROUP BY date(日期) "
                           "ORDER BY date(日期)"),
        {k.key, iso(from), iso(nextMonth(year, month))}, &ok, error);
    if (!ok) return std::nullopt;
    Listing l;
    l.start = *start;
    const RowReader r(q);
    while (q.next()) {
        run(l, r.text(Col::Ledger::date), money(r.value(Col::Ledger::debit)),
            money(r.value(Col::Ledger::credit)));
    }
    return l;
}

std::optional<Listing> dayEntries(const Key& k, const QDate& day, QString* error) {
    const auto start = balanceBefore(k, day, error);
    if (!start) return std::nullopt;
    bool ok = false;
    // rowid settles the order of entries with the same 日期, so the balances between them come out
    // the same on each call.
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 摘要, 借方金额, 贷方金额, 单据编号 FROM 资金流水表 WHERE ") +
                       bookWhere(k.book) + QStringLiteral(" AND date(日期) = ? ORDER BY 日期, rowid"),
                   {k.key, iso(day)}, &ok, error);
    if (!ok) return std::nullopt;
    Listing l;
    l.start = *start;
    const RowReader r(q);
    while (q.next()) {
        run(l, r.text(Col::Ledger::summary), money(r.value(Col::Ledger::debit)),
            money(r.value(Col::Ledger::credit)), r.text(Col::Ledger::docNo));
    }
    return l;
}

// Month 0 means the whole year, 1 to 12 that month alone.
std::optional<Statistics> statistics(const Key& k, int year, int month, QString* error) {
    const QDate first(year, month > 0 ? month : 1, 1);
    // A month above 12 already makes the date invalid, but a negative one was replaced by 1 in
    // `first` and has to be caught by itself.
    if (!first.isValid() || month < 0 || month > 12) {
        if (error) *error = QStringLiteral("年份或月份不正确");
        return std::nullopt;
    }
    const auto before = balanceBefore(k, first, error);
    if (!before) return std::nullopt;
    Statistics s;
    s.opening = *before;
    Listing months;
    months.start = *before;
    for (int m = month > 0 ? month : 1; m <= (month > 0 ? month : 12); ++m) {
        const auto sm = sums(k, QDate(year, m, 1), nextMonth(year, m), error);
        if (!sm) return std::nullopt;
        // A year's list leaves out months without amounts; their sums are zero, so the balance
        // carried to the next month is unaffected. A month asked for by number is kept even when
        // empty.
        if (month == 0 && sm->debit.isZero() && sm->credit.isZero()) continue;
        run(months, QStringLiteral("%1-%2").arg(year).arg(m), sm->debit, sm->credit);
    }
    s.months = months.lines;
    if (s.months.isEmpty()) return s;
    // Reads the month back from the label run was given: "2024-3" yields 3. The label's form and
    // this line must change together.
    const int firstMonth = s.months.first().label.section(QLatin1Char('-'), 1).toInt();
    const auto days = monthDays(k, year, firstMonth, error);
    if (!days) return std::nullopt;
    s.days = *days;
    // Reached with no lines when a single month was asked for and has no ledger rows; there is
    // then no first day to open.
    if (s.days.lines.isEmpty()) return s;
    // The day's label has to be an ISO date for this to parse, as date() in monthDays writes it.
    const auto entries = dayEntries(k, QDate::fromString(s.days.lines.first().label, Qt::ISODate), error);
    if (!entries) return std::nullopt;
    s.entries = *entries;
    return s;
}

const QList<DocField>& fields() {
    namespace L = Col::Ledger;
    static const QList<DocField> fields{{L::date, FieldType::Date, {}},
                                        DocField::money(L::debit),
                                        DocField::money(L::credit),
                                        DocField::money(kBalance)};
    return fields;
}

std::optional<PrintTable> fillDetailReport(Book book, const QString& site, const QString& account,
                                           const QString& from, const QString& to, QString* error) {
    // The book's condition is always present, so WHERE never stands without a clause. Unlike in
    // bookWhere, site and account are both optional here and may be combined.
    QStringList where{book == Book::Cash ? QStringLiteral("交易方式 = '现金'")
                                         : QStringLiteral("交易方式 NOT IN ('', '现金')")};
    QVariantList params;
    // Adds clause and value together or neither, keeping placeholders and parameters in step.
    const auto bound = [&](const QString& value, const QString& clause) {
        if (value.isEmpty()) return;
        where << clause;
        params << value.trimmed();
    };
    bound(site, QStringLiteral("工地名称 = ?"));
    bound(account, QStringLiteral("银行帐号 = ?"));
    bound(from, QStringLiteral("date(日期) >= ?"));
    // The last day is included here, whereas sums excludes its upper day.
    bound(to, QStringLiteral("date(日期) <= ?"));
    const QString sql =
        QStringLiteral("SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 银行帐号, 工地名称 "
                       "FROM 资金流水表 WHERE %1 ORDER BY 日期, rowid")
            .arg(where.join(QStringLiteral(" AND ")));
    return StoreRows::selectPrintCopy(sql, params, fields(), error);
}

std::optional<PrintTable> fillPrintTable(bool entries, const QList<PrintLine>& lines, QString* error) {
    // LIMIT 0 returns no rows, so the SELECT only gives the new table its column names; the lines
    // are inserted afterwards.
    const QString layout =
        entries
            ? QStringLiteral("SELECT 0 AS 序号, '' AS 摘要, 0.0 AS 借方金额, 0.0 AS 贷方金额, 0.0 AS 余额, "
                             "'' AS 单据编号 LIMIT 0")
            : QStringLiteral(
                  "SELECT 0 AS 序号, '' AS 日期, 0.0 AS 借方金额, 0.0 AS 贷方金额, 0.0 AS 余额 LIMIT 0");
    bool ok = CreateFindTableAs(layout, {}, FindTable(), error);
    const QString insert =
        entries
            ? QStringLiteral("INSERT INTO %1 (序号, 摘要, 借方金额, 贷方金额, 余额, 单据编号) "
                             "VALUES (?, ?, ?, ?, ?, ?)")
                  .arg(QuotedTableName(FindTable()))
            : QStringLiteral("INSERT INTO %1 (序号, 日期, 借方金额, 贷方金额, 余额) VALUES (?, ?, ?, ?, ?)")
                  .arg(QuotedTableName(FindTable()));
    // `ok` also carries the result of creating the table, so nothing is inserted if that failed,
    // and the first failed insert ends the loop.
    for (int r = 0; ok && r < lines.size(); ++r) {
        const PrintLine& l = lines.at(r);
        QVariantList v{l.serial, l.label, l.debit.toDouble(), l.credit.toDouble(), l.balance.toDouble()};
        // Only the entries layout has a sixth column, 单据编号; adding the value in the other case
        // would leave it without a placeholder.
        if (entries) v << l.docNo.trimmed();
        ok = Sql::exec(insert, v, error);
    }
    if (!ok) return std::nullopt;
    return StoreRows::printTable(fields());
}

} // namespace DayBook
