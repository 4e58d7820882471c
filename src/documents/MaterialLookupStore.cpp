/*
 * Looks up one value of a material by its exact name and grade in 材料规格表; both public lookups share
 * one query and differ in the column they name.
 */
#include "documents/MaterialLookupStore.h"

#include "db/QueryHelpers.h"

namespace MaterialLookup {

namespace {

std::optional<double> firstRowValue(const char* column, const QString& name, const QString& grade) {
    const QVariant v = GetFieldValue(QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? "
                                                    "ORDER BY 编号 LIMIT 1")
                                         .arg(QString::fromUtf8(column)),
                                     {name, grade});
    // No row, a NULL and an empty text all give nullopt, so a stored 0 stays distinct from no
    // value.
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toDouble();
}

} // namespace

std::optional<double> stock(const QString& name, const QString& grade) {
    return firstRowValue("数量", name, grade);
}

std::optional<double> averagePrice(const QString& name, const QString& grade) {
    return firstRowValue("单位平均价格", name, grade);
}

} // namespace MaterialLookup
