/*
 * Fills purchase and use records for the fixed-asset tests and reads an asset's state back from
 * the database. The builders only fill structs in memory, so the test itself hands them to the
 * store.
 */
#pragma once

// The fixed-asset tests' helpers: purchases and uses as the store takes them.

#include "TestRows.h"

#include "core/assets/AssetStore.h"

namespace AssetFixture {

using TestRows::count;
using TestRows::exec;
using TestRows::queryRows;

inline const QString kSite1 = QStringLiteral("一号工地");
inline const QString kSite2 = QStringLiteral("二号工地");

// A purchase of `qty` units at `price` from 甲, unpaid unless told.
inline AssetStore::Purchase purchase(const QString& no, const QString& qty, const QString& price,
                                     const QString& paid = QStringLiteral("未付")) {
    AssetStore::Purchase p;
    p.no = no;
    p.date = QStringLiteral("2014-06-01");
    p.supplier = QStringLiteral("甲");
    p.name = QStringLiteral("塔吊");
    p.grade = QStringLiteral("QTZ40");
    p.unit = QStringLiteral("台");
    p.quantity = qty;
    p.price = price;
    // The amount is worked out from the two arguments, so a test cannot pass one that disagrees
    // with them.
    p.amount = Num::productText(qty, price, 4);
    p.paid = paid;
    p.method = QStringLiteral("现金");
    return p;
}

// The optional `left` and `depreciation` stay null strings when the caller gives none.
inline AssetStore::Use use(const QString& no, const QString& site, const QString& asset, const QString& qty,
                           const QString& daily, const QString& arrived, const QString& left = {},
                           const QString& depreciation = {}) {
    AssetStore::Use u;
    u.no = no;
    u.site = site;
    u.asset = asset;
    u.name = QStringLiteral("塔吊");
    u.grade = QStringLiteral("QTZ40");
    u.unit = QStringLiteral("台");
    u.quantity = qty;
    u.daily = daily;
    u.arrived = arrived;
    u.left = left;
    u.depreciation = depreciation;
    return u;
}

// 状态|已提折旧 of the asset.
inline QString assetState(const QString& no) {
    const QStringList r =
        queryRows(QStringLiteral("SELECT 状态, 已提折旧 FROM 固定资产管理表 WHERE 编号 = ?"), {no});
    // value(0) gives a null string when no asset has this number, where first() on an empty list
    // would not be allowed.
    return r.value(0);
}

} // namespace AssetFixture
