#pragma once

// Rows a test puts into the database and reads back: statements, query rows, counts, and the
// master rows most tests stand on (materials with their stock, suppliers, sites, staff).

#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace TestRows {

inline void exec(const QString& sql, const QVariantList& params = {}) {
    QString err;
    QVERIFY2(Sql::exec(sql, params, &err), qPrintable(err + QStringLiteral(": ") + sql));
}

// The rows of a query, their cells joined by "|".
inline QStringList queryRows(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    QSqlQuery q = Sql::query(sql, params);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << Sql::text(q.value(c));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline int count(const QString& sql, const QVariantList& params = {}) {
    return Sql::scalar(sql, params).toInt();
}

// The stock row of a bulk material (inserted when the catalogue lacks it).
inline void setStock(const QString& name, const QString& grade, double qty, double price,
                     const QString& unit = QStringLiteral("吨"),
                     const QString& kind = QStringLiteral("大材")) {
    if (count(QStringLiteral("SELECT count(*) FROM 材料规格表 WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
              {kind, name, grade}) == 0)
        exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 类别2) "
                            "VALUES ((SELECT coalesce(max(编号), 0) + 1 FROM 材料规格表), ?, ?, ?, ?, ?)"),
             {kind, name, grade, unit, QStringLiteral("地材")});
    exec(QStringLiteral("UPDATE 材料规格表 SET 数量 = ?, 单位平均价格 = ?, 类别2 = '地材' "
                        "WHERE 类别 = ? AND 品名 = ? AND 规格 = ?"),
         {qty, price, kind, name, grade});
}

inline QVariant stockValue(const QString& column, const QString& name, const QString& grade) {
    return Sql::scalar(
        QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 类别 = '大材' AND 品名 = ? AND 规格 = ?").arg(column),
        {name, grade});
}
inline double stockQty(const QString& name, const QString& grade) {
    return stockValue(QStringLiteral("数量"), name, grade).toDouble();
}
inline double stockPrice(const QString& name, const QString& grade) {
    return stockValue(QStringLiteral("单位平均价格"), name, grade).toDouble();
}

inline void addSupplier(int no, const QString& name) {
    exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (?, ?, '10000')"),
         {no, name});
}
inline void addSupplierPrice(int supplier, const QString& name, const QString& grade, double price) {
    exec(QStringLiteral("INSERT INTO 材料价格表 (编号, 供应商编号, 品名, 规格, 单位平均价格) "
                        "VALUES ((SELECT coalesce(max(编号), 0) + 1 FROM 材料价格表), ?, ?, ?, ?)"),
         {supplier, name, grade, price});
}
inline void addSite(int no, const QString& name) {
    exec(QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称) VALUES (?, ?)"), {no, name});
}
inline void addStaff(int no, const QString& name, const QString& trade = QStringLiteral("钢筋工")) {
    exec(QStringLiteral("INSERT INTO 员工表 (编号, 姓名, 工种) VALUES (?, ?, ?)"), {no, name, trade});
}

// The site 一号工地 where material goes: its contractor 张氏班组 with his pick-up person 张大, its
// stage 基础, the staff member 李四 of the trade 钢筋工, and that trade itself when `trade`.
inline void addReceivingSite(bool trade) {
    addSite(1, QStringLiteral("一号工地"));
    exec(QStringLiteral("INSERT INTO 承包商 (工地编号, 承包商编号, 承包商名称) VALUES (1, 1, '张氏班组')"));
    exec(QStringLiteral(
        "INSERT INTO 提货人 (工地编号, 承包商编号, 提货人编号, 提货人姓名) VALUES (1, 1, 1, '张大')"));
    if (trade) exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '钢筋工')"));
    exec(QStringLiteral("INSERT INTO 工程进度表 (工地编号, 进度编号, 进度标志) VALUES (1, 1, '基础')"));
    addStaff(1, QStringLiteral("李四"), QStringLiteral("钢筋工"));
}

} // namespace TestRows
