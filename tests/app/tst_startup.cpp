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
#include "core/common/WordDocument.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;

int count(const QString& table, const QString& where = {}) {
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM \"%1\"%2")
                           .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

} // namespace

class TstStartup : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Startup::closeCover(); }

    // Message-box buttons and Qt's dialogs speak Chinese like the rest of the program.
    void qtTextsInChinese() {
        QVERIFY(Startup::installQtTranslations());
        QVERIFY(Startup::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void firstStartInAnEmptyFolder() {
        TestEnv env(TestEnv::Options{false, false});
        QVERIFY(QDir(env.dir()).removeRecursively() && QDir().mkpath(env.dir()));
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
        QCOMPARE(app().forcePlanFlag, 1);
        QCOMPARE(app().paperType, 0);
        QCOMPARE(app().exitCancelled, 0);
        QCOMPARE(AppContext::kVersion, QStringLiteral("V2014.07.01"));
        QVERIFY(env.prompts.shown.isEmpty());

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
        const mode_t old = ::umask(022);
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new.ini"));
        InstallSettings::load(fresh);
        QVERIFY(QFileInfo(fresh).size() > 0);
        QCOMPARE(QFile::permissions(fresh) & kOthers, QFile::Permissions());

        const QString open = dir.filePath(QStringLiteral("open.ini"));
        {
            QFile f(open);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Corvane]\nAdminUserName=老板\n");
        }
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
            QVERIFY2(BackupStore::backupTo(BackupStore::defaultPath(), &error), qPrintable(error));
            const auto contract = WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(),
                                                     QStringLiteral("HT140701001"), {});
            QVERIFY2(contract.ok, qPrintable(contract.error));
            const auto diary = WordDocument::fill(QStringLiteral("施工日志.docx"), AppPaths::contractDir(),
                                                  QStringLiteral("一号工地2014-07-01"), {});
            QVERIFY2(diary.ok, qPrintable(diary.error));
            Sql::close();

            QStringList seen;
            QDirIterator it(env.dir(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo fi(it.next());
                if (fi.path() == env.dir() &&
                    !QStringList{"BackUpDb", "Contract", "Corvane.db", "Corvane.ini", "Corvane.lock"}
                         .contains(fi.fileName()))
                    continue; // the program's own resources beside it
                struct stat st {};
                QCOMPARE(::stat(QFile::encodeName(fi.filePath()).constData(), &st), 0);
                QCOMPARE(st.st_mode & 0777, fi.isDir() ? 0700u : 0600u);
                seen << QDir(env.dir()).relativeFilePath(fi.filePath());
            }
            for (const char* must :
                 {"BackUpDb", "Contract", "Corvane.db", "Corvane.ini", "Contract/HT140701001.docx",
                  "Contract/一号工地2014-07-01.docx", "BackUpDb/Corvane2014-07-01.db"})
                QVERIFY2(seen.contains(QString::fromUtf8(must)), must);
        }
        ::umask(old);
    }

    void laterStartKeepsWhatIsThere() {
        TestEnv env(TestEnv::Options{true, false});
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 流程表 SET 流程标志 = 0")));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (1, '木工')")));
        QVERIFY(writeFileBytes(env.path(QStringLiteral("BackUpDb/Corvane2014-06-30.db")), "backup"));
        Sql::close();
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
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 综合项目表")));
        Sql::close();

        QVERIFY(Startup::start());
        QCOMPARE(count(QStringLiteral("系统功能表")), 0);
        QVERIFY(env.prompts.shown.isEmpty());
        QVERIFY(Startup::cover());
    }

    void refusedDatabaseEndsTheStart_data() {
        QTest::addColumn<QByteArray>("content"); // empty: a database of another password
        QTest::newRow("another password") << QByteArray();
        QTest::newRow("damaged file") << QByteArray(4096, '\x5a');
    }

    void refusedDatabaseEndsTheStart() {
        QFETCH(QByteArray, content);
        TestEnv env(TestEnv::Options{false, false});
        const QString path = env.path(QStringLiteral("Corvane.db"));
        if (content.isEmpty()) {
            settings().dbPassword = QStringLiteral("另一个密码");
            QVERIFY(CreateDatabase(path));
        } else {
            QVERIFY(writeFileBytes(path, content));
        }
        const QByteArray before = fileBytes(path);

        QVERIFY(!Startup::start());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("无法连接服务器,请通知管理员!")});
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!Startup::cover());
    }

    // A second copy of the program on the same data folder stops before it touches anything.
    void secondCopyOnTheFolderIsRefused() {
        TestEnv env(TestEnv::Options{true, false});
        Sql::close();
        Startup::unlockDataFolder();
        QLockFile first(env.path(QStringLiteral("Corvane.lock")));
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
        QVERIFY(Startup::start());
        QVERIFY(Sql::isOpen());
    }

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
        QString folder = blocked;
        if (blocked.isEmpty()) {
            if (geteuid() == 0) QSKIP("the superuser writes into read-only folders");
            QVERIFY(QFile::setPermissions(env.dir(), QFile::ReadOwner | QFile::ExeOwner));
            folder = QStringLiteral("BackUpDb");
        } else {
            QVERIFY(writeFileBytes(env.path(blocked), "in the way"));
        }

        const bool started = Startup::start();
        QFile::setPermissions(env.dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!started);
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY2(env.prompts.last().contains(QDir::toNativeSeparators(env.path(folder))),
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
        QCOMPARE(image->pixmap().size(), QImage(CoverForm::picturePath()).size());
        Startup::closeCover();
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
        AppPaths::set(program.path(), env.dir());
        if (unreadableFile) {
            QVERIFY(QDir(program.path()).mkpath(QStringLiteral("images")));
            QVERIFY(writeFileBytes(CoverForm::picturePath(), "not a picture"));
        }
        CoverForm* cover = Startup::showCover();
        QVERIFY(!cover->showsFile());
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
        QVERIFY(accepted.wait(5000));
        QVERIFY(!form.isVisible());
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 0);
    }

    void progressFormRunsModallyUnlessSkipped() {
        TestEnv env(TestEnv::Options{false, false});
        ProgressForm::run();
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("加载")});
        ProgressForm::setSkipped(true);
        ProgressForm::run();
        ProgressForm::setSkipped(false);
        QCOMPARE(env.dialogs.shownNames.size(), 1);
    }
};

CORVANE_TEST(TstStartup)
#include "tst_startup.moc"
