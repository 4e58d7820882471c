/*
 * Fills the scratch table FindTable() with the rows of a contract print and returns what the
 * printout needs to know about them. Detail lists and reports copy the result of a SELECT into it,
 * while the payment voucher starts a print copy and inserts a single row built from the given
 * payment. The printed columns come from the column lists in ContractRows, so each query has to
 * deliver the columns its list names. All of them share the one scratch table.
 */
#include "core/contracts/ContractStore.h"

#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/contracts/ContractRows.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/StoreRows.h"
#include "core/masterdata/MasterDataStore.h"

namespace ContractStore {

using namespace StoreSteps;
using namespace Rows;
using Num::Decimal;

// The index picks the list: 0 additions, 1 reductions, 2 claims, 3 rewards, 4 payments. The first
// two read the same table and differ only in the 变更性质 they bind.
std::optional<DetailPrint> fillDetail(int which, const QString& contractNo, QString* error) {
    const QString no = t(contractNo);
    const QString changes =
        QStringLiteral("SELECT * FROM 合同变更表 WHERE 合同编号 = ? AND 变更性质 = ? ORDER BY 机器编号");
    struct Detail {
        QString sql;
        QVariantList params;
        QString report;
        QString table;
    };
    // The position in this array is the index callers pass, so new entries belong at the end.
    // Claims hold only the item's number; the join supplies the name, unit and unit cost that
    // claimColumns() prints.
    const Detail details[] = {
        {changes, {no, QStringLiteral("增加")}, QStringLiteral("htbgzxmx"), kVariations},
        {changes, {no, QStringLiteral("减少")}, QStringLiteral("htbgjxmx"), kVariations},
        {QStringLiteral(
             "SELECT s.合同编号, s.机器编号, x.项目名称, x.计量单位, x.成本单价, s.数量, s.金额, s.登记日期, "
             "s.项目经理, s.备注 FROM 合同索赔表 s JOIN 项目表 x ON x.编号 = s.项目编号 "
             "WHERE s.合同编号 = ? ORDER BY s.机器编号"),
         {no},
         QStringLiteral("htspmx"),
         kClaims},
        {QStringLiteral("SELECT * FROM 合同奖励表 WHERE 合同编号 = ? ORDER BY 机器编号"),
         {no},
         QStringLiteral("htjlmx"),
         kRewards},
        {QStringLiteral("SELECT * FROM 合同付款表 WHERE 合同编号 = ? ORDER BY 机器编号"),
         {no},
         QStringLiteral("htfkmx"),
         kPayments},
    };
    // The range must be tested before the array is indexed. An unknown index returns nothing and
    // leaves the error text as it was.
    if (which < 0 || which > 4) return std::nullopt;
    const Detail& d = details[which];
    if (!CreateFindTableAs(d.sql, d.params, FindTable(), error)) return std::nullopt;
    return DetailPrint{d.report, StoreRows::printTable(shownOf(d.table))};
}

// The claims report is copied with SELECT *, which lacks the item's name, unit and unit cost. The
// three columns are added empty and then filled by item number; a row without a matching item
// keeps them null.
bool addClaimItemColumns(QString* error) {
    const QString table = QuotedTableName(FindTable());
    for (const QString& col :
         {QStringLiteral("项目名称 TEXT"), QStringLiteral("计量单位 TEXT"), QStringLiteral("成本单价 REAL")})
        if (!Sql::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, col), {}, error))
            return false;
    // The table name is needed twice, as the target and to qualify 项目编号 in the condition; arg()
    // replaces both places.
    return Sql::exec(
        QStringLiteral("UPDATE %1 SET 项目名称 = x.项目名称, 计量单位 = x.计量单位, 成本单价 = x.成本单价 "
                       "FROM 项目表 x WHERE x.编号 = %1.项目编号")
            .arg(table),
        {}, error);
}

// Prints the payment as handed in, without reading it back from the payments table.
std::optional<PrintTable> fillPaymentVoucher(const Payment& p, const QString& site, QString* error) {
    std::optional<PrintTable> print = StoreRows::startPrintCopy(kPayments, paymentColumns(), error);
    if (!print) return std::nullopt;
    // The words are spelled from the amount rounded to the cent, so 100.004 reads as 100.00.
    const ColumnValues row =
        paymentRow(p, p.amount.toDouble(), AmountInWords(p.amount.rounded(Decimal::kMoney)), site);
    if (!StoreRows::insert(FindTable(), row.columns, row.values, error)) return std::nullopt;
    return print;
}

// ---- the contract reports ---------------------------------------------------------------------

std::optional<ReportKind> reportKind(int kind) {
    // Each entry gives title, table, date column and report name. The date column differs:
    // payments go by 发生日期, settlements by 结算日期, the others by 登记日期.
    static const ReportKind kinds[] = {
        {QStringLiteral("合同变更明细报表"), kVariations, QStringLiteral("登记日期"),
         QStringLiteral("rptHtBg")},
        {QStringLiteral("合同付款明细报表"), kPayments, QStringLiteral("发生日期"),
         QStringLiteral("rptHtFk")},
        {QStringLiteral("合同索赔明细报表"), kClaims, QStringLiteral("登记日期"), QStringLiteral("rptHtSp")},
        {QStringLiteral("合同奖励明细报表"), kRewards, QStringLiteral("登记日期"), QStringLiteral("rptHtJl")},
        {QStringLiteral("合同结算明细报表"), kSettlements, QStringLiteral("结算日期"),
         QStringLiteral("rptHtJs")},
    };
    // Kinds count from 1, so 3 finds the claims at index 2, while 0 and 6 give nothing.
    if (kind < 1 || kind > 5) return std::nullopt;
    return kinds[kind - 1];
}

// Each filter left empty is dropped, and with none the whole table is copied. Both date bounds are
// inclusive. Kind 2 with a site and a start date gives WHERE 工地名称 = ? AND 发生日期 >= ?, bound in that
// order.
std::optional<PrintTable> fillReport(int kind, const QString& site, const QString& contractNo,
                                     const QString& from, const QString& to, QString* error) {
    const std::optional<ReportKind> k = reportKind(kind);
    if (!k) {
        if (error) *error = QStringLiteral("未知的报表");
        return std::nullopt;
    }
    // Conditions and values are appended in pairs; the placeholders are matched by position.
    QStringList where;
    QVariantList params;
    if (!t(site).isEmpty()) {
        where << QStringLiteral("工地名称 = ?");
        params << t(site);
    }
    if (!t(contractNo).isEmpty()) {
        where << QStringLiteral("合同编号 = ?");
        params << t(contractNo);
    }
    if (!t(from).isEmpty()) {
        where << k->dateColumn + QStringLiteral(" >= ?");
        params << t(from);
    }
    if (!t(to).isEmpty()) {
        where << k->dateColumn + QStringLiteral(" <= ?");
        params << t(to);
    }
    // Only the changes are sorted, by 变更性质 first, so that additions and reductions stand in
    // separate groups.
    const QString sql =
        QStringLiteral("SELECT * FROM %1%2%3")
            .arg(k->table,
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                 kind == 1 ? QStringLiteral(" ORDER BY 变更性质, 合同编号, 机器编号") : QString());
    if (!CreateFindTableAs(sql, params, FindTable(), error)) return std::nullopt;
    // This has to follow the copy, as it alters the scratch table, and come before the print table
    // that names the added columns.
    if (kind == 3 && !addClaimItemColumns(error)) return std::nullopt;
    return StoreRows::countedPrintTable(shownOf(k->table), error);
}

QHash<QString, DeclaredKind> printedKindsOf(const QString& table) {
    return printedKinds(shownOf(table));
}

} // namespace ContractStore
