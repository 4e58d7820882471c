/*
 * Deletes a construction site's rows table by table, driven by fixed lists grouped by the column
 * that ties a table to the site: its name, its number, or the number of one of its contracts.
 * Contract numbers are read first, since they lead to both the contracts' transactions and their
 * document files. File paths are gathered while the transaction is open and used only once it has
 * committed, because a removed file could not be rolled back.
 */
#include "core/db/SiteDeletion.h"

#include "core/app/AppPaths.h"
#include "core/common/WordDocument.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

// In the order they are emptied; the last four hold the site's rentals, settlements and
// assets, whose ledger rows go with the site as well.
const QStringList& tablesBySiteName() {
    static const QStringList t{
        QStringLiteral("工资表"),         QStringLiteral("供应商帐目明细"), QStringLiteral("零星材料入库表"),
        QStringLiteral("零星材料出库表"), QStringLiteral("零星材料退库表"), QStringLiteral("材料入库表"),
        QStringLiteral("材料出库表"),     QStringLiteral("材料退库表"),     QStringLiteral("租赁明细表"),
        QStringLiteral("借用表"),         QStringLiteral("其它支出表"),     QStringLiteral("入帐表"),
        QStringLiteral("员工考核表"),     QStringLiteral("运力明细表")};
    return t;
}

// Emptied by site name like the first list, but only after the site's contracts are gone.
const QStringList& laterTablesBySiteName() {
    static const QStringList t{QStringLiteral("采购计划表"),
                               QStringLiteral("借款表"),
                               QStringLiteral("还款表"),
                               QStringLiteral("期初金额表"),
                               QStringLiteral("资金流水表"),
                               QStringLiteral("银行存款表"),
                               QStringLiteral("材料报损表"),
                               QStringLiteral("大材直进直出表"),
                               QStringLiteral("零星材料直进直出表"),
                               QStringLiteral("供应商结算表"),
                               QStringLiteral("员工考勤表"),
                               QStringLiteral("施工日志表"),
                               QStringLiteral("设备租赁表"),
                               QStringLiteral("员工工资结算表"),
                               QStringLiteral("固定资产管理表"),
                               QStringLiteral("固定资产折旧表")};
    return t;
}

// These rows carry a contract number, so they are reached through the contracts read from 合同表.
const QStringList& contractTables() {
    static const QStringList t{QStringLiteral("合同索赔表"), QStringLiteral("合同变更表"),
                               QStringLiteral("合同奖励表"), QStringLiteral("合同付款表"),
                               QStringLiteral("合同结算表")};
    return t;
}

// 工地名称 is a table here, the one with the site's own row, while elsewhere it is the column holding
// the site's name.
const QStringList& tablesBySiteNo() {
    static const QStringList t{QStringLiteral("工地名称"), QStringLiteral("承包商"), QStringLiteral("提货人"),
                               QStringLiteral("工程进度表")};
    return t;
}

// Table and column names are spliced into the statement, so they must come from constants as they
// do here; only the value is bound. A table with no matching row is no failure, and the first
// failing statement ends the loop.
bool deleteWhere(const QStringList& tables, const QString& column, const QVariant& value, QString* error) {
    for (const QString& t : tables)
        if (!Sql::exec(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?").arg(t, column), {value}, error))
            return false;
    return true;
}

} // namespace

SiteDeletionResult DeleteSiteRecords(const QString& siteName, int siteNo) {
    SiteDeletionResult r;
    // Only the empty check and 合同表 use the trimmed name; the other tables are matched with
    // siteName exactly as passed. For " A " contracts are looked up as "A", the rest as " A ".
    const QString contractSite = siteName.trimmed();
    if (contractSite.isEmpty()) {
        r.error = QStringLiteral("工地名称为空");
        return r;
    }
    if (Transaction::depth() > 0) {
        r.error = QStringLiteral("删除工地不能在其它事务中进行");
        return r;
    }

    QStringList documents;
    {
        // The block ends the transaction before any file is touched. Each early return inside it
        // skips the commit and leaves r.ok false.
        Transaction tx;
        if (!tx.ok()) {
            r.error = QStringLiteral("无法开始事务");
            return r;
        }
        const QString site = QStringLiteral("工地名称");
        if (!deleteWhere(tablesBySiteName(), site, siteName, &r.error)) return r;

        bool ok = false;
        // Must run before 合同表 is emptied, or the numbers needed to find the dependent rows would
        // be lost. The rows are all read into a list before the deletes that use them begin.
        QSqlQuery q = Sql::query(QStringLiteral("SELECT 编号 FROM 合同表 WHERE 工程名称 = ?"), {contractSite},
                                 &ok, &r.error);
        if (!ok) return r;
        QStringList contracts;
        while (q.next())
            contracts << RowReader(q).text(Col::Contract::no);
        for (const QString& no : contracts) {
            if (!deleteWhere(contractTables(), QStringLiteral("合同编号"), no, &r.error)) return r;
            // A number that cannot be a file name never named a document.
            if (WordDocument::isSafeName(no))
                documents << QDir(AppPaths::contractDir()).filePath(no + QStringLiteral(".docx"));
        }
        // The contracts whose transactions were just removed.
        if (!deleteWhere({QStringLiteral("合同表")}, QStringLiteral("工程名称"), contractSite, &r.error) ||
            !deleteWhere(laterTablesBySiteName(), site, siteName, &r.error) ||
            !deleteWhere(tablesBySiteNo(), QStringLiteral("工地编号"), siteNo, &r.error) ||
            !deleteWhere({QStringLiteral("罚款表")}, site, siteName, &r.error))
            return r;
        if (!tx.commit(&r.error)) return r;
    }
    // Set before the files are handled: a document that cannot be removed does not turn the
    // committed deletion into a failure.
    r.ok = true;
    // A contract without a document is passed over silently; only a file that exists and resists
    // removal is reported.
    for (const QString& path : documents)
        if (QFile::exists(path) && !QFile::remove(path)) r.documentsLeft << path;
    return r;
}
