#pragma once

#include "core/db/ScratchTable.h"

#include "core/common/Numbers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct DocField;

// The day books read from the money ledger 资金流水表: the cash book of a site (its rows paid
// in cash) and the bank book of an account (its rows paid any other way, of any site). Money
// in (借方金额) raises a book's balance, money out (贷方金额) lowers it; an empty amount is 0.
// A book's balance before a day is its opening balance (期初金额表 for a site, 银行帐户 for an
// account) plus what came in less what went out before that day. Sums and balances are exact
// decimals; every row is matched on its date alone. A row without a 交易方式 is in neither book.
namespace DayBook {

enum class Book { Cash, Bank };

// The balance column of the books' lists and prints.
inline const QString kBalance = QStringLiteral("余额");
// What the books' columns hold, for their lists and prints alike: money in, money out and the
// balance are money, the date a date.
const QList<DocField>& fields();

struct Key {
    Book book = Book::Cash;
    QString key; // the site (cash) or the account number (bank), trimmed
};

// One row of a book's grid: a month ("2014-3"), a day ("2014-03-05") or an entry (its 摘要).
struct Line {
    QString label;
    Num::Decimal debit, credit, balance;
    QString no; // entries: 单据编号
};

// Days of a month or entries of a day, each with its running balance from `start`.
struct Listing {
    Num::Decimal start;
    QList<Line> lines;
    Num::Decimal debit, credit; // the 合计
};

// What 统计 shows: the balance before the period, the months that moved (for a year; the one
// month asked for, moved or not), the days of the first month and the entries of its first day.
struct Statistics {
    Num::Decimal opening;
    QList<Line> months;
    Listing days;
    Listing entries;
};

// The book's opening balance; 0 without a row.
std::optional<Num::Decimal> opening(const Key& k, QString* error = nullptr);
// The balance at the start of `day`.
std::optional<Num::Decimal> balanceBefore(const Key& k, const QDate& day, QString* error = nullptr);

// `month` 0: the whole year.
std::optional<Statistics> statistics(const Key& k, int year, int month, QString* error = nullptr);
// The days of a month that moved, starting from the balance before the month.
std::optional<Listing> monthDays(const Key& k, int year, int month, QString* error = nullptr);
// The entries of a day in the order they were written, starting from the balance before it.
std::optional<Listing> dayEntries(const Key& k, const QDate& day, QString* error = nullptr);

// 现金日记账明细报表 / 银行日记账明细报表: the book's ledger rows that meet the conditions
// copied into the user's scratch table by date. A condition given as an empty text sets no
// bound; dates are yyyy-MM-dd. With what each column holds and how many rows were copied; nullopt
// on a failure.
std::optional<PrintTable> fillDetailReport(Book book, const QString& site, const QString& account,
                                           const QString& from, const QString& to, QString* error);

// A line of the day list (its 日期 as `label`) or of the entry list (its 摘要, with its 单据编号)
// as its grid shows it.
struct PrintLine {
    int serial = 0;
    QString label;
    Num::Decimal debit, credit, balance;
    QString docNo;
};
// The day list (序号, 日期, 借方金额, 贷方金额, 余额) or, with `entries`, the entry list (序号,
// 摘要, 借方金额, 贷方金额, 余额, 单据编号) written into the user's new scratch table for
// printing, with what each column holds. nullopt with the reason on a failure.
std::optional<PrintTable> fillPrintTable(bool entries, const QList<PrintLine>& lines, QString* error);

} // namespace DayBook
