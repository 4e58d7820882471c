/*
 * Checks that scratch tables made by CreateFindTable, CreateFindTableAs and CreateFindTableWith
 * have the wanted columns, start with the right rows and stay private to a user and a connection.
 * A test builds its CoreEnv first, since the database and the signed-in user behind FindTable()
 * come with it. The helpers at the top then read SQLite's own catalogue, so a result is judged by
 * what is in the database and not just by what the create call reports. Raw statements spell out
 * find010001, the name that belongs to the user a new CoreEnv starts with.
 */
#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/db/SchemaDef.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QTest>

namespace {
QStringList columnsOf(const QString& table) {
    QStringList out;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Temporary tables are listed in sqlite_temp_master and not in sqlite_master, so both are
// searched. UNION ALL keeps duplicates: a name present in both counts 2 and gives false, so true
// means exactly one table of that name.
bool exists(const QString& table) {
    return Sql::scalar(
               QStringLiteral("SELECT count(*) FROM (SELECT type, name FROM sqlite_temp_master UNION ALL "
                              "SELECT type, name FROM sqlite_master) WHERE type = 'table' AND name = ?"),
               {table})
               .toInt() == 1;
}

// A table name cannot be bound as a parameter, so it goes into the text through QuotedTableName.
int rows(const QString& table) {
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM ") + QuotedTableName(table)).toInt();
}
} // namespace

class TstScratchTable : public QObject {
    Q_OBJECT

private slots:
    void copiesTheColumnsInOrder_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("bulk receipts") << "材料入库表";
        QTest::newRow("stock rows") << "材料规格表";
        QTest::newRow("ledger without key") << "资金流水表";
        QTest::newRow("composite key") << "采购计划表";
    }
    void copiesTheColumnsInOrder() {
        CoreEnv env;
        QFETCH(QString, source);
        QString err;
        QVERIFY2(CreateFindTable(source, FindTable(), &err), qPrintable(err));
        QCOMPARE(FindTable(), QStringLiteral("find010001"));
        QCOMPARE(columnsOf(FindTable()), Schema::table(source)->columnNames());
        QCOMPARE(rows(FindTable()), 0);
        // select * from the source fits it column for column.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2")
                              .arg(QuotedTableName(FindTable()), QuotedTableName(source))));
    }

    void recreatedEmptyAndKeepsNoKeys() {
        CoreEnv env;
        QVERIFY(!exists(FindTable()));
        QVERIFY(CreateFindTable(QStringLiteral("零星材料退库表")));
        // Rows of one document may repeat what the source keys on.
        for (int i = 0; i < 2; ++i)
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO find010001 (编号, 品名) VALUES ('LT140701001', ?)"),
                              {QStringLiteral("ABC")}));
        // NULL is accepted here, as the repeated value was above, so neither a unique key nor a
        // NOT NULL rule may come over from the source.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO find010001 (编号) VALUES (NULL)")));
        // The stored text is 'ABC', so a count of 2 needs the column to compare without regard to
        // case. The NULL row has no 品名 and does not match.
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM find010001 WHERE 品名 = 'abc'")).toInt(),
                 2);
        // The same scratch name now takes another source: the three rows must be gone and the
        // columns must be those of the new source.
        QVERIFY(CreateFindTable(QStringLiteral("材料出库表")));
        QCOMPARE(rows(FindTable()), 0);
        QCOMPARE(columnsOf(FindTable()), Schema::table(QStringLiteral("材料出库表"))->columnNames());
    }

    void eachUserHasHisOwn() {
        CoreEnv env;
        QVERIFY(CreateFindTable(QStringLiteral("材料入库表")));
        env.signIn(QStringLiteral("020003"), QStringLiteral("张三"));
        QCOMPARE(FindTable(), QStringLiteral("find020003"));
        QVERIFY(CreateFindTable(QStringLiteral("盘点表")));
        // Signing in as someone else on the same connection leaves the first user's table in
        // place, with its own columns.
        QVERIFY(exists(QStringLiteral("find010001")));
        QCOMPARE(columnsOf(QStringLiteral("find010001")),
                 Schema::table(QStringLiteral("材料入库表"))->columnNames());
        QCOMPARE(columnsOf(QStringLiteral("find020003")),
                 Schema::table(QStringLiteral("盘点表"))->columnNames());
    }

    // Two copies of the program signed in as one user: each connection has its own print copy,
    // and none is written into the database file the two share.
    void eachConnectionHasItsOwn() {
        CoreEnv env;
        QVERIFY(CreateFindTable(QStringLiteral("材料入库表")));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO find010001 (编号) VALUES ('LT-A')")));
        {
            // Opens the same database file under a second connection name. The enclosing block
            // destroys this handle and its query before removeDatabase, which Qt requires to run
            // with neither still in use.
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(Sql::cnn().databaseName());
            QVERIFY(other.open());
            QSqlQuery q(other);
            // Must fail, because a temporary table is visible just to the connection that made it.
            // The query after it looks for a leaked copy in the shared file's catalogue.
            QVERIFY(!q.exec(QStringLiteral("SELECT count(*) FROM find010001")));
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'find%'")) &&
                    q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // The other copy makes its own, as CreateFindTable does on its Cnn.
            QVERIFY(
                q.exec(QStringLiteral("CREATE TEMP TABLE find010001 AS SELECT * FROM 材料入库表 WHERE 0")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO find010001 (编号) VALUES ('LT-B')")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO find010001 (编号) VALUES ('LT-C')")));
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT group_concat(编号) FROM find010001")).toString(),
                     QStringLiteral("LT-A"));
            // Recreating drops this connection's LT-A row, while the other connection must still
            // list LT-B and LT-C.
            QVERIFY(CreateFindTable(QStringLiteral("材料入库表")));
            QVERIFY(q.exec(QStringLiteral("SELECT group_concat(编号) FROM find010001")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("LT-B,LT-C"));
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(rows(FindTable()), 0);
    }

    void viewSourceAndFixedTable() {
        CoreEnv env;
        // The source may be a view, and a fixed scratch name without a user number is accepted
        // too.
        QVERIFY(CreateFindTable(QStringLiteral("大材退库视图"), QStringLiteral("findtk")));
        QCOMPARE(columnsOf(QStringLiteral("findtk")).size(), 7);
    }

    // Each shape is made once and emptied afterwards: SQLite refuses to drop a table while a
    // read of the connection is open, so nothing here drops one.
    void shapesAreMadeOnceAndEmptied() {
        CoreEnv env;
        const auto tempTables = [] {
            return Sql::scalar(
                       QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND "
                                      "name LIKE 'find%'"))
                .toInt();
        };
        // Stays on its first row during the three rounds, so the create calls have to work under
        // an active read. The last check fetches one more row to show that the read survived,
        // which needs at least two rows in 系统功能表.
        QSqlQuery read(Sql::cnn());
        read.setForwardOnly(true);
        QVERIFY(read.exec(QStringLiteral("SELECT FunctionID FROM 系统功能表")));
        QVERIFY(read.next());
        const QString totals = QStringLiteral("SELECT 类别, count(*) AS n FROM 材料规格表 GROUP BY 类别");
        for (int round = 0; round < 3; ++round) {
            QString err;
            QVERIFY2(CreateFindTable(QStringLiteral("材料入库表"), FindTable(), &err), qPrintable(err));
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO find010001 (编号) VALUES ('LT-A')")));
            QVERIFY2(CreateFindTableAs(totals, {}, FindTable(), &err), qPrintable(err));
            QCOMPARE(columnsOf(FindTable()), (QStringList{"类别", "n"}));
            // GROUP BY gives one row per 类别, so the filled table has as many rows as there are
            // distinct values. count(DISTINCT) skips NULL while GROUP BY forms a group for it, so
            // the two agree only if no 类别 is NULL.
            const int kinds =
                Sql::scalar(QStringLiteral("SELECT count(DISTINCT 类别) FROM 材料规格表")).toInt();
            QCOMPARE(rows(FindTable()), kinds);
            QVERIFY2(CreateFindTableWith(QStringLiteral("x TEXT, ID INTEGER PRIMARY KEY AUTOINCREMENT"),
                                         FindTable(), &err),
                     qPrintable(err));
            // AUTOINCREMENT remembers its highest number even after the rows are deleted. Without
            // a reset the second round would number these rows 3 and 4, and max(ID) would be 4.
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO find010001 (x) VALUES ('a'), ('b')")));
            // Numbered afresh each time, as a new table would be.
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT max(ID) FROM find010001")).toInt(), 2);
            QVERIFY2(CreateFindTable(QStringLiteral("材料入库表"), FindTable(), &err), qPrintable(err));
            QCOMPARE(rows(FindTable()), 0);
            QCOMPARE(columnsOf(FindTable()), Schema::table(QStringLiteral("材料入库表"))->columnNames());
            // One requested name goes through three shapes in a round. The count must still be 3
            // after later rounds, so a known shape is reused and not added again.
            QCOMPARE(tempTables(), 3);
        }
        QVERIFY(read.next());
    }

    void refusedNames_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("scratch");
        QTest::newRow("source outside the schema") << "sqlite_master"
                                                   << "find010001";
        QTest::newRow("source with a statement") << "材料入库表; DROP TABLE 工种"
                                                 << "find010001";
        // User scratch names carry six digits, as in find010001; this one has five.
        QTest::newRow("scratch of five digits") << "材料入库表"
                                                << "find01000";
        QTest::newRow("scratch that is a table") << "材料入库表"
                                                 << "工种";
        QTest::newRow("empty person") << "材料入库表"
                                      << "find";
    }
    void refusedNames() {
        CoreEnv env;
        QFETCH(QString, source);
        QFETCH(QString, scratch);
        QString err;
        QVERIFY(!CreateFindTable(source, scratch, &err));
        QVERIFY(!err.isEmpty());
        // The first two data rows fail on their source, which these two calls do not take, so the
        // calls run just for rows whose scratch name is itself refused.
        if (!IsScratchTableName(scratch)) {
            QVERIFY(!CreateFindTableAs(QStringLiteral("SELECT 1 AS x"), {}, scratch, &err));
            QVERIFY(!CreateFindTableWith(QStringLiteral("x TEXT"), scratch, &err));
        }
        // 工种 is the target of the DROP in one data row and the scratch name in another, so it
        // shows that a refused call changed nothing.
        QVERIFY(exists(QStringLiteral("工种")));
    }
};

CORVANE_TEST(TstScratchTable)
#include "tst_scratchtable.moc"
