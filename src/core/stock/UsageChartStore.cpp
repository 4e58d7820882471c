/*
 * Nets a site's issues, direct deliveries and returns into a stage-by-material grid. The category
 * picks three tables and their quantity column; SQL groups each table, and the totals go into
 * hashes keyed by stage and material. Issues and direct deliveries add into one hash, returns into
 * another. The grid is then filled by looking up each requested pair, so the caller's lists fix
 * its size and order.
 */
#include "core/stock/UsageChartStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QSqlQuery>

namespace UsageChartStore {

namespace {

struct Tables {
    QString issues, direct, returns, quantity;
};

// An unknown category returns false and leaves *t as it was.
bool tablesOf(const QString& category, Tables* t) {
    if (category == QStringLiteral("大材"))
        *t = {Col::BulkIssue::table, Col::DirectDelivery::table, Col::BulkReturn::table,
              Col::BulkIssue::total};
    else if (category == QStringLiteral("零星材料"))
        *t = {Col::SundryIssue::table, Col::SundryDirect::table, Col::SundryReturn::table,
              Col::SundryIssue::quantity};
    else
        return false;
    return true;
}

// The separator keeps pairs apart that plain joining would merge, such as "ab" + "c" and "a" +
// "bc".
QString key(const QString& stage, const QString& material) {
    return stage + QChar(0x1f) + material;
}

// Σ quantity per stage and material name of the site's lines of a table, added into *sums.
bool addSums(const QString& table, const QString& quantity, const QString& site,
             QHash<QString, Num::Decimal>* sums, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::query(
        QStringLiteral("SELECT 进度标志, 品名, total(\"%1\") AS used FROM \"%2\" WHERE 工地名称 = ? "
                       "GROUP BY 进度标志, 品名")
            .arg(quantity, table),
        {site}, &ok, error);
    if (!ok) return false;
    while (q.next()) {
        (*sums)[key(Sql::text(q.value(Col::SundryIssue::progress)),
                    Sql::text(q.value(Col::SundryIssue::name)))] +=
            Num::Decimal::of(q.value(QStringLiteral("used")));
    }
    return true;
}

} // namespace

bool compute(const QString& site, const QString& category, const QStringList& stages,
             const QStringList& materials, Usage* usage, QString* error) {
    Tables t;
    if (!tablesOf(category, &t)) {
        if (error) *error = QStringLiteral("unknown category");
        return false;
    }
    QHash<QString, Num::Decimal> used, returned;
    const QString s = site.trimmed();
    if (!addSums(t.issues, t.quantity, s, &used, error) || !addSums(t.direct, t.quantity, s, &used, error) ||
        !addSums(t.returns, t.quantity, s, &returned, error))
        return false;
    // *usage is first written here, after all three reads have succeeded, so a failure leaves the
    // caller's object untouched.
    usage->stages = stages;
    usage->materials = materials;
    usage->values.assign(stages.size(), std::vector<Num::Decimal>(materials.size()));
    for (int i = 0; i < stages.size(); ++i)
        for (int k = 0; k < materials.size(); ++k) {
            const QString at = key(stages.at(i), materials.at(k));
            const auto it = used.constFind(at);
            // A pair without returns yields a default Decimal here: 10 used and 3 returned gives
            // 7, 10 used and none returned stays 10.
            if (it != used.constEnd()) usage->values[i][k] = *it - returned.value(at);
        }
    return true;
}

} // namespace UsageChartStore
