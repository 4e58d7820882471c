#pragma once

#include "core/common/Numbers.h"
#include "core/db/ScratchTable.h"
#include "core/documents/MoneyLedgerStore.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct RegisterSpec;

// The carriers' transport trips (运力明细表), one row per trip keyed by a whole 编号. A paid
// trip ("已付", stored 1) keeps one cash row in the money ledger, 单据编号 "YSh:" + its number,
// written, changed and removed with the trip in the same transaction; the supplier settlement
// counts the unpaid ones (付款标志 0) of a carrier at a site as owed and marks them paid.
//
//   RegisterStore::saveNew(TripStore::registerSpec(), rows);     // rows keyed by column, 付款标志 "已付"
//   TripStore::siteCost(QStringLiteral("一号工地"), QStringLiteral("2014-07-01"), {});
namespace TripStore {

const QString kPaid = QStringLiteral("已付");
const QString kUnpaid = QStringLiteral("未付");

// The register of the trips as its form and RegisterStore take it.
const RegisterSpec& registerSpec();
// "YSh:" + the trip's number.
QString ledgerNo(const QString& no);
// The ledger row of a paid trip as its values make it.
MoneyLedger::Entry ledgerEntry(const QVariantMap& row);

// The carriers (suppliers flagged for transport), as the database returns them.
QStringList carriers();
// The vehicle kinds and their average trip prices of the carrier of that exact name, one per
// vehicle (duplicates kept).
QStringList vehicleKinds(const QString& carrier);
QStringList vehiclePrices(const QString& carrier);

// The transport cost of a site: the sum of 金额 over its trips, paid or not, dated from `from`
// to `to` ("yyyy-MM-dd", either empty for no bound); nullopt on a failure (the reason in *error).
std::optional<Num::Decimal> siteCost(const QString& site, const QString& from, const QString& to,
                                     QString* error = nullptr);

// The detail report's rows: the trips of the site, the carrier and the period (each empty for
// any) copied with every column into the user's scratch table, ordered by site and carrier,
// each column printing as the register declares it (金额 to the cent), and how many were copied;
// nullopt on a failure.
std::optional<PrintTable> fillReport(const QString& site, const QString& carrier, const QString& from,
                                     const QString& to, QString* error = nullptr);

} // namespace TripStore
