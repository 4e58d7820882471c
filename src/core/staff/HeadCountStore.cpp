/*
 * Keeps the head-count register 员工考核表: lists its rows, proposes the next number, and adds or
 * rewrites one row at a time. A typed row first passes refusal, which checks it and turns the two
 * counts into numbers, and then values, which lays out the parameters in the one order the INSERT
 * and the UPDATE share. Reading goes the other way and hands the counts back as text.
 */
#include "core/staff/HeadCountStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/masterdata/MasterDataStore.h"

#include <QSqlQuery>
#include <cmath>

namespace HeadCountStore {

namespace {

// Why the row cannot be stored, or empty; the counts are read into *skilled and *unskilled.
QString refusal(const Row& r, qint64* skilled, qint64* unskilled) {
    if (r.site.trimmed().isEmpty() || r.trade.trimmed().isEmpty() || r.contractor.trimmed().isEmpty())
        return QStringLiteral("请把要保存的信息添完整");
    if (r.no <= 0) return QStringLiteral("编号必须为正整数！");
    if (!DateUtil::isDate(r.date))
        return QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");
    const QString* counts[2] = {&r.skilled, &r.unskilled};
    qint64* out[2] = {skilled, unskilled};
    const QString names[2] = {QStringLiteral("大工人数"), QStringLiteral("小工人数")};
    for (int i = 0; i < 2; ++i) {
        const QString t = counts[i]->trimmed();
        // A blank count is stored as 0 and skips the number checks below.
        if (t.isEmpty()) {
            *out[i] = 0;
            continue;
        }
        const double v = Num::val(t);
        // Comparing with the floor turns fractions away: 3.5 differs from 3 and is refused, while
        // 12 equals its floor and passes.
        if (!Num::isNumber(t) || v != std::floor(v)) return QStringLiteral("%1必须为整数！").arg(names[i]);
        // The range is checked ahead of the cast, because converting a double that qint64 cannot
        // hold is undefined.
        if (!Num::inRange(v)) return Num::rangeMessage(names[i], v);
        *out[i] = qint64(v);
    }
    // The three lists run in parallel: column, value, label. The contractor sits in the column 姓名,
    // so its label is 施工单位, which is what the user filled in.
    return Schema::checkLengths(
        QStringLiteral("员工考核表"),
        {QStringLiteral("姓名"), QStringLiteral("工种"), QStringLiteral("工地名称")},
        {r.contractor.trimmed(), r.trade.trimmed(), r.site.trimmed()},
        {QStringLiteral("施工单位"), QStringLiteral("工种"), QStringLiteral("工地名称")});
}

// 编号 comes last because it fills the last column of the INSERT and the WHERE of the UPDATE; a new
// order here means changing both statements.
QVariantList values(const Row& r, qint64 skilled, qint64 unskilled) {
    return {r.contractor.trimmed(),
            r.trade.trimmed(),
            DateUtil::toDbDate(r.date),
            skilled,
            unskilled,
            r.site.trimmed(),
            r.no};
}

} // namespace

std::optional<QList<Row>> rows(QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(
        QStringLiteral(
            "SELECT 编号, 姓名, 工种, 日期, 大工人数, 小工人数, 工地名称 FROM 员工考核表 ORDER BY 编号"),
        {}, &ok, error);
    if (!ok) return std::nullopt;
    QList<Row> out;
    namespace C = Col::HeadCount;
    const RowReader r(q);
    while (q.next()) {
        out << Row{r.value(C::no).toLongLong(),
                   r.text(C::contractor),
                   r.text(C::trade),
                   r.text(C::date),
                   r.text(C::site),
                   QString::number(r.value(C::skilled).toLongLong()),
                   QString::number(r.value(C::unskilled).toLongLong())};
    }
    return out;
}

std::optional<qint64> nextNo(QString* error) {
    bool ok = false;
    const QVariant max = Sql::scalar(QStringLiteral("SELECT max(编号) FROM 员工考核表"), {}, &ok, error);
    if (!ok) return std::nullopt;
    // max over an empty table is NULL, which reads as 0 and gives 1; a highest number of 41 gives
    // 42. Nothing is reserved, so add looks the number up again.
    return max.toLongLong() + 1;
}

QStringList contractorsOf(const QString& site) {
    QStringList out;
    // max settles on a single site when several share the name. For an unknown name it is NULL,
    // which equals no 工地编号, so the list stays empty.
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT 承包商名称 FROM 承包商 WHERE 工地编号 = (SELECT max(工地编号) FROM "
                                  "工地名称 WHERE 工地名称 = ?) ORDER BY 承包商编号"),
                   {site.trimmed()});
    const RowReader r(q);
    while (q.next())
        if (const QVariant v = r.value(QStringLiteral("承包商名称")); !v.isNull()) out << v.toString();
    return out;
}

StoreOutcome add(const Row& r) {
    qint64 skilled = 0, unskilled = 0;
    if (const QString bad = refusal(r, &skilled, &unskilled); !bad.isEmpty())
        return StoreOutcome::refuse(bad);
    return StoreSteps::insertGuarded({{QStringLiteral("SELECT 1 FROM 员工考核表 WHERE 编号 = ?"),
                                       {r.no},
                                       QStringLiteral("编号%1已经存在！").arg(r.no)}},
                                     QStringLiteral("INSERT INTO 员工考核表 (姓名, 工种, 日期, 大工人数, "
                                                    "小工人数, 工地名称, 编号) VALUES (?, ?, ?, ?, "
                                                    "?, ?, ?)"),
                                     values(r, skilled, unskilled));
}

StoreOutcome update(const Row& r) {
    qint64 skilled = 0, unskilled = 0;
    if (const QString bad = refusal(r, &skilled, &unskilled); !bad.isEmpty())
        return StoreOutcome::refuse(bad);
    return StoreSteps::inTransaction([&](Transaction& tx) {
        if (StoreOutcome s = StoreSteps::exec(
                QStringLiteral("UPDATE 员工考核表 SET 姓名 = ?, 工种 = ?, 日期 = ?, 大工人数 = "
                               "?, 小工人数 = ?, 工地名称 = ? WHERE 编号 = ?"),
                values(r, skilled, unskilled));
            !s)
            return s;
        // An UPDATE that matches no row is not an SQL error; this message is for that case.
        return commitIfChanged(tx, QStringLiteral("编号%1不存在").arg(r.no));
    });
}

} // namespace HeadCountStore
