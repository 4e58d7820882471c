/*
 * Builds the view definitions from one SQL template that varies in source table, quantity column
 * and whether price columns appear. The list is made on the first call and shared by reference
 * afterwards.
 */
#include "core/db/SchemaDef.h"

namespace Schema {

namespace {
// One material summed per site, material and date; the return views carry no price.
ViewDef materialView(const QString& view, const QString& table, const QString& quantity, bool priced) {
    // Used for both the SELECT and the GROUP BY, so the two cannot drift apart.
    const QString groups = QStringLiteral("工地名称, 品名, 规格, 单位, 类别2");
    // dj is the plain mean of the row prices, not weighted by quantity: 10 units at 2 and 30 at 4,
    // with amounts 20 and 120, give dj 3, zl 40 and je 140.
    const QString aggregates =
        priced ? QStringLiteral("AVG(单价) AS dj, SUM(%1) AS zl, SUM(金额) AS je").arg(quantity)
               : QStringLiteral("SUM(%1) AS zl").arg(quantity);
    ViewDef v;
    v.name = view;
    v.sql = QStringLiteral("CREATE VIEW %1 AS SELECT %2, %3, 日期 FROM %4 GROUP BY %2, 日期")
                .arg(view, groups, aggregates, table);
    // These names must follow the order of the SELECT above: groups, aggregates, then the date
    // last.
    v.columns = QStringList{QStringLiteral("工地名称"), QStringLiteral("品名"), QStringLiteral("规格"),
                            QStringLiteral("单位"), QStringLiteral("类别2")};
    if (priced)
        v.columns << QStringLiteral("dj") << QStringLiteral("zl") << QStringLiteral("je");
    else
        v.columns << QStringLiteral("zl");
    v.columns << QStringLiteral("日期");
    return v;
}
} // namespace

const std::vector<ViewDef>& views() {
    static const std::vector<ViewDef> v = {
        materialView(QStringLiteral("大材入库视图"), QStringLiteral("材料入库表"), QStringLiteral("总量"),
                     true),
        materialView(QStringLiteral("大材出库视图"), QStringLiteral("材料出库表"), QStringLiteral("总量"),
                     true),
        materialView(QStringLiteral("大材退库视图"), QStringLiteral("材料退库表"), QStringLiteral("总量"),
                     false),
        materialView(QStringLiteral("大材直进直出视图"), QStringLiteral("大材直进直出表"),
                     QStringLiteral("总量"), true),
        materialView(QStringLiteral("零星材料入库视图"), QStringLiteral("零星材料入库表"),
                     QStringLiteral("数量"), true),
        materialView(QStringLiteral("零星材料出库视图"), QStringLiteral("零星材料出库表"),
                     QStringLiteral("数量"), true),
        materialView(QStringLiteral("零星材料退库视图"), QStringLiteral("零星材料退库表"),
                     QStringLiteral("数量"), false),
        materialView(QStringLiteral("零星材料直进直出视图"), QStringLiteral("零星材料直进直出表"),
                     QStringLiteral("数量"), true),
    };
    return v;
}

} // namespace Schema
