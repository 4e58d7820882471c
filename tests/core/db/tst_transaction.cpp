/*
 * Checks how nested Transaction scopes end, by counting the rows of one table before and after.
 * Leaving a scope without commit undoes its work, and an inner commit lasts only if the outer one
 * commits too.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QTest>

class TstTransaction : public QObject {
    Q_OBJECT

    static int rows() { return Sql::scalar(QStringLiteral("SELECT count(*) FROM 流程表")).toInt(); }
    // A failed QVERIFY returns from this helper only; the calling test runs on, already marked as
    // failed.
    static void insert(const QString& name) {
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, 1)"), {name}));
    }

private slots:
    void innerRollsBackWithOuter() {
        CoreEnv env;
        const int before = rows();
        {
            Transaction outer;
            insert(QStringLiteral("a"));
            {
                Transaction inner;
                insert(QStringLiteral("b"));
                QVERIFY(inner.commit());
            }
            // outer leaves scope without commit
        }
        QCOMPARE(rows(), before);
        QCOMPARE(Transaction::depth(), 0);
    }

    void innerRollbackKeepsOuter() {
        CoreEnv env;
        const int before = rows();
        {
            Transaction outer;
            insert(QStringLiteral("a"));
            {
                Transaction inner;
                insert(QStringLiteral("b"));
            }
            // Only "b" went with the inner scope; "a" is still pending and is kept by this commit,
            // hence one row more.
            QVERIFY(outer.commit());
        }
        QCOMPARE(rows(), before + 1);
    }

    void textLengthIsChecked() {
        CoreEnv env;
        QString err;
        // SQLite does not enforce a declared text length, so it takes an explicit check to refuse
        // 31 characters.
        QVERIFY(!Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, 1)"),
                           {QString(31, QLatin1Char('x'))}, &err));
        QVERIFY(!err.isEmpty());
    }
};

CORVANE_TEST(TstTransaction)
#include "tst_transaction.moc"
