#pragma once

// Shared rows of the rental tests: rental firms with their daily rents, sites, rental stock and
// stored movements.

#include "TestRows.h"

#include "core/common/Numbers.h"

#include <QTest>

namespace RentalFixture {

using namespace TestRows;

inline const QString kFirm = QStringLiteral("甲租赁"), kFirm2 = QStringLiteral("乙租赁");
inline const QString kSite = QStringLiteral("一号楼"), kSite2 = QStringLiteral("二号楼");
inline const QString kTube = QStringLiteral("钢管"), kCoupler = QStringLiteral("十字扣件");
inline const QString kRental = QStringLiteral("租赁材料");

// A rental firm (the fourth category flag) with its number.
inline void addFirm(int no, const QString& name) {
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (?, ?, '00010')"),
         {no, name});
}

// The firm's daily rent of a material.
inline void addRent(int firm, const QString& name, const QString& grade, double rent) {
    exec(QStringLiteral("INSERT INTO 材料价格表 (编号, 供应商编号, 品名, 规格, 单位平均价格, 单位) "
                        "VALUES ((SELECT coalesce(max(编号), 0) + 1 FROM 材料价格表), ?, ?, ?, ?, '米')"),
         {firm, name, grade, rent});
}

// A rental stock row (and its name in the catalogue of names).
inline void addRentalStock(const QString& name, const QString& grade, double qty, const QString& unit,
                           const QString& sub = QStringLiteral("架料")) {
    exec(QStringLiteral(
             "INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格, 类别2) VALUES "
             "((SELECT coalesce(max(编号), 0) + 1 FROM 材料规格表), '租赁材料', ?, ?, ?, ?, 0, ?)"),
         {name, grade, unit, qty, sub});
    if (count(QStringLiteral("SELECT count(*) FROM 材料品名表 WHERE 类别 = '租赁材料' AND 品名 = ?"),
              {name}) == 0)
        exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名, 类别2) VALUES "
                            "((SELECT coalesce(max(编号), 0) + 1 FROM 材料品名表), '租赁材料', ?, ?)"),
             {name, sub});
}

// The rental stock 数量 as stored, in plain decimal text ("" when there is no row).
inline QString rentalStock(const QString& name, const QString& grade) {
    const QVariant v = Sql::scalar(
        QStringLiteral("SELECT 数量 FROM 材料规格表 WHERE 类别 = '租赁材料' AND 品名 = ? AND 规格 = ?"),
        {name, grade});
    return v.isValid() ? Num::Decimal::of(v).text() : QString();
}

// One stored movement.
inline void addMovement(const QString& no, const QString& date, const QString& type, const QString& firm,
                        const QString& site, const QString& name, const QString& grade, double qty,
                        double rent) {
    exec(QStringLiteral(
             "INSERT INTO 租赁明细表 (编号, 日期, 业务类型, 姓名, 工地名称, 品名, 规格, 单位, 数量, 总量, "
             "日租金) VALUES (?, ?, ?, ?, ?, ?, ?, '米', ?, ?, ?)"),
         {no, date, type, firm, site, name, grade, qty, qty, rent});
}

// Rentals of a day whose rents run past the cent, as a test's data (quantities, dailyRent, and
// the balance as the rental report prints it): 12 and 0.5 at 4066.667 print 48800.00 and 2033.33,
// 50833.33 in all, where the raw 50833.3375 would show 50833.34; three at 0.005 print 0.01 each,
// 0.03 in all, where the raw 0.015 would show 0.02.
inline void rentsPastTheCent_data() {
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<double>("dailyRent");
    QTest::addColumn<QString>("balance");
    QTest::newRow("rounded down") << QList<double>{12, 0.5} << 4066.667 << "50833.33";
    QTest::newRow("each rounded up") << QList<double>{1, 1, 1} << 0.005 << "0.03";
}

} // namespace RentalFixture
