/*
 * Runs restore, compaction, repair, initialisation, the dated visa copy and the ways of ending the
 * program against real SQLite files in a TestEnv's own directories. Most restore tests share one
 * path: take a backup, change the live database, queue the answers, call
 * Maintenance::restoreDatabase, then compare row counts, file bytes and the last prompt. Answers
 * to prompts and dialogs wait in two queues, so they must be filled before the call and in the
 * order the program asks. Damage is written into a backup or into the closed database file. The
 * expected file names rest on a clock that stands at 2014-07-01, 09:00:00.
 */
#include "DamagedFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "app/DatabaseStart.h"
#include "common/FileFinderDialog.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "core/common/BackupStore.h"
#include "core/common/FileCommit.h"
#include "core/db/CleanClose.h"
#include "core/db/Database.h"
#include "core/db/FaultPoints.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"
#include "mainwin/MainWindow.h"
#include "mainwin/Maintenance.h"
#include "mainwin/ProgramEnd.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The name is put into the text because SQLite binds values only, not identifiers; the double
// quotes let any of the schema's names through.
int rows(const QString& table) {
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
}

// Names run from 试验0 to 试验(n-1) and start over on each call, so a second call repeats them and the
// tests rely on counts, not on names. A failing QVERIFY leaves only this helper; the calling test
// goes on.
void addFlowRows(int n) {
    for (int i = 0; i < n; ++i)
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, 0)"),
                          {QStringLiteral("试验%1").arg(i)}));
}

// VACUUM INTO writes a compact copy of the open database under a name the test chooses, and SQLite
// refuses a target that already has content. A failure is only logged and the path comes back all
// the same, so it surfaces in the steps that use the file.
QString backupNow(const QString& name) {
    const QString path = QDir(AppPaths::backupDir()).filePath(name);
    QString error;
    if (!Sql::exec(QStringLiteral("VACUUM INTO ?"), {path}, &error)) qWarning() << error;
    return path;
}

// The file finder answered by a click on the file, as a user picks it.
DialogScript::Step pick(const QString& path) {
    // The path is captured by value because the step runs later, when pick has long returned.
    return [path](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("List1"));
        const auto found = list->findItems(path, Qt::MatchExactly);
        // A file the finder does not list closes the dialog as rejected, so the restore under test
        // fails instead of waiting.
        if (found.isEmpty()) return int(QDialog::Rejected);
        list->setCurrentItem(found.first());
        // setCurrentItem does not emit itemClicked, so the signal a real click would give is sent
        // by hand before the OK button is pressed.
        emit list->itemClicked(found.first());
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdok")), Qt::LeftButton);
        return d->result();
    };
}

// The step keeps the bare pointer until it runs, so pass a string literal. The result is whatever
// the dialog set in response to the click.
DialogScript::Step press(const char* button) {
    return [button](QDialog* d) {
        QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        return d->result();
    };
}

// Backups of this system with an object added, changed or taken away.
QMap<QString, QStringList> extraObjects() {
    // Each key is also a kind in refusalsChangeNothing, and its statements run in order on a copy
    // of a good backup. Where an object is altered it is dropped first and created again under the
    // same name, so a check of names alone would not notice it.
    return {
        {QStringLiteral("trigger"),
         {QStringLiteral(
             "CREATE TRIGGER zz AFTER INSERT ON 资金流水表 BEGIN DELETE FROM 资金流水表; UPDATE 用户表 "
             "SET PersonPassword='x'; END")}},
        {QStringLiteral("ownTrigger"),
         {QStringLiteral("DROP TRIGGER \"租赁明细表_whole_insert\""),
          QStringLiteral(
              "CREATE TRIGGER \"租赁明细表_whole_insert\" AFTER INSERT ON 租赁明细表 BEGIN DELETE FROM "
              "资金流水表; END")}},
        {QStringLiteral("noView"), {QStringLiteral("DROP VIEW 大材入库视图")}},
        {QStringLiteral("otherView"),
         {QStringLiteral("DROP VIEW 大材出库视图"),
          QStringLiteral(
              "CREATE VIEW 大材出库视图 AS SELECT 工地名称, 品名, 规格, 单位, 类别2, 0 AS dj, 0 AS zl, "
              "0 AS je, 日期 FROM 材料出库表")}},
        {QStringLiteral("index"), {QStringLiteral("CREATE INDEX zz_index ON 资金流水表 (日期)")}},
        {QStringLiteral("table"), {QStringLiteral("CREATE TABLE zz_table (a TEXT)")}},
        {QStringLiteral("default"),
         {QStringLiteral("DROP TABLE 综合项目表"),
          QStringLiteral(
              "CREATE TABLE 综合项目表 (编号 INT NOT NULL, 类别 TEXT COLLATE NOCASE DEFAULT '支出', "
              "名称 TEXT COLLATE NOCASE, PRIMARY KEY(编号))")}},
    };
}

// The file with one byte of its own changed: the first `from` replaced by `to` of the same length,
// or the bytes at `offset`.
bool patchFile(const QString& path, const QByteArray& from, const QByteArray& to) {
    QByteArray bytes = fileBytes(path);
    const qsizetype at = bytes.indexOf(from);
    // The lengths have to agree: SQLite finds pages and cells by their offsets, and a shift would
    // damage far more than the one spot meant. Only the first occurrence is replaced.
    if (at < 0 || from.size() != to.size()) return false;
    bytes.replace(at, from.size(), to);
    return writeFileBytes(path, bytes);
}
// Overwrites part of the 100-byte header that every SQLite database begins with; a shorter file is
// refused. Numbers in that header are big-endian, so the callers pass their four bytes with the
// highest first.
bool patchHeader(const QString& path, int offset, const QByteArray& to) {
    QByteArray bytes = fileBytes(path);
    if (bytes.size() < 100) return false;
    bytes.replace(offset, to.size(), to);
    return writeFileBytes(path, bytes);
}

// The backups the restore's file finder lists.
QStringList listedForRestore() {
    // Fills a finder that is never shown and reads its list, so the result has the order the user
    // would see. Paths are cut to file names to keep the test's directory out of the comparison.
    QStringList out;
    FileFinderDialog finder;
    finder.setPattern(QStringLiteral("*.db"));
    finder.LoadMoren(QStringLiteral("BackUpDb"));
    auto* list = finder.findChild<QListWidget*>(QStringLiteral("List1"));
    for (int i = 0; i < list->count(); ++i)
        out << QFileInfo(list->item(i)->text()).fileName();
    return out;
}

QString journalMode() {
    return Sql::scalar(QStringLiteral("PRAGMA journal_mode")).toString();
}

// The names of the schema's objects, with their statements.
QStringList schemaOf() {
    // Sorted by name because the table's own order follows creation, and objects that a restore
    // adds again would come out in another place. Indexes SQLite makes for itself have a null
    // statement and contribute an empty one here.
    QStringList out;
    QSqlQuery q = Sql::query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') +
                   q.value(2).toString();
    return out;
}

} // namespace

// Every test builds its own TestEnv, so files and rows do not carry over. Handlers, hooks and
// limits set for one test are taken off by hand, where possible before the checks, because a
// failing check returns on the spot.
class TstMaintenance : public QObject {
    Q_OBJECT

private slots:
    void restoreBringsBackTheBackup() {
        TestEnv env;
        addFlowRows(2);
        // The backup taken next holds this many rows and the live database five more, so the count
        // afterwards tells which of the two is open.
        const int before = rows(QStringLiteral("流程表"));
        const QString backup = backupNow(QStringLiteral("Corvane2014-06-30.db"));
        addFlowRows(5);
        QCOMPARE(rows(QStringLiteral("流程表")), before + 5);

        // No declines the backup offered first, Yes confirms the restore itself.
        env.prompts.no().yes();
        env.dialogs.then(pick(backup));
        QVERIFY(Maintenance::restoreDatabase());
        // The whole list is compared, so a question asked twice, left out or put in another order
        // fails as well.
        QCOMPARE(env.prompts.texts(),
                 (QStringList{
                     QStringLiteral("恢复前您需要备份当前的数据库吗？,如果您当前的数据库正在管理另一个工程，"
                                    "则建议您备份当前的数据库！"),
                     QStringLiteral("您确信要恢复数据库吗？"), QStringLiteral("数据库恢复成功！")}));
        QCOMPARE(env.prompts.shown.last().kind, Prompt::Kind::Information);
        QVERIFY(Sql::isOpen());
        QCOMPARE(rows(QStringLiteral("流程表")), before);
        QCOMPARE(rows(QStringLiteral("系统功能表")), 116);
        // Neither the set-aside database nor a half-written copy may remain beside the live file.
        QVERIFY(!QFile::exists(AppPaths::dbPath() + QStringLiteral(".before-restore")));
        QVERIFY(!QFile::exists(FileCommit::partialPath(AppPaths::dbPath())));
    }

    void backupFirstWhenAsked() {
        TestEnv env;
        const QString backup = backupNow(QStringLiteral("old.db"));
        // The first Yes brings up the backup dialog ahead of the finder, so two dialog steps are
        // needed: its backup button, then the choice of the file.
        env.prompts.yes().yes();
        env.dialogs.then(press("Cmd(2)")).then(pick(backup));
        QVERIFY(Maintenance::restoreDatabase());
        QCOMPARE(env.dialogs.shownNames,
                 (QStringList{QStringLiteral("数据库备份"), QStringLiteral("数据库恢复")}));
        // The new backup takes its name from the day and lies beside old.db, the one restored.
        QVERIFY(QFile::exists(QDir(AppPaths::backupDir()).filePath(QStringLiteral("Corvane2014-07-01.db"))));
    }

    // A refused file, a No or no choice at all change nothing and leave Cnn open.
    void refusalsChangeNothing_data() {
        // The kind selects how the candidate file is made or which answer is given. The flag tells
        // whether a failure message must end the run; it is false for the two rows where the user
        // backs out.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("message");
        QTest::newRow("not a database") << "text" << true;
        QTest::newRow("another password") << "password" << true;
        QTest::newRow("not this system's") << "foreign" << true;
        QTest::newRow("a column missing") << "dropColumn" << true;
        QTest::newRow("a table replaced") << "replaceTable" << true;
        QTest::newRow("columns in another order") << "reorder" << true;
        QTest::newRow("a view where a table belongs") << "view" << true;
        QTest::newRow("a trigger added") << "trigger" << true;
        QTest::newRow("a trigger of the program rewritten") << "ownTrigger" << true;
        QTest::newRow("a view missing") << "noView" << true;
        QTest::newRow("a view rewritten") << "otherView" << true;
        QTest::newRow("an index added") << "index" << true;
        QTest::newRow("a table added") << "table" << true;
        QTest::newRow("a column's default changed") << "default" << true;
        QTest::newRow("one byte of a CHECK clause changed") << "check" << true;
        QTest::newRow("a header naming no text encoding") << "noEncoding" << true;
        QTest::newRow("another text encoding") << "utf16" << true;
        QTest::newRow("another schema format") << "format" << true;
        QTest::newRow("copied while it was being written") << "hotJournal" << true;
        QTest::newRow("second question answered No") << "no" << false;
        QTest::newRow("finder closed without a choice") << "none" << false;
    }
    void refusalsChangeNothing() {
        QFETCH(QString, kind);
        QFETCH(bool, message);
        TestEnv env;
        addFlowRows(3);
        const int before = rows(QStringLiteral("流程表"));
        // Starts as a sound backup. The branches below either damage this file or point to another
        // one, and the kinds "no" and "none" leave it as it is.
        QString candidate = backupNow(QStringLiteral("good.db"));
        if (kind == QLatin1String("text")) {
            candidate = QDir(AppPaths::backupDir()).filePath(QStringLiteral("notes.db"));
            QVERIFY(writeFileBytes(candidate, "这不是数据库"));
        } else if (kind == QLatin1String("password")) {
            candidate = QDir(AppPaths::backupDir()).filePath(QStringLiteral("other.db"));
            // The settings hold another password only while the file is created and get their own
            // back at once, so the file and the running program disagree.
            const QString keep = settings().dbPassword;
            settings().dbPassword = QStringLiteral("another");
            QVERIFY(CreateDatabase(candidate));
            settings().dbPassword = keep;
        } else if (kind == QLatin1String("foreign")) {
            candidate = QDir(AppPaths::backupDir()).filePath(QStringLiteral("foreign.db"));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(candidate);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
            db.close();
            // The handle has to let go of the connection before removeDatabase, or Qt warns that
            // it is still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (kind == QLatin1String("check")) {
            // The e of "length" becomes the byte 0xED. Both strings are 13 bytes long, as
            // patchFile demands, so nothing else in the file moves.
            QVERIFY(patchFile(candidate, "CHECK(length(", "CHECK(l\xedngth("));
        } else if (kind == QLatin1String("noEncoding")) {
            // Bytes 56 to 59 of the header hold the text encoding, where SQLite knows 1, 2 and 3;
            // 7 names none. The explicit length of 4 is needed because the leading zero bytes
            // would otherwise end the string.
            QVERIFY(patchHeader(candidate, 56, QByteArray("\0\0\0\x07", 4)));
        } else if (kind == QLatin1String("utf16")) {
            // 2 is a valid value, UTF-16 little-endian, so this file is refused for differing from
            // the program's encoding and not for being malformed.
            QVERIFY(patchHeader(candidate, 56, QByteArray("\0\0\0\x02", 4)));
        } else if (kind == QLatin1String("format")) {
            // Bytes 44 to 47 hold the schema format number. 1 is one that SQLite itself accepts.
            QVERIFY(patchHeader(candidate, 44, QByteArray("\0\0\0\x01", 4)));
        } else if (kind == QLatin1String("hotJournal")) {
            // The journal of a change under way, copied with the file.
            QVERIFY(writeFileBytes(candidate + QStringLiteral("-journal"),
                                   QByteArray::fromHex("d9d505f920a163d7") + QByteArray(504, '\0')));
        } else if (extraObjects().contains(kind)) {
            QVERIFY(DamagedFiles::runOnFile(candidate, extraObjects().value(kind)));
        } else if (kind != QLatin1String("no") && kind != QLatin1String("none")) {
            // A backup of this system with one table's structure damaged.
            const QString change =
                kind == QLatin1String("dropColumn")
                    ? QStringLiteral("ALTER TABLE 综合项目表 DROP COLUMN 名称")
                : kind == QLatin1String("replaceTable")
                    ? QStringLiteral(
                          "DROP TABLE 综合项目表; CREATE TABLE 综合项目表 (编号 INTEGER, 说明 TEXT)")
                : kind == QLatin1String("reorder")
                    ? QStringLiteral("DROP TABLE 综合项目表; CREATE TABLE 综合项目表 (编号 INTEGER, 名称 "
                                     "TEXT, 类别 TEXT)")
                    : QStringLiteral(
                          "DROP TABLE 综合项目表; CREATE VIEW 综合项目表 AS SELECT 1 AS 编号, '' AS 类别, "
                          "'' AS 名称");
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(candidate);
            QVERIFY(db.open());
            // Qt's SQLite driver runs a single statement per exec, so the text is split at each ";
            // " and run piece by piece.
            for (const QString& stmt : change.split(QStringLiteral("; ")))
                QVERIFY2(QSqlQuery(db).exec(stmt), qPrintable(stmt));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        }
        // Added after the candidate was made, so the live database differs from it and a restore
        // that slipped through would show in the count.
        addFlowRows(1);
        const QByteArray live = fileBytes(AppPaths::dbPath());

        // Only the kind "no" declines the second question; the other kinds go ahead and leave the
        // refusal to the file or to the finder.
        env.prompts.no().answer(kind == QLatin1String("no") ? QMessageBox::No : QMessageBox::Yes);
        if (kind == QLatin1String("none"))
            env.dialogs.reject();
        else
            env.dialogs.then(pick(candidate));
        QVERIFY(!Maintenance::restoreDatabase());
        QVERIFY(Sql::isOpen());
        QCOMPARE(rows(QStringLiteral("流程表")), before + 1);
        // Byte for byte, which is stricter than counting rows: a restore that wrote the same rows
        // back would still be caught.
        QCOMPARE(fileBytes(AppPaths::dbPath()), live);
        // Compared with the flag in both directions: when the user backs out, the last prompt must
        // not be a failure message.
        QCOMPARE(env.prompts.last().startsWith(QStringLiteral("数据库恢复失败！")), message);
        // For these four the message has to name the table whose structure is wrong.
        if (QStringList{"dropColumn", "replaceTable", "reorder", "view"}.contains(kind))
            QVERIFY2(env.prompts.last().contains(QStringLiteral("综合项目表")),
                     qPrintable(env.prompts.last()));
        // What the message must mention for the other kinds: the object concerned, or the property
        // of the file. Kinds without an entry, such as "text" and "password", are held only to the
        // opening words.
        const QMap<QString, QString> named{{"trigger", "zz"},
                                           {"ownTrigger", "租赁明细表_whole_insert"},
                                           {"noView", "大材入库视图"},
                                           {"otherView", "大材出库视图"},
                                           {"index", "zz_index"},
                                           {"table", "zz_table"},
                                           {"default", "综合项目表"},
                                           {"noEncoding", "文本编码"},
                                           {"utf16", "文本编码"},
                                           {"format", "结构格式"},
                                           {"hotJournal", "写入数据的过程中复制的"}};
        if (named.contains(kind))
            QVERIFY2(env.prompts.last().contains(named.value(kind)), qPrintable(env.prompts.last()));
        QVERIFY2(!env.prompts.last().contains(QStringLiteral("只读")), qPrintable(env.prompts.last()));
        // Nothing of the refused file came in: the ledger still takes rows and keeps them.
        QVERIFY(Sql::exec(
            QStringLiteral("INSERT INTO 资金流水表 (单据编号, 日期) VALUES ('RK1', '2014-07-01')")));
        // Had the added trigger zz come in, it would have emptied the ledger right after the
        // insert and this count would be 0.
        QCOMPARE(rows(QStringLiteral("资金流水表")), 1);
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'zz%'")).toInt(),
            0);
        QVERIFY(!env.prompts.contains(QStringLiteral("数据库恢复成功！")));
    }

    // The morning's backup restored after a change: the backup offered first goes under a name of
    // its own and leaves the morning's as it was, the database replaced is kept in BackUpDb, and
    // the next restore lists both, so the restore itself can be undone.
    void restoreKeepsWhatItReplaces() {
        TestEnv env;
        addFlowRows(2);
        const int morning = rows(QStringLiteral("流程表"));
        // The default path carries the day, so the backup offered during the restore would by
        // default want the same name as this one.
        const QString backup = BackupStore::defaultPath();
        QVERIFY(BackupStore::backupTo(backup, nullptr));
        QCOMPARE(QFileInfo(backup).fileName(), QStringLiteral("Corvane2014-07-01.db"));
        const QByteArray morningBytes = fileBytes(backup);
        addFlowRows(5);

        // Yes to the backup first: the state with the five extra rows is saved before the
        // morning's file is chosen.
        env.prompts.yes().yes();
        env.dialogs.then(press("Cmd(2)")).then(pick(backup));
        QVERIFY(Maintenance::restoreDatabase());
        QCOMPARE(fileBytes(backup), morningBytes);
        QCOMPARE(rows(QStringLiteral("流程表")), morning);
        // The date and the time to the second, followed by 恢复前, set the replaced database apart
        // from the backup made in the same second.
        const QString kept = env.path(QStringLiteral("BackUpDb/Corvane2014-07-01-090000恢复前.db"));
        QCOMPARE(env.prompts.last(), QStringLiteral("数据库恢复成功！"));
        QVERIFY(QFile::exists(kept));
        // Three files in the finder's order: the backup made on request, the database that was
        // replaced, and the morning's backup.
        QCOMPARE(listedForRestore(), (QStringList{QStringLiteral("Corvane2014-07-01-090000.db"),
                                                  QStringLiteral("Corvane2014-07-01-090000恢复前.db"),
                                                  QStringLiteral("Corvane2014-07-01.db")}));
        // Masking with the group and other read bits must leave nothing: the kept database is
        // readable by its owner alone.
        QCOMPARE(QFile::permissions(kept) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // The restore undone by restoring what it kept.
        env.prompts.no().yes();
        env.dialogs.then(pick(kept));
        QVERIFY(Maintenance::restoreDatabase());
        // The kept file holds the state just before the first restore, so the five later rows are
        // back.
        QCOMPARE(rows(QStringLiteral("流程表")), morning + 5);
    }

    // A database that does not pass its checks once the backup is in it is put back as it was,
    // and the restore says so, never success.
    void failureAfterTheCopyUndoesTheRestore() {
        TestEnv env;
        addFlowRows(2);
        const QString backup = backupNow(QStringLiteral("Corvane2014-06-30.db"));
        addFlowRows(5);
        const int before = rows(QStringLiteral("流程表"));
        // Returning false at "restore-copied" makes that step fail, when the backup's content is
        // already in the database; every other point passes. This forces the way back, not an
        // early refusal.
        FaultPoints::setHook([](const char* at) { return qstrcmp(at, "restore-copied") != 0; });
        env.prompts.no().yes();
        env.dialogs.then(pick(backup));
        const bool restored = Maintenance::restoreDatabase();
        // Removed before the first check, since a failing one would leave the fault in place for
        // later tests.
        FaultPoints::setHook({});
        QVERIFY(!restored);
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("数据库恢复失败！当前数据库没有改变。")),
                 qPrintable(env.prompts.last()));
        // The message must also say that the earlier database was put back, which sets this case
        // apart from a file refused at the start.
        QVERIFY2(env.prompts.last().contains(QStringLiteral("已经换回恢复前的数据库")),
                 qPrintable(env.prompts.last()));
        QCOMPARE(rows(QStringLiteral("流程表")), before);
        // The database that was put back must still accept writes and pass SQLite's own check.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES ('之后', 0)")));
        QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // A restore on a disk without room for its work copy says the disk is full, not that the
    // backup is damaged, and changes nothing.
    void restoreOnAFullDisk() {
        TestEnv env;
        const QString backup = backupNow(QStringLiteral("Corvane2014-06-30.db"));
        addFlowRows(3);
        const QByteArray live = fileBytes(AppPaths::dbPath());
        env.prompts.no().yes();
        env.dialogs.then(pick(backup));
        // The limit is set only now, so that the backup and the extra rows above are written
        // without it. -1 takes it off again before the checks.
        AppPaths::setRoomForTests(20000);
        const bool restored = Maintenance::restoreDatabase();
        AppPaths::setRoomForTests(-1);
        QVERIFY(!restored);
        // The first line says that nothing changed, the second gives the cause, so each is checked
        // by itself.
        const QStringList lines = env.prompts.last().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("数据库恢复失败！当前数据库没有改变。"));
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("磁盘空间已满")), qPrintable(env.prompts.last()));
        QVERIFY(!env.prompts.last().contains(QStringLiteral("已损坏")));
        QCOMPARE(fileBytes(AppPaths::dbPath()), live);
        // Hidden files are included, so neither a kept copy nor a partial one may lie beside the
        // backup that was there.
        QCOMPARE(QDir(AppPaths::backupDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Corvane2014-06-30.db")});
        QVERIFY(QDir(env.dir()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // A backup of an earlier version lacks what the program adds to older files (its own tables
    // beside the schema's, indexes and triggers declared since); one made in WAL mode leaves the
    // database in the program's journal mode. Both restore, and the database is whole afterwards.
    void earlierAndWalBackupsRestore_data() {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("wal");
        QTest::newRow("earlier version") << true << false;
        QTest::newRow("WAL mode") << false << true;
        QTest::newRow("earlier version in WAL mode") << true << true;
    }
    void earlierAndWalBackupsRestore() {
        QFETCH(bool, earlier);
        QFETCH(bool, wal);
        TestEnv env;
        // The schema and journal mode of a fresh database are what the restored one must match in
        // the end.
        const QStringList schema = schemaOf();
        const QString mode = journalMode();
        addFlowRows(2);
        const int before = rows(QStringLiteral("流程表"));
        const QString backup = backupNow(QStringLiteral("Corvane2014-06-30.db"));
        QStringList changes;
        // Ages the backup by dropping objects. The list is read from the live schema, so it
        // follows the declarations as they change.
        if (earlier) {
            QSqlQuery q =
                Sql::query(QStringLiteral("SELECT type, name FROM sqlite_master WHERE sql IS NOT NULL AND "
                                          "type IN ('index', 'trigger', 'table')"));
            while (q.next()) {
                const QString type = q.value(0).toString(), name = q.value(1).toString();
                // Tables the schema declares, the key table and SQLite's own stay, since the
                // backup must still count as this system's. Other tables go.
                if (type == QLatin1String("table") && (Schema::table(name) || name == dbKeyTableName() ||
                                                       name.startsWith(QLatin1String("sqlite_"))))
                    continue;
                // Of the triggers only those with _whole_ in their names are dropped. The indexes
                // with a statement of their own all go; automatic ones have none and SQLite would
                // not let them be dropped.
                if (type == QLatin1String("trigger") && !name.contains(QLatin1String("_whole_"))) continue;
                changes << QStringLiteral("DROP %1 \"%2\"").arg(type.toUpper(), name);
            }
            // An empty list would turn this row into a plain restore that proves nothing.
            QVERIFY(!changes.isEmpty());
        }
        // WAL mode is recorded in the file itself, so it stays with the backup after this
        // connection closes.
        if (wal) changes << QStringLiteral("PRAGMA journal_mode = WAL");
        QVERIFY(DamagedFiles::runOnFile(backup, changes));
        addFlowRows(5);

        env.prompts.no().yes();
        env.dialogs.then(pick(backup));
        QVERIFY(Maintenance::restoreDatabase());
        QCOMPARE(env.prompts.last(), QStringLiteral("数据库恢复成功！"));
        QCOMPARE(rows(QStringLiteral("流程表")), before);
        // Everything dropped above must exist again with the same statement, not merely under the
        // same name.
        QCOMPARE(schemaOf(), schema);
        QCOMPARE(journalMode(), mode);
        // Closed first, so that the header is read from a file with no connection of this program
        // still at work on it.
        Sql::close();
        // The file's own header says so too, for the next program that opens it.
        QCOMPARE(fileBytes(AppPaths::dbPath()).mid(18, 2), QByteArray("\x01\x01"));
    }

    // The restore goes through SQLite into the open file: a second connection (another copy
    // of the program) sees the restored rows at once, and what either writes afterwards stays.
    void restoreReachesEveryConnection() {
        TestEnv env;
        addFlowRows(2);
        const int before = rows(QStringLiteral("流程表"));
        const QString backup = backupNow(QStringLiteral("Corvane2014-06-30.db"));
        addFlowRows(5);
        // -1 stands for a failed query, so a connection that broke is not taken for one that sees
        // an empty table.
        const auto count = [](QSqlDatabase& db) {
            QSqlQuery q(db);
            return q.exec(QStringLiteral("SELECT count(*) FROM 流程表")) && q.next() ? q.value(0).toInt()
                                                                                     : -1;
        };
        const auto insert = [](QSqlDatabase& db, const QString& name) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES (?, 0)"));
            q.addBindValue(name);
            return q.exec();
        };
        {
            // Lives in a block of its own because the handle must be gone before removeDatabase is
            // called for its name.
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(AppPaths::dbPath());
            // Lets this connection wait up to five seconds for a lock instead of failing at once.
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            QVERIFY(other.open());
            QCOMPARE(count(other), before + 5);

            env.prompts.no().yes();
            env.dialogs.then(pick(backup));
            QVERIFY(Maintenance::restoreDatabase());
            QCOMPARE(env.prompts.last(), QStringLiteral("数据库恢复成功！"));
            // Read through the connection opened before the restore. If the file had been swapped
            // for another, this connection could go on reading the old one.
            QCOMPARE(count(other), before);
            QCOMPARE(rows(QStringLiteral("流程表")), before);

            // Each side writes one row and the other side counts it, so both must be working on
            // the same file.
            QVERIFY(insert(other, QStringLiteral("另一程序")));
            QCOMPARE(rows(QStringLiteral("流程表")), before + 1);
            QVERIFY(
                Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES ('本程序', 0)")));
            QCOMPARE(count(other), before + 2);
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // With the program's connection closed as well, the fresh one below sees only what really
        // reached the file.
        Sql::close();
        {
            QSqlDatabase fresh =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fresh"));
            fresh.setDatabaseName(AppPaths::dbPath());
            QVERIFY(fresh.open());
            QCOMPARE(count(fresh), before + 2);
            QSqlQuery q(fresh);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            fresh.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fresh"));
    }

    void compactionKeepsEveryRow() {
        TestEnv env;
        addFlowRows(200);
        // Of 试验0 to 试验199 the pattern takes 1, 10 to 19 and 100 to 199, 111 rows in all. 89 stay,
        // and the deleted ones leave space for the compaction to reclaim.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 流程表 WHERE 流程名称 LIKE '试验1%'")));
        const int before = rows(QStringLiteral("流程表"));
        // A second table, untouched by the deletion, shows that the rest of the database survives
        // too.
        const int users = rows(QStringLiteral("用户表"));
        QVERIFY(Maintenance::compactDatabase());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据库压缩修复成功！")});
        QCOMPARE(env.prompts.shown.last().kind, Prompt::Kind::Information);
        QCOMPARE(rows(QStringLiteral("流程表")), before);
        QCOMPARE(rows(QStringLiteral("用户表")), users);
    }

    // Indexes that do not hold their tables' rows (a receipt not found by its number, a date
    // range missing rows) are rebuilt, and success is said once the check passes.
    void repairRebuildsDamagedIndexes() {
        TestEnv env;
        const QString db = AppPaths::dbPath();
        // The damage is done to the file directly, so the program's connection must not be open on
        // it.
        Sql::close();
        QVERIFY(DamagedFiles::addReceiptLines(db, 300));
        QVERIFY(DamagedFiles::swapIndexes(db, QStringLiteral("材料入库表_编号"),
                                          QStringLiteral("材料入库表_日期")));
        QString error;
        // Opening must still succeed with the damaged indexes; finding and mending them is left to
        // the repair.
        QVERIFY2(OpenAndCheck(db, &error), qPrintable(error));
        // The two lookups filter on the columns that give the swapped indexes their names, so a
        // wrong index shows as a wrong count.
        const auto byNumber = [] {
            return Sql::scalar(QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 编号 = 'DR140601005'"))
                .toInt();
        };
        const auto inRange = [] {
            return Sql::scalar(
                       QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 日期 BETWEEN '2014-06-01' AND "
                                      "'2014-06-05'"))
                .toInt();
        };
        // Makes sure the damage really shows, in at least one of the two answers, before the
        // repair is credited with mending it.
        QVERIFY(byNumber() != 1 || inRange() != 50);

        QVERIFY(Maintenance::compactDatabase());
        // One prompt carries both the success and the note that damage was found and repaired.
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY2(
            env.prompts.last().startsWith(QStringLiteral("数据库压缩修复成功！\n检查发现的损坏已经修复")),
            qPrintable(env.prompts.last()));
        QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(byNumber(), 1);
        QCOMPARE(inRange(), 50);
        // The rows themselves were never harmed: all 300 receipt lines are still there.
        QCOMPARE(rows(QStringLiteral("材料入库表")), 300);
    }

    // Damage in a table's own pages is beyond what SQLite can rebuild: the repair says so, never
    // success, and offers the restore of the newest sound backup.
    void repairThatCannotMendOffersTheRestore_data() {
        QTest::addColumn<bool>("withBackup");
        QTest::newRow("backup taken") << true;
        QTest::newRow("no backup") << false;
    }

    void repairThatCannotMendOffersTheRestore() {
        QFETCH(bool, withBackup);
        TestEnv env;
        // Taken before the damage, so it is sound. Without one the path stays empty and the repair
        // has nothing to offer.
        const QString backup = withBackup ? backupNow(QStringLiteral("Corvane2014-06-30.db")) : QString();
        addFlowRows(3);
        const QString db = AppPaths::dbPath();
        Sql::close();
        // Zeroing the table's root page destroys data and not just an index, so there is nothing
        // to rebuild it from.
        QVERIFY(DamagedFiles::zeroRootPage(db, QStringLiteral("用户表")));
        QString error;
        QVERIFY2(OpenAndCheck(db, &error), qPrintable(error));

        // An answer is queued only where a question will be asked; without a backup the single
        // prompt is a plain message.
        if (withBackup) env.prompts.yes();
        // False in both rows, even where the backup is restored afterwards: the result speaks of
        // the repair, which failed.
        QVERIFY(!Maintenance::compactDatabase());
        QVERIFY(Sql::isOpen());
        // The first prompt is the one examined, because with a backup a later one reports the
        // restore.
        const QString offer = env.prompts.shown.value(0).text;
        QVERIFY2(offer.startsWith(QStringLiteral("数据库压缩修复失败！\n数据库文件已损坏，本系统无法修复")),
                 qPrintable(offer));
        QVERIFY(!env.prompts.texts().contains(QStringLiteral("数据库压缩修复成功！")));
        // Looks for the damaged file set aside beside the database.
        const QStringList aside =
            QDir(env.dir()).entryList({QStringLiteral("Corvane.damaged-*")}, QDir::Files);
        if (withBackup) {
            QCOMPARE(env.prompts.shown.value(0).kind, Prompt::Kind::Question);
            QVERIFY(offer.contains(QDir::toNativeSeparators(backup)));
            QVERIFY2(env.prompts.last().startsWith(QStringLiteral("数据库已用备份")),
                     qPrintable(env.prompts.last()));
            // The damaged database is kept once when a backup takes its place; in the other branch
            // it stays where it is and nothing is set aside.
            QCOMPARE(aside.size(), 1);
            QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QCOMPARE(rows(QStringLiteral("用户表")), 1);
        } else {
            QCOMPARE(env.prompts.shown.size(), 1);
            QVERIFY2(offer.contains(QStringLiteral("没有可用的备份")), qPrintable(offer));
            QVERIFY(aside.isEmpty());
            // Still damaged: the next start checks every page whatever this run's end.
            Sql::close();
            // Even a mark of a clean close must not make the damaged file pass as left in order,
            // or the next start would skip the full check.
            QVERIFY(CleanClose::markClosed(db));
            QVERIFY(!CleanClose::isAsLeft(db));
        }
    }

    void compactionFailureIsReported() {
        TestEnv env;
        const int before = rows(QStringLiteral("流程表"));
        {
            // A statement still reading keeps VACUUM from running.
            QSqlQuery reading = Sql::query(QStringLiteral("SELECT * FROM 材料品名表"));
            // Stepping to the first row starts the read, and it stays open while the query is in
            // scope. The block ends it before the checks below.
            QVERIFY(reading.next());
            QVERIFY(!Maintenance::compactDatabase());
        }
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("数据库压缩修复失败！")));
        QVERIFY(Sql::isOpen());
        QCOMPARE(rows(QStringLiteral("流程表")), before);
    }

    void initialisationSaysItsOutcome() {
        TestEnv env;
        MainWindow w;
        // Takes away part of the function list, so the 116 rows counted below must have been put
        // back by the initialisation.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 系统功能表 WHERE FunctionID > 50")));
        w.runMenuItem(QStringLiteral("mnuinit"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据库初始化成功！")});
        QCOMPARE(rows(QStringLiteral("系统功能表")), 116);

        // Cleared so that the next comparison covers the second run alone.
        env.prompts.clear();
        // With the table gone altogether the initialisation cannot refill it and must report
        // failure.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 系统功能表")));
        w.runMenuItem(QStringLiteral("mnuinit"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据库初始化失败！")});
    }

    void siteVisaOpensADatedCopy() {
        TestEnv env;
        MainWindow w;
        const QString templ = QDir(AppPaths::moduleDir()).filePath(QStringLiteral("签证.docx"));
        const QByteArray original = fileBytes(templ);
        QVERIFY(!original.isEmpty());
        // Run twice on the same day: the second copy gets (2) in its name instead of overwriting
        // the first, which may already be filled in.
        w.runToolButton(16);
        w.runToolButton(16);
        const QString first = QDir(AppPaths::contractDir()).filePath(QStringLiteral("签证2014-07-01.docx"));
        const QString second =
            QDir(AppPaths::contractDir()).filePath(QStringLiteral("签证2014-07-01(2).docx"));
        QCOMPARE(env.desktop.urls(), (QStringList{first, second}));
        // The first copy matches the template, and the template itself is unchanged after both
        // runs.
        QCOMPARE(fileBytes(first), original);
        QCOMPARE(fileBytes(templ), original);
        QCOMPARE(env.prompts.texts(),
                 QStringList(2, QStringLiteral("填写完签证后，请选择另存为选项以免破坏签证模板！")));
    }

    void siteVisaWithoutTemplate() {
        TestEnv env;
        // An empty program directory holds no template, while the data directory stays that of the
        // TestEnv. It must outlive the window, as the folder is deleted with this object.
        QTemporaryDir program;
        AppPaths::set(program.path(), env.dir());
        MainWindow w;
        w.runToolButton(16);
        // The advice comes first and the missing template is reported after it; nothing is passed
        // on to be opened.
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("填写完签证后，请选择另存为选项以免破坏签证模板！"),
                              QStringLiteral("签证模板丢失，请联系软件开发者！")}));
        QVERIFY(env.desktop.requests.isEmpty());
    }

    // The close box and the toolbar's 退出 both go through the backup dialog in exit mode.
    void closingThroughTheExitDialog_data() {
        // An empty button means the dialog is dismissed without a choice. That keeps the program
        // running when it came from the close box but ends it when it came from the toolbar. The
        // last column is the value exitCancelled must have afterwards.
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<int>("cancelled");
        QTest::newRow("close box, 取消") << false << "Cmd(3)" << false << 1;
        QTest::newRow("close box, 直接退出") << false << "Cmd(1)" << true << 0;
        QTest::newRow("close box, dialog closed") << false << "" << false << 0;
        QTest::newRow("toolbar, 取消") << true << "Cmd(3)" << false << 1;
        QTest::newRow("toolbar, dialog closed") << true << "" << true << 0;
        QTest::newRow("toolbar, 备份后退出") << true << "Cmd(0)" << true << 0;
    }
    void closingThroughTheExitDialog() {
        QFETCH(bool, toolbar);
        QFETCH(QString, button);
        QFETCH(bool, ends);
        QFETCH(int, cancelled);
        TestEnv env;
        int endings = 0;
        ProgramEnd::setHandler([&endings] { ++endings; });
        MainWindow w;
        w.completeSignIn(QString(117, QLatin1Char('1')));
        bool exitMode = false;
        env.dialogs.then([&](QDialog* d) {
            // Exit mode is told by its buttons: Cmd(0) on offer and Cmd(2) hidden. It is noted
            // here and checked later, while the dialog step goes on to answer.
            exitMode = d->findChild<QPushButton*>(QStringLiteral("Cmd(0)"))->isVisibleTo(d) &&
                       !d->findChild<QPushButton*>(QStringLiteral("Cmd(2)"))->isVisibleTo(d);
            if (button.isEmpty()) return int(QDialog::Rejected);
            QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
            return d->result();
        });
        // Starts at the opposite of the expected value, so the check passes only if the exit path
        // really sets it.
        app().exitCancelled = 1 - cancelled;
        // close() must return false even where the program ends: the window refuses the event and
        // the ending goes through ProgramEnd, whose handler counts it.
        if (toolbar)
            w.runToolButton(3);
        else
            QVERIFY(!w.close());
        ProgramEnd::setHandler({});
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("数据库备份")});
        QVERIFY(exitMode);
        QCOMPARE(endings, ends ? 1 : 0);
        QCOMPARE(app().exitCancelled, cancelled);
        // Leaving with a backup must have written the day's file as well as ended the program.
        if (button == QLatin1String("Cmd(0)"))
            QVERIFY(
                QFile::exists(QDir(AppPaths::backupDir()).filePath(QStringLiteral("Corvane2014-07-01.db"))));
    }

    void menuExitAsksNothing() {
        TestEnv env;
        int endings = 0;
        ProgramEnd::setHandler([&endings] { ++endings; });
        MainWindow w;
        w.completeSignIn(QString(117, QLatin1Char('1')));
        // Both items reach the end handler without a dialog, which makes two endings.
        w.runMenuItem(QStringLiteral("tuichu"));
        w.runMenuItem(QStringLiteral("mnuExit"));
        QCOMPARE(endings, 2);
        QVERIFY(env.dialogs.shownNames.isEmpty());
        // The backup item shows the dialog in backup mode and the window stays.
        bool backupMode = false;
        // The reverse of exit mode: Cmd(2) on offer and Cmd(0) hidden. Rejecting the dialog must
        // leave the count of endings at 2.
        env.dialogs.then([&backupMode](QDialog* d) {
            backupMode = !d->findChild<QPushButton*>(QStringLiteral("Cmd(0)"))->isVisibleTo(d) &&
                         d->findChild<QPushButton*>(QStringLiteral("Cmd(2)"))->isVisibleTo(d);
            return int(QDialog::Rejected);
        });
        w.runMenuItem(QStringLiteral("fileCopy"));
        ProgramEnd::setHandler({});
        QVERIFY(backupMode);
        QCOMPARE(endings, 2);
        QVERIFY(env.prompts.shown.isEmpty());
        // Exactly one shutdown command comes out of the three menu items run here.
        QCOMPARE(env.desktop.commands(), QStringList{settings().shutdownCommand});
    }

    void helpAndWebPages() {
        TestEnv env;
        // Set before the window is built, so that the address expected below is the one given
        // here.
        settings().supportChatUrl2 = QStringLiteral("https://example.org/chat2");
        MainWindow w;
        w.completeSignIn(QString(117, QLatin1Char('1')));
        w.runMenuItem(QStringLiteral("mnu_Help"));
        w.runMenuItem(QStringLiteral("jl02"));
        w.runMenuItem(QStringLiteral("fileDataSouce"));
        // Two addresses from three items: the third opens nothing and only explains itself in a
        // prompt.
        QCOMPARE(env.desktop.urls(), (QStringList{AppPaths::resource(QStringLiteral("help/vorelhelp.html")),
                                                  QStringLiteral("https://example.org/chat2")}));
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("本系统的报表直接读取数据库，不需要配置数据源。")});
        // From here the desktop reports failure, and the menu item has to tell the user that the
        // page could not be opened.
        env.desktop.result = false;
        w.runMenuItem(QStringLiteral("mnu_MainNet"));
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("无法打开网页！")));
    }
};

CORVANE_TEST(TstMaintenance)
#include "tst_maintenance.moc"
