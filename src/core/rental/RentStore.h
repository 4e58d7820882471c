#pragma once

#include "core/db/ScratchTable.h"

#include "core/common/Numbers.h"
#include "core/documents/DocSpec.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The rent of rented materials, the one rent routine of the program: the rental reports, the
// supplier settlement and the cost analysis all ask it. It reads the movements of 租赁明细表
// ("租" taken in from the firm, "还" given back) and charges each from the day it starts to the
// settlement end at its daily rent, less the discount days; the rent balance is what the rentals
// cost less what the returns no longer cost, so every quantity pays for the days it was out.
//
//   RentStore::Request r;
//   r.firm = QStringLiteral("甲租赁");
//   r.site = QStringLiteral("一号楼");
//   r.end = QDate(2014, 3, 31);
//   const RentStore::Result rent = RentStore::compute(r);
//   if (rent.ok) use(rent.balance);               // the rent owed, as the rows print it
//
// With a settlement start S the movements up to S are carried forward as one row per 业务类型,
// 品名 and 日租金, dated S. Rent the supplier settlement has paid is not charged again: a movement
// marked settled (结算标志) is charged from its 结算日期 when that is later than its own day
// (unless the request asks for the settled rent too, withSettled).
// Only reads: the rent scratch table of a report is written by writeTable().
namespace RentStore {

struct Request {
    QString firm;               // 姓名, blanks removed; empty: every firm
    QString site;               // 工地名称, blanks removed; empty: every site
    std::optional<QDate> start; // the settlement start S
    QDate end;                  // the settlement end E, required
    // The discount period, both or neither.
    std::optional<QDate> discountStart, discountEnd;
    // The rent the supplier settlement has paid counted as well: what the rentals cost (a site's
    // cost), not what is still owed.
    bool withSettled = false;
};

// The discount window: from the discount start to the earlier of its end and E.
struct Window {
    QDate start, end;
    int length = 0; // end − start, in days
};
// None without discount dates, when the discount ends before S, or starts on or after E.
std::optional<Window> discountWindow(const Request& r);

// The discount days of a movement charged from `from`: none on or after the window's end, else
// the window's length or the days left of it, whichever is fewer.
int discountDays(const QDate& from, const std::optional<Window>& w);
// The days charged from `from` to `end` less the discount days; never below 0.
int chargedDays(const QDate& from, const QDate& end, const std::optional<Window>& w);

// One charged movement (a row of the rent scratch table).
struct Movement {
    QDate date; // charged from: its own day, its settlement day, or S for a carried row
    QString type;
    QString name;
    Num::Decimal quantity; // 总量 (a carried row: the sum)
    Num::Decimal dailyRent;
    int days = 0;
    Num::Decimal amount; // 总量 × 日租金 × 天数, a return's as positive as a rental's
    bool carried = false;
    // Of the stored row (empty for a carried one).
    QString no, firm, grade, unit;
    QDate storedDate;
};

struct ItemTotals {
    Num::Decimal rented, returned;
    Num::Decimal remaining() const { return rented - returned; }
};

struct Result {
    bool ok = false;
    QString error; // why the movements could not be read
    QList<Movement> rows;
    // Σ总额 of the rentals − Σ总额 of the returns, each 总额 to the cent as its row prints: the
    // one figure the rental report, the supplier settlement and the cost analysis all show.
    Num::Decimal balance;
    std::optional<Window> window;
    QHash<QString, ItemTotals> items; // Σ总量 by 品名 (trimmed), carried rows included
    PrintTable print;                 // the report's table, where one was written (writeTable)

    ItemTotals item(const QString& name) const { return items.value(name); }
};

// The balance of `rows` as they print: each 总额 to the cent, the rentals' less the returns'.
Num::Decimal balanceOf(const QList<Movement>& rows);

Result compute(const Request& r);

// The columns of the rent scratch table, in its order: 日期, 业务类型, 品名, the quantity (its
// column named `quantity`), 日租金 (a rate, as held), 天数 (whole days) and 总额 (money).
QList<DocField> tableFields(const QString& quantity = QStringLiteral("总量"));

// The rent scratch table of a report (the user's scratch table, made anew, its columns declared
// as tableFields() says), with `numbered` the counter ID after them, in the order of the rows;
// nullopt with the reason on a failure.
std::optional<PrintTable> writeTable(const QList<Movement>& rows, bool numbered, QString* error = nullptr,
                                     const QString& quantity = QStringLiteral("总量"));

} // namespace RentStore
