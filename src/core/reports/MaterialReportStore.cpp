/*
 * Turns the conditions chosen on a report panel into one SELECT that fills a scratch table, and
 * supplies the lists the panel's boxes offer. A run checks the dates, builds the WHERE clause,
 * creates the scratch table, counts its rows, fills missing prices where the definition asks for
 * it, and last groups the optional totals table out of the scratch table. Prices have to be filled
 * before the totals, because the totals read the scratch copy and not the movement table. Texts
 * from the panel reach SQL as bound parameters, while table names, columns and grouping come from
 * the definition. Nothing is kept here between calls, so a list reflects the panel texts passed
 * with that call.
 */
#include "core/reports/MaterialReportStore.h"

#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/SiteLists.h"

#include <QSet>
#include <QSqlQuery>

using namespace MaterialReports;

namespace MaterialReportStore {

namespace {

// The first entry with the box's name wins. A box missing from the request gives the same empty
// text as a blank one, so neither sets a condition.
QString valueOf(const Request& r, const QString& box) {
    for (const auto& [name, text] : r.values)
        if (name == box) return text.trimmed();
    return {};
}

// A blank bound stays empty instead of going through the date conversion, which keeps that end of
// the period open.
QString boundText(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : DateUtil::toDbDate(t);
}

Outcome failed(const QString& reason) {
    Outcome o;
    o.status = Outcome::Status::Failed;
    o.reason = reason;
    return o;
}

// When the query yields no value the result is an empty list, so callers cannot tell a failed read
// from a table without rows.
QStringList column(const QString& sql, const QVariantList& params = {}) {
    return ColumnTexts(sql, params).value_or(QStringList());
}

// A list offers each entry once, in the order it first came.
QStringList unique(const QStringList& items) {
    QStringList out;
    QSet<QString> seen;
    // Empty texts are dropped too: 钢筋, "", 水泥, 钢筋 gives 钢筋, 水泥.
    for (const QString& i : items)
        if (!i.isEmpty() && !seen.contains(i)) {
            seen.insert(i);
            out << i;
        }
    return out;
}

// The price of the supplier's material from its price list; 0 when the supplier's name is not
// one supplier's, or the list has no price for it.
double listPrice(const QString& supplier, const QString& name, const QString& grade) {
    bool ok = false;
    const int suppliers =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM 原材料供应商 WHERE 供应商名称 = ?"), {supplier}, &ok)
            .toInt();
    // A name shared by two suppliers would let the join below pick a price from either one's list,
    // so any count but 1 means no price.
    if (!ok || suppliers != 1) return 0;
    // When the list holds several prices for the same name and grade, the one with the lowest 编号
    // is taken.
    const QVariant price =
        Sql::scalar(QStringLiteral("SELECT p.单位平均价格 FROM 材料价格表 p JOIN 原材料供应商 s "
                                   "ON s.编号 = p.供应商编号 WHERE s.供应商名称 = ? AND "
                                   "p.品名 = ? AND p.规格 = ? ORDER BY p.编号 LIMIT 1"),
                    {supplier, name, grade}, &ok);
    return ok && !price.isNull() ? price.toDouble() : 0;
}

QString lineText(const QString& supplier, const QString& name, const QString& grade) {
    return QStringLiteral("供应商为:%1;品名为:%2规格为:%3").arg(supplier, name, grade);
}

// Lines saved without a price take the supplier's list price; 金额 = 总量 × 单价 for them, and for
// every line of a statistics run, whose totals rest on that product.
bool fillMissingPrices(PriceFill mode, const QString& table, QStringList* unpriced, QString* error) {
    const QString t = QuotedTableName(table);
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT rowid, 姓名, 品名, 规格, 总量, 单价 FROM %1 ORDER BY rowid").arg(t),
                   {}, nullptr, error);
    if (!q.isActive()) return false;
    struct Line {
        qint64 rowid;
        QVariant amount;
        QVariant price;
    };
    // Changes are gathered first and written after the loop, so no row is updated while the SELECT
    // is still walking the same table.
    QList<Line> changes;
    // The copy has its document table's columns (a receipt's or a direct delivery's).
    namespace R = Col::BulkReceipt;
    while (q.next()) {
        const QVariant qty = q.value(R::total);
        const QVariant stored = q.value(R::price);
        // A stored price of 0 counts as missing, just like NULL.
        const bool needsPrice = stored.isNull() || stored.toDouble() == 0;
        // With 总量 3 and 单价 12.5 stored, a Detail run leaves the line as it is, while a Statistics
        // run keeps the price and rewrites 金额 as 37.5.
        if (!needsPrice && mode == PriceFill::Detail) continue;
        double price = stored.toDouble();
        if (needsPrice) {
            const QString supplier = Sql::text(q.value(R::supplier)), name = Sql::text(q.value(R::name)),
                          grade = Sql::text(q.value(R::grade));
            price = listPrice(supplier, name, grade);
            // The same supplier, name and grade are reported once however many lines share them.
            // The line is still written back, with price 0.
            if (price == 0 && unpriced) {
                const QString line = lineText(supplier, name, grade);
                if (!unpriced->contains(line)) *unpriced << line;
            }
        }
        // A missing quantity leaves the amount NULL rather than 0. Otherwise the product is
        // rounded to four decimals: 3 × 1.23456 = 3.70368 becomes 3.7037.
        const QVariant amount = qty.isNull() ? QVariant() : QVariant(Num::round(qty.toDouble() * price, 4));
        changes.push_back({q.value(QStringLiteral("rowid")).toLongLong(), amount, price});
    }
    // The updates share one transaction, and a failing one returns before the commit.
    Transaction tx;
    for (const Line& l : changes)
        if (!Sql::exec(QStringLiteral("UPDATE %1 SET 单价 = ?, 金额 = ? WHERE rowid = ?").arg(t),
                       {l.price, l.amount, l.rowid}, error))
            return false;
    return tx.commit(error);
}

// The pieces are spliced in as SQL text, so they must come from definitions; values belong in the
// parameters bound to the ? marks.
QString select(const QString& columns, const QString& from, const QStringList& where, const QString& groupBy,
               const QString& orderBy) {
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, from);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupBy;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

// The conditions as the report prints them: "工地名称：一号楼；品名：钢筋".
QString conditionsText(const Request& r, const Mode& m) {
    // Uses the boxes' labels, not their column names. Paid option 1 with 钢筋 in the 品名 box gives
    // "付款标志：已付；品名：钢筋"; the dates are left out because they print through the period formula.
    QStringList parts;
    if (r.def->paidOptions && r.paid != 0)
        parts << QStringLiteral("付款标志：") +
                     (r.paid == 1 ? QStringLiteral("已付") : QStringLiteral("未付"));
    for (const Box& b : m.boxes) {
        const QString v = valueOf(r, b.name);
        if (!v.isEmpty()) parts << b.label + QStringLiteral("：") + v;
    }
    return parts.isEmpty() ? QStringLiteral("全部") : parts.join(QStringLiteral("；"));
}

} // namespace

QString periodText(const QString& start, const QString& end) {
    return DateUtil::periodText(boundText(start), boundText(end));
}

QString unpricedMessage(const QStringList& lines) {
    return QStringLiteral("系统发现，在该材料单中存在以下材料：\n") + lines.join(QLatin1Char('\n')) +
           QStringLiteral("\n即没有在‘大材入库单中’填写单价\n也没有在‘供应商管理’中设置该种原材料的价格,"
                          "因此统计出来的数据可能有偏差!");
}

Outcome run(const Request& r) {
    // The order of the tests matters: the definition is known to be non-null before its modes are
    // counted.
    if (!r.def || r.mode < 0 || r.mode >= r.def->modes.size()) return failed(QStringLiteral("未知的报表"));
    const Definition& d = *r.def;
    const Mode& m = d.modes[r.mode];
    // An out-of-range view is clamped instead of refused: with two views, 5 becomes 1 and -1
    // becomes 0. The mode must have at least one view.
    const int viewIndex = qBound(0, r.view, int(m.views.size()) - 1);
    const View& v = m.views[viewIndex];

    // The dates are checked before any table is touched.
    const QString start = r.startDate.trimmed(), end = r.endDate.trimmed();
    Outcome bad;
    // When both dates are bad, only the start date is reported.
    if (!start.isEmpty() && !DateUtil::isDate(start)) {
        bad.status = Outcome::Status::BadStartDate;
        return bad;
    }
    if (!end.isEmpty() && !DateUtil::isDate(end)) {
        bad.status = Outcome::Status::BadEndDate;
        return bad;
    }

    QStringList where;
    QVariantList params;
    // Each condition and its value are appended together, because the ? marks are bound by
    // position. The match is on the whole text, so a partly typed name finds nothing.
    for (const Box& b : m.boxes) {
        const QString value = valueOf(r, b.name);
        if (value.isEmpty()) continue;
        where << QuotedTableName(b.column) + QStringLiteral(" = ?");
        params << value;
    }
    if (d.paidOptions && r.paid != 0) {
        where << QStringLiteral("付款标志 = ?");
        params << (r.paid == 1 ? QStringLiteral("已付") : QStringLiteral("未付"));
    }
    // Only the first ten characters are compared, so a row stored as "2014-06-30 15:20" still
    // falls within an end date of 2014-06-30.
    const QString dateColumn = QStringLiteral("substr(%1, 1, 10)").arg(QuotedTableName(m.dateColumn));
    if (!start.isEmpty()) {
        where << dateColumn + QStringLiteral(" >= ?");
        params << DateUtil::toDbDate(start);
    }
    if (!end.isEmpty()) {
        where << dateColumn + QStringLiteral(" <= ?");
        params << DateUtil::toDbDate(end);
    }

    QString error;
    const QString scratch = FindTable();
    if (!CreateFindTableAs(select(m.columns, QuotedTableName(m.source), where, m.groupBy, m.orderBy), params,
                           scratch, &error))
        return failed(error);
    bool ok = false;
    // This counts rows of the finished scratch table, so in a grouped mode it is the number of
    // groups, not of movements.
    const int rows =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(scratch)), {}, &ok, &error)
            .toInt();
    if (!ok) return failed(error);
    Outcome o;
    if (rows == 0) {
        o.status = Outcome::Status::NoRows;
        return o;
    }
    // On failure a fresh outcome is returned, so unpriced lines collected up to then are dropped.
    if (d.priceFill != PriceFill::None &&
        !fillMissingPrices(d.priceFill, scratch, d.warnUnpriced ? &o.unpriced : nullptr, &error))
        return failed(error);
    o.table = {scratch, m.kinds, rows};
    // Only the table name changes to the totals table; the kinds and the row count stay those of
    // the scratch table.
    if (!v.totalsColumns.isEmpty()) {
        o.table.table = FindTotalsTable();
        if (!CreateFindTableAs(
                select(v.totalsColumns, QuotedTableName(scratch), {}, v.totalsGroupBy, v.totalsOrderBy), {},
                o.table.table, &error))
            return failed(error);
    }
    o.status = Outcome::Status::Ready;
    o.templateName = v.templateName;
    o.formulas = {{d.periodFormula, periodText(start, end)},
                  {QStringLiteral("CreatePerson"), r.maker},
                  {QStringLiteral("Tjtj"), conditionsText(r, m)}};
    return o;
}

ListAnswer list(const Definition& def, const Mode& mode, const Box& box, const PanelText& panel) {
    ListAnswer a;
    const QString site = panel.site.trimmed(), dept = panel.department.trimmed();
    switch (box.list) {
    case ListSource::None:
        break;
    case ListSource::Sites:
        a.items = SiteLists::sites();
        break;
    case ListSource::BulkSuppliers:
        // Each _ stands for exactly one character, so the digit's position in a five-character 类别
        // decides the list. A supplier with "11000" appears among both the bulk and the sundry
        // suppliers.
        a.items = column(
            QStringLiteral("SELECT 供应商名称 FROM 原材料供应商 WHERE 类别 LIKE '1____' ORDER BY 编号"));
        break;
    case ListSource::SundrySuppliers:
        a.items = column(
            QStringLiteral("SELECT 供应商名称 FROM 原材料供应商 WHERE 类别 LIKE '_1___' ORDER BY 编号"));
        break;
    case ListSource::RentalFirms:
        a.items = column(
            QStringLiteral("SELECT 供应商名称 FROM 原材料供应商 WHERE 类别 LIKE '___1_' ORDER BY 编号"));
        break;
    case ListSource::Staff:
        a.items = column(QStringLiteral("SELECT 姓名 FROM 员工表 ORDER BY 编号"));
        break;
    case ListSource::SubCategories:
        // Many products share one 类别2, and the repeats are removed at the end, which keeps the
        // catalogue order of first appearance.
        a.items =
            column(QStringLiteral("SELECT 类别2 FROM 材料品名表 WHERE 类别 = ? ORDER BY 编号"), {def.kind});
        break;
    case ListSource::ProductNames:
        a.items =
            column(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 类别 = ? ORDER BY 编号"), {def.kind});
        break;
    case ListSource::Grades:
        if (panel.productName.trimmed().isEmpty()) {
            a.missing = QStringLiteral("请选择品名！");
            a.goTo = Role::ProductName;
            return a;
        }
        a.items = column(QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 品名 = ? ORDER BY 编号"),
                         {panel.productName.trimmed()});
        break;
    case ListSource::SiteDepartments:
        if (site.isEmpty()) {
            a.missing = QStringLiteral("工地名称不能为空，请选择工地名称！");
            a.goTo = Role::Site;
            return a;
        }
        a.items = SiteLists::departments(SiteLists::siteNo(site));
        break;
    case ListSource::SitePersons: {
        if (site.isEmpty() || dept.isEmpty()) {
            // The target stays Role::Other, so the focus does not move, unlike the site and 品名
            // checks above.
            a.missing = box.missingMessage;
            return a;
        }
        // The site shown now, not one looked up on an earlier visit to another box.
        const int siteNo = SiteLists::siteNo(site);
        // The department box can hold a contractor or a trade, so both the contractor number and
        // the text itself are passed.
        a.items = SiteLists::persons(siteNo, SiteLists::contractorNo(siteNo, dept), dept);
        break;
    }
    case ListSource::AllDepartments:
        a.items = column(QStringLiteral("SELECT 承包商名称 FROM 承包商 ORDER BY 工地编号, 承包商编号")) +
                  column(QStringLiteral("SELECT 名称 FROM 工种 ORDER BY 编号"));
        break;
    case ListSource::AllPersons:
        a.items =
            column(QStringLiteral("SELECT 提货人姓名 FROM 提货人 ORDER BY 工地编号, 承包商编号, 提货人编号"));
        if (!dept.isEmpty())
            a.items += column(QStringLiteral("SELECT 姓名 FROM 员工表 WHERE 工种 = ? ORDER BY 编号"), {dept});
        break;
    case ListSource::Handlers:
        // Ordering by the smallest rowid lists handlers by their first row in the current mode's
        // own source table.
        a.items = column(QStringLiteral("SELECT 经手人 FROM %1 GROUP BY 经手人 ORDER BY min(rowid)")
                             .arg(QuotedTableName(mode.source)));
        break;
    case ListSource::Categories:
        a.items =
            column(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 类别 = ? ORDER BY 编号"), {def.kind});
        break;
    case ListSource::PaidFlags:
        a.items = {QStringLiteral("已付"), QStringLiteral("未付")};
        break;
    case ListSource::Trades:
        a.items = column(QStringLiteral("SELECT 名称 FROM 工种 ORDER BY 编号"));
        break;
    case ListSource::TradeStaff:
        a.items =
            dept.isEmpty()
                ? column(QStringLiteral("SELECT 姓名 FROM 员工表 ORDER BY 编号"))
                : column(QStringLiteral("SELECT 姓名 FROM 员工表 WHERE 工种 = ? ORDER BY 编号"), {dept});
        break;
    case ListSource::Items:
        a.items = box.items;
        break;
    }
    // Fixed items pass through here as well; only the answers that miss another box return
    // earlier.
    a.items = unique(a.items);
    return a;
}

QStringList productNamesLike(const QString& text) {
    // The ESCAPE clause makes the backslash the escape character, so a % or _ in the typed text
    // can be matched as itself.
    return unique(
        column(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 品名 LIKE ? ESCAPE '\\' ORDER BY 编号"),
               {Sql::likeContains(text.trimmed())}));
}

} // namespace MaterialReportStore
