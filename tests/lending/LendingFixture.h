#pragma once

#include "FormDriver.h"
#include "TestEnv.h"

#include "common/FlexGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

// Tools lent and returned: the site of addReceivingSite (一号工地, its contractor 张氏班组 with
// the pick-up person 张大, the trade 钢筋工 with 李四), and nails in sundry stock.
namespace LendingFixture {

using namespace FormSteps;

inline const QString kSundry = QStringLiteral("零星材料");

inline void prepare(double nails = 10.3) {
    addReceivingSite(true);
    setStock(QStringLiteral("铁钉"), QStringLiteral("50mm"), nails, 2, QStringLiteral("公斤"), kSundry);
    exec(QStringLiteral("INSERT INTO 材料品名表 (编号, 类别, 品名) VALUES (901, '零星材料', '铁钉')"));
}

// The sundry stock of nails as stored, as text ("0.3", not a binary residue).
inline QString nails() {
    return queryRows(QStringLiteral("SELECT 数量 FROM 材料规格表 WHERE 类别 = '零星材料' AND 品名 = '铁钉'"))
        .value(0);
}

// A loan of nails stored as the lending register stores it (its stock already taken).
inline void storedLoan(const QString& no, double qty, double returned,
                       const QString& flag = QStringLiteral("未还")) {
    exec(QStringLiteral(
             "INSERT INTO 借用表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 归还标志, 备注, "
             "工地名称, 承包商名称, 已还数量, 单位) VALUES (?, '2014-07-01', '铁钉', '50mm', ?, '张大', "
             "'vorel', ?, '无', '一号工地', '张氏班组', ?, '公斤')"),
         {no, qty, flag, returned});
}

// Open loans of nails of the code-like grade 00010, one per "数量/已还数量", numbered JY140701001 on.
inline void codedLoans(const QStringList& loans) {
    for (int i = 0; i < loans.size(); ++i) {
        const QStringList q = loans.at(i).split(QLatin1Char('/'));
        exec(QStringLiteral(
                 "INSERT INTO 借用表 (编号, 日期, 品名, 规格, 数量, 经手人, 制单人, 归还标志, 备注, "
                 "工地名称, 承包商名称, 已还数量, 单位) VALUES (?, '2014-07-01', '铁钉', '00010', ?, '张大', "
                 "'vorel', '未还', '无', '一号工地', '张氏班组', ?, '公斤')"),
             {QStringLiteral("JY1407010%1").arg(i + 1, 2, 10, QLatin1Char('0')), q.value(0), q.value(1)});
    }
}

// The cases of codedLoans the exports are read back with: amounts a double holds only nearly,
// a whole one.
inline void codedLoanCases() {
    QTest::addColumn<QStringList>("loans");
    QTest::newRow("amounts") << QStringList{"1000.004/0", "0.1/0.1", "48800/800", "3.25/1.25"};
    QTest::newRow("one") << QStringList{"7/0"};
}

// The loan's 数量 | 已还数量 | 归还标志 | 归还人 | 归还日期.
inline QString loan(const QString& no) {
    return queryRows(
               QStringLiteral("SELECT 数量, 已还数量, 归还标志, 归还人, 归还日期 FROM 借用表 WHERE 编号 = ?"),
               {no})
        .value(0);
}

inline QStringList itemsOf(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace LendingFixture
