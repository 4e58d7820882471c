#pragma once

#include "app/DatabaseStart.h"
#include "core/app/AppContext.h"
#include "core/common/PasswordHash.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QDate>
#include <QSqlQuery>

// A database of the size a contractor's file reaches after some years: receipt lines in
// 材料入库表 (1,000,000 make some 270 MB) over a catalogue of materials, filled into the open
// database Cnn in one transaction.
namespace BigDatabase {

// A new database at `path`, opened as Cnn, with the administrator signed in. The password is
// hashed at the lowest cost: nobody signs in to a benchmark's file.
inline bool create(const QString& path) {
    PasswordHash::useMinimalCost(true);
    if (!CreateDatabase(path) || !OpenConnection(path)) return false;
    ::app().currentUser.personId = QStringLiteral("010001");
    ::app().currentUser.personName = QStringLiteral("vorel");
    return true;
}

// Items of 大材 numbered from `firstNo` (past the seeded catalogue where there is one) in 500
// names, with stock and an average price.
inline bool fillMaterials(int items, int firstNo = 1) {
    Transaction tx;
    QSqlQuery q(Sql::cnn());
    q.prepare(
        QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量, 单位平均价格, 类别2) "
                       "VALUES (?, '大材', ?, ?, '吨', ?, ?, '地材')"));
    for (int i = 1; i <= items; ++i) {
        q.addBindValue(firstNo - 1 + i);
        q.addBindValue(QStringLiteral("材料%1").arg(i % 500));
        q.addBindValue(QStringLiteral("规格%1").arg(i / 500));
        q.addBindValue(1000.0 + i % 300);
        q.addBindValue(20.0 + (i % 700) / 4.0);
        if (!q.exec()) return false;
    }
    return tx.commit();
}

// Receipts of 50 lines each, one document number per receipt, up to 999 receipts a day.
inline bool fillReceiptLines(int lines, int items) {
    Transaction tx;
    QSqlQuery q(Sql::cnn());
    q.prepare(QStringLiteral(
        "INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 规格, 数量, 吨位, 总量, 付款标志, 单价, 金额, 单位, "
        "工地名称, 采购人, 制单人, 付款方式, 备注, 车牌号) VALUES (?, '宏达砂石场', ?, ?, ?, 2, 10, 20, "
        "'未付', "
        "30, 600, '吨', '一号工地', '李四', 'vorel', '现金', ?, ?)"));
    for (int i = 0; i < lines; ++i) {
        const int doc = i / 50;
        const QDate date = QDate(2010, 1, 1).addDays(doc / 999);
        const int item = 1 + (i * 7919) % items;
        q.addBindValue(QStringLiteral("DR%1%2")
                           .arg(date.toString(QStringLiteral("yyMMdd")))
                           .arg(doc % 999 + 1, 3, 10, QLatin1Char('0')));
        q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
        q.addBindValue(QStringLiteral("材料%1").arg(item % 500));
        q.addBindValue(QStringLiteral("规格%1").arg(item / 500));
        q.addBindValue(QStringLiteral("第%1车，卸于东侧料场，验收合格").arg(i % 40 + 1));
        q.addBindValue(QStringLiteral("苏A%1").arg(10000 + i % 90000));
        if (!q.exec()) return false;
    }
    return tx.commit();
}

} // namespace BigDatabase
