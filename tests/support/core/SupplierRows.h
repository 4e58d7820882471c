/*
 * Each helper inserts one row through exec, which fails the test when the statement does. Row
 * numbers come from the caller, and count, exec and queryRows are brought in beside the helpers.
 */
#pragma once

// Suppliers, their prices, and the deliveries and rentals owed to them, as rows in the database.

#include "TestRows.h"

namespace SupplierRows {

using TestRows::count;
using TestRows::exec;
using TestRows::queryRows;

inline void addSupplier(int no, const QString& name, const QString& flags, double limit = 100) {
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别, 付款限额) VALUES (?, ?, ?, ?)"),
         {no, name, flags, limit});
}

// The caller gives the row its number, where TestRows::addSupplierPrice takes one past the
// highest.
inline void addPrice(int supplier, int no, const QString& name, const QString& grade, double price) {
    exec(QStringLiteral(
             "INSERT INTO 材料价格表 (编号, 供应商编号, 品名, 规格, 单位平均价格) VALUES (?, ?, ?, ?, ?)"),
         {no, supplier, name, grade, price});
}

// A delivery row of one of the four delivery tables.
inline void addDelivery(const QString& table, const QString& no, const QString& supplier, const QString& site,
                        const QString& name, double qty, double amount,
                        const QString& flag = QStringLiteral("未付")) {
    // A 零星 table is written without 总量; elsewhere qty fills both 数量 and 总量. Column, placeholder
    // and value must come and go together: 8 values with it, 7 without.
    const bool bulk = !table.startsWith(QStringLiteral("零星"));
    exec(QStringLiteral("INSERT INTO %1 (编号, 日期, 姓名, 品名, 规格, 数量, %2 金额, 付款标志, 工地名称) "
                        "VALUES (?, '2014-06-01', ?, ?, '标准', ?, %3 ?, ?, ?)")
             .arg(table, bulk ? QStringLiteral("总量,") : QString(), bulk ? QStringLiteral("?,") : QString()),
         bulk ? QVariantList{no, supplier, name, qty, qty, amount, flag, site}
              : QVariantList{no, supplier, name, qty, amount, flag, site});
}

// Rentals added here share the number 'ZL' and the material 钢管 6m; qty goes into 总量, and 数量 is not
// written.
inline void addRental(const QString& firm, const QString& site, const QString& date, const QString& kind,
                      double qty, double rent) {
    exec(QStringLiteral(
             "INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 姓名, 品名, 规格, 总量, 日租金, 工地名称) "
             "VALUES ('ZL', ?, ?, ?, '钢管', '6m', ?, ?, ?)"),
         {date, kind, firm, qty, rent, site});
}

} // namespace SupplierRows
