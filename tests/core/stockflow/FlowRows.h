#pragma once

#include "core/common/Numbers.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "core/documents/DocSpec.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

// What the seeded flow tests of this area read and write besides the stores.
namespace FlowRows {

inline void exec(const QString& sql, const QVariantList& params = {}) {
    QString err;
    QVERIFY2(Sql::exec(sql, params, &err), qPrintable(err));
}

// Every ledger row exactly as stored (type and value of each column), in a stable order.
inline QStringList ledgerRows() {
    QSqlQuery q = Sql::query(QStringLiteral(
        "SELECT quote(日期) || '|' || quote(摘要) || '|' || quote(借方金额) || '|' || quote(贷方金额) || '|' "
        "|| "
        "quote(交易方式) || '|' || quote(单据编号) || '|' || quote(银行帐号) || '|' || quote(工地名称) "
        "FROM 资金流水表"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    out.sort();
    return out;
}

// The values held past the cent in the columns of `table` that `fields` declare money, as
// "table.column=value" (a column the table lacks is passed over): money is stored to the cent.
inline QStringList pastTheCent(const QString& table, const QList<DocField>& fields) {
    QStringList out;
    const TableDef* t = Schema::table(table);
    for (const DocField& f : fields) {
        if (!f.isMoney() || !t || !t->column(f.column)) continue;
        QSqlQuery q = Sql::query(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(f.column, table));
        while (q.next())
            if (const Num::Decimal v = Num::Decimal::of(q.value(0)); v.rounded(Num::Decimal::kMoney) != v)
                out << table + QLatin1Char('.') + f.column + QLatin1Char('=') + q.value(0).toString();
    }
    return out;
}

// A seeded sequence of steps, each followed by the check of everything against the model.
class SeededSteps {
public:
    explicit SeededSteps(quint32 seed) : m_rng(seed), m_seed(seed) {}
    virtual ~SeededSteps() = default;

protected:
    void runSteps(int steps) {
        for (m_step = 0; m_step < steps; ++m_step) {
            step();
            if (QTest::currentTestFailed()) return;
            check();
            if (QTest::currentTestFailed()) return;
        }
    }
    virtual void step() = 0;
    virtual void check() = 0;
    QString where() const {
        return QStringLiteral("seed %1, step %2 (%3)").arg(m_seed).arg(m_step).arg(m_what);
    }

    QRandomGenerator m_rng;
    quint32 m_seed;
    int m_step = 0;
    int m_next = 1;
    QString m_what; // the step, for the failure's message
};

} // namespace FlowRows
