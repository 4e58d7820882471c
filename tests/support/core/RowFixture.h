#pragma once

#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QTest>
#include <QVariantMap>

// Inserts a row of the table with the given columns and a fresh value for each other key
// column the table has, so a test names only what it is about.
inline void addRow(const QString& table, const QVariantMap& values) {
    static int key = 0;
    const TableDef* t = Schema::table(table);
    QVERIFY2(t, qPrintable(table));
    QStringList cols;
    QVariantList params;
    for (const auto& c : t->columns) {
        if (values.contains(c.name)) {
            cols << c.name;
            params << values.value(c.name);
        } else if (c.key && c.type != ColType::AutoIncrement) {
            cols << c.name;
            params << (c.type == ColType::Text ? QVariant(QStringLiteral("K%1").arg(++key))
                                               : QVariant(++key));
        }
    }
    QString err;
    const QString marks =
        QStringList(QList<QString>(cols.size(), QStringLiteral("?"))).join(QLatin1Char(','));
    if (!Sql::exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                       .arg(table, cols.join(QStringLiteral("\",\"")), marks),
                   params, &err))
        QFAIL(qPrintable(table + QLatin1Char(' ') + err));
}
