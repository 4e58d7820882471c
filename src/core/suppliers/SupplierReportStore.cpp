/*
 * Builds a WHERE clause from the filters that are not blank and copies the matching settlement or
 * payment rows into the scratch table for printing. Each public function gathers its filters in a
 * Conditions and hands it with a fixed SELECT to fill, which joins the two and passes the bound
 * values and the column declarations on to StoreRows.
 */
#include "core/suppliers/SupplierReportStore.h"

#include "core/db/ScratchTable.h"
#include "core/documents/RegisterStore.h"
#include "core/documents/StoreRows.h"
#include "core/staff/WageStore.h"
#include "core/suppliers/SupplierDueStore.h"
#include "core/suppliers/SupplierStore.h"

#include <QStringList>
#include <QVariantList>

namespace SupplierReportStore {

namespace {

struct Conditions {
    QStringList where;
    QVariantList params;
    // A blank filter adds neither text nor value, so the two lists stay equally long and the n-th
    // placeholder gets the n-th value.
    void add(const QString& condition, const QString& value) {
        if (value.trimmed().isEmpty()) return;
        where << condition;
        params << value.trimmed();
    }
    QString text() const {
        return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
};

// Copies the rows, their columns printing as `fields` (their register's) declare them.
std::optional<PrintTable> fill(const QString& select, const Conditions& c, const QList<DocField>& fields,
                               QString* error) {
    return StoreRows::selectPrintCopy(select + c.text(), c.params, fields, error);
}

} // namespace

std::optional<PrintTable> fillSettlements(const QString& supplier, const QString& site, const QString& from,
                                          const QString& to, QString* error) {
    Conditions c;
    c.add(QStringLiteral("姓名 = ?"), supplier);
    c.add(QStringLiteral("工地名称 = ?"), site);
    c.add(QStringLiteral("结算日期 >= ?"), from);
    c.add(QStringLiteral("结算日期 <= ?"), to);
    return fill(
        QStringLiteral(
            "SELECT 编号, 姓名, 入库未付款金额, 已付款金额, 结算金额, 付款方式, 银行, 银行帐号, 结算日期, "
            "工地名称 FROM 供应商结算表"),
        c, SupplierDue::settlementFields(), error);
}

// `staff` picks the table and the column declarations together, so the two choices must stay in
// step. `department` counts only for wage payments; for suppliers it is ignored even when filled.
std::optional<PrintTable> fillPayments(bool staff, const QString& name, const QString& department,
                                       const QString& site, const QString& from, const QString& to,
                                       QString* error) {
    Conditions c;
    c.add(QStringLiteral("姓名 = ?"), name);
    if (staff) c.add(QStringLiteral("类别 = ?"), department);
    c.add(QStringLiteral("工地名称 = ?"), site);
    c.add(QStringLiteral("日期 >= ?"), from);
    c.add(QStringLiteral("日期 <= ?"), to);
    return fill(
        staff ? QStringLiteral(
                    "SELECT 工资编号, 姓名, 类别, 付款方式, 日期, 借款归还, 基本工资, 奖金, 扣款, 支取金额, "
                    "工地名称 FROM 工资表")
              : QStringLiteral(
                    "SELECT 工资编号, 姓名, 类别, 付款类别, 银行, 银行帐号, 日期, 支取金额, 工地名称 FROM "
                    "供应商帐目明细"),
        c, staff ? WageStore::paymentSpec().columns : SupplierStore::paymentFields(), error);
}

} // namespace SupplierReportStore
