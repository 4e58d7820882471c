#pragma once

// The purchase-plan tests' shared steps: a catalogue of bulk and sundry materials, a site and a
// supplier, and the plan form driven as a user drives it.

#include "FormDriver.h"
#include "ReceiptFormDriver.h"
#include "Typing.h"

#include "materials/BulkReceiptForm.h"
#include "purchase/PurchasePlanForm.h"

// The plan form's line grid, column by column as the user sees it.
namespace PlanGrid {
enum { No, Name, Grade, Unit, Qty, Price, Amount, SubCategory };
}

namespace PlanFixture {

using namespace FormSteps;

// 一号工地 and 二号工地, the supplier 乙建材, the buyer 李四; the seeded cement and sand with their
// average prices, and a sundry item.
inline void prepare() {
    addSite(1, QStringLiteral("一号工地"));
    addSite(2, QStringLiteral("二号工地"));
    addSupplier(2, QStringLiteral("乙建材"));
    addStaff(1, QStringLiteral("李四"));
    setStock(QStringLiteral("水泥"), QStringLiteral("325#"), 100, 300);
    setStock(QStringLiteral("黄砂"), QStringLiteral("标准"), 50, 40);
    setStock(QStringLiteral("铁钉"), QStringLiteral("2寸"), 10, 6.5, QStringLiteral("公斤"),
             QStringLiteral("零星材料"));
}

// A plan's line rows of 采购计划表: 序号|品名|规格|单位|数量|计划单价|计划金额|类别2.
inline QStringList planRows(const QString& no) {
    return queryRows(
        QStringLiteral("SELECT 序号, 品名, 规格, 单位, 数量, 计划单价, 计划金额, 类别2 FROM 采购计划表 "
                       "WHERE 编号 = ? ORDER BY 序号"),
        {no});
}

// A plan stored directly: its lines "品名/规格/数量/单价".
inline void storePlan(const QString& no, const QString& site, const QString& kind, const QStringList& lines,
                      const QString& planner = QStringLiteral("vorel")) {
    int n = 0;
    for (const QString& l : lines) {
        const QStringList p = l.split(QLatin1Char('/'));
        const double qty = p.value(2).toDouble(), price = p.value(3).toDouble();
        exec(QStringLiteral(
                 "INSERT INTO 采购计划表 (编号, 日期, 工地名称, 计划名称, 物资类别, 序号, 品名, 规格, 单位, "
                 "数量, 计划单价, 计划金额, 备注, 计划人) VALUES (?, '2014-07-01', ?, '七月', ?, ?, ?, ?, "
                 "'吨', ?, ?, ?, '无', ?)"),
             {no, site, kind, ++n, p.value(0), p.value(1), qty, price, qty * price, planner});
    }
}

} // namespace PlanFixture

struct PlanDriver : DocFormDriver<PurchasePlanForm> {
    using DocFormDriver::DocFormDriver;

    // 添加 and the header: site, class, plan name.
    void start(const QString& kind = QStringLiteral("大材"),
               const QString& site = QStringLiteral("一号工地")) {
        press(QStringLiteral("添加"));
        cmb(0)->setFocus();
        cmb(0)->setEditText(site);
        if (!kind.isEmpty()) FormSteps::chooseItem(cmb(1), kind);
        typeInto(txt(1), QStringLiteral("七月计划"));
    }
    // A line: 品名 and 规格 chosen from their lists, the quantity typed.
    void line(int row, const QString& name, const QString& grade, const QString& qty) {
        choose(row, PlanGrid::Name, name);
        choose(row, PlanGrid::Grade, grade);
        type(row, PlanGrid::Qty, qty);
    }
};
