/*
 * Keeps diary pages in 施工日志表, keyed by the trimmed site and the 日期 text that DateUtil::shortDate
 * writes. The key must be formed the same way by reader and writer, or a stored page is not found.
 * contentColumns() fixes the order of a page's texts, and load and save both walk it, so position
 * i means the same column on both sides. Changes run in a transaction that takes effect only with
 * its commit.
 */
#include "core/sitelog/DiaryStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

namespace DiaryStore {

namespace {

namespace C = Col::Diary;
const QString kTable = C::table;

// Shared by dates and datesBetween; the params must follow the order of the question marks in the
// finished SQL.
QList<PageDay> readDates(const QString& sql, const QVariantList& params, bool* ok) {
    return Records(
        sql, params,
        [](const RowReader& r) {
            return PageDay{r.text(C::year), r.text(C::month), r.text(C::day)};
        },
        ok);
}

// 年, 月 and 日 as texts of the stored rows may lack their leading zeros (older files); the list
// orders them by the date they name.
const QString kDates = QStringLiteral("SELECT 年, 月, 日 FROM 施工日志表 WHERE 工地名称 = ?%1 "
                                      "GROUP BY 年, 月, 日 ORDER BY CAST(年 AS INTEGER), "
                                      "CAST(月 AS INTEGER), CAST(日 AS INTEGER)");

} // namespace

// Page::content is matched to this list by position, and save also builds its UPDATE and INSERT
// from it, so a changed order or length changes what each text of a page means.
const QStringList& contentColumns() {
    static const QStringList columns = {C::dayWeather, C::nightWeather, C::dayWind,   C::nightWind,
                                        C::dayHigh,    C::dayLow,       C::nightHigh, C::nightLow,
                                        C::dayNote,    C::nightNote,    C::work,      C::safety,
                                        C::materials,  C::manager,      C::writer};
    return columns;
}

// Numbers outside 1 to 7 are caught before names.at, which must not be given an index outside the
// list.
QString WeekdayText(int weekday) {
    static const QStringList names = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                      QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                      QStringLiteral("六")};
    return weekday >= 1 && weekday <= 7 ? names.at(weekday - 1) : QString();
}

// Sunday is 7 in Qt: 7 % 7 + 1 = 1, "日". Monday is 1: 1 % 7 + 1 = 2, "一".
QString weekdayOf(const QDate& d) {
    // Qt counts Monday as 1 and Sunday as 7; the diary counts Sunday as 1.
    return d.isValid() ? WeekdayText(d.dayOfWeek() % 7 + 1) : QString();
}

// Each text may have blanks around it and lack leading zeros: " 2014", "7", "1" gives 2014-07-01.
// "2014", "2", "30" gives nullopt, as there is no such day.
std::optional<QDate> pageDate(const QString& year, const QString& month, const QString& day) {
    bool y = false, m = false, dd = false;
    const QDate d(year.trimmed().toInt(&y), month.trimmed().toInt(&m), day.trimmed().toInt(&dd));
    // The length test refuses a short year: "14" would otherwise pass as the year 14.
    if (!y || !m || !dd || !d.isValid() || year.trimmed().size() != 4) return std::nullopt;
    return d;
}

QList<PageDay> dates(const QString& site, bool* ok) {
    // The empty argument takes the %1 out of the SQL, leaving the site as the only condition.
    return readDates(kDates.arg(QString()), {site.trimmed()}, ok);
}

QList<PageDay> datesBetween(const QString& site, const QDate& from, const QDate& to, bool* ok) {
    // The period's conditions land behind the site's, hence the order site, from, to.
    return readDates(kDates.arg(QStringLiteral(" AND 日期 >= ? AND 日期 <= ?")),
                     {site.trimmed(), DateUtil::shortDate(from), DateUtil::shortDate(to)}, ok);
}

std::optional<Page> load(const QString& site, const QDate& day) {
    const QList<Page> found =
        Records(QStringLiteral("SELECT * FROM 施工日志表 WHERE 工地名称 = ? AND 日期 = ? LIMIT 1"),
                {site.trimmed(), DateUtil::shortDate(day)}, [](const RowReader& r) {
                    Page p{r.text(C::site), r.text(C::year),    r.text(C::month),
                           r.text(C::day),  r.text(C::weekday), {}};
                    // Fills content in the order of contentColumns(), as Page requires.
                    for (const QString& c : contentColumns())
                        p.content << r.text(c);
                    return p;
                });
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

// Everything that can be refused is checked before the transaction opens. The page's own weekday
// is not read; a new row gets the one worked out from the date.
StoreOutcome save(const Page& page) {
    const auto day = pageDate(page.year, page.month, page.day);
    if (!day) return StoreOutcome::refuse(QStringLiteral("日期格式不正确，真确的格式应该为：yyyy-mm-dd"));
    const QString site = page.site.trimmed();
    QStringList content;
    // value(i) gives an empty text past the end of the list, so a short content is filled up to
    // the full set of columns and surplus texts are dropped.
    for (int i = 0; i < contentColumns().size(); ++i)
        content << page.content.value(i).trimmed();

    QStringList columns = {C::site};
    columns << contentColumns();
    QVariantList values = {site};
    for (const QString& c : content)
        values << c;
    // The trimmed texts are measured, as these are what gets stored.
    const QString tooLong = Schema::checkLengths(kTable, columns, values);
    if (!tooLong.isEmpty()) return StoreOutcome::refuse(tooLong);

    const QString date = DateUtil::shortDate(*day);
    Transaction tx;
    QString err;
    bool ok = false;
    // Decides between UPDATE and INSERT; the count is read inside the same transaction as the
    // write that depends on it.
    const bool stored =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM 施工日志表 WHERE 工地名称 = ? AND 日期 = ?"),
                    {site, date}, &ok, &err)
            .toInt() > 0;
    if (!ok) return StoreOutcome::fail(err);
    if (stored) {
        QStringList sets;
        for (const QString& c : contentColumns())
            sets << c + QStringLiteral(" = ?");
        QVariantList params;
        for (const QString& c : content)
            params << c;
        // Site and date come last because their question marks stand in the WHERE, behind those of
        // the SET list.
        params << site << date;
        if (!Sql::exec(QStringLiteral("UPDATE 施工日志表 SET %1 WHERE 工地名称 = ? AND 日期 = ?")
                           .arg(sets.join(QStringLiteral(", "))),
                       params, &err))
            return StoreOutcome::fail(err);
    } else {
        // Month and day are padded to two digits: 1 July 2014 is stored as "2014", "07", "01".
        QVariantList params = {site,
                               date,
                               QString::number(day->year()),
                               QStringLiteral("%1").arg(day->month(), 2, 10, QLatin1Char('0')),
                               QStringLiteral("%1").arg(day->day(), 2, 10, QLatin1Char('0')),
                               weekdayOf(*day)};
        for (const QString& c : content)
            params << c;
        // Six fixed question marks and one for each of the fifteen content columns make 21,
        // matching the params in number and order.
        if (!Sql::exec(QStringLiteral("INSERT INTO 施工日志表 (工地名称, 日期, 年, 月, 日, 星期, %1) "
                                      "VALUES (?, ?, ?, ?, ?, ?%2)")
                           .arg(contentColumns().join(QStringLiteral(", ")),
                                QStringLiteral(", ?").repeated(contentColumns().size())),
                       params, &err))
            return StoreOutcome::fail(err);
    }
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome remove(const QString& site, const QDate& day) {
    Transaction tx;
    QString err;
    if (!Sql::exec(QStringLiteral("DELETE FROM 施工日志表 WHERE 工地名称 = ? AND 日期 = ?"),
                   {site.trimmed(), DateUtil::shortDate(day)}, &err))
        return StoreOutcome::fail(err);
    // The message is for the case that the DELETE matched no row.
    return commitIfChanged(tx, QStringLiteral("没有该日期的施工日志"));
}

} // namespace DiaryStore
