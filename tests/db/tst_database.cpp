#include "TestEnv.h"
#include "TestRegistry.h"

#include "app/AppPaths.h"
#include "app/InstallSettings.h"
#include "db/Database.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TstDatabase : public QObject {
    Q_OBJECT

private slots:
    void createsACompleteFile() {
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("new.db"));
        QVERIFY(CreateDatabase(path));
        QString error;
        QVERIFY2(CheckDatabaseFile(path, &error), qPrintable(error));
        QVERIFY(!QFile::exists(path + QStringLiteral(".creating")));
        // Readable by its owner only.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void anExistingFileIsLeftAlone() {
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        QVERIFY(writeFileBytes(path, "whatever it holds"));
        QVERIFY(CreateDatabase(path));
        QCOMPARE(fileBytes(path), QByteArray("whatever it holds"));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void aFailedCreationLeavesNoFile() {
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("missing/Corvane.db"));
        QVERIFY(!CreateDatabase(path));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("如果是网络版，请按安装说明配置网络！")});
        const QString notes = AppPaths::resource(QStringLiteral("help/安装说明.html"));
        QCOMPARE(env.desktop.urls(), QStringList{notes});
        QVERIFY(QFile::exists(notes));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".creating")));
    }

    void aLeftoverOfAnInterruptedCreationIsReplaced() {
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        QVERIFY(writeFileBytes(path + QStringLiteral(".creating"), "half a database"));
        QVERIFY(CreateDatabase(path));
        QString error;
        QVERIFY2(CheckDatabaseFile(path, &error), qPrintable(error));
        QVERIFY(!QFile::exists(path + QStringLiteral(".creating")));
    }

    void openRefusesAFileItCannotTrust_data() {
        QTest::addColumn<QByteArray>("content");  // empty: a database made with another password
        QTest::newRow("another password") << QByteArray();
        QTest::newRow("not a database") << QByteArray("PK\x03\x04 this is a zip, not a database");
        QTest::newRow("empty file") << QByteArray("\0", 0);
    }

    void openRefusesAFileItCannotTrust() {
        QFETCH(QByteArray, content);
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        if (QTest::currentDataTag() == QLatin1String("another password")) {
            settings().dbPassword = QStringLiteral("另一个密码");
            QVERIFY(CreateDatabase(path));
            settings().dbPassword = InstallSettings().dbPassword;
        } else {
            QVERIFY(writeFileBytes(path, content));
        }
        const QByteArray before = fileBytes(path);
        QVERIFY(!OpenConnection(path));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("无法连接服务器,请通知管理员!")});
        QVERIFY(!Sql::isOpen());
        QCOMPARE(fileBytes(path), before);
    }

    void openReplacesTheOpenConnection() {
        TestEnv env;
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '木工')")));
        const QString other = env.path(QStringLiteral("other.db"));
        QVERIFY(CreateDatabase(other));
        QVERIFY(OpenConnection(other));
        QCOMPARE(Sql::cnn().databaseName(), other);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 工种")).toInt(), 0);
        QVERIFY(OpenConnection(AppPaths::dbPath()));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 工种")).toInt(), 1);
    }

    void probes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("answer");
        const QString fn = QStringLiteral("系统功能表");
        const QString user = QStringLiteral("用户表");
        QTest::newRow("functions seeded") << fn << QString() << true;
        QTest::newRow("functions, one row") << fn << QStringLiteral("DELETE FROM 系统功能表 WHERE FunctionID > 1") << true;
        QTest::newRow("functions empty") << fn << QStringLiteral("DELETE FROM 系统功能表") << false;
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
        if (!change.isEmpty())
            QVERIFY(Sql::exec(change));
        QCOMPARE(table == QStringLiteral("用户表") ? UserTableHasRows() : SysFunctionTableHasRows(), answer);
        QVERIFY(env.prompts.shown.isEmpty());
    }
};

CORVANE_TEST(TstDatabase)
#include "tst_database.moc"
