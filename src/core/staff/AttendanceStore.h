#pragma once

#include "core/db/ScratchTable.h"

#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/StoreOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct DocField;

// Attendance 员工考勤表: one row per person, department, site and day with the days worked
// (出勤), of personal and sick leave (事假, 病假) and the overtime (加班, in days). The wage
// forms pay 出勤 + 加班; leave is never paid.
namespace AttendanceStore {

struct Line {
    QString trade; // 部门
    QString name;
    Num::Decimal present = Num::Decimal::of(1.0), leave{}, sick{}, overtime{};
};

// What a day's line holds: 出勤, 事假, 病假 and 加班 are numbers of days.
const QList<DocField>& fields();

// The staff of a department (every member when it is empty), each with 出勤 1 and the rest 0.
QList<Line> staffOf(const QString& trade, QString* error = nullptr);

// The stored lines of a site and day ("yyyy-MM-dd"), narrowed by department and name when given.
std::optional<QList<Line>> stored(const QString& date, const QString& site, const QString& trade,
                                  const QString& name, QString* error = nullptr);

// The name of the first line already stored for that site and day, or empty.
QString firstRecorded(const QString& date, const QString& site, const QList<Line>& lines,
                      QString* error = nullptr);
QString recordedMessage(const QString& date, const QString& site, const QString& name);

// A day saved in one transaction. A new day (`replacing` false) is refused when one of its
// persons is recorded already; a corrected day replaces each person's stored row. A person
// listed twice is refused either way.
StoreOutcome saveDay(const QString& date, const QString& site, const QList<Line>& lines, bool replacing);

// The stored row of one person of the day removed.
StoreOutcome removeLine(const QString& date, const QString& site, const QString& trade, const QString& name);

// The sums of a site, department, name and period (each when given; dates "yyyy-MM-dd").
struct Totals {
    Num::Decimal present, overtime, leave, sick;
};
std::optional<Totals> totals(const QString& site, const QString& trade, const QString& name,
                             const QString& from, const QString& to, QString* error = nullptr);

// The rows of a site, department, year and month (each when given; the year and month by their
// leading numbers) deleted; *removed gets how many.
StoreOutcome removeWhere(const QString& site, const QString& trade, const QString& year, const QString& month,
                         int* removed = nullptr);

// The month sheet of a site (and department): one line per 部门 and 姓名 with the days 1 … n
// (出勤 + 加班, a person's rows of one day added) and their 合计, also left in the user's scratch
// table (部门, 姓名, "1" … "31", 合计) for the print. nullopt on a failure.
struct MonthSheet {
    struct Person {
        QString trade, name;
        QList<Num::Decimal> days; // day 1 … day n
        Num::Decimal total;
    };
    int days = 0;
    QList<Person> lines;
    PrintTable print; // the sheet's rows in the user's scratch table, for its print
};
std::optional<MonthSheet> monthSheet(const QString& site, const QString& trade, int year, int month,
                                     QString* error = nullptr);

// The sheet 员工考勤表 of a workbook: titles, then 日期, 年, 月, 日, 工地名称, 部门, 姓名, 出勤, 事假,
// 病假, 加班 by position, up to the first row without a date. Every row is checked first (a date,
// whole 年, 月, 日, texts within their columns, numbers where numbers go, a person not recorded for
// that site, department and day, nor twice in the sheet); then all go in in one transaction, or none.
// A sheet without such a row is refused. `progress` is told of the reading and of each row stored;
// when it answers false nothing is stored.
inline const QString kSheet = QStringLiteral("员工考勤表");
StoreOutcome importWorkbook(const QString& path, int* imported = nullptr,
                            const SpreadsheetReader::Progress& progress = {});

} // namespace AttendanceStore
