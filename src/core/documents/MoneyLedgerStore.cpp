#include "core/documents/MoneyLedgerStore.h"

#include "core/common/Numbers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/documents/StoreRows.h"

namespace MoneyLedger {

namespace {

const QString kTable = QStringLiteral("资金流水表");

QString orEmpty(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

// The message when a row paid other than in cash names an account 银行帐户 does not hold, or the
// look-up's own error.
QString unknownAccount(const QString& method, const QString& account) {
    const QString m = method.trimmed();
    if (m.isEmpty() || m == QStringLiteral("现金")) return {};
    bool ok = false;
    QString err;
    const QVariant n = Sql::scalar(QStringLiteral("SELECT count(*) FROM 银行帐户 WHERE 帐户 = ?"),
                                   {orEmpty(account)}, &ok, &err);
    if (!ok) return err.isEmpty() ? QStringLiteral("银行帐户查询失败！") : err;
    if (n.toInt() > 0) return {};
    return QStringLiteral("数据库中不存在银行帐号%1，请核实！").arg(account);
}

} // namespace

QStringList columns() {
    return {QStringLiteral("日期"),     QStringLiteral("摘要"),     QStringLiteral("借方金额"),
            QStringLiteral("贷方金额"), QStringLiteral("交易方式"), QStringLiteral("单据编号"),
            QStringLiteral("银行帐号"), QStringLiteral("工地名称")};
}

QVariantList values(const Entry& e) {
    return {orEmpty(e.date.left(10)),
            orEmpty(e.summary),
            e.debit.rounded(Num::Decimal::kMoney).toVariant(),
            e.credit.rounded(Num::Decimal::kMoney).toVariant(),
            orEmpty(e.method),
            orEmpty(e.no),
            orEmpty(e.account),
            orEmpty(e.site)};
}

QString tooLong(const Entry& e) {
    QStringList labels = columns();
    labels[1] = QStringLiteral("资金流水的摘要");
    labels[2] = QStringLiteral("资金流水的借方金额");
    labels[3] = QStringLiteral("资金流水的贷方金额");
    labels[6] = QStringLiteral("资金流水的银行帐号");
    return Schema::checkLengths(kTable, columns(), values(e), labels);
}

bool append(const Entry& e, QString* error) {
    if (e.no.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("单据编号不能为空！");
        return false;
    }
    if (const QString m = tooLong(e); !m.isEmpty()) {
        if (error) *error = m;
        return false;
    }
    // A row paid other than in cash belongs to an account's bank book: without one it is in no book.
    if (const QString m = missingBank(e.method, QStringLiteral("-"), e.account); !m.isEmpty()) {
        if (error) *error = m;
        return false;
    }
    // Its bank book finds it by the account alone: an account 银行帐户 does not hold has no book.
    if (const QString m = unknownAccount(e.method, e.account); !m.isEmpty()) {
        if (error) *error = m;
        return false;
    }
    return StoreRows::insert(kTable, columns(), values(e), error);
}

bool removeFor(const QString& no, QString* error, int* removed) {
    if (no.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("单据编号不能为空！");
        return false;
    }
    if (!Sql::exec(QStringLiteral("DELETE FROM 资金流水表 WHERE 单据编号 = ?"), {no}, error)) return false;
    if (removed) *removed = Sql::changes();
    return true;
}

int countFor(const QString& no, QString* error) {
    bool ok = false;
    const QVariant n =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = ?"), {no}, &ok, error);
    return ok ? n.toInt() : -1;
}

QString missingBank(const QString& method, const QString& bank, const QString& account, bool keepsBank,
                    const QString& cash) {
    const QString m = method.trimmed();
    if (m.isEmpty() || m == cash) return {};
    // "无" is what a cash record keeps in place of a bank: no bank at all.
    const auto none = [](const QString& s) {
        return s.trimmed().isEmpty() || s.trimmed() == QStringLiteral("无");
    };
    const bool bankMissing = keepsBank && none(bank);
    if (!bankMissing && !none(account)) return {};
    return QStringLiteral("付款方式为%1时银行和银行帐号不能为空！").arg(m);
}

} // namespace MoneyLedger
