#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/BackupDialog.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/common/BackupStore.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <optional>

namespace {

using Mode = BackupDialog::Mode;
using Outcome = BackupDialog::Outcome;

QPushButton* backupButton(QDialog* d, int i) {
    return d->findChild<QPushButton*>(QStringLiteral("Cmd(%1)").arg(i));
}
QLineEdit* pathBox(QDialog* d) {
    return d->findChild<QLineEdit*>(QStringLiteral("TxtDir"));
}

// A step that types the path (when given) and presses Cmd(i); a dialog still open after the
// press is closed by its close box, as the user would.
DialogScript::Step press(int i, std::optional<QString> path = {}, bool* stayedOpen = nullptr) {
    return [=](QDialog* d) {
        if (path) {
            // insert() types as the keyboard does; keyClicks cannot send Chinese characters.
            pathBox(d)->selectAll();
            pathBox(d)->insert(*path);
        }
        QTest::mouseClick(backupButton(d, i), Qt::LeftButton);
        if (stayedOpen) *stayedOpen = d->isVisible();
        if (d->isVisible()) d->close();
        return d->result();
    };
}

// Rows of every table, read from a database file on a connection of its own.
QMap<QString, qint64> rowCounts(const QString& file) {
    QMap<QString, qint64> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backupcheck"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery tables(db);
            tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
            QStringList names;
            while (tables.next())
                names << tables.value(0).toString();
            for (const QString& t : names) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t));
                out.insert(t, q.next() ? q.value(0).toLongLong() : -1);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backupcheck"));
    return out;
}

QMap<QString, qint64> liveCounts() {
    QMap<QString, qint64> out;
    QSqlQuery tables = Sql::query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& t : names)
        out.insert(t, Sql::scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toLongLong());
    return out;
}

} // namespace

class TstBackup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setGetFolderHook({}); }

    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("exit") << int(Mode::Exit) << QList<bool>{true, true, false, true};
        QTest::newRow("backup") << int(Mode::Backup) << QList<bool>{false, false, true, true};
    }
    void modes() {
        QFETCH(int, mode);
        QFETCH(QList<bool>, shown);
        TestEnv env;
        QList<bool> seen;
        QString path;
        env.dialogs.then([&](QDialog* d) {
            for (int i = 0; i < 4; ++i)
                seen << backupButton(d, i)->isVisible();
            path = pathBox(d)->text();
            return int(QDialog::Rejected);
        });
        QCOMPARE(BackupDialog::run(Mode(mode)), Outcome::Closed);
        QCOMPARE(env.dialogs.shownNames, QStringList{"数据库备份"});
        QCOMPARE(seen, shown);
        QCOMPARE(path, env.path("BackUpDb/Corvane2014-07-01.db"));
    }

    // The copy opens as a database holding what the live one holds; a second copy the same
    // day replaces the first.
    void backupCopiesTheDatabase() {
        TestEnv env;
        const QString target = env.path("BackUpDb/Corvane2014-07-01.db");
        env.dialogs.then(press(2));
        QCOMPARE(BackupDialog::run(Mode::Backup), Outcome::BackedUp);
        QCOMPARE(env.prompts.shown.size(), 1);
        QCOMPARE(env.prompts.last(), QStringLiteral("数据库备份完成，备份到") + target);
        QCOMPARE(env.prompts.shown.last().title, QStringLiteral("完成"));
        QCOMPARE(env.prompts.shown.last().kind, Prompt::Kind::Information);
        const auto counts = liveCounts();
        QVERIFY(counts.value(QStringLiteral("用户表")) > 0);
        QCOMPARE(rowCounts(target), counts);
        QCOMPARE(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (?, ?)"),
                          {99, QStringLiteral("测试工")}));
        QVERIFY(BackupStore::backupTo(target, nullptr));
        QCOMPARE(rowCounts(target), liveCounts());
        QCOMPARE(QDir(env.path("BackUpDb")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Corvane2014-07-01.db"});
    }

    // A second backup of the day goes under a name with its time; the morning's stays as it was.
    // A name typed over an existing backup replaces it only when the user says so.
    void aBackupIsNeverReplacedUnasked_data() {
        QTest::addColumn<bool>("typeTheFirstName");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("the proposed name") << false << -1 << false;
        QTest::newRow("the first name typed, No") << true << int(QMessageBox::No) << false;
        QTest::newRow("the first name typed, Yes") << true << int(QMessageBox::Yes) << true;
    }
    void aBackupIsNeverReplacedUnasked() {
        QFETCH(bool, typeTheFirstName);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TestEnv env;
        const QString first = env.path("BackUpDb/Corvane2014-07-01.db");
        env.dialogs.then(press(2));
        QCOMPARE(BackupDialog::run(Mode::Backup), Outcome::BackedUp);
        const QByteArray morning = fileBytes(first);
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 工种 (编号, 名称) VALUES (?, ?)"),
                          {99, QStringLiteral("测试工")}));
        env.prompts.clear();

        QString proposed;
        bool stayedOpen = false;
        env.dialogs.then([&](QDialog* d) {
            proposed = pathBox(d)->text();
            return press(2, typeTheFirstName ? std::optional<QString>(first) : std::nullopt, &stayedOpen)(d);
        });
        if (answer >= 0) env.prompts.answer(QMessageBox::StandardButton(answer));
        BackupDialog::run(Mode::Backup);
        const QString second = env.path("BackUpDb/Corvane2014-07-01-090000.db");
        QCOMPARE(proposed, second);
        if (typeTheFirstName)
            QCOMPARE(env.prompts.shown.value(0).text,
                     QStringLiteral("备份文件“%1”已经存在（%2备份），是否用当前的数据库替换它？\n"
                                    "选“否”可以另换一个文件名。")
                         .arg(first,
                              QFileInfo(first).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        QCOMPARE(stayedOpen, typeTheFirstName && !replaced);
        if (replaced) {
            QCOMPARE(rowCounts(first), liveCounts());
        } else {
            QCOMPARE(fileBytes(first), morning);
            QCOMPARE(QFile::exists(second), !typeTheFirstName);
            if (!typeTheFirstName) QCOMPARE(rowCounts(second), liveCounts());
        }
    }

    // A path typed by the user: the copy goes there and the message names it. The program's
    // own BackUpDb folder is made when it is missing.
    void backupToTypedPath() {
        TestEnv env;
        QDir(env.path("BackUpDb")).removeRecursively();
        QDir().mkpath(env.path("elsewhere"));
        const QString typed = env.path("elsewhere/月末.db");
        env.dialogs.then(press(0, QStringLiteral("  ") + typed + QStringLiteral(" ")));
        QCOMPARE(BackupDialog::run(Mode::Exit), Outcome::EndProgram);
        QCOMPARE(env.prompts.last(), QStringLiteral("数据库备份完成，备份到") + typed);
        QCOMPARE(rowCounts(typed), liveCounts());

        QVERIFY(BackupStore::backupTo(BackupStore::defaultPath(), nullptr));
        QVERIFY(QFile::exists(env.path("BackUpDb/Corvane2014-07-01.db")));
    }

    void refusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("live database") << "Corvane.db"
                                       << "不能备份到正在使用的数据库文件";
        QTest::newRow("live database, other spelling") << "BackUpDb/../Corvane.db"
                                                       << "不能备份到正在使用的数据库文件";
        QTest::newRow("missing folder") << "nowhere/Corvane2014-07-01.db"
                                        << "备份目录不存在";
        QTest::newRow("a folder") << "BackUpDb"
                                  << "备份路径是一个目录";
        QTest::newRow("empty") << ""
                               << "请输入或选择数据库备份路径";
    }
    // A refused or failed backup says why and leaves the dialog open: "备份后退出" then
    // does not end the program.
    void refusals() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        TestEnv env;
        const QByteArray before = [&] {
            QFile f(AppPaths::dbPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        bool stayedOpen = false;
        env.dialogs.then(press(0, path.isEmpty() ? QString() : env.path(path), &stayedOpen));
        QCOMPARE(BackupDialog::run(Mode::Exit), Outcome::Closed);
        QVERIFY(stayedOpen);
        QCOMPARE(env.prompts.shown.size(), 1);
        const QStringList lines = env.prompts.last().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("数据库备份失败！"));
        QVERIFY2(lines.value(1).startsWith(reason), qPrintable(env.prompts.last()));
        QVERIFY(!QFile::exists(env.path("nowhere")));
        QCOMPARE(QDir(env.path("BackUpDb")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QFile f(AppPaths::dbPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void exitAnswers() {
        TestEnv env;
        app().exitCancelled = 7;
        env.dialogs.then(press(1));
        QCOMPARE(BackupDialog::run(Mode::Exit), Outcome::EndProgram);
        QCOMPARE(app().exitCancelled, 0);
        QVERIFY(!QFile::exists(BackupStore::defaultPath()));

        env.dialogs.then(press(3));
        QCOMPARE(BackupDialog::run(Mode::Exit), Outcome::Cancelled);
        QCOMPARE(app().exitCancelled, 1);

        // The close box leaves the flag as the main window set it: the exit goes on.
        env.dialogs.then([](QDialog* d) {
            d->close();
            return d->result();
        });
        QCOMPARE(BackupDialog::run(Mode::Exit), Outcome::Closed);
        QCOMPARE(app().exitCancelled, 0);
        QVERIFY(env.prompts.shown.isEmpty());
    }

    void browseForFolder() {
        TestEnv env;
        QDir().mkpath(env.path("u盘"));
        QString asked;
        setGetFolderHook([&](QWidget*, const QString& start) {
            asked = start;
            return env.path("u盘");
        });
        QStringList texts;
        env.dialogs.then([&](QDialog* d) {
            auto* browse = d->findChild<QPushButton*>(QStringLiteral("CmdDir"));
            QTest::mouseClick(browse, Qt::LeftButton);
            texts << pathBox(d)->text();
            setGetFolderHook([](QWidget*, const QString&) { return QString(); });
            QTest::mouseClick(browse, Qt::LeftButton);
            texts << pathBox(d)->text();
            QTest::mouseClick(backupButton(d, 2), Qt::LeftButton);
            return d->result();
        });
        QCOMPARE(BackupDialog::run(Mode::Backup), Outcome::BackedUp);
        QCOMPARE(asked, env.path("BackUpDb"));
        QCOMPARE(texts,
                 (QStringList{env.path("u盘/Corvane2014-07-01.db"), env.path("u盘/Corvane2014-07-01.db")}));
        QVERIFY(QFile::exists(env.path("u盘/Corvane2014-07-01.db")));
    }
};

CORVANE_TEST(TstBackup)
#include "tst_backup.moc"
