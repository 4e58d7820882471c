/*
 * Describes the bulk-material receipt as a document spec and answers the lookups that help to fill
 * in its lines. The spec names the header and line columns, how stock is raised and how payment
 * reaches the ledger; it is data that other code carries out. The lookups each run one query for a
 * price, truck load, plate, unit or class and write nothing. Prices build on each other: linePrice
 * asks supplierPrice first and turns to the material's average only when that has no answer.
 */
#include "core/materials/BulkReceiptStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/documents/MaterialLookupStore.h"

#include <QSqlQuery>

namespace BulkReceiptStore {

namespace C = Col::BulkReceipt;

// The lambda runs once, on the first call, and the finished spec is shared by reference from then
// on.
const DocSpec& docSpec() {
    static const DocSpec s = [] {
        DocSpec d;
        d.table = kTable;
        d.kind = DocKind::BulkReceipt;
        d.header = {{C::no, FieldType::Text, QStringLiteral("入库单号")},
                    {C::date, FieldType::Date, QStringLiteral("入库日期")},
                    {C::supplier, FieldType::Text, QStringLiteral("供应商名称")},
                    {C::remark, FieldType::Text, QStringLiteral("备注")},
                    {C::paidFlag, FieldType::Text, QStringLiteral("付款标志")},
                    {C::site, FieldType::Text, QStringLiteral("工地名称")},
                    {C::buyer, FieldType::Text, QStringLiteral("采购经办人")},
                    {C::maker, FieldType::Text, QStringLiteral("制单人")},
                    {C::planNo, FieldType::Text, QStringLiteral("采购计划编号")},
                    {C::payment, FieldType::Text, QStringLiteral("付款方式")},
                    {C::bank, FieldType::Text, QStringLiteral("银行")},
                    {C::account, FieldType::Text, QStringLiteral("银行帐号")},
                    {C::originalNo, FieldType::Text, QStringLiteral("原始单号")}};
        d.lines = {{C::name, FieldType::Text, QStringLiteral("品名")},
                   {C::grade, FieldType::Text, QStringLiteral("规格")},
                   {C::quantity, FieldType::Number, QStringLiteral("车数")},
                   {C::plate, FieldType::Text, QStringLiteral("车牌号")},
                   {C::load, FieldType::Number, QStringLiteral("车载量")},
                   {C::total, FieldType::Number, QStringLiteral("总量")},
                   {C::unit, FieldType::Text, QStringLiteral("单位")},
                   {C::price, FieldType::Number, QStringLiteral("单价")},
                   DocField::money(C::amount, QStringLiteral("金额")),
                   {C::subCategory, FieldType::Text, QStringLiteral("二级类别")}};
        d.notPrinted = {C::subCategory};
        d.stock.effect = StockPolicy::Effect::Receive;
        d.stock.category = kCategory;
        // Stock is counted in the total, not in C::quantity, whose label 车数 is a number of
        // truckloads. The check for a positive value below looks at the same total.
        d.stock.setColumns(C::name, C::grade, C::unit, C::total, C::price);
        d.stock.allowNewMaterial = true;
        d.positive = C::total;
        d.positiveMessage = QStringLiteral("入库明细第%1行的总量必须大于0！");
        d.ledger.enabled = true;
        // The arguments are taken by position: paid flag, payment, bank, account, site, date and
        // amount.
        d.ledger.setColumns(C::paidFlag, C::payment, C::bank, C::account, C::site, C::date, C::amount);
        // Builds the ledger text from the record: supplier A with payment 现金 gives "从A采购材料(现金)".
        d.ledger.summary = [](const DocRecord& r) {
            return QStringLiteral("从") + r.text(C::supplier) + QStringLiteral("采购材料(") +
                   r.text(C::payment) + QLatin1Char(')');
        };
        return d;
    }();
    return s;
}

const PlanCounting& planCounting() {
    static const PlanCounting c = PlanCounting::bulk();
    return c;
}

namespace {

// Turns a looked-up cell into a figure. A missing row, NULL or empty text gives nullopt, while a
// stored 0 stays a real 0; callers rely on that difference.
std::optional<Num::Decimal> number(const QVariant& v) {
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return Num::Decimal::of(v.toDouble());
}

} // namespace

// Price lists hold the supplier's number, so the join finds it by name. Only the supplier is
// trimmed here; name and grade are matched exactly as passed.
std::optional<Num::Decimal> supplierPrice(const QString& supplier, const QString& name,
                                          const QString& grade) {
    if (supplier.trimmed().isEmpty()) return std::nullopt;
    return number(
        GetFieldValue(QStringLiteral("SELECT p.单位平均价格 FROM 材料价格表 p JOIN 原材料供应商 s "
                                     "ON p.供应商编号 = s.编号 WHERE s.供应商名称 = ? AND p.品名 = ? "
                                     "AND p.规格 = ? LIMIT 1"),
                      {supplier.trimmed(), name, grade}));
}

Num::Decimal linePrice(const QString& supplier, const QString& name, const QString& grade) {
    // Tests whether a price was found, not whether it is above zero: a listed price of 0 is
    // returned and the average is not asked. With neither price the line gets a zero decimal.
    if (const auto p = supplierPrice(supplier, name, grade)) return *p;
    return MaterialLookup::averagePrice(name, grade).value_or(Num::Decimal());
}

std::optional<Num::Decimal> lastPrice(const QString& table, const QString& name, const QString& grade,
                                      const QString& date) {
    const auto d = DateUtil::parseDate(date);
    if (!d) return std::nullopt;
    return number(
        GetFieldValue(QStringLiteral("SELECT 单价 FROM %1 WHERE 品名 = ? AND 规格 = ? AND 日期 <= ? "
                                     "ORDER BY 日期 DESC, ID DESC LIMIT 1")
                          .arg(QuotedTableName(table)),
                      {name.trimmed(), grade.trimmed(), DateUtil::shortDate(*d)}));
}

std::optional<Num::Decimal> truckLoad(const QString& plate) {
    if (plate.trimmed().isEmpty()) return std::nullopt;
    return number(GetFieldValue(QStringLiteral("SELECT 标准货载 FROM 运输工具表 WHERE 车牌号 = ? LIMIT 1"),
                                {plate.trimmed()}));
}

bool truckKnown(const QString& plate) {
    return RecordExists(QStringLiteral("SELECT 1 FROM 运输工具表 WHERE 车牌号 = ? LIMIT 1"),
                        {plate.trimmed()});
}

// Lists plates in order of vehicle number. An unknown supplier gives an empty list, and so does a
// failed query, as no error is handed back.
QStringList supplierPlates(const QString& supplier) {
    QStringList out;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT v.车牌号 FROM 运输工具表 v JOIN 原材料供应商 s ON v.供应商编号 = s.编号 "
                       "WHERE s.供应商名称 = ? AND v.车牌号 IS NOT NULL ORDER BY v.编号"),
        {supplier.trimmed()});
    while (q.next())
        out << Sql::text(q.value(C::plate));
    return out;
}

// Gives one entry per matching row without removing repeats, so a unit can appear more than once.
QStringList units(const QString& name, const QString& grade) {
    QStringList out;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT 单位 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? AND 单位 IS NOT NULL "
                       "ORDER BY 编号"),
        {name, grade});
    while (q.next())
        out << Sql::text(q.value(Col::CatalogueItem::unit));
    return out;
}

QString subCategory(const QString& name, const QString& grade) {
    // If several rows match, the one with the lowest 编号 decides.
    return Sql::text(GetFieldValue(
        QStringLiteral("SELECT 类别2 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? ORDER BY 编号 LIMIT 1"),
        {name, grade}));
}

} // namespace BulkReceiptStore
