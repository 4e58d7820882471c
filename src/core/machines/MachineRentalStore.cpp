#include "core/machines/MachineRentalStore.h"

#include "core/common/DateUtil.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace MachineRentalStore {

namespace {

QString lineDateProblem(const QVariantMap& line, const QString& column, bool required) {
    const QString text = line.value(column).toString().trimmed();
    if (text.isEmpty()) return required ? column + QStringLiteral("不能为空！") : QString();
    if (!DateUtil::isDate(text))
        return column + QStringLiteral("格式输入不正确，正确格式\n应为( ####-##-##)。");
    return {};
}

// A line's rental starts on a date and may be open-ended; what it holds must be a date.
QString checkLines(const DocRecord& doc) {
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

const DocSpec& docSpec() {
    static const DocSpec s = [] {
        DocSpec d;
        d.table = kTable;
        d.kind = DocKind::MachineRental;
        d.header = {{QStringLiteral("编号"), FieldType::Text, QStringLiteral("编号")},
                    {QStringLiteral("日期"), FieldType::Date, QStringLiteral("办理日期")},
                    {QStringLiteral("工地名称"), FieldType::Text, QStringLiteral("工地名称")},
                    {QStringLiteral("供应商名称"), FieldType::Text, QStringLiteral("租赁商")},
                    {QStringLiteral("付款标志"), FieldType::Text, QStringLiteral("付款标志")},
                    {QStringLiteral("付款方式"), FieldType::Text, QStringLiteral("付款方式")},
                    {QStringLiteral("银行"), FieldType::Text, QStringLiteral("银行")},
                    {QStringLiteral("银行账号"), FieldType::Text, QStringLiteral("银行帐号")},
                    {QStringLiteral("经办人"), FieldType::Text, QStringLiteral("经办人")},
                    {QStringLiteral("制单人"), FieldType::Text, QStringLiteral("制单人")},
                    {QStringLiteral("备注"), FieldType::Text, QStringLiteral("备注")}};
        d.lines = {{QStringLiteral("设备名称"), FieldType::Text, QStringLiteral("设备名称")},
                   {QStringLiteral("规格"), FieldType::Text, QStringLiteral("规格")},
                   {QStringLiteral("单位"), FieldType::Text, QStringLiteral("单位")},
                   {QStringLiteral("数量"), FieldType::Number, QStringLiteral("租赁数量")},
                   {QStringLiteral("计价方式"), FieldType::Text, QStringLiteral("计价方式")},
                   {QStringLiteral("单价"), FieldType::Number, QStringLiteral("单价")},
                   {QStringLiteral("计价数量"), FieldType::Number, QStringLiteral("计价数量")},
                   {QStringLiteral("起租日期"), FieldType::Date, QStringLiteral("起租日期")},
                   {QStringLiteral("结束日期"), FieldType::Date, QStringLiteral("结束日期")},
                   {QStringLiteral("金额"), FieldType::Number, QStringLiteral("租赁金额")}};
        d.check = checkLines;
        d.ledger.enabled = true;
        d.ledger.account = QStringLiteral("银行账号");
        d.ledger.summary = [](const DocRecord& r) {
            return QStringLiteral("从") + r.text(QStringLiteral("供应商名称")) + QStringLiteral("租赁(") +
                   r.text(QStringLiteral("付款方式")) + QLatin1Char(')');
        };
        return d;
    }();
    return s;
}

Num::Decimal rent(Num::Decimal quantity, Num::Decimal unitPrice, Num::Decimal pricedQuantity) {
    return quantity.times(unitPrice).times(pricedQuantity, Num::Decimal::kMoney);
}

std::optional<Num::Decimal> rent(const QString& quantity, const QString& unitPrice,
                                 const QString& pricedQuantity) {
    for (const QString* t : {&quantity, &unitPrice, &pricedQuantity})
        if (!Num::isNumber(*t)) return std::nullopt;
    return rent(Num::Decimal::parse(quantity), Num::Decimal::parse(unitPrice),
                Num::Decimal::parse(pricedQuantity));
}

std::optional<Num::Decimal> siteRent(const QString& site, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT 金额 FROM 设备租赁表 WHERE 工地名称 = ?"),
                             {site.trimmed()}, &ok, error);
    if (!ok) return std::nullopt;
    Num::Decimal sum;
    while (q.next())
        sum += Num::Decimal::of(q.value(Col::MachineRental::amount));
    return sum;
}

} // namespace MachineRentalStore
