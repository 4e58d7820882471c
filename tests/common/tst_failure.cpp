/*
 * Checks how Failure turns library error texts and errno numbers into a cause, and how that cause
 * reaches the user. Qt Test runs each _data slot first and then calls the slot of the same name
 * once per row, with QFETCH reading the columns by name. The table-driven tests call Failure
 * directly, while the last one goes through Prompt::failure and reads the message back from
 * TestEnv.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Prompt.h"
#include "core/common/Failure.h"

#include <QTest>
#include <cerrno>

class TstFailure : public QObject {
    Q_OBJECT

private slots:
    // The libraries' texts as they reach a message, each with its cause in the program's words
    // first and the text itself after it in brackets.
    void commonCausesInTheProgramsWords_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("words");
        QTest::newRow("SQLite, disk full") << QStringLiteral("database or disk is full Unable to fetch row")
                                           << QStringLiteral("磁盘空间已满");
        // The telling phrase comes after a prefix here and before a suffix in the SQLite rows, so
        // matching the whole text would not be enough.
        QTest::newRow("C library, disk full")
            << QStringLiteral("Seek error: No space left on device") << QStringLiteral("磁盘空间已满");
        QTest::newRow("SQLite, read-only")
            << QStringLiteral("attempt to write a readonly database Unable to fetch row")
            << QStringLiteral("只读");
        QTest::newRow("read-only file system")
            << QStringLiteral("Read-only file system") << QStringLiteral("只读");
        QTest::newRow("no permission") << QStringLiteral("Permission denied") << QStringLiteral("没有读写");
        QTest::newRow("locked") << QStringLiteral("database is locked Unable to begin transaction")
                                << QStringLiteral("另一个程序");
        QTest::newRow("damaged") << QStringLiteral(
                                        "database disk image is malformed Unable to execute statement")
                                 << QStringLiteral("已损坏");
        QTest::newRow("not a database")
            << QStringLiteral("file is not a database") << QStringLiteral("已损坏");
        // The name inside the message has its own half-width brackets and Chinese characters, and
        // the text must still come back unchanged between the full-width ones.
        QTest::newRow("damaged schema")
            << QStringLiteral("malformed database schema (材料入库表_编号) - invalid rootpage")
            << QStringLiteral("已损坏");
        QTest::newRow("missing file")
            << QStringLiteral("No such file or directory") << QStringLiteral("不存在");
        QTest::newRow("zip write") << QStringLiteral(
                                          "Zip generic error ZIP_ERRNO while creating the xlsx file.")
                                   << QStringLiteral("写入文件时出错");
    }

    void commonCausesInTheProgramsWords() {
        QFETCH(QString, library);
        QFETCH(QString, words);
        const QString said = Failure::reason(library);
        // This only ties reason() to whatever causeOf() picked, so a wrong cause would still agree
        // with itself. The row's own fragment, checked next, pins down the right one.
        QVERIFY2(said.startsWith(Failure::words(Failure::causeOf(library))), qPrintable(said));
        QVERIFY2(said.contains(words), qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("（") + library + QStringLiteral("）")), qPrintable(said));
        // Said once, not again when the reason passes through a second time.
        QCOMPARE(Failure::reason(said), said);
    }

    void otherTextsStandAsTheyAre_data() {
        QTest::addColumn<QString>("text");
        // Contains 不存在, the same fragment expected for a missing file, yet must stay Other and
        // gain no prefix or brackets.
        QTest::newRow("the program's own") << QStringLiteral("备份目录不存在：/home/a/BackUpDb");
        QTest::newRow("unknown library text") << QStringLiteral("near \"x\": syntax error");
        QTest::newRow("empty") << QString();
    }

    void otherTextsStandAsTheyAre() {
        QFETCH(QString, text);
        QCOMPARE(Failure::causeOf(text), Failure::Cause::Other);
        QCOMPARE(Failure::reason(text), text);
    }

    void errorNumbers_data() {
        QTest::addColumn<int>("number");
        // The enum is stored in the test table as a QVariant, so it has to be usable as a Qt
        // meta-type.
        QTest::addColumn<Failure::Cause>("cause");
        QTest::newRow("ENOSPC") << ENOSPC << Failure::Cause::DiskFull;
        // An exhausted quota counts as a full disk.
        QTest::newRow("EDQUOT") << EDQUOT << Failure::Cause::DiskFull;
        QTest::newRow("EROFS") << EROFS << Failure::Cause::ReadOnly;
        QTest::newRow("EACCES") << EACCES << Failure::Cause::NoPermission;
        QTest::newRow("ENOENT") << ENOENT << Failure::Cause::Missing;
    }

    void errorNumbers() {
        QFETCH(int, number);
        QFETCH(Failure::Cause, cause);
        // Only the start is compared, as system error texts differ between platforms.
        QVERIFY2(Failure::ofErrno(number).startsWith(Failure::words(cause)),
                 qPrintable(Failure::ofErrno(number)));
    }

    // The second line of a failure, where most failures are shown, says the cause.
    void failureBoxSaysTheCause() {
        // Must exist before the prompt is raised, since the message is read from its prompts list.
        TestEnv env(TestEnv::Options{false, false});
        Prompt::failure(QStringLiteral("保存信息出现错误！"),
                        QStringLiteral("database or disk is full Unable to fetch row"));
        // Compares the whole message: the caller's line, a newline, the cause, then the library
        // text in brackets.
        QCOMPARE(env.prompts.last(), QStringLiteral("保存信息出现错误！\n磁盘空间已满，请腾出磁盘空间后再试"
                                                    "（database or disk is full Unable to fetch row）"));
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp file.
CORVANE_TEST(TstFailure)
#include "tst_failure.moc"
