#include "core/sitelog/DiaryStore.h"

#include "core/common/DateUtil.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

namespace DiaryStore {

namespace {

const QString kTable = QStringLiteral("施工日志表");

QList<QStringList> readDates(const QString& sql, const QVariantList& params, bool* ok) {
    QList<QStringList> out;
    bool good = false;
    QSqlQuery q = Sql::query(sql, params, &good);
    while (good && q.next())
        out << QStringList{Sql::text(q.value(0)), Sql::text(q.value(1)), Sql::text(q.value(2))};
    if (ok) *ok = good;
    return out;
}

// 年, 月 and 日 as texts of the stored rows may lack their leading zeros (older files); the list
// orders them by the date they name.
const QString kDates = QStringLiteral("SELECT 年, 月, 日 FROM 施工日志表 WHERE 工地名称 = ?%1 "
                                      "GROUP BY 年, 月, 日 ORDER BY CAST(年 AS INTEGER), "
                                      "CAST(月 AS INTEGER), CAST(日 AS INTEGER)");

} // namespace

const QStringList& contentColumns() {
    static const QStringList columns = {
        QStringLiteral("白天天气"),     QStringLiteral("夜间天气"),     QStringLiteral("白天风力"),
        QStringLiteral("夜间风力"),     QStringLiteral("白天最高气温"), QStringLiteral("白天最低气温"),
        QStringLiteral("夜间最高气温"), QStringLiteral("夜间最低气温"), QStringLiteral("白天备注"),
        QStringLiteral("夜间备注"),     QStringLiteral("生产记录"),     QStringLiteral("技术安全记录"),
        QStringLiteral("材料进场记录"), QStringLiteral("工程负责人"),   QStringLiteral("记录人")};
    return columns;
}

QString WeekdayText(int weekday) {
    static const QStringList names = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                      QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                      QStringLiteral("六")};
    return weekday >= 1 && weekday <= 7 ? names.at(weekday - 1) : QString();
}

QString weekdayOf(const QDate& d) {
    // Qt counts Monday as 1 and Sunday as 7; the diary counts Sunday as 1.
    return d.isValid() ? WeekdayText(d.dayOfWeek() % 7 + 1) : QString();
}

std::optional<QDate> pageDate(const QString& year, const QString& month, const QString& day) {
    bool y = false, m = false, dd = false;
    const QDate d(year.trimmed().toInt(&y), month.trimmed().toInt(&m), day.trimmed().toInt(&dd));
    if (!y || !m || !dd || !d.isValid() || year.trimmed().size() != 4) return std::nullopt;
    return d;
}

QList<QStringList> dates(const QString& site, bool* ok) {
    return readDates(kDates.arg(QString()), {site.trimmed()}, ok);
}

QList<QStringList> datesBetween(const QString& site, const QDate& from, const QDate& to, bool* ok) {
    return readDates(kDates.arg(QStringLiteral(" AND 日期 >= ? AND 日期 <= ?")),
                     {site.trimmed(), DateUtil::shortDate(from), DateUtil::shortDate(to)}, ok);
}

std::optional<Page> load(const QString& site, const QDate& day) {
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 工地名称, 年, 月, 日, 星期, %1 FROM 施工日志表 "
                                            "WHERE 工地名称 = ? AND 日期 = ? LIMIT 1")
                                 .arg(contentColumns().join(QStringLiteral(", "))),
                             {site.trimmed(), DateUtil::shortDate(day)});
    if (!q.next()) return std::nullopt;
    Page p{Sql::text(q.value(0)), Sql::text(q.value(1)), Sql::text(q.value(2)),
           Sql::text(q.value(3)), Sql::text(q.value(4)), {}};
    for (int i = 0; i < contentColumns().size(); ++i)
        p.content << Sql::text(q.value(5 + i));
    return p;
}

StoreOutcome save(const Page& page) {
    const auto day = pageDate(page.year, page.month, page.day);
    if (!day) return StoreOutcome::refuse(QStringLiteral("日期格式不正确，真确的格式应该为：yyyy-mm-dd"));
    const QString site = page.site.trimmed();
    QStringList content;
    for (int i = 0; i < contentColumns().size(); ++i)
        content << page.content.value(i).trimmed();

    QStringList columns = {QStringLiteral("工地名称")};
    columns << contentColumns();
    QVariantList values = {site};
    for (const QString& c : content)
        values << c;
    const QString tooLong = Schema::checkLengths(kTable, columns, values);
    if (!tooLong.isEmpty()) return StoreOutcome::refuse(tooLong);

    const QString date = DateUtil::shortDate(*day);
    Transaction tx;
    QString err;
    bool ok = false;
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
        params << site << date;
        if (!Sql::exec(QStringLiteral("UPDATE 施工日志表 SET %1 WHERE 工地名称 = ? AND 日期 = ?")
                           .arg(sets.join(QStringLiteral(", "))),
                       params, &err))
            return StoreOutcome::fail(err);
    } else {
        QVariantList params = {site,
                               date,
                               QString::number(day->year()),
                               QStringLiteral("%1").arg(day->month(), 2, 10, QLatin1Char('0')),
                               QStringLiteral("%1").arg(day->day(), 2, 10, QLatin1Char('0')),
                               weekdayOf(*day)};
        for (const QString& c : content)
            params << c;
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
    return commitIfChanged(tx, QStringLiteral("没有该日期的施工日志"));
}

} // namespace DiaryStore
