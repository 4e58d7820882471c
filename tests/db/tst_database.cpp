/*
 * Checks how a database file is created, opened and brought up to its declared schema, and how two
 * probes answer for tables that are filled, empty or gone. Tests that pass Options{false, false}
 * make their own file, while those with a plain TestEnv start with a database already open at
 * AppPaths::dbPath(). Sql holds one shared connection, so each successful OpenConnection decides
 * which file the following Sql calls reach. The environment records prompts and opened documents,
 * which lets a test assert what the user would have been shown.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "app/DatabaseStart.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/db/Database.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {
// The start-up makes the views with the default rows; a file is the program's whole schema then.
bool seededLikeTheStart(const QString& path, QString* error) {
    // Seeding works on the connection that OpenAndCheck leaves open, so the order matters, and a
    // failed open skips it with its own message kept in error.
    const bool ok = OpenAndCheck(path, error) && SeedDefaultRowsAndViews(error);
    // Closed on success and failure alike, so the caller's CheckDatabaseFile does not run beside
    // this connection.
    Sql::close();
    return ok;
}
} // namespace

class TstDatabase : public QObject {
    Q_OBJECT

private slots:
    void createsACompleteFile() {
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("new.db"));
        QVERIFY(CreateDatabase(path));
        QString error;
        // The check comes after seeding because a file fresh from CreateDatabase does not have its
        // views yet.
        QVERIFY2(seededLikeTheStart(path, &error) && CheckDatabaseFile(path, &error), qPrintable(error));
        QVERIFY(!QFile::exists(path + QStringLiteral(".creating")));
        // Readable by its owner only.
        QCOMPARE(QFile::permissions(path) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void anExistingFileIsLeftAlone() {
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        // These bytes are no database, yet CreateDatabase returns true: an existing file counts as
        // success whatever it holds.
        QVERIFY(writeFileBytes(path, "whatever it holds"));
        QVERIFY(CreateDatabase(path));
        QCOMPARE(fileBytes(path), QByteArray("whatever it holds"));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void aFailedCreationLeavesNoFile() {
        TestEnv env(TestEnv::Options{false, false});
        // The folder "missing" is never made, so no file can be created in it.
        const QString path = env.path(QStringLiteral("missing/Corvane.db"));
        QVERIFY(!CreateDatabase(path));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("如果是网络版，请按安装说明配置网络！")});
        const QString notes = AppPaths::resource(QStringLiteral("help/安装说明.html"));
        // A failed creation also opens the installation notes. The exists check below makes sure
        // that path leads to a real file.
        QCOMPARE(env.desktop.urls(), QStringList{notes});
        QVERIFY(QFile::exists(notes));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".creating")));
    }

    void aLeftoverOfAnInterruptedCreationIsReplaced() {
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        // Were these bytes kept and built upon, the result could not pass CheckDatabaseFile below.
        QVERIFY(writeFileBytes(path + QStringLiteral(".creating"), "half a database"));
        QVERIFY(CreateDatabase(path));
        QString error;
        QVERIFY2(seededLikeTheStart(path, &error) && CheckDatabaseFile(path, &error), qPrintable(error));
        QVERIFY(!QFile::exists(path + QStringLiteral(".creating")));
    }

    void openRefusesAFileItCannotTrust_data() {
        QTest::addColumn<QByteArray>("content"); // empty: a database made with another password
        QTest::newRow("another password") << QByteArray();
        QTest::newRow("not a database") << QByteArray("PK\x03\x04 this is a zip, not a database");
        // SQLite by itself takes a zero-length file for a new database, so refusing one needs a
        // check of its own.
        QTest::newRow("empty file") << QByteArray("\0", 0);
    }

    void openRefusesAFileItCannotTrust() {
        QFETCH(QByteArray, content);
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        // The row is told by its tag, because the content is empty for "empty file" as well.
        if (QTest::currentDataTag() == QLatin1String("another password")) {
            // The password is a shared setting that CreateDatabase reads. It goes back to the
            // default before OpenConnection, so the file and the attempt to open it disagree.
            settings().dbPassword = QStringLiteral("另一个密码");
            QVERIFY(CreateDatabase(path));
            settings().dbPassword = InstallSettings().dbPassword;
        } else {
            QVERIFY(writeFileBytes(path, content));
        }
        // Taken before the attempt, so the last comparison proves that a refused open writes
        // nothing to the file.
        const QByteArray before = fileBytes(path);
        QVERIFY(!OpenConnection(path));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("无法连接服务器,请通知管理员!")});
        QVERIFY(!Sql::isOpen());
        QCOMPARE(fileBytes(path), before);
    }

    void openReplacesTheOpenConnection() {
        TestEnv env;
        // This row marks the first file: the count is 0 once other.db is open and 1 again after
        // going back, which also shows the row was saved.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '木工')")));
        const QString other = env.path(QStringLiteral("other.db"));
        QVERIFY(CreateDatabase(other));
        QVERIFY(OpenConnection(other));
        QCOMPARE(Sql::cnn().databaseName(), other);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 工种")).toInt(), 0);
        QVERIFY(OpenConnection(AppPaths::dbPath()));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 工种")).toInt(), 1);
    }

    // A file made before its indexes were declared gets every one of them on opening.
    void openAddsTheDeclaredIndexesAFileLacks() {
        TestEnv env;
        auto indexes = [] {
            QStringList names;
            // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no sql text. They
            // are left out because they are not declared in the schema's index lists and cannot be
            // dropped.
            QSqlQuery q = Sql::query(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                               "ORDER BY name"));
            while (q.next())
                names << q.value(0).toString();
            return names;
        };
        QStringList declared;
        // An index is named after its table and columns joined by underscores: 材料规格表 with 类别, 品名
        // and 规格 gives 材料规格表_类别_品名_规格. The names must match those the schema code gives, or the
        // comparisons below fail.
        for (const TableDef& t : Schema::tables())
            for (const QStringList& index : t.indexes)
                declared << t.name + QLatin1Char('_') + index.join(QLatin1Char('_'));
        // The query returns names in order and comparing lists heeds order, so the declared names
        // are sorted too.
        declared.sort();
        // Two known names guard against an empty declared list, which would let the comparisons
        // pass without testing anything.
        QVERIFY(declared.contains(QStringLiteral("材料入库表_编号")));
        QVERIFY(declared.contains(QStringLiteral("材料规格表_类别_品名_规格")));
        QCOMPARE(indexes(), declared);
        for (const QString& name : declared)
            QVERIFY(Sql::exec(QStringLiteral("DROP INDEX \"%1\"").arg(name)));
        // Written while the indexes are gone, so that reopening has to build them over existing
        // data and keep the row.
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 材料入库表 (编号, 品名, 总量) VALUES ('DR140701001', '水泥', 1)")));
        QCOMPARE(indexes(), QStringList{});

        QVERIFY(OpenConnection(AppPaths::dbPath()));
        QCOMPARE(indexes(), declared);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 材料入库表")).toInt(), 1);
        // Opened again, nothing changes.
        QVERIFY(OpenConnection(AppPaths::dbPath()));
        QCOMPARE(indexes(), declared);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void openAddsTheWholeNumberRuleAFileLacks() {
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("DROP TRIGGER \"租赁明细表_whole_insert\"")));
        QVERIFY(Sql::exec(QStringLiteral("DROP TRIGGER \"租赁明细表_whole_update\"")));
        QVERIFY(OpenConnection(AppPaths::dbPath()));
        // Inserted only after reopening, since the rule acts as a row is written. The 2.5 is kept
        // as 2, not rounded up to 3.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 租赁明细表 (编号, 数量) VALUES ('ZL140701001', 2.5)")));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 数量 FROM 租赁明细表")).toString(), QStringLiteral("2"));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void probes_data() {
        QTest::addColumn<QString>("table");
        // The SQL run before the probe; an empty one leaves the table as TestEnv made it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("answer");
        const QString fn = QStringLiteral("系统功能表");
        const QString user = QStringLiteral("用户表");
        QTest::newRow("functions seeded") << fn << QString() << true;
        QTest::newRow("functions, one row")
            << fn << QStringLiteral("DELETE FROM 系统功能表 WHERE FunctionID > 1") << true;
        QTest::newRow("functions empty") << fn << QStringLiteral("DELETE FROM 系统功能表") << false;
        // With the table dropped the probe's query fails, and the answer must be the same false as
        // for an empty table.
        QTest::newRow("functions unreadable") << fn << QStringLiteral("DROP TABLE 系统功能表") << false;
        QTest::newRow("users present") << user << QString() << true;
        QTest::newRow("users empty") << user << QStringLiteral("DELETE FROM 用户表") << false;
        QTest::newRow("users unreadable") << user << QStringLiteral("DROP TABLE 用户表") << false;
    }

    void probes() {
        QFETCH(QString, table);
        QFETCH(QString, change);
        QFETCH(bool, answer);
        TestEnv env;
        if (!change.isEmpty()) QVERIFY(Sql::exec(change));
        // The table name only picks the probe: 用户表 goes to UserTableHasRows, any other name to
        // SysFunctionTableHasRows.
        QCOMPARE(table == QStringLiteral("用户表") ? UserTableHasRows() : SysFunctionTableHasRows(), answer);
        // Holds for the dropped tables too: a probe reports through its result and shows the user
        // nothing.
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstDatabase)
#include "tst_database.moc"
