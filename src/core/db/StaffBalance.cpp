#include "core/db/StaffBalance.h"

#include "core/db/Sql.h"

#include <array>

std::optional<Num::Decimal> GetQkJe(const QString& site, const QString& name, QString* error) {
    struct Term {
        bool adds;
        const char* sql;
    };
    static const std::array<Term, 5> terms{{
        {true, "SELECT sum(借款金额) FROM 借款表 WHERE 借款类别 = '借出' AND 工地名称 = ? AND 借款人 = ?"},
        {false, "SELECT sum(还款金额) FROM 还款表 WHERE 还款类别 = '收入' AND 工地名称 = ? AND 还款人 = ?"},
        {true,
         "SELECT sum(金额) FROM 罚款表 WHERE 付款方式 = '工资或结算扣款' AND 工地名称 = ? AND 姓名 = ?"},
        {false, "SELECT sum(借款归还) FROM 工资表 WHERE 工地名称 = ? AND 姓名 = ?"},
        {false, "SELECT sum(欠款金额) FROM 员工工资结算表 WHERE 工地名称 = ? AND 姓名 = ?"},
    }};
    const QString person = name.trimmed();
    Num::Decimal balance;
    for (const Term& t : terms) {
        bool ok = false;
        const QVariant sum = Sql::scalar(QString::fromUtf8(t.sql), {site, person}, &ok, error);
        if (!ok) return std::nullopt;
        const Num::Decimal term = Num::Decimal::of(sum);
        balance += t.adds ? term : -term;
    }
    return balance;
}

namespace {

bool addDebt(const QString& rows, const QVariantList& keys, const Num::Decimal& change, QString* error) {
    if (change.isZero()) return true;
    return Sql::exec(
        QStringLiteral("UPDATE 员工表 SET 欠款金额 = round(coalesce(欠款金额, 0) + ?, 4) WHERE ") + rows,
        QVariantList{change.toDouble()} + keys, error);
}

} // namespace

bool AddStaffDebt(const QString& name, const Num::Decimal& change, QString* error) {
    return addDebt(QStringLiteral("姓名 = ?"), {name.trimmed()}, change, error);
}

bool AddStaffDebt(const QString& trade, const QString& name, const Num::Decimal& change, QString* error) {
    return addDebt(QStringLiteral("工种 = ? AND 姓名 = ?"), {trade.trimmed(), name.trimmed()}, change, error);
}
