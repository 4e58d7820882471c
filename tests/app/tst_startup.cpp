/*
 * Runs Startup::start() on data folders put into a chosen state beforehand, such as empty, used,
 * damaged, read-only, full or held by another copy, and checks its result, the prompts and what is
 * left on disk. Damage tests get their file from usedDatabase(), change it while no connection is
 * open, and compare its bytes before and after the start. Answers to questions are queued before
 * the start, because it asks them while it runs. The connection, the cover, the folder lock and
 * the test hooks are shared by the whole process, so tests release or reset them. The last tests
 * take the cover and the progress form on their own.
 */
#include "DamagedFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "app/CoverForm.h"
#include "app/DatabaseStart.h"
#include "app/ProgressForm.h"
#include "app/Startup.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/BackupStore.h"
#include "core/common/FileCommit.h"
#include "core/common/WordDocument.h"
#include "core/db/CleanClose.h"
#include "core/db/Database.h"
#include "core/db/FaultPoints.h"
#include "core/db/Sql.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A file counts as its owner's alone when its permissions masked with this come out empty.
const QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;

// The condition is pasted into the SQL as it stands, so it is meant for literals written in the
// tests. The table may also be sqlite_master, which is how views are counted.
int count(const QString& table, const QString& where = {}) {
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM \"%1\"%2")
                           .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

// The files the start-up left in the data folder besides the database's own.
QStringList keptAside(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("Corvane.damaged-*")}, QDir::Files);
}

// A database used and closed cleanly by the program, with receipt lines to fill its indexes and
// a backup made before the last rows were added; Cnn closed.
QString usedDatabase(TestEnv& env, QString* backup = nullptr) {
    // Returns an empty string when a step fails, so callers must check the result before they use
    // it as a path.
    const QString db = env.path(QStringLiteral("Corvane.db"));
    // The steps below work on the file directly, so the program's own connection is closed first.
    Sql::close();
    if (!DamagedFiles::addReceiptLines(db, 300)) return {};
    // Without this argument no backup is made, which is the case some tests need. The copy is
    // taken between the 300 receipt lines and the 工种 row, so a restored database is recognised by
    // 300 receipts and no 工种.
    if (backup) {
        *backup = env.path(QStringLiteral("BackUpDb/Corvane2014-06-30.db"));
        if (!DamagedFiles::runOnFile(db, {QStringLiteral("VACUUM INTO '%1'").arg(*backup)})) return {};
    }
    if (!DamagedFiles::runOnFile(db, {QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '备份后')")}))
        return {};
    // A full start and finish follow the direct changes, so that the file is recorded as the
    // program left it. Otherwise the start under test would begin from a file changed from
    // outside.
    if (!Startup::start()) return {};
    Startup::closeCover();
    // No event loop runs between these calls, so objects waiting for deleteLater() are deleted
    // here. A cover from this start must not be taken for one shown by the start under test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Startup::finish();
    // Callers count prompts from zero, so those of the preparation are dropped.
    env.prompts.clear();
    return CleanClose::isAsLeft(db) ? db : QString();
}

using Damage = std::function<bool(const QString&)>;

} // namespace

// Lets a test table hold a Damage column. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Damage)

class TstStartup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test, also after one that failed, so a cover left open does
    // not reach the next test.
    void cleanup() { Startup::closeCover(); }

    // Message-box buttons and Qt's dialogs speak Chinese like the rest of the program.
    void qtTextsInChinese() {
        QVERIFY(Startup::installQtTranslations());
        // The second call must succeed as well: installing the texts again is not an error.
        QVERIFY(Startup::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void firstStartInAnEmptyFolder() {
        TestEnv env(TestEnv::Options{false, false});
        // The folder is emptied and made anew, so nothing the environment put there can pass for
        // something the start created.
        QVERIFY(QDir(env.dir()).removeRecursively() && QDir().mkpath(env.dir()));
        // Both fields are set to 1 so that the zeros checked below can only come from the start
        // resetting them.
        app().paperType = 1;
        app().exitCancelled = 1;

        QVERIFY(Startup::start());
        QVERIFY(QFileInfo(env.path(QStringLiteral("BackUpDb"))).isDir());
        QVERIFY(QFileInfo(env.path(QStringLiteral("Contract"))).isDir());
        QVERIFY(QFile::exists(env.path(QStringLiteral("Corvane.db"))));
        QVERIFY(QFile::exists(env.path(QStringLiteral("Corvane.ini"))));
        QVERIFY(Sql::isOpen());
        QCOMPARE(count(QStringLiteral("系统功能表")), 116);
        QCOMPARE(count(QStringLiteral("用户表")), 1);
        QCOMPARE(count(QStringLiteral("流程表"), QStringLiteral("流程名称 = '强制计划' AND 流程标志 = 1")),
                 2);
        QCOMPARE(count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'view'")), 8);
        // This flag follows 流程标志 in 流程表: 1 with the freshly seeded rows here, and 0 in
        // laterStartKeepsWhatIsThere(), where the rows are changed beforehand.
        QCOMPARE(app().forcePlanFlag, 1);
        QCOMPARE(app().paperType, 0);
        QCOMPARE(app().exitCancelled, 0);
        QCOMPARE(AppContext::kVersion, QStringLiteral("V2014.07.01"));
        QVERIFY(env.prompts.shown.isEmpty());

        // The cover is still open after the start has returned, and it is not modal, so it does
        // not block other windows.
        CoverForm* cover = Startup::cover();
        QVERIFY(cover);
        QCOMPARE(cover->objectName(), QStringLiteral("封面"));
        QVERIFY(cover->isVisible());
        QVERIFY(cover->windowState() & Qt::WindowMaximized);
        QVERIFY(!cover->isModal());
    }

    // The settings hold the database password: owner-only when first written, and an existing
    // file readable by others is tightened without losing what it holds.
    void settingsAreOwnerOnly() {
        // Under 022 a new file would be readable by everyone, so owner-only permissions have to
        // come from the program. The mask belongs to the whole process and is put back at the end.
        const mode_t old = ::umask(022);
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new.ini"));
        // Loading a path that does not exist writes the file, which is why it has a size right
        // after.
        InstallSettings::load(fresh);
        QVERIFY(QFileInfo(fresh).size() > 0);
        QCOMPARE(QFile::permissions(fresh) & kOthers, QFile::Permissions());

        const QString open = dir.filePath(QStringLiteral("open.ini"));
        {
            // The block closes the file, and so writes its text out, before the permissions are
            // changed and the settings are loaded.
            QFile f(open);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Corvane]\nAdminUserName=老板\n");
        }
        // Readable by group and others on purpose: load() has to take those bits away and still
        // return the name stored in the file.
        QVERIFY(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
        QCOMPARE(InstallSettings::load(open).adminUserName, QStringLiteral("老板"));
        QCOMPARE(QFile::permissions(open) & kOthers, QFile::Permissions());
        ::umask(old);
    }

    // Everything written into a new data folder is its owner's alone from the start, under the
    // usual umask: the folders, the database, the settings, a backup and the Word documents.
    void dataFolderIsOwnerOnly() {
        const mode_t old = ::umask(022);
        {
            TestEnv env(TestEnv::Options{false, false});
            QVERIFY(QDir(env.dir()).removeRecursively() && QDir().mkpath(env.dir()));
            QVERIFY(Startup::start());
            Startup::closeCover();
            QString error;
            // Backup, contract and diary are made through the program's own functions, since the
            // permissions these give their files are what is tested.
            QVERIFY2(BackupStore::backupTo(BackupStore::defaultPath(), &error), qPrintable(error));
            const auto contract = WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(),
                                                     QStringLiteral("HT140701001"), {});
            QVERIFY2(contract.ok, qPrintable(contract.error));
            const auto diary = WordDocument::fill(QStringLiteral("施工日志.docx"), AppPaths::contractDir(),
                                                  QStringLiteral("一号工地2014-07-01"), {});
            QVERIFY2(diary.ok, qPrintable(diary.error));
            Sql::close();

            QStringList seen;
            // Hidden entries and subfolders are walked too, so a working file left behind with
            // wide permissions would be noticed.
            QDirIterator it(env.dir(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo fi(it.next());
                // Only entries directly in the data folder are filtered by name; whatever lies
                // inside BackUpDb or Contract is checked without exception.
                if (fi.path() == env.dir() &&
                    !QStringList{"BackUpDb", "Contract", "Corvane.db", "Corvane.ini", "Corvane.lock"}
                         .contains(fi.fileName()))
                    continue; // the program's own resources beside it
                struct stat st {};
                QCOMPARE(::stat(QFile::encodeName(fi.filePath()).constData(), &st), 0);
                // The mode is compared whole, 0700 for folders and 0600 for files, so a bit too
                // few fails as well as a bit too many.
                QCOMPARE(st.st_mode & 0777, fi.isDir() ? 0700u : 0600u);
                seen << QDir(env.dir()).relativeFilePath(fi.filePath());
            }
            // The loop above would pass on an empty folder, so the files that matter must have
            // been met.
            for (const char* must :
                 {"BackUpDb", "Contract", "Corvane.db", "Corvane.ini", "Contract/HT140701001.docx",
                  "Contract/一号工地2014-07-01.docx", "BackUpDb/Corvane2014-07-01.db"})
                QVERIFY2(seen.contains(QString::fromUtf8(must)), must);
        }
        ::umask(old);
    }

    void laterStartKeepsWhatIsThere() {
        TestEnv env(TestEnv::Options{true, false});
        // The flag differs from its seeded value, so rows written again by the start would show,
        // either in their number or in the flag read from them.
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 流程表 SET 流程标志 = 0")));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '木工')")));
        QVERIFY(writeFileBytes(env.path(QStringLiteral("BackUpDb/Corvane2014-06-30.db")), "backup"));
        Sql::close();
        // Set to 1 so that the 0 checked below must have been read from the table.
        app().forcePlanFlag = 1;

        QVERIFY(Startup::start());
        QCOMPARE(count(QStringLiteral("工种")), 1);
        QCOMPARE(count(QStringLiteral("流程表")), 2);
        QCOMPARE(count(QStringLiteral("用户表")), 1);
        QCOMPARE(count(QStringLiteral("部门表")), 1);
        QCOMPARE(app().forcePlanFlag, 0);
        QCOMPARE(fileBytes(env.path(QStringLiteral("BackUpDb/Corvane2014-06-30.db"))), QByteArray("backup"));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void emptyFunctionTableIsSeededAlone() {
        TestEnv env(TestEnv::Options{true, false});
        // Only this table is emptied. The counts of users, departments and flow rows below would
        // grow if the start seeded those tables a second time.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 系统功能表")));
        Sql::close();

        QVERIFY(Startup::start());
        QCOMPARE(count(QStringLiteral("系统功能表")), 116);
        QCOMPARE(count(QStringLiteral("用户表")), 1);
        QCOMPARE(count(QStringLiteral("部门表")), 1);
        QCOMPARE(count(QStringLiteral("流程表")), 2);
        QCOMPARE(count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'view'")), 8);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void aFailedSeedIsPassedOver() {
        TestEnv env(TestEnv::Options{true, false});
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 系统功能表")));
        Sql::close();
        bool started = false;
        {
            // Another program reading the file keeps the seed from committing (after the busy
            // timeout); the file itself is sound.
            QSqlDatabase reader =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            reader.setDatabaseName(env.path(QStringLiteral("Corvane.db")));
            QVERIFY(reader.open());
            QSqlQuery read(reader);
            QVERIFY(read.exec(QStringLiteral("BEGIN")));
            // BEGIN alone takes no lock in SQLite; the first read does. The statement stays open
            // with its row, so the shared lock lasts through the start and keeps other connections
            // from committing.
            QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM 工种")) && read.next());
            started = Startup::start();
            // The statement is finished before COMMIT, which ends the read transaction and with it
            // the lock.
            read.finish();
            QSqlQuery(reader).exec(QStringLiteral("COMMIT"));
            reader.close();
        }
        // Stands after the block because Qt wants all QSqlDatabase and QSqlQuery objects of a
        // connection gone before it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        QVERIFY(started);
        // The seed failed and the table is still empty, yet the start succeeded without a prompt.
        QCOMPARE(count(QStringLiteral("系统功能表")), 0);
        QVERIFY(env.prompts.shown.isEmpty());
        QVERIFY(Startup::cover());
    }

    void refusedDatabaseEndsTheStart_data() {
        QTest::addColumn<QByteArray>("content"); // empty: a database of another password
        QTest::newRow("another password") << QByteArray();
    }

    void refusedDatabaseEndsTheStart() {
        QFETCH(QByteArray, content);
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        if (content.isEmpty()) {
            // The password is changed before the file is created, so the database is made under
            // one of its own and the start cannot open it.
            settings().dbPassword = QStringLiteral("另一个密码");
            QVERIFY(CreateDatabase(path));
        } else {
            QVERIFY(writeFileBytes(path, content));
        }
        const QByteArray before = fileBytes(path);

        QVERIFY(!Startup::start());
        // A wrong password gets the connection message and no offer to restore, and the file keeps
        // its bytes.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("无法连接服务器,请通知管理员!")});
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!Startup::cover());
    }

    // Damage that reads as if nothing were wrong (a sign-in refused, a receipt not found by its
    // number, a second one saved under it) is found before anything is written: the start stops,
    // the file stays as it is, byte for byte, and the restore of the latest backup is offered.
    void damagedDatabaseIsRefusedBeforeAnyWrite_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("said"); // a part of what the message names
        // Returns the damage as a function to be run later on the test's own file. The captured
        // pointer stays valid because the callers pass string literals.
        const auto zero = [](const char* table) {
            return Damage([table](const QString& db) {
                return DamagedFiles::zeroRootPage(db, QString::fromUtf8(table));
            });
        };
        const auto run = [](const char* sql) {
            return Damage(
                [sql](const QString& db) { return DamagedFiles::runOnFile(db, {QString::fromUtf8(sql)}); });
        };
        QTest::newRow("page of 用户表 zeroed") << zero("用户表") << QStringLiteral("完整性检查未通过");
        QTest::newRow("page of 材料入库表 zeroed")
            << zero("材料入库表") << QStringLiteral("完整性检查未通过");
        QTest::newRow("page of 系统功能表 zeroed")
            << zero("系统功能表") << QStringLiteral("完整性检查未通过");
        // Dropping a table leaves a well-formed SQLite file, so page checks find nothing wrong.
        // The expected message shows that the tables are also compared with those the program
        // needs; the column row below does the same for columns.
        QTest::newRow("系统功能表 dropped")
            << run("DROP TABLE 系统功能表") << QStringLiteral("缺少数据表：系统功能表");
        QTest::newRow("资金流水表 dropped")
            << run("DROP TABLE 资金流水表") << QStringLiteral("缺少数据表：资金流水表");
        QTest::newRow("column dropped")
            << run("ALTER TABLE 资金流水表 DROP COLUMN 贷方金额") << QStringLiteral("缺少列“贷方金额”");
        // writable_schema allows sqlite_master to be edited, after which both indexes claim the
        // same root page. SQLite then refuses the schema itself, hence its own English text in the
        // message.
        QTest::newRow("an index's root page pointed at another's") << Damage([](const QString& db) {
            return DamagedFiles::runOnFile(
                db, {QStringLiteral("PRAGMA writable_schema = ON"),
                     QStringLiteral("UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
                                    "WHERE name = '材料入库表_日期') WHERE name = '材料入库表_编号'")});
        }) << QStringLiteral("malformed database schema");
        // The expected text is what SQLite's integrity check says of a table row that has no entry
        // in its index, so this damage shows only when tables and indexes are compared.
        QTest::newRow("indexes swapped") << Damage([](const QString& db) {
            return DamagedFiles::swapIndexes(db, QStringLiteral("材料入库表_编号"),
                                             QStringLiteral("材料入库表_日期"));
        }) << QStringLiteral("missing from index");
        // 4096 equal bytes have no SQLite header, so the file cannot be opened as a database at
        // all.
        QTest::newRow("not a database")
            << Damage([](const QString& db) { return writeFileBytes(db, QByteArray(4096, '\x5a')); })
            << QStringLiteral("数据库文件已损坏");
    }

    void damagedDatabaseIsRefusedBeforeAnyWrite() {
        QFETCH(Damage, damage);
        QFETCH(QString, said);
        TestEnv env(TestEnv::Options{true, false});
        QString backup;
        const QString db = usedDatabase(env, &backup);
        QVERIFY(!db.isEmpty());
        QVERIFY(damage(db));
        // Taken after the damage, so an equal result later means the start wrote nothing into the
        // damaged file.
        const QByteArray before = fileBytes(db);

        // The restore is offered and declined. That must leave no copy set aside, no open
        // connection and no cover.
        env.prompts.no();
        QVERIFY(!Startup::start());
        QCOMPARE(env.prompts.shown.size(), 1);
        const Prompt::Request& offer = env.prompts.shown.first();
        QCOMPARE(offer.kind, Prompt::Kind::Question);
        QVERIFY2(
            offer.text.startsWith(QStringLiteral("数据库文件“%1”已损坏").arg(QDir::toNativeSeparators(db))),
            qPrintable(offer.text));
        QVERIFY2(offer.text.contains(said), qPrintable(offer.text));
        QVERIFY2(offer.text.contains(QDir::toNativeSeparators(backup)), qPrintable(offer.text));
        QCOMPARE(fileBytes(db), before);
        QVERIFY(keptAside(env.dir()).isEmpty());
        QVERIFY(!Sql::isOpen());
        QVERIFY(!Startup::cover());
        // Refused again at the next start: nothing recorded the file as sound.
        env.prompts.clear();
        QVERIFY(!Startup::start());
        QCOMPARE(fileBytes(db), before);
    }

    // Taking the offer puts the newest sound backup in place, keeps the damaged file aside as it
    // was, and the start goes on.
    void restoreAtStartPutsTheBackupInPlace() {
        TestEnv env(TestEnv::Options{true, false});
        QString backup;
        const QString db = usedDatabase(env, &backup);
        QVERIFY(!db.isEmpty());
        // A newer backup that is itself damaged is passed over for the older sound one.
        const QString broken = env.path(QStringLiteral("BackUpDb/Corvane2014-07-01.db"));
        QVERIFY(writeFileBytes(broken, QByteArray(8192, '\x5a')));
        QVERIFY(DamagedFiles::zeroRootPage(db, QStringLiteral("用户表")));
        // Kept to prove that the file set aside is the damaged one, byte for byte.
        const QByteArray damaged = fileBytes(db);

        env.prompts.yes();
        QVERIFY(Startup::start());
        // The first prompt is the offer, which names the older backup and not the newer broken
        // one; the second reports the backup used and the name of the file set aside.
        QCOMPARE(env.prompts.shown.size(), 2);
        QVERIFY(env.prompts.shown.at(0).text.contains(QDir::toNativeSeparators(backup)));
        const QStringList aside = keptAside(env.dir());
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(env.path(aside.first())), damaged);
        QCOMPARE(env.prompts.last(), QStringLiteral("数据库已用备份“%1”恢复。损坏的文件保留为“%2”。")
                                         .arg(QDir::toNativeSeparators(backup),
                                              QDir::toNativeSeparators(env.path(aside.first()))));
        QCOMPARE(count(QStringLiteral("用户表")), 1);
        QCOMPARE(count(QStringLiteral("材料入库表")), 300);
        QCOMPARE(count(QStringLiteral("工种")), 0); // entered after the backup
        QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The file put in place must be as closed to others as the one it replaces.
        QCOMPARE(QFile::permissions(db) & kOthers, QFile::Permissions());
        QVERIFY(Startup::cover());
    }

    // The start's restore killed at each step of the replacement: the file under the database's
    // name is the damaged one until the one rename and the backup from then on, never missing
    // and never half-written; the next start finds whichever it is and ends with the backup in
    // place and no receipt lost.
    void replacementKilledAtEveryStep_data() {
        // The columns are the fault point at which the restore stops, whether the copy is cut
        // short there, and whether the backup already stands under the database's name by then.
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("halfCopied");
        QTest::addColumn<bool>("replaced");
        // This row and the next stop at the same point. Here the copy is also cut to half its
        // size, which stands for a kill in the middle of copying.
        QTest::newRow("while copying") << "copied" << true << false;
        QTest::newRow("copied") << "copied" << false << false;
        QTest::newRow("checked") << "checked" << false << false;
        QTest::newRow("flushed") << "synced" << false << false;
        QTest::newRow("damaged file kept aside") << "kept" << false << false;
        QTest::newRow("journal moved aside") << "journals" << false << false;
        // The rename is the turning point: the rows before it expect the damaged file under the
        // database's name, this one expects the backup.
        QTest::newRow("renamed into place") << "renamed" << false << true;
    }
    void replacementKilledAtEveryStep() {
        QFETCH(QString, point);
        QFETCH(bool, halfCopied);
        QFETCH(bool, replaced);
        TestEnv env(TestEnv::Options{true, false});
        QString backup;
        const QString db = usedDatabase(env, &backup);
        QVERIFY(!db.isEmpty());
        QVERIFY(DamagedFiles::zeroRootPage(db, QStringLiteral("用户表")));
        // A journal beside the damaged file stays its own.
        QVERIFY(writeFileBytes(db + QStringLiteral("-journal"), QByteArray()));
        const QByteArray damaged = fileBytes(db);
        const QString part = FileCommit::partialPath(db);
        bool killed = false;
        // The hook is called with the name of each point, and returning false stops the work there
        // like a kill. It does so only once; later points pass, as the flag is already set.
        FaultPoints::setHook([&](const char* at) {
            if (killed || point != QLatin1String(at)) return true;
            killed = true;
            if (halfCopied) {
                QFile f(part);
                if (f.open(QIODevice::ReadWrite)) f.resize(f.size() / 2);
            }
            return false;
        });
        env.prompts.yes();
        // The result is not checked, since only the state left on disk matters after a kill.
        Startup::start();
        // The hook refers to local variables of this function, so it is removed as soon as the
        // start has returned.
        FaultPoints::setHook({});
        // Guards against a point name that is never reached, with which the rest would test an
        // ordinary restore.
        QVERIFY(killed);
        Sql::close();
        QVERIFY(QFileInfo(db).isFile());
        // After the rename the new file must pass the full check and have no journal beside it.
        // SQLite ties a journal to its database by name, so one from the old file could be played
        // back into the new.
        if (replaced) {
            QString why;
            QVERIFY2(CheckDatabaseFile(db, &why), qPrintable(why));
            QVERIFY(!QFile::exists(db + QStringLiteral("-journal")));
        } else {
            QCOMPARE(fileBytes(db), damaged);
        }

        env.prompts.clear();
        // The answer is for the cases in which the next start still finds the damaged file and
        // offers the restore again.
        env.prompts.yes();
        QVERIFY(Startup::start());
        QCOMPARE(count(QStringLiteral("用户表")), 1);
        QCOMPARE(count(QStringLiteral("材料入库表")), 300);
        QCOMPARE(count(QStringLiteral("工种")), 0);
        QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The damaged file is kept whole under a name of its own.
        QVERIFY(!keptAside(env.dir()).isEmpty());
        QCOMPARE(fileBytes(env.path(keptAside(env.dir()).first())), damaged);
    }

    // A database file that is gone, with what an interrupted replacement left beside it: the
    // start says so and offers what is sound, and never makes a new empty database over it.
    void lostDatabaseIsNotStartedAfresh_data() {
        QTest::addColumn<bool>("partLeft");    // the copy that was being put in place
        QTest::addColumn<bool>("backupThere"); // a sound backup in BackUpDb
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("started");
        QTest::newRow("copy left, taken") << true << true << true << true;
        QTest::newRow("copy left, refused") << true << true << false << false;
        QTest::newRow("damaged file only, backup taken") << false << true << true << true;
        // The answer column has no effect in this row: with nothing to offer, none is queued and
        // the start can only fail.
        QTest::newRow("damaged file only, no backup") << false << false << true << false;
    }
    // Moves the database to a damaged-file name, so that nothing is left under its own, and checks
    // what the start offers in its place.
    void lostDatabaseIsNotStartedAfresh() {
        QFETCH(bool, partLeft);
        QFETCH(bool, backupThere);
        QFETCH(bool, answer);
        QFETCH(bool, started);
        TestEnv env(TestEnv::Options{true, false});
        QString backup;
        const QString db = usedDatabase(env, &backup);
        QVERIFY(!db.isEmpty());
        const QString part = FileCommit::partialPath(db);
        // A copy of the backup under the working name stands for a replacement that was finished
        // but not yet renamed.
        if (partLeft) QVERIFY(QFile::copy(backup, part));
        if (!backupThere) QVERIFY(QFile::remove(backup));
        const QString aside = env.path(QStringLiteral("Corvane.damaged-20140630-170000.db"));
        QVERIFY(QFile::rename(db, aside));
        // Zeroed after the rename, so the file set aside is damaged and cannot serve as the
        // replacement.
        QVERIFY(DamagedFiles::zeroRootPage(aside, QStringLiteral("用户表")));
        const QByteArray damaged = fileBytes(aside);

        if (backupThere) env.prompts.answer(answer ? QMessageBox::Yes : QMessageBox::No);
        QCOMPARE(Startup::start(), started);
        // value(0) gives an empty request if nothing was shown, so the next check fails with a
        // message instead of reading out of range.
        const QString first = env.prompts.shown.value(0).text;
        QVERIFY2(first.startsWith(QStringLiteral("数据库文件“%1”不存在").arg(QDir::toNativeSeparators(db))),
                 qPrintable(first));
        QVERIFY2(first.contains(QDir::toNativeSeparators(aside)), qPrintable(first));
        if (partLeft) QVERIFY2(first.contains(QDir::toNativeSeparators(part)), qPrintable(first));
        QCOMPARE(fileBytes(aside), damaged);
        // After a refusal, or without anything to offer, no database may appear under the name,
        // and a copy left by the replacement stays for a later start.
        if (!started) {
            QVERIFY(!QFile::exists(db));
            QCOMPARE(QFile::exists(part), partLeft);
            if (!backupThere) QVERIFY2(first.contains(QStringLiteral("没有可用的备份")), qPrintable(first));
            return;
        }
        QCOMPARE(count(QStringLiteral("材料入库表")), 300);
        QCOMPARE(count(QStringLiteral("用户表")), 1);
        // Once the database is in place, no copy remains under the working name.
        QVERIFY(!QFile::exists(part));
        QVERIFY(Startup::cover());
    }

    // A restore or a repair killed part-way leaves its copies beside a database that is whole:
    // the next start removes them, and only them; beside a damaged one it touches nothing.
    void unfinishedCopiesGoAtTheNextStart_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("beside a sound database") << false;
        QTest::newRow("beside a damaged database") << true;
    }
    void unfinishedCopiesGoAtTheNextStart() {
        QFETCH(bool, damaged);
        TestEnv env(TestEnv::Options{true, false});
        const QString db = usedDatabase(env);
        QVERIFY(!db.isEmpty());
        // The two working copies differ in the name they are derived from: one from the database's
        // path with -restore added, the other from the path itself. Either may have a journal
        // beside it.
        const QString restore = FileCommit::partialPath(db + QStringLiteral("-restore"));
        const QString repair = FileCommit::partialPath(db);
        const QStringList left = {restore, restore + QStringLiteral("-journal"), repair,
                                  repair + QStringLiteral("-journal")};
        for (const QString& f : left)
            QVERIFY(writeFileBytes(f, "part"));
        // Also ends in .part but belongs to an export, so it must survive. Removal has to go by
        // the exact names and not by the ending.
        const QString other = env.path(QStringLiteral(".结果.xlsx.part"));
        QVERIFY(writeFileBytes(other, "part"));
        CleanClose::markOpen(db); // as a kill leaves it
        if (damaged)
            QVERIFY(DamagedFiles::swapIndexes(db, QStringLiteral("材料入库表_编号"),
                                              QStringLiteral("材料入库表_日期")));
        const bool started = Startup::start();
        QCOMPARE(started, !damaged);
        // One check serves both rows: beside the intact database the copies must be gone, beside
        // the damaged one all four must still be there.
        for (const QString& f : left)
            QVERIFY2(QFile::exists(f) == damaged, qPrintable(f));
        QVERIFY(QFile::exists(other));
        if (started) QVERIFY(Startup::cover());
    }

    void damagedDatabaseWithoutBackupIsLeftAlone() {
        TestEnv env(TestEnv::Options{true, false});
        const QString db = usedDatabase(env);
        QVERIFY(!db.isEmpty());
        // A file with a backup's name that is no database must not be offered, so the start
        // behaves as if there were no backup.
        QVERIFY(writeFileBytes(env.path(QStringLiteral("BackUpDb/Corvane2014-06-30.db")), "not a backup"));
        QVERIFY(DamagedFiles::swapIndexes(db, QStringLiteral("材料入库表_编号"),
                                          QStringLiteral("材料入库表_日期")));
        const QByteArray before = fileBytes(db);

        QVERIFY(!Startup::start());
        QCOMPARE(env.prompts.shown.size(), 1);
        // With nothing to restore there is nothing to ask, so this is a plain message and not a
        // question.
        QCOMPARE(env.prompts.shown.first().kind, Prompt::Kind::Information);
        QVERIFY2(env.prompts.last().contains(QStringLiteral("没有可用的备份")),
                 qPrintable(env.prompts.last()));
        QCOMPARE(fileBytes(db), before);
        QVERIFY(keptAside(env.dir()).isEmpty());
    }

    // Every page is read when the last run did not end cleanly or the file changed since; a file
    // the program closed cleanly and nobody touched since is not read through again.
    void cleanCloseIsRecorded() {
        TestEnv env(TestEnv::Options{true, false});
        const QString db = usedDatabase(env);
        QVERIFY(!db.isEmpty());
        QVERIFY(Startup::start());
        // While it runs, or after a kill, the file is not as the program left it.
        QVERIFY(!CleanClose::isAsLeft(db));
        // finish() records the state of the file, and that record holds only until the file
        // changes.
        Startup::finish();
        QVERIFY(CleanClose::isAsLeft(db));
        // The row is written past the program, so the record no longer fits the file, although the
        // database itself is intact.
        QVERIFY(DamagedFiles::runOnFile(
            db, {QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (2, '外改')")}));
        QVERIFY(!CleanClose::isAsLeft(db));
        struct stat st {};
        // The marker is a file of its own in the data folder and has to be the owner's alone like
        // the others.
        QCOMPARE(::stat(QFile::encodeName(CleanClose::markerPath(db)).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    // After a run that did not end cleanly the progress form stands over the full check from its
    // start, saying which file it reads and why; "取消" ends the start with the file untouched and
    // still to be checked, and a check let run opens the database as before.
    void fullCheckShowsItsProgressAndMayBeCancelled_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("let run") << false;
    }
    void fullCheckShowsItsProgressAndMayBeCancelled() {
        QFETCH(bool, cancel);
        TestEnv env(TestEnv::Options{true, false});
        const QString db = usedDatabase(env);
        QVERIFY(!db.isEmpty());
        // usedDatabase() leaves the file recorded as closed by the program, and the start would
        // then not read it through. Marking it open forces the full check and with it the progress
        // form.
        QVERIFY(CleanClose::markOpen(db)); // as a killed run leaves it
        const QByteArray before = fileBytes(db);
        // A cancelled check proves nothing, so the marker has to keep its bytes and the next start
        // has to check again.
        const QByteArray markerBefore = fileBytes(CleanClose::markerPath(db));

        int steps = 0;
        bool shown = true;
        QString caption;
        // Called by the form as it advances. The results are collected here and checked after the
        // start, and a single step with the form hidden is enough to turn shown false.
        ProgressForm::setTestHook([&](ProgressForm* form) {
            ++steps;
            shown = shown && form->isVisible();
            caption = form->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            QVERIFY(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible());
            if (cancel)
                QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("取消")), Qt::LeftButton);
        });
        const bool started = Startup::start();
        ProgressForm::setTestHook({});
        // Without a step the hook never ran, and the checks of what it collected would mean
        // nothing.
        QVERIFY(steps > 0);
        QVERIFY(shown);
        QVERIFY2(caption.contains(QDir::toNativeSeparators(db)) && caption.contains(QStringLiteral("检查")),
                 qPrintable(caption));
        // Cancelling is the user's own choice, so it ends the start without a message.
        QVERIFY2(env.prompts.shown.isEmpty(), qPrintable(env.prompts.texts().join(u'|')));
        if (cancel) {
            QVERIFY(!started);
            QVERIFY(!Sql::isOpen());
            QVERIFY(!Startup::cover());
            QCOMPARE(fileBytes(db), before);
            QCOMPARE(fileBytes(CleanClose::markerPath(db)), markerBefore);
            QVERIFY(!CleanClose::isAsLeft(db));
        } else {
            QVERIFY(started);
            QVERIFY(Sql::isOpen());
            QCOMPARE(count(QStringLiteral("材料入库表")), 300);
            Startup::finish();
            QVERIFY(CleanClose::isAsLeft(db));
        }
        // Whether cancelled or let run, the form must not be left standing on the screen.
        const QList<QWidget*> left = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(left.begin(), left.end(), [](QWidget* w) {
            return w->objectName() == QStringLiteral("加载") && w->isVisible();
        }));
    }

    // A data folder or database that cannot be written is told before sign-in, not at the first
    // save after a document was typed.
    void readOnlyDataIsToldAtStart_data() {
        QTest::addColumn<bool>("wholeFolder");
        QTest::addColumn<QString>("said");
        QTest::newRow("read-only folder") << true << QStringLiteral("无法写入数据文件夹");
        QTest::newRow("read-only database file")
            << false << QStringLiteral("是只读的，本系统不能在其中保存任何数据");
    }

    void readOnlyDataIsToldAtStart() {
        QFETCH(bool, wholeFolder);
        QFETCH(QString, said);
        TestEnv env(TestEnv::Options{true, false});
        const QString db = env.path(QStringLiteral("Corvane.db"));
        Sql::close();
        // One complete start and finish comes first, so that the start under test meets a database
        // in ordinary use and only the read-only mount is new to it.
        QVERIFY(Startup::start());
        Startup::closeCover();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Startup::finish();
        env.prompts.clear();
        const QByteArray before = fileBytes(db);
        bool started = false;
        {
            // Mounts either the whole folder or just the database file read-only. The block ends
            // the mount's lifetime before the file is compared again.
            TestMount mount = TestMount::readOnly(wholeFolder ? env.dir() : db);
            if (!mount.ok()) QSKIP("no right to mount here");
            started = Startup::start();
            // Connection and lock are released inside the block, since a file still open there
            // would keep the mount busy.
            Sql::close();
            Startup::unlockDataFolder();
        }
        QVERIFY(!started);
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY2(env.prompts.last().contains(said), qPrintable(env.prompts.last()));
        if (wholeFolder)
            QVERIFY2(env.prompts.last().contains(QStringLiteral("只读")), qPrintable(env.prompts.last()));
        QCOMPARE(fileBytes(db), before);
        QVERIFY(!Startup::cover());
    }

    // A first start on a full disk takes no lock it cannot write and leaves no empty settings
    // file: it says the disk is full.
    void fullDiskAtFirstStart_data() {
        QTest::addColumn<int>("freeKilobytes");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("settingsWritten");
        // With no room even the lock cannot be written, so the message is about the folder and no
        // file is left. With 48 KB the settings fit but the database does not, and the settings
        // file stays.
        QTest::newRow("no room at all") << 0 << QStringLiteral("无法写入数据文件夹") << false;
        QTest::newRow("room for the settings only") << 48 << QStringLiteral("无法创建数据库文件") << true;
    }

    void fullDiskAtFirstStart() {
        QFETCH(int, freeKilobytes);
        QFETCH(QString, said);
        QFETCH(bool, settingsWritten);
        TestEnv env(TestEnv::Options{false, false});
        const QString disk = env.path(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        QStringList left;
        QByteArray ini;
        bool started = true;
        {
            TestMount mount = TestMount::tmpfs(disk, 256);
            if (!mount.ok()) QSKIP("no right to mount here");
            const QString data = disk + QStringLiteral("/data");
            // Made before the disk is filled, so that the start fails on its own files and not for
            // want of the folder.
            QVERIFY(QDir().mkpath(data));
            QVERIFY(fillDisk(disk, qint64(freeKilobytes) * 1024));
            // Resources still come from the source folder; only the data folder moves to the small
            // disk.
            AppPaths::set(sourceDir(), data);
            started = Startup::start();
            Sql::close();
            Startup::unlockDataFolder();
            // Listed and read inside the block, because the contents of a tmpfs are gone once it
            // is unmounted. The lock has been released by then and so is not in the list.
            left = QDir(data).entryList(QDir::Files | QDir::Hidden);
            ini = fileBytes(data + QStringLiteral("/Corvane.ini"));
        }
        QVERIFY(!started);
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY2(env.prompts.last().contains(said), qPrintable(env.prompts.last()));
        QVERIFY2(env.prompts.last().contains(QStringLiteral("磁盘空间已满")), qPrintable(env.prompts.last()));
        // A full disk is told in words only, unlike databaseThatCannotBeCreatedEndsTheStart(),
        // where the installation help is opened too.
        QVERIFY(env.desktop.urls().isEmpty());
        QCOMPARE(left, settingsWritten ? QStringList{QStringLiteral("Corvane.ini")} : QStringList{});
        // The settings file must have its contents and not just its name, which the password key
        // shows.
        if (settingsWritten) QVERIFY2(ini.contains("DbPassword="), ini.constData());
        QVERIFY(!Startup::cover());
    }

    // A second copy of the program on the same data folder stops before it touches anything.
    void secondCopyOnTheFolderIsRefused() {
        TestEnv env(TestEnv::Options{true, false});
        Sql::close();
        // Gives up the lock this process may hold, so that the lock file below can take it in the
        // place of another copy.
        Startup::unlockDataFolder();
        QLockFile first(env.path(QStringLiteral("Corvane.lock")));
        // Zero means no waiting: the lock must be free at this moment.
        QVERIFY(first.tryLock(0));
        const QByteArray db = fileBytes(env.path(QStringLiteral("Corvane.db")));

        QVERIFY(!Startup::start());
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("本系统已经在使用数据文件夹")),
                 qPrintable(env.prompts.last()));
        QVERIFY(!Sql::isOpen());
        QVERIFY(!Startup::cover());
        QCOMPARE(fileBytes(env.path(QStringLiteral("Corvane.db"))), db);

        first.unlock();
        // Once the lock is free the same call succeeds, so the refusal left nothing behind that
        // blocks a later start.
        QVERIFY(Startup::start());
        QVERIFY(Sql::isOpen());
    }

    // An empty function table is passed over in aFailedSeedIsPassedOver(), but without its user
    // rows the start cannot go on and ends with a message.
    void missingDefaultRowsThatCannotBeMadeEndTheStart() {
        TestEnv env(TestEnv::Options{true, false});
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 用户表"))); // group 01 stays and refuses the new one
        Sql::close();

        QVERIFY(!Startup::start());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("创建查询视图出错，请检查！")});
        QVERIFY(!Startup::cover());
    }

    void databaseThatCannotBeCreatedEndsTheStart() {
        TestEnv env(TestEnv::Options{false, false});
        // Something the database cannot be built in stands at its working name.
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("Corvane.db.creating/x"))));

        QVERIFY(!Startup::start());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("如果是网络版，请按安装说明配置网络！")});
        // The message comes with the installation help, which is opened through the desktop.
        QCOMPARE(env.desktop.urls(), QStringList{AppPaths::resource(QStringLiteral("help/安装说明.html"))});
        QVERIFY(!QFile::exists(env.path(QStringLiteral("Corvane.db"))));
        QVERIFY(!Startup::cover());
    }

    void folderThatCannotBeMadeEndsTheStart_data() {
        QTest::addColumn<QString>(
            "blocked"); // a file in the folder's place, or "" for a read-only data folder
        QTest::newRow("BackUpDb") << QStringLiteral("BackUpDb");
        QTest::newRow("Contract") << QStringLiteral("Contract");
        QTest::newRow("read-only folder") << QString();
    }

    void folderThatCannotBeMadeEndsTheStart() {
        QFETCH(QString, blocked);
        TestEnv env(TestEnv::Options{false, false});
        QVERIFY(QDir(env.dir()).removeRecursively() && QDir().mkpath(env.dir()));
        // A read-only data folder is told at its first step, the lock.
        QString folder = env.dir();
        if (blocked.isEmpty()) {
            // Permission bits do not hold back the superuser, so the read-only case would not fail
            // there.
            if (geteuid() == 0) QSKIP("the superuser writes into read-only folders");
            QVERIFY(QFile::setPermissions(env.dir(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            folder = env.path(blocked);
            // An ordinary file under the folder's name makes creating the folder fail.
            QVERIFY(writeFileBytes(env.path(blocked), "in the way"));
        }

        const bool started = Startup::start();
        // Write permission is given back before the first check that could end the test, so the
        // folder can still be removed afterwards.
        QFile::setPermissions(env.dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!started);
        QCOMPARE(env.prompts.shown.size(), 1);
        // The message has to name the folder concerned: the blocked one, or the data folder itself
        // when that is read-only.
        QVERIFY2(env.prompts.last().contains(QDir::toNativeSeparators(folder)),
                 qPrintable(env.prompts.last()));
        QVERIFY(!QFile::exists(env.path(QStringLiteral("Corvane.db"))));
        QVERIFY(!Sql::isOpen());
        QVERIFY(!Startup::cover());
    }

    void coverShowsThePictureFile() {
        TestEnv env(TestEnv::Options{false, false});
        QVERIFY(QFile::exists(AppPaths::resource(QStringLiteral("images/背景.jpg"))));
        CoverForm* cover = Startup::showCover();
        QVERIFY(cover->showsFile());
        auto* image = cover->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(image);
        QVERIFY(image->hasScaledContents());
        // The label holds the picture at the file's own size and only stretches it when drawing,
        // so both sizes must agree.
        QCOMPARE(image->pixmap().size(), QImage(CoverForm::picturePath()).size());
        Startup::closeCover();
        // The cover does not disappear within closeCover() itself, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(!Startup::cover());
    }

    void coverFallsBackToItsOwnPicture_data() {
        QTest::addColumn<bool>("unreadableFile");
        QTest::newRow("missing") << false;
        QTest::newRow("unreadable") << true;
    }

    void coverFallsBackToItsOwnPicture() {
        QFETCH(bool, unreadableFile);
        TestEnv env(TestEnv::Options{false, false});
        QTemporaryDir program;
        // Points the program at an empty temporary folder, so there is no picture file to find
        // unless the test writes one.
        AppPaths::set(program.path(), env.dir());
        if (unreadableFile) {
            QVERIFY(QDir(program.path()).mkpath(QStringLiteral("images")));
            // The path is asked for after the paths were set, so the unreadable file lands where
            // the cover will look for it.
            QVERIFY(writeFileBytes(CoverForm::picturePath(), "not a picture"));
        }
        CoverForm* cover = Startup::showCover();
        QVERIFY(!cover->showsFile());
        // The built-in picture is shown without a prompt, whether the file is absent or cannot be
        // read as an image.
        QVERIFY(!cover->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void progressForm() {
        TestEnv env(TestEnv::Options{false, false});
        ProgressForm form;
        QCOMPARE(form.objectName(), QStringLiteral("加载"));
        QCOMPARE(form.windowTitle(), QStringLiteral("系统初始化.........."));
        QVERIFY(form.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
        QCOMPARE(form.findChild<QLabel*>()->text(), QStringLiteral("正在进行系统初始化，请稍候......"));
        auto* bar = form.findChild<QProgressBar*>();
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 1000);

        // It closes itself once its bar has run, leaving the bar hidden at its minimum.
        QSignalSpy accepted(&form, &QDialog::accepted);
        form.show();
        QVERIFY(bar->isVisible());
        // The signal is waited for up to five seconds and comes without a click. The spy is set up
        // before show(), so it cannot be missed.
        QVERIFY(accepted.wait(5000));
        QVERIFY(!form.isVisible());
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 0);
    }

    void progressFormRunsModallyUnlessSkipped() {
        TestEnv env(TestEnv::Options{false, false});
        ProgressForm::run();
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("加载")});
        // The switch is static and outlives this test, so it is set back straight after the second
        // run.
        ProgressForm::setSkipped(true);
        ProgressForm::run();
        ProgressForm::setSkipped(false);
        // Still one name after two runs: the skipped one showed no dialog.
        QCOMPARE(env.dialogs.shownNames.size(), 1);
    }
};

CORVANE_TEST(TstStartup)
#include "tst_startup.moc"
