/*
 * Reads single columns of the master tables as lists of texts, one query per call, with nothing
 * kept here between calls. The variants of a list differ in their order, in whether repeated
 * values are merged and in how a blank filter is treated, so one can't simply replace another.
 * Filter values are bound to the query, not put into its text.
 */
#include "core/documents/ListStore.h"

#include "core/db/QueryHelpers.h"

namespace ListStore {

List sites() {
    return ColumnTexts(QStringLiteral("SELECT 工地名称 FROM 工地名称"));
}

List sitesByNumber() {
    return ColumnTexts(QStringLiteral("SELECT 工地名称 FROM 工地名称 ORDER BY 工地编号"));
}

List distinctSitesByNumber() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 工地名称 FROM 工地名称 ORDER BY 工地编号"));
}

List staff() {
    return ColumnTexts(QStringLiteral("SELECT 姓名 FROM 员工表 ORDER BY 编号"));
}

List staffAsStored() {
    return ColumnTexts(QStringLiteral("SELECT 姓名 FROM 员工表"));
}

List distinctStaff() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 姓名 FROM 员工表"));
}

List staffByName() {
    return ColumnTexts(
        QStringLiteral("SELECT DISTINCT 姓名 FROM 员工表 WHERE 姓名 IS NOT NULL ORDER BY 姓名"));
}

List staffOfTrade(const QString& trade) {
    return ColumnTexts(QStringLiteral("SELECT 姓名 FROM 员工表 WHERE 工种 = ? ORDER BY 编号"), {trade});
}

// Only an empty trade asks for everyone; blanks are passed on as they are, unlike in
// distinctStaffOfTradeOrAll, which trims them first.
List staffOfTradeOrAll(const QString& trade) {
    return trade.isEmpty() ? staff() : staffOfTrade(trade);
}

List distinctStaffOfTradeOrAll(const QString& trade) {
    const QString t = trade.trimmed();
    // t is bound twice: once for the test that switches the filter off, once for the filter
    // itself.
    return ColumnTexts(
        QStringLiteral("SELECT DISTINCT 姓名 FROM 员工表 WHERE ? = '' OR 工种 = ? ORDER BY 编号"), {t, t});
}

List trades() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 名称 FROM 工种 ORDER BY 编号"));
}

List tradesAsStored() {
    return ColumnTexts(QStringLiteral("SELECT 名称 FROM 工种"));
}

List tradesByNumber() {
    return ColumnTexts(QStringLiteral("SELECT 名称 FROM 工种 ORDER BY 编号"));
}

List suppliers() {
    return ColumnTexts(QStringLiteral("SELECT 供应商名称 FROM 原材料供应商"));
}

List contractors() {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 承包商名称 FROM 承包商"));
}

List productNames(const QString& category) {
    return ColumnTexts(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? ORDER BY 编号"),
                       {category});
}

List productNamesByName(const QString& category) {
    return ColumnTexts(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? ORDER BY 品名"),
                       {category});
}

List stockedProductNames(const QString& category) {
    // A name on several rows is listed once, at its lowest 编号: with rows 5 and 12 it sorts as 5.
    // An empty 数量 counts as 0 and is left out; a negative one stays.
    return ColumnTexts(QStringLiteral("SELECT 品名 FROM 材料规格表 WHERE 类别 = ? AND coalesce(数量, 0) <> 0 "
                                      "GROUP BY 品名 ORDER BY min(编号)"),
                       {category});
}

List issuableNames(const QString& category, const QString& subCategory) {
    // A blank subcategory drops the 类别2 condition. An empty 数量 is left out by both queries, since
    // NULL <> 0 is not true in SQL.
    if (subCategory.trimmed().isEmpty())
        return ColumnTexts(
            QStringLiteral("SELECT DISTINCT 品名 FROM 材料规格表 WHERE 类别 = ? AND 数量 <> 0 ORDER BY 品名"),
            {category});
    return ColumnTexts(
        QStringLiteral("SELECT DISTINCT 品名 FROM 材料规格表 WHERE 类别 = ? AND 类别2 = ? AND 数量 <> 0 "
                       "ORDER BY 品名"),
        {category, subCategory.trimmed()});
}

List subCategories(const QString& category) {
    return ColumnTexts(QStringLiteral("SELECT DISTINCT 类别2 FROM 材料规格表 WHERE 类别 = ? ORDER BY 类别2"),
                       {category});
}

List grades(const QString& name) {
    return ColumnTexts(QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 品名 = ? ORDER BY 规格"), {name});
}

List grades(const QString& category, const QString& name) {
    return ColumnTexts(
        QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? ORDER BY 规格"),
        {category, name});
}

List units(const QString& name, const QString& grade) {
    // There is no DISTINCT: each matching row gives its unit, whatever its 类别, so the same unit
    // can come back more than once.
    return ColumnTexts(
        QStringLiteral("SELECT 单位 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? ORDER BY 编号"),
        {name, grade});
}

} // namespace ListStore
