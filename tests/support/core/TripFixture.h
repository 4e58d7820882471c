#pragma once

// The carriers, sites and stored trips the transport tests share.

#include "TestRows.h"
#include "core/documents/RegisterStore.h"
#include "core/transport/TripStore.h"

namespace TripFixture {

using namespace TestRows;

// 顺达运输 (two vehicles, 30 and 45 a trip), 李师傅 (none), a supplier of bulk material that
// carries nothing, and two sites.
inline void prepare() {
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '顺达运输', '00001'), "
                        "(2, '李师傅', '10001'), (3, '宏达建材', '10000')"));
    exec(QStringLiteral("INSERT INTO 运输工具表 (编号, 供应商编号, 运输工具, 车牌号, 运力平均单价) VALUES "
                        "(1, 1, '自卸车', '浙A001', 30), (2, 1, '平板车', '浙A002', 45)"));
    addSite(1, QStringLiteral("一号工地"));
    addSite(2, QStringLiteral("二号工地"));
}

// A trip as the list gives it to the store.
inline QVariantMap trip(int no, const QString& date, const QString& carrier, double amount,
                        const QString& paid, const QString& site = QStringLiteral("一号工地")) {
    return {{QStringLiteral("编号"), QString::number(no)},
            {QStringLiteral("日期"), date},
            {QStringLiteral("姓名"), carrier},
            {QStringLiteral("始发地"), QStringLiteral("砂场")},
            {QStringLiteral("目的地"), site},
            {QStringLiteral("数量"), 1.0},
            {QStringLiteral("运力工具"), QStringLiteral("自卸车")},
            {QStringLiteral("备注"), QStringLiteral("无")},
            {QStringLiteral("工地名称"), site},
            {QStringLiteral("单价"), amount},
            {QStringLiteral("金额"), amount},
            {QStringLiteral("付款标志"), paid}};
}

inline QStringList trips() {
    return queryRows(QStringLiteral("SELECT 编号, 日期, 姓名, 金额, 付款标志 FROM 运力明细表 ORDER BY 编号"));
}

inline QStringList ledger() {
    return queryRows(
        QStringLiteral("SELECT 单据编号, 日期, 摘要, 借方金额, 贷方金额, 交易方式, 银行帐号, 工地名称 "
                       "FROM 资金流水表 ORDER BY 单据编号"));
}

inline QString saveNew(const QList<QVariantMap>& rows) {
    const DocOutcome r = RegisterStore::saveNew(TripStore::registerSpec(), rows);
    return r.ok ? QString() : r.message;
}

inline QString saveShown(const QList<QVariantMap>& rows) {
    const DocOutcome r = RegisterStore::saveShown(TripStore::registerSpec(), rows);
    return r.ok ? QString() : r.message;
}

} // namespace TripFixture
