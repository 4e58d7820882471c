#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Every conversion between dates and text goes through here, so the program's
// formats ("yyyy-MM-dd", "yyyy年M月d日", "HH:mm:ss") hold whatever the desktop's
// locale says.
namespace DateUtil {

inline constexpr const char* kShortFormat = "yyyy-MM-dd";
inline constexpr const char* kTimeFormat = "HH:mm:ss";
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString shortDate(const QDate& d);         // 2014-03-01
QString longDate(const QDate& d);          // 2014年3月1日
QString timeText(const QTime& t);          // 09:05:00
QString dateTimeText(const QDateTime& dt); // 2014-03-01 09:05:00
QString yymmdd(const QDate& d);            // 140301, the date part of document numbers

// Reads a date typed by a user or stored in the database: "2014-3-1", "2014-03-01",
// "2014/3/1", "2014.3.1", eight digits "20140301", or a stored "2014-03-01 00:00:00". Blanks
// around it are ignored. Every date box, picker and store reads a typed date by this one rule.
std::optional<QDate> parseDate(const QString& text);
bool isDate(const QString& text);
// A date as a cell of a workbook to import holds it: the written forms above and the program's
// long form "2014年7月1日", but never eight bare digits, which in a sheet are a number or a code.
std::optional<QDate> readDate(const QString& text);

// The stored form of a typed date ("2014-3-1" -> "2014-03-01"); empty when it is not a date.
QString toDbDate(const QString& text);

// A report's period as it prints, from the stored forms of its bounds (empty: open):
// "统计日期：2014-06-01至2014-06-30", "统计日期：至2014-06-30", "统计日期：2014-06-01起", and with no
// bound at all "统计日期：全部" (never a bare "至").
QString periodText(const QString& from, const QString& to);

// Days in a month; 0 for a month that does not exist.
int monthDays(int year, int month);

} // namespace DateUtil
