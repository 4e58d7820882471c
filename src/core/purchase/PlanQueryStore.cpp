/*
 * Joins plan lines with what has been delivered against them, and fills the scratch table the plan
 * views print from. planLines and mergedLines both read their rows through lineOf and then let
 * addArrivals sum the deliveries, the first by plan number and the second by site. writePrint does
 * not call them: it takes finished rows from its caller, rebuilds the table for the chosen layout
 * and inserts them in one transaction.
 */
#include "core/purchase/PlanQueryStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/StoreRows.h"
#include "core/materials/PlanReceiving.h"
#include "core/purchase/PlanStore.h"

#include <QSqlQuery>

Num::Decimal PlanArrival::outstanding() const {
    return planned - arrived;
}

// The whole amount enters as a single entry of weight 1 and is divided by the arrived quantity:
// 300 paid for 120 gives 2.5. When there is no quotient to give, value_or turns the empty result
// into 0.
Num::Decimal PlanArrival::arrivedPrice(int places) const {
    return Num::Decimal::weighted({{arrivedAmount, Num::Decimal::parse(QStringLiteral("1"))}}, arrived,
                                  places)
        .value_or(Num::Decimal());
}

namespace PlanQueryStore {

namespace {

// The table lists come from PlanCounting, so these views count deliveries by the same columns as
// the receiving checks. For another class the list is empty, addArrivals runs no query and the
// arrivals stay 0.
QList<QPair<QString, QString>> arrivalTables(const QString& category) {
    if (category == PlanCounting::bulk().category) return PlanCounting::bulk().receivedFrom;
    if (category == PlanCounting::sundry().category) return PlanCounting::sundry().receivedFrom;
    return {};
}

// Adds what the tables of the class hold for the line's material under `where` (品名 and 规格
// bound after `params`).
bool addArrivals(PlanArrival& l, const QString& category, const QString& where, const QVariantList& params,
                 QString* error) {
    // Summed in locals and stored only after the last table is read, so a failure leaves the
    // line's figures as they were.
    Num::Decimal qty, amount;
    for (const auto& [table, column] : arrivalTables(category)) {
        bool ok = false;
        // `where` becomes part of the SQL text, so it must be a fixed fragment with its values in
        // `params`. Its placeholders stand before those of 品名 and 规格, hence the order of binding.
        QSqlQuery q = Sql::query(
            QStringLiteral(
                "SELECT sum(%1) AS 数量, sum(金额) AS 金额 FROM %2 WHERE %3 AND 品名 = ? AND 规格 = ?")
                .arg(QuotedTableName(column), QuotedTableName(table), where),
            QVariantList(params) << l.name << l.grade, &ok, error);
        if (!ok) return false;
        // An aggregate without GROUP BY returns one row even when no delivery matches.
        if (q.next()) {
            const RowReader r(q);
            qty += r.number(QStringLiteral("数量"));
            amount += r.number(QStringLiteral("金额"));
        }
    }
    l.arrived = qty;
    l.arrivedAmount = amount;
    return true;
}

// Serves both queries, because mergedLines gives its sums and averages the names of the plan's own
// columns; a changed alias there would break the reading here. Only a NULL unit becomes 无, an
// empty text stays empty.
PlanArrival lineOf(const RowReader& r) {
    namespace C = Col::Plan;
    PlanArrival l;
    l.name = r.text(C::material);
    l.grade = r.text(C::grade);
    l.unit = r.value(C::unit).isNull() ? QStringLiteral("无") : r.text(C::unit);
    l.planned = Num::Decimal::of(r.value(C::quantity).toDouble());
    l.price = Num::Decimal::of(r.value(C::price).toDouble());
    l.amount = Num::Decimal::of(r.value(C::amount).toDouble());
    return l;
}

} // namespace

std::optional<QList<PlanArrival>> planLines(const QString& planNo, const QString& category, QString* error) {
    const QString no = planNo.trimmed();
    bool ok = false;
    QList<PlanArrival> out =
        Records(QStringLiteral("SELECT 品名, 规格, 单位, 数量, 计划单价, 计划金额 FROM 采购计划表 "
                               "WHERE 编号 = ? ORDER BY 序号"),
                {no}, lineOf, &ok, error);
    if (!ok) return std::nullopt;
    for (PlanArrival& l : out)
        if (!addArrivals(l, category, QStringLiteral("计划编号 = ?"), {no}, error)) return std::nullopt;
    return out;
}

std::optional<QList<PlanArrival>> mergedLines(const QString& site, const QString& category, QString* error) {
    bool ok = false;
    // The price is a plain average over the lines, not weighted by quantity: lines at 10 and 20
    // give 15 whatever their quantities. Groups are ordered by their lowest plan number, then
    // their lowest 序号.
    QList<PlanArrival> out =
        Records(QStringLiteral("SELECT 品名, 规格, 单位, sum(数量) AS 数量, avg(计划单价) AS "
                               "计划单价, sum(计划金额) AS 计划金额 "
                               "FROM 采购计划表 WHERE 工地名称 = ? AND 物资类别 = ? "
                               "GROUP BY 品名, 规格, 单位 ORDER BY min(编号), min(序号)"),
                {site.trimmed(), category}, lineOf, &ok, error);
    if (!ok) return std::nullopt;
    for (PlanArrival& l : out)
        if (!addArrivals(l, category, QStringLiteral("工地名称 = ?"), {site.trimmed()}, error))
            return std::nullopt;
    return out;
}

const QList<DocField>& arrivalFields() {
    namespace C = Col::Plan;
    using F = DocField;
    static const QList<DocField> fields{F::number(C::arrived), F::number(C::pending),
                                        F::number(QStringLiteral("到货平均单价")),
                                        F::money(QStringLiteral("到货金额"))};
    return fields;
}

QList<DocField> printFields() {
    return PlanStore::docSpec().fields() + arrivalFields();
}

std::optional<PrintTable> writePrint(PrintLayout layout, const QList<QVariantMap>& rows, QString* error) {
    bool made = false;
    // WHERE 0 matches no row, so this takes over the listed columns and no data.
    if (layout == PrintLayout::Merged)
        made = CreateFindTableAs(
            QStringLiteral("SELECT 工地名称, 物资类别, 序号, 品名, 规格, 单位, 数量, 计划单价, "
                           "计划金额, 到货数量, 未到货数量 FROM 采购计划表 WHERE 0"),
            {}, FindTable(), error);
    else
        made = CreateFindTable(QStringLiteral("采购计划表"), FindTable(), error);
    if (!made) return std::nullopt;
    const TableDef* plans = Schema::table(PlanStore::docSpec().table);
    // Execution prints the plan's columns alone. The other layouts gain those arrival fields that
    // the schema of 采购计划表 does not declare; adding a column that already exists would fail.
    if (layout != PrintLayout::Execution)
        for (const DocField& f : arrivalFields())
            if (plans && !plans->column(f.column) &&
                !Sql::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 REAL")
                               .arg(QuotedTableName(FindTable()), QuotedTableName(f.column)),
                           {}, error))
                return std::nullopt;
    const PrintTable print = StoreRows::printTable(printFields());
    // The table stays empty but usable; the return also protects rows.first() below, which needs a
    // row.
    if (rows.isEmpty()) return print;
    Transaction tx;
    if (!tx.ok()) return std::nullopt;
    // The first row fixes the columns for the rest: a later row lacking one of them stores a null
    // there, and a column only a later row has is not written.
    const QStringList columns = rows.first().keys();
    StoreRows::Inserter insert(FindTable(), columns);
    for (const QVariantMap& r : rows) {
        QVariantList values;
        for (const QString& c : columns)
            values << r.value(c);
        if (!insert.insert(values, error)) return std::nullopt;
    }
    if (!tx.commit(error)) return std::nullopt;
    return print;
}

} // namespace PlanQueryStore
