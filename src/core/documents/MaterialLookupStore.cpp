/*
 * Answers single questions about a material from 材料规格表, each with one query. Where several rows
 * match, the lowest 编号 decides, so repeated look-ups agree; units alone returns them all. Figures
 * come back as optionals, which keeps "nothing stored" apart from a stored 0.
 */
#include "core/documents/MaterialLookupStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace MaterialLookup {

namespace {

std::optional<Num::Decimal> firstRowValue(const char* column, const QString& name, const QString& grade) {
    // The column name becomes part of the SQL text because a name can't be bound; it must stay a
    // literal from the callers below. Name and grade are matched as given, while stockRow trims
    // its own.
    const QVariant v = GetFieldValue(QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? "
                                                    "ORDER BY 编号 LIMIT 1")
                                         .arg(QString::fromUtf8(column)),
                                     {name, grade});
    // Tested before the conversion, so that a missing row or an empty value is not turned into a
    // figure.
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return Num::Decimal::of(v);
}

} // namespace

std::optional<Num::Decimal> stock(const QString& name, const QString& grade) {
    return firstRowValue("数量", name, grade);
}

std::optional<Num::Decimal> averagePrice(const QString& name, const QString& grade) {
    return firstRowValue("单位平均价格", name, grade);
}

std::optional<StockRowFigures> stockRow(const QString& kind, const QString& name, const QString& grade) {
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 单位, 数量, 单位平均价格 FROM 材料规格表 WHERE 类别 = ? "
                                            "AND 品名 = ? AND 规格 = ? ORDER BY 编号 LIMIT 1"),
                             {kind.trimmed(), name.trimmed(), grade.trimmed()});
    if (!q.next()) return std::nullopt;
    // An empty figure leaves only that member unset; the unit and the other figure are still
    // returned.
    const auto figure = [&q](const QString& column) {
        const QVariant v = q.value(column);
        return v.isNull() ? std::nullopt : std::optional<Num::Decimal>(Num::Decimal::of(v));
    };
    namespace S = Col::CatalogueItem;
    return StockRowFigures{Sql::text(q.value(S::unit)), figure(S::quantity), figure(S::price)};
}

QStringList units(const QString& name, const QString& grade, const QString& category) {
    QStringList out;
    // The first bound flag is 1 when category is empty, which makes the bracket true for every
    // row; otherwise it is 0 and 类别 decides.
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 单位 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? "
                                            "AND (? OR 类别 = ?) AND 单位 IS NOT NULL ORDER BY 编号"),
                             {name.trimmed(), grade.trimmed(), int(category.isEmpty()), category});
    while (q.next())
        out << Sql::text(q.value(Col::CatalogueItem::unit));
    return out;
}

QString subCategory(const QString& name, const QString& grade, const QString& category) {
    return Sql::text(
        GetFieldValue(QStringLiteral("SELECT 类别2 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? AND 类别 = ? "
                                     "ORDER BY 编号 LIMIT 1"),
                      {name.trimmed(), grade.trimmed(), category}));
}

} // namespace MaterialLookup
