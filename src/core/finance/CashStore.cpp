/*
 * Reads and writes one opening cash amount per site. Site names are trimmed on the way in, so
 * lookups and stored rows use the same text. The writes check their input first, then work in a
 * transaction; add refuses a site that already has a row, while update and remove answer with
 * kMissing when no row was changed.
 */
#include "core/finance/CashStore.h"

#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/DocSpec.h"

#include <QSqlQuery>

namespace CashStore {

const QList<DocField>& fields() {
    static const QList<DocField> declared{DocField::money(QStringLiteral("现金余额"))};
    return declared;
}

namespace {

const QString kMissing = QStringLiteral("该工地的现金期初余额不存在！");

// Expects the site already trimmed; a name of blanks alone then counts as empty.
StoreOutcome checked(const QString& site, Num::Decimal amount) {
    if (site.isEmpty()) return StoreOutcome::refuse(QStringLiteral("工地名称能为空！"));
    const QString m = Schema::checkLengths(
        QStringLiteral("期初金额表"), {QStringLiteral("工地名称"), QStringLiteral("现金余额")},
        {site, amount.toDouble()}, {QStringLiteral("工地名称"), QStringLiteral("现金期初余额")});
    return m.isEmpty() ? StoreOutcome::success() : StoreOutcome::refuse(m);
}

} // namespace

QList<Opening> openings(bool* ok, QString* error) {
    // Filled whether or not the caller passed `ok`, which may be null.
    bool good = false;
    const QString site = QStringLiteral("工地名称"), cash = QStringLiteral("现金余额");
    const QList<Opening> out = Records(
        QStringLiteral("SELECT 工地名称, 现金余额 FROM 期初金额表 ORDER BY rowid"), {},
        [&](const RowReader& r) {
            return Opening{r.text(site), Num::Decimal::of(r.value(cash).toDouble())};
        },
        &good, error);
    if (ok) *ok = good;
    return out;
}

StoreOutcome add(const QString& siteText, Num::Decimal amount) {
    const QString site = siteText.trimmed();
    if (StoreOutcome c = checked(site, amount); !c) return c;
    Transaction tx;
    QString err;
    bool ok = false;
    const int n =
        Sql::scalar(QStringLiteral("SELECT count(*) FROM 期初金额表 WHERE 工地名称 = ?"), {site}, &ok, &err)
            .toInt();
    // Tested before the count is used, as a failed query could otherwise look like a site without
    // a balance.
    if (!ok) return StoreOutcome::fail(err);
    if (n > 0) return StoreOutcome::refuse(kExists);
    // The amount comes first and the site second, the same parameter order as in update.
    if (!Sql::exec(QStringLiteral("INSERT INTO 期初金额表 (现金余额, 工地名称) VALUES (?, ?)"),
                   {amount.rounded(Num::Decimal::kMoney).toDouble(), site}, &err))
        return StoreOutcome::fail(err);
    return tx.commit(&err) ? StoreOutcome::success() : StoreOutcome::fail(err);
}

StoreOutcome update(const QString& siteText, Num::Decimal amount) {
    const QString site = siteText.trimmed();
    if (StoreOutcome c = checked(site, amount); !c) return c;
    Transaction tx;
    QString err;
    // Changes an existing row only; a site without one is not created.
    if (!Sql::exec(QStringLiteral("UPDATE 期初金额表 SET 现金余额 = ? WHERE 工地名称 = ?"),
                   {amount.rounded(Num::Decimal::kMoney).toDouble(), site}, &err))
        return StoreOutcome::fail(err);
    return commitIfChanged(tx, kMissing);
}

StoreOutcome remove(const QString& siteText) {
    const QString site = siteText.trimmed();
    // There is no amount to check here, so the name is tested directly instead of through checked.
    if (site.isEmpty()) return StoreOutcome::refuse(QStringLiteral("工地名称能为空！"));
    Transaction tx;
    QString err;
    if (!Sql::exec(QStringLiteral("DELETE FROM 期初金额表 WHERE 工地名称 = ?"), {site}, &err))
        return StoreOutcome::fail(err);
    return commitIfChanged(tx, kMissing);
}

} // namespace CashStore
