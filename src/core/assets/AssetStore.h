#pragma once

#include "core/common/Numbers.h"
#include "core/db/StoreOutcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct DocField;

// The fixed assets: purchases (固定资产管理表, one row per asset bought, a paid one with its
// money-ledger row keyed by the asset's 编号) and their uses on sites (固定资产折旧表). An
// asset's 状态 and 已提折旧 are never written by hand: every save or delete of a use works them
// out again from all the asset's uses. Every write is one transaction; texts are stored trimmed.
//
//   const Num::Decimal d = AssetStore::siteDepreciation(QStringLiteral("一号工地"), Clock::today());
namespace AssetStore {

inline const QString kAssets = QStringLiteral("固定资产管理表");
inline const QString kUses = QStringLiteral("固定资产折旧表");
inline const QString kPaid = QStringLiteral("已付");
inline const QString kUnpaid = QStringLiteral("未付");
inline const QString kAllInUse = QStringLiteral("该固定资产已经全部用于它处，请查实！");

// What the purchases' and uses' numbers hold, as every list, slip and report of them reads it:
// an amount or a depreciation money, a quantity, a price or a day's rate a number as held.
const QList<DocField>& fields();

// ---- purchases ---------------------------------------------------------------------------------

struct Purchase {
    QString no, date, invoice, supplier, name, grade, unit;
    QString quantity, price, amount; // as typed: the leading number counts
    QString paid, method, remark, bank, account, site;
    Num::Decimal depreciated; // 已提折旧 and 状态 as read back: the uses keep them
    int state = 0;
};

// Every purchase, the assets in use (状态 1) last; a purchase from the columns (Col::Asset) a
// form's inputs give.
QList<Purchase> purchases();
Purchase purchaseOf(const QVariantMap& record);
std::optional<QString> nextAssetNo(QString* why);
// The lists the forms offer: every asset's 编号; the suppliers of machinery and fixed assets.
QStringList assetNumbers();
QStringList assetSuppliers();
// The asset names without repeats, for the report's box; nullopt when they cannot be read.
std::optional<QStringList> assetNames();
// A new purchase (its number must be free), or the stored one changed; 已提折旧 and 状态 are
// left to the uses. The ledger row follows 付款标志: written when it is "已付" (but not for a
// purchase the supplier settlement paid, which has no row of its own), removed otherwise.
// The purchase's slip copy goes to the user's scratch table (the outcome's print).
StoreOutcome savePurchase(const Purchase& p, bool isNew);
// Refused while units of the asset are in use on a site; its ledger rows go with it.
StoreOutcome removePurchase(const QString& no);

// ---- uses --------------------------------------------------------------------------------------

struct Use {
    QString no, site, asset, name, grade, unit;
    QString quantity, daily; // as typed
    QString arrived, left;   // "yyyy-MM-dd"; an empty leave date: the use is open
    QString depreciation;    // 折旧额 as typed, 0 when blank
    QString remark;
};

struct Asset {
    QString no, name, grade, unit;
    Num::Decimal quantity;
};
std::optional<Asset> asset(const QString& no);
// The asset's units not bound by an open use (the use `except` left out); 0 for no asset.
Num::Decimal freeQuantity(const QString& assetNo, const QString& except = {}, QString* error = nullptr);
// The free units as the use tab proposes them: whole, halves to the even neighbour.
int proposedQuantity(Num::Decimal free);

// Every use by 编号; a use from its columns (Col::AssetUse).
QList<Use> uses();
Use useOf(const QVariantMap& record);
std::optional<QString> nextUseNo(QString* why);
// 数量 × 日折旧额 × the days from arrival to leave (rounded to the cent).
Num::Decimal depreciationFor(const QString& quantity, const QString& daily, const QString& arrived,
                             const QString& left);
// A new use or the stored one changed: refused when it leaves before it arrives or takes more
// units than are free. The asset it names now, and the one it named before, then get their
// 状态 and 已提折旧 from all their uses. The use's slip copy goes to the user's scratch table (the outcome's
// print).
StoreOutcome saveUse(const Use& u, bool isNew);
// The asset's 状态 and 已提折旧 follow: a closed use deleted takes its depreciation back.
StoreOutcome removeUse(const QString& no);

// ---- depreciation ------------------------------------------------------------------------------

// What one use of an asset on a site charges: its stored 折旧额 when it has one; else
// 数量 × 日折旧额 × the days from 进场日期 to 出场日期, or to `today` while it is open.
Num::Decimal useDepreciation(Num::Decimal quantity, Num::Decimal daily, const QDate& arrived,
                             const QDate& left, Num::Decimal stored, const QDate& today);
// The depreciation charged to a site (every use there; of one asset when `assetNo` is given) up
// to `today`. The cost analysis counts a site's depreciation with it.
Num::Decimal siteDepreciation(const QString& site, const QDate& today, const QString& assetNo = {},
                              QString* error = nullptr);

// ---- statistics and the detail report ----------------------------------------------------------

struct Statistics {
    struct AssetLine {
        QString no, date, name, grade, unit;
        Num::Decimal quantity, amount;
        Num::Decimal depreciation; // over all its uses
    };
    struct UseLine {
        QString no, site, asset, name, arrived, left;
        Num::Decimal quantity, daily;
        Num::Decimal depreciation;
    };
    QList<AssetLine> assets;
    QList<UseLine> uses;
    Num::Decimal assetTotal, useTotal; // the depreciation of the lines above
};
// The assets used (at the site, of the asset number; every asset with neither) with their
// depreciation over all sites, and the uses that qualify with theirs, both up to `today`.
Statistics statistics(const QString& site, const QString& assetNo, const QDate& today);

// The purchases of the supplier, site, asset name and period (each optional; dates
// "yyyy-MM-dd") copied into the user's scratch table, with what each column holds and how many
// rows; nullopt on a failure.
std::optional<PrintTable> fillReport(const QString& supplier, const QString& site, const QString& name,
                                     const QString& from, const QString& to, QString* error);

} // namespace AssetStore
