#include "core/db/StaffBalance.h"

#include "core/db/Sql.h"

#include <QSqlQuery>
#include <array>

std::optional<Num::Decimal> GetQkJe(const QString& site, const QString& name, QString* error) {
    struct Term {
        bool adds;
        const char* sql;
    };
    static const std::array<Term, 5> terms{{
        {true, "SELECT 借款金额 FROM 借款表 WHERE 借款类别 = '借出' AND 工地名称 = ? AND 借款人 = ?"},
        {false, "SELECT 还款金额 FROM 还款表 WHERE 还款类别 = '收入' AND 工地名称 = ? AND 还款人 = ?"},
        {true, "SELECT 金额 FROM 罚款表 WHERE 付款方式 = '工资或结算扣款' AND 工地名称 = ? AND 姓名 = ?"},
        {false, "SELECT 借款归还 FROM 工资表 WHERE 工地名称 = ? AND 姓名 = ?"},
        {false, "SELECT 欠款金额 FROM 员工工资结算表 WHERE 工地名称 = ? AND 姓名 = ?"},
    }};
    const QString person = name.trimmed();
    Num::Decimal balance;
    for (const Term& t : terms) {
        bool ok = false;
        QSqlQuery q = Sql::query(QString::fromUtf8(t.sql), {site, person}, &ok, error);
        if (!ok) return std::nullopt;
        // Each record as it shows, to the cent (one written before with more places among them).
        while (q.next()) {
            const Num::Decimal term = Num::Decimal::of(q.value(0)).rounded(Num::Decimal::kMoney);
            balance += t.adds ? term : -term;
        }
    }
    return balance;
}

namespace {

// The running debt of each staff row `rows` picks, to the cent: the stored figure as it shows, plus
// the change (a debt written before with more places is carried on as shown).
bool addDebt(const QString& rows, const QVariantList& keys, const Num::Decimal& change, QString* error) {
    const Num::Decimal cents = change.rounded(Num::Decimal::kMoney);
    if (cents.isZero()) return true;
    bool ok = false;
    QSqlQuery q =
        Sql::query(QStringLiteral("SELECT rowid, 欠款金额 FROM 员工表 WHERE ") + rows, keys, &ok, error);
    if (!ok) return false;
    QList<std::pair<QVariant, Num::Decimal>> debts;
    while (q.next())
        debts.append({q.value(0), Num::Decimal::of(q.value(1)).rounded(Num::Decimal::kMoney) + cents});
    for (const auto& [row, debt] : debts)
        if (!Sql::exec(QStringLiteral("UPDATE 员工表 SET 欠款金额 = ? WHERE rowid = ?"),
                       {debt.toDouble(), row}, error))
            return false;
    return true;
}

} // namespace

bool AddStaffDebt(const QString& name, const Num::Decimal& change, QString* error) {
    return addDebt(QStringLiteral("姓名 = ?"), {name.trimmed()}, change, error);
}

bool AddStaffDebt(const QString& trade, const QString& name, const Num::Decimal& change, QString* error) {
    return addDebt(QStringLiteral("工种 = ? AND 姓名 = ?"), {trade.trimmed(), name.trimmed()}, change, error);
}
