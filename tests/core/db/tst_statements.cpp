#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/app/AppPaths.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <sqlite3.h>

// The statements exec, scalar and firstRow keep prepared between runs: each run must behave as
// a statement of its own would.
class TstStatements : public QObject {
    Q_OBJECT

    static QString insertText() {
        return QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, ?)");
    }
    static QString flagOf() { return QStringLiteral("SELECT 流程标志 FROM 流程表 WHERE 流程名称 = ?"); }
    static void add(const QString& name, int flag) { QVERIFY(Sql::exec(insertText(), {name, flag})); }
    static QStringList names() {
        QStringList out;
        QSqlQuery q =
            Sql::query(QStringLiteral("SELECT 流程名称 FROM 流程表 WHERE 流程名称 LIKE 't%' ORDER BY 1"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    static sqlite3* handle() {
        const QVariant v = Sql::cnn().driver()->handle();
        return qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.data()) : nullptr;
    }

    static int depth;
    // probe(): 0 inside a nested run, else the flag of "tb" read with the statement that is running.
    static QString probing() {
        return QStringLiteral("SELECT probe() + 流程标志 FROM 流程表 WHERE 流程名称 = ?");
    }
    static void probe(sqlite3_context* c, int, sqlite3_value**) {
        if (depth > 0) {
            sqlite3_result_int(c, 0);
            return;
        }
        ++depth;
        const QVariant inner = Sql::scalar(probing(), {QStringLiteral("tb")});
        --depth;
        sqlite3_result_int(c, inner.toInt());
    }

private slots:
    void readsWhileAnotherStatementSteps() {
        CoreEnv env;
        add(QStringLiteral("ta"), 1);
        add(QStringLiteral("tb"), 2);
        add(QStringLiteral("tc"), 3);
        // A loop over a query that runs the same texts for every row reads every row.
        QSqlQuery outer =
            Sql::query(QStringLiteral("SELECT 流程名称 FROM 流程表 WHERE 流程名称 LIKE 't%' ORDER BY 1"));
        QStringList seen;
        int flags = 0;
        while (outer.next()) {
            seen << outer.value(0).toString();
            flags += Sql::scalar(flagOf(), {outer.value(0)}).toInt();
            QVERIFY(Sql::exec(QStringLiteral("UPDATE 流程表 SET 流程标志 = 流程标志 + 10 WHERE 流程名称 = ?"),
                              {outer.value(0)}));
        }
        QCOMPARE(seen, QStringList({"ta", "tb", "tc"}));
        QCOMPARE(flags, 6);
        QCOMPARE(Sql::scalar(flagOf(), {QStringLiteral("tc")}).toInt(), 13);

        // A statement run from inside a run of the same text (here through an SQL function)
        // gets a statement of its own instead of resetting the one that is running.
        QVERIFY(handle());
        QCOMPARE(
            sqlite3_create_function(handle(), "probe", 0, SQLITE_UTF8, nullptr, &probe, nullptr, nullptr),
            SQLITE_OK);
        bool ok = false;
        QString why;
        QCOMPARE(Sql::scalar(probing(), {QStringLiteral("ta")}, &ok, &why).toInt(), 12 + 11);
        QVERIFY2(ok, qPrintable(why));
        const auto row = Sql::firstRow(probing(), {QStringLiteral("tc")}, &ok);
        QVERIFY(ok && row);
        QCOMPARE(row->value(0).toInt(), 12 + 13);
    }

    // A run that failed leaves the statement usable, and a later run never stores the values
    // bound the time before.
    void runsAgainAfterAnError_data() {
        QTest::addColumn<QString>("badText");
        QTest::addColumn<QVariantList>("badValues");
        QTest::newRow("value refused by a check")
            << insertText() << QVariantList{QString(31, QLatin1Char('t')), 1};
        QTest::newRow("one value missing") << insertText() << QVariantList{QStringLiteral("tx")};
        QTest::newRow("no values") << insertText() << QVariantList{};
        QTest::newRow("one value too many") << insertText() << QVariantList{QStringLiteral("tx"), 1, 2};
        QTest::newRow("text that does not prepare")
            << QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, ?")
            << QVariantList{QStringLiteral("tx"), 1};
    }
    void runsAgainAfterAnError() {
        QFETCH(QString, badText);
        QFETCH(QVariantList, badValues);
        CoreEnv env;
        add(QStringLiteral("ta"), 1);
        for (int round = 0; round < 2; ++round) {
            QString why;
            const int before = Sql::scalar(QStringLiteral("SELECT count(*) FROM 流程表")).toInt();
            QVERIFY(!Sql::exec(badText, badValues, &why));
            QVERIFY(!why.isEmpty());
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 流程表")).toInt(), before);
            add(QStringLiteral("t%1").arg(round + 1), round);
        }
        QCOMPARE(Sql::scalar(flagOf(), {QStringLiteral("t2")}).toInt(), 1);
        QVERIFY(names().contains(QStringLiteral("t1")) && names().contains(QStringLiteral("t2")));
        QVERIFY(!names().contains(QStringLiteral("tx")));
    }

    // A statement read only to its first row holds no lock: the same connection can drop its
    // table and another connection can write.
    void firstRowLeavesNoLock() {
        CoreEnv env;
        QVERIFY(Sql::exec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
        for (int i = 0; i < 3; ++i)
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO t VALUES (?)"), {i}));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT v FROM t ORDER BY v")).toInt(), 0);
        QCOMPARE(Sql::firstRow(QStringLiteral("SELECT v, v + 1 FROM t ORDER BY v"))->value(1).toInt(), 1);
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(AppPaths::dbPath());
            QVERIFY(other.open());
            QSqlQuery write(other);
            QVERIFY2(write.exec(QStringLiteral("INSERT INTO t VALUES (9)")),
                     qPrintable(write.lastError().text()));
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        QString why;
        QVERIFY2(Sql::exec(QStringLiteral("DROP TABLE t"), {}, &why), qPrintable(why));
        bool ok = true;
        QVERIFY(!Sql::firstRow(QStringLiteral("SELECT v, v + 1 FROM t ORDER BY v"), {}, &ok));
        QVERIFY(!ok);
    }

    // A restore writes another database under the open connection: the kept statements read it.
    void readsTheRestoredDatabase() {
        CoreEnv env;
        add(QStringLiteral("ta"), 1);
        const QString backup = env.path(QStringLiteral("backup.db"));
        QVERIFY(Sql::exec(QStringLiteral("VACUUM INTO ?"), {backup}));
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 流程表 SET 流程标志 = 5 WHERE 流程名称 = ?"),
                          {QStringLiteral("ta")}));
        QCOMPARE(Sql::scalar(flagOf(), {QStringLiteral("ta")}).toInt(), 5);
        QString why;
        QVERIFY2(RestoreDatabaseFrom(backup, env.path(QStringLiteral("replaced.db")), &why), qPrintable(why));
        QCOMPARE(Sql::scalar(flagOf(), {QStringLiteral("ta")}).toInt(), 1);
        add(QStringLiteral("tb"), 2);
        QCOMPARE(names(), QStringList({"ta", "tb"}));
    }

    // changes() is the count of the last write run, kept statement or not; a store reads it as
    // "the row was there", so a count left from the statement before would hide a vanished row.
    void changesCountsTheLastWrite_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("expected");
        const QString setFlags = QStringLiteral("UPDATE 流程表 SET 流程标志 = ? WHERE 流程名称 LIKE ?");
        const QString removeAll = QStringLiteral("DELETE FROM 流程表 WHERE 流程名称 LIKE 't%'");
        QTest::newRow("an update of no row after one of three")
            << QStringList{setFlags, setFlags}
            << QVariantList{QVariantList{7, QStringLiteral("t%")}, QVariantList{8, QStringLiteral("none%")}}
            << 0;
        QTest::newRow("an update of three after one of no row")
            << QStringList{setFlags, setFlags}
            << QVariantList{QVariantList{8, QStringLiteral("none%")}, QVariantList{7, QStringLiteral("t%")}}
            << 3;
        QTest::newRow("a delete of three") << QStringList{removeAll} << QVariantList{QVariantList{}} << 3;
        QTest::newRow("a delete of no row after one of three")
            << QStringList{removeAll, removeAll} << QVariantList{QVariantList{}, QVariantList{}} << 0;
        QTest::newRow("a read after a delete of three")
            << QStringList{removeAll, QStringLiteral("SELECT count(*) FROM 流程表")}
            << QVariantList{QVariantList{}, QVariantList{}} << 3;
    }
    void changesCountsTheLastWrite() {
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, values);
        QFETCH(int, expected);
        CoreEnv env;
        for (const char* name : {"ta", "tb", "tc"})
            add(QString::fromLatin1(name), 1);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QString why;
            QVERIFY2(Sql::exec(texts.at(i), values.at(i).toList(), &why), qPrintable(why));
        }
        QCOMPARE(Sql::changes(), expected);
    }
};

int TstStatements::depth = 0;

CORVANE_TEST(TstStatements)
#include "tst_statements.moc"
