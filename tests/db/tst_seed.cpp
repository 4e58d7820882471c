/*
 * Checks what a new database contains and how the functions that fill it behave on changed,
 * emptied or broken tables. InitDb fills gaps in the seeded tables, InitFunction rebuilds the
 * function list and the admin group's rights, CreateDefaultRowsAndViews adds the first group, user
 * and views, and LoadFlowFlag copies a stored flag into app(). The tests start from the database
 * TestEnv provides, alter part of it, call one of these and compare rows. A fill that fails must
 * leave the tables as they were.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "app/DatabaseStart.h"
#include "core/app/AppContext.h"
#include "core/app/InstallSettings.h"
#include "core/common/PasswordHash.h"
#include "core/db/Database.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QSqlRecord>
#include <QTest>

namespace {

int count(const QString& table, const QString& where = {}, const QVariantList& params = {}) {
    QString sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return Sql::scalar(sql, params).toInt();
}

QString value(const QString& sql, const QVariantList& params = {}) {
    return Sql::text(Sql::scalar(sql, params));
}

QString functionName(int id) {
    return value(QStringLiteral("SELECT FunctionName FROM 系统功能表 WHERE FunctionID = ?"), {id});
}

// The whole content of the tables the seed and the rebuild write, to compare runs.
QString dump(std::initializer_list<const char*> tables = {"系统功能表", "部门表", "材料品名表", "材料规格表",
                                                          "流程表", "综合项目表"}) {
    QString out;
    for (const char* t : tables) {
        // Sorting on the first column makes the text independent of the order in which rows were
        // written, so a table emptied and filled again can compare equal.
        QSqlQuery q = Sql::query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(QString::fromUtf8(t)));
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out += Sql::text(q.value(i)) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// Needed before CreateDefaultRowsAndViews is called again, because a view that already exists
// makes it fail.
void dropViews() {
    for (const auto& v : Schema::views())
        QVERIFY(Sql::exec(QStringLiteral("DROP VIEW \"%1\"").arg(v.name)));
}

} // namespace

class TstSeed : public QObject {
    Q_OBJECT

private slots:
    void newDatabaseRows_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        const QList<QPair<const char*, int>> seeded = {
            {"系统功能表", 116}, {"材料品名表", 123}, {"材料规格表", 22}, {"流程表", 2},
            {"综合项目表", 14},  {"部门表", 1},       {"用户表", 1}};
        QStringList done;
        for (const auto& [t, n] : seeded) {
            QTest::newRow(t) << QString::fromUtf8(t) << n;
            done << QString::fromUtf8(t);
        }
        // Schema tables missing from the list above are expected to be empty. A table new to the
        // schema is thus covered at once, and one that gains seed rows must be added to the list.
        for (const auto& t : Schema::tables())
            if (!done.contains(t.name)) QTest::newRow(qPrintable(t.name)) << t.name << 0;
    }

    void newDatabaseRows() {
        QFETCH(QString, table);
        QFETCH(int, rows);
        TestEnv env;
        QCOMPARE(count(table), rows);
    }

    void functionTable() {
        TestEnv env;
        QList<int> ids;
        QSqlQuery q = Sql::query(QStringLiteral("SELECT FunctionID FROM 系统功能表 ORDER BY FunctionID"));
        while (q.next())
            ids << q.value(0).toInt();
        QList<int> expected;
        // Ids run from 1 to 117 without 9, which makes 116 rows. Closing the gap would move later
        // names to other ids. The admin FunctionList is 117 characters long, matching the highest
        // id and not the row count.
        for (int i = 1; i <= 117; ++i)
            if (i != 9) expected << i;
        QCOMPARE(ids, expected);
        QCOMPARE(functionName(1), QStringLiteral("工地参数设置"));
        QCOMPARE(functionName(10), QStringLiteral("退出"));
        QCOMPARE(functionName(40), QStringLiteral("租赁材料出入库单登记修改删除"));
        QCOMPARE(functionName(52), QStringLiteral("运输登记登记修改删除"));
        QCOMPARE(functionName(64), QStringLiteral("现金日记帐"));
        QCOMPARE(functionName(65), QStringLiteral("银行帐户信息登记"));
        QCOMPARE(functionName(67), QStringLiteral("银行日记帐"));
        QCOMPARE(functionName(110), QStringLiteral("单位往来帐综合查询"));
        QCOMPARE(functionName(116), QStringLiteral("现金日记账明细报表"));
        QCOMPARE(functionName(117), QStringLiteral("银行日记账明细报表"));
        QCOMPARE(count(QStringLiteral("系统功能表"), QStringLiteral("FunctionList IS NOT NULL")), 0);
    }

    void materialCatalogue() {
        TestEnv env;
        const QString names = QStringLiteral("材料品名表");
        // The three categories make up the whole catalogue: 12 + 13 + 98 = 123. 手套 occurs twice,
        // as 51 and 85, so a name does not identify a row.
        QCOMPARE(count(names, QStringLiteral("类别 = '大材'")), 12);
        QCOMPARE(count(names, QStringLiteral("类别 = '租赁材料'")), 13);
        QCOMPARE(count(names, QStringLiteral("类别 = '零星材料'")), 98);
        QCOMPARE(count(names, QStringLiteral("类别2 IS NOT NULL")), 0);
        QCOMPARE(value(QStringLiteral("SELECT group_concat(编号) FROM 材料品名表 WHERE 品名 = '手套'")),
                 QStringLiteral("51,85"));
        QCOMPARE(value(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 编号 = 1")), QStringLiteral("钢材"));
        QCOMPARE(value(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 编号 = 18")),
                 QStringLiteral("U型卡"));
        QCOMPARE(value(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 编号 = 78")),
                 QStringLiteral("PVC管"));
        QCOMPARE(value(QStringLiteral("SELECT 品名 FROM 材料品名表 WHERE 编号 = 123")),
                 QStringLiteral("茶叶"));

        const QString items = QStringLiteral("材料规格表");
        QCOMPARE(count(items, QStringLiteral("类别 = '大材'")), 22);
        QCOMPARE(count(items, QStringLiteral(
                                  "数量 IS NOT NULL OR 库房编号 IS NOT NULL OR 单位平均价格 IS NOT NULL OR "
                                  "类别2 IS NOT NULL")),
                 0);
        // Φ is U+03A6 and Ⅲ U+2162, not look-alikes.
        QCOMPARE(value(QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 编号 = 1")),
                 QString(QChar(0x03A6)) + QStringLiteral("6.5mm"));
        QCOMPARE(value(QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 编号 = 6")),
                 QString(QChar(0x2162)) + QStringLiteral("罗纹") + QChar(0x03A6) + QStringLiteral("8mm"));
        QCOMPARE(value(QStringLiteral(
                     "SELECT 品名 || '/' || 规格 || '/' || 单位 FROM 材料规格表 WHERE 编号 = 14")),
                 QStringLiteral("钢材/扁铁30mm*3mm/吨"));
        QCOMPARE(value(QStringLiteral(
                     "SELECT 品名 || '/' || 规格 || '/' || 单位 FROM 材料规格表 WHERE 编号 = 15")),
                 QStringLiteral("商品混凝土/325#/立方米"));
        QCOMPARE(value(QStringLiteral(
                     "SELECT 品名 || '/' || 规格 || '/' || 单位 FROM 材料规格表 WHERE 编号 = 22")),
                 QStringLiteral("黄砂/标准/吨"));
    }

    void flowRowsAndCategories() {
        TestEnv env;
        // The same entry is there twice: the tests below show InitDb adding one such row to an
        // empty table and CreateDefaultRowsAndViews adding another.
        QCOMPARE(value(QStringLiteral(
                     "SELECT group_concat(编号 || ':' || 流程名称 || ':' || 流程标志, ',') FROM 流程表")),
                 QStringLiteral("1:强制计划:1,2:强制计划:1"));
        QCOMPARE(app().forcePlanFlag, 1);
        QCOMPARE(value(QStringLiteral("SELECT group_concat(编号) FROM 综合项目表 WHERE 类别 = '入帐'")),
                 QStringLiteral("1,2,3,4"));
        QCOMPARE(count(QStringLiteral("综合项目表"),
                       QStringLiteral("类别 = '其它支出' AND 编号 BETWEEN 5 AND 14")),
                 10);
        QCOMPARE(value(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 编号 = 1")),
                 QStringLiteral("工程付款"));
        QCOMPARE(value(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 编号 = 10")),
                 QStringLiteral("临时设施摊销"));
        QCOMPARE(value(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 编号 = 14")),
                 QStringLiteral("其它各项支出"));
    }

    void administrator() {
        TestEnv env;
        QCOMPARE(
            value(QStringLiteral("SELECT GroupID || '|' || GroupName || '|' || FunctionList FROM 部门表")),
            QStringLiteral("01|管理员|") + QString(117, QLatin1Char('1')));
        QCOMPARE(value(QStringLiteral("SELECT PersonID || '|' || PersonName || '|' || GroupID FROM 用户表")),
                 QStringLiteral("010001|vorel|01"));
        const QString stored = value(QStringLiteral("SELECT PersonPassword FROM 用户表"));
        // The stored text must be a hash without the plain password in it, and must reject a
        // password that differs only in its last digit.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("9173")));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("9173")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("9174")));
    }

    void defaultRowsFollowTheSettings() {
        TestEnv env;
        // Group 01 or a leftover view would make the call fail, so the rows and views are cleared
        // first. 流程表 is left alone, and its 2 rows become 3 because the call adds one without
        // looking for an existing entry.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 部门表")));
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 用户表")));
        dropViews();
        settings().adminUserName = QStringLiteral("总管");
        settings().adminPassword = QStringLiteral("abc123");
        QVERIFY(CreateDefaultRowsAndViews());
        QVERIFY(env.prompts.shown.isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT PersonName FROM 用户表 WHERE PersonID = '010001'")),
                 QStringLiteral("总管"));
        QVERIFY(PasswordHash::verify(value(QStringLiteral("SELECT PersonPassword FROM 用户表")),
                                     QStringLiteral("abc123")));
        QCOMPARE(count(QStringLiteral("流程表"), QStringLiteral("流程名称 = '强制计划'")), 3);
        QCOMPARE(count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'view'")), 8);
    }

    void defaultRowsFailAsAWhole_data() {
        QTest::addColumn<bool>("keepGroup");
        QTest::addColumn<bool>("keepViews");
        QTest::addColumn<QString>("adminName");
        // Each row leaves one obstacle and clears the others: group 01, the existing views, or a
        // 16-letter user name that is too wide.
        QTest::newRow("group 01 still there") << true << false << QStringLiteral("vorel");
        QTest::newRow("a view already there") << false << true << QStringLiteral("vorel");
        QTest::newRow("name wider than the column") << false << false << QString(16, QLatin1Char('a'));
    }

    void defaultRowsFailAsAWhole() {
        QFETCH(bool, keepGroup);
        QFETCH(bool, keepViews);
        QFETCH(QString, adminName);
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 用户表")));
        if (!keepGroup) QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 部门表")));
        if (!keepViews) dropViews();
        settings().adminUserName = adminName;
        // Counted after the setup because the starting point differs by row: 1 group and no views,
        // no group and 8 views, or neither. The failed call must return to these numbers, and 流程表
        // must stay at 2 where success would make it 3.
        const int groups = count(QStringLiteral("部门表"));
        const int views = count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'view'"));

        QVERIFY(!CreateDefaultRowsAndViews());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("创建查询视图出错，请检查！")});
        QCOMPARE(count(QStringLiteral("部门表")), groups);
        QCOMPARE(count(QStringLiteral("用户表")), 0);
        QCOMPARE(count(QStringLiteral("流程表")), 2);
        QCOMPARE(count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'view'")), views);
    }

    // A catalogue entered after a failed seed is never replaced by the seed.
    void initDbKeepsWhatIsThere() {
        TestEnv env;
        // InitDb fills this table only because it is empty. The material names, cut from 123 to
        // 100, are not topped up, and the specifications keep the added row 23 with its quantity.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 系统功能表")));
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 材料品名表 WHERE 编号 > 100")));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 单位, 数量) "
                                         "VALUES (23, '零星材料', '元钉', '2寸', '公斤', 12)")));
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 流程表 SET 流程标志 = 0")));
        // This table is completed row by row, by 编号: 14 - 2 + 1 = 13 rows before the call, 15 once
        // 3 and 7 are back. Row 2 exists, so it keeps its changed name, and the added row 15
        // stays.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 综合项目表 WHERE 编号 IN (3, 7)")));
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 综合项目表 SET 名称 = '资产清理' WHERE 编号 = 2")));
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 综合项目表 (编号, 类别, 名称) VALUES (15, '其它支出', '运杂费')")));

        QVERIFY(InitDb());
        QCOMPARE(count(QStringLiteral("系统功能表")), 116);
        QCOMPARE(count(QStringLiteral("材料品名表")), 100);
        QCOMPARE(count(QStringLiteral("材料规格表")), 23);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 数量 FROM 材料规格表 WHERE 编号 = 23")).toDouble(), 12.0);
        QCOMPARE(value(QStringLiteral("SELECT group_concat(流程标志) FROM 流程表")), QStringLiteral("0,0"));
        QCOMPARE(count(QStringLiteral("综合项目表")), 15);
        QCOMPARE(value(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 编号 = 2")),
                 QStringLiteral("资产清理"));
        QCOMPARE(value(QStringLiteral("SELECT 名称 FROM 综合项目表 WHERE 编号 = 3")),
                 QStringLiteral("废品清理"));
        QCOMPARE(value(QStringLiteral("SELECT 类别 || 名称 FROM 综合项目表 WHERE 编号 = 7")),
                 QStringLiteral("其它支出菜金费"));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void initDbSeedsEmptyTables() {
        TestEnv env;
        // 流程表 is emptied too but left out of the comparison, because InitDb puts back one row
        // where the new database had two. The other four must come back identical, ids included.
        const auto tables = {"系统功能表", "材料品名表", "材料规格表", "综合项目表"};
        const QString before = dump(tables);
        for (const char* t : {"系统功能表", "材料品名表", "材料规格表", "流程表", "综合项目表"})
            QVERIFY(Sql::exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t))));
        QVERIFY(InitDb());
        QCOMPARE(dump(tables), before);
        QCOMPARE(value(QStringLiteral("SELECT group_concat(流程名称 || ':' || 流程标志) FROM 流程表")),
                 QStringLiteral("强制计划:1"));
    }

    void initDbFailureChangesNothing() {
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 系统功能表")));
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 材料品名表")));
        // The missing table makes InitDb fail. The two tables above were emptied so that any seed
        // rows left behind would show: counts of 0 mean nothing was kept. The failure is reported
        // by the return value, without a prompt.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 综合项目表")));
        QVERIFY(!InitDb());
        QCOMPARE(count(QStringLiteral("系统功能表")), 0);
        QCOMPARE(count(QStringLiteral("材料品名表")), 0);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void initFunctionRebuildsTheFunctionsAndAdminRights() {
        TestEnv env;
        // With the admin rights switched off and group 02 given its own, the test shows that
        // InitFunction restores the 117 ones for group 01 and leaves 1011 alone. The material
        // names, cut to 120, must stay cut.
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 部门表 SET FunctionList = ? WHERE GroupID = '01'"),
                          {QString(117, QLatin1Char('0'))}));
        QVERIFY(Sql::exec(QStringLiteral(
            "INSERT INTO 部门表 (GroupID, GroupName, FunctionList) VALUES ('02', '材料员', '1011')")));
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 系统功能表 WHERE FunctionID > 50")));
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 材料品名表 WHERE 编号 > 120")));

        QVERIFY(InitFunction());
        QCOMPARE(count(QStringLiteral("系统功能表")), 116);
        QCOMPARE(count(QStringLiteral("系统功能表"), QStringLiteral("FunctionID = 9")), 0);
        // InitFunction words this name without the 单 that the new database has, so it tells which
        // of the two wrote the rows.
        QCOMPARE(functionName(40), QStringLiteral("租赁材料出入库登记修改删除"));
        QCOMPARE(functionName(52), QStringLiteral("运输登记登记修改删除"));
        QCOMPARE(functionName(117), QStringLiteral("银行日记账明细报表"));
        QCOMPARE(value(QStringLiteral("SELECT FunctionList FROM 部门表 WHERE GroupID = '01'")),
                 QString(117, QLatin1Char('1')));
        QCOMPARE(value(QStringLiteral("SELECT FunctionList FROM 部门表 WHERE GroupID = '02'")),
                 QStringLiteral("1011"));
        QCOMPARE(count(QStringLiteral("材料品名表")), 120);

        // A second run must give the same content, so the rebuild has to replace rows, not add to
        // them.
        const QString once = dump();
        QVERIFY(InitFunction());
        QCOMPARE(dump(), once);
    }

    void initFunctionLeavesARenamedAdminGroup() {
        TestEnv env;
        // GroupID 01 alone does not mark the administrators: once GroupName is no longer 管理员, the
        // rights stay at 1. The function list is rebuilt all the same.
        QVERIFY(Sql::exec(QStringLiteral(
            "UPDATE 部门表 SET GroupName = '系统组', FunctionList = '1' WHERE GroupID = '01'")));
        QVERIFY(InitFunction());
        QCOMPARE(value(QStringLiteral("SELECT FunctionList FROM 部门表 WHERE GroupID = '01'")),
                 QStringLiteral("1"));
        QCOMPARE(functionName(40), QStringLiteral("租赁材料出入库登记修改删除"));
    }

    void initFunctionFailureKeepsTheOldRows() {
        TestEnv env;
        // Without 部门表 the rebuild fails, and the function list must be as before. The count is 116
        // either way, so the old wording of 40 is the real proof.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 部门表")));
        QVERIFY(!InitFunction());
        QCOMPARE(count(QStringLiteral("系统功能表")), 116);
        QCOMPARE(functionName(40), QStringLiteral("租赁材料出入库单登记修改删除"));
    }

    void loadFlowFlag_data() {
        QTest::addColumn<QStringList>("rows"); // 流程名称=流程标志 in table order, empty flag for none
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        const QString on = QStringLiteral("强制计划=1");
        const QString off = QStringLiteral("强制计划=0");
        QTest::newRow("equal rows") << QStringList{on, on} << 0 << 1;
        // Rows apply in table order and the last one with a value wins: 1 then 0 gives 0, 0 then 1
        // gives 1. An empty flag is skipped, so 1 followed by NULL stays 1.
        QTest::newRow("disagreeing, last 0") << QStringList{on, off} << 1 << 0;
        QTest::newRow("disagreeing, last 1") << QStringList{off, on} << 0 << 1;
        QTest::newRow("last row empty") << QStringList{on, QStringLiteral("强制计划=")} << 0 << 1;
        // Only rows named 强制计划 count, so 其它=1 leaves the 0 alone. With no rows at all nothing
        // resets the flag, and an earlier 1 stays.
        QTest::newRow("other names only") << QStringList{QStringLiteral("其它=1")} << 0 << 0;
        QTest::newRow("no row keeps the value") << QStringList{} << 1 << 1;
    }

    void loadFlowFlag() {
        QFETCH(QStringList, rows);
        QFETCH(int, before);
        QFETCH(int, after);
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 流程表")));
        for (const QString& r : rows) {
            // This takes everything after the first =, so 强制计划= gives empty text, stored as NULL
            // and not as 0. A 0 is a real setting and would win as the last row.
            const QString flag = r.section(QLatin1Char('='), 1);
            QVERIFY(Sql::exec(
                QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, ?)"),
                {r.section(QLatin1Char('='), 0, 0), flag.isEmpty() ? QVariant() : QVariant(flag.toInt())}));
        }
        // TestEnv already leaves the flag at 1, so a row expecting 1 proves something only if it
        // sets its own starting value first.
        app().forcePlanFlag = before;
        LoadFlowFlag();
        QCOMPARE(app().forcePlanFlag, after);
    }

    void loadFlowFlagOnAnUnreadableTable() {
        TestEnv env;
        // A table that cannot be read counts like one without rows: the flag keeps its value and
        // no message appears.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 流程表")));
        app().forcePlanFlag = 1;
        LoadFlowFlag();
        QCOMPARE(app().forcePlanFlag, 1);
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstSeed)
#include "tst_seed.moc"
