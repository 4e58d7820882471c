#pragma once

#include "core/rental/RentStore.h"

#include <QDate>
#include <QString>
#include <optional>

// The tables behind the three rental reports, each made anew in the user's scratch table:
//   租赁材料明细报表 (zlclmx): every charged movement, as RentStore::compute charges it;
//   租赁材料统计报表 (zlcltj): the movements summed per day, 业务类型, 品名 and 日租金 (zl), charged;
//   租赁材料结余清单报表 (zljyqd): per site, firm, 品名 and 规格 what was rented, returned and is
//   still out over a range of days.
namespace RentalReportStore {

// The detail: the rent computation with its table (numbered when it has a settlement start).
// !ok with the reason on a failure; no rows is no failure.
RentStore::Result fillDetail(const RentStore::Request& r);

// The statistics over the request without a settlement start: 日期, 业务类型, 品名, zl, 日租金,
// 天数, 总额 per group; the balance is the detail's.
RentStore::Result fillStatistics(RentStore::Request r);

// The balance list: 工地名称, 姓名, 品名, 规格, 归还数量, 租赁数量, 剩余数量 (rented − returned, to
// three decimals; a group whose rentals lie before the range has both empty), ordered by the four,
// with how many rows were written; nullopt with the reason.
std::optional<PrintTable> fillBalance(const QString& firm, const QString& site,
                                      const std::optional<QDate>& from, const QDate& to,
                                      QString* error = nullptr);

} // namespace RentalReportStore
