#pragma once

#include "core/db/StoreOutcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The construction diary: one page of 施工日志表 per site and day.
namespace DiaryStore {

// The fifteen columns a page's content is written into, in their table order.
const QStringList& contentColumns();

struct Page {
    QString site;
    QString year, month, day; // "2014", "07", "01"
    QString weekday;          // "日", "一" … "六"
    QStringList content;      // one text per contentColumns() entry
};

// "日" for 1 (Sunday), "一" … "六" for 2 … 7; empty for any other number.
QString WeekdayText(int weekday);
// The weekday character of a date.
QString weekdayOf(const QDate& d);
// The date that a page's 年, 月 and 日 texts name; nullopt when they name none.
std::optional<QDate> pageDate(const QString& year, const QString& month, const QString& day);

// A diary day as its page names it.
struct PageDay {
    QString year, month, day;
};
// The diary days of a site in date order; with a period, only those in it (both days included).
QList<PageDay> dates(const QString& site, bool* ok = nullptr);
QList<PageDay> datesBetween(const QString& site, const QDate& from, const QDate& to, bool* ok = nullptr);

// The page of a site and day, when one is stored.
std::optional<Page> load(const QString& site, const QDate& day);

// Writes the page: the stored page of its site and day gets the new content; otherwise a page
// is added. 年, 月, 日 and 星期 are written as the date gives them. Refused, with the message,
// when the texts do not name a date or do not fit their columns.
StoreOutcome save(const Page& page);

// Deletes the page of a site and day; a page that is not stored is a failure.
StoreOutcome remove(const QString& site, const QDate& day);

} // namespace DiaryStore
