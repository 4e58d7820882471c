/*
 * Describes the machine rental document for the document code that stores it, and works out rents.
 * docSpec gives the table, the header and line columns, the line check and the ledger entry;
 * checkLines is plugged in as that check and judges the dates of each line. rent multiplies out
 * one line, while siteRent adds up the amounts already stored and does not recalculate them, so a
 * change to the formula leaves saved rentals as they are.
 */
#include "core/machines/MachineRentalStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace MachineRentalStore {

namespace C = Col::MachineRental;

namespace {

// Returns the complaint, or empty text when the cell will do. The column name is both the key into
// the line and the start of the message.
QString lineDateProblem(const QVariantMap& line, const QString& column, bool required) {
    const QString text = line.value(column).toString().trimmed();
    if (text.isEmpty()) return required ? column + QStringLiteral("不能为空！") : QString();
    if (!DateUtil::isDate(text))
        return column + QStringLiteral("格式输入不正确，正确格式\n应为( ####-##-##)。");
    return {};
}

// A line's rental starts on a date and may be open-ended; what it holds must be a date.
QString checkLines(const DocRecord& doc) {
    // Stops at the first problem, taking the start date before the end date within a line. The
    // message counts lines from 1, so i = 2 reads 明细第3行的.
    for (int i = 0; i < doc.lines.size(); ++i) {
        const QVariantMap& line = doc.lines.at(i);
        for (const auto& [column, required] :
             {std::pair{QStringLiteral("起租日期"), true}, std::pair{QStringLiteral("结束日期"), false}})
            if (const QString m = lineDateProblem(line, column, required); !m.isEmpty())
                return QStringLiteral("明细第%1行的").arg(i + 1) + m;
    }
    return {};
}

} // namespace

// Built once on the first call; callers share the one object by reference.
const DocSpec& docSpec() {
    static const DocSpec s = [] {
        DocSpec d;
        d.table = kTable;
        d.kind = DocKind::MachineRental;
        d.header = {{C::no, FieldType::Text, QStringLiteral("编号")},
                    {C::date, FieldType::Date, QStringLiteral("办理日期")},
                    {C::site, FieldType::Text, QStringLiteral("工地名称")},
                    {C::supplier, FieldType::Text, QStringLiteral("租赁商")},
                    {C::paidFlag, FieldType::Text, QStringLiteral("付款标志")},
                    {C::payment, FieldType::Text, QStringLiteral("付款方式")},
                    {C::bank, FieldType::Text, QStringLiteral("银行")},
                    {C::account, FieldType::Text, QStringLiteral("银行帐号")},
                    {C::agent, FieldType::Text, QStringLiteral("经办人")},
                    {C::maker, FieldType::Text, QStringLiteral("制单人")},
                    {C::remark, FieldType::Text, QStringLiteral("备注")}};
        d.lines = {{C::machine, FieldType::Text, QStringLiteral("设备名称")},
                   {C::grade, FieldType::Text, QStringLiteral("规格")},
                   {C::unit, FieldType::Text, QStringLiteral("单位")},
                   {C::quantity, FieldType::Number, QStringLiteral("租赁数量")},
                   {C::pricing, FieldType::Text, QStringLiteral("计价方式")},
                   {C::price, FieldType::Number, QStringLiteral("单价")},
                   {C::pricedQuantity, FieldType::Number, QStringLiteral("计价数量")},
                   {C::rentFrom, FieldType::Date, QStringLiteral("起租日期")},
                   {C::rentTo, FieldType::Date, QStringLiteral("结束日期")},
                   DocField::money(C::amount, QStringLiteral("租赁金额"))};
        d.check = checkLines;
        d.ledger.enabled = true;
        d.ledger.setColumns(C::paidFlag, C::payment, C::bank, C::account, C::site, C::date, C::amount);
        // For supplier 甲 and payment 现金 the entry reads 从甲租赁(现金).
        d.ledger.summary = [](const DocRecord& r) {
            return QStringLiteral("从") + r.text(C::supplier) + QStringLiteral("租赁(") + r.text(C::payment) +
                   QLatin1Char(')');
        };
        return d;
    }();
    return s;
}

// Only the last product is given the money scale. 2 machines at 150 for 30 days make 300 and then
// 9000.
Num::Decimal rent(Num::Decimal quantity, Num::Decimal unitPrice, Num::Decimal pricedQuantity) {
    return quantity.times(unitPrice).times(pricedQuantity, Num::Decimal::kMoney);
}

std::optional<Num::Decimal> rent(const QString& quantity, const QString& unitPrice,
                                 const QString& pricedQuantity) {
    // All three cells must pass before one is parsed, so a bad cell yields no figure instead of a
    // misleading rent.
    for (const QString* t : {&quantity, &unitPrice, &pricedQuantity})
        if (!Num::isNumber(*t)) return std::nullopt;
    return rent(Num::Decimal::parse(quantity), Num::Decimal::parse(unitPrice),
                Num::Decimal::parse(pricedQuantity));
}

// A site without rentals gives the empty sum, not nullopt, so callers can tell "no rent" from a
// failed read. The name is compared without its outer blanks.
std::optional<Num::Decimal> siteRent(const QString& site, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 金额 FROM 设备租赁表 WHERE 工地名称 = ?"),
                             {site.trimmed()}, &ok, error);
    if (!ok) return std::nullopt;
    Num::Decimal sum;
    // Each amount is rounded before it is added, so the total agrees with the rounded lines and
    // small floating-point remainders do not pile up.
    while (q.next())
        sum += Num::Decimal::of(q.value(Col::MachineRental::amount)).rounded(Num::Decimal::kMoney);
    return sum;
}

} // namespace MachineRentalStore
